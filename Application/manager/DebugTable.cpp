/*
 * Edits debug data held as nested maps of page, row and column, turns values into cell text, and
 * orders rows by a clicked column. The caller owns the maps. SetCell creates a missing page or
 * row, while the removals leave an unknown page uncreated.
 */
#include "manager/DebugTable.h"

#include "util/Util.h"

namespace debug_table
{
const wchar_t* const c_IdColumn = L"ID";
const wchar_t* const c_NameColumn = L"Name";

bool SetCell(CStringMapMapMap& data, const wxString& page, const wxString& row, const wxString& column,
             const wxString& value, const NameLookup& nameOf)
{
  CStringMapMap& rows = data[page];
  auto found = rows.find(row);
  const bool added = found == rows.end();
  if (added)
  {
    found = rows.emplace(row, CStringMap()).first;
    // The name is looked up once, when the row is new; an empty one leaves no cell.
    if (nameOf)
    {
      const wxString name = nameOf(row);
      if (!name.empty())
        found->second[c_NameColumn] = name;
    }
  }
  found->second[column] = value;
  return added;
}

void RemoveRow(CStringMapMapMap& data, const wxString& page, const wxString& row)
{
  auto found = data.find(page);
  if (found != data.end())
    found->second.erase(row);
}

void RemoveColumn(CStringMapMapMap& data, const wxString& page, const wxString& column)
{
  auto found = data.find(page);
  if (found == data.end())
    return;
  for (auto& row : found->second) row.second.erase(column);
}

void RemoveRows(CStringMapMapMap& data, const wxString& page)
{
  auto found = data.find(page);
  if (found != data.end())
    found->second.clear();
}

wxString FormatValue(int value)
{
  return wxString::Format(L"%i", value);
}

wxString FormatValue(const wxDateTime& value)
{
  if (!value.IsValid())
    return wxString();
  return value.FormatISODate() + L"T" + value.FormatISOTime();
}

wxString FormatValue(const wxArrayInt& value)
{
  return CUtil::CreateInts(value);
}

int NextSortKey(int current, int clicked)
{
  // Counted from 1, so that the first column can be reversed as well.
  const int key = clicked + 1;
  // Clicking column 1 gives key 2, a second click -2, a third 2 again; coming from key 3 it gives
  // 2, so a new column starts ascending.
  return key == (current < 0 ? -current : current) ? -current : key;
}

int CompareRows(const wxString& idA, const CStringMap& a, const wxString& idB, const CStringMap& b, int key,
                const wxString& header)
{
  const auto valueOf = [&header](const wxString& id, const CStringMap& row)
  {
    // The id is the row's map key, not a stored cell.
    if (header == c_IdColumn)
      return id;
    auto found = row.find(header);
    return found == row.end() ? wxString() : found->second;
  };
  // Values compare as text, so "10" sorts before "9"; only the key's sign matters here.
  const int order = valueOf(idA, a).compare(valueOf(idB, b));
  return key < 0 ? -order : order;
}
}  // namespace debug_table
