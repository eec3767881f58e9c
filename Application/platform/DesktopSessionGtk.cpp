// The desktop's process-wide side on GTK 3: the display the desktop windows
// are made on, the computer's sleep and wake over logind, screen changes,
// the pointer and the work areas.
#include <algorithm>
#include <vector>

#include <gio/gio.h>
#include <gtk/gtk.h>

#include "platform/DesktopGtk.h"
#include "platform/DesktopNotices.h"
#include "platform/WindowBackend.h"
#include "util/Log.h"

namespace desktop_gtk
{
namespace
{
// Replacing or resetting this closes the display it held, so whatever was made on that display has
// to be gone first.
DisplayPtr c_PrivateDisplay;  // set only while tests use a display of their own

// One connection that watches logind for the computer waking.
struct SleepWatch
{
  ConnectionPtr connection;
  // GLib never hands out 0 as a subscription id, so 0 stands for none.
  guint subscription = 0;

  ~SleepWatch() { Stop(); }
  // The id means something only to its own connection, so the unsubscribing comes before the
  // reference is dropped. Both fields end up cleared, which makes a second call, or the destructor
  // after one, do nothing.
  void Stop()
  {
    if (connection && subscription)
      g_dbus_connection_signal_unsubscribe(connection.get(), subscription);
    subscription = 0;
    connection.reset();
  }
};
SleepWatch c_SleepWatch;

// logind sends this signal twice per sleep: with true just before it and with false after waking.
void OnPrepareForSleep(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, gpointer)
{
  // g_variant_get needs a value of exactly the type its format names, so any other payload is
  // dropped before it is read.
  if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(b)")))
    return;
  gboolean goingToSleep = FALSE;
  g_variant_get(parameters, "(b)", &goingToSleep);
  // We hold no inhibitor lock, so sleep is never delayed; only waking matters.
  if (goingToSleep)
  {
    CLog::Debug(L"CDesktopWindow: the computer goes to sleep");
    return;
  }
  CLog::Debug(L"CDesktopWindow: the computer woke up");
  CDesktopNotices::ComputerWoke();
}

// sender: null accepts the signal from anyone (private test buses only).
bool Subscribe(ConnectionPtr connection, const gchar* sender)
{
  // The former watch ends first, even when the new connection is null, so one wake is never
  // reported through two subscriptions.
  c_SleepWatch.Stop();
  if (!connection)
    return false;
  // Subscribing has to precede the move below, which leaves `connection` empty. GLib delivers the
  // signal through the main context of the thread that subscribes.
  c_SleepWatch.subscription = g_dbus_connection_signal_subscribe(
      connection.get(), sender, "org.freedesktop.login1.Manager", "PrepareForSleep", "/org/freedesktop/login1",
      nullptr, G_DBUS_SIGNAL_FLAGS_NONE, OnPrepareForSleep, nullptr, nullptr);
  c_SleepWatch.connection = std::move(connection);
  return true;
}

void WatchSystemSleep()
{
  GError* error = nullptr;
  // The system bus connection is shared within the process; what we own, and later release, is one
  // reference to it.
  ConnectionPtr bus(g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error));
  if (!bus)
  {
    CLog::DebugArgs(L"CDesktopWindow::Create(): no system bus, sleep and wake are not followed: %s",
                    wxString::FromUTF8(error ? error->message : ""));
    g_clear_error(&error);
    return;
  }
  Subscribe(std::move(bus), "org.freedesktop.login1");
}

void OnMonitorsChanged(GdkScreen*, gpointer)
{
  CLog::Debug(L"CDesktopWindow: the screen configuration changed");
  CDesktopNotices::ScreensChanged();
}

}  // namespace

GdkDisplay* DesktopDisplay()
{
  return c_PrivateDisplay ? c_PrivateDisplay.get() : gdk_display_get_default();
}

// Without a display, seat or pointer the mask is 0 and `point` stays as the caller set it, so
// PointerPosition() then gives its default (0, 0).
GdkModifierType QueryPointer(wxPoint* point)
{
  GdkDisplay* display = DesktopDisplay();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  GdkModifierType mask = static_cast<GdkModifierType>(0);
  if (!pointer)
    return mask;
  GdkWindow* root = gdk_screen_get_root_window(gdk_display_get_default_screen(display));
  gdouble x = 0, y = 0;
  // Positions relative to the root window are screen positions.
  gdk_window_get_device_position_double(root, pointer, &x, &y, &mask);
  if (point)
    *point = wxPoint(static_cast<int>(x), static_cast<int>(y));
  return mask;
}

void WatchScreen(GdkScreen* screen)
{
  static std::vector<GdkScreen*> c_Watched;
  if (std::find(c_Watched.begin(), c_Watched.end(), screen) != c_Watched.end())
    return;
  c_Watched.push_back(screen);
  // Both signals share one handler, so a change that raises both tells the receivers twice.
  g_signal_connect(screen, "monitors-changed", G_CALLBACK(OnMonitorsChanged), nullptr);
  g_signal_connect(screen, "size-changed", G_CALLBACK(OnMonitorsChanged), nullptr);
}

void SetUpProcess()
{
  static bool c_Done = false;
  if (c_Done)
    return;
  // Set whether or not the bus can be reached: a failed attempt is not repeated.
  c_Done = true;
  WatchSystemSleep();
}
}  // namespace desktop_gtk

using namespace desktop_gtk;

namespace platform
{
bool SetDesktopDisplay(const wxString& name)
{
  if (name.empty())
  {
    c_PrivateDisplay.reset();
    return true;
  }
  DisplayPtr display(gdk_display_open(name.utf8_str().data()));
  if (!display)
  {
    CLog::ErrorArgs(L"platform::SetDesktopDisplay(): cannot open %s", name);
    return false;
  }
  // Reached only once the new display is open; a name that fails leaves the display in use
  // unchanged.
  c_PrivateDisplay = std::move(display);
  return true;
}

// Takes the place of the system bus watch. An empty address only stops watching and does not
// return to the system bus; an address that fails leaves the current watch running.
bool WatchSleepOnBus(const wxString& address)
{
  if (address.empty())
  {
    c_SleepWatch.Stop();
    return true;
  }
  GError* error = nullptr;
  ConnectionPtr bus(g_dbus_connection_new_for_address_sync(
      address.utf8_str().data(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error));
  if (!bus)
  {
    CLog::ErrorArgs(L"platform::WatchSleepOnBus(): %s", wxString::FromUTF8(error ? error->message : ""));
    g_clear_error(&error);
    return false;
  }
  return Subscribe(std::move(bus), nullptr);
}

wxPoint PointerPosition()
{
  wxPoint point;
  QueryPointer(&point);
  return point;
}

bool ModifierKeyHeld()
{
  // The mask also carries lock keys and pointer buttons, which must not count as held modifiers.
  return QueryPointer(nullptr) & (GDK_MOD1_MASK | GDK_SHIFT_MASK | GDK_CONTROL_MASK);
}

bool ShiftKeyHeld()
{
  return QueryPointer(nullptr) & GDK_SHIFT_MASK;
}

HeldKeys HeldModifierKeys()
{
  // One query serves both keys, so they describe the same moment.
  const GdkModifierType mask = QueryPointer(nullptr);
  HeldKeys held;
  held.shift = mask & GDK_SHIFT_MASK;
  held.control = mask & GDK_CONTROL_MASK;
  return held;
}

void ShowMenuImages()
{
  // The toolkit builds image menu items, which draw their image only when
  // this (deprecated, still read) setting is on.
  if (GtkSettings* settings = gtk_settings_get_default())
    g_object_set(settings, "gtk-menu-images", TRUE, nullptr);
}

// `area` is written only when a monitor holds the point.
bool WorkAreaAt(wxPoint point, wxRect& area)
{
  GdkDisplay* display = DesktopDisplay();
  if (!display)
    return false;
  // gdk_display_get_monitor_at_point falls back to the nearest monitor; a
  // point outside every monitor must find none.
  for (int i = 0; i < gdk_display_get_n_monitors(display); i++)
  {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle bounds;
    gdk_monitor_get_geometry(monitor, &bounds);
    // The right and bottom edges are exclusive: a monitor at x 0, 1920 wide, holds 0 to 1919, and
    // 1920 falls to its neighbour.
    if (!wxRect(bounds.x, bounds.y, bounds.width, bounds.height).Contains(point))
      continue;
    GdkRectangle work;
    gdk_monitor_get_workarea(monitor, &work);
    area = wxRect(work.x, work.y, work.width, work.height);
    return true;
  }
  return false;
}
}  // namespace platform
