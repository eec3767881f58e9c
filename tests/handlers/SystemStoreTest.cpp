// The seven store functions against a real desktop calendar store.
// TODO: not built while the desktop store's client cannot share the test
// process with the web view's libsoup 2.4 (see CalendarStoreNoDesktop.cpp);
// they are meant for the helper process that will carry it. They run
// under tests/handlers/eds-session.sh, which gives the store a private bus and
// a throw-away home; items each test writes carry UIDs of that test alone,
// as the store lives for the whole run.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <libecal/libecal.h>
#include <libical/ical.h>
#include <wx/fileconf.h>

#include "HandlerTestSupport.h"
#include "common/TestSeams.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalMacHandler.h"
#include "handlers/iCalMonitorThread.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "platform/CalendarStore.h"
#include "platform/CalendarStoreBackends.h"
#include "util/IcalHandles.h"

namespace
{
// The built-in sources of a fresh store home: a calendar and a task list
// both called "Personal" under "On This Computer", and the read-only
// birthdays calendar that the contacts feed.
const char c_Personal[] = "Personal (On This Computer, Calendar)";
const char c_PersonalTasks[] = "Personal (On This Computer, Tasks)";
const char c_PersonalUid[] = "system-calendar";
const char c_Birthdays[] = "Birthdays & Anniversaries";

bool HaveStore()
{
  return access("/usr/libexec/evolution-source-registry", X_OK) == 0 &&
         access("/usr/libexec/evolution-calendar-factory", X_OK) == 0;
}

bool PrivateStore()
{
  const char* mode = getenv("PLUMETRA_TEST_EDS");
  return mode && strcmp(mode, "private") == 0;
}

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

// Another program on the same store: plain libecal calls, as a calendar
// application of the desktop makes them.
class OutsideProgram
{
public:
  OutsideProgram()
  {
    GError* error = nullptr;
    m_Registry = e_source_registry_new_sync(nullptr, &error);
    EXPECT_TRUE(m_Registry) << (error ? error->message : "");
    g_clear_error(&error);
  }
  ~OutsideProgram()
  {
    for (ECalClient* client : m_Clients)
      g_object_unref(client);
    if (m_Registry)
      g_object_unref(m_Registry);
  }

  ECalClient* Client(const char* sourceUid, ECalClientSourceType type = E_CAL_CLIENT_SOURCE_TYPE_EVENTS)
  {
    ESource* source = e_source_registry_ref_source(m_Registry, sourceUid);
    EXPECT_TRUE(source) << sourceUid;
    if (!source)
      return nullptr;
    GError* error = nullptr;
    EClient* client = e_cal_client_connect_sync(source, type, 5, nullptr, &error);
    g_object_unref(source);
    EXPECT_TRUE(client) << (error ? error->message : "");
    g_clear_error(&error);
    if (client)
      m_Clients.push_back(E_CAL_CLIENT(client));
    return client ? E_CAL_CLIENT(client) : nullptr;
  }

  void Create(ECalClient* client, const std::string& text)
  {
    ICalComponent* component = i_cal_component_new_from_string(text.c_str());
    GError* error = nullptr;
    EXPECT_TRUE(e_cal_client_create_object_sync(client, component, E_CAL_OPERATION_FLAG_NONE, nullptr, nullptr, &error))
        << (error ? error->message : "");
    g_clear_error(&error);
    g_object_unref(component);
  }

  void Modify(ECalClient* client, const std::string& text, ECalObjModType mod)
  {
    ICalComponent* component = i_cal_component_new_from_string(text.c_str());
    GError* error = nullptr;
    EXPECT_TRUE(e_cal_client_modify_object_sync(client, component, mod, E_CAL_OPERATION_FLAG_NONE, nullptr, &error))
        << (error ? error->message : "");
    g_clear_error(&error);
    g_object_unref(component);
  }

  // Every component the store holds under the UID, as iCalendar text.
  std::vector<std::string> Items(ECalClient* client, const std::string& uid)
  {
    std::vector<std::string> items;
    GSList* list = nullptr;
    if (!e_cal_client_get_objects_for_uid_sync(client, uid.c_str(), &list, nullptr, nullptr))
      return items;
    for (GSList* item = list; item; item = item->next)
    {
      gchar* text = i_cal_component_as_ical_string(e_cal_component_get_icalcomponent(E_CAL_COMPONENT(item->data)));
      items.push_back(text);
      g_free(text);
    }
    g_slist_free_full(list, g_object_unref);
    return items;
  }

  // A source of our own under "On This Computer".
  void AddSource(const char* uid, const char* name, const char* extension, bool enabled)
  {
    GError* error = nullptr;
    ESource* source = e_source_new_with_uid(uid, nullptr, &error);
    ASSERT_TRUE(source) << (error ? error->message : "");
    e_source_set_parent(source, "local-stub");
    e_source_set_display_name(source, name);
    e_source_set_enabled(source, enabled);
    e_source_backend_set_backend_name(E_SOURCE_BACKEND(e_source_get_extension(source, extension)), "local");
    EXPECT_TRUE(e_source_registry_commit_source_sync(m_Registry, source, nullptr, &error))
        << (error ? error->message : "");
    g_clear_error(&error);
    g_object_unref(source);
  }

private:
  ESourceRegistry* m_Registry = nullptr;
  std::vector<ECalClient*> m_Clients;
};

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
    calendar_store::SetChoice(calendar_store::eChoice::Automatic);
    ASSERT_STREQ("desktop", calendar_store::ChosenBackend().name);
  }
  void TearDown() override { calendar_store::SetChoice(calendar_store::eChoice::Folder); }

  OutsideProgram m_Outside;
};
}  // namespace

TEST_F(SystemStoreTest, ListsEnabledCalendarsAndTaskListsUnderUniqueNames)
{
  m_Outside.AddSource("plumetra-errands", "Errands", E_SOURCE_EXTENSION_TASK_LIST, true);
  m_Outside.AddSource("plumetra-hidden", "Hidden", E_SOURCE_EXTENSION_CALENDAR, false);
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
  ECalClient* personal = m_Outside.Client(c_PersonalUid);
  ASSERT_TRUE(personal);
  m_Outside.Create(personal, Event("read-alarm", "20260220T090000Z", "20260220T100000Z",
                                   "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"));
  m_Outside.Create(personal, SeriesMaster("read-series"));
  m_Outside.Modify(personal, SeriesInstance("read-series"), E_CAL_OBJ_MOD_THIS);
  m_Outside.Create(personal, Event("read-18-months-ago", "20240801T090000Z", "20240801T100000Z"));
  m_Outside.Create(personal, Event("read-3-years-ahead", "20290101T090000Z", "20290101T100000Z"));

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

TEST_F(SystemStoreTest, WritesReachOtherProgramsUnderTheItemsUid)
{
  ECalClient* personal = m_Outside.Client(c_PersonalUid);
  ASSERT_TRUE(personal);

  struct Row
  {
    const char* name;
    std::string text;
  };
  const Row rows[] = {
      {"ours", Event("write-ours", "20260302T090000Z", "20260302T100000Z")},
      // Without a UID the item gets one, written back into the component.
      {"none", "BEGIN:VEVENT\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260303T090000Z\r\nDTEND:20260303T100000Z\r\n"
               "SUMMARY:none\r\nEND:VEVENT\r\n"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr item = Parse(row.text);
    ASSERT_EQ(STORE_OK, iCalWriteEvent(c_Personal, item.get()));
    const char* uid = icalcomponent_get_uid(item.get());
    ASSERT_TRUE(uid && uid[0]);
    const std::vector<std::string> stored = m_Outside.Items(personal, uid);
    ASSERT_EQ(1u, stored.size());
    EXPECT_NE(std::string::npos, stored[0].find("SUMMARY:" + std::string(row.name)));
  }

  // Writing again changes the one item.
  IcalComponentPtr changed = Parse(Event("write-ours", "20260302T110000Z", "20260302T120000Z"));
  ASSERT_EQ(STORE_OK, iCalWriteEvent(c_Personal, changed.get()));
  const std::vector<std::string> stored = m_Outside.Items(personal, "write-ours");
  ASSERT_EQ(1u, stored.size());
  EXPECT_NE(std::string::npos, stored[0].find("DTSTART:20260302T110000Z"));

  // Fault pinned: replacing a series' master with the widest mode dropped
  // the instances another program had moved.
  m_Outside.Create(personal, SeriesMaster("write-series"));
  m_Outside.Modify(personal, SeriesInstance("write-series"), E_CAL_OBJ_MOD_THIS);
  IcalComponentPtr master = Parse(SeriesMaster("write-series"));
  icalcomponent_set_summary(master.get(), "renamed");
  ASSERT_EQ(STORE_OK, iCalWriteEvent(c_Personal, master.get()));
  const std::vector<std::string> series = m_Outside.Items(personal, "write-series");
  ASSERT_EQ(2u, series.size());
  EXPECT_EQ(1, std::count_if(series.begin(), series.end(),
                             [](const std::string& s) { return s.find("SUMMARY:renamed") != std::string::npos; }));
}

TEST_F(SystemStoreTest, RemovesAnInstanceAloneOrTheWholeSeries)
{
  ECalClient* personal = m_Outside.Client(c_PersonalUid);
  ASSERT_TRUE(personal);
  m_Outside.Create(personal, SeriesMaster("remove-series"));
  m_Outside.Modify(personal, SeriesInstance("remove-series"), E_CAL_OBJ_MOD_THIS);

  IcalComponentPtr instance = Parse(SeriesInstance("remove-series"));
  ASSERT_EQ(STORE_OK, iCalRemoveEvent(c_Personal, instance.get()));
  std::vector<std::string> left = m_Outside.Items(personal, "remove-series");
  ASSERT_EQ(1u, left.size());
  EXPECT_NE(std::string::npos, left[0].find("FREQ=WEEKLY;COUNT=10"));
  EXPECT_EQ(std::string::npos, left[0].find("RECURRENCE-ID"));

  IcalComponentPtr master = Parse(SeriesMaster("remove-series"));
  ASSERT_EQ(STORE_OK, iCalRemoveEvent(c_Personal, master.get()));
  EXPECT_TRUE(m_Outside.Items(personal, "remove-series").empty());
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
  ECalClient* personal = m_Outside.Client(c_PersonalUid);
  ASSERT_TRUE(personal);
  iCalStartMonitorChanges(c_Personal);
  iCalCheckForChanges(c_Personal, true);  // what earlier tests did is not this test's

  IcalComponentPtr own = Parse(Event("monitor-own", "20260306T090000Z", "20260306T100000Z"));
  ASSERT_EQ(STORE_OK, iCalWriteEvent(c_Personal, own.get()));
  ASSERT_EQ(STORE_OK, iCalRemoveEvent(c_Personal, own.get()));
  // The store reports changes in the order they were made: once the outside
  // one is counted, the echoes of our own have been seen too.
  m_Outside.Create(personal, Event("monitor-outside", "20260306T090000Z", "20260306T100000Z"));
  EXPECT_TRUE(WaitUntil([] { return iCalCheckForChanges(c_Personal, false) > 0; }));
  EXPECT_EQ(1, iCalCheckForChanges(c_Personal, false));

  EXPECT_EQ(0, iCalCheckForChanges(c_Personal, true));
  EXPECT_EQ(0, iCalCheckForChanges(c_Personal, false));
  iCalStopMonitorChanges(c_Personal);
  m_Outside.Create(personal, Event("monitor-unwatched", "20260306T090000Z", "20260306T100000Z"));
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
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_TRUE(bus);
  std::vector<pid_t> stopped;
  GVariant* names = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "ListNames", nullptr, nullptr,
                                                G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
  ASSERT_TRUE(names);
  GVariantIter* iter = nullptr;
  const gchar* name = nullptr;
  g_variant_get(names, "(as)", &iter);
  while (g_variant_iter_next(iter, "&s", &name))
  {
    const std::string text = name;
    if (text.find("dataserver.Calendar") == std::string::npos &&
        text.find("dataserver.Subprocess.Backend.Calendar") == std::string::npos)
      continue;
    GVariant* pid = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                                g_variant_new("(s)", name), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                                                nullptr, nullptr);
    if (!pid)
      continue;
    guint32 value = 0;
    g_variant_get(pid, "(u)", &value);
    g_variant_unref(pid);
    if (value > 1 && kill(static_cast<pid_t>(value), SIGSTOP) == 0)
      stopped.push_back(static_cast<pid_t>(value));
  }
  g_variant_iter_free(iter);
  g_variant_unref(names);
  g_object_unref(bus);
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

// The kind's handler on the real store: what another program puts there
// reaches the model, and its later edits ask for a reload.
TEST_F(SystemStoreTest, TheHandlerShowsAndFollowsAnotherProgramsItems)
{
  ECalClient* personal = m_Outside.Client(c_PersonalUid);
  ASSERT_TRUE(personal);
  m_Outside.Create(personal, Event("handler-outside", "20260218T090000Z", "20260218T100000Z"));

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
    m_Outside.Modify(personal, Event("handler-outside", "20260218T110000Z", "20260218T120000Z"), E_CAL_OBJ_MOD_THIS);
    EXPECT_TRUE(WaitUntil([&] { return !host.Of(CHostServices::REQUEST_RELOAD_CALENDAR).empty(); }));
  }
  else
    ADD_FAILURE() << "the handler runs no monitor";
  store.DeleteHandler(L"S");
  CiCalMonitorThread::c_CheckIntervalMs = 1000;
}
