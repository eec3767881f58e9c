#include "windows/WindowPlace.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "util/Util.h"

namespace
{
long long SquaredDistance(const wxPoint& a, const wxPoint& b)
{
  const long long dx = static_cast<long long>(a.x) - b.x;
  const long long dy = static_cast<long long>(a.y) - b.y;
  return dx * dx + dy * dy;
}

// The corners worth trying along one axis: the covered area, a sum of
// products of two overlaps that each change slope only where an edge of the
// window meets an edge of a taken rectangle, is least at such a meeting or
// at the area's sides.
std::vector<int> Corners(int wanted, int first, int last, int length, const std::vector<std::pair<int, int>>& spans)
{
  std::vector<int> values = {wanted, first, last};
  for (const auto& span : spans)
  {
    const int start = span.first;
    const int end = span.first + span.second;  // exclusive
    values.insert(values.end(), {start - length, start, end - length, end});
  }
  for (int& value : values)
    value = std::min(std::max(value, first), last);
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

// How much of the `taken` rectangles a window at `rect` covers, in pixels,
// each counted alone (where two of them overlap, the part counts twice),
// and how many of them it covers whole.
struct Cover
{
  long long pixels = 0;
  int whole = 0;
};

Cover Covered(const wxRect& rect, const std::vector<wxRect>& taken)
{
  Cover cover;
  for (const wxRect& other : taken)
  {
    // A window not sized yet shows nothing to hide.
    if (other.IsEmpty())
      continue;
    const wxRect common = rect.Intersect(other);
    if (common.IsEmpty())
      continue;
    cover.pixels += static_cast<long long>(common.width) * common.height;
    if (common == other)
      ++cover.whole;
  }
  return cover;
}
}  // namespace

CWindowPlace::Choice CWindowPlace::Choose(const wxSize& size, const wxRect& area, const std::vector<wxRect>& taken,
                                          const wxPoint& wanted, int gap)
{
  Choice choice;
  choice.position = wanted;
  if (size.x <= 0 || size.y <= 0 || size.x > area.width || size.y > area.height)
    return choice;

  std::vector<wxRect> apart = taken;
  for (wxRect& rect : apart)
    rect.Inflate(gap);
  if (CUtil::FindFreeSpot(size, area, apart, wanted, choice.position) ||
      CUtil::FindFreeSpot(size, area, taken, wanted, choice.position))
  {
    choice.free = true;
    return choice;
  }

  std::vector<std::pair<int, int>> columns, rows;
  for (const wxRect& rect : taken)
  {
    columns.emplace_back(rect.x, rect.width);
    rows.emplace_back(rect.y, rect.height);
  }
  const std::vector<int> xs = Corners(wanted.x, area.x, area.x + area.width - size.x, size.x, columns);
  const std::vector<int> ys = Corners(wanted.y, area.y, area.y + area.height - size.y, size.y, rows);
  // Fewest covered whole, then fewest pixels covered, then nearest.
  std::tuple<int, long long, long long> best;
  bool found = false;
  // Rows from the top and each row from the left: the first of equal
  // places is the one kept.
  for (int y : ys)
  {
    for (int x : xs)
    {
      const wxPoint corner(x, y);
      const Cover cover = Covered(wxRect(corner, size), taken);
      const auto rank = std::make_tuple(cover.whole, cover.pixels, SquaredDistance(corner, wanted));
      if (found && rank >= best)
        continue;
      found = true;
      best = rank;
      choice.position = corner;
    }
  }
  return choice;
}
