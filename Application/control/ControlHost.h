// CControlHost: what the control window needs from the application around
// it: the calendar store, the loaded skins, the window manager, the status
// item, the script state, running actions, the full refresh and redraws,
// the displayed month, the backups at a change of date and the start-up
// reference time that worker threads wait on. The application implements
// it and hands it to the control window, which does not own it; tests give
// their own. GUI thread only, except SetStartTime's store, which worker
// threads read.
#pragma once

#include <wx/datetime.h>

class CCalendarManager;
class CPluginManager;
class CTrayIcon;
class CWindowManager;
struct Action;
struct SkinData;
struct lua_State;

class CControlHost
{
 public:
  virtual ~CControlHost() = default;

  // Each may be null while it does not exist.
  virtual CCalendarManager* GetCalendarManager() = 0;
  virtual CPluginManager* GetPluginManager() = 0;
  virtual SkinData* GetSkinData() = 0;
  virtual CWindowManager* GetWindowManager() = 0;
  virtual CTrayIcon* GetTrayIcon() = 0;
  virtual lua_State* GetScriptState() = 0;

  // Runs the action's script function; the caller keeps the action.
  virtual void ExecuteAction(Action* action) = 0;
  virtual void RefreshSettings() = 0;
  virtual void RedrawAll(bool force, bool monthChangeOnly) = 0;
  virtual void SetDisplayMonth(const wxDateTime& date) = 0;
  // Makes today's backup and keeps `keep` archives.
  virtual void OrganizeBackups(int keep) = 0;
  // Seconds since 1970 from which worker threads count "StartupDelaySecs".
  virtual void SetStartTime(long long seconds) = 0;
};
