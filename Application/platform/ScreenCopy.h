// Reading pixels off the screen, for windows that draw the desktop behind
// them where no compositing manager gives real transparency. GUI thread.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

namespace platform
{
// The screen pixels under `area` (root-window coordinates) as an opaque
// image of the area's size; parts off the screen stay black. Empty when the
// area has no pixel on the screen, is larger than 8192 × 8192 pixels (with a
// warning) or the display cannot be opened. An empty `display` means the one
// the environment names.
wxImage CopyScreenArea(const wxRect& area, const wxString& display = wxString());
}  // namespace platform
