// CScriptHost: what the script functions need from the program around them:
// the program context they work in (the calendar store, the task
// bookkeeping, the settings and, through ProgramContext::windows, the
// program's actions: redraws, the displayed month, window lookup and the
// settings file with the calendars' files for backups), and besides it the
// control window (its queue, registries and menu context), the loaded skins
// and the window manager. The application makes one over its program context
// at each refresh and attaches it to its script state when it registers the
// functions there; tests attach their own to theirs. A function finds the host through
// the state it runs in; without one the functions that need it do nothing.
// GUI thread only.
#pragma once

#include <memory>

#include <wx/weakref.h>

#include "script/ScriptCall.h"
#include "windows/ProgramContext.h"
#include "windows/WindowHost.h"

class CControlWindow;
class CWindowManager;
struct SkinData;
struct lua_State;

class CScriptHost
{
 public:
  CScriptHost(const CScriptHost&) = delete;
  CScriptHost& operator=(const CScriptHost&) = delete;

  // The host attached to `state` (or to the state whose thread it is) that
  // still exists, or null.
  static CScriptHost* Of(lua_State* state);
  // Makes this the host of the functions that run in `state`, in place of
  // any attached before; the state may outlive the host.
  void Attach(lua_State* state);

  // The program the functions work in; it outlives the host.
  const ProgramContext& Program() const { return m_Program; }

  // Each may be null while it does not exist.
  virtual CControlWindow* GetControlWindow() = 0;
  virtual SkinData* GetSkinData() = 0;
  // Stored window positions, edges and links.
  virtual CWindowManager* GetWindowManager() = 0;

 protected:
  explicit CScriptHost(const ProgramContext& program);
  virtual ~CScriptHost();

 private:
  const ProgramContext m_Program;
  // What an attached state holds: null once this host has ended.
  std::shared_ptr<CScriptHost*> m_Self;
};

// Lives while a script function waits on the user (a box, a file dialog, a
// pop-up menu), whose own event loop would otherwise deliver the control
// window's requests: a full refresh run from there would close the script
// state the waiting function belongs to. The control window holds what
// reaches it until the wait ends, unless it already holds (a refresh runs
// the skins' scripts while holding). GUI thread only.
class CScriptWait
{
 public:
  // `host` may be null: nothing is held then.
  explicit CScriptWait(CScriptHost* host);
  ~CScriptWait();
  CScriptWait(const CScriptWait&) = delete;
  CScriptWait& operator=(const CScriptWait&) = delete;

 private:
  wxWeakRef<CControlWindow> m_Held;  // null when this wait holds nothing
};

// The control window the calling script's host runs under, or null when
// the script runs without one.
inline CControlWindow* ControlWindow(const CScriptCall& call)
{
  CScriptHost* host = call.Host();
  return host ? host->GetControlWindow() : nullptr;
}

