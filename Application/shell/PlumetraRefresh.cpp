// The full refresh: everything built from the settings is thrown away and
// made again from the settings files, the skins and the scripts.
#include "shell/Plumetra.h"
#include "shell/ProgramHost.h"

#include <algorithm>
#include <optional>

#include <lua.hpp>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/intl.h>
#include <wx/mimetype.h>
#include <wx/msgdlg.h>
#include <wx/propgrid/propgridiface.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include "config/BackupHelper.h"
#include "config/Config.h"
#include "control/ControlWindow.h"
#include "control/TrayIcon.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/DialogComponent.h"
#include "handlers/CalendarHandler.h"
#include "handlers/CalendarRead.h"
#include "handlers/PluginManager.h"
#include "model/AlarmManager.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/TaskManager.h"
#include "script/ScriptInterface.h"
#include "shell/RedrawPass.h"
#include "util/Log.h"
#include "skin/Skin.h"
#include "util/Clock.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"
#include "windows/skinset/SkinManager.h"
#include "util/MessagePresenter.h"
#include "util/SecretFilter.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"
#include "windows/WindowImplOSX.h"
#include "windows/WindowManager.h"
#include "windows/WindowAlarm.h"

namespace
{
// Calendar handlers hand their own lines on only while the external bit is
// set; none of theirs may land in the middle of the dump.
class ExternalLogPaused
{
public:
  ExternalLogPaused() { CLog::c_Mask &= ~CLog::LOG_EXTERNAL; }
  ~ExternalLogPaused() { CLog::c_Mask |= CLog::LOG_EXTERNAL; }
};
}  // namespace

// m_Refreshing is set, and the control window holds what reaches it, for
// exactly as long as some refresh runs, on every path; what it held is
// handed back when the last one ends. A refresh's finish in slices holds one
// across its turns, and a refresh may begin while it waits.
class CPlumetra::RefreshingFlag
{
public:
  explicit RefreshingFlag(CPlumetra& app) : m_App(app)
  {
    if (m_App.m_RefreshDepth++ > 0)
      return;
    m_App.m_Refreshing = true;
    if (m_App.m_ControlWindow)
      m_App.m_ControlWindow->HoldEvents();
  }
  ~RefreshingFlag()
  {
    if (--m_App.m_RefreshDepth > 0)
      return;
    m_App.m_Refreshing = false;
    if (m_App.m_ControlWindow)
      m_App.m_ControlWindow->ReleaseHeldEvents();
  }
  RefreshingFlag(const RefreshingFlag&) = delete;
  RefreshingFlag& operator=(const RefreshingFlag&) = delete;

private:
  CPlumetra& m_App;
};

// What a refresh carries from one stage to the next.
class CPlumetra::RefreshRun
{
public:
  explicit RefreshRun(CPlumetra& app) { refreshing.emplace(app); }
  std::optional<RefreshingFlag> refreshing;
  // The today window goes with the old skins; the new one comes back up
  // when the user had it open.
  bool todayWasShown = false;
  int unfinishedStep = 0;
};

wxString CPlumetra::RedactSettingsLine(const wxString& line)
{
  return CSecretFilter::SettingsLine(line);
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

void CPlumetra::LogPlugins()
{
  CLog::Message(L"Available plugins:");
  for (const auto& plugin : m_PluginManager->GetPlugins())
  {
    const auto version = static_cast<int>(plugin->m_Version);
    CLog::MessageArgs(L"\t%s (%i.%i.%i)", plugin->m_Name, version >> 28, (version >> 16) & 0xff, version & 0xffff);
  }
}

void CPlumetra::LogScriptGlobals()
{
  if (!m_Session)
    return;
  ExternalLogPaused paused;
  lua_State* state = m_Session->ScriptState();
  CLog::Verbose(L"--------LUA GLOBALS--------");
  lua_rawgeti(state, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushnil(state);
  while (lua_next(state, -2) != 0)
  {
    // A copy is turned into text: lua_tostring on the key itself would
    // change it under lua_next.
    lua_pushvalue(state, -2);
    const char* name = lua_type(state, -1) == LUA_TSTRING || lua_type(state, -1) == LUA_TNUMBER
                           ? lua_tostring(state, -1)
                           : luaL_typename(state, -1);
    CLog::Verbose(wxString::FromUTF8(name));
    lua_pop(state, 2);
  }
  lua_pop(state, 1);
  CLog::Verbose(L"\n------------------------");
}

int CPlumetra::RecoverUnfinishedRefresh()
{
  for (;;)
  {
    const int step = m_Config->GetRefreshStep();
    if (step != 2)
      return step;
    const int answer = CDialogMessage::Custom(
        m_ControlWindow, CDialogMessage::ICON_QUESTION, _("Startup error!"),
        _("Plumetra was not able to refresh the settings correctly. Do you want to reset all settings and try again "
          "or use one of the backed up versions?"),
        {{wxID_YES, _("&Reset")}, {wxID_OK, _("&Use backup")}, {wxID_NO, _("&Keep")}});
    if (answer == wxID_OK)
    {
      // A backup that cannot be had, or one that stopped the same way, asks again.
      if (CBackupHelper::ExtractBackedUpSettings(m_ControlWindow, m_ConfigFile, m_Config.get()))
        ReloadConfig();
      continue;
    }
    if (answer == wxID_YES)
      m_Config->ResetAllSettings();
    return step;
  }
}

bool CPlumetra::RefreshSettings()
{
  RefreshRun run(*this);
  if (!BeginRefresh(run) || !LoadRefreshSkins(run))
    return false;
  if (StartRefreshLoad(run))
  {
    // The windows show with what is in the store and fill as the calendars
    // come; the create actions and the today window wait for them all. The
    // scripts cannot wait: every layout of a window runs its initialise
    // action, which calls into them.
    LoadRefreshScripts();
    RedrawAll(true, false);
    return true;
  }
  m_CalendarLoad->Finish();
  FinishRefresh(run.todayWasShown);
  return true;
}

bool CPlumetra::BeginRefresh(RefreshRun& run)
{
  run.todayWasShown = m_Session && m_Session->Skins().todayWindow && m_Session->Skins().todayWindow->m_Impl.IsShown();
  // A restore still unpacking ends first, and its settings are read, so the
  // refresh neither reads half its files nor saves over them.
  m_Host->FinishFileWork();

  EndCalendarLoad();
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
  // A change asked to be saved at the next tick (a script's option, a
  // window's place) would be read over from the file below.
  if (m_Config->m_PendingSaves != 0)
    m_Config->Save(true);
  m_CalendarManager->Clear(wxEmptyString, true);
  m_PluginManager->RescanPlugins();
  run.unfinishedStep = RecoverUnfinishedRefresh();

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
    CMessagePresenter::Plain(wxString::Format(_("There are no skins in path:\n%s"), GetPath(PATH_SKINS_PROGRAM)),
                 wxMessageBoxCaptionStr, wxOK);
    return false;
  }

  if (m_Config->m_FirstRun.m_Value)
    SetupInitialConfig(false);
  if (run.unfinishedStep == 1 &&
      CDialogMessage::Question(m_ControlWindow, _("Startup error!"),
                               _("Plumetra was not able to load the selected skin. Do you want to use the default "
                                 "skin instead?")) == wxID_YES)
    SetupInitialConfig(true);
  return true;
}

bool CPlumetra::LoadRefreshSkins(RefreshRun&)
{
  m_Config->SetRefreshStep(1);
  std::unique_ptr<SkinData> skins = m_SkinManager->LoadSkin(m_Config->m_ActiveSkins, m_TrayIcon.get());
  if (!skins)
  {
    // The step stays 1: the next start offers the default skin.
    CLog::Error(L"CPlumetra::RefreshSettings(): The selected skin could not be loaded");
    const int answer = CDialogMessage::Custom(
        m_ControlWindow, CDialogMessage::ICON_WARNING, _("Unable to load the skin!"),
        _("The selected skin could not be loaded. You can find more details from the Plumetra's log."),
        {{wxID_YES, _("&Ok")}, {wxID_NO, _("&Show log")}});
    if (answer == wxID_NO)
    {
      std::unique_ptr<wxFileType> type(wxTheMimeTypesManager->GetFileTypeFromExtension(L"txt"));
      wxString command;
      if (type && type->GetOpenCommand(&command, wxFileType::MessageParameters(GetPath(PATH_LOG) + L"plumetra2.log")))
        wxExecute(command, wxEXEC_ASYNC);
    }
    return false;
  }
  m_Config->SetRefreshStep(2);
  // The old skins, windows and script state go whole before the new ones
  // take their place, so that no window of either set meets the other.
  m_Session.reset();
  m_Session = std::make_unique<CSkinSession>(std::move(skins), m_WindowManager.get());
  return true;
}

bool CPlumetra::StartRefreshLoad(RefreshRun& run)
{
  wxPropertyGridInterface::SetBoolChoices(_("Yes"), _("No"));
  LogEnvironment();

  LogPlugins();
  if (CLog::c_Mask & CLog::LOG_DEBUG)
    LogSettingsFile();

  std::vector<CCalendarHandler*> handlers;
  for (const wxString& id : m_Config->m_Calendars)
  {
    CLog::DebugArgs(L"Calendar Handler: %s", id);
    if (CCalendarHandler* handler = m_CalendarManager->FindHandler(id))
      handlers.push_back(handler);
  }
  m_CalendarLoad = MakeCalendarLoad(
      handlers, [this, todayWasShown = run.todayWasShown] { QueueFinishRefresh(todayWasShown); });
  const bool background = m_CalendarLoad->StartInBackground();
  CLog::DebugArgs(L"CPlumetra::StartRefreshLoad(): %s", background ? L"The calendars load in the background"
                                                                   : L"Every calendar is read");
  return background;
}

void CPlumetra::RunRead(std::unique_ptr<CCalendarRead> read, std::function<void(bool allWritten)> done)
{
  if (!m_CalendarManager)
    return;
  auto running = std::make_shared<CCalendarLoad*>(nullptr);
  auto finished = [this, running, done = std::move(done)] {
    CCalendarLoad* load = *running;
    // The load's flushes left the alarms to its end.
    if (m_Session && m_Session->Skins().alarmWindow)
      m_Session->Skins().alarmWindow->ExtractAlarmsFromComponents();
    // On the next turn, not inside the load's own timer: the load ends
    // first, and `done` may show a box whose event loop would run a
    // refresh that ends every load.
    CallAfter([this, load, done, allWritten = load->AllWritten()] {
      m_ReadLoads.erase(std::remove_if(m_ReadLoads.begin(), m_ReadLoads.end(),
                                       [load](const std::unique_ptr<CCalendarLoad>& one) { return one.get() == load; }),
                        m_ReadLoads.end());
      if (done)
        done(allWritten);
    });
  };
  auto load = std::make_unique<CCalendarLoad>(*m_CalendarManager, std::move(read), std::move(finished), LoadHeld());
  *running = load.get();
  load->StartInBackground();
  m_ReadLoads.push_back(std::move(load));
}

bool CPlumetra::IsLoadRunning() const
{
  if (m_CalendarLoad && m_CalendarLoad->IsRunning())
    return true;
  return std::any_of(m_ReadLoads.begin(), m_ReadLoads.end(),
                     [](const std::unique_ptr<CCalendarLoad>& load) { return load->IsRunning(); });
}

bool CPlumetra::IsLoadRedrawDue() const
{
  if (m_CalendarLoad && m_CalendarLoad->IsRedrawDue())
    return true;
  return std::any_of(m_ReadLoads.begin(), m_ReadLoads.end(),
                     [](const std::unique_ptr<CCalendarLoad>& load) { return load->IsRedrawDue(); });
}

std::function<bool()> CPlumetra::LoadHeld()
{
  // A pass the store changed under since it began prepares nothing more:
  // holding the items back then would only lengthen the load. While the
  // scripts load, a box one of them opens turns the event loop: the load
  // must not end in it, or its finish would lay the windows out and run
  // their create actions against scripts only half read.
  return [this] { return m_LoadingScripts || (m_ActivePass && m_ActivePass->storeChanges == m_StoreChangeCount); };
}

std::unique_ptr<CCalendarLoad> CPlumetra::MakeCalendarLoad(const std::vector<CCalendarHandler*>& handlers,
                                                           std::function<void()> done)
{
  return std::make_unique<CCalendarLoad>(*m_CalendarManager, handlers, std::move(done), LoadHeld());
}

void CPlumetra::StartInSlices()
{
  // Held, as RefreshSettings holds it, until the first redraw is through.
  auto run = std::make_shared<RefreshRun>(*this);
  auto background = std::make_shared<bool>(false);
  m_Steps->Add([this] {
    MakeControlWindow();
    return true;
  });
  m_Steps->Add([this] {
    ReadStartResources();
    return true;
  });
  m_Steps->Add([this, run] {
    if (!BeginRefresh(*run))
      StartFailed();
    return true;
  });
  m_Steps->Add([this, run] {
    if (!LoadRefreshSkins(*run))
      StartFailed();
    return true;
  });
  m_Steps->Add([this, run, background] {
    *background = StartRefreshLoad(*run);
    // As in RefreshSettings: calendars read at once come before the
    // scripts; the scripts come before the first redraw either way.
    if (!*background)
    {
      m_CalendarLoad->Finish();
      FinishRefreshFlush(false);
    }
    LoadRefreshScripts();
    // The category samples are drawn by a calendar item the redraw lays out.
    CDialogComponent::ClearCategoryBitmaps();
    return true;
  });
  m_Steps->Add(RedrawAllStep(true, nullptr));
  m_Steps->Add([this, run, background] {
    if (!*background)
      FinishRefreshActions(run->todayWasShown, false);
    run->refreshing.reset();
    CompleteStart();
    return true;
  });
}

void CPlumetra::FinishRefresh(bool todayWasShown)
{
  FinishRefreshFlush(false);
  LoadRefreshScripts();
  CDialogComponent::ClearCategoryBitmaps();
  RedrawAll(true, false);
  FinishRefreshActions(todayWasShown, false);
}

void CPlumetra::QueueFinishRefresh(bool todayWasShown)
{
  // The finish draws every window: a redraw the load's last flush queued
  // is served by it.
  ServeQueued(m_QueuedRedraw);
  ServeQueued(m_QueuedTimePass);
  m_FinishPending = true;
  SupersedeActivePass();
  const unsigned generation = m_RefreshGeneration;
  auto refreshing = std::make_shared<std::optional<RefreshingFlag>>();
  auto redraw = std::make_shared<CStepQueue::Step>();
  // The redraw of every window after a large load is the longest part:
  // one window a turn, begun in the turn of the flush whose notice it serves.
  m_Steps->Add([this, generation, refreshing] {
    if (generation != m_RefreshGeneration)
      return true;
    refreshing->emplace(*this);
    FinishRefreshFlush(true);
    // The redraw the flush's notice asked for is the finish's own, begun
    // in the next turn.
    m_RedrawRequested = m_RedrawLaysOutAll = false;
    return true;
  });
  m_Steps->Add([this, generation, redraw] {
    if (generation != m_RefreshGeneration)
      return true;
    CDialogComponent::ClearCategoryBitmaps();
    *redraw = RedrawAllStep(true, nullptr);
    (*redraw)();
    return true;
  });
  m_Steps->Add([this, generation, redraw] { return generation != m_RefreshGeneration || !*redraw || (*redraw)(); });
  m_Steps->Add([this, generation, todayWasShown, refreshing] {
    if (generation != m_RefreshGeneration)
      return true;
    m_FinishPending = false;
    FinishRefreshActions(todayWasShown, true);
    refreshing->reset();
    return true;
  });
}

void CPlumetra::FinishRefreshFlush(bool loadedInBackground)
{
  bool allWritten = true;
  m_CalendarManager->FlushComponents(allWritten);
  // The load's own flushes did not look for due alarms: each look walks
  // the whole store.
  if (loadedInBackground && m_Session && m_Session->Skins().alarmWindow)
    m_Session->Skins().alarmWindow->ExtractAlarmsFromComponents();
}

void CPlumetra::LoadRefreshScripts()
{
  m_LoadingScripts = true;
  // Made anew over the program context of this refresh, for the script
  // state of the session just made; the previous session closed its state.
  m_ScriptHost = m_Program ? std::make_unique<CApplicationScriptHost>(*this, *m_Program) : nullptr;
  RegisterLuaFunctions(m_Session->ScriptState(), m_ScriptHost.get());
  {
    const wxString workingDirectory = wxGetCwd();
    wxSetWorkingDirectory(GetPath(PATH_PROGRAM));
    m_SkinManager->ReadCommonScripts(m_Session->ScriptState(), GetPath(PATH_SCRIPTS_PROGRAM));
    // In portable mode both are one folder; its scripts run once.
    if (GetPath(PATH_SCRIPTS_CONFIG) != GetPath(PATH_SCRIPTS_PROGRAM))
      m_SkinManager->ReadCommonScripts(m_Session->ScriptState(), GetPath(PATH_SCRIPTS_CONFIG));
    wxSetWorkingDirectory(workingDirectory);
  }
  for (auto& skin : m_Session->Skins().skins)
  {
    if (!skin.second)
      continue;
    skin.second->LoadScripts(m_Session->ScriptState());
    skin.second->ReadCategories(false);
  }
  if (CLog::c_Mask & CLog::LOG_VERBOSE)
    LogScriptGlobals();

  if (m_ControlWindow)
    m_ControlWindow->RegisterHotkeys();
  m_LoadingScripts = false;
}

void CPlumetra::FinishRefreshActions(bool todayWasShown, bool loadedInBackground)
{
  CDialogComponent::CreateCategoryBitmaps(CDialogStores(*m_Program));

  for (const std::unique_ptr<CWindowContainer>& window : m_Session->Skins().windows)
    if (window && window->m_CreateAction)
      m_Host->ExecuteAction(window->m_CreateAction.get());
  CWindowContainer* today = m_Session->Skins().todayWindow.get();
  if (todayWasShown && m_Config->m_EventsInTray.m_Value && today)
  {
    m_Host->ExecuteAction(today->m_CreateAction.get());
    if (m_ControlWindow)
      m_ControlWindow->ShowTodayWindow(false);
  }

  m_Config->SetRefreshStep(0);
  // Requests that came while the calendars were loading run against the
  // scripts and calendars they were sent for.
  if (loadedInBackground)
  {
    ReleaseEarlyRequests();
    StartBackupAfterLoad();
  }
}
