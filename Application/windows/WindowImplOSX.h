// CWindowImplOSX: the platform window behind every desktop window: a
// borderless top-level window showing one image with per-pixel alpha, its
// stacking level, click-through, the conversion of system input into toolkit
// events for its owner, native text fields, and a few process-wide platform
// answers. Held by value by its CWindowBase; GUI thread only. The windowing
// system is reached through the platform's desktop window.
#pragma once

#include <memory>

#include <wx/buffer.h>
#include <wx/cursor.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/region.h>
#include <wx/string.h>

#include "platform/DesktopWindow.h"

class wxMenu;
class wxWindow;
class CWindowBase;
class CItemEdit;
class CNativeEditControl;

class CWindowImplOSX : private CDesktopWindowOwner
{
 public:
  // Feature bits of GetSupportFlags, as the platform defines them.
  enum
  {
    SUPPORT_NATIVE_TRANSPARENCY = CDesktopWindow::SUPPORT_NATIVE_TRANSPARENCY,
    SUPPORT_COPY_TRANSPARENCY = CDesktopWindow::SUPPORT_COPY_TRANSPARENCY,
    SUPPORT_REGION_TRANSPARENCY = CDesktopWindow::SUPPORT_REGION_TRANSPARENCY,
    SUPPORT_ALL_DESKTOPS = CDesktopWindow::SUPPORT_ALL_DESKTOPS,
    SUPPORT_CLICK_THROUGH = CDesktopWindow::SUPPORT_CLICK_THROUGH,
    SUPPORT_ON_DESKTOP = CDesktopWindow::SUPPORT_ON_DESKTOP,
    SUPPORT_ON_BOTTOM = CDesktopWindow::SUPPORT_ON_BOTTOM,
    SUPPORT_ALPHA_TEXT = CDesktopWindow::SUPPORT_ALPHA_TEXT,
    SUPPORT_FADING = CDesktopWindow::SUPPORT_FADING
  };

  explicit CWindowImplOSX(CWindowBase* owner);
  ~CWindowImplOSX();

  CWindowImplOSX(const CWindowImplOSX&) = delete;
  CWindowImplOSX& operator=(const CWindowImplOSX&) = delete;

  void Create(ePosition position);
  bool IsShown();
  // True when the visibility changed; false also without a window.
  bool Show(bool show);
  wxPoint Move(wxPoint point);
  wxSize SetSize(wxSize size);
  void SetZPosition(ePosition position);
  void CaptureMouse();
  void ReleaseMouse();
  bool HasCapture();
  wxPoint ScreenToClient(wxPoint point);
  wxPoint ClientToScreen(wxPoint point);
  // The whole window, or only the rectangle (window pixels).
  void Refresh(bool eraseBackground, const wxRect* rect);
  // Takes effect at the next Refresh.
  void SetImage(const wxImage& image);
  // The image differs from the last one only inside the rectangle; one of
  // another size is taken whole.
  void SetImagePart(const wxImage& image, const wxRect& rect);
  void SetShape(const wxRegion& region);
  // alpha 0 to 255.
  void SetTrueTransparency(bool enable, int alpha);
  void SetClickThrough(bool enable);
  void KeepAbove(CWindowImplOSX* other);
  // True when the toolkit window has the owner's position and size.
  bool IsSameWindow(wxWindow* window);
  void SetTitle(const wxString& title);
  bool SetCursor(const wxCursor& cursor);
  void SetNoFocus();
  void SetInAllDesktops();
  // A native text field over the window; null on failure.
  std::unique_ptr<CNativeEditControl> CreateEditControl(const wxRect& rect, CItemEdit* item);
  // Pops the menu up at a screen point over this window and returns when it
  // closes; its commands go to `invoker`. False without a shown window.
  bool PopupMenu(wxMenu* menu, wxPoint screen, wxWindow* invoker);

  static int GetSupportFlags();
  // File extension of calendar-kind plug-ins.
  static wxString GetPluginExtension();
  static const wchar_t* GetPathSeparator();
  // 8 bytes, built on the first call and unchanged for the rest of the run.
  static wxMemoryBuffer GetMachineID();
  static bool DoesDesktopSupportNativeTransparency();

 private:
  // What the desktop window asks of its owner.
  void OnDesktopEvent(wxEvent& event) override;
  wxString GetDesktopName() const override;
  eBand GetDesktopBand() const override;

  CWindowBase* m_Owner;  // not owned
  CDesktopWindow m_Desktop;
};
