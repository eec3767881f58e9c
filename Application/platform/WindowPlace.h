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

// For a top-level window made hidden, before the toolkit shows it (a frame
// the help book makes): lays its content out at the size it was made with,
// and keeps the content out of the first show until the window stands at a
// real size. Nothing for a window already shown.
void LayOutBeforeFirstShow(wxTopLevelWindow& window);

// Keeps `window` stacked above `owner`, the window it was asked from, for as
// long as `owner` exists; null: stacked on its own again. `window` is not
// owned by `owner` and outlives it.
void KeepAbove(wxTopLevelWindow& window, wxTopLevelWindow* owner);

// Runs `scroll`, a scroll of `parent`'s contents that moves its children with
// them (wxWindow::ScrollWindow), with its hidden children moved quietly too.
void ScrollWithHiddenChildren(wxWindow& parent, const std::function<void()>& scroll);
}  // namespace window_place
