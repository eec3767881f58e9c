// CItemGroupTextBound: tells, without measuring a row's text as a whole,
// that it surely fits on one line of a font, from the widths of its
// characters and of its pairs of neighbouring characters, measured once per
// font and kept. A list's rows share one, so that a
// long list lays out its rows from these bounds and measures a row's text
// only when the row is drawn. Owned by its list; GUI thread only. Kept in
// its header alone: it is small, and one more source file moves the
// build's batches.
#pragma once

#include <algorithm>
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

 private:
  // Characters' sizes by code, below c_BoundCodes; (-1, -1): not measured
  // yet. By pair of codes (first << 16 | second), how many pixels the pair
  // measured together is wider than its two characters alone: kerning that
  // moves them apart, and rounding.
  struct Font
  {
    wxSize sample;
    std::vector<wxSize> sizes;
    std::unordered_map<unsigned, int> pairs;
  };
  std::unordered_map<IElementTextable*, Font> m_Fonts;
};

namespace item_group_text_bound
{
// Latin letters with their accents, digits and punctuation: characters that
// no fallback font and no shaping across characters is expected for.
constexpr unsigned c_BoundCodes = 0x250;

// Characters after which the fitting changes the text or cuts it into
// pieces of its own: escapes, tabs and breaks always, link and mail marks
// when formatting is on.
inline bool ChangedByFitting(const wxString& text, bool formatting)
{
  if (text.find_first_of(L"\\\t\r\n") != wxString::npos)
    return true;
  if (!formatting)
    return false;
  const wxUniChar first = text[0];
  if (first == L'*' || first == L'#' || first == L'>')
    return true;
  return text.find(L"[[") != wxString::npos || text.find(L"://") != wxString::npos ||
         text.find(L'@') != wxString::npos;
}
}  // namespace item_group_text_bound

inline bool CItemGroupTextBound::FitsOneLine(IElementTextable* element, const wxSize& sample,
                                             const wxString& text, int room, bool formatting, int& width,
                                             int& height)
{
  if (!element || text.empty() || room <= 0 || item_group_text_bound::ChangedByFitting(text, formatting))
    return false;
  Font& font = m_Fonts[element];
  if (font.sizes.empty() || font.sample != sample)
  {
    font.sample = sample;
    font.sizes.assign(item_group_text_bound::c_BoundCodes, wxSize(-1, -1));
    font.pairs.clear();
  }
  // The text as a whole is measured with the kerning and rounding between
  // its characters that they have not alone: each pair adds what it adds
  // measured together, and a pixel covers rounding the whole once more.
  long long bound = 1;
  int lineHeight = -1;
  unsigned previous = 0;
  for (const wxUniChar c : text)
  {
    const unsigned code = c.GetValue();
    if (code < 0x20 || code >= item_group_text_bound::c_BoundCodes)
      return false;
    wxSize& size = font.sizes[code];
    if (size.x < 0)
      size = element->CalculateTextSize(wxString(c), nullptr);
    if (lineHeight < 0)
      lineHeight = size.y;
    if (size.y != lineHeight || size.x < 0)
      return false;
    bound += size.x;
    if (previous)
    {
      auto pair = font.pairs.try_emplace(previous << 16 | code, 0);
      if (pair.second)
      {
        wxString both;
        both << wxUniChar(previous) << c;
        const int together = element->CalculateTextSize(both, nullptr).x;
        pair.first->second = std::max(0, together - font.sizes[previous].x - size.x);
      }
      bound += pair.first->second;
    }
    previous = code;
    if (bound > room)
      return false;
  }
  width = static_cast<int>(bound);
  height = lineHeight;
  return lineHeight > 0;
}
