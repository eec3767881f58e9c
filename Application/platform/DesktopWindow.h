// CDesktopWindow: one window on the desktop: borderless and top-level,
// painting one image with per-pixel alpha where a compositing manager runs,
// with its stacking level, all-desktops hint, click-through, cursor and
// pop-up menus, turning the system's input into toolkit events for its
// owner. Held by the platform window of a skin window (CWindowImplOSX); GUI
// thread only. The system objects live in a private part of the backend.
#pragma once

#include <memory>

#include <wx/cursor.h>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/region.h>
#include <wx/string.h>

class wxMenu;
class wxWindow;
class CDesktopEditField;
typedef struct _GtkWidget GtkWidget;

// A window's stacking level (setting "WindowPosition").
enum ePosition
{
  POSITION_ON_TOP = 0,
  POSITION_NORMAL = 1,
  POSITION_ON_BOTTOM = 2,
  POSITION_ON_DESKTOP = 3
};

// What a desktop window asks of the one holding it. GUI thread only.
class CDesktopWindowOwner
{
 public:
  // Bands above every level: alarms sit above skin windows whatever their
  // level, tooltips above alarms; such windows are never listed and follow
  // the user to every desktop.
  enum eBand
  {
    BAND_NONE = 0,
    BAND_ALARM = 1,
    BAND_TOOLTIP = 2
  };

  // Mouse, wheel, crossing and key events in window coordinates; context
  // menu requests at a screen point; finished moves with the new top-left
  // on the screen.
  virtual void OnDesktopEvent(wxEvent& event) = 0;
  // The window's title when it is made, and its name in the log.
  virtual wxString GetDesktopName() const = 0;
  virtual eBand GetDesktopBand() const = 0;

 protected:
  ~CDesktopWindowOwner() = default;
};

class CDesktopWindow
{
 public:
  // Feature bits of GetSupportFlags.
  enum
  {
    SUPPORT_NATIVE_TRANSPARENCY = 0x001,  // transparency mode "Native" (2)
    SUPPORT_COPY_TRANSPARENCY = 0x002,    // transparency mode "Copy" (0)
    SUPPORT_REGION_TRANSPARENCY = 0x004,  // transparency mode "Region" (1)
    SUPPORT_ALL_DESKTOPS = 0x008,         // setting "ShowInAllDesktops"
    SUPPORT_CLICK_THROUGH = 0x010,        // setting "ClickThrough"
    SUPPORT_ON_DESKTOP = 0x020,           // position "On Desktop"
    SUPPORT_ON_BOTTOM = 0x040,            // position "On Bottom"
    SUPPORT_ALPHA_TEXT = 0x080,           // text drawn straight into a 32-bit canvas
    SUPPORT_FADING = 0x100                // fades and mouse-over transparency
  };

  explicit CDesktopWindow(CDesktopWindowOwner& owner);
  ~CDesktopWindow();

  CDesktopWindow(const CDesktopWindow&) = delete;
  CDesktopWindow& operator=(const CDesktopWindow&) = delete;

  // Makes the system window once; position and size given before apply.
  void Create();
  bool IsShown() const;
  // True when the visibility changed; false also without a window.
  bool Show(bool show);
  // Clamped to what the windowing system can address; the point asked for.
  wxPoint Move(wxPoint point);
  // The window is at least one pixel; an empty image draws nothing.
  void SetSize(wxSize size);
  void SetZPosition(ePosition position);
  // From the last position asked for or reported.
  wxPoint ScreenToClient(wxPoint point) const;
  wxPoint ClientToScreen(wxPoint point) const;
  // Paints the last image again.
  void Refresh();
  // Paints the rectangle (window pixels) of the last image again.
  void Refresh(const wxRect& rect);
  // Takes effect at the next Refresh; no alpha channel means opaque.
  void SetImage(const wxImage& image);
  // Only the rectangle of an image of the size of the last one is taken
  // over; any other image is taken whole.
  void SetImagePart(const wxImage& image, const wxRect& rect);
  // An empty region removes the shape.
  void SetShape(const wxRegion& region);
  // alpha 0 to 255, for the whole window.
  void SetOpacity(int alpha);
  void SetClickThrough(bool enable);
  // To the top of its level.
  void Raise();
  // Holds the pointer so that every pointer event comes to this window
  // until ReleaseMouse; false without a shown window or when another
  // program holds it. The owner hears of a capture taken away as
  // wxEVT_MOUSE_CAPTURE_LOST.
  bool CaptureMouse();
  void ReleaseMouse();
  bool HasCapture() const;
  void SetTitle(const wxString& title);
  void SetCursor(const wxCursor& cursor);
  void SetInAllDesktops();
  // Pops the menu up at a screen point over this window and returns when it
  // closes; its commands go to `invoker`. False without a shown window.
  bool PopupMenu(wxMenu* menu, wxPoint screen, wxWindow* invoker);

  // What desktop windows can do on the desktop as it is now.
  static int GetSupportFlags();
  // Whether a compositing manager runs on the desktop display, which gives
  // windows per-pixel alpha.
  static bool IsComposited();

 private:
  friend class CDesktopEditField;
  struct Native;  // defined by the backend
  struct Events;  // the backend's input handlers

  // The layer entries are placed on, made on first use; null without a
  // system window.
  GtkWidget* FieldLayer();

  CDesktopWindowOwner& m_Owner;
  std::unique_ptr<Native> m_Native;
  wxSize m_ImageSize;  // size given to the last SetSize
};
