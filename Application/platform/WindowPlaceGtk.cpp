#include "platform/WindowPlace.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

void window_place::ShowWhereAsked(wxTopLevelWindow& window)
{
  // The toolkit holds back the first show of a window whose frame size it
  // does not know yet: it creates the window, asks the window manager for
  // the frame and shows it once the answer comes. With openbox's answer
  // comes a move of the hidden window to its place inside a frame (1, 20);
  // GTK takes that for the window's place and drops the one asked for, so
  // the window opened at the screen's top-left corner. A window that
  // already exists is shown at once, at the place asked for.
  if (!window.IsShown())
    gtk_widget_realize(window.GetHandle());
  window.Show();
}
