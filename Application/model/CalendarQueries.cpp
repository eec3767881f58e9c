// Day queries, filters and sub-task walks of the component store.
#include "model/CalendarManager.h"

#include <libical/ical.h>

// TODO: filled in with the date queries.
bool CCalendarManager::GetComponent(CComponentArray& out, const wxDateTime&, int, ComponentFilter*)
{
  return !out.IsEmpty();
}

// TODO: filled in with the date queries.
int CCalendarManager::SortByStartTime(CalendarComponent**, CalendarComponent**)
{
  return 0;
}

// TODO: filled in with the date queries.
bool CCalendarManager::CheckFilter(ComponentFilter*, CalendarComponent*)
{
  return false;
}

// TODO: filled in with the date queries.
bool CCalendarManager::CheckComponent(const wxDateTime&, CalendarComponent*)
{
  return false;
}

// TODO: filled in with the date queries.
int CCalendarManager::GetComponentStatus(CalendarComponent*)
{
  return 0;
}

// TODO: filled in with the date queries.
void CCalendarManager::SetComponentStatus(icalcomponent*, int, int, const wxDateTime&, icaltimezone*) {}

// TODO: filled in with the date queries.
bool CCalendarManager::HasSubTasks(const wxString&)
{
  return false;
}

// TODO: filled in with the date queries.
CComponentArray CCalendarManager::GetSubTasks(icalcomponent*, bool)
{
  return CComponentArray();
}

// TODO: filled in with the date queries.
wxArrayString CCalendarManager::GetSubTaskGuids(const wxString&, bool)
{
  return wxArrayString();
}
