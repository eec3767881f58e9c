/*
 * Turns a row's numbers and dates into display text, maps a stored sort column to its key, and
 * puts rows in list order. The ordering is worked out by CManagerSortKeys, which calls back here
 * for the key and for the recurrence and long status texts, so changing one of those words also
 * changes how its column sorts. Nothing is kept between calls.
 */
#include "model/ManagerRowOrder.h"

#include <algorithm>
#include <cstdlib>

#include <libical/ical.h>
#include <wx/intl.h>

#include "model/ManagerSortKeys.h"
#include "util/Util.h"

eManagerSortKey CManagerRowOrder::KeyOf(int sortColumn)
{
  const int key = std::abs(sortColumn);
  // 1 returns here along with 0 and 11, so the cast below sees only 2 to 10; -3 gives 3, the
  // summary. CManagerSortKeys indexes its ranks with the result.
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
        // Set even when both times agree, so 09:00 to 09:00 shows one time and the end is not
        // written again below.
        joined = true;
      }
      text += L" ";
    }
    text += CUtil::FormatDate(start, formats.date);
  }
  // The start's validity is tested first because wxDateTime compares only valid dates. An all-day
  // end equal to the start is left out.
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
  // At 15:00 on the 10th, an all-day start at 00:00 on the 10th has passed, but it is later than
  // 15:00 on the 9th and so still counts.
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
  // Both rows are folded and ranked anew for each call, as places 0 and 1; Sort builds one key set
  // for the whole list.
  CManagerSortKeys keys({const_cast<ListBoxComponent*>(&a), const_cast<ListBoxComponent*>(&b)});
  return keys.Compare(0, 1, sortColumn, dateFormat);
}

void CManagerRowOrder::Sort(CListBoxComponentArray& rows, int sortColumn, const wxString& dateFormat)
{
  CManagerSortKeys keys(rows);
  CListBoxComponentArray ordered;
  ordered.reserve(rows.size());
  // The places index the old order, so rows has to stay unchanged until the new array is full.
  for (const size_t place : keys.Order(sortColumn, dateFormat))
    ordered.push_back(rows[place]);
  rows.swap(ordered);
}
