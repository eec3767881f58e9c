// CTaskSortKey: what the task list's comparisons read of one sort value
// (text folded to lower case with its leading integer, a rank, a manual
// position or an instant), made once per sort so that no comparison reads a
// variant. Also the readers of the variants a task list sorts and groups
// by. A value type; any thread.
#pragma once

#include <string>

#include <wx/datetime.h>
#include <wx/longlong.h>
#include <wx/string.h>
#include <wx/variant.h>

#include "config/TodoSorting.h"

class CTaskSortKey
{
 public:
  // The value as the key orders it: custom reads a 64-bit position from
  // text, status and priority a rank, the two dates an instant (invalid:
  // empty), and every other key folded text with its leading integer.
  static CTaskSortKey Make(eTodoListSorting key, const wxVariant& value);
  // The same from the plain value, for a list that has it at hand: text
  // for every key Make reads as text, a number for custom (the position),
  // status and priority, a date for the two dates.
  static CTaskSortKey FromText(const wxString& text);
  static CTaskSortKey FromNumber(wxLongLong_t number);
  static CTaskSortKey FromDate(const wxDateTime& date);
  // Negative when a sorts before b under the key, 0 for a tie. Empty values
  // (no text, no date) sort first with `emptyAtTop`, else last; custom,
  // status and priority have no empty values.
  static int Compare(eTodoListSorting key, const CTaskSortKey& a, const CTaskSortKey& b, bool emptyAtTop);

  // ---- Readers of sort and group values ----
  static bool IsList(const wxVariant& value);
  // A list reads as its first entry; null as "".
  static wxString Text(const wxVariant& value);
  // A number, or text read as one; 0 otherwise.
  static long Number(const wxVariant& value);
  // Invalid unless the value holds a date.
  static wxDateTime Date(const wxVariant& value);
  // A 64-bit integer written as text; 0 when the text is none.
  static wxLongLong_t Position(const wxString& text);
  // The leading base-10 integer as strtol reads the text's UTF-8 form; 0
  // when there is none or it does not fit 32 bits.
  static long LeadingInteger(const wxString& text);

  std::wstring folded;      // text keys, in lower case as case-free compares see them
  wxLongLong_t number = 0;  // a text's leading integer, a rank, a position or a time
  bool empty = true;        // no text, no date
};

// Negative when a sorts before b for the key.
int SortVariant(eTodoListSorting key, const wxVariant& a, const wxVariant& b, bool emptyAtTop);
