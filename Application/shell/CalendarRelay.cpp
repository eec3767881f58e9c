#include "shell/CalendarRelay.h"

#include <wx/window.h>

#include "model/CalendarManager.h"
#include "shell/Plumetra.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"
#include "windows/CustomEvent.h"
#include "windows/WindowAlarm.h"

CCalendarRelay::CCalendarRelay(CCalendarManager& store, CPlumetra& app)
    : m_App(app), m_Registration(store.AddObserver(this))
{
}

void CCalendarRelay::OnCalendarsChanged(const CStoreChange& change)
{
  // While the calendars load, each slice's flush would walk the whole store
  // for due alarms; the load's end looks once.
  const bool loading = m_App.IsLoadRunning();
  if (m_App.m_Session && m_App.m_Session->Skins().alarmWindow && !loading)
    m_App.m_Session->Skins().alarmWindow->ExtractAlarmsFromComponents();
  // Queued, as the redraw is: the store still holds its lock here, and the
  // manager window reads the store when it rebuilds its list. The load's
  // slices are drawn only now and then, a window a turn: at 100,000 items
  // drawing them all at once held the windows for half a second. The
  // refresh draws all at its end.
  if (!loading)
  {
    m_App.NoteStoreChange(change);
  }
  else
  {
    m_App.MarkStoreChanged();
    if (m_App.IsLoadRedrawDue())
      m_App.RequestRedrawInSlices();
  }
  wxWindow* manager = wxWindow::FindWindowByName(L"NewManager");
  if (manager && manager->IsTopLevel())
  {
    wxCommandEvent event(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_REFRESH_MANAGER);
    manager->GetEventHandler()->AddPendingEvent(event);
  }
}

void CCalendarRelay::OnComponentRemoved(const wxString& uid, const CStoreChange& change)
{
  if (m_App.m_Session && m_App.m_Session->Skins().alarmWindow)
    m_App.m_Session->Skins().alarmWindow->RemoveAlarm(uid);
  // A deletion goes live without a flush: this is its only notice.
  m_App.NoteStoreChange(change);
}
