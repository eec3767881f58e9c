// CDialogAbout: the modeless about box: one HTML page about the program, its
// calendar kinds and credits, and a button that runs the update check and
// reports the result. At most one exists; it destroys itself when closed.
// GUI thread only; the check's download runs on a thread of its own that
// only posts its end to the box.
#pragma once

#include <wx/dialog.h>
#include <wx/string.h>

#include "windows/ProgramContext.h"
#include "windows/WindowNames.h"

class wxLocale;
class CDownloadThread;

// What the about box is handed by whoever opens it.
struct AboutContext
{
  ProgramContext program;
  // The program's translation; null while it runs untranslated (no locale
  // was set up), and then there is no translator line.
  const wxLocale* locale = nullptr;
  wxString applicationTitle;
};

class CDialogAbout : public wxDialog
{
 public:
  // Builds the complete dialog; the caller shows it. Without its dialog
  // resource the window is not created (GetHandle() is null).
  explicit CDialogAbout(const AboutContext& context);
  // Stops a running update check and waits for its thread.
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

  // How the button starts a check: the control window's starter, which
  // forces the release version file. Tests put one that cannot start.
  using UpdateStarter = CDownloadThread* (*)(wxEvtHandler* receiver, bool force);
  static UpdateStarter c_StartUpdateCheck;

 private:
  wxString BuildPage() const;
  void SetUpdateButton(const wxString& label, bool enable);
  void StopUpdateCheck();
  void SavePlace();

  AboutContext m_Context;
};
