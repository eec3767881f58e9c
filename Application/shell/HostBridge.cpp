/*
 * Carries calls from the calendar kinds into the application object, which holds the control
 * window, settings and start time they need. Requests and write reports become events queued on
 * the control window, so the caller goes on before they are handled. The two dialogs instead hold
 * the caller until they close.
 */
#include "shell/HostBridge.h"

#include <wx/filedlg.h>

#include "config/Config.h"
#include "control/ControlWindow.h"
#include "dialogs/DialogAuthenticate.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "shell/Plumetra.h"
#include "shell/ProgramHost.h"
#include "windows/CustomEvent.h"

namespace
{
int EventId(CHostServices::eRequest request)
{
  switch (request)
  {
    case CHostServices::REQUEST_SHOW_MESSAGE: return CUSTOM_EVENT_SHOW_MESSAGE;
    case CHostServices::REQUEST_RELOAD_CALENDAR: return CUSTOM_EVENT_RELOAD_CALENDAR;
    case CHostServices::REQUEST_WRITE_SETTING: return CUSTOM_EVENT_WRITE_SETTING;
    case CHostServices::REQUEST_CALENDAR_STATUS: return CUSTOM_EVENT_CALENDAR_STATUS;
    case CHostServices::REQUEST_ITEM_WRITTEN: return CUSTOM_EVENT_ITEM_WRITTEN;
  }
  return wxID_NONE;
}
}  // namespace

CHostBridge::CHostBridge(CPlumetra& app) : m_App(app), m_Previous(CHostServices::Install(this)) {}

CHostBridge::~CHostBridge()
{
  // Puts back what was installed when this bridge was made, so bridges whose lives overlap must
  // end in the reverse order of their making.
  CHostServices::Install(m_Previous);
}

bool CHostBridge::Post(eRequest request, const wxString& text, int number, long extra)
{
  CControlWindow* control = m_App.m_ControlWindow;
  if (!control)
    return false;
  wxCommandEvent event(wxEVT_CUSTOM_EVENT, EventId(request));
  // The clone gives the event a text buffer of its own, shared with no string the calling thread
  // still holds.
  event.SetString(text.Clone());
  event.SetInt(number);
  event.SetExtraLong(extra);
  // A queued copy: the request is handled on the GUI thread.
  control->GetEventHandler()->AddPendingEvent(event);
  return true;
}

bool CHostBridge::PostWritten(const wxString& calendarId, bool ok, const wxArrayString& uids)
{
  CControlWindow* control = m_App.m_ControlWindow;
  if (!control)
    return false;
  control->GetEventHandler()->AddPendingEvent(CWriteReport(calendarId, ok, uids));
  return true;
}

wxString CHostBridge::Authenticate(const wxString& authorizeUrl, const wxString& scope, const wxString& account)
{
  CDialogAuthenticate dialog(nullptr, CProgramHost::Title(), authorizeUrl, scope, account);
  dialog.ShowModal();
  return dialog.m_Code;
}

wxString CHostBridge::ChooseFile(wxWindow* parent, long style, const wchar_t* wildcard)
{
  wxFileDialog dialog(parent, wxFileSelectorPromptStr, wxEmptyString, wxEmptyString,
                      wildcard ? wxString(wildcard) : wxString(wxFileSelectorDefaultWildcardStr), style);
  // Cancelling gives an empty path, which callers must take as no choice.
  if (dialog.ShowModal() != wxID_OK)
    return wxString();
  return dialog.GetPath();
}

long long CHostBridge::GetStartTime()
{
  return m_App.m_StartTime;
}

bool CHostBridge::UsesKeyStore()
{
  // Without settings the answer is true; only a configuration with custom password encoding
  // switched on gives false.
  return !m_App.m_Config || !m_App.m_Config->m_UseCustomPasswordEncoding.m_Value;
}
