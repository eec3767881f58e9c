#include "model/ManagerRowOrder.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include <libical/ical.h>
#include <wx/intl.h>

#include "util/Util.h"

namespace
{
bool IsDateKey(eManagerSortKey key)
{
  return key == MANAGER_SORT_START || key == MANAGER_SORT_END;
}

wxString First(const wxArrayString& list)
{
  return list.IsEmpty() ? wxString() : list[0];
}

// What the comparisons read of one row, made once per sort: text compares
// case-free, so it is folded here instead of in every comparison.
struct RowKey
{
  RowKey(const ListBoxComponent& row, eManagerSortKey key, const wxString& dateFormat) : row(&row)
  {
    switch (key)
    {
      case MANAGER_SORT_START:
        SetDate(row.m_Start.IsValid() ? row.m_Start : row.m_End);
        break;
      case MANAGER_SORT_END: SetDate(row.m_End); break;
      case MANAGER_SORT_SUMMARY: text = row.m_Summary.Lower(); break;
      case MANAGER_SORT_LOCATION: text = row.m_Location.Lower(); break;
      case MANAGER_SORT_CALENDAR: text = First(row.m_Calendars).Lower(); break;
      case MANAGER_SORT_CATEGORY: text = First(row.m_Categories).Lower(); break;
      case MANAGER_SORT_URL: text = row.m_Url.Lower(); break;
      case MANAGER_SORT_RECURRENCE: text = CManagerRowOrder::GetRecurrenceText(row).Lower(); break;
      case MANAGER_SORT_PRIORITY: text = wxString::Format(L"%i", row.m_Priority); break;
      case MANAGER_SORT_STATUS: text = CManagerRowOrder::GetStatusText(row, false, dateFormat).Lower(); break;
    }
    if (IsDateKey(key))
      summary = row.m_Summary.Lower();
    guid = row.m_Guid.Lower();
  }

  void SetDate(const wxDateTime& date)
  {
    hasDate = date.IsValid();
    if (hasDate)
      when = date.GetValue().GetValue();
  }

  const ListBoxComponent* row;
  wxString text;
  wxString summary;
  wxString guid;
  wxLongLong_t when = 0;
  bool hasDate = false;
};

int Sign(int value)
{
  return (value > 0) - (value < 0);
}

int CompareKeys(const RowKey& a, const RowKey& b, eManagerSortKey key, bool descending)
{
  // The direction turns the key only; the tie-breaks stay ascending, so a
  // tie keeps one order both ways.
  const RowKey& first = descending ? b : a;
  const RowKey& second = descending ? a : b;
  if (IsDateKey(key))
  {
    if (first.hasDate && second.hasDate && first.when != second.when)
      return first.when < second.when ? -1 : 1;
    if (first.hasDate != second.hasDate)
      return first.hasDate ? -1 : 1;  // undated rows last going up, first going down
    if (const int bySummary = Sign(a.summary.compare(b.summary)))
      return bySummary;
  }
  else if (const int byText = Sign(first.text.compare(second.text)))
    return byText;
  return Sign(a.guid.compare(b.guid));
}
}  // namespace

eManagerSortKey CManagerRowOrder::KeyOf(int sortColumn)
{
  const int key = std::abs(sortColumn);
  if (key < MANAGER_SORT_END || key > MANAGER_SORT_STATUS)
    return MANAGER_SORT_START;
  return static_cast<eManagerSortKey>(key);
}

wxString CManagerRowOrder::GetStatusText(const ListBoxComponent& row, bool shortForm, const wxString& dateFormat)
{
  switch (row.m_Status)
  {
    case ICAL_STATUS_COMPLETED:
      if (shortForm || !row.m_Completed.IsValid())
        return _("Completed");
      return _("Completed") + L" (" + CUtil::FormatDate(row.m_Completed, dateFormat) + L")";
    case ICAL_STATUS_NEEDSACTION: return _("Needs Action");
    case ICAL_STATUS_CANCELLED: return _("Cancelled");
    case ICAL_STATUS_INPROCESS:
      if (shortForm)
        return _("In Progress");
      return _("In Progress") + wxString::Format(L" (%i%%)", row.m_PercentComplete);
    default: return wxString();
  }
}

wxString CManagerRowOrder::GetPriorityText(const ListBoxComponent& row, bool shortForm)
{
  if (row.m_Priority == 0)
    return shortForm ? _("None") : _("No priority");
  if (row.m_Priority == 5)
    return shortForm ? _("Normal") : _("Normal priority");
  if (row.m_Priority > 5)
    return shortForm ? _("Low") : _("Low priority");
  return shortForm ? _("High") : _("High priority");
}

wxString CManagerRowOrder::GetRecurrenceText(const ListBoxComponent& row)
{
  switch (row.m_Frequency)
  {
    case ICAL_DAILY_RECURRENCE: return _("Daily");
    case ICAL_WEEKLY_RECURRENCE: return _("Weekly");
    case ICAL_MONTHLY_RECURRENCE: return _("Monthly");
    case ICAL_YEARLY_RECURRENCE: return _("Yearly");
    default: return wxString();
  }
}

wxString CManagerRowOrder::FormatDateString(const ListBoxComponent& row, const ManagerDateFormats& formats)
{
  const wxDateTime& start = row.m_Start;
  const wxDateTime& end = row.m_End;
  wxString text;
  bool joined = false;
  if (start.IsValid())
  {
    if (!row.m_AllDay)
    {
      text += CUtil::FormatTime(start, formats.time);
      if (end.IsValid() && end.GetDateOnly() == start.GetDateOnly())
      {
        if (end.GetHour() != start.GetHour() || end.GetMinute() != start.GetMinute())
          text += L" - " + CUtil::FormatTime(end, formats.time) + L"  ";
        joined = true;
      }
      text += L" ";
    }
    text += CUtil::FormatDate(start, formats.date);
  }
  if (end.IsValid() && !joined && (!start.IsValid() || end > start))
  {
    if (!text.empty())
      text += L" - ";
    if (!row.m_AllDay)
      text += CUtil::FormatTime(end, formats.time) + L" ";
    text += CUtil::FormatDate(end, formats.date);
  }
  if (!text.empty())
    text += L"   ";
  for (const wxString& calendar : row.m_Calendars)
    text += L"[" + calendar + L"]";
  return text;
}

bool CManagerRowOrder::IsLaterThanToday(const ListBoxComponent& row, const wxDateTime& now)
{
  wxDateTime from = now;
  if (row.m_AllDay)
    from += wxDateSpan::Days(-1);
  if (row.m_Start.IsValid() && row.m_Start > from)
    return true;
  if (row.m_End.IsValid() && row.m_End > from)
    return true;
  return !row.m_Start.IsValid() && !row.m_End.IsValid();
}

int CManagerRowOrder::Compare(const ListBoxComponent& a, const ListBoxComponent& b, int sortColumn,
                              const wxString& dateFormat)
{
  const eManagerSortKey key = KeyOf(sortColumn);
  return CompareKeys(RowKey(a, key, dateFormat), RowKey(b, key, dateFormat), key, sortColumn < 0);
}

void CManagerRowOrder::Sort(CListBoxComponentArray& rows, int sortColumn, const wxString& dateFormat)
{
  const eManagerSortKey key = KeyOf(sortColumn);
  const bool descending = sortColumn < 0;
  std::vector<RowKey> keys;
  keys.reserve(rows.size());
  std::unordered_map<const ListBoxComponent*, size_t> indexOf;
  indexOf.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i)
  {
    keys.emplace_back(*rows[i], key, dateFormat);
    indexOf.emplace(rows[i], i);
  }
  // Siblings under each listed parent; `top` stands for the top level.
  const size_t top = rows.size();
  std::vector<std::vector<size_t>> children(rows.size() + 1);
  for (size_t i = 0; i < rows.size(); ++i)
  {
    const auto parent = rows[i]->m_Parent ? indexOf.find(rows[i]->m_Parent) : indexOf.end();
    children[parent == indexOf.end() ? top : parent->second].push_back(i);
  }
  const auto before = [&](size_t a, size_t b) { return CompareKeys(keys[a], keys[b], key, descending) < 0; };
  for (std::vector<size_t>& group : children)
    std::sort(group.begin(), group.end(), before);
  // Depth first without recursion: a deep chain of sub-tasks must not
  // exhaust the stack. Each row is put out once, as its parent's child.
  CListBoxComponentArray ordered;
  ordered.reserve(rows.size());
  std::vector<size_t> pending(children[top].rbegin(), children[top].rend());
  while (!pending.empty())
  {
    const size_t next = pending.back();
    pending.pop_back();
    ordered.push_back(rows[next]);
    pending.insert(pending.end(), children[next].rbegin(), children[next].rend());
  }
  // Rows whose parents form a loop never reach the top level; they follow
  // the rest in their own order rather than vanish.
  if (ordered.size() < rows.size())
  {
    std::vector<bool> placed(rows.size(), false);
    for (const ListBoxComponent* row : ordered)
      placed[indexOf[row]] = true;
    for (size_t i = 0; i < rows.size(); ++i)
      if (!placed[i])
        ordered.push_back(rows[i]);
  }
  rows.swap(ordered);
}
