/*
 * Checks how a bitmap font reads its alphabet text, measures a text, places it and draws it. The
 * strips are built in memory with a different colour for every cell, and a subclass hands them out
 * through GetImage in place of a file. Drawing goes onto a transparent canvas, and reading a pixel
 * back gives the index of the glyph it came from, which shows both the position and the order of
 * blending. The alphabet and separation keys drop the loaded strip, and the next measuring fetches
 * it again, which the subclass counts.
 */
#include <vector>

#include <gtest/gtest.h>

#include "common/TestSeams.h"
#include "config/Config.h"
#include "skin/AppearanceItem.h"
#include "skin/ElementBitmapFont.h"

namespace
{
// Glyph i of a strip is painted in this colour, so that a drawn pixel tells
// which glyph it came from.
wxColour GlyphColour(int glyph)
{
  // Good for glyphs 0 to 5: glyph 0 is (40, 0, 255) and glyph 5 is (240, 0, 55), while glyph 6
  // would need a red of 280, more than a byte holds.
  return wxColour(40 * (glyph + 1), 0, 255 - 40 * glyph);
}

// A strip of `count` opaque cells, side by side or stacked.
wxImage Strip(int cellWidth, int cellHeight, int count, bool stacked)
{
  const int width = stacked ? cellWidth : cellWidth * count;
  const int height = stacked ? cellHeight * count : cellHeight;
  wxImage strip(width, height, true);
  // Without data SetAlpha just allocates the plane, so the loop has to write an alpha for each
  // pixel.
  strip.SetAlpha();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
    {
      // Integer division finds the cell: with cells 10 wide, x = 17 belongs to glyph 1.
      const wxColour c = GlyphColour(stacked ? y / cellHeight : x / cellWidth);
      strip.SetRGB(x, y, c.Red(), c.Green(), c.Blue());
      strip.SetAlpha(x, y, 255);
    }
  return strip;
}

// A bitmap font whose strip comes from memory: loading it counts, so that a
// dropped strip shows as a second load.
class CTestBitmapFont : public CElementBitmapFont
{
 public:
  CTestBitmapFont(const wxImage& strip, const wxString& alphabet)
      : CElementBitmapFont(L"bf", *CConfig::Current()), m_Strip(strip)
  {
    SetAlphabet(alphabet);
  }

  wxImage* GetImage(int frame) override
  {
    // An empty list means nothing is loaded or a key has dropped the strip. The list gets a copy,
    // so m_Strip is still there for the next load; with an invalid strip the list stays empty and
    // the result is null.
    if (m_Frames.empty() && m_Strip.IsOk())
    {
      ++m_Loads;
      m_Frames.emplace_back(new wxImage(m_Strip.Copy()));
    }
    if (frame < 0 || static_cast<size_t>(frame) >= m_Frames.size())
      return nullptr;
    return m_Frames[frame].get();
  }

  wxImage m_Strip;
  // Goes up by one for each time the strip is put into an empty list.
  int m_Loads = 0;
};

// A canvas with alpha 0 everywhere, so that a pixel nothing was drawn on can be told from a drawn
// one.
wxImage Canvas(int width, int height)
{
  wxImage image(width, height, true);
  image.SetAlpha();
  for (int i = 0; i < width * height; ++i)
    image.GetAlpha()[i] = 0;
  return image;
}

// Which glyph was drawn at the pixel: -1 for none.
int GlyphAt(const wxImage& image, int x, int y)
{
  if (image.GetAlpha(x, y) == 0)
    return -1;
  for (int glyph = 0; glyph < 6; ++glyph)
    if (GlyphColour(glyph).Red() == image.GetRed(x, y) && GlyphColour(glyph).Blue() == image.GetBlue(x, y))
      return glyph;
  // Something was drawn here, but in no glyph's colour; -2 matches none of the expected values, so
  // the test fails.
  return -2;
}
}  // namespace

TEST(ElementBitmapFontTest, AlphabetTexts)
{
  struct Row
  {
    const wchar_t* text;
    const wchar_t* alphabet;
    std::vector<int> widths;
    bool warned;
  };
  // A semicolon parts the entries and "=" introduces a width; -1 stands for no width given. Text
  // without a semicolon is taken character by character. "1=4;2;3=6" gives the characters 123 with
  // widths 4, -1 and 6. An entry with two "=" or with nothing but "=" is left out with a warning,
  // and U+ with a hexadecimal code names the separators themselves: 3B is the semicolon, 3D the
  // equals sign.
  const Row rows[] = {
      {L"0123456789", L"0123456789", std::vector<int>(10, -1), false},
      {L"0;1", L"0;1", {-1, -1, -1}, false},
      {L"1=4;2;3=6", L"123", {4, -1, 6}, false},
      {L"a;b=;=5", L"ab5", {-1, -1, -1}, false},
      {L"x;y=3=4;z", L"xz", {-1, -1}, true},
      {L"x;=;z", L"xz", {-1, -1}, true},
      {L"U+3B=5;U+3D;a", L";=a", {5, -1, -1}, false},
      {L"a;b;c=w", L"abc", {-1, -1, 0}, false},  // a width that is no number
      {L"", L"", {}, false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.text);
    testing_seams::Reset();
    CElementBitmapFont font(L"digits", *CConfig::Current());
    font.SetAlphabet(L"zz;yy;xx");  // what was there before is replaced
    font.SetAlphabet(row.text);
    EXPECT_EQ(row.alphabet, font.m_Alphabet);
    EXPECT_EQ(row.alphabet, font.Get(L"ALPHABET"));
    std::vector<int> widths(font.m_GlyphWidths.begin(), font.m_GlyphWidths.end());
    EXPECT_EQ(row.widths, widths);
    EXPECT_EQ(row.warned, testing_seams::LogContains(L"Widths for bitmap font \"digits\" are incorrectly defined."));
  }
}

TEST(ElementBitmapFontTest, MeasuresAdvancesAndSeparations)
{
  struct Row
  {
    const wchar_t* alphabet;
    int separation;
    const wchar_t* text;
    wxSize size;
  };
  // A cell is 10 wide and stands in where no width is given; the separation goes between
  // characters, not after the last. "123" is 4 + 10 + 6 + 2 * 1 = 22, "1?1" is 4 + 10 + 4 = 18,
  // and "321" is 30 + 2 * 2 = 34. An empty text keeps the height.
  const Row rows[] = {
      {L"1=4;2;3=6", 1, L"123", wxSize(22, 10)},
      {L"1=4;2;3=6", 1, L"", wxSize(0, 10)},
      {L"1=4;2;3=6", 1, L"3", wxSize(6, 10)},
      {L"1=4;2;3=6", 0, L"1?1", wxSize(18, 10)},  // a missing character takes a cell
      {L"123", 2, L"321", wxSize(34, 10)},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.alphabet) + L" | " + row.text);
    CTestBitmapFont font(Strip(10, 10, 3, false), row.alphabet);
    font.m_Separation = row.separation;
    EXPECT_EQ(row.size, font.GetSize(row.text));
    EXPECT_EQ(row.size, font.CalculateTextSize(row.text, nullptr));
    EXPECT_EQ(10, font.GetHeight());
  }
}

TEST(ElementBitmapFontTest, WithoutStripOrAlphabetNothingIsDrawn)
{
  // The given widths 4 and 6 do not count without a strip; two gaps of 3 make the 6 expected
  // below.
  CTestBitmapFont noStrip(wxImage(), L"1=4;2;3=6");
  noStrip.m_Separation = 3;
  EXPECT_EQ(wxSize(6, 0), noStrip.GetSize(L"123")) << "only the separations are left";
  EXPECT_EQ(0, noStrip.GetHeight());
  wxImage target = Canvas(40, 20);
  EXPECT_EQ(wxRect(0, 0, 0, 0), noStrip.Draw(target, 2, 2, L"123"));

  CTestBitmapFont noAlphabet(Strip(10, 10, 3, false), L"");
  EXPECT_EQ(0, noAlphabet.GetHeight());
  EXPECT_EQ(wxRect(0, 0, 0, 0), noAlphabet.Draw(target, 2, 2, L"123"));

  CTestBitmapFont font(Strip(10, 10, 3, false), L"123");
  EXPECT_EQ(wxRect(0, 0, 0, 0), font.Draw(target, 2, 2, L""));
  // All three Draw calls went to this one canvas, so a single scan covers them.
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(-1, GlyphAt(target, x, y));
}

TEST(ElementBitmapFontTest, DrawsGlyphsFromRightToLeft)
{
  CTestBitmapFont font(Strip(10, 10, 3, false), L"123");
  font.m_Separation = 2;
  wxImage target = Canvas(40, 20);
  // The width is 10 + 2 + 10 = 22. Glyph 0 covers x 5 to 14, the gap is 15 and 16, and glyph 1
  // covers 17 to 26; the rows are 7 to 16.
  EXPECT_EQ(wxRect(5, 7, 22, 10), font.Draw(target, 5, 7, L"12"));
  EXPECT_EQ(0, GlyphAt(target, 5, 7));
  EXPECT_EQ(0, GlyphAt(target, 14, 16));
  EXPECT_EQ(-1, GlyphAt(target, 15, 7));
  EXPECT_EQ(-1, GlyphAt(target, 16, 7));
  EXPECT_EQ(1, GlyphAt(target, 17, 7));
  EXPECT_EQ(1, GlyphAt(target, 26, 16));
  EXPECT_EQ(-1, GlyphAt(target, 27, 7));
  EXPECT_EQ(-1, GlyphAt(target, 5, 6));
  EXPECT_EQ(-1, GlyphAt(target, 5, 17));
}

TEST(ElementBitmapFontTest, NarrowGlyphCellOverlapsItsRightNeighbour)
{
  // "1" advances 4 but its cell is 10 wide: it is blended after the "2" to
  // its right and covers the start of it.
  CTestBitmapFont font(Strip(10, 10, 3, false), L"1=4;2;3");
  wxImage target = Canvas(40, 20);
  // The returned width counts whole cells, not the advances.
  EXPECT_EQ(wxRect(0, 0, 20, 10), font.Draw(target, 0, 0, L"12"));
  // "1" fills x 0 to 9 and "2" starts at the advance, filling 4 to 13. Pixel 9 lies in both and
  // shows glyph 0, which proves that "1" was drawn later.
  EXPECT_EQ(0, GlyphAt(target, 9, 0));
  EXPECT_EQ(1, GlyphAt(target, 10, 0));
  EXPECT_EQ(1, GlyphAt(target, 13, 0));
  EXPECT_EQ(-1, GlyphAt(target, 14, 0));
}

TEST(ElementBitmapFontTest, MissingCharacterLeavesAGap)
{
  CTestBitmapFont font(Strip(10, 10, 3, false), L"123");
  wxImage target = Canvas(40, 20);
  // The unknown "x" takes up a whole cell, so "3" lands on x 20 to 29.
  EXPECT_EQ(wxRect(0, 0, 30, 10), font.Draw(target, 0, 0, L"1x3"));
  EXPECT_EQ(0, GlyphAt(target, 5, 5));
  EXPECT_EQ(-1, GlyphAt(target, 15, 5));
  EXPECT_EQ(2, GlyphAt(target, 25, 5));
}

TEST(ElementBitmapFontTest, StackedStrips)
{
  for (int width : {10, 40})  // a square strip counts as stacked too
  {
    SCOPED_TRACE(width);
    // Both strips are 40 high with four cells of 10. At width 40 a cut side by side would give
    // cells of 10 by 40, so the size tells which way it was cut.
    wxImage strip = Strip(width, 40 / 4, 4, true);
    CTestBitmapFont font(strip, L"abcd");
    EXPECT_EQ(10, font.GetHeight());
    EXPECT_EQ(wxSize(width, 10), font.GetSize(L"c"));
    wxImage target = Canvas(50, 20);
    font.Draw(target, 0, 0, L"c");
    EXPECT_EQ(2, GlyphAt(target, 0, 0));
    EXPECT_EQ(2, GlyphAt(target, width - 1, 9));
  }
}

TEST(ElementBitmapFontTest, DrawTextAlignsAndNeedsAnAppearance)
{
  CTestBitmapFont font(Strip(10, 10, 3, false), L"123");
  wxImage target = Canvas(60, 40);
  EXPECT_EQ(wxRect(0, 0, 0, 0), font.DrawText(nullptr, L"12", target, wxRect(0, 0, 60, 40), nullptr, LINK_NONE, false));
  EXPECT_EQ(-1, GlyphAt(target, 0, 0));

  AppearanceItem item;
  // The text is 20 by 10, so in a 60 by 40 rectangle it starts at (40, 30).
  item.align = ALIGN_BOTTOM_RIGHT;
  // Links and clipping make no difference to a bitmap font.
  EXPECT_EQ(wxRect(40, 30, 20, 10),
            font.DrawText(nullptr, L"12", target, wxRect(0, 0, 60, 40), &item, LINK_PRESSED, true));
  EXPECT_EQ(0, GlyphAt(target, 40, 30));
  EXPECT_EQ(1, GlyphAt(target, 59, 39));
}

TEST(ElementBitmapFontTest, AlphabetAndSeparationReloadTheStrip)
{
  CTestBitmapFont font(Strip(10, 10, 3, false), L"123");
  EXPECT_EQ(10, font.GetHeight());
  EXPECT_EQ(1, font.m_Loads);

  // Key names match in any case, and of "3px" the leading number is used. Setting the key empties
  // the list at once; the strip comes back when GetSize needs it, giving 10 + 3 + 10 = 23.
  font.Set(L"Separation", L"3px");
  EXPECT_EQ(3, font.m_Separation);
  EXPECT_EQ(L"3", font.Get(L"separation"));
  EXPECT_TRUE(font.m_Frames.empty());
  EXPECT_EQ(wxSize(23, 10), font.GetSize(L"12"));
  EXPECT_EQ(2, font.m_Loads);

  font.Set(L"alphabet", L"1=2;2;3");
  EXPECT_TRUE(font.m_Frames.empty());
  // The new width of "1" and the separation set before both count: 2 + 3 + 10 = 15.
  EXPECT_EQ(wxSize(15, 10), font.GetSize(L"12"));
  EXPECT_EQ(3, font.m_Loads);
}

// A rectangle without size is a point: the text hangs from it by the
// alignment instead of being placed inside.
TEST(ElementBitmapFontTest, AlignmentInRectanglesAndAtPoints)
{
  struct Row
  {
    eAlign align;
    wxRect rect;
    wxPoint at;
  };
  // Centring cuts off halves: in 61 by 31 the offsets are (61 - 30) / 2 = 15 and (31 - 10) / 2 =
  // 10, giving (25, 20). At the point (50, 20) the text is moved back by half its size when
  // centred, to (35, 15), and by its full size for bottom right, to (20, 10).
  const Row rows[] = {
      {ALIGN_TOP_LEFT, wxRect(10, 10, 60, 30), wxPoint(10, 10)},
      {ALIGN_TOP_CENTER, wxRect(10, 10, 60, 30), wxPoint(25, 10)},
      {ALIGN_TOP_RIGHT, wxRect(10, 10, 60, 30), wxPoint(40, 10)},
      {ALIGN_CENTER_LEFT, wxRect(10, 10, 61, 31), wxPoint(10, 20)},
      {ALIGN_CENTER, wxRect(10, 10, 61, 31), wxPoint(25, 20)},
      {ALIGN_BOTTOM_CENTER, wxRect(10, 10, 60, 30), wxPoint(25, 30)},
      {ALIGN_BOTTOM_RIGHT, wxRect(10, 10, 60, 30), wxPoint(40, 30)},
      {ALIGN_TOP_LEFT, wxRect(50, 20, 0, 0), wxPoint(50, 20)},
      {ALIGN_CENTER, wxRect(50, 20, 0, 0), wxPoint(35, 15)},
      {ALIGN_BOTTOM_RIGHT, wxRect(50, 20, 0, 0), wxPoint(20, 10)},
      {ALIGN_CENTER_RIGHT, wxRect(50, 20, 0, 0), wxPoint(20, 15)},
  };
  CTestBitmapFont font(Strip(10, 10, 3, false), L"123");
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString::Format(L"align %i in (%i, %i, %i, %i)", int(row.align), row.rect.x, row.rect.y,
                                  row.rect.width, row.rect.height));
    AppearanceItem item;
    item.align = row.align;
    wxImage target = Canvas(100, 60);
    // "123" is 30 by 10.
    EXPECT_EQ(wxRect(row.at, wxSize(30, 10)),
              font.DrawText(nullptr, L"123", target, row.rect, &item, LINK_NONE, false));
    EXPECT_EQ(0, GlyphAt(target, row.at.x, row.at.y));
  }
}
