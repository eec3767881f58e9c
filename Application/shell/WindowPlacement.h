// window_placement: the geometry of placing the skin windows, on plain
// rectangles and whatever window type the caller links: snapping a stored
// position to the screen's edges, the cascade of never-placed windows, and
// following the links by which windows hang from each other. No window is
// touched here. GUI thread only, as its callers.
#pragma once

#include <wx/gdicmn.h>

namespace window_placement
{
// A stored position pulled onto the edges the window touched (EDGE_ bits,
// display index from bit 16), but only on the display it was stored for:
// `display` is the one holding the position (wxNOT_FOUND for none).
wxPoint SnapToStoredEdges(wxPoint position, const wxSize& size, int edge, int display,
                          const wxRect& clientArea);
// A never-placed window: centred on a display `displayWidth` wide, its top
// at the cascade point (100 at first), which moves down by its height.
wxPoint NextCascadePosition(wxPoint& cascade, const wxSize& size, int displayWidth);
// Links are followed at most this often, so a cycle still ends.
const int c_MaxLinkSteps = 99;
const int c_MaxStackedWindows = 100;
// From `start`, the window that `linkOf` leads to after at most 99 steps,
// or sooner where a window has no link left.
template <class Window, class LinkOf>
Window* FollowLinks(Window* start, LinkOf linkOf)
{
  Window* window = start;
  for (int step = 0; step < c_MaxLinkSteps; ++step)
  {
    Window* linked = linkOf(window);
    if (!linked)
      break;
    window = linked;
  }
  return window;
}
// "GrowUpwards": the windows a window hangs from are stacked above `top`,
// nearest first, at most 100 of them; `move(window, y)` places each.
template <class Window, class LinkOf, class HeightOf, class MoveTo>
void StackAbove(int top, Window* first, LinkOf linkOf, HeightOf heightOf, MoveTo move)
{
  Window* window = first;
  for (int count = 0; window && count < c_MaxStackedWindows; ++count)
  {
    top -= heightOf(window);
    move(window, top);
    window = linkOf(window);
  }
}
}  // namespace window_placement
