// Where a window manager on a private desktop put a window: the place of its
// frame as the X tools see it from outside, and that desktop made the one new
// windows open on. For tests that show a window under openbox.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtk/gtk.h>
#include <wx/gdicmn.h>

#include "platform/DesktopGtk.h"
#include "windows/PrivateDesktop.h"

namespace frame_place
{
// The programs these tests look through; the first one missing, else null.
inline const char* MissingProgram()
{
  for (const char* program : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo"})
    if (!desktop_test::HaveProgram(program))
      return program;
  return nullptr;
}

// The number after `label` in a tool's output; -1 when it is missing.
inline int NumberAfter(const std::string& text, const std::string& label)
{
  const size_t at = text.find(label);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

// Where the window manager put the frame of the window titled `title`.
inline wxPoint FrameOf(const desktop_test::PrivateDesktop& desktop, const std::string& title)
{
  const std::string id = desktop.WindowId(title);
  const std::string info = desktop.Run("xwininfo -id " + id);
  // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
  const std::string extents = desktop.Run("xprop -id " + id + " _NET_FRAME_EXTENTS");
  const size_t values = extents.find('=');
  int left = 0, right = 0, top = 0;
  if (values != std::string::npos)
    std::sscanf(extents.c_str() + values + 1, " %d, %d, %d", &left, &right, &top);
  return wxPoint(NumberAfter(info, "Absolute upper-left X:") - left,
                 NumberAfter(info, "Absolute upper-left Y:") - top);
}

// For its lifetime new windows, and the screen a dialog is placed on, are
// the started private desktop's.
class OnPrivateDisplay
{
 public:
  OnPrivateDisplay()
      : m_Manager(gdk_display_manager_get()), m_Saved(gdk_display_manager_get_default_display(m_Manager))
  {
    gdk_display_manager_set_default_display(m_Manager, desktop_gtk::DesktopDisplay());
  }
  ~OnPrivateDisplay() { gdk_display_manager_set_default_display(m_Manager, m_Saved); }
  OnPrivateDisplay(const OnPrivateDisplay&) = delete;
  OnPrivateDisplay& operator=(const OnPrivateDisplay&) = delete;

 private:
  GdkDisplayManager* m_Manager;
  GdkDisplay* m_Saved;
};
}  // namespace frame_place
