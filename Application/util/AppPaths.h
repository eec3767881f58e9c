// CAppPaths: the program's directories. The program's own folders lie beside
// the executable; the configuration, log and backup folders are chosen once
// at start-up (command line, portable mode, home) and set here by the
// application object. Read from any thread once set; set on the GUI thread.
#pragma once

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

class CAppPaths
{
public:
  CAppPaths() = delete;

  // A directory of the given kind, always ending with a separator once its
  // base is set ("" for the configuration, log and backup folders before
  // that). Nothing is created or checked.
  static wxString Get(PATH_TYPE kind);

  // The chosen folders, kept as given; the log and backup folders follow
  // the configuration folder until set themselves.
  static void SetConfig(const wxString& folder);
  static void SetLog(const wxString& folder);
  static void SetBackup(const wxString& folder);

  // Puts the three chosen folders back as they were when it was made:
  // tests and the start-up's trial runs change them for a while.
  class CScopedRestore
  {
  public:
    CScopedRestore();
    ~CScopedRestore();
    CScopedRestore(const CScopedRestore&) = delete;
    CScopedRestore& operator=(const CScopedRestore&) = delete;

  private:
    wxString m_Config, m_Log, m_Backup;
  };
};
