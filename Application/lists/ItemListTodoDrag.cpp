/*
 * Turns a press on the list into a drag that reorders tasks or nests them under one another.
 * OnLeftDown arms the press, OnMouseMove promotes it to a drag, and Draw then clears the drop
 * fields each frame and calls DrawDragFeedback for every row to fill them again. OnLeftUp
 * therefore acts on what the last drawn frame decided, and ApplyDrop writes that to the calendar.
 * The row pointers kept meanwhile belong to m_Groups, so they have to be let go once the drag
 * ends.
 */
#include "lists/ItemListTodo.h"

#include <cstdlib>
#include <algorithm>

#include <libical/ical.h>

#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TaskDrop.h"
#include "model/TimeConverter.h"
#include "skin/ElementBitmap.h"
#include "skin/Skin.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "windows/WindowTooltip.h"

void CItemListTodo::DrawDragFeedback(size_t index, wxImage& target)
{
  // Rows, the list and the pointer share one space, as in the list's hit
  // tests.
  const wxRect rect = RowRect(index);
  const wxRect listRect = m_Rect;
  const auto bitmap = [this](const wchar_t* id) -> wxImage* {
    auto* element = m_Skin ? dynamic_cast<CElementBitmap*>(m_Skin->GetElement(id)) : nullptr;
    return element ? element->GetImage(0) : nullptr;
  };
  // The press point stays fixed for the whole drag, so this finds the row that was picked up,
  // wherever the pointer is now.
  if (rect.Contains(m_PressPoint))
  {
    m_DragRow = Row(index);
    if (wxImage* start = bitmap(L"internal.todo.drag.start"))
    {
      wxArrayInt margins;
      for (int margin : {5, 5, 5, 5})
        margins.Add(margin);
      CItem::DrawImage(start, ALIGN_TOP_LEFT, SCALING_TILE, margins, target, rect.Inflate(1, 1));
    }
  }
  // The band takes the list's full width, so a pointer beside a narrower row still selects it as
  // target.
  const wxRect band(listRect.x, rect.y, listRect.width, rect.height);
  if (!band.Contains(m_PointerPoint))
    return;
  const int top = band.y, h = band.height;
  // Splits the row into halves: with top 100 and height 20, mid is 109, so y 108 counts as the
  // upper half and 109 as the lower.
  const int mid = top + h - 1 - h / 2;
  // A row with an empty GUID is no task. The index test comes first because the top row has no row
  // above to ask for.
  const CTaskDrop::Place place = CTaskDrop::PlaceAt(index, m_Groups.size(), m_PointerPoint.y < mid,
                                                    !RowGuid(index).empty(),
                                                    index > 0 && !RowGuid(index - 1).empty());
  if (place.set)
  {
    // A negative row clears the target, and OnLeftUp then applies nothing.
    m_DropRow = place.row >= 0 ? Row(static_cast<size_t>(place.row)) : nullptr;
    if (place.row >= 0)
      m_DropAfter = place.after;
  }
  if (place.parent >= 0)
    m_ParentCandidate = Row(static_cast<size_t>(place.parent));
  if (!place.marker)
    return;
  // With top 100 and height 20 the marker sits at 119 or 99. For rows that touch, the lower edge
  // of one and the upper edge of the next give the same line.
  const int marker = place.markerBelow ? top + h - 1 : top - 1;
  if (!m_DragRow)
    return;
  // Depth follows how far the pointer moved sideways since the press, not where it is in the list;
  // -1 stands for no parent candidate.
  m_DropDepth = CTaskDrop::DropDepth(m_DragRow->m_Depth, m_PointerPoint.x - m_PressPoint.x, c_LevelWidth,
                                     m_ParentCandidate ? m_ParentCandidate->m_Depth : -1);
  CCalendarManager& calendars = GetCalendars();
  CalendarComponent* dragged = calendars.GetComponent(m_DragRow->m_GUID);
  // A calendar without sub-tasks gets the task at root level, whatever the sideways movement.
  // ApplyDrop reads the same depth, so marker and result agree.
  if (dragged && !dragged->m_Handlers.IsEmpty() && !FirstCalendarHasSubtasks(dragged))
    m_DropDepth = 0;
  if (wxImage* image = bitmap(L"internal.todo.drag.target"))
  {
    wxArrayInt margins;
    for (int margin : {12, 0, 2, 0})
      margins.Add(margin);
    CItem::DrawImage(image, ALIGN_TOP_LEFT, SCALING_TILE, margins, target,
                     wxRect(listRect.x + m_Indent * m_DropDepth, marker - 5, listRect.width, 10));
  }
}

// Dragging needs the custom order to show: as primary key, or as secondary under any primary but
// the alphabetical one.
bool CItemListTodo::IsDragAllowed()
{
  CConfig& config = Context().settings;
  const eTodoListSorting primary = config.GetTodoListSorting(SkinName(), WindowName(), true);
  const eTodoListSorting secondary = config.GetTodoListSorting(SkinName(), WindowName(), false);
  return primary == TODO_SORT_CUSTOM || (secondary == TODO_SORT_CUSTOM && primary != TODO_SORT_ALPHABETICAL);
}

// Undoes what OnLeftDown set up. wxWidgets asserts when a window without the capture releases it,
// hence the test, and the tooltip is enabled again only if a press had disabled it. m_Dragging is
// left alone because OnLeftUp still reads it afterwards.
void CItemListTodo::ReleasePress()
{
  if (m_Window && m_Window->m_Impl.HasCapture())
    m_Window->m_Impl.ReleaseMouse();
  if (m_Armed)
    if (CWindowTooltip* tooltip = TooltipWindow())
      tooltip->EnableTooltip(true);
  m_Armed = false;
}

// Abandons a drag without applying it. Clearing both flags also lets Draw release rows again.
void CItemListTodo::EndDrag()
{
  ReleasePress();
  m_Dragging = false;
  m_DragRow = nullptr;
  m_DropRow = nullptr;
  m_ParentCandidate = nullptr;
  m_DropDepth = 0;
}

eEventResult CItemListTodo::OnLeftDown(wxMouseEvent& event)
{
  const eEventResult base = CItemList::OnLeftDown(event);
  const wxPoint point(event.m_x, event.m_y);
  if (!m_Rect.Contains(point))
    return base;
  if (!IsDragAllowed())
  {
    // A press on a task is the task's even where the order is not the
    // user's to change: left unclaimed, the window would start moving and
    // carry the list away from under the pointer.
    wxDateTime date;
    return base == EVENT_NOT_HANDLED && HitTest(point, date) ? EVENT_HANDLED_QUIET : base;
  }
  if (m_Window)
    m_Window->m_Impl.CaptureMouse();
  // Both points start out equal, so the sideways distance is zero until the pointer moves.
  m_PressPoint = point;
  m_PointerPoint = point;
  m_Armed = true;
  if (CWindowTooltip* tooltip = TooltipWindow())
    tooltip->DisableTooltip();
  return EVENT_REDRAW_DIRTY;
}

eEventResult CItemListTodo::OnMouseMove(wxMouseEvent& event)
{
  const wxPoint point(event.m_x, event.m_y);
  if (m_Armed && !m_Dragging)
  {
    // A shaky click stays a click: 5 pixels on both axes is still none, 6 on either one starts the
    // drag.
    if (std::abs(point.x - m_PressPoint.x) <= 5 && std::abs(point.y - m_PressPoint.y) <= 5)
      return CItemList::OnMouseMove(event);
    wxDateTime date;
    // Tests where the press began, not where the pointer is now, so a press on empty space does
    // not pick up a row it later crosses.
    if (!HitTest(m_PressPoint, date))
      return CItemList::OnMouseMove(event);
    m_Dragging = true;
  }
  if (m_Dragging)
  {
    // The redraw is what moves the drop target: DrawDragFeedback compares each row with this
    // point.
    m_PointerPoint = point;
    if (m_Layer)
      m_Layer->dirty = true;
    return EVENT_REDRAW_CHANGED;
  }
  return CItemList::OnMouseMove(event);
}

eEventResult CItemListTodo::OnLeftUp(wxMouseEvent& event)
{
  // Comes before the drag test so that a plain click gives up the capture and tooltip lock too.
  ReleasePress();
  if (!m_Dragging)
    return CItemList::OnLeftUp(event);

  eEventResult result = EVENT_REDRAW_CHANGED;
  // Dropping a task on itself counts only when its depth changed, as when a row at depth 1 is
  // pulled left to depth 0 in place.
  if (m_DragRow && m_DropRow &&
      (m_DragRow != m_DropRow || m_DropDepth != m_DragRow->m_Depth))
  {
    CLog::DebugArgs(L"Drag: %s", m_DragRow->m_GUID);
    CLog::DebugArgs(L"Drop: %s", m_DropRow->m_GUID);
    if (m_ParentCandidate)
      CLog::DebugArgs(L"Parent: %s", m_ParentCandidate->m_GUID);
    if (ApplyDrop())
      result = EVENT_REDRAW_ALL;
  }
  // The flush may have rebuilt nothing yet, but the rows are not ours to
  // keep pointing at past this drag.
  m_Dragging = false;
  m_DragRow = nullptr;
  m_DropRow = nullptr;
  m_ParentCandidate = nullptr;
  if (m_Layer)
    m_Layer->dirty = true;
  return result;
}

eEventResult CItemListTodo::OnKeyUp(wxKeyEvent& event)
{
  if (event.GetKeyCode() != WXK_ESCAPE)
    return EVENT_NOT_HANDLED;
  EndDrag();
  if (m_Layer)
    m_Layer->dirty = true;
  return EVENT_REDRAW_CHANGED;
}

// Compares pointers, not GUIDs. A null argument would match the empty slot of a released row, so
// ApplyDrop tests for null before calling.
int CItemListTodo::RowIndex(const CItemGroupItem* row) const
{
  for (size_t i = 0; i < m_Groups.size(); ++i)
    if (m_Groups[i].get() == row)
      return static_cast<int>(i);
  return -1;
}

// Takes one entry per row, group rows included, so that indexes returned by CTaskDrop can go
// straight to RowGuid. Rows without a task keep an empty parent.
CTaskDrop CItemListTodo::DropRows() const
{
  CCalendarManager& calendars = GetCalendars();
  std::vector<TaskDropRow> rows(m_Groups.size());
  for (size_t i = 0; i < m_Groups.size(); ++i)
  {
    const wxString& guid = RowGuid(i);
    rows[i].m_Uid = guid;
    rows[i].m_Depth = RowDepth(i);
    rows[i].m_Position = GetItemPosition(guid);
    CalendarComponent* task = !guid.empty() ? calendars.GetComponent(guid) : nullptr;
    if (task && task->m_Component)
      CUtil::GetProperty(task->m_Component.get(), ICAL_RELATEDTO_PROPERTY, rows[i].m_Parent);
  }
  return CTaskDrop(std::move(rows));
}

// Needs both m_DragRow and m_DropRow set, which OnLeftUp checks. Parent, position, group and
// modification time are all changed on a clone, which is stored in one go at the end.
bool CItemListTodo::ApplyDrop()
{
  CCalendarManager& calendars = GetCalendars();
  CalendarComponent* task = calendars.GetComponent(m_DragRow->m_GUID);
  if (!task || !task->m_Component)
    return false;
  for (size_t i = 0; i < m_Groups.size(); ++i)
    CLog::DebugArgs(L"Item %i (%llu): %s", static_cast<int>(i),
                    static_cast<unsigned long long>(GetItemPosition(RowGuid(i))), RowGuid(i));
  const CTaskDrop drop = DropRows();
  const int candidate = m_ParentCandidate ? RowIndex(m_ParentCandidate) : -1;
  IcalComponentPtr copy(icalcomponent_new_clone(task->m_Component.get()));

  int newParent = -1;
  // Without a candidate, or at depth 0, the parent link is removed and the task becomes a root
  // task.
  if (m_ParentCandidate && m_DropDepth > 0)
  {
    newParent = drop.NewParent(candidate, m_DropDepth);
    CLog::DebugArgs(L"Dropped as child of item: %s", newParent >= 0 ? RowGuid(static_cast<size_t>(newParent)) : wxString());
  }
  else
  {
    CUtil::RemoveProperty(copy.get(), ICAL_RELATEDTO_PROPERTY);
    CLog::Debug(L"Dropped on root");
  }
  // Linking a task to itself or to one of its own descendants would close a loop, so such a drop
  // leaves the parent as it is in the copy.
  if (drop.IsSelfOrDescendant(candidate, m_DragRow->m_GUID))
    CLog::Debug(L"Dropped over child item");
  else if (newParent >= 0)
    CUtil::SetProperty(copy.get(), ICAL_RELATEDTO_PROPERTY, RowGuid(static_cast<size_t>(newParent)));

  wxString previous;
  const wxLongLong_t position = drop.NewPosition(m_DropRow->m_GUID, m_DropAfter, m_DropDepth, previous);
  CLog::DebugArgs(L"New position for item: %llu", static_cast<unsigned long long>(position));
  // Zero or less means no usable position; the copy then keeps the one it has.
  if (position > 0)
    CTaskDrop::SetPosition(copy.get(), position, previous);

  // A local list, so that the handlers passed on to AddComponent can differ from those of the
  // stored task.
  CHandlerArray handlers = task->m_Handlers;
  CTaskDrop::MoveToGroup(PrimaryKey(), m_DragRow->m_Value, m_DropRow->m_Value, copy.get(), task, handlers,
                         &calendars);
  // The merge compares modification times as instants.
  const wxDateTime now = CClock::Now();
  CTimeConverter::SetProperty(copy.get(), ICAL_LASTMODIFIED_PROPERTY, &now, false, icaltimezone_get_utc_timezone());
  // Ownership of the copy passes on here, so every change to it has to come before this line.
  calendars.AddComponent(std::move(copy), handlers, CCalendarManager::MODE_WRITE | CCalendarManager::MODE_OVERWRITE);
  bool allWritten = true;
  calendars.FlushComponents(allWritten);
  return true;
}

// Computes the position as ApplyDrop does, from the depth and side of the last drawn frame, but
// stores nothing.
wxLongLong_t CItemListTodo::CalculateNewPosition(const wxString& dropGuid, wxString& previous)
{
  return DropRows().NewPosition(dropGuid, m_DropAfter, m_DropDepth, previous);
}
