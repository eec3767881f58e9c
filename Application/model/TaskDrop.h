// CTaskDrop: where a task dragged in the task list lands, worked out on the
// list's rows without a window: the row and side the pointer chooses, the
// depth and new parent, a manual position between its neighbours (with the
// task it follows), and the fields a move into another group changes (due
// or start day, category, status, priority, location, calendar).
// Made per drop from the list's current rows; GUI thread, as the task store
// is.
#pragma once

#include <cstddef>
#include <vector>

#include <wx/longlong.h>
#include <wx/string.h>
#include <wx/variant.h>

#include "config/TodoSorting.h"
#include "model/ModelTypes.h"
#include "util/IcalHandles.h"

class CalendarComponent;
class CCalendarManager;

// One row of the task list as a drop sees it.
struct TaskDropRow
{
  wxString m_Uid;  // empty: a header, separator or empty-list row
  int m_Depth = 0;
  wxString m_Parent;            // the RELATED-TO of the row's task; empty for none
  wxLongLong_t m_Position = 0;  // the task's manual position
};

class CTaskDrop
{
 public:
  static const wchar_t* const c_PositionProperty;
  static const wchar_t* const c_PreviousProperty;

  // What the pointer over one row's band chooses. Rows are indices; -1 is
  // none.
  struct Place
  {
    bool set = false;  // the drop row (and side, when there is a row) are chosen
    int row = -1;
    bool after = true;
    int parent = -1;           // the row a sub-task drop may hang under; -1 leaves it as it was
    bool marker = true;        // false: no marker, no depth
    bool markerBelow = false;  // the marker goes below the row, else above it
  };
  // The pointer over row `index` of `count`, in its upper half or not.
  // `taskRow` and `taskAbove` tell whether that row and the one above it
  // show tasks.
  static Place PlaceAt(size_t index, size_t count, bool upperHalf, bool taskRow, bool taskAbove);
  // The depth a drop goes to: the dragged row's depth moved a level per
  // `levelWidth` pixels of `dx`, from 0 to one below `parentDepth` (-1: no
  // parent candidate, top level only). `levelWidth` is above 0.
  static int DropDepth(int draggedDepth, int dx, int levelWidth, int parentDepth);

  explicit CTaskDrop(std::vector<TaskDropRow> rows);

  // The row of the UID's first row, -1 when none shows it (or it is empty).
  int Find(const wxString& uid) const;
  // The row of the row's parent task, or -1.
  int FindParent(int row) const;
  // The nearest row above or below at the same depth, or -1.
  int FindPreviousSibling(int row) const;
  int FindNextSibling(int row) const;
  // The row a drop at `depth` hangs under, with `candidate` the row the
  // pointer offered as parent; -1 for the top level. A RELATED-TO loop
  // among the rows ends the walk.
  int NewParent(int candidate, int depth) const;
  // Whether `candidate` is the row of `uid` or one of its sub-tasks: a task
  // never becomes its own sub-task.
  bool IsSelfOrDescendant(int candidate, const wxString& uid) const;
  // The manual position of a task dropped at the row of `dropUid`, on the
  // side `after` and at `depth`; 0 for none (also when the arithmetic would
  // overflow). `previous` gets the UID of the task it follows, or stays.
  wxLongLong_t NewPosition(const wxString& dropUid, bool after, int depth, wxString& previous) const;

  // Writes the position and the task it follows (removed when empty).
  static void SetPosition(icalcomponent* component, wxLongLong_t position, const wxString& previous);
  // Moves `copy` of `task` from the group value `from` to `to` of the primary
  // key. A change of calendar goes to `handlers` (the task's list on entry),
  // never to the live record. `calendars` may be null: status and calendar
  // moves then change nothing.
  static void MoveToGroup(eTodoListSorting key, const wxVariant& from, const wxVariant& to,
                          icalcomponent* copy, CalendarComponent* task, CHandlerArray& handlers,
                          CCalendarManager* calendars);

 private:
  wxLongLong_t PositionOf(const wxString& uid) const;

  std::vector<TaskDropRow> m_Rows;
};
