/*
 * Builds directory paths from two bases: the executable's folder, worked out anew at each request,
 * and three folders held in file-level strings that the setters fill. No lock guards those
 * strings, so the setters must have run before other threads call Get().
 */
#include "util/AppPaths.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>

namespace
{
wxString g_Config;  // each as given; GUI thread writes before readers start
wxString g_Log;
wxString g_Backup;

wxString WithSeparator(const wxString& path)
{
  // An empty path stays empty, as a lone separator would name the root folder.
  if (path.empty() || wxFileName::IsPathSeparator(path.Last()))
    return path;
  return path + wxFileName::GetPathSeparator();
}
}  // namespace

wxString CAppPaths::Get(PATH_TYPE kind)
{
  const wxString program = WithSeparator(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath());
  switch (kind)
  {
  case PATH_PROGRAM: return program;
  case PATH_RESOURCES: return program + L"resources/";
  case PATH_SKINS_PROGRAM: return program + L"skins/";
  // Joined without a check for a separator, so the configuration folder must come with one:
  // "/a/cfg/" gives "/a/cfg/skins/".
  case PATH_SKINS_CONFIG: return g_Config + L"skins/";
  case PATH_PLUGINS: return program + L"plugins/";
  case PATH_LOCALE_PROGRAM: return program + L"locale/";
  case PATH_LOCALE_CONFIG: return g_Config + L"locale/";
  case PATH_SCRIPTS_PROGRAM: return program + L"scripts/";
  case PATH_SCRIPTS_CONFIG: return g_Config + L"scripts/";
  case PATH_CONFIG: return g_Config;
  case PATH_LOG: return g_Log;
  case PATH_BACKUP: return g_Backup;
  }
  return program;
}

void CAppPaths::SetConfig(const wxString& folder)
{
  g_Config = folder;
}

void CAppPaths::SetLog(const wxString& folder)
{
  g_Log = folder;
}

void CAppPaths::SetBackup(const wxString& folder)
{
  g_Backup = folder;
}

CAppPaths::CScopedRestore::CScopedRestore() : m_Config(g_Config), m_Log(g_Log), m_Backup(g_Backup) {}

CAppPaths::CScopedRestore::~CScopedRestore()
{
  g_Config = m_Config;
  g_Log = m_Log;
  g_Backup = m_Backup;
}
