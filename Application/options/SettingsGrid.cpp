#include "options/SettingsGrid.h"

#include "platform/WindowPlace.h"

void CSettingsGrid::ScrollWindow(int dx, int dy, const wxRect* rect)
{
  // Clicking a row that is partly out of sight scrolls while the editor of
  // the row left is hidden but not yet gone.
  window_place::ScrollWithHiddenChildren(*this, [&] { wxPropertyGrid::ScrollWindow(dx, dy, rect); });
}
