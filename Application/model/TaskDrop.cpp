#include "model/TaskDrop.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include <libical/ical.h>
#include <wx/arrstr.h>

#include "handlers/CalendarHandler.h"
#include "model/CalendarManager.h"
#include "model/TaskSortKey.h"
#include "model/TimeConverter.h"
#include "util/Util.h"
#include "util/IcalWalk.h"

const wchar_t* const CTaskDrop::c_PositionProperty = L"X-PLUMETRA-TASK-POSITION";
const wchar_t* const CTaskDrop::c_PreviousProperty = L"X-PLUMETRA-TASK-PREVIOUS";

namespace
{
// Checked arithmetic of positions: an overflow gives 0, which means "no
// position" to the caller.
wxLongLong_t CheckedAdd(wxLongLong_t a, wxLongLong_t b)
{
  wxLongLong_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? 0 : sum;
}

wxLongLong_t CheckedSubtract(wxLongLong_t a, wxLongLong_t b)
{
  wxLongLong_t difference = 0;
  return __builtin_sub_overflow(a, b, &difference) ? 0 : difference;
}

wxLongLong_t Root(wxLongLong_t value)
{
  return static_cast<wxLongLong_t>(std::sqrt(static_cast<double>(value)));
}

wxLongLong_t Middle(wxLongLong_t a, wxLongLong_t b)
{
  wxLongLong_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum))
    return 0;
  return sum / 2;
}

wxLongLong_t ShiftLeft(wxLongLong_t value, int bits)
{
  if (value <= 0)
    return 0;
  if (bits >= 63 || value > (LLONG_MAX >> bits))
    return 0;
  return value << bits;
}
}  // namespace

// ---- Placing ----

CTaskDrop::Place CTaskDrop::PlaceAt(size_t index, size_t count, bool upperHalf, bool taskRow, bool taskAbove)
{
  Place place;
  const int row = static_cast<int>(index);
  if (upperHalf)
  {
    // Above a task: before it, under the task above when there is one.
    // Above anything else: after the row above, or nowhere at the top.
    if (taskRow)
    {
      place.set = true;
      place.row = row;
      place.after = false;
      if (index > 0 && taskAbove)
        place.parent = row - 1;
    }
    else if (index == 0)
    {
      place.set = true;
      place.marker = false;
    }
    else
    {
      place.set = true;
      place.row = row - 1;
      place.after = true;
      place.parent = row - 1;
    }
    return place;
  }
  place.markerBelow = true;
  if (taskRow)
  {
    place.set = true;
    place.row = row;
    place.after = true;
    place.parent = row;
  }
  else if (index + 1 < count)
  {
    place.set = true;
    place.row = row + 1;
    place.after = false;
  }
  return place;
}

int CTaskDrop::DropDepth(int draggedDepth, int dx, int levelWidth, int parentDepth)
{
  const int wanted = draggedDepth + dx / levelWidth;
  const int limit = parentDepth >= 0 ? parentDepth + 1 : 0;
  return wanted < 0 ? 0 : std::min(wanted, limit);
}

// ---- Rows ----

CTaskDrop::CTaskDrop(std::vector<TaskDropRow> rows) : m_Rows(std::move(rows)) {}

int CTaskDrop::Find(const wxString& uid) const
{
  if (uid.empty())
    return -1;
  for (size_t i = 0; i < m_Rows.size(); ++i)
    if (m_Rows[i].m_Uid == uid)
      return static_cast<int>(i);
  return -1;
}

wxLongLong_t CTaskDrop::PositionOf(const wxString& uid) const
{
  const int row = Find(uid);
  return row < 0 ? 0 : m_Rows[row].m_Position;
}

int CTaskDrop::FindParent(int row) const
{
  if (row < 0 || static_cast<size_t>(row) >= m_Rows.size())
    return -1;
  return Find(m_Rows[row].m_Parent);
}

int CTaskDrop::FindPreviousSibling(int row) const
{
  if (row < 0 || static_cast<size_t>(row) >= m_Rows.size())
    return -1;
  for (int i = row - 1; i >= 0; --i)
    if (m_Rows[i].m_Depth == m_Rows[row].m_Depth)
      return i;
  return -1;
}

int CTaskDrop::FindNextSibling(int row) const
{
  if (row < 0 || static_cast<size_t>(row) >= m_Rows.size())
    return -1;
  for (size_t i = row + 1; i < m_Rows.size(); ++i)
    if (m_Rows[i].m_Depth == m_Rows[row].m_Depth)
      return static_cast<int>(i);
  return -1;
}

int CTaskDrop::NewParent(int candidate, int depth) const
{
  if (candidate < 0 || static_cast<size_t>(candidate) >= m_Rows.size() || depth <= 0)
    return -1;
  if (depth > m_Rows[candidate].m_Depth)
    return candidate;
  // Up from the candidate to the row at the drop's depth: its parent is the
  // new one.
  int walk = candidate;
  for (size_t steps = 0; walk >= 0 && steps <= m_Rows.size(); ++steps)
  {
    if (m_Rows[walk].m_Depth == depth)
      return FindParent(walk);
    if (m_Rows[walk].m_Depth < depth)
      break;
    walk = FindParent(walk);
  }
  return -1;
}

bool CTaskDrop::IsSelfOrDescendant(int candidate, const wxString& uid) const
{
  int walk = candidate;
  for (size_t steps = 0; walk >= 0 && static_cast<size_t>(walk) < m_Rows.size() && steps <= m_Rows.size();
       ++steps)
  {
    if (m_Rows[walk].m_Uid == uid)
      return true;
    walk = FindParent(walk);
  }
  return false;
}

// ---- Position ----

wxLongLong_t CTaskDrop::NewPosition(const wxString& dropUid, bool after, int depth, wxString& previous) const
{
  // The tasks above and below the gap the drop opens; a drop row that is
  // not listed puts the task at the end.
  wxString above, below;
  int aboveIndex = -1;
  int level = 0;
  bool found = false;
  for (size_t i = 0; i < m_Rows.size(); ++i)
  {
    const TaskDropRow& row = m_Rows[i];
    if (row.m_Uid == dropUid)
    {
      level = row.m_Depth;
      if (after)
      {
        above = row.m_Uid;
        aboveIndex = static_cast<int>(i);
        if (i + 1 < m_Rows.size())
          below = m_Rows[i + 1].m_Uid;
      }
      else
      {
        below = row.m_Uid;
      }
      found = true;
      break;
    }
    above = row.m_Uid;
    aboveIndex = static_cast<int>(i);
  }
  if (!found)
  {
    level = 0;
    above = m_Rows.empty() ? wxString() : m_Rows.back().m_Uid;
    aboveIndex = static_cast<int>(m_Rows.size()) - 1;
    below.clear();
  }
  const int aboveRow = !above.empty() && aboveIndex >= 0 ? aboveIndex : -1;
  const int delta = level - depth;

  if (below.empty())
  {
    // At the end: shallower drops scale the position up, deeper ones halve
    // it, and a drop at the same level adds its square root.
    const wxLongLong_t p = PositionOf(dropUid);
    if (delta > 0)
    {
      if (aboveRow >= 0)
      {
        int top = aboveRow;
        for (size_t steps = 0; steps <= m_Rows.size(); ++steps)
        {
          const int parent = FindParent(top);
          if (parent < 0)
            break;
          top = parent;
        }
        if (top != aboveRow)
          previous = m_Rows[top].m_Uid;
      }
      return ShiftLeft(p, delta);
    }
    if (delta < 0)
    {
      if (aboveRow >= 0)
      {
        const int sibling = FindPreviousSibling(aboveRow);
        if (sibling >= 0)
          previous = m_Rows[sibling].m_Uid;
      }
      return p / 2;
    }
    previous = above;
    return p > 0 ? CheckedAdd(p, Root(p)) : 0;
  }
  if (above.empty())
  {
    const wxLongLong_t q = PositionOf(below);
    return q != 0 ? CheckedSubtract(q, Root(std::max<wxLongLong_t>(q, 0))) : 0;
  }
  const wxLongLong_t pa = PositionOf(below), pb = PositionOf(above);
  if (delta > 0)
  {
    int ancestor = aboveRow;
    for (int up = 0; up < delta && ancestor >= 0; ++up) ancestor = FindParent(ancestor);
    previous = above;
    if (ancestor < 0)
      return 0;
    const wxLongLong_t x = m_Rows[ancestor].m_Position;
    const int next = FindNextSibling(ancestor);
    if (next >= 0)
      return Middle(x, PositionOf(m_Rows[next].m_Uid));
    return pb > 0 ? CheckedSubtract(pb, Root(pb)) : 0;
  }
  if (delta == 0)
  {
    if (after)
    {
      previous = above;
    }
    else
    {
      const int sibling = FindPreviousSibling(Find(dropUid));
      if (sibling >= 0)
        previous = m_Rows[sibling].m_Uid;
    }
    return Middle(pa, pb);
  }
  return pa > 0 ? CheckedSubtract(pa, Root(pa)) : 0;
}

void CTaskDrop::SetPosition(icalcomponent* component, wxLongLong_t position, const wxString& previous)
{
  if (!component)
    return;
  CUtil::SetXProperty(component, c_PositionProperty,
                      wxString::Format(L"%llu", static_cast<unsigned long long>(position)));
  if (!previous.empty())
    CUtil::SetXProperty(component, c_PreviousProperty, previous);
  else
    CUtil::RemoveXProperty(component, c_PreviousProperty);
}

// ---- Group ----

void CTaskDrop::MoveToGroup(eTodoListSorting key, const wxVariant& from, const wxVariant& to,
                            icalcomponent* copy, CalendarComponent* task, CHandlerArray& handlers,
                            CCalendarManager* calendars)
{
  if (!copy || !task)
    return;
  switch (key)
  {
    case TODO_SORT_CATEGORY:
    {
      const wxString was = CTaskSortKey::Text(from), now = CTaskSortKey::Text(to);
      if (was.IsSameAs(now, false))
        return;
      // The old category gives way to the new one; the others stay.
      wxArrayString categories;
      if (was.empty())
      {
        categories.Add(now);
      }
      else
      {
        for (icalproperty* property : ical_walk::Properties(copy, ICAL_CATEGORIES_PROPERTY))
        {
          const char* value = icalproperty_get_categories(property);
          const wxString text = value ? wxString::FromUTF8(value) : wxString();
          if (!text.empty() && text != was)
            categories.Add(text);
        }
        if (!now.empty() && categories.Index(now, true) == wxNOT_FOUND)
          categories.Add(now);
      }
      CUtil::RemoveProperty(copy, ICAL_CATEGORIES_PROPERTY);
      for (const wxString& category : categories)
        icalcomponent_add_property(copy, icalproperty_new_categories(category.utf8_str()));
      return;
    }
    case TODO_SORT_DUE_DATE:
    case TODO_SORT_START_DATE:
    {
      const wxDateTime was = CTaskSortKey::Date(from);
      wxDateTime day = CTaskSortKey::Date(to);
      if (was.IsValid() && day.IsValid() && was == day)
        return;
      const int kind = key == TODO_SORT_DUE_DATE ? ICAL_DUE_PROPERTY : ICAL_DTSTART_PROPERTY;
      icaltimezone* zone = CTimeConverter::FindTimeZone(task);
      if (!day.IsValid())
      {
        CTimeConverter::SetProperty(copy, kind, nullptr, false, zone);
        return;
      }
      // A new day keeps the task's time of day.
      wxDateTime current;
      if (CTimeConverter::GetProperty(copy, kind, current, zone))
        day.SetHour(current.GetHour()).SetMinute(current.GetMinute()).SetSecond(current.GetSecond());
      CTimeConverter::SetProperty(copy, kind, &day, false, zone);
      return;
    }
    case TODO_SORT_STATUS:
    {
      const long rank = CTaskSortKey::Number(to);
      if (CTaskSortKey::Number(from) == rank)
        return;
      int status = ICAL_STATUS_NEEDSACTION;
      if (rank == 1)
        status = ICAL_STATUS_INPROCESS;
      else if (rank == 2)
        status = ICAL_STATUS_COMPLETED;
      else if (rank == 3)
        status = ICAL_STATUS_CANCELLED;
      if (calendars)
        calendars->SetComponentStatus(copy, status, 0, wxDateTime(), CTimeConverter::FindTimeZone(task));
      return;
    }
    case TODO_SORT_PRIORITY:
    {
      const long rank = CTaskSortKey::Number(to);
      if (CTaskSortKey::Number(from) == rank)
        return;
      const int priority = rank == 0 ? 1 : rank == 1 ? 5 : rank == 2 ? 9 : 0;
      CUtil::SetProperty(copy, ICAL_PRIORITY_PROPERTY, &priority);
      return;
    }
    case TODO_SORT_LOCATION:
    {
      const wxString was = CTaskSortKey::Text(from), now = CTaskSortKey::Text(to);
      if (was.IsSameAs(now, false))
        return;
      CUtil::SetProperty(copy, ICAL_LOCATION_PROPERTY, now);
      return;
    }
    case TODO_SORT_CALENDAR:
    {
      const wxString was = CTaskSortKey::Text(from), now = CTaskSortKey::Text(to);
      if (was.IsSameAs(now, false))
        return;
      for (size_t i = 0; i < handlers.GetCount(); ++i)
        if (handlers[i] && handlers[i]->m_CalendarId.IsSameAs(was, false))
        {
          handlers.RemoveAt(i);
          break;
        }
      for (size_t i = 0; i < handlers.GetCount(); ++i)
        if (handlers[i] && handlers[i]->m_CalendarId.IsSameAs(now, false))
          return;
      if (calendars)
        if (CCalendarHandler* handler = calendars->FindHandler(now))
          handlers.Add(handler);
      return;
    }
    default: return;
  }
}
