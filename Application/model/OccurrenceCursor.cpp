// The walk over a recurrence set. libical's iterator expands the rule as
// RFC 5545 reads it (weeks counted from WKST, BYMONTH, BYSETPOS, days a
// month lacks skipped, COUNT and UNTIL as written), in the zone of the time
// the rule counts from. Three readings of RFC 5545 are ours, not its:
//   DTSTART not on the rule   libical: left out      here: the first occurrence
//   COUNT                     libical: rule's only   here: DTSTART counts as one
//   UNTIL before the rule's   libical: no occurrence here: DTSTART alone
//   first time after DTSTART
// RDATEs and the first occurrence are read once into one sorted list, which
// is merged with the rule's occurrences as they come.
#include "model/OccurrenceCursor.h"

#include <algorithm>

#include <libical/ical.h>

#include "model/RuleIterator.h"
#include "model/TimeConverter.h"
#include "util/Util.h"
#include "util/IcalWalk.h"

namespace
{
// Jump targets are the start of the day this many days before the wanted
// time, as written in the rule's own zone: no zone is more than 26 hours
// away from another, so nothing from a day before the wanted time is lost.
const int c_JumpMarginDays = 3;
// An item's RDATEs are read up to this many: a series kept as dates runs to
// a few hundred.
const int c_MaxDates = 20000;

bool DailyOrSlower(const icalrecurrencetype& rule)
{
  return rule.freq == ICAL_DAILY_RECURRENCE || rule.freq == ICAL_WEEKLY_RECURRENCE ||
         rule.freq == ICAL_MONTHLY_RECURRENCE || rule.freq == ICAL_YEARLY_RECURRENCE;
}

// Midnight of the day c_JumpMarginDays before `from`, as a time of the
// anchor's own kind and zone.
icaltimetype JumpTarget(const icaltimetype& anchor, const wxDateTime& from)
{
  // The days are counted back on the date's fields: only a date is wanted,
  // and moving a local time by days costs several conversions of the zone,
  // once for each series a first view after a load lists.
  const wxDateTime::Tm tm = from.GetTm();
  icaltimetype target = anchor;
  target.year = tm.year;
  target.month = tm.mon + 1;
  target.day = tm.mday;
  target.hour = target.minute = target.second = 0;
  icaltime_adjust(&target, -c_JumpMarginDays, 0, 0, 0);
  return target;
}

// A new iterator over the rule, moved on to near `from` when it can jump
// there (invalid `from`: from the first occurrence). Null when libical
// takes the rule for one without occurrences.
std::unique_ptr<CRuleIterator> NewIterator(const icalrecurrencetype& rule, const icaltimetype& anchor,
                                           const wxDateTime& from, bool& jumped)
{
  jumped = false;
  std::unique_ptr<CRuleIterator> iterator = CRuleIterator::Make(rule, anchor);
  if (!iterator || !from.IsValid() || !COccurrenceCursor::CanJump(rule))
    return iterator;
  const icaltimetype target = JumpTarget(anchor, from);
  if (icaltime_compare(target, anchor) <= 0)
    return iterator;
  if (iterator->SetStart(target))
  {
    jumped = true;
    return iterator;
  }
  return CRuleIterator::Make(rule, anchor);
}

// BYDAY=MO,TU,WE,TH,FR with the first or last position: the user's first or
// last working day of the month (1 or -1; 0 for any other rule). libical
// knows only Saturday and Sunday as weekend days; the user's own ones move
// the day within its month.
int WorkingDayPosition(const icalrecurrencetype& rule)
{
  if (rule.freq != ICAL_MONTHLY_RECURRENCE)
    return 0;
  for (int i = 0; i < 5; ++i)
    if (rule.by_day[i] == ICAL_RECURRENCE_ARRAY_MAX ||
        icalrecurrencetype_day_day_of_week(rule.by_day[i]) != static_cast<icalrecurrencetype_weekday>(i + 2))
      return 0;
  const int position = rule.by_set_pos[0] != ICAL_RECURRENCE_ARRAY_MAX ? rule.by_set_pos[0]
                                                                        : icalrecurrencetype_day_position(rule.by_day[0]);
  return position == 1 || position == -1 ? position : 0;
}

wxDateTime UsersWorkingDay(const wxDateTime& occurrence, int position, int weekendDays)
{
  wxDateTime day = occurrence;
  day.SetDay(position > 0 ? 1 : wxDateTime::GetNumberOfDays(day.GetMonth(), day.GetYear()));
  // Seven steps reach any weekday; when every day is a weekend day the
  // rule's own day stays.
  for (int i = 0; i < 7; ++i)
  {
    if (!CUtil::IsWeekend(day, weekendDays))
      return day;
    CUtil::AddDays(day, position > 0 ? 1 : -1);
  }
  return occurrence;
}

bool Earlier(const Occurrence& a, const Occurrence& b)
{
  return a.start < b.start;
}

// Whether a rule that gives no occurrence has some once its UNTIL no longer
// bounds it: it is a sound rule whose first time after the anchor comes
// after UNTIL (an alternate Tuesday from a Wednesday start with UNTIL in
// the days between), and the anchor alone is the set. One without any at
// all (30 February) is broken.
bool BoundedBeforeItsFirst(const icalrecurrencetype& rule, const icaltimetype& anchor)
{
  if (icaltime_is_null_time(rule.until))
    return false;
  icalrecurrencetype unbounded = rule;
  unbounded.until = icaltime_null_time();
  const std::unique_ptr<CRuleIterator> iterator = CRuleIterator::Make(unbounded, anchor);
  return iterator && !icaltime_is_null_time(iterator->Next());
}
}  // namespace

bool COccurrenceCursor::CanJump(const icalrecurrencetype& rule)
{
  return rule.count <= 0 && DailyOrSlower(rule);
}

COccurrenceCursor::COccurrenceCursor(icalcomponent* component, const icalrecurrencetype& rule,
                                     const icaltimetype& anchor, icaltimezone* zone, const wxDateTime& from,
                                     int weekendDays)
    : m_Anchor(anchor), m_CanJump(CanJump(rule)), m_Zone(zone), m_WorkingDayPosition(WorkingDayPosition(rule)),
      m_WeekendDays(weekendDays)
{
  if (icaltime_is_null_time(anchor))
    return;
  const bool hasRule = rule.freq != ICAL_NO_RECURRENCE;
  bool firstLeftOut = !hasRule;
  if (hasRule)
  {
    m_Iterator = NewIterator(rule, anchor, from, m_Jumped);
    m_RuleDone = !m_Iterator;
    m_CountLeft = rule.count > 0 ? rule.count : -1;
  }
  if (m_Iterator && !m_Jumped)
  {
    // A rule libical finds no occurrence in is a broken one, not a single
    // one, unless its UNTIL is what cut it (below).
    const icaltimetype first = m_Iterator->Next();
    if (icaltime_is_null_time(first))
      m_RuleDone = true;
    else
    {
      firstLeftOut = icaltime_compare(first, anchor) != 0;
      if (firstLeftOut && m_CountLeft > 0)
        --m_CountLeft;
      if (m_CountLeft == 0)
        m_RuleDone = true;
      else
      {
        if (m_CountLeft > 0)
          --m_CountLeft;
        m_HavePeek = ConvertOfRule(first, m_Peek.start);
      }
    }
  }
  // libical leaves the anchor out when the rule's own times all lie past
  // UNTIL, or makes no walk when UNTIL comes before the anchor; the anchor
  // still counts, as the first occurrence.
  if (hasRule && m_RuleDone && !m_Jumped && BoundedBeforeItsFirst(rule, anchor))
    firstLeftOut = true;
  wxDateTime skipBefore;
  // Only dates are skipped: a walk without them moves no time.
  if (m_Jumped && component)
  {
    skipBefore = from;
    CUtil::AddDays(skipBefore, -c_JumpMarginDays - 1);
  }
  else if (firstLeftOut)
  {
    Occurrence first;
    if (Convert(anchor, first.start))
      m_Dates.push_back(first);
  }
  ReadDates(component, anchor, skipBefore);
}

COccurrenceCursor::~COccurrenceCursor() = default;

bool COccurrenceCursor::JumpTo(const wxDateTime& from)
{
  if (!m_CanJump || !m_Iterator || !m_Iterator->IsArithmetic() || m_RuleDone || !from.IsValid() ||
      m_NextDate < m_Dates.size())
    return false;
  const icaltimetype target = JumpTarget(m_Anchor, from);
  if (icaltime_compare(target, m_Anchor) <= 0 || !m_Iterator->SetStart(target))
    return false;
  // As a cursor made with this `from`: nothing read before it is kept.
  m_Jumped = true;
  m_HavePeek = false;
  m_Dates.clear();
  m_NextDate = 0;
  m_Last = wxDefaultDateTime;
  return true;
}

bool COccurrenceCursor::Convert(const icaltimetype& time, wxDateTime& out) const
{
  out = CTimeConverter::DateTimeFromIcalTime(time, m_Zone);
  return out.IsValid();
}

bool COccurrenceCursor::ConvertOfRule(const icaltimetype& time, wxDateTime& out) const
{
  if (!Convert(time, out))
    return false;
  if (m_WorkingDayPosition)
    out = UsersWorkingDay(out, m_WorkingDayPosition, m_WeekendDays);
  return true;
}

void COccurrenceCursor::ReadDates(icalcomponent* component, const icaltimetype& anchor, const wxDateTime& skipBefore)
{
  if (!component || !icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY))
    return;
  // The dates are DTSTART's; a walk over a task's due times moves them
  // along with it.
  wxTimeSpan shift;
  const icaltimetype start = CTimeConverter::GetIcalTime(component, ICAL_DTSTART_PROPERTY);
  wxDateTime startTime, anchorTime;
  if (!icaltime_is_null_time(start) && Convert(start, startTime) && Convert(anchor, anchorTime))
    shift = anchorTime - startTime;
  int read = 0;
  for (icalproperty* property : ical_walk::Properties(component, ICAL_RDATE_PROPERTY))
  {
    if (read++ >= c_MaxDates)
      break;
    const icaldatetimeperiodtype value = icalproperty_get_rdate(property);
    const bool period = icaltime_is_null_time(value.time);
    icaltimetype begin = CTimeConverter::WithPropertyZone(component, property, period ? value.period.start : value.time);
    Occurrence date;
    if (icaltime_is_null_time(begin) || !Convert(begin, date.start))
      continue;
    if (period)
    {
      // A period's end, else its duration, gives this one its own length.
      const icaltimetype end = CTimeConverter::WithPropertyZone(component, property, value.period.end);
      if (!icaltime_is_null_time(end))
        Convert(end, date.end);
      else
        date.end = date.start + wxTimeSpan::Seconds(icaldurationtype_as_int(value.period.duration));
      if (date.end.IsValid() && date.end < date.start)
        date.end = wxDefaultDateTime;
      if (date.end.IsValid())
        date.end += shift;
    }
    date.start += shift;
    if (!skipBefore.IsValid() || date.start >= skipBefore)
      m_Dates.push_back(date);
  }
  std::stable_sort(m_Dates.begin(), m_Dates.end(), Earlier);
}

bool COccurrenceCursor::NextOfRule(Occurrence& next, int& steps)
{
  while (!m_RuleDone && steps < c_MaxSteps)
  {
    ++steps;
    const icaltimetype time = m_CountLeft == 0 ? icaltime_null_time() : m_Iterator->Next();
    if (icaltime_is_null_time(time))
    {
      m_RuleDone = true;
      break;
    }
    if (m_CountLeft > 0)
      --m_CountLeft;
    next.end = wxDefaultDateTime;
    if (ConvertOfRule(time, next.start))
      return true;
  }
  return false;
}

bool COccurrenceCursor::Next(Occurrence& next, int& steps)
{
  while (steps < c_MaxSteps)
  {
    if (!m_HavePeek)
      m_HavePeek = NextOfRule(m_Peek, steps);
    // Cut short by the limit, the rule may still come before the next date.
    if (!m_HavePeek && !m_RuleDone)
      return false;
    Occurrence candidate;
    if (m_NextDate < m_Dates.size() && (!m_HavePeek || m_Dates[m_NextDate].start < m_Peek.start))
    {
      candidate = m_Dates[m_NextDate++];
      ++steps;
    }
    else if (m_HavePeek)
    {
      candidate = m_Peek;
      m_HavePeek = false;
    }
    else
      return false;
    // One start is one occurrence, whether the rule or a date gives it; the
    // list stays in order.
    if (m_Last.IsValid() && candidate.start <= m_Last)
      continue;
    m_Last = candidate.start;
    next = candidate;
    return true;
  }
  return false;
}
