// CControlWindow: the hidden frame that is the GUI thread's hub. It receives
// every custom command event and every menu command, owns the program-wide
// timers (the one-second tick that flushes model changes, saves deferred
// settings and notices a new day), keeps the application-level script
// registries, the menu context of the last context menu, the open editors
// and the script downloads. It receives the desktop's notices (waking,
// screen changes, activation, dropped files) for its lifetime. Created at
// start-up and deleted near the end of shutdown by the application object.
// Other threads may only post events to it (AddPendingEvent); everything
// else is GUI thread only.
#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/frame.h>
#include <wx/timer.h>
#include <wx/variant.h>
#include <wx/weakref.h>

#include "windows/CustomEvent.h"
#include "dialogs/DialogComponent.h"
#include "dialogs/DialogMessage.h"
#include "dialogs/OpenEditors.h"
#include "config/TodoSorting.h"
#include "platform/DesktopNotices.h"
#include "util/IcalHandles.h"
#include "util/Collections.h"
#include "windows/MenuContext.h"
#include "windows/ProgramContext.h"

class wxMenu;
class wxMenuBar;
class wxMenuItem;
class CalendarComponent;
class CContextMenu;
class CControlHost;
class CDownloadThread;
class CWindowContainer;
struct lua_State;

// One script timer.
struct TimerData
{
  std::unique_ptr<wxTimer> timer;
  int function = 0;  // callback reference in the script registry
  int id = 0;        // chosen by the toolkit
  wxString name;     // handed back to the callback
};

// One application-level script event handler.
struct LuaHandlerData
{
  int eventId = 0;
  int function = 0;  // callback reference
  wxString extra;    // handed back to the callback
};

// One script menu item; record i belongs to command id 10000 + i.
struct LuaMenuItemData
{
  int function = 0;  // callback reference
  wxString value;    // the item's key in the script's menu table
};

using CTimerArray = std::vector<std::unique_ptr<TimerData>>;
// Running script downloads, owned until they have reported.
WX_DEFINE_ARRAY_PTR(CDownloadThread*, CDownloaderArray);

// The menu context (m_MenuComponents, m_MenuDate, ...) is the base CMenuContext.
class CControlWindow : public wxFrame, public CMenuContext, public COpenEditors, private CDesktopNotices
{
 public:
  // Timer ids.
  enum
  {
    TIMER_TICK = 303,          // just after each whole second
    TIMER_REDRAW = 304,        // delayed full redraw
    TIMER_RESUME = 305,        // after the computer woke
    TIMER_TRAY_TOOLTIP = 306,  // the status item's tooltip
    TIMER_RELOAD = 308         // coalesced calendar reloads (500 ms)
  };

  // Menu command ranges handled by OnCommand.
  enum
  {
    SCRIPT_MENU_FIRST_ID = 10000,
    SCRIPT_MENU_LAST_ID = 19999
  };

  // Hidden; starts the one-second tick. The host (not owned) and the
  // program's services must outlive the window; the dialogs and windows it
  // opens are handed the program.
  CControlWindow(CControlHost& host, const ProgramContext& program);
  ~CControlWindow() override;

  // ---- Custom command events ----
  // 2000: runs the Action in the client data and deletes it.
  void OnExecuteCommand(wxCommandEvent& event);
  // 2001: the full refresh.
  void OnRefreshSettings(wxCommandEvent& event);
  void OnShowMessage(wxCommandEvent& event);        // 2002
  void OnInstallCommand(wxCommandEvent& event);     // 2003
  void OnReloadComponents(wxCommandEvent& event);   // 2004
  void OnWriteSetting(wxCommandEvent& event);       // 2005
  void OnAddCommand(wxCommandEvent& event);         // 2006
  void OnScriptDownloaded(wxCommandEvent& event);   // 2007
  void OnVersionDownloaded(wxCommandEvent& event);  // 2008
  void OnUpdateStatus(wxCommandEvent& event);       // 2010
  void OnEventWritten(wxCommandEvent& event);       // 2011
  // 2013 of a skin settings dialog this window opened.
  void OnUpdateSkinSettings(wxCommandEvent& event);
  void OnDisplayChanged(wxDisplayChangedEvent& event);

  // ---- Timers ----
  void OnTimer(wxTimerEvent& event);
  // "" reloads every calendar.
  void ReloadComponents(const wxString& calendarId);
  // Positions, stacks and shows the today window (always: whatever its
  // settings say); nothing without one.
  void ShowTodayWindow(bool always);
  void HideTodayWindow();
  void ResumePower();
  void SetMenuDate(wxDateTime date);
  // No global hotkeys on this platform: these do nothing.
  void RegisterHotkeys();
  void UnregisterHotkeys();
  void OnHotkey(wxKeyEvent& event);

  // ---- Application-level script registries ----
  // interval in ms; functionRef: callback reference.
  void CreateScriptTimer(int interval, int functionRef, const wxString& name);
  void ClearScriptTimers();
  void SetLuaEventHandler(int functionRef, int eventId, wxString extra);
  // An empty map gives the handlers nil.
  void HandleLuaEvent(int eventId, const CStringMap& values);
  void ClearScriptHandlers();
  // The window takes the menu; values are its items' keys in id order.
  void RegisterMenu(CContextMenu* menu, const wxArrayString& values, int functionRef);
  void ClearScriptMenus();
  void CreateScriptDownloader(const wxString& url, int functionRef, const wxString& element,
                              const wxString& skin, const wxString& user);
  void OnScriptTimer(wxTimerEvent& event);

  // ---- Update check ----
  void CheckForUpdates();
  // The running thread posting 2008 to the receiver, or null.
  static CDownloadThread* StartUpdateCheckThread(wxEvtHandler* receiver, bool force);
  // verbose: the user asked, so "no update" and "unable to check" are said.
  static void ComparePlumetraVersion(wxString text, wxWindow* parent, bool verbose);
  // The version text of a finished check; "" when the transfer failed.
  static wxString ReadVersionText(const CDownloadThread* thread, int status);

  // ---- Menus (ControlMenus.cpp) ----
  // Builds the File, View and Help bar once and keeps it on this window.
  void CreateMenuBar();
  // Nothing: there is no global menu bar here.
  void InstallMenuBar();
  // File and View on or off; Help stays. Nothing without a bar.
  void EnableMenuBar(bool enable);
  // Never null; the caller hands it back to DeleteMenu after use. window
  // may be null (the status item); point in client pixels. The clicked
  // item's own menu alone, or the main context menu, whose commands go on
  // to this window's menu handlers.
  CContextMenu* CreateMenu(CWindowContainer* window, wxPoint point);
  // The same, with the state of the Shift key given instead of read.
  CContextMenu* CreateMenu(CWindowContainer* window, wxPoint point, bool shiftHeld);
  // Gives the lent script items back to their menus, then deletes the menu.
  void DeleteMenu(wxMenu* menu);
  // Each a new menu the caller owns, never null.
  CContextMenu* CreateMonthsMenu();
  CContextMenu* CreateWindowsMenu();
  CContextMenu* CreateCalendarsMenu();
  // window: not null; its schedule's day count chooses the entries.
  CContextMenu* CreateScheduleMenu(CWindowContainer* window);
  void OnCommand(wxCommandEvent& event);

  // ---- Holding during a full refresh ----
  // From now on requests, ticks, timer events and menu commands wait for
  // ReleaseHeldEvents.
  void HoldEvents();
  // Hands what was held back to this window, in the order it came, and
  // stops holding.
  void ReleaseHeldEvents();
  bool IsHoldingEvents() const { return m_Holding; }

  // ---- Item commands ----
  void DeleteComponent(CalendarComponent* component);
  void DeleteAllEvents();
  // A changed copy of the task's component the caller owns, or null (no
  // task, no component, or read-only). command: 157, 169, 170, 171, or any
  // other for in process with the percentage.
  icalcomponent* HandleTaskStatus(CalendarComponent* task, int command, int percent);

  // ---- Fields ----
  wxTimer m_TickTimer;
  wxTimer m_RedrawTimer;
  wxTimer m_ResumeTimer;
  wxTimer m_TrayTooltipTimer;
  wxTimer m_ReloadTimer;
  CTimerArray m_ScriptTimers;
  CDownloaderArray m_Downloaders;
  CDownloadThread* m_UpdateThread = nullptr;
  CStringSet m_ReloadCalendars;
  wxDateTime m_LastDate;     // last seen by the tick
  int m_LastSaveCount = 0;   // pending-save counter seen by the last tick
  bool m_FirstTick = true;
  bool m_StartShown = false;  // the tick told the start's windows are shown
  // The modeless box reused by 2002; weak, because closing all dialogs
  // destroys it behind this window's back.
  wxWeakRef<CDialogMessage> m_MessageDialog;
  wxMenuBar* m_MenuBar = nullptr;
  std::vector<std::unique_ptr<LuaHandlerData>> m_LuaHandlers;
  CDialogComponentArray m_Editors;  // open editors, not owned
  void AddEditor(CDialogComponent* editor) override { m_Editors.Add(editor); }
  void RemoveEditor(CDialogComponent* editor) override { m_Editors.Remove(editor); }
  int m_LastScriptMenuId = 0;
  std::vector<std::unique_ptr<CContextMenu>> m_ScriptMenus;
  std::vector<std::unique_ptr<LuaMenuItemData>> m_ScriptMenuItems;
  // Script items that a main context menu holds until DeleteMenu, each
  // with the script menu it goes back to.
  std::vector<std::pair<wxMenuItem*, CContextMenu*>> m_LentScriptItems;

 protected:
  // A dialog of the full refresh runs its own loop, which would deliver
  // requests and ticks to a model and skin set that are half cleared; they
  // wait here until the refresh ends.
  bool TryBefore(wxEvent& event) override;

 private:
  // The desktop's notices.
  void OnComputerWoke() override;
  void OnScreensChanged() override;
  void OnApplicationActivated() override;
  void OnFileDropped(const wxString& path) override;

  // Calls the callback lying below its `arguments` on top of the stack and
  // leaves `results` values on success. A failure is logged for `origin`
  // as `failure`, the script the callback came from and the script's
  // message, and leaves nothing. True on success.
  bool CallScript(lua_State* state, int arguments, const wchar_t* origin, const wchar_t* failure,
                  int results = 0);
  // Runs one timer's work; GUI thread, after the guard.
  void RunTick();
  void ShowTrayTooltip();
  // A separator and every registered script item, lent to the menu.
  void AppendScriptItems(CContextMenu* menu);

  // ---- Command groups of OnCommand (ControlCommands.cpp); id: the command ----
  void RunApplicationCommand(int id, wxCommandEvent& event);
  void MoveDisplayedMonth(int id, wxCommandEvent& event);
  // The schedule of the window named by the sending menu's entry.
  void MoveSchedule(int id, wxCommandEvent& event);
  void ToggleListSetting(int id, wxCommandEvent& event);
  void SetTaskSorting(int id, wxCommandEvent& event);
  void ChangeTaskStatus(int id, wxCommandEvent& event);
  void RunAlarmCommand(int id, wxCommandEvent& event);
  void EditItemByNumber(int id, wxCommandEvent& event);
  void DeleteItemByNumber(int id, wxCommandEvent& event);
  void SwitchCalendars(int id, wxCommandEvent& event);
  void SwitchWindows(int id, wxCommandEvent& event);
  void OpenWindowSettings(int id, wxCommandEvent& event);
  void RunScriptMenuItem(int id, wxCommandEvent& event);
  // The component of the first clicked UID, or null.
  CalendarComponent* ClickedItem();

  // ---- Deleting (ControlItemCommands.cpp) ----
  // The task's sub-task tree, deepest levels included, then the item.
  void DeleteWhole(const wxString& uid, bool task);
  // "This instance" and "All following" of a recurring item.
  void DeleteOccurrence(CalendarComponent* component);
  void DeleteFollowing(CalendarComponent* component);

  CControlHost* const m_Host;  // not owned, never null
  const ProgramContext m_Program;
  // Counts the script states: a download started by one that a full
  // refresh has replaced reports to nobody.
  unsigned m_ScriptGeneration = 0;
  std::map<const CDownloadThread*, unsigned> m_DownloadGenerations;
  bool m_Holding = false;
  std::vector<std::unique_ptr<wxEvent>> m_HeldEvents;
  // Last, so that notices arrive only while everything else exists.
  CDesktopNotices::CRegistration m_DesktopNotices{this};
};
