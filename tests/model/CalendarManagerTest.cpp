#include <thread>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "ModelTestSupport.h"
#include "common/TestSeams.h"
#include "handlers/PluginManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "shell/Plumetra.h"
#include "util/Util.h"

namespace
{
class CalendarManagerTest : public testing::Test
{
protected:
  static void SetUpTestSuite() { CTimeConverter::Initialize(); }

  void SetUp() override
  {
    wxGetApp().m_PluginManager = std::make_unique<CPluginManager>();
    wxGetApp().m_PluginManager->RescanPlugins();
    m_Store = std::make_unique<CCalendarManager>();
  }
  void TearDown() override
  {
    m_Store.reset();
    wxGetApp().m_PluginManager.reset();
  }

  static CHandlerArray Handlers(std::initializer_list<CCalendarHandler*> list)
  {
    CHandlerArray array;
    for (CCalendarHandler* handler : list) array.Add(handler);
    return array;
  }

  bool Add(std::vector<std::string> lines, std::initializer_list<CCalendarHandler*> handlers, int mode,
           const char* kind = "VEVENT")
  {
    return m_Store->AddComponent(ParseComponent(kind, lines), Handlers(handlers), mode);
  }

  bool Flush()
  {
    bool allWritten = false;
    return m_Store->FlushComponents(allWritten);
  }

  wxString Summary(const wxString& uid)
  {
    CalendarComponent* record = m_Store->GetComponent(uid);
    wxString text;
    if (record)
      CUtil::GetProperty(record->m_Component.get(), ICAL_SUMMARY_PROPERTY, text);
    return text;
  }

  std::vector<int> Slots(CalendarComponent* record)
  {
    std::vector<int> slots;
    for (int i = 0; i < CCalendarManager::c_DaySlots; ++i)
      if (m_Store->m_EventsByDay[i] && m_Store->m_EventsByDay[i]->Index(record) != wxNOT_FOUND)
        slots.push_back(i);
    return slots;
  }

  std::unique_ptr<CCalendarManager> m_Store;
};

bool Contains(const std::string& text, const std::string& part)
{
  return text.find(part) != std::string::npos;
}
}  // namespace

TEST_F(CalendarManagerTest, ItemWithoutUidIsDropped)
{
  EXPECT_FALSE(Add({"SUMMARY:no uid"}, {}, 0));
  EXPECT_TRUE(testing_seams::LogContains(L"The item doesn't have any UID."));
  EXPECT_FALSE(Flush());
  EXPECT_TRUE(m_Store->m_Components.empty());
}

TEST_F(CalendarManagerTest, MergeKeepsTheLaterChangeAndUnitesHandlers)
{
  CRecordingHandler a(L"A"), b(L"B");
  struct Row
  {
    const char* name;
    std::vector<std::string> first;
    std::vector<std::string> second;
    const char* winner;
  } rows[] = {
      {"later LAST-MODIFIED wins", {"LAST-MODIFIED:20150102T000000Z", "SUMMARY:new"},
       {"LAST-MODIFIED:20150101T000000Z", "SUMMARY:old"}, "new"},
      {"DTSTAMP when no LAST-MODIFIED", {"DTSTAMP:20150101T000000Z", "SUMMARY:old"},
       {"DTSTAMP:20150102T000000Z", "SUMMARY:new"}, "new"},
      {"equal times, equal categories: first stays", {"DTSTAMP:20150101T000000Z", "CATEGORIES:x", "SUMMARY:first"},
       {"DTSTAMP:20150101T000000Z", "CATEGORIES:x", "SUMMARY:second"}, "first"},
      {"equal times, other categories: new wins", {"DTSTAMP:20150101T000000Z", "CATEGORIES:x", "SUMMARY:first"},
       {"DTSTAMP:20150101T000000Z", "CATEGORIES:y", "SUMMARY:second"}, "second"},
      {"no times: categories decide", {"CATEGORIES:x", "SUMMARY:first"}, {"CATEGORIES:y", "SUMMARY:second"},
       "second"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Store->Clear(wxEmptyString, false);
    std::vector<std::string> first = row.first, second = row.second;
    first.insert(first.end(), {"UID:m", "DTSTART:20150101T100000"});
    second.insert(second.end(), {"UID:m", "DTSTART:20150101T100000"});
    Add(first, {&a}, 0);
    Add(second, {&b}, 0);
    EXPECT_EQ(1u, m_Store->m_PendingComponents.size());
    EXPECT_TRUE(Flush());
    EXPECT_EQ(wxString(row.winner), Summary(L"m"));
    EXPECT_EQ(2u, m_Store->GetComponent(L"m")->m_Handlers.GetCount());
  }
}

TEST_F(CalendarManagerTest, RedeliveryChangesNothingUnlessFromAnotherCalendar)
{
  CRecordingHandler a(L"A"), b(L"B");
  const std::vector<std::string> item = {"UID:r", "DTSTART:20150101T100000", "LAST-MODIFIED:20150101T000000Z"};
  Add(item, {&a}, 0);
  EXPECT_TRUE(Flush());
  CalendarComponent* live = m_Store->GetComponent(L"r");
  Add(item, {&a}, 0);
  EXPECT_FALSE(Flush());
  Add(item, {&b}, 0);
  EXPECT_TRUE(Flush());
  EXPECT_EQ(live, m_Store->GetComponent(L"r"));
  EXPECT_EQ(2u, live->m_Handlers.GetCount());
  EXPECT_TRUE(a.m_Writes.empty());
}

TEST_F(CalendarManagerTest, EditsWriteOneBatchPerHandlerWithTheTimeOffsetTakenOff)
{
  CRecordingHandler a(L"A"), b(L"B"), readOnly(L"R");
  a.m_TimeOffset = 90;
  readOnly.m_ReadOnly = true;
  Add({"UID:e1", "DTSTART:20150101T100000Z", "DTEND:20150101T110000Z"}, {&a, &b}, 0);
  Add({"UID:e2", "DTSTART:20150102T100000Z"}, {&a}, 0);
  Flush();
  // Mode 3 to [A] of an item held by A and B: B is told to remove it.
  Add({"UID:e1", "SUMMARY:edited", "DTSTART:20150101T100000Z", "DTEND:20150101T110000Z"}, {&a}, 3);
  Add({"UID:e2", "SUMMARY:edited", "DTSTART:20150102T100000Z"}, {&a, &readOnly}, 3);
  bool allWritten = false;
  EXPECT_TRUE(m_Store->FlushComponents(allWritten));
  EXPECT_TRUE(allWritten);
  ASSERT_EQ(1u, a.m_Writes.size());
  ASSERT_EQ(2u, a.m_Writes[0].size());
  for (const std::string& text : a.m_Writes[0])
    EXPECT_TRUE(Contains(text, "DTSTART:20150101T083000Z") || Contains(text, "DTSTART:20150102T083000Z")) << text;
  EXPECT_TRUE(readOnly.m_Writes.empty());
  ASSERT_EQ(1u, b.m_Removes.size());
  EXPECT_TRUE(Contains(b.m_Removes[0], "UID:e1"));
  EXPECT_EQ(1u, m_Store->GetComponent(L"e1")->m_Handlers.GetCount());
  // The live item keeps its own times.
  EXPECT_EQ(L"edited", Summary(L"e1"));
  EXPECT_EQ(0, m_Store->GetComponent(L"e1")->m_Flags);
}

TEST_F(CalendarManagerTest, OverwriteKeepingHandlersRemovesNothing)
{
  CRecordingHandler a(L"A"), b(L"B");
  Add({"UID:k", "DTSTART:20150101T100000Z"}, {&a, &b}, 0);
  Flush();
  Add({"UID:k", "SUMMARY:x", "DTSTART:20150101T100000Z"}, {&a}, 0x12);
  Flush();
  EXPECT_TRUE(b.m_Removes.empty());
  EXPECT_EQ(2u, m_Store->GetComponent(L"k")->m_Handlers.GetCount());
}

TEST_F(CalendarManagerTest, FailedWriteIsReported)
{
  CRecordingHandler failing(L"F", false);
  Add({"UID:f", "DTSTART:20150101T100000Z"}, {&failing}, 3);
  bool allWritten = true;
  EXPECT_TRUE(m_Store->FlushComponents(allWritten));
  EXPECT_FALSE(allWritten);
  EXPECT_NE(nullptr, m_Store->GetComponent(L"f"));
}

TEST_F(CalendarManagerTest, DeletesAndMoves)
{
  CRecordingHandler a(L"A"), b(L"B"), c(L"C");
  auto reset = [&] {
    m_Store->Clear(wxEmptyString, false);
    a.m_Removes.clear();
    b.m_Removes.clear();
    c.m_Writes.clear();
    Add({"UID:d", "DTSTART:20150101T100000Z"}, {&a, &b}, 0);
    Flush();
  };
  reset();
  Add({"UID:d"}, {&a}, 6);
  Flush();
  EXPECT_EQ(1u, a.m_Removes.size());
  EXPECT_TRUE(b.m_Removes.empty());
  ASSERT_NE(nullptr, m_Store->GetComponent(L"d"));

  reset();
  Add({"UID:d"}, {}, 6);
  Flush();
  EXPECT_EQ(1u, a.m_Removes.size());
  EXPECT_EQ(1u, b.m_Removes.size());
  EXPECT_EQ(nullptr, m_Store->GetComponent(L"d"));

  reset();
  Add({"UID:d"}, {&a}, 0x8004);
  Flush();
  EXPECT_TRUE(a.m_Removes.empty());

  reset();
  CalendarComponent* live = m_Store->GetComponent(L"d");
  const std::vector<int> slots = Slots(live);
  Add({"UID:d", "SUMMARY:ignored", "DTSTART:20150601T100000Z"}, {&c}, 9);
  Flush();
  EXPECT_EQ(1u, a.m_Removes.size());
  EXPECT_EQ(1u, b.m_Removes.size());
  ASSERT_EQ(1u, c.m_Writes.size());
  EXPECT_FALSE(Contains(c.m_Writes[0][0], "ignored"));
  EXPECT_EQ(slots, Slots(live));
}

TEST_F(CalendarManagerTest, NestedFlushDoesNothing)
{
  struct CNesting : CRecordingHandler
  {
    CNesting(CCalendarManager* store) : CRecordingHandler(L"N"), m_Store(store) {}
    bool Write(CIcalComponentArray& components) override
    {
      m_NestedResult = m_Store->FlushComponents(m_NestedAllWritten);
      // A handler may add from inside its Write: it waits for the next flush.
      CHandlerArray handlers;
      handlers.Add(this);
      m_Store->AddComponent(ParseComponent("VEVENT", {"UID:later", "DTSTART:20150101T100000Z"}), handlers, 0);
      return CRecordingHandler::Write(components);
    }
    CCalendarManager* m_Store;
    bool m_NestedResult = true;
    bool m_NestedAllWritten = false;
  } nesting(m_Store.get());
  Add({"UID:n", "DTSTART:20150101T100000Z"}, {&nesting}, 3);
  EXPECT_TRUE(Flush());
  EXPECT_FALSE(nesting.m_NestedResult);
  EXPECT_TRUE(nesting.m_NestedAllWritten);
  EXPECT_EQ(1u, m_Store->m_PendingComponents.size());
}

TEST_F(CalendarManagerTest, EventsAreFiledIntoTheirDaySlots)
{
  struct Row
  {
    const char* name;
    std::vector<std::string> lines;
    std::vector<int> slots;  // empty: every slot
  } rows[] = {
      {"over new year", {"DTSTART;VALUE=DATE:20141230", "DTEND;VALUE=DATE:20150102"}, {0, 1, 363, 364, 365}},
      {"over new year, timed", {"DTSTART:20141230T100000", "DTEND:20150102T100000"}, {0, 1, 363, 364, 365}},
      {"a whole year", {"DTSTART:20150301T100000", "DTEND:20160301T100000"}, {}},
      {"yearly on 1 January", {"DTSTART:20150101T100000", "RRULE:FREQ=YEARLY"}, {0, 1}},
      {"weekly", {"DTSTART:20150101T100000", "RRULE:FREQ=WEEKLY"}, {}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    std::vector<std::string> lines = row.lines;
    lines.push_back("UID:slot");
    m_Store->Clear(wxEmptyString, false);
    Add(lines, {}, 0);
    Flush();
    std::vector<int> slots = Slots(m_Store->GetComponent(L"slot"));
    if (row.slots.empty())
      EXPECT_EQ(366u, slots.size());
    else
      EXPECT_EQ(row.slots, slots);
  }
  // A task is listed, never filed by day.
  Add({"UID:t", "DUE:20150101T100000"}, {}, 0, "VTODO");
  Flush();
  EXPECT_TRUE(Slots(m_Store->GetComponent(L"t")).empty());
  EXPECT_EQ(1u, m_Store->m_Tasks.GetCount());
}

TEST_F(CalendarManagerTest, RulesAreMadeExplicit)
{
  Add({"UID:w", "DTSTART:20150107T100000", "RRULE:FREQ=WEEKLY"}, {}, 0);  // a Wednesday
  Add({"UID:y", "DTSTART:20150105T100000", "RRULE:FREQ=YEARLY;BYDAY=1MO;INTERVAL=2"}, {}, 0);
  Flush();
  auto rule = [&](const wchar_t* uid) {
    icalproperty* p = icalcomponent_get_first_property(m_Store->GetComponent(uid)->m_Component.get(),
                                                       ICAL_RRULE_PROPERTY);
    icalrecurrencetype r = icalproperty_get_rrule(p);
    return std::string(icalrecurrencetype_as_string(&r));
  };
  EXPECT_TRUE(Contains(rule(L"w"), "BYDAY=WE")) << rule(L"w");
  EXPECT_TRUE(Contains(rule(L"y"), "FREQ=MONTHLY")) << rule(L"y");
  EXPECT_TRUE(Contains(rule(L"y"), "INTERVAL=24")) << rule(L"y");
}

TEST_F(CalendarManagerTest, RecurrenceExceptionsAreAppliedAtTheFlush)
{
  CRecordingHandler a(L"A");
  const std::vector<std::string> master = {"UID:abc", "DTSTART:20150501T100000Z", "RRULE:FREQ=DAILY"};
  const std::vector<std::string> instance = {"UID:abc", "RECURRENCE-ID:20150601T100000Z", "SUMMARY:moved",
                                             "DTSTART:20150601T120000Z"};
  // Listed before its master, from a sync thread: nothing live changes yet.
  std::thread sync([&] {
    Add(instance, {&a}, 0);
    Add(master, {&a}, 0);
  });
  sync.join();
  EXPECT_TRUE(m_Store->m_Components.empty());
  EXPECT_TRUE(Flush());
  CalendarComponent* exception = m_Store->GetComponent(L"abc20150601T100000Z");
  ASSERT_NE(nullptr, exception);
  CalendarComponent* live = m_Store->GetComponent(L"abc");
  ASSERT_NE(nullptr, live);
  EXPECT_EQ(L"1", CUtil::GetXProperty(live->m_Component.get(), L"X-PLUMETRA-READONLY"));
  EXPECT_EQ(L"1", CUtil::GetXProperty(exception->m_Component.get(), L"X-PLUMETRA-READONLY"));
  icalproperty* exdate = icalcomponent_get_first_property(live->m_Component.get(), ICAL_EXDATE_PROPERTY);
  ASSERT_NE(nullptr, exdate);
  EXPECT_STREQ("20150601T100000Z", icaltime_as_ical_string(icalproperty_get_exdate(exdate)));

  // A master that is already live gets the next exception at the next flush.
  std::thread later([&] {
    Add({"UID:abc", "RECURRENCE-ID:20150602T100000Z", "DTSTART:20150602T120000Z"}, {&a}, 0);
  });
  later.join();
  EXPECT_EQ(1, icalcomponent_count_properties(live->m_Component.get(), ICAL_EXDATE_PROPERTY));
  Flush();
  EXPECT_EQ(2, icalcomponent_count_properties(live->m_Component.get(), ICAL_EXDATE_PROPERTY));

  // Without a master the instance is dropped.
  Add({"UID:nomaster", "RECURRENCE-ID:20150601T100000Z", "DTSTART:20150601T120000Z"}, {&a}, 0);
  Flush();
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to find the original component \"nomaster\""));
  EXPECT_EQ(nullptr, m_Store->GetComponent(L"nomaster20150601T100000Z"));
}

TEST_F(CalendarManagerTest, ClearingOneCalendarDetachesOnlyItsItems)
{
  CCalendarHandler* a = m_Store->CreateHandler(L"A", L"iCalendar Format");
  CCalendarHandler* b = m_Store->CreateHandler(L"B", L"iCalendar Format");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(nullptr, m_Store->CreateHandler(L"X", L"icalendar format"));
  Add({"UID:only-a", "DTSTART:20150101T100000Z"}, {a}, 0);
  Add({"UID:both", "DTSTART:20150101T100000Z"}, {a, b}, 0);
  m_Store->Clear(L"A", false);
  EXPECT_EQ(nullptr, m_Store->GetComponent(L"only-a"));
  ASSERT_NE(nullptr, m_Store->GetComponent(L"both"));
  EXPECT_EQ(1u, m_Store->GetComponent(L"both")->m_Handlers.GetCount());
  m_Store->Clear(L"unknown", false);
  EXPECT_TRUE(testing_seams::LogContains(L"The handler for calendar \"unknown\" was not found"));
}

TEST_F(CalendarManagerTest, HandlersGoBeforeTheRecordsAndTakeTheirPendingRecords)
{
  // Stands for a sync thread that delivers once more while it is stopped.
  struct CLastWord : CCalendarHandler
  {
    CLastWord(CCalendarManager* store) : CCalendarHandler(nullptr, L"L", L"iCalendar Format"), m_Store(store) {}
    ~CLastWord() override
    {
      CHandlerArray none;
      m_Store->AddComponent(ParseComponent("VEVENT", {"UID:late", "DTSTART:20150101T100000Z"}), none, 0);
    }
    CCalendarManager* m_Store;
  };
  m_Store->m_Handlers[L"L"] = std::make_unique<CLastWord>(m_Store.get());
  m_Store->Clear(wxEmptyString, true);
  EXPECT_TRUE(m_Store->m_Handlers.empty());
  EXPECT_TRUE(m_Store->m_PendingComponents.empty());

  CCalendarHandler* a = m_Store->CreateHandler(L"A", L"iCalendar Format");
  Add({"UID:pending-a", "DTSTART:20150101T100000Z"}, {a}, 0);
  m_Store->DeleteHandler(L"A");
  EXPECT_TRUE(m_Store->m_PendingComponents.empty());
}
