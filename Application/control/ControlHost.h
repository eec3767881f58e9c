// CControlHost: what the control window asks of the application around it
// beyond the program context (whose actions it runs through
// ProgramContext::windows): the loaded skins, the window manager, the status
// item, the script state, the backups at a change of date, whether the last
// refresh's calendars are still coming in, and the start-up reference time
// that worker threads wait on. The application implements it and hands it
// to the control window, which does not own it; tests give their own. GUI
// thread only, except SetStartTime's store, which worker threads read.
#pragma once

class CTrayIcon;
class CWindowManager;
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

  // Makes today's backup and keeps `keep` archives.
  virtual void OrganizeBackups(int keep) = 0;
  // Seconds since 1970 from which worker threads count "StartupDelaySecs".
  virtual void SetStartTime(long long seconds) = 0;
  // The last refresh's calendars are still coming in.
  virtual bool IsLoadingCalendars() = 0;
};
