// CControlHost: what the control window asks of the application around it
// beyond the program context (whose actions it runs through
// ProgramContext::windows): the session of loaded skins (their windows, the
// window manager and the script state), the status item, the backups at a
// change of date, whether the last refresh's calendars are still coming in,
// and the start-up reference time that worker threads wait on. The
// application implements it and hands it to the control window, which does
// not own it; tests give their own. GUI thread only, except SetStartTime's
// store, which worker threads read.
#pragma once

#include "windows/skinset/SkinSession.h"

class CTrayIcon;
class CWindowTooltip;
struct SkinData;
struct lua_State;

class CControlHost
{
 public:
  virtual ~CControlHost() = default;

  // The skins, windows and script state the last refresh loaded; null
  // before the first refresh loaded any and at shutdown. Ask anew each
  // time: a refresh replaces it.
  virtual CSkinSession* Session() = 0;
  // Null before the start made it and at shutdown.
  virtual CTrayIcon* GetTrayIcon() = 0;

  // Makes today's backup and keeps `keep` archives.
  virtual void OrganizeBackups(int keep) = 0;
  // Seconds since 1970 from which worker threads count "StartupDelaySecs".
  virtual void SetStartTime(long long seconds) = 0;
  // The start is not through yet, or the last refresh's calendars are
  // still coming in.
  virtual bool IsLoadingCalendars() = 0;
};

// The host's session's skin set, script state and tooltip window; null
// while it has no session, where what asks for them does nothing.
inline SkinData* LoadedSkins(CControlHost& host)
{
  CSkinSession* session = host.Session();
  return session ? &session->Skins() : nullptr;
}

inline lua_State* ScriptState(CControlHost& host)
{
  CSkinSession* session = host.Session();
  return session ? session->ScriptState() : nullptr;
}

inline CWindowTooltip* TooltipWindow(CControlHost& host)
{
  CSkinSession* session = host.Session();
  return session ? session->Tooltip() : nullptr;
}
