#include <algorithm>
#include <chrono>
#include <functional>
#include <set>

#include "StoreFixture.h"

#include "config/Config.h"
#include "model/AlarmManager.h"
#include "util/Clock.h"

namespace
{
// ---------------------------------------------------------------------------
// Differential test: the store's day queries against libical's iterator.

const wxDateTime c_WindowStart = wxDateTime(1, wxDateTime::Jan, 2026);
const wxDateTime c_WindowEnd = wxDateTime(1, wxDateTime::Jan, 2028);  // exclusive

using Occurrences = std::vector<wxDateTime>;

// How the engine is designed to differ from a full expansion: each turns
// libical's occurrences into what the engine shows.
enum class Difference
{
  None,
  // Occurrences keep the local wall-clock time of the first one, so an item
  // anchored in UTC or another zone moves by an hour where this zone's
  // daylight-saving dates differ from its own.
  LocalWallClock,
  // A day of the month that a month lacks becomes the month's last day
  // (calendar arithmetic clamps) instead of being skipped.
  ClampsToMonthEnd,
  // BYMONTH is not read: a yearly rule repeats in its start's month only.
  IgnoresByMonth,
  // Weeks of INTERVAL=2 are counted from the start's weekday, not from WKST.
  WeeksFromStart,
  // A monthly BYDAY without a position has no occurrence at all.
  NoOccurrence,
  // COUNT of a monthly rule is taken as a count of months.
  CountsMonths,
  // UNTIL ends the item at the end of its day, not at its time.
  UntilByDay
};

struct DifferentialRow
{
  const char* name;
  const char* dtstart;
  const char* rrule;
  Difference difference;
};

std::ostream& operator<<(std::ostream& out, const DifferentialRow& row)
{
  return out << row.name;
}

const DifferentialRow c_Rows[] = {
    {"DailyAcrossBothChanges", "DTSTART;TZID=Europe/Berlin:20260301T100000", "FREQ=DAILY", Difference::None},
    {"DailyFloating", "DTSTART:20260320T233000", "FREQ=DAILY;INTERVAL=1", Difference::None},
    {"DailyIntervalCount", "DTSTART:20260310T100000", "FREQ=DAILY;INTERVAL=3;COUNT=10", Difference::None},
    {"DailyUntilUtc", "DTSTART;TZID=Europe/Berlin:20260320T100000", "FREQ=DAILY;UNTIL=20260415T080000Z",
     Difference::None},
    {"DailyUntilEarlierThatDay", "DTSTART;TZID=Europe/Berlin:20260320T100000",
     "FREQ=DAILY;UNTIL=20260415T070000Z", Difference::UntilByDay},
    {"WeeklyPlain", "DTSTART:20260107T183000", "FREQ=WEEKLY", Difference::None},
    {"WeeklyCount", "DTSTART;TZID=Europe/Berlin:20260305T090000", "FREQ=WEEKLY;COUNT=6", Difference::None},
    {"WeeklyByDayIntervalFromMonday", "DTSTART:20260105T100000", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE,FR",
     Difference::None},
    {"WeeklyByDayUntil", "DTSTART:20260106T100000", "FREQ=WEEKLY;BYDAY=TU,TH;UNTIL=20261029T235959",
     Difference::None},
    {"WeeklyByDayCount", "DTSTART:20260106T100000", "FREQ=WEEKLY;BYDAY=TU,TH,SA;COUNT=40", Difference::None},
    {"WeeklyIntervalFromMidweek", "DTSTART:20260107T100000", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE",
     Difference::WeeksFromStart},
    {"MonthlyPlain", "DTSTART:20260115T100000", "FREQ=MONTHLY", Difference::None},
    {"MonthlyIntervalCount", "DTSTART;TZID=Europe/Berlin:20260115T100000", "FREQ=MONTHLY;INTERVAL=2;COUNT=5",
     Difference::None},
    {"MonthlyByMonthDayMatchingStart", "DTSTART:20260120T100000", "FREQ=MONTHLY;BYMONTHDAY=20", Difference::None},
    {"MonthlyLastDay", "DTSTART:20260131T100000", "FREQ=MONTHLY;BYMONTHDAY=-1", Difference::None},
    {"MonthlyLastFriday", "DTSTART:20260130T100000", "FREQ=MONTHLY;BYDAY=-1FR", Difference::None},
    {"MonthlySecondTuesday", "DTSTART:20260113T100000", "FREQ=MONTHLY;BYDAY=2TU", Difference::None},
    {"MonthlyFirstMonday", "DTSTART:20260105T100000", "FREQ=MONTHLY;BYDAY=1MO", Difference::None},
    {"MonthlyFifthTuesday", "DTSTART:20260331T100000", "FREQ=MONTHLY;BYDAY=5TU", Difference::None},
    {"MonthlyFirstWorkingDay", "DTSTART:20260101T100000", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1",
     Difference::None},
    {"MonthlyLastWorkingDay", "DTSTART:20260130T100000", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
     Difference::None},
    {"MonthlyThirtyFirst", "DTSTART:20260131T100000", "FREQ=MONTHLY;BYMONTHDAY=31", Difference::ClampsToMonthEnd},
    {"MonthlyWeekdaysWithoutPosition", "DTSTART:20260105T100000", "FREQ=MONTHLY;BYDAY=MO,WE",
     Difference::NoOccurrence},
    {"MonthlyFifthTuesdayCount", "DTSTART:20260331T100000", "FREQ=MONTHLY;BYDAY=5TU;COUNT=3",
     Difference::CountsMonths},
    {"YearlyPlain", "DTSTART:20260315T100000", "FREQ=YEARLY", Difference::None},
    {"YearlyCount", "DTSTART;TZID=Europe/Berlin:20250620T100000", "FREQ=YEARLY;COUNT=2", Difference::None},
    {"YearlyByMonthOfStart", "DTSTART:20260610T100000", "FREQ=YEARLY;BYMONTH=6", Difference::None},
    {"YearlyLastSundayOfMarchOnTheChange", "DTSTART;TZID=Europe/Berlin:20260329T100000",
     "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU", Difference::None},
    {"YearlyLeapDay", "DTSTART:20240229T100000", "FREQ=YEARLY", Difference::ClampsToMonthEnd},
    {"YearlyTwoMonths", "DTSTART:20260110T100000", "FREQ=YEARLY;BYMONTH=1,7", Difference::IgnoresByMonth},
    {"DailyInNewYork", "DTSTART;TZID=America/New_York:20260301T100000", "FREQ=DAILY", Difference::LocalWallClock},
    {"WeeklyInUtc", "DTSTART:20260302T090000Z", "FREQ=WEEKLY;BYDAY=MO", Difference::LocalWallClock},
};

std::vector<std::string> Texts(const Occurrences& occurrences)
{
  std::vector<std::string> texts;
  for (const wxDateTime& time : occurrences) texts.push_back(time.Format(L"%Y-%m-%d %a %H:%M").utf8_string());
  return texts;
}

// libical's occurrences from the item's own text (not the store's copy,
// whose rule the store may have rewritten), a little beyond the window.
Occurrences LibicalOccurrences(icalcomponent* component)
{
  Occurrences result;
  const icaltimetype start = icalcomponent_get_dtstart(component);
  const icalrecurrencetype rule =
      icalproperty_get_rrule(icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY));
  icalrecur_iterator* iterator = icalrecur_iterator_new(rule, start);
  const wxDateTime end = c_WindowEnd + wxDateSpan::Weeks(3);
  for (int i = 0; iterator && i < 5000; ++i)
  {
    const icaltimetype next = icalrecur_iterator_next(iterator);
    if (icaltime_is_null_time(next))
      break;
    const wxDateTime time = CTimeConverter::DateTimeFromIcalTime(next, nullptr);
    if (time >= end)
      break;
    result.push_back(time);
  }
  icalrecur_iterator_free(iterator);
  return result;
}

wxDateTime AtTimeOf(wxDateTime day, const wxDateTime& clock)
{
  return day.SetHour(clock.GetHour()).SetMinute(clock.GetMinute());
}

Occurrences Expected(const DifferentialRow& row, const Occurrences& full, const wxDateTime& first,
                     icalcomponent* component)
{
  Occurrences expected;
  switch (row.difference)
  {
    case Difference::None:
      expected = full;
      break;
    case Difference::LocalWallClock:
      for (const wxDateTime& time : full) expected.push_back(AtTimeOf(time, first));
      break;
    case Difference::ClampsToMonthEnd:
    {
      const icalrecurrencetype rule =
          icalproperty_get_rrule(icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY));
      expected = full;
      for (wxDateTime month = wxDateTime(1, first.GetMonth(), c_WindowStart.GetYear()); month < c_WindowEnd;
           month += wxDateSpan::Months(rule.freq == ICAL_YEARLY_RECURRENCE ? 12 : 1))
      {
        const bool has = std::any_of(full.begin(), full.end(), [&](const wxDateTime& time) {
          return time.GetMonth() == month.GetMonth() && time.GetYear() == month.GetYear();
        });
        if (!has)
          expected.push_back(AtTimeOf(wxDateTime(month).SetToLastMonthDay(), first));
      }
      break;
    }
    case Difference::IgnoresByMonth:
      for (const wxDateTime& time : full)
        if (time.GetMonth() == first.GetMonth())
          expected.push_back(time);
      break;
    case Difference::WeeksFromStart:
      for (const wxDateTime& time : full)
        expected.push_back(time.GetWeekDay() == wxDateTime::Mon ? time - wxDateSpan::Week() : time);
      break;
    case Difference::NoOccurrence:
      break;
    case Difference::CountsMonths:
    {
      const icalrecurrencetype rule =
          icalproperty_get_rrule(icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY));
      wxDateTime end = first + wxDateSpan::Months(rule.count - 1);
      end.SetToLastMonthDay();
      for (const wxDateTime& time : full)
        if (time <= end)
          expected.push_back(time);
      break;
    }
    case Difference::UntilByDay:
    {
      const icalrecurrencetype rule =
          icalproperty_get_rrule(icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY));
      expected = full;
      wxDateTime untilDay = CTimeConverter::DateTimeFromIcalTime(rule.until, nullptr);
      expected.push_back(AtTimeOf(untilDay, first));
      break;
    }
  }
  std::sort(expected.begin(), expected.end());
  Occurrences inWindow;
  for (const wxDateTime& time : expected)
    if (time >= c_WindowStart && time < c_WindowEnd)
      inWindow.push_back(time);
  return inWindow;
}

class RecurrenceDifferentialTest : public StoreFixture, public testing::WithParamInterface<DifferentialRow>
{
};
}  // namespace

TEST_P(RecurrenceDifferentialTest, DayQueriesMatchLibicalExpansion)
{
  const DifferentialRow& row = GetParam();
  const std::vector<std::string> lines = {"UID:diff", "SUMMARY:Diff", "DTSTAMP:20250101T000000Z", row.dtstart,
                                          "DURATION:PT1H", std::string("RRULE:") + row.rrule};
  CalendarComponent* record = Add(lines);
  ASSERT_NE(nullptr, record);

  Occurrences engine;
  for (wxDateTime day = c_WindowStart; day < c_WindowEnd; CUtil::AddDays(day, 1))
  {
    CComponentArray out;
    m_Store->GetComponent(out, day, CCalendarManager::KIND_EVENTS, nullptr);
    for (CalendarComponent* found : out)
      if (engine.empty() || engine.back() != found->m_OccurrenceStart)
        engine.push_back(found->m_OccurrenceStart);
  }

  IcalComponentPtr original = ParseComponent("VEVENT", lines);
  const Occurrences full = LibicalOccurrences(original.get());
  ASSERT_FALSE(full.empty());
  const Occurrences expected = Expected(row, full, full.front(), original.get());
  EXPECT_EQ(Texts(expected), Texts(engine));
}

INSTANTIATE_TEST_SUITE_P(Rules, RecurrenceDifferentialTest, testing::ValuesIn(c_Rows),
                         [](const testing::TestParamInfo<DifferentialRow>& info) { return info.param.name; });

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
      {"last Friday seen from the 20th", "DTSTART:20260130T100000", "FREQ=MONTHLY;BYDAY=-1FR",
       Local(2026, 1, 30, 10), Local(2026, 4, 20), Local(2026, 4, 24, 10)},
      {"last Friday seen from the 10th", "DTSTART:20260130T100000", "FREQ=MONTHLY;BYDAY=-1FR",
       Local(2026, 1, 30, 10), Local(2026, 4, 10), Local(2026, 3, 27, 10)},
      {"first working day", "DTSTART:20260101T100000", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1",
       Local(2026, 1, 1, 10), Local(2026, 8, 10), Local(2026, 8, 3, 10)},
      {"last day in a leap year", "DTSTART:20280131T100000", "FREQ=MONTHLY;BYMONTHDAY=-1", Local(2028, 1, 31, 10),
       Local(2028, 2, 20), Local(2028, 2, 29, 10)},
      {"yearly rounds 3.47 years down", "DTSTART:20120315T100000", "FREQ=YEARLY", Local(2012, 3, 15, 10),
       Local(2015, 9, 1), Local(2015, 3, 15, 10)},
      {"yearly rounds 3.55 years up", "DTSTART:20120315T100000", "FREQ=YEARLY", Local(2012, 3, 15, 10),
       Local(2015, 10, 1), Local(2016, 3, 15, 10)},
      {"fifth Tuesday searched in earlier months", "DTSTART:20260331T100000", "FREQ=MONTHLY;BYDAY=5TU",
       Local(2026, 3, 31, 10), Local(2026, 7, 10), Local(2026, 6, 30, 10)},
      {"weekdays without position", "DTSTART:20260105T100000", "FREQ=MONTHLY;BYDAY=MO,WE", Local(2026, 1, 5, 10),
       Local(2026, 3, 10), wxDefaultDateTime},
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
    const char* rule;
    wxDateTime date, next;
  } rows[] = {
      {"daily interval 3", "FREQ=DAILY;INTERVAL=3", Local(2026, 3, 4, 10), Local(2026, 3, 7, 10)},
      // DTSTART on Monday 5 January: after Friday of the first week comes
      // the Monday two weeks after the start.
      {"second week skipped", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE,FR", Local(2026, 1, 9, 10),
       Local(2026, 1, 19, 10)},
      {"within the week", "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE,FR", Local(2026, 1, 5, 10), Local(2026, 1, 7, 10)},
      {"weekly over the spring change", "FREQ=WEEKLY", Local(2026, 3, 23, 10), Local(2026, 3, 30, 10)},
      {"monthly last Friday", "FREQ=MONTHLY;BYDAY=-1FR", Local(2026, 1, 30, 10), Local(2026, 2, 27, 10)},
      {"monthly second Tuesday", "FREQ=MONTHLY;BYDAY=2TU", Local(2026, 1, 13, 10), Local(2026, 2, 10, 10)},
      {"monthly every other", "FREQ=MONTHLY;INTERVAL=2", Local(2026, 1, 15, 10), Local(2026, 3, 15, 10)},
      {"yearly", "FREQ=YEARLY", Local(2026, 3, 15, 10), Local(2027, 3, 15, 10)},
      {"secondly has none", "FREQ=SECONDLY", Local(2026, 3, 15, 10), wxDefaultDateTime},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr item = Item({"DTSTART:20260105T100000", std::string("RRULE:") + row.rule});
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
      {"until date, task", "VTODO", {"DUE;VALUE=DATE:20260101", "RRULE:FREQ=DAILY;UNTIL=20260110"},
       Local(2026, 1, 10)},
      {"weekly by day count", "VEVENT",
       {"DTSTART:20260105T100000", "DTEND:20260105T110000", "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;COUNT=5"},
       Local(2026, 2, 2, 11)},
      {"monthly count", "VEVENT",
       {"DTSTART:20260115T100000", "DTEND:20260115T110000", "RRULE:FREQ=MONTHLY;INTERVAL=2;COUNT=3"},
       Local(2026, 6, 1, 11)},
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
  const auto started = std::chrono::steady_clock::now();
  const wxDateTime last = m_Store->CalculateEndTime(huge.get(), nullptr);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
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

// Working days skip the user's global weekend days; an override of a skin
// or window must not move them.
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
}
