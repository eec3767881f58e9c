#include "common/TestSeams.h"

#include <chrono>
#include <memory>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/apptrait.h>
#include <wx/evtloop.h>
#include <wx/log.h>

#include "config/Config.h"
#include "util/AlarmProgramRecords.h"
#include "util/Log.h"
#include "util/Clock.h"

namespace testing_seams
{
namespace
{
std::deque<int> g_Answers;
std::function<void()> g_WhileShown;
std::vector<PresentedMessage> g_Shown;
std::vector<Launch> g_Launches;
wxArrayString g_LogLines;
std::unique_ptr<CConfig> g_Config;
std::function<void(std::unique_ptr<CConfig>)> g_ConfigOwner;

// Keeps every finished log line in memory instead of a file.
class CCapturingLog : public wxLog
{
protected:
  void DoLogText(const wxString& line) override { g_LogLines.Add(line); }
};
}  // namespace

wxDateTime DefaultNow()
{
  return wxDateTime(17, wxDateTime::Feb, 2026, 10, 30, 0);
}

void PrepareAnswer(int buttonId)
{
  g_Answers.push_back(buttonId);
}

void WhileNextBoxIsShown(std::function<void()> action)
{
  g_WhileShown = std::move(action);
}

const std::vector<PresentedMessage>& ShownMessages()
{
  return g_Shown;
}

const std::vector<Launch>& Launches()
{
  return g_Launches;
}

const wxArrayString& LogLines()
{
  wxLog::FlushActive();
  return g_LogLines;
}

bool LogContains(const wxString& fragment)
{
  for (const wxString& line : LogLines())
    if (line.Contains(fragment))
      return true;
  return false;
}

int CountLogLines(const wxString& fragment)
{
  int count = 0;
  for (const wxString& line : LogLines()) count += line.Contains(fragment) ? 1 : 0;
  return count;
}

void Reset()
{
  CClock::Set(DefaultNow());
  // Each test has its own configuration folder and is told of refused
  // alarm programs afresh.
  CAlarmProgramRecords::Forget();
  g_Answers.clear();
  g_WhileShown = nullptr;
  g_Shown.clear();
  g_Launches.clear();
  wxLog::FlushActive();
  g_LogLines.clear();
  CLog::c_Mask = 0x8007;
  // Every test starts from default settings, in the object the views of
  // the last test's fixtures may already point at.
  if (CConfig* current = CConfig::Current())
  {
    current->Reset();
    return;
  }
  auto config = std::make_unique<CConfig>(false);
  if (g_ConfigOwner)
  {
    g_ConfigOwner(std::move(config));
    return;
  }
  g_Config = std::move(config);
  CConfig::SetCurrent(g_Config.get());
}

void SetConfigOwner(std::function<void(std::unique_ptr<CConfig>)> owner)
{
  g_ConfigOwner = std::move(owner);
  g_Config.reset();
  Reset();
}

void Install()
{
  delete wxLog::SetActiveTarget(new CCapturingLog);
  wxLog::EnableLogging(true);
  wxLog::SetLogLevel(wxLOG_Max);

  CMessagePresenter::SetHandler([](const PresentedMessage& message) {
    g_Shown.push_back(message);
    if (g_WhileShown)
    {
      std::function<void()> action;
      action.swap(g_WhileShown);
      action();
    }
    if (g_Answers.empty())
    {
      ADD_FAILURE() << "Unexpected message box: " << message.headline.utf8_str() << " / "
                    << message.text.utf8_str();
      return static_cast<int>(wxID_CANCEL);
    }
    int answer = g_Answers.front();
    g_Answers.pop_front();
    return answer;
  });
  CLauncher::SetHandler([](CLauncher::eKind kind, const wxArrayString& arguments) {
    g_Launches.push_back({kind, arguments});
    return true;
  });
  Reset();
}
bool WaitForEvents(const std::function<bool()>& done, int ms)
{
  const auto start = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(ms))
  {
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  return done();
}

void RunQueuedWork()
{
  // Bounded: a window that keeps asking for idle time must not hang a test.
  for (int turn = 0; turn < 10000; ++turn)
  {
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    if (!wxAppConsole::GetInstance()->ProcessIdle() && !wxAppConsole::GetInstance()->HasPendingEvents())
      return;
  }
}

bool PumpUntil(int ms, const std::function<bool()>& done)
{
  // Outside a running loop the toolkit dispatches nothing without one. The
  // application's own kind of loop: a console loop in the model's tests,
  // which must not load the GUI library.
  std::unique_ptr<wxEventLoopBase> loop;
  if (!wxEventLoopBase::GetActive())
  {
    loop.reset(wxAppConsole::GetInstance()->GetTraits()->CreateEventLoop());
    wxEventLoopBase::SetActive(loop.get());
  }
  struct Deactivate
  {
    bool active;
    ~Deactivate()
    {
      if (active)
        wxEventLoopBase::SetActive(nullptr);
    }
  } deactivate{loop != nullptr};
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end)
  {
    wxAppConsole::GetInstance()->ProcessPendingEvents();
    while (wxAppConsole::GetInstance()->Pending()) wxAppConsole::GetInstance()->Dispatch();
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

}  // namespace testing_seams
