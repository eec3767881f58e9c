// CWindowHost: what the skin windows and their items need from the program
// around them beyond their session (CSkinSession, which holds the skins,
// the tooltip window, the window manager and the script state): the
// displayed month, the window that receives the commands of their pop-up
// menus, running actions, full redraws and the program's title. The
// application implements it and keeps one registered for its lifetime;
// windows without a host go without (no actions, no redraws). GUI thread
// only.
#pragma once

#include <functional>
#include <memory>

#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "config/TodoSorting.h"

class wxCommandEvent;
class CCalendarRead;
class wxMenu;
class wxWindow;
class CWindowContainer;
class CAlarmManager;
class CCalendarManager;
class CTaskManager;
class CalendarComponent;
struct CMenuContext;
class wxVariant;
struct Action;

class CWindowHost
{
 public:
  CWindowHost(const CWindowHost&) = delete;
  CWindowHost& operator=(const CWindowHost&) = delete;

  // The host made last that still exists, or null.
  static CWindowHost* Current();
  // Whether the host still exists: what a queued call checks before it
  // runs, as the host may have gone in the meantime.
  static bool Exists(const CWindowHost* host);

  // The first day of the displayed month, 00:00; invalid before start-up.
  virtual wxDateTime GetDisplayMonth() = 0;
  // Makes the month of the date the displayed one (day 1, 00:00). A host
  // that shows no month ignores it.
  virtual void SetDisplayMonth(const wxDateTime& /*date*/) {}
  // Where the commands of a window's pop-up menu go; may be null.
  virtual wxWindow* GetCommandWindow() = 0;
  // Runs the action's script function; null does nothing.
  virtual void ExecuteAction(Action* action) = 0;
  // Queues the action (the host takes it) to run from the event loop,
  // held like the program's other requests while a full refresh runs.
  // False when the host has no such queue; the caller keeps the action.
  virtual bool QueueAction(Action* /*action*/) { return false; }
  // Lays out, places and repaints the skin windows; `monthChangeOnly`
  // limits the work to those that show the displayed month. Windows ask
  // through the two requests below.
  virtual void RedrawAll(bool force, bool monthChangeOnly) = 0;
  // The displayed month moved: the windows that follow it, at once.
  virtual void RedrawMonthWindows() { RedrawAll(false, true); }
  // Every window: an item moved or the store changed. A host that gathers
  // redraws joins it with the one the store's change brings.
  virtual void RequestRedraw() { RedrawAll(false, false); }
  // Every window, because time passed an item (an event ended, a task fell
  // due): a host may keep the layout of each window whose
  // CWindowContainer::IsLayoutCurrent holds and only draw it. Joined with
  // any other request, the other one's full layout wins.
  virtual void RequestTimedRedraw() { RequestRedraw(); }
  // Called before `input` handles input: a store change since the last
  // layout may have freed records that its rows, boxes and day tables still
  // point at, so a host that queues its redraws lays that window out now
  // rather than after the input.
  virtual void CatchUpWithStore(CWindowContainer& /*input*/) {}
  virtual wxString GetApplicationTitle() = 0;
  // The calendar store and the alarm bookkeeping the alarm window works
  // on; either may be null (no alarms are found or stored then).
  virtual CCalendarManager* GetCalendarManager() { return nullptr; }
  virtual CAlarmManager* GetAlarmManager() { return nullptr; }
  // Which tasks show their sub-tasks; null: every tree is shown.
  virtual CTaskManager* GetTaskManager() { return nullptr; }

  // What windows without these services go without; the application
  // provides all of them.
  // True while RedrawAll runs: windows then neither snap nor relink.
  virtual bool IsRedrawingAll() { return false; }
  // Lays out, places and repaints one window.
  virtual void RedrawOne(CWindowContainer* /*window*/) {}
  // Runs one of the program's menu commands (the id the event carries).
  virtual void RunCommand(wxCommandEvent& /*event*/) {}
  // The window's context menu for a point in window pixels, or null for
  // none; it goes back to DeleteContextMenu after the pop-up.
  virtual wxMenu* CreateContextMenu(CWindowContainer* /*window*/, const wxPoint& /*point*/) { return nullptr; }
  virtual void DeleteContextMenu(wxMenu* menu);
  // Where a menu records what it was opened on for the command that runs
  // from it; null without a control window.
  virtual CMenuContext* GetMenuContext() { return nullptr; }
  // Runs a read begun elsewhere (an import's) as the calendars' load runs
  // its reads: the parse off the GUI thread, the items handed on in slices
  // that the windows draw only now and then. `done` runs on the GUI thread
  // once the last item is in, with false when a flush found a calendar's
  // Write failed; never when the program ends first. A host without a load
  // reads it whole at once, before this returns, and leaves the flush to
  // `done`.
  virtual void RunRead(std::unique_ptr<CCalendarRead> read, std::function<void(bool allWritten)> done);

  // The item editors, which live above the windows. Each opens a window of
  // its own that the user closes; false when the program has no editors.
  // An event editor edits the component (the date picks the occurrence) or,
  // without one, prepares a new event at the date; `dateOnly` says the date
  // carries no time of day; a valid `end` sets the new event's end. The
  // window key ("skin::window") limits the calendars offered, empty for all.
  virtual bool OpenEventEditor(CalendarComponent* /*component*/, const wxDateTime* /*date*/, bool /*dateOnly*/,
                               const wxString& /*windowKey*/, const wxDateTime& /*end*/ = wxDefaultDateTime)
  {
    return false;
  }
  // A task editor for the component or, without one, a new task whose
  // field of the sort key is preset from the value (null: none);
  // `parentUid` makes the new task a sub-task.
  virtual bool OpenTodoEditor(CalendarComponent* /*component*/, eTodoListSorting /*sorting*/,
                              const wxVariant* /*value*/, const wxString& /*windowKey*/,
                              const wxString& /*parentUid*/)
  {
    return false;
  }

 protected:
  // A new host is the current one until it ends; the one before returns
  // then.
  CWindowHost();
  virtual ~CWindowHost();
};
