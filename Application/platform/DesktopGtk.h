// What the GTK desktop windows share with the desktop's process-wide
// watches (sleep, screens) and the pointer's queries: owners of the GTK
// handles and the display the windows are made on. Platform-internal, for
// the GTK backend's files; GUI thread.
#pragma once

#include <memory>

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <wx/gdicmn.h>

namespace desktop_gtk
{
// Owners of C handles, each released by its library's own call. A top-level
// GtkWindow belongs to GTK once created, but destroying it is ours;
// gdk_display_open hands us the one reference that gdk_display_close ends.
template <auto Release>
struct Releaser
{
  template <typename T>
  void operator()(T* handle) const
  {
    Release(handle);
  }
};
using WidgetPtr = std::unique_ptr<GtkWidget, Releaser<gtk_widget_destroy>>;
using SurfacePtr = std::unique_ptr<cairo_surface_t, Releaser<cairo_surface_destroy>>;
using RegionPtr = std::unique_ptr<cairo_region_t, Releaser<cairo_region_destroy>>;
using DisplayPtr = std::unique_ptr<GdkDisplay, Releaser<gdk_display_close>>;
using ConnectionPtr = std::unique_ptr<GDBusConnection, Releaser<g_object_unref>>;
using CursorPtr = std::unique_ptr<GdkCursor, Releaser<g_object_unref>>;
using CharsPtr = std::unique_ptr<gchar, Releaser<g_free>>;
using StringsPtr = std::unique_ptr<gchar*, Releaser<g_strfreev>>;

// The display tests asked for (platform::SetDesktopDisplay), else the
// default one.
GdkDisplay* DesktopDisplay();
// The pointer's screen position and the held modifiers, asked of the
// server itself: the keymap's own record of the modifiers only follows
// changes it has been told about.
GdkModifierType QueryPointer(wxPoint* point);
// Follows the computer's sleep and wake once per process; before the first
// window.
void SetUpProcess();
// Every screen we made windows on tells the program when its monitors
// change; each is connected once.
void WatchScreen(GdkScreen* screen);
}  // namespace desktop_gtk
