// End, due and alarm times and the walk over recurrences.
//
// Occurrences are found by arithmetic: a jump by whole intervals to the
// neighbourhood of the wanted day, then a short local search. Rules are never
// expanded from their start, so a query costs the same for an item that began
// yesterday and one that began thirty years ago. All times are local.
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
#include "util/Log.h"
#include "util/Clock.h"
#include "util/Util.h"

namespace
{
// Stepping loops over outside data stop here: a daily rule walked for this
// many steps has covered more than a century.
const int c_MaxSteps = 50000;
const int c_MaxMonthTries = 12;
const wxLongLong_t c_AlmostADayMs = 86399000;

// The toolkit adds a date span through a 16-bit day of the month, so long
// jumps (a weekly rule counted over years) go in steps it can hold.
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

wxDateTime AddMonths(wxDateTime date, int months)
{
  return date.IsValid() ? date.Add(wxDateSpan::Months(months)) : date;
}

wxDateTime AddYears(wxDateTime date, int years)
{
  return date.IsValid() ? date.Add(wxDateSpan::Years(years)) : date;
}

int RuleInterval(const icalrecurrencetype& rule)
{
  return rule.interval > 0 ? rule.interval : 1;
}

int PositiveMod(int value, int divisor)
{
  const int rest = value % divisor;
  return rest < 0 ? rest + divisor : rest;
}

// The toolkit's weekday (Sunday 0) of a BYDAY entry.
int EntryWeekday(short entry)
{
  return static_cast<int>(icalrecurrencetype_day_day_of_week(entry)) - 1;
}

bool HasEntry(const short* list)
{
  return list[0] != ICAL_RECURRENCE_ARRAY_MAX;
}

// Bit w (toolkit numbering) set for each weekday of BYDAY.
int WeekdayMask(const icalrecurrencetype& rule)
{
  int mask = 0;
  for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
  {
    const int weekday = EntryWeekday(rule.by_day[i]);
    if (weekday >= 0 && weekday < 7)
      mask |= 1 << weekday;
  }
  return mask;
}

int CountBits(int mask)
{
  int count = 0;
  for (; mask; mask &= mask - 1) ++count;
  return count;
}

// BYDAY=MO,TU,WE,TH,FR: the working days of the week.
bool IsWorkingDays(const icalrecurrencetype& rule)
{
  for (int i = 0; i < 5; ++i)
    if (rule.by_day[i] == ICAL_RECURRENCE_ARRAY_MAX ||
        icalrecurrencetype_day_day_of_week(rule.by_day[i]) != static_cast<icalrecurrencetype_weekday>(i + 2))
      return false;
  return true;
}

int FirstPosition(const icalrecurrencetype& rule)
{
  return HasEntry(rule.by_day) ? icalrecurrencetype_day_position(rule.by_day[0]) : 0;
}

bool IsEvent(icalcomponent* component)
{
  return icalcomponent_isa(component) == ICAL_VEVENT_COMPONENT;
}

bool IsTask(icalcomponent* component)
{
  return icalcomponent_isa(component) == ICAL_VTODO_COMPONENT;
}

// Back to the last day of the month before the date's month.
wxDateTime LastDayOfPreviousMonth(const wxDateTime& date)
{
  return AddDays(date, -static_cast<int>(date.GetDay()));
}

// The time a weekly rule's BYDAY belongs to: DTSTART, or a task's DUE. Only
// its fields and whether it is UTC are used, so the property's own value is
// read: resolving its TZID would search libical's zone table on every call.
icaltimetype WeeklyAnchor(icalcomponent* component)
{
  icaltimetype anchor = icaltime_null_time();
  if (icalproperty* start = icalcomponent_get_first_property(component, ICAL_DTSTART_PROPERTY))
    anchor = icalproperty_get_dtstart(start);
  if (IsTask(component))
    if (icalproperty* property = icalcomponent_get_first_property(component, ICAL_DUE_PROPERTY))
    {
      const icaltimetype due = icalproperty_get_due(property);
      if (!icaltime_is_null_time(due) && icaltime_is_valid_time(due))
        anchor = due;
    }
  return anchor;
}

wxDateTime WeeklyNearest(icalcomponent* component, const icalrecurrencetype& rule, const wxDateTime& base,
                         const wxDateTime& from)
{
  const icaltimetype t = WeeklyAnchor(component);
  // A UTC start can fall on another local day than its UTC date: its BYDAY
  // weekdays are UTC weekdays and move with it.
  int shift = 0;
  if (IsEvent(component) && icaltime_is_utc(t) && static_cast<int>(base.GetDay()) != t.day)
  {
    const int baseHour = base.GetHour();
    shift = t.hour > baseHour ? 1 : (t.hour < baseHour ? -1 : 0);
  }
  const int interval = RuleInterval(rule);
  const int weeks = CCalendarManager::DifferenceInDays(base, from) / 7;
  wxDateTime result = AddDays(base, 7 * (weeks - weeks % interval));
  const int first = IsTask(component) ? icaltime_day_of_week(t) - 1 : static_cast<int>(result.GetWeekDay());
  // The first of the next seven days (from the aligned date on) whose
  // weekday is in BYDAY and which is not before the from time; the days are
  // only built for matching weekdays.
  int shifted = 0;
  for (int i = 0; i < ICAL_BY_DAY_SIZE && rule.by_day[i] != ICAL_RECURRENCE_ARRAY_MAX; ++i)
    shifted |= 1 << PositiveMod(EntryWeekday(rule.by_day[i]) + shift, 7);
  for (int h = 0; h < 7; ++h)
  {
    if (!(shifted & (1 << ((first + h) % 7))))
      continue;
    const wxDateTime candidate = AddDays(result, h);
    if (candidate >= from)
      return candidate;
  }
  return result;
}

// The n-th given weekday of a month: searched backwards two months at a
// time, since a fifth weekday exists only in some months.
wxDateTime NthWeekdayOfMonth(wxDateTime result, const wxDateTime& base, const wxDateTime& from, int position,
                             int interval)
{
  for (int attempt = 0; attempt < c_MaxMonthTries; ++attempt)
  {
    result.SetDay(1);
    if (from.GetDay() <= 7 && position != 1 && interval == 1)
      result = AddMonths(result, -1);
    const wxDateTime::Month month = result.GetMonth();
    result = AddDays(result, 7 * (position - 1));
    result = AddDays(result, PositiveMod(base.GetWeekDay() - result.GetWeekDay(), 7));
    if (result.GetMonth() == month)
      return result;
    result = AddMonths(result, -2);
  }
  return wxDefaultDateTime;
}

// The user's global weekend days (Saturday and Sunday without settings);
// overrides of skins and windows do not move working days.
int WeekendDays()
{
  const CConfig* config = CConfig::Current();
  return config ? config->m_WeekendDays.Get(wxEmptyString, wxEmptyString) : 65;
}

wxDateTime MonthlyNearest(const icalrecurrencetype& rule, const wxDateTime& base, const wxDateTime& from)
{
  const int interval = RuleInterval(rule);
  const int months =
      (from.GetYear() * 12 + from.GetMonth()) - (base.GetYear() * 12 + static_cast<int>(base.GetMonth()));
  wxDateTime result = AddMonths(base, months - months % interval);
  if (!HasEntry(rule.by_day))
  {
    if (rule.by_month_day[0] != -1)
      return result;
    if (from.GetDay() >= 16)
      result = AddMonths(result, 1);
    return LastDayOfPreviousMonth(result);
  }
  if (rule.by_day[1] == ICAL_RECURRENCE_ARRAY_MAX && FirstPosition(rule) == -1)
  {
    if (from.GetDay() > 15)
      result = AddMonths(result, 1);
    result = LastDayOfPreviousMonth(result);
    return AddDays(result, -PositiveMod(result.GetWeekDay() - EntryWeekday(rule.by_day[0]), 7));
  }
  if (IsWorkingDays(rule))
  {
    const int weekendDays = WeekendDays();
    // Seven steps reach any weekday, even when every day is a weekend day.
    if (rule.by_set_pos[0] == 1 || FirstPosition(rule) == 1)
    {
      result.SetDay(1);
      for (int i = 0; i < 7 && CUtil::IsWeekend(result, weekendDays); ++i) result = AddDays(result, 1);
    }
    else if (rule.by_set_pos[0] == -1 || FirstPosition(rule) == -1)
    {
      if (from.GetDay() > 15)
        result = AddMonths(result, 1);
      result = LastDayOfPreviousMonth(result);
      for (int i = 0; i < 7 && CUtil::IsWeekend(result, weekendDays); ++i) result = AddDays(result, -1);
    }
    return result;
  }
  return NthWeekdayOfMonth(result, base, from, FirstPosition(rule), interval);
}

// The probe day of a monthly step: late in the month for rules that count
// from its end, a week in for the n-th weekday, else the first.
int MonthlyProbeDay(const icalrecurrencetype& rule)
{
  const bool hasByDay = HasEntry(rule.by_day);
  if (rule.by_month_day[0] == -1 || (hasByDay && FirstPosition(rule) == -1) ||
      (IsWorkingDays(rule) && rule.by_set_pos[0] == -1))
    return 16;
  if (!hasByDay || FirstPosition(rule) >= 2)
    return 8;
  return 1;
}

int HideFromAlarmAfterDays()
{
  if (!CConfig::Current())
    return 7;
  return CConfig::Current()->m_HideFromAlarmAfterDays.m_Value;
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

struct WalkResult
{
  wxDateTime found;     // the first accepted occurrence; invalid when none
  wxDateTime previous;  // the occurrence visited before the last one looked at
  bool pastEnd = false; // the walk went past the item's last moment
};

// Steps from `first` through the occurrences until one is accepted. A
// valid `last` ends the walk at the first occurrence strictly after it, so
// that a task's final due (which is its last moment) is still visited.
WalkResult WalkOccurrences(CCalendarManager& store, icalcomponent* component, const icalrecurrencetype& rule,
                           const wxDateTime& first, int weekStart, bool allDay, const wxDateTime& last,
                           const std::function<bool(const wxDateTime&)>& accept)
{
  WalkResult result;
  wxDateTime occurrence = first;
  result.previous = first;
  for (int step = 0; step < c_MaxSteps && occurrence.IsValid(); ++step)
  {
    if (last.IsValid() && occurrence > last)
    {
      result.pastEnd = true;
      return result;
    }
    if (accept(occurrence))
    {
      result.found = occurrence;
      return result;
    }
    const wxDateTime next = store.CalculateNextDate(component, rule, occurrence, weekStart, allDay);
    if (!next.IsValid() || next <= occurrence)
      return result;
    result.previous = occurrence;
    occurrence = next;
  }
  return result;
}
}  // namespace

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
  if (!end.IsValid())
    return wxDefaultDateTime;
  const int interval = RuleInterval(rule);
  if (rule.count > 0)
  {
    const int steps = (rule.count - 1) * interval;
    switch (rule.freq)
    {
      case ICAL_DAILY_RECURRENCE:
        return AddDays(end, steps);
      case ICAL_WEEKLY_RECURRENCE:
      {
        // Any seven consecutive days hold each BYDAY weekday once, so whole
        // blocks of seven are counted arithmetically; a rule without BYDAY
        // (a task with DUE and no DTSTART) repeats on the end's weekday.
        int mask = WeekdayMask(rule);
        if (!mask)
          mask = 1 << end.GetWeekDay();
        const int perWeek = CountBits(mask);
        int remaining = rule.count;
        const int blocks = (remaining - 1) / perWeek;
        remaining -= blocks * perWeek;
        wxDateTime day = AddDays(end, blocks * 7 * interval);
        for (int walked = 0; walked < 8 * 7; ++walked)
        {
          if (mask & (1 << day.GetWeekDay()))
            if (--remaining == 0)
              return day;
          day = AddDays(day, 1);
          if ((walked + 1) % 7 == 0 && interval >= 2)
            day = AddDays(day, 7 * (interval - 1));
        }
        return day;
      }
      case ICAL_MONTHLY_RECURRENCE:
      {
        wxDateTime after = AddMonths(end, steps + 1);
        after.SetDay(1);
        return after;
      }
      case ICAL_YEARLY_RECURRENCE:
        return AddYears(end, steps);
      default:
        return end;
    }
  }
  if (icaltime_is_null_time(rule.until))
    return wxDefaultDateTime;
  wxDateTime until = CTimeConverter::DateTimeFromIcalTime(rule.until, zone);
  if (!until.IsValid())
    return until;
  if (IsEvent(component))
    until = AddDays(until, 1);
  return CUtil::ResetTime(until);
}

wxDateTime CCalendarManager::CalculateNearestDate(icalcomponent* component, const icalrecurrencetype& rule,
                                                  const wxDateTime& base, const wxDateTime& from)
{
  if (!component || !base.IsValid() || !from.IsValid())
    return wxDefaultDateTime;
  const int interval = RuleInterval(rule);
  switch (rule.freq)
  {
    case ICAL_DAILY_RECURRENCE:
    {
      const int days = DifferenceInDays(base, from);
      return AddDays(base, days - days % interval);
    }
    case ICAL_WEEKLY_RECURRENCE:
      return WeeklyNearest(component, rule, base, from);
    case ICAL_MONTHLY_RECURRENCE:
      return MonthlyNearest(rule, base, from);
    case ICAL_YEARLY_RECURRENCE:
    {
      const int years = static_cast<int>(std::lround(DifferenceInDays(base, from) / 365.0));
      return AddYears(base, years - years % interval);
    }
    default:
      return base;
  }
}

wxDateTime CCalendarManager::CalculateNextDate(icalcomponent* component, const icalrecurrencetype& rule,
                                               const wxDateTime& date, int weekStart, bool allDay)
{
  if (!date.IsValid())
    return wxDefaultDateTime;
  const int interval = RuleInterval(rule);
  switch (rule.freq)
  {
    case ICAL_DAILY_RECURRENCE:
      return AddDays(date, interval);
    case ICAL_WEEKLY_RECURRENCE:
    {
      const int mask = WeekdayMask(rule);
      if (!HasEntry(rule.by_day))
        return AddDays(date, 7 * interval);
      if (!mask)
        return wxDefaultDateTime;
      // BYDAY weekdays are those of the anchor's own frame: UTC weekdays for
      // a UTC anchor, local ones otherwise. (Taking UTC weekdays for local
      // times put an early-morning occurrence east of UTC on the wrong day.)
      const bool utcWeekdays = !allDay && component && icaltime_is_utc(WeeklyAnchor(component));
      int weekday = utcWeekdays ? date.GetWeekDay(wxDateTime::GMT0) : date.GetWeekDay();
      wxDateTime next = date;
      for (int step = 0; step < 7; ++step)
      {
        next = AddDays(next, 1);
        weekday = (weekday + 1) % 7;
        if (weekday == PositiveMod(weekStart, 7) && interval >= 2)
          next = AddDays(next, 7 * (interval - 1));
        if (mask & (1 << weekday))
          return next;
      }
      return wxDefaultDateTime;
    }
    case ICAL_MONTHLY_RECURRENCE:
    {
      wxDateTime probe = date;
      probe.SetDay(static_cast<wxDateTime::wxDateTime_t>(MonthlyProbeDay(rule)));
      probe = AddMonths(probe, interval);
      wxDateTime candidate;
      for (int attempt = 0; attempt < c_MaxMonthTries; ++attempt)
      {
        candidate = CalculateNearestDate(component, rule, date, probe);
        if (candidate.IsValid() && candidate != date)
          return candidate;
        probe = AddMonths(probe, interval);
      }
      return candidate;
    }
    case ICAL_YEARLY_RECURRENCE:
      return AddYears(date, interval);
    default:
      return wxDefaultDateTime;
  }
}

wxDateTime CCalendarManager::CalculateNextDateFromToday(icalcomponent* component, const icalrecurrencetype& rule,
                                                        const wxDateTime& date, bool allDay)
{
  if (!date.IsValid())
    return wxDefaultDateTime;
  const wxDateTime now = CClock::Now();
  return WalkOccurrences(*this, component, rule, date, date.GetWeekDay(), allDay, wxDefaultDateTime,
                         [&](const wxDateTime& occurrence) {
                           return !IsExceptionDate(component, occurrence) && occurrence >= now;
                         })
      .found;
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

  const wxDateTime last = CalculateEndTime(component, zone);
  wxDateTime occurrence = CalculateNearestDate(component, rule, due, completed);
  if (!occurrence.IsValid())
    return due;
  const wxDateTime limit = completed + wxTimeSpan::Milliseconds(c_AlmostADayMs);
  const bool dateOnly = icalcomponent_get_due(component).is_date != 0;
  const WalkResult walk = WalkOccurrences(*this, component, rule, occurrence, due.GetWeekDay(), dateOnly, last,
                                          [&](const wxDateTime& candidate) {
                                            return !IsExceptionDate(component, candidate) && candidate >= limit;
                                          });
  // A finished recurrence keeps its final due.
  return walk.pastEnd ? walk.previous : walk.found;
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
  const wxDateTime limit = CClock::Now().Subtract(wxDateSpan::Days(HideFromAlarmAfterDays()));
  if (!ack.IsValid() || (IsEvent(component) && ack < limit))
    ack = limit;

  wxDateTime start, end;
  bool allDay = false;
  CTimeConverter::GetStartAndEndTimes(record, start, end, allDay, false);
  const wxDateTime base = IsTask(component) ? end : start;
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
  const wxDateTime last = CalculateEndTime(component, CTimeConverter::FindTimeZone(record));
  const wxDateTime first = CalculateNearestDate(component, rule, base, ack);
  const wxDateTime found =
      WalkOccurrences(*this, component, rule, first, base.GetWeekDay(), allDay, last,
                      [&](const wxDateTime& occurrence) {
                        return !IsExceptionDate(component, occurrence) && occurrence + offset > ack &&
                               occurrence >= base;
                      })
          .found;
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
  for (icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT); alarm;
       alarm = icalcomponent_get_next_component(component, ICAL_VALARM_COMPONENT))
  {
    icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
    if (!trigger)
      continue;
    auto entry = std::make_unique<ComponentAlarm>();
    entry->m_Offset = icaldurationtype_as_int(icalproperty_get_trigger(trigger).duration);
    entry->m_Time = GetNextAlarmTime(record, entry->m_Offset);
    entry->m_Sound = AlarmSound(alarm);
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
