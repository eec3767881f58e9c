#include "control/ControlManagerHost.h"

#include "control/ControlHost.h"
#include "dialogs/DialogBulkChange.h"
#include "windows/ProgramContext.h"
#include "model/CalendarManager.h"
#include "skin/SkinData.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowHost.h"

CWindowAlarm* CControlManagerHost::AlarmWindow() const
{
  SkinData* skins = m_Host ? m_Host->GetSkinData() : nullptr;
  return skins ? skins->alarmWindow.get() : nullptr;
}

void CControlManagerHost::RedrawAll()
{
  if (m_Host)
    m_Host->RedrawWindows(false);
}

void CControlManagerHost::ResetSnooze(const wxString& uid)
{
  if (CWindowAlarm* alarms = AlarmWindow())
    alarms->ResetSnooze(uid);
}

void CControlManagerHost::ExtractAlarms()
{
  if (CWindowAlarm* alarms = AlarmWindow())
    alarms->ExtractAlarmsFromComponents();
}

void CControlManagerHost::OpenEventEditor(CalendarComponent* component, const wxDateTime& date)
{
  if (m_Windows)
    m_Windows->OpenEventEditor(component, date.IsValid() ? &date : nullptr, true, wxString());
}

void CControlManagerHost::OpenTodoEditor(CalendarComponent* component)
{
  if (m_Windows)
    m_Windows->OpenTodoEditor(component, TODO_SORT_ALPHABETICAL, nullptr, wxString(), wxString());
}

int CControlManagerHost::ChangeFields(wxWindow* parent, const CComponentArray& components, bool events)
{
  CDialogBulkChange dialog(parent, m_Host->Program(), components, events);
  return dialog.ShowModal();
}
