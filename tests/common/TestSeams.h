// Seams every test can use: a pinned clock, prepared answers for message
// boxes, captured launches, and a captured log.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include "util/MessagePresenter.h"
#include "platform/Launcher.h"

class CConfig;

namespace testing_seams
{
// The date every test starts from unless it pins another: a Tuesday in
// winter, away from daylight-saving changes.
wxDateTime DefaultNow();

// Message boxes: answers are taken in order; a box shown with no prepared
// answer fails the running test and is answered with Cancel. For a choice
// among items the answer is the chosen index.
void PrepareAnswer(int buttonId);
// Runs `action` while the next box is up, before it is answered: what the
// user or another program does while a dialog runs its own loop.
void WhileNextBoxIsShown(std::function<void()> action);
const std::vector<PresentedMessage>& ShownMessages();

struct Launch
{
  CLauncher::eKind kind;
  wxArrayString arguments;
};
const std::vector<Launch>& Launches();

// Lines written through the toolkit's logging since the last Reset().
const wxArrayString& LogLines();
// True when some captured line contains `fragment`.
bool LogContains(const wxString& fragment);
// How many captured lines contain `fragment`.
int CountLogLines(const wxString& fragment);

// Back to the start state: clock pinned to DefaultNow(), no answers, no
// captured messages, launches or log lines, default log mask, a settings
// object with every default. HOME is a fresh temporary folder for the run.
void Reset();

// Who owns the settings object each Reset() makes: by default the seams
// themselves; the tests of the upper layers hand it to the application
// object, where the program keeps it. Resets at once.
void SetConfigOwner(std::function<void(std::unique_ptr<CConfig>)> owner);

// Runs the GUI thread's queued events until `done` holds or `ms` have
// passed; the last word is `done`'s. For threads that post to the GUI thread.
bool WaitForEvents(const std::function<bool()>& done, int ms);
// The same with the toolkit's own events dispatched too (timers, windows),
// outside a running loop as in a test's own code.
bool PumpUntil(int ms, const std::function<bool()>& done);

// Runs what the GUI thread has queued, events and idle work alike, until
// nothing asks for more: a redraw in slices takes a window per idle turn.
void RunQueuedWork();

// Installs the seams (called once by the test main).
void Install();
}  // namespace testing_seams
