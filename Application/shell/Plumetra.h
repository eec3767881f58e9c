// CPlumetra: the application object. One exists for the whole run; every
// subsystem reaches it through wxGetApp(). It owns the settings, the managers,
// the control window and the log target, and keeps the program's directories
// and the displayed month. GUI thread only, except the read-only path texts.
#pragma once

#include <atomic>

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/string.h>

enum PATH_TYPE
{
  PATH_PROGRAM = 0,
  PATH_RESOURCES,
  PATH_SKINS_PROGRAM,
  PATH_SKINS_CONFIG,
  PATH_PLUGINS,
  PATH_LOCALE_PROGRAM,
  PATH_LOCALE_CONFIG,
  PATH_SCRIPTS_PROGRAM,
  PATH_SCRIPTS_CONFIG,
  PATH_CONFIG,
  PATH_LOG,
  PATH_BACKUP
};

class CPlumetra : public wxApp
{
public:
  CPlumetra();
  ~CPlumetra() override;

  bool OnInit() override;
  int OnExit() override;

  // A directory of the given kind, always ending with a separator. Nothing
  // is created or checked.
  wxString GetPath(PATH_TYPE kind) const;

  void SetDisplayMonth(const wxDateTime& date);

  // The platform's quit request (SIGTERM, SIGINT): leave the event loop so
  // that the normal shutdown runs.
  void RequestQuit();

  // Members are public: other subsystems read them through wxGetApp().
  wxDateTime m_DisplayMonth;  // first day of the shown month, 00:00
  bool m_Multiple = false;
  wxString m_LogPath;     // each ends with a separator
  wxString m_BackupPath;
  wxString m_ConfigPath;
  wxString m_ConfigFile;  // full path of "plumetra2.ini"
  bool m_Refreshing = false;
  bool m_Redrawing = false;
  bool m_Initialized = false;
  bool m_Portable = false;
  int m_StartTime = -1;  // seconds since 1970 at start (or wake)

private:
  // Chooses the configuration directory: ~/.config/.plumetra2, or
  // ~/.plumetra2 when only that one exists; created owner-only.
  void ChooseDirectories();
  void OpenLogFile();
  void CloseLogFile();

  std::atomic<bool> m_QuitRequested{false};
};

wxDECLARE_APP(CPlumetra);
