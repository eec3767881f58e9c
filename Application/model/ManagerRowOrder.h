// CManagerRowOrder: the manager list's texts of a row (status, priority,
// recurrence, date line), whether a row still lies ahead, and the order of
// its rows: every key with its tie-breaks, and the sub-task tree kept
// whole. Stateless; any thread (translations come from the catalogue).
#pragma once

#include <wx/datetime.h>
#include <wx/string.h>

#include "model/ManagerRow.h"

// The list's sort keys; a stored sort column is one of them, negative for
// a descending order.
enum eManagerSortKey
{
  MANAGER_SORT_START = 1,  // also 0 and anything above 10; an item without start by its end
  MANAGER_SORT_END = 2,    // a task's due
  MANAGER_SORT_SUMMARY = 3,
  MANAGER_SORT_LOCATION = 4,
  MANAGER_SORT_CALENDAR = 5,  // the first calendar
  MANAGER_SORT_CATEGORY = 6,  // the first category
  MANAGER_SORT_URL = 7,
  MANAGER_SORT_RECURRENCE = 8,
  MANAGER_SORT_PRIORITY = 9,  // the number as text
  MANAGER_SORT_STATUS = 10    // the long status text
};

// The user's date and time formats as CUtil::FormatDate / FormatTime take them.
struct ManagerDateFormats
{
  wxString date;
  wxString time;
};

class CManagerRowOrder
{
 public:
  // The key a stored sort column selects (its absolute value; 0 and values
  // above 10 are the start).
  static eManagerSortKey KeyOf(int sortColumn);

  // Translated; empty for no status, no priority text never.
  static wxString GetStatusText(const ListBoxComponent& row, bool shortForm, const wxString& dateFormat);
  static wxString GetPriorityText(const ListBoxComponent& row, bool shortForm);
  // Daily to yearly; empty for the others and for no recurrence.
  static wxString GetRecurrenceText(const ListBoxComponent& row);
  // Times, dates and the bracketed calendars of a row's date line.
  static wxString FormatDateString(const ListBoxComponent& row, const ManagerDateFormats& formats);
  // Whether the row still lies ahead of `now`: an all-day row counts from
  // one day before, and a row without times is always ahead.
  static bool IsLaterThanToday(const ListBoxComponent& row, const wxDateTime& now);

  // Negative when a comes before b among siblings under the sort column;
  // never 0 for two rows of different UIDs unless the UIDs differ only in
  // case. Ties go by summary (date keys), then UID, whatever the direction.
  static int Compare(const ListBoxComponent& a, const ListBoxComponent& b, int sortColumn,
                     const wxString& dateFormat);
  // Puts the rows in list order: siblings sorted by Compare, each row
  // followed by its sub-tasks before its next sibling. Reads m_Parent; a
  // row whose parent is not among the rows is top-level.
  static void Sort(CListBoxComponentArray& rows, int sortColumn, const wxString& dateFormat);
};
