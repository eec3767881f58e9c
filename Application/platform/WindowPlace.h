// Where the toolkit puts windows: a top-level window shown at the place the
// program asked for, also the first time under a window manager, and the
// children of a window that scrolls its contents. GUI thread only.
#pragma once

#include <functional>

class wxTopLevelWindow;
class wxWindow;

namespace window_place
{
// Shows the window at the position it was last moved to (or sized at) while
// hidden; a window already shown is only shown again.
void ShowWhereAsked(wxTopLevelWindow& window);

// Makes the next show of a hidden window put it at the position it was last
// moved to, for a caller that shows it itself (a modal dialog's ShowModal).
// Nothing for a window already shown.
void RealizeForShow(wxTopLevelWindow& window);

// Runs `scroll`, a scroll of `parent`'s contents that moves its children with
// them (wxWindow::ScrollWindow), with its hidden children moved quietly too.
void ScrollWithHiddenChildren(wxWindow& parent, const std::function<void()>& scroll);
}  // namespace window_place
