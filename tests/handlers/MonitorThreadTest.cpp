#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/filename.h>

#include "HandlerTestSupport.h"
#include "common/ChildProcess.h"
#include "common/TestSeams.h"
#include "handlers/CalendarFileText.h"
#include "handlers/MonitorThread.h"
#include "handlers/iCalendarHandler.h"
#include "util/IcalHandles.h"
#include "util/Log.h"

namespace
{
using Clock = std::chrono::steady_clock;

class MonitorThreadTest : public testing::Test
{
protected:
  void SetUp() override
  {
    m_SavedInterval = CMonitorThread::c_PollIntervalMs;
    CMonitorThread::c_PollIntervalMs = 20;
    m_Handler = std::make_unique<CiCalendarHandler>(nullptr, L"Watched", L"iCalendar Format");
    m_Handler->m_FileName = m_Folder.File(L"watched.ics");
    WriteText(Path(), "first");
  }
  void TearDown() override
  {
    m_Handler.reset();
    CMonitorThread::c_PollIntervalMs = m_SavedInterval;
  }

  wxString Path() const { return m_Folder.File(L"watched.ics"); }

  // Without waiting for the thread to run.
  std::unique_ptr<CMonitorThread> Launch()
  {
    auto settings = std::make_unique<iCalendarSettings>();
    settings->m_FileName = Path();
    auto thread = std::make_unique<CMonitorThread>(m_Handler.get(), std::move(settings));
    EXPECT_EQ(wxTHREAD_NO_ERROR, thread->Start());
    return thread;
  }
  std::unique_ptr<CMonitorThread> Start()
  {
    std::unique_ptr<CMonitorThread> thread = Launch();
    WaitForLog(L"Monitoring file");
    return thread;
  }

  void WaitForLog(const wxString& fragment)
  {
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (!testing_seams::LogContains(fragment) && Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }

  // Reload requests for the watched calendar: waits (within reason, the
  // machine may be busy) for `expected` of them, then for the monitor to
  // have looked at the file as it is now, so that an extra one would show.
  size_t Reloads(const CMonitorThread& thread, size_t expected)
  {
    WaitUntil([&] { return m_Host.Of(CHostServices::REQUEST_RELOAD_CALENDAR).size() >= expected; });
    EXPECT_TRUE(WaitForFreshLook(thread)) << "the monitor took no look";
    const std::vector<PostedRequest> requests = m_Host.Of(CHostServices::REQUEST_RELOAD_CALENDAR);
    for (const PostedRequest& request : requests) EXPECT_EQ(wxString(L"Watched"), request.text);
    m_Host.Clear();
    return requests.size();
  }

  // One change as the monitor sees it: written beside and renamed over, so
  // that a poll never lands between the truncation and the write.
  void Replace(const std::string& text)
  {
    WriteText(Path() + L".new", text);
    ASSERT_TRUE(wxRenameFile(Path() + L".new", Path(), true));
  }

  // Moves the modification time, keeping the size.
  void Touch(int secondsAhead)
  {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec += secondsAhead;
    times[1] = times[0];
    utimensat(AT_FDCWD, Path().fn_str(), times, 0);
  }

  ScopedFolder m_Folder;
  CTestHost m_Host;
  std::unique_ptr<CiCalendarHandler> m_Handler;
  int m_SavedInterval = 1000;
};
}  // namespace

TEST_F(MonitorThreadTest, AChangeOfSizeOrTimeAsksForOneReload)
{
  std::unique_ptr<CMonitorThread> thread = Start();
  EXPECT_EQ(0u, Reloads(*thread, 0));

  Replace("second, longer");
  EXPECT_EQ(1u, Reloads(*thread, 1));
  Touch(10);
  EXPECT_EQ(1u, Reloads(*thread, 1));

  // Gone is no change; back with another size it is one.
  wxRemoveFile(Path());
  EXPECT_EQ(0u, Reloads(*thread, 0));
  Replace("x");
  EXPECT_EQ(1u, Reloads(*thread, 1));
  EXPECT_TRUE(testing_seams::LogContains(L"Watched: Noticed a change in file"));
  thread->QuitThread();
}

// Regression: the thread took its first look only once it ran, which on a
// busy machine came after such a change; the calendar was never reloaded.
TEST_F(MonitorThreadTest, AChangeMadeAsSoonAsStartReturnsIsNoticed)
{
  struct Row
  {
    const char* name;
    std::function<void()> change;
  };
  const Row rows[] = {
      {"another size", [this] { Replace("second, longer"); }},
      {"another time", [this] { Touch(10); }},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    Replace("first");
    std::unique_ptr<CMonitorThread> thread = Launch();
    row.change();
    EXPECT_EQ(1u, Reloads(*thread, 1));
    thread->QuitThread();
  }
}

// The handler tells Enable what its own write left, unless the write failed
// or another program changed the file around it; only our own write, told,
// asks for no reload.
TEST_F(MonitorThreadTest, NothingIsNoticedWhileDisabledAndOnlyTheTellingOwnWriteIsSeen)
{
  struct Row
  {
    const char* name;
    bool written;  // the handler's write, told to Enable
    bool laterChange;  // another change before Enable
    size_t reloads;
  };
  const Row rows[] = {
      {"our own write", true, false, 0},
      {"changed again after our write", true, true, 1},
      {"changed, nothing told", false, true, 1},
      {"nothing changed, nothing told", false, false, 0},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    Replace("first");
    std::unique_ptr<CMonitorThread> thread = Start();
    // No wait: a look that had begun before Disable must not see the write.
    EXPECT_TRUE(CMonitorThread::FileState::Of(Path()) == thread->Disable());
    std::optional<CMonitorThread::FileState> written;
    if (row.written)
    {
      Replace("written by the handler");
      written = CMonitorThread::FileState::Of(Path());
    }
    if (row.laterChange)
      Replace("written by another program");
    EXPECT_EQ(0u, Reloads(*thread, 0));
    thread->Enable(written);
    EXPECT_EQ(row.reloads, Reloads(*thread, row.reloads));
    thread->QuitThread();
  }
}

// Regression: a stop waited out the poll, or ended in killing the thread.
TEST_F(MonitorThreadTest, QuitEndsASleepingThreadAtOnceAndJoinsIt)
{
  CLog::c_Mask |= CLog::LOG_DEBUG;
  CMonitorThread::c_PollIntervalMs = 60000;
  std::unique_ptr<CMonitorThread> thread = Start();
  thread->QuitThread();
  EXPECT_TRUE(testing_seams::LogContains(L"MonitorThread: The wait for the next look was cut short"));
  EXPECT_FALSE(thread->IsAlive());
  EXPECT_TRUE(testing_seams::LogContains(L"Watched: Stopped monitoring file"));
}

TEST_F(MonitorThreadTest, TheHandlerRunsTheMonitorOnlyWhileInitializedAndEnabled)
{
  m_Handler->m_Monitor = true;
  m_Handler->SetEnabled(true);
  EXPECT_EQ(nullptr, m_Handler->m_MonitorThread);
  m_Handler->Initialize(nullptr);
  ASSERT_NE(nullptr, m_Handler->m_MonitorThread);

  // An outside edit reloads the calendar; the handler's own write does not.
  Replace(IcsLines({"BEGIN:VCALENDAR", "VERSION:2.0", "END:VCALENDAR"}));
  EXPECT_EQ(1u, Reloads(*m_Handler->m_MonitorThread, 1));
  CIcalComponentArray none;
  ASSERT_TRUE(m_Handler->Write(none));
  EXPECT_EQ(0u, Reloads(*m_Handler->m_MonitorThread, 0));

  m_Handler->SetEnabled(false);
  EXPECT_EQ(nullptr, m_Handler->m_MonitorThread);
  const std::vector<PostedRequest> status = m_Host.Of(CHostServices::REQUEST_CALENDAR_STATUS);
  ASSERT_EQ(1u, status.size());
  EXPECT_EQ(0, status[0].number);
  m_Handler->SetEnabled(true);
  EXPECT_NE(nullptr, m_Handler->m_MonitorThread);
}

// Regression: with "Monitor changes" on, every save of ours reloaded the
// whole calendar. Another program's change still reloads it, whenever it
// comes around our write. Regression: one that came between our read of
// the file and our rename was replaced by our text; the change goes into
// what the other program wrote.
TEST_F(MonitorThreadTest, OurWriteIsNoChangeButAnotherProgramsChangeAroundItIs)
{
  struct Row
  {
    const char* name;
    int changedAt;  // -1: just before our write; else the save stage it comes at; -2: none
    size_t reloads;
    std::vector<std::string> file;  // the UIDs of the items the file holds then
  };
  const Row rows[] = {
      {"our write alone", -2, 0, {"ours"}},
      {"another program just before", -1, 1, {"theirs", "ours"}},
      {"another program while we write", CiCalendarHandler::SAVE_WRITTEN_BESIDE, 1, {"theirs", "ours"}},
      {"another program right after", CiCalendarHandler::SAVE_REPLACED, 1, {"theirs"}},
  };
  const std::string empty = IcsLines({"BEGIN:VCALENDAR", "VERSION:2.0", "END:VCALENDAR"});
  const std::string theirs = IcsLines({"BEGIN:VCALENDAR", "VERSION:2.0", "BEGIN:VTODO", "UID:theirs",
                                       "SUMMARY:Written elsewhere", "END:VTODO", "END:VCALENDAR"});
  // Another process, writing beside the file and renaming over it as
  // editors do; done when this returns.
  auto otherProgram = [&] {
    const std::string path(Path().fn_str());
    const pid_t pid = testing_child::Spawn(
        {"sh", "-c", "printf '%s' \"$1\" > \"$2.new\" && mv \"$2.new\" \"$2\"", "sh", theirs, path}, "");
    ASSERT_NE(0, pid);
    int status = 0;
    ASSERT_EQ(pid, waitpid(pid, &status, 0));
    ASSERT_EQ(0, status);
  };
  m_Handler->m_Monitor = true;
  m_Handler->Initialize(nullptr);
  ASSERT_NE(nullptr, m_Handler->m_MonitorThread);
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    Replace(empty);
    Reloads(*m_Handler->m_MonitorThread, 1);
    bool changed = false;
    CiCalendarHandler::c_SaveStage = [&](CiCalendarHandler::eSaveStage stage) {
      if (stage == row.changedAt && !changed)
        otherProgram();
      changed |= stage == row.changedAt;
    };
    if (row.changedAt == -1)
      otherProgram();
    IcalComponentPtr ours(icalcomponent_new_from_string(
        IcsLines({"BEGIN:VEVENT", "UID:ours", "DTSTAMP:20260101T080000Z", "DTSTART:20260217T090000Z",
                  "SUMMARY:Written here", "END:VEVENT"})
            .c_str()));
    CIcalComponentArray items;
    items.Add(ours.get());
    EXPECT_TRUE(m_Handler->Write(items));
    CiCalendarHandler::c_SaveStage = nullptr;
    std::vector<std::string> held;
    for (const calendar_file_text::Key& key : calendar_file_text::Keys(ReadText(Path()))) held.push_back(key.uid);
    EXPECT_EQ(row.file, held);
    EXPECT_EQ(row.reloads, Reloads(*m_Handler->m_MonitorThread, row.reloads));
  }
}
