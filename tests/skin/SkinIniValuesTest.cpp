// The INI reader's conversions of the old value forms: alignments, colours,
// font definitions, image names, bang commands, the tooltip bubble and the
// file's text encoding.
#include <gtest/gtest.h>

#include "SkinIniFolder.h"
#include "shell/Plumetra.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementBitmapFont.h"
#include "skin/ElementFont.h"
#include "util/Util.h"

namespace
{
// Opens a skin.ini in the folder Old under the name "Old:skin.ini". The font tests set their scale
// under that same name, so the two strings have to stay equal.
class SkinIniValues : public CSkinIniFolderFixture
{
 protected:
  // The base SetUp has to be called by hand, because this override replaces it.
  void SetUp() override
  {
    CSkinIniFolderFixture::SetUp();
    // The folder must exist on disk, since the image test later saves days.png into it. No ini
    // text is written here: the tests pass their values straight to the conversion and loading
    // methods.
    MakeFolder(L"Old");
    m_Skin = std::make_unique<COpenSkinIni>(Path(L"Old/skin.ini"), L"Old:skin.ini");
  }
  // Built anew for every test, so element ids registered in one test can't clash with those of
  // another.
  std::unique_ptr<COpenSkinIni> m_Skin;
};

// A valid number is a vertical part (0, 16 or 32) plus a horizontal part (0 left, 1 right, 2
// centre): 33 is 32 + 1, bottom right. Anything off that grid gives top left as a whole. 19 is 16
// + 3, and its valid 16 is not kept either.
TEST(SkinIniConvert, AlignmentNumbers)
{
  const struct
  {
    long number;
    int align;
  } cases[] = {
      {0, ALIGN_TOP_LEFT},        {1, ALIGN_TOP_RIGHT},     {2, ALIGN_TOP_CENTER},
      {16, ALIGN_CENTER_LEFT},    {17, ALIGN_CENTER_RIGHT}, {18, ALIGN_CENTER},
      {32, ALIGN_BOTTOM_LEFT},    {33, ALIGN_BOTTOM_RIGHT}, {34, ALIGN_BOTTOM_CENTER},
      {3, ALIGN_TOP_LEFT},        {19, ALIGN_TOP_LEFT},     {-1, ALIGN_TOP_LEFT},
      {48, ALIGN_TOP_LEFT},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.align, CSkinIni::ConvertAlign(c.number)) << c.number;
}

TEST(SkinIniConvert, ColoursAreBlueGreenRedAndOpaque)
{
  // The text is read as a hexadecimal number whose lowest byte is red: 00ff80 has 80 for red, ff
  // for green and 00 for blue, hence 128,255,0. Leading blanks and 0x are accepted and reading
  // stops at the first character that is no hex digit. Without any digit the number is 0, which is
  // opaque black.
  const struct
  {
    const wchar_t* value;
    const wchar_t* color;
  } cases[] = {
      {L"0000FF", L"255,0,0,255"},   {L"FF0000", L"0,0,255,255"},
      {L"1FF0000", L"0,0,255,255"},  // the fourth byte is dropped
      {L"", L"0,0,0,255"},           {L"xyz", L"0,0,0,255"},
      {L" 0x00ff80", L"128,255,0,255"}, {L"80FFFFtail", L"255,255,128,255"},
      {L"FFFFFFFFFFFFFFFFFFFFFF", L"255,255,255,255"},  // too large for any number: the largest
  };
  for (const auto& c : cases)
    EXPECT_EQ(wxString(c.color), CSkinIni::ParseColorString(c.value)) << c.value;
}

// Names match in any case and outer blanks are ignored. ShowNext and ShowPrev put a sign before
// their number and take 1 when it is missing. ShowMonth passes on its first argument alone, and
// ShowCurrent gives 0 whatever follows it.
TEST_F(SkinIniValues, BangCommandsBecomeGlobalScriptCalls)
{
  const struct
  {
    const wchar_t* command;
    const wchar_t* function;
    const wchar_t* arguments;  // joined by "|"
  } cases[] = {
      {L"!plumetrashownext 3", L"Global_ShowMonth", L"+3"},
      {L"!PlumetraShowNext", L"Global_ShowMonth", L"+1"},
      {L"!PlumetraShowPrev", L"Global_ShowMonth", L"-1"},
      {L"  !PlumetraShowPrev   2 ", L"Global_ShowMonth", L"-2"},
      {L"!PlumetraShowMonth 5 2004", L"Global_ShowMonth", L"5"},
      {L"!PlumetraShowMonth", L"Global_ShowMonth", L""},
      {L"!PlumetraShowCurrent 7", L"Global_ShowMonth", L"0"},
      {L"!PlumetraShow", L"Global_ShowWindow", L""},
      {L"!PlumetraHide", L"Global_HideWindow", L""},
      {L"!PlumetraToggle", L"Global_ToggleWindow", L""},
      {L"!PlumetraShowCalendar", L"Global_ShowWindow", L"Calendar"},
      {L"!PlumetraHideCalendar", L"Global_HideWindow", L"Calendar"},
      {L"!PlumetraToggleCalendar", L"Global_ToggleWindow", L"Calendar"},
      {L"!PlumetraShowEventList", L"Global_ShowWindow", L"Event List"},
      {L"!PlumetraHideEventList", L"Global_HideWindow", L"Event List"},
      {L"!PLUMETRATOGGLEEVENTLIST", L"Global_ToggleWindow", L"Event List"},
      {L"!PlumetraShowTodo", L"Global_ShowWindow", L"Todo List"},
      {L"!PlumetraHideTodo", L"Global_HideWindow", L"Todo List"},
      {L"!PlumetraToggleTodo", L"Global_ToggleWindow", L"Todo List"},
      {L"!PlumetraAbout", L"Global_ShowAboutDialog", L""},
      {L"!PlumetraEditTodo", L"Global_ShowTodoDialog", L""},
      {L"!PlumetraAddEvent", L"Global_ShowEventDialog", L""},
      {L"", L"", L""},
      {L"   ", L"", L""},
  };
  // A blank command gives an action with an empty name, not a null pointer, which keeps it apart
  // from a command that can't be parsed.
  for (const auto& c : cases)
  {
    std::unique_ptr<Action> action(CSkinIni::CreateAction(c.command));
    ASSERT_TRUE(action) << c.command;
    EXPECT_EQ(wxString(c.function), action->name) << c.command;
    EXPECT_EQ(wxString(c.arguments), wxJoin(action->arguments, L'|')) << c.command;
  }
  EXPECT_EQ(0, CountLog(L"Unable to parse command"));
}

TEST_F(SkinIniValues, UnknownBangCommandsGiveNoAction)
{
  // Names must match as a whole: "!PlumetraShowNextMonth" starts with a known command and is still
  // refused, as is "ShowNext" without its prefix.
  for (const wchar_t* command : {L"!PlumetraRefresh", L"!PlumetraShowNextMonth 1", L"ShowNext"})
  {
    EXPECT_FALSE(CSkinIni::CreateAction(command)) << command;
    // The log isn't cleared between the commands. The quoted command in the searched text keeps
    // their counts apart.
    EXPECT_EQ(1, CountLog(wxString::Format(L"Unable to parse command \"%s\".", command)));
  }
}

TEST(SkinIniConvert, SkinTextIsUtf8ElseWindows1252)
{
  // One bad sequence decides for the whole text: E9 followed by a blank isn't valid UTF-8, so all
  // bytes of that case are read as Windows-1252, where 80 is the euro sign and 96 the en dash.
  const struct
  {
    // A hex escape in a literal swallows every hex digit that follows it, so the character after
    // an escape must not be one, like the blank or the bracket here.
    std::string bytes;
    const wchar_t* text;
  } cases[] = {
      {"Caf\xC3\xA9 \xE2\x82\xAC", L"Caf\u00E9 \u20AC"},
      {"\xEF\xBB\xBF[Plumetra]", L"[Plumetra]"},  // the byte order mark goes
      {"Caf\xE9 \x80 \x96", L"Caf\u00E9 \u20AC \u2013"},
      {"\x81\xE9", L"\u0081\u00E9"},  // a byte Windows-1252 lacks: Latin-1 for all
      {"", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wxString(c.text), CSkinIni::DecodeSkinText(c.bytes.data(), c.bytes.size())) << c.bytes;
}

TEST_F(SkinIniValues, FontDefinitions)
{
  // Fields are split at slashes: the first is the height, the fifth the weight, the sixth italic,
  // the seventh underlined and the fourteenth the face. A weight of 0 is light, 400 to 500 normal
  // and 501 bold. Italic and underlined need exactly 1, so 2 leaves them off. Numbers may be
  // hexadecimal: 0x2bc is 700. Missing fields count as 0. A field that is no number ends the
  // numbers, so the 1/1 after x is ignored while the face is still read.
  const struct
  {
    const wchar_t* definition;
    int scale;
    // A negative height counts for three quarters of its amount, and fractions are cut before and
    // after scaling: -13 gives 9.75, so 9, and at 150 percent 13.5, so 13. Scaling before the
    // first cut would give 14. A positive height is taken as it is.
    int size;
    int weight;
    int style;
    bool underlined;
    const wchar_t* face;
  } cases[] = {
      {L"-13/0/0/0/700/1/0/0/0/0/0/0/0/Arial", 100, 9, wxFONTWEIGHT_BOLD, wxFONTSTYLE_ITALIC, false, L"Arial"},
      {L"-13/0/0/0/700/1/0/0/0/0/0/0/0/Arial", 150, 13, wxFONTWEIGHT_BOLD, wxFONTSTYLE_ITALIC, false, L"Arial"},
      {L"-16/0/0/0/0/0/0/0/0/0/0/0/0/Arial", 100, 12, wxFONTWEIGHT_LIGHT, wxFONTSTYLE_NORMAL, false, L"Arial"},
      {L"12/0/0/0/400/0/1/0/0/0/0/0/0/Times New Roman", 100, 12, wxFONTWEIGHT_NORMAL, wxFONTSTYLE_NORMAL, true,
       L"Times New Roman"},
      {L"12/0/0/0/401/2/2/0/0/0/0/0/0/A", 100, 12, wxFONTWEIGHT_NORMAL, wxFONTSTYLE_NORMAL, false, L"A"},
      {L"12/0/0/0/500/0/0/0/0/0/0/0/0/A", 100, 12, wxFONTWEIGHT_NORMAL, wxFONTSTYLE_NORMAL, false, L"A"},
      {L"12/0/0/0/501/0/0/0/0/0/0/0/0/A", 100, 12, wxFONTWEIGHT_BOLD, wxFONTSTYLE_NORMAL, false, L"A"},
      {L"0x10/0/0/0/0x2bc/01/0/0/0/0/0/0/0/Hex", 100, 16, wxFONTWEIGHT_BOLD, wxFONTSTYLE_ITALIC, false, L"Hex"},
      {L"12/", 100, 12, wxFONTWEIGHT_LIGHT, wxFONTSTYLE_NORMAL, false, L""},
      {L"14/0/0/0/x/1/1/0/0/0/0/0/0/Stop", 100, 14, wxFONTWEIGHT_LIGHT, wxFONTSTYLE_NORMAL, false, L"Stop"},
  };
  int n = 0;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.definition);
    // Must come before LoadFont, because the size checked below already includes the scale.
    wxGetApp().m_Config->m_FontScale.Set(L"Old:skin.ini", wxEmptyString, c.scale);
    // Each case needs an id of its own, as a repeated id would keep the earlier element.
    const wxString id = wxString::Format(L"ini.font.%i", n++);
    ASSERT_TRUE(m_Skin->LoadFont(c.definition, id));
    CElementFont* font = m_Skin->Element<CElementFont>(id);
    ASSERT_TRUE(font);
    EXPECT_EQ(c.size, font->m_Size);
    EXPECT_EQ(c.weight, font->m_Weight);
    EXPECT_EQ(c.style, font->m_Style);
    EXPECT_EQ(c.underlined, font->m_Underlined);
    EXPECT_EQ(wxString(c.face), font->m_Face);
    EXPECT_EQ(wxFONTFAMILY_DEFAULT, font->m_Family);
  }
  // Without a single slash the text is no definition, and nothing may be registered for it. "12/"
  // above is enough to be one.
  EXPECT_FALSE(m_Skin->LoadFont(L"Arial", L"ini.none"));
  EXPECT_FALSE(m_Skin->HasElement(L"ini.none"));
}

// A height of 0, or one that the conversion or the scale brings to 0,
// would build no font at all.
TEST_F(SkinIniValues, FontsWithoutAHeightTakeTheDefaultSizeWithAWarning)
{
  // The three ways to reach 0: given as 0, -1 cut from 0.75 to 0, and 12 scaled by 0 percent.
  const struct
  {
    const wchar_t* definition;
    int scale;
  } cases[] = {{L"0/0/0/0/400/0/0/0/0/0/0/0/0/Arial", 100},
               {L"-1/0/0/0/400/0/0/0/0/0/0/0/0/Arial", 100},
               {L"12/0/0/0/400/0/0/0/0/0/0/0/0/Arial", 0}};
  int n = 0;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.definition);
    wxGetApp().m_Config->m_FontScale.Set(L"Old:skin.ini", wxEmptyString, c.scale);
    const wxString id = wxString::Format(L"ini.zero.%i", n++);
    ASSERT_TRUE(m_Skin->LoadFont(c.definition, id));
    CElementFont* font = m_Skin->Element<CElementFont>(id);
    ASSERT_TRUE(font);
    EXPECT_GT(font->m_Size, 0);
    // The id is part of the searched text, so each case counts only its own warning.
    EXPECT_EQ(1, CountLog(L"CSkinIni::LoadFont(): The font \"" + id + L"\""));
    ASSERT_TRUE(font->GetFont()->IsOk());
    EXPECT_GT(font->GetHeight(), 0);
  }
}

TEST_F(SkinIniValues, ImageNamesAndFrameCounts)
{
  EXPECT_FALSE(m_Skin->LoadImage(L"   ", 1, 0, L"ini.blank"));
  EXPECT_FALSE(m_Skin->HasElement(L"ini.blank"));

  // Ten frames make a bitmap font of the digits, with the third argument as its separation. The
  // file doesn't exist, so registering must not depend on reading it.
  ASSERT_TRUE(m_Skin->LoadImage(L"digits.png", 10, 2, L"ini.digits"));
  CElementBitmapFont* digits = m_Skin->Element<CElementBitmapFont>(L"ini.digits");
  ASSERT_TRUE(digits);
  EXPECT_EQ(L"0123456789", digits->m_Alphabet);
  EXPECT_EQ(2, digits->m_Separation);
  EXPECT_EQ(Path(L"Old/digits.png"), digits->m_FileName);

  // The blank after the name has to be trimmed, or the path below would not match.
  ASSERT_TRUE(m_Skin->LoadImage(L"days.png ", 32, 5, L"ini.days"));
  CElementBitmap* days = m_Skin->Element<CElementBitmap>(L"ini.days");
  ASSERT_TRUE(days);
  // A bitmap font would also pass as a CElementBitmap, so the exact kind needs this cast.
  EXPECT_FALSE(dynamic_cast<CElementBitmapFont*>(days));
  EXPECT_EQ(32, days->m_FrameCount);
  EXPECT_TRUE(days->m_IgnoreFirstFrame);
  EXPECT_EQ(Path(L"Old/days.png"), days->m_FileName);

  // A strip of 32 cells: frame n is day n, the first cell is never shown.
  wxImage strip(32 * 4, 3);
  for (int cell = 0; cell < 32; ++cell)
    strip.SetRGB(wxRect(cell * 4, 0, 4, 3), cell, 0, 0);
  // Saved only after LoadImage, so the element has to read the file when a frame is asked for. PNG
  // keeps the red values exact, and each one is the number of its cell.
  ASSERT_TRUE(strip.SaveFile(Path(L"Old/days.png"), wxBITMAP_TYPE_PNG));
  for (int day : {1, 17, 31})
  {
    wxImage* frame = days->GetImage(day);
    ASSERT_TRUE(frame) << day;
    EXPECT_EQ(day, frame->GetRed(0, 0)) << day;
  }

  // A second registration of the id keeps the first element and still
  // answers true.
  EXPECT_TRUE(m_Skin->LoadImage(L"other.png", 1, 0, L"ini.days"));
  EXPECT_EQ(days, m_Skin->Element<CElementBitmap>(L"ini.days"));
  EXPECT_EQ(1, CountLog(L"The element already exists \"ini.days\"."));
}

TEST_F(SkinIniValues, TheTooltipBubbleHasItsTailAtEachCorner)
{
  m_Skin->CreateTooltipBackground(L"ini.tooltip", CSkinIni::ParseColor(L"80FFFF"));
  CElementBitmap* bubble = m_Skin->Element<CElementBitmap>(L"ini.tooltip");
  ASSERT_TRUE(bubble);
  // Frames count from 1, so 0 has no image.
  EXPECT_FALSE(bubble->GetImage(0));
  // Where the tail's tip lies in each frame, and a point beside the tail
  // where only the tail's own frame has nothing.
  const struct
  {
    int frame;
    wxPoint tip;
  } frames[] = {{1, {11, 37}}, {2, {38, 37}}, {3, {11, 2}}, {4, {38, 2}}};
  // Frames 1 and 2 have the tail below, 3 and 4 above, and the tips mirror each other in the 50 by
  // 40 image: 49 - 11 is 38 and 39 - 37 is 2.
  for (const auto& f : frames)
  {
    SCOPED_TRACE(f.frame);
    wxImage* image = bubble->GetImage(f.frame);
    ASSERT_TRUE(image);
    ASSERT_EQ(wxSize(50, 40), image->GetSize());
    ASSERT_TRUE(image->HasAlpha());
    EXPECT_EQ(255, image->GetAlpha(f.tip.x, f.tip.y));
    // The bubble's middle in its colour; the far corners of the tail row
    // outside the bubble and tail fully transparent.
    const int middle = f.frame <= 2 ? 15 : 24;
    EXPECT_EQ(255, image->GetAlpha(25, middle));
    EXPECT_EQ(255, image->GetRed(25, middle));
    EXPECT_EQ(255, image->GetGreen(25, middle));
    EXPECT_EQ(128, image->GetBlue(25, middle));
    const int row = f.tip.y;
    // Samples the side away from the tail: x 45 for a tail on the left, and its mirror image 4 for
    // one on the right.
    EXPECT_EQ(0, image->GetAlpha(f.tip.x < 25 ? 45 : 4, row));
    EXPECT_EQ(0, image->GetAlpha(0, f.frame <= 2 ? 0 : 39));
  }
}
}  // namespace
