// CComponentListBox: the manager's owner-drawn list of events or tasks: one
// variable-height row per ListBoxComponent, several selectable at once. It
// owns the rows it is handed, sorts them on keys prepared once per row set
// (CManagerSortKeys) and shows those that pass the search; only the rows
// in view are measured and drawn. Its column menus, category tags and keys never change
// the calendar: they post wxEVT_CUSTOM_EVENT commands (windows/CustomEvent.h)
// that travel up to the manager window. Made by the manager window under
// its parent; GUI thread, but for rows it is handed through
// BuildListItems, whose sort keys and order are worked out, and old rows
// of a large set, which are freed, on threads of their own; a large set's
// keys are also ranked on one, which reads the rows' texts once they are
// filled.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/timer.h>
#include <wx/vlbox.h>

#include "manager/ComponentColumns.h"
#include "manager/ComponentListInput.h"
#include "model/ManagerRow.h"
#include "model/ManagerRowBuild.h"
#include "model/ManagerRowOrder.h"
#include "model/ManagerSearch.h"
#include "model/ManagerSortKeys.h"

class wxIdleEvent;
class wxMenu;

class CComponentListBox : public wxVListBox
{
 public:
  CComponentListBox(wxWindow* parent, int id);
  ~CComponentListBox() override;

  // Takes the rows (the previous ones go), sorts them by `sortColumn` and
  // shows them. keepState: the search, the selected UIDs and the first
  // visible row stay; otherwise the search is cleared. `fill` completes the
  // rows that are not m_Filled: a row as it is first shown, the others in
  // slices while the event loop is idle (ContinueFill), and every one
  // before a search or a sort by a column other than the times and the
  // summary, so that those see each row whole. Without it such rows stay
  // as they came.
  void SetListItems(CListBoxComponentRows rows, bool keepState, int sortColumn, CManagerRowFill fill = {});
  // Makes the build of the rows to show (whole rows when `filled`).
  using RowBuildMaker = std::function<std::unique_ptr<CManagerRowBuild>(bool filled)>;
  // SetListItems for rows built beside the event loop: the build runs a
  // slice at a time on timer turns, the rows' sort keys and order are
  // worked out on a worker, and the rows are shown whole, once, after
  // which `shown` runs. Meanwhile the rows shown stay (keepState) or none
  // are; a search or sort asked for meanwhile applies to the new rows, and
  // a newer SetListItems, BuildListItems or ClearItems drops this one.
  void BuildListItems(RowBuildMaker make, bool keepState, int sortColumn, CManagerRowFill fill,
                      std::function<void()> shown);
  // Between BuildListItems and its rows being shown.
  bool IsBuilding() const { return m_Pending != nullptr; }
  // Fills rows not filled yet, in the order they were handed over, and
  // folds them for the search, for about `budget` and at least a batch of
  // them; false once none is left.
  bool ContinueFill(std::chrono::milliseconds budget);
  // Fills every row not filled yet.
  void FinishFill();
  // Also while rows wait to be folded for the search.
  bool IsFilling() const { return m_FillNext < m_Items.size() || m_SearchTexts.size() < m_Items.size(); }
  // Whether a worker ranks the keys of a large row set ahead of the sorts
  // that would wait for them: those read with the rows once they are
  // shown, the others once the rows are filled.
  bool IsRankingAhead() const { return m_RankingAhead; }
  // Sorts the rows it holds again, keeping selection and scroll position.
  void SortList(int sortColumn);
  void ClearItems();
  // Takes the rows of these UIDs out of the list at once, ahead of the
  // rows built anew: their items left the store, and a large store's new
  // rows take a second or more to come. The other rows keep their
  // selection.
  void RemoveRows(const std::unordered_set<wxString>& uids);
  // Lower-cases and keeps the search text (CManagerSearch) and shows the
  // rows it passes, in sort order. Shown rows that were selected stay so.
  void SetFilter(const wxString& filter);
  // Used by the date line and the long status text.
  void SetDateFormats(const ManagerDateFormats& formats) { m_Formats = formats; }
  // Re-measures every row and repaints.
  void SetShowDescriptions(bool show);
  void ToggleSelection();
  // Among shown rows whose summaries match ignoring case, selects all but
  // the last.
  void SelectDuplicates();

  // Empty for an index beyond the shown rows.
  wxString GetItemGuid(unsigned long index) const;
  // Of the shown rows, in row order.
  wxArrayString GetSelectedItemGuids() const;
  // Of every row in sort order, hidden ones included.
  wxArrayString GetAllItemGuids() const;
  size_t GetRowCount() const { return m_Items.size(); }
  // Shown row `index`, or null.
  const ListBoxComponent* GetShownRow(unsigned long index) const;

  // Seven zero widths for an index beyond the shown rows.
  ManagerColumnWidths CalculateItemWidths(unsigned long index, bool cumulative, std::vector<int>* tagEnds) const;

  // The shown row under a client position, or -1.
  int GetIndexFromPos(wxPoint at) const;
  // The client y of the top of the shown row under a position, or -1.
  int GetTopCoordinateFromPos(wxPoint at) const;
  // What the pointer's column asked for at the last motion.
  wxStockCursor GetPointerCursor() const { return m_PointerCursor; }

  // The selected rows' fill for the system's selection colour: its hue,
  // light and soft enough that the rows' dark texts keep their contrast on
  // light and dark themes alike (the list's own fill is light on both); a
  // selection colour without a hue gives a blue.
  static wxColour SelectedFill(const wxColour& selection);

  static int c_SortColumn;  // the last sort column handed over
  static constexpr int c_HoverTimerId = 306;
  static constexpr int c_HoverDelay = 1000;  // ms the pointer rests before the tooltip changes

 protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t index) const override;
  wxCoord OnMeasureItem(size_t index) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t index) const override;
  // A control-click changes the selection, and with it row heights, without
  // moving the current row: every row is measured again.
  void InitEvent(wxCommandEvent& event, int n) override;

  // Shows a column menu at a client position, modally; the chosen entry
  // reaches OnMenu before it returns or soon after.
  virtual void ShowColumnMenu(wxMenu& menu, const wxPoint& at);
  // The pointer now, in client coordinates.
  virtual wxPoint PointerPosition() const;

  void OnMouseOver(wxMouseEvent& event);
  void OnMouseDown(wxMouseEvent& event);
  void OnTimer(wxTimerEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnMenu(wxCommandEvent& event);
  void OnIdle(wxIdleEvent& event);

  wxTimer m_HoverTimer;

 private:
  // A shown row under a client position and its zone.
  struct Hit
  {
    const ListBoxComponent* row = nullptr;
    int index = -1;
    eManagerZone zone = MANAGER_ZONE_NONE;
    ManagerColumnWidths edges{};  // cumulative
    std::vector<int> tagEnds;
  };
  Hit HitAt(wxPoint at) const;
  void OpenColumnMenu(const Hit& hit, int top);
  void SetPointerCursor(wxStockCursor cursor);
  // Queues a command for the manager window on the list; it travels up.
  void PostCommand(int id, const wxString& text, int value);
  bool HoldsRow(const wxString& uid) const;
  // The tooltip for what lies under the pointer now.
  void SetHoverText();
  // A tooltip already up is made again after the rows under the pointer
  // changed (a sort, a search, new rows), so that it never tells of the
  // row that lay there before.
  void RenewHoverText();
  // Leaves out of `order` the places of rows that RemoveRows took away.
  void DropRemoved(std::vector<size_t>& order) const;
  // Forgets the rows, their order, keys, search texts and fill.
  void DropRows();
  // Shows `rows` in place of those shown, sorted by c_SortColumn and
  // searched by m_Filter. `keys`, `order` and `searchTexts` (when given)
  // were made of these rows; `order` only when by c_SortColumn,
  // `searchTexts` of every row.
  void TakeRows(CListBoxComponentRows rows, std::unique_ptr<CManagerSortKeys> keys, std::vector<size_t>* order,
                std::vector<ManagerSearchTexts>* searchTexts, bool keepState, CManagerRowFill fill);
  // Starts the worker IsRankingAhead tells of, when there is work for it.
  void SortAhead();
  struct RowReader;
  // Rows the list no longer shows, with what was made of them.
  struct DroppedRows;
  // Hands rows being dropped to the worker that still reads them, which
  // frees them when it is done; false when none does.
  bool LeaveToReader(std::shared_ptr<DroppedRows>& dropped);
  // A slice of the pending build; once it is done, the sort on a worker.
  void ContinueBuild();
  // Drops the pending build; its worker's result, when it comes, is dropped.
  void CancelBuild();
  // Whether sorting by the column compares texts that only a filled row
  // holds.
  static bool SortReadsTexts(int sortColumn);
  void SelectAllRows();
  // Shows the rows of m_Order that `filter` passes; the selection is left
  // to the caller.
  void ApplyFilter(const wxString& filter);
  // The places of m_Order that `filter` passes, in that order; keeps the
  // filter's text.
  std::vector<size_t> Filtered(const wxString& filter);
  // Which of the rows shown now were selected while `shownBefore` was
  // shown (the toolkit still counting those), by place in m_Items.
  std::vector<char> SelectedAmong(const std::vector<size_t>& shownBefore, const std::vector<size_t>& shownNow) const;
  // Which of m_Items are selected among the shown rows, by place in m_Items.
  std::vector<char> SelectedPlaces() const;
  // Selects exactly the shown rows flagged by place, in runs: selecting row
  // by row would scroll to each one.
  void SelectPlaces(const std::vector<char>& selected);

  void LoadImages();
  ManagerColumnMetrics Metrics(wxDC& dc) const;
  int BaseHeight() const;
  // The text shortened with "..." to `maxWidth`, drawn in `dark` over a
  // one-pixel `light` emboss below it, optionally struck through.
  void DrawEllipsedText(wxDC& dc, wxString text, wxPoint at, int maxWidth, const wxColour& light,
                        const wxColour& dark, bool strike) const;
  // Each returns how far it advanced.
  int DrawIcon(wxDC& dc, const wxBitmap& image, const wxRect& rect) const;
  int DrawText(wxDC& dc, const wxString& text, const wxRect& rect) const;
  int DrawCategory(wxDC& dc, const wxString& name, const wxRect& rect) const;
  const wxBitmap& StatusImage(int status) const;
  const wxBitmap& PriorityImage(int priority) const;

  // The rows keep the places they were handed in: the sort keys, the
  // search texts and the selection kept across a sort or search refer to
  // them by place.
  CListBoxComponentRows m_Items;           // owned
  std::unique_ptr<CManagerSortKeys> m_Keys;  // of m_Items
  std::vector<size_t> m_Order;             // places in m_Items, in sort order
  std::vector<size_t> m_Visible;           // those the search passes, in the same order
  // By place in m_Items: 1 for a row RemoveRows took away; empty while
  // there is none.
  std::vector<char> m_Removed;
  CManagerRowFill m_Fill;                  // of the rows that are not m_Filled
  // What BuildListItems was asked, until its rows are shown.
  struct PendingRows
  {
    std::unique_ptr<CManagerRowBuild> build;  // null once its rows went to the worker
    bool keepState = false;
    CManagerRowFill fill;
    std::function<void()> shown;
  };
  std::unique_ptr<PendingRows> m_Pending;
  unsigned m_BuildGeneration = 0;  // counts requests, so a late sort finds out it is stale
  bool m_RankingAhead = false;     // a SortAhead worker runs
  std::shared_ptr<RowReader> m_RowReader;  // the last worker to read m_Items' texts, if it does
  // Between two slices of a build the event loop waits this long, ms: a
  // timer always due would keep it from its queued events and idle turns
  // (requests, posted events, the fill) until the build ends.
  static constexpr int c_BuildPauseMs = 5;
  wxTimer m_BuildTimer;
  size_t m_FillNext = 0;                   // the place in m_Items the slices fill next
  wxString m_Filter;
  // What the search reads of m_Items, by place, for the rows before its
  // size: folded in the fill's slices, the rest at the first search over a
  // row set, and dropped with it.
  std::vector<ManagerSearchTexts> m_SearchTexts;
  ManagerDateFormats m_Formats;
  bool m_ShowDescriptions = true;

  int m_LastMouseX = 0;
  int m_LastMouseY = 0;
  // The row a column menu was opened on, by UID: the rows may be built anew
  // while the menu is open, and a place in them would then name another.
  wxString m_MenuGuid;
  wxStockCursor m_PointerCursor = wxCURSOR_ARROW;

  wxBitmap m_CategoryLeftImage, m_CategoryRightImage;
  wxBitmap m_AlarmImage, m_DismissedAlarmImage, m_SnoozedImage, m_RecurringImage, m_UrlImage;
  wxBitmap m_StatusCancelledImage, m_StatusCompletedImage, m_StatusInProgressImage, m_StatusNotStartedImage;
  wxBitmap m_PriorityHighImage, m_PriorityMediumImage, m_PriorityLowImage;
  wxBitmap m_ArrowDownImage;
  wxBitmap m_NoImage;
  wxFont m_TitleFont, m_SmallFont, m_NormalFont;
  int m_TitleHeight = 0, m_SmallHeight = 0;  // the two fonts' pixel heights
  wxColour m_SelectedFill;  // SelectedFill of the system's selection colour
};
