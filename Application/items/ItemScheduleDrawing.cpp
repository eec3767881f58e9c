// The schedule's drawing and input: the weekday header and all-day title,
// the grid kept at the current time (until the person scrolls it) and the
// current-time markers moved once a minute, the place the grid was left at
// kept with the window manager for the schedule a full refresh makes anew,
// the date and the event box under a point, the double-click that makes a
// new event, the wheel and the context menu.
#include "items/ItemSchedule.h"

#include <algorithm>

#include "config/Config.h"
#include "util/Clock.h"
#include "windows/ItemTime.h"
#include "windows/MenuContext.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "windows/WindowManager.h"
#include "util/CalendarDay.h"

namespace
{
const wchar_t c_MarkerPrefix[] = L"schedule.currenttime.";
}  // namespace

void CItemSchedule::DrawItem(CItem* item, const wxRect& cell, wxImage& target)
{
  item->Create(false);
  item->CalculateWidth();
  item->CalculateHeight();
  item->CalculateX(cell.width, nullptr);
  item->CalculateY(cell.height, nullptr);
  item->Initialize(cell.GetSize());
  item->Translate(cell.GetPosition());
  item->Draw(target, true);
}

wxRect CItemSchedule::Draw(wxImage& target, bool all)
{
  int startHour = 0, endHour = 24;
  GetHours(startHour, endHour);
  const wxDateTime now = CClock::Now();
  const int days = DayCount();

  wxDateTime day = GetFirstDay();
  for (int d = 0; d < days && m_DayWidth > 0; ++d, day += wxDateSpan::Days(1))
  {
    std::vector<std::unique_ptr<CItem>>* items = nullptr;
    if (calendar_day::SameDay(day, now))
      items = GetItems(SCHEDULE_WEEKDAY_TODAY);
    if (!items && CUtil::IsWeekend(day, calendar_day::c_SaturdayAndSunday))
      items = GetItems(SCHEDULE_WEEKDAY_WEEKEND);
    if (!items)
      items = GetItems(SCHEDULE_WEEKDAY_NORMAL);
    if (!items)
      continue;
    const wxRect cell(m_Rect.x + m_TimeWidth + d * m_DayWidth, m_Rect.y, m_DayWidth, m_WeekdayHeight);
    for (const auto& item : *items)
    {
      if (auto* time = dynamic_cast<CItemTime*>(item.get()))
        time->m_Time = day;
      DrawItem(item.get(), cell, target);
    }
  }
  if (auto* items = GetItems(SCHEDULE_ALLDAY_TITLE))
  {
    const wxRect cell(m_Rect.x, m_Rect.y + m_WeekdayHeight, m_TimeWidth, m_AllDayAreaPreferredHeight);
    for (const auto& item : *items)
      DrawItem(item.get(), cell, target);
  }

  bool moved = false;
  const int minutes = (now.GetHour() - startHour) * 60 + now.GetMinute();
  // A new minute of the clock, not 60 s since the last move: the clock reads
  // whole seconds, and draws at each whole minute stand exactly 60 s apart.
  const bool minutePassed = !m_LastAutoScroll.IsValid() || now < m_LastAutoScroll ||
                            now.GetValue() / 60000 != m_LastAutoScroll.GetValue() / 60000;
  // The grid follows the current time once a minute until the person
  // scrolls it; a place they chose holds through every redraw and change
  // of the store (each minute, or the editor's save, had put the grid back
  // at the current time) until other days are shown.
  const wxDateTime firstDay = GetFirstDay();
  if (!m_ScrolledFor.IsValid())
    TakeKeptPlace();
  const bool otherDays = !m_ScrolledFor.IsValid() || !m_ScrolledFor.IsEqualTo(firstDay);
  if (otherDays)
  {
    m_ScrolledFor = firstDay;
    m_PlaceChosen = false;
  }
  if (m_AutoScroll && (otherDays || (minutePassed && !m_PlaceChosen)))
  {
    const int visible = m_GridGroup->m_Rect.height;
    const int content = std::max(m_GridGroup->m_ContentsHeight, 0);
    int offset =
        static_cast<int>(-0.3 * visible + static_cast<double>(minutes * content / ((endHour - startHour) * 60)));
    // The grid stops where the nearest row begins, the top margin above it,
    // so that the first shown hour, its label and its boxes' first line
    // start below the all-day band rather than under it; the last rows are
    // shown whole instead, where the grid ends.
    const int room = content - visible;
    if (offset > 0 && offset < room)
    {
      const int row = RowHeight();
      const int snapped = (offset + row / 2) / row * row;
      offset = snapped > room ? snapped - row : snapped;
    }
    m_GridGroup->SetScrollOffset(offset, false);
  }
  KeepPlace();
  if (minutePassed)
  {
    m_LastAutoScroll = now;
    const int top = m_TimeTopMargin + RowHeight() * minutes / RowDuration();
    for (const auto& child : m_GridGroup->m_Children)
    {
      if (!child->m_ID.StartsWith(c_MarkerPrefix))
        continue;
      child->Create(false);
      child->CalculateWidth();
      child->CalculateHeight();
      child->CalculateX(m_Rect.width, nullptr);
      child->CalculateY(1, nullptr);
      child->Initialize(wxSize(m_Rect.width, 1));
      child->Translate(wxPoint(0, top));
      if (auto* time = dynamic_cast<CItemTime*>(child.get()))
        time->m_Time = now;
      moved = true;
    }
    // The current hour's label goes with the time line.
    if (ShowNowLabels(now.GetHour() * 60 + now.GetMinute()))
      moved = true;
  }
  m_AllDayGroup->Draw(target, all || moved);
  m_GridGroup->Draw(target, all || moved);
  return m_Rect;
}

wxDateTime CItemSchedule::GetHitDate(const wxPoint& point)
{
  wxDateTime result;
  // A day column of no width or a grid of no height hits nothing.
  if (m_DayWidth <= 0)
    return result;
  const int column = (point.x - m_AllDayGroup->m_Rect.x) / m_DayWidth;
  if (column < 0 || column >= DayCount())
    return result;
  wxDateTime day = GetFirstDay();
  day += wxDateSpan::Days(column);
  if (m_AllDayGroup->m_Rect.Contains(point))
    result = day;
  if (!m_GridGroup->m_Rect.Contains(point))
    return result;
  int startHour = 0, endHour = 24;
  GetHours(startHour, endHour);
  const int rows = m_GridGroup->m_ContentsHeight - m_TimeTopMargin - m_TimeBottomMargin;
  if (rows <= 0)
    return wxDateTime();
  const int y = point.y - m_GridGroup->m_Rect.y + m_GridGroup->GetContentOffset() - m_TimeTopMargin;
  int minutes = y * (endHour - startHour) * 60 / rows;
  minutes = minutes - minutes % RowDuration() + startHour * 60;
  minutes = std::min(1439, std::max(0, minutes));
  day.SetHour(static_cast<wxDateTime::wxDateTime_t>(minutes / 60));
  day.SetMinute(static_cast<wxDateTime::wxDateTime_t>(minutes % 60));
  return day;
}

int CItemSchedule::IsOverEvent(wxPoint point, CItemScheduleEvent*& box)
{
  box = nullptr;
  if (m_DayWidth <= 0)
    return 0;
  auto search = [&box](CItemGroupScroll& group, const wxPoint& window, bool resizable) {
    const wxPoint inside(window.x - group.m_Rect.x, window.y - group.m_Rect.y + group.GetContentOffset());
    for (const auto& child : group.m_Children)
    {
      auto* found = dynamic_cast<CItemScheduleEvent*>(child.get());
      if (!found || !found->m_Rect.Contains(inside))
        continue;
      box = found;
      const int below = inside.y - found->m_Rect.y;
      if (below < 10)
        return 1;
      if (!resizable || below <= found->m_Rect.height - 11)
        return 3;
      return 2;
    }
    return 0;
  };
  if (m_GridGroup->m_Rect.Contains(point))
  {
    if (m_GridGroup->m_ContentsHeight <= 0)
      return 0;
    return search(*m_GridGroup, point, true);
  }
  if (m_AllDayGroup->m_Rect.Contains(point))
    return search(*m_AllDayGroup, point, false);
  return 0;
}

eEventResult CItemSchedule::OnLeftDoubleClick(wxMouseEvent& event)
{
  const wxPoint point = event.GetPosition();
  const wxDateTime date = GetHitDate(point);
  eEventResult result = EVENT_NOT_HANDLED;
  bool allDay = false;
  if (m_AllDayGroup->m_Rect.Contains(point))
  {
    result = m_AllDayGroup->OnLeftDoubleClick(event);
    allDay = true;
  }
  if (m_GridGroup->m_Rect.Contains(point))
    result = m_GridGroup->OnLeftDoubleClick(event);
  if (result != EVENT_NOT_HANDLED || !date.IsValid())
    return result;
  const wxString key = m_Window ? m_Window->GetSkinName() + L"::" + m_Window->m_Name : wxString();
  // A slot of the grid gives the new event its row; the all-day area a
  // day with no end of its own.
  wxDateTime end;
  if (!allDay)
    end = date + wxTimeSpan::Minutes(RowDuration());
  Context().windows.OpenEventEditor(nullptr, &date, allDay, key, end);
  return EVENT_NOT_HANDLED;
}

eEventResult CItemSchedule::OnMouseWheel(wxMouseEvent& event)
{
  const wxPoint point = event.GetPosition();
  if (Widened(m_AllDayGroup->m_Rect).Contains(point))
    return m_AllDayGroup->OnMouseWheel(event);
  if (Widened(m_GridGroup->m_Rect).Contains(point))
    return ToGrid(&CItemGroupScroll::OnMouseWheel, event);
  return EVENT_NOT_HANDLED;
}

eEventResult CItemSchedule::ToGrid(eEventResult (CItemGroupScroll::*handler)(wxMouseEvent&), wxMouseEvent& event)
{
  const int offset = m_GridGroup->GetContentOffset();
  const eEventResult result = (m_GridGroup.get()->*handler)(event);
  if (m_GridGroup->GetContentOffset() != offset)
  {
    m_PlaceChosen = true;
    KeepPlace();
  }
  return result;
}

void CItemSchedule::TakeKeptPlace()
{
  // With autoscroll off the layout puts the grid at its stored offset.
  CWindowManager* manager = m_Window ? m_Window->WindowManager() : nullptr;
  if (!m_AutoScroll || !manager)
    return;
  const ViewPlace* kept = manager->FindViewPlace(m_Window->GetSkinName(), m_Window->m_Name, m_ID);
  if (!kept)
    return;
  m_ScrolledFor = kept->firstDay;
  m_PlaceChosen = kept->chosen;
  if (m_PlaceChosen)
    m_GridGroup->SetScrollOffset(kept->offset, false);
}

void CItemSchedule::KeepPlace()
{
  CWindowManager* manager = m_Window ? m_Window->WindowManager() : nullptr;
  if (!m_AutoScroll || !manager)
    return;
  manager->KeepViewPlace(m_Window->GetSkinName(), m_Window->m_Name, m_ID,
                         ViewPlace{m_GridGroup->GetContentOffset(), m_PlaceChosen, m_ScrolledFor});
}

eEventResult CItemSchedule::OnKeyUp(wxKeyEvent& event)
{
  if (event.GetKeyCode() != WXK_ESCAPE)
    return EVENT_NOT_HANDLED;
  DeleteDragItems();
  return EVENT_REDRAW_CHANGED;
}

wxMenu* CItemSchedule::GetContextMenu(const wxPoint& point, wxString& title)
{
  const wxDateTime date = GetHitDate(point);
  CWindowHost& host = Context().windows;
  if (CMenuContext* context = host.GetMenuContext())
  {
    context->m_MenuDate = date;
    // A task made from the menu that follows starts and is due that day.
    context->m_MenuSorting = TODO_SORT_NONE;
    context->m_MenuGroupValue = wxVariant(date, wxString());
  }
  if (m_AllDayGroup->m_Rect.Contains(point))
    return m_AllDayGroup->GetContextMenu(point, title);
  if (m_GridGroup->m_Rect.Contains(point))
    return m_GridGroup->GetContextMenu(point, title);
  return nullptr;
}
