#include "shell/CalendarRelay.h"

#include <wx/window.h>

#include "control/CustomEvent.h"
#include "model/CalendarManager.h"
#include "skin/SkinData.h"
#include "windows/WindowAlarm.h"

CCalendarRelay::CCalendarRelay(CCalendarManager& store, const std::unique_ptr<SkinData>& skins)
    : m_Skins(skins), m_Registration(store.AddObserver(this))
{
}

void CCalendarRelay::OnCalendarsChanged()
{
  if (m_Skins && m_Skins->alarmWindow)
    m_Skins->alarmWindow->ExtractAlarmsFromComponents();
  // Queued: the store still holds its lock here, and the manager window
  // reads the store when it rebuilds its list.
  wxWindow* manager = wxWindow::FindWindowByName(L"NewManager");
  if (manager && manager->IsTopLevel())
  {
    wxCommandEvent event(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_REFRESH_MANAGER);
    manager->GetEventHandler()->AddPendingEvent(event);
  }
}

void CCalendarRelay::OnComponentRemoved(const wxString& uid)
{
  if (m_Skins && m_Skins->alarmWindow)
    m_Skins->alarmWindow->RemoveAlarm(uid);
}
