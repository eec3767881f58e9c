// End, due and alarm times and the walk over recurrences.
//
// Occurrences are the recurrence set COccurrenceCursor walks: libical's
// expansion of the rule, DTSTART as the first one and the RDATEs, each
// becoming the program's time. A walk that only needs occurrences near some
// day jumps there first (icalrecur_iterator_set_start, which keeps the
// rule's alignment), so a query costs about the same for an item that began
// yesterday and one that began thirty years ago. A rule with COUNT cannot
// jump: it is counted from its start, which COUNT itself bounds.
#include "model/CalendarManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include <libical/ical.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "model/OccurrenceCursor.h"
#include "model/TimeConverter.h"
#include "util/AlarmProgram.h"
#include "util/AlarmProgramRecords.h"
#include "util/CalendarDay.h"
#include "util/Clock.h"
#include "util/IcalWalk.h"
#include "util/LocalClock.h"
#include "util/Log.h"
#include "util/Util.h"

namespace
{
const int c_MaxSteps = COccurrenceCursor::c_MaxSteps;
// A rule's last occurrence is counted out up to this COUNT; a longer plain
// daily or weekly rule is counted by arithmetic, any other is taken as
// repeating without end.
const int c_MaxCountedOccurrences = 5000;
// A day query lists occurrences this far beyond its day: a view asks for
// the following days next. Going on from there later costs no more than
// listing them now, so the first view after a load lists little more than
// its own days.
const int c_LookAheadDays = 7;
// A series listed up to this many days before the asked day starts again
// near it rather than walking there.
const int c_JumpAfterDays = 42;
// A list of occurrences far behind what is asked for is started again.
const size_t c_MaxKeptOccurrences = 4096;
// Room made for the occurrences of a series' first listing.
const size_t c_FirstListed = 8;
const wxLongLong_t c_AlmostADayMs = 86399000;

wxDateTime AddDays(const wxDateTime& date, int days)
{
  return local_clock::AddDays(date, days);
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

bool CanJump(const icalrecurrencetype& rule)
{
  return COccurrenceCursor::CanJump(rule);
}

// A rule of no frequency stands for an item with RDATEs only.
bool HasFrequency(const icalrecurrencetype& rule)
{
  return rule.freq != ICAL_NO_RECURRENCE;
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

// Saturday and Sunday, as a fresh settings file has them.
const int c_DefaultWeekendDays = 65;

int WeekendDays(const CConfig* settings)
{
  return settings ? settings->m_WeekendDays.Get(wxEmptyString, wxEmptyString) : c_DefaultWeekendDays;
}

// Calls `visit` for each occurrence of the component's recurrence set from
// near `from` on (invalid: from the first) until it returns false; true
// when the walk ended that way, false when the set ran out or the walk hit
// its limit.
bool Walk(icalcomponent* component, const icalrecurrencetype& rule, const icaltimetype& anchor,
          icaltimezone* zone, const wxDateTime& from, int weekendDays,
          const std::function<bool(const wxDateTime&)>& visit)
{
  COccurrenceCursor cursor(component, rule, anchor, zone, from, weekendDays);
  int steps = 0;
  Occurrence occurrence;
  while (cursor.Next(occurrence, steps))
    if (!visit(occurrence.start))
      return true;
  return false;
}

// The last of the component's RDATEs and the rule's first occurrence,
// without the rule's others; invalid for none.
wxDateTime LastOfDates(icalcomponent* component, const icaltimetype& anchor, icaltimezone* zone, int weekendDays)
{
  icalrecurrencetype none;
  icalrecurrencetype_clear(&none);
  wxDateTime last;
  Walk(component, none, anchor, zone, wxDefaultDateTime, weekendDays, [&](const wxDateTime& occurrence) {
    last = occurrence;
    return true;
  });
  return last;
}

// The start of the last occurrence; invalid when it repeats without end (or
// too long to count). `none` is set when it has no occurrence.
wxDateTime LastOccurrence(icalcomponent* component, const icalrecurrencetype& rule, const icaltimetype& anchor,
                          icaltimezone* zone, int weekendDays, bool& none)
{
  none = false;
  if (icaltime_is_null_time(anchor) ||
      (HasFrequency(rule) && rule.count <= 0 && icaltime_is_null_time(rule.until)))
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
    const wxDateTime counted = icaltime_is_valid_time(last)
                                   ? CTimeConverter::DateTimeFromIcalTime(last, zone)
                                   : AddDays(CTimeConverter::DateTimeFromIcalTime(anchor, zone), static_cast<int>(days));
    const wxDateTime dated = LastOfDates(component, anchor, zone, weekendDays);
    return dated.IsValid() && counted.IsValid() && dated > counted ? dated : counted;
  }
  wxDateTime last;
  bool any = false;
  bool limited = true;
  auto visit = [&](const wxDateTime& occurrence) {
    last = occurrence;
    any = true;
    return true;
  };
  // An UNTIL lets the walk start near it; if that finds nothing, from the start.
  if (rule.count <= 0 && CanJump(rule))
  {
    const wxDateTime until = CTimeConverter::DateTimeFromIcalTime(rule.until, zone);
    if (until.IsValid())
      limited = Walk(component, rule, anchor, zone, AddDays(until, -PeriodDays(rule) - 1), weekendDays, visit);
  }
  if (!any)
  {
    COccurrenceCursor cursor(component, rule, anchor, zone, wxDefaultDateTime, weekendDays);
    int steps = 0;
    Occurrence occurrence;
    while (cursor.Next(occurrence, steps)) visit(occurrence.start);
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

// The longest of the component's RDATE periods in ms, an hour over for a
// change of daylight-saving time within one; 0 for none. Read up to the
// cursor's limit of dates.
wxLongLong_t LongestPeriodMs(icalcomponent* component)
{
  wxLongLong_t longest = 0;
  int read = 0;
  for (icalproperty* property : ical_walk::Properties(component, ICAL_RDATE_PROPERTY))
  {
    if (read++ >= c_MaxSteps)
      break;
    const icaldatetimeperiodtype value = icalproperty_get_rdate(property);
    if (!icaltime_is_null_time(value.time))
      continue;
    const icalperiodtype& period = value.period;
    const long long seconds = icaltime_is_null_time(period.end)
                                  ? icaldurationtype_as_int(period.duration)
                                  : static_cast<long long>(icaltime_as_timet(period.end)) - icaltime_as_timet(period.start);
    longest = std::max<wxLongLong_t>(longest, (seconds + 3600) * 1000);
  }
  return longest;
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

// Local days an occurrence may lie from its date in the rule's zone: no
// two zones are more than 26 hours apart, and a shift of daylight-saving
// time moves a time by an hour or two.
const int c_PatternZoneDays = 2;
// Longer ranges are listed: a day pattern is worth checking for a view's days.
const int c_PatternMaxDays = 800;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, as
// CCalendarManager::LocalDayNumber counts them.
int PatternDayNumber(int year, int month, int day)
{
  return static_cast<int>(calendar_day::DayNumber(year, month, day));
}

// year * 12 + month - 1 of a day number.
int PatternMonthOf(int dayNumber)
{
  int year = 0, month = 0, day = 0;
  calendar_day::DateOfDay(dayNumber, year, month, day);
  return year * 12 + month - 1;
}

}  // namespace

ComponentTimes& CCalendarManager::Times(CalendarComponent* record, const CTimeConverter::TimeProperties* found)
{
  ComponentTimes& times = record->m_Times;
  if (times.m_Ready || !record->m_Component)
    return times;
  times.m_Ready = true;
  icalcomponent* component = record->m_Component.get();
  times.m_Task = IsTask(component);
  bool allDay = false;
  // The recurrence properties are seen in the same walk as the times: a
  // store's flush reads every item's times, and each walk of a large
  // calendar's items reads memory the parse left long ago.
  CTimeConverter::RecurrenceKinds kinds;
  CTimeConverter::GetStartAndEndTimes(record, times.m_Start, times.m_End, allDay, false, &kinds, found);
  times.m_AllDay = allDay;
  // What the result order reads of the start, from this one reading: the
  // sort key would otherwise read DTSTART again from a component that a
  // day query after a load meets cold.
  times.m_HasStart = kinds.startGiven;
  times.m_SortStart = kinds.startRead ? times.m_Start : wxDefaultDateTime;
  if (!times.m_Start.IsValid())
    times.m_Start = times.m_End;
  else if (times.m_End.IsValid())
  {
    times.m_LengthMs = (times.m_End - times.m_Start).GetMilliseconds().GetValue();
    // Days of the calendar, not of 24 hours: three days over a change to
    // summer time last 71 hours, and each occurrence lasts three days.
    times.m_LengthDays = allDay ? DifferenceInDays(times.m_Start, times.m_End)
                                : static_cast<int>(times.m_LengthMs / 60000 / 1440);
  }
  times.m_Repeats = kinds.rule || kinds.dates;
  times.m_HasDates = kinds.dates;
  if (times.m_Repeats)
  {
    times.m_ReachMs = std::max(times.m_LengthMs, kinds.dates ? LongestPeriodMs(component) : 0);
    times.m_Series = std::make_unique<ComponentSeries>();
  }
  if (times.m_Repeats && kinds.exceptions)
  {
    // Read as IsExceptionDate reads them: local days.
    CDateArray dates;
    CTimeConverter::GetAllProperties(component, ICAL_EXDATE_PROPERTY, dates, nullptr);
    std::vector<int>& exceptionDays = times.m_Series->m_ExceptionDays;
    for (const auto& date : dates)
    {
      const wxDateTime::Tm day = date->GetTm();
      exceptionDays.push_back(CUtil::GetTruncatedJDN(day.mday, day.mon, day.year));
    }
    std::sort(exceptionDays.begin(), exceptionDays.end());
  }
  if (times.m_Task)
    times.m_ShowInCalendar = IsMarkedForCalendars(component);
  return times;
}

bool CCalendarManager::IsMarkedForCalendars(icalcomponent* component)
{
  return CUtil::GetXProperty(component, L"X-PLUMETRA-SHOWINCALENDAR").IsSameAs(L"1", false);
}

bool CCalendarManager::ListOccurrences(CalendarComponent* record, const wxDateTime& from, const wxDateTime& to)
{
  ComponentTimes& times = Times(record);
  if (!times.m_Repeats || times.m_NoOccurrence || !times.m_Series)
    return false;
  ComponentSeries& series = *times.m_Series;
  std::vector<wxDateTime>& starts = series.m_Occurrences;
  // What a view asks for again and again is listed already: no rule is read.
  if (times.m_Expanded && (from >= series.m_CoveredFrom || series.m_CoveredFrom == series.m_FirstOccurrence) &&
      (times.m_Exhausted || (!starts.empty() && starts.back() >= to)))
    return true;

  icalcomponent* component = record->m_Component.get();
  int steps = 0;
  auto append = [&](const Occurrence& occurrence) {
    // An occurrence on an EXDATE's day never shows: left out once here
    // rather than looked up (a local date) on every day a view asks for.
    if (IsListedException(series, occurrence.start))
      return;
    starts.push_back(occurrence.start);
    // An RDATE period keeps its own end.
    series.m_OccurrenceEnds.push_back(occurrence.end.IsValid() ? occurrence.end
                                     : times.m_AllDay ? AddDays(occurrence.start, times.m_LengthDays)
                                                      : occurrence.start + wxTimeSpan::Milliseconds(times.m_LengthMs));
  };
  auto extend = [&](const wxDateTime& until) {
    while (!times.m_Exhausted && (starts.empty() || starts.back() < until))
    {
      Occurrence next;
      if (!series.m_Cursor->Next(next, steps))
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
    series.m_OccurrenceEnds.clear();
  };
  // The rule is read only for a new cursor: a walk that goes on from where
  // it stopped needs the cursor alone.
  auto newCursor = [&](const wxDateTime& from) {
    icalrecurrencetype rule;
    if (!ReadRule(component, rule))
      return false;
    times.m_CanJump = CanJump(rule);
    // Without RDATEs the cursor has no reason to walk every property of
    // an item whose memory the first view after a load finds cold.
    series.m_Cursor.reset(new COccurrenceCursor(times.m_HasDates ? component : nullptr, rule,
                                               RuleAnchor(component, false),
                                               CTimeConverter::FindTimeZone(record), from, WeekendDays(m_Settings)));
    return true;
  };
  if (!times.m_Expanded)
  {
    if (!newCursor(wxDefaultDateTime))
      return false;
    times.m_Expanded = true;
    Occurrence first;
    if (!series.m_Cursor->Next(first, steps))
    {
      times.m_NoOccurrence = true;
      series.m_Cursor.reset();
      CLog::ErrorArgs(L"Invalid recurrence in component %s", CUtil::GetGUID(component));
      return false;
    }
    series.m_FirstOccurrence = first.start;
    // A view's days ahead hold a few of them: the lists do not grow from one.
    starts.reserve(c_FirstListed);
    series.m_OccurrenceEnds.reserve(c_FirstListed);
    append(first);
    series.m_CoveredFrom = series.m_FirstOccurrence;
  }
  if (to <= series.m_FirstOccurrence)
    return true;
  // The iterator only goes forward: asked for earlier days than it has
  // listed, or for days far beyond them, it starts again near them. (A rule
  // that cannot jump walks on, from its start when it must go back.)
  const bool behind = from < series.m_CoveredFrom && series.m_CoveredFrom > series.m_FirstOccurrence;
  // How far ahead and beyond are rough measures: spans of 24 hours spare
  // the local-time arithmetic, and no answer depends on them.
  const bool farAhead = !times.m_Exhausted && times.m_CanJump && !starts.empty() &&
                        starts.back() + wxTimeSpan::Days(c_JumpAfterDays) < from;
  if (behind || farAhead)
  {
    // The cursor that listed the first occurrence goes on from there where
    // it can: a first view far from a series' start reads no rule again.
    if ((behind || !series.m_Cursor || !series.m_Cursor->JumpTo(from)) && !newCursor(from))
      return false;
    clear();
    times.m_Exhausted = false;
    // A jump lands two days or more before `from` in any zone, so a day of
    // 24 hours back is covered, whatever a change of daylight-saving time
    // makes of the local day: no local-time arithmetic for each series a
    // first view lists.
    series.m_CoveredFrom = series.m_Cursor->Jumped() ? from - wxTimeSpan::Day() : series.m_FirstOccurrence;
  }
  else if (starts.size() > c_MaxKeptOccurrences && times.m_CanJump)
  {
    // Drop what lies well behind; the list stays short for rules that run on.
    const wxDateTime keepFrom = AddDays(from, -1);
    const auto kept = std::lower_bound(starts.begin(), starts.end(), keepFrom);
    if (kept != starts.begin() && series.m_CoveredFrom < keepFrom)
    {
      series.m_OccurrenceEnds.erase(series.m_OccurrenceEnds.begin(),
                                   series.m_OccurrenceEnds.begin() + (kept - starts.begin()));
      starts.erase(starts.begin(), kept);
      series.m_CoveredFrom = keepFrom;
    }
  }
  extend(to);
  if (!times.m_Exhausted && steps < c_MaxSteps)
    extend(to + wxTimeSpan::Days(c_LookAheadDays));
  return true;
}

wxDateTime CCalendarManager::EarliestOccurrence(CalendarComponent* record)
{
  icalcomponent* component = record->m_Component.get();
  icalrecurrencetype rule;
  if (!ReadRule(component, rule))
    return wxDefaultDateTime;
  COccurrenceCursor cursor(component, rule, RuleAnchor(component, false), CTimeConverter::FindTimeZone(record),
                           wxDefaultDateTime, WeekendDays(m_Settings));
  int steps = 0;
  Occurrence first;
  return cursor.Next(first, steps) ? first.start : wxDefaultDateTime;
}

bool CCalendarManager::IsListedException(const ComponentSeries& series, const wxDateTime& occurrence)
{
  const std::vector<int>& exceptionDays = series.m_ExceptionDays;
  if (exceptionDays.empty() || !occurrence.IsValid())
    return false;
  // The local day lies within a day of the UTC one: an occurrence with no
  // EXDATE's day that near (most of a series' listed ones) needs no
  // local-time conversion.
  static const int c_EpochDay = CUtil::GetTruncatedJDN(1, wxDateTime::Jan, 1970);
  const long long ms = occurrence.GetValue().GetValue();
  const long long utcDay = (ms >= 0 ? ms : ms - 86399999) / 86400000 + c_EpochDay;
  const auto near = std::lower_bound(exceptionDays.begin(), exceptionDays.end(), utcDay - 1);
  if (near == exceptionDays.end() || *near > utcDay + 1)
    return false;
  const wxDateTime::Tm day = occurrence.GetTm();
  return std::binary_search(exceptionDays.begin(), exceptionDays.end(),
                            CUtil::GetTruncatedJDN(day.mday, day.mon, day.year));
}

void CCalendarManager::NoteDayPattern(ComponentTimes& times, const icalrecurrencetype& rule, const icaltimetype& anchor)
{
  times.m_RuleMonths = 0;
  if (icaltime_is_null_time(anchor) || !icaltime_is_valid_time(anchor) || rule.interval < 1 ||
      rule.rscale != nullptr || rule.skip != ICAL_SKIP_OMIT)
    return;
  // Yearly without BY parts: the start's day every so many years (29
  // February is not every year's). Monthly on one day that every month
  // has: its BYMONTHDAY, else the start's day.
  int day = 0;
  int months = 0;
  if (rule.freq == ICAL_YEARLY_RECURRENCE && !HasByParts(rule) && !(anchor.month == 2 && anchor.day == 29))
  {
    day = anchor.day;
    months = 12 * rule.interval;
  }
  else if (rule.freq == ICAL_MONTHLY_RECURRENCE)
  {
    icalrecurrencetype others = rule;
    others.by_month_day[0] = ICAL_RECURRENCE_ARRAY_MAX;
    if (HasByParts(others) || (HasEntry(rule.by_month_day) && HasEntry(rule.by_month_day + 1)))
      return;
    day = HasEntry(rule.by_month_day) ? rule.by_month_day[0] : anchor.day;
    months = rule.interval;
  }
  // Every year has the start's day; not every month has a 29th.
  if (day < 1 || day > (months % 12 == 0 && rule.freq == ICAL_YEARLY_RECURRENCE ? 31 : 28) || months <= 0 ||
      months > SHRT_MAX)
    return;
  times.m_RuleMonths = static_cast<short>(months);
  times.m_RuleDay = static_cast<signed char>(day);
  times.m_RuleFirstMonth = anchor.year * 12 + anchor.month - 1;
  times.m_AnchorDay = PatternDayNumber(anchor.year, anchor.month, anchor.day);
}

bool CCalendarManager::CannotFallIn(const ComponentTimes& times, int firstDay, int lastDay)
{
  if (times.m_RuleMonths <= 0 || !times.m_Repeats)
    return false;
  // The dates in the rule's zone whose occurrence could be under way on one
  // of the days: up to its reach before the first, and the zones' distance
  // either side.
  const long long reachDays = times.m_AllDay ? times.m_LengthDays + 2LL : times.m_ReachMs / 86400000 + 2;
  const long long from = static_cast<long long>(firstDay) - c_PatternZoneDays - reachDays;
  const long long to = static_cast<long long>(lastDay) + c_PatternZoneDays;
  if (to - from > c_PatternMaxDays || from < -700000 || to > 3000000)
    return false;
  // DTSTART counts whether or not it lies on the rule.
  if (times.m_AnchorDay >= from && times.m_AnchorDay <= to)
    return false;
  const int lastMonth = PatternMonthOf(static_cast<int>(to));
  for (int month = std::max(PatternMonthOf(static_cast<int>(from)), times.m_RuleFirstMonth); month <= lastMonth; ++month)
  {
    if ((month - times.m_RuleFirstMonth) % times.m_RuleMonths != 0)
      continue;
    const int day = PatternDayNumber(month / 12, month % 12 + 1, times.m_RuleDay);
    if (day >= from && day <= to)
      return false;
  }
  return true;
}

int CCalendarManager::FirstDayItMayFallOn(const ComponentTimes& times, int day)
{
  // Ruled out over a run of days means ruled out on each of them, and a
  // longer run is ruled out less: the longest run from the next day is
  // found by halving. A run longer than c_PatternMaxDays is never ruled out.
  int holds = day;  // [day + 1, holds] is ruled out (none when it is day)
  int fails = day + 1 + c_PatternMaxDays;
  while (fails - holds > 1)
  {
    const int middle = holds + (fails - holds) / 2;
    if (CannotFallIn(times, day + 1, middle))
      holds = middle;
    else
      fails = middle;
  }
  return holds + 1;
}

bool CCalendarManager::ReadRule(icalcomponent* component, icalrecurrencetype& rule)
{
  icalproperty* property = component ? icalcomponent_get_first_property(component, ICAL_RRULE_PROPERTY) : nullptr;
  if (!property)
  {
    // Dates alone repeat an item as well: the walks read them beside the rule.
    if (!component || !icalcomponent_get_first_property(component, ICAL_RDATE_PROPERTY))
      return false;
    icalrecurrencetype_clear(&rule);
    return true;
  }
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
  const wxDateTime last = LastOccurrence(component, rule, anchor, zone, WeekendDays(m_Settings), none);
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
  Walk(component, rule, anchor, nullptr, AddDays(from, -PeriodDays(rule) - 1), WeekendDays(m_Settings), visit);
  if (!latest.IsValid())
  {
    first = wxDefaultDateTime;
    Walk(component, rule, anchor, nullptr, wxDefaultDateTime, WeekendDays(m_Settings), visit);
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
  Walk(component, rule, anchor, nullptr, date, WeekendDays(m_Settings), [&](const wxDateTime& occurrence) {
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
  Walk(component, rule, anchor, nullptr, from, WeekendDays(m_Settings), [&](const wxDateTime& occurrence) {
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
  Walk(component, rule, anchor, zone, limit, WeekendDays(m_Settings), [&](const wxDateTime& occurrence) {
    if (occurrence < limit || IsExceptionDate(component, occurrence))
      return true;
    found = occurrence;
    return false;
  });
  if (found.IsValid())
    return found;
  bool none = false;
  const wxDateTime last = LastOccurrence(component, rule, anchor, zone, WeekendDays(m_Settings), none);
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
  wxDateTime limit = m_FlushNotes.counting ? m_FlushNotes.alarmLimit : wxDefaultDateTime;
  if (!limit.IsValid())
  {
    limit = CClock::Now().Subtract(wxDateSpan::Days(HideFromAlarmAfterDays(m_Settings)));
    if (m_FlushNotes.counting)
      m_FlushNotes.alarmLimit = limit;
  }
  if (!ack.IsValid() || (IsEvent(component) && ack < limit))
    ack = limit;

  wxDateTime start, end;
  // Times read already (a load reads every event's before the flush sets
  // its alarms) are the ones GetStartAndEndTimes gives: an event without a
  // start takes its end, and a task's alarms count from its due, which its
  // times keep as read.
  const ComponentTimes& times = record->m_Times;
  if (times.m_Ready)
  {
    start = times.m_Start;
    end = times.m_End;
  }
  else
  {
    bool allDay = false;
    CTimeConverter::GetStartAndEndTimes(record, start, end, allDay, false);
  }
  const bool task = IsTask(component);
  const wxDateTime base = task ? end : start;
  const wxTimeSpan offset = wxTimeSpan::Seconds(offsetSeconds);

  icalrecurrencetype rule;
  if ((times.m_Ready && !times.m_Repeats) || !CCalendarManager::ReadRule(component, rule))
  {
    if (!base.IsValid())
    {
      CLog::Warning(L"Unable to define alarm because the component doesn't have the alarm time.");
      return wxDefaultDateTime;
    }
    const wxDateTime alarm = base + offset;
    if (alarm > ack)
      return alarm;
    // A load meets this for every past item with an alarm: those are
    // counted, and the flush logs the count.
    if (!m_FlushNotes.counting || m_FlushNotes.alarmsBeforeAck++ < c_LoggedItemsPerBatch)
    {
      CLog::Debug(L"Alarm time was not set because it is before the ack time.");
      CLog::DateTime(16, L"Alarm", alarm, false);
      CLog::DateTime(16, L"Ack", ack, false);
    }
    return wxDefaultDateTime;
  }
  if (!base.IsValid())
    return wxDefaultDateTime;
  wxDateTime found;
  Walk(component, rule, RuleAnchor(component, task), CTimeConverter::FindTimeZone(record), ack - offset, WeekendDays(m_Settings),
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
  UpdateAlarm(record, false);
}

void CCalendarManager::UpdateAlarm(CalendarComponent* record, bool noAlarmComponents)
{
  if (!record || !record->m_Component)
    return;
  ForgetItemsWithAlarms();
  if (m_Alarms)
    m_Alarms->NoteAlarmsChanged(record);
  record->m_Alarms.clear();
  // Cleared so that an item with default alarms only follows its next
  // occurrence instead of keeping the base of an earlier one.
  record->m_AlarmBaseTime = wxDefaultDateTime;

  bool allSuppress = !record->m_Handlers.IsEmpty();
  for (CCalendarHandler* handler : record->m_Handlers) allSuppress = allSuppress && handler->m_IgnoreAlarms;
  if (allSuppress)
    return;

  icalcomponent* component = record->m_Component.get();
  for (icalcomponent* alarm :
       ical_walk::Children(noAlarmComponents ? nullptr : component, ICAL_VALARM_COMPONENT))
  {
    icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    if (!trigger)
      continue;
    auto entry = std::make_unique<ComponentAlarm>();
    entry->m_Offset = icaldurationtype_as_int(icalproperty_get_trigger(trigger).duration);
    entry->m_Time = GetNextAlarmTime(record, entry->m_Offset);
    entry->m_Sound = AlarmSound(alarm);
    // The mark is part of the file, which others may write: only the
    // editor's record in the configuration folder lets the program run.
    entry->m_SoundMarked = CAlarmProgram::IsMarked(alarm) &&
                           CAlarmProgramRecords::Holds(CUtil::GetGUID(component), CAlarmProgram::AlarmKey(alarm),
                                                       entry->m_Sound);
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
