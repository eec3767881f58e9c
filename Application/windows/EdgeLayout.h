// CEdgeLayout: where skin windows that were never placed go first, as
// desktop widgets stand: down the right-hand edge of the desktop's work
// area (the part no panel covers), apart from each other, in the order
// they are asked for; a window that no longer fits below the others
// starts a new column to the left of them. Plain rectangles only, so the
// arithmetic is tested without a display. Lives for one redraw of all
// windows, or for one window's first place; GUI thread.
#pragma once

#include <vector>

#include <wx/gdicmn.h>

class CEdgeLayout
{
 public:
  // Pixels between two windows and between a window and the area's edge.
  static const int c_Gap = 10;

  // `area`: the work area in screen coordinates.
  explicit CEdgeLayout(const wxRect& area);

  // The top-left corner of the next window of `size`. Inside the area
  // whenever the window fits the area at all; windows overlap only when the
  // area has no room left for them.
  wxPoint Next(const wxSize& size);

  // Every window of `sizes` in turn.
  static std::vector<wxPoint> LayOut(const wxRect& area, const std::vector<wxSize>& sizes);
  // The order to lay windows of these sizes out in, as indices: the
  // shortest first, so the small tiles (a clock, a month) head the column
  // and the tall lists, which may grow, end it; a height left open (zero or
  // less) last; equal heights keep their given order.
  static std::vector<size_t> TidyOrder(const std::vector<wxSize>& sizes);

 private:
  wxRect m_Area;
  int m_ColumnRight;  // exclusive right edge of the current column
  int m_ColumnLeft;   // the leftmost window edge in the current column
  int m_NextTop;
  bool m_ColumnEmpty = true;
};
