// Helpers of the dialog tests: real boxes instead of the prepared answers,
// running a modal window while a test acts on it, and the image archive
// beside the test binary.
#pragma once

#include <functional>

#include <wx/string.h>

#include "dialogs/DialogMessage.h"

class wxWindow;

namespace dialog_test
{
// What a box made by a test is handed: the running test's settings and
// window host.
MessageBoxContext Boxes();

// For its lifetime message boxes are shown for real (the program's
// presenter, handed `context`; no prepared answers); the seams come back
// afterwards.
class CRealBoxes
{
 public:
  explicit CRealBoxes(const MessageBoxContext& context = Boxes());
  ~CRealBoxes();
  CRealBoxes(const CRealBoxes&) = delete;
  CRealBoxes& operator=(const CRealBoxes&) = delete;
};

// Calls `show` (which runs a modal loop) and, once the loop runs and the
// window is on screen, `whileShown`. A window still modal after ten seconds
// fails the test and is ended with Cancel. Returns what `show` returned.
int RunModal(const std::function<int()>& show, const std::function<void()>& whileShown);

// Lets the toolkit handle events for `ms` milliseconds, or until `done`.
void Pump(int ms, const std::function<bool()>& done = nullptr);

// Real key presses and a pointer move through XTest: the window under the
// pointer gets the keys where no window manager gives focus. `modifiers`:
// wxMOD_SHIFT or 0.
void PointAt(wxWindow* window);
void PressKey(int key, int modifiers = 0);
void TypeText(const char* text);

// Writes a screenshot of the whole screen to $PLUMETRA_SCREENSHOT_DIR/name
// when that variable is set.
void Screenshot(const wxString& name);

// The archive holds "res/" + these test images: background "test-bg"
// (-normal blue, -top green, 100 x 80), icon "test-icon" (-normal magenta,
// -hover orange, 20 x 20), the four drawn message-box icons and the editors' drawn
// speaker, remove and add-alarm images.
void WriteResourceArchive();
}  // namespace dialog_test
