// The schedule's layout: the first shown day, the conversions between
// window points, grid points, minutes and pixels, and the rebuilding of the
// two scroll groups (time labels, cells, event boxes, current-time markers)
// on every layout of the window.
#include "items/ItemSchedule.h"

#include <algorithm>
#include <vector>

#include <libical/ical.h>

#include "config/Config.h"
#include "handlers/HostServices.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/ComponentFilter.h"
#include "model/TimeConverter.h"
#include "skin/Element.h"
#include "skin/ElementTextable.h"
#include "skin/Skin.h"
#include "util/CalendarDay.h"
#include "util/Clock.h"
#include "util/LocalClock.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ItemButton.h"
#include "windows/ItemTime.h"
#include "windows/WindowContainer.h"

namespace
{
// The copy of a template laid out in a cell of a group's content.
std::unique_ptr<CItem> PlaceCopy(CItem& item, const wxRect& cell)
{
  // The template itself stays unplaced, so it can serve many cells. Sizes come before positions,
  // and the move to the cell comes last, since the positions are worked out within a cell that
  // starts at zero.
  std::unique_ptr<CItem> copy = item.Duplicate();
  copy->Create(false);
  copy->CalculateWidth();
  copy->CalculateHeight();
  copy->CalculateX(cell.width, nullptr);
  copy->CalculateY(cell.height, nullptr);
  copy->Initialize(cell.GetSize());
  copy->Translate(cell.GetPosition());
  return copy;
}

wxString WindowKey(CWindowContainer* window)
{
  return window ? window->GetSkinName() : wxString();
}

// What a row's label shows: the row's wall-clock time of the first shown
// day. The rows are every day's hours, and events and the time line are
// placed on them by wall clock: on a day that skips the hour, the label
// still names it, from a day before that has it.
wxDateTime RowLabelTime(const wxDateTime& firstDay, int minutes)
{
  // Minute 150 gives 2:30. If the clock jumps from 2:00 to 3:00 on the first day, the time made
  // for 2:30 reads back differently and the day before is tried. After three days the last result
  // is used as it is.
  const int hour = minutes / 60, minute = minutes % 60;
  // Counting in day numbers lets the step back cross a month or year. wxDateTime months start at 0
  // and the calendar functions' at 1, hence the + 1 here and the - 1 below.
  long long day = calendar_day::DayNumber(firstDay.GetYear(), firstDay.GetMonth() + 1, firstDay.GetDay());
  wxDateTime label;
  for (int back = 0; back < 3; ++back, --day)
  {
    int year = 0, month = 0, date = 0;
    calendar_day::DateOfDay(day, year, month, date);
    label = local_clock::FromWallClock(year, static_cast<wxDateTime::Month>(month - 1), date, hour, minute, 0);
    if (label.GetHour() == hour && label.GetMinute() == minute)
      break;
  }
  return label;
}
}  // namespace

// Returns hours with 0 <= start <= 23 and start < end <= 24, whatever the settings hold: 18 and 9
// become 18 and 19. Code that divides by the shown hours, such as the scrolling in Draw, relies on
// the span never being zero.
void CItemSchedule::GetHours(int& startHour, int& endHour)
{
  const wxString skin = WindowKey(m_Window);
  const wxString window = m_Window ? m_Window->m_Name : wxString();
  startHour = m_Window ? Settings().ScheduleStartHour() : 0;
  endHour = m_Window ? Settings().ScheduleEndHour() : 24;
  startHour = std::min(23, std::max(0, startHour));
  endHour = std::min(24, std::max(1, endHour));
  endHour = std::max(endHour, startHour + 1);
}

// A position of 1 shows today first, and 3 puts two days before it. Position 0 starts at the
// configured first weekday instead. The window's own offset in days is added to either result.
wxDateTime CItemSchedule::GetFirstDay()
{
  wxDateTime day = CClock::Now();
  if (m_TodayPosition != 0)
    day += wxDateSpan::Days(1 - m_TodayPosition);
  else
  {
    const CConfig& config = Context().settings;
    const int first =
        config.m_FirstWeekday.Get(WindowKey(m_Window), m_Window ? m_Window->m_Name : wxString());
    const int weekday = static_cast<int>(day.GetWeekDay());
    // The remainder can be negative in C++, so 7 is added before the second one. On a Sunday (0)
    // with weeks starting on Monday (1), -1 becomes 6, which leads back to the Monday before.
    day -= wxDateSpan::Days(((weekday - first) % 7 + 7) % 7);
  }
  if (m_Window && m_Window->m_ScheduleOffset != 0)
    day += wxDateSpan::Days(m_Window->m_ScheduleOffset);
  // Draw compares this value with the day it last scrolled for by exact equality, so a time of day
  // left in it would look like other days being shown.
  return CUtil::ResetTime(day);
}

// Turns a window point into one in the grid's content, with y = 0 at the top of the first row.
// With the grid at y = 100, scrolled by 40 and a top margin of 5, window y = 165 becomes 100. The
// x still includes the time column.
wxPoint CItemSchedule::MapToGrid(wxPoint point)
{
  return wxPoint(point.x - m_GridGroup->m_Rect.x,
                 point.y - m_GridGroup->m_Rect.y + m_GridGroup->GetContentOffset() - m_TimeTopMargin);
}

// The exact reverse of MapToGrid: 100 in that example goes back to 165. A change to one needs the
// same change in the other.
wxPoint CItemSchedule::MapFromGrid(wxPoint point)
{
  return wxPoint(point.x + m_GridGroup->m_Rect.x,
                 point.y - m_GridGroup->GetContentOffset() + m_TimeTopMargin + m_GridGroup->m_Rect.y);
}

// Multiplies before dividing, because 45 / 60 alone would be 0. With rows of 20 pixels for 60
// minutes, 45 minutes give 15 pixels.
int CItemSchedule::MinsToHeight(int minutes)
{
  return minutes * RowHeight() / RowDuration();
}

// Drops the fraction, so a trip through MinsToHeight and back can lose a few minutes. The row
// height must not be 0.
int CItemSchedule::HeightToMins(int pixels)
{
  return pixels * RowDuration() / RowHeight();
}

// Rebuilds both groups from nothing: labels, cells, the day's events, the all-day band, boxes and
// markers, and last the groups' own places. The events are gathered before the band is sized,
// because the number of lanes decides its height, and that decides where the grid starts.
void CItemSchedule::Initialize(const wxSize& windowSize)
{
  CItem::Initialize(windowSize);
  DeleteDragItems();
  m_GridGroup->DeleteAllItems();
  m_AllDayGroup->DeleteAllItems();
  // The boxes have just been deleted with their groups, so a pointer to one must not survive this
  // point.
  m_DraggedBox = nullptr;

  const wxDateTime now = CClock::Now();
  const int nowMinutes = now.GetHour() * 60 + now.GetMinute();
  // The end of the current minute: a layout at 10:15:42 gives 10:16:00.
  m_LaidOutUntil = now;
  m_LaidOutUntil.SetSecond(0);
  m_LaidOutUntil.SetMillisecond(0);
  m_LaidOutUntil += wxTimeSpan::Minute();
  const wxDateTime firstDay = GetFirstDay();
  int startHour = 0, endHour = 24;
  GetHours(startHour, endHour);
  const int rowHeight = RowHeight();
  const int rowDuration = RowDuration();
  const int days = DayCount();
  // From 9 to 17 with rows of 30 minutes there are 16 rows.
  const int rowCount = (endHour - startHour) * 60 / rowDuration;
  const int x = m_Rect.x, y = m_Rect.y, w = m_Rect.width, h = m_Rect.height;
  // The days share what the time column and the scroll bar leave. (700 - 50 - 10) / 7 gives 91,
  // with 3 pixels left over. A narrow window can bring this to zero or below, which the loops
  // below check for.
  m_DayWidth = (w - m_TimeWidth - m_GridGroup->m_BarWidth) / days;

  // Time labels, the last one at the bottom edge of the last row. Each row
  // has both parts' copies, so that the "now" row follows the clock without
  // a layout.
  m_TimeLabels.clear();
  auto* normalLabels = GetItems(SCHEDULE_TIME_NORMAL);
  auto* nowLabels = GetItems(SCHEDULE_TIME_NOW);
  for (int k = 0; k <= rowCount; ++k)
  {
    const int rowStart = startHour * 60 + k * rowDuration;
    // When the grid runs to 24, the closing label would be for hour 24, which is no time of day,
    // so it is left out.
    if (rowStart / 60 > 23)
      break;
    const wxDateTime label = RowLabelTime(firstDay, rowStart);
    const wxRect cell(0, m_TimeTopMargin + k * rowHeight, m_TimeWidth, rowHeight);
    for (auto* part : {normalLabels, nowLabels})
    {
      for (size_t i = 0; part && i < part->size(); ++i)
      {
        CItem& item = *(*part)[i];
        // The time goes onto the template before it is duplicated and laid out, and the next row
        // overwrites it there.
        if (auto* time = dynamic_cast<CItemTime*>(&item))
          time->m_Time = label;
        std::unique_ptr<CItem> copy = PlaceCopy(item, cell);
        // The label list borrows the pointer while the group owns the copy, so the list has to be
        // rebuilt whenever the group is emptied. The copy's visibility is noted too, so that one
        // the skin hides stays hidden.
        m_TimeLabels.push_back({copy.get(), rowStart, part == nowLabels, copy->m_Visible});
        m_GridGroup->AddItem(std::move(copy));
      }
    }
  }
  ShowNowLabels(nowMinutes);

  CEventPositionArray allDay;
  std::vector<CEventPositionArray> timed(days);
  // These day numbers, both inclusive, are what ShowsChange tests a change against. Without days
  // the range is reversed and so contains nothing.
  m_ShownFirstDay = days > 0 ? CCalendarManager::LocalDayNumber(firstDay) : INT_MAX;
  m_ShownLastDay = days > 0 ? m_ShownFirstDay + days - 1 : INT_MIN;
  wxDateTime day = firstDay;
  for (int d = 0; d < days; ++d, day += wxDateSpan::Days(1))
  {
    const bool today = calendar_day::SameDay(day, now);
    const bool weekend = CUtil::IsWeekend(day, calendar_day::c_SaturdayAndSunday);
    for (int i = 0; i < rowCount && m_DayWidth > 0; ++i)
    {
      const bool odd = i % 2 == 1;
      std::vector<std::unique_ptr<CItem>>* items = nullptr;
      // A skin need not define all parts: today falls back to the weekend cells if it is a
      // weekend, and then to the plain ones. Rows count from 0, so the first is even.
      if (today)
        items = GetItems(odd ? SCHEDULE_GRID_ODD_TODAY : SCHEDULE_GRID_EVEN_TODAY);
      if (!items && weekend)
        items = GetItems(odd ? SCHEDULE_GRID_ODD_WEEKEND : SCHEDULE_GRID_EVEN_WEEKEND);
      if (!items)
        items = GetItems(odd ? SCHEDULE_GRID_ODD : SCHEDULE_GRID_EVEN);
      if (!items)
        continue;
      const wxRect cell(m_TimeWidth + d * m_DayWidth, m_TimeTopMargin + i * rowHeight, m_DayWidth, rowHeight);
      for (const auto& item : *items)
        m_GridGroup->AddItem(PlaceCopy(*item, cell));
    }
    // Timed events are kept per day, while all days add to the one all-day list, where an event
    // can span several columns.
    GatherEvents(day, timed[d], allDay);
  }

  const int lineHeight = EventLineHeight();
  // The overlap check comes before any box is made, since the boxes take their column and span
  // from the records. An empty list still counts as one lane, so the band does not vanish.
  const int lanes = std::max(1, CheckEventOverlap(allDay, false));
  int laneHeight = m_AllDayMaxHeight;
  if (laneHeight * lanes > m_AllDayAreaPreferredHeight)
    laneHeight = std::max(m_AllDayAreaPreferredHeight / lanes, m_AllDayMinHeight);
  // Lanes squeezed below a line cut every title in half: the band keeps
  // readable lanes and scrolls past its largest height instead.
  laneHeight = std::max(laneHeight, lineHeight);
  const int allDayTotal = lanes * laneHeight;
  const int allDayHeight = std::min(m_AllDayAreaMaxHeight, allDayTotal);

  day = firstDay;
  for (int d = 0; d < days && m_DayWidth > 0; ++d, day += wxDateSpan::Days(1))
  {
    std::vector<std::unique_ptr<CItem>>* items = nullptr;
    if (calendar_day::SameDay(day, now))
      items = GetItems(SCHEDULE_ALLDAY_TODAY);
    if (!items && CUtil::IsWeekend(day, calendar_day::c_SaturdayAndSunday))
      items = GetItems(SCHEDULE_ALLDAY_WEEKEND);
    if (!items)
      items = GetItems(SCHEDULE_ALLDAY_NORMAL);
    if (!items)
      continue;
    for (const auto& item : *items)
      m_AllDayGroup->AddItem(PlaceCopy(*item, wxRect(d * m_DayWidth, 0, m_DayWidth, allDayTotal)));
  }

  // A day column of no width, or a grid without rows, places no box.
  if (m_DayWidth > 0)
  {
    CreateBoxPrototypes(m_CreatedBoxes, GetItems(SCHEDULE_EVENT));
    CreateAllDayEvents(allDay, laneHeight, m_DayWidth);
    // A box raised to a text line's height covers the minutes below its
    // event: the overlap columns count them, so a box that follows soon
    // after stands beside it rather than over its title.
    const int lineMinutes = lineHeight > 0 ? (lineHeight * rowDuration + rowHeight - 1) / rowHeight : 0;
    for (int d = 0; d < days && rowCount > 0; ++d)
    {
      // The ends are lengthened for the overlap check alone. If a text line covers 19 minutes, an
      // event from 10:00 to 10:05 counts until 10:19, and one at 10:10 gets its own column.
      std::vector<wxDateTime> ends;
      for (const auto& record : timed[d])
      {
        ends.push_back(record->end);
        // The lengthened end stops at 23:59:59 of the same day, as the ends set by GatherEvents
        // do.
        wxDateTime dayEnd = record->start;
        dayEnd.SetHour(23);
        dayEnd.SetMinute(59);
        dayEnd.SetSecond(59);
        const wxDateTime least = std::min(record->start + wxTimeSpan::Minutes(lineMinutes), dayEnd);
        if (record->end < least)
          record->end = least;
      }
      const int columns = std::max(1, CheckEventOverlap(timed[d], false));
      // The true ends return by position, so the records must still stand in the order in which
      // they were saved. Without this step short events would be drawn with the lengthened times.
      for (size_t i = 0; i < ends.size(); ++i)
        timed[d][i]->end = ends[i];
      CreateTimedEvents(timed[d], m_TimeWidth + d * m_DayWidth, m_DayWidth / columns, lineHeight);
    }
    // With the list empty, a later CreateEvent duplicates the template itself and creates it in
    // Place.
    m_CreatedBoxes.clear();
  }

  if (auto* markers = GetItems(SCHEDULE_CURRENT_TIME))
  {
    // At 10:30 in a grid that starts at 8, 150 minutes have passed; rows of 20 pixels per hour put
    // the marker 50 below the top margin.
    const int top = m_TimeTopMargin + rowHeight * (nowMinutes - startHour * 60) / rowDuration;
    for (const auto& item : *markers)
    {
      std::unique_ptr<CItem> copy = item->Duplicate();
      // Draw finds the markers by this prefix when it moves them each minute, so the text must
      // match the constant used there.
      copy->m_ID = L"schedule.currenttime." + copy->m_ID;
      if (auto* time = dynamic_cast<CItemTime*>(copy.get()))
        time->m_Time = now;
      copy->Create(false);
      copy->CalculateWidth();
      copy->CalculateHeight();
      copy->CalculateX(w, nullptr);
      copy->CalculateY(1, nullptr);
      copy->Initialize(wxSize(w, 1));
      copy->Translate(wxPoint(0, top));
      m_GridGroup->AddItem(std::move(copy));
    }
  }

  auto place = [](CItemGroupScroll& group, const wxRect& rect, int contentWidth, int contentHeight) {
    // The rectangle is written as the group's coordinates before Create and set directly
    // afterwards, so both agree on it. A content height above the rectangle's height is what
    // leaves something to scroll.
    group.Set(L"x1", wxString::Format(L"%i", rect.x));
    group.Set(L"y1", wxString::Format(L"%i", rect.y));
    group.Set(L"x2", wxString::Format(L"%i", rect.x + rect.width));
    group.Set(L"y2", wxString::Format(L"%i", rect.y + rect.height));
    group.m_Origin1 = group.m_Origin2 = ALIGN_TOP_LEFT;
    group.Create(false);
    group.CalculateY(rect.height, nullptr);
    group.CalculateX(rect.width, nullptr);
    group.m_Rect = rect;
    group.m_ContentsWidth = contentWidth;
    group.m_ContentsHeight = contentHeight;
    group.m_OwnLayer.dirty = true;
  };
  const int gridTop = y + m_WeekdayHeight + allDayHeight;
  place(*m_GridGroup, wxRect(x, gridTop, w, y + h - gridTop), m_DayWidth * days + m_TimeWidth,
        rowHeight * rowCount + m_TimeTopMargin + m_TimeBottomMargin);
  // The stored offset is applied only after the grid has its place and content height. With
  // autoscroll on, Draw chooses the offset instead.
  if (!m_AutoScroll)
  {
    const CConfig& config = Context().settings;
    const int stored =
        config.m_ScrollGroupPosition.Get(WindowKey(m_Window), m_Window ? m_Window->m_Name : wxString());
    m_GridGroup->SetScrollOffset(stored, true);
  }
  // The band starts to the right of the time column, so its boxes lie at d * m_DayWidth, while
  // those in the grid add m_TimeWidth.
  place(*m_AllDayGroup, wxRect(x + m_TimeWidth, y + m_WeekdayHeight, w - m_TimeWidth, allDayHeight),
        m_DayWidth * days, allDayTotal);
  // Half a row, unless that is under 10 pixels: a row of 30 gives 15, a row of 18 stays 18.
  m_SnapStep = rowHeight / 2.0 < 10.0 ? rowHeight : rowHeight / 2.0;
}

// Swaps the normal and "now" copies by visibility and tells whether any changed, so Draw knows to
// repaint the groups. If the skin has no "now" part, the normal labels stay visible in all rows.
bool CItemSchedule::ShowNowLabels(int nowMinutes)
{
  const bool hasNowPart = std::any_of(m_TimeLabels.begin(), m_TimeLabels.end(),
                                      [](const RowLabel& label) { return label.nowPart; });
  bool changed = false;
  for (const RowLabel& label : m_TimeLabels)
  {
    // The row starting at minute 600 counts as current from 10:00 up to and including 10:59.
    const bool nowRow = label.rowStart <= nowMinutes && nowMinutes < label.rowStart + 60;
    // Hidden after its layout: a copy laid out hidden has no place to show.
    const bool show = label.shown && (!hasNowPart || label.nowPart == nowRow);
    // The comparison must come before the assignment below, or no change would ever be seen.
    changed = changed || label.item->m_Visible != show;
    label.item->m_Visible = show;
  }
  return changed;
}

// Gives the least height at which a box shows one line of its title: a line of 14 with top and
// bottom margins of 2 gives 18. A result of 0 means there is nothing to measure, and then sets no
// least height.
int EventBoxLineHeight(CSkin* skin, const CAppearanceItemArray& looks, const wxArrayInt& margins)
{
  if (!skin)
    return 0;
  // A box draws its text with the last look whose element draws text.
  for (size_t i = looks.GetCount(); i-- > 0;)
  {
    auto* element = dynamic_cast<IElementTextable*>(skin->GetElement(looks[i]->element));
    if (!element)
      continue;
    // The sample has a capital and a letter that reaches below the baseline, so the height covers
    // both.
    int line = element->CalculateTextSize(L"Xg", looks[i]).y;
    if (line <= 0)
      line = element->GetHeight();
    if (line <= 0)
      return 0;
    auto margin = [&margins](size_t index) {
      return index < margins.GetCount() ? std::max(0, margins[index]) : 0;
    };
    return line + margin(1) + margin(3);
  }
  return 0;
}

// Measures with the schedule's own looks; those that a component's category adds in Place are not
// considered.
int CItemSchedule::EventLineHeight()
{
  return EventBoxLineHeight(m_Skin, m_Appearances.GetAppearances(0), m_EventTextMargins);
}

bool CItemSchedule::ShowsChange(const CStoreChange& change) const
{
  return change.calendarTasks || change.TouchesDays(m_ShownFirstDay, m_ShownLastDay);
}

void CItemSchedule::GatherEvents(const wxDateTime& day, CEventPositionArray& timed, CEventPositionArray& allDay)
{
  CCalendarManager& manager = Context().store;
  ComponentFilter filter = WindowFilter();
  CComponentArray components;
  // One entry per instance: occurrences that overlap are drawn apart.
  std::vector<ComponentOccurrence> instances;
  // The two lists run in parallel: instances[i] holds the times of components[i], and a recurring
  // component may appear more than once.
  manager.GetComponent(components, day, CCalendarManager::KIND_CALENDAR_ITEMS, &filter, &instances);
  wxDateTime dayEnd = day;
  dayEnd.SetHour(23);
  dayEnd.SetMinute(59);
  dayEnd.SetSecond(59);
  for (size_t i = 0; i < components.GetCount(); ++i)
  {
    CalendarComponent* component = components[i];
    // The day query returns only items with a start or an end, whose
    // all-day flag it has worked out.
    const bool isAllDay = manager.GetTimes(component).m_AllDay;
    const wxDateTime occurrence = instances[i].m_Start;
    wxDateTime occurrenceEnd = occurrence;
    if (occurrence.IsValid())
      occurrenceEnd += wxTimeSpan::Milliseconds(instances[i].m_DurationMs);
    auto record = std::make_unique<EventPosition>();
    record->component = component;
    record->start = occurrence;
    record->end = occurrenceEnd;
    if (isAllDay)
    {
      // An all-day event over three days comes back from the query for each of them. The first
      // record already covers its whole length, so the same component with the same start is
      // skipped.
      const bool listed = std::any_of(allDay.begin(), allDay.end(), [&](const auto& other) {
        return other->component == component && other->start.IsValid() && occurrence.IsValid() &&
               other->start == occurrence;
      });
      if (listed)
        continue;
      if (!record->end.IsValid() || !record->start.IsValid() || record->end <= record->start)
        record->end = record->start + wxTimeSpan::Minutes(10);
      allDay.push_back(std::move(record));
      continue;
    }
    if (!record->start.IsValid())
      continue;
    // An event without length gets ten minutes, so it takes up time in the overlap check.
    if (record->end == record->start)
      record->end = record->start + wxTimeSpan::Minutes(10);
    // An event across midnight shows on each of its days within that day.
    if (record->start < day)
      record->start = day;
    // An event from 22:00 to 2:00 becomes 22:00 to 23:59:59 and 0:00 to 2:00. CreateTimedEvents
    // reads only the hour and minute of the end, so an end at midnight of the next day would come
    // out before the start.
    if (record->end > dayEnd)
      record->end = dayEnd;
    timed.push_back(std::move(record));
  }
}

void CItemSchedule::CreateAllDayEvents(CEventPositionArray& records, int laneHeight, int dayWidth)
{
  const wxDateTime first = GetFirstDay();
  for (const auto& record : records)
  {
    if (!record->start.IsValid())
      continue;
    const int d = CCalendarManager::DifferenceInDays(first, record->start);
    const int e = CCalendarManager::DifferenceInDays(first, record->end);
    // Lanes count from 1. The end day is not covered, yet a box is at least one day wide. An event
    // from the day before the first shown day to day 2, with days of 90, gets x = -90 and a width
    // of 270; SetTextRect then moves its text into view.
    const wxRect rect(dayWidth * d, laneHeight * (record->column - 1), (std::max(e, d + 1) - d) * dayWidth,
                      laneHeight * record->span);
    CreateEvent(m_AllDayGroup.get(), record->component, rect, record->start);
  }
}

void CItemSchedule::CreateTimedEvents(CEventPositionArray& records, int left, int columnWidth, int minHeight)
{
  int startHour = 0, endHour = 24;
  GetHours(startHour, endHour);
  const int perHour = RowHeight() * 60 / RowDuration();
  for (const auto& record : records)
  {
    const int s = record->start.GetHour() * 60 + record->start.GetMinute();
    const int x = left + columnWidth * (record->column - 1);
    const int width = columnWidth * record->span;
    // With 40 pixels per hour and a grid from 8, an event at 9:15 starts 75 * 40 / 60 = 50 below
    // the top margin.
    const int top = (s - startHour * 60) * perHour / 60 + m_TimeTopMargin;
    int length = record->end.GetHour() * 60 + record->end.GetMinute() - s;
    // The least length in minutes and the least height in pixels both apply: 15 minutes at 40 per
    // hour make 10 pixels, which a text line of 18 raises to 18.
    if (length < m_EventMinLength)
      length = m_EventMinLength;
    length = std::max(1, length);
    CreateEvent(m_GridGroup.get(), record->component,
                wxRect(x, top, width, std::max(perHour * length / 60, minHeight)), record->start);
  }
}

void CItemSchedule::CreateEvent(CItemGroupScroll* group, CalendarComponent* component, const wxRect& rect,
                                const wxDateTime& date)
{
  auto* templates = GetItems(SCHEDULE_EVENT);
  // Overlap columns thinner than a pixel leave a box nothing to show.
  if (!templates || !component || rect.width <= 0 || rect.height <= 0)
    return;
  CAppearanceItemArray looks = m_Appearances.GetAppearances(0);
  const wxString skin = WindowKey(m_Window), window = m_Window ? m_Window->m_Name : wxString();
  const bool showIcons = m_Window && Settings().ShowUrlIcons();
  // During a layout there is one prototype per template, so copies can be made from those. At
  // other times the list is empty and the templates are used.
  const bool created = m_CreatedBoxes.size() == templates->size();
  for (size_t k = 0; k < templates->size(); ++k)
  {
    const auto& item = (*templates)[k];
    if (!dynamic_cast<CItemScheduleEvent*>(item.get()))
      continue;
    std::unique_ptr<CItem> copy = created && m_CreatedBoxes[k] ? m_CreatedBoxes[k]->CopyCreated() : item->Duplicate();
    auto* box = static_cast<CItemScheduleEvent*>(copy.get());
    // The summary is looked up only for a log that shows it.
    if (CLog::c_Mask & CLog::LOG_DEBUG)
    {
      const char* summary =
          component->m_Component ? icalcomponent_get_summary(component->m_Component.get()) : nullptr;
      CLog::DebugArgs(L"Event: %s (%i,%i,%i,%i)", wxString::FromUTF8(summary ? summary : ""), rect.x, rect.y,
                      rect.width, rect.height);
    }
    box->Place(rect, looks, m_EventTextMargins, component, date, created && m_CreatedBoxes[k]);
    group->AddItem(std::move(copy));

    // The link button is 12 pixels high, so a box no taller than that gets none.
    if (!showIcons || rect.height <= 12)
      continue;
    icalproperty* url =
        component->m_Component ? icalcomponent_get_first_property(component->m_Component.get(), ICAL_URL_PROPERTY)
                               : nullptr;
    const char* address = url ? icalproperty_get_url(url) : nullptr;
    if (!address || !*address)
      continue;
    auto button = std::make_unique<CItemButton>(m_Skin, m_Window);
    const wxString target = wxString::FromUTF8(address);
    wxString tooltip = target;
    button->m_Element = L"internal.button.globe";
    // The button sits in the lower right corner with one pixel to spare: in a box at x = 10 that
    // is 80 wide it covers 77 to 88, and the box ends at 89.
    button->Set(L"x1", wxString::Format(L"%i", rect.x + rect.width - 13));
    button->Set(L"y1", wxString::Format(L"%i", rect.y + rect.height - 13));
    button->Set(L"w", L"12");
    button->Set(L"h", L"12");
    button->m_ID = L"linkbutton";
    // Only the tooltip uses the cleaned text; the action below gets the address as the event holds
    // it.
    button->m_Tooltip = CUtil::CleanText(tooltip, true);
    button->Create(false);
    button->CalculateWidth();
    button->CalculateHeight();
    button->CalculateX(rect.width, nullptr);
    button->CalculateY(rect.height, nullptr);
    button->Initialize(rect.GetSize());
    auto* action = new Action();
    action->name = L"Global_LaunchUrl";
    action->arguments.Add(target);
    button->SetLeftAction(action);
    group->AddItem(std::move(button));
  }
}
