// CScriptHost: what the script functions need from the program around them:
// the control window (its queue, registries and menu context), the calendar
// store, the loaded skins, the window and task bookkeeping, the displayed month, window lookup and redraws,
// and the settings file with the calendars' files for backups. The
// application implements it and attaches it to its script state when it
// registers the functions there; tests attach their own to theirs. A
// function finds the host through the state it runs in; without one the
// functions that need it do nothing. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include "script/ScriptCall.h"
#include "windows/WindowTypes.h"

class CCalendarManager;
class CControlWindow;
class CTaskManager;
class CWindowContainer;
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

  // Each may be null while it does not exist.
  virtual CControlWindow* GetControlWindow() = 0;
  virtual CCalendarManager* GetCalendarManager() = 0;
  virtual SkinData* GetSkinData() = 0;
  // Stored window positions, edges and links.
  virtual CWindowManager* GetWindowManager() = 0;
  // The task list's own state (collapsed tasks).
  virtual CTaskManager* GetTaskManager() = 0;

  // The first day of the displayed month, 00:00 local time.
  virtual wxDateTime GetDisplayMonth() = 0;
  // Makes the month of the date the displayed one; redraws nothing.
  virtual void SetDisplayMonth(const wxDateTime& date) = 0;
  // Lays out and repaints every window now, as a script asked; `full`
  // copies the desktop behind the windows again. The store's changes bring
  // their own redraw.
  virtual void RedrawWindows(bool full) = 0;
  // Lays out and repaints only the windows that show the displayed month,
  // after a script moved it: the others' contents do not follow it.
  virtual void RedrawMonthWindows() = 0;
  // Windows without a stored position are stacked from `cascade`, which
  // the call advances.
  virtual void RedrawOne(CWindowContainer* window, bool full, wxPoint& cascade) = 0;
  // The windows a key ("skin::window", "window" or "Today") names; empty
  // when none does.
  virtual CWindowArray FindWindows(const wxString& key) = 0;

  // Full path of the settings file in use.
  virtual wxString GetSettingsFile() = 0;
  // (calendar id, file) of every calendar that keeps a file of its own.
  virtual std::vector<std::pair<wxString, wxString>> GetCalendarFiles() = 0;
  // Re-reads the settings file into a new settings object.
  virtual void ReloadConfig() = 0;
  // Runs `work` on a thread of its own and then `then` on the GUI thread,
  // the program's end and refreshes waiting for both (a restore's
  // unpacking); a host without threads runs both at once.
  virtual void RunFileWork(std::function<void()> work, std::function<void()> then)
  {
    work();
    if (then)
      then();
  }

 protected:
  CScriptHost();
  virtual ~CScriptHost();

 private:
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

