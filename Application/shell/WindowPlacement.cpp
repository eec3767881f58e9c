#include "shell/WindowPlacement.h"

#include "windows/WindowManager.h"

namespace window_placement
{
wxPoint SnapToStoredEdges(wxPoint position, const wxSize& size, int edge, int display,
                          const wxRect& clientArea)
{
  if (edge == 0 || display == wxNOT_FOUND || display != (edge >> CWindowManager::EDGE_DISPLAY_SHIFT))
    return position;
  // The right and bottom snaps stop one pixel short of the edge; moving a
  // window counts one pixel off as touching.
  if (edge & CWindowManager::EDGE_LEFT)
    position.x = clientArea.x;
  else if (edge & CWindowManager::EDGE_RIGHT)
    position.x = clientArea.x + clientArea.width - 1 - size.x;
  if (edge & CWindowManager::EDGE_TOP)
    position.y = clientArea.y;
  else if (edge & CWindowManager::EDGE_BOTTOM)
    position.y = clientArea.y + clientArea.height - 1 - size.y;
  return position;
}

wxPoint NextCascadePosition(wxPoint& cascade, const wxSize& size, int displayWidth)
{
  cascade.x = (displayWidth - size.x) / 2;
  if (cascade.y == 0)
    cascade.y = 100;
  wxPoint position = cascade;
  cascade.y += size.y;
  return position;
}
}  // namespace window_placement
