// The desktop windows on GTK 3 and X11: undecorated top-level windows that
// paint one image, with an ARGB visual where a compositing manager runs, EWMH
// hints for levels and all-desktops, an empty input shape for click-through,
// the conversion of GDK input into toolkit events for the owner, and the
// desktop's notices to the whole program (waking, screens, activation, drops).
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include <gio/gio.h>
#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/event.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/window.h>

#include "platform/DesktopGtk.h"
#include "platform/DesktopNotices.h"
#include "platform/DesktopWindow.h"
#include "platform/WindowBackend.h"
#include "util/Log.h"

// From the toolkit's X11 header, whose X11 macros (FocusIn, FocusOut, …)
// would clash with names here.
extern "C" GType gdk_x11_window_get_type(void);
extern "C" void gdk_x11_window_set_frame_sync_enabled(GdkWindow* window, gboolean frame_sync_enabled);

namespace
{
using desktop_gtk::CursorPtr;
using desktop_gtk::CharsPtr;
using desktop_gtk::DesktopDisplay;
using desktop_gtk::QueryPointer;
using desktop_gtk::RegionPtr;
using desktop_gtk::SetUpProcess;
using desktop_gtk::StringsPtr;
using desktop_gtk::SurfacePtr;
using desktop_gtk::WatchScreen;
using desktop_gtk::WidgetPtr;
using EventPtr = std::unique_ptr<GdkEvent, desktop_gtk::Releaser<gdk_event_free>>;

bool DisplayIsComposited()
{
  GdkDisplay* display = DesktopDisplay();
  return display && gdk_screen_is_composited(gdk_display_get_default_screen(display));
}

// X coordinates are 16-bit; a larger value would wrap around to the far side.
int Clamp16(int value)
{
  return std::clamp(value, -32768, 32767);
}

// The rectangle of the image into the surface of the same size, as
// premultiplied ARGB as cairo wants it; no alpha channel means opaque.
void CopyPixels(const wxImage& image, const wxRect& rect, cairo_surface_t* surface)
{
  cairo_surface_flush(surface);
  const int width = image.GetWidth();
  unsigned char* target = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = rect.y; y < rect.y + rect.height; y++)
  {
    const size_t start = static_cast<size_t>(y) * width + rect.x;
    const unsigned char* rgb = image.GetData() + start * 3;
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() + start : nullptr;
    auto* row = reinterpret_cast<uint32_t*>(target + static_cast<size_t>(y) * stride) + rect.x;
    for (int x = 0; x < rect.width; x++, rgb += 3)
    {
      const uint32_t a = alpha ? *alpha++ : 255;
      const uint32_t r = rgb[0] * a / 255, g = rgb[1] * a / 255, b = rgb[2] * a / 255;
      row[x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  }
  cairo_surface_mark_dirty_rectangle(surface, rect.x, rect.y, rect.width, rect.height);
}

SurfacePtr SurfaceFromImage(const wxImage& image)
{
  if (!image.IsOk() || image.GetWidth() < 1 || image.GetHeight() < 1)
    return SurfacePtr();
  const int width = image.GetWidth();
  const int height = image.GetHeight();
  SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
  {
    CLog::ErrorArgs(L"CDesktopWindow::SetImage(): no image of %i x %i", width, height);
    return SurfacePtr();
  }
  CopyPixels(image, wxRect(0, 0, width, height), surface.get());
  return surface;
}

void SetModifiers(wxKeyboardState& target, guint state)
{
  target.SetControlDown(state & GDK_CONTROL_MASK);
  target.SetShiftDown(state & GDK_SHIFT_MASK);
  target.SetAltDown(state & GDK_MOD1_MASK);
  target.SetMetaDown(state & (GDK_META_MASK | GDK_SUPER_MASK));
}

void SetButtons(wxMouseEvent& target, guint state)
{
  target.m_leftDown = state & GDK_BUTTON1_MASK;
  target.m_middleDown = state & GDK_BUTTON2_MASK;
  target.m_rightDown = state & GDK_BUTTON3_MASK;
}

// GDK button numbers: 1 left, 2 middle, 3 right, 8 back, 9 forward.
wxEventType ButtonEventType(guint button, GdkEventType type)
{
  const bool down = type == GDK_BUTTON_PRESS;
  const bool twice = type == GDK_2BUTTON_PRESS;
  switch (button)
  {
    case 1: return down ? wxEVT_LEFT_DOWN : twice ? wxEVT_LEFT_DCLICK : wxEVT_LEFT_UP;
    case 2: return down ? wxEVT_MIDDLE_DOWN : twice ? wxEVT_MIDDLE_DCLICK : wxEVT_MIDDLE_UP;
    case 3: return down ? wxEVT_RIGHT_DOWN : twice ? wxEVT_RIGHT_DCLICK : wxEVT_RIGHT_UP;
    case 8: return down ? wxEVT_AUX1_DOWN : twice ? wxEVT_AUX1_DCLICK : wxEVT_AUX1_UP;
    case 9: return down ? wxEVT_AUX2_DOWN : twice ? wxEVT_AUX2_DCLICK : wxEVT_AUX2_UP;
    default: return wxEVT_NULL;
  }
}

// The keys a skin or an edit box cares about; everything else goes by its
// character.
int KeyCodeOf(guint keyval)
{
  static const struct
  {
    guint keyval;
    int code;
  } c_Keys[] = {
      {GDK_KEY_Return, WXK_RETURN},     {GDK_KEY_KP_Enter, WXK_NUMPAD_ENTER}, {GDK_KEY_Escape, WXK_ESCAPE},
      {GDK_KEY_Tab, WXK_TAB},           {GDK_KEY_ISO_Left_Tab, WXK_TAB},      {GDK_KEY_BackSpace, WXK_BACK},
      {GDK_KEY_Delete, WXK_DELETE},     {GDK_KEY_Insert, WXK_INSERT},         {GDK_KEY_Home, WXK_HOME},
      {GDK_KEY_End, WXK_END},           {GDK_KEY_Page_Up, WXK_PAGEUP},        {GDK_KEY_Page_Down, WXK_PAGEDOWN},
      {GDK_KEY_Left, WXK_LEFT},         {GDK_KEY_Right, WXK_RIGHT},           {GDK_KEY_Up, WXK_UP},
      {GDK_KEY_Down, WXK_DOWN},         {GDK_KEY_Shift_L, WXK_SHIFT},         {GDK_KEY_Shift_R, WXK_SHIFT},
      {GDK_KEY_Control_L, WXK_CONTROL}, {GDK_KEY_Control_R, WXK_CONTROL},     {GDK_KEY_Alt_L, WXK_ALT},
      {GDK_KEY_Alt_R, WXK_ALT},         {GDK_KEY_space, WXK_SPACE},
  };
  for (const auto& key : c_Keys)
    if (key.keyval == keyval)
      return key.code;
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F24)
    return WXK_F1 + static_cast<int>(keyval - GDK_KEY_F1);
  const gunichar character = gdk_keyval_to_unicode(gdk_keyval_to_upper(keyval));
  return character ? static_cast<int>(character) : WXK_NONE;
}

// Alarm and tooltip windows live in bands of their own above every skin
// window; this list keeps the windows in creation order for restacking.
std::vector<CDesktopWindow*> c_Windows;
// Modal dialogs open now, the innermost last. While one runs, no desktop
// window of ours stays above other windows: one kept above (an alarm, a skin
// window "on top") covered the box in the middle of the screen and took the
// click meant for its button.
std::vector<wxDialog*> c_ModalDialogs;
}  // namespace

struct CDesktopWindow::Native
{
  WidgetPtr window;
  GdkDisplay* display = nullptr;  // the display the window was made on; not owned
  SurfacePtr image;
  wxPoint position;         // top-left last asked for or reported
  bool positioned = false;  // Move was called at least once
  wxPoint reported;         // top-left last told to the owner
  bool hasReported = false;
  bool clickThrough = false;
  bool captured = false;  // an explicit pointer grab of ours is active
  bool above = false;     // kept above other windows while no modal dialog runs
  GtkWidget* fields = nullptr;  // the layer of edit entries; owned by the window
  EventPtr click;               // the last button press or release on the window

  GdkWindow* Gdk() const { return window ? gtk_widget_get_window(window.get()) : nullptr; }
  GtkWindow* Gtk() const { return GTK_WINDOW(window.get()); }
};

// The GTK signal handlers, with access to the platform object they serve.
struct CDesktopWindow::Events
{
  static wxPoint Origin(GtkWidget* widget)
  {
    int x = 0, y = 0;
    if (GdkWindow* window = gtk_widget_get_window(widget))
      gdk_window_get_origin(window, &x, &y);
    return wxPoint(x, y);
  }

  // Window coordinates from the event's screen position.
  static void Locate(wxMouseEvent& mouse, GtkWidget* widget, double xRoot, double yRoot, guint32 time)
  {
    const wxPoint client = wxPoint(static_cast<int>(xRoot), static_cast<int>(yRoot)) - Origin(widget);
    mouse.m_x = client.x;
    mouse.m_y = client.y;
    mouse.SetTimestamp(time);
  }

  static gboolean Draw(GtkWidget*, cairo_t* cr, gpointer data)
  {
    Paint(static_cast<CDesktopWindow*>(data), cr);
    // Unhandled, so that the window goes on to draw its edit entries over
    // the image (an app-paintable window draws no background of its own).
    return FALSE;
  }

  // A press that no entry took takes the keyboard focus out of the entries,
  // as a click beside a text field does.
  static void Unfocus(GtkWidget* widget)
  {
    GtkWindow* window = GTK_WINDOW(widget);
    if (gtk_window_get_focus(window))
      gtk_window_set_focus(window, nullptr);
  }

  static gboolean Button(GtkWidget* widget, GdkEventButton* event, gpointer data)
  {
    auto* self = static_cast<CDesktopWindow*>(data);
    if (event->type == GDK_3BUTTON_PRESS)
      return TRUE;
    const wxPoint screen(static_cast<int>(event->x_root), static_cast<int>(event->y_root));
    const wxEventType type = ButtonEventType(event->button, event->type);
    if (type == wxEVT_NULL)
      return FALSE;
    wxMouseEvent mouse(type);
    SetButtons(mouse, event->state);
    if (event->type != GDK_BUTTON_RELEASE)
    {
      mouse.m_leftDown = mouse.m_leftDown || event->button == 1;
      mouse.m_middleDown = mouse.m_middleDown || event->button == 2;
      mouse.m_rightDown = mouse.m_rightDown || event->button == 3;
    }
    if (event->type == GDK_BUTTON_PRESS)
      Unfocus(widget);
    if (event->type == GDK_BUTTON_PRESS || event->type == GDK_BUTTON_RELEASE)
      self->m_Native->click.reset(gdk_event_copy(reinterpret_cast<GdkEvent*>(event)));
    mouse.m_clickCount = event->type == GDK_2BUTTON_PRESS ? 2 : 1;
    SetModifiers(mouse, event->state);
    Locate(mouse, widget, event->x_root, event->y_root, event->time);
    Deliver(self, mouse);
    if (type == wxEVT_RIGHT_UP)
    {
      // The context menu follows the release, so that the owner's items
      // have seen the release and can keep the menu away.
      wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, 0, screen);
      Deliver(self, menu);
    }
    // Handled: an unhandled press reaches the window a second time.
    return TRUE;
  }

  static gboolean Motion(GtkWidget* widget, GdkEventMotion* event, gpointer data)
  {
    wxMouseEvent mouse(wxEVT_MOTION);
    SetButtons(mouse, event->state);
    SetModifiers(mouse, event->state);
    Locate(mouse, widget, event->x_root, event->y_root, event->time);
    Deliver(static_cast<CDesktopWindow*>(data), mouse);
    return TRUE;
  }

  static gboolean Scroll(GtkWidget* widget, GdkEventScroll* event, gpointer data)
  {
    int rotation = 0;
    wxMouseWheelAxis axis = wxMOUSE_WHEEL_VERTICAL;
    switch (event->direction)
    {
      case GDK_SCROLL_UP: rotation = 120; break;
      case GDK_SCROLL_DOWN: rotation = -120; break;
      case GDK_SCROLL_LEFT: rotation = -120; axis = wxMOUSE_WHEEL_HORIZONTAL; break;
      case GDK_SCROLL_RIGHT: rotation = 120; axis = wxMOUSE_WHEEL_HORIZONTAL; break;
      default: return TRUE;
    }
    // Without the smooth-scroll mask the server sends one discrete event
    // per notch, and each is one step for the owner.
    wxMouseEvent mouse(wxEVT_MOUSEWHEEL);
    SetButtons(mouse, event->state);
    SetModifiers(mouse, event->state);
    mouse.m_wheelRotation = rotation;
    mouse.m_wheelDelta = 120;
    mouse.m_linesPerAction = 3;
    mouse.m_columnsPerAction = 3;
    mouse.m_wheelAxis = axis;
    Locate(mouse, widget, event->x_root, event->y_root, event->time);
    Deliver(static_cast<CDesktopWindow*>(data), mouse);
    return TRUE;
  }

  static gboolean Crossing(GtkWidget*, GdkEventCrossing* event, gpointer data)
  {
    // Moving into or out of a child (an edit field) is no enter or leave of
    // the desktop window.
    if (event->detail == GDK_NOTIFY_INFERIOR)
      return FALSE;
    wxMouseEvent mouse(event->type == GDK_ENTER_NOTIFY ? wxEVT_ENTER_WINDOW : wxEVT_LEAVE_WINDOW);
    SetButtons(mouse, event->state);
    // The keys held now: a crossing caused by a change of the input shape
    // carries no modifiers of its own.
    SetModifiers(mouse, event->state | QueryPointer(nullptr));
    mouse.m_x = static_cast<int>(event->x);
    mouse.m_y = static_cast<int>(event->y);
    mouse.SetTimestamp(event->time);
    Deliver(static_cast<CDesktopWindow*>(data), mouse);
    return FALSE;
  }

  static gboolean Key(GtkWidget*, GdkEventKey* event, gpointer data)
  {
    // A modifier alone is no key for the owner; it shows in the next event.
    if (event->is_modifier)
      return FALSE;
    wxKeyEvent key(event->type == GDK_KEY_PRESS ? wxEVT_KEY_DOWN : wxEVT_KEY_UP);
    SetModifiers(key, event->state);
    key.m_keyCode = KeyCodeOf(event->keyval);
    key.m_uniChar = static_cast<wxChar>(gdk_keyval_to_unicode(event->keyval));
    key.m_rawCode = event->keyval;
    key.m_rawFlags = event->hardware_keycode;
    key.SetTimestamp(event->time);
    Deliver(static_cast<CDesktopWindow*>(data), key);
    // Unhandled, so a focused edit field still receives the key.
    return FALSE;
  }

  static gboolean Configure(GtkWidget* widget, GdkEventConfigure*, gpointer data)
  {
    Moved(static_cast<CDesktopWindow*>(data), Origin(widget));
    return FALSE;
  }

  static gboolean GrabBroken(GtkWidget*, GdkEventGrabBroken*, gpointer data)
  {
    auto* self = static_cast<CDesktopWindow*>(data);
    if (!self->m_Native->captured)
      return FALSE;
    self->m_Native->captured = false;
    wxMouseCaptureLostEvent lost;
    Deliver(self, lost);
    return FALSE;
  }

  static gboolean FocusIn(GtkWidget*, GdkEventFocus*, gpointer)
  {
    CDesktopNotices::ApplicationActivated();
    return FALSE;
  }

  // Run after the window told its entry that the focus left: a window made
  // active again starts with no entry focused.
  static gboolean FocusOut(GtkWidget* widget, GdkEventFocus*, gpointer)
  {
    Unfocus(widget);
    return FALSE;
  }

  static void DragReceived(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint, guint, gpointer)
  {
    StringsPtr uris(gtk_selection_data_get_uris(data));
    if (!uris)
      return;
    for (gchar** uri = uris.get(); *uri; uri++)
    {
      // Only local files can be installed; other dragged items are ignored.
      CharsPtr path(g_filename_from_uri(*uri, nullptr, nullptr));
      if (!path)
        continue;
      // Passed on as the file system names it: a path changed to another
      // Unicode form could name another file, or none.
      wxString file = wxString::FromUTF8(path.get());
      if (file.empty())
        file = wxString(path.get(), wxConvFile);
      CLog::DebugArgs(L"Dropped: %s", file);
      CDesktopNotices::FileDropped(file);
    }
  }

  static void Paint(CDesktopWindow* self, cairo_t* cr)
  {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    if (self->m_Native->image)
    {
      cairo_rectangle(cr, 0, 0, self->m_ImageSize.x, self->m_ImageSize.y);
      cairo_clip(cr);
      cairo_set_source_surface(cr, self->m_Native->image.get(), 0, 0);
      cairo_paint(cr);
    }
    cairo_restore(cr);
  }

  static void Deliver(CDesktopWindow* self, wxEvent& event)
  {
    self->m_Owner.OnDesktopEvent(event);
  }

  static void Moved(CDesktopWindow* self, wxPoint origin)
  {
    Native& native = *self->m_Native;
    if (native.hasReported && native.reported == origin)
      return;
    native.reported = origin;
    native.hasReported = true;
    native.position = origin;
    native.positioned = true;
    // The rectangle form carries what the owner reads, but is made as a
    // "moving" event; this one reports a finished move.
    wxMoveEvent move(wxRect(origin, wxSize(0, 0)), 0);
    move.SetEventType(wxEVT_MOVE);
    Deliver(self, move);
  }

  // Within the keep-above layer the window manager keeps the order of
  // raises: alarm windows go up first, tooltips last, so tooltips end on top.
  static void RestackLevels()
  {
    if (!c_ModalDialogs.empty())
      return;
    for (CDesktopWindowOwner::eBand band : {CDesktopWindowOwner::BAND_ALARM, CDesktopWindowOwner::BAND_TOOLTIP})
      for (CDesktopWindow* window : c_Windows)
        if (window->m_Owner.GetDesktopBand() == band && window->IsShown() && window->m_Native->Gdk())
          gdk_window_raise(window->m_Native->Gdk());
  }

  // A window manager stacks a window it maps on top of its layer, over the
  // box the user is answering; the window goes just below the box instead.
  // It takes no focus either way (no focus on map).
  static void StackBelowModalDialog(CDesktopWindow* self)
  {
    if (c_ModalDialogs.empty() || !self->m_Native->Gdk())
      return;
    GtkWidget* box = static_cast<GtkWidget*>(c_ModalDialogs.back()->GetHandle());
    GdkWindow* boxWindow = box ? gtk_widget_get_window(box) : nullptr;
    if (boxWindow && gdk_window_is_visible(boxWindow))
      gdk_window_restack(self->m_Native->Gdk(), boxWindow, FALSE);
  }

  // Applies the level asked for, unless a modal dialog runs.
  static void ApplyAbove(CDesktopWindow* self)
  {
    if (self->m_Native->window)
      gtk_window_set_keep_above(self->m_Native->Gtk(), self->m_Native->above && c_ModalDialogs.empty());
  }

  static void ModalDialogsChanged()
  {
    for (CDesktopWindow* window : c_Windows)
      if (window->m_Native->above)
        ApplyAbove(window);
    RestackLevels();
  }

  // Every modal dialog of the toolkit passes here: ours, its choosers and
  // message boxes, and the native file chooser.
  class ModalDialogWatch : public wxModalDialogHook
  {
  public:
    ModalDialogWatch() { Register(); }

  protected:
    int Enter(wxDialog* dialog) override
    {
      c_ModalDialogs.push_back(dialog);
      ModalDialogsChanged();
      return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
      const auto last = std::find(c_ModalDialogs.rbegin(), c_ModalDialogs.rend(), dialog);
      if (last != c_ModalDialogs.rend())
        c_ModalDialogs.erase(std::next(last).base());
      ModalDialogsChanged();
    }
  };
};

CDesktopWindow::CDesktopWindow(CDesktopWindowOwner& owner) : m_Owner(owner), m_Native(std::make_unique<Native>())
{
  c_Windows.push_back(this);
}

CDesktopWindow::~CDesktopWindow()
{
  c_Windows.erase(std::remove(c_Windows.begin(), c_Windows.end(), this), c_Windows.end());
  ReleaseMouse();
  if (m_Native->window)
    g_signal_handlers_disconnect_by_data(m_Native->window.get(), this);
}

void CDesktopWindow::Create()
{
  SetUpProcess();
  static Events::ModalDialogWatch c_ModalWatch;
  if (m_Native->window)
    return;
  GdkDisplay* display = DesktopDisplay();
  if (!display)
  {
    CLog::Error(L"CDesktopWindow::Create(): no display");
    return;
  }
  GdkScreen* screen = gdk_display_get_default_screen(display);
  m_Native->display = display;
  m_Native->window.reset(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWidget* widget = m_Native->window.get();
  GtkWindow* window = m_Native->Gtk();
  gtk_window_set_screen(window, screen);
  // An ARGB visual gives per-pixel alpha only under a compositing manager;
  // without one its transparent pixels would show garbage, so the default
  // visual and the desktop copy of the window base serve instead.
  GdkVisual* visual = gdk_screen_is_composited(screen) ? gdk_screen_get_rgba_visual(screen) : nullptr;
  gtk_widget_set_visual(widget, visual ? visual : gdk_screen_get_system_visual(screen));
  gtk_widget_set_app_paintable(widget, TRUE);
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_skip_taskbar_hint(window, TRUE);
  gtk_window_set_skip_pager_hint(window, TRUE);
  gtk_window_set_focus_on_map(window, FALSE);
  gtk_window_set_title(window, m_Owner.GetDesktopName().utf8_str().data());
  gtk_window_set_default_size(window, 1, 1);
  gtk_widget_add_events(widget, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK |
                                    GDK_SCROLL_MASK | GDK_ENTER_NOTIFY_MASK | GDK_LEAVE_NOTIFY_MASK |
                                    GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_STRUCTURE_MASK |
                                    GDK_FOCUS_CHANGE_MASK);
  g_signal_connect(widget, "draw", G_CALLBACK(Events::Draw), this);
  g_signal_connect(widget, "button-press-event", G_CALLBACK(Events::Button), this);
  g_signal_connect(widget, "button-release-event", G_CALLBACK(Events::Button), this);
  g_signal_connect(widget, "motion-notify-event", G_CALLBACK(Events::Motion), this);
  g_signal_connect(widget, "scroll-event", G_CALLBACK(Events::Scroll), this);
  g_signal_connect(widget, "enter-notify-event", G_CALLBACK(Events::Crossing), this);
  g_signal_connect(widget, "leave-notify-event", G_CALLBACK(Events::Crossing), this);
  g_signal_connect(widget, "key-press-event", G_CALLBACK(Events::Key), this);
  g_signal_connect(widget, "key-release-event", G_CALLBACK(Events::Key), this);
  g_signal_connect(widget, "configure-event", G_CALLBACK(Events::Configure), this);
  g_signal_connect(widget, "focus-in-event", G_CALLBACK(Events::FocusIn), this);
  g_signal_connect(widget, "grab-broken-event", G_CALLBACK(Events::GrabBroken), this);
  g_signal_connect_after(widget, "focus-out-event", G_CALLBACK(Events::FocusOut), this);
  static const GtkTargetEntry c_UriList = {const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_dest_set(widget, GTK_DEST_DEFAULT_ALL, &c_UriList, 1, GDK_ACTION_COPY);
  g_signal_connect(widget, "drag-data-received", G_CALLBACK(Events::DragReceived), this);
  gtk_widget_realize(widget);
  // The frame timing a compositor may offer is for animation; these
  // windows change once a second at most. Without a window manager the
  // toolkit asked the X server at the end of every frame whether one had
  // come since, and waited for the answer.
  GdkWindow* native = gtk_widget_get_window(widget);
  if (native && G_TYPE_CHECK_INSTANCE_TYPE(native, gdk_x11_window_get_type()))
    gdk_x11_window_set_frame_sync_enabled(native, FALSE);
  WatchScreen(screen);
  if (m_Native->positioned)
    gtk_window_move(window, m_Native->position.x, m_Native->position.y);
  if (m_ImageSize.x > 0 && m_ImageSize.y > 0)
    gtk_window_resize(window, m_ImageSize.x, m_ImageSize.y);
}

bool CDesktopWindow::IsShown() const
{
  return m_Native->window && gtk_widget_get_visible(m_Native->window.get());
}

bool CDesktopWindow::Show(bool show)
{
  if (!m_Native->window || IsShown() == show)
    return false;
  if (show)
  {
    // A window mapped again may otherwise be placed anew by the window
    // manager.
    if (m_Native->positioned)
      gtk_window_move(m_Native->Gtk(), m_Native->position.x, m_Native->position.y);
    // Showing a window would put the focus into its first entry; an entry
    // gets it only from a click or a script.
    GtkWidget* focus = gtk_window_get_focus(m_Native->Gtk());
    gtk_widget_show(m_Native->window.get());
    GtkWidget* moved = gtk_window_get_focus(m_Native->Gtk());
    if (moved != focus)
    {
      // Focused that way, an entry also selected all of its text.
      if (GTK_IS_EDITABLE(moved))
        gtk_editable_select_region(GTK_EDITABLE(moved), 0, 0);
      gtk_window_set_focus(m_Native->Gtk(), focus);
    }
    Events::StackBelowModalDialog(this);
    Events::RestackLevels();
  }
  else
    gtk_widget_hide(m_Native->window.get());
  return true;
}

wxPoint CDesktopWindow::Move(wxPoint point)
{
  m_Native->position = wxPoint(Clamp16(point.x), Clamp16(point.y));
  m_Native->positioned = true;
  if (m_Native->window)
    gtk_window_move(m_Native->Gtk(), m_Native->position.x, m_Native->position.y);
  return point;
}

void CDesktopWindow::SetSize(wxSize size)
{
  m_ImageSize = size;
  if (m_Native->window)
    gtk_window_resize(m_Native->Gtk(), std::max(1, size.x), std::max(1, size.y));
}

void CDesktopWindow::SetZPosition(ePosition position)
{
  if (!m_Native->window)
    return;
  GtkWindow* window = m_Native->Gtk();
  switch (position)
  {
    case POSITION_ON_TOP:
      gtk_window_set_keep_below(window, FALSE);
      m_Native->above = true;
      break;
    case POSITION_NORMAL:
      gtk_window_set_keep_below(window, FALSE);
      m_Native->above = false;
      break;
    case POSITION_ON_BOTTOM:
    case POSITION_ON_DESKTOP:
      m_Native->above = false;
      gtk_window_set_keep_below(window, TRUE);
      break;
    default: break;
  }
  if (m_Owner.GetDesktopBand() != CDesktopWindowOwner::BAND_NONE)
  {
    gtk_window_set_keep_below(window, FALSE);
    m_Native->above = true;
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_skip_pager_hint(window, TRUE);
    gtk_window_stick(window);
  }
  Events::ApplyAbove(this);
  Events::RestackLevels();
}

wxPoint CDesktopWindow::ScreenToClient(wxPoint point) const
{
  return point - m_Native->position;
}

wxPoint CDesktopWindow::ClientToScreen(wxPoint point) const
{
  return point + m_Native->position;
}

void CDesktopWindow::Refresh()
{
  if (m_Native->window)
    gtk_widget_queue_draw(m_Native->window.get());
}

void CDesktopWindow::Refresh(const wxRect& rect)
{
  if (m_Native->window && !rect.IsEmpty())
    gtk_widget_queue_draw_area(m_Native->window.get(), rect.x, rect.y, rect.width, rect.height);
}

void CDesktopWindow::SetImage(const wxImage& image)
{
  m_Native->image = SurfaceFromImage(image);
}

void CDesktopWindow::SetImagePart(const wxImage& image, const wxRect& rect)
{
  cairo_surface_t* surface = m_Native->image.get();
  if (!surface || !image.IsOk() || cairo_image_surface_get_width(surface) != image.GetWidth() ||
      cairo_image_surface_get_height(surface) != image.GetHeight())
  {
    SetImage(image);
    return;
  }
  const wxRect part = rect.Intersect(wxRect(image.GetSize()));
  if (!part.IsEmpty())
    CopyPixels(image, part, surface);
}

void CDesktopWindow::SetShape(const wxRegion& region)
{
  // With per-pixel alpha the outline follows the image; without it a region
  // is the only way to keep the cut-out parts of the image off the screen.
  GdkWindow* window = m_Native->Gdk();
  if (!window)
    return;
  if (region.IsEmpty())
    gdk_window_shape_combine_region(window, nullptr, 0, 0);
  else
    gdk_window_shape_combine_region(window, region.GetRegion(), 0, 0);
}

void CDesktopWindow::SetOpacity(int alpha)
{
  if (m_Native->window)
    gtk_widget_set_opacity(m_Native->window.get(), std::clamp(alpha, 0, 255) / 255.0);
}

void CDesktopWindow::SetClickThrough(bool enable)
{
  GdkWindow* window = m_Native->Gdk();
  if (!window || enable == m_Native->clickThrough)
    return;
  m_Native->clickThrough = enable;
  if (enable)
  {
    // An empty input shape sends every click to whatever lies below.
    RegionPtr empty(cairo_region_create());
    gdk_window_input_shape_combine_region(window, empty.get(), 0, 0);
  }
  else
    gdk_window_input_shape_combine_region(window, nullptr, 0, 0);
}

void CDesktopWindow::Raise()
{
  if (GdkWindow* window = m_Native->Gdk())
    gdk_window_raise(window);
  Events::RestackLevels();
}

bool CDesktopWindow::CaptureMouse()
{
  GdkWindow* window = m_Native->Gdk();
  if (!window || !IsShown())
    return false;
  if (m_Native->captured)
    return true;
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  // Owner events: our other windows still get the pointer events over them.
  const GdkGrabStatus status =
      gdk_seat_grab(seat, window, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr, nullptr, nullptr, nullptr);
  m_Native->captured = status == GDK_GRAB_SUCCESS;
  if (!m_Native->captured)
    CLog::DebugArgs(L"CDesktopWindow::CaptureMouse(): %s: refused (%i)", m_Owner.GetDesktopName(),
                    static_cast<int>(status));
  return m_Native->captured;
}

void CDesktopWindow::ReleaseMouse()
{
  if (!m_Native->captured)
    return;
  m_Native->captured = false;
  if (GdkWindow* window = m_Native->Gdk())
    gdk_seat_ungrab(gdk_display_get_default_seat(gdk_window_get_display(window)));
}

bool CDesktopWindow::HasCapture() const
{
  return m_Native->captured;
}

void CDesktopWindow::SetTitle(const wxString& title)
{
  if (m_Native->window)
    gtk_window_set_title(m_Native->Gtk(), title.utf8_str().data());
}

void CDesktopWindow::SetCursor(const wxCursor& cursor)
{
  GdkWindow* window = m_Native->Gdk();
  if (!window)
    return;
  // The toolkit's cursors belong to its own display; ours may be another.
  GdkCursor* stock = cursor.IsOk() ? cursor.GetCursor() : nullptr;
  GdkCursorType type = stock ? gdk_cursor_get_cursor_type(stock) : GDK_LEFT_PTR;
  if (type == GDK_CURSOR_IS_PIXMAP || type == GDK_BLANK_CURSOR)
  {
    gdk_window_set_cursor(window, gdk_cursor_get_display(stock) == m_Native->display ? stock : nullptr);
    return;
  }
  CursorPtr own(gdk_cursor_new_for_display(m_Native->display, type));
  gdk_window_set_cursor(window, own.get());
}

void CDesktopWindow::SetInAllDesktops()
{
  if (m_Native->window)
    gtk_window_stick(m_Native->Gtk());
}

bool CDesktopWindow::PopupMenu(wxMenu* menu, wxPoint screen, wxWindow* invoker)
{
  GdkWindow* window = m_Native->Gdk();
  if (!menu || !window || !IsShown())
    return false;
  const wxPoint client = ScreenToClient(screen);
  const GdkRectangle at = {client.x, client.y, 1, 1};
  wxMenuInvokingWindowSetter setInvoker(*menu, invoker);
  menu->UpdateUI();
  // The toolkit's own pop-up gives the entries their images here, at the
  // scale of the window; without it they stay empty.
  menu->SetupBitmaps(invoker);
  gtk_menu_set_screen(GTK_MENU(menu->m_menu), gdk_window_get_screen(window));
  // GTK pops a menu up from the event being handled. A menu asked for once
  // the click was handled (a button's action runs queued) has none, and GTK
  // warns and guesses: it comes from the window's last click instead, timed
  // now, as an X server refuses a grab older than the last one.
  EventPtr trigger(gtk_get_current_event());
  if (!trigger && m_Native->click)
  {
    trigger.reset(gdk_event_copy(m_Native->click.get()));
    trigger->button.time = GDK_CURRENT_TIME;
  }
  // The toolkit clears the flag when the menu closes, whatever closed it.
  menu->m_popupShown = true;
  gtk_menu_popup_at_rect(GTK_MENU(menu->m_menu), window, &at, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST,
                         trigger.get());
  // Without a pointer grab the menu never appears and never closes either.
  if (!gtk_widget_get_visible(menu->m_menu))
  {
    menu->m_popupShown = false;
    return false;
  }
  while (menu->m_popupShown) gtk_main_iteration();
  return true;
}

GtkWidget* CDesktopWindow::FieldLayer()
{
  if (!m_Native->window)
    return nullptr;
  if (!m_Native->fields)
  {
    // A layer without a system window of its own: the desktop window keeps
    // every pointer event that no entry takes.
    m_Native->fields = gtk_fixed_new();
    gtk_container_add(GTK_CONTAINER(m_Native->window.get()), m_Native->fields);
    gtk_widget_show(m_Native->fields);
  }
  return m_Native->fields;
}

int CDesktopWindow::GetSupportFlags()
{
  int flags = SUPPORT_ALL_DESKTOPS | SUPPORT_CLICK_THROUGH | SUPPORT_ON_DESKTOP | SUPPORT_ALPHA_TEXT;
  if (DisplayIsComposited())
    flags |= SUPPORT_NATIVE_TRANSPARENCY | SUPPORT_FADING;
  else
    flags |= SUPPORT_COPY_TRANSPARENCY;
  return flags;
}

bool CDesktopWindow::IsComposited()
{
  return DisplayIsComposited();
}
