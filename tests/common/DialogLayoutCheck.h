// Checks of an open window's layout for the window tests: children that
// their parent cuts, and what GTK complains about while the window opens.
// GUI thread only.
#pragma once

#include <mutex>
#include <string>
#include <vector>

class wxString;
class wxWindow;

namespace layout_check
{
// The warnings and criticals GLib and GTK log while it lives, one line each
// ("Gtk-CRITICAL: gtk_widget_set_size_request: assertion ...").
// Messages of lower levels pass on to the standard error as before. Several
// may live at once, nested; each sees what was logged in its own lifetime.
class CGtkMessages
{
 public:
  CGtkMessages();
  ~CGtkMessages();
  CGtkMessages(const CGtkMessages&) = delete;
  CGtkMessages& operator=(const CGtkMessages&) = delete;

  std::vector<std::string> Lines() const;
  // The lines joined by line feeds; empty when nothing was logged.
  std::string Text() const;

  // Called by the log writer, from whatever thread logged.
  void Add(const std::string& line);

 private:
  mutable std::mutex m_Mutex;
  std::vector<std::string> m_Lines;
};

// The shown children of the shown window `top`, at any depth (the parts of
// a composite control left to the control), that do not get their room: a child whose rectangle reaches outside its parent's
// client area or lies over a shown sibling (children of scrolled windows
// excepted), or a control that
// shows text (labels, buttons, check boxes, choices, spin and text fields)
// smaller than its best size, which GTK then cuts or wraps out of sight.
// One line per child: its path from `top`, its rectangle and the reason.
std::vector<std::string> CutChildren(wxWindow* top);

// The lines joined by line feeds, for a test's failure message.
std::string Joined(const std::vector<std::string>& lines);

// Writes a screenshot of the whole screen to $PLUMETRA_SCREENSHOT_DIR/name,
// once the toolkit has drawn, when that variable is set.
void Screenshot(const wxString& name);
}  // namespace layout_check
