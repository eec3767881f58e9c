// CItemCalendar: the month calendar item: a grid, a row or a column of one
// month's days, or days at free coordinates, each day cell dressed by its
// part's appearances and skin items and showing the day's events as icons
// or event boxes. Owned by its window; GUI thread only.
#pragma once

#include <climits>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "items/EventPosition.h"
#include "items/ItemScheduleEvent.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/ComponentFilter.h"
#include "model/ModelTypes.h"
#include "skin/AppearanceContainer.h"
#include "skin/CategoryLooksCache.h"
#include "windows/Item.h"
#include "windows/WindowTypes.h"

// The parts of a calendar; they index its skin items and its appearances.
enum eCalendarItems
{
  CALENDAR_DAYS = 0,
  CALENDAR_EXDAYS = 1,
  CALENDAR_WEEKENDS = 2,
  CALENDAR_EXWEEKENDS = 3,
  CALENDAR_TODAY = 4,
  CALENDAR_TODAYEVENTS = 5,
  CALENDAR_EVENTS = 6,
  CALENDAR_EXEVENTS = 7,
  CALENDAR_WEEKDAYS = 8,
  CALENDAR_WEEKNUMS = 9,
  CALENDAR_EVENTTEXT = 10  // the event box template
};

class CCalendarManager;
struct TooltipClient;

// One appearance waiting for the final pass of a draw, in its day cell.
struct DrawableCalendarItem
{
  wxString text;     // the day of the month
  int imageIndex = 0;
  std::unique_ptr<AppearanceItem> appearance;  // null once dropped
  wxRect cell;
  std::pair<int, int> cellKey;  // the appearance's layer, the day (of the year, or of a sample)
  int iconX = 0;
  int iconY = 0;
};

// Day key (year * 10000 + month index * 100 + day) -> the day's components.
using CComponentArrayMap = std::map<int, std::unique_ptr<CComponentArray>>;

// Part -> its skin items.
using CCalendarItems = std::map<eCalendarItems, std::vector<std::unique_ptr<CItem>>>;

class CItemCalendar : public CItem
{
 public:
  enum eLayout
  {
    LAYOUT_GRID = 0,
    LAYOUT_HORIZONTAL = 1,
    LAYOUT_VERTICAL = 2,
    LAYOUT_FREE = 3
  };

  CItemCalendar(CSkin* skin, CWindowContainer* window);
  explicit CItemCalendar(const CItemCalendar* other);
  // Deletes the parts' items, the event boxes and the drag item.
  ~CItemCalendar() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Also makes this item the editors' sample calendar.
  void Create(bool reload) override;
  void Initialize(const wxSize& windowSize) override;
  // Notes the day cells; their tooltips are made when first asked for.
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
  // The day's menu (or the event box's), also for a day without items when
  // `always`; fills the menu context. Null for none; the caller owns it.
  wxMenu* GetContextMenu(const wxPoint& point, wxString& title, bool always);
  void SetLayer(DrawLayer* layer) override;
  bool RedrawOnMonthChange() override;
  // A change to the days the last layout showed, or to tasks that days show.
  bool ShowsChange(const CStoreChange& change) const override;
  // Ahead of a redraw's draw turn, a slice of about 10 ms per call: each
  // event of the shown days gets its first-time work and its category looks,
  // the series' occurrences are listed on through the days a week at a
  // time, and then the shown days are asked of the store in one query whose
  // answer the next Initialize takes while it still serves (ShownAhead).
  // False once that answer is ready, or without a window.
  bool PrepareBuildStep() override;
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;

  // An empty list is ignored; otherwise it replaces the part's items.
  void SetItems(eCalendarItems part, std::vector<std::unique_ptr<CItem>> items);
  // Null when the part has none.
  std::vector<std::unique_ptr<CItem>>* GetItems(eCalendarItems part);
  // Ends a drag in progress.
  void DeleteDragItems();
  // Makes the drag item in the calendar's draw layer.
  void CreateDragItem();
  // Snaps the drag item to the day cell under the point; true when it moved.
  bool RepositionDragItem(const wxPoint& point);
  // Draws a day cell with that day number as a day carrying an item of the
  // category ("" = none) would be drawn.
  void DrawSampleDay(wxImage& target, int day, wxSize size, const wxString& category);

  enum eItemAction
  {
    ACTION_HIT_TEST = 0,
    ACTION_TOOLTIPS = 1,
    ACTION_DRAW = 2,
    ACTION_LAYOUT = 4
  };
  // What one walk over the shown days gives back.
  struct EnumResult
  {
    bool hit = false;
    wxDateTime date;  // the day hit
    wxRect rect;      // union of what was drawn
  };
  EnumResult EnumDays(eItemAction action, wxImage* image, const wxPoint* point);
  EnumResult EnumDaysGrid(eItemAction action, wxImage* image, const wxPoint* point);
  EnumResult EnumDaysHorizontal(eItemAction action, wxImage* image, const wxPoint* point, bool vertical);
  EnumResult EnumDaysFree(eItemAction action, wxImage* image, const wxPoint* point);
  // The day under the point; invalid for none.
  wxDateTime HitTest(const wxPoint& point);
  // The grid layout's column and row sizes; not valid when a cell would
  // have no width or height.
  struct GridGeometry
  {
    bool valid = false;
    int cols = 0, rows = 0;                   // with the week-number column and header row
    int firstColumn = 0, column = 0;          // widths
    int firstRow = 0, row = 0;                // heights
    int firstDayColumn = 0, firstDayRow = 0;  // indexes of the first day cell
  };
  GridGeometry GetGridGeometry();
  // The grid's first day cell as the grid lays it out; empty when the grid
  // has no cells.
  wxRect GetFirstDayRect();
  wxDateTime GetFirstDrawnDate();
  // The first day the grid draws when `shown` is the month shown.
  wxDateTime FirstDrawnDateFor(const wxDateTime& shown);
  static int CalcX(int n, int first, int step) { return n <= 0 ? 0 : first + step * (n - 1); }
  static int CalcY(int n, int first, int step) { return n <= 0 ? 0 : first + step * (n - 1); }
  static int DayKey(const wxDateTime& day);

  // With a positions list, also records the day's occurrences that are not
  // listed yet (one record for an occurrence over several days).
  void GatherEvents(const wxDateTime& day, CEventPositionArray* positions = nullptr);
  // One event box per record over a group of days that starts at `first`
  // in `cell`; `last` is the index of the group's last day, `vertical` says
  // the days run downwards.
  void CreateScheduleEvents(const wxDateTime& first, CEventPositionArray& positions, const wxRect& cell, int lanes,
                            int last, bool vertical);
  // The boxes of one occurrence, one per template of the event box part.
  void CreateEvent(CalendarComponent* component, const wxRect& box, const wxDateTime& start);
  // One line of the event boxes' text with its top and bottom margins, in
  // pixels; 0 when the boxes draw no text.
  int EventLineHeight();
  // Where the day looks draw a day's number in `cell`; empty when they
  // draw no text.
  wxRect DayNumberRect(const wxRect& cell);
  // Draws how many more items each day holds than its boxes show.
  wxRect DrawMoreMarks(wxImage& target);
  // Lanes and boxes for a group's records; empties the list.
  void LayOutGroup(const wxDateTime& first, CEventPositionArray& positions, const wxRect& cell, int last,
                   bool vertical);
  CComponentArray GetComponentsForDay(const wxDateTime& day);
  // The item's category looks in a day cell, made once until the skin's
  // categories, the category mode or the store change.
  const COwnedAppearanceItems& CategoryLooks(CalendarComponent* component);
  // Before a draw: hears the store of the context, and has the kept looks
  // follow the skin's categories.
  void FollowCategoryLooks();
  // After a draw: the months beside the one shown are prepared ahead of a
  // step, in slices on a one-shot timer, so that the records' first-time
  // work and their category looks are ready when a step shows them (the
  // next month's series' occurrences too). Nothing is started when that is
  // under way or done for the month shown, or when a step does not change
  // the days.
  void PrepareBesideShown();
  // One slice of that work, of about 10 ms; false once nothing is left or
  // nothing was started.
  bool PrepareSlice();
  // Any change of the store may change an item's categories or times, or
  // free a record whose address a new one takes: the kept looks and the
  // records a preparation holds go, and the next draw prepares again, or,
  // for a change the calendar does not show (which brings no draw), a
  // turn after the notice.
  void OnStoreChanged();
  // PrepareBesideShown from the timer; false, as it starts its own.
  bool PrepareAgain();
  // The days a layout walks over, in order: the grid's rows whole, a
  // month's days for the other layouts.
  std::vector<wxDateTime> GetShownDays();
  // The days a layout walks over when `shown` is the month shown.
  std::vector<wxDateTime> DaysShownFor(const wxDateTime& shown);
  // The window's calendar and category choices.
  ComponentFilter GetDayFilter();
  void DrawDay(const wxDateTime& day, const wxDateTime& shown, wxImage& target, const wxRect& cell);
  wxRect DrawItems(const wxString& text, int index, wxImage& target, CAppearanceItemArray& items,
                   const wxRect& rect);
  wxRect DrawItem(const wxString& text, int index, wxImage& target, AppearanceItem* item, const wxRect& dest,
                  const wxRect& cell);
  // `noCombining` skips the CombineCalendarIcons rules (sample days).
  wxRect DrawAllDays(wxImage& target, bool noCombining);

  wxString SkinName() const;
  wxString WindowName() const;

  // Fields the skin readers set.
  int m_Layout = LAYOUT_GRID;
  wxArrayInt m_Coords;         // free layout: day coordinates
  wxArrayInt m_WeekdayCoords;  // free layout: weekday label coordinates
  bool m_ShortWeekdays = true;
  bool m_FirstLetterOnly = false;
  wxString m_ShowMonth;
  int m_MonthOffset = 0;
  bool m_AbsoluteMonth = false;
  int m_RowsBefore = 0;
  int m_RowsAfter = 0;
  bool m_KeepTodayInPlace = false;
  bool m_ShowPreviousDays = true;
  bool m_ShowNextDays = true;
  bool m_Separate = false;
  bool m_FirstDayOnly = false;
  bool m_IgnoreFirstDay = false;
  bool m_IgnoreLastDay = false;
  int m_WeekNumberWidth = 0;
  int m_WeekdayHeight = 0;
  int m_WeekdayWidth = 0;
  int m_DayHeight = 0;
  int m_DayWidth = 0;
  wxArrayInt m_EventTextMargins;  // four
  wxArrayInt m_EventAreaMargins;  // four
  int m_EventMaxHeight = -1;      // -1: no maximum
  bool m_IgnoreCategories = false;
  wxArrayInt m_EventIconMargins;       // four
  CAppearanceContainer m_Appearances;  // by eCalendarItems
  CCalendarItems m_Items;
  std::vector<std::unique_ptr<CItem>> m_EventBoxes;
  // Made by a layout beside the boxes: "+N" in a day's last lane where N of
  // its items found no lane that fits.
  struct MoreMark
  {
    wxRect rect;
    wxString text;
    wxDateTime day;
  };
  std::vector<MoreMark> m_MoreMarks;
  // During a layout: the event box templates as Create(false) leaves them.
  std::vector<std::unique_ptr<CItemScheduleEvent>> m_CreatedBoxes;
  std::vector<std::unique_ptr<DrawableCalendarItem>> m_Drawables;
  CComponentArrayMap m_DayComponents;
  // By DayKey: the day's items, each once, in the order their category
  // looks fold, later ones winning ties of priority (see LookOrder).
  std::map<int, std::vector<CalendarComponent*>> m_DayLookOrder;
  // During a layout: each shown day's entries (one per instance) with their
  // instances, read from the store in one query for all the days, taken
  // out as the walk reaches the day.
  struct GatheredDay
  {
    CComponentArray components;
    std::vector<ComponentOccurrence> instances;
  };
  std::map<int, GatheredDay> m_Gathered;
  // A day cell whose tooltip is made when the pointer first rests on it:
  // a month holds thousands of entries and most cells are never hovered.
  struct DayTooltip
  {
    wxRect cell;
    wxDateTime day;
    TooltipClient* made = nullptr;  // in m_Tooltips once made
    bool tried = false;
  };
  std::vector<DayTooltip> m_DayTooltips;
  // The category looks of the items drawn, kept from draw to draw; the
  // store's notices drop them (m_StoreWatch).
  CCategoryLooksCache m_CategoryLooks;
  CStoreChangeWatch m_StoreWatch{[this] { OnStoreChanged(); }};
  // The local days (CCalendarManager::LocalDayNumber) the last layout
  // showed, first and last; every day before the first layout.
  int m_ShownFirstDay = INT_MIN;
  int m_ShownLastDay = INT_MAX;
  // A one-shot timer for the preparation's work: it fires again while
  // `work` answers true.
  class PrepareTimer : public wxTimer
  {
   public:
    using Work = bool (CItemCalendar::*)();
    explicit PrepareTimer(CItemCalendar& owner, Work work = &CItemCalendar::PrepareSlice)
        : m_Owner(owner), m_Work(work)
    {
    }
    void Notify() override;

   private:
    CItemCalendar& m_Owner;
    Work m_Work;
  };
  PrepareTimer m_PrepareAgain{*this, &CItemCalendar::PrepareAgain};
  // The work ahead for one month shown. What it asks leaves nothing of the
  // answers but what the store keeps in its records and the item in its
  // looks; it holds records only until the store's next notice.
  struct Preparation
  {
    explicit Preparation(CItemCalendar& owner) : timer(owner) {}
    const CCalendarManager* store = nullptr;
    wxDateTime shown;  // the month shown when it started
    bool stale = false;  // the store changed since: started again (OnStoreChanged)
    ComponentFilter filter;
    std::vector<std::vector<wxDateTime>> months;  // each month's days, the next month first
    size_t month = 0;  // the one under way
    // Its events, from the store's day index, each warmed on its own
    // first: most of a month's first-time work, in pieces of any size.
    bool eventsRead = false;
    std::vector<CalendarComponent*> events;
    size_t event = 0;
    size_t day = 0;  // its first day the queries have not passed yet
    size_t slices = 0;
    double spentMs = 0;  // in the slices, for the log
    PrepareTimer timer;
  };
  std::unique_ptr<Preparation> m_Preparation;
  // The shown days read ahead by PrepareBuildStep. Initialize takes the
  // answer only while nothing it came from changed: no store notice since
  // (which marks it stale, as its records may be gone), the same store,
  // settings, filter, shown days and today; else it asks as before.
  struct ShownAhead
  {
    const CCalendarManager* store = nullptr;
    unsigned long long settings = 0;  // CConfigBase::Generation()
    wxDateTime today;
    std::vector<wxDateTime> days;
    ComponentFilter filter;
    bool stale = false;
    bool eventsRead = false;
    std::vector<CalendarComponent*> events;  // from the day index
    size_t event = 0;                        // the first not warmed yet
    size_t day = 0;                          // the first day the warming queries have not passed
    bool read = false;                       // `gathered` holds the query's answer
    std::map<int, GatheredDay> gathered;     // by DayKey, as m_Gathered
  };
  // Whether `ahead` was made for what the calendar shows now.
  bool Serves(const ShownAhead& ahead, const std::vector<wxDateTime>& days, const ComponentFilter& filter);
  std::unique_ptr<ShownAhead> m_Ahead;
  std::unique_ptr<CItem> m_DragItem;
  CItem* m_DraggedBox = nullptr;  // one of m_EventBoxes
  bool m_Dragging = false;
  wxDateTime m_PressedDate;
  wxPoint m_PressedPoint;

  // Where the editors' sample calendar is kept, installed by the editors;
  // a calendar that goes away empties it when it holds that calendar.
  static CItemCalendar** c_SampleSlot;
};
