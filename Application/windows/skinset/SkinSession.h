// CSkinSession: what one settings refresh loads and the next one throws
// away: the loaded skin set (its skins, desktop windows and the tooltip,
// alarm and today windows) and the script state their scripts and window
// handlers run in, with the run's window manager, which outlives every
// session because it keeps the places of windows across refreshes. The
// refresh makes it whole and replaces it whole; the windows it holds are
// handed it when it takes them, and the script functions find it through
// the state they run in. Owned by the application object; GUI
// thread only.
#pragma once

#include <memory>

class CWindowManager;
class CWindowTooltip;
struct SkinData;
struct lua_State;

class CSkinSession
{
 public:
  // Takes the skin set, opens a new script state with the standard
  // libraries and hands every window of the set this session. The window
  // manager must outlive the session; the program always hands one, a
  // test of windows that store no places may hand none.
  CSkinSession(std::unique_ptr<SkinData> skins, CWindowManager* windowManager);
  // The windows go first, then their skins, then the script state: a
  // window's handlers are references into it.
  ~CSkinSession();
  CSkinSession(const CSkinSession&) = delete;
  CSkinSession& operator=(const CSkinSession&) = delete;

  // The session whose script state `state` is (or is a thread of), or null
  // for a state no session made: what a script function runs in tells it
  // the skins it may reach.
  static CSkinSession* Of(lua_State* state);

  SkinData& Skins() const { return *m_Skins; }
  // The same, or null once the session is being taken down: for windows,
  // which may still be asked about the set while it goes.
  SkinData* LoadedSkins() const { return m_Skins.get(); }
  // Null only for a session a test made without one.
  CWindowManager* WindowManager() const { return m_WindowManager; }
  // Never null while the session exists.
  lua_State* ScriptState() const { return m_State.get(); }
  // Null when no loaded skin has a tooltip entry.
  CWindowTooltip* Tooltip() const;

 private:
  struct StateCloser
  {
    void operator()(lua_State* state) const;
  };
  std::unique_ptr<SkinData> m_Skins;
  CWindowManager* m_WindowManager;
  std::unique_ptr<lua_State, StateCloser> m_State;
};
