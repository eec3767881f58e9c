#include "windows/EdgeLayout.h"

#include <algorithm>
#include <climits>
#include <numeric>

CEdgeLayout::CEdgeLayout(const wxRect& area)
    : m_Area(area),
      m_ColumnRight(area.x + area.width - c_Gap),
      m_ColumnLeft(m_ColumnRight),
      m_NextTop(area.y + c_Gap)
{
}

wxPoint CEdgeLayout::Next(const wxSize& size)
{
  const int bottom = m_Area.y + m_Area.height - c_Gap;
  if (!m_ColumnEmpty && m_NextTop + size.y > bottom)
  {
    m_ColumnRight = m_ColumnLeft - c_Gap;
    m_ColumnLeft = m_ColumnRight;
    m_NextTop = m_Area.y + c_Gap;
    m_ColumnEmpty = true;
  }
  // Windows hug the edge, each column's right-aligned. Once the columns
  // have crossed the area the window is pulled back inside it: a window
  // over another is better than one the user cannot reach.
  const int lastX = m_Area.x + m_Area.width - size.x;
  const int lastY = m_Area.y + m_Area.height - size.y;
  const int x = std::max(m_Area.x, std::min(m_ColumnRight - size.x, lastX));
  const int y = std::max(m_Area.y, std::min(m_NextTop, lastY));
  m_ColumnLeft = std::min(m_ColumnLeft, x);
  m_NextTop = y + size.y + c_Gap;
  m_ColumnEmpty = false;
  return wxPoint(x, y);
}

std::vector<wxPoint> CEdgeLayout::LayOut(const wxRect& area, const std::vector<wxSize>& sizes)
{
  CEdgeLayout layout(area);
  std::vector<wxPoint> positions;
  positions.reserve(sizes.size());
  for (const wxSize& size : sizes) positions.push_back(layout.Next(size));
  return positions;
}

std::vector<size_t> CEdgeLayout::TidyOrder(const std::vector<wxSize>& sizes)
{
  std::vector<size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), 0);
  const auto key = [&sizes](size_t index) { return sizes[index].y > 0 ? sizes[index].y : INT_MAX; };
  std::stable_sort(order.begin(), order.end(), [&key](size_t a, size_t b) { return key(a) < key(b); });
  return order;
}
