#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "common/TestSeams.h"
#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "handlers/HostFunctions.h"
#include "handlers/PluginManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "shell/Plumetra.h"
#include "util/Clock.h"

namespace
{
icalcomponent* Parse(const char* text)
{
  return icalcomponent_new_from_string(text);
}

class HostFunctionsTest : public testing::Test
{
protected:
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }
  void SetUp() override
  {
    wxGetApp().m_PluginManager = std::make_unique<CPluginManager>();
    wxGetApp().m_PluginManager->RescanPlugins();
    wxGetApp().m_CalendarManager = std::make_unique<CCalendarManager>();
  }
  void TearDown() override
  {
    wxGetApp().m_CalendarManager.reset();
    wxGetApp().m_PluginManager.reset();
  }
  CCalendarManager& Store() { return *wxGetApp().m_CalendarManager; }
};

// Writes nothing: the store's flush calls it while a message is sent.
class CComplainingHandler : public CCalendarHandler
{
public:
  CComplainingHandler() : CCalendarHandler(nullptr, L"C", L"iCalendar Format") {}
  bool Write(CIcalComponentArray&) override
  {
    m_Result = Plumetra_Message(L"Write failed\nDisk full", 516, false);
    return false;
  }
  int m_Result = -1;
};
}  // namespace

TEST_F(HostFunctionsTest, AddComponentAppliesTheCalendarsTimeOffset)
{
  CCalendarHandler handler(nullptr, L"A", L"iCalendar Format");
  handler.m_TimeOffset = 60;
  // Null pointers are ignored (the component is not taken).
  icalcomponent* kept = Parse("BEGIN:VEVENT\r\nUID:x\r\nEND:VEVENT\r\n");
  Plumetra_AddComponent(kept, nullptr, 0);
  Plumetra_AddComponent(nullptr, &handler, 0);
  EXPECT_TRUE(Store().m_PendingComponents.empty());
  icalcomponent_free(kept);

  std::thread sync([&] {
    Plumetra_AddComponent(Parse("BEGIN:VEVENT\r\nUID:o\r\nDTSTART:20150101T100000Z\r\nEND:VEVENT\r\n"), &handler,
                          0);
  });
  sync.join();
  bool allWritten = false;
  EXPECT_TRUE(Store().FlushComponents(allWritten));
  CalendarComponent* record = Store().GetComponent(L"o");
  ASSERT_NE(nullptr, record);
  EXPECT_STREQ("20150101T110000Z", icaltime_as_ical_string(icalcomponent_get_dtstart(record->m_Component.get())));
  ASSERT_EQ(1u, record->m_Handlers.GetCount());
  EXPECT_EQ(&handler, record->m_Handlers[0]);

  Plumetra_RemoveComponent(Parse("BEGIN:VEVENT\r\nUID:o\r\nEND:VEVENT\r\n"), &handler);
  Store().FlushComponents(allWritten);
  EXPECT_EQ(nullptr, Store().GetComponent(L"o"));
}

TEST_F(HostFunctionsTest, TimeZonesAreAddedOnceFromAnyThread)
{
  const char* zone =
      "BEGIN:VTIMEZONE\r\nTZID:Host/Plus3\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
      "TZOFFSETFROM:+0300\r\nTZOFFSETTO:+0300\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back([&] { Plumetra_AddTimeZone(Parse(zone)); });
  for (std::thread& thread : threads) thread.join();
  icaltimezone* stored = Plumetra_FindTimeZone(L"Host/Plus3");
  ASSERT_NE(nullptr, stored);
  const size_t size = CTimeConverter::c_Timezones.size();
  Plumetra_AddTimeZone(Parse(zone));  // known id: freed, table unchanged
  EXPECT_EQ(size, CTimeConverter::c_Timezones.size());
  EXPECT_EQ(stored, Plumetra_FindTimeZone(L"Host/Plus3"));
  EXPECT_EQ(nullptr, Plumetra_FindTimeZone(L""));

  icaltimetype time = icaltime_from_string("20150101T120000");
  time.zone = stored;
  const wxDateTime instant = CTimeConverter::DateTimeFromIcalTime(time, nullptr);
  EXPECT_EQ(wxString(L"09:00"), instant.Format(L"%H:%M", wxDateTime::UTC));
}

TEST_F(HostFunctionsTest, MessagesNeverOpenABoxOffTheGuiThreadOrInsideAFlush)
{
  // No control window in this test: queued messages are logged.
  int result = -1;
  std::thread worker([&] { result = Plumetra_Message(L"Sync failed\nServer down", 516, false); });
  worker.join();
  EXPECT_EQ(0, result);
  EXPECT_TRUE(testing_seams::LogContains(L"Sync failed"));

  CComplainingHandler handler;
  CHandlerArray handlers;
  handlers.Add(&handler);
  Store().AddComponent(IcalComponentPtr(Parse("BEGIN:VEVENT\r\nUID:w\r\nDTSTART:20150101T100000Z\r\nEND:VEVENT\r\n")),
                       handlers, 3);
  bool allWritten = true;
  Store().FlushComponents(allWritten);
  EXPECT_FALSE(allWritten);
  EXPECT_EQ(0, handler.m_Result);
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
  EXPECT_TRUE(testing_seams::LogContains(L"Disk full"));
}

TEST_F(HostFunctionsTest, RequestsCarryTheirPayload)
{
  Plumetra_WriteSetting(L"Section", L"Key", L"");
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
    wxString digest = L"stale";
    Plumetra_CalculateMD5(row.data, static_cast<int>(strlen(row.data)), &digest);
    EXPECT_EQ(wxString(row.digest), digest);
  }
}

TEST_F(HostFunctionsTest, PathsAreCopiesPerCall)
{
  const wxString expected = wxGetApp().GetPath(PATH_CONFIG);
  std::vector<std::thread> threads;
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
  const long long now = CClock::Now().GetValue().GetValue() / 1000;
  const int delay = CConfig::GetWorkerSettings().m_StartupDelaySecs;
  wxGetApp().m_StartTime = static_cast<int>(now);
  EXPECT_EQ(delay <= 0, Plumetra_HasStartupDelayPassed());
  wxGetApp().m_StartTime = static_cast<int>(now - delay);
  EXPECT_TRUE(Plumetra_HasStartupDelayPassed());
}
