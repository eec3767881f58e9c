#include "shell/Plumetra.h"

#include <csignal>
#include <sys/stat.h>

#include <curl/curl.h>
#include <lua.hpp>
#include <wx/event.h>
#include <wx/filename.h>
#include <wx/html/helpctrl.h>
#include <wx/intl.h>
#include <wx/snglinst.h>
#include <wx/stdpaths.h>

#include "config/Config.h"
#include "control/ControlWindow.h"
#include "control/TrayIcon.h"
#include "handlers/PluginManager.h"
#include "model/AlarmManager.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/TaskManager.h"
#include "skin/SkinData.h"
#include "skin/SkinManager.h"
#include "windows/WindowManager.h"

#include "shell/Log.h"
#include "shell/LogStream.h"
#include "util/Clock.h"

namespace
{
wxString WithSeparator(const wxString& path)
{
  if (path.empty() || wxFileName::IsPathSeparator(path.Last()))
    return path;
  return path + wxFileName::GetPathSeparator();
}

// Debian's toolkit keeps its assertions live, and the default handler opens
// a modal box on the user's desktop; a log line is what the user needs.
void LogAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
               const wxString& msg)
{
  CLog::ErrorArgs(L"Assertion failed in %s (%s:%i): %s %s", func, file, line, cond, msg);
}

void OnQuitSignal(int)
{
  // The toolkit calls this from its event loop, not from the signal context.
  wxGetApp().RequestQuit();
}
}  // namespace

void LuaStateDeleter::operator()(lua_State* state) const
{
  lua_close(state);
}

CPlumetra::CPlumetra()
{
  CLog::Initialize();
  m_StartTime = static_cast<int>(CClock::Now().GetTicks());
  curl_global_init(CURL_GLOBAL_ALL);
}

CPlumetra::~CPlumetra()
{
  curl_global_cleanup();
}

wxString CPlumetra::GetPath(PATH_TYPE kind) const
{
  wxString program = WithSeparator(wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath());
  switch (kind)
  {
  case PATH_PROGRAM: return program;
  case PATH_RESOURCES: return program + L"resources/";
  case PATH_SKINS_PROGRAM: return program + L"skins/";
  case PATH_SKINS_CONFIG: return m_ConfigPath + L"skins/";
  case PATH_PLUGINS: return program + L"plugins/";
  case PATH_LOCALE_PROGRAM: return program + L"locale/";
  case PATH_LOCALE_CONFIG: return m_ConfigPath + L"locale/";
  case PATH_SCRIPTS_PROGRAM: return program + L"scripts/";
  case PATH_SCRIPTS_CONFIG: return m_ConfigPath + L"scripts/";
  case PATH_CONFIG: return m_ConfigPath;
  case PATH_LOG: return m_LogPath;
  case PATH_BACKUP: return m_BackupPath;
  }
  return program;
}

void CPlumetra::SetDisplayMonth(const wxDateTime& date)
{
  m_DisplayMonth = date.GetDateOnly();
  m_DisplayMonth.SetDay(1);
}

void CPlumetra::RequestQuit()
{
  if (m_QuitRequested.exchange(true))
    return;
  CLog::Message(L"CPlumetra::RequestQuit(): Quit requested");
  ExitMainLoop();
}

void CPlumetra::OpenLogFile()
{
  if (CLog::c_Mask == 0)
  {
    wxLog::EnableLogging(false);
    return;
  }
  FILE* file = CLogStream::OpenLogFile(m_LogPath + L"plumetra2.log");
  if (!file)
  {
    wxLog::EnableLogging(false);
    return;
  }
  delete wxLog::SetActiveTarget(new CLogStream(file));
}

void CPlumetra::CloseLogFile()
{
  wxLog::Suspend();
  // Replacing the file target deletes it, which closes the file.
  delete wxLog::SetActiveTarget(new CLogStream(nullptr));
}

bool CPlumetra::OnInit()
{
  delete wxLog::SetActiveTarget(new CLogStream(nullptr));
  wxLog::SetTimestamp(L"%X");
  wxSetAssertHandler(LogAssert);

  // The platform's quit request ends the run through the normal shutdown.
  SetSignalHandler(SIGTERM, OnQuitSignal);
  SetSignalHandler(SIGINT, OnQuitSignal);

  // Parses the command line; false: a parse error, or the request went to
  // the running instance.
  if (!wxApp::OnInit())
    return false;
  OpenLogFile();
  CLog::MessageArgs(L"Plumetra %i.%i.%i started", PLUMETRA_VERSION_MAJOR, PLUMETRA_VERSION_MINOR,
                    PLUMETRA_VERSION_BUILD);
  CLog::Debug(L"Debugging enabled");
  CLog::VerboseArgs(L"Configuration directory: %s", m_ConfigPath);

  SetDisplayMonth(CClock::Now());
  CLog::DateTime(CLog::LOG_DEBUG, L"Display month:", m_DisplayMonth, false);

  m_Initialized = true;
  return true;
}

int CPlumetra::OnExit()
{
  m_Refreshing = true;
  CLog::Message(L"CPlumetra::OnExit(): Shutting down");
  CloseLogFile();
  return wxApp::OnExit();
}
