#include "windows/WindowAlarm.h"

int CompareAlarms(const AlarmComponent& first, const AlarmComponent& second)
{
  if (first.time < second.time)
    return -1;
  if (first.time > second.time)
    return 1;
  return 0;
}

CWindowAlarm::CWindowAlarm(CSkin* skin) : CWindowContainer("Alarm", skin)
{
  // TODO: filled in with the alarm window (timer, transparency defaults)
}

CWindowAlarm::~CWindowAlarm()
{
  // TODO: filled in with the alarm window (stops the sound)
  m_Alarms.clear();
}

void CWindowAlarm::Create()
{
  // TODO: filled in with the alarm window
  CWindowContainer::Create();
}

void CWindowAlarm::ExtractAlarmsFromComponents()
{
  // TODO: filled in with the alarm window
}

wxArrayString& CWindowAlarm::GetVisibleAlarmGUIDs()
{
  return m_VisibleAlarms;
}

bool CWindowAlarm::Dismiss(const wxString& /*guid*/, bool /*record*/)
{
  // TODO: filled in with the alarm window
  return false;
}

void CWindowAlarm::Snooze(const wxString& /*guid*/, wxTimeSpan /*span*/, bool /*beforeStart*/)
{
  // TODO: filled in with the alarm window
}

void CWindowAlarm::ResetSnooze(const wxString& /*guid*/)
{
  // TODO: filled in with the alarm window
}

void CWindowAlarm::RemoveAlarm(const wxString& /*guid*/)
{
  // TODO: filled in with the alarm window
}

bool CWindowAlarm::ShowWindowIfNecessary(bool /*force*/)
{
  // TODO: filled in with the alarm window
  return false;
}

void CWindowAlarm::OnTimer(wxTimerEvent& /*event*/)
{
  // TODO: filled in with the alarm window
}
