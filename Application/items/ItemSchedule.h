// CItemSchedule: the day and week schedule item: a weekday header, an
// all-day area and a vertically scrolled grid of time rows with the day
// columns, timed events as boxes in the grid and all-day events in the
// all-day area. Owned by its window; GUI thread only.
#pragma once

#include <climits>
#include <map>
#include <memory>
#include <vector>

#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include "items/EventPosition.h"
#include "items/ItemScheduleEvent.h"
#include "skin/AppearanceContainer.h"
#include "windows/Item.h"
#include "windows/ItemGroupScroll.h"
#include "windows/WindowTypes.h"

// The parts of the schedule whose template items the skin gives.
enum eSchedule
{
  SCHEDULE_WEEKDAY_NORMAL = 0,
  SCHEDULE_WEEKDAY_TODAY = 1,
  SCHEDULE_WEEKDAY_WEEKEND = 2,
  SCHEDULE_TIME_NORMAL = 3,
  SCHEDULE_TIME_NOW = 4,
  SCHEDULE_ALLDAY_TITLE = 5,
  SCHEDULE_ALLDAY_NORMAL = 6,
  SCHEDULE_ALLDAY_TODAY = 7,
  SCHEDULE_ALLDAY_WEEKEND = 8,
  SCHEDULE_GRID_ODD = 9,
  SCHEDULE_GRID_ODD_TODAY = 10,
  SCHEDULE_GRID_ODD_WEEKEND = 11,
  SCHEDULE_GRID_EVEN = 12,
  SCHEDULE_GRID_EVEN_TODAY = 13,
  SCHEDULE_GRID_EVEN_WEEKEND = 14,
  SCHEDULE_CURRENT_TIME = 15,
  SCHEDULE_EVENT = 16  // the event box template: one CItemScheduleEvent
};

// Part -> its template items.
using CScheduleItems = std::map<eSchedule, std::vector<std::unique_ptr<CItem>>>;

class CalendarComponent;

// One line of an event box's text with the box's top and bottom text
// margins (the second and fourth of `margins`), in pixels: the last of
// `looks` whose element draws text sets the line. 0 without a skin or such
// a look. The month calendar's boxes and the schedule's share it.
int EventBoxLineHeight(CSkin* skin, const CAppearanceItemArray& looks, const wxArrayInt& margins);

class CItemSchedule : public CItem
{
 public:
  CItemSchedule(CSkin* skin, CWindowContainer* window);
  // The copy gets its own, empty scroll groups.
  explicit CItemSchedule(const CItemSchedule* other);
  // Deletes the template items, then both groups.
  ~CItemSchedule() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Also stores the day count in the window's schedule day count.
  void Create(bool reload) override;
  void Initialize(const wxSize& windowSize) override;
  void AddTooltips() override;
  void ClearTooltips() override;
  TooltipClient* GetToolTip(const wxPoint& point) override;
  wxRect Draw(wxImage& target, bool all) override;
  eEventResult OnMouseMove(wxMouseEvent& event) override;
  eEventResult OnLeftDown(wxMouseEvent& event) override;
  eEventResult OnLeftUp(wxMouseEvent& event) override;
  eEventResult OnLeftDoubleClick(wxMouseEvent& event) override;
  eEventResult OnMouseWheel(wxMouseEvent& event) override;
  eEventResult OnKeyUp(wxKeyEvent& event) override;
  wxMenu* GetContextMenu(const wxPoint& point, wxString& title) override;
  void SetLayer(DrawLayer* layer) override;
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;
  // The next minute after the last layout: the current-time marker and row
  // stand where that layout's minute put them.
  wxDateTime NextTimedChange() const override { return m_LaidOutUntil; }
  // A change to the days the last layout showed, or to tasks that days show.
  bool ShowsChange(const CStoreChange& change) const override;

  // An empty list is ignored; otherwise it replaces the part's items.
  void SetItems(eSchedule part, std::vector<std::unique_ptr<CItem>> items);
  // Null when the part has none.
  std::vector<std::unique_ptr<CItem>>* GetItems(eSchedule part);
  // Removes the items a drag in progress made; the drag mode stays until
  // the release.
  void DeleteDragItems();
  // Makes the drag box and its two time labels in the grid group (true) or
  // the all-day group.
  void CreateDragItems(bool inGrid);
  // Lays the drag items out for the new start and end.
  void RepositionDragItems();
  // The times of a rectangle in grid content coordinates; false (times
  // untouched) outside the day columns. The width is not used.
  bool RectToStartAndEndTimes(const wxRect& rect, wxDateTime& start, wxDateTime& end);
  // The grid content rectangle of a range, from the times of day only.
  wxRect StartAndEndTimesToRect(const wxDateTime& start, const wxDateTime& end);
  // A window y snapped to the row snap step, in grid content coordinates.
  int SnappedY(int windowY);
  // A group's rectangle for presses and wheel turns: 5 pixels past its
  // right edge still count as the group's.
  static wxRect Widened(const wxRect& rect) { return wxRect(rect.x, rect.y, rect.width + 5, rect.height); }
  // Gives every record its column and span among those it overlaps (by
  // time, or by whole days in date mode); the number of columns, at least 1.
  static int CheckEventOverlap(CEventPositionArray& records, bool dateMode);

  // Geometry. Midnight of the first shown day.
  wxDateTime GetFirstDay();
  // Window point <-> grid point measured from the top of the first row.
  wxPoint MapToGrid(wxPoint point);
  wxPoint MapFromGrid(wxPoint point);
  int MinsToHeight(int minutes);
  int HeightToMins(int pixels);
  // The hours the grid shows: 0..23 and start + 1..24.
  void GetHours(int& startHour, int& endHour);

  // The day's timed records go to `timed`, its all-day ones to `allDay`
  // (once for an occurrence that spans several shown days).
  void GatherEvents(const wxDateTime& day, CEventPositionArray& timed, CEventPositionArray& allDay);
  void CreateAllDayEvents(CEventPositionArray& records, int laneHeight, int dayWidth);
  // `minHeight`: the least box height in pixels.
  void CreateTimedEvents(CEventPositionArray& records, int left, int columnWidth, int minHeight = 0);
  // One box per event box template, in group content coordinates, and a
  // link button over its corner when the event has a URL.
  void CreateEvent(CItemGroupScroll* group, CalendarComponent* component, const wxRect& rect,
                   const wxDateTime& date);

  // Hands a mouse event to the grid group; a scroll it makes is the
  // person's chosen place.
  eEventResult ToGrid(eEventResult (CItemGroupScroll::*handler)(wxMouseEvent&), wxMouseEvent& event);
  // The grid's place, whether the person chose it and the first day it
  // belongs to outlive the item with the window manager, for the schedule
  // of the same skin window and id that a full refresh makes in its stead;
  // nothing is kept without autoscroll (the settings keep that place) or
  // without a window manager. TakeKeptPlace goes before the first draw's
  // scroll.
  void TakeKeptPlace();
  void KeepPlace();

  // Shows the "now" part's labels on the rows that begin at most 59 minutes
  // before `nowMinutes` (minutes of the day) and the normal part's on the
  // others (everywhere, when the skin has no "now" part); true when a label
  // came or went.
  bool ShowNowLabels(int nowMinutes);

  // Lays a template item out in the cell and draws it there.
  void DrawItem(CItem* item, const wxRect& cell, wxImage& target);
  // The day (and in the grid the row's time) under a window point; invalid
  // outside both areas and the shown days.
  wxDateTime GetHitDate(const wxPoint& point);
  // 0 no box, 1 the move zone (top), 2 the resize zone (bottom of a timed
  // box), 3 the rest of the box.
  int IsOverEvent(wxPoint point, CItemScheduleEvent*& box);

  // The height in pixels of one line of the event boxes' text with the
  // text's top and bottom margins: the least height of a box and an all-day
  // lane, so a short event or a full band still shows its title. 0 when the
  // event area draws no text.
  int EventLineHeight();
  // The divisors and counts as the layout uses them: rows, row minutes and
  // days at least 1, and no more days than a month has.
  int RowHeight() const;
  int RowDuration() const;
  int DayCount() const;
  static constexpr int c_MaxDays = 31;

  // Fields the skin readers set.
  int m_WeekdayHeight = 20;  // "weekdayarea.h"
  int m_TimeWidth = 30;      // "timearea.w"
  int m_RowHeight = 30;      // "timearea.h"
  int m_RowDuration = 60;    // "timearea.duration", minutes
  int m_TimeTopMargin = 0;
  int m_TimeBottomMargin = 0;
  int m_DayCount = 1;                    // "daycount"
  int m_TodayPosition = 1;               // "todayposition"
  int m_AllDayMinHeight = 10;            // "alldayarea.eventminheight"
  int m_AllDayMaxHeight = 20;            // "alldayarea.eventmaxheight"
  int m_AllDayAreaMaxHeight = 50;        // "alldayarea.maxheight"
  int m_AllDayAreaPreferredHeight = 20;  // "alldayarea.preferredheight"
  int m_EventMinLength = 10;             // "eventarea.eventminheight", minutes
  // During a layout: each event box template as Create(false) leaves it,
  // copied for every box (null for a template that is no event box).
  std::vector<std::unique_ptr<CItemScheduleEvent>> m_CreatedBoxes;
  int m_DayWidth = 0;                    // computed at layout
  CScheduleItems m_Items;
  wxString m_BarElement;
  wxArrayInt m_BarMargins;  // four
  eScaling m_BarScaling = SCALING_NONE;
  wxString m_ThumbElement;
  wxArrayInt m_ThumbMargins;  // four
  eScaling m_ThumbScaling = SCALING_NONE;
  bool m_ShowScrollBarAlways = false;
  bool m_AutoScroll = true;
  wxArrayInt m_EventTextMargins;  // four
  wxDateTime m_LastAutoScroll;  // the markers' last move (and the grid's, while it follows now)
  // The first shown day the grid's place belongs to (invalid before the
  // first draw), and whether the person scrolled the grid since those days
  // were first shown: a place they chose holds until other days are shown.
  wxDateTime m_ScrolledFor;
  bool m_PlaceChosen = false;
  wxDateTime m_LaidOutUntil;  // the start of the minute after the last layout
  // The time labels' copies in the grid: the row's first minute of the day,
  // whether the copy is of the "now" part and whether its template shows.
  // Each row holds the copies of both parts; ShowNowLabels shows one part.
  struct RowLabel
  {
    CItem* item;
    int rowStart;
    bool nowPart;
    bool shown;
  };
  std::vector<RowLabel> m_TimeLabels;
  // The local days (CCalendarManager::LocalDayNumber) the last layout
  // showed, first and last; every day before the first layout.
  int m_ShownFirstDay = INT_MIN;
  int m_ShownLastDay = INT_MAX;
  std::unique_ptr<CItemGroupScroll> m_GridGroup;    // id "Grid"
  std::unique_ptr<CItemGroupScroll> m_AllDayGroup;  // id "AllDay"
  CAppearanceContainer m_Appearances;               // "eventarea." keys; the box is number 0
  double m_SnapStep = 0.0;                          // pixels per row snap

  // Drag state.
  enum eDragMode
  {
    DRAG_NONE = 0,
    DRAG_MOVE = 1,
    DRAG_SIZE = 2  // create (no dragged box) or resize
  };
  bool m_Moved = false;  // the times changed since the press
  int m_DragMode = DRAG_NONE;
  wxPoint m_Anchor;  // window coordinates
  // The drag items belong to m_DragGroup while a drag is shown; null
  // otherwise.
  CItemGroupScroll* m_DragGroup = nullptr;
  CItem* m_DragBox = nullptr;
  CItem* m_StartLabel = nullptr;
  CItem* m_EndLabel = nullptr;
  wxDateTime m_OccurrenceStart;
  wxDateTime m_NewStart;
  wxDateTime m_NewEnd;
  wxDateTime m_PressDay;  // all-day drags: the day pressed; invalid otherwise
  CItemScheduleEvent* m_DraggedBox = nullptr;  // a child of one of the groups
};
