// CComponentListBox: the manager's owner-drawn list of events or tasks: one
// variable-height row per ListBoxComponent, several selectable at once. It
// owns the rows it is handed, keeps them in sort order and shows those that
// pass the search. Made by the manager window under its parent; GUI thread.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/vlbox.h>

#include "manager/ComponentColumns.h"
#include "model/ManagerRow.h"
#include "model/ManagerRowOrder.h"

class CComponentListBox : public wxVListBox
{
 public:
  CComponentListBox(wxWindow* parent, int id);
  ~CComponentListBox() override;

  // Takes the rows (the previous ones go), sorts them by `sortColumn` and
  // shows them. keepState: the search, the selected UIDs and the first
  // visible row stay; otherwise the search is cleared.
  void SetListItems(CListBoxComponentRows rows, bool keepState, int sortColumn);
  // Sorts the rows it holds again, keeping selection and scroll position.
  void SortList(int sortColumn);
  void ClearItems();
  // Lower-cases and keeps the search text and shows the rows it passes.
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

  static int c_SortColumn;  // the last sort column handed over

 protected:
  void OnDrawItem(wxDC& dc, const wxRect& rect, size_t index) const override;
  wxCoord OnMeasureItem(size_t index) const override;
  void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t index) const override;

 private:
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

  CListBoxComponentRows m_Items;          // owned, in sort order
  CListBoxComponentArray m_VisibleItems;  // those the search passes, in the same order
  wxString m_Filter;
  ManagerDateFormats m_Formats;
  bool m_ShowDescriptions = true;

  wxBitmap m_CategoryLeftImage, m_CategoryRightImage;
  wxBitmap m_AlarmImage, m_DismissedAlarmImage, m_SnoozedImage, m_RecurringImage, m_UrlImage;
  wxBitmap m_StatusCancelledImage, m_StatusCompletedImage, m_StatusInProgressImage, m_StatusNotStartedImage;
  wxBitmap m_PriorityHighImage, m_PriorityMediumImage, m_PriorityLowImage;
  wxBitmap m_ArrowDownImage;
  wxBitmap m_NoImage;
  wxFont m_TitleFont, m_SmallFont, m_NormalFont;
};
