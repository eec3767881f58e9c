// The plain rules: daily without BY parts, weekly on plain weekdays (weeks
// counted from WKST), monthly on one day every month has, yearly on the anchor's
// day (not 29 February). The arithmetic repeats what libical's iterator
// does for them:
//   an occurrence after UNTIL (icaltime_compare) ends the walk, the first
//   one too;
//   COUNT counts what was handed out;
//   a moved start goes on from the first occurrence on or after it.
// tests/model/RuleIteratorTest.cpp walks both side by side.
#include "model/RuleIterator.h"

#include <algorithm>

#include <libical/ical.h>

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

// Whole days from a to b (dates of the same calendar).
int DaysBetween(const icaltimetype& a, const icaltimetype& b)
{
  return icaltime_day_of_year(b) - icaltime_day_of_year(a) +
         (b.year - a.year) * 365 + ((b.year - 1) / 4 - (a.year - 1) / 4) - ((b.year - 1) / 100 - (a.year - 1) / 100) +
         ((b.year - 1) / 400 - (a.year - 1) / 400);
}

icaltimetype AddDays(icaltimetype time, int days)
{
  icaltime_adjust(&time, days, 0, 0, 0);
  return time;
}

// A year libical's iterator does not walk past.
const int c_LastYear = 2582;
}  // namespace

struct CRuleIterator::Walk
{
  icaltimetype anchor;
  icaltimetype until;
  icaltimetype next;      // the next occurrence to hand out
  int days = 0;           // days between occurrences of a daily rule
  unsigned weekdays = 0;  // of a weekly rule
  int weeks = 1;          // weeks between its counted weeks
  icaltimetype weekOne;   // the first day of the anchor's week (WKST), at the anchor's time
  int months = 0;         // months between occurrences of a monthly or yearly rule
  int monthDay = 0;       // its day of the month
  int countLeft = -1;     // -1: no COUNT
  bool done = false;

  // The first occurrence on or after `day`'s date (and on or after the anchor).
  icaltimetype OnOrAfter(const icaltimetype& day) const
  {
    const int span = std::max(0, DaysBetween(anchor, day));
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
    // Past one counted week and the weeks it leaves out, every day has been seen.
    for (int i = 0; i < 7 * weeks + 7; ++i)
    {
      const int week = DaysBetween(weekOne, day) / 7;
      if (week % weeks != 0)
        day = AddDays(weekOne, (week / weeks + 1) * weeks * 7);
      if (weekdays & (1u << icaltime_day_of_week(day)))
        return day;
      day = AddDays(day, 1);
    }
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
// A zoned wall time in the small hours, where zones shift their clocks:
// an occurrence that a spring gap skips is moved by libical, and after a
// moved start by a different amount than on a walk from the first
// occurrence. Such rules stay libical's, whatever it answers.
bool NearAShift(const icaltimetype& anchor)
{
  return !anchor.is_date && anchor.zone && anchor.zone != icaltimezone_get_utc_timezone() && anchor.hour < 4;
}
}  // namespace

bool CRuleIterator::IsPlain(const icalrecurrencetype& rule, const icaltimetype& anchor)
{
  if (icaltime_is_null_time(anchor) || !icaltime_is_valid_time(anchor) || NearAShift(anchor) || rule.interval < 1 ||
      Listed(rule.by_second) || Listed(rule.by_minute) || Listed(rule.by_hour) || Listed(rule.by_year_day) ||
      Listed(rule.by_week_no) || Listed(rule.by_month) || Listed(rule.by_set_pos) || rule.rscale != nullptr ||
      rule.skip != ICAL_SKIP_OMIT)
    return false;
  const bool byMonthDay = Listed(rule.by_month_day);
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
    return made->m_Library ? std::move(made) : nullptr;
  }
  auto walk = std::make_unique<Walk>();
  walk->anchor = anchor;
  walk->until = rule.until;
  switch (rule.freq)
  {
    case ICAL_DAILY_RECURRENCE:
      walk->days = rule.interval;
      break;
    case ICAL_WEEKLY_RECURRENCE:
    {
      walk->weekdays = Listed(rule.by_day) ? PlainWeekdays(rule) : 1u << icaltime_day_of_week(anchor);
      walk->weeks = rule.interval;
      const int weekStart = rule.week_start == ICAL_NO_WEEKDAY ? ICAL_MONDAY_WEEKDAY : rule.week_start;
      walk->weekOne = AddDays(anchor, -((icaltime_day_of_week(anchor) - weekStart + 7) % 7));
      break;
    }
    default:
      walk->months = rule.freq == ICAL_YEARLY_RECURRENCE ? 12 * rule.interval : rule.interval;
      walk->monthDay = Listed(rule.by_month_day) ? rule.by_month_day[0] : anchor.day;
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
    return icalrecur_iterator_next(m_Library.get());
  Walk& walk = *m_Walk;
  if (walk.done || walk.countLeft == 0 || walk.next.year > c_LastYear ||
      (!icaltime_is_null_time(walk.until) && icaltime_compare(walk.next, walk.until) > 0))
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
