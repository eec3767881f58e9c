// Stand-in for the Calendars page, which is being written alongside in a
// file of this name: an empty page whose operations do nothing, so the
// dialog builds and runs without it. Replaced whole by that file.
#include "options/DialogOptions.h"

#include <wx/panel.h>

wxWindow* CDialogOptions::CreateCalendarsPanel()
{
  return new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE);
}

void CDialogOptions::UpdateCalendarControls() {}

void CDialogOptions::UpdateCalendarControlsHandler(wxCommandEvent& /*event*/)
{
  UpdateCalendarControls();
}

void CDialogOptions::OnCalendarsAdd(wxCommandEvent& /*event*/) {}
void CDialogOptions::OnCalendarsRemove(wxCommandEvent& /*event*/) {}
void CDialogOptions::OnCalendarsDuplicate(wxCommandEvent& /*event*/) {}
void CDialogOptions::OnCalendarsUp(wxCommandEvent& /*event*/) {}
void CDialogOptions::OnCalendarsDown(wxCommandEvent& /*event*/) {}
void CDialogOptions::OnCalendarsResetOffline(wxCommandEvent& /*event*/) {}
void CDialogOptions::OnCalendarsAuthenticate(wxCommandEvent& /*event*/) {}
void CDialogOptions::OnCalendarsChangeProperty(wxPropertyGridEvent& /*event*/) {}
