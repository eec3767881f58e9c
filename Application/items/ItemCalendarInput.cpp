// The calendar's pointer input and its day menu: a click and a double-click
// on a day tell the window's scripts, the double-click opens an editor or the
// day's menu, the wheel changes the displayed month, and in the grid an
// event box dragged to another day moves its event or task there.
#include "items/ItemCalendar.h"

#include <algorithm>

#include <wx/intl.h>

#include <libical/ical.h>

#include "config/Config.h"
#include "handlers/HostServices.h"
#include "items/ItemScheduleEvent.h"
#include "items/OccurrenceMove.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/ItemImage.h"
#include "windows/MenuContext.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "windows/WindowTooltip.h"

namespace
{
// Command ids of the day menu; the control window reads the edit and delete
// ranges as indexes into the menu's UID list.
enum
{
  // The two single commands lie below both ranges, so no list index can produce them. The
  // component at index 4 gets 204 for editing and 304 for deleting.
  ID_DELETE_DAY = 101,
  ID_NEW_EVENT = 102,
  ID_EDIT_FIRST = 200,
  ID_DELETE_FIRST = 300
};
// Each range holds 100 ids: a longer list would reach into the next range,
// where an entry would edit or delete another item.
const size_t c_MaxDayEntries = 100;

// A null component, or one without iCalendar data, counts as no task, so a double-click on a cell
// without a box falls through to the event editor.
bool IsTask(const CalendarComponent* component)
{
  return component && component->m_Component &&
         icalcomponent_isa(component->m_Component.get()) == ICAL_VTODO_COMPONENT;
}

wxString DayText(const wxDateTime& day)
{
  // wxDateTime counts months from zero, hence the added 1: 5 March 2024 becomes "05-03-2024".
  return wxString::Format(L"%02i-%02i-%04i", day.GetDay(), static_cast<int>(day.GetMonth()) + 1, day.GetYear());
}

// The whole days a point lies from the first day cell, rows counting 7.
int CellOffset(const wxPoint& point, const wxRect& cell)
{
  // With a first cell at (10, 20) of 40 by 30, the point (95, 85) gives column 85 / 40 = 2 and row
  // 65 / 30 = 2, so 16 days. The caller must have ruled out a cell of zero width or height, as
  // both are divisors.
  return (point.x - cell.x) / cell.width + 7 * ((point.y - cell.y) / cell.height);
}

// The first box in list order under the point; only that one is asked.
CItem* CalendarBoxAt(const std::vector<std::unique_ptr<CItem>>& boxes, const wxPoint& point)
{
  // The returned pointer is borrowed: the list keeps ownership, so it is good only as long as the
  // box stays in the list.
  for (const auto& box : boxes)
    if (box->m_Rect.Contains(point))
      return box.get();
  return nullptr;
}
}  // namespace

eEventResult CItemCalendar::OnMouseMove(wxMouseEvent& event)
{
  const wxPoint point = event.GetPosition();
  if (!GetItems(CALENDAR_EVENTTEXT))
    return EVENT_NOT_HANDLED;
  // While a drag runs, moves belong to it alone and the boxes under the pointer are not asked.
  if (m_DragItem)
  {
    if (!m_Rect.Contains(point))
    {
      // Leaving the calendar cancels the drag for good.
      DeleteDragItems();
      if (m_Layer)
        m_Layer->dirty = true;
      return EVENT_REDRAW_CHANGED;
    }
    // True only when the frame changes cell, so moving about within one cell costs no redraw.
    if (!RepositionDragItem(point))
      return EVENT_NOT_HANDLED;
    // Set at the first change of cell. OnLeftUp moves nothing without it, which keeps a plain
    // click on a box from rewriting its event.
    m_Dragging = true;
    if (m_Layer)
      m_Layer->dirty = true;
    return EVENT_REDRAW_CHANGED;
  }
  if (CItem* box = CalendarBoxAt(m_EventBoxes, point))
  {
    const eEventResult result = box->OnMouseMove(event);
    if (result != EVENT_NOT_HANDLED)
      return result;
    // The cursor promises a drag under the same layout, window and setting conditions that
    // OnLeftDown checks before starting one; keep the two in step.
    if (m_Window && m_Layout == LAYOUT_GRID && Settings().ScheduleMouseInteraction())
      m_Window->SetCursor(wxCURSOR_SIZING);
  }
  return EVENT_NOT_HANDLED;
}

eEventResult CItemCalendar::OnLeftDown(wxMouseEvent& event)
{
  const wxPoint point = event.GetPosition();
  const wxDateTime day = HitTest(point);
  if (day.IsValid())
  {
    // Sent before the boxes are asked, so scripts hear of the click even when a box then handles
    // the press itself.
    if (m_Window)
      m_Window->SendLuaEvent(LUA_EVENT_DAY_CLICK, CStringMap{{L"date", DayText(day)}, {L"calendar", m_ID}});
    m_PressedDate = day;
  }
  CItem* box = GetItems(CALENDAR_EVENTTEXT) ? CalendarBoxAt(m_EventBoxes, point) : nullptr;
  if (!box)
    return EVENT_NOT_HANDLED;
  // The box has the first say; a drag starts only if it declines the press.
  const eEventResult result = box->OnLeftDown(event);
  if (result != EVENT_NOT_HANDLED)
    return result;
  if (m_Layout != LAYOUT_GRID || !m_Window || !Settings().ScheduleMouseInteraction())
    return EVENT_NOT_HANDLED;
  // A grid without cells has nowhere to drop.
  const wxRect cell = GetFirstDayRect();
  if (cell.width <= 0 || cell.height <= 0)
    return EVENT_NOT_HANDLED;
  // A borrowed pointer into m_EventBoxes. The press alone is not yet a drag, so m_Dragging starts
  // out false.
  m_DraggedBox = box;
  m_Dragging = false;
  // The item must exist before it can be placed. Placing it at once puts the frame on the pressed
  // cell, and later moves are compared with that position.
  CreateDragItem();
  RepositionDragItem(point);
  // The point is kept besides the date because OnLeftUp works out the pressed occurrence from its
  // cell offset.
  m_PressedPoint = point;
  if (m_Layer)
    m_Layer->dirty = true;
  return EVENT_REDRAW_CHANGED;
}

eEventResult CItemCalendar::OnLeftUp(wxMouseEvent& event)
{
  const wxPoint point = event.GetPosition();
  if (!GetItems(CALENDAR_EVENTTEXT))
    return EVENT_NOT_HANDLED;
  CItem* under = CalendarBoxAt(m_EventBoxes, point);
  // The box under the pointer gets the release even at the end of a drag, and its result is merged
  // into the drag's own below.
  const eEventResult boxResult = under ? under->OnLeftUp(event) : EVENT_NOT_HANDLED;
  if (!m_DragItem)
    return boxResult;
  const wxDateTime day = HitTest(point);
  // Dropping on the pressed day changes nothing, even if the frame visited other days on the way.
  if (day.IsValid() && m_PressedDate.IsValid() && day.IsSameDate(m_PressedDate))
    m_Dragging = false;
  auto* dragged = dynamic_cast<CItemScheduleEvent*>(m_DraggedBox);
  // Taken from the box while the drag is still in place; the steps below need only the component.
  CalendarComponent* component = dragged ? dragged->m_Component : nullptr;
  DeleteDragItems();
  if (m_Layer)
    m_Layer->dirty = true;
  // The exits that follow return this rather than boxResult, because the drag frame has to
  // disappear even when nothing is moved.
  const eEventResult result = CombineEventResult(EVENT_REDRAW_CHANGED, boxResult);
  CCalendarManager& manager = Context().store;
  if (!component || !component->m_Component || !m_Dragging)
    return result;

  const wxRect cell = GetFirstDayRect();
  wxDateTime start, end;
  bool allDay = false;
  if (cell.width <= 0 || cell.height <= 0 ||
      !CTimeConverter::GetStartAndEndTimes(component, start, end, allDay, false))
    return result;
  wxDateTime target = GetFirstDrawnDate();
  if (!target.IsValid())
    return result;
  // The target is counted in cells rather than taken from HitTest, so a drop also works on a cell
  // whose day is not shown. From 25 February 2024, an offset of 16 gives 12 March.
  CUtil::AddDays(target, CellOffset(point, cell));
  // Only the date changes: an event at 14:30 dropped on the 12th starts on the 12th at 14:30.
  auto onTarget = [&target](const wxDateTime& time) {
    wxDateTime moved = target;
    moved.SetHour(time.GetHour());
    moved.SetMinute(time.GetMinute());
    moved.SetSecond(time.GetSecond());
    moved.SetMillisecond(0);
    return moved;
  };
  wxDateTime newStart, newEnd;
  if (start.IsValid())
  {
    newStart = onTarget(start);
    // The length is carried over, not the end's time of day. An event from 22:00 to 01:00 keeps
    // its three hours and ends on the day after the target.
    if (end.IsValid())
      newEnd = newStart + (end - start);
  }
  else
    newEnd = onTarget(end);  // a task without a start moves its due time only

  // The occurrence pressed: the series' occurrence that covers the pressed
  // day, so that its EXDATE is written at its own start.
  wxDateTime occurrence;
  icalcomponent* ical = component->m_Component.get();
  // A series of dates (RDATEs) too.
  icalrecurrencetype rule;
  // For an item that does not repeat, occurrence stays invalid and is passed on like that.
  if (CCalendarManager::ReadRule(ical, rule))
  {
    wxDateTime pressed = GetFirstDrawnDate();
    CUtil::AddDays(pressed, CellOffset(m_PressedPoint, cell));
    // A task without a start is matched by its due time. If no occurrence is found, nothing is
    // moved, since it would be unclear which one was meant.
    occurrence = manager.CalculateNearestDate(ical, rule, start.IsValid() ? start : end, pressed);
    if (!occurrence.IsValid())
      return result;
  }
  COccurrenceMove::Apply(manager, component, newStart, newEnd, allDay, occurrence, allDay);
  return EVENT_REDRAW_ALL;
}

eEventResult CItemCalendar::OnLeftDoubleClick(wxMouseEvent& event)
{
  const wxPoint point = event.GetPosition();
  const wxDateTime day = HitTest(point);
  if (day.IsValid() && m_Window)
    m_Window->SendLuaEvent(LUA_EVENT_DAY_DOUBLE_CLICK, CStringMap{{L"date", DayText(day)}, {L"calendar", m_ID}});
  CWindowHost& host = Context().windows;
  const wxString key = SkinName() + L"::" + WindowName();
  if (GetItems(CALENDAR_EVENTTEXT))
  {
    CalendarComponent* component = nullptr;
    // Unlike CalendarBoxAt, this passes over boxes that are not schedule events and goes on
    // looking for one that is.
    for (const auto& box : m_EventBoxes)
    {
      auto* eventBox = dynamic_cast<CItemScheduleEvent*>(box.get());
      if (eventBox && eventBox->m_Rect.Contains(point))
      {
        component = eventBox->m_Component;
        break;
      }
    }
    if (!day.IsValid())
      return EVENT_NOT_HANDLED;
    // With no box under the pointer the component is still null, and the event editor opens with
    // the day alone.
    if (IsTask(component))
      host.OpenTodoEditor(component, TODO_SORT_ALPHABETICAL, nullptr, key, wxString());
    else
      host.OpenEventEditor(component, &day, true, key);
    return EVENT_NOT_HANDLED;
  }

  // 3 does nothing, 2 goes straight to the editor, and 1 shows the menu even for a day without
  // events. With other values the menu appears only if the day has events; otherwise the editor
  // opens.
  const int action = m_Window ? Settings().DoubleClickCalendarAction() : 0;
  if (action == 3)
    return EVENT_NOT_HANDLED;
  wxString title;
  std::unique_ptr<wxMenu> menu(GetContextMenu(point, title, action == 1));
  if (action != 2 && menu)
  {
    if (m_Window)
    {
      const int scale = m_Window ? Settings().WindowScale() : 100;
      const wxPoint at = CUtil::GetScaledPosition(point, scale, false);
      m_Window->PopupMenu(menu.get(), at.x, at.y - 20);
    }
    return EVENT_NOT_HANDLED;
  }
  menu.reset();
  if (day.IsValid())
    host.OpenEventEditor(nullptr, &day, true, key);
  return EVENT_NOT_HANDLED;
}

eEventResult CItemCalendar::OnMouseWheel(wxMouseEvent& event)
{
  CWindowHost& host = Context().windows;
  wxDateTime month = host.GetDisplayMonth();
  if (!month.IsValid())
    return EVENT_REDRAW_MONTH;
  const int step = m_Window ? Settings().CalendarWheelScroll() : -1;
  // Turning the wheel up adds the step and turning it down subtracts it. Without a window the step
  // is -1, so up goes one month back.
  month += wxDateSpan::Months(event.GetWheelRotation() > 0 ? step : -step);
  host.SetDisplayMonth(month);
  return EVENT_REDRAW_MONTH;
}

eEventResult CItemCalendar::OnKeyUp(wxKeyEvent& event)
{
  // Escape drops the drag without touching any event.
  if (event.GetKeyCode() != WXK_ESCAPE)
    return EVENT_NOT_HANDLED;
  DeleteDragItems();
  if (m_Layer)
    m_Layer->dirty = true;
  return EVENT_REDRAW_CHANGED;
}

void CItemCalendar::CreateDragItem()
{
  // One disabling per drag, whatever number of presses it saw.
  if (CWindowTooltip* tooltip = TooltipWindow(); tooltip && !m_DragItem)
    tooltip->DisableTooltip();
  auto item = std::make_unique<CItemImage>(m_Skin, m_Window);
  item->Set(L"element", L"internal.background.drag");
  item->Set(L"margins", L"2,2,2,2");
  item->Set(L"scaling", L"TILE");
  for (const wchar_t* key : {L"x1", L"y1", L"x2", L"y2"})
    item->Set(key, L"0");
  item->Set(L"origin2", L"BOTTOM-RIGHT");
  // The layer holds a bare pointer to the old frame, so it must be removed there before the
  // assignment below destroys the item.
  if (m_DragItem && m_Layer)
    m_Layer->items.Remove(m_DragItem.get());
  m_DragItem = std::move(item);
  m_DragItem->SetLayer(m_Layer);
  if (m_Layer)
    m_Layer->items.Add(m_DragItem.get());
}

bool CItemCalendar::RepositionDragItem(const wxPoint& point)
{
  if (!m_DragItem)
    return false;
  const wxRect cell = GetFirstDayRect();
  if (cell.width <= 0 || cell.height <= 0)
    return false;
  // Margins are used in the order left, top, right, bottom; a missing entry counts as zero.
  auto margin = [this](size_t index) {
    return index < m_EventAreaMargins.GetCount() ? m_EventAreaMargins[index] : 0;
  };
  // Snaps to the cell's corner: with cells 40 wide from x = 10, a point at 95 is 85 % 40 = 5 into
  // its cell, so the frame starts at 90 plus the left margin.
  const int x = point.x - (point.x - cell.x) % cell.width + margin(0);
  const int y = point.y - (point.y - cell.y) % cell.height + margin(1);
  const int width = cell.width - margin(0) - margin(2);
  const int height = cell.height - margin(1) - margin(3);
  // Compared before the item is laid out again, because the calls below give it a new rectangle.
  const bool moved = x != m_DragItem->m_Rect.x || y != m_DragItem->m_Rect.y;
  m_DragItem->Create(false);
  m_DragItem->CalculateWidth();
  m_DragItem->CalculateHeight();
  m_DragItem->CalculateX(width, nullptr);
  m_DragItem->CalculateY(height, nullptr);
  m_DragItem->Initialize(wxSize(width, height));
  m_DragItem->Translate(wxPoint(x, y));
  return moved;
}

// The plain form never forces a menu: a day without events gives null.
wxMenu* CItemCalendar::GetContextMenu(const wxPoint& point, wxString& title)
{
  return GetContextMenu(point, title, false);
}

// The caller owns the returned menu; OnLeftDoubleClick puts it into a unique_ptr.
wxMenu* CItemCalendar::GetContextMenu(const wxPoint& point, wxString& title, bool always)
{
  CWindowHost& host = Context().windows;
  CMenuContext* context = host.GetMenuContext();
  // The context is filled in before it is known whether there will be a menu, so the window key is
  // set even when null is returned.
  if (context)
    context->m_MenuWindowKey = SkinName() + L"::" + WindowName();
  const wxDateTime day = HitTest(point);
  if (day.IsValid() && context)
  {
    context->m_MenuDate = day;
    // A task made from the menu that follows starts and is due that day.
    context->m_MenuSorting = TODO_SORT_NONE;
    context->m_MenuGroupValue = wxVariant(day, wxString());
  }
  // Where events are drawn as boxes, the box under the pointer supplies the menu; a point on no
  // box gets none.
  if (GetItems(CALENDAR_EVENTTEXT) || !day.IsValid())
  {
    CItem* box = CalendarBoxAt(m_EventBoxes, point);
    return box ? box->GetContextMenu(point, title) : nullptr;
  }

  const CComponentArray components = GetComponentsForDay(day);
  if (components.IsEmpty() && !always)
    return nullptr;
  const bool clean = !(m_Window && Settings().DisableTextFormatting());
  auto menu = std::make_unique<CContextMenu>(TooltipWindow());
  auto remove = std::make_unique<wxMenu>();
  wxArrayString uids;
  // With 130 components, 100 are listed and one disabled entry stands for the other 30.
  const size_t listed = std::min(components.GetCount(), c_MaxDayEntries);
  for (size_t n = 0; n < listed; ++n)
  {
    icalcomponent* ical = components[n]->m_Component.get();
    wxString brief = CUtil::GetBriefText(ical, true, clean);
    if (brief.empty())
      brief = _("*Empty*");
    const int index = static_cast<int>(n);
    CContextMenu::AppendMenuItem(menu.get(), ID_EDIT_FIRST + index, wxString::Format(_("Edit \"%s\""), brief),
                                 L"pencil.png", wxString(), false, nullptr);
    CContextMenu::AppendMenuItem(remove.get(), ID_DELETE_FIRST + index, brief, L"delete.png", wxString(), false,
                                 nullptr);
    // One UID per pass, in the order of the ids, so that entry n of the list belongs to both
    // ID_EDIT_FIRST + n and ID_DELETE_FIRST + n. Skipping a component here would shift those after
    // it.
    uids.Add(CUtil::GetGUID(ical));
  }
  if (components.GetCount() > listed)
  {
    // The rest cannot have ids of their own; the entry says there are more.
    for (wxMenu* list : {static_cast<wxMenu*>(menu.get()), remove.get()})
      list->Append(wxID_ANY, L"\u2026")->Enable(false);
  }
  remove->AppendSeparator();
  if (!components.IsEmpty())
  {
    CContextMenu::AppendMenuItem(remove.get(), ID_DELETE_DAY, _("Delete all"), L"delete_all.png", wxString(), false,
                                 nullptr);
    menu->AppendSeparator();
  }
  CContextMenu::AppendMenuItem(menu.get(), ID_NEW_EVENT, _("New event"), L"add.png", wxString(), false, nullptr);
  if (!components.IsEmpty())
  {
    menu->AppendSeparator();
    // The parent menu takes over the submenu, hence the release. For an empty day it is never
    // attached, and the unique_ptr frees it.
    CContextMenu::AppendSubMenu(menu.get(), _("Delete"), L"delete.png", remove.release());
  }
  title = _("Events");
  // Replaces the list of an earlier menu, with an empty one if this day has no events.
  if (context)
    context->m_MenuComponents = uids;
  return menu.release();
}
