// The query of a view's run of days in one pass gives, day by day, what the
// query of each day on its own gives: the same entries, instances and
// order, whether the series were listed before or not.
#include <memory>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "StoreFixture.h"

#include "common/BenchCalendar.h"
#include "model/ComponentFilter.h"

namespace
{
using DayEntries = std::vector<std::string>;  // "summary start +minutes" per entry

class DayRangeQueryTest : public StoreFixture
{
protected:
  // Both stores get every item: one answers day by day, the other in one
  // pass, so that neither answer reads what the other listed.
  void SetUp() override
  {
    StoreFixture::SetUp();
    m_Single = std::make_unique<CCalendarManager>();
    m_Single->SetPluginManager(&m_Plugins);
    m_Single->SetSettings(CConfig::Current());
  }

  void TearDown() override
  {
    m_Single.reset();
    StoreFixture::TearDown();
  }

  void AddBoth(const std::vector<std::string>& lines, const char* kind = "VEVENT")
  {
    for (CCalendarManager* store : {m_Store.get(), m_Single.get()})
      store->AddComponent(ParseComponent(kind, lines), CHandlerArray(), 0);
    Flush();
  }

  // Every VEVENT and VTODO of a calendar's text into both stores.
  void ReadBoth(const std::string& text)
  {
    icalcomponent* calendar = icalparser_parse_string(text.c_str());
    ASSERT_NE(nullptr, calendar);
    for (icalcomponent_kind kind : {ICAL_VEVENT_COMPONENT, ICAL_VTODO_COMPONENT})
      for (icalcomponent* item = icalcomponent_get_first_component(calendar, kind); item;
           item = icalcomponent_get_next_component(calendar, kind))
        for (CCalendarManager* store : {m_Store.get(), m_Single.get()})
          store->AddComponent(IcalComponentPtr(icalcomponent_new_clone(item)), CHandlerArray(), 0);
    icalcomponent_free(calendar);
    Flush();
  }

  void Flush()
  {
    bool allWritten = false;
    m_Store->FlushComponents(allWritten);
    m_Single->FlushComponents(allWritten);
  }

  static DayEntries Describe(const CComponentArray& out, const std::vector<ComponentOccurrence>& instances)
  {
    DayEntries text;
    EXPECT_EQ(out.GetCount(), instances.size());
    for (size_t i = 0; i < out.GetCount() && i < instances.size(); ++i)
      text.push_back(CUtil::GetBriefText(out[i]->m_Component.get(), false, true).utf8_string() + " " +
                     Text(instances[i].m_Start) + " +" + std::to_string(instances[i].m_DurationMs / 60000));
    return text;
  }

  // `count` days from `first`, stepped as a month view steps them; the
  // one-pass answer is checked against the single days'. The number of
  // entries over all the days.
  size_t Compare(const wxDateTime& first, int count, ComponentFilter* filter = nullptr,
                 int kinds = CCalendarManager::KIND_CALENDAR_ITEMS)
  {
    std::vector<wxDateTime> days;
    for (wxDateTime day = first; static_cast<int>(days.size()) < count; day += wxDateSpan::Days(1))
      days.push_back(day);
    std::vector<CComponentArray> out;
    std::vector<std::vector<ComponentOccurrence>> instances;
    m_Store->GetComponentsForDays(days, kinds, filter, out, instances);
    EXPECT_EQ(days.size(), out.size());
    EXPECT_EQ(days.size(), instances.size());
    size_t entries = 0;
    for (size_t k = 0; k < days.size() && k < out.size() && k < instances.size(); ++k)
    {
      SCOPED_TRACE(Text(days[k]));
      CComponentArray single;
      std::vector<ComponentOccurrence> singleInstances;
      m_Single->GetComponent(single, days[k], kinds, filter, &singleInstances);
      EXPECT_EQ(Describe(single, singleInstances), Describe(out[k], instances[k]));
      entries += out[k].GetCount();
    }
    return entries;
  }

  std::unique_ptr<CCalendarManager> m_Single;
};
}  // namespace

// Six weeks over the change to summer time, with the edges a series meets
// on a run of days.
TEST_F(DayRangeQueryTest, EachDayHoldsWhatItsOwnQueryHolds)
{
  // Three days long, three times a week: twice under way on some days.
  AddBoth({"UID:overlap", "SUMMARY:Overlap", "DTSTART:20260302T100000", "DTEND:20260305T090000",
           "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR", "EXDATE:20260311T100000", "CATEGORIES:Work"});
  // Ends within the days: its span narrows while the days are read.
  AddBoth({"UID:count", "SUMMARY:Count", "DTSTART:20260309T070000", "DTEND:20260309T073000",
           "RRULE:FREQ=DAILY;COUNT=4"});
  AddBoth({"UID:yearly", "SUMMARY:Yearly", "DTSTART;VALUE=DATE:20250316", "DTEND;VALUE=DATE:20250318",
           "RRULE:FREQ=YEARLY"});
  // Dates and a period beside no rule; one of them excluded.
  AddBoth({"UID:rdate", "SUMMARY:Rdate", "DTSTART:20260303T120000", "DURATION:PT1H",
           "RDATE:20260306T120000,20260320T120000", "RDATE;VALUE=PERIOD:20260325T230000/PT3H",
           "EXDATE:20260320T120000"});
  // A moved instance: the series leaves that day to it.
  AddBoth({"UID:moved", "SUMMARY:Weekly", "DTSTART:20260304T080000", "DTEND:20260304T083000",
           "RRULE:FREQ=WEEKLY"});
  AddBoth({"UID:moved", "SUMMARY:Weekly moved", "RECURRENCE-ID:20260318T080000", "DTSTART:20260319T150000",
           "DTEND:20260319T160000"});
  // Over midnight in another zone, ending at midnight, open from long ago.
  AddBoth({"UID:zoned", "SUMMARY:Zoned", "DTSTART;TZID=America/New_York:20260311T200000", "DURATION:PT5H",
           "RRULE:FREQ=DAILY;INTERVAL=3"});
  AddBoth({"UID:midnight", "SUMMARY:Midnight", "DTSTART:20260326T200000", "DTEND:20260327T000000"});
  AddBoth({"UID:old", "SUMMARY:Old", "DTSTART:20200101T090000", "DURATION:PT10M", "RRULE:FREQ=MONTHLY;BYMONTHDAY=15",
           "CATEGORIES:Home"});
  // A task shown in calendars, repeating, and one due at midnight.
  AddBoth({"UID:task", "SUMMARY:Task", "DUE:20260310T000000", "RRULE:FREQ=WEEKLY", "X-PLUMETRA-SHOWINCALENDAR:1"},
          "VTODO");
  AddBoth({"UID:plain", "SUMMARY:Plain task", "DUE:20260312T120000"}, "VTODO");

  EXPECT_GT(Compare(Local(2026, 2, 23), 42), 60u);
  ComponentFilter neitherHomeNorWork;
  neitherHomeNorWork.m_ExcludedCategories.Add(L"Home");
  neitherHomeNorWork.m_ExcludedCategories.Add(L"Work");
  EXPECT_GT(Compare(Local(2026, 2, 23), 42, &neitherHomeNorWork), 20u);
  EXPECT_GT(Compare(Local(2026, 2, 23), 42, nullptr, CCalendarManager::KIND_EVENTS | CCalendarManager::KIND_TASKS),
            60u);
  // A later run after the series were listed, a single day, and no days.
  EXPECT_GT(Compare(Local(2026, 3, 30), 42), 20u);
  Compare(Local(2026, 3, 4), 1);
  EXPECT_EQ(0u, Compare(Local(2026, 3, 4), 0));
}

// Days given out of order are each asked on their own, with the same answers.
TEST_F(DayRangeQueryTest, DaysOutOfOrderAreAnsweredOneByOne)
{
  AddBoth({"UID:daily", "SUMMARY:Daily", "DTSTART:20260301T090000", "DURATION:PT1H", "RRULE:FREQ=DAILY"});
  const std::vector<wxDateTime> days{Local(2026, 3, 5), Local(2026, 3, 2), Local(2026, 3, 2), wxDateTime()};
  std::vector<CComponentArray> out;
  std::vector<std::vector<ComponentOccurrence>> instances;
  m_Store->GetComponentsForDays(days, CCalendarManager::KIND_EVENTS, nullptr, out, instances);
  ASSERT_EQ(days.size(), out.size());
  const DayEntries expected[] = {{"Daily 2026-03-05 09:00 +60"}, {"Daily 2026-03-02 09:00 +60"},
                              {"Daily 2026-03-02 09:00 +60"}, {}};
  for (size_t k = 0; k < days.size(); ++k) EXPECT_EQ(expected[k], Describe(out[k], instances[k])) << k;
}

// A busy calendar of thousands of items (series of every kind, zones,
// exceptions, moved instances, tasks) over months across the year.
TEST_F(DayRangeQueryTest, ABusyCalendarsMonthsMatchDayByDay)
{
  ReadBoth(bench_calendar::BusyCalendarText(3000));
  for (const wxDateTime& first : {Local(2025, 12, 29), Local(2026, 3, 23), Local(2026, 10, 19), Local(2027, 12, 27)})
  {
    SCOPED_TRACE(Text(first));
    EXPECT_GT(Compare(first, 42), 100u);
  }
}

// An item whose occurrences overlap is listed once per occurrence under way
// on a day, as RFC 5545's expansion has it, all-day ones as timed ones.
TEST_F(DayRangeQueryTest, OverlappingOccurrencesAreEachListed)
{
  struct Row
  {
    const char* name;
    std::vector<std::string> times;
    DayEntries wednesday;  // 4 March 2026
    DayEntries thursday;
  };
  const Row rows[] = {
      {"all-day, three days every other day, DTEND",
       {"DTSTART;VALUE=DATE:20260302", "DTEND;VALUE=DATE:20260305", "RRULE:FREQ=DAILY;INTERVAL=2"},
       {"Item 2026-03-02 00:00 +4320", "Item 2026-03-04 00:00 +4320"},
       {"Item 2026-03-04 00:00 +4320"}},
      {"all-day, three days every other day, DURATION",
       {"DTSTART;VALUE=DATE:20260302", "DURATION:P3D", "RRULE:FREQ=DAILY;INTERVAL=2"},
       {"Item 2026-03-02 00:00 +4320", "Item 2026-03-04 00:00 +4320"},
       {"Item 2026-03-04 00:00 +4320"}},
      {"all-day, three days on Monday, Wednesday and Friday",
       {"DTSTART;VALUE=DATE:20260302", "DTEND;VALUE=DATE:20260305", "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR"},
       {"Item 2026-03-02 00:00 +4320", "Item 2026-03-04 00:00 +4320"},
       {"Item 2026-03-04 00:00 +4320"}},
      {"all-day, three days on Monday, Wednesday and Friday, from a Wednesday",
       {"DTSTART;VALUE=DATE:20260114", "DTEND;VALUE=DATE:20260117", "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR"},
       {"Item 2026-03-02 00:00 +4320", "Item 2026-03-04 00:00 +4320"},
       {"Item 2026-03-04 00:00 +4320"}},
      {"all-day, three days daily",
       {"DTSTART;VALUE=DATE:20260303", "DTEND;VALUE=DATE:20260306", "RRULE:FREQ=DAILY;COUNT=30"},
       {"Item 2026-03-03 00:00 +4320", "Item 2026-03-04 00:00 +4320"},
       {"Item 2026-03-03 00:00 +4320", "Item 2026-03-04 00:00 +4320", "Item 2026-03-05 00:00 +4320"}},
      {"timed, two days every other day",
       {"DTSTART:20260302T100000", "DTEND:20260304T110000", "RRULE:FREQ=DAILY;INTERVAL=2"},
       {"Item 2026-03-02 10:00 +2940", "Item 2026-03-04 10:00 +2940"},
       {"Item 2026-03-04 10:00 +2940"}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Store = std::make_unique<CCalendarManager>();
    m_Single = std::make_unique<CCalendarManager>();
    for (CCalendarManager* store : {m_Store.get(), m_Single.get()})
    {
      store->SetPluginManager(&m_Plugins);
      store->SetSettings(CConfig::Current());
    }
    std::vector<std::string> lines{"UID:item", "SUMMARY:Item"};
    lines.insert(lines.end(), row.times.begin(), row.times.end());
    AddBoth(lines);
    // The days in one pass, each checked against its own query.
    Compare(Local(2026, 2, 23), 42);
    std::vector<CComponentArray> out;
    std::vector<std::vector<ComponentOccurrence>> instances;
    m_Store->GetComponentsForDays({Local(2026, 3, 4), Local(2026, 3, 5)}, CCalendarManager::KIND_EVENTS, nullptr, out,
                                  instances);
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(row.wednesday, Describe(out[0], instances[0]));
    EXPECT_EQ(row.thursday, Describe(out[1], instances[1]));
  }
}
