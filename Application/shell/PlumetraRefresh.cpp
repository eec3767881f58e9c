// The full refresh: everything built from the settings is thrown away and
// made again from the settings files, the skins and the scripts.
#include "shell/Plumetra.h"

#include <wx/ffile.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/tokenzr.h>

#include "config/Config.h"
#include "control/ControlWindow.h"
#include "dialogs/DialogMessage.h"
#include "handlers/PluginManager.h"
#include "model/AlarmManager.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/TaskManager.h"
#include "shell/Log.h"
#include "util/Clock.h"
#include "skin/SkinData.h"
#include "skin/SkinManager.h"
#include "windows/WindowManager.h"

namespace
{
// m_Refreshing is set for exactly as long as the refresh runs, on every path.
class RefreshingFlag
{
public:
  explicit RefreshingFlag(bool& flag) : m_Flag(flag) { m_Flag = true; }
  ~RefreshingFlag() { m_Flag = false; }

private:
  bool& m_Flag;
};

// Lower-case fragments of keys whose values are credentials. The task
// services keep "AuthToken", "AuthFrob" and "SessionToken" here too.
const wchar_t* const kSecretKeyParts[] = {L"password", L"token", L"authcode", L"frob", L"secret"};
const wchar_t* const kRemoved = L"<REMOVED FROM LOG>";

// Calendar handlers hand their own lines on only while the external bit is
// set; none of theirs may land in the middle of the dump.
class ExternalLogPaused
{
public:
  ExternalLogPaused() { CLog::c_Mask &= ~CLog::LOG_EXTERNAL; }
  ~ExternalLogPaused() { CLog::c_Mask |= CLog::LOG_EXTERNAL; }
};
}  // namespace

wxString CPlumetra::RedactSettingsLine(const wxString& line)
{
  int equals = line.Find(L'=');
  if (equals == wxNOT_FOUND)
    return line;
  wxString key = line.Left(equals).Lower();
  key.Replace(L"_", L"");
  key.Replace(L" ", L"");
  for (const wchar_t* part : kSecretKeyParts)
    if (key.Contains(part))
      return line.Left(equals + 1) + kRemoved;
  return line;
}

void CPlumetra::LogSettingsFile()
{
  ExternalLogPaused paused;
  CLog::Verbose(L"--------SETTINGS--------");
  wxFFile file(m_ConfigFile, "rb");
  wxString content;
  if (file.IsOpened() && file.Length() > 0 && file.ReadAll(&content, wxConvAuto()))
  {
    wxStringTokenizer lines(content, L"\n", wxTOKEN_RET_EMPTY_ALL);
    while (lines.HasMoreTokens())
      CLog::Verbose(RedactSettingsLine(lines.GetNextToken()));
  }
  CLog::Verbose(L"------------------------");
}

void CPlumetra::LogEnvironment()
{
  wxDateTime now = CClock::Now();
  CLog::DateTime(CLog::LOG_MESSAGE, L"Local Time:", now, false);
  CLog::DateTime(CLog::LOG_MESSAGE, L"  UTC Time:", now, true);
  CLog::Message(L"Paths:");
  const struct
  {
    const wchar_t* label;
    PATH_TYPE kind;
  } paths[] = {{L"Program", PATH_PROGRAM},
               {L"Resources", PATH_RESOURCES},
               {L"Skins (program)", PATH_SKINS_PROGRAM},
               {L"Skins (config)", PATH_SKINS_CONFIG},
               {L"Plugins", PATH_PLUGINS},
               {L"Locale (program)", PATH_LOCALE_PROGRAM},
               {L"Locale (config)", PATH_LOCALE_CONFIG},
               {L"Scripts (program)", PATH_SCRIPTS_PROGRAM},
               {L"Scripts (config)", PATH_SCRIPTS_CONFIG},
               {L"Backup", PATH_BACKUP}};
  for (const auto& path : paths)
    CLog::MessageArgs(L"\t%s: %s", path.label, GetPath(path.kind));
  CLog::MessageArgs(L"\tConfig: %s", m_ConfigFile);
}

bool CPlumetra::RefreshSettings()
{
  RefreshingFlag refreshing(m_Refreshing);

  CloseAllDialogs();
  if (m_ControlWindow)
  {
    // Scripts of the previous refresh hear of it before they go.
    m_ControlWindow->HandleLuaEvent(1002, CStringMap());
    m_ControlWindow->UnregisterHotkeys();
    m_ControlWindow->ClearScriptTimers();
    m_ControlWindow->ClearScriptHandlers();
    m_ControlWindow->ClearScriptMenus();
  }
  m_CalendarManager->Clear(wxEmptyString, true);
  m_PluginManager->RescanPlugins();

  ApplyLanguage();

  m_Config->Load();
  m_CategoryManager->ReloadCustomCategories();
  m_AlarmManager->ReloadAlarms();
  m_TaskManager->ReloadTaskStates();
  m_WindowManager->Reload();
  wxString language = m_Locale->GetLanguageName(m_Locale->GetLanguage());
  CLog::Debug(L"Language: " + (language.empty() ? m_Locale->GetName() : language));

  // There is no Dock here: the setting only brings the menu bar.
  if (m_Config->m_ShowDockIcon.m_Value && !m_ForegroundApp)
  {
    if (m_ControlWindow)
      m_ControlWindow->CreateMenuBar();
    m_ForegroundApp = true;
  }

  if (!m_SkinManager->RescanSkins())
  {
    CLog::ErrorArgs(L"CPlumetra::RefreshSettings(): There are no skins in %s", GetPath(PATH_SKINS_PROGRAM));
    PlainMessage(wxString::Format(_("There are no skins in path:\n%s"), GetPath(PATH_SKINS_PROGRAM)),
                 wxMessageBoxCaptionStr, wxOK);
    return false;
  }

  if (m_Config->m_FirstRun.m_Value)
    SetupInitialConfig(false);
  // TODO: the offer of the default skin after a refresh that stopped while
  // loading skins comes with the recovery of an unfinished refresh.
  m_Config->SetRefreshStep(1);
  std::unique_ptr<SkinData> skins = m_SkinManager->LoadSkin(m_Config->m_ActiveSkins);
  if (!skins)
  {
    CLog::Error(L"CPlumetra::RefreshSettings(): The selected skin could not be loaded");
    CDialogMessage::Warning(m_ControlWindow, _("Unable to load the skin!"),
                            _("The selected skin could not be loaded. You can find more details from the "
                              "Plumetra's log."));
    return false;
  }
  m_Config->SetRefreshStep(2);
  m_SkinData.reset();
  m_SkinData = std::move(skins);
  LogEnvironment();
  if (CLog::c_Mask & CLog::LOG_DEBUG)
    LogSettingsFile();

  // TODO: the script state, the calendars' first read, the first redraw and
  // the windows' create actions come with the script interface and the
  // redraw; until then a loaded skin set is not shown.
  CLog::Error(L"CPlumetra::RefreshSettings(): Skin windows cannot be shown yet");
  return false;
}
