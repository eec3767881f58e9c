// Where the toolkit puts windows: a top-level window shown at the place the
// program asked for, also the first time under a window manager. GUI thread
// only.
#pragma once

class wxTopLevelWindow;

namespace window_place
{
// Shows the window at the position it was last moved to (or sized at) while
// hidden; a window already shown is only shown again.
void ShowWhereAsked(wxTopLevelWindow& window);
}  // namespace window_place
