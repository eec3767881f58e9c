#include "model/AlarmManager.h"

#include <wx/fileconf.h>

#include "model/CalendarComponent.h"

CAlarmManager::CAlarmManager() = default;

CAlarmManager::~CAlarmManager()
{
  Clear();
}

void CAlarmManager::Clear()
{
  m_DismissTimes.clear();
  m_SnoozeTimes.clear();
  m_Config.reset();
}

// TODO: filled in with the alarm manager.
void CAlarmManager::ReloadAlarms()
{
  Clear();
}

// TODO: filled in with the alarm manager.
wxDateTime CAlarmManager::GetAlarmDismissTime(CalendarComponent*)
{
  return wxDefaultDateTime;
}

// TODO: filled in with the alarm manager.
void CAlarmManager::SetAlarmDismissTime(const wxDateTime&, icalcomponent*, icaltimezone*) {}

wxDateTime CAlarmManager::GetAlarmSnoozeTime(const wxString& uid)
{
  return GetAlarmTime(uid, m_SnoozeTimes);
}

// TODO: filled in with the alarm manager.
void CAlarmManager::SetAlarmSnoozeTime(const wxDateTime&, const wxString&) {}

wxDateTime CAlarmManager::GetAlarmTime(const wxString& uid, CDateTimeMap& map)
{
  auto found = map.find(uid);
  return found == map.end() ? wxDefaultDateTime : found->second;
}

// TODO: filled in with the alarm manager.
void CAlarmManager::SetAlarmTime(const wxDateTime&, const wxString&, CDateTimeMap&, const wxString&) {}
