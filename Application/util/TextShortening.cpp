#include "util/TextShortening.h"

#include <cwctype>

const wchar_t* const CTextShortening::c_Ellipsis = L"...";

namespace
{
constexpr wxUint32 c_ZeroWidthJoiner = 0x200D;

// The marks that join the character before them, for the scripts titles are
// mostly written in and for emoji sequences. Marks of other scripts are not
// listed: a cut before one shows the base without it, never a broken glyph.
struct Range
{
  wxUint32 first;
  wxUint32 last;
};
const Range c_JoiningMarks[] = {
    {0x0300, 0x036F},    // combining diacritical marks
    {0x0483, 0x0489},    // Cyrillic
    {0x0591, 0x05BD},    // Hebrew points
    {0x064B, 0x065F},    // Arabic vowel marks
    {0x1AB0, 0x1AFF},    // diacritical marks, extended
    {0x1DC0, 0x1DFF},    // diacritical marks, supplement
    {0x200C, 0x200D},    // zero-width non-joiner and joiner
    {0x20D0, 0x20FF},    // marks for symbols (the keycap among them)
    {0x3099, 0x309A},    // kana voicing marks
    {0xFE00, 0xFE0F},    // variation selectors
    {0xFE20, 0xFE2F},    // half marks
    {0x1F3FB, 0x1F3FF},  // skin tone modifiers
    {0xE0020, 0xE007F},  // tags (subdivision flags)
    {0xE0100, 0xE01EF},  // variation selectors, supplement
};

bool JoinsPrevious(wxUint32 ch)
{
  for (const Range& range : c_JoiningMarks)
    if (ch >= range.first && ch <= range.last)
      return true;
  return false;
}

// What wxString::Trim counts as white space.
bool IsSpace(wxUint32 ch)
{
  return ch < 127 && std::iswspace(static_cast<wint_t>(ch));
}
}  // namespace

bool CTextShortening::CanCutBefore(const wxString& text, size_t at)
{
  if (at == 0 || at >= text.length())
    return false;
  const wxUint32 previous = text[at - 1].GetValue();
  return !IsSpace(previous) && !JoinsPrevious(text[at].GetValue()) && previous != c_ZeroWidthJoiner;
}

wxString CTextShortening::Shorten(const wxString& text, int maxWidth, const Measure& measure)
{
  if (measure(text) <= maxWidth)
    return text;
  size_t end = text.length();
  while (end > 0 && IsSpace(text[end - 1].GetValue())) --end;
  const auto fits = [&](size_t length) { return measure(text.Left(length) + c_Ellipsis) <= maxWidth; };
  // Longest prefix shorter than the trimmed text that fits: `low` fits (the
  // empty prefix counts as fitting), `high` does not or is out of range.
  size_t low = 0;
  size_t high = end;
  while (high - low > 1)
  {
    const size_t middle = low + (high - low) / 2;
    if (fits(middle))
      low = middle;
    else
      high = middle;
  }
  // Shorter prefixes fit too; step back to a place a cut may fall.
  while (low > 0 && !CanCutBefore(text, low)) --low;
  return text.Left(low) + c_Ellipsis;
}
