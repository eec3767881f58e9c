// The four day layouts of the calendar: each walk visits the shown days in
// order, computes each cell and hit-tests, adds tooltips, draws or gathers.
#include "items/ItemCalendar.h"

#include "config/Config.h"
#include "handlers/HostServices.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/ComponentFilter.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "windows/WindowTooltip.h"
#include "windows/RectUnion.h"

namespace
{
// Coordinate lists may be shorter than the month; a missing entry reads as 0, which puts that cell
// at the calendar's own edge.
int At(const wxArrayInt& list, size_t index)
{
  return index < list.GetCount() ? list[index] : 0;
}

// The week number shown for a date: moved by the user's week delta, and the
// 366th day of a year counts as the next year's first.
int WeekNumberOf(wxDateTime date, int delta)
{
  // The delta comes first, so the test for day 366 looks at the shifted date. With no delta, 31
  // December 2024 is day 366 and is asked about as 1 January 2025.
  date += wxDateSpan::Weeks(delta);
  if (date.GetDayOfYear() == 366)
    date += wxDateSpan::Days(1);
  return date.GetWeekOfYear(wxDateTime::Monday_First);
}

bool IsLastOfMonth(const wxDateTime& day)
{
  // The year matters for February: the 28th is the last day in 2023 but not in 2024.
  return day.GetDay() == wxDateTime::GetNumberOfDays(day.GetMonth(), day.GetYear());
}
}  // namespace

// Every action goes through the same walk of a layout, so drawing, hit-testing and tooltips share
// one cell computation. The image is needed for drawing and the point for hit-testing; the other
// actions may pass null.
CItemCalendar::EnumResult CItemCalendar::EnumDays(eItemAction action, wxImage* image, const wxPoint* point)
{
  switch (m_Layout)
  {
    case LAYOUT_GRID:
      return EnumDaysGrid(action, image, point);
    case LAYOUT_HORIZONTAL:
      return EnumDaysHorizontal(action, image, point, false);
    case LAYOUT_VERTICAL:
      return EnumDaysHorizontal(action, image, point, true);
    case LAYOUT_FREE:
      return EnumDaysFree(action, image, point);
    // An unknown layout yields an empty result, which HitTest reports as no day.
    default:
      return EnumResult();
  }
}

wxDateTime CItemCalendar::HitTest(const wxPoint& point)
{
  // Days that the grid walk skips, such as hidden days of other months, are no hits either.
  // Callers must test the returned date with IsValid.
  EnumResult result = EnumDays(ACTION_HIT_TEST, nullptr, &point);
  return result.hit ? result.date : wxDateTime();
}

wxDateTime CItemCalendar::GetFirstDrawnDate()
{
  return FirstDrawnDateFor(GetDisplayDate(m_MonthOffset, m_AbsoluteMonth));
}

wxDateTime CItemCalendar::FirstDrawnDateFor(const wxDateTime& shown)
{
  wxDateTime day = shown;
  // An invalid month is handed back as it is, so callers have to check the result before counting
  // from it.
  if (!day.IsValid())
    return day;
  // Today's week stands in the row after the rows before, whatever month
  // is shown. Counted in calendar days: elapsed time would lose a week
  // across a daylight-saving change and round towards a shown month that
  // lies ahead of today.
  if (m_KeepTodayInPlace)
    day = CClock::Today();
  const int first = m_Window ? Settings().FirstWeekday() : 1;
  const int weekday = static_cast<int>(day.GetWeekDay());
  // Steps back to the start of the week. With Monday (1) first and a Sunday (0), (0 - 1) % 7 is
  // -1, plus 7 is 6, so six days back. Without the added 7 the negative remainder would step
  // forward instead.
  day -= wxDateSpan::Days(((weekday - first) % 7 + 7) % 7);
  // Each row before is one week: two rows start the grid 14 days earlier.
  if (m_RowsBefore != 0)
    day -= wxDateSpan::Days(7 * m_RowsBefore);
  return day;
}

std::vector<wxDateTime> CItemCalendar::GetShownDays()
{
  return DaysShownFor(GetDisplayDate(m_MonthOffset, m_AbsoluteMonth));
}

std::vector<wxDateTime> CItemCalendar::DaysShownFor(const wxDateTime& shown)
{
  std::vector<wxDateTime> days;
  if (!shown.IsValid())
    return days;
  // Stepped as the walks step, so that each day is the same time the walk
  // asks about.
  if (m_Layout == LAYOUT_GRID)
  {
    // Six weeks hold any month whatever weekday it starts on, so without extra rows this gives 42
    // days. Days of other months are included even where the grid walk leaves them out.
    const int dayRows = 6 + m_RowsBefore + m_RowsAfter;
    wxDateTime day = FirstDrawnDateFor(shown);
    for (int i = 0; day.IsValid() && i < 7 * dayRows; ++i, day += wxDateSpan::Days(1))
      days.push_back(day);
    return days;
  }
  wxDateTime day = shown;
  // Stops as soon as the next day is a first, so starting from 1 April gives 30 days. The limit of
  // 31 ends the loop in a month of full length.
  for (int i = 0; i < 31; ++i)
  {
    days.push_back(day);
    day += wxDateSpan::Days(1);
    if (day.GetDay() == 1)
      break;
  }
  return days;
}

CItemCalendar::GridGeometry CItemCalendar::GetGridGeometry()
{
  GridGeometry grid;
  const bool header = m_Appearances.HasAppearance(CALENDAR_WEEKDAYS);
  const bool weekNumbers = m_Appearances.HasAppearance(CALENDAR_WEEKNUMS);
  const int W = m_Rect.width, H = m_Rect.height;
  const int dayRows = 6 + m_RowsBefore + m_RowsAfter;
  // With a header, week numbers and no extra rows the grid has 7 rows and 8 columns, and the first
  // day cell is at row 1, column 1.
  grid.rows = dayRows + (header ? 1 : 0);
  grid.cols = 7 + (weekNumbers ? 1 : 0);
  grid.firstDayColumn = weekNumbers ? 1 : 0;
  grid.firstDayRow = header ? 1 : 0;
  // Negative row counts can leave the grid without a day row: no cells then,
  // rather than dividing by zero.
  if (dayRows < 1)
    return grid;
  // A week-number column with its own width is taken off first: 300 pixels less 20 leave 280 / 7 =
  // 40 for each day. Without one, all eight columns get 300 / 8 = 37, and the 4 pixels left over
  // stay unused at the right.
  if (weekNumbers && m_WeekNumberWidth > 0)
  {
    grid.firstColumn = m_WeekNumberWidth;
    grid.column = (W - m_WeekNumberWidth) / (grid.cols - 1);
  }
  else
    grid.firstColumn = grid.column = W / grid.cols;
  // The same rule for the heights: the header's own height first, or else an equal share for all
  // rows.
  if (header && m_WeekdayHeight > 0)
  {
    grid.firstRow = m_WeekdayHeight;
    grid.row = (H - m_WeekdayHeight) / (grid.rows - 1);
  }
  else
    grid.firstRow = grid.row = H / grid.rows;
  // A calendar too small for one pixel per cell is not valid. The users of this geometry must
  // check the flag before dividing by a cell's size or drawing.
  grid.valid = grid.column >= 1 && grid.row >= 1;
  return grid;
}

wxRect CItemCalendar::GetFirstDayRect()
{
  // The grid's own first day cell: a header row or week-number column shown
  // without a size of its own takes a cell's share, as the grid draws it.
  const GridGeometry grid = GetGridGeometry();
  // An empty rectangle means there are no cells; the drag code tests width and height for this
  // before it divides by them.
  if (!grid.valid)
    return wxRect();
  return wxRect(m_Rect.x + CalcX(grid.firstDayColumn, grid.firstColumn, grid.column),
                m_Rect.y + CalcY(grid.firstDayRow, grid.firstRow, grid.row), grid.column, grid.row);
}

CItemCalendar::EnumResult CItemCalendar::EnumDaysGrid(eItemAction action, wxImage* image, const wxPoint* point)
{
  EnumResult result;
  const bool header = m_Appearances.HasAppearance(CALENDAR_WEEKDAYS);
  const bool weekNumbers = m_Appearances.HasAppearance(CALENDAR_WEEKNUMS);
  const bool otherDays = m_Appearances.HasAppearance(CALENDAR_EXDAYS);
  const int X = m_Rect.x, Y = m_Rect.y;
  const GridGeometry grid = GetGridGeometry();
  if (!grid.valid)
    return result;
  const int rows = grid.rows, cols = grid.cols;
  const int firstColumn = grid.firstColumn, column = grid.column, firstRow = grid.firstRow, row = grid.row;

  const wxDateTime shown = GetDisplayDate(m_MonthOffset, m_AbsoluteMonth);
  if (!shown.IsValid())
    return result;
  const wxString skin = SkinName(), window = WindowName();
  const int firstWeekday = m_Window ? Settings().FirstWeekday() : 1;
  // The same start that OnLeftUp counts from, so a cell's offset and the day drawn in it agree.
  wxDateTime day = GetFirstDrawnDate();
  const int firstDayColumn = grid.firstDayColumn;
  const int firstDayRow = grid.firstDayRow;
  // Year and month in one number that sorts by time: December 2024 is 202411 and January 2025 is
  // 202500. Comparing months alone would go wrong at the turn of the year.
  const int shownKey = shown.GetYear() * 100 + static_cast<int>(shown.GetMonth());

  if (action == ACTION_DRAW && header)
  {
    CAppearanceItemArray looks = m_Appearances.GetAppearances(CALENDAR_WEEKDAYS);
    int weekday = firstWeekday;
    for (int c = firstDayColumn; c < cols; ++c)
    {
      const wxString name = CUtil::GetWeekdayName(weekday, m_ShortWeekdays, m_FirstLetterOnly, true);
      const wxRect cell(X + CalcX(c, firstColumn, column), Y, column, firstRow);
      result.rect = UniteRects(result.rect, DrawItems(name, weekday + 1, *image, looks, cell));
      // Wraps from Saturday (6) to Sunday (0), so a week starting on Monday ends with Sunday.
      weekday = (weekday + 1) % 7;
    }
  }
  if (action == ACTION_DRAW && weekNumbers)
  {
    CAppearanceItemArray looks = m_Appearances.GetAppearances(CALENDAR_WEEKNUMS);
    const int delta = m_Window ? Settings().WeekNumberDelta() : 0;
    wxDateTime numberDate = day;
    wxDateTime rowDate = day;
    for (int r = firstDayRow; r < rows; ++r)
    {
      const int week = WeekNumberOf(numberDate, delta);
      const wxRect cell(X, Y + CalcY(r, firstRow, row), firstColumn, row);
      result.rect = UniteRects(result.rect, DrawItems(wxString::Format("%i", week), week, *image, looks, cell));
      numberDate += wxDateSpan::Days(7);
      rowDate += wxDateSpan::Days(7);
      // Unless following days are shown, the numbers stop when the next row starts outside the
      // shown month. For April 2024 with Monday first, the rows start on 1, 8, 15, 22 and 29
      // April; the next is 6 May, so five numbers are drawn.
      if (!(otherDays && m_ShowNextDays) && rowDate.GetMonth() != shown.GetMonth())
        break;
    }
  }

  CWindowTooltip* tooltip = action == ACTION_TOOLTIPS ? TooltipWindow() : nullptr;
  const bool boxes = action == ACTION_LAYOUT && GetItems(CALENDAR_EVENTTEXT);
  CEventPositionArray positions;
  for (int r = firstDayRow; r < rows; ++r)
  {
    const wxDateTime rowStart = day;
    // The day advances in the loop header, so the continue statements below skip a cell without
    // losing step with the dates.
    for (int c = firstDayColumn; c < cols; ++c, day += wxDateSpan::Days(1))
    {
      const wxRect cell(X + CalcX(c, firstColumn, column), Y + CalcY(r, firstRow, row), column, row);
      const int dayKey = day.GetYear() * 100 + static_cast<int>(day.GetMonth());
      // A day of another month needs the CALENDAR_EXDAYS appearance and also the switch for its
      // side, earlier or later. A skipped day is not drawn, gathered, given a tooltip or hit.
      if (dayKey != shownKey)
      {
        if (!otherDays)
          continue;
        if (dayKey > shownKey && !m_ShowNextDays)
          continue;
        if (dayKey < shownKey && !m_ShowPreviousDays)
          continue;
      }
      switch (action)
      {
        case ACTION_DRAW:
          DrawDay(day, shown, *image, cell);
          result.rect = UniteRects(result.rect, cell);
          break;
        case ACTION_LAYOUT:
          // Events are gathered even when no boxes are wanted; null then stands for the list of
          // positions.
          GatherEvents(day, boxes ? &positions : nullptr);
          break;
        case ACTION_TOOLTIPS:
          if (tooltip)
            m_DayTooltips.push_back({cell, day});
          break;
        case ACTION_HIT_TEST:
          if (point && cell.Contains(*point))
          {
            CLog::DateTime(16, "Hit Date:", day, false);
            result.hit = true;
            result.date = day;
            return result;
          }
          break;
      }
    }
    // Done once the whole row has been gathered, with the row's first day and first cell as the
    // origin. Cells skipped at the start of the row still count, since rowStart is taken before
    // them.
    if (boxes)
      LayOutGroup(rowStart, positions,
                  wxRect(X + CalcX(firstDayColumn, firstColumn, column), Y + CalcY(r, firstRow, row), column, row), 6,
                  false);
  }
  // Comes after all the cells, so what it draws lies over them.
  if (action == ACTION_DRAW)
    result.rect = UniteRects(result.rect, DrawAllDays(*image, false));
  return result;
}

CItemCalendar::EnumResult CItemCalendar::EnumDaysHorizontal(eItemAction action, wxImage* image,
                                                            const wxPoint* point, bool vertical)
{
  EnumResult result;
  const bool header = m_Appearances.HasAppearance(CALENDAR_WEEKDAYS);
  const bool weekNumbers = m_Appearances.HasAppearance(CALENDAR_WEEKNUMS);
  const int X = m_Rect.x, Y = m_Rect.y, W = m_Rect.width, H = m_Rect.height;
  // Along the row (or column) every day gets 1/31; across it the header
  // takes its share and the days the rest.
  const int along = (vertical ? H : W) / 31;
  const int across = vertical ? W : H;
  const int headerSize = vertical ? m_WeekdayWidth : m_WeekdayHeight;
  int headerExtent = 0, dayExtent = across;
  if (header)
  {
    // A header with its own size leaves the rest to the days; one without splits the space in
    // half, so a height of 50 gives 25 to each.
    if (headerSize > 0)
    {
      headerExtent = headerSize;
      dayExtent = across - headerSize;
    }
    else
      headerExtent = dayExtent = across / 2;
  }
  // Also reached when the header's own size uses up all the space: there is no room for days, and
  // nothing is drawn or hit.
  if (along < 1 || dayExtent < 1)
    return result;

  const wxDateTime shown = GetDisplayDate(m_MonthOffset, m_AbsoluteMonth);
  if (!shown.IsValid())
    return result;
  const wxString skin = SkinName(), window = WindowName();
  const int firstWeekday = m_Window ? Settings().FirstWeekday() : 1;
  const int delta = m_Window ? Settings().WeekNumberDelta() : 0;
  CWindowTooltip* tooltip = action == ACTION_TOOLTIPS ? TooltipWindow() : nullptr;
  CAppearanceItemArray weekdayLooks = m_Appearances.GetAppearances(CALENDAR_WEEKDAYS);
  CAppearanceItemArray weekLooks = m_Appearances.GetAppearances(CALENDAR_WEEKNUMS);
  const bool boxes = action == ACTION_LAYOUT && GetItems(CALENDAR_EVENTTEXT);
  CEventPositionArray positions;
  // Stays the same for the whole walk: the boxes are laid out from the first day's cell plus a day
  // index.
  const wxRect firstCell = vertical ? wxRect(X + headerExtent, Y, dayExtent, along)
                                    : wxRect(X, Y + headerExtent, along, dayExtent);

  wxDateTime day = shown;
  for (int i = 0; i < 31; ++i)
  {
    const wxRect cell = vertical ? wxRect(X + headerExtent, Y + i * along, dayExtent, along)
                                 : wxRect(X + i * along, Y + headerExtent, along, dayExtent);
    const wxRect headerCell = vertical ? wxRect(X, Y + i * along, headerExtent, along)
                                       : wxRect(X + i * along, Y, along, headerExtent);
    switch (action)
    {
      case ACTION_HIT_TEST:
        // Only the day's cell counts; a point on the weekday header belongs to no day.
        if (point && cell.Contains(*point))
        {
          result.hit = true;
          result.date = day;
          return result;
        }
        break;
      case ACTION_TOOLTIPS:
        if (tooltip)
          m_DayTooltips.push_back({cell, day});
        break;
      case ACTION_DRAW:
      {
        const int weekday = static_cast<int>(day.GetWeekDay());
        if (header)
        {
          const wxString name = CUtil::GetWeekdayName(weekday, m_ShortWeekdays, m_FirstLetterOnly, true);
          result.rect = UniteRects(result.rect, DrawItems(name, weekday + 1, *image, weekdayLooks, headerCell));
        }
        // Numbers every day, or only the first day of each week with m_FirstDayOnly. The other two
        // flags drop the number on the first and last day of the month, even if that day starts a
        // week.
        if (weekNumbers && (!m_FirstDayOnly || weekday == firstWeekday) &&
            !(m_IgnoreFirstDay && day.GetDay() == 1) && !(m_IgnoreLastDay && IsLastOfMonth(day)))
        {
          const int week = WeekNumberOf(day, delta);
          wxRect rect = cell;
          // The number shares the day's cell, so the first appearance's offset is what moves it
          // aside; fewer than two entries mean no shift.
          if (!weekLooks.IsEmpty() && weekLooks[0]->offset.GetCount() >= 2)
            rect.Offset(weekLooks[0]->offset[0], weekLooks[0]->offset[1]);
          DrawItems(wxString::Format("%i", week), week, *image, weekLooks, rect);
        }
        // Drawn after the week number, so where the two overlap the day lies on top.
        DrawDay(day, shown, *image, cell);
        result.rect = UniteRects(result.rect, cell);
        break;
      }
      case ACTION_LAYOUT:
        GatherEvents(day, boxes ? &positions : nullptr);
        // Unlike the grid, which lays out a row at a time, this runs after every day, always from
        // the first shown day and with i as the index of the current one.
        if (boxes)
          LayOutGroup(shown, positions, firstCell, i, vertical);
        break;
    }
    day += wxDateSpan::Days(1);
    // The next day being a first means the month is over, so shorter months leave the loop early.
    if (day.GetDay() == 1)
      break;
  }
  if (action == ACTION_DRAW)
    result.rect = UniteRects(result.rect, DrawAllDays(*image, false));
  return result;
}

CItemCalendar::EnumResult CItemCalendar::EnumDaysFree(eItemAction action, wxImage* image, const wxPoint* point)
{
  EnumResult result;
  const int X = m_Rect.x, Y = m_Rect.y;
  int width = m_DayWidth, height = m_DayHeight;
  CAppearanceItemArray dayLooks = m_Appearances.GetAppearances(CALENDAR_DAYS);
  if (!dayLooks.IsEmpty())
  {
    // A size of zero is taken from the text "00" in the first day appearance, so one- and
    // two-digit days get cells of the same size. Only the missing dimension is filled in.
    const wxSize measured = GetElementSize(m_Skin, dayLooks[0], "00");
    if (height == 0)
      height = measured.y;
    if (width == 0)
      width = measured.x;
  }
  // With no day appearance to measure and no size set, width and height are still zero, and the
  // walk ends without a cell.
  if (width < 1 || height < 1)
    return result;
  const wxDateTime shown = GetDisplayDate(m_MonthOffset, m_AbsoluteMonth);
  if (!shown.IsValid())
    return result;
  CWindowTooltip* tooltip = action == ACTION_TOOLTIPS ? TooltipWindow() : nullptr;
  CAppearanceItemArray weekdayLooks = m_Appearances.GetAppearances(CALENDAR_WEEKDAYS);
  const bool boxes = action == ACTION_LAYOUT && GetItems(CALENDAR_EVENTTEXT);
  CEventPositionArray positions;

  wxDateTime day = shown;
  for (size_t i = 0; i < 31; ++i)
  {
    // The list holds x and y in turn, relative to the calendar: the third day (i = 2) uses entries
    // 4 and 5.
    const wxRect cell(X + At(m_Coords, 2 * i), Y + At(m_Coords, 2 * i + 1), width, height);
    switch (action)
    {
      case ACTION_HIT_TEST:
        // Cells placed freely may overlap; the earliest day then wins, as the walk returns at the
        // first hit.
        if (point && cell.Contains(*point))
        {
          result.hit = true;
          result.date = day;
          return result;
        }
        break;
      case ACTION_TOOLTIPS:
        if (tooltip)
          m_DayTooltips.push_back({cell, day});
        break;
      case ACTION_DRAW:
        // Weekday names appear only if they have coordinates of their own, since there is no
        // header row to hold them here.
        if (!m_WeekdayCoords.IsEmpty())
        {
          const int weekday = static_cast<int>(day.GetWeekDay());
          const wxString name = CUtil::GetWeekdayName(weekday, m_ShortWeekdays, m_FirstLetterOnly, true);
          // Same pairing as for the days, and the same size as a day's cell.
          const wxRect label(X + At(m_WeekdayCoords, 2 * i), Y + At(m_WeekdayCoords, 2 * i + 1), width, height);
          result.rect = UniteRects(result.rect, DrawItems(name, weekday + 1, *image, weekdayLooks, label));
        }
        DrawDay(day, shown, *image, cell);
        break;
      case ACTION_LAYOUT:
        GatherEvents(day, boxes ? &positions : nullptr);
        // Each day is a group of its own with its own cell as the origin, because neighbouring
        // days need not lie next to each other in this layout.
        if (boxes)
          LayOutGroup(day, positions, cell, 1, true);
        break;
    }
    day += wxDateSpan::Days(1);
    if (day.GetDay() == 1)
      break;
  }
  if (action == ACTION_DRAW)
    result.rect = UniteRects(result.rect, DrawAllDays(*image, false));
  return result;
}
