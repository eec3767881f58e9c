#include "windows/ItemGroupTextBound.h"

#include <algorithm>

namespace
{
// Latin letters with their accents, digits and punctuation: characters that
// no fallback font and no shaping across characters is expected for.
constexpr unsigned c_BoundCodes = 0x250;

// Characters after which the fitting changes the text or cuts it into
// pieces of its own: escapes, tabs and breaks always, link and mail marks
// when formatting is on.
bool ChangedByFitting(const wxString& text, bool formatting)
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
}  // namespace

bool CItemGroupTextBound::FitsOneLine(IElementTextable* element, const wxSize& sample,
                                             const wxString& text, int room, bool formatting, int& width,
                                             int& height)
{
  if (!element || text.empty() || room <= 0 || ChangedByFitting(text, formatting))
    return false;
  Font& font = m_Fonts[element];
  if (font.sizes.empty() || font.sample != sample)
  {
    font.sample = sample;
    font.sizes.assign(c_BoundCodes, wxSize(-1, -1));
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
    if (code < 0x20 || code >= c_BoundCodes)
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
