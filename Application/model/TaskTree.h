// CTaskTree: the task list's records as a tree: sub-tasks hung under the
// first listing of their parent (RELATED-TO), collapsed sub-trees left out,
// and every level sorted by the records' two keys. Stateless; the list that
// builds the records owns them. GUI thread, as the task store is.
#pragma once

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
// calendars has one record per group.
struct SortableTodoItem
{
  using SortKey = CTaskSortKey;

  wxString m_HeaderLabel;  // top-level records only
  wxString m_Text;
  eTodoListSorting m_PrimaryKey = TODO_SORT_ALPHABETICAL;
  eTodoListSorting m_SecondaryKey = TODO_SORT_ALPHABETICAL;
  wxVariant m_Primary;
  wxVariant m_Secondary;
  wxVariant m_GroupValue;                    // null when the key has no groups
  CalendarComponent* m_Component = nullptr;  // not owned
  wxString m_Uid;
  // The task's due time at the build (invalid: none): read once, since the
  // text, the sort value and the row all show it.
  wxDateTime m_Due;
  wxDateTime m_DueWatch;   // invalid: nothing to watch
  bool m_Overdue = false;  // the row was built as overdue
  bool m_ReversePrimary = false;
  bool m_ReverseSecondary = false;
  bool m_EmptyAtTop = false;
  bool m_Shared = false;  // the task has further listings in this build
  // What the comparisons read of the two values, made once per sort, or by
  // MakeSortKeys as the record is made (its values final by then).
  SortKey m_PrimarySort;
  SortKey m_SecondarySort;
  bool m_SortKeysMade = false;
  SortableTodoItem* m_ParentRecord = nullptr;  // not owned
  std::vector<SortableTodoItem*> m_Children;   // not owned: the list owns every record
};

using CSortableTodoItemArray = std::vector<SortableTodoItem*>;

// The two-key order of records, read from their values.
int SortSortableTodoItem(const SortableTodoItem* a, const SortableTodoItem* b);

class CTaskTree
{
 public:
  // A task's manual position, only for the debug log.
  using PositionOf = std::function<wxLongLong_t(const wxString& uid)>;

  // Hangs each record under the first other listing of its parent; what is
  // left in `records` are the top-level records, in their order. Records
  // whose parent is collapsed in `states` (null: none is) or not listed are
  // dropped, with their sub-tasks. A RELATED-TO cycle leaves its records
  // under each other, out of the top level: nothing loops.
  static void Organize(CSortableTodoItemArray& records, CTaskManager* states, const PositionOf& position);
  // Sorts the records and every level of children, stable for ties. Keys
  // a record has made already are taken as they are.
  static void Sort(CSortableTodoItemArray& records);
  // Makes the record's keys from its two values now, while a list that has
  // just made them still has them in the cache: a list of many records
  // read them again, at the sort, from memory long cold.
  static void MakeSortKeys(SortableTodoItem& record);
};
