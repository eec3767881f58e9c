#include "platform/WindowPlace.h"

#include <vector>

#include <gtk/gtk.h>
#include <wx/toplevel.h>

void window_place::RealizeForShow(wxTopLevelWindow& window)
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
}

void window_place::ShowWhereAsked(wxTopLevelWindow& window)
{
  RealizeForShow(window);
  window.Show();
}

void window_place::ScrollWithHiddenChildren(wxWindow& parent, const std::function<void()>& scroll)
{
  // The toolkit's scroll gives every child widget a new allocation, which GTK
  // refuses a hidden widget with a critical on the standard error. A
  // property grid hides the editors of the row it leaves until the next idle
  // time, and selecting a row partly out of sight scrolls at once. For the
  // scroll the hidden children count as shown, but stay unmapped.
  struct Hidden
  {
    GtkWidget* widget;
    bool childVisible;
  };
  std::vector<Hidden> hidden;
  for (wxWindow* child : parent.GetChildren())
  {
    GtkWidget* widget = child->IsTopLevel() ? nullptr : child->GetHandle();
    if (!widget || gtk_widget_get_visible(widget))
      continue;
    hidden.push_back({widget, gtk_widget_get_child_visible(widget) != FALSE});
    gtk_widget_set_child_visible(widget, FALSE);
    gtk_widget_show(widget);
  }
  scroll();
  for (const Hidden& each : hidden)
  {
    gtk_widget_hide(each.widget);
    gtk_widget_set_child_visible(each.widget, each.childVisible);
  }
}
