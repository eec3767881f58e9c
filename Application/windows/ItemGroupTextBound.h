// CItemGroupTextBound: tells, without measuring a row's text as a whole,
// that it surely fits on one line of a font, from the widths of its
// characters and of its pairs of neighbouring characters, measured once per
// font and kept; and keeps the sizes of the texts it could not tell as their
// fitting measured them. A list's rows share one, so that a long list lays
// out its rows from these bounds and kept sizes and measures a row's text
// only when the row is drawn. Owned by its list; GUI thread only.
#pragma once

#include <unordered_map>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "skin/ElementTextable.h"

class CItemGroupTextBound
{
 public:
  // True when the text, fitted as a row fits it, takes exactly one line of
  // `room` pixels in the element's font; `height` then gets that line's
  // height and `width` a width no smaller than the text's. `sample` is the
  // element's size of a fixed text: a font changed under the same element
  // measures it differently, and its characters are measured again. False
  // whenever one line is not certain: text the fitting changes (line
  // breaks, tabs, escapes, links and list markers with `formatting`),
  // characters outside the Latin ranges, or characters of unlike heights
  // (a fallback font).
  bool FitsOneLine(IElementTextable* element, const wxSize& sample, const wxString& text, int room,
                   bool formatting, int& width, int& height);

  // What fitting a row's text reads besides the text: the font's element
  // and its sample's size (as FitsOneLine), the room for the text, the most
  // lines (0: any), the first line's indent, the width of the images before
  // the text, and whether formatting is on.
  struct Fit
  {
    IElementTextable* element = nullptr;
    wxSize sample;
    int room = 0;
    int maxLines = 0;
    int indent = 0;
    int before = 0;
    bool formatting = false;

    bool operator==(const Fit& other) const;
  };
  // The size the text was fitted to before with the same fit; false when
  // none is kept. A list laid out again (an event's end at 100,000 items)
  // fitted thousands of wrapped rows again, most of its layout.
  bool KeptSize(const Fit& fit, const wxString& text, wxSize& size) const;
  // Keeps a fitted size. Texts the fitting cuts into pieces of their own
  // (links, marks, breaks: see FitsOneLine) are not kept, as their rows
  // need those pieces at once.
  void KeepSize(const Fit& fit, const wxString& text, const wxSize& size);

 private:
  // Characters' sizes by code, below c_BoundCodes; (-1, -1): not measured
  // yet. By pair of codes (first << 16 | second), how many pixels the pair
  // measured together is wider than its two characters alone: kerning that
  // moves them apart, and rounding; pairs of ASCII codes in plainPairs, by
  // first * 128 + second, -1 where not measured yet.
  struct Font
  {
    wxSize sample;
    std::vector<wxSize> sizes;
    std::unordered_map<unsigned, int> pairs;
    std::vector<int> plainPairs;
  };
  std::unordered_map<IElementTextable*, Font> m_Fonts;

  struct Kept
  {
    Fit fit;
    wxString text;
    bool operator==(const Kept& other) const { return fit == other.fit && text == other.text; }
  };
  struct KeptHash
  {
    size_t operator()(const Kept& kept) const;
  };
  std::unordered_map<Kept, wxSize, KeptHash> m_Kept;
};
