#include "windows/ItemGroupTextBound.h"

#include <algorithm>

#include "util/Collections.h"

namespace
{
// Latin letters with their accents, digits and punctuation: characters that
// no fallback font and no shaping across characters is expected for.
constexpr unsigned c_BoundCodes = 0x250;
// Codes whose pairs are kept in a table rather than a hash.
constexpr unsigned c_PlainCodes = 0x80;
// Sizes kept at most: several builds' worth of a long list's wrapped rows;
// past it they start over.
constexpr size_t c_KeptSizes = 65536;

// Where the fitting changes the text or cuts it into pieces of its own:
// escapes, tabs and breaks always; link and mail marks, and list marks
// opening the text, when formatting is on. Told a character at a time with
// the two before it, so that a list's bound reads each text once:
// whole-string searches for each mark were a fair part of a long list's
// layout.
bool ChangedAt(bool first, unsigned code, unsigned previous, unsigned earlier, bool formatting)
{
  if (code == L'\\' || code == L'\t' || code == L'\r' || code == L'\n')
    return true;
  if (!formatting)
    return false;
  if (first && (code == L'*' || code == L'#' || code == L'>'))
    return true;
  return code == L'@' || (!first && code == L'[' && previous == L'[') ||
         (!first && code == L'/' && previous == L'/' && earlier == L':');
}

bool ChangedByFitting(const wxString& text, bool formatting)
{
  bool first = true;
  unsigned previous = 0, earlier = 0;
  for (const wxUniChar c : text)
  {
    const unsigned code = c.GetValue();
    if (ChangedAt(first, code, previous, earlier, formatting))
      return true;
    first = false;
    earlier = previous;
    previous = code;
  }
  return false;
}
}  // namespace

bool CItemGroupTextBound::FitsOneLine(IElementTextable* element, const wxSize& sample,
                                             const wxString& text, int room, bool formatting, int& width,
                                             int& height)
{
  if (!element || text.empty() || room <= 0)
    return false;
  Font& font = m_Fonts[element];
  if (font.sizes.empty() || font.sample != sample)
  {
    font.sample = sample;
    font.sizes.assign(c_BoundCodes, wxSize(-1, -1));
    font.pairs.clear();
    font.plainPairs.assign(c_PlainCodes * c_PlainCodes, -1);
  }
  // The text as a whole is measured with the kerning and rounding between
  // its characters that they have not alone: each pair adds what it adds
  // measured together, and a pixel covers rounding the whole once more.
  long long bound = 1;
  int lineHeight = -1;
  // No code below 0x20 passes: 0 marks the text's start.
  unsigned previous = 0, earlier = 0;
  for (const wxUniChar c : text)
  {
    const unsigned code = c.GetValue();
    if (code < 0x20 || code >= c_BoundCodes || ChangedAt(previous == 0, code, previous, earlier, formatting))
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
      const auto measurePair = [&]
      {
        wxString both;
        both << wxUniChar(previous) << c;
        const int together = element->CalculateTextSize(both, nullptr).x;
        return std::max(0, together - font.sizes[previous].x - size.x);
      };
      // Most pairs of a list's texts are plain ASCII: a table, where a hash
      // look-up per character was a fair part of a long list's layout.
      if (previous < c_PlainCodes && code < c_PlainCodes)
      {
        int& extra = font.plainPairs[previous * c_PlainCodes + code];
        if (extra < 0)
          extra = measurePair();
        bound += extra;
      }
      else
      {
        auto pair = font.pairs.try_emplace(previous << 16 | code, 0);
        if (pair.second)
          pair.first->second = measurePair();
        bound += pair.first->second;
      }
    }
    earlier = previous;
    previous = code;
    if (bound > room)
      return false;
  }
  width = static_cast<int>(bound);
  height = lineHeight;
  return lineHeight > 0;
}

bool CItemGroupTextBound::Fit::operator==(const Fit& other) const
{
  return element == other.element && sample == other.sample && room == other.room && maxLines == other.maxLines &&
         indent == other.indent && before == other.before && formatting == other.formatting;
}

size_t CItemGroupTextBound::KeptHash::operator()(const Kept& kept) const
{
  size_t hash = CTextHash()(kept.text);
  for (const size_t part : {reinterpret_cast<size_t>(kept.fit.element), static_cast<size_t>(kept.fit.room),
                            static_cast<size_t>(kept.fit.maxLines), static_cast<size_t>(kept.fit.before)})
    hash = hash * 31 + part;
  return hash;
}

bool CItemGroupTextBound::KeptSize(const Fit& fit, const wxString& text, wxSize& size) const
{
  if (!fit.element || text.empty())
    return false;
  const auto kept = m_Kept.find(Kept{fit, text});
  if (kept == m_Kept.end())
    return false;
  size = kept->second;
  return true;
}

void CItemGroupTextBound::KeepSize(const Fit& fit, const wxString& text, const wxSize& size)
{
  if (!fit.element || text.empty() || ChangedByFitting(text, fit.formatting))
    return;
  if (m_Kept.size() >= c_KeptSizes)
    m_Kept.clear();
  m_Kept[Kept{fit, text}] = size;
}
