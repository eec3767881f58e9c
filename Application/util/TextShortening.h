// CTextShortening: fits one line of text into a width by cutting its end and
// adding "...", for any way of measuring text (a drawing context, or a table
// in tests). Measures O(log n) times, never once per character: a title of
// thousands of characters is shortened at every repaint. No window of its
// own; any thread the measure allows.
#pragma once

#include <functional>

#include <wx/string.h>

class CTextShortening
{
 public:
  CTextShortening() = delete;

  // What a shortened text ends with.
  static const wchar_t* const c_Ellipsis;
  // Width in pixels of a text as it would be drawn.
  using Measure = std::function<int(const wxString&)>;

  // `text` itself when it is at most `maxWidth` wide. Otherwise the longest
  // prefix that, followed by c_Ellipsis, is at most `maxWidth` wide and that
  // is cut where a cut may fall (CanCutBefore), with c_Ellipsis appended;
  // trailing white space of `text` is never kept before it. When no prefix
  // fits, c_Ellipsis alone, whatever its own width.
  // Assumes a longer prefix is never narrower than a shorter one.
  static wxString Shorten(const wxString& text, int maxWidth, const Measure& measure);

  // Whether `text` may be cut just before position `at` (0 < at < length):
  // not after white space, which would end the shown text in a gap before
  // the ellipsis, and not inside a character's cluster (before a
  // combining mark, a variation selector, an emoji modifier or tag, or
  // either side of a zero-width joiner), which would show a base without
  // its accent or half an emoji.
  static bool CanCutBefore(const wxString& text, size_t at);
};
