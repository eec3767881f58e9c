// Words measured together against the toolkit measuring each alone, and the
// words found in a page against those the toolkit's HTML parser measures.
#include <gtest/gtest.h>
#include <wx/dcgraph.h>
#include <wx/dcmemory.h>
#include <wx/font.h>
#include <wx/graphics.h>
#include <wx/html/htmprint.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/WordMeasure.h"

namespace
{
// Words as the HTML parser cuts them (a trailing space each but the last of
// a text), with the cases a shared layout could get wrong: kerning, marks,
// a ligature, a number after a word of another script.
const std::vector<wxString>& Words()
{
  static const std::vector<wxString> words = {
      L"Lunch ", L"55505 ", L"(Room ", L"25)", L" ", L"22:45 - ", L"AVATAR ", L"To ", L"office ", L"Wy.",
      L"\u00DCbersicht ", L"30)", L"\u65E5\u672C\u8A9E ", L"12:00", L"e\u0301te\u0301 ",
      L"\U0001F44D\U0001F3FD ", L"x\u00A0y ", L"caf\u00E9 (\u0645\u0631\u062D\u0628\u0627) ", L"30)",
      wxString(L'W', 300) + L" "};
  return words;
}

struct FontCase
{
  const char* name;
  wxFont font;
};

std::vector<FontCase> Fonts()
{
  wxFont bold(wxFontInfo().Family(wxFONTFAMILY_SWISS).Bold());
  bold.SetPixelSize(wxSize(0, 30));
  wxFont small(wxFontInfo().FaceName(L"Liberation Serif").Italic().Underlined());
  small.SetPixelSize(wxSize(0, 7));
  return {{"default", *wxNORMAL_FONT}, {"bold 30 px", bold}, {"serif italic 7 px", small}};
}
}  // namespace

TEST(WordMeasure, WordsMeasuredTogetherMeasureAsEachAlone)
{
  wxGraphicsRenderer* cairo = wxGraphicsRenderer::GetCairoRenderer();
  ASSERT_NE(nullptr, cairo);
  wxBitmap page(400, 300);
  struct Target
  {
    const char* name;
    double scale;  // a printer's: the fonts' measures at its dots
  };
  for (const Target target : {Target{"screen", 1.0}, Target{"printer", 4.17}})
    for (const FontCase& font : Fonts())
    {
      SCOPED_TRACE(std::string(target.name) + ", " + font.name);
      wxMemoryDC memory(page);
      wxGCDC dc(cairo->CreateContext(memory));
      dc.SetUserScale(target.scale, target.scale);
      dc.SetFont(font.font);
      std::vector<WordExtent> together;
      for (const wxString& word : Words())
        ASSERT_TRUE(CanMeasureTogether(word)) << word;
      ASSERT_TRUE(MeasureWords(*dc.GetGraphicsContext(), font.font, Words(), together));
      ASSERT_EQ(Words().size(), together.size());
      for (size_t i = 0; i < Words().size(); ++i)
      {
        SCOPED_TRACE(Words()[i].utf8_str().data());
        WordExtent alone;
        dc.GetTextExtent(Words()[i], &alone.width, &alone.height, &alone.descent, &alone.leading);
        EXPECT_EQ(alone.width, together[i].width);
        EXPECT_EQ(alone.height, together[i].height);
        EXPECT_EQ(alone.descent, together[i].descent);
        EXPECT_EQ(alone.leading, together[i].leading);
      }
    }
}

// What a line among others would not measure as it does alone is left to
// the toolkit.
TEST(WordMeasure, WordsThatBreakLinesOrRunRightToLeftAreLeftAlone)
{
  const wchar_t* const apart[] = {L"", L"one\u2028two", L"one\u2029two", L"tab\there", L"cr\rhere", L"nl\n",
                                  L"\u05E9\u05DC\u05D5\u05DD ", L"(\u0645\u0631\u062D\u0628\u0627) "};
  for (const wchar_t* word : apart)
    EXPECT_FALSE(CanMeasureTogether(word)) << wxString(word);
  std::vector<WordExtent> extents;
  wxGCDC dc(wxGraphicsRenderer::GetCairoRenderer()->CreateMeasuringContext());
  EXPECT_FALSE(MeasureWords(*dc.GetGraphicsContext(), *wxNORMAL_FONT, {L"fine ", L"one\u2028two"}, extents));
  EXPECT_TRUE(extents.empty());
}

namespace
{
// A page surface that notes every text the layout measures.
class CNotingDCImpl : public wxGCDCImpl
{
 public:
  explicit CNotingDCImpl(wxDC* owner) : wxGCDCImpl(owner)
  {
    SetGraphicsContext(wxGraphicsRenderer::GetCairoRenderer()->CreateMeasuringContext());
  }

  void DoGetTextExtent(const wxString& text, wxCoord* width, wxCoord* height, wxCoord* descent, wxCoord* leading,
                       const wxFont* font) const override
  {
    if (std::find(m_Measured.begin(), m_Measured.end(), text) == m_Measured.end())
      m_Measured.push_back(text);
    wxGCDCImpl::DoGetTextExtent(text, width, height, descent, leading, font);
  }
  void DoGetSize(int* width, int* height) const override
  {
    *width = 800;
    *height = 600;
  }

  mutable std::vector<wxString> m_Measured;  // each once, in the order first asked
};

class CNotingDC : public wxDC
{
 public:
  CNotingDC() : wxDC(new CNotingDCImpl(this)) {}
  const std::vector<wxString>& Measured() const { return static_cast<const CNotingDCImpl*>(GetImpl())->m_Measured; }
};
}  // namespace

// Each word the parser measures must be found, in the order the parser
// first asks for it: the words measured together are taken from the one
// asked for on.
TEST(WordMeasure, PageWordsAreTheOnesTheHtmlParserMeasures)
{
  const wxString page =
      L"<html><body><center><font size=+3><b>December 2026</b></font></center><br>"
      L"<table border=\"0\" width=\"100%\"><tr><td width=\"14%\"><font size=1>"
      L"22:45 - 00:15 Plan 39360 (Room 0)<br>Fish &amp; chips&nbsp;&nbsp;to go<br>&lt;b&gt; &#65;&#x42;C\n"
      L"  Lunch   Lunch\t(Room\r\n0)<br> Plan</font></td>"
      L"<td> leading<b>bold</b>after <i> x </i>y</td></tr></table>"
      L"<p>caf\u00E9 na\u00EFve \u05E9\u05DC\u05D5\u05DD</p></body></html>";
  CNotingDC dc;
  wxHtmlDCRenderer renderer;
  renderer.SetDC(&dc);
  renderer.SetSize(800, 600);
  renderer.SetHtmlText(page);
  const std::vector<wxString> words = HtmlWords(page);
  ASSERT_FALSE(dc.Measured().empty());
  size_t from = 0;
  for (const wxString& measured : dc.Measured())
  {
    // The parser's own measure of a letter, for its line height.
    if (measured == L"H")
      continue;
    SCOPED_TRACE("[" + measured.ToStdString() + "]");
    const auto found = std::find(words.begin(), words.end(), measured);
    ASSERT_NE(words.end(), found);
    EXPECT_GE(static_cast<size_t>(found - words.begin()), from);
    from = static_cast<size_t>(found - words.begin());
  }
}
