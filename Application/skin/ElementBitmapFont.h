// CElementBitmapFont: draws text from a skin image that holds every glyph in
// a strip of equal cells, in the order of an alphabet text. Glyphs may carry
// their own advance widths; a fixed separation lies between neighbours.
// Owned by its skin; GUI thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/dynarray.h>

#include "skin/ElementBitmap.h"
#include "skin/ElementTextable.h"

class CElementBitmapFont : public CElementBitmap, public IElementTextable
{
 public:
  CElementBitmapFont(const wxString& id, const CConfig& settings);
  ~CElementBitmapFont() override;

  // Keys "alphabet" and "separation"; any other goes to the bitmap element.
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;

  wxSize CalculateTextSize(const wxString& text, AppearanceItem* item) override;
  int GetHeight() override;
  wxRect DrawText(CSkin* skin, wxString text, wxImage& target, const wxRect& rect, AppearanceItem* item,
                  eLinkState state, bool clip) override;

  // Sets the alphabet and the glyph widths from ";"-separated entries, each
  // a glyph or a glyph, "=" and its width.
  void SetAlphabet(const wxString& text);
  // Sum of the advances plus the separations, by the cell height.
  wxSize GetSize(const wxString& text);
  // Draws with the top-left corner at (x, y); (0, 0, 0, 0) when nothing is
  // drawn.
  wxRect Draw(wxImage& target, int x, int y, const wxString& text);

  wxString m_Alphabet;
  wxArrayInt m_GlyphWidths;  // one per alphabet character; -1 = cell width
  int m_Separation = 0;      // pixels between two glyphs

 private:
  struct Cells;
  // The strip (frame 0) cut by the alphabet's length.
  Cells GetCells();
  // How far a character moves the pen; `glyph` gets its alphabet position
  // or wxNOT_FOUND.
  int Advance(const Cells& cells, wxUniChar c, int* glyph) const;
};
