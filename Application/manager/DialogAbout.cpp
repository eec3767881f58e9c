#include "manager/DialogAbout.h"

#include "network/DownloadThread.h"

CDialogAbout::CDialogAbout()
{
  // TODO: filled in with the about box (resource, page, button)
}

CDialogAbout::~CDialogAbout()
{
  // The running check is stopped and joined before its receiver goes.
  CDownloadThread::Dispose(m_UpdateThread);
  m_UpdateThread = nullptr;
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
