#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "util/TextShortening.h"

namespace
{
// A font of whole cells: CJK ideographs and emoji two, joining marks none,
// everything else one, so widths are known without a display.
int CellsOf(wxUint32 ch)
{
  if ((ch >= 0x0300 && ch <= 0x036F) || ch == 0x200D || (ch >= 0xFE00 && ch <= 0xFE0F) ||
      (ch >= 0x1F3FB && ch <= 0x1F3FF))
    return 0;
  if ((ch >= 0x3000 && ch <= 0x9FFF) || ch >= 0x1F000)
    return 2;
  return 1;
}

struct CountingMeasure
{
  int calls = 0;
  int operator()(const wxString& text)
  {
    ++calls;
    int width = 0;
    for (wxUniChar ch : text) width += CellsOf(ch.GetValue());
    return width;
  }
};

// The rule spelt out one character at a time, the blanks a cut leaves at
// the end dropped: the reference for ordinary titles.
wxString OneAtATime(wxString text, int maxWidth)
{
  CountingMeasure measure;
  if (measure(text) <= maxWidth)
    return text;
  do
  {
    if (!text.empty())
      text.RemoveLast();
    text.Trim(true);
  } while (!text.empty() && measure(text + L"...") > maxWidth);
  return text + L"...";
}

wxString Repeat(const wxString& piece, size_t times)
{
  wxString text;
  for (size_t i = 0; i < times; ++i) text += piece;
  return text;
}

size_t TrimmedLength(const wxString& text)
{
  wxString trimmed = text;
  return trimmed.Trim(true).length();
}
}  // namespace

TEST(TextShortening, OrdinaryTitlesComeOutAsTheyDidOneCharacterAtATime)
{
  const struct
  {
    const char* name;
    const wchar_t* text;
    int maxWidth;
  } rows[] = {
      {"fits exactly", L"Dentist", 7},
      {"one too wide", L"Dentist!", 7},
      {"cut inside a word", L"Quarterly review", 10},
      {"a cut before a space keeps the word before it whole", L"Team lunch (Cafe)", 9},
      {"a space before the cut stays", L"ab cd efgh", 8},
      {"trailing spaces alone make it too wide", L"Call Bob     ", 10},
      {"only the ellipsis fits", L"Planning", 3},
      {"not even the ellipsis fits", L"Planning", 1},
      {"white space only", L"      ", 2},
      {"empty", L"", 0},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    CountingMeasure measure;
    EXPECT_EQ(OneAtATime(row.text, row.maxWidth),
              CTextShortening::Shorten(row.text, row.maxWidth, std::ref(measure)));
  }
}

// The manager froze on a long title: it measured the whole text once per character removed.
TEST(TextShortening, LongAndWideTitlesGiveTheLongestPrefixThatFitsWithFewMeasurements)
{
  const struct
  {
    const char* name;
    wxString text;
    int maxWidth;
  } rows[] = {
      {"2,000 Latin letters", Repeat(L"abcdefghij", 200), 300},
      {"8,000 Latin letters with spaces", Repeat(L"word ", 1600), 500},
      {"8,000 CJK ideographs", Repeat(L"\u4F1A\u8BAE", 4000), 301},
      {"emoji and joined families",
       Repeat(L"x\U0001F44D\U0001F3FD \U0001F468\u200D\U0001F469\u200D\U0001F467", 700), 101},
      {"accents as combining marks", Repeat(L"e\u0301te\u0301 ", 1500), 200},
      {"a title far wider than a row, nothing but the ellipsis fits", Repeat(L"\u4F1A", 2000), 4},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    CountingMeasure measure;
    const wxString shown = CTextShortening::Shorten(row.text, row.maxWidth, std::ref(measure));

    ASSERT_TRUE(shown.EndsWith(CTextShortening::c_Ellipsis)) << "the text was cut";
    const wxString kept = shown.Left(shown.length() - wxStrlen(CTextShortening::c_Ellipsis));
    ASSERT_TRUE(row.text.StartsWith(kept));
    CountingMeasure check;
    EXPECT_LE(check(shown), row.maxWidth);
    if (!kept.empty())
    {
      EXPECT_TRUE(CTextShortening::CanCutBefore(row.text, kept.length())) << "cut at " << kept.length();
    }
    // The next place a cut may fall gives a text too wide.
    size_t next = kept.length() + 1;
    while (next < TrimmedLength(row.text) && !CTextShortening::CanCutBefore(row.text, next)) ++next;
    if (next < TrimmedLength(row.text))
    {
      EXPECT_GT(check(row.text.Left(next) + CTextShortening::c_Ellipsis), row.maxWidth) << "cut at " << next;
    }
    EXPECT_LE(measure.calls, 2 + static_cast<int>(std::ceil(std::log2(row.text.length()))))
        << "measurements for " << row.text.length() << " characters";
  }
}

// Fault pinned: a cut kept the blank after a word before the dots, and one
// just after the word was refused where it fitted.
TEST(TextShortening, ACutAfterAWordEndsTheWordWithTheDots)
{
  const struct
  {
    const wchar_t* text;
    int maxWidth;
    const wchar_t* shown;
  } rows[] = {
      {L"Hello world", 9, L"Hello..."},
      {L"Hello world", 8, L"Hello..."},
      {L"Hello world", 7, L"Hell..."},
      {L"Hello world", 10, L"Hello w..."},
      {L"Hello   world", 10, L"Hello..."},
      {L"Hello\tworld", 9, L"Hello..."},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(testing::Message() << wxString(row.text) << " in " << row.maxWidth);
    CountingMeasure measure;
    EXPECT_EQ(wxString(row.shown), CTextShortening::Shorten(row.text, row.maxWidth, std::ref(measure)));
  }
}

TEST(TextShortening, CutsFallBetweenClustersAndWords)
{
  const struct
  {
    const char* name;
    const wchar_t* text;
    size_t at;
    bool can;
  } rows[] = {
      {"between letters", L"abc", 1, true},
      {"before a space", L"a b", 1, true},
      {"after a space", L"a b", 2, false},
      {"between two spaces", L"a  b", 2, false},
      {"before a combining accent", L"e\u0301x", 1, false},
      {"after a combining accent", L"e\u0301x", 2, true},
      {"between ideographs", L"\u4F1A\u8BAE", 1, true},
      {"before a skin tone", L"\U0001F44D\U0001F3FD!", 1, false},
      {"before a joiner", L"\U0001F468\u200D\U0001F469", 1, false},
      {"after a joiner", L"\U0001F468\u200D\U0001F469", 2, false},
      {"before a variation selector", L"\u2764\uFE0F!", 1, false},
      {"at the start", L"abc", 0, false},
      {"at the end", L"abc", 3, false},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.can, CTextShortening::CanCutBefore(row.text, row.at));
  }
}
