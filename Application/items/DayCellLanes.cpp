#include "items/DayCellLanes.h"

#include <algorithm>

namespace day_cell_lanes
{
LaneFit FitLanes(int height, int lanes, int maxHeight, int lineHeight)
{
  LaneFit fit;
  lanes = std::max(lanes, 1);
  if (height <= 0)
    return fit;
  int share = height / lanes;
  if (maxHeight > 0)
    share = std::min(share, maxHeight);
  if (lineHeight <= 0 || share >= lineHeight)
  {
    // A lane thinner than a pixel has nothing to show.
    if (share >= 1)
    {
      fit.laneHeight = share;
      fit.boxLanes = lanes;
    }
    return fit;
  }
  // Squeezed below a line, every box was a strip without its title: the
  // lanes keep a line's height and the ones that do not fit are counted.
  const int fitting = height / lineHeight;
  if (fitting == 0)
    return fit;
  int lane = height / fitting;
  if (maxHeight > 0)
    lane = std::min(lane, maxHeight);
  fit.laneHeight = std::max(lane, lineHeight);
  // A maximum below a line squeezes even lanes that would fit at a line.
  if (lanes <= fitting)
  {
    fit.boxLanes = lanes;
    return fit;
  }
  fit.boxLanes = fitting - 1;
  fit.markLane = fitting;
  return fit;
}

std::vector<int> MorePerDay(const std::vector<Span>& spans, const LaneFit& fit, int days)
{
  std::vector<int> more(static_cast<size_t>(std::max(days, 0)), 0);
  if (fit.markLane == 0)
    return more;
  for (const Span& span : spans)
  {
    if (span.lane <= fit.boxLanes)
      continue;
    for (int day = std::max(span.first, 0); day <= std::min(span.last, days - 1); ++day)
      ++more[static_cast<size_t>(day)];
  }
  return more;
}

std::vector<bool> BoxesInMarkLane(const std::vector<Span>& spans, const LaneFit& fit, int days)
{
  std::vector<bool> shown(spans.size(), false);
  const std::vector<int> more = MorePerDay(spans, fit, days);
  for (size_t i = 0; i < spans.size(); ++i)
  {
    const Span& span = spans[i];
    const int first = std::max(span.first, 0);
    const int last = std::min(span.last, days - 1);
    if (fit.markLane == 0 || span.lane != fit.markLane || first > last)
      continue;
    bool alone = true;
    for (int day = first; day <= last && alone; ++day)
      alone = more[static_cast<size_t>(day)] == 1;
    shown[i] = alone;
  }
  return shown;
}

wxRect BesideNumber(const wxRect& area, const wxRect& number)
{
  if (area.width <= 0 || area.height <= 0 || number.width <= 0 || number.height <= 0 || !area.Intersects(number))
    return area;
  wxRect room = area;
  if (number.y + number.height / 2 < area.y + area.height / 2)
  {
    room.y = number.y + number.height;
    room.height = area.y + area.height - room.y;
  }
  else
    room.height = number.y - area.y;
  return room.height > 0 ? room : wxRect();
}
}  // namespace day_cell_lanes
