// The recurrence set the day queries list: every instance under way on a
// day, DTSTART as the first occurrence, RDATEs, and zones that only the
// calendar file defines.
#include <set>
#include <string>
#include <vector>

#include "StoreFixture.h"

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

namespace
{
// A zone only a calendar file defines, nine hours east of UTC all year:
// 02:00 there is 18:00 of the day before here (Berlin, winter).
const char* const c_HarbourZone =
    "BEGIN:VTIMEZONE\r\nTZID:Plumetra Test Harbour\r\nBEGIN:STANDARD\r\nDTSTART:19700101T000000\r\n"
    "TZOFFSETFROM:+0900\r\nTZOFFSETTO:+0900\r\nTZNAME:PTH\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

// As the calendar readers register a file's zones.
void RegisterHarbourZone()
{
  IcalComponentPtr component(icalparser_parse_string(c_HarbourZone));
  ASSERT_NE(nullptr, component);
  IcalTimeZonePtr zone(icaltimezone_new());
  ASSERT_TRUE(icaltimezone_set_component(zone.get(), component.get()));
  component.release();
  CTimeConverter::AddTimeZone(L"Plumetra Test Harbour", zone.get());
}
}  // namespace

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
