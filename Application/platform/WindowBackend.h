// Process-wide choices of the desktop-window backend that the program never
// changes but tests do: which X display desktop windows appear on, and which
// D-Bus carries the sleep and wake notices. GUI thread only.
#pragma once

#include <wx/gdicmn.h>
#include <wx/string.h>

namespace platform
{
// Desktop windows created from now on appear on the X display `name`; an
// empty name returns to the toolkit's own display and closes the one opened
// before, whose windows must all be gone by then. False when the display
// cannot be opened (the previous choice stays).
bool SetDesktopDisplay(const wxString& name);

// Watches for the computer waking on the bus at `address` instead of the
// system bus, accepting the notice from any sender there. An empty address
// stops watching. False when the bus cannot be reached.
bool WatchSleepOnBus(const wxString& address);

// The pointer on the desktop display, in screen coordinates.
wxPoint PointerPosition();
// Whether Alt, Shift or Control is held on the desktop display.
bool ModifierKeyHeld();
// Whether Shift is held on the desktop display.
bool ShiftKeyHeld();
// Shift and Control on the desktop display, read in one question to the
// display server.
struct HeldKeys
{
  bool shift = false;
  bool control = false;
};
HeldKeys HeldModifierKeys();
// Menus show their entries' images from now on; the toolkit's default
// hides them. Nothing without a display.
void ShowMenuImages();
// The work area (the monitor less panels and docks) of the desktop
// display's monitor that holds the screen point; false when none holds it.
bool WorkAreaAt(wxPoint point, wxRect& area);
}  // namespace platform
