// End, due and alarm times and the walk over recurrences.
#include "model/CalendarManager.h"

#include <libical/ical.h>

// TODO: filled in with the recurrence arithmetic.
wxDateTime CCalendarManager::CalculateEndTime(icalcomponent*, icaltimezone*)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the recurrence arithmetic.
wxDateTime CCalendarManager::CalculateNearestDate(icalcomponent*, const icalrecurrencetype&,
                                                  const wxDateTime&, const wxDateTime&)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the recurrence arithmetic.
bool CCalendarManager::IsExceptionDate(icalcomponent*, const wxDateTime&)
{
  return false;
}

// TODO: filled in with the recurrence arithmetic.
wxDateTime CCalendarManager::CalculateNextDate(icalcomponent*, const icalrecurrencetype&, const wxDateTime&,
                                               int, bool)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the recurrence arithmetic.
int CCalendarManager::DifferenceInDays(const wxDateTime&, const wxDateTime&)
{
  return 0;
}

// TODO: filled in with the recurrence arithmetic.
wxDateTime CCalendarManager::CalculateNextDateFromToday(icalcomponent*, const icalrecurrencetype&,
                                                        const wxDateTime&, bool)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the recurrence arithmetic.
wxDateTime CCalendarManager::CalculateDueTime(icalcomponent*, icaltimezone*)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the recurrence arithmetic.
wxDateTime CCalendarManager::CalculateTaskStartTime(CalendarComponent*, const wxDateTime&)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the recurrence arithmetic.
wxDateTime CCalendarManager::GetNextAlarmTime(CalendarComponent*, int)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the recurrence arithmetic.
void CCalendarManager::UpdateAlarm(CalendarComponent*) {}
