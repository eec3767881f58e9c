// The debug window's store: pages of tables, page name -> row id -> column
// name -> value text, and the rules by which the window shows and sorts
// them. Window-free; the store itself belongs to the debug window's static
// data. GUI thread only.
#pragma once

#include <functional>
#include <unordered_map>

#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include "util/Collections.h"

// Page name -> row id -> column name -> value.
using CStringMapMapMap = std::unordered_map<wxString, CStringMapMap, wxStringHash, wxStringEqual>;

namespace debug_table
{
// The header of every list's first column, which holds the row ids.
extern const wchar_t* const c_IdColumn;
// The column a new row gets when its id names an item of the calendar
// model.
extern const wchar_t* const c_NameColumn;

// The brief text of the item with that UID, or "" when there is none.
using NameLookup = std::function<wxString(const wxString& uid)>;

// Stores the value, making the page and the row when new; a new row whose
// id the lookup knows (an empty lookup knows none) gets its name column
// too. True when the row is new.
bool SetCell(CStringMapMapMap& data, const wxString& page, const wxString& row, const wxString& column,
             const wxString& value, const NameLookup& nameOf);
// Each does nothing for an unknown page.
void RemoveRow(CStringMapMapMap& data, const wxString& page, const wxString& row);
void RemoveColumn(CStringMapMapMap& data, const wxString& page, const wxString& column);
void RemoveRows(CStringMapMapMap& data, const wxString& page);

wxString FormatValue(int value);
// ISO date and time joined by "T"; "" for an invalid date.
wxString FormatValue(const wxDateTime& value);
// The numbers joined by commas.
wxString FormatValue(const wxArrayInt& value);

// The sort key after a click on column `clicked` (0-based): the same
// column again reverses the order, another sorts by it ascending. A key is
// +(c + 1) ascending or -(c + 1) descending by column c; 0 is unsorted.
int NextSortKey(int current, int clicked);
// Below zero when row `a` sorts before `b` under the key, with `header` the
// text of the key's column: the rows' values under that header (the row id
// under c_IdColumn, a missing value as ""), plain case-sensitive order.
int CompareRows(const wxString& idA, const CStringMap& a, const wxString& idB, const CStringMap& b, int key,
                const wxString& header);
}  // namespace debug_table
