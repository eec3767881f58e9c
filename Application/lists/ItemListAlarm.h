// CItemListAlarm: the list of the due alarms of the alarm window: per shown
// alarm a header row with the date words and the time left (or passed) and
// an item row with the item's times, summary, location and calendars, in
// the order of the items' alarm base times. A window of a fixed size gets
// rows for the alarms from the first down to the window's bottom only: after
// days away hundreds are due, and their rows cost the first tick more than
// the window shows. Its menu dismisses, snoozes, edits and deletes. Owned by
// its window; GUI thread only.
#pragma once

#include <wx/datetime.h>

#include "lists/ItemList.h"

// One listed alarm while the rows are built.
struct SortableAlarmItem
{
  wxDateTime m_Date;  // the alarm base time; invalid for none
  CalendarComponent* m_Component = nullptr;  // not owned
};

class CItemListAlarm : public CItemList
{
 public:
  enum
  {
    ROW_KIND_COUNT = 2
  };
  // Row kinds: template slots and appearance indexes.
  enum eRowKind
  {
    ROW_ITEM = 0,
    ROW_HEADER = 1
  };
  // Commands of the context menu, as the control window runs them.
  enum
  {
    ID_EDIT_TASK = 106,
    ID_DELETE_TASK = 107,
    ID_EDIT_EVENT = 118,
    ID_DELETE_EVENT = 119,
    ID_DISMISS = 177,
    ID_DISMISS_ALL = 198,
    ID_SNOOZE_ALL = 199,
    ID_FIRST_SNOOZE = 600,  // + the index in the parsed snooze times
    ID_LAST_SNOOZE = 699
  };
  // A window showing this many alarms or more drops the due texts.
  static const size_t c_DueTextLimit = 11;

  CItemListAlarm(CSkin* skin, CWindowContainer* window);
  explicit CItemListAlarm(const CItemListAlarm* other);
  ~CItemListAlarm() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Builds the rows from the alarms the window shows, then lays them out:
  // every alarm's rows in a window whose size follows them, the first few
  // in one of a fixed size (CalculateY adds the rest it needs).
  void Create(bool reload) override;
  int CalculateX(int windowWidth, CItem* previous) override;
  // While the rows end above the window's bottom and alarms are left, adds
  // their rows and places the list again as far as it was placed since
  // Create, so that every row that starts inside the window exists and
  // stands where a build of all of them puts it.
  int CalculateY(int windowHeight, CItem* previous) override;
  // How many of the shown alarms have rows in the last build.
  size_t AlarmsWithRows() const { return m_RecordsMade; }
  // As the base holds rows, except that a header goes with its alarm's
  // item row.
  bool HoldsWhole(const CItem& row) const override;
  // A CContextMenu the caller owns, or null off the rows.
  wxMenu* GetContextMenu(const wxPoint& point, wxString& title) override;
  // Opens the editor of the row's item; the rows get no double-click.
  eEventResult OnLeftDoubleClick(wxMouseEvent& event) override;
  // "header." and "item." appearance keys; the rest goes to the list base.

  // Earlier dates first, invalid ones last; equal ones compare 0.
  static int SortSortableAlarmItem(const SortableAlarmItem& a, const SortableAlarmItem& b);
  // " (Due in ...)", " (Overdue ...)", " (Due now)" or nothing for an
  // all-day item due within the day.
  static wxString FormatDueText(const wxDateTime& date, const wxDateTime& now, bool allDay);
  // The item text of a component for the window's settings; empty gives
  // no rows.
  wxString CreateItemText(CalendarComponent* component, const wxDateTime& base);

 protected:
  const std::vector<KindPrefix>& KindPrefixes() const override;

 private:
  wxString SkinName() const;
  wxString WindowName() const;
  // Appends the rows of the records from m_RecordsMade to `end`.
  void MakeRecordRows(size_t end);
  // Whether the rows made reach the window's bottom; false while the list's
  // top or the window's height is open.
  bool RowsReachBottom(int windowHeight) const;

  // The alarms of the last Create, in their order; rows exist for the
  // first m_RecordsMade. Valid while the layout that made them runs.
  std::vector<SortableAlarmItem> m_Records;
  size_t m_RecordsMade = 0;
  // What the rows of the last Create are made from.
  bool m_Reload = false;
  wxString m_HeaderFormat;
  bool m_ShowFull = true;
  bool m_DueTexts = true;
  wxDateTime m_BuiltAt;
  // How the list was placed since Create: the last width and item before
  // it, and every height, in order.
  int m_PlacedWidth = -1;
  CItem* m_PlacedAfter = nullptr;
  std::vector<int> m_PlacedHeights;
};
