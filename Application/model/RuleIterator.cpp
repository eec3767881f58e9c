// The arithmetic repeats what libical's iterator does for the plain rules:
//   an occurrence after UNTIL (icaltime_compare) ends the walk, the first
//   one too;
//   COUNT counts what was handed out;
//   a moved start goes on from the first occurrence on or after it.
// tests/model/RuleIteratorTest.cpp walks both side by side.
#include "model/RuleIterator.h"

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
  int interval = 1;       // days between occurrences of a daily rule; 0: weekly
  unsigned weekdays = 0;  // of a weekly rule
  int countLeft = -1;     // -1: no COUNT
  bool done = false;

  // The first occurrence on or after `day`'s date.
  icaltimetype OnOrAfter(const icaltimetype& day) const
  {
    icaltimetype time = anchor;
    const int days = DaysBetween(anchor, day);
    if (days <= 0)
      return interval > 0 ? anchor : OnWeekday(anchor);
    if (interval > 0)
      return AddDays(anchor, (days + interval - 1) / interval * interval);
    return OnWeekday(AddDays(time, days));
  }

  icaltimetype OnWeekday(icaltimetype day) const
  {
    for (int i = 0; i < 7 && !(weekdays & (1u << icaltime_day_of_week(day))); ++i) day = AddDays(day, 1);
    return day;
  }
};

CRuleIterator::CRuleIterator() = default;
CRuleIterator::~CRuleIterator() = default;

namespace
{
// A zoned anchor whose wall time the zone skips (a spring gap): libical
// moves it, and every occurrence with it, by the gap.
bool InGap(const icaltimetype& anchor)
{
  icaltimezone* utc = icaltimezone_get_utc_timezone();
  if (anchor.is_date || !anchor.zone || anchor.zone == utc)
    return false;
  icaltimetype there = icaltime_convert_to_zone(anchor, utc);
  there = icaltime_convert_to_zone(there, const_cast<icaltimezone*>(anchor.zone));
  return there.hour != anchor.hour || there.minute != anchor.minute || there.day != anchor.day;
}
}  // namespace

bool CRuleIterator::IsPlain(const icalrecurrencetype& rule, const icaltimetype& anchor)
{
  if (icaltime_is_null_time(anchor) || !icaltime_is_valid_time(anchor) || InGap(anchor) || rule.interval < 1 ||
      Listed(rule.by_second) || Listed(rule.by_minute) || Listed(rule.by_hour) || Listed(rule.by_month_day) ||
      Listed(rule.by_year_day) || Listed(rule.by_week_no) || Listed(rule.by_month) || Listed(rule.by_set_pos) ||
      rule.rscale != nullptr || rule.skip != ICAL_SKIP_OMIT)
    return false;
  if (rule.freq == ICAL_DAILY_RECURRENCE)
    return !Listed(rule.by_day);
  // Every week only: weeks counted in steps would follow WKST.
  return rule.freq == ICAL_WEEKLY_RECURRENCE && rule.interval == 1 &&
         (!Listed(rule.by_day) || PlainWeekdays(rule) != 0);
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
  if (rule.freq == ICAL_DAILY_RECURRENCE)
    walk->interval = rule.interval;
  else
  {
    walk->interval = 0;
    walk->weekdays = Listed(rule.by_day) ? PlainWeekdays(rule) : 1u << icaltime_day_of_week(anchor);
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
  if (icaltime_compare(walk.next, start) < 0)
    walk.next = walk.OnOrAfter(AddDays(walk.next, walk.interval > 0 ? walk.interval : 1));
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
  walk.next = walk.interval > 0 ? AddDays(occurrence, walk.interval) : walk.OnWeekday(AddDays(occurrence, 1));
  return occurrence;
}
