#include "control/ControlWindow.h"

#include <wx/filename.h>
#include <wx/menu.h>

#include "control/ContextMenu.h"
#include "control/DropTarget.h"
#include "dialogs/DialogMessage.h"
#include "network/DownloadThread.h"

wxDEFINE_EVENT(wxEVT_CUSTOM_EVENT, wxCommandEvent);

CControlWindow::CControlWindow()
    : wxFrame(nullptr, wxID_ANY, "Plumetra2 Control Window", wxDefaultPosition, wxDefaultSize, 0),
      m_LastDate(wxDateTime::Now())
{
  // TODO: filled in with the control window (position, timers, bindings)
}

CControlWindow::~CControlWindow()
{
  // Downloads still waiting or transferring are stopped and joined: none
  // may run on, or post to this window, once it is gone.
  for (size_t i = 0; i < m_Downloaders.GetCount(); ++i) CDownloadThread::Dispose(m_Downloaders[i]);
  m_Downloaders.Clear();
  CDownloadThread::Dispose(m_UpdateThread);
  m_UpdateThread = nullptr;
  // TODO: filled in with the control window (registries, menu bar)
}

bool CControlWindow::TryBefore(wxEvent& event)
{
  const wxEventType type = event.GetEventType();
  const bool held = type == wxEVT_CUSTOM_EVENT || type == wxEVT_TIMER || type == wxEVT_MENU;
  if (!held || !m_Holding)
    return wxFrame::TryBefore(event);
  // One tick after the refresh stands for all the ticks it missed.
  if (type == wxEVT_TIMER)
  {
    for (auto& waiting : m_HeldEvents)
    {
      if (waiting->GetEventType() == wxEVT_TIMER && waiting->GetId() == event.GetId())
      {
        waiting.reset(event.Clone());
        return true;
      }
    }
  }
  m_HeldEvents.emplace_back(event.Clone());
  return true;
}

void CControlWindow::HoldEvents()
{
  m_Holding = true;
}

void CControlWindow::ReleaseHeldEvents()
{
  m_Holding = false;
  std::vector<std::unique_ptr<wxEvent>> held;
  held.swap(m_HeldEvents);
  for (auto& event : held)
    GetEventHandler()->AddPendingEvent(*event);
}

void CControlWindow::OnExecuteCommand(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::OnRefreshSettings(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::OnShowMessage(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::OnInstallCommand(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::OnReloadComponents(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::OnWriteSetting(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::OnAddCommand(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::OnScriptDownloaded(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::OnVersionDownloaded(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::OnUpdateStatus(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::OnEventWritten(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::OnUpdateSkinSettings(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::OnDisplayChanged(wxDisplayChangedEvent& /*event*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::OnTimer(wxTimerEvent& /*event*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::ReloadComponents(const wxString& /*calendarId*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::ShowTodayWindow(bool /*always*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::HideTodayWindow()
{
  // TODO: filled in with the control window
}

void CControlWindow::ResumePower()
{
  // TODO: filled in with the control window
}

void CControlWindow::OnComputerWoke()
{
  ResumePower();
}

void CControlWindow::OnScreensChanged()
{
  wxDisplayChangedEvent event;
  GetEventHandler()->ProcessEvent(event);
}

void CControlWindow::OnApplicationActivated()
{
  InstallMenuBar();
}

void CControlWindow::OnFileDropped(const wxString& path)
{
  CDropTarget::Install(wxFileName(path), wxFileName(), false);
}

void CControlWindow::SetMenuDate(wxDateTime date)
{
  m_MenuDate = date;
}

void CControlWindow::RegisterHotkeys()
{
  // No global hotkeys on this platform.
}

void CControlWindow::UnregisterHotkeys()
{
  // No global hotkeys on this platform.
}

void CControlWindow::OnHotkey(wxKeyEvent& /*event*/)
{
  // No global hotkeys on this platform.
}

void CControlWindow::CreateScriptTimer(int /*interval*/, int /*functionRef*/, const wxString& /*name*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::ClearScriptTimers()
{
  // TODO: filled in with the control window
}

void CControlWindow::SetLuaEventHandler(int /*functionRef*/, int /*eventId*/, wxString /*extra*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::HandleLuaEvent(int /*eventId*/, const CStringMap& /*values*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::ClearScriptHandlers()
{
  // TODO: filled in with the control window
}

void CControlWindow::RegisterMenu(CContextMenu* menu, const wxArrayString& /*values*/, int /*functionRef*/)
{
  // TODO: filled in with the script registries
  m_ScriptMenus.emplace_back(menu);
}

void CControlWindow::ClearScriptMenus()
{
  // TODO: filled in with the control window
}

void CControlWindow::CreateScriptDownloader(const wxString& /*url*/, int /*functionRef*/,
                                            const wxString& /*element*/, const wxString& /*skin*/,
                                            const wxString& /*user*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::OnScriptTimer(wxTimerEvent& /*event*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::CheckForUpdates()
{
  // TODO: filled in with the control window
}

CDownloadThread* CControlWindow::StartUpdateCheckThread(wxEvtHandler* /*receiver*/, bool /*force*/)
{
  // TODO: filled in with the control window
  return nullptr;
}

void CControlWindow::ComparePlumetraVersion(wxString /*text*/, wxWindow* /*parent*/, bool /*verbose*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::CreateMenuBar()
{
  // TODO: filled in with the control window
}

void CControlWindow::InstallMenuBar()
{
  // TODO: filled in with the control window
}

void CControlWindow::EnableMenuBar(bool /*enable*/)
{
  // TODO: filled in with the control window
}

CContextMenu* CControlWindow::CreateMenu(CWindowContainer* /*window*/, wxPoint /*point*/)
{
  // TODO: filled in with the main context menu
  return new CContextMenu();
}

void CControlWindow::DeleteMenu(wxMenu* menu)
{
  // TODO: filled in with the main context menu (script items first)
  delete menu;
}

CContextMenu* CControlWindow::CreateMonthsMenu()
{
  // TODO: filled in with the months menu
  return new CContextMenu();
}

CContextMenu* CControlWindow::CreateWindowsMenu()
{
  // TODO: filled in with the windows menu
  return new CContextMenu();
}

CContextMenu* CControlWindow::CreateCalendarsMenu()
{
  // TODO: filled in with the calendars menu
  return new CContextMenu();
}

CContextMenu* CControlWindow::CreateScheduleMenu(CWindowContainer* /*window*/)
{
  // TODO: filled in with the schedule menu
  return new CContextMenu();
}

void CControlWindow::OnCommand(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::DeleteComponent(CalendarComponent* /*component*/)
{
  // TODO: filled in with the control window
}

void CControlWindow::DeleteAllEvents()
{
  // TODO: filled in with the control window
}

icalcomponent* CControlWindow::HandleTaskStatus(CalendarComponent* /*task*/, int /*command*/, int /*percent*/)
{
  // TODO: filled in with the control window
  return nullptr;
}
