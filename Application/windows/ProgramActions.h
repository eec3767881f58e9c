// CProgramActions: what the program does when a window, a menu command or a
// script asks: redraws, the displayed month, running a window's action, the
// item editors, the settings' refresh and reload, help, quit, and what a
// backup takes. One class of the application implements it for the whole
// run; every view, the control window and the script functions reach it
// through the program context (ProgramContext::windows). Tests answer it
// with testing_seams::CQuietWindowHost and override what they watch. GUI
// thread only.
#pragma once

#include <functional>
#include <utility>

#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "config/BackupHelper.h"
#include "config/TodoSorting.h"
#include "util/WorkerCall.h"
#include "windows/WindowTypes.h"

class CWindowContainer;
class CalendarComponent;
class wxTopLevelWindow;
class wxVariant;
struct Action;

class CProgramActions
{
 public:
  // What a redraw is asked for. The store's changes bring a redraw of
  // their own: these are for what it does not announce.
  enum class eRedraw
  {
    // The displayed month moved: the windows that follow it, at once.
    MonthWindows,
    // What every window shows changed outside the store (a setting, the
    // date, a task tree, the screens): every window, at once.
    All,
    // The same, and the desktop behind the windows is copied again.
    AllRenewed,
    // Every window, on the next turn of the event loop: an item moved or
    // the store changed. Joined with the one the store's change brings.
    Queued,
    // Every window, because time passed an item (an event ended, a task
    // fell due): each window whose CWindowContainer::IsLayoutCurrent holds
    // keeps its layout and is only drawn. Joined with any other request,
    // the other one's full layout wins.
    TimePassed
  };
  virtual void Redraw(eRedraw kind) = 0;
  // Lays out, places and repaints one window now; `full` lays it out even
  // where its layout holds. A window without a stored position is stacked
  // from `cascade`, which the call advances.
  virtual void RedrawOne(CWindowContainer* window, bool full, wxPoint& cascade) = 0;
  // Not forced, stacked from the top left.
  void RedrawOne(CWindowContainer* window)
  {
    wxPoint cascade(0, 0);
    RedrawOne(window, false, cascade);
  }

  // The first day of the displayed month, 00:00 local time; invalid before
  // start-up.
  virtual wxDateTime GetDisplayMonth() = 0;
  // Makes the month of the date the displayed one (day 1, 00:00); redraws
  // nothing.
  virtual void SetDisplayMonth(const wxDateTime& date) = 0;

  // Runs the action's script function now; the caller keeps the action,
  // and null does nothing.
  virtual void ExecuteAction(Action* action) = 0;
  // Queues the action (taking it) to run from the event loop, held like the
  // program's other requests while a full refresh runs. False when nothing
  // can queue it yet; the caller keeps the action then.
  virtual bool QueueAction(Action* action) = 0;

  // The item editors. Each opens a window of its own that the user closes;
  // false when the program has none. An event editor edits the component
  // (the date picks the occurrence) or, without one, prepares a new event
  // at the date; `dateOnly` says the date carries no time of day; a valid
  // `end` sets the new event's end. The window key ("skin::window") limits
  // the calendars offered, empty for all.
  virtual bool OpenEventEditor(CalendarComponent* component, const wxDateTime* date, bool dateOnly,
                               const wxString& windowKey, const wxDateTime& end = wxDefaultDateTime) = 0;
  // A task editor for the component or, without one, a new task whose
  // field of the sort key is preset from the value (null: none);
  // `parentUid` makes the new task a sub-task.
  virtual bool OpenTodoEditor(CalendarComponent* component, eTodoListSorting sorting, const wxVariant* value,
                              const wxString& windowKey, const wxString& parentUid) = 0;

  // Reads the settings, calendars and skins again and shows the windows.
  virtual void RefreshSettings() = 0;
  // Replaces the settings in memory by the settings file's contents (a
  // restored backup's); the refresh is the caller's to ask for.
  virtual void ReloadSettings() = 0;
  // The help book at `page` ("user/main.html", possibly with "#section"),
  // kept above `over`, the window it was asked from (null: none).
  virtual void ShowHelp(const wxString& page, wxTopLevelWindow* over) = 0;
  // Ends the open boxes and the main loop; the normal shutdown follows.
  virtual void Quit() = 0;
  // The title the program's windows and dialogs show.
  virtual wxString GetApplicationTitle() = 0;

  // The windows a key ("skin::window", "window" or "Today") names, in
  // window-list order; empty when none does.
  virtual CWindowArray FindWindows(const wxString& key) = 0;
  // Full path of the settings file in use; "" for the configuration
  // directory's.
  virtual wxString GetSettingsFile() = 0;
  // (calendar id, file) of every calendar that keeps a file of its own.
  virtual CBackupCalendarFiles GetBackupCalendarFiles() = 0;
  // Runs `work` on a thread of its own and then `then` on the GUI thread
  // (a restore's unpacking). The application also holds its end, its
  // refreshes and its daily backup until both ran, so that none reads or
  // saves over the files `work` writes; this default holds nothing.
  virtual void RunFileWork(std::function<void()> work, std::function<void()> then)
  {
    worker_call::Run(std::move(work), std::move(then));
  }

 protected:
  CProgramActions() = default;
  virtual ~CProgramActions() = default;
  CProgramActions(const CProgramActions&) = delete;
  CProgramActions& operator=(const CProgramActions&) = delete;
};
