// The schedule's drags: a modifier press in the grid marks a range for a new
// event, the top strip of a box moves it (to another time or day), the
// bottom strip of a grid box changes its end. The drag box with its two
// time labels shows the range; the release opens the editor or writes the
// new times. Also the hover cursor over the strips.
#include "items/ItemSchedule.h"

#include <algorithm>
#include <cmath>

#include <libical/ical.h>

#include "config/Config.h"
#include "handlers/HostServices.h"
#include "items/OccurrenceMove.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TimeConverter.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ItemImage.h"
#include "windows/ItemText.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "windows/WindowTooltip.h"

namespace
{
// Lays an item out over `rect` of its group's content.
void Place(CItem* item, const wxRect& rect)
{
  item->Create(false);
  item->CalculateWidth();
  item->CalculateHeight();
  item->CalculateX(rect.width, nullptr);
  item->CalculateY(rect.height, nullptr);
  item->Initialize(rect.GetSize());
  item->Translate(rect.GetPosition());
}

void SetCoordinates(CItem& item, const wchar_t* x1, const wchar_t* y1, const wchar_t* x2, const wchar_t* y2)
{
  item.Set(L"x1", x1);
  item.Set(L"y1", y1);
  item.Set(L"x2", x2);
  item.Set(L"y2", y2);
  item.Set(L"origin2", L"BOTTOM-RIGHT");
}

std::unique_ptr<CItem> TimeLabel(CSkin* skin, CWindowContainer* window, const wchar_t* align, const wchar_t* y1,
                                 const wchar_t* x2)
{
  auto label = std::make_unique<CItemText>(skin, window);
  label->Set(L"element", L"internal.font.small");
  label->Set(L"color", L"128,128,128");
  label->Set(L"align", align);
  SetCoordinates(*label, L"0", y1, x2, L"0");
  return label;
}

// Whole days from a to b, truncated.
int DaysBetween(const wxDateTime& a, const wxDateTime& b)
{
  return static_cast<int>((b - a).GetDays());
}

void MarkDirty(CItemGroupScroll* group)
{
  if (!group)
    return;
  group->m_OwnLayer.dirty = true;
  if (group->m_Layer)
    group->m_Layer->dirty = true;
}

bool Interactive(CWindowContainer* window)
{
  return window && window->Settings().ScheduleMouseInteraction();
}
}  // namespace

bool CItemSchedule::RectToStartAndEndTimes(const wxRect& rect, wxDateTime& start, wxDateTime& end)
{
  if (m_DayWidth <= 0)
    return false;
  int startHour = 0, endHour = 24;
  GetHours(startHour, endHour);
  const int offset = rect.x - m_TimeWidth;
  const int column = offset / m_DayWidth;
  if (offset < 0 || column >= DayCount())
    return false;
  start = GetFirstDay() + wxDateSpan::Days(column) +
          wxTimeSpan::Minutes(startHour * 60 + (rect.y - m_TimeTopMargin) * RowDuration() / RowHeight());
  end = start + wxTimeSpan::Minutes(rect.height * RowDuration() / RowHeight());
  return true;
}

wxRect CItemSchedule::StartAndEndTimesToRect(const wxDateTime& start, const wxDateTime& end)
{
  int startHour = 0, endHour = 24;
  GetHours(startHour, endHour);
  const int first = startHour * 60;
  const int top = (start.GetHour() * 60 + start.GetMinute() - first) * RowHeight() / RowDuration();
  const int bottom = (end.GetHour() * 60 + end.GetMinute() - first) * RowHeight() / RowDuration();
  int height = bottom - top;
  // An end at or past midnight has an earlier time of day than the start.
  if (height < 0)
    height += 1440 * RowHeight() / RowDuration();
  return wxRect(DaysBetween(GetFirstDay(), start) * m_DayWidth + m_TimeWidth, m_TimeTopMargin + top, m_DayWidth,
                height);
}

int CItemSchedule::SnappedY(int windowY)
{
  const double step = m_SnapStep > 0 ? m_SnapStep : RowHeight();
  const int k = static_cast<int>(
      (windowY - m_GridGroup->m_Rect.y + m_GridGroup->GetContentOffset() - m_TimeTopMargin) / step + 0.5);
  return static_cast<int>(m_TimeTopMargin + k * step + 0.5);
}

void CItemSchedule::CreateDragItems(bool inGrid)
{
  // A drag still shown goes first, with the disabling it took.
  if (m_DragGroup)
    DeleteDragItems();
  if (CWindowTooltip* tooltip = TooltipWindow())
    tooltip->DisableTooltip();
  auto box = std::make_unique<CItemImage>(m_Skin, m_Window);
  box->Set(L"element", L"internal.background.drag");
  box->Set(L"scaling", L"TILE");
  box->Set(L"margins", L"2,2,2,2");
  SetCoordinates(*box, L"0", L"0", L"0", L"0");
  auto startLabel = TimeLabel(m_Skin, m_Window, L"TOP-LEFT", L"1", L"0");
  auto endLabel = TimeLabel(m_Skin, m_Window, L"BOTTOM-RIGHT", L"0", L"-1");
  m_DragGroup = inGrid ? m_GridGroup.get() : m_AllDayGroup.get();
  m_DragBox = box.get();
  m_StartLabel = startLabel.get();
  m_EndLabel = endLabel.get();
  m_DragGroup->AddItem(std::move(box));
  m_DragGroup->AddItem(std::move(startLabel));
  m_DragGroup->AddItem(std::move(endLabel));
}

void CItemSchedule::DeleteDragItems()
{
  if (!m_DragGroup)
    return;
  // Gives back the disabling of the drag that made the items, and only
  // that: called at every layout, it raised the count each time, so that
  // a context menu opened later no longer kept tooltips away.
  if (CWindowTooltip* tooltip = TooltipWindow())
    tooltip->EnableTooltip(false);
  for (CItem* item : {m_DragBox, m_StartLabel, m_EndLabel})
    m_DragGroup->RemoveItem(item);
  MarkDirty(m_DragGroup);
  m_DragGroup = nullptr;
  m_DragBox = m_StartLabel = m_EndLabel = nullptr;
  if (m_Window)
  {
    m_Window->SetCursor(wxCURSOR_ARROW);
    m_Window->ApplyCursor();
  }
}

void CItemSchedule::RepositionDragItems()
{
  if (!m_DragGroup || !m_DragBox || !m_StartLabel || !m_EndLabel)
    return;
  wxRect rect;
  if (m_DragGroup == m_GridGroup.get())
  {
    rect = StartAndEndTimesToRect(m_NewStart, m_NewEnd);
    CLog::DateTime(16, "Drag start", m_NewStart, false);
    CLog::DateTime(16, "Drag end", m_NewEnd, false);
    const CConfig& config = Context().settings;
    const wxString format = config.m_TimeFormat.m_Value;
    m_StartLabel->Set(L"text", CUtil::FormatTime(m_NewStart, format));
    const bool showEnd = rect.height > m_SnapStep;
    if (showEnd)
      m_EndLabel->Set(L"text", CUtil::FormatTime(m_NewEnd, format));
    m_EndLabel->m_Visible = showEnd;
  }
  else
  {
    // A timed event over the all-day area still shows the day it goes to.
    const int days = std::max(1, DaysBetween(m_NewStart, m_NewEnd));
    rect = wxRect(DaysBetween(GetFirstDay(), m_NewStart) * m_DayWidth, m_AllDayGroup->GetContentOffset(),
                  m_DayWidth * days, m_AllDayGroup->m_Rect.height);
    m_StartLabel->m_Visible = false;
    m_EndLabel->m_Visible = false;
  }
  for (CItem* item : {m_DragBox, m_StartLabel, m_EndLabel})
    Place(item, rect);
}

eEventResult CItemSchedule::OnLeftDown(wxMouseEvent& event)
{
  const wxPoint point = event.GetPosition();
  // Links in the boxes and the scroll bars take the press first.
  if (Widened(m_AllDayGroup->m_Rect).Contains(point))
  {
    const eEventResult result = m_AllDayGroup->OnLeftDown(event);
    if (result != EVENT_NOT_HANDLED)
      return result;
  }
  if (Widened(m_GridGroup->m_Rect).Contains(point))
  {
    const eEventResult result = ToGrid(&CItemGroupScroll::OnLeftDown, event);
    if (result != EVENT_NOT_HANDLED)
      return result;
  }
  if (!Interactive(m_Window))
    return EVENT_NOT_HANDLED;
  m_Moved = false;
  m_DraggedBox = nullptr;

  // The modifiers held at this press, as the event carries them.
  if (event.ShiftDown() || event.AltDown() || event.ControlDown())
  {
    const int x = point.x - m_GridGroup->m_Rect.x - m_TimeWidth;
    if (!m_GridGroup->m_Rect.Contains(point) || m_DayWidth <= 0 || x < 0 || x / m_DayWidth >= DayCount())
      return EVENT_NOT_HANDLED;
    wxDateTime start, end;
    const wxRect slot((x / m_DayWidth) * m_DayWidth + m_TimeWidth, SnappedY(point.y), m_DayWidth,
                      static_cast<int>(m_SnapStep));
    if (!RectToStartAndEndTimes(slot, start, end))
      return EVENT_NOT_HANDLED;
    m_DragMode = DRAG_SIZE;
    m_Anchor = point;
    m_NewStart = start;
    m_NewEnd = end;
    m_PressDay = wxDateTime();
    CreateDragItems(true);
    RepositionDragItems();
    return EVENT_REDRAW_CHANGED;
  }

  CItemScheduleEvent* box = nullptr;
  const int zone = IsOverEvent(point, box);
  if (!box || !box->m_Component || !box->m_Component->m_Component || (zone != 1 && zone != 2))
    return EVENT_NOT_HANDLED;
  // Everything the release needs is worked out before a drag is shown: a
  // box whose times cannot be read starts none, so no release can write
  // stale times.
  wxDateTime start, end;
  bool allDay = false;
  if (!CTimeConverter::GetStartAndEndTimes(box->m_Component, start, end, allDay, false) || !start.IsValid() ||
      !end.IsValid())
    return EVENT_NOT_HANDLED;
  wxDateTime newStart = start, newEnd = end;
  icalcomponent* component = box->m_Component->m_Component.get();
  // A series of dates (RDATEs) moves one occurrence as a rule's series does.
  icalrecurrencetype rule;
  if (CCalendarManager::ReadRule(component, rule))
  {
    CCalendarManager& manager = Context().store;
    newStart = manager.CalculateNearestDate(component, rule, start, box->m_Date);
    if (!newStart.IsValid())
      return EVENT_NOT_HANDLED;
    newEnd = newStart + (end - start);
  }
  const bool inGrid = m_GridGroup->m_Rect.Contains(point);
  CItemGroupScroll* group = inGrid ? m_GridGroup.get() : m_AllDayGroup.get();
  m_DragMode = zone;
  m_DraggedBox = box;
  m_PressDay = inGrid ? wxDateTime() : GetHitDate(point);
  m_Anchor = wxPoint(box->m_Rect.x + group->m_Rect.x, box->m_Rect.y - group->GetContentOffset() + group->m_Rect.y);
  m_NewStart = m_OccurrenceStart = newStart;
  m_NewEnd = newEnd;
  CLog::DateTime(16, "Drag start", m_NewStart, false);
  CLog::DateTime(16, "Drag end", m_NewEnd, false);
  CLog::DateTime(16, "Drag target", box->m_Date, false);
  CreateDragItems(inGrid);
  RepositionDragItems();
  return EVENT_REDRAW_CHANGED;
}

eEventResult CItemSchedule::OnMouseMove(wxMouseEvent& event)
{
  const wxPoint point = event.GetPosition();
  const bool interactive = Interactive(m_Window);
  if (interactive && m_DragMode != DRAG_NONE && m_DragBox)
  {
    wxDateTime start = m_NewStart, end = m_NewEnd;
    CItemGroupScroll* under = nullptr;
    if (m_GridGroup->m_Rect.Contains(point))
    {
      under = m_GridGroup.get();
      const int y = SnappedY(point.y);
      if (m_DragMode == DRAG_MOVE)
      {
        const int x = point.x - m_GridGroup->m_Rect.x - m_TimeWidth;
        if (m_DayWidth > 0 && x >= 0 && x / m_DayWidth < DayCount())
        {
          wxDateTime ignored;
          if (RectToStartAndEndTimes(wxRect((x / m_DayWidth) * m_DayWidth + m_TimeWidth, y, m_DayWidth, 0), start,
                                     ignored))
            end = start + (m_NewEnd - m_NewStart);
        }
      }
      else
      {
        const int anchorY = SnappedY(m_Anchor.y);
        const int d = y - anchorY;
        const wxRect range(m_Anchor.x - m_GridGroup->m_Rect.x, d <= 0 ? y : anchorY, 0,
                           static_cast<int>(std::abs(d) + m_SnapStep));
        RectToStartAndEndTimes(range, start, end);
        CLog::DateTime(16, "dtNewStart", start, false);
        CLog::DateTime(16, "dtNewEnd", end, false);
      }
    }
    else if (!m_AllDayGroup->m_Rect.Contains(point) || m_DragMode != DRAG_MOVE)
    {
      // Leaving the area cancels: the release that follows changes nothing.
      DeleteDragItems();
      return EVENT_REDRAW_CHANGED;
    }
    else
    {
      under = m_AllDayGroup.get();
      const int x = point.x - m_AllDayGroup->m_Rect.x;
      if (m_DayWidth > 0 && x >= 0 && x / m_DayWidth < DayCount())
      {
        start = GetFirstDay() + wxDateSpan::Days(x / m_DayWidth);
        end = m_NewEnd + (start - m_NewStart);
      }
    }
    if (start != m_NewStart || end != m_NewEnd)
    {
      m_NewStart = start;
      m_NewEnd = end;
      m_Moved = true;
      RepositionDragItems();
      MarkDirty(under);
      MarkDirty(m_DragGroup);
      return EVENT_REDRAW_CHANGED;
    }
  }
  else if (interactive && m_Window)
  {
    CItemScheduleEvent* box = nullptr;
    const int zone = IsOverEvent(point, box);
    m_Window->SetCursor(zone == 1 ? wxCURSOR_SIZING : zone == 2 ? wxCURSOR_SIZENS : wxCURSOR_ARROW);
  }
  const eEventResult allDay = m_AllDayGroup->OnMouseMove(event);
  return CombineEventResult(allDay, ToGrid(&CItemGroupScroll::OnMouseMove, event));
}

eEventResult CItemSchedule::OnLeftUp(wxMouseEvent& event)
{
  const bool interactive = Interactive(m_Window);
  const int mode = m_DragMode;
  if (interactive)
    m_DragMode = DRAG_NONE;
  if (!interactive || !m_DragBox || mode == DRAG_NONE)
  {
    const eEventResult allDay = m_AllDayGroup->OnLeftUp(event);
    return CombineEventResult(allDay, ToGrid(&CItemGroupScroll::OnLeftUp, event));
  }
  const bool inAllDay = m_DragGroup == m_AllDayGroup.get();
  CItemScheduleEvent* box = m_DraggedBox;
  m_DraggedBox = nullptr;
  DeleteDragItems();

  const wxString key = m_Window ? m_Window->GetSkinName() + L"::" + m_Window->m_Name : wxString();
  if (!box)
  {
    Context().windows.OpenEventEditor(nullptr, &m_NewStart, false, key, m_NewEnd);
    return EVENT_REDRAW_CHANGED;
  }
  CLog::DateTime(16, "Drop start", m_NewStart, false);
  CLog::DateTime(16, "Drop end", m_NewEnd, false);
  // An all-day event let go on the day it was grabbed stays as it is.
  if (m_PressDay.IsValid() && m_PressDay == m_NewStart)
    m_Moved = false;
  CCalendarManager& manager = Context().store;
  if (!m_Moved || !box->m_Component || !box->m_Component->m_Component)
    return EVENT_REDRAW_CHANGED;
  COccurrenceMove::Apply(manager, box->m_Component, m_NewStart, m_NewEnd, inAllDay, m_OccurrenceStart, inAllDay);
  return EVENT_REDRAW_ALL;
}
