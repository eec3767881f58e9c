/*
 * Checks the Plumetra_ functions through which calendar handlers reach the program. Items go to
 * the store of their handler, wait among its pending components and become records when the store
 * is flushed; messages and other requests go to the installed host, where CTestHost records them.
 * Several tests make the calls from a second thread and join it before looking at the result. The
 * installed host, the settings, the time zone table and the log mask are shared by the whole
 * process, so a test that takes the host out puts it back.
 */
#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "HandlerTestSupport.h"
#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "handlers/HostFunctions.h"
#include "handlers/PluginManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/TimeConverter.h"
#include "util/AppPaths.h"
#include "util/Log.h"
#include "util/Clock.h"

namespace
{
using testing_ical::NewComponent;

class HostFunctionsTest : public testing::Test
{
protected:
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }
  void SetUp() override
  {
    // Whether a calendar takes writes is the plug-in manager's answer.
    m_Plugins.RescanPlugins();
    m_Store.SetPluginManager(&m_Plugins);
  }
  CCalendarManager& Store() { return m_Store; }

  // The order matters: members are destroyed from the last to the first, so the host is
  // uninstalled before the store it points to goes, and the plug-in manager outlives the store
  // that uses it.
  CPluginManager m_Plugins;
  CCalendarManager m_Store;
  CTestHost m_Host{&m_Store};
};

// Writes nothing: the store's flush calls it while a message is sent.
class CComplainingHandler : public CCalendarHandler
{
public:
  CComplainingHandler() : CCalendarHandler(nullptr, L"C", L"iCalendar Format") {}
  bool Write(CIcalComponentArray&) override
  {
    // Keeps the answer the message call gave inside the flush; -1 would mean that Write never ran.
    m_Result = Plumetra_Message(L"Write failed\nDisk full", 516, false);
    return false;
  }
  int m_Result = -1;
};
}  // namespace

TEST_F(HostFunctionsTest, AddComponentAppliesTheCalendarsTimeOffset)
{
  CCalendarHandler handler(nullptr, L"A", L"iCalendar Format");
  // Ties the handler to the store without handing it over, so the handler stays on the test's
  // stack.
  handler.SetStore(&Store());
  handler.m_TimeOffset = 60;
  // Null pointers are ignored (the component is not taken).
  icalcomponent* kept = NewComponent("BEGIN:VEVENT\r\nUID:x\r\nEND:VEVENT\r\n");
  // With either pointer null the call returns without taking the component, so the test still owns
  // this one and frees it below.
  Plumetra_AddComponent(kept, nullptr, CCalendarManager::MODE_MERGE);
  Plumetra_AddComponent(nullptr, &handler, CCalendarManager::MODE_MERGE);
  EXPECT_TRUE(Store().m_PendingComponents.empty());
  icalcomponent_free(kept);

  // Stands for a sync thread: it can just queue the item, and the flush on the test's thread then
  // makes a record of it.
  std::thread sync([&] {
    Plumetra_AddComponent(NewComponent("BEGIN:VEVENT\r\nUID:o\r\nDTSTART:20150101T100000Z\r\nEND:VEVENT\r\n"), &handler,
                          CCalendarManager::MODE_MERGE);
  });
  sync.join();
  bool allWritten = false;
  EXPECT_TRUE(Store().FlushComponents(allWritten));
  CalendarComponent* record = Store().GetComponent(L"o");
  ASSERT_NE(nullptr, record);
  // The offset is in minutes: 10:00 UTC plus 60 gives 11:00 UTC.
  EXPECT_STREQ("20150101T110000Z", icaltime_as_ical_string(icalcomponent_get_dtstart(record->m_Component.get())));
  ASSERT_EQ(1u, record->m_Handlers.GetCount());
  EXPECT_EQ(&handler, record->m_Handlers[0]);

  // A removal is queued like an addition, so the record is gone only after the next flush. The
  // component passed in serves to name the uid and is taken over by the call.
  Plumetra_RemoveComponent(NewComponent("BEGIN:VEVENT\r\nUID:o\r\nEND:VEVENT\r\n"), &handler);
  Store().FlushComponents(allWritten);
  EXPECT_EQ(nullptr, Store().GetComponent(L"o"));
}

TEST_F(HostFunctionsTest, TimeZonesAreAddedOnceFromAnyThread)
{
  // A zone with one fixed offset, so the conversion at the end does not depend on daylight saving.
  const char* zone =
      "BEGIN:VTIMEZONE\r\nTZID:Host/Plus3\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
      "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  std::vector<std::thread> threads;
  // Four threads offer the same id, each with a component of its own.
  for (int i = 0; i < 4; ++i) threads.emplace_back([&] { Plumetra_AddTimeZone(NewComponent(zone)); });
  for (std::thread& thread : threads) thread.join();
  icaltimezone* stored = Plumetra_FindTimeZone(L"Host/Plus3");
  ASSERT_NE(nullptr, stored);
  // Taken after the zone is in, so the size and the pointer together show that later calls neither
  // add an entry nor replace the stored one, which other times may still point to.
  const size_t size = CTimeConverter::c_Timezones.size();
  Plumetra_AddTimeZone(NewComponent(zone));  // known id: freed, table unchanged
  EXPECT_EQ(size, CTimeConverter::c_Timezones.size());
  EXPECT_EQ(stored, Plumetra_FindTimeZone(L"Host/Plus3"));
  EXPECT_EQ(nullptr, Plumetra_FindTimeZone(L""));
  // A VTIMEZONE without TZID is freed and adds nothing.
  Plumetra_AddTimeZone(NewComponent("BEGIN:VTIMEZONE\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
                             "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"));
  Plumetra_AddTimeZone(nullptr);
  EXPECT_EQ(size, CTimeConverter::c_Timezones.size());

  icaltimetype time = icaltime_from_string("20150101T120000");
  // The time is 12:00 in a zone three hours ahead of UTC, hence 09:00 UTC.
  time.zone = stored;
  const wxDateTime instant = CTimeConverter::DateTimeFromIcalTime(time, nullptr);
  EXPECT_EQ(wxString(L"09:00"), instant.Format(L"%H:%M", wxDateTime::UTC));
}

TEST_F(HostFunctionsTest, MessagesNeverOpenABoxOffTheGuiThreadOrInsideAFlush)
{
  // Starts at a value the call does not give here, so the 0 below proves that it answered.
  int result = -1;
  std::thread worker([&] { result = Plumetra_Message(L"Sync failed\nServer down", 516, false); });
  worker.join();
  EXPECT_EQ(0, result);
  ASSERT_EQ(1u, m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE).size());
  EXPECT_EQ(L"Sync failed\nServer down", m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE)[0].text);

  CComplainingHandler handler;
  CHandlerArray handlers;
  handlers.Add(&handler);
  // MODE_SAVE makes the flush call the handler's Write, whose message is then sent from within the
  // flush.
  Store().AddComponent(IcalComponentPtr(NewComponent("BEGIN:VEVENT\r\nUID:w\r\nDTSTART:20150101T100000Z\r\nEND:VEVENT\r\n")),
                       handlers, CCalendarManager::MODE_SAVE);
  // Starts true so that the flush itself has to report the failed write.
  bool allWritten = true;
  Store().FlushComponents(allWritten);
  EXPECT_FALSE(allWritten);
  EXPECT_EQ(0, handler.m_Result);
  // Off the GUI thread and inside the flush alike, the text went to the host and no box was shown.
  // The host now holds two messages, the worker's and this one.
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
  ASSERT_EQ(2u, m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE).size());
  EXPECT_EQ(L"Write failed\nDisk full", m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE)[1].text);
}

TEST_F(HostFunctionsTest, RequestsCarryTheirPayload)
{
  // Until something takes requests (early in the start), their text is logged.
  CHostServices* host = CHostServices::Install(nullptr);
  Plumetra_WriteSetting(L"Section", L"Key", L"");
  CHostServices::Install(host);
  // The section, key and value are joined by semicolons; the empty value leaves the last one at
  // the end.
  EXPECT_TRUE(testing_seams::LogContains(L"Section;Key;"));
  wxString guid;
  Plumetra_CreateGUID(guid);
  EXPECT_FALSE(guid.empty());

  struct Row
  {
    const char* data;
    const wchar_t* digest;
  } rows[] = {{"", L"d41d8cd98f00b204e9800998ecf8427e"}, {"abc", L"900150983cd24fb0d6963f7d28e17f72"}};
  for (const Row& row : rows)
  {
    // Old content must be overwritten, even when there are no bytes to digest.
    wxString digest = L"stale";
    Plumetra_CalculateMD5(row.data, static_cast<int>(strlen(row.data)), &digest);
    EXPECT_EQ(wxString(row.digest), digest);
  }
}

TEST_F(HostFunctionsTest, PathsAreCopiesPerCall)
{
  // Read before the threads start, so they compare against a value none of them can disturb.
  const wxString expected = CAppPaths::Get(PATH_CONFIG);
  std::vector<std::thread> threads;
  // The threads count mismatches and the test checks the total once, after the join: 4 threads
  // with 200 calls each.
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i)
        if (Plumetra_GetPath(PATH_CONFIG) != expected)
          ++wrong;
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(0, wrong.load());
}

TEST_F(HostFunctionsTest, StartupDelayCountsFromStartOrWake)
{
  // The clock gives milliseconds; the start time is in seconds.
  const long long now = CClock::Now().GetValue().GetValue() / 1000;
  const int delay = CConfig::GetWorkerSettings().m_StartupDelaySecs;
  m_Host.m_StartTime = now;
  // At the very start no time has passed, so the delay is over only when it is set to zero or
  // less. Both checks are written against the setting and hold for any value of it.
  EXPECT_EQ(delay <= 0, Plumetra_HasStartupDelayPassed());
  EXPECT_EQ(delay > 0, Plumetra_IsStartupDelayRunning());
  // A start exactly one delay ago counts as passed: the limit itself is included.
  m_Host.m_StartTime = now - delay;
  EXPECT_TRUE(Plumetra_HasStartupDelayPassed());
  EXPECT_FALSE(Plumetra_IsStartupDelayRunning());

  // Nothing says when the program started: sync threads wait, a download
  // does not wait for ever.
  CHostServices* host = CHostServices::Install(nullptr);
  // The two questions are not opposites. With no host both answer no, so code must ask the one
  // whose "no" suits it: a sync thread asks whether the delay has passed, a download whether it is
  // still running.
  EXPECT_FALSE(Plumetra_HasStartupDelayPassed());
  EXPECT_FALSE(Plumetra_IsStartupDelayRunning());
  CHostServices::Install(host);
}

TEST_F(HostFunctionsTest, ItemsLandInTheStoreThatHoldsTheHandler)
{
  // The installed host names m_Store; the handler belongs to another one.
  CCalendarManager other;
  CCalendarHandler* adopted =
      other.AdoptHandler(std::make_unique<CCalendarHandler>(nullptr, L"B", L"iCalendar Format"));
  ASSERT_NE(nullptr, adopted);
  // Adopting sets the handler's store, and the item below follows that pointer and not the
  // installed host.
  EXPECT_EQ(&other, adopted->GetStore());
  Plumetra_AddComponent(NewComponent("BEGIN:VEVENT\r\nUID:b\r\nEND:VEVENT\r\n"), adopted,
                        CCalendarManager::MODE_MERGE);
  EXPECT_EQ(1u, other.m_PendingComponents.count(L"b"));
  EXPECT_TRUE(Store().m_PendingComponents.empty());

  // A handler no store holds files nothing (and the component is freed).
  CCalendarHandler loose(nullptr, L"C", L"iCalendar Format");
  Plumetra_AddComponent(NewComponent("BEGIN:VEVENT\r\nUID:c\r\nEND:VEVENT\r\n"), &loose,
                        CCalendarManager::MODE_MERGE);
  // Uses the uid that is pending in the other store: a handler without a store must not reach that
  // entry, so the count there stays 1.
  Plumetra_RemoveComponent(NewComponent("BEGIN:VEVENT\r\nUID:b\r\nEND:VEVENT\r\n"), &loose);
  EXPECT_TRUE(Store().m_PendingComponents.empty());
  EXPECT_EQ(1u, other.m_PendingComponents.size());

  // A duplicate files where its original does.
  std::unique_ptr<CCalendarHandler> copy = std::make_unique<CCalendarHandler>(nullptr, L"B", L"iCalendar Format");
  // DuplicateData copies the store pointer too; without it, items filed through the copy would be
  // dropped like those of the loose handler.
  copy->DuplicateData(adopted);
  EXPECT_EQ(&other, copy->GetStore());
}

TEST_F(HostFunctionsTest, LogLevelsMapToTheLoggersLevels)
{
  // Levels 8 and 16 have to be switched on for their rows to reach the log. The other bits stay as
  // they were.
  CLog::c_Mask |= 8 | 16;
  struct Row
  {
    int level;
    const wchar_t* text;
    const wchar_t* line;
  } rows[] = {
      {1, L"level one", L"ERROR: level one"},
      {2, L"level two", L"WARNING: level two"},
      {4, L"level four", L"level four"},
      {8, L"level eight", L"level eight"},
      {3, L"level three", L"DEBUG: level three"},
      {16, L"level sixteen", L"DEBUG: level sixteen"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.level);
    Plumetra_Log(row.level, row.text);
    EXPECT_TRUE(testing_seams::LogContains(row.line));
  }
  // States separately that level 4 has no debug prefix, since its row looks just for the text.
  EXPECT_FALSE(testing_seams::LogContains(L"DEBUG: level four"));
  EXPECT_EQ(CLog::c_Mask, Plumetra_GetLogLevel());
  Plumetra_Log(1, nullptr);  // no text: nothing to crash on
}

TEST_F(HostFunctionsTest, NetworkParametersComeFromTheSettings)
{
  CConfig& config = *CConfig::Current();
  config.m_ProxyServer.m_Value = L"proxy.example:3128";
  config.m_ProxyUser.m_Value = L"me";
  config.m_ProxyPassword.m_Value = L"stored-form";
  config.m_ProxyType.m_Value = 2;
  config.m_RetryIfProxyFails.m_Value = true;
  config.m_SimultaneousTransfer.m_Value = true;
  // Worker threads read published settings, so the changes above have to be published before the
  // thread asks for them.
  config.PublishWorkerSettings();
  ProxyParams params;
  bool simultaneous = false;
  std::thread sync([&] { Plumetra_GetNetworkParameters(&params, &simultaneous); });
  sync.join();
  EXPECT_EQ(L"proxy.example:3128", params.m_Server);
  EXPECT_EQ(L"me", params.m_User);
  EXPECT_EQ(L"stored-form", params.m_Password);  // handed on as stored; users decode it
  EXPECT_EQ(2, params.m_Type);
  EXPECT_TRUE(params.m_RetryWithoutProxy);
  EXPECT_TRUE(simultaneous);
  // Both results are optional; null pointers are accepted.
  Plumetra_GetNetworkParameters(nullptr, nullptr);
}

// An empty secret is the same in both directions, so a setting that was never filled in does not
// turn into encoded text.
TEST_F(HostFunctionsTest, EmptyPasswordsStayEmpty)
{
  wxString value;
  Plumetra_Encode(value, L"iCalendar Format-Home");
  EXPECT_TRUE(value.empty());
  Plumetra_Decode(value, L"iCalendar Format-Home");
  EXPECT_TRUE(value.empty());
}

// "UseCustomPasswordEncoding" keeps secrets out of the key store: under the
// random seed of the configuration directory, which only a real secret creates.
TEST_F(HostFunctionsTest, CustomPasswordEncodingUsesTheRandomSeed)
{
  CAppPaths::CScopedRestore restore;
  char dir[] = "/tmp/plumetra-secrets-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  const wxString folder = wxString(dir) + L"/";
  CAppPaths::SetConfig(folder);
  // CTestHost::UsesKeyStore reads this setting and now answers no, which sends the secrets below
  // to the seed in the scratch folder.
  CConfig::Current()->m_UseCustomPasswordEncoding.m_Value = true;

  wxString value;
  Plumetra_Encode(value, L"Proxy");
  EXPECT_EQ("", value.utf8_string());
  Plumetra_Decode(value, L"Proxy");
  EXPECT_EQ("", value.utf8_string());
  // Has to be checked before the real secret further down, which does create the seed file.
  // Encoding and decoding an empty value must leave the folder without one.
  EXPECT_FALSE(wxFileExists(folder + L"randomseed"));

  // A letter outside ASCII shows that the text survives the round trip as UTF-8.
  value = wxString::FromUTF8("pässword");
  Plumetra_Encode(value, L"Proxy");
  // The prefix marks the encoded form; decoding below removes it together with the encoding.
  EXPECT_TRUE(value.StartsWith(L"rs:")) << value.utf8_string();
  Plumetra_Decode(value, L"Proxy");
  EXPECT_EQ("pässword", value.utf8_string());
  wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE);
}

TEST_F(HostFunctionsTest, RequestsReachTheHostFromAnyThread)
{
  // One thread makes all the calls, so their order is fixed and the requests can be compared by
  // position.
  std::thread sync([] {
    Plumetra_Message(L"Sync failed\nServer down", 516, false);
    Plumetra_ReloadComponents(L"Work");
    Plumetra_WriteSetting(L"Section", L"Key", L"");
    Plumetra_SetTrayStatus(2, L"Work");
    Plumetra_EventWritten(true, L"Work");
    Plumetra_EventWritten(false, L"Home");
    wxArrayString uids;
    uids.Add(L"entry");
    uids.Add(L"review");
    Plumetra_ItemsWritten(false, L"Home", uids);
  });
  sync.join();

  wxArrayString named;
  named.Add(L"entry");
  named.Add(L"review");
  // The two number fields mean different things per request: a message carries its style in the
  // second (516), a tray status its state in the first (2), and a write report its outcome in the
  // second (1 or 0). A report made without uids has an empty list.
  const PostedRequest expected[] = {
      {CHostServices::REQUEST_SHOW_MESSAGE, L"Sync failed\nServer down", 0, 516, {}},
      {CHostServices::REQUEST_RELOAD_CALENDAR, L"Work", 0, 0, {}},
      {CHostServices::REQUEST_WRITE_SETTING, L"Section;Key;", 0, 0, {}},
      {CHostServices::REQUEST_CALENDAR_STATUS, L"Work", 2, 0, {}},
      {CHostServices::REQUEST_ITEM_WRITTEN, L"Work", 0, 1, {}},
      {CHostServices::REQUEST_ITEM_WRITTEN, L"Home", 0, 0, {}},
      {CHostServices::REQUEST_ITEM_WRITTEN, L"Home", 0, 0, named},
  };
  const std::vector<PostedRequest> requests = m_Host.All();
  // Must stop the test on a mismatch, because the loop indexes the expected rows by the number of
  // requests received.
  ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), requests.size());
  for (size_t i = 0; i < requests.size(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].id, requests[i].id);
    EXPECT_EQ(expected[i].text, requests[i].text);
    EXPECT_EQ(expected[i].number, requests[i].number);
    EXPECT_EQ(expected[i].extra, requests[i].extra);
    EXPECT_EQ(expected[i].uids, requests[i].uids);
  }
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
}

TEST_F(HostFunctionsTest, CategoriesComeFromTheHandlersStore)
{
  CConfig::Current()->GetCategories() = {L"Work"};
  CCalendarHandler handler(nullptr, L"A", L"iCalendar Format");
  // The old entry shows that the map is emptied even when there is nothing to fill it with.
  CStringMap categories{{L"stale", L"stale"}};
  Plumetra_GetAllCategories(&handler, categories);
  EXPECT_TRUE(categories.empty()) << "no store: no categories";

  handler.SetStore(&Store());
  CCategoryManager manager;
  manager.SetSettings(CConfig::Current());
  // Gives the host a manager that does have the category, so an empty answer proves that the host
  // is not consulted.
  m_Host.m_Categories = &manager;  // the host's manager is not the handler's
  Plumetra_GetAllCategories(&handler, categories);
  EXPECT_TRUE(categories.empty()) << "a store without a category manager: no categories";

  Store().SetCategoryManager(&manager);
  Plumetra_GetAllCategories(&handler, categories);
  EXPECT_EQ((CStringMap{{L"Work", L"Work"}}), categories);
  // The manager is local to this test, while the store and the host live on into the fixture's
  // teardown, so both pointers are cleared before it is destroyed.
  Store().SetCategoryManager(nullptr);
  m_Host.m_Categories = nullptr;
}
