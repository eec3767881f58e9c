// The local days each event of the store can be under way on, as the day
// index files it.
#include "model/CalendarManager.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include <libical/ical.h>

#include "model/CalendarComponent.h"
#include "model/TimeConverter.h"
#include "util/LocalClock.h"

namespace
{
bool Listed(const short* list)
{
  return list[0] != ICAL_RECURRENCE_ARRAY_MAX;
}

// A counted rule whose every period surely holds an occurrence (a date
// that every month or year has, a weekday without a position that some
// month lacks) is over within one period per count and one more (a start
// off the rule's days leaves its own period empty): the days from the
// start's day to that end. -1 where a period may hold none (the 31st, a
// fifth Friday, BYSETPOS, BYMONTH, ...) or the count reaches too far; such
// a series is filed as open.
int CountedRuleDays(const icalrecurrencetype& rule, const icaltimetype& start)
{
  // Past this a bound saves nothing: the index files such a span in its
  // long list, as an open one.
  static const long long c_MostDays = 100 * 366;
  if (rule.count <= 0 || rule.rscale || icaltime_is_null_time(start) || Listed(rule.by_second) ||
      Listed(rule.by_minute) || Listed(rule.by_hour) || Listed(rule.by_year_day) || Listed(rule.by_week_no) ||
      Listed(rule.by_month) || Listed(rule.by_set_pos))
    return -1;
  // Positions of BYDAY within a month that every month has: -4..4, 0 for
  // every such weekday.
  auto everyMonthHasDays = [&rule](int most) {
    for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
      if (std::abs(icalrecurrencetype_day_position(rule.by_day[i])) > most)
        return false;
    return true;
  };
  auto everyMonthHasMonthDays = [&rule] {
    for (int i = 0; i < ICAL_BY_MONTHDAY_SIZE && rule.by_month_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
      if (rule.by_month_day[i] == 0 || std::abs(rule.by_month_day[i]) > 28)
        return false;
    return true;
  };
  const bool byDay = Listed(rule.by_day);
  const bool byMonthDay = Listed(rule.by_month_day);
  long long periodDays = 0;
  switch (rule.freq)
  {
  case ICAL_DAILY_RECURRENCE:
    if (byDay || byMonthDay)
      return -1;
    periodDays = 1;
    break;
  case ICAL_WEEKLY_RECURRENCE:
    if (byMonthDay || !everyMonthHasDays(0))
      return -1;
    periodDays = 7;
    break;
  case ICAL_MONTHLY_RECURRENCE:
    if ((byDay && byMonthDay) || (byDay && !everyMonthHasDays(4)) || (byMonthDay && !everyMonthHasMonthDays()) ||
        (!byDay && !byMonthDay && start.day > 28))
      return -1;
    periodDays = 31;
    break;
  case ICAL_YEARLY_RECURRENCE:
    if (byDay || byMonthDay || (start.month == 2 && start.day == 29))
      return -1;
    periodDays = 366;
    break;
  default:
    return -1;
  }
  const long long interval = rule.interval > 0 ? rule.interval : 1;
  const long long days = (static_cast<long long>(rule.count) + 1) * interval * periodDays;
  return days > c_MostDays ? -1 : static_cast<int>(days);
}

int ZeroBasedDayOfYear(const wxDateTime::Tm& tm)
{
  static const int c_DaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const bool leapDay = tm.mon > wxDateTime::Feb && wxDateTime::IsLeapYear(tm.year);
  return c_DaysBefore[tm.mon] + (leapDay ? 1 : 0) + tm.mday - 1;
}

struct LocalDay
{
  int year;
  int day;  // of the year, 0-365
};

// Within time_t's range the toolkit's local broken-down time is the C
// library's, which gives the day of the year at less cost.
LocalDay LocalDayOf(const wxDateTime& time)
{
  const time_t ticks = time.GetTicks();  // -1 outside the range, as the toolkit checks
  struct tm local;
  if (ticks != static_cast<time_t>(-1) && localtime_r(&ticks, &local))
    return {local.tm_year + 1900, local.tm_yday};
  const wxDateTime::Tm tm = time.GetTm();
  return {tm.year, ZeroBasedDayOfYear(tm)};
}
}  // namespace

int CCalendarManager::LocalDayNumber(const wxDateTime& time)
{
  // Twice for every event a flush files: the C library would walk the
  // zone's rules each time.
  long long known = 0;
  if (local_clock::LocalDayNumber(time, known))
    return static_cast<int>(known);
  const LocalDay local = LocalDayOf(time);
  // Days from 1970 to 1 January of the year (proleptic Gregorian).
  const long long y = local.year - 1;
  const long long days = y * 365 + y / 4 - y / 100 + y / 400 - 719162;
  return static_cast<int>(days + local.day);
}

int CCalendarManager::DayNumberOf(const wxDateTime& dayStart)
{
  if (!m_NumberedDay.IsValid() || m_NumberedDay != dayStart)
  {
    m_NumberedDay = dayStart;
    m_DayNumber = LocalDayNumber(dayStart);
  }
  return m_DayNumber;
}

bool CCalendarManager::GetSpan(CalendarComponent* record, int* firstDay, int* lastDay)
{
  if (!record || !record->m_Component)
    return false;
  // A series' span reads its rule, which the flush after a large load
  // finds far out of the cache: it is kept with the series' state, which a
  // change to the item drops.
  ComponentSeries* series = Times(record).m_Series.get();
  if (series && series->m_SpanKnown)
  {
    *firstDay = series->m_SpanFirstDay;
    *lastDay = series->m_SpanLastDay;
    return true;
  }
  if (!WorkOutSpan(record, firstDay, lastDay))
    return false;
  if (series)
  {
    series->m_SpanKnown = true;
    series->m_SpanFirstDay = *firstDay;
    series->m_SpanLastDay = *lastDay;
  }
  return true;
}

bool CCalendarManager::WorkOutSpan(CalendarComponent* record, int* firstDay, int* lastDay)
{
  const ComponentTimes& times = Times(record);
  if (!times.m_Start.IsValid())
    return false;
  icalcomponent* component = record->m_Component.get();
  const wxDateTime end = times.m_End.IsValid() ? times.m_End : times.m_Start;
  *firstDay = LocalDayNumber(times.m_Start);
  *lastDay = LocalDayNumber(end);
  if (!times.m_Repeats)
  {
    // An all-day item without length takes its day.
    if (times.m_AllDay && end == times.m_Start)
      ++*lastDay;
    return true;
  }
  // An RDATE may lie before the start in what other programs write, and
  // after the rule's end.
  const bool dates = times.m_HasDates;
  if (dates)
  {
    const wxDateTime earliest = EarliestOccurrence(record);
    if (earliest.IsValid())
      *firstDay = std::min(*firstDay, LocalDayNumber(earliest));
  }
  --*firstDay;
  // A rule's UNTIL bounds it at once. The end of a COUNT is only known by
  // walking the rule, which a calendar's load cannot afford for each of its
  // series: it is bounded by counting whole periods where each of them
  // surely holds an occurrence, else filed as open; the query that lists
  // its last occurrence narrows it (NarrowSpan).
  *lastDay = CEventSpanIndex::c_Open;
  icalrecurrencetype rule;
  if (dates || !ReadRule(component, rule))
    return true;
  if (rule.freq == ICAL_YEARLY_RECURRENCE || rule.freq == ICAL_MONTHLY_RECURRENCE)
    NoteDayPattern(record->m_Times, rule, CTimeConverter::GetIcalTime(component, ICAL_DTSTART_PROPERTY));
  // Days over for a zone's shift and a move to a working day.
  const int over = static_cast<int>(times.m_ReachMs / 86400000) + 4;
  if (rule.count > 0)
  {
    const int counted = CountedRuleDays(rule, CTimeConverter::GetIcalTime(component, ICAL_DTSTART_PROPERTY));
    if (counted >= 0)
      *lastDay = LocalDayNumber(times.m_Start) + counted + over;
    return true;
  }
  if (icaltime_is_null_time(rule.until))
    return true;
  const wxDateTime until = CTimeConverter::DateTimeFromIcalTime(rule.until, CTimeConverter::FindTimeZone(record));
  // DTSTART is an occurrence whatever UNTIL says: an UNTIL before it still
  // leaves the start's own days.
  if (until.IsValid())
    *lastDay = std::max(LocalDayNumber(until), LocalDayNumber(end)) + over;
  return true;
}

void CCalendarManager::NarrowSpan(CalendarComponent* record)
{
  ComponentTimes& times = Times(record);
  if (times.m_SpanNarrowed || !times.m_Exhausted || !times.m_Series || times.m_Series->m_OccurrenceEnds.empty())
    return;
  times.m_SpanNarrowed = true;
  // An RDATE period may end after a later occurrence does.
  const std::vector<wxDateTime>& ends = times.m_Series->m_OccurrenceEnds;
  const wxDateTime latest = *std::max_element(ends.begin(), ends.end());
  m_EventsBySpan.Narrow(record, LocalDayNumber(latest) + 1);
}
