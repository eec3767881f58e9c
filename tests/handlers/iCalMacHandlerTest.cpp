/*
 * Checks how a calendar handler of the kind "Mac iCal" lists, reads, writes and watches a calendar
 * store. The handler reaches its store through function pointers, so a test either points them at
 * a scripted fake or lets Initialize fill in the real functions, which then work on calendar files
 * in a scratch data folder. What the handler and its monitor thread ask of the program is recorded
 * by a test host as posted requests, and the tests count these. The monitor polls on a thread of
 * its own, so tests wait for a number of looks to have passed before they judge what it did or did
 * not do.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>
#include <wx/utils.h>

#include "HandlerTestSupport.h"
#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalMacHandler.h"
#include "handlers/iCalMonitorThread.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "platform/CalendarStore.h"
#include "platform/CalendarStoreBackends.h"

namespace
{
// A store whose answers each test prepares. Plain functions, as the handler
// holds function pointers; the monitor thread reaches the check, so the
// state is guarded.
struct FakeStore
{
  // Held by Check, Checks and Clear. The other functions touch the lists without it, so only the
  // change check may run on the monitor thread while a test reads them.
  std::mutex mutex;
  std::vector<std::string> calendars;
  std::map<std::string, std::string> newUids;  // write: UID -> UID the store assigns
  std::vector<std::string> failing;            // write and remove fail for these UIDs
  std::vector<std::string> writes, removes, starts, stops;
  std::vector<int> counts;  // answers of the change check, in order; then 0
  // Index of the next answer in counts as well as the number of looks taken. It goes on rising
  // after the answers run out, which lets a test wait for looks beyond the last one. Acknowledging
  // calls do not move it.
  size_t checks = 0;
  int acknowledgements = 0;

  // One shared instance, because plain function pointers carry no object with them. Its contents
  // outlive a test, so SetUp clears it, and so do tests that run several rows.
  static FakeStore& Get()
  {
    static FakeStore store;
    return store;
  }
  void Clear()
  {
    std::lock_guard<std::mutex> lock(mutex);
    calendars.clear(), newUids.clear(), failing.clear(), writes.clear(), removes.clear(), starts.clear(),
        stops.clear(), counts.clear();
    checks = 0, acknowledgements = 0;
  }
  // Judges by the UID the component carries at the time of the call. Write calls this after a
  // replacement, so an item that gets a new UID fails only if the new one is listed.
  bool Fails(icalcomponent* component)
  {
    const char* uid = icalcomponent_get_uid(component);
    return uid && std::find(failing.begin(), failing.end(), uid) != failing.end();
  }

  static std::vector<std::string> Calendars() { return Get().calendars; }
  static int Write(const char*, icalcomponent* component)
  {
    FakeStore& store = Get();
    // The component must have a UID. The copy is taken before any replacement, so writes records
    // the UID the handler sent and not the one the store assigned.
    const std::string uid = icalcomponent_get_uid(component);
    store.writes.push_back(uid);
    auto replaced = store.newUids.find(uid);
    if (replaced != store.newUids.end())
      icalcomponent_set_uid(component, replaced->second.c_str());
    // A different code from the one Remove gives, so that the two failures can be told apart in
    // the log.
    return store.Fails(component) ? 7 : 0;
  }
  static int Remove(const char*, icalcomponent* component)
  {
    Get().removes.push_back(icalcomponent_get_uid(component));
    return Get().Fails(component) ? 9 : 0;
  }
  static void Start(const char* name) { Get().starts.push_back(name); }
  static void Stop(const char* name) { Get().stops.push_back(name); }
  static int Check(const char*, bool acknowledge)
  {
    FakeStore& store = Get();
    std::lock_guard<std::mutex> lock(store.mutex);
    if (acknowledge)
    {
      store.acknowledgements++;
      return 0;
    }
    // With counts {3, 0} the looks answer 3, 0, 0, 0 and so on, while checks reaches 4 after the
    // fourth.
    return store.checks < store.counts.size() ? store.counts[store.checks++] : (store.checks++, 0);
  }
  size_t Checks()
  {
    std::lock_guard<std::mutex> lock(mutex);
    return checks;
  }
};

// The real store's change check, counting the looks the monitor takes.
std::atomic<int> g_StoreLooks{0};
// Counts a look before taking it, so the newest counted look may still be running.
// Acknowledgements are passed on uncounted.
int CountedStoreCheck(const char* name, bool acknowledge)
{
  if (!acknowledge)
    g_StoreLooks++;
  return iCalCheckForChanges(name, acknowledge);
}

// Gives the handler the fake store; Initialize keeps functions already set.
void UseFakeStore(CiCalMacHandler& handler)
{
  handler.m_iCalGetCalendars = &FakeStore::Calendars;
  handler.m_iCalWriteEvent = &FakeStore::Write;
  handler.m_iCalRemoveEvent = &FakeStore::Remove;
  handler.m_iCalStartMonitorChanges = &FakeStore::Start;
  handler.m_iCalStopMonitorChanges = &FakeStore::Stop;
  handler.m_iCalCheckForChanges = &FakeStore::Check;
}

using testing_ical::ParseText;

std::string EventText(const std::string& uid)
{
  // A bare event without its VCALENDAR, so the same text can be parsed alone or placed in a file
  // by PutCalendar.
  return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTART:20260301T100000Z\r\nDTEND:20260301T110000Z\r\nEND:VEVENT\r\n";
}

// Gives each test an empty data folder, a calendar manager and a host that records requests. Tests
// that need the manager's queue or its deletion take their handler from NewHandler; the others
// build one on the stack.
class iCalMacHandlerTest : public testing::Test
{
protected:
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }
  void SetUp() override
  {
    testing_seams::Reset();
    // The real store these tests reach is the folder store.
    calendar_store::SetChoice(calendar_store::eChoice::Folder);
    FakeStore::Get().Clear();
    // Keeps the waits for several looks short. The value is static and would reach later tests, so
    // TearDown sets it to 1000 again.
    CiCalMonitorThread::c_CheckIntervalMs = 10;
    std::string pattern = std::string(getenv("HOME")) + "/data-XXXXXX";
    // mkdtemp writes the final name into its argument, so it needs a writable buffer. HOME must be
    // set.
    m_Data = mkdtemp(&pattern[0]);
    setenv("XDG_DATA_HOME", m_Data.c_str(), 1);
    // Whether a calendar takes writes is the plug-in manager's answer.
    m_Plugins.RescanPlugins();
    m_Store = std::make_unique<CCalendarManager>();
    m_Store->SetPluginManager(&m_Plugins);
    m_Host.m_Store = m_Store.get();
  }
  void TearDown() override
  {
    // Cleared first, so that the host never holds a pointer to a manager that is being destroyed.
    m_Host.m_Store = nullptr;
    m_Store.reset();  // stops the handlers' monitors
    // The environment belongs to the whole process, so it is changed only after the monitor
    // threads have ended.
    unsetenv("XDG_DATA_HOME");
    CiCalMonitorThread::c_CheckIntervalMs = 1000;
  }

  CCalendarManager& Store() { return *m_Store; }
  // The manager owns the handler, so the reference is good only until DeleteHandler or TearDown.
  // The cast relies on the kind passed here.
  CiCalMacHandler& NewHandler(const wxString& id)
  {
    return *static_cast<CiCalMacHandler*>(Store().CreateHandler(id, L"Mac iCal"));
  }
  // The requests of that kind posted so far.
  std::vector<PostedRequest> Requests(CHostServices::eRequest request) { return m_Host.Of(request); }
  // Replaces the whole calendar: items that are not in the new text are gone, as after another
  // program's save.
  void PutCalendar(const std::string& name, const std::string& items)
  {
    const std::string folder = m_Data + "/plumetra2/calendars";
    // Both calls fail harmlessly when a test stores a second time and the folders exist. A real
    // failure shows up at the rename.
    mkdir((m_Data + "/plumetra2").c_str(), 0700);
    mkdir(folder.c_str(), 0700);
    // Written beside and renamed over, as editors save: one change, which a
    // check cannot catch half written.
    const std::string path = folder + "/" + name + ".ics";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the rename puts the file in place.
    std::ofstream(path + ".new")
        << "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//T//T//EN\r\n" << items << "END:VCALENDAR\r\n";
    ASSERT_EQ(0, rename((path + ".new").c_str(), path.c_str()));
  }

  std::string m_Data;
  // Declared before the manager, which keeps a pointer to it, so that it is destroyed after it.
  CPluginManager m_Plugins;
  std::unique_ptr<CCalendarManager> m_Store;
  CTestHost m_Host;
};
}  // namespace

TEST_F(iCalMacHandlerTest, SettingsListTheStoreAndKeepTheConfiguredCalendar)
{
  wxStringInputStream text(L"[Mac iCal/Work]\nCalendar=Gone\nLimit=2\n");
  wxFileConfig config(text);
  FakeStore::Get().calendars = {"Home", "Gone", "Büro"};
  CiCalMacHandler handler(&config, L"Work", L"Mac iCal");
  handler.m_Enabled = false;
  UseFakeStore(handler);

  // A calendar the store no longer lists is still a choice, and selected.
  CalendarHandlerSetting** rows = handler.GetSettings(false);
  ASSERT_NE(nullptr, rows[0]);
  ASSERT_NE(nullptr, rows[1]);
  // The array of rows ends with a null pointer.
  EXPECT_EQ(nullptr, rows[2]);
  EXPECT_EQ(wxString(L"Calendar"), rows[0]->m_Label);
  EXPECT_EQ(CalendarHandlerSetting::TYPE_CHOICE, rows[0]->m_Type);
  // The configured name is put first and not repeated where the store lists it too: Home, Gone,
  // Büro becomes Gone, Home, Büro, which is why the selected index below is 0.
  EXPECT_EQ(wxString(L"Gone,Home,Büro"), wxJoin(rows[0]->m_Choices, L','));
  EXPECT_EQ(0, rows[0]->m_IntValue);
  EXPECT_TRUE(rows[0]->m_ShowInWizard);
  EXPECT_EQ(wxString(L"Import limit"), rows[1]->m_Label);
  EXPECT_EQ(wxString(L"6 months,1 year,2 years"), wxJoin(rows[1]->m_Choices, L','));
  // The stored limit is an index into these choices, so Limit=2 selects "2 years".
  EXPECT_EQ(2, rows[1]->m_IntValue);
  EXPECT_FALSE(rows[1]->m_ShowInWizard);

  struct Row
  {
    const char* name;
    int index, limit;
    const wchar_t* calendar;
  };
  // The steps build on each other. The first picks index 2 of three names, Büro. The second gives
  // index 7, which no name has, so Büro stays while limit 1 is still stored.
  const Row steps[] = {
      {"a listed calendar", 2, 0, L"Büro"},
      {"an index beyond the list keeps the name but stores the limit", 7, 1, L"Büro"},
  };
  for (const Row& step : steps)
  {
    SCOPED_TRACE(step.name);
    // The rows belong to the handler and are edited in place, then handed back to it.
    rows[0]->m_IntValue = step.index;
    rows[1]->m_IntValue = step.limit;
    handler.SetSettings(rows);
    EXPECT_EQ(wxString(step.calendar), config.Read(L"/Mac iCal/Work/Calendar", L"?"));
    EXPECT_EQ(step.limit, config.ReadLong(L"/Mac iCal/Work/Limit", -1));
  }

  // The copy reads the same settings and carries the rows.
  std::unique_ptr<CCalendarHandler> copy = handler.Duplicate();
  auto* same = dynamic_cast<CiCalMacHandler*>(copy.get());
  ASSERT_NE(nullptr, same);
  EXPECT_EQ(wxString(L"Büro"), same->m_CalendarName);
  // The limit of the last step, read back from the configuration.
  EXPECT_EQ(1, same->m_ImportLimit);
  EXPECT_EQ(wxString(L"Gone,Home,Büro"), wxJoin(same->m_Settings[0].m_Choices, L','));
  EXPECT_FALSE(same->m_Enabled);

  // Unlike other kinds, the wizard's placeholder calendar stores its keys.
  CiCalMacHandler wizard(&config, L"Dummy", L"Mac iCal");
  wizard.m_Enabled = false;
  UseFakeStore(wizard);
  // No calendar is configured for this one, so index 0 is the first name the store lists, Home,
  // and saving the untouched rows stores it.
  wizard.SetSettings(wizard.GetSettings(true));
  EXPECT_EQ(wxString(L"Home"), config.Read(L"/Mac iCal/Dummy/Calendar", L"?"));
}

TEST_F(iCalMacHandlerTest, SettingsWithoutAStoreOfferOnlyTheConfiguredName)
{
  // The data folder cannot be made: the real store lists nothing.
  const std::string blocker = m_Data + "/file";
  // A plain file stands where the data folder should be, so no folder can be created beneath it,
  // whatever the user's rights.
  std::ofstream(blocker) << "x";
  setenv("XDG_DATA_HOME", blocker.c_str(), 1);
  for (const wchar_t* configured : {L"Mine", L""})
  {
    SCOPED_TRACE(configured);
    wxStringInputStream text(wxString(L"[Mac iCal/A]\nCalendar=") + configured + L"\n");
    wxFileConfig config(text);
    CiCalMacHandler handler(&config, L"A", L"Mac iCal");
    handler.m_Enabled = false;
    CalendarHandlerSetting** rows = handler.GetSettings(false);
    // For the empty name this cannot tell a single empty choice from no choice at all, since both
    // join to an empty text.
    EXPECT_EQ(wxString(configured), wxJoin(rows[0]->m_Choices, L','));
    EXPECT_EQ(0, rows[0]->m_IntValue);
  }
}

TEST_F(iCalMacHandlerTest, ReadDeliversEventsAndTasksOrReportsAMissingStore)
{
  // One item of each of three kinds. The journal is skipped without making the read fail, and the
  // logged counts leave it out.
  PutCalendar("Work", EventText("e") + "BEGIN:VTODO\r\nUID:t\r\nEND:VTODO\r\nBEGIN:VJOURNAL\r\nUID:j\r\nEND:VJOURNAL\r\n");
  CiCalMacHandler& handler = NewHandler(L"W");
  handler.m_Enabled = false;
  handler.m_CalendarName = L"Work";

  EXPECT_FALSE(handler.Read());  // not initialised: no store function yet
  handler.Initialize(nullptr);
  ASSERT_TRUE(handler.Read());
  bool allWritten = false;
  // The flush files what the read delivered, so the lookups must come after it.
  Store().FlushComponents(allWritten);
  EXPECT_NE(nullptr, Store().GetComponent(L"e"));
  EXPECT_NE(nullptr, Store().GetComponent(L"t"));
  EXPECT_EQ(nullptr, Store().GetComponent(L"j"));
  EXPECT_TRUE(testing_seams::LogContains(L"W: Found 1 events and 1 tasks from Mac iCal"));

  // The calendar file was deleted by the user.
  handler.m_CalendarName = L"Deleted";
  // A missing calendar is a failed read and not an empty one, so the caller can tell it from a
  // calendar whose items were all deleted.
  EXPECT_FALSE(handler.Read());
  EXPECT_TRUE(testing_seams::LogContains(L"W: Unable to read events from Mac iCal. Error: 1"));
}

TEST_F(iCalMacHandlerTest, AUidTheStoreReplacesLeavesOneItemUnderTheNewUid)
{
  CiCalMacHandler& handler = NewHandler(L"W");
  handler.m_Enabled = false;
  UseFakeStore(handler);
  handler.Initialize(nullptr);
  FakeStore::Get().newUids["local-1"] = "store-1";

  CHandlerArray handlers;
  handlers.Add(&handler);
  // Goes through the manager rather than calling Write directly, because replacing the item under
  // its new UID needs the manager's queue.
  Store().AddComponent(ParseText(EventText("local-1")), handlers, CCalendarManager::MODE_WRITE);
  bool allWritten = false;
  Store().FlushComponents(allWritten);  // writes to the store
  Store().FlushComponents(allWritten);  // files the replacement
  EXPECT_TRUE(allWritten);
  EXPECT_EQ(nullptr, Store().GetComponent(L"local-1"));
  ASSERT_NE(nullptr, Store().GetComponent(L"store-1"));
  // A single entry under the old UID: filing the replacement must not write the item to the store
  // again.
  EXPECT_EQ(std::vector<std::string>{"local-1"}, FakeStore::Get().writes);
  EXPECT_TRUE(FakeStore::Get().removes.empty());  // no delete went back to the store
  std::vector<PostedRequest> written = Requests(CHostServices::REQUEST_ITEM_WRITTEN);
  ASSERT_EQ(1u, written.size());
  EXPECT_EQ(1, written[0].extra);
  EXPECT_EQ(wxString(L"W"), written[0].text);
}

TEST_F(iCalMacHandlerTest, WriteAndRemoveFailWhenAnyItemFailsOrThereIsNoStore)
{
  struct Row
  {
    const char* name;
    bool store;
    std::vector<std::string> uids;
    bool ok;
  };
  const Row rows[] = {
      {"all stored", true, {"a", "b"}, true},
      {"one of three fails; the others are still tried", true, {"a", "bad", "c"}, false},
      {"nothing to do", true, {}, true},
      {"no store", false, {"a"}, false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    FakeStore::Get().Clear();
    FakeStore::Get().failing = {"bad"};
    m_Host.Clear();
    // Never initialised, so without the fake its function pointers stay unset, which is the "no
    // store" row.
    CiCalMacHandler handler(nullptr, L"W", L"Mac iCal");
    if (row.store)
      UseFakeStore(handler);
    // Owns the components. The array below holds bare pointers to them, so this must outlive both
    // calls.
    std::vector<IcalComponentPtr> items;
    CIcalComponentArray components;
    for (const std::string& uid : row.uids)
    {
      items.push_back(ParseText(EventText(uid)));
      components.Add(items.back().get());
    }
    EXPECT_EQ(row.ok, handler.Write(components));
    EXPECT_EQ(row.ok, handler.Remove(components));
    // The fake records a UID before it decides on failure, so the row with "bad" expects a, bad
    // and c: the failure in the middle did not end the loop.
    EXPECT_EQ(row.store ? row.uids : std::vector<std::string>(), FakeStore::Get().writes);
    EXPECT_EQ(row.store ? row.uids : std::vector<std::string>(), FakeStore::Get().removes);
    // Every write tells the waiting editors how it went.
    std::vector<PostedRequest> written = Requests(CHostServices::REQUEST_ITEM_WRITTEN);
    // One request for the whole Write, however many items it had, even none, and none from Remove.
    ASSERT_EQ(1u, written.size());
    EXPECT_EQ(row.ok ? 1 : 0, written[0].extra);
  }
  // The log is reset in SetUp only, so the messages of the earlier rows are still there after the
  // loop.
  EXPECT_TRUE(testing_seams::LogContains(L"W: Unable to write events from Mac iCal. Error: 7"));
  EXPECT_TRUE(testing_seams::LogContains(L"W: Unable to remove events from Mac iCal. Error: 9"));
}

TEST_F(iCalMacHandlerTest, MonitorReloadsOnceTheCountHeldStill)
{
  struct Row
  {
    const char* name;
    std::vector<int> counts;
    int reloads;
  };
  // A reload needs the same count, other than 0, in two looks running. In 3, 5, 5 the first pair
  // differs and the second agrees, giving one. In 3, 0, 3, 5 no neighbours agree, and the zeros
  // that follow do not count. In 2, 2, 4, 4 each pair gives one.
  const Row rows[] = {
      {"3 then 3", {3, 3}, 1},
      {"3, 5 then 5", {3, 5, 5}, 1},
      {"a quiet check in between", {3, 0, 3, 5}, 0},
      {"two bursts", {2, 2, 4, 4}, 2},
  };
  CiCalMacHandler handler(nullptr, L"M", L"Mac iCal");
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    FakeStore::Get().Clear();
    FakeStore::Get().counts = row.counts;
    m_Host.Clear();
    CiCalMonitorThread thread(&handler, L"Work", &FakeStore::Check);
    ASSERT_EQ(wxTHREAD_NO_ERROR, thread.Run());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Waits until two looks beyond the answers have begun. For {3, 3} that is the fourth look, and
    // by then the thread has finished acting on the first three. The deadline turns a stuck
    // monitor into a failed expectation instead of a hang.
    while (FakeStore::Get().Checks() <= row.counts.size() + 1 && std::chrono::steady_clock::now() < deadline)
      wxMilliSleep(5);
    // Ended before the results are read, since acknowledgements is read below without the mutex.
    thread.QuitThread();
    std::vector<PostedRequest> reloads = Requests(CHostServices::REQUEST_RELOAD_CALENDAR);
    EXPECT_EQ(row.reloads, static_cast<int>(reloads.size()));
    // Each reload acknowledges the change once, and a count that never settled is not
    // acknowledged.
    EXPECT_EQ(row.reloads, FakeStore::Get().acknowledgements);
    for (const PostedRequest& reload : reloads) EXPECT_EQ(wxString(L"M"), reload.text);
  }
}

TEST_F(iCalMacHandlerTest, EnablingStartsAndDisablingStopsTheMonitor)
{
  CiCalMacHandler& handler = NewHandler(L"E");
  UseFakeStore(handler);
  handler.m_CalendarName = L"Work";
  handler.SetEnabled(true);  // not initialised yet: nothing starts
  EXPECT_TRUE(FakeStore::Get().starts.empty());
  handler.Initialize(nullptr);
  EXPECT_EQ(std::vector<std::string>{"Work"}, FakeStore::Get().starts);
  handler.Initialize(nullptr);  // one monitor at a time
  EXPECT_EQ(1u, FakeStore::Get().starts.size());

  // Stopping tells the store about the calendar it watched, even after the
  // calendar was changed meanwhile.
  handler.m_CalendarName = L"Other";
  handler.SetEnabled(false);
  EXPECT_EQ(std::vector<std::string>{"Work"}, FakeStore::Get().stops);
  EXPECT_FALSE(handler.m_MonitorThread);
  handler.SetEnabled(false);  // no monitor: the tray status is still reset
  std::vector<PostedRequest> status = Requests(CHostServices::REQUEST_CALENDAR_STATUS);
  ASSERT_EQ(2u, status.size());
  // The second disable had no monitor to stop and still posted its status, with number 0.
  EXPECT_EQ(0, status[1].number);
  EXPECT_EQ(wxString(L"E"), status[1].text);

  handler.SetEnabled(true);
  // The handler is initialised by now, so enabling starts the monitor at once, and for the
  // calendar name set meanwhile.
  EXPECT_EQ((std::vector<std::string>{"Work", "Other"}), FakeStore::Get().starts);
  // The reference to the handler is dangling from here on, so only the fake store is asked below.
  Store().DeleteHandler(L"E");  // the destructor stops it
  EXPECT_EQ((std::vector<std::string>{"Work", "Other"}), FakeStore::Get().stops);
}

TEST_F(iCalMacHandlerTest, AnotherProgramsChangeToTheStoreReloadsTheCalendar)
{
  // Stored before the monitor starts, so that it is the state later changes are measured against.
  PutCalendar("Work", EventText("a"));
  CiCalMacHandler& handler = NewHandler(L"R");
  handler.m_CalendarName = L"Work";
  // Set before Initialize, which keeps it and fills the other functions with the real store's.
  handler.m_iCalCheckForChanges = &CountedStoreCheck;
  handler.Initialize(nullptr);
  ASSERT_TRUE(handler.m_MonitorThread);
  EXPECT_NE(wxNOT_FOUND, handler.m_Calendars.Index(L"Work"));

  // Our own write is not a change worth a reload: looked at over enough
  // checks for a change to have been taken up.
  IcalComponentPtr own = ParseText(EventText("own"));
  CIcalComponentArray components;
  components.Add(own.get());
  ASSERT_TRUE(handler.Write(components));
  const int looks = g_StoreLooks;
  // A reload takes two agreeing looks. The look counted last may have begun before the write ended
  // and the fourth new one may still be running, which leaves three complete looks in between.
  EXPECT_TRUE(WaitUntil([looks] { return g_StoreLooks >= looks + 4; }));
  EXPECT_TRUE(Requests(CHostServices::REQUEST_RELOAD_CALENDAR).empty());

  // Written straight to the file, past the handler, so the store sees it as foreign. It adds b and
  // drops the handler's own item.
  PutCalendar("Work", EventText("a") + EventText("b"));
  EXPECT_TRUE(WaitUntil([this] { return !Requests(CHostServices::REQUEST_RELOAD_CALENDAR).empty(); }));
  // Nor is a second one asked for.
  const int settled = g_StoreLooks;
  EXPECT_TRUE(WaitUntil([settled] { return g_StoreLooks >= settled + 4; }));
  std::vector<PostedRequest> reloads = Requests(CHostServices::REQUEST_RELOAD_CALENDAR);
  ASSERT_EQ(1u, reloads.size());
  EXPECT_EQ(wxString(L"R"), reloads[0].text);
}
