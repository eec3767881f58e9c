// CTaskTree: the task list's records as a tree: sub-tasks hung under the
// first listing of their parent (RELATED-TO), collapsed sub-trees left out,
// and every level sorted by the records' two keys. Stateless; the list that
// builds the records owns them. GUI thread, as the task store is.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/datetime.h>
#include <wx/longlong.h>
#include <wx/string.h>
#include <wx/variant.h>

#include "config/TodoSorting.h"
#include "model/TaskSortKey.h"

class CalendarComponent;
class CTaskManager;

// One listing of a task: a task grouped under several categories or
// calendars has one record per group. A large calendar's list keeps tens of
// thousands: what a record holds is what a later step reads.
struct SortableTodoItem
{
  using SortKey = CTaskSortKey;

  // Top-level records only; not owned: the list keeps one of each label
  // for its build. Null: no label made.
  const wxString* m_HeaderLabel = nullptr;
  wxString m_Text;  // until the record's row is made, which keeps it
  eTodoListSorting m_PrimaryKey = TODO_SORT_ALPHABETICAL;
  eTodoListSorting m_SecondaryKey = TODO_SORT_ALPHABETICAL;
  // The group of the primary key the record is listed under, as its row
  // and header carry it; not owned: the list keeps one of each value for
  // its build. Null when the key has no groups.
  const wxVariant* m_GroupValue = nullptr;
  CalendarComponent* m_Component = nullptr;  // not owned
  // The task's UID as its fields hold it (CCalendarManager::GetFields): not
  // owned, valid until the task changes, so for the build only.
  const wxString* m_Uid = nullptr;
  // The task's due time at the build (invalid: none): read once, since the
  // text, the sort value and the row all show it.
  wxDateTime m_Due;
  wxDateTime m_DueWatch;   // invalid: nothing to watch
  bool m_Overdue = false;  // the row was built as overdue
  bool m_ReversePrimary = false;
  bool m_ReverseSecondary = false;
  bool m_EmptyAtTop = false;
  bool m_Shared = false;  // the task has further listings in this build
  bool m_HasSubtasks = false;  // some task of the store names it as its parent
  // What the comparisons read of the record's values for the two keys.
  SortKey m_PrimarySort;
  SortKey m_SecondarySort;
  // Between records equal on both keys the lower comes first (equal: their
  // order in the array, the sort being stable).
  std::uint64_t m_Order = 0;
  SortableTodoItem* m_ParentRecord = nullptr;  // not owned
  std::vector<SortableTodoItem*> m_Children;   // not owned: the list owns every record
};

using CSortableTodoItemArray = std::vector<SortableTodoItem*>;

class CTaskTree
{
 public:
  // A task's manual position, only for the debug log.
  using PositionOf = std::function<wxLongLong_t(const wxString& uid)>;

  // Hangs each record under the first other listing of its parent; what is
  // left in `records` are the top-level records, in their order. Records
  // whose parent is collapsed in `states` (null: none is) or not listed are
  // dropped, with their sub-tasks. A RELATED-TO cycle leaves its records
  // under each other, out of the top level: nothing loops. Every listing of
  // a UID in `parents` (the RELATED-TO values of the store's tasks, listed or
  // not; null: none) is marked m_HasSubtasks first, collapsed or not.
  static void Organize(CSortableTodoItemArray& records, CTaskManager* states, const PositionOf& position,
                       const std::vector<const wxString*>* parents = nullptr);
  // Sorts the records and every level of children by their keys, then by
  // m_Order, stable for the rest.
  static void Sort(CSortableTodoItemArray& records);
  // The records that tie with a neighbour on both keys at their level (the
  // records, or the children of one), at every level of records Sort has
  // ordered: only among these does m_Order decide anything.
  static CSortableTodoItemArray Ties(const CSortableTodoItemArray& records);
  // Sorts each run of such ties again by m_Order, at every level: Sort's
  // result, once only tied records' m_Order changed.
  static void SortTies(CSortableTodoItemArray& records);
};
