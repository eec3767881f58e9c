#include "model/TimeConverter.h"

#include <libical/ical.h>

#include "model/CalendarComponent.h"

CTimeZoneHashMap CTimeConverter::c_Timezones;

// TODO: filled in with the time-zone table.
void CTimeConverter::Initialize()
{
  Clear();
}

void CTimeConverter::Clear()
{
  c_Timezones.clear();
}

// TODO: filled in with the time-zone table.
void CTimeConverter::AddTimeZone(const wxString&, icaltimezone*) {}

icaltimezone* CTimeConverter::FindTimeZone(const wxString& name)
{
  auto found = c_Timezones.find(name);
  return found == c_Timezones.end() ? nullptr : found->second.get();
}

// TODO: filled in with the time-zone table.
icaltimezone* CTimeConverter::FindTimeZone(CalendarComponent*)
{
  return nullptr;
}

// TODO: filled in with the time-zone table.
icaltimezone* CTimeConverter::CheckForTimeZone(icalcomponent*)
{
  return nullptr;
}

// TODO: filled in with the time-zone table.
icaltimezone* CTimeConverter::GetTimeZoneFromDateTime(icalcomponent*, int)
{
  return nullptr;
}

// TODO: filled in with the time-zone table.
icaltimezone* CTimeConverter::GetTimeZoneFromTime(CalendarComponent*)
{
  return nullptr;
}

// TODO: filled in with the time-zone table.
wxDateTime CTimeConverter::GetStartTime(icalcomponent*, icaltimezone*, bool&)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the time-zone table.
wxDateTime CTimeConverter::GetEndTime(icalcomponent*, icaltimezone*, bool&)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the time-zone table.
bool CTimeConverter::GetStartAndEndTimes(CalendarComponent*, wxDateTime& start, wxDateTime& end, bool&, bool)
{
  start = wxDefaultDateTime;
  end = wxDefaultDateTime;
  return false;
}

// TODO: filled in with the time-zone table.
wxDateTime CTimeConverter::DateTimeFromIcalTime(const icaltimetype&, icaltimezone*)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the time-zone table.
icaltimetype CTimeConverter::IcalTimeFromDateTime(const wxDateTime&, bool, icaltimezone*)
{
  return icaltime_null_time();
}
