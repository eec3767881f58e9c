// CScriptHost: what the script functions need from the program around them:
// the control window (its queue, registries and menu context), the calendar
// store, the loaded skins, the window and task bookkeeping, the displayed month, window lookup and redraws,
// and the settings file with the calendars' files for backups. The
// application implements it and keeps one for its lifetime; tests make
// their own, which stands in for the application's while it lives. Without
// a host the functions that need one do nothing. GUI thread only.
#pragma once

#include <utility>
#include <vector>

#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/string.h>
#include <wx/weakref.h>

#include "windows/WindowTypes.h"

class CCalendarManager;
class CControlWindow;
class CTaskManager;
class CWindowContainer;
class CWindowManager;
struct SkinData;

class CScriptHost
{
 public:
  CScriptHost(const CScriptHost&) = delete;
  CScriptHost& operator=(const CScriptHost&) = delete;

  // The host made last that still exists, or null.
  static CScriptHost* Current();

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
  virtual void RedrawAll(bool full, bool monthChangeOnly) = 0;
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

 protected:
  // A new host is the current one until it ends; the one before returns.
  CScriptHost();
  virtual ~CScriptHost();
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
  CScriptWait();
  ~CScriptWait();
  CScriptWait(const CScriptWait&) = delete;
  CScriptWait& operator=(const CScriptWait&) = delete;

 private:
  wxWeakRef<CControlWindow> m_Held;  // null when this wait holds nothing
};
