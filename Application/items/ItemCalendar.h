// CItemCalendar: the month calendar item: a grid, a row or a column of one
// month's days, or days at free coordinates, each day cell dressed by its
// part's appearances and skin items and showing the day's events as icons
// or event boxes. Owned by its window; GUI thread only.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/string.h>

#include "skin/AppearanceContainer.h"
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
  void AddTooltips() override;
  wxRect Draw(wxImage& target, bool all) override;
  eEventResult OnMouseMove(wxMouseEvent& event) override;
  eEventResult OnLeftDown(wxMouseEvent& event) override;
  eEventResult OnLeftUp(wxMouseEvent& event) override;
  eEventResult OnLeftDoubleClick(wxMouseEvent& event) override;
  eEventResult OnMouseWheel(wxMouseEvent& event) override;
  eEventResult OnKeyUp(wxKeyEvent& event) override;
  wxMenu* GetContextMenu(const wxPoint& point, wxString& title) override;
  void SetLayer(DrawLayer* layer) override;
  bool RedrawOnMonthChange() override;
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;

  // An empty list is ignored; otherwise it replaces the part's items.
  void SetItems(eCalendarItems part, std::vector<std::unique_ptr<CItem>> items);
  // Null when the part has none.
  std::vector<std::unique_ptr<CItem>>* GetItems(eCalendarItems part);
  // Ends a drag in progress.
  void DeleteDragItems();
  // Draws a day cell with that day number as a day carrying an item of the
  // category ("" = none) would be drawn.
  void DrawSampleDay(wxImage& target, int day, wxSize size, const wxString& category);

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
};
