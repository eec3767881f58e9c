// The seven store functions against a real desktop calendar store, through
// the helper process that carries its client. They run under
// tests/handlers/eds-session.sh, which gives the store a private bus and a
// throw-away home; items each test writes carry UIDs of that test alone, as
// the store lives for the whole run.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/fileconf.h>

#include "HandlerTestSupport.h"
#include "common/DesktopStore.h"
#include "common/TestSeams.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalMacHandler.h"
#include "handlers/iCalMonitorThread.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "platform/CalendarStore.h"
#include "platform/CalendarStoreBackends.h"
#include "platform/calendarstore/StoreProtocol.h"
#include "util/IcalHandles.h"

namespace
{
using desktop_store_test::c_Personal;
using desktop_store_test::c_PersonalUid;
using desktop_store_test::HaveStore;
using desktop_store_test::OutsideProgram;
using desktop_store_test::PrivateStore;

// The task list beside the built-in calendar, and the read-only birthdays
// calendar that the contacts feed.
const char c_PersonalTasks[] = "Personal (On This Computer, Tasks)";
const char c_Birthdays[] = "Birthdays & Anniversaries";

IcalComponentPtr Parse(const std::string& text)
{
  return IcalComponentPtr(icalcomponent_new_from_string(text.c_str()));
}

std::string Event(const std::string& uid, const std::string& start, const std::string& end,
                  const std::string& extra = "")
{
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:" + start + "\r\nDTEND:" + end +
         "\r\nSUMMARY:" + uid + "\r\n" + extra + "END:VEVENT\r\n";
}

// A weekly series on Mondays from 16 Feb 2026 whose second occurrence moved
// to the Tuesday.
std::string SeriesMaster(const std::string& uid)
{
  return Event(uid, "20260216T080000Z", "20260216T090000Z", "RRULE:FREQ=WEEKLY;COUNT=10\r\n");
}
std::string SeriesInstance(const std::string& uid)
{
  return Event(uid, "20260224T080000Z", "20260224T090000Z", "RECURRENCE-ID:20260223T080000Z\r\n");
}

std::string Text(icalcomponent* component, icalproperty_kind kind)
{
  icalproperty* property = icalcomponent_get_first_property(component, kind);
  return property ? icalproperty_get_value_as_string(property) : "";
}


// What the program reads from a calendar, by UID (with the recurrence id of
// a detached instance after a "/").
std::map<std::string, IcalComponentPtr> ReadAll(const char* name, int limit, int& result)
{
  IcalComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
  result = iCalReadEvents(name, limit, calendar.get());
  std::map<std::string, IcalComponentPtr> items;
  while (icalcomponent* item = icalcomponent_get_first_component(calendar.get(), ICAL_ANY_COMPONENT))
  {
    icalcomponent_remove_component(calendar.get(), item);
    std::string key = icalcomponent_get_uid(item);
    const std::string rid = Text(item, ICAL_RECURRENCEID_PROPERTY);
    if (!rid.empty())
      key += "/" + rid;
    items[key] = IcalComponentPtr(item);
  }
  return items;
}

class SystemStoreTest : public testing::Test
{
protected:
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }
  void SetUp() override
  {
    testing_seams::Reset();
    if (!HaveStore())
      GTEST_SKIP() << "the desktop's calendar store is not installed";
    // Guards the user's own calendars when the binary is run by hand.
    if (!PrivateStore())
      GTEST_SKIP() << "runs under tests/handlers/eds-session.sh only";
    setenv("PLUMETRA_CALENDAR_STORE_HELPER", PLUMETRA_CALENDAR_STORE_HELPER_PATH, 1);
    calendar_store::SetChoice(calendar_store::eChoice::Automatic);
    ASSERT_STREQ("desktop", calendar_store::ChosenBackend().name);
  }
  void TearDown() override
  {
    calendar_store::SetChoice(calendar_store::eChoice::Folder);
    unsetenv("PLUMETRA_CALENDAR_STORE_HELPER");
  }

  OutsideProgram m_Outside;
};
}  // namespace

TEST_F(SystemStoreTest, ListsEnabledCalendarsAndTaskListsUnderUniqueNames)
{
  m_Outside.AddSource("plumetra-errands", "Errands", "tasks", true);
  m_Outside.AddSource("plumetra-hidden", "Hidden", "calendar", false);
  std::vector<std::string> names;
  // The registry tells its clients about new sources a moment later.
  EXPECT_TRUE(WaitUntil([&] {
    names = iCalGetCalendars();
    return std::count(names.begin(), names.end(), "Errands") == 1;
  })) << testing::PrintToString(names);
  for (const char* expected : {c_Personal, c_PersonalTasks, c_Birthdays})
    EXPECT_EQ(1, std::count(names.begin(), names.end(), expected)) << expected;
  EXPECT_EQ(0, std::count(names.begin(), names.end(), "Hidden"));
  EXPECT_EQ(0, std::count(names.begin(), names.end(), "Personal"));  // shared, so never alone
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, names);
  EXPECT_TRUE(std::adjacent_find(names.begin(), names.end()) == names.end());
}

TEST_F(SystemStoreTest, ReadsItemsOthersWroteWithTimesRecurrenceAndAlarm)
{
  m_Outside.Create(c_PersonalUid, Event("read-alarm", "20260220T090000Z", "20260220T100000Z",
                                   "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"));
  m_Outside.Create(c_PersonalUid, SeriesMaster("read-series"));
  m_Outside.Modify(c_PersonalUid, SeriesInstance("read-series"));
  m_Outside.Create(c_PersonalUid, Event("read-18-months-ago", "20240801T090000Z", "20240801T100000Z"));
  m_Outside.Create(c_PersonalUid, Event("read-3-years-ahead", "20290101T090000Z", "20290101T100000Z"));

  struct Row
  {
    int limit;
    bool eighteenMonthsAgo;
  };
  for (const Row& row : {Row{0, false}, Row{1, false}, Row{2, true}})
  {
    SCOPED_TRACE(row.limit);
    int result = -1;
    auto items = ReadAll(c_Personal, row.limit, result);
    ASSERT_EQ(STORE_OK, result);
    ASSERT_TRUE(items.count("read-alarm"));
    icalcomponent* timed = items["read-alarm"].get();
    EXPECT_EQ("20260220T090000Z", Text(timed, ICAL_DTSTART_PROPERTY));
    EXPECT_EQ("20260220T100000Z", Text(timed, ICAL_DTEND_PROPERTY));
    icalcomponent* alarm = icalcomponent_get_first_component(timed, ICAL_VALARM_COMPONENT);
    ASSERT_TRUE(alarm);
    EXPECT_EQ("-PT15M", Text(alarm, ICAL_TRIGGER_PROPERTY));

    ASSERT_TRUE(items.count("read-series"));
    EXPECT_EQ("FREQ=WEEKLY;COUNT=10", Text(items["read-series"].get(), ICAL_RRULE_PROPERTY));
    ASSERT_TRUE(items.count("read-series/20260223T080000Z"));
    EXPECT_EQ("20260224T080000Z", Text(items["read-series/20260223T080000Z"].get(), ICAL_DTSTART_PROPERTY));

    EXPECT_EQ(row.eighteenMonthsAgo, items.count("read-18-months-ago") == 1);
    EXPECT_EQ(0u, items.count("read-3-years-ahead"));
  }

  int result = -1;
  ReadAll("No such calendar", 1, result);
  EXPECT_EQ(STORE_NO_CALENDAR, result);
}

// Fault pinned: the settings could name the desktop's "Personal" calendar
// only by its long form; its short name reached no calendar.
TEST_F(SystemStoreTest, TheShortNameTheDesktopShowsReachesTheCalendar)
{
  IcalComponentPtr item = Parse(Event("short-name", "20260304T090000Z", "20260304T100000Z"));
  ASSERT_EQ(STORE_OK, iCalWriteEvent("Personal", item.get()));
  EXPECT_EQ(1u, m_Outside.Items(c_PersonalUid, "short-name").size()) << "the calendar, not the task list";
  int result = -1;
  const auto items = ReadAll("Personal", 1, result);
  EXPECT_EQ(STORE_OK, result);
  EXPECT_EQ(1u, items.count("short-name"));
}

TEST_F(SystemStoreTest, WritesReachOtherProgramsUnderTheItemsUid)
{

  struct Row
  {
    const char* name;
    std::string text;
    const char* summary;
  };
  const Row rows[] = {
      {"ours", Event("write-ours", "20260302T090000Z", "20260302T100000Z"), "write-ours"},
      // Without a UID the item gets one, written back into the component.
      {"none", "BEGIN:VEVENT\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260303T090000Z\r\nDTEND:20260303T100000Z\r\n"
               "SUMMARY:none\r\nEND:VEVENT\r\n",
       "none"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr item = Parse(row.text);
    ASSERT_EQ(STORE_OK, iCalWriteEvent(c_Personal, item.get()));
    const char* uid = icalcomponent_get_uid(item.get());
    ASSERT_TRUE(uid && uid[0]);
    const std::vector<std::string> stored = m_Outside.Items(c_PersonalUid, uid);
    ASSERT_EQ(1u, stored.size());
    EXPECT_NE(std::string::npos, stored[0].find("SUMMARY:" + std::string(row.summary)));
  }

  // Writing again changes the one item.
  IcalComponentPtr changed = Parse(Event("write-ours", "20260302T110000Z", "20260302T120000Z"));
  ASSERT_EQ(STORE_OK, iCalWriteEvent(c_Personal, changed.get()));
  const std::vector<std::string> stored = m_Outside.Items(c_PersonalUid, "write-ours");
  ASSERT_EQ(1u, stored.size());
  EXPECT_NE(std::string::npos, stored[0].find("DTSTART:20260302T110000Z"));

  // Fault pinned: replacing a series' master with the widest mode dropped
  // the instances another program had moved.
  m_Outside.Create(c_PersonalUid, SeriesMaster("write-series"));
  m_Outside.Modify(c_PersonalUid, SeriesInstance("write-series"));
  IcalComponentPtr master = Parse(SeriesMaster("write-series"));
  icalcomponent_set_summary(master.get(), "renamed");
  ASSERT_EQ(STORE_OK, iCalWriteEvent(c_Personal, master.get()));
  const std::vector<std::string> series = m_Outside.Items(c_PersonalUid, "write-series");
  ASSERT_EQ(2u, series.size());
  EXPECT_EQ(1, std::count_if(series.begin(), series.end(),
                             [](const std::string& s) { return s.find("SUMMARY:renamed") != std::string::npos; }));
}

TEST_F(SystemStoreTest, RemovesAnInstanceAloneOrTheWholeSeries)
{
  m_Outside.Create(c_PersonalUid, SeriesMaster("remove-series"));
  m_Outside.Modify(c_PersonalUid, SeriesInstance("remove-series"));

  IcalComponentPtr instance = Parse(SeriesInstance("remove-series"));
  ASSERT_EQ(STORE_OK, iCalRemoveEvent(c_Personal, instance.get()));
  std::vector<std::string> left = m_Outside.Items(c_PersonalUid, "remove-series");
  ASSERT_EQ(1u, left.size());
  EXPECT_NE(std::string::npos, left[0].find("FREQ=WEEKLY;COUNT=10"));
  EXPECT_EQ(std::string::npos, left[0].find("RECURRENCE-ID"));

  IcalComponentPtr master = Parse(SeriesMaster("remove-series"));
  ASSERT_EQ(STORE_OK, iCalRemoveEvent(c_Personal, master.get()));
  EXPECT_TRUE(m_Outside.Items(c_PersonalUid, "remove-series").empty());
  // Gone already counts as removed.
  EXPECT_EQ(STORE_OK, iCalRemoveEvent(c_Personal, master.get()));
}

TEST_F(SystemStoreTest, AReadOnlyCalendarRefusesWritesAndKeepsItsItems)
{
  int result = -1;
  const auto before = ReadAll(c_Birthdays, 1, result);
  ASSERT_EQ(STORE_OK, result);

  IcalComponentPtr item = Parse(Event("readonly-write", "20260305T090000Z", "20260305T100000Z"));
  EXPECT_EQ(STORE_WRITE_FAILED, iCalWriteEvent(c_Birthdays, item.get()));
  EXPECT_TRUE(testing_seams::LogContains(L"Cannot write \"readonly-write\" to \"Birthdays & Anniversaries\""));
  EXPECT_STREQ("readonly-write", icalcomponent_get_uid(item.get()));

  const auto after = ReadAll(c_Birthdays, 1, result);
  ASSERT_EQ(STORE_OK, result);
  EXPECT_EQ(before.size(), after.size());
  EXPECT_EQ(0u, after.count("readonly-write"));
}

TEST_F(SystemStoreTest, ChangesByOthersAreCountedOwnChangesAreNot)
{
  iCalStartMonitorChanges(c_Personal);
  iCalCheckForChanges(c_Personal, true);  // what earlier tests did is not this test's

  IcalComponentPtr own = Parse(Event("monitor-own", "20260306T090000Z", "20260306T100000Z"));
  ASSERT_EQ(STORE_OK, iCalWriteEvent(c_Personal, own.get()));
  ASSERT_EQ(STORE_OK, iCalRemoveEvent(c_Personal, own.get()));
  // The store reports changes in the order they were made: once the outside
  // one is counted, the echoes of our own have been seen too.
  m_Outside.Create(c_PersonalUid, Event("monitor-outside", "20260306T090000Z", "20260306T100000Z"));
  EXPECT_TRUE(WaitUntil([] { return iCalCheckForChanges(c_Personal, false) > 0; }));
  EXPECT_EQ(1, iCalCheckForChanges(c_Personal, false));

  EXPECT_EQ(0, iCalCheckForChanges(c_Personal, true));
  EXPECT_EQ(0, iCalCheckForChanges(c_Personal, false));
  iCalStopMonitorChanges(c_Personal);
  m_Outside.Create(c_PersonalUid, Event("monitor-unwatched", "20260306T090000Z", "20260306T100000Z"));
  EXPECT_EQ(0, iCalCheckForChanges(c_Personal, false));
}

// Fault pinned: a store that stopped answering froze the calling (GUI)
// thread; now every call gives up after its bound and reports the failure.
TEST_F(SystemStoreTest, AStoreThatStopsAnsweringFailsTheCallsInsteadOfHanging)
{
  int result = -1;
  ReadAll(c_Personal, 1, result);
  ASSERT_EQ(STORE_OK, result);

  // The factory and its backend processes on the test's private bus.
  std::vector<pid_t> stopped;
  for (pid_t pid : m_Outside.FactoryPids())
    if (kill(pid, SIGSTOP) == 0)
      stopped.push_back(pid);
  ASSERT_FALSE(stopped.empty());

  ReadAll(c_Personal, 1, result);
  EXPECT_EQ(STORE_UNREADABLE, result);
  IcalComponentPtr item = Parse(Event("hung-write", "20260307T090000Z", "20260307T100000Z"));
  EXPECT_EQ(STORE_WRITE_FAILED, iCalWriteEvent(c_Personal, item.get()));
  EXPECT_TRUE(testing_seams::LogContains(L"No answer about \"Personal (On This Computer, Calendar)\""));

  for (pid_t pid : stopped)
    kill(pid, SIGCONT);
  // Served again once the store answers.
  EXPECT_TRUE(WaitUntil([&] {
    ReadAll(c_Personal, 1, result);
    return result == STORE_OK;
  }));
}

// A helper that ends between calls (a crash, or killed) is replaced by the
// next call, which is served; the watches carry over, and a watched
// calendar counts one change for what the new helper could not see.
TEST_F(SystemStoreTest, AHelperThatEndedIsReplacedWithItsWatches)
{
  int result = -1;
  ReadAll(c_Personal, 1, result);
  ASSERT_EQ(STORE_OK, result);
  iCalStartMonitorChanges(c_Personal);
  iCalCheckForChanges(c_Personal, true);
  const int first = calendar_store::SystemHelperPid();
  ASSERT_GT(first, 0);

  ASSERT_EQ(0, kill(first, SIGKILL));
  // Ended with all its threads, but left for the client, its parent, to reap.
  EXPECT_TRUE(WaitUntil([&] {
    siginfo_t info = {};
    return waitid(P_PID, first, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == first;
  }));

  auto items = ReadAll(c_Personal, 1, result);
  EXPECT_EQ(STORE_OK, result);
  const int second = calendar_store::SystemHelperPid();
  EXPECT_GT(second, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(1, iCalCheckForChanges(c_Personal, false));
  EXPECT_EQ(0, iCalCheckForChanges(c_Personal, true));

  m_Outside.Create(c_PersonalUid, Event("replaced-outside", "20260308T090000Z", "20260308T100000Z"));
  EXPECT_TRUE(WaitUntil([] { return iCalCheckForChanges(c_Personal, false) > 0; }));
  iCalStopMonitorChanges(c_Personal);
}

// The kind's handler on the real store: what another program puts there
// reaches the model, and its later edits ask for a reload.
TEST_F(SystemStoreTest, TheHandlerShowsAndFollowsAnotherProgramsItems)
{
  m_Outside.Create(c_PersonalUid, Event("handler-outside", "20260218T090000Z", "20260218T100000Z"));

  CPluginManager plugins;
  plugins.RescanPlugins();
  CCalendarManager store;
  store.SetPluginManager(&plugins);
  CTestHost host(&store);
  CiCalMonitorThread::c_CheckIntervalMs = 10;
  auto* handler = static_cast<CiCalMacHandler*>(store.CreateHandler(L"S", L"Mac iCal"));
  handler->m_CalendarName = wxString::FromUTF8(c_Personal);
  handler->Initialize(nullptr);
  EXPECT_NE(wxNOT_FOUND, handler->m_Calendars.Index(wxString::FromUTF8(c_PersonalTasks)));

  ASSERT_TRUE(handler->Read());
  bool allWritten = false;
  store.FlushComponents(allWritten);
  EXPECT_NE(nullptr, store.GetComponent(L"handler-outside"));

  if (handler->m_MonitorThread)
  {
    m_Outside.Modify(c_PersonalUid, Event("handler-outside", "20260218T110000Z", "20260218T120000Z"));
    EXPECT_TRUE(WaitUntil([&] { return !host.Of(CHostServices::REQUEST_RELOAD_CALENDAR).empty(); }));
  }
  else
    ADD_FAILURE() << "the handler runs no monitor";
  store.DeleteHandler(L"S");
  CiCalMonitorThread::c_CheckIntervalMs = 1000;
}
