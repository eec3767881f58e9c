// The plain rules: daily without BY parts, weekly on plain weekdays (weeks
// counted from WKST), monthly on one day every month has, yearly on the anchor's
// day (not 29 February); and the rules of weekdays in a month: monthly on
// BYDAY (with or without positions, "2TU", "-1FR") and a BYSETPOS picking
// from the month's days, yearly on BYDAY within BYMONTH months. The
// arithmetic repeats what libical's iterator does for them:
//   an occurrence after UNTIL (icaltime_compare) ends the walk, the first
//   one too;
//   COUNT counts what was handed out;
//   a moved start goes on from the first occurrence on or after it;
//   a month without the asked-for weekday ("5FR") has no occurrence;
//   days of the first month before the anchor are left out, and so is the
//   anchor when it is not on the rule.
// Every occurrence is at the anchor's wall-clock time of its day, also on a
// day that skips that time: libical's own walk is held to that too.
// tests/model/RuleIteratorTest.cpp walks both side by side.
#include "model/RuleIterator.h"

#include <algorithm>
#include <vector>

#include <libical/ical.h>

#include "util/CalendarDay.h"

namespace
{
bool Listed(const short* list)
{
  return list[0] != ICAL_RECURRENCE_ARRAY_MAX;
}

// Weekday bits (1 << day, day 1 = Sunday) of a BYDAY of plain weekdays; 0
// when a day carries a position or the list is empty.
unsigned PlainWeekdays(const icalrecurrencetype& rule)
{
  unsigned bits = 0;
  for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
  {
    if (icalrecurrencetype_day_position(rule.by_day[i]) != 0)
      return 0;
    bits |= 1u << static_cast<int>(icalrecurrencetype_day_day_of_week(rule.by_day[i]));
  }
  return bits;
}

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and
// back: the walk's date steps are integer arithmetic, where libical's
// helpers go through a Julian-day routine for each step.
long long DayNumber(const icaltimetype& time)
{
  return calendar_day::DayNumber(time.year, time.month, time.day);
}

void SetDate(icaltimetype& time, long long number)
{
  calendar_day::DateOfDay(number, time.year, time.month, time.day);
}

// Whole days from a to b (dates of the same calendar).
int DaysBetween(const icaltimetype& a, const icaltimetype& b)
{
  return static_cast<int>(DayNumber(b) - DayNumber(a));
}

icaltimetype AddDays(icaltimetype time, int days)
{
  SetDate(time, DayNumber(time) + days);
  return time;
}

// 1 = Sunday, as icaltime_day_of_week, which counts dates before the
// Gregorian reform in the Julian calendar: those stay libical's.
int DayOfWeek(const icaltimetype& time)
{
  if (time.year < 1600)
    return icaltime_day_of_week(time);
  // 1 January 1970 was a Thursday.
  return static_cast<int>(((DayNumber(time) + 4) % 7 + 7) % 7) + 1;
}

int DayOfWeek(long long number)
{
  // DayNumber of 1 January 1600.
  static const long long c_ReformDone = -135140;
  if (number < c_ReformDone)
  {
    icaltimetype time = icaltime_null_date();
    SetDate(time, number);
    return icaltime_day_of_week(time);
  }
  return static_cast<int>(((number + 4) % 7 + 7) % 7) + 1;
}

// Whether `next` (of the anchor's kind and zone) comes after UNTIL, as
// icaltime_compare orders them: its conversions to UTC move each date by
// less than a day, so dates three days apart compare by their dates alone.
bool AfterUntil(const icaltimetype& next, const icaltimetype& until, long long untilDay)
{
  const long long gap = DayNumber(next) - untilDay;
  if (gap >= 3)
    return true;
  if (gap <= -3)
    return false;
  return icaltime_compare(next, until) > 0;
}

// A year libical's iterator does not walk past.
const int c_LastYear = 2582;

// Positions a weekday can have in a month, and in a month's set of days.
const int c_MaxWeekdayPosition = 5;
const int c_MaxSetPosition = 31;

bool IsLeapYear(int year)
{
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// 1 = Sunday, as icaltime_day_of_week.
int WeekdayOfFirst(int year, int month)
{
  icaltimetype first = icaltime_null_date();
  first.year = year, first.month = month, first.day = 1;
  return DayOfWeek(first);
}

// Whether every BYDAY entry is a weekday with a position a month can have.
bool MonthWeekdays(const icalrecurrencetype& rule)
{
  if (!Listed(rule.by_day))
    return false;
  for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
  {
    const int position = icalrecurrencetype_day_position(rule.by_day[i]);
    if (position < -c_MaxWeekdayPosition || position > c_MaxWeekdayPosition)
      return false;
  }
  return true;
}

bool SetPositionsInMonth(const icalrecurrencetype& rule)
{
  for (int i = 0; i < ICAL_BY_SETPOS_SIZE && rule.by_set_pos[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
    if (rule.by_set_pos[i] == 0 || rule.by_set_pos[i] < -c_MaxSetPosition || rule.by_set_pos[i] > c_MaxSetPosition)
      return false;
  return true;
}

// Bits (1 << month) of a BYMONTH of the twelve Gregorian months; 0 when one
// is another calendar's (a leap month).
unsigned MonthBits(const icalrecurrencetype& rule)
{
  unsigned bits = 0;
  for (int i = 0; i < ICAL_BY_MONTH_SIZE && rule.by_month[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
  {
    if (rule.by_month[i] < 1 || rule.by_month[i] > 12)
      return 0;
    bits |= 1u << rule.by_month[i];
  }
  return bits;
}
}  // namespace

struct CRuleIterator::Walk
{
  icaltimetype anchor;
  icaltimetype until;
  bool hasUntil = false;
  long long untilDay = 0;  // DayNumber of UNTIL's date
  icaltimetype next;      // the next occurrence to hand out
  int days = 0;           // days between occurrences of a daily rule
  unsigned weekdays = 0;  // of a weekly rule
  int weeks = 1;          // weeks between its counted weeks
  icaltimetype weekOne;   // the first day of the anchor's week (WKST), at the anchor's time
  int months = 0;         // months between occurrences of a monthly or yearly rule
  int monthDay = 0;       // its day of the month
  // A rule of weekdays in a month: its BYDAY entries and BYSETPOS, the
  // months counted (every `months` from the anchor's) and of them the
  // BYMONTH ones (bits 1 << month; all when monthBits is 0).
  std::vector<short> byDay;
  std::vector<short> setPositions;
  unsigned monthBits = 0;
  int countLeft = -1;     // -1: no COUNT
  bool done = false;
  // The days (bit 1 << day) of the month worked out last.
  mutable int cachedYear = 0, cachedMonth = 0;
  mutable unsigned cachedDays = 0;

  bool WeekdaysInMonth() const { return !byDay.empty(); }

  // The rule's days of one month, as bits 1 << day.
  unsigned DaysOf(int year, int month) const
  {
    if (year == cachedYear && month == cachedMonth)
      return cachedDays;
    const int length = DaysInMonth(year, month);
    const int firstWeekday = WeekdayOfFirst(year, month);
    unsigned days = 0;
    for (short entry : byDay)
    {
      const int weekday = static_cast<int>(icalrecurrencetype_day_day_of_week(entry));
      const int position = icalrecurrencetype_day_position(entry);
      const int first = 1 + (weekday - firstWeekday + 7) % 7;
      const int last = first + (length - first) / 7 * 7;
      if (position == 0)
        for (int day = first; day <= length; day += 7) days |= 1u << day;
      else if (position > 0 && first + 7 * (position - 1) <= length)
        days |= 1u << (first + 7 * (position - 1));
      else if (position < 0 && last + 7 * (position + 1) >= 1)
        days |= 1u << (last + 7 * (position + 1));
    }
    if (!setPositions.empty())
      days = PickSetPositions(days);
    cachedYear = year, cachedMonth = month, cachedDays = days;
    return days;
  }

  // Of the month's days (in order), the ones BYSETPOS names.
  unsigned PickSetPositions(unsigned days) const
  {
    int list[32];
    int count = 0;
    for (int day = 1; day <= 31; ++day)
      if (days & (1u << day))
        list[count++] = day;
    unsigned picked = 0;
    for (short position : setPositions)
    {
      const int index = position > 0 ? position - 1 : count + position;
      if (index >= 0 && index < count)
        picked |= 1u << list[index];
    }
    return picked;
  }

  // The first of the rule's days on or after `from`'s date, in a month from
  // the anchor's on; one past c_LastYear when there is none.
  icaltimetype OnWeekdayInMonth(const icaltimetype& from) const
  {
    int step = std::max(0, (from.year - anchor.year) * 12 + from.month - anchor.month);
    for (;; ++step)
    {
      const int month = anchor.month - 1 + step;
      icaltimetype time = anchor;
      time.year = anchor.year + month / 12;
      time.month = month % 12 + 1;
      if (time.year > c_LastYear)
        return time;
      // A yearly rule counts every `months / 12` years from the anchor's,
      // in its BYMONTH months; a monthly one every `months` months.
      if (monthBits ? !(monthBits & (1u << time.month)) || (time.year - anchor.year) % (months / 12) != 0
                    : step % months != 0)
        continue;
      unsigned days = DaysOf(time.year, time.month);
      // In the month of `from`, only its day and later ones.
      if (time.year == from.year && time.month == from.month)
        days &= ~((1u << from.day) - 1);
      if (days)
      {
        time.day = __builtin_ctz(days);
        return time;
      }
    }
  }

  // The first occurrence on or after `day`'s date (and on or after the anchor).
  icaltimetype OnOrAfter(const icaltimetype& day) const
  {
    const int span = std::max(0, DaysBetween(anchor, day));
    if (WeekdaysInMonth())
      return OnWeekdayInMonth(span > 0 ? day : anchor);
    if (days > 0)
      return AddDays(anchor, (span + days - 1) / days * days);
    if (weekdays)
      return OnWeekday(AddDays(anchor, span));
    const icaltimetype& from = span > 0 ? day : anchor;
    int step = std::max(0, ((from.year - anchor.year) * 12 + from.month - anchor.month) / months);
    icaltimetype time = InMonth(step);
    while (DateBefore(time, from)) time = InMonth(++step);
    return time;
  }

  // The first day from `day` on that is one of the rule's weekdays in a
  // week the rule counts (every `weeks` weeks from the anchor's week,
  // weeks starting on WKST).
  icaltimetype OnWeekday(icaltimetype day) const
  {
    // Counted in day numbers, the date made once at the end.
    const long long first = DayNumber(weekOne);
    long long number = DayNumber(day);
    // Past one counted week and the weeks it leaves out, every day has been seen.
    for (int i = 0; i < 7 * weeks + 7; ++i)
    {
      const long long week = (number - first) / 7;
      if (week % weeks != 0)
        number = first + (week / weeks + 1) * weeks * 7;
      if (weekdays & (1u << DayOfWeek(number)))
        break;
      ++number;
    }
    SetDate(day, number);
    return day;
  }

  // monthDay of the step'th month the rule counts.
  icaltimetype InMonth(int step) const
  {
    icaltimetype time = anchor;
    const int month = anchor.month - 1 + step * months;
    time.year = anchor.year + month / 12;
    time.month = month % 12 + 1;
    time.day = monthDay;
    return time;
  }

  static bool DateBefore(const icaltimetype& a, const icaltimetype& b)
  {
    return a.year != b.year ? a.year < b.year : a.month != b.month ? a.month < b.month : a.day < b.day;
  }
};

CRuleIterator::CRuleIterator() = default;
CRuleIterator::~CRuleIterator() = default;

namespace
{
// Every occurrence of a rule of days or longer steps without BYHOUR,
// BYMINUTE or BYSECOND is at the anchor's wall-clock time of its own day
// (RFC 5545 §3.3.10); a day that skips that time reads it as any skipped
// time is read, when it is converted. libical's iterator moves such a time
// past the gap and keeps it moved: the day after the spring change would
// show 03:30 for 02:30.
bool KeepsAnchorsTime(const icalrecurrencetype& rule, const icaltimetype& anchor)
{
  const bool days = rule.freq == ICAL_DAILY_RECURRENCE || rule.freq == ICAL_WEEKLY_RECURRENCE ||
                    rule.freq == ICAL_MONTHLY_RECURRENCE || rule.freq == ICAL_YEARLY_RECURRENCE;
  return days && !anchor.is_date && anchor.zone && !icaltime_is_utc(anchor) && !Listed(rule.by_hour) &&
         !Listed(rule.by_minute) && !Listed(rule.by_second);
}
}  // namespace

bool CRuleIterator::IsPlain(const icalrecurrencetype& rule, const icaltimetype& anchor)
{
  if (icaltime_is_null_time(anchor) || !icaltime_is_valid_time(anchor) || rule.interval < 1 ||
      Listed(rule.by_second) || Listed(rule.by_minute) || Listed(rule.by_hour) || Listed(rule.by_year_day) ||
      Listed(rule.by_week_no) || rule.rscale != nullptr || rule.skip != ICAL_SKIP_OMIT)
    return false;
  const bool byMonthDay = Listed(rule.by_month_day);
  // Weekdays in a month: monthly, or yearly within its BYMONTH months
  // (where libical reads BYDAY positions in the month, and BYSETPOS would
  // pick from the whole year).
  if (rule.freq == ICAL_MONTHLY_RECURRENCE && MonthWeekdays(rule) && !byMonthDay)
    return !Listed(rule.by_month) && SetPositionsInMonth(rule);
  if (rule.freq == ICAL_YEARLY_RECURRENCE && MonthWeekdays(rule) && !byMonthDay)
    return MonthBits(rule) != 0 && !Listed(rule.by_set_pos);
  if (Listed(rule.by_month) || Listed(rule.by_set_pos))
    return false;
  switch (rule.freq)
  {
    case ICAL_DAILY_RECURRENCE:
      return !byMonthDay && !Listed(rule.by_day);
    case ICAL_WEEKLY_RECURRENCE:
      return !byMonthDay && (!Listed(rule.by_day) || PlainWeekdays(rule) != 0);
    case ICAL_MONTHLY_RECURRENCE:
      // One day that every month has.
      if (Listed(rule.by_day))
        return false;
      if (byMonthDay)
        return rule.by_month_day[1] == ICAL_RECURRENCE_ARRAY_MAX && rule.by_month_day[0] >= 1 &&
               rule.by_month_day[0] <= 28;
      return anchor.day <= 28;
    case ICAL_YEARLY_RECURRENCE:
      return !byMonthDay && !Listed(rule.by_day) && !(anchor.month == 2 && anchor.day == 29);
    default:
      return false;
  }
}

std::unique_ptr<CRuleIterator> CRuleIterator::Make(const icalrecurrencetype& rule, const icaltimetype& anchor,
                                                   bool arithmetic)
{
  std::unique_ptr<CRuleIterator> made(new CRuleIterator);
  if (!arithmetic || !IsPlain(rule, anchor))
  {
    made->m_Library.reset(icalrecur_iterator_new(rule, anchor));
    if (KeepsAnchorsTime(rule, anchor))
    {
      made->m_AnchorHour = anchor.hour;
      made->m_AnchorMinute = anchor.minute;
      made->m_AnchorSecond = anchor.second;
    }
    return made->m_Library ? std::move(made) : nullptr;
  }
  auto walk = std::make_unique<Walk>();
  walk->anchor = anchor;
  walk->until = rule.until;
  walk->hasUntil = !icaltime_is_null_time(rule.until);
  walk->untilDay = walk->hasUntil ? DayNumber(rule.until) : 0;
  switch (rule.freq)
  {
    case ICAL_DAILY_RECURRENCE:
      walk->days = rule.interval;
      break;
    case ICAL_WEEKLY_RECURRENCE:
    {
      walk->weekdays = Listed(rule.by_day) ? PlainWeekdays(rule) : 1u << DayOfWeek(anchor);
      walk->weeks = rule.interval;
      const int weekStart = rule.week_start == ICAL_NO_WEEKDAY ? ICAL_MONDAY_WEEKDAY : rule.week_start;
      walk->weekOne = AddDays(anchor, -((DayOfWeek(anchor) - weekStart + 7) % 7));
      break;
    }
    default:
      walk->months = rule.freq == ICAL_YEARLY_RECURRENCE ? 12 * rule.interval : rule.interval;
      walk->monthDay = Listed(rule.by_month_day) ? rule.by_month_day[0] : anchor.day;
      if (Listed(rule.by_day))
      {
        for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
          walk->byDay.push_back(rule.by_day[i]);
        for (int i = 0; i < ICAL_BY_SETPOS_SIZE && rule.by_set_pos[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
          walk->setPositions.push_back(rule.by_set_pos[i]);
        walk->monthBits = rule.freq == ICAL_YEARLY_RECURRENCE ? MonthBits(rule) : 0;
      }
      break;
  }
  walk->countLeft = rule.count > 0 ? rule.count : -1;
  walk->next = walk->OnOrAfter(anchor);
  made->m_Walk = std::move(walk);
  return made;
}

bool CRuleIterator::SetStart(const icaltimetype& start)
{
  if (m_Library)
    return icalrecur_iterator_set_start(m_Library.get(), start) != 0;
  Walk& walk = *m_Walk;
  if (walk.countLeft >= 0)
    return false;
  walk.next = walk.OnOrAfter(start);
  // On the start's day but earlier in it.
  if (icaltime_compare(walk.next, start) < 0)
    walk.next = walk.OnOrAfter(AddDays(walk.next, 1));
  return true;
}

icaltimetype CRuleIterator::Next()
{
  if (m_Library)
  {
    icaltimetype next = icalrecur_iterator_next(m_Library.get());
    if (m_AnchorHour >= 0 && !icaltime_is_null_time(next))
    {
      next.hour = m_AnchorHour;
      next.minute = m_AnchorMinute;
      next.second = m_AnchorSecond;
    }
    return next;
  }
  Walk& walk = *m_Walk;
  if (walk.done || walk.countLeft == 0 || walk.next.year > c_LastYear ||
      (walk.hasUntil && AfterUntil(walk.next, walk.until, walk.untilDay)))
  {
    walk.done = true;
    return icaltime_null_time();
  }
  if (walk.countLeft > 0)
    --walk.countLeft;
  const icaltimetype occurrence = walk.next;
  walk.next = walk.days > 0 ? AddDays(occurrence, walk.days)
              : walk.weekdays ? walk.OnWeekday(AddDays(occurrence, 1))
                              : walk.OnOrAfter(AddDays(occurrence, 1));
  return occurrence;
}
