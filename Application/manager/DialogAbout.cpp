#include "manager/DialogAbout.h"

CDialogAbout::CDialogAbout()
{
  // TODO: filled in with the about box (resource, page, button)
}

CDialogAbout::~CDialogAbout()
{
  // TODO: filled in with the about box (waits for the update check)
}

wxString CDialogAbout::ExtractTranslator(const wxString& /*path*/)
{
  // TODO: filled in with the about box
  return wxString();
}

void CDialogAbout::OnUpdate(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the about box
}

void CDialogAbout::OnVersionDownloaded(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the about box
}

void CDialogAbout::OnOK(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the about box
}

void CDialogAbout::OnClose(wxCloseEvent& /*event*/)
{
  // TODO: filled in with the about box
}
