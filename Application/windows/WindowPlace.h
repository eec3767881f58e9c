// CWindowPlace: where a skin window without a place of its own goes among
// the windows the user already sees (one turned on later, the reminder, the
// today tile): a free place of the work area where one exists, else the
// place where it hides the least of the others and none of them whole.
// Plain rectangles, so the rule is tested without a display. Static helpers
// without state; any thread.
#pragma once

#include <vector>

#include <wx/gdicmn.h>

class CWindowPlace
{
 public:
  struct Choice
  {
    wxPoint position;  // top-left corner, screen coordinates
    bool free = false;  // the window overlaps none of the others there
  };

  // The place for a window of `size` in `area` (the work area) beside the
  // other windows' rectangles `taken`, in this order:
  // 1. the place nearest `wanted` that keeps `gap` pixels from each of them;
  // 2. else the nearest that overlaps none of them (touching is allowed);
  // 3. else the place where the window covers the least of their area, the
  //    nearest of equal ones, covering none of them whole unless every
  //    place does (then as few as can be).
  // Always inside the area when the window fits it; `wanted` as given when
  // it does not, or when its size is empty.
  static Choice Choose(const wxSize& size, const wxRect& area, const std::vector<wxRect>& taken,
                       const wxPoint& wanted, int gap);
};
