// The full refresh: everything built from the settings is thrown away and
// made again from the settings files, the skins and the scripts.
#include "shell/Plumetra.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>

#include "config/Config.h"
#include "control/ControlWindow.h"
#include "handlers/PluginManager.h"
#include "model/AlarmManager.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/TaskManager.h"
#include "shell/Log.h"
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
}  // namespace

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

  // TODO: loading the active skins, the scripts and the first redraw come
  // with the skin loader; until then no skin set can be shown.
  CLog::Error(L"CPlumetra::RefreshSettings(): Skins cannot be loaded yet");
  return false;
}
