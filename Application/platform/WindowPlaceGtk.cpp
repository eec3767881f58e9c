#include "platform/WindowPlace.h"

#include <memory>
#include <vector>

#include <gtk/gtk.h>
#include <wx/frame.h>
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

namespace
{
// A window's content counts as placed once the window is at least this
// size: the toolkit's first show under a window manager gives the window
// its frame's size alone (4x26 under openbox).
const int c_PlacedMinimum = 100;

// Every child window before its own children, each told its size: the
// toolkit lays a window's children out only when the window's size event
// comes, which comes with GTK's allocation, which already gives the
// children their stale sizes (0x0 for a split window's panes).
void SizeDownwards(wxWindow& window)
{
  window.SendSizeEvent();
  for (wxWindow* child : window.GetChildren())
    if (!child->IsTopLevel())
      SizeDownwards(*child);
}

// The content held back from a window's first show; shown once the window
// stands mapped at a real size. The window's handlers own it, so it goes
// with them, whichever comes first.
struct HeldContent
{
  wxTopLevelWindow* window;
  std::vector<wxWindow*> held;
  bool shown = false;
};

void ShowIfPlaced(HeldContent& content, const wxSize& size)
{
  if (content.shown || !gtk_widget_get_mapped(content.window->GetHandle()) || size.x < c_PlacedMinimum ||
      size.y < c_PlacedMinimum)
    return;
  content.shown = true;
  // Laid out at this size already: the content's first allocation is at
  // the sizes it has.
  for (wxWindow* child : content.held)
    child->Show();
  content.window->SendSizeEvent();
}

void HoldUntilPlaced(wxTopLevelWindow& window, std::vector<wxWindow*> held)
{
  auto content = std::make_shared<HeldContent>(HeldContent{&window, std::move(held)});
  window.Bind(wxEVT_SIZE, [content](wxSizeEvent& event) {
    event.Skip();
    ShowIfPlaced(*content, event.GetSize());
  });
  // Without a window manager no size comes after the show: the map does.
  g_signal_connect_data(
      window.GetHandle(), "map-event",
      G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
        const auto& held = *static_cast<std::shared_ptr<HeldContent>*>(data);
        ShowIfPlaced(*held, held->window->GetSize());
        return FALSE;
      }),
      new std::shared_ptr<HeldContent>(content),
      +[](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<HeldContent>*>(data); }, GConnectFlags(0));
}
}  // namespace

void window_place::LayOutBeforeFirstShow(wxTopLevelWindow& window)
{
  // Under a window manager the toolkit shows a new frame at the size of its
  // decorations first and gives it its size once the window manager has
  // answered; GTK allocates the content at that size, and at the stale
  // sizes of the panes the toolkit has not laid out yet, and prints a
  // Gtk-CRITICAL for every scroll bar it squeezes (the help book's frame
  // printed two to five). Laid out beforehand and shown only at its size,
  // the content is never squeezed. The status bar has no scroll bar and
  // stays: the toolkit places it apart from the content.
  if (window.IsShown())
    return;
  window.Layout();
  std::vector<wxWindow*> held;
  const auto* frame = wxDynamicCast(&window, wxFrame);
  for (wxWindow* child : window.GetChildren())
  {
    if (child->IsTopLevel() || !child->IsShown() || (frame && child == frame->GetStatusBar()))
      continue;
    SizeDownwards(*child);
    child->Hide();
    held.push_back(child);
  }
  if (!held.empty())
    HoldUntilPlaced(window, std::move(held));
}

void window_place::KeepAbove(wxTopLevelWindow& window, wxTopLevelWindow* owner)
{
  // A dialog opened without a parent is one the window manager keeps above
  // every window of the program (openbox: transient for the group), so a
  // window asked from it came up underneath and could not be raised. GTK
  // lets go of the owner when the owner is destroyed.
  GtkWidget* widget = window.GetHandle();
  if (!widget || !GTK_IS_WINDOW(widget))
    return;
  GtkWidget* above = owner ? owner->GetHandle() : nullptr;
  gtk_window_set_transient_for(GTK_WINDOW(widget), above && GTK_IS_WINDOW(above) ? GTK_WINDOW(above) : nullptr);
  window.Raise();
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
