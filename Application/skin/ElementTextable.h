// IElementTextable: what a text-drawing element offers (the system font
// element and the bitmap font). An element that does not implement it cannot
// draw text. GUI thread only.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include "skin/FittedText.h"

class CSkin;
struct AppearanceItem;

class IElementTextable
{
 public:
  virtual ~IElementTextable() = default;

  // Size of one line of text; the appearance may be null.
  virtual wxSize CalculateTextSize(const wxString& text, AppearanceItem* item) = 0;
  // Height of one line, in pixels.
  virtual int GetHeight() = 0;
  // Draws one line inside the rectangle at the appearance's alignment, in the
  // colour of the link state; the clip flag makes the canvas exactly the
  // rectangle. Returns the part of the target drawn, (0, 0, 0, 0) for none.
  virtual wxRect DrawText(CSkin* skin, wxString text, wxImage& target, const wxRect& rect,
                          AppearanceItem* item, eLinkState state, bool clip) = 0;
};
