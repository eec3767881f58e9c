#include <algorithm>
#include <functional>
#include <random>
#include <iostream>
#include <iterator>
#include <set>

#include "StoreFixture.h"

#include "common/BenchCalendar.h"
#include "config/Config.h"
#include "model/AlarmManager.h"
#include "util/Clock.h"

namespace
{
// ---------------------------------------------------------------------------
// Differential test: the store's day queries against libical's iterator,
// day by day, with no difference allowed. Two readings are RFC 5545's, not
// the iterator's: DTSTART is the first occurrence where the rule leaves it
// out, and COUNT counts it.

// Local midnights: made after the test main has pinned the zone.
wxDateTime WindowStart()
{
  return wxDateTime(1, wxDateTime::Jan, 2026);
}

// Exclusive; three years hold a leap day.
wxDateTime WindowEnd()
{
  return wxDateTime(1, wxDateTime::Jan, 2029);
}

struct DifferentialRow
{
  const char* name;
  const char* dtstart;
  const char* rrule;
  const char* duration = "PT1H";
  const char* calendarZone = nullptr;  // the calendar's own zone setting
};

std::ostream& operator<<(std::ostream& out, const DifferentialRow& row)
{
  return out << row.name;
}

const DifferentialRow c_Rows[] = {
    // Frequencies, COUNT and UNTIL.
    {"DailyAcrossBothChanges", "DTSTART;TZID=Europe/Berlin:20260301T100000", "FREQ=DAILY"},
    {"DailyFloating", "DTSTART:20260320T233000", "FREQ=DAILY;INTERVAL=1"},
    {"DailyIntervalCount", "DTSTART:20260310T100000", "FREQ=DAILY;INTERVAL=3;COUNT=10"},
    {"DailyUntilUtc", "DTSTART;TZID=Europe/Berlin:20260320T100000", "FREQ=DAILY;UNTIL=20260415T080000Z"},
    // UNTIL ends at its time, not at the end of its day.
    {"DailyUntilEarlierThatDay", "DTSTART;TZID=Europe/Berlin:20260320T100000", "FREQ=DAILY;UNTIL=20260415T070000Z"},
    {"DailyStartedYearsBefore", "DTSTART:20190103T080000", "FREQ=DAILY;INTERVAL=5"},
    {"WeeklyPlain", "DTSTART:20260107T183000", "FREQ=WEEKLY"},
    {"WeeklyCount", "DTSTART;TZID=Europe/Berlin:20260305T090000", "FREQ=WEEKLY;COUNT=6"},
    {"WeeklyByDayIntervalFromMonday", "DTSTART:20260105T100000", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE,FR"},
    {"WeeklyByDayUntil", "DTSTART:20260106T100000", "FREQ=WEEKLY;BYDAY=TU,TH;UNTIL=20261029T235959"},
    {"WeeklyByDayCount", "DTSTART:20260106T100000", "FREQ=WEEKLY;BYDAY=TU,TH,SA;COUNT=40"},
    // Weeks of INTERVAL=2 are counted from the week (from WKST) that holds DTSTART.
    {"WeeklyIntervalFromMidweek", "DTSTART:20260107T100000", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE"},
    {"WeeklyIntervalOtherWeekday", "DTSTART:20260305T100000", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU"},
    {"WeeklyIntervalWeekStartSunday", "DTSTART:20260107T100000", "FREQ=WEEKLY;INTERVAL=2;BYDAY=SU,WE;WKST=SU"},
    {"WeeklyIntervalStartedYearsBefore", "DTSTART:20210104T100000", "FREQ=WEEKLY;INTERVAL=3;BYDAY=MO,TH"},
    {"MonthlyPlain", "DTSTART:20260115T100000", "FREQ=MONTHLY"},
    {"MonthlyIntervalCount", "DTSTART;TZID=Europe/Berlin:20260115T100000", "FREQ=MONTHLY;INTERVAL=2;COUNT=5"},
    {"MonthlyByMonthDayMatchingStart", "DTSTART:20260120T100000", "FREQ=MONTHLY;BYMONTHDAY=20"},
    // The 15th, not DTSTART's 2nd.
    {"MonthlyByMonthDayOtherThanStart", "DTSTART:20260302T100000", "FREQ=MONTHLY;BYMONTHDAY=15"},
    {"MonthlyLastDay", "DTSTART:20260131T100000", "FREQ=MONTHLY;BYMONTHDAY=-1"},
    {"MonthlySeveralMonthDays", "DTSTART:20260101T100000", "FREQ=MONTHLY;BYMONTHDAY=1,15,-2"},
    {"MonthlyLastFriday", "DTSTART:20260130T100000", "FREQ=MONTHLY;BYDAY=-1FR"},
    {"MonthlySecondTuesday", "DTSTART:20260113T100000", "FREQ=MONTHLY;BYDAY=2TU"},
    // The second Tuesday, not the second Sunday.
    {"MonthlySecondTuesdayFromSunday", "DTSTART:20260301T100000", "FREQ=MONTHLY;BYDAY=2TU"},
    {"MonthlyFirstMonday", "DTSTART:20260105T100000", "FREQ=MONTHLY;BYDAY=1MO"},
    {"MonthlyFifthTuesday", "DTSTART:20260331T100000", "FREQ=MONTHLY;BYDAY=5TU"},
    {"MonthlyFirstWorkingDay", "DTSTART:20260101T100000", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1"},
    {"MonthlyLastWorkingDay", "DTSTART:20260130T100000", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
    {"MonthlyThirtyFirst", "DTSTART:20260131T100000", "FREQ=MONTHLY;BYMONTHDAY=31"},
    {"MonthlyWeekdaysWithoutPosition", "DTSTART:20260105T100000", "FREQ=MONTHLY;BYDAY=MO,WE"},
    {"MonthlyFifthTuesdayCount", "DTSTART:20260331T100000", "FREQ=MONTHLY;BYDAY=5TU;COUNT=3"},
    {"MonthlyFridayThirteenth", "DTSTART:20260213T100000", "FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13"},
    {"MonthlyIntervalStartedYearsBefore", "DTSTART:20230131T100000", "FREQ=MONTHLY;INTERVAL=5"},
    {"YearlyPlain", "DTSTART:20260315T100000", "FREQ=YEARLY"},
    {"YearlyCount", "DTSTART;TZID=Europe/Berlin:20250620T100000", "FREQ=YEARLY;COUNT=2"},
    {"YearlyByMonthOfStart", "DTSTART:20260610T100000", "FREQ=YEARLY;BYMONTH=6"},
    {"YearlyLastSundayOfMarchOnTheChange", "DTSTART;TZID=Europe/Berlin:20260329T100000",
     "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU"},
    {"YearlyLeapDay", "DTSTART:20240229T100000", "FREQ=YEARLY"},
    {"YearlyTwoMonths", "DTSTART:20260110T100000", "FREQ=YEARLY;BYMONTH=1,7"},
    {"YearlyFirstMondayOfTheYear", "DTSTART:20260105T100000", "FREQ=YEARLY;BYDAY=1MO"},
    {"YearlyLastWeekdayOfTwoMonths", "DTSTART:20260130T100000", "FREQ=YEARLY;BYMONTH=1,10;BYDAY=-1FR"},
    {"YearlyByYearDay", "DTSTART:20260101T100000", "FREQ=YEARLY;BYYEARDAY=1,100,-1"},
    {"YearlyByWeekNumber", "DTSTART:20260511T100000", "FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO,FR"},
    {"YearlyByWeekNumberEveryOther", "DTSTART:20250101T100000", "FREQ=YEARLY;INTERVAL=2;BYWEEKNO=1,-1;BYDAY=TH"},
    {"YearlyBySetPosition", "DTSTART:20260101T100000", "FREQ=YEARLY;BYMONTH=3,9;BYDAY=SA,SU;BYSETPOS=2,-1"},
    {"DailyByMonth", "DTSTART:20260101T080000", "FREQ=DAILY;BYMONTH=2,12"},
    {"DailyByHourAndMinute", "DTSTART:20260101T080000", "FREQ=DAILY;INTERVAL=10;BYHOUR=8,20;BYMINUTE=0,30",
     "PT10M"},
    {"WeeklyByHourAcrossMidnight", "DTSTART;TZID=America/New_York:20260105T080000",
     "FREQ=WEEKLY;BYDAY=MO;BYHOUR=8,20"},
    // Zones: the series keeps its own zone's wall clock, which moves here
    // where that zone changes daylight-saving time on other dates.
    {"DailyInNewYork", "DTSTART;TZID=America/New_York:20260301T100000", "FREQ=DAILY"},
    {"WeeklyInTokyoLateEvening", "DTSTART;TZID=Asia/Tokyo:20260106T230000", "FREQ=WEEKLY;BYDAY=TU,FR"},
    {"MonthlyInBuenosAires", "DTSTART;TZID=America/Argentina/Buenos_Aires:20260131T213000",
     "FREQ=MONTHLY;BYMONTHDAY=-1"},
    {"WeeklyInUtc", "DTSTART:20260302T090000Z", "FREQ=WEEKLY;BYDAY=MO"},
    {"WeeklyInUtcLateEvening", "DTSTART:20260105T233000Z", "FREQ=WEEKLY;BYDAY=MO,TH"},
    {"BerlinSeenFromNewYorkCalendar", "DTSTART;TZID=Europe/Berlin:20260302T030000", "FREQ=WEEKLY;BYDAY=MO,WE",
     "PT1H", "America/New_York"},
    {"FloatingInTokyoCalendar", "DTSTART:20260302T090000", "FREQ=MONTHLY;BYDAY=2TU", "PT1H", "Asia/Tokyo"},
    // Spans beyond one day.
    {"ThreeDayAllDayWeekly", "DTSTART;VALUE=DATE:20260105", "FREQ=WEEKLY;BYDAY=MO,WE,FR", "P3D"},
    {"ThreeDayAllDayWeeklyFromWednesday", "DTSTART;VALUE=DATE:20260114", "FREQ=WEEKLY;BYDAY=MO,WE,FR", "P3D"},
    {"ThreeDayAllDayWeeklyFromFriday", "DTSTART;VALUE=DATE:20260109", "FREQ=WEEKLY;BYDAY=MO,WE,FR", "P3D"},
    {"ThreeDayAllDayWeeklyFromTuesday", "DTSTART;VALUE=DATE:20260106", "FREQ=WEEKLY;BYDAY=MO,WE,FR", "P3D"},
    // Its first three days last 71 hours: each occurrence still lasts three days.
    {"ThreeDayAllDayWeeklyFromTheChangeToSummerTime", "DTSTART;VALUE=DATE:20260327", "FREQ=WEEKLY;BYDAY=MO,WE,FR",
     "P3D"},
    {"ThreeDayAllDayEveryOtherDay", "DTSTART;VALUE=DATE:20260302", "FREQ=DAILY;INTERVAL=2", "P3D"},
    {"TwoDayAllDayMonthly", "DTSTART;VALUE=DATE:20260130", "FREQ=MONTHLY;BYMONTHDAY=-1", "P2D"},
    {"OvernightDaily", "DTSTART;TZID=Asia/Tokyo:20260110T220000", "FREQ=DAILY;INTERVAL=3", "PT30H"},
    {"EndsAtMidnightWeekly", "DTSTART:20260105T200000", "FREQ=WEEKLY;BYDAY=MO", "PT4H"},
    {"AllDayYearlyTwoDays", "DTSTART;VALUE=DATE:20250310", "FREQ=YEARLY", "P2D"},
};

// "2026-03-02 Mon 10:00" for each day of the window that shows the item,
// with the occurrence shown: each one that reaches into the day, earliest
// first.
using DayList = std::vector<std::string>;

std::string DayText(const wxDateTime& day, const wxDateTime& occurrence)
{
  return (day.Format(L"%Y-%m-%d: ") + occurrence.Format(L"%Y-%m-%d %a %H:%M")).utf8_string();
}

// libical's occurrences from the item's own text (not the store's copy,
// whose rule the store may have rewritten), turned into days.
DayList LibicalDays(icalcomponent* component, icaltimezone* calendarZone)
{
  std::vector<wxDateTime> occurrences;
  const icaltimetype start = icalcomponent_get_dtstart(component);
  const icalrecurrencetype rule =
      icalproperty_get_rrule(icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY));
  icalrecur_iterator* iterator = icalrecur_iterator_new(rule, start);
  for (int i = 0; iterator && i < 20000; ++i)
  {
    icaltimetype next = icalrecur_iterator_next(iterator);
    if (i == 0 && !icaltime_is_null_time(next) && icaltime_compare(next, start) != 0)
    {
      // DTSTART first, then the rule's own from its first.
      icalrecur_iterator_free(iterator);
      iterator = icalrecur_iterator_new(rule, start);
      next = start;
    }
    if (icaltime_is_null_time(next) || (rule.count > 0 && i >= rule.count))
      break;
    const wxDateTime time = CTimeConverter::DateTimeFromIcalTime(next, calendarZone);
    if (time >= WindowEnd())
      break;
    occurrences.push_back(time);
  }
  icalrecur_iterator_free(iterator);

  const icaldurationtype duration = icalcomponent_get_duration(component);
  DayList days;
  for (wxDateTime day = WindowStart(); day < WindowEnd(); day += wxDateSpan::Day())
  {
    const wxDateTime dayEnd = day + wxDateSpan::Day();
    for (const wxDateTime& occurrence : occurrences)
    {
      const wxDateTime end = start.is_date ? occurrence + wxDateSpan::Days(duration.days + 7 * duration.weeks)
                                           : occurrence + wxTimeSpan::Seconds(icaldurationtype_as_int(duration));
      if (occurrence < dayEnd && (occurrence == day || end > day))
        days.push_back(DayText(day, occurrence));
    }
  }
  return days;
}

class RecurrenceDifferentialTest : public StoreFixture, public testing::WithParamInterface<DifferentialRow>
{
};
}  // namespace

TEST_P(RecurrenceDifferentialTest, DayQueriesMatchLibicalExpansion)
{
  const DifferentialRow& row = GetParam();
  const std::vector<std::string> lines = {"UID:diff",
                                          "SUMMARY:Diff",
                                          "DTSTAMP:20250101T000000Z",
                                          row.dtstart,
                                          std::string("DURATION:") + row.duration,
                                          std::string("RRULE:") + row.rrule};
  CCalendarHandler calendar(nullptr, L"zoned", L"iCalendar Format");
  std::vector<CCalendarHandler*> handlers;
  if (row.calendarZone)
  {
    calendar.m_TimeZone = row.calendarZone;
    handlers.push_back(&calendar);
  }
  ASSERT_NE(nullptr, Add(lines, handlers));

  DayList engine;
  for (wxDateTime day = WindowStart(); day < WindowEnd(); day += wxDateSpan::Day())
  {
    CComponentArray out;
    std::vector<ComponentOccurrence> instances;
    m_Store->GetComponent(out, day, CCalendarManager::KIND_EVENTS, nullptr, &instances);
    for (const ComponentOccurrence& instance : instances) engine.push_back(DayText(day, instance.m_Start));
  }

  IcalComponentPtr original = ParseComponent("VEVENT", lines);
  const DayList expected =
      LibicalDays(original.get(), row.calendarZone ? CTimeConverter::FindTimeZone(row.calendarZone) : nullptr);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(expected, engine);

  // A copy first shown far into the window (a view opened on a later
  // month after the load), then on to its end and back from its start:
  // the walk that read the first occurrence goes on from the asked day.
  std::vector<wxDateTime> days;
  for (wxDateTime day = WindowStart(); day < WindowEnd(); day += wxDateSpan::Day()) days.push_back(day);
  for (const size_t firstShown : {days.size() / 5, days.size() / 2 + 17, days.size() - 40})
  {
    std::vector<std::string> copy = lines;
    copy[0] = "UID:diff-from-" + std::to_string(firstShown);
    CalendarComponent* record = Add(copy, handlers);
    ASSERT_NE(nullptr, record);
    std::vector<DayList> byDay(days.size());
    for (size_t step = 0; step < days.size(); ++step)
    {
      const size_t k = (firstShown + step) % days.size();
      CComponentArray out;
      std::vector<ComponentOccurrence> instances;
      m_Store->GetComponent(out, days[k], CCalendarManager::KIND_EVENTS, nullptr, &instances);
      for (size_t i = 0; i < out.GetCount(); ++i)
        if (out[i] == record)
          byDay[k].push_back(DayText(days[k], instances[i].m_Start));
    }
    DayList shown;
    for (const DayList& day : byDay) shown.insert(shown.end(), day.begin(), day.end());
    EXPECT_EQ(expected, shown) << "first shown on " << days[firstShown].FormatISODate();
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, RecurrenceDifferentialTest, testing::ValuesIn(c_Rows),
                         [](const testing::TestParamInfo<DifferentialRow>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// A busy calendar as a whole against libical, its days asked in no order:
// the store passes over a series on days it found it quiet, narrows its
// span, jumps and lists it again, and none of that may lose, add or change
// an instance on any day.

namespace
{
std::string Minute(const wxDateTime& time)
{
  return time.Format(L"%Y-%m-%d %H:%M").utf8_string();
}

// libical's instances of every event of a calendar's text under way on
// each of `days` (local midnights, ascending), as "day: summary start to
// end", sorted. The store's readings that are not the iterator's: DTSTART
// is the first occurrence, an EXDATE takes out the occurrence on its local
// day, and a moved instance replaces the occurrence its RECURRENCE-ID
// names. An all-day instance lasts its days of the calendar.
std::vector<std::string> LibicalCalendarDays(const std::string& text, const std::vector<wxDateTime>& days)
{
  IcalComponentPtr calendar(icalparser_parse_string(text.c_str()));
  const auto recurrenceId = [](icalcomponent* event) {
    return CTimeConverter::GetIcalTime(event, ICAL_RECURRENCEID_PROPERTY);
  };
  std::set<std::string> moved;  // "UID start" of each occurrence a moved instance replaces
  for (icalcomponent* c = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); c;
       c = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT))
    if (!icaltime_is_null_time(recurrenceId(c)))
      moved.insert(std::string(icalcomponent_get_uid(c)) + " " +
                   Minute(CTimeConverter::DateTimeFromIcalTime(recurrenceId(c), nullptr)));
  const wxDateTime end = days.back() + wxDateSpan::Day();
  std::vector<std::string> listed;
  for (icalcomponent* c = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); c;
       c = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT))
  {
    const icaltimetype start = CTimeConverter::GetIcalTime(c, ICAL_DTSTART_PROPERTY);
    const icaldurationtype length = icaltime_subtract(CTimeConverter::GetIcalTime(c, ICAL_DTEND_PROPERTY), start);
    const bool master = icaltime_is_null_time(recurrenceId(c));
    std::vector<icaltimetype> occurrences{start};
    icalproperty* ruleProperty = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY);
    if (ruleProperty && master)
    {
      const icalrecurrencetype rule = icalproperty_get_rrule(ruleProperty);
      icalrecur_iterator* iterator = icalrecur_iterator_new(rule, start);
      for (icaltimetype next = icalrecur_iterator_next(iterator);
           !icaltime_is_null_time(next) && CTimeConverter::DateTimeFromIcalTime(next, nullptr) < end &&
           (rule.count == 0 || static_cast<int>(occurrences.size()) < rule.count);
           next = icalrecur_iterator_next(iterator))
        if (icaltime_compare(next, start) != 0)
          occurrences.push_back(next);
      icalrecur_iterator_free(iterator);
    }
    CDateArray exceptions;
    CTimeConverter::GetAllProperties(c, ICAL_EXDATE_PROPERTY, exceptions, nullptr);
    const std::string summary = icalcomponent_get_summary(c);
    for (const icaltimetype& occurrence : occurrences)
    {
      const wxDateTime from = CTimeConverter::DateTimeFromIcalTime(occurrence, nullptr);
      const wxDateTime to = occurrence.is_date
                                ? CTimeConverter::DateTimeFromIcalTime(icaltime_add(occurrence, length), nullptr)
                                : from + wxTimeSpan::Seconds(icaldurationtype_as_int(length));
      const bool excepted = std::any_of(exceptions.begin(), exceptions.end(),
                                        [&](const auto& day) { return day->IsSameDate(from); });
      if (excepted || (master && moved.count(std::string(icalcomponent_get_uid(c)) + " " + Minute(from))))
        continue;
      for (const wxDateTime& day : days)
        if (from < day + wxDateSpan::Day() && (from == day || to > day))
          listed.push_back(Minute(day) + ": " + summary + " " + Minute(from) + " to " + Minute(to));
    }
  }
  std::sort(listed.begin(), listed.end());
  return listed;
}
}  // namespace

// Three-day all-day series whose first days span a change of the clocks
// had lost the last day of every occurrence.
TEST_F(StoreFixture, ABusyCalendarsDaysAskedInAnyOrderMatchLibicalExpansion)
{
  const std::string text = bench_calendar::BusyCalendarText(3000);
  IcalComponentPtr calendar(icalparser_parse_string(text.c_str()));
  while (icalcomponent* event = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT))
  {
    icalcomponent_remove_component(calendar.get(), event);
    m_Store->AddComponent(IcalComponentPtr(event), CHandlerArray(), 0);
  }
  bool allWritten = false;
  m_Store->FlushComponents(allWritten);

  // Two months from each change of the clocks, asked as a person leafing
  // back and forth through views would ask for them.
  std::vector<wxDateTime> days;
  for (const wxDateTime& first : {Local(2026, 3, 1), Local(2026, 10, 1)})
    for (wxDateTime day = first; day < first + wxDateSpan::Months(2); day += wxDateSpan::Day()) days.push_back(day);
  std::vector<wxDateTime> asked = days;
  std::shuffle(asked.begin(), asked.end(), std::mt19937(7));
  std::vector<std::string> listed;
  for (const wxDateTime& day : asked)
  {
    CComponentArray out;
    std::vector<ComponentOccurrence> instances;
    m_Store->GetComponent(out, day, CCalendarManager::KIND_EVENTS, nullptr, &instances);
    for (size_t i = 0; i < out.GetCount(); ++i)
      listed.push_back(Minute(day) + ": " + CUtil::GetBriefText(out[i]->m_Component.get(), false, true).utf8_string() +
                       " " + Minute(instances[i].m_Start) + " to " +
                       Minute(instances[i].m_Start + wxTimeSpan::Milliseconds(instances[i].m_DurationMs)));
  }
  std::sort(listed.begin(), listed.end());
  const std::vector<std::string> expected = LibicalCalendarDays(text, days);
  EXPECT_GT(expected.size(), 1000u);
  EXPECT_EQ(expected, listed);
}

// ---------------------------------------------------------------------------
// The arithmetic itself.

namespace
{
class RecurrenceTest : public StoreFixture
{
protected:
  // A bare component (not in the store) for the arithmetic operations.
  IcalComponentPtr Item(std::vector<std::string> lines, const char* kind = "VEVENT")
  {
    lines.insert(lines.begin(), "UID:item");
    return ParseComponent(kind, lines);
  }
};
}  // namespace

TEST_F(RecurrenceTest, DifferenceInDaysCountsWholeDaysAcrossDaylightSaving)
{
  struct Row
  {
    wxDateTime a, b;
    int days;
  } rows[] = {
      {Local(2026, 3, 28, 23, 0), Local(2026, 3, 30, 1, 0), 2},   // 23-hour day between
      {Local(2026, 10, 24, 1, 0), Local(2026, 10, 26, 23, 0), 2},  // 25-hour day between
      {Local(2026, 3, 30), Local(2026, 3, 28), -2},
      {Local(2026, 1, 1, 10), Local(2026, 1, 1, 23), 0},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(Text(row.a) + " -> " + Text(row.b));
    EXPECT_EQ(row.days, CCalendarManager::DifferenceInDays(row.a, row.b));
  }
}

// The nearest date is the latest occurrence that starts by the end of the
// from time's day (the first one when the from time comes earlier).
TEST_F(RecurrenceTest, NearestAndNextDates)
{
  struct Row
  {
    const char* name;
    const char* dtstart;
    const char* rule;
    wxDateTime base, from, nearest;
  } rows[] = {
      {"daily interval 3", "DTSTART:20260301T100000", "FREQ=DAILY;INTERVAL=3", Local(2026, 3, 1, 10),
       Local(2026, 3, 6), Local(2026, 3, 4, 10)},
      {"the occurrence on the from day itself", "DTSTART:20260301T100000", "FREQ=DAILY;INTERVAL=3",
       Local(2026, 3, 1, 10), Local(2026, 3, 7), Local(2026, 3, 7, 10)},
      {"before the first occurrence", "DTSTART:20260301T100000", "FREQ=DAILY;INTERVAL=3", Local(2026, 3, 1, 10),
       Local(2026, 2, 1), Local(2026, 3, 1, 10)},
      {"last Friday seen from that day", "DTSTART:20260130T100000", "FREQ=MONTHLY;BYDAY=-1FR",
       Local(2026, 1, 30, 10), Local(2026, 4, 24), Local(2026, 4, 24, 10)},
      {"last Friday seen from the 20th", "DTSTART:20260130T100000", "FREQ=MONTHLY;BYDAY=-1FR",
       Local(2026, 1, 30, 10), Local(2026, 4, 20), Local(2026, 3, 27, 10)},
      {"first working day", "DTSTART:20260101T100000", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1",
       Local(2026, 1, 1, 10), Local(2026, 8, 10), Local(2026, 8, 3, 10)},
      {"last day in a leap year", "DTSTART:20280131T100000", "FREQ=MONTHLY;BYMONTHDAY=-1", Local(2028, 1, 31, 10),
       Local(2028, 2, 29), Local(2028, 2, 29, 10)},
      {"yearly, years later", "DTSTART:20120315T100000", "FREQ=YEARLY", Local(2012, 3, 15, 10), Local(2015, 10, 1),
       Local(2015, 3, 15, 10)},
      {"yearly in a later month", "DTSTART:20260110T100000", "FREQ=YEARLY;BYMONTH=1,7", Local(2026, 1, 10, 10),
       Local(2026, 9, 1), Local(2026, 7, 10, 10)},
      {"fifth Tuesday in an earlier month", "DTSTART:20260331T100000", "FREQ=MONTHLY;BYDAY=5TU",
       Local(2026, 3, 31, 10), Local(2026, 7, 10), Local(2026, 6, 30, 10)},
      {"weekdays without position are every such weekday", "DTSTART:20260105T100000", "FREQ=MONTHLY;BYDAY=MO,WE",
       Local(2026, 1, 5, 10), Local(2026, 3, 10), Local(2026, 3, 9, 10)},
      {"no occurrence at all", "DTSTART:20260105T100000", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30",
       Local(2026, 1, 5, 10), Local(2026, 3, 10), wxDefaultDateTime},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr item = Item({row.dtstart, std::string("RRULE:") + row.rule});
    EXPECT_EQ(Text(row.nearest), Text(m_Store->CalculateNearestDate(item.get(), Rule(row.rule), row.base, row.from)));
  }
}

TEST_F(RecurrenceTest, NextDateStepsByRule)
{
  struct Row
  {
    const char* name;
    const char* dtstart;
    const char* rule;
    wxDateTime date, next;
  } rows[] = {
      {"daily interval 3", "DTSTART:20260301T100000", "FREQ=DAILY;INTERVAL=3", Local(2026, 3, 4, 10),
       Local(2026, 3, 7, 10)},
      // DTSTART on Monday 5 January: after Friday of the first week comes
      // the Monday two weeks after the start.
      {"second week skipped", "DTSTART:20260105T100000", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE,FR",
       Local(2026, 1, 9, 10), Local(2026, 1, 19, 10)},
      {"within the week", "DTSTART:20260105T100000", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE,FR", Local(2026, 1, 5, 10),
       Local(2026, 1, 7, 10)},
      // Weeks count from the week that holds DTSTART (a Thursday), not from
      // its weekday: the Tuesday after it is in the skipped week.
      {"alternate weeks from a Thursday start", "DTSTART:20260305T100000", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU",
       Local(2026, 3, 5, 10), Local(2026, 3, 17, 10)},
      {"weekly over the spring change", "DTSTART:20260105T100000", "FREQ=WEEKLY", Local(2026, 3, 23, 10),
       Local(2026, 3, 30, 10)},
      {"monthly last Friday", "DTSTART:20260130T100000", "FREQ=MONTHLY;BYDAY=-1FR", Local(2026, 1, 30, 10),
       Local(2026, 2, 27, 10)},
      {"monthly second Tuesday", "DTSTART:20260113T100000", "FREQ=MONTHLY;BYDAY=2TU", Local(2026, 1, 13, 10),
       Local(2026, 2, 10, 10)},
      {"monthly every other", "DTSTART:20260115T100000", "FREQ=MONTHLY;INTERVAL=2", Local(2026, 1, 15, 10),
       Local(2026, 3, 15, 10)},
      {"a 31st skips shorter months", "DTSTART:20260131T100000", "FREQ=MONTHLY", Local(2026, 1, 31, 10),
       Local(2026, 3, 31, 10)},
      {"yearly", "DTSTART:20260315T100000", "FREQ=YEARLY", Local(2026, 3, 15, 10), Local(2027, 3, 15, 10)},
      {"after the last of a count", "DTSTART:20260315T100000", "FREQ=DAILY;COUNT=2", Local(2026, 3, 16, 10),
       wxDefaultDateTime},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr item = Item({row.dtstart, std::string("RRULE:") + row.rule});
    EXPECT_EQ(Text(row.next),
              Text(m_Store->CalculateNextDate(item.get(), Rule(row.rule), row.date, wxDateTime::Mon, false)));
  }
}

TEST_F(RecurrenceTest, WeeklyUtcEventFallsOnLocalDayOfTheZoneEast)
{
  ScopedTimeZone helsinki("Europe/Helsinki");
  Add({"UID:late", "SUMMARY:Late", "DTSTART:20260105T233000Z", "DURATION:PT30M", "RRULE:FREQ=WEEKLY;BYDAY=MO"});
  EXPECT_EQ(std::vector<std::string>{"Late"}, Day(Local(2026, 1, 13), CCalendarManager::KIND_EVENTS));
  EXPECT_TRUE(Day(Local(2026, 1, 12), CCalendarManager::KIND_EVENTS).empty());
}

TEST_F(RecurrenceTest, EndTimeOfCountAndUntil)
{
  struct Row
  {
    const char* name;
    const char* kind;
    std::vector<std::string> lines;
    wxDateTime end;
  } rows[] = {
      {"daily count", "VEVENT", {"DTSTART:20260101T100000", "DTEND:20260101T110000", "RRULE:FREQ=DAILY;COUNT=5"},
       Local(2026, 1, 5, 11)},
      {"until date, event", "VEVENT", {"DTSTART;VALUE=DATE:20260101", "RRULE:FREQ=DAILY;UNTIL=20260110"},
       Local(2026, 1, 11)},
      {"until at a time ends with the occurrence before it", "VEVENT",
       {"DTSTART:20260101T100000", "DTEND:20260101T110000", "RRULE:FREQ=DAILY;UNTIL=20260110T090000"},
       Local(2026, 1, 9, 11)},
      {"until date, task", "VTODO", {"DUE;VALUE=DATE:20260101", "RRULE:FREQ=DAILY;UNTIL=20260110"},
       Local(2026, 1, 10)},
      {"weekly by day count", "VEVENT",
       {"DTSTART:20260105T100000", "DTEND:20260105T110000", "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;COUNT=5"},
       Local(2026, 2, 2, 11)},
      // COUNT counts occurrences, not months: the third is on 15 May.
      {"monthly count", "VEVENT",
       {"DTSTART:20260115T100000", "DTEND:20260115T110000", "RRULE:FREQ=MONTHLY;INTERVAL=2;COUNT=3"},
       Local(2026, 5, 15, 11)},
      {"monthly count skips a month without the day", "VEVENT",
       {"DTSTART:20260131T100000", "DTEND:20260131T110000", "RRULE:FREQ=MONTHLY;COUNT=2"}, Local(2026, 3, 31, 11)},
      {"yearly count", "VEVENT", {"DTSTART:20260315T100000", "RRULE:FREQ=YEARLY;COUNT=3"}, Local(2028, 3, 15, 10)},
      {"no end", "VEVENT", {"DTSTART:20260315T100000", "RRULE:FREQ=DAILY"}, wxDefaultDateTime},
      {"all-day without end", "VEVENT", {"DTSTART;VALUE=DATE:20260315"}, Local(2026, 3, 16)},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr item = Item(row.lines, row.kind);
    EXPECT_EQ(Text(row.end), Text(m_Store->CalculateEndTime(item.get(), nullptr)));
  }
}

// A weekly task with DUE, no DTSTART and so no BYDAY: a walk for a matching
// day would never end. Its last due is counted in whole weeks.
TEST_F(RecurrenceTest, WeeklyCountWithoutByDayEnds)
{
  AddTask({"UID:weekly-task", "SUMMARY:Bins", "DUE:20260105T080000", "RRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=4"});
  IcalComponentPtr item = Item({"DUE:20260105T080000", "RRULE:FREQ=WEEKLY;INTERVAL=2;COUNT=4"}, "VTODO");
  EXPECT_EQ(Text(Local(2026, 2, 16, 8)), Text(m_Store->CalculateEndTime(item.get(), nullptr)));

  IcalComponentPtr huge = Item({"DUE:20260105T080000", "RRULE:FREQ=WEEKLY;COUNT=100000"}, "VTODO");
  const wxDateTime last = m_Store->CalculateEndTime(huge.get(), nullptr);
  EXPECT_EQ(wxDateTime::Mon, last.GetWeekDay());
  EXPECT_EQ(3942, last.GetYear());

  EXPECT_EQ(std::vector<std::string>{"Bins"}, Day(Local(2026, 1, 19), CCalendarManager::KIND_TASKS));
  EXPECT_TRUE(Day(Local(2026, 1, 26), CCalendarManager::KIND_TASKS).empty());
  EXPECT_TRUE(Day(Local(2026, 3, 2), CCalendarManager::KIND_TASKS).empty());
}

TEST_F(RecurrenceTest, CompletingWeeklyTaskMovesDue)
{
  struct Row
  {
    const char* name;
    const char* completed;
    wxDateTime due;
  } rows[] = {
      {"completed on the Monday", "COMPLETED:20260112T090000", Local(2026, 1, 19, 8)},
      // Less than 23:59:59 before the Monday: that Monday counts as done too.
      {"completed the Sunday before", "COMPLETED:20260111T090000", Local(2026, 1, 19, 8)},
      {"completed days before", "COMPLETED:20260108T090000", Local(2026, 1, 12, 8)},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr task =
        Item({"DTSTART:20260105T070000", "DUE:20260105T080000", "RRULE:FREQ=WEEKLY;BYDAY=MO", row.completed}, "VTODO");
    EXPECT_EQ(Text(row.due), Text(m_Store->CalculateDueTime(task.get(), nullptr)));
  }
}

// The final due of a counted task equals its last moment; it used to be
// dropped, so completing the one before left the task due again at that
// one for ever.
TEST_F(RecurrenceTest, FinalOccurrenceOfCountedTaskIsKept)
{
  IcalComponentPtr task =
      Item({"DUE:20260101T120000", "RRULE:FREQ=DAILY;COUNT=3", "COMPLETED:20260102T130000"}, "VTODO");
  EXPECT_EQ(Text(Local(2026, 1, 3, 12)), Text(m_Store->CalculateDueTime(task.get(), nullptr)));

  IcalComponentPtr done =
      Item({"DUE:20260101T120000", "RRULE:FREQ=DAILY;COUNT=3", "COMPLETED:20260103T130000"}, "VTODO");
  EXPECT_EQ(Text(Local(2026, 1, 3, 12)), Text(m_Store->CalculateDueTime(done.get(), nullptr)));

  // The alarm of the final occurrence, once the one before was dismissed.
  CClock::Set(Local(2026, 1, 2, 14));
  CAlarmManager alarms;
  m_Store->SetAlarmManager(&alarms);
  CalendarComponent* record = AddTask({"UID:counted", "SUMMARY:Counted", "DUE:20260101T120000",
                                       "RRULE:FREQ=DAILY;COUNT=3", "X-PLUMETRA-LASTALARMACK:20260102T120000"});
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(Text(Local(2026, 1, 3, 11)), Text(m_Store->GetNextAlarmTime(record, -3600)));
  m_Store->SetAlarmManager(nullptr);
}

TEST_F(RecurrenceTest, TaskStartMovesWithItsDue)
{
  CalendarComponent* record = AddTask({"UID:moving", "SUMMARY:Moving", "DTSTART:20260105T070000",
                                       "DUE:20260105T080000", "RRULE:FREQ=WEEKLY;BYDAY=MO",
                                       "COMPLETED:20260112T090000"});
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(Text(Local(2026, 1, 19, 7)), Text(m_Store->CalculateTaskStartTime(record, wxDefaultDateTime)));
}

TEST_F(RecurrenceTest, NextDateFromTodaySkipsExceptions)
{
  // The clock stands at 17 February 2026, 10:30.
  IcalComponentPtr item = Item({"DTSTART:20260201T120000", "RRULE:FREQ=DAILY", "EXDATE:20260217T120000"});
  EXPECT_EQ(Text(Local(2026, 2, 18, 12)),
            Text(m_Store->CalculateNextDateFromToday(item.get(), Rule("FREQ=DAILY"), Local(2026, 2, 10, 12), false)));
  EXPECT_EQ("-", Text(m_Store->CalculateNextDateFromToday(item.get(), Rule("FREQ=SECONDLY"), Local(2026, 2, 10, 12),
                                                           false)));
}

// Local 00:30 is the day before in UTC: stepping by UTC weekdays put the
// next occurrence of a floating weekly item on a Wednesday.
TEST_F(RecurrenceTest, EarlyMorningWeeklyItemStepsOnLocalWeekdays)
{
  IcalComponentPtr item = Item({"DTSTART:20260106T003000", "RRULE:FREQ=WEEKLY;BYDAY=TU"});
  EXPECT_EQ(Text(Local(2026, 2, 17, 0, 30)), Text(m_Store->CalculateNextDate(item.get(), Rule("FREQ=WEEKLY;BYDAY=TU"),
                                                                          Local(2026, 2, 10, 0, 30), 2, false)));
  CalendarComponent* record =
      Add({"UID:early", "SUMMARY:Early", "DTSTART:20260106T003000", "RRULE:FREQ=WEEKLY;BYDAY=TU"});
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(Text(Local(2026, 2, 17, 0, 30)), Text(m_Store->GetNextAlarmTime(record, 0)));

  // A UTC item keeps UTC weekdays: Monday 23:30 UTC is Tuesday here.
  IcalComponentPtr utc = Item({"DTSTART:20260105T233000Z", "RRULE:FREQ=WEEKLY;BYDAY=MO"});
  EXPECT_EQ(Text(Local(2026, 1, 13, 0, 30)), Text(m_Store->CalculateNextDate(utc.get(), Rule("FREQ=WEEKLY;BYDAY=MO"),
                                                                          Local(2026, 1, 6, 0, 30), 2, false)));
}

// The first working day of the month is the user's: with no weekend days a
// month that begins on a Saturday begins with a working day. Only the global
// weekend days count; a window's own ones do not move the item.
TEST_F(RecurrenceTest, WorkingDaysFollowTheGlobalWeekendDays)
{
  const char* rule = "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1";
  IcalComponentPtr item = Item({"DTSTART:20260101T100000", std::string("RRULE:") + rule});
  auto firstWorkingDayOfAugust = [&]
  { return Text(m_Store->CalculateNearestDate(item.get(), Rule(rule), Local(2026, 1, 1, 10), Local(2026, 8, 10))); };

  CConfig::Current()->m_WeekendDays.Set(L"Skin", L"Window", 0);
  EXPECT_EQ(Text(Local(2026, 8, 3, 10)), firstWorkingDayOfAugust()) << "1 August 2026 is a Saturday";
  CConfig::Current()->m_WeekendDays.Set(wxEmptyString, wxEmptyString, 0);
  EXPECT_EQ(Text(Local(2026, 8, 1, 10)), firstWorkingDayOfAugust());

  // The last working day, with Friday and Saturday as the weekend: 31 July
  // 2026 is a Friday, so the Thursday before.
  const char* last = "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1";
  IcalComponentPtr end = Item({"DTSTART:20260130T100000", std::string("RRULE:") + last});
  CConfig::Current()->m_WeekendDays.Set(wxEmptyString, wxEmptyString, (1 << 5) | (1 << 6));
  EXPECT_EQ(Text(Local(2026, 7, 30, 10)),
            Text(m_Store->CalculateNearestDate(end.get(), Rule(last), Local(2026, 1, 30, 10), Local(2026, 7, 31, 12))));
}

// ---------------------------------------------------------------------------
// Times in the hour the clocks skip in spring and the hour they repeat in
// autumn (Europe/Berlin: 28 March 2027, 02:00 -> 03:00; 25 October 2026,
// 03:00 -> 02:00), for single events and series alike, as shown on a day
// and alarmed five minutes before. RFC 5545 reads a skipped time with the
// offset before the gap and a repeated one as the first, and a series'
// occurrence is the rule's time on its own day, whatever the day before
// held. The faults they pin: a daily 02:30 showed 03:30 (and alarmed at
// 03:25) the day after the gap; a single 02:30 in the gap showed 01:30; a
// single 02:30 in the repeated hour was the second one. The UTC times are
// written out: libical reads both hours the other way.

namespace
{
struct ClockChangeRow
{
  const char* name;
  const char* dtstart;
  const char* rrule;  // null: a single event
  int year, month, day;  // the day shown
  const char* start;     // the occurrence that day, UTC
  const char* calendarZone = nullptr;
};

const ClockChangeRow c_ClockChangeRows[] = {
    {"SingleInTheGap", "DTSTART;TZID=Europe/Berlin:20270328T023000", nullptr, 2027, 3, 28, "20270328T013000Z"},
    {"SingleJustBeforeTheGap", "DTSTART;TZID=Europe/Berlin:20270328T015900", nullptr, 2027, 3, 28,
     "20270328T005900Z"},
    {"DailyTheDayBeforeTheGap", "DTSTART;TZID=Europe/Berlin:20270320T023000", "FREQ=DAILY;COUNT=20", 2027, 3, 27,
     "20270327T013000Z"},
    {"DailyOnTheGapDay", "DTSTART;TZID=Europe/Berlin:20270320T023000", "FREQ=DAILY;COUNT=20", 2027, 3, 28,
     "20270328T013000Z"},
    {"DailyTheDayAfterTheGap", "DTSTART;TZID=Europe/Berlin:20270320T023000", "FREQ=DAILY;COUNT=20", 2027, 3, 29,
     "20270329T003000Z"},
    {"DailyTwoDaysAfterTheGap", "DTSTART;TZID=Europe/Berlin:20270320T023000", "FREQ=DAILY;COUNT=20", 2027, 3, 30,
     "20270330T003000Z"},
    {"DailyAt0330OnTheGapDay", "DTSTART;TZID=Europe/Berlin:20270320T033000", "FREQ=DAILY", 2027, 3, 28,
     "20270328T013000Z"},
    {"DailyInABerlinCalendarTheDayAfterTheGap", "DTSTART;TZID=Europe/Berlin:20270320T023000", "FREQ=DAILY", 2027, 3,
     29, "20270329T003000Z", "Europe/Berlin"},
    {"DailyStartedInTheGapTheDayAfter", "DTSTART;TZID=Europe/Berlin:20270328T023000", "FREQ=DAILY", 2027, 3, 29,
     "20270329T003000Z"},
    {"WeeklyOnTheGapSunday", "DTSTART;TZID=Europe/Berlin:20270321T023000", "FREQ=WEEKLY", 2027, 3, 28,
     "20270328T013000Z"},
    {"WeeklyTheSundayAfter", "DTSTART;TZID=Europe/Berlin:20270321T023000", "FREQ=WEEKLY", 2027, 4, 4,
     "20270404T003000Z"},
    // Daily in March and April only: a rule libical's iterator walks.
    {"DailyByMonthTheDayAfterTheGap", "DTSTART;TZID=Europe/Berlin:20270320T023000", "FREQ=DAILY;BYMONTH=3,4", 2027,
     3, 29, "20270329T003000Z"},
    {"MonthlyLastSundayTheMonthAfter", "DTSTART;TZID=Europe/Berlin:20270328T023000", "FREQ=MONTHLY;BYDAY=-1SU",
     2027, 4, 25, "20270425T003000Z"},
    {"SingleInTheRepeatedHour", "DTSTART;TZID=Europe/Berlin:20261025T023000", nullptr, 2026, 10, 25,
     "20261025T003000Z"},
    {"FloatingSingleInTheRepeatedHour", "DTSTART:20261025T023000", nullptr, 2026, 10, 25, "20261025T003000Z"},
    {"SingleInABerlinCalendarInTheRepeatedHour", "DTSTART;TZID=Europe/Berlin:20261025T023000", nullptr, 2026, 10,
     25, "20261025T003000Z", "Europe/Berlin"},
    {"DailyOnTheRepeatedDay", "DTSTART;TZID=Europe/Berlin:20261020T023000", "FREQ=DAILY", 2026, 10, 25,
     "20261025T003000Z"},
    {"DailyTheDayAfterTheRepeatedHour", "DTSTART;TZID=Europe/Berlin:20261020T023000", "FREQ=DAILY", 2026, 10, 26,
     "20261026T013000Z"},
};

std::ostream& operator<<(std::ostream& out, const ClockChangeRow& row)
{
  return out << row.name;
}

std::string UtcText(const wxDateTime& time)
{
  if (!time.IsValid())
    return "none";
  return icaltime_as_ical_string(icaltime_from_timet_with_zone(time.GetTicks(), 0, icaltimezone_get_utc_timezone()));
}

class ClockChangeTest : public StoreFixture, public testing::WithParamInterface<ClockChangeRow>
{
};
}  // namespace

TEST_P(ClockChangeTest, ShownAndAlarmedAtTheRfcsInstant)
{
  const ClockChangeRow& row = GetParam();
  ASSERT_STREQ("Europe/Berlin", getenv("TZ"));
  const wxDateTime day = Local(row.year, row.month, row.day);
  // The alarm still to come that day.
  CClock::Set(day);
  CConfig::Current()->m_HideFromAlarmAfterDays.m_Value = 0;
  std::vector<std::string> lines = {"UID:change", "SUMMARY:Change", "DTSTAMP:20260101T000000Z", row.dtstart,
                                    "DURATION:PT15M", "BEGIN:VALARM", "ACTION:DISPLAY", "DESCRIPTION:Change",
                                    "TRIGGER:-PT5M", "END:VALARM"};
  if (row.rrule)
    lines.push_back(std::string("RRULE:") + row.rrule);
  CCalendarHandler calendar(nullptr, L"zoned", L"iCalendar Format");
  std::vector<CCalendarHandler*> handlers;
  if (row.calendarZone)
  {
    calendar.m_TimeZone = row.calendarZone;
    handlers.push_back(&calendar);
  }
  CalendarComponent* record = Add(lines, handlers);
  ASSERT_NE(nullptr, record);

  CComponentArray out;
  std::vector<ComponentOccurrence> instances;
  m_Store->GetComponent(out, day, CCalendarManager::KIND_EVENTS, nullptr, &instances);
  ASSERT_EQ(1u, instances.size());
  EXPECT_EQ(row.start, UtcText(instances[0].m_Start));

  ASSERT_EQ(1u, record->m_Alarms.size());
  icaltimetype alarm = icaltime_from_string(row.start);
  icaltime_adjust(&alarm, 0, 0, -5, 0);
  EXPECT_EQ(icaltime_as_ical_string(alarm), UtcText(record->m_Alarms[0]->m_Time));
}

INSTANTIATE_TEST_SUITE_P(Hours, ClockChangeTest, testing::ValuesIn(c_ClockChangeRows),
                         [](const testing::TestParamInfo<ClockChangeRow>& info) { return info.param.name; });
