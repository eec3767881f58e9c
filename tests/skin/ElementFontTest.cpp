/*
 * Exercises CElementFont by measuring text, drawing it into transparent wxImages and checking the
 * returned rectangles and the pixels. CTestFont fixes which of two drawing roads is taken, Look()
 * builds the appearance handed to DrawText, and the pixel helpers turn the alpha and colour planes
 * into boxes, runs and maxima. The tests of remembered measures and lines use a font, change it,
 * and compare it with a fresh font given the same change, so a stale answer shows up as a
 * difference. Face names and pixel heights are checked against the DejaVu fonts, which must be
 * installed.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <wx/dcmemory.h>

#include "TestSkin.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "shell/Plumetra.h"
#include "skin/AppearanceItem.h"
#include "skin/ElementFont.h"
#include "util/Util.h"

namespace
{
// A font element that draws by the road the test chooses, whatever the
// platform window layer says.
class CTestFont : public CElementFont
{
 public:
  // The size is stored as given, with no check, so a test can hand in 0 or -5.
  explicit CTestFont(bool direct, int size = 20)
      : CElementFont(L"font.test", *CConfig::Current()), m_Direct(direct)
  {
    m_Face = L"DejaVu Sans";
    m_Size = size;
  }

 protected:
  // True selects the road the traces call direct, false the one they call mask. Most drawing tests
  // run both, since the two may differ in their pixels, as with a translucent text colour over a
  // shadow.
  bool CanDrawAlphaText() override { return m_Direct; }

 private:
  bool m_Direct;
};

// A skin with one named colour; any other name is read as colour text.
class CColorSkin : public CTestSkin
{
 public:
  CColorSkin() : CTestSkin(L"fonts", TestSkinBehaviour()) {}
  wxColour GetColor(const wxString& id) override
  {
    if (id == L"accent")
      return wxColour(0, 128, 0, 255);
    return CUtil::ParseColor(id);
  }
};

// The flag clears the colours to black, but SetAlpha() without data only allocates the alpha
// plane. The fill sets its one byte per pixel to 0; without it, leftover values would count as
// ink.
wxImage TransparentImage(int width, int height)
{
  wxImage image(width, height, true);
  image.SetAlpha();
  std::fill(image.GetAlpha(), image.GetAlpha() + width * height, 0);
  return image;
}

// The bounding box of the pixels at least `minAlpha` opaque whose colour
// passes the test; empty when there are none.
template <typename Test>
wxRect Extent(const wxImage& image, int minAlpha, Test test)
{
  // The box starts inside out, so the first matching pixel sets all four edges. A right edge still
  // at -1 afterwards means that nothing matched.
  int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
    {
      if (image.GetAlpha(x, y) < minAlpha)
        continue;
      if (!test(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)))
        continue;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  if (right < 0)
    return wxRect();
  // Built from two corner points, a wxRect includes both: matches from x = 3 to x = 7 give a width
  // of 5, not 4.
  return wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

// The default of 1 counts every pixel touched at all, faint glyph edges and blur included; a test
// that wants solid cores passes a higher limit.
wxRect Opaque(const wxImage& image, int minAlpha = 1)
{
  return Extent(image, minAlpha, [](int, int, int) { return true; });
}

// Reads the alpha plane as one flat run of width * height bytes. The int in std::max<int> is
// needed because the plane holds unsigned char, and two argument types would not deduce.
int MaxAlpha(const wxImage& image)
{
  int most = 0;
  for (int i = 0; i < image.GetWidth() * image.GetHeight(); ++i)
    most = std::max<int>(most, image.GetAlpha()[i]);
  return most;
}

// The colour of the most opaque pixel.
wxColour MostOpaque(const wxImage& image)
{
  // Starting at -1 lets the first pixel count even at alpha 0, and the strict comparison keeps the
  // first of equally opaque pixels in row order.
  int best = -1;
  wxColour colour;
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetAlpha(x, y) > best)
      {
        best = image.GetAlpha(x, y);
        colour = wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y), best);
      }
  return colour;
}

// The longest run of pixels of at least `minAlpha` in one row.
int LongestRow(const wxImage& image, int minAlpha)
{
  int longest = 0;
  for (int y = 0; y < image.GetHeight(); ++y)
  {
    int run = 0;
    for (int x = 0; x < image.GetWidth(); ++x)
    {
      // A pixel below the limit ends the run: alphas 200, 200, 0, 200 with a limit of 128 give
      // runs 1, 2, 0, 1 and a longest of 2. The run also restarts with each row, so ink at the end
      // of one row never joins the next.
      run = image.GetAlpha(x, y) >= minAlpha ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return longest;
}

// Text is opaque blue and its effect opaque red, so the pixel tests can tell them apart by
// channel. The link colour and the alignment keep the item's own defaults unless a test sets them.
AppearanceItem Look(eEffect effect, int ox = 0, int oy = 0, int blur = 0)
{
  AppearanceItem item;
  item.color = L"0,0,255,255";
  item.effect = effect;
  item.effectColor = L"255,0,0,255";
  item.effectOffsetX = ox;
  item.effectOffsetY = oy;
  item.effectBlur = blur;
  return item;
}
}  // namespace

TEST(ElementFontTest, PropertiesReadAsNumbersAndDropTheFont)
{
  struct Row
  {
    const wchar_t* key;
    const wchar_t* value;
    const wchar_t* answer;
  };
  // Keys are matched in any case, as SIZE and Uppercase show. A flag comes back as 0 or 1 whatever
  // was set: underlined reads 5 as 1 and no as 0.
  const Row rows[] = {
      {L"face", L"DejaVu Serif", L"DejaVu Serif"},
      {L"SIZE", L"12", L"12"},
      {L"size", L"14px", L"14"},  // what could be read counts
      {L"family", L"74", L"74"},
      {L"style", L"93", L"93"},
      {L"weight", L"92", L"92"},
      {L"underlined", L"5", L"1"},
      {L"underlined", L"no", L"0"},
      {L"encoding", L"1", L"1"},
      {L"Uppercase", L"3", L"3"},
      {L"strikethrough", L"1", L"1"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.key + wxString(L"=") + row.value);
    CElementFont font(L"f", *CConfig::Current());
    // The font has to exist before the property is set, or the null check below would prove
    // nothing.
    ASSERT_NE(nullptr, font.GetFont());
    font.Set(row.key, row.value);
    // The field is read directly because GetFont() would build a new font and hide the drop.
    EXPECT_EQ(nullptr, font.m_Font.get()) << "a changed property must rebuild the font";
    EXPECT_EQ(row.answer, font.Get(row.key));
  }

  CElementFont font(L"f", *CConfig::Current());
  // These are the values of an element on which nothing has been set.
  EXPECT_EQ(L"8", font.Get(L"size"));
  EXPECT_EQ(L"70", font.Get(L"family"));
  EXPECT_EQ(L"90", font.Get(L"weight"));
  wxFont* built = font.GetFont();
  font.Set(L"width", L"3");
  EXPECT_EQ(built, font.m_Font.get()) << "an unknown key keeps the font";
}

TEST(ElementFontTest, CaseModes)
{
  struct Row
  {
    int mode;
    const wchar_t* text;
    const wchar_t* expected;
  };
  // Mode 3 raises the first letter of the text and lowers the rest; mode 4 does so for each word
  // and keeps tabs and double spaces. The empty text checks that mode 3 copes with having no first
  // letter, and 7, which is no known mode, leaves the text alone.
  const Row rows[] = {
      {0, L"hELLO wORLD", L"hELLO wORLD"},    {1, L"hELLO wORLD", L"HELLO WORLD"},
      {2, L"hELLO wORLD", L"hello world"},    {3, L"hELLO wORLD", L"Hello world"},
      {3, L"", L""},                          {4, L"hELLO wORLD", L"Hello World"},
      {4, L"one\ttwo  three", L"One\tTwo  Three"}, {7, L"hELLO wORLD", L"hELLO wORLD"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString::Format(L"mode %i: %s", row.mode, row.text));
    CElementFont font(L"f", *CConfig::Current());
    font.m_CaseMode = row.mode;
    EXPECT_EQ(row.expected, font.ConvertTextCase(row.text));
  }
}

TEST(ElementFontTest, SizesArePixelsOfTheSkin)
{
  // A skin's size is the em height in pixels; DejaVu's line is about 1.16
  // em, so a size of 30 gives a line of 32 to 40 pixels at any resolution.
  CTestFont font(false, 30);
  const int height = font.GetHeight();
  EXPECT_GE(height, 32);
  EXPECT_LE(height, 40);
  const wxSize measured = font.CalculateTextSize(L"Ag", nullptr);
  EXPECT_GE(measured.y, 32);
  EXPECT_LE(measured.y, 40);

  CTestFont small(false, 10);
  // A third of the size should give about a third of the width. Asking only for less than half
  // leaves room for rounded glyph widths.
  EXPECT_LT(small.CalculateTextSize(L"Ag", nullptr).x * 2, measured.x);

  // A new size reaches the next measurement.
  small.Set(L"size", L"60");
  // Twice the size of the first font should give about twice its line height, so one and a half
  // times is a loose bound. The same text was measured at size 10 just above, so a remembered
  // measure would fail here.
  EXPECT_GT(small.CalculateTextSize(L"Ag", nullptr).y, measured.y * 3 / 2);
}

TEST(ElementFontTest, SizesBelowOnePixelTakeTheDefaultSizeWithAWarning)
{
  // The toolkit refuses sizes below one: a font scale of 0 or a script's
  // size of -5 never reaches it, and the text stays readable.
  for (int size : {0, -5})
  {
    SCOPED_TRACE(size);
    CTestFont font(true, size);
    // This call builds the font, so it has to come before the log is searched for the warning.
    ASSERT_TRUE(font.GetFont()->IsOk());
    // The fallback is the toolkit's normal size in points, not a size in skin pixels.
    EXPECT_EQ(wxNORMAL_FONT->GetPointSize(), font.GetFont()->GetPointSize());
    EXPECT_TRUE(testing_seams::LogContains(
        wxString::Format(L"The font \"font.test\" has the size %i; the default size is used.", size)));
    EXPECT_GT(font.GetHeight(), 3);
    AppearanceItem item = Look(EFFECT_NORMAL);
    wxImage target = TransparentImage(80, 40);
    const wxRect drawn = font.DrawText(nullptr, L"Text", target, wxRect(0, 0, 80, 40), &item, LINK_NONE, false);
    EXPECT_GT(drawn.height, 3);
  }
}

TEST(ElementFontTest, FontFaceSettingReplacesEveryFace)
{
  // Asked for its face before the setting changes, this font shows that the skin's own face is
  // used otherwise. The second font has the same m_Face but is created afterwards.
  CTestFont own(false);
  EXPECT_EQ(L"DejaVu Sans", own.GetFont()->GetFaceName());

  wxGetApp().m_Config->m_FontFace.Set(wxEmptyString, wxEmptyString, L"DejaVu Serif");
  CTestFont font(false);
  EXPECT_EQ(L"DejaVu Serif", font.GetFont()->GetFaceName());
}

TEST(ElementFontTest, BoldAndItalicComeFromTheSkinNumbers)
{
  CTestFont font(false);
  // Writing a field does not drop a font already built, so both fields are set before the first
  // GetFont().
  font.m_Weight = 92;
  font.m_Style = 93;
  EXPECT_EQ(wxFONTWEIGHT_BOLD, font.GetFont()->GetWeight());
  EXPECT_EQ(wxFONTSTYLE_ITALIC, font.GetFont()->GetStyle());
  const wxSize bold = font.CalculateTextSize(L"mmmm", nullptr);
  CTestFont plain(false);
  EXPECT_GT(bold.x, plain.CalculateTextSize(L"mmmm", nullptr).x);
}

// Measures are remembered: a font or case change after a text was measured
// must measure it again, not answer the old font's size.
TEST(ElementFontTest, ChangedFontMeasuresAgain)
{
  struct Row
  {
    const char* name;
    void (*change)(CElementFont& font);
  };
  // The rows cover the ways a font can change: through Set(), through a field, and inside the
  // wxFont itself. In the last case the object stays the same one, so its address alone cannot
  // tell that a measure is out of date.
  const Row rows[] = {
      {"size key", [](CElementFont& font) { font.Set(L"size", L"40"); }},
      {"face key", [](CElementFont& font) { font.Set(L"face", L"DejaVu Sans Mono"); }},
      {"case key", [](CElementFont& font) { font.Set(L"uppercase", L"1"); }},
      {"case field", [](CElementFont& font) { font.m_CaseMode = CElementFont::CASE_UPPER; }},
      {"size field, font dropped",
       [](CElementFont& font) {
         // A plain field write leaves the built font standing, so this row drops it by hand and
         // the next measure builds one of size 40.
         font.m_Size = 40;
         font.m_Font.reset();
       }},
      {"font changed in place", [](CElementFont& font) { font.GetFont()->SetPointSize(30); }},
  };
  const wxString text = L"measured mill";
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    CTestFont font(true);
    // This first measure puts the old answer in place for the change to outdate.
    const wxSize before = font.CalculateTextSize(text, nullptr);
    ASSERT_GT(before.x, 0);
    row.change(font);
    // The fresh font gets the same change before it measures the text at all, so its answer cannot
    // come from an older font.
    CTestFont fresh(true);
    row.change(fresh);
    const wxSize expected = fresh.CalculateTextSize(text, nullptr);
    EXPECT_NE(before.x, expected.x) << "the change must change the measure";
    EXPECT_EQ(expected, font.CalculateTextSize(text, nullptr));
    EXPECT_EQ(fresh.GetHeight(), font.GetHeight());
  }
}

// Every font measures in the one context the GUI thread keeps: what one
// font set there must never reach another's measure.
TEST(ElementFontTest, FontsTakenInTurnMeasureAsInAContextOfTheirOwn)
{
  CTestFont small(true, 12), large(true, 40), mono(true, 20), upper(true, 20);
  mono.Set(L"face", L"DejaVu Sans Mono");
  upper.m_CaseMode = CElementFont::CASE_UPPER;
  // Neighbouring turns use different fonts, so each measure starts after another font has used the
  // context. The same texts also return under other fonts, which would expose an answer shared
  // between them.
  const struct
  {
    CElementFont* font;
    const wchar_t* text;
    const wchar_t* shown;  // as the font draws it
  } turns[] = {
      {&small, L"measured mill", L"measured mill"}, {&large, L"measured mill", L"measured mill"},
      {&mono, L"iiii", L"iiii"},                    {&small, L"iiii", L"iiii"},
      {&upper, L"case", L"CASE"},                   {&large, L"x", L"x"},
      {&mono, L"measured mill", L"measured mill"},
  };
  // Measures in a new context on each call, where no other font has been set. It knows nothing of
  // the case mode, which is why the rows carry the text as shown: CASE for case.
  const auto alone = [](CElementFont& font, const wxString& text) {
    wxMemoryDC dc;
    dc.SetFont(*font.GetFont());
    return dc.GetTextExtent(text);
  };
  for (const auto& turn : turns)
  {
    SCOPED_TRACE(wxString(turn.text) + L" at " + wxString::Format("%d", turn.font->m_Size));
    EXPECT_EQ(alone(*turn.font, turn.shown), turn.font->CalculateTextSize(turn.text, nullptr));
  }
}

// Drawn lines are remembered too: a second draw after any change of what
// the line looks like must draw it anew, exactly as a font that never drew
// the old line does.
TEST(ElementFontTest, ChangedLookDrawsTheLineAgain)
{
  struct Row
  {
    const char* name;
    // Everything that shapes a drawn line is passed by reference, so one signature serves all
    // rows, and the same row can be applied to the used font and to the fresh one.
    void (*change)(CElementFont& font, AppearanceItem& item, eLinkState& state, wxRect& rect);
  };
  // Each row has to alter pixels within a 160 by 40 canvas. The clip row cuts the height to 9,
  // well inside a line of about 23 pixels at size 20, so the glyphs lose their lower part.
  const Row rows[] = {
      {"size", [](CElementFont& font, AppearanceItem&, eLinkState&, wxRect&) { font.Set(L"size", L"30"); }},
      {"font changed in place",
       [](CElementFont& font, AppearanceItem&, eLinkState&, wxRect&) { font.GetFont()->SetWeight(wxFONTWEIGHT_BOLD); }},
      {"case", [](CElementFont& font, AppearanceItem&, eLinkState&, wxRect&) { font.m_CaseMode = CElementFont::CASE_UPPER; }},
      {"text colour", [](CElementFont&, AppearanceItem& item, eLinkState&, wxRect&) { item.color = L"0,200,0,255"; }},
      {"text alpha", [](CElementFont&, AppearanceItem& item, eLinkState&, wxRect&) { item.color = L"0,0,255,100"; }},
      {"effect", [](CElementFont&, AppearanceItem& item, eLinkState&, wxRect&) { item.effect = EFFECT_SHADOW; }},
      {"effect offset",
       [](CElementFont&, AppearanceItem& item, eLinkState&, wxRect&) {
         // The offset belongs to an effect, so this row turns the shadow on as well as moving it.
         item.effect = EFFECT_SHADOW;
         item.effectOffsetX = 3;
       }},
      {"link hovered", [](CElementFont&, AppearanceItem&, eLinkState& state, wxRect&) { state = LINK_HOVER; }},
      {"strikethrough", [](CElementFont& font, AppearanceItem&, eLinkState&, wxRect&) { font.m_Strikethrough = true; }},
      {"clip rectangle", [](CElementFont&, AppearanceItem&, eLinkState&, wxRect& rect) { rect.height = 9; }},
  };
  const wxString text = L"drawn mill";
  for (const bool direct : {true, false})
    for (const Row& row : rows)
    {
      SCOPED_TRACE(std::string(row.name) + (direct ? " direct" : " masked"));
      CTestFont font(direct);
      AppearanceItem item = Look(EFFECT_NORMAL);
      item.linkColor = L"200,0,200,255";
      eLinkState state = LINK_NONE;
      wxRect rect(0, 0, 160, 40);
      wxImage first = TransparentImage(160, 40);
      // Draws the line in its old look, so that there is something to remember before the change.
      font.DrawText(nullptr, text, first, rect, &item, state, true);

      row.change(font, item, state, rect);
      // The second draw needs an empty target of its own; over the first one, the old ink would
      // stay and spoil the comparison.
      wxImage again = TransparentImage(160, 40);
      font.DrawText(nullptr, text, again, rect, &item, state, true);
      CTestFont fresh(direct);
      AppearanceItem freshItem = Look(EFFECT_NORMAL);
      freshItem.linkColor = L"200,0,200,255";
      eLinkState freshState = LINK_NONE;
      wxRect freshRect(0, 0, 160, 40);
      row.change(fresh, freshItem, freshState, freshRect);
      wxImage expected = TransparentImage(160, 40);
      fresh.DrawText(nullptr, text, expected, freshRect, &freshItem, freshState, true);

      // One byte per pixel is the size of the alpha plane, 6400 here; the colour plane has three
      // per pixel, 19200.
      const size_t bytes = 160 * 40;
      // The two results are joined with a bitwise or, which is nonzero as soon as either plane
      // differs. A change may show in one plane only, such as a text alpha that leaves the colour
      // as it was.
      EXPECT_NE(0, memcmp(first.GetData(), expected.GetData(), bytes * 3) |
                       memcmp(first.GetAlpha(), expected.GetAlpha(), bytes))
          << "the change must change the line";
      EXPECT_EQ(0, memcmp(expected.GetData(), again.GetData(), bytes * 3));
      EXPECT_EQ(0, memcmp(expected.GetAlpha(), again.GetAlpha(), bytes));
    }
}

// A list of thousands of wrapped rows measures several pieces of each at
// every build: a build's worth must still be measured at the next build
// (the cache used to start over within one), while the drawn lines, far
// bigger, stay few.
TEST(ElementFontTest, ABuildsWorthOfTextsStaysMeasuredAndDrawnLinesStayFew)
{
  CTestFont font(true, 10);
  const size_t texts = 30000;
  const wxSize first = font.CalculateTextSize(L"Meeting 0 (Room 0)", nullptr);
  // The room number repeats every 40 texts but the meeting number does not, so each text is
  // distinct. With text 0 measured above, exactly 30000 measures should be kept.
  for (size_t i = 1; i < texts; ++i)
    font.CalculateTextSize(wxString::Format(L"Meeting %zu (Room %zu)", i, i % 40), nullptr);
  EXPECT_EQ(texts, font.KeptMeasures());
  EXPECT_EQ(first, font.CalculateTextSize(L"Meeting 0 (Room 0)", nullptr));
  // Asking again for the first text must not add an entry.
  EXPECT_EQ(texts, font.KeptMeasures());

  AppearanceItem item = Look(EFFECT_NORMAL);
  const wxRect rect(0, 0, 60, 12);
  // The number of kept lines falls when they start over, so the peak is recorded rather than the
  // last count. The 2500 distinct lines go past the limit of 2048 and force that to happen.
  size_t most = 0;
  for (size_t i = 0; i < 2500; ++i)
  {
    wxImage line = TransparentImage(60, 12);
    font.DrawText(nullptr, wxString::Format(L"%zu", i), line, rect, &item, LINK_NONE, true);
    most = std::max(most, font.KeptLines());
  }
  EXPECT_GT(most, 1000u) << "drawn lines are kept";
  EXPECT_LE(most, 2048u);
  // At least, not exactly, because drawing the numbers may add measures of its own.
  EXPECT_GE(font.KeptMeasures(), texts) << "starting the lines over keeps the measures";
}

TEST(ElementFontTest, EffectsWidenTheMeasuredLine)
{
  CTestFont font(false);
  const wxSize bare = font.CalculateTextSize(L"Text", nullptr);
  AppearanceItem normal = Look(EFFECT_NORMAL);
  AppearanceItem shadow = Look(EFFECT_SHADOW);
  AppearanceItem border = Look(EFFECT_BORDER);
  EXPECT_EQ(bare, font.CalculateTextSize(L"Text", &normal));
  // With no offset at all, a shadow still adds one pixel each way and a border two, one for each
  // side.
  EXPECT_EQ(bare + wxSize(1, 1), font.CalculateTextSize(L"Text", &shadow));
  EXPECT_EQ(bare + wxSize(2, 2), font.CalculateTextSize(L"Text", &border));

  font.m_CaseMode = CElementFont::CASE_UPPER;
  // The case is converted before measuring, so both spellings give the size of the capitals.
  EXPECT_EQ(font.CalculateTextSize(L"TEXT", nullptr), font.CalculateTextSize(L"text", nullptr));
}

TEST(ElementFontTest, NothingToDrawDrawsNothing)
{
  CTestFont font(true);
  AppearanceItem item = Look(EFFECT_SHADOW, 2, 2);
  wxImage target = TransparentImage(50, 30);
  // The empty text and, below, the missing appearance both give an empty rectangle at the origin,
  // not one at the target position.
  EXPECT_EQ(wxRect(0, 0, 0, 0), font.DrawText(nullptr, L"", target, wxRect(0, 0, 50, 30), &item, LINK_NONE, false));
  EXPECT_EQ(wxRect(0, 0, 0, 0),
            font.DrawText(nullptr, L"Text", target, wxRect(0, 0, 50, 30), nullptr, LINK_NONE, false));
  // A negative blur larger than the text leaves no canvas.
  item.effectBlur = -200;
  EXPECT_EQ(wxRect(0, 0, 0, 0),
            font.DrawText(nullptr, L"Text", target, wxRect(0, 0, 50, 30), &item, LINK_NONE, false));
  // All three calls share one target, so this shows that none of them left a pixel.
  EXPECT_EQ(wxRect(), Opaque(target));
}

// Where the line image lands, for both drawing roads: (w, h) is the measured
// line with the effect's extra pixels.
TEST(ElementFontTest, CanvasAndPlacement)
{
  struct Row
  {
    const char* name;
    eEffect effect;
    int ox, oy, blur;
    bool clip;
    // expected rectangle: x, y offsets from the aligned point and size
    // growth over (w, h)
    int dx, dy, dw, dh;
  };
  // For shadows, the left edge moves by min(ox, 0) - blur and the width grows by |ox| + 2 * blur;
  // the vertical goes likewise with oy. An offset of 2,3 with blur 3 gives dx = -3, dw = 2 + 6 = 8
  // and dh = 3 + 6 = 9, while an ox of -2 gives dx = -2 - 3 = -5. A border reaches one pixel out
  // on each side.
  const Row rows[] = {
      {"normal", EFFECT_NORMAL, 0, 0, 0, false, 0, 0, 0, 0},
      {"shadow 2,3", EFFECT_SHADOW, 2, 3, 0, false, 0, 0, 2, 3},
      {"shadow -2,0", EFFECT_SHADOW, -2, 0, 0, false, -2, 0, 2, 0},
      {"shadow 0,-4", EFFECT_SHADOW, 0, -4, 0, false, 0, -4, 0, 4},
      {"border", EFFECT_BORDER, 0, 0, 0, false, -1, -1, 2, 2},
      {"blurred shadow", EFFECT_SHADOW, 2, 3, 3, false, -3, -3, 8, 9},
      {"blurred shadow -2", EFFECT_SHADOW, -2, 0, 3, false, -5, -3, 8, 6},
  };
  // The corner leaves room for the rows that reach furthest up and left: 10 - 5 = 5 and 8 - 4 = 4
  // are still inside the target.
  const wxRect area(10, 8, 300, 60);
  for (bool direct : {true, false})
    for (const Row& row : rows)
    {
      // The format string is wide, so the narrow row name needs %hs and the wide literal %ls.
      SCOPED_TRACE(wxString::Format(L"%hs, %ls", row.name, direct ? L"direct" : L"mask"));
      CTestFont font(direct);
      AppearanceItem item = Look(row.effect, row.ox, row.oy, row.blur);
      // Measured with the item, so the effect's extra pixels are already in the size and the row's
      // growth comes on top.
      const wxSize size = font.CalculateTextSize(L"Text", &item);
      wxImage target = TransparentImage(320, 80);
      const wxRect drawn = font.DrawText(nullptr, L"Text", target, area, &item, LINK_NONE, false);
      EXPECT_EQ(wxRect(10 + row.dx, 8 + row.dy, size.x + row.dw, size.y + row.dh), drawn);
      const wxRect ink = Opaque(target);
      EXPECT_TRUE(drawn.Contains(ink)) << "ink outside the returned rectangle";
    }
}

TEST(ElementFontTest, ClipMakesTheCanvasTheRectangle)
{
  for (bool direct : {true, false})
  {
    SCOPED_TRACE(direct ? "direct" : "mask");
    CTestFont font(direct);
    AppearanceItem item = Look(EFFECT_NORMAL);
    wxImage target = TransparentImage(300, 40);
    const wxRect drawn = font.DrawText(nullptr, L"A rather long line of text", target, wxRect(5, 5, 40, 14),
                                       &item, LINK_NONE, true);
    // With clipping, the result is the given rectangle itself, not the size of the line, which is
    // far wider than 40 pixels.
    EXPECT_EQ(wxRect(5, 5, 40, 14), drawn);
    const wxRect ink = Opaque(target);
    EXPECT_FALSE(ink.IsEmpty());
    // The last column inside is 5 + 40 - 1 = 44, and the last row 5 + 14 - 1 = 18.
    EXPECT_LE(ink.GetRight(), 44);
    EXPECT_LE(ink.GetBottom(), 18);
  }
}

TEST(ElementFontTest, ShadowLiesAtItsOffsetBehindTheText)
{
  for (bool direct : {true, false})
  {
    SCOPED_TRACE(direct ? "direct" : "mask");
    CTestFont font(direct);
    AppearanceItem item = Look(EFFECT_SHADOW, 4, 5);
    wxImage target = TransparentImage(200, 60);
    font.DrawText(nullptr, L"HI", target, wxRect(10, 10, 180, 40), &item, LINK_NONE, false);
    // The limit of 200 keeps the solid cores of the strokes and leaves out faint edges, where
    // colours mix.
    const wxRect text = Extent(target, 200, [](int r, int, int b) { return b > 200 && r < 60; });
    const wxRect shadow = Extent(target, 200, [](int r, int, int b) { return r > 200 && b < 60; });
    ASSERT_FALSE(text.IsEmpty());
    ASSERT_FALSE(shadow.IsEmpty());
    // The lower right corners are compared because the text covers part of the shadow, while the
    // shadow's far corner sticks out beyond it.
    EXPECT_EQ(text.GetBottomRight() + wxPoint(4, 5), shadow.GetBottomRight());
  }
}

TEST(ElementFontTest, BorderSurroundsTheText)
{
  CTestFont font(true);
  AppearanceItem item = Look(EFFECT_BORDER);
  wxImage target = TransparentImage(200, 60);
  font.DrawText(nullptr, L"HI", target, wxRect(10, 10, 180, 40), &item, LINK_NONE, false);
  const wxRect text = Extent(target, 200, [](int r, int, int b) { return b > 200 && r < 60; });
  const wxRect border = Extent(target, 200, [](int r, int, int b) { return r > 200 && b < 60; });
  ASSERT_FALSE(text.IsEmpty());
  // The red box is one pixel larger on every side: a text box at (12, 13) of 20 by 15 would need a
  // border box at (11, 12) of 22 by 17.
  EXPECT_EQ(wxRect(text.x - 1, text.y - 1, text.width + 2, text.height + 2), border);
}

TEST(ElementFontTest, BlurSoftensTheShadowOnly)
{
  AppearanceItem sharp = Look(EFFECT_SHADOW, 4, 4, 0);
  AppearanceItem soft = Look(EFFECT_SHADOW, 4, 4, 3);
  CTestFont font(false);
  wxImage a = TransparentImage(200, 60);
  wxImage b = TransparentImage(200, 60);
  const wxRect drawnSharp = font.DrawText(nullptr, L"HI", a, wxRect(20, 10, 160, 40), &sharp, LINK_NONE, false);
  const wxRect drawnSoft = font.DrawText(nullptr, L"HI", b, wxRect(20, 10, 160, 40), &soft, LINK_NONE, false);
  // A blur of 3 pushes the canvas out by 3 to the left and top. The offset of 4,4 is positive, so
  // it moves neither corner.
  EXPECT_EQ(drawnSharp.GetTopLeft() - wxPoint(3, 3), drawnSoft.GetTopLeft());

  auto isText = [](int r, int, int bl) { return bl > 200 && r < 60; };
  EXPECT_EQ(Extent(a, 200, isText), Extent(b, 200, isText)) << "the text itself stays sharp and in place";
  // These boxes hold text and shadow together. The text has just been shown to lie in the same
  // place in both images, so any growth comes from the shadow.
  const wxRect sharpShadow = Opaque(a, 1);
  const wxRect softShadow = Opaque(b, 1);
  EXPECT_GT(softShadow.width, sharpShadow.width) << "a blurred shadow spreads";
  EXPECT_GT(softShadow.height, sharpShadow.height);
}

TEST(ElementFontTest, LinkColoursAndUnderline)
{
  struct Row
  {
    eLinkState state;
    wxColour colour;
    bool underlined;
  };
  // Look() sets no link colour, so these are the colours of an item left at its default. Pressed
  // halves each channel of the hover colour in whole numbers, 255 becoming 127, and only hover and
  // pressed draw the underline.
  const Row rows[] = {
      {LINK_NONE, wxColour(0, 0, 255), false},
      {LINK_NORMAL, wxColour(200, 200, 255), false},
      {LINK_HOVER, wxColour(200, 200, 255), true},
      {LINK_PRESSED, wxColour(100, 100, 127), true},
  };
  for (bool direct : {true, false})
    for (const Row& row : rows)
    {
      SCOPED_TRACE(wxString::Format(L"state %i, %ls", int(row.state), direct ? L"direct" : L"mask"));
      CTestFont font(direct);
      AppearanceItem item = Look(EFFECT_NORMAL);
      wxImage target = TransparentImage(200, 40);
      // The underline of "iii" is much longer than any stroke of its glyphs.
      const wxRect drawn = font.DrawText(nullptr, L"iiiiii", target, wxRect(0, 0, 200, 40), &item, row.state,
                                         false);
      const wxColour ink = MostOpaque(target);
      // Full opacity is checked first, since only a fully covered pixel is sure to carry the plain
      // text colour.
      EXPECT_EQ(255, ink.Alpha());
      // Alpha is left out of the comparison by rebuilding the colour from its three channels.
      EXPECT_EQ(row.colour.GetRGB(), wxColour(ink.Red(), ink.Green(), ink.Blue()).GetRGB());
      EXPECT_EQ(row.underlined, LongestRow(target, 128) > drawn.width / 2);
      EXPECT_FALSE(font.GetFont()->GetUnderlined()) << "the element's own font stays as it was";
    }
}

TEST(ElementFontTest, StrikethroughCrossesTheMiddle)
{
  CTestFont font(true);
  font.m_Strikethrough = true;
  AppearanceItem item = Look(EFFECT_NORMAL);
  wxImage target = TransparentImage(200, 40);
  const wxRect drawn = font.DrawText(nullptr, L"iiiiii", target, wxRect(0, 0, 200, 40), &item, LINK_NONE, false);
  const int middle = drawn.y + drawn.height / 2;
  // Counts all sufficiently opaque pixels of the middle row, adjacent or not. The stems of the
  // letters cover only a fraction of it, so nearly the full width can only come from the stroke.
  int run = 0;
  for (int x = 0; x < 200; ++x)
    run += target.GetAlpha(x, middle) >= 128 ? 1 : 0;
  EXPECT_GE(run, drawn.width - 1);
}

TEST(ElementFontTest, TextColourAlphaMakesTheLineTranslucent)
{
  for (bool direct : {true, false})
  {
    SCOPED_TRACE(direct ? "direct" : "mask");
    CTestFont font(direct);
    AppearanceItem item = Look(EFFECT_SHADOW, 2, 2);
    // The shadow keeps its own alpha of 255, which makes the two roads tell apart: the peak is
    // near 128 where the whole line is scaled, and 255 where the shadow is left alone.
    item.color = L"0,0,255,128";
    wxImage target = TransparentImage(200, 40);
    font.DrawText(nullptr, L"HI", target, wxRect(0, 0, 200, 40), &item, LINK_NONE, false);
    const int most = MaxAlpha(target);
    if (direct)
    {
      // The whole line, shadow included, is multiplied by the text's alpha.
      EXPECT_GE(most, 120);
      EXPECT_LE(most, 130);
    }
    else
    {
      // The mask keeps the shadow as opaque as its own colour says.
      EXPECT_EQ(255, most);
    }
  }
}

TEST(ElementFontTest, ColourNamesGoThroughTheSkin)
{
  CColorSkin skin;
  CTestFont font(true);
  AppearanceItem item = Look(EFFECT_NORMAL);
  item.color = L"accent";
  wxImage target = TransparentImage(200, 40);
  // With a skin passed in, the name is resolved by its GetColor(), so the ink must come out as the
  // green defined there.
  font.DrawText(&skin, L"HI", target, wxRect(0, 0, 200, 40), &item, LINK_NONE, false);
  const wxColour ink = MostOpaque(target);
  EXPECT_EQ(wxColour(0, 128, 0).GetRGB(), wxColour(ink.Red(), ink.Green(), ink.Blue()).GetRGB());
}

TEST(ElementFontTest, AlignmentPlacesTheLine)
{
  CTestFont font(true);
  AppearanceItem item = Look(EFFECT_NORMAL);
  const wxSize size = font.CalculateTextSize(L"Text", &item);
  struct Row
  {
    eAlign align;
    wxPoint at;
  };
  const wxRect area(10, 20, 200, 60);
  const Row rows[] = {
      {ALIGN_TOP_LEFT, wxPoint(10, 20)},
      {ALIGN_CENTER, wxPoint(10 + 100 - size.x / 2, 20 + 30 - size.y / 2)},
      {ALIGN_BOTTOM_RIGHT, wxPoint(210 - size.x, 80 - size.y)},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(CUtil::CreateAlign(row.align));
    item.align = row.align;
    wxImage target = TransparentImage(240, 100);
    EXPECT_EQ(row.at, font.DrawText(nullptr, L"Text", target, area, &item, LINK_NONE, false).GetTopLeft());
  }
}
