#include "manager/BitmapTiling.h"

#include <algorithm>

std::vector<PanelTile> LayoutPanelTiles(bool vertical, const wxSize& panel, const wxSize& start,
                                        const wxSize& centre, const wxSize& end)
{
  std::vector<PanelTile> tiles;
  const auto set = [](const wxSize& size) { return size.x > 0 && size.y > 0; };
  int x = 0, y = 0;
  if (set(start))
  {
    tiles.push_back({PanelTile::START, wxPoint(0, 0), start});
    if (vertical)
      y = start.y;
    else
      x = start.x;
  }
  // Each step advances by the centre's length; without one the loop would
  // never end, so the middle keeps the background colour.
  if (set(centre))
  {
    if (vertical)
    {
      for (; y <= panel.y - end.y; y += centre.y) tiles.push_back({PanelTile::CENTER, wxPoint(x, y), centre});
    }
    else
    {
      // Tiles stop two end widths before the edge; the gap left before the
      // end image is filled with a piece cut from the centre's left. The
      // piece stays inside the centre image, which may be narrower or lower
      // than the end.
      for (; x <= panel.x - 2 * end.x; x += centre.x) tiles.push_back({PanelTile::CENTER, wxPoint(x, y), centre});
      const wxSize cut(std::min(panel.x - x - end.x, centre.x), std::min(end.y, centre.y));
      if (cut.x > 0 && cut.y > 0)
        tiles.push_back({PanelTile::CENTER, wxPoint(x, y), cut});
    }
  }
  if (set(end))
    tiles.push_back({PanelTile::END, vertical ? wxPoint(x, panel.y - end.y) : wxPoint(panel.x - end.x, y), end});
  return tiles;
}
