#include "google/DialogAuthenticate.h"

#include <wx/webview.h>

// TODO: filled in with the sign-in window (caption, provider, web view).
CDialogAuthenticate::CDialogAuthenticate(wxWindow* parent, const wxString&, const wxString&, const wxString&)
    : wxDialog(parent, wxID_ANY, wxEmptyString)
{
}

CDialogAuthenticate::~CDialogAuthenticate() = default;

// TODO: filled in with the sign-in window.
int CDialogAuthenticate::ShowModal()
{
  return wxDialog::ShowModal();
}

// TODO: filled in with the sign-in window.
void CDialogAuthenticate::OnDocumentLoaded(wxWebViewEvent&) {}

// TODO: filled in with the sign-in window.
void CDialogAuthenticate::OnClose(wxCloseEvent& event)
{
  event.Skip();
}
