// CDialogAbout: the modeless about box: one HTML page about the program, its
// calendar kinds and credits, and a button that runs the update check and
// reports the result. At most one exists; it destroys itself when closed.
// GUI thread only.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

#include "manager/WindowNames.h"

class CDownloadThread;

class CDialogAbout : public wxDialog
{
 public:
  // Builds the complete dialog; the caller shows it.
  CDialogAbout();
  // Waits for a running update check to end.
  ~CDialogAbout() override;

  // The translator credit of a translation source file as an HTML mail
  // link, or "".
  static wxString ExtractTranslator(const wxString& path);

  void OnUpdate(wxCommandEvent& event);
  // Custom event 2008 of the update check it started.
  void OnVersionDownloaded(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  CDownloadThread* m_UpdateThread = nullptr;  // the running check, or null
};
