// CPlainTextRows: rows of text, each drawn with one appearance of its list
// (the skin's header or item look): fitted to a width, stacked, drawn. What
// the tooltip and alarm lists lay out with until the list rows of the list
// base take over. Owned by its list; GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

#include "skin/AppearanceItem.h"
#include "windows/FittedText.h"

class CSkin;
class CAppearanceContainer;

class CPlainTextRows
{
public:
  void Clear();
  // The first text layer of the list's appearances for `slot` draws the
  // row; a slot without one leaves the row unmeasured and undrawn.
  void Add(const wxString& text, CAppearanceContainer& appearances, unsigned long slot);
  // Fits every row into `width` pixels (0 or less: no limit) less its
  // padding; returns the size all rows take together.
  wxSize Fit(CSkin* skin, int width);
  // Draws the rows from the rectangle's top-left corner, clipped to it.
  wxRect Draw(CSkin* skin, wxImage& target, const wxRect& rect);
  bool IsEmpty() const { return m_Rows.empty(); }

private:
  struct Row
  {
    wxString text;
    std::unique_ptr<AppearanceItem> appearance;  // null: no text layer
    std::unique_ptr<FittedText> fitted;
    CLinkArray links;
    wxSize size;  // padding included
  };
  std::vector<Row> m_Rows;
};
