// CControlHost: what the control window asks of the application around it
// beyond the services of the program context: the loaded skins, the window
// manager, the status item, the script state, running actions, the full
// refresh, the redraws that no change of the store brings, the displayed
// month, the backups at a change of date and the start-up reference time
// that worker threads wait on. The application implements it and hands it
// to the control window, which does not own it; tests give their own. GUI
// thread only, except SetStartTime's store, which worker threads read.
#pragma once

#include <functional>

#include <wx/datetime.h>
#include <wx/string.h>

#include "config/BackupHelper.h"
#include "windows/WindowTypes.h"

class CWindowContainer;
class CTrayIcon;
class CWindowManager;
struct Action;
struct SkinData;
struct lua_State;

class CControlHost
{
 public:
  virtual ~CControlHost() = default;

  // Each may be null while it does not exist: before the first full
  // refresh, during one, and at shutdown.
  virtual SkinData* GetSkinData() = 0;
  virtual CWindowManager* GetWindowManager() = 0;
  virtual CTrayIcon* GetTrayIcon() = 0;
  virtual lua_State* GetScriptState() = 0;

  // Runs the action's script function; the caller keeps the action.
  virtual void ExecuteAction(Action* action) = 0;
  virtual void RefreshSettings() = 0;
  // Redraws for what the calendar store does not announce; its changes
  // bring a redraw of their own. Both run at once.
  // The displayed month moved: the windows that follow it.
  virtual void RedrawMonthWindows() = 0;
  // What every window shows changed outside the store (a setting, the
  // date, a task tree, the screens): every window; `renew` also copies the
  // desktop behind them again.
  virtual void RedrawWindows(bool renew) = 0;
  virtual void SetDisplayMonth(const wxDateTime& date) = 0;
  // Makes today's backup and keeps `keep` archives.
  virtual void OrganizeBackups(int keep) = 0;
  // Seconds since 1970 from which worker threads count "StartupDelaySecs".
  virtual void SetStartTime(long long seconds) = 0;

  // What the menu commands need besides; a host without them goes without
  // (the application provides all of them).
  // The title those windows and dialogs show.
  virtual wxString GetApplicationTitle() { return wxString(); }
  // The first day of the displayed month; invalid before start-up.
  virtual wxDateTime GetDisplayMonth() { return wxDefaultDateTime; }
  // The windows a key ("skin::window", "window" or "Today") names, in
  // window-list order.
  virtual CWindowArray FindWindows(const wxString& /*key*/) { return CWindowArray(); }
  // Places, repaints, shows or hides one window.
  virtual void RedrawOne(CWindowContainer* /*window*/) {}
  // The help book at `page` ("user/main.html", possibly with "#section").
  virtual void ShowHelp(const wxString& /*page*/) {}
  // Ends the application's main loop; the normal shutdown follows.
  virtual void ExitMainLoop() {}
  // The settings file in use (full path; "" for the configuration
  // directory's) and the files of the calendars that keep one, for backups.
  virtual wxString GetSettingsFile() { return wxString(); }
  virtual CBackupCalendarFiles GetBackupCalendarFiles() { return CBackupCalendarFiles(); }
  // Replaces the settings in memory by the settings file's contents (a
  // restored backup's); the full refresh is the caller's to ask for.
  virtual void ReloadConfig() {}
  // Runs `work` on a thread of its own, then `then` on the GUI thread; the
  // application's end, its refreshes and its daily backup wait for both,
  // so that none reads or saves over files `work` is writing. A host
  // without threads runs both at once.
  virtual void RunFileWork(std::function<void()> work, std::function<void()> then)
  {
    work();
    if (then)
      then();
  }
  // The last refresh's calendars are still coming in.
  virtual bool IsLoadingCalendars() { return false; }
};
