// The one-line bound a list lays its rows out by: wherever it says a text
// takes one line, fitting the whole text in a real font agrees (the same
// line height, no wider than the bound); texts the fitting changes are never
// bounded; and a row laid out by the bound, or by the size it kept from an
// earlier fitting, is as tall and draws the same pixels as a row whose text
// was fitted at once.
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ItemTestSupport.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "skin/ElementFont.h"
#include "windows/ItemGroupItem.h"
#include "windows/ItemGroupTextBound.h"
#include "windows/WindowContainer.h"

namespace
{
using item_test::CBareSkin;

struct FontCase
{
  const wchar_t* face;
  const wchar_t* size;
  const wchar_t* weight;  // "" normal, "700" bold
};

const FontCase c_Fonts[] = {
    {L"DejaVu Sans", L"8", L""},         {L"DejaVu Sans", L"9", L"700"},       {L"Liberation Sans", L"11", L""},
    {L"Liberation Serif", L"14", L""},   {L"DejaVu Sans Mono", L"9", L""},      {L"Liberation Serif", L"9", L"700"},
};

// Plain list texts, with the pairs fonts kern (AV, To, Wa), letters that
// join in ligatures (ffi, fl), accents and spaces at both ends.
const wchar_t* const c_PlainTexts[] = {
    L"Call 10034 [Due 07/01/27]",
    L"AVAVAVAV To Ty Wa Yo LT",
    L"office affluent fjord flow",
    L"\u00c4rzte \u00f6ffnen \u00fcbermorgen, \u00e7a va, se\u00f1or",
    L"WWWWWWWWWWWWWWWWWWWW",
    L"iiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
    L"  Standup 42 (Room 3)  ",
    L"x",
};

class ItemGroupTextBoundTest : public testing::TestWithParam<FontCase>
{
 protected:
  ItemGroupTextBoundTest() : m_Skin(L"Test")
  {
    m_Font = new CElementFont(L"font", *CConfig::Current());
    m_Font->Set(L"face", GetParam().face);
    m_Font->Set(L"size", GetParam().size);
    if (*GetParam().weight)
      m_Font->Set(L"weight", GetParam().weight);
    m_Skin.AddElement(m_Font, true);
  }

  wxSize Sample() { return m_Font->CalculateTextSize(L"Hamburgefonstiv 0123456789", nullptr); }

  CBareSkin m_Skin;
  CElementFont* m_Font = nullptr;
  CItemGroupTextBound m_Bound;
};

// Texts of printable ASCII and Latin-1 letters in a fixed pseudo-random
// order, the backslash aside: many more neighbouring pairs than the table
// above.
std::vector<wxString> MixedTexts()
{
  std::vector<wxString> texts;
  unsigned state = 12345;
  for (int t = 0; t < 40; ++t)
  {
    wxString text;
    for (int k = 0; k < 30; ++k)
    {
      state = state * 1103515245u + 12345u;
      const unsigned pick = (state >> 16) % 120;
      const unsigned code = pick < 95 ? 0x20 + pick : 0xC0 + (pick - 95);
      text << wxUniChar(code == L'\\' ? L'/' : code);  // an escape would be fitted apart
    }
    texts.push_back(text);
  }
  return texts;
}

TEST_P(ItemGroupTextBoundTest, OneLineOnlyWhereTheWholeTextTakesOne)
{
  std::vector<wxString> texts(std::begin(c_PlainTexts), std::end(c_PlainTexts));
  for (const wxString& mixed : MixedTexts()) texts.push_back(mixed);
  for (const wxString& text : texts)
  {
    SCOPED_TRACE(text);
    const wxSize whole = m_Font->CalculateTextSize(text, nullptr);
    bool anyBounded = false;
    for (int room = 1; room <= whole.x * 2 + 40; ++room)
    {
      int width = 0, height = 0;
      if (!m_Bound.FitsOneLine(m_Font, Sample(), text, room, false, width, height))
        continue;
      anyBounded = true;
      SCOPED_TRACE(room);
      EXPECT_LE(whole.x, room) << "bounded, but the whole text needs more room";
      EXPECT_LE(whole.x, width);
      EXPECT_LE(width, room);
      EXPECT_EQ(whole.y, height);
    }
    EXPECT_TRUE(anyBounded) << "twice its width is room enough for any plain text";
    int width = 0, height = 0;
    EXPECT_FALSE(m_Bound.FitsOneLine(m_Font, Sample(), text, whole.x - 1, false, width, height));
  }
}

TEST_P(ItemGroupTextBoundTest, TextsTheFittingChangesAreNeverBounded)
{
  // Without formatting, link and list marks are plain characters; with it,
  // they count where they open the text or stand together as a mark.
  const struct
  {
    const wchar_t* text;
    bool formatting;
    bool bounded;
  } cases[] = {
      {L"", true, false},
      {L"tab\there", false, false},
      {L"first\\nsecond", false, false},
      {L"first\nsecond", false, false},
      {L"see http://example.org now", true, false},
      {L"mail ann@example.org", true, false},
      {L"[[target][shown]]", true, false},
      {L"see [[target]]", true, false},
      {L"ends in [[", true, false},
      {L"x://", true, false},
      {L"@first", true, false},
      {L"ends in \\", false, false},
      {L"* bullet", true, false},
      {L"# numbered", true, false},
      {L"> quoted", true, false},
      {L"\u65e5\u672c\u8a9e", true, false},   // outside the Latin ranges
      {L"long \u2014 dash", true, false},
      {L"* see http://example.org", false, true},
      {L"* see http://example.org ann@x [[t]]", false, true},
      {L"a * b # c > d", true, true},
      {L"[a] [b] ]]", true, true},
      {L"ratio 1:2/3, a:/b, a/ /b, :/ /", true, true},
      {L"//:/", true, true},
  };
  for (const auto& row : cases)
  {
    SCOPED_TRACE(wxString(row.text));
    int width = 0, height = 0;
    EXPECT_EQ(row.bounded, m_Bound.FitsOneLine(m_Font, Sample(), row.text, 100000, row.formatting, width, height));
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, ItemGroupTextBoundTest, testing::ValuesIn(c_Fonts));

// A row as a list makes it, in a real font, laid out at a width and drawn.
class BoundRowTest : public testing::Test
{
 protected:
  BoundRowTest() : m_Skin(L"Test"), m_Window(L"List", &m_Skin, testing_seams::Views())
  {
    auto* font = new CElementFont(L"font", *CConfig::Current());
    font->Set(L"face", L"DejaVu Sans");
    font->Set(L"size", L"9");
    m_Skin.AddElement(font, true);
  }

  std::unique_ptr<CItemGroupItem> Row(const wxString& text, bool bounded, int width = 180)
  {
    auto row = std::make_unique<CItemGroupItem>(&m_Skin, &m_Window, 0);
    for (int coordinate : {CItem::COORD_X1, CItem::COORD_Y1})
      row->m_Coordinates[coordinate] = row->m_RawCoordinates[coordinate] = L"0";
    row->m_Coordinates[CItem::COORD_X2] = row->m_RawCoordinates[CItem::COORD_X2] = wxString::Format(L"%i", width);
    auto look = std::make_unique<AppearanceItem>();
    look->element = L"font";
    look->align = ALIGN_TOP_LEFT;
    look->padding = CUtil::ParseInts(L"15,2,2,2", L',');
    COwnedAppearanceItems looks;
    looks.push_back(std::move(look));
    row->SetAppearance(std::move(looks));
    row->SetText(text);
    if (bounded)
      row->m_TextBound = &m_Bound;
    row->Create(false);
    row->CalculateWidth();
    row->CalculateHeight();
    row->CalculateX(width, nullptr);
    row->CalculateY(-1, nullptr);
    row->Initialize(wxSize(180, 200));
    return row;
  }

  static wxImage Drawn(CItemGroupItem& row)
  {
    wxImage image(200, 80);
    image.InitAlpha();
    memset(image.GetAlpha(), 0, 200 * 80);
    row.DrawItemText(image);
    return image;
  }

  CBareSkin m_Skin;
  CWindowContainer m_Window;
  CItemGroupTextBound m_Bound;
};

TEST_F(BoundRowTest, ABoundRowIsAsTallAndDrawsAsARowFittedAtOnce)
{
  const wchar_t* const texts[] = {
      L"Call 10034 [Due 07/01/27]",                                        // one line, bounded
      L"A summary long enough to wrap onto a second line of this row",     // wraps
      L"Visit http://example.org",                                         // a link
  };
  for (const wchar_t* text : texts)
  {
    SCOPED_TRACE(wxString(text));
    std::unique_ptr<CItemGroupItem> bounded = Row(text, true), fitted = Row(text, false);
    EXPECT_EQ(fitted->m_Rect, bounded->m_Rect);
    EXPECT_EQ(fitted->GetTextAreaHeight(), bounded->GetTextAreaHeight());
    const wxImage one = Drawn(*fitted), other = Drawn(*bounded);
    EXPECT_EQ(0, memcmp(one.GetData(), other.GetData(), 200 * 80 * 3)) << "the pixels differ";
    EXPECT_EQ(0, memcmp(one.GetAlpha(), other.GetAlpha(), 200 * 80));
    EXPECT_EQ(fitted->m_Links.size(), bounded->m_Links.size());
  }
  EXPECT_FALSE(Row(texts[0], true)->m_FittedText) << "a row out of view measures no text";
}

// The bound keeps what a full fitting measured: the same text laid out
// again with the same fit (a list's next build) takes that size and fits
// its text only when drawn; another width, or a text with links, does not.
TEST_F(BoundRowTest, ARowLaidOutFromAKeptSizeIsAsARowFittedAtOnce)
{
  const wchar_t* const wraps = L"A summary long enough to wrap onto a second line of this row";
  const wchar_t* const link = L"A summary with a link to http://example.org that wraps as well";
  const struct
  {
    const char* name;
    const wchar_t* text;
    int first, again;  // the widths of the two layouts
    bool kept;         // the second layout takes the first one's size
  } cases[] = {
      {"the same text and width", wraps, 180, 180, true},
      {"narrower", wraps, 180, 120, false},
      {"wider", wraps, 120, 180, false},
      {"a text with a link", link, 180, 180, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Bound = CItemGroupTextBound();
    Row(c.text, true, c.first);
    std::unique_ptr<CItemGroupItem> again = Row(c.text, true, c.again), fitted = Row(c.text, false, c.again);
    EXPECT_EQ(c.kept, !again->m_FittedText) << "whether the kept size served";
    EXPECT_EQ(fitted->m_Links.size(), again->m_Links.size()) << "links are there before any draw";
    EXPECT_EQ(fitted->m_Rect, again->m_Rect);
    EXPECT_EQ(fitted->GetTextAreaHeight(), again->GetTextAreaHeight());
    const wxImage one = Drawn(*fitted), other = Drawn(*again);
    EXPECT_EQ(0, memcmp(one.GetData(), other.GetData(), 200 * 80 * 3)) << "the pixels differ";
    EXPECT_EQ(0, memcmp(one.GetAlpha(), other.GetAlpha(), 200 * 80));
  }
}
}  // namespace
