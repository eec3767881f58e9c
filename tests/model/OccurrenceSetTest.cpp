// The recurrence set the day queries list: every instance under way on a
// day, DTSTART as the first occurrence, RDATEs, and zones that only the
// calendar file defines.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "StoreFixture.h"

#include "common/TestSeams.h"
#include "util/Clock.h"

namespace
{
using Instances = std::vector<std::string>;

struct Row
{
  const char* name;
  std::vector<std::string> lines;
  Instances expected;  // "start +minutes" of each instance, in order
};

class OccurrenceSetTest : public StoreFixture
{
protected:
  // "2026-01-07 00:00 +4320" for each instance the query lists on `day`.
  Instances On(const wxDateTime& day)
  {
    CComponentArray out;
    std::vector<ComponentOccurrence> instances;
    m_Store->GetComponent(out, day, CCalendarManager::KIND_EVENTS, nullptr, &instances);
    EXPECT_EQ(out.GetCount(), instances.size());
    Instances found;
    for (const ComponentOccurrence& instance : instances)
      found.push_back(Text(instance.m_Start) + " +" + std::to_string(instance.m_DurationMs / 60000));
    return found;
  }

  // Every instance listed on any day of [first, last), each once, in order.
  Instances Between(const wxDateTime& first, const wxDateTime& last)
  {
    Instances all;
    std::set<std::string> seen;
    for (wxDateTime day = first; day < last; day += wxDateSpan::Day())
      for (const std::string& instance : On(day))
        if (seen.insert(instance).second)
          all.push_back(instance);
    return all;
  }

  void CheckRows(const std::vector<Row>& rows, const wxDateTime& first, const wxDateTime& last)
  {
    int item = 0;
    for (const Row& row : rows)
    {
      SCOPED_TRACE(row.name);
      m_Store = std::make_unique<CCalendarManager>();
      m_Store->SetPluginManager(&m_Plugins);
      std::vector<std::string> lines = row.lines;
      lines.insert(lines.begin(), {"UID:set-" + std::to_string(++item), "SUMMARY:Set"});
      ASSERT_NE(nullptr, Add(lines));
      EXPECT_EQ(row.expected, Between(first, last));
    }
  }
};
}  // namespace

// Occurrences longer than the gap between them are under way together; each
// keeps its own start and length. Only the later one used to be listed.
TEST_F(OccurrenceSetTest, OverlappingInstancesAreListedApart)
{
  struct DayRow
  {
    const char* name;
    std::vector<std::string> lines;
    wxDateTime day;
    Instances expected;
  } rows[] = {
      {"three days on Monday, Wednesday and Friday",
       {"DTSTART;VALUE=DATE:20260105", "DURATION:P3D", "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR"},
       Local(2026, 1, 7),
       {"2026-01-05 00:00 +4320", "2026-01-07 00:00 +4320"}},
      {"an evening of thirty hours, daily",
       {"DTSTART:20260105T200000", "DURATION:PT30H", "RRULE:FREQ=DAILY"},
       Local(2026, 1, 6),
       {"2026-01-05 20:00 +1800", "2026-01-06 20:00 +1800"}},
      {"an exception leaves the other instance",
       {"DTSTART:20260105T200000", "DURATION:PT30H", "RRULE:FREQ=DAILY", "EXDATE:20260106T200000"},
       Local(2026, 1, 6),
       {"2026-01-05 20:00 +1800"}},
      {"a period of its own length beside the item's",
       {"DTSTART:20260105T090000", "DURATION:PT1H", "RDATE;VALUE=PERIOD:20260105T080000/20260105T113000"},
       Local(2026, 1, 5),
       {"2026-01-05 08:00 +210", "2026-01-05 09:00 +60"}},
  };
  for (const DayRow& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Store = std::make_unique<CCalendarManager>();
    m_Store->SetPluginManager(&m_Plugins);
    std::vector<std::string> lines = row.lines;
    lines.insert(lines.begin(), {"UID:overlap", "SUMMARY:Overlap"});
    CalendarComponent* record = Add(lines);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(row.expected, On(row.day));
    // The record's own occurrence stays the latest of them.
    EXPECT_EQ(row.expected.back().substr(0, 16), Text(record->m_OccurrenceStart));
  }
}

// RFC 5545: DTSTART always counts as the first occurrence, and as the first
// of COUNT. libical's iterator starts at the rule's first day instead:
//   row                      libical's iterator        listed here
//   day 15, from the 2nd     03-15 04-15 05-15         03-02 03-15 04-15
//   Tuesdays, from Thursday  03-10 03-17               03-05 03-10
//   Tuesdays, from Tuesday   03-03 03-10               03-03 03-10
//   day 15 until May         03-15 04-15               03-02 03-15 04-15
TEST_F(OccurrenceSetTest, DtstartIsTheFirstOccurrence)
{
  const std::vector<Row> rows = {
      {"day 15, from the 2nd",
       {"DTSTART:20260302T100000", "DURATION:PT1H", "RRULE:FREQ=MONTHLY;BYMONTHDAY=15;COUNT=3"},
       {"2026-03-02 10:00 +60", "2026-03-15 10:00 +60", "2026-04-15 10:00 +60"}},
      {"Tuesdays, from Thursday",
       {"DTSTART:20260305T100000", "DURATION:PT1H", "RRULE:FREQ=WEEKLY;BYDAY=TU;COUNT=2"},
       {"2026-03-05 10:00 +60", "2026-03-10 10:00 +60"}},
      {"Tuesdays, from Tuesday",
       {"DTSTART:20260303T100000", "DURATION:PT1H", "RRULE:FREQ=WEEKLY;BYDAY=TU;COUNT=2"},
       {"2026-03-03 10:00 +60", "2026-03-10 10:00 +60"}},
      {"day 15 until May",
       {"DTSTART:20260302T100000", "DURATION:PT1H", "RRULE:FREQ=MONTHLY;BYMONTHDAY=15;UNTIL=20260501T000000"},
       {"2026-03-02 10:00 +60", "2026-03-15 10:00 +60", "2026-04-15 10:00 +60"}},
  };
  CheckRows(rows, Local(2026, 3, 1), Local(2026, 7, 1));
}

// A sound rule whose UNTIL comes before its first time after DTSTART still
// has DTSTART: such a series used to be refused as an invalid recurrence
// and never shown (an alternate Tuesday from a Wednesday start, UNTIL in
// the days between). A rule with no day at all stays refused.
TEST_F(OccurrenceSetTest, UntilBeforeTheRulesFirstLeavesDtstart)
{
  const std::vector<Row> rows = {
      {"alternate Tuesdays from a Wednesday, UNTIL that Friday",
       {"DTSTART:20271222T100000", "DURATION:PT1H", "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=TU;UNTIL=20271224T000000"},
       {"2027-12-22 10:00 +60"}},
      {"UNTIL in UTC, the start zoned",
       {"DTSTART;TZID=Europe/Berlin:20271222T190000", "DURATION:PT1H",
        "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=TU;UNTIL=20271231T000000Z", "EXDATE;TZID=Europe/Berlin:20271229T190000"},
       {"2027-12-22 19:00 +60"}},
      {"UNTIL before DTSTART",
       {"DTSTART:20271222T100000", "DURATION:PT1H", "RRULE:FREQ=DAILY;UNTIL=20271221T000000"},
       {"2027-12-22 10:00 +60"}},
      {"all day, monthly on a later day",
       {"DTSTART;VALUE=DATE:20271210", "RRULE:FREQ=MONTHLY;BYMONTHDAY=20;UNTIL=20271215"},
       {"2027-12-10 00:00 +1440"}},
      {"an EXDATE on DTSTART leaves nothing",
       {"DTSTART:20271222T100000", "DURATION:PT1H", "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=TU;UNTIL=20271224T000000",
        "EXDATE:20271222T100000"},
       {}},
      {"30 February before UNTIL", {"DTSTART:20271222T100000", "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30;UNTIL=20301231T000000"}, {}},
      {"UNTIL a month before DTSTART",
       {"DTSTART:20271222T100000", "DURATION:PT1H", "RRULE:FREQ=DAILY;UNTIL=20271121T000000"},
       {"2027-12-22 10:00 +60"}},
  };
  CheckRows(rows, Local(2027, 12, 1), Local(2028, 2, 1));
  EXPECT_EQ(0, testing_seams::CountLogLines(L"Invalid recurrence in component set-1"));
  EXPECT_EQ(1, testing_seams::CountLogLines(L"Invalid recurrence in component set-6"));
}

// The end of the series and the next date agree with the listing: COUNT
// spent one occurrence on DTSTART.
TEST_F(OccurrenceSetTest, DtstartCountsInEndAndNextDate)
{
  IcalComponentPtr item = ParseComponent(
      "VEVENT", {"UID:count", "DTSTART:20260302T100000", "DURATION:PT1H", "RRULE:FREQ=MONTHLY;BYMONTHDAY=15;COUNT=3"});
  icalrecurrencetype rule;
  ASSERT_TRUE(CCalendarManager::ReadRule(item.get(), rule));
  EXPECT_EQ(Text(Local(2026, 4, 15, 11)), Text(m_Store->CalculateEndTime(item.get(), nullptr)));
  EXPECT_EQ(Text(Local(2026, 3, 2, 10)),
            Text(m_Store->CalculateNextDate(item.get(), rule, Local(2026, 2, 1), 0, false)));
}

// RDATEs are occurrences beside the rule or without one; a period has its
// own length, and EXDATE takes dates out as it takes the rule's. A series
// kept as dates only used to show its first day.
TEST_F(OccurrenceSetTest, RdatesAreOccurrences)
{
  const std::vector<Row> rows = {
      {"dates without a rule",
       {"DTSTART:20260302T100000", "DURATION:PT1H", "RDATE:20260310T100000,20260320T140000"},
       {"2026-03-02 10:00 +60", "2026-03-10 10:00 +60", "2026-03-20 14:00 +60"}},
      {"periods by end and by duration",
       {"DTSTART:20260302T100000", "DURATION:PT1H",
        "RDATE;VALUE=PERIOD:20260312T080000/20260312T113000,20260313T090000/PT2H"},
       {"2026-03-02 10:00 +60", "2026-03-12 08:00 +210", "2026-03-13 09:00 +120"}},
      {"dates beside a rule, one on it",
       {"DTSTART:20260302T100000", "DURATION:PT1H", "RRULE:FREQ=WEEKLY;COUNT=2",
        "RDATE:20260304T100000,20260309T100000"},
       {"2026-03-02 10:00 +60", "2026-03-04 10:00 +60", "2026-03-09 10:00 +60"}},
      {"all-day dates",
       {"DTSTART;VALUE=DATE:20260302", "RDATE;VALUE=DATE:20260305"},
       {"2026-03-02 00:00 +1440", "2026-03-05 00:00 +1440"}},
      {"an exception takes a date out",
       {"DTSTART:20260302T100000", "DURATION:PT1H", "RDATE:20260310T100000,20260320T100000",
        "EXDATE:20260310T100000"},
       {"2026-03-02 10:00 +60", "2026-03-20 10:00 +60"}},
      {"a date far from the start in the year",
       {"DTSTART:20260302T100000", "DURATION:PT1H", "RDATE;TZID=America/New_York:20261124T080000"},
       {"2026-03-02 10:00 +60", "2026-11-24 14:00 +60"}},
  };
  CheckRows(rows, Local(2026, 3, 1), Local(2026, 12, 1));
}

// An item with dates only repeats wherever the store asks: its next alarm
// and the occurrence nearest a day follow the dates.
TEST_F(OccurrenceSetTest, ItemWithDatesOnlyRepeatsForAlarmsAndNearestDate)
{
  // The clock stands at 17 February 2026, 10:30.
  CalendarComponent* record =
      Add({"UID:dates", "SUMMARY:Dates", "DTSTART:20260210T100000", "DURATION:PT1H", "RDATE:20260220T100000",
           "RDATE:20260310T100000", "BEGIN:VALARM", "ACTION:AUDIO", "TRIGGER:-PT15M", "END:VALARM"});
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(Text(Local(2026, 2, 20, 9, 45)), Text(m_Store->GetNextAlarmTime(record, -900)));
  icalrecurrencetype rule;
  ASSERT_TRUE(CCalendarManager::ReadRule(record->m_Component.get(), rule));
  EXPECT_EQ(Text(Local(2026, 3, 10, 10)),
            Text(m_Store->CalculateNearestDate(record->m_Component.get(), rule, Local(2026, 2, 10, 10),
                                               Local(2026, 3, 15))));
}

// An EXDATE or a changed instance whose TZID names a zone of the calendar
// file, not one of the system's: it used to be read as floating, so the
// excluded day still showed and the moved instance showed beside the
// original.
TEST_F(OccurrenceSetTest, ExceptionsInZonesOfTheFileApply)
{
  RegisterHarbourZone();
  const std::string start = "DTSTART;TZID=Plumetra Test Harbour:20260303T020000";
  struct ZoneRow
  {
    const char* name;
    std::vector<std::string> master;
    std::vector<std::string> instance;  // empty: none
    Instances expected;
  } rows[] = {
      {"excluded day",
       {start, "DURATION:PT1H", "RRULE:FREQ=DAILY;COUNT=4", "EXDATE;TZID=Plumetra Test Harbour:20260304T020000"},
       {},
       {"2026-03-02 18:00 +60", "2026-03-04 18:00 +60", "2026-03-05 18:00 +60"}},
      {"moved instance",
       {start, "DURATION:PT1H", "RRULE:FREQ=DAILY;COUNT=4"},
       {"RECURRENCE-ID;TZID=Plumetra Test Harbour:20260305T020000",
        "DTSTART;TZID=Plumetra Test Harbour:20260305T060000", "DURATION:PT1H"},
       {"2026-03-02 18:00 +60", "2026-03-03 18:00 +60", "2026-03-04 22:00 +60", "2026-03-05 18:00 +60"}},
  };
  for (const ZoneRow& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Store = std::make_unique<CCalendarManager>();
    m_Store->SetPluginManager(&m_Plugins);
    std::vector<std::string> master = row.master;
    master.insert(master.begin(), {"UID:harbour", "SUMMARY:Harbour", "DTSTAMP:20250101T000000Z"});
    ASSERT_NE(nullptr, Add(master));
    if (!row.instance.empty())
    {
      std::vector<std::string> instance = row.instance;
      instance.insert(instance.begin(), {"UID:harbour", "SUMMARY:Moved", "DTSTAMP:20250101T000000Z"});
      Add(instance);
    }
    EXPECT_EQ(row.expected, Between(Local(2026, 3, 1), Local(2026, 3, 10)));
  }
}

// Within a calendar that is still whole, its own VTIMEZONE wins over a
// system zone of the same name.
TEST_F(OccurrenceSetTest, CalendarsOwnZoneWinsOverTheSystemsOfThatName)
{
  const std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VTIMEZONE\r\nTZID:Europe/Lisbon\r\nBEGIN:STANDARD\r\n"
      "DTSTART:19700101T000000\r\nTZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n"
      "BEGIN:VEVENT\r\nUID:own\r\nDTSTART;TZID=Europe/Lisbon:20260303T020000\r\n"
      "EXDATE;TZID=Europe/Lisbon:20260304T020000\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  IcalComponentPtr calendar(icalparser_parse_string(text.c_str()));
  ASSERT_NE(nullptr, calendar);
  icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT);
  ASSERT_NE(nullptr, event);
  // 02:00 at +09:00 is 18:00 of the day before here; in Lisbon it would be
  // 03:00 of the same day.
  EXPECT_TRUE(m_Store->IsExceptionDate(event, Local(2026, 3, 3, 18)));
  EXPECT_FALSE(m_Store->IsExceptionDate(event, Local(2026, 3, 4, 3)));
}

namespace
{
using Lines = std::vector<std::string>;

// One item of the query-order calendar: its lines and whether it is a task.
struct Item
{
  Lines lines;
  const char* kind = "VEVENT";
};

// Edge cases side by side in one calendar, each named by its summary.
std::vector<Item> QueryOrderCalendar()
{
  const std::string harbour = "TZID=Plumetra Test Harbour:";
  return {
      {{"UID:overlap", "SUMMARY:Overlap", "DTSTART;VALUE=DATE:20260302", "DURATION:P3D",
        "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR"}},
      {{"UID:off-rule", "SUMMARY:Off rule", "DTSTART:20260302T100000", "DURATION:PT1H",
        "RRULE:FREQ=MONTHLY;BYMONTHDAY=15"}},
      {{"UID:dates", "SUMMARY:Dates", "DTSTART:20260305T090000", "DURATION:PT1H",
        "RDATE:20260225T090000,20260310T090000,20260312T090000",
        "RDATE;VALUE=PERIOD:20260318T080000/20260319T113000", "EXDATE:20260310T090000"}},
      {{"UID:harbour", "SUMMARY:Harbour", "DTSTAMP:20250101T000000Z", "DTSTART;" + harbour + "20260303T020000",
        "DURATION:PT1H", "RRULE:FREQ=DAILY;COUNT=10", "EXDATE;" + harbour + "20260304T020000"}},
      {{"UID:harbour", "SUMMARY:Harbour moved", "DTSTAMP:20250101T000000Z",
        "RECURRENCE-ID;" + harbour + "20260306T020000", "DTSTART;" + harbour + "20260306T060000",
        "DURATION:PT1H"}},
      {{"UID:every-other", "SUMMARY:Every other day", "DTSTAMP:20250101T000000Z", "DTSTART:20250101T070000",
        "DURATION:PT30M", "RRULE:FREQ=DAILY;INTERVAL=2"}},
      {{"UID:counted", "SUMMARY:Counted", "DTSTART:20250106T120000", "DURATION:PT1H",
        "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=TU;COUNT=40"}},
      {{"UID:until", "SUMMARY:Until", "DTSTART:20260220T180000", "DURATION:PT2H",
        "RRULE:FREQ=DAILY;UNTIL=20260320T170000Z"}},
      {{"UID:trip", "SUMMARY:Trip", "DTSTART:20260309T150000", "DTEND:20260313T110000"}},
      {{"UID:marked", "SUMMARY:Marked", "DTSTAMP:20250101T000000Z", "DUE:20260311T120000",
        "X-PLUMETRA-SHOWINCALENDAR:1"},
       "VTODO"},
      {{"UID:plain-task", "SUMMARY:Plain task", "DUE:20260311T130000"}, "VTODO"},
  };
}

class QueryOrderTest : public OccurrenceSetTest
{
protected:
  void SetUp() override
  {
    OccurrenceSetTest::SetUp();
    RegisterHarbourZone();
  }

  // One flush, as a calendar's read brings them.
  static void Fill(CCalendarManager& store, const std::vector<Item>& items)
  {
    for (const Item& item : items) store.AddComponent(ParseComponent(item.kind, item.lines), CHandlerArray(), 0);
    bool allWritten = false;
    store.FlushComponents(allWritten);
  }

  // "Summary start +minutes" of each entry of a calendar's day, in order.
  static Instances Listing(CCalendarManager& store, const wxDateTime& day)
  {
    CComponentArray out;
    std::vector<ComponentOccurrence> instances;
    store.GetComponent(out, day, CCalendarManager::KIND_CALENDAR_ITEMS, nullptr, &instances);
    Instances listed;
    for (size_t i = 0; i < out.GetCount() && i < instances.size(); ++i)
      listed.push_back(CUtil::GetBriefText(out[i]->m_Component.get(), false, true).utf8_string() + " " +
                       Text(instances[i].m_Start) + " +" + std::to_string(instances[i].m_DurationMs / 60000));
    return listed;
  }

  // Each day asked of a store that was asked nothing before.
  std::vector<Instances> Fresh(const std::vector<Item>& items, const std::vector<wxDateTime>& days)
  {
    std::vector<Instances> listings;
    for (const wxDateTime& day : days)
    {
      CCalendarManager store;
      store.SetPluginManager(&m_Plugins);
      Fill(store, items);
      listings.push_back(Listing(store, day));
    }
    return listings;
  }

  static std::vector<wxDateTime> Days(const wxDateTime& first, int count)
  {
    std::vector<wxDateTime> days;
    for (wxDateTime day = first; static_cast<int>(days.size()) < count; day += wxDateSpan::Day()) days.push_back(day);
    return days;
  }
};
}  // namespace

// What a day lists does not depend on what was asked before: occurrences
// kept from earlier queries, walks that go on from where they stopped or
// start again near the day, and changes in between give the listing of a
// store asked only for that day.
TEST_F(QueryOrderTest, ListingDoesNotDependOnEarlierQueries)
{
  const std::vector<wxDateTime> days = Days(Local(2026, 2, 20), 45);
  std::vector<Item> items = QueryOrderCalendar();
  const std::vector<Instances> expected = Fresh(items, days);
  // Each of the calendar's edge cases is listed somewhere in the range.
  std::set<std::string> listed;
  for (const Instances& day : expected)
    for (const std::string& entry : day) listed.insert(entry.substr(0, entry.find(" 20")));
  EXPECT_EQ((std::set<std::string>{"Counted", "Dates", "Every other day", "Harbour", "Harbour moved", "Marked",
                                   "Off rule", "Overlap", "Trip", "Until"}),
            listed);

  struct Order
  {
    const char* name;
    std::vector<size_t> days;  // indexes into `days`, in the order asked
    wxDateTime before;         // asked first when valid: a day far from the range
  };
  std::vector<size_t> forward(days.size()), backward(days.size()), everyThird;
  for (size_t i = 0; i < days.size(); ++i) forward[i] = i, backward[i] = days.size() - 1 - i;
  for (size_t start = 0; start < 3; ++start)
    for (size_t i = start; i < days.size(); i += 3) everyThird.push_back(i);
  const Order orders[] = {
      {"forward", forward, wxDefaultDateTime},
      {"backward", backward, wxDefaultDateTime},
      {"every third day, three passes", everyThird, wxDefaultDateTime},
      {"after a day years later", forward, Local(2029, 6, 1)},
      {"after a day years earlier", backward, Local(2023, 6, 1)},
  };
  for (const Order& order : orders)
  {
    SCOPED_TRACE(order.name);
    CCalendarManager store;
    store.SetPluginManager(&m_Plugins);
    Fill(store, items);
    if (order.before.IsValid())
      Listing(store, order.before);
    // Twice over: the second time from what the first one kept.
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i : order.days)
      {
        SCOPED_TRACE(Text(days[i]));
        EXPECT_EQ(expected[i], Listing(store, days[i]));
      }
  }
}

TEST_F(QueryOrderTest, ChangesBetweenQueriesAreListed)
{
  const std::vector<wxDateTime> days = Days(Local(2026, 2, 20), 45);
  std::vector<Item> items = QueryOrderCalendar();
  CCalendarManager store;
  store.SetPluginManager(&m_Plugins);
  Fill(store, items);
  for (const wxDateTime& day : days) Listing(store, day);

  // A series takes another rule, a task loses its mark and another gains
  // it, and an item goes: each as a later version of the item.
  const std::vector<Item> changes = {
      {{"UID:every-other", "SUMMARY:Every third day", "DTSTAMP:20260101T000000Z", "DTSTART:20250101T070000",
        "DURATION:PT30M", "RRULE:FREQ=DAILY;INTERVAL=3"}},
      {{"UID:marked", "SUMMARY:Marked", "DTSTAMP:20260101T000000Z", "DUE:20260311T120000"}, "VTODO"},
      {{"UID:plain-task", "SUMMARY:Plain task", "DTSTAMP:20260101T000000Z", "DUE:20260311T130000",
        "X-PLUMETRA-SHOWINCALENDAR:1"},
       "VTODO"},
  };
  Fill(store, changes);
  store.DeleteComponent(L"trip", nullptr, true, true);
  for (const Item& change : changes)
    for (Item& item : items)
      if (item.lines[0] == change.lines[0])
        item = change;
  items.erase(std::remove_if(items.begin(), items.end(), [](const Item& item) { return item.lines[0] == "UID:trip"; }),
              items.end());

  const std::vector<Instances> expected = Fresh(items, days);
  for (size_t i = 0; i < days.size(); ++i)
  {
    SCOPED_TRACE(Text(days[i]));
    EXPECT_EQ(expected[i], Listing(store, days[i]));
  }
}

// The day index passes a series over on the days up to its next occurrence
// once a query found it quiet: every change that brings an occurrence into
// those days must show at the next query, as in a store asked nothing
// before. Each change lands in the days the series were quiet on when the
// queries stopped, which are asked first.
TEST_F(QueryOrderTest, ChangesIntoDaysASeriesWasQuietOnAreListed)
{
  const std::vector<wxDateTime> days = Days(Local(2026, 2, 20), 45);
  const Lines third = {"UID:third", "SUMMARY:Third Tuesday", "DTSTAMP:20250101T000000Z", "DTSTART:20260120T100000",
                       "DURATION:PT1H", "RRULE:FREQ=MONTHLY;BYDAY=3TU"};
  const Lines monthly = {"UID:monthly", "SUMMARY:Monthly", "DTSTAMP:20250101T000000Z", "DTSTART:20260120T180000",
                         "DURATION:PT1H", "RRULE:FREQ=MONTHLY"};
  auto newer = [](Lines lines, std::initializer_list<std::string> more) {
    lines[2] = "DTSTAMP:20260101T000000Z";
    lines.insert(lines.end(), more);
    return lines;
  };
  auto replaced = [](Lines lines, const std::string& line) {
    lines[2] = "DTSTAMP:20260101T000000Z";
    for (std::string& each : lines)
      if (each.compare(0, line.find(':'), line, 0, line.find(':')) == 0)
        each = line;
    return lines;
  };
  struct Row
  {
    const char* name;
    std::vector<Item> after;  // the calendar after the change
    bool removeFirst;         // the series leaves the store before it comes back
  } rows[] = {
      {"an RDATE", {{newer(third, {"RDATE:20260325T100000"})}, {monthly}}, false},
      {"another rule", {{replaced(third, "RRULE:FREQ=WEEKLY;BYDAY=TU")}, {monthly}}, false},
      {"a longer occurrence", {{replaced(third, "DURATION:P3D")}, {monthly}}, false},
      {"an EXDATE and an RDATE",
       {{newer(third, {"EXDATE:20260317T100000", "RDATE:20260330T100000"})}, {monthly}}, false},
      {"a later start of a monthly pattern", {{third}, {replaced(monthly, "DTSTART:20260126T180000")}}, false},
      {"an occurrence moved",
       {{third},
        {monthly},
        {{"UID:third", "SUMMARY:Third Tuesday moved", "DTSTAMP:20250101T000000Z", "RECURRENCE-ID:20260421T100000",
          "DTSTART:20260401T150000", "DURATION:PT1H"}}},
       false},
      {"taken out and written anew", {{replaced(third, "RRULE:FREQ=WEEKLY;BYDAY=TU")}, {monthly}}, true},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    CCalendarManager store;
    store.SetPluginManager(&m_Plugins);
    Fill(store, {{third}, {monthly}});
    for (const wxDateTime& day : days) Listing(store, day);
    // Both series are passed over on the days the changes reach into.
    std::vector<CalendarComponent*> candidates;
    store.m_EventsBySpan.Find(CCalendarManager::LocalDayNumber(Local(2026, 3, 26)), candidates);
    ASSERT_EQ(0, std::count(candidates.begin(), candidates.end(), store.GetComponent(L"third")));
    ASSERT_EQ(0, std::count(candidates.begin(), candidates.end(), store.GetComponent(L"monthly")));

    if (row.removeFirst)
    {
      ASSERT_TRUE(store.DeleteComponent(L"third", nullptr, true, true));
    }
    Fill(store, row.after);
    const std::vector<Instances> expected = Fresh(row.after, days);
    EXPECT_NE(Fresh({{third}, {monthly}}, days), expected);
    for (size_t i = days.size(); i-- > 0;)
    {
      SCOPED_TRACE(Text(days[i]));
      EXPECT_EQ(expected[i], Listing(store, days[i]));
    }
  }
}

// A yearly series, or a monthly one on one day, is passed over on days none
// of its occurrences can reach, without listing it; everywhere else it
// must list what a twin that is never passed over lists (an RDATE on its
// own DTSTART adds no occurrence but keeps it from being passed over). A
// bound too tight for a far zone, an item's length, DTSTART off the rule
// or a day a shift of daylight-saving time moves would lose a day here.
TEST_F(OccurrenceSetTest, SeriesOnOneDayOfSomeMonthsArePassedOverOnlyWhereNoneCanFall)
{
  RegisterHarbourZone();
  struct PatternRow
  {
    const char* name;
    std::vector<std::string> lines;
    std::string ownStart;  // the RDATE that repeats DTSTART
    std::vector<std::string> moved;  // a changed instance; empty: none
    bool passedOver;  // not listed by a query of a day none of its occurrences reaches
  } rows[] = {
      {"yearly, floating", {"DTSTART:20260110T100000", "DURATION:PT1H", "RRULE:FREQ=YEARLY"},
       "RDATE:20260110T100000", {}, true},
      {"yearly, just after midnight far east",
       {"DTSTART;TZID=Pacific/Kiritimati:20260110T003000", "DURATION:PT1H", "RRULE:FREQ=YEARLY"},
       "RDATE;TZID=Pacific/Kiritimati:20260110T003000", {}, true},
      {"yearly, late in the evening far west",
       {"DTSTART;TZID=Pacific/Pago_Pago:20260131T233000", "DURATION:PT1H", "RRULE:FREQ=YEARLY"},
       "RDATE;TZID=Pacific/Pago_Pago:20260131T233000", {}, true},
      {"yearly, a week over a month's end",
       {"DTSTART;VALUE=DATE:20260226", "DTEND;VALUE=DATE:20260305", "RRULE:FREQ=YEARLY"},
       "RDATE;VALUE=DATE:20260226", {}, true},
      {"monthly, five days timed", {"DTSTART:20260120T200000", "DURATION:P5DT1H", "RRULE:FREQ=MONTHLY"},
       "RDATE:20260120T200000", {}, true},
      {"yearly, overnight into the new year", {"DTSTART:20251231T220000", "DURATION:P1DT4H", "RRULE:FREQ=YEARLY"},
       "RDATE:20251231T220000", {}, true},
      {"every other year", {"DTSTART:20260705T090000", "DURATION:PT1H", "RRULE:FREQ=YEARLY;INTERVAL=2"},
       "RDATE:20260705T090000", {}, true},
      {"yearly in the spring gap",
       {"DTSTART;TZID=Europe/Berlin:20260329T023000", "DURATION:PT1H", "RRULE:FREQ=YEARLY"},
       "RDATE;TZID=Europe/Berlin:20260329T023000", {}, true},
      {"yearly until", {"DTSTART:20260815T100000Z", "DURATION:PT1H", "RRULE:FREQ=YEARLY;UNTIL=20271231T000000Z"},
       "RDATE:20260815T100000Z", {}, true},
      // Making the exception reads the series' times again, without the
      // pattern: it is listed as any other series.
      {"yearly, one instance moved to another month",
       {"DTSTART:20260420T100000", "DURATION:PT1H", "RRULE:FREQ=YEARLY"}, "RDATE:20260420T100000",
       {"RECURRENCE-ID:20270420T100000", "DTSTART:20270605T100000", "DURATION:PT1H"}, false},
      {"monthly on the 28th from a start on the 5th",
       {"DTSTART:20260105T080000", "DURATION:PT1H", "RRULE:FREQ=MONTHLY;BYMONTHDAY=28"}, "RDATE:20260105T080000",
       {}, true},
      {"every third month, one day excluded",
       {"DTSTART:20260115T120000", "DURATION:PT1H", "RRULE:FREQ=MONTHLY;INTERVAL=3", "EXDATE:20260715T120000"},
       "RDATE:20260115T120000", {}, true},
      {"monthly, late in New York over its shifts",
       {"DTSTART;TZID=America/New_York:20260301T233000", "DURATION:PT1H", "RRULE:FREQ=MONTHLY"},
       "RDATE;TZID=America/New_York:20260301T233000", {}, true},
      {"monthly in a zone of the calendar's own",
       {"DTSTART;TZID=Plumetra Test Harbour:20260303T020000", "DURATION:PT1H", "RRULE:FREQ=MONTHLY"},
       "RDATE;TZID=Plumetra Test Harbour:20260303T020000", {}, true},
      {"monthly, counted", {"DTSTART:20260620T180000", "DURATION:PT2H", "RRULE:FREQ=MONTHLY;COUNT=5"},
       "RDATE:20260620T180000", {}, true},
      {"yearly on 29 February", {"DTSTART:20240229T100000", "DURATION:PT1H", "RRULE:FREQ=YEARLY"},
       "RDATE:20240229T100000", {}, false},
      {"monthly on the 31st", {"DTSTART:20260131T100000", "DURATION:PT1H", "RRULE:FREQ=MONTHLY"},
       "RDATE:20260131T100000", {}, false},
      {"monthly on weekdays", {"DTSTART:20260130T100000", "DURATION:PT1H", "RRULE:FREQ=MONTHLY;BYDAY=-1FR"},
       "RDATE:20260130T100000", {}, false},
  };
  // After every start, before the counted series ends.
  const wxDateTime quiet = Local(2026, 9, 9);
  const wxDateTime first = Local(2026, 1, 1);
  const wxDateTime last = Local(2028, 4, 1);
  for (const PatternRow& row : rows)
  {
    SCOPED_TRACE(row.name);
    // A fresh store with the series A and its twin B (and their moved
    // instances).
    auto fill = [&] {
      m_Store = std::make_unique<CCalendarManager>();
      m_Store->SetPluginManager(&m_Plugins);
      for (const std::string name : {"A", "B"})
      {
        std::vector<std::string> lines = row.lines;
        lines.insert(lines.begin(), {"UID:pattern-" + name, "SUMMARY:" + name, "DTSTAMP:20250101T000000Z"});
        if (name == "B")
          lines.push_back(row.ownStart);
        ASSERT_NE(nullptr, Add(lines));
        if (row.moved.empty())
          continue;
        std::vector<std::string> moved = row.moved;
        moved.insert(moved.begin(), {"UID:pattern-" + name, "SUMMARY:" + name + " moved", "DTSTAMP:20250101T000000Z"});
        Add(moved);
      }
    };
    fill();
    CalendarComponent* passed = m_Store->GetComponent(L"pattern-A");
    CalendarComponent* twin = m_Store->GetComponent(L"pattern-B");
    ASSERT_NE(nullptr, passed);
    ASSERT_NE(nullptr, twin);
    On(quiet);
    EXPECT_EQ(!row.passedOver, passed->m_Times.m_Expanded);
    EXPECT_TRUE(twin->m_Times.m_Expanded);

    // "A: start +minutes" of each entry, with B's read as A's.
    auto split = [](const CComponentArray& out, const std::vector<ComponentOccurrence>& instances) {
      std::pair<Instances, Instances> both;
      for (size_t i = 0; i < out.GetCount(); ++i)
      {
        std::string summary = CUtil::GetBriefText(out[i]->m_Component.get(), false, true).utf8_string();
        const std::string entry = summary.substr(1) + " " + Text(instances[i].m_Start) + " +" +
                                  std::to_string(instances[i].m_DurationMs / 60000);
        (summary[0] == 'A' ? both.first : both.second).push_back(entry);
      }
      return both;
    };
    bool listed = false;
    for (wxDateTime day = first; day < last; day += wxDateSpan::Day())
    {
      CComponentArray out;
      std::vector<ComponentOccurrence> instances;
      m_Store->GetComponent(out, day, CCalendarManager::KIND_EVENTS, nullptr, &instances);
      const auto both = split(out, instances);
      EXPECT_EQ(both.second, both.first) << Text(day);
      listed = listed || !both.first.empty();
    }
    EXPECT_TRUE(listed);
    // A view's 42 days at a time, in a store that has listed nothing yet.
    fill();
    for (wxDateTime from = first; from < last; from += wxDateSpan::Days(42))
    {
      std::vector<wxDateTime> days;
      for (int i = 0; i < 42; ++i) days.push_back(from + wxDateSpan::Days(i));
      std::vector<CComponentArray> out;
      std::vector<std::vector<ComponentOccurrence>> instances;
      m_Store->GetComponentsForDays(days, CCalendarManager::KIND_EVENTS, nullptr, out, instances);
      for (size_t i = 0; i < days.size(); ++i)
      {
        const auto both = split(out[i], instances[i]);
        EXPECT_EQ(both.second, both.first) << Text(days[i]);
      }
    }
  }
}
