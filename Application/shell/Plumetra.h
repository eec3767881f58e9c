// CPlumetra: the application object. One exists for the whole run. It owns
// the settings, the managers, the control window and the log target, and
// wires them: the lower layers get their neighbours from it through the
// interfaces they declare, never by asking for it. It keeps the displayed
// month, which its program host (CProgramHost) reads and sets. GUI thread
// only.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include <wx/app.h>
#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "shell/CalendarLoad.h"
#include "shell/StepQueue.h"
#include "util/AppPaths.h"
#include "windows/ProgramContext.h"
#include "windows/WindowTypes.h"

struct Action;


class CConfig;
class CSettingsCalendars;
class CSkinManager;
class CPluginManager;
class CCalendarManager;
class CCalendarRelay;
class CHostBridge;
class CCategoryManager;
class CAlarmManager;
class CWindowManager;
class CTaskManager;
class CControlWindow;
class CTrayIcon;
class CScriptHost;
class CSkinSession;
class CProgramHost;
class CApplicationScriptHost;
class wxLocale;
class wxSingleInstanceChecker;
class wxCommandEvent;
class wxFileName;
class CIPCServer;
class CEdgeLayout;
struct RedrawPass;
struct CStoreChange;

class CPlumetra : public wxApp
{
public:
  CPlumetra();
  ~CPlumetra() override;

  bool OnInit() override;
  // A start that handed its requests on ends here with their outcome; one
  // that failed once the loop ran ends with the status of a failed OnInit.
  int OnRun() override;
  int OnExit() override;
  // With debug logging on, every event handler that keeps the GUI thread
  // busy for c_LongHandlerMs or longer is logged with its span; the
  // handlers of an event run inside the outermost one are part of its span.
  void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override;
  static const int c_LongHandlerMs = 50;
  void OnInitCmdLine(wxCmdLineParser& parser) override;
  bool OnCmdLineParsed(wxCmdLineParser& parser) override;
  // Prints the usage to standard output when the arguments ask for it
  // ("-h", "--help"). Runs before the toolkit starts, so it needs no display.
  static bool AnswerHelp(int argc, char** argv);
  // A request another start handed over: to the control window, or kept in
  // m_EarlyRequests until the first full refresh when nothing can serve it yet.
  void TakeRequest(std::unique_ptr<wxCommandEvent> request);

  // A directory of the given kind, always ending with a separator. Nothing
  // is created or checked.
  wxString GetPath(PATH_TYPE kind) const;

  // Destroys every open dialog, message box and the help window, without
  // storing their positions.
  void CloseAllDialogs();

  // Makes sure "plumetra2.ini" exists in `directory` (offering a reset when
  // `offerReset`, which a start sets while Shift and Control are held, and a
  // restore from the newest backup when the file is missing or empty). Its
  // full path, or "" when it can neither be found nor created (the user has
  // been told).
  wxString VerifyConfigurationFile(wxFileName directory, bool offerReset);
  // A new settings store over m_ConfigFile and a settings object holding
  // every default; the caller loads the file afterwards.
  void ReloadConfig();
  // Hands m_Config to the managers that read settings (those that exist);
  // again whenever m_Config is replaced.
  void HandSettings();

  // Reads the settings, the calendars and the skins and shows the windows.
  // False when no skin was found or the active skins failed to load, after
  // the user has been told. A calendar that is read in the background may
  // still be loading on return (IsLoadingCalendars); the scripts are loaded
  // before any window is laid out, and the windows' create actions and the
  // today window follow once every calendar is in.
  bool RefreshSettings();
  // The refresh's start is done and its calendars still come in, or are in
  // and the refresh's finish (redraw, create actions) has not run to its
  // end yet.
  bool IsLoadingCalendars() const { return (m_CalendarLoad && m_CalendarLoad->IsRunning()) || m_FinishPending; }
  // The calendars' load of a refresh over `handlers`, in the order their
  // items go to the store; `done` as CCalendarLoad's. Its slices wait while
  // a redraw of all in slices draws from the store as it was when it began.
  std::unique_ptr<CCalendarLoad> MakeCalendarLoad(const std::vector<CCalendarHandler*>& handlers,
                                                  std::function<void()> done);
  // A read begun elsewhere (an import's) in a load of its own beside the
  // calendars' (CWindowHost::RunRead).
  void RunRead(std::unique_ptr<CCalendarRead> read, std::function<void(bool allWritten)> done);
  // Whether the calendars' load or a read handed to RunRead hands items to
  // the store, and whether the windows are to show the flush under way.
  bool IsLoadRunning() const;
  bool IsLoadRedrawDue() const;
  // What holds a load's slices back (CCalendarLoad's `held`).
  std::function<bool()> LoadHeld();

  // Lays out, places and repaints every skin window; `monthChangeOnly`
  // limits the work to the windows that show the displayed month;
  // `keepCurrentLayouts` lays out only the windows whose layout no longer
  // holds (CWindowContainer::IsLayoutCurrent) and, of the others, draws only
  // the layers marked dirty.
  void RedrawAll(bool force, bool monthChangeOnly, bool keepCurrentLayouts = false);
  // One RedrawAll of every window on the next turn of the event loop,
  // however often it is asked for before then: the store's change notices
  // and the windows' own requests meet here. It keeps current layouts only
  // when every request since the last full redraw asked it to (time passing
  // an item asks so while the start or a refresh runs its steps).
  void RequestRedraw(bool keepCurrentLayouts = false);
  // One redraw of every window (not forced, every layout made again), one
  // window per turn of the event loop, in RedrawAll's order and to its
  // places; however often it is asked for before it begins, it runs once,
  // and a redraw of all that lays every window out serves it. For redraws
  // nobody asked for by hand: the load's progress.
  void RequestRedrawInSlices();
  // Time passed an item (an event ended, a task fell due): every window,
  // one a turn as RequestRedrawInSlices does, each whose layout holds only
  // drawn. A pass that lays every window out serves it.
  void RequestTimePassedRedraw();
  // Ends a pass in slices early when another queued behind it will draw
  // what it has left; true when it did.
  bool HandsOverToQueuedPass(RedrawPass& pass);
  // A redraw of every window was queued behind the pass in slices under way.
  void SupersedeActivePass();
  // A shown window never placed yet.
  bool AwaitsFirstPlace(const CWindowContainer& window) const;
  // The pieces of a redraw of all: the pass as it begins (null without
  // skins), its next window (false once every window is drawn) and its
  // end. `inSlices`: the pass runs over several turns of the event loop.
  std::unique_ptr<RedrawPass> BeginRedrawAll(bool force, bool monthChangeOnly, bool keepCurrentLayouts, bool inSlices);
  // `toward`: a window still to draw that is wanted now; the windows it
  // hangs from come first.
  bool RedrawNextWindow(RedrawPass& pass, CWindowContainer* toward = nullptr);
  void EndRedrawAll(RedrawPass& pass, bool inSlices);
  // A step that begins a forced or plain redraw of all on its first call
  // and draws one window on each call after; done once the pass ended, or
  // at once when `served` is set by then.
  CStepQueue::Step RedrawAllStep(bool force, std::shared_ptr<bool> served, bool keepCurrentLayouts = false);
  // The queued pass the flag stands for (m_QueuedRedraw, m_QueuedTimePass),
  // if it has not begun, is served: it will draw nothing.
  static void ServeQueued(std::shared_ptr<bool>& queued);
  // The store's notices ask for a redraw and note that the windows may
  // point at records the store no longer holds; before a window handles
  // input, that redraw runs at once (unless one is running). A change that
  // names what it touched (NoteScopedChange) is drawn only by the windows
  // that show it.
  void NoteStoreChange(const CStoreChange& change);
  // Once the start and any refresh are through, a change that names its
  // days and tasks leaves every window that does not show them as it is;
  // those that do are noted stale and drawn one a turn by a step
  // (RedrawStaleStep), or at once when input reaches one. False where the
  // change must go to every window.
  bool NoteScopedChange(const CStoreChange& change);
  // The step that draws the stale windows, each after the windows it hangs
  // from, a turn each, after the turns its items take to prepare
  // (CItem::PrepareBuildStep); done once none is left.
  CStepQueue::Step RedrawStaleStep();
  // Lays out and draws one stale window (and first the stale windows it
  // hangs from) alone, where it stands.
  void RedrawStale(CWindowContainer* window);
  // Drops the stale marks of windows the skin set shown no longer holds (a
  // refresh made new ones); only their addresses are compared.
  void ForgetStaleWindowsGone();
  // Notes that the windows may point at records the store no longer
  // holds, without asking for a redraw.
  void MarkStoreChanged();
  // `input`: the window about to handle input, which alone must be current;
  // none: every window.
  void CatchUpWithStore(CWindowContainer* input = nullptr);
  // The windows a change that named what it touched left behind the store,
  // in the order they were noted; each leaves the list when it is laid out
  // again.
  std::vector<CWindowContainer*> m_StaleWindows;
  bool m_StaleStepQueued = false;  // RedrawStaleStep waits in m_Steps
  // Draws `input` alone where a pass queued to draw every window will come
  // to the rest; false where it cannot.
  bool CatchUpAlone(CWindowContainer* input);
  // Places, repaints, shows or hides one window; a visible window without a
  // stored position goes down the work area's edge during a redraw of all
  // windows, otherwise it is stacked down the screen from `cascade`. True when the
  // window's "WindowVisible" is on. With `keepCurrentLayout` a window whose
  // layout still holds is not laid out again.
  bool RedrawOne(CWindowContainer* window, bool force, wxPoint& cascade, bool keepCurrentLayout = false);
  // The windows a redraw of all will lay out along the edge, in the order
  // they go there, each in the place of one of them in `windows`; the
  // others keep their places.
  void PutNewWindowsInTidyOrder(CWindowArray& windows);

  // A local "Default" calendar and the default skin's windows for a fresh
  // installation; `skinOnly`: only the active windows are replaced.
  void SetupInitialConfig(bool skinOnly);
  // The same for a main display of `displayWidth` pixels on a desktop that
  // does or does not show per-pixel transparent windows.
  void SetupInitialConfig(bool skinOnly, int displayWidth, bool transparent);

  // Once per settings file: tells the user of an enabled calendar of the
  // retired Google kind.
  void ShowReleaseNotes();
  // The start's backup, left until the calendars are in (or the program
  // ends before they are); nothing when none is waiting.
  void StartBackupAfterLoad();

  // One line of the settings file as the debug log may show it: the value
  // of every key that names a credential (CSecretFilter::IsSecretName)
  // becomes "<REMOVED FROM LOG>"; the key stays visible.
  static wxString RedactSettingsLine(const wxString& line);
  // The debug log's view of the settings file, line by line, redacted.
  void LogSettingsFile();
  // The time and every directory, at the message level.
  void LogEnvironment();
  // The registered calendar kinds with their versions.
  void LogPlugins();
  // The names of the script state's globals, at the verbose level.
  void LogScriptGlobals();
  // A refresh that stopped after the skins were loaded offers a reset, a
  // backup or keeping the settings; the refresh step found afterwards.
  int RecoverUnfinishedRefresh();

  // The single-instance lock in the private runtime directory. False when
  // another instance runs and the user declined to start a second one.
  bool CheckSingleInstance();
  // Where the command line's requests go: to the instance that holds the
  // lock (this start then ends with m_ForwardResult, never running as a
  // second instance and never touching the first one's files), else to this
  // one after its first refresh (m_StartupEvent). False when this start ends.
  bool RouteRequests();
  // How long a start waits for the running instance to take its requests,
  // in milliseconds; PLUMETRA_FORWARD_WAIT_MS overrides it (for tests).
  static int ForwardWaitMs();
  // The lock file's name inside the runtime directory.
  static wxString GetInstanceLockName();

  // The toolkit's handlers for archives (skin packages, the image archive)
  // and images. Once per process.
  static void InitResourceHandlers();
  // Makes the calendar kinds of the service folders known to the handler
  // registry (the handlers' own kinds always are). Repeating it is harmless.
  static void RegisterCalendarKinds();
  // The eight dialog resource files, each handed to the toolkit's resource
  // store (with its handlers, made on the first call) whether it exists or
  // not. False when any of them is missing.
  static bool LoadDialogResources(const wxString& folder);
  // The same look for missing files, each logged, without reading any.
  static bool HasDialogResources(const wxString& folder);
  static const wchar_t* const c_DialogResourceFiles[8];

  // The quit signals (SIGTERM, SIGINT, SIGHUP) ask for the quit, and a
  // lost display lets SaveBeforeDisplayLoss run before the process ends.
  // Once the toolkit has opened its display.
  void WatchSessionEnd();
  // With the display gone the normal shutdown cannot run (it closes
  // windows): the store's pending changes are applied and every save is
  // waited for, the settings' pending changes written. GUI thread.
  void SaveBeforeDisplayLoss();
  // What no save could keep goes to a recovery calendar in the
  // configuration folder, and the words for it to the log and to the next
  // start. After the store's FinishSaves, while the zone table is there.
  void KeepUnsavedChanges();
  // At the end: the online calendars' sync threads stop, and what did not
  // reach a service is kept for the next start, or, where it cannot be,
  // goes to the store's unsaved changes (KeepUnsavedChanges comes after).
  // The calendars keep their enabled state. GUI thread.
  void EndOnlineSync();
  // At the start: shows what the last run's end could not save.
  void TellUnsavedChanges();

  // Members are public for the application's own files and the upper
  // layers' tests; the other layers get what they need handed to them.
  // The managers are torn down explicitly in OnExit in the designed order;
  // the declaration order here is the fallback order and matters too.
  // The program's actions and the windows' and control window's host;
  // lives as long as the application object.
  std::unique_ptr<CProgramHost> m_Host;
  std::unique_ptr<CConfig> m_Config;
  // Made once every service it names exists; gone before the first of them
  // goes. It is also the view context the skin windows and editors are handed.
  std::unique_ptr<ProgramContext> m_Program;
  // What the script functions of the application's state reach besides
  // m_Program; made over it by each refresh, gone before it.
  std::unique_ptr<CApplicationScriptHost> m_ScriptHost;
  // The calendar model as the settings see it; installed from start to end.
  std::unique_ptr<CSettingsCalendars> m_SettingsCalendars;
  std::unique_ptr<CSkinManager> m_SkinManager;
  std::unique_ptr<CPluginManager> m_PluginManager;
  std::unique_ptr<CCalendarManager> m_CalendarManager;
  std::unique_ptr<CCalendarRelay> m_CalendarRelay;  // the store's notices to the windows
  // The calendars' read of the last refresh; ends before the store does.
  std::unique_ptr<CCalendarLoad> m_CalendarLoad;
  // The reads handed to RunRead that are still under way; end with it.
  std::vector<std::unique_ptr<CCalendarLoad>> m_ReadLoads;
  std::unique_ptr<CCategoryManager> m_CategoryManager;
  std::unique_ptr<CAlarmManager> m_AlarmManager;
  // Outlives every session: it keeps the windows' places across refreshes.
  std::unique_ptr<CWindowManager> m_WindowManager;
  std::unique_ptr<CTaskManager> m_TaskManager;
  // Made by the start's first step, once m_Program exists, and handed it;
  // requests that come before it wait in m_EarlyRequests. From ReleaseAll
  // on it holds its events until it is gone, so it never reaches the
  // services after them.
  CControlWindow* m_ControlWindow = nullptr;  // a top-level window: ends with Destroy()
  std::unique_ptr<CTrayIcon> m_TrayIcon;
  std::unique_ptr<wxSingleInstanceChecker> m_InstanceChecker;
  // The skins, windows and script state of the last refresh that loaded
  // skins; none before the first, and none once ReleaseAll took it down.
  // A refresh replaces it whole.
  std::unique_ptr<CSkinSession> m_Session;
  std::unique_ptr<wxLocale> m_Locale;
  std::unique_ptr<CIPCServer> m_IPCServer;
  std::unique_ptr<CHostBridge> m_HostBridge;  // the host services of the calendar kinds
  std::unique_ptr<wxCommandEvent> m_StartupEvent;
  // The command line's requests as the running instance reads them, in the
  // order it receives them.
  std::vector<wxString> m_Requests;
  // Requests other starts handed on before this one's first full refresh;
  // they run after it, or are dropped when the start fails.
  std::vector<std::unique_ptr<wxCommandEvent>> m_EarlyRequests;
  // The exit status of a start that handed its requests on; -1: none did.
  int m_ForwardResult = -1;
  bool m_ForegroundApp = false;

  wxDateTime m_DisplayMonth;  // first day of the shown month, 00:00
  bool m_Multiple = false;
  wxString m_ConfigFile;  // full path of "plumetra2.ini"
  bool m_Refreshing = false;
  bool m_Redrawing = false;
  // While a redraw of all windows runs: where its visible never-placed
  // windows go, in place of the cascade down the middle of the screen.
  CEdgeLayout* m_NewWindowLayout = nullptr;
  bool m_RedrawRequested = false;  // a RequestRedraw waits for the event loop
  bool m_RedrawLaysOutAll = false;  // and some request for it needs every window laid out
  bool m_StoreChanged = false;  // since every window was last laid out
  unsigned long long m_StoreChangeCount = 0;  // store changes noted so far, scoped ones too
  // The work the start and the refresh's finish do from the event loop.
  // Made with the application object; its steps reach the members below.
  std::unique_ptr<CStepQueue> m_Steps;
  // Redraws of all in slices begun and not yet through or dropped, and
  // the latest of them.
  int m_PassesInSlices = 0;
  RedrawPass* m_ActivePass = nullptr;
  // A RequestRedrawInSlices waiting in m_Steps; true once served.
  std::shared_ptr<bool> m_QueuedRedraw;
  // A RequestTimePassedRedraw waiting in m_Steps; true once served.
  std::shared_ptr<bool> m_QueuedTimePass;
  // The windows input caught up alone while a redraw of all was on its way,
  // since the store's last notice (counted) on the skin set named; only
  // compared.
  std::vector<const CWindowContainer*> m_CaughtUp;
  unsigned long long m_CaughtUpChanges = 0;
  const CSkinSession* m_CaughtUpSession = nullptr;
  bool m_Initialized = false;
  bool m_Portable = false;
  // Seconds since 1970 at start (or wake); worker threads read it.
  std::atomic<long long> m_StartTime{-1};

  // The configuration directory: the -c value as given; else the program's
  // folder when "plumetra2.ini" lies there (portable); else ~/.config/.plumetra2,
  // or ~/.plumetra2 when only that one exists, created owner-only.
  void ChooseConfigurationDirectory(const wxString& configOption);

  // Where the toolkit looks for catalogues: the user's locale folder first,
  // so an installed language package wins over the program's own.
  void AddCatalogLookupPaths();
  // A new locale for the stored language with the program's catalogue.
  void ApplyLanguage();

  // Teaches the toolkit the languages its table lacks.
  void AddLanguages();
  // Deletes user catalogues that are both smaller and older than the
  // program's own for the same language.
  void CleanOldLanguages();

private:
  class RefreshingFlag;
  class RefreshRun;

  // The refresh in stages, which RefreshSettings runs in one go and the
  // start one per turn: up to the skins' names (false: none there), the
  // skins and their windows (false: they failed), and the script state and
  // the calendars' load (true: it runs in the background).
  bool BeginRefresh(RefreshRun& run);
  bool LoadRefreshSkins(RefreshRun& run);
  bool StartRefreshLoad(RefreshRun& run);
  // Queues the rest of OnInit's start: the refresh's stages, the first
  // redraw one window a turn, and what follows a refresh at the start.
  void StartInSlices();
  // The start's first steps: the control window, then the dialog
  // resources and the extra languages, which the refresh's language needs.
  void MakeControlWindow();
  void ReadStartResources();
  // The start's last step: what OnInit did after its first refresh.
  void CompleteStart();
  // A start that cannot go on: ends the run as a failed OnInit did, or
  // normally when a quit was asked for meanwhile.
  void StartFailed();
  // The refresh's steps after every calendar was read at once: the flush,
  // scripts and hotkeys, a full redraw, the create actions and the today
  // window.
  void FinishRefresh(bool todayWasShown);
  // What waits for a load in the background, queued: the last flush, a
  // full redraw one window a turn, the create actions and the today window.
  void QueueFinishRefresh(bool todayWasShown);
  // The last flush (and, after a load in the background, the look for due
  // alarms); the create actions and the today window.
  void FinishRefreshFlush(bool loadedInBackground);
  void FinishRefreshActions(bool todayWasShown, bool loadedInBackground);
  // The script interface, the common and the skins' scripts, the skins'
  // categories and the hotkeys. Before the refresh's first redraw: a
  // window's initialise action calls into the scripts.
  void LoadRefreshScripts();
  // The requests held back while the program started, to the control window.
  void ReleaseEarlyRequests();
  // Stops a load under way (the items not yet in are dropped) before its
  // calendars' handlers or the store go.
  void EndCalendarLoad();

  void OpenLogFile();
  void CloseLogFile();
  // The managers, windows and settings, released in shutdown order; also
  // after a start that ended early, so no lock, socket or window outlives it.
  void ReleaseAll();

  int m_RefreshDepth = 0;  // RefreshingFlags alive
  // A queued finish belongs to the load of this refresh; EndCalendarLoad
  // counts on, which leaves it behind.
  unsigned m_RefreshGeneration = 0;
  bool m_FinishPending = false;
  // The calendars' load hands nothing to the store meanwhile.
  bool m_LoadingScripts = false;
  // The start from the event loop failed: the run ends as a failed OnInit.
  bool m_StartFailed = false;
  // The start's backup waits for the calendars' load (StartBackupAfterLoad).
  bool m_BackupAfterLoad = false;
};

wxDECLARE_APP(CPlumetra);
