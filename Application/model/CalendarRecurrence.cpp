// End, due and alarm times and the walk over recurrences.
//
// Occurrences are libical's: its iterator expands every rule as RFC 5545
// reads it (weeks counted from WKST, BYMONTH, BYSETPOS, days a month lacks
// skipped, COUNT and UNTIL as written), in the zone of the time the rule
// counts from, and each occurrence then becomes the program's time. A walk
// that only needs occurrences near some day jumps there first
// (icalrecur_iterator_set_start, which keeps the rule's alignment), so a
// query costs about the same for an item that began yesterday and one that
// began thirty years ago. A rule with COUNT cannot jump: it is counted from
// its start, which COUNT itself bounds.
#include "model/CalendarManager.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <libical/ical.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "model/TimeConverter.h"
#include "util/AlarmProgram.h"
#include "util/Log.h"
#include "util/Clock.h"
#include "util/Util.h"
#include "util/IcalWalk.h"

namespace
{
// One walk over a rule stops after this many occurrences: an hourly rule
// walked this far covers two years, a daily one half a century.
const int c_MaxSteps = 20000;
// A rule's last occurrence is counted out up to this COUNT; a longer plain
// daily or weekly rule is counted by arithmetic, any other is taken as
// repeating without end.
const int c_MaxCountedOccurrences = 5000;
// Jump targets are the start of the day this many days before the wanted
// time, as written in the rule's own zone: no zone is more than 26 hours
// away from another, so nothing from a day before the wanted time is lost.
const int c_JumpMarginDays = 3;
// A day query lists occurrences this far beyond its day: a month view asks
// for the following days next.
const int c_LookAheadDays = 42;
// A list of occurrences far behind what is asked for is started again.
const size_t c_MaxKeptOccurrences = 4096;
const wxLongLong_t c_AlmostADayMs = 86399000;

// The toolkit adds a date span through a 16-bit day of the month, so long
// jumps go in steps it can hold.
const int c_MaxDaysPerStep = 20000;

wxDateTime AddDays(wxDateTime date, int days)
{
  while (date.IsValid() && days != 0)
  {
    const int step = std::max(-c_MaxDaysPerStep, std::min(c_MaxDaysPerStep, days));
    date.Add(wxDateSpan::Days(step));
    days -= step;
  }
  return date;
}

int RuleInterval(const icalrecurrencetype& rule)
{
  return rule.interval > 0 ? rule.interval : 1;
}

bool IsEvent(icalcomponent* component)
{
  return icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT;
}

bool IsTask(icalcomponent* component)
{
  return icalcomponent_isa(component) == ICAL_VTODO_COMPONENT;
}

bool HasEntry(const short* list)
{
  return list[0] != ICAL_RECURRENCE_ARRAY_MAX;
}

bool HasByParts(const icalrecurrencetype& rule)
{
  return HasEntry(rule.by_second) || HasEntry(rule.by_minute) || HasEntry(rule.by_hour) || HasEntry(rule.by_day) ||
         HasEntry(rule.by_month_day) || HasEntry(rule.by_year_day) || HasEntry(rule.by_week_no) ||
         HasEntry(rule.by_month) || HasEntry(rule.by_set_pos);
}

bool DailyOrSlower(const icalrecurrencetype& rule)
{
  return rule.freq == ICAL_DAILY_RECURRENCE || rule.freq == ICAL_WEEKLY_RECURRENCE ||
         rule.freq == ICAL_MONTHLY_RECURRENCE || rule.freq == ICAL_YEARLY_RECURRENCE;
}

// libical's jump is right for these frequencies only, and a rule with COUNT
// must be counted from its start.
bool CanJump(const icalrecurrencetype& rule)
{
  return rule.count <= 0 && DailyOrSlower(rule);
}

// Days that one step of the rule may span.
int PeriodDays(const icalrecurrencetype& rule)
{
  switch (rule.freq)
  {
    case ICAL_DAILY_RECURRENCE: return RuleInterval(rule);
    case ICAL_WEEKLY_RECURRENCE: return 7 * RuleInterval(rule);
    case ICAL_MONTHLY_RECURRENCE: return 31 * RuleInterval(rule);
    case ICAL_YEARLY_RECURRENCE: return 366 * RuleInterval(rule);
    default: return 1;
  }
}

// The time the rule counts from: DTSTART (a task without one: its DUE).
// The walks over a task's due times count from its DUE.
icaltimetype RuleAnchor(icalcomponent* component, bool dueOfTask)
{
  const icaltimetype start = CTimeConverter::GetIcalTime(component, ICAL_DTSTART_PROPERTY);
  if (!IsTask(component))
    return start;
  const icaltimetype due = CTimeConverter::GetIcalTime(component, ICAL_DUE_PROPERTY);
  if (icaltime_is_null_time(start) || (dueOfTask && !icaltime_is_null_time(due)))
    return due;
  return start;
}

// The anchor written as the program's time `base` (a caller's own start or
// due), else `base` itself as a floating time.
icaltimetype AnchorFor(icalcomponent* component, const wxDateTime& base)
{
  for (bool due : {false, true})
  {
    const icaltimetype anchor = RuleAnchor(component, due);
    if (!icaltime_is_null_time(anchor) && CTimeConverter::DateTimeFromIcalTime(anchor, nullptr) == base)
      return anchor;
  }
  return CTimeConverter::IcalTimeFromDateTime(base, false, nullptr);
}

// Midnight of the day c_JumpMarginDays before `from`, as a time of the
// anchor's own kind and zone.
icaltimetype JumpTarget(const icaltimetype& anchor, const wxDateTime& from)
{
  const wxDateTime::Tm day = AddDays(from, -c_JumpMarginDays).GetTm();
  icaltimetype target = anchor;
  target.year = day.year;
  target.month = day.mon + 1;
  target.day = day.mday;
  target.hour = target.minute = target.second = 0;
  return target;
}

// A new iterator over the rule, moved on to near `from` when it can jump
// there (invalid `from`: from the first occurrence). Null when libical
// takes the rule for one without occurrences.
IcalRecurIteratorPtr NewIterator(const icalrecurrencetype& rule, const icaltimetype& anchor, const wxDateTime& from,
                                 bool* jumped = nullptr)
{
  if (jumped)
    *jumped = false;
  if (icaltime_is_null_time(anchor))
    return nullptr;
  IcalRecurIteratorPtr iterator(icalrecur_iterator_new(rule, anchor));
  if (!iterator || !from.IsValid() || !CanJump(rule))
    return iterator;
  const icaltimetype target = JumpTarget(anchor, from);
  if (icaltime_compare(target, anchor) <= 0)
    return iterator;
  if (icalrecur_iterator_set_start(iterator.get(), target))
  {
    if (jumped)
      *jumped = true;
    return iterator;
  }
  return IcalRecurIteratorPtr(icalrecur_iterator_new(rule, anchor));
}

// A rule's working-day shift: none (position 0), or to the first (1) or
// last (-1) day of the month outside the user's weekend days (bits as
// CUtil::IsWeekend reads them).
struct WorkingDay
{
  int position = 0;
  int weekendDays = 0;
};

// Saturday and Sunday, as a fresh settings file has them.
const int c_DefaultWeekendDays = 65;

int WeekendDays(const CConfig* settings)
{
  return settings ? settings->m_WeekendDays.Get(wxEmptyString, wxEmptyString) : c_DefaultWeekendDays;
}

// BYDAY=MO,TU,WE,TH,FR with the first or last position: the user's first or
// last working day of the month. libical knows only Saturday and Sunday as
// weekend days; the user's own ones move the day within its month.
WorkingDay WorkingDayOf(const icalrecurrencetype& rule, int weekendDays)
{
  WorkingDay none;
  if (rule.freq != ICAL_MONTHLY_RECURRENCE)
    return none;
  for (int i = 0; i < 5; ++i)
    if (rule.by_day[i] == ICAL_RECURRENCE_ARRAY_MAX ||
        icalrecurrencetype_day_day_of_week(rule.by_day[i]) != static_cast<icalrecurrencetype_weekday>(i + 2))
      return none;
  const int position = rule.by_set_pos[0] != ICAL_RECURRENCE_ARRAY_MAX ? rule.by_set_pos[0]
                                                                        : icalrecurrencetype_day_position(rule.by_day[0]);
  if (position != 1 && position != -1)
    return none;
  return WorkingDay{position, weekendDays};
}

wxDateTime UsersWorkingDay(const wxDateTime& occurrence, const WorkingDay& workingDay)
{
  const int position = workingDay.position;
  wxDateTime day = occurrence;
  day.SetDay(position > 0 ? 1 : wxDateTime::GetNumberOfDays(day.GetMonth(), day.GetYear()));
  // Seven steps reach any weekday; when every day is a weekend day the
  // rule's own day stays.
  for (int i = 0; i < 7; ++i)
  {
    if (!CUtil::IsWeekend(day, workingDay.weekendDays))
      return day;
    day = AddDays(day, position > 0 ? 1 : -1);
  }
  return occurrence;
}

// The next occurrence as the program's time; invalid at the end. Dates a
// calendar may not hold (libical normalises, but a zone's gap may not
// convert) are passed over.
wxDateTime NextOccurrence(icalrecur_iterator* iterator, icaltimezone* zone, int& steps,
                          const WorkingDay& workingDay)
{
  while (iterator && steps < c_MaxSteps)
  {
    ++steps;
    const icaltimetype next = icalrecur_iterator_next(iterator);
    if (icaltime_is_null_time(next))
      return wxDefaultDateTime;
    const wxDateTime time = CTimeConverter::DateTimeFromIcalTime(next, zone);
    if (time.IsValid())
      return workingDay.position ? UsersWorkingDay(time, workingDay) : time;
  }
  return wxDefaultDateTime;
}

// Calls `visit` for each occurrence from near `from` on (invalid: from the
// first) until it returns false; true when the walk ended that way, false
// when the rule ran out or the walk hit its limit.
bool Walk(const icalrecurrencetype& rule, const icaltimetype& anchor, icaltimezone* zone, const wxDateTime& from,
          int weekendDays, const std::function<bool(const wxDateTime&)>& visit)
{
  IcalRecurIteratorPtr iterator = NewIterator(rule, anchor, from);
  int steps = 0;
  const WorkingDay workingDay = WorkingDayOf(rule, weekendDays);
  for (wxDateTime occurrence = NextOccurrence(iterator.get(), zone, steps, workingDay); occurrence.IsValid();
       occurrence = NextOccurrence(iterator.get(), zone, steps, workingDay))
    if (!visit(occurrence))
      return true;
  return false;
}

// The start of the rule's last occurrence; invalid when it repeats without
// end (or too long to count). `none` is set when it has no occurrence.
wxDateTime LastOccurrence(const icalrecurrencetype& rule, const icaltimetype& anchor, icaltimezone* zone,
                          int weekendDays, bool& none)
{
  none = false;
  if (icaltime_is_null_time(anchor) || (rule.count <= 0 && icaltime_is_null_time(rule.until)))
    return wxDefaultDateTime;
  if (rule.count > c_MaxCountedOccurrences)
  {
    // Only a plain daily or weekly rule steps by a fixed number of days (a
    // weekly rule holds its start's weekday as BYDAY, as the store writes it).
    icalrecurrencetype bare = rule;
    if (rule.freq == ICAL_WEEKLY_RECURRENCE && HasEntry(rule.by_day) && !HasEntry(rule.by_day + 1) &&
        icalrecurrencetype_day_position(rule.by_day[0]) == 0 &&
        static_cast<int>(icalrecurrencetype_day_day_of_week(rule.by_day[0])) == icaltime_day_of_week(anchor))
      bare.by_day[0] = ICAL_RECURRENCE_ARRAY_MAX;
    const bool plain = !HasByParts(bare);
    if (!plain || (rule.freq != ICAL_DAILY_RECURRENCE && rule.freq != ICAL_WEEKLY_RECURRENCE))
      return wxDefaultDateTime;
    const long long days = static_cast<long long>(rule.count - 1) * PeriodDays(rule);
    if (days > 3000000)
      return wxDefaultDateTime;
    icaltimetype last = anchor;
    icaltime_adjust(&last, static_cast<int>(days), 0, 0, 0);
    // libical holds no year after 3000; beyond it the days are added to
    // the first occurrence here.
    if (icaltime_is_valid_time(last))
      return CTimeConverter::DateTimeFromIcalTime(last, zone);
    return AddDays(CTimeConverter::DateTimeFromIcalTime(anchor, zone), static_cast<int>(days));
  }
  wxDateTime last;
  bool any = false;
  bool limited = true;
  // An UNTIL lets the walk start near it; if that finds nothing, from the start.
  if (rule.count <= 0 && CanJump(rule))
  {
    const wxDateTime until = CTimeConverter::DateTimeFromIcalTime(rule.until, zone);
    if (until.IsValid())
      limited = Walk(rule, anchor, zone, AddDays(until, -PeriodDays(rule) - 1), weekendDays,
                     [&](const wxDateTime& occurrence) {
        last = occurrence;
        any = true;
        return true;
      });
  }
  if (!any)
  {
    IcalRecurIteratorPtr iterator = NewIterator(rule, anchor, wxDefaultDateTime);
    int steps = 0;
    const WorkingDay workingDay = WorkingDayOf(rule, weekendDays);
    for (wxDateTime occurrence = NextOccurrence(iterator.get(), zone, steps, workingDay); occurrence.IsValid();
         occurrence = NextOccurrence(iterator.get(), zone, steps, workingDay))
    {
      last = occurrence;
      any = true;
    }
    limited = steps >= c_MaxSteps;
  }
  if (!any)
  {
    none = !limited;
    return wxDefaultDateTime;
  }
  return limited ? wxDefaultDateTime : last;
}

// `end` shifted from the anchor's first occurrence to `occurrence`: whole
// days for a date, else the same length.
wxDateTime ShiftEnd(const wxDateTime& end, const wxDateTime& first, const wxDateTime& occurrence, bool date)
{
  if (!end.IsValid() || !first.IsValid() || !occurrence.IsValid())
    return occurrence;
  if (date)
    return AddDays(occurrence, CCalendarManager::DifferenceInDays(first, end));
  return occurrence + (end - first);
}

// How many days before now the search for a missed alarm goes back.
int HideFromAlarmAfterDays(const CConfig* settings)
{
  return settings ? settings->m_HideFromAlarmAfterDays.m_Value : 7;
}

// The sound of an AUDIO alarm whose first attachment is a URL.
wxString AlarmSound(icalcomponent* alarm)
{
  icalproperty* action = icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY);
  if (!action || icalproperty_get_action(action) != ICAL_ACTION_AUDIO)
    return wxString();
  icalproperty* attach = icalcomponent_get_first_property(alarm, ICAL_ATTACH_PROPERTY);
  icalattach* value = attach ? icalproperty_get_attach(attach) : nullptr;
  if (!value || !icalattach_get_is_url(value))
    return wxString();
  const char* url = icalattach_get_url(value);
  return url ? wxString::FromUTF8(url) : wxString();
}

}  // namespace

ComponentTimes& CCalendarManager::Times(CalendarComponent* record)
{
  ComponentTimes& times = record->m_Times;
  if (times.m_Ready || !record->m_Component)
    return times;
  times.m_Ready = true;
  icalcomponent* component = record->m_Component.get();
  times.m_Task = IsTask(component);
  bool allDay = false;
  CTimeConverter::GetStartAndEndTimes(record, times.m_Start, times.m_End, allDay, false);
  times.m_AllDay = allDay;
  if (!times.m_Start.IsValid())
    times.m_Start = times.m_End;
  else if (times.m_End.IsValid())
  {
    times.m_LengthMs = (times.m_End - times.m_Start).GetMilliseconds().GetValue();
    times.m_LengthDays = static_cast<int>(times.m_LengthMs / 60000 / 1440);
  }
  times.m_Repeats = icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) != nullptr;
  if (times.m_Repeats && icalcomponent_get_first_property(component, ICAL_EXDATE_PROPERTY))
  {
    // Read as IsExceptionDate reads them: local days.
    CDateArray dates;
    CTimeConverter::GetAllProperties(component, ICAL_EXDATE_PROPERTY, dates, nullptr);
    for (const auto& date : dates)
    {
      const wxDateTime::Tm day = date->GetTm();
      times.m_ExceptionDays.push_back(CUtil::GetTruncatedJDN(day.mday, day.mon, day.year));
    }
    std::sort(times.m_ExceptionDays.begin(), times.m_ExceptionDays.end());
  }
  if (times.m_Task)
    times.m_ShowInCalendar = CUtil::GetXProperty(component, L"X-PLUMETRA-SHOWINCALENDAR").IsSameAs(L"1", false);
  return times;
}

bool CCalendarManager::ListOccurrences(CalendarComponent* record, const wxDateTime& from, const wxDateTime& to)
{
  ComponentTimes& times = Times(record);
  if (!times.m_Repeats || times.m_NoOccurrence)
    return false;
  std::vector<wxDateTime>& starts = times.m_Occurrences;
  // What a view asks for again and again is listed already: no rule is read.
  if (times.m_Expanded && (from >= times.m_CoveredFrom || times.m_CoveredFrom == times.m_FirstOccurrence) &&
      (times.m_Exhausted || (!starts.empty() && starts.back() >= to)))
    return true;

  icalcomponent* component = record->m_Component.get();
  icalrecurrencetype rule;
  if (!ReadRule(component, rule))
    return false;
  const icaltimetype anchor = RuleAnchor(component, false);
  icaltimezone* zone = CTimeConverter::FindTimeZone(record);
  const WorkingDay workingDay = WorkingDayOf(rule, WeekendDays(m_Settings));
  int steps = 0;
  auto append = [&](const wxDateTime& start) {
    starts.push_back(start);
    times.m_OccurrenceEnds.push_back(times.m_AllDay ? AddDays(start, times.m_LengthDays)
                                                    : start + wxTimeSpan::Milliseconds(times.m_LengthMs));
  };
  auto extend = [&](const wxDateTime& until) {
    while (!times.m_Exhausted && (starts.empty() || starts.back() < until))
    {
      const wxDateTime next = NextOccurrence(times.m_Iterator.get(), zone, steps, workingDay);
      if (!next.IsValid())
      {
        // A walk cut short by its limit goes on at the next query.
        times.m_Exhausted = steps < c_MaxSteps;
        return;
      }
      append(next);
    }
  };
  auto clear = [&] {
    starts.clear();
    times.m_OccurrenceEnds.clear();
  };
  if (!times.m_Expanded)
  {
    times.m_Expanded = true;
    times.m_Iterator = NewIterator(rule, anchor, wxDefaultDateTime);
    times.m_FirstOccurrence = NextOccurrence(times.m_Iterator.get(), zone, steps, workingDay);
    if (!times.m_FirstOccurrence.IsValid())
    {
      times.m_NoOccurrence = true;
      times.m_Iterator.reset();
      CLog::ErrorArgs(L"Invalid recurrence in component %s", CUtil::GetGUID(component));
      return false;
    }
    append(times.m_FirstOccurrence);
    times.m_CoveredFrom = times.m_FirstOccurrence;
  }
  if (to <= times.m_FirstOccurrence)
    return true;
  // The iterator only goes forward: asked for earlier days than it has
  // listed, or for days far beyond them, it starts again near them. (A rule
  // that cannot jump walks on, from its start when it must go back.)
  const bool behind = from < times.m_CoveredFrom && times.m_CoveredFrom > times.m_FirstOccurrence;
  const bool farAhead = !times.m_Exhausted && CanJump(rule) && !starts.empty() &&
                        AddDays(starts.back(), c_LookAheadDays) < from;
  if (behind || farAhead)
  {
    bool jumped = false;
    times.m_Iterator = NewIterator(rule, anchor, from, &jumped);
    clear();
    times.m_Exhausted = false;
    times.m_CoveredFrom = jumped ? AddDays(from, -1) : times.m_FirstOccurrence;
  }
  else if (starts.size() > c_MaxKeptOccurrences && CanJump(rule))
  {
    // Drop what lies well behind; the list stays short for rules that run on.
    const wxDateTime keepFrom = AddDays(from, -1);
    const auto kept = std::lower_bound(starts.begin(), starts.end(), keepFrom);
    if (kept != starts.begin() && times.m_CoveredFrom < keepFrom)
    {
      times.m_OccurrenceEnds.erase(times.m_OccurrenceEnds.begin(),
                                   times.m_OccurrenceEnds.begin() + (kept - starts.begin()));
      starts.erase(starts.begin(), kept);
      times.m_CoveredFrom = keepFrom;
    }
  }
  extend(to);
  if (!times.m_Exhausted && steps < c_MaxSteps)
    extend(AddDays(to, c_LookAheadDays));
  return true;
}

bool CCalendarManager::IsListedException(const ComponentTimes& times, const wxDateTime& occurrence)
{
  if (times.m_ExceptionDays.empty())
    return false;
  const wxDateTime::Tm day = occurrence.GetTm();
  return std::binary_search(times.m_ExceptionDays.begin(), times.m_ExceptionDays.end(),
                            CUtil::GetTruncatedJDN(day.mday, day.mon, day.year));
}

bool CCalendarManager::ReadRule(icalcomponent* component, icalrecurrencetype& rule)
{
  icalproperty* property = component ? icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) : nullptr;
  if (!property)
    return false;
  rule = icalproperty_get_rrule(property);
  if (rule.interval <= 0)
    rule.interval = 1;
  return true;
}

int CCalendarManager::DifferenceInDays(const wxDateTime& a, const wxDateTime& b)
{
  if (!a.IsValid() || !b.IsValid())
    return 0;
  // The difference of the two local calendar days: what the time between
  // their midnights gives once 23- and 25-hour days are rounded, without
  // building the midnights.
  const wxDateTime::Tm from = a.GetTm();
  const wxDateTime::Tm to = b.GetTm();
  return CUtil::GetTruncatedJDN(to.mday, to.mon, to.year) - CUtil::GetTruncatedJDN(from.mday, from.mon, from.year);
}

bool CCalendarManager::IsExceptionDate(icalcomponent* component, const wxDateTime& date)
{
  if (!component || !date.IsValid() || !icalcomponent_get_first_property(component, ICAL_EXDATE_PROPERTY))
    return false;
  CDateArray dates;
  CTimeConverter::GetAllProperties(component, ICAL_EXDATE_PROPERTY, dates, nullptr);
  for (const auto& exception : dates)
    if (exception && exception->IsValid() && exception->GetDay() == date.GetDay() &&
        exception->GetMonth() == date.GetMonth() && exception->GetYear() == date.GetYear())
      return true;
  return false;
}

wxDateTime CCalendarManager::CalculateEndTime(icalcomponent* component, icaltimezone* zone)
{
  if (!component)
    return wxDefaultDateTime;
  bool allDay = false;
  const wxDateTime start = CTimeConverter::GetStartTime(component, zone, allDay);
  wxDateTime end = CTimeConverter::GetEndTime(component, zone, allDay);
  bool endFromStart = false;
  if (!end.IsValid())
  {
    end = start;
    endFromStart = true;
  }
  if (!end.IsValid())
    return wxDefaultDateTime;
  if ((endFromStart || end == start) && allDay && IsEvent(component))
    end = AddDays(end, 1);

  icalrecurrencetype rule;
  if (!CCalendarManager::ReadRule(component, rule))
    return end;
  return CalculateRuleEnd(component, rule, end, zone);
}

wxDateTime CCalendarManager::CalculateRuleEnd(icalcomponent* component, const icalrecurrencetype& rule,
                                              const wxDateTime& end, icaltimezone* zone)
{
  if (!component || !end.IsValid())
    return wxDefaultDateTime;
  const icaltimetype anchor = RuleAnchor(component, false);
  bool none = false;
  const wxDateTime last = LastOccurrence(rule, anchor, zone, WeekendDays(m_Settings), none);
  if (none)
    return end;
  const wxDateTime first = CTimeConverter::DateTimeFromIcalTime(anchor, zone);
  return last.IsValid() ? ShiftEnd(end, first, last, anchor.is_date != 0) : wxDefaultDateTime;
}

wxDateTime CCalendarManager::CalculateNearestDate(icalcomponent* component, const icalrecurrencetype& rule,
                                                  const wxDateTime& base, const wxDateTime& from)
{
  if (!component || !base.IsValid() || !from.IsValid())
    return wxDefaultDateTime;
  const icaltimetype anchor = AnchorFor(component, base);
  wxDateTime dayEnd = from;
  CUtil::ResetTime(dayEnd);
  dayEnd = AddDays(dayEnd, 1);
  // The latest occurrence that starts by the end of from's day, else the
  // first one. A rule with long gaps (daily in January only) may have its
  // latest one before the jump target: then from the start.
  wxDateTime latest, first;
  auto visit = [&](const wxDateTime& occurrence) {
    if (!first.IsValid())
      first = occurrence;
    if (occurrence >= dayEnd)
      return false;
    latest = occurrence;
    return true;
  };
  Walk(rule, anchor, nullptr, AddDays(from, -PeriodDays(rule) - 1), WeekendDays(m_Settings), visit);
  if (!latest.IsValid())
  {
    first = wxDefaultDateTime;
    Walk(rule, anchor, nullptr, wxDefaultDateTime, WeekendDays(m_Settings), visit);
  }
  return latest.IsValid() ? latest : first;
}

wxDateTime CCalendarManager::CalculateNextDate(icalcomponent* component, const icalrecurrencetype& rule,
                                               const wxDateTime& date, int, bool)
{
  // Weeks are counted from the rule's WKST and weekdays in the rule's own
  // zone, so the caller's week start and all-day flag have no say.
  if (!component || !date.IsValid())
    return wxDefaultDateTime;
  const icaltimetype anchor = RuleAnchor(component, IsTask(component));
  wxDateTime next;
  Walk(rule, anchor, nullptr, date, WeekendDays(m_Settings), [&](const wxDateTime& occurrence) {
    if (occurrence <= date)
      return true;
    next = occurrence;
    return false;
  });
  return next;
}

wxDateTime CCalendarManager::CalculateNextDateFromToday(icalcomponent* component, const icalrecurrencetype& rule,
                                                        const wxDateTime& date, bool)
{
  if (!component || !date.IsValid())
    return wxDefaultDateTime;
  const wxDateTime now = CClock::Now();
  const wxDateTime from = std::max(date, now);
  const icaltimetype anchor = RuleAnchor(component, IsTask(component));
  wxDateTime found;
  Walk(rule, anchor, nullptr, from, WeekendDays(m_Settings), [&](const wxDateTime& occurrence) {
    if (occurrence < from || IsExceptionDate(component, occurrence))
      return true;
    found = occurrence;
    return false;
  });
  return found;
}

wxDateTime CCalendarManager::CalculateDueTime(icalcomponent* component, icaltimezone* zone)
{
  if (!component || icaltime_is_null_time(icalcomponent_get_due(component)))
    return wxDefaultDateTime;
  bool allDay = false;
  const wxDateTime due = CTimeConverter::GetEndTime(component, zone, allDay);
  icalrecurrencetype rule;
  wxDateTime completed;
  if (!due.IsValid() || !CCalendarManager::ReadRule(component, rule) ||
      !CTimeConverter::GetProperty(component, ICAL_COMPLETED_PROPERTY, completed, zone))
    return due;

  // The first occurrence due at least 23:59:59 after the completion; a
  // finished recurrence keeps its final due.
  const icaltimetype anchor = RuleAnchor(component, true);
  const wxDateTime limit = completed + wxTimeSpan::Milliseconds(c_AlmostADayMs);
  wxDateTime found;
  Walk(rule, anchor, zone, limit, WeekendDays(m_Settings), [&](const wxDateTime& occurrence) {
    if (occurrence < limit || IsExceptionDate(component, occurrence))
      return true;
    found = occurrence;
    return false;
  });
  if (found.IsValid())
    return found;
  bool none = false;
  const wxDateTime last = LastOccurrence(rule, anchor, zone, WeekendDays(m_Settings), none);
  return last.IsValid() ? last : due;
}

wxDateTime CCalendarManager::CalculateTaskStartTime(CalendarComponent* record, const wxDateTime&)
{
  wxDateTime start, end;
  bool allDay = false;
  if (!CTimeConverter::GetStartAndEndTimes(record, start, end, allDay, false))
    return start;
  if (start.IsValid() && end.IsValid())
  {
    const wxDateTime due = CalculateDueTime(record->m_Component.get(), CTimeConverter::FindTimeZone(record));
    if (due.IsValid())
      return start + (due - end);
  }
  return start;
}

wxDateTime CCalendarManager::GetNextAlarmTime(CalendarComponent* record, int offsetSeconds)
{
  if (!record || !record->m_Component)
    return wxDefaultDateTime;
  icalcomponent* component = record->m_Component.get();
  wxDateTime ack = m_Alarms ? m_Alarms->GetAlarmDismissTime(record) : wxDefaultDateTime;
  const wxDateTime limit = CClock::Now().Subtract(wxDateSpan::Days(HideFromAlarmAfterDays(m_Settings)));
  if (!ack.IsValid() || (IsEvent(component) && ack < limit))
    ack = limit;

  wxDateTime start, end;
  bool allDay = false;
  CTimeConverter::GetStartAndEndTimes(record, start, end, allDay, false);
  const bool task = IsTask(component);
  const wxDateTime base = task ? end : start;
  const wxTimeSpan offset = wxTimeSpan::Seconds(offsetSeconds);

  icalrecurrencetype rule;
  if (!CCalendarManager::ReadRule(component, rule))
  {
    if (!base.IsValid())
    {
      CLog::Warning(L"Unable to define alarm because the component doesn't have the alarm time.");
      return wxDefaultDateTime;
    }
    const wxDateTime alarm = base + offset;
    if (alarm > ack)
      return alarm;
    CLog::Debug(L"Alarm time was not set because it is before the ack time.");
    CLog::DateTime(16, L"Alarm", alarm, false);
    CLog::DateTime(16, L"Ack", ack, false);
    return wxDefaultDateTime;
  }
  if (!base.IsValid())
    return wxDefaultDateTime;
  wxDateTime found;
  Walk(rule, RuleAnchor(component, task), CTimeConverter::FindTimeZone(record), ack - offset, WeekendDays(m_Settings),
       [&](const wxDateTime& occurrence) {
         if (occurrence + offset <= ack || occurrence < base || IsExceptionDate(component, occurrence))
           return true;
         found = occurrence;
         return false;
       });
  return found.IsValid() ? found + offset : wxDefaultDateTime;
}

void CCalendarManager::UpdateAlarm(CalendarComponent* record)
{
  if (!record || !record->m_Component)
    return;
  record->m_Alarms.clear();
  // Cleared so that an item with default alarms only follows its next
  // occurrence instead of keeping the base of an earlier one.
  record->m_AlarmBaseTime = wxDefaultDateTime;

  bool allSuppress = !record->m_Handlers.IsEmpty();
  for (CCalendarHandler* handler : record->m_Handlers) allSuppress = allSuppress && handler->m_IgnoreAlarms;
  if (allSuppress)
    return;

  icalcomponent* component = record->m_Component.get();
  for (icalcomponent* alarm : ical_walk::Children(component, ICAL_VALARM_COMPONENT))
  {
    icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    if (!trigger)
      continue;
    auto entry = std::make_unique<ComponentAlarm>();
    entry->m_Offset = icaldurationtype_as_int(icalproperty_get_trigger(trigger).duration);
    entry->m_Time = GetNextAlarmTime(record, entry->m_Offset);
    entry->m_Sound = AlarmSound(alarm);
    entry->m_SoundMarked = CAlarmProgram::IsMarked(alarm);
    entry->m_NoSound = !CUtil::GetXProperty(alarm, L"X-PLUMETRA-ALARM-NOSOUND").empty();
    if (entry->m_Time.IsValid())
      record->m_AlarmBaseTime = entry->m_Time - wxTimeSpan::Seconds(entry->m_Offset);
    record->m_Alarms.push_back(std::move(entry));
  }

  for (CCalendarHandler* handler : record->m_Handlers)
  {
    if (handler->m_DefaultAlarm.empty())
      continue;
    long minutes = 0;
    if (!handler->m_DefaultAlarm.ToLong(&minutes))
    {
      CLog::Warning(L"Unable to parse the alarm: " + handler->m_DefaultAlarm);
      continue;
    }
    auto entry = std::make_unique<ComponentAlarm>();
    entry->m_Offset = static_cast<int>(minutes * 60);
    entry->m_Time = GetNextAlarmTime(record, entry->m_Offset);
    if (!record->m_AlarmBaseTime.IsValid() && entry->m_Time.IsValid())
      record->m_AlarmBaseTime = entry->m_Time - wxTimeSpan::Seconds(entry->m_Offset);
    record->m_Alarms.push_back(std::move(entry));
  }
}
