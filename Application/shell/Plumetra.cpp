#include "shell/Plumetra.h"

#include <algorithm>
#include <set>
#include <vector>


#include <curl/curl.h>
#include <libical/ical.h>
#include <wx/clipbrd.h>
#include <wx/config.h>
#include <wx/event.h>
#include <wx/evtloop.h>
#include <wx/filename.h>
#include <wx/fs_arc.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/snglinst.h>
#include <wx/stdpaths.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "config/BackupHelper.h"
#include "config/Config.h"
#include "config/PasswordManager.h"
#include "control/ControlHost.h"
#include "control/ControlWindow.h"
#include "control/TrayIcon.h"
#include "dialogs/DialogComponent.h"
#include "dialogs/DialogEvent.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/DialogTodo.h"
#include "dialogs/HtmlWindow.h"
#include "google/GoogleKinds.h"
#include "handlers/CalendarHandler.h"
#include "handlers/CalendarRead.h"
#include "handlers/PluginManager.h"
#include "items/CalendarItemMaker.h"
#include "items/ItemCalendar.h"
#include "lists/ListItemMaker.h"
#include "live/LiveKinds.h"
#include "model/AlarmManager.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/SettingsCalendars.h"
#include "model/TaskManager.h"
#include "model/TimeConverter.h"
#include "network/NetworkKinds.h"
#include "platform/RequestSender.h"
#include "platform/WindowBackend.h"
#include "script/ScriptHost.h"
#include "shell/CalendarRelay.h"
#include "shell/HostBridge.h"
#include "shell/IPCServer.h"
#include "shell/ProgramHost.h"
#include "skin/ElementBitmap.h"
#include "skin/SkinInfo.h"
#include "tasks/TaskServiceKinds.h"
#include "util/AtomicFile.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/LogStream.h"
#include "util/MessagePresenter.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/CustomEvent.h"
#include "windows/WindowHost.h"
#include "windows/WindowManager.h"
#include "windows/skinset/LoadedSkinCategories.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"
#include "windows/skinset/SkinManager.h"

const wchar_t* const CPlumetra::c_DialogResourceFiles[8] = {
    L"event.xrs", L"todo.xrs", L"alarm.xrs", L"newmanager.xrs",
    L"options.xrs", L"about.xrs", L"print.xrs", L"bulkchange.xrs"};

namespace
{
// Writes cut short by a crash or a kill leave their temporary files beside
// the files the program keeps. The configuration folder holds the settings
// and state files, which the toolkit flushes under temporary names of its own.
void RemoveStaleTemporaries(const wxString& configFile)
{
  wxArrayString flushed;
  flushed.Add(wxFileName(configFile).GetFullName());
  for (const wchar_t* name : {L"alarms.ini", L"categories.ini", L"taskstates.ini", L"windows.ini"})
    flushed.Add(name);
  CAtomicFile::RemoveStaleTemporaries(CAppPaths::Get(PATH_CONFIG), flushed);
  if (CAppPaths::Get(PATH_BACKUP) != CAppPaths::Get(PATH_CONFIG))
    CAtomicFile::RemoveStaleTemporaries(CAppPaths::Get(PATH_BACKUP));
}

// The folders of the calendar files and offline copies.
void RemoveStaleTemporaries(CCalendarManager* manager)
{
  std::set<wxString> folders;
  for (const auto& entry : manager->m_Handlers)
  {
    if (!entry.second)
      continue;
    for (const wxString& file : {entry.second->GetBackupFile(), entry.second->GetOfflineCopy()})
    {
      if (file.empty())
        continue;
      wxFileName name(file);
      if (!name.IsAbsolute())
        name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE, CAppPaths::Get(PATH_CONFIG));
      folders.insert(name.GetPath());
    }
  }
  for (const wxString& folder : folders)
    CAtomicFile::RemoveStaleTemporaries(folder);
}

// Debian's toolkit keeps its assertions live, and the default handler opens
// a modal box on the user's desktop; a log line is what the user needs.
void LogAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
               const wxString& msg)
{
  CLog::ErrorArgs(L"Assertion failed in %s (%s:%i): %s %s", func, file, line, cond, msg);
}

// Top-level windows of that name that are not already on their way out.
std::vector<wxTopLevelWindow*> FindTopLevelWindows(const wxString& name)
{
  std::vector<wxTopLevelWindow*> found;
  for (wxWindow* window : wxTopLevelWindows)
  {
    auto* frame = wxDynamicCast(window, wxTopLevelWindow);
    if (frame && frame->GetName() == name && !wxPendingDelete.Member(frame))
      found.push_back(frame);
  }
  return found;
}

// The XML skin reader makes the tooltip and alarm lists through it.
CListItemMaker c_ListItemMaker;
CCalendarItemMaker c_CalendarItemMaker;
}  // namespace

CPlumetra::CPlumetra()
    : m_SettingsCalendars(std::make_unique<CSettingsCalendars>(m_CalendarManager, m_PluginManager))
{
  CLog::Initialize();
  m_StartTime = CClock::Now().GetValue().GetValue() / 1000;
  // Skin images kept per language follow the program's own language.
  CElementBitmap::SetProgramLanguageSource([this]() -> wxString {
    if (!m_Locale)
      return wxString();
    const wxString language = wxLocale::GetLanguageName(m_Locale->GetLanguage());
    return language.empty() ? m_Locale->GetName() : language;
  });
  m_Host = std::make_unique<CProgramHost>(*this);
  CSkinListItems::Install(&c_ListItemMaker);
  CSkinCalendarItems::Install(&c_CalendarItemMaker);
  CItemCalendar::c_SampleSlot = &CDialogComponent::c_CalendarItem;
  m_Steps = std::make_unique<CStepQueue>(*this);
}

CPlumetra::~CPlumetra()
{
  // Queued steps hold parts of a refresh that reach the members.
  m_Steps.reset();
  // The installed box names the window host.
  CMessagePresenter::SetPresenter(nullptr);
  m_Host.reset();
  CSkinListItems::Install(nullptr);
  CSkinCalendarItems::Install(nullptr);
  CDialogComponent::ClearCategoryBitmaps();
  CElementBitmap::SetProgramLanguageSource(nullptr);
  m_Session.reset();
  m_Locale.reset();
  icalmemory_free_ring();
  free_zone_directory();
  icaltimezone_release_zone_tab();
  icaltimezone_free_builtin_timezones();
  curl_global_cleanup();
}

void CPlumetra::OpenLogFile()
{
  if (CLog::c_Mask == 0)
  {
    wxLog::EnableLogging(false);
    return;
  }
  FILE* file = CLogStream::OpenLogFile(GetPath(PATH_LOG) + L"plumetra2.log");
  if (!file)
  {
    // Without a file nothing may reach the user's screen either.
    wxLog::EnableLogging(false);
    return;
  }
  delete wxLog::SetActiveTarget(new CLogStream(file));
}

void CPlumetra::CloseLogFile()
{
  wxLog::Suspend();
  // Replacing the file target deletes it, which closes the file once.
  delete wxLog::SetActiveTarget(new CLogStream(nullptr));
}

void CPlumetra::InitResourceHandlers()
{
  static bool done = false;
  if (done)
    return;
  done = true;
  wxFileSystem::AddHandler(new wxArchiveFSHandler);
  CHtmlWindow::RemoveNetworkHandlers();
  wxInitAllImageHandlers();
}

namespace
{
wxFileName DialogResourceFile(const wxString& folder, const wchar_t* name)
{
  wxFileName file(folder, name);
  file.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_TILDE | wxPATH_NORM_ABSOLUTE);
  return file;
}

bool LogMissing(const wxFileName& file)
{
  if (file.FileExists())
    return false;
  CLog::ErrorArgs(L"CPlumetra::LoadDialogResources(): Missing %s", file.GetFullPath());
  return true;
}
}  // namespace

bool CPlumetra::HasDialogResources(const wxString& folder)
{
  bool complete = true;
  // Every file is looked for, so the log names all that are missing.
  for (const wchar_t* name : c_DialogResourceFiles)
    if (LogMissing(DialogResourceFile(folder, name)))
      complete = false;
  return complete;
}

void CPlumetra::RegisterCalendarKinds()
{
  RegisterNetworkKinds();
  RegisterGoogleKinds();
  RegisterTaskServiceKinds();
  RegisterLiveKinds();
}

bool CPlumetra::LoadDialogResources(const wxString& folder)
{
  // Some 70 handler objects: made when the first resources are read.
  static bool handlers = false;
  if (!handlers)
  {
    wxXmlResource::Get()->InitAllHandlers();
    // The program's own files do not change under it; checking whether they
    // had opened every one of them, archive and all, each time a dialog or
    // window was made from any, some 25 ms of each opening.
    wxXmlResource::Get()->SetFlags(wxXmlResource::Get()->GetFlags() | wxXRC_NO_RELOADING);
    handlers = true;
  }
  bool complete = true;
  for (const wchar_t* name : c_DialogResourceFiles)
  {
    const wxFileName file = DialogResourceFile(folder, name);
    if (LogMissing(file))
      complete = false;
    // Every file is tried, so the log names all that are missing.
    if (!wxXmlResource::Get()->Load(file.GetFullPath()) && file.FileExists())
      CLog::ErrorArgs(L"CPlumetra::LoadDialogResources(): Unable to load %s", file.GetFullPath());
  }
  return complete;
}

bool CPlumetra::OnInit()
{
  delete wxLog::SetActiveTarget(new CLogStream(nullptr));
  wxLog::SetTimestamp(L"%X");
  wxSetAssertHandler(LogAssert);
  // Every layer's questions and messages are shown by the program's box,
  // which keeps nothing until the settings exist.
  CDialogMessage::InstallPresenter({nullptr, *m_Host});

  m_Host->WatchModalBoxes();

  // Parses the command line; false: a parse error.
  if (!wxApp::OnInit())
    return false;
  // A start whose requests went to the running instance ends here (OnRun
  // gives its status). Until then a quit signal ends the process at once:
  // it has nothing to shut down yet.
  if (!RouteRequests())
    return true;

  // The platform's quit request ends the run through the normal shutdown.
  WatchSessionEnd();
  wxString configPath = GetPath(PATH_CONFIG);

  // Skin packages and the image archive open through the virtual file system.
  InitResourceHandlers();

  if (!CheckSingleInstance())
    return false;

  // Asked once for both of the start's uses: each question waits for the
  // display server, which a loaded desktop answers in milliseconds.
  const platform::HeldKeys held = platform::HeldModifierKeys();
  m_ConfigFile = VerifyConfigurationFile(wxFileName::DirName(configPath), held.shift && held.control);
  if (m_ConfigFile.empty())
  {
    ReleaseAll();
    return false;
  }
  delete wxConfigBase::Set(CConfig::CreateStore(m_ConfigFile).release());
  m_Config = std::make_unique<CConfig>(m_Portable);
  CConfig::SetCurrent(m_Config.get());
  CDialogMessage::InstallPresenter({m_Config.get(), *m_Host});
  m_Session.reset();
  m_Refreshing = false;

  OpenLogFile();
  CLog::MessageArgs(L"Plumetra %i.%i.%i started", PLUMETRA_VERSION_MAJOR, PLUMETRA_VERSION_MINOR,
                    PLUMETRA_VERSION_BUILD);
  RemoveStaleTemporaries(m_ConfigFile);
  CLog::Debug(L"Debugging enabled");
  // The log's times count from the application object's making; measuring
  // places them against the process's start with this.
  CLog::DebugArgs(L"Log times count from %lld ms after 1970 UTC",
                  static_cast<long long>((wxGetUTCTimeMillis() - wxGetLocalTimeMillis()).GetValue() + CLog::c_StartTime));
  if ((CLog::c_Mask & CLog::LOG_DEBUG) && held.shift)
  {
    // Shows where the toolkit's assertion failures end up.
    wxDateTime unset;
    unset.Add(wxDateSpan::Day());
    CLog::Debug(L"Assert check done.");
  }

  AddCatalogLookupPaths();

  // Only looked for here, so that a start without them still ends before
  // anything else is set up; they are read from the event loop.
  bool resources = HasDialogResources(GetPath(PATH_RESOURCES));
  // libical reads the system's time-zone database; no zone folder is shipped.
  CTimeConverter::Initialize();
  if (!resources)
  {
    CMessagePresenter::Plain(wxString::Format(_("Unable to load resources from path:\n%s"), GetPath(PATH_RESOURCES)),
                 L"Plumetra", wxOK | wxICON_ERROR);
    ReleaseAll();
    return false;
  }

  CLog::DebugArgs(L"Running the %i bit version.", CUtil::Is64Bit() ? 64 : 32);
  m_Host->SetDisplayMonth(CClock::Now());
  CLog::DateTime(CLog::LOG_DEBUG, L"Display month:", m_DisplayMonth, false);
  CLog::VerboseArgs(L"Configuration directory: %s", GetPath(PATH_CONFIG));

  RegisterCalendarKinds();
  m_PluginManager = std::make_unique<CPluginManager>();
  m_CalendarManager = std::make_unique<CCalendarManager>();
  // A save into a large local calendar must not stop the windows.
  m_CalendarManager->SaveInBackground(true);
  m_CategoryManager = std::make_unique<CCategoryManager>();
  m_AlarmManager = std::make_unique<CAlarmManager>();
  m_WindowManager = std::make_unique<CWindowManager>(*m_Config);
  m_TaskManager = std::make_unique<CTaskManager>();
  // The skin manager hands the views' part to the skins it reads, so it is
  // made from that part before the whole context, which names it.
  const ViewContext views{*m_CalendarManager, *m_AlarmManager, *m_TaskManager,
                          *m_CategoryManager, *m_Config, *m_Host};
  m_SkinManager = std::make_unique<CSkinManager>(views);
  // The store's neighbours outlive it: ReleaseAll resets the store first.
  m_CalendarManager->SetAlarmManager(m_AlarmManager.get());
  m_CalendarManager->SetCategoryManager(m_CategoryManager.get());
  m_CalendarManager->SetPluginManager(m_PluginManager.get());
  m_Program = std::make_unique<ProgramContext>(ProgramContext{views, *m_PluginManager, *m_SkinManager});
  HandSettings();
  m_CategoryManager->SetSkinCategories(std::make_unique<CLoadedSkinCategories>(m_Session));
  m_CalendarRelay = std::make_unique<CCalendarRelay>(*m_CalendarManager, *this);
  m_HostBridge = std::make_unique<CHostBridge>(*this);
  m_TrayIcon = std::make_unique<CTrayIcon>(*m_Program, [this] { return m_Session.get(); });
  m_IPCServer = std::make_unique<CIPCServer>();
  wxString service = CIPCServer::GetServiceName();
  if (CRequestSender::IsListening(service))
  {
    // The toolkit's server would take over the socket of the instance that
    // serves on it, and remove it at exit: that one keeps serving.
    CLog::WarningArgs(L"CPlumetra::OnInit(): Another instance listens on \"%s\"; requests go to it", service);
    m_IPCServer.reset();
  }
  // Without the server this instance runs on; it only misses forwarded requests.
  else if (service.empty() || !m_IPCServer->Create(service))
    CLog::WarningArgs(L"CPlumetra::OnInit(): Unable to listen on \"%s\"", service);

  CPasswordManager::Initialize();

  // The rest runs from the event loop a step a turn: the control window,
  // the dialog resources, the skins, the windows and their first redraw.
  // Until the loop turns the program answers nothing, not even the window
  // manager.
  StartInSlices();
  // Until here nothing the user does reaches the program.
  CLog::Debug(L"CPlumetra::OnInit(): Done; the event loop takes over");
  if (m_Host->IsQuitting())
    CallAfter([this] { ExitMainLoop(); });
  return true;
}

void CPlumetra::MakeControlWindow()
{
  // The first top-level window reads the toolkit's theme, the largest part
  // of its making: a turn of its own.
  m_ControlWindow = new CControlWindow(*m_Host, *m_Program);
  // The start's refresh began before it: what reaches the window waits for
  // that refresh's end, as with every refresh.
  if (m_RefreshDepth > 0)
    m_ControlWindow->HoldEvents();
}

void CPlumetra::ReadStartResources()
{
  // A file that went missing since OnInit looked is logged; the dialogs
  // that need it fail as they would with a broken file.
  LoadDialogResources(GetPath(PATH_RESOURCES));
  AddLanguages();
  CleanOldLanguages();
}

void CPlumetra::CompleteStart()
{
  RemoveStaleTemporaries(m_CalendarManager.get());
  m_ControlWindow->CheckForUpdates();
  if (m_StartupEvent)
  {
    // Runs from the event loop, after the windows are up, and after the
    // calendars and scripts it may name.
    m_EarlyRequests.insert(m_EarlyRequests.begin(), std::move(m_StartupEvent));
  }
  // The zip reads and compresses every calendar file: beside the load it
  // took a tenth of the CPU the load spent at 100,000 items and lengthened
  // it. After the load it copies the same files.
  m_BackupAfterLoad = m_Config->m_AutomaticBackups.m_Value > 0;
  if (!IsLoadingCalendars())
    StartBackupAfterLoad();
  ShowReleaseNotes();
  TellUnsavedChanges();

  m_Initialized = true;
  if (!IsLoadingCalendars())
    ReleaseEarlyRequests();
  CLog::Debug(L"CPlumetra::CompleteStart(): The start is done");
}

void CPlumetra::StartFailed()
{
  // A quit asked for while the start waited in a box: the normal shutdown.
  if (!m_Host->IsQuitting())
  {
    ReleaseAll();
    m_StartFailed = true;
  }
  // The main loop may not be the one turning (a box's is): it ends once
  // control is back in it.
  if (m_mainLoop)
    m_mainLoop->ScheduleExit(m_StartFailed ? -1 : 0);
}

void CPlumetra::TakeRequest(std::unique_ptr<wxCommandEvent> request)
{
  if (!request)
    return;
  if (!m_ControlWindow || !m_Initialized || IsLoadingCalendars())
  {
    // Before the first full refresh there is no script state or window to
    // serve the request, and until its calendars are in none of the items
    // it may name; the sender was told it was taken, so it waits.
    CLog::Message(L"CPlumetra::TakeRequest(): The program is still starting; the request waits for it");
    m_EarlyRequests.push_back(std::move(request));
    return;
  }
  m_ControlWindow->GetEventHandler()->AddPendingEvent(*request);
}

void CPlumetra::EndCalendarLoad()
{
  if (IsLoadingCalendars() && m_Config)
  {
    // The scripts are in, and what could still stop a refresh half-way
    // (the create actions) has not run: the next refresh or start has
    // nothing to recover from.
    m_CalendarLoad.reset();
    m_Config->SetRefreshStep(0);
  }
  m_CalendarLoad.reset();
  // An import's items were asked for: they go to the store before a refresh
  // or the end replaces its calendars, without its closing report.
  for (std::unique_ptr<CCalendarLoad>& load : m_ReadLoads)
    if (load->IsRunning())
      load->Finish();
  m_ReadLoads.clear();
  // A finish still queued belonged to that load.
  ++m_RefreshGeneration;
  m_FinishPending = false;
}

void CPlumetra::ReleaseEarlyRequests()
{
  if (!m_ControlWindow || !m_Initialized)
    return;
  for (const std::unique_ptr<wxCommandEvent>& request : m_EarlyRequests)
    m_ControlWindow->GetEventHandler()->AddPendingEvent(*request);
  m_EarlyRequests.clear();
}

void CPlumetra::CloseAllDialogs()
{
  // The box the control window collects messages in goes with the others.
  if (m_ControlWindow)
    m_ControlWindow->m_MessageDialog = nullptr;
  CDialogMessage::DestroyWindows();

  for (const wchar_t* name : {L"About", L"NewManager", L"DebugWindow", L"Options"})
    for (wxTopLevelWindow* window : FindTopLevelWindows(name))
      window->Destroy();

  // Editors and skin settings go at once: one only marked for deletion
  // would still run its handlers against the settings being replaced. An
  // editor whose own box is still on the stack goes when that box returns.
  CDialogComponent::CloseAllEditors();
  for (wxTopLevelWindow* window : FindTopLevelWindows(L"SkinSettings"))
    delete window;

  m_Host->CloseHelp();
}

void CPlumetra::HandSettings()
{
  const CConfig* settings = m_Config.get();
  if (m_CalendarManager)
    m_CalendarManager->SetSettings(settings);
  if (m_AlarmManager)
    m_AlarmManager->SetSettings(settings);
  if (m_CategoryManager)
    m_CategoryManager->SetSettings(settings);
}

void CPlumetra::StartBackupAfterLoad()
{
  if (!m_BackupAfterLoad)
    return;
  m_BackupAfterLoad = false;
  if (m_Config && m_Config->m_AutomaticBackups.m_Value > 0)
    m_Host->OrganizeBackups(m_Config->m_AutomaticBackups.m_Value);
}

void CPlumetra::ReleaseAll()
{
  // What the start or a refresh's finish still had to do goes first: its
  // steps reach the services released below.
  m_Steps->Clear();
  m_QueuedRedraw.reset();
  m_QueuedTimePass.reset();
  m_StaleStepQueued = false;
  m_StaleWindows.clear();
  // A restore still unpacking ends, and its settings are read, before
  // anything is saved or released.
  m_Host->FinishFileWork();
  // The backup logs and reads the settings file: it ends before either goes.
  // A quit during the start's load still leaves the day's backup.
  StartBackupAfterLoad();
  m_Host->WaitForBackup();
  EndCalendarLoad();
  if (!m_EarlyRequests.empty())
    CLog::WarningArgs(L"CPlumetra::ReleaseAll(): %i requests of other starts dropped; the start did not complete",
                      static_cast<int>(m_EarlyRequests.size()));
  for (const std::unique_ptr<wxCommandEvent>& request : m_EarlyRequests)
    if (request->GetId() == CUSTOM_EVENT_EXECUTE_ACTION)
      delete static_cast<Action*>(request->GetClientData());
  m_EarlyRequests.clear();
  // What the store took reaches its calendars first, while everything its
  // saves read is still there: a quit may come before the tick that would
  // have saved it.
  if (m_CalendarManager && !m_CalendarManager->FinishSaves())
    CLog::Error(L"CPlumetra::ReleaseAll(): A calendar could not be saved");
  // Then the online calendars' last changes, which the saves handed them.
  // Their threads' last lines wait for this thread to write them.
  EndOnlineSync();
  wxLog::FlushActive();
  KeepUnsavedChanges();
  m_Refreshing = true;
  if (m_ControlWindow)
    m_ControlWindow->HoldEvents();
  m_IPCServer.reset();
  m_Host->EndHelp();
  m_TrayIcon.reset();
  m_Host->StopQuitRetries();
  // Out of the member first: what goes with it must find no session left.
  // Its script state closes with it, after its windows.
  std::unique_ptr<CSkinSession> session = std::move(m_Session);
  session.reset();
  m_ScriptHost.reset();
  m_Program.reset();
  m_CalendarManager.reset();
  // The calendars' threads, which look zones up, went with the store.
  CTimeConverter::Clear();
  m_CalendarRelay.reset();
  m_SkinManager.reset();
  m_PluginManager.reset();
  m_CategoryManager.reset();
  m_AlarmManager.reset();
  m_WindowManager.reset();
  m_TaskManager.reset();
  // Changes waiting for the control window's next tick would be lost with
  // the store: a quit may come before that tick.
  if (m_Config && m_Config->m_PendingSaves != 0)
    m_Config->Save(true);
  delete wxConfigBase::Set(nullptr);
  CloseLogFile();
  CDialogMessage::InstallPresenter({nullptr, *m_Host});
  m_Config.reset();
  if (m_ControlWindow)
  {
    m_ControlWindow->Destroy();
    m_ControlWindow = nullptr;
  }
  // Removes the lock file.
  m_InstanceChecker.reset();
  m_HostBridge.reset();
}

int CPlumetra::OnRun()
{
  if (m_ForwardResult >= 0)
    return m_ForwardResult;
  const int result = wxApp::OnRun();
  return m_StartFailed ? -1 : result;
}

int CPlumetra::OnExit()
{
  // A failed start released everything already, as a failed OnInit does.
  if (m_StartFailed)
    return wxApp::OnExit();
  CLog::Debug(L"CPlumetra::OnExit()");
  CloseAllDialogs();
  // Scripts hear of the exit while they and their windows still exist.
  if (m_ControlWindow)
    m_ControlWindow->HandleLuaEvent(1003, CStringMap());
  // On X11 the clipboard's text lives in this process: handed to the
  // desktop's clipboard keeper, what scripts copied outlives the program.
  wxTheClipboard->Flush();
  ReleaseAll();
  return wxApp::OnExit();
}
