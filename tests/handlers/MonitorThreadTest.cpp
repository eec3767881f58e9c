#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "HandlerTestSupport.h"
#include "common/TestSeams.h"
#include "handlers/MonitorThread.h"
#include "handlers/iCalendarHandler.h"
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
  // machine may be busy) for `expected` of them, then a few polls more so
  // that extra ones would show.
  size_t Reloads(size_t expected)
  {
    const auto end = Clock::now() + std::chrono::seconds(5);
    while (expected > 0 && m_Host.Of(CHostServices::REQUEST_RELOAD_CALENDAR).size() < expected &&
           Clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::this_thread::sleep_for(std::chrono::milliseconds(CMonitorThread::c_PollIntervalMs * 8));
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
  EXPECT_EQ(0u, Reloads(0));

  Replace("second, longer");
  EXPECT_EQ(1u, Reloads(1));
  Touch(10);
  EXPECT_EQ(1u, Reloads(1));

  // Gone is no change; back with another size it is one.
  wxRemoveFile(Path());
  EXPECT_EQ(0u, Reloads(0));
  Replace("x");
  EXPECT_EQ(1u, Reloads(1));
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
    EXPECT_EQ(1u, Reloads(1));
    thread->QuitThread();
  }
}

TEST_F(MonitorThreadTest, NothingIsNoticedWhileDisabledAndEnableRecordsOnlyTheSize)
{
  std::unique_ptr<CMonitorThread> thread = Start();
  // No wait: a look that had begun before Disable must not see the write.
  thread->Disable();
  WriteText(Path(), "written by the handler");
  Touch(10);
  EXPECT_EQ(0u, Reloads(0));
  // The handler's own write: the size is taken, the time is not, so the
  // calendar is reloaded from what was just written.
  thread->Enable();
  EXPECT_EQ(1u, Reloads(1));
  EXPECT_EQ(0u, Reloads(0));
  thread->QuitThread();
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

  // An outside edit reloads the calendar, and so does the handler's own write.
  Replace(IcsLines({"BEGIN:VCALENDAR", "VERSION:2.0", "END:VCALENDAR"}));
  EXPECT_EQ(1u, Reloads(1));
  CIcalComponentArray none;
  ASSERT_TRUE(m_Handler->Write(none));
  EXPECT_EQ(1u, Reloads(1));

  m_Handler->SetEnabled(false);
  EXPECT_EQ(nullptr, m_Handler->m_MonitorThread);
  const std::vector<PostedRequest> status = m_Host.Of(CHostServices::REQUEST_CALENDAR_STATUS);
  ASSERT_EQ(1u, status.size());
  EXPECT_EQ(0, status[0].number);
  m_Handler->SetEnabled(true);
  EXPECT_NE(nullptr, m_Handler->m_MonitorThread);
}
