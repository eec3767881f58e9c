/*
 * Applies one set of bulk changes to a single iCalendar component, and makes a copy of an item as
 * the other kind, task or event. The end property is chosen once, DUE or DTEND, and handed down to
 * the helpers that edit times. Order matters: the all-day switch comes first, then the start, then
 * the end, so a relative end that has to be counted from DTSTART sees the start already moved. The
 * time helpers read the old value and its TZID text, remove the property and add a new one, since
 * the text would be lost with the property.
 */
#include "model/BulkChange.h"

#include <algorithm>
#include <string>

#include <libical/ical.h>

#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Clock.h"
#include "util/Util.h"
#include "util/IcalWalk.h"

namespace
{
// The end of the kind: DUE for tasks, DTEND for events.
icalproperty_kind EndKind(bool tasks) { return tasks ? ICAL_DUE_PROPERTY : ICAL_DTEND_PROPERTY; }

// The TZID text of the first property of the kind, "" for none.
std::string TzidOf(icalcomponent* component, icalproperty_kind kind)
{
  icalproperty* property = icalcomponent_get_first_property(component, kind);
  icalparameter* tzid = property ? icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER) : nullptr;
  const char* text = tzid ? icalparameter_get_tzid(tzid) : nullptr;
  // Returned as a std::string copy, so it outlives the property, which callers remove before they
  // use the text.
  return text ? text : "";
}

// `tzid`: the TZID the time was read with, kept as the calendar wrote it.
icalproperty* NewTimeProperty(icalproperty_kind kind, const icaltimetype& time, const std::string& tzid)
{
  icalproperty* property = icalproperty_new(kind);
  // The value type follows is_date, so a date is written as a DATE value and anything else as a
  // DATE-TIME.
  icalproperty_set_value(property, time.is_date ? icalvalue_new_date(time) : icalvalue_new_datetime(time));
  // A date has no time of day, so no zone either. A TZID the zone table
  // does not know stays as written: dropping it would make the time floating.
  if (time.is_date || time.zone == icaltimezone_get_utc_timezone() || (!time.zone && tzid.empty()))
    return property;
  // The TZID as written wins over the zone's own names; without it the zone's location is tried
  // first, then its TZID.
  std::string name = tzid;
  if (name.empty())
  {
    // The cast is there because the libical getters take a non-const zone; nothing is written
    // through it.
    icaltimezone* zone = const_cast<icaltimezone*>(time.zone);
    const char* location = icaltimezone_get_location(zone);
    const char* id = icaltimezone_get_tzid(zone);
    name = location ? location : id ? id : "";
  }
  if (!name.empty())
    icalproperty_add_parameter(property, icalparameter_new_tzid(name.c_str()));
  return property;
}

// Replaces every property of the kind. An end written by value makes a
// DURATION beside it contradict it, so that goes.
void SetTime(icalcomponent* component, icalproperty_kind kind, const icaltimetype& time, const std::string& tzid)
{
  CUtil::RemoveProperty(component, kind);
  if (kind != ICAL_DTSTART_PROPERTY)
    CUtil::RemoveProperty(component, ICAL_DURATION_PROPERTY);
  // A null time adds nothing back, so the call then amounts to removing the property.
  if (!icaltime_is_null_time(time))
    icalcomponent_add_property(component, NewTimeProperty(kind, time, tzid));
}

// A missing property gives the null time without asking the converter, which lets callers test for
// absence with icaltime_is_null_time and go on to their next fallback.
icaltimetype ReadTime(icalcomponent* component, icalproperty_kind kind)
{
  if (!icalcomponent_get_first_property(component, kind))
    return icaltime_null_time();
  return CTimeConverter::GetIcalTime(component, kind);
}

// The end of an event given as a DURATION, counted from DTSTART.
icaltimetype DurationEnd(icalcomponent* component)
{
  icalproperty* duration = icalcomponent_get_first_property(component, ICAL_DURATION_PROPERTY);
  const icaltimetype start = ReadTime(component, ICAL_DTSTART_PROPERTY);
  if (!duration || icaltime_is_null_time(start))
    return icaltime_null_time();
  // DTSTART at 09:00 with a DURATION of PT1H30M gives 10:30. The result is in the start's zone,
  // which is why ApplyEnd pairs it with the TZID of DTSTART.
  return icaltime_add(start, icalproperty_get_duration(duration));
}

// Builds a new property of the wanted kind from clones of the value and of each parameter, TZID
// included. The clones are needed because a property owns its value and parameters, and the source
// keeps its own.
icalproperty* CopyAs(icalproperty* source, icalproperty_kind kind)
{
  icalproperty* copy = icalproperty_new(kind);
  icalproperty_set_value(copy, icalvalue_new_clone(icalproperty_get_value(source)));
  for (icalparameter* parameter = icalproperty_get_first_parameter(source, ICAL_ANY_PARAMETER); parameter;
       parameter = icalproperty_get_next_parameter(source, ICAL_ANY_PARAMETER))
    icalproperty_add_parameter(copy, icalparameter_new_clone(parameter));
  return copy;
}

// Rewrites the start and the end, each only if it is present and readable; one that is absent is
// not created, and a DURATION is left alone.
void ApplyTimeType(icalcomponent* component, bool allDay, icalproperty_kind endKind)
{
  for (icalproperty_kind kind : {ICAL_DTSTART_PROPERTY, endKind})
  {
    if (!icalcomponent_get_first_property(component, kind))
      continue;
    icaltimetype time = ReadTime(component, kind);
    const std::string tzid = TzidOf(component, kind);
    if (icaltime_is_null_time(time))
      continue;
    if (allDay)
    {
      // The time of day is cleared along with the flag, so later arithmetic on the date starts
      // from midnight.
      time.is_date = 1;
      time.hour = time.minute = time.second = 0;
      time.zone = nullptr;
    }
    else
      time.is_date = 0;
    CUtil::RemoveProperty(component, kind);
    icalcomponent_add_property(component, NewTimeProperty(kind, time, tzid));
  }
}

void WriteAbsolute(icalcomponent* component, icalproperty_kind kind, const BulkChange::TimeChange& change,
                   icaltimezone* zone)
{
  CTimeConverter::SetProperty(component, kind, &change.m_At, change.m_DateOnly, zone);
  // Only a new end drops the DURATION. A new start keeps it, so an event of PT1H moved from 09:00
  // to 14:00 then ends at 15:00.
  if (kind != ICAL_DTSTART_PROPERTY)
    CUtil::RemoveProperty(component, ICAL_DURATION_PROPERTY);
}

// A relative start counts from the start, else from the end.
void ApplyStart(icalcomponent* component, const BulkChange::TimeChange& change, icalproperty_kind endKind,
                icaltimezone* zone)
{
  switch (change.m_Mode)
  {
    case BulkChange::TIME_ABSOLUTE: WriteAbsolute(component, ICAL_DTSTART_PROPERTY, change, zone); break;
    case BulkChange::TIME_RELATIVE:
    {
      icaltimetype base = ReadTime(component, ICAL_DTSTART_PROPERTY);
      std::string tzid = TzidOf(component, ICAL_DTSTART_PROPERTY);
      if (icaltime_is_null_time(base))
      {
        // A task with only a DUE of 17:00 and a shift of -2 hours gets a DTSTART of 15:00; the DUE
        // itself stays.
        base = ReadTime(component, endKind);
        tzid = TzidOf(component, endKind);
      }
      if (icaltime_is_null_time(base))
        break;
      const icaltimetype moved = BulkChange::Shift(base, change.m_Amount, change.m_Unit);
      CUtil::RemoveProperty(component, ICAL_DTSTART_PROPERTY);
      icalcomponent_add_property(component, NewTimeProperty(ICAL_DTSTART_PROPERTY, moved, tzid));
      break;
    }
    case BulkChange::TIME_REMOVE: CUtil::RemoveProperty(component, ICAL_DTSTART_PROPERTY); break;
    // TIME_KEEP lands here, as does any other value, since m_Mode is a plain int.
    default: break;
  }
}

// A relative end counts from the end, else from the end a DURATION gives,
// else from the start.
void ApplyEnd(icalcomponent* component, const BulkChange::TimeChange& change, icalproperty_kind endKind,
              icaltimezone* zone)
{
  switch (change.m_Mode)
  {
    case BulkChange::TIME_ABSOLUTE: WriteAbsolute(component, endKind, change, zone); break;
    case BulkChange::TIME_RELATIVE:
    {
      icaltimetype base = ReadTime(component, endKind);
      std::string tzid = TzidOf(component, endKind);
      if (icaltime_is_null_time(base))
      {
        // With DTSTART already moved to 10:00 and a DURATION of one hour the base is 11:00, so a
        // shift of +30 minutes writes an end of 11:30. SetTime then removes the DURATION, which
        // the new end already includes.
        base = DurationEnd(component);
        if (icaltime_is_null_time(base))
          base = ReadTime(component, ICAL_DTSTART_PROPERTY);
        // Both fallbacks start from DTSTART, so its TZID applies to either.
        tzid = TzidOf(component, ICAL_DTSTART_PROPERTY);
      }
      if (!icaltime_is_null_time(base))
        SetTime(component, endKind, BulkChange::Shift(base, change.m_Amount, change.m_Unit), tzid);
      break;
    }
    case BulkChange::TIME_REMOVE: CUtil::RemoveProperty(component, endKind); break;
    default: break;
  }
}

void ApplyRecurrence(icalcomponent* component, const BulkChange::Repeat& repeat)
{
  // The old rule and its exceptions go before m_Repeat is looked at, so ending a series is this
  // removal and nothing more. The EXDATEs name occurrences of the old rule and would not fit a new
  // one.
  CUtil::RemoveProperty(component, ICAL_RRULE_PROPERTY);
  CUtil::RemoveProperty(component, ICAL_EXDATE_PROPERTY);
  if (!repeat.m_Repeat)
    return;
  static const icalrecurrencetype_frequency c_Frequencies[] = {ICAL_DAILY_RECURRENCE, ICAL_WEEKLY_RECURRENCE,
                                                               ICAL_MONTHLY_RECURRENCE, ICAL_YEARLY_RECURRENCE};
  icalrecurrencetype rule;
  // Marks the BY lists as unused; without it the rule would carry uninitialised values.
  icalrecurrencetype_clear(&rule);
  const int entry = repeat.m_Frequency;
  // The table follows the order of BulkChange::Frequency and must change with it. An entry outside
  // 0..3 becomes daily.
  rule.freq = c_Frequencies[entry >= 0 && entry <= 3 ? entry : 0];
  rule.interval = static_cast<short>(std::max(1, repeat.m_Interval));
  // A rule may hold COUNT or UNTIL but not both, so a count wins over a date. With neither the
  // series has no end.
  if (repeat.m_Count > 0)
    rule.count = repeat.m_Count;
  else if (repeat.m_Until.IsValid())
  {
    rule.until = icaltime_null_time();
    rule.until.year = repeat.m_Until.GetYear();
    // wxDateTime counts months from 0 and libical from 1: December is 11 there and 12 here.
    rule.until.month = repeat.m_Until.GetMonth() + 1;
    rule.until.day = repeat.m_Until.GetDay();
    rule.until.is_date = 1;
  }
  icalcomponent_add_property(component, icalproperty_new_rrule(rule));
}
}  // namespace

void BulkChange::Apply(icalcomponent* component, icaltimezone* zone, CCalendarManager* store) const
{
  if (!component)
    return;
  const icalproperty_kind endKind = EndKind(m_Tasks);
  if (m_Summary)
    CUtil::SetProperty(component, ICAL_SUMMARY_PROPERTY, *m_Summary);
  if (m_Location)
    CUtil::SetProperty(component, ICAL_LOCATION_PROPERTY, *m_Location);
  if (m_Url)
    CUtil::SetProperty(component, ICAL_URL_PROPERTY, *m_Url);
  if (m_Private)
  {
    // The old CLASS goes first, so the item does not end up with two that disagree.
    CUtil::RemoveProperty(component, ICAL_CLASS_PROPERTY);
    icalcomponent_add_property(component, icalproperty_new_class(*m_Private ? ICAL_CLASS_PRIVATE : ICAL_CLASS_PUBLIC));
  }
  // Has to run before the two shifts: on an item just made all-day, a relative change then moves a
  // date, not a time.
  if (m_AllDay)
    ApplyTimeType(component, *m_AllDay, endKind);
  ApplyStart(component, m_Start, endKind, zone);
  ApplyEnd(component, m_End, endKind, zone);
  if (m_ShowInCalendar)
  {
    // The mark works by being present, so switching it off removes the property instead of writing
    // a 0.
    if (*m_ShowInCalendar)
      CUtil::SetXProperty(component, L"X-PLUMETRA-SHOWINCALENDAR", L"1");
    else
      CUtil::RemoveXProperty(component, L"X-PLUMETRA-SHOWINCALENDAR");
  }
  if (m_Priority)
    CUtil::SetProperty(component, ICAL_PRIORITY_PROPERTY, &*m_Priority);
  // The percentage is clamped here whatever the caller filled in. The default wxDateTime is an
  // invalid one, so no completion date is given.
  if (m_Status && store)
    store->SetComponentStatus(component, m_Status->m_Status, std::clamp(m_Status->m_Percent, 0, 100), wxDateTime(),
                              zone);
  if (m_Busy)
  {
    const icalproperty_transp transp = *m_Busy ? ICAL_TRANSP_OPAQUE : ICAL_TRANSP_TRANSPARENT;
    if (icalproperty* property = icalcomponent_get_first_property(component, ICAL_TRANSP_PROPERTY))
      icalproperty_set_transp(property, transp);
    else
      icalcomponent_add_property(component, icalproperty_new_transp(transp));
  }
  if (m_Description)
    CUtil::SetProperty(component, ICAL_DESCRIPTION_PROPERTY, *m_Description);
  if (m_Categories)
    CUtil::SetProperty(component, ICAL_CATEGORIES_PROPERTY, *m_Categories);
  if (m_Recurrence)
    ApplyRecurrence(component, *m_Recurrence);
}

// The source must be of the other kind: DTEND and DUE are swapped without looking at what it is,
// so an event copied with tasks false would get a DUE. Only properties are walked, so nested
// components such as alarms are not carried over.
IcalComponentPtr BulkChange::CopyAsKind(icalcomponent* source, bool tasks)
{
  if (!source)
    return nullptr;
  const icalcomponent_kind wanted = tasks ? ICAL_VTODO_COMPONENT : ICAL_VEVENT_COMPONENT;
  IcalComponentPtr copy(icalcomponent_new(wanted));
  for (icalproperty* property : ical_walk::Properties(source, ICAL_ANY_PROPERTY))
  {
    const icalproperty_kind kind = icalproperty_isa(property);
    // The store is keyed by UID, so a copy with the old one would be merged into its source
    // instead of standing beside it.
    if (kind == ICAL_UID_PROPERTY)
      icalcomponent_add_property(copy.get(), icalproperty_new_uid(CUtil::CreateGUID().utf8_str()));
    else if (kind == ICAL_DTEND_PROPERTY)
      icalcomponent_add_property(copy.get(), CopyAs(property, ICAL_DUE_PROPERTY));
    else if (kind == ICAL_DUE_PROPERTY)
      icalcomponent_add_property(copy.get(), CopyAs(property, ICAL_DTEND_PROPERTY));
    else
      icalcomponent_add_property(copy.get(), icalproperty_new_clone(property));
  }
  // Runs after the loop because it judges the copied DTSTART. A task may do without a start, so
  // only events are given one.
  if (wanted == ICAL_VEVENT_COMPONENT)
  {
    const icaltimetype start = ReadTime(copy.get(), ICAL_DTSTART_PROPERTY);
    if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start))
    {
      icaltimetype today = icaltime_null_time();
      const wxDateTime now = CClock::Now();
      today.year = now.GetYear();
      today.month = now.GetMonth() + 1;
      today.day = now.GetDay();
      today.is_date = 1;
      SetTime(copy.get(), ICAL_DTSTART_PROPERTY, today, std::string());
    }
  }
  return copy;
}

icaltimetype BulkChange::Shift(const icaltimetype& from, int amount, int unit)
{
  icaltimetype time = from;
  if (icaltime_is_null_time(time))
    return time;
  // The range test relies on minutes, hours and days being neighbours in ShiftUnit.
  if (unit >= SHIFT_MINUTES && unit <= SHIFT_DAYS)
  {
    icaldurationtype duration = icaldurationtype_null_duration();
    // The duration's fields are unsigned with the sign kept apart: -90 minutes is is_neg 1 with
    // minutes 90, and icaltime_add carries over into hours and days.
    duration.is_neg = amount < 0 ? 1 : 0;
    const unsigned int size = static_cast<unsigned int>(amount < 0 ? -amount : amount);
    if (unit == SHIFT_MINUTES)
      duration.minutes = size;
    else if (unit == SHIFT_HOURS)
      duration.hours = size;
    else
      duration.days = size;
    // A date moved by minutes or hours stays a date: only whole days count.
    return icaltime_add(time, duration);
  }
  // A libical duration has no months or years, so these are worked out on the calendar fields,
  // leaving the time of day and zone as they are. 29 February 2024 plus one year gives 28 February
  // 2025.
  if (unit == SHIFT_MONTHS || unit == SHIFT_YEARS)
  {
    // Counts months from year 0 with January as 0, so the year carries by itself: November 2024
    // plus 3 is 2024 * 12 + 10 + 3 = 24301, which is year 2025, remainder 1, so February.
    const int months = time.year * 12 + (time.month - 1) + (unit == SHIFT_MONTHS ? amount : amount * 12);
    time.year = months / 12;
    time.month = months % 12 + 1;
    // The 31st into a 30-day month is its last day, not the 1st of the next.
    time.day = std::min(time.day, icaltime_days_in_month(time.month, time.year));
  }
  return time;
}

int BulkChange::PercentFromText(const wxString& text)
{
  wxString digits;
  for (wxUniChar c : text.Strip(wxString::leading))
  {
    // Stops at the first character that is no digit: "75 %" gives 75, while "-5" has no leading
    // digits and gives 0.
    if (c < '0' || c > '9')
      break;
    digits += c;
  }
  long percent = 0;
  // The length is tested first, so a long run of digits is never converted: "12345" counts as 100.
  // "250" is converted and then cut to 100 by the clamp.
  if (digits.length() > 4 || !digits.ToLong(&percent))
    percent = digits.empty() ? 0 : 100;
  // A percentage outside 0..100 is no value other programs can show.
  return static_cast<int>(std::clamp(percent, 0L, 100L));
}
