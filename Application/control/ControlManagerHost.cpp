/*
 * Passes the manager window's requests on: alarm calls go through AlarmWindow and are dropped when
 * it gives null, editor calls go to ProgramContext::windows, and the bulk change runs as a modal
 * dialog here.
 */
#include "control/ControlManagerHost.h"

#include "control/ControlHost.h"
#include "dialogs/DialogBulkChange.h"
#include "windows/ProgramContext.h"
#include "model/CalendarManager.h"
#include "windows/skinset/SkinData.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowHost.h"

// The pointer is borrowed from the skins, which a refresh replaces: use it within the call and
// don't store it.
CWindowAlarm* CControlManagerHost::AlarmWindow() const
{
  // No skins are loaded while a refresh runs, and a skin may have no alarm window.
  SkinData* skins = LoadedSkins(m_Host);
  return skins ? skins->alarmWindow.get() : nullptr;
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
  // An invalid date goes on as null; a valid one as the address of the caller's own object, not of
  // a copy.
  m_Program.windows.OpenEventEditor(component, date.IsValid() ? &date : nullptr, true, wxString());
}

void CControlManagerHost::OpenTodoEditor(CalendarComponent* component)
{
  m_Program.windows.OpenTodoEditor(component, TODO_SORT_ALPHABETICAL, nullptr, wxString(), wxString());
}

int CControlManagerHost::ChangeFields(wxWindow* parent, const CComponentArray& components, bool events)
{
  CDialogBulkChange dialog(parent, m_Program, components, events);
  // Blocks until the dialog closes and hands its result code back unchanged.
  return dialog.ShowModal();
}
