// The drawing elements of an XML skin: which node makes which element, how
// each attribute is read (evaluated or not, the fallback of a text without a
// number), the image filters, font sizes in the font scale, and that the
// first element of an id stays.
#include <gtest/gtest.h>

#include "SkinXMLFolder.h"
#include "common/TestSeams.h"
#include "shell/Plumetra.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementBitmapFont.h"
#include "skin/ElementFont.h"
#include "skin/ElementGradient.h"
#include "skin/ElementSolid.h"
#include "util/Util.h"

using testing_seams::LogContains;

namespace
{
// Loads small skins, has ReadElements turn their markup into element objects and compares the
// fields of those objects with tables of expected values. Each test follows the same order:
// LoadSections writes and loads the markup, ReadElements builds the elements, and Element looks
// one up by id and type. Most tables build a new skin for each row, so an id can be used again
// without meeting the rule that the first element stays. The ids listed here exist even in a skin
// that declares no elements.
const wchar_t* const c_BuiltIns[] = {L"internal.button.globe", L"internal.background.drag", L"internal.font.small",
                                     L"internal.todo.drag.start", L"internal.todo.drag.target"};

using SkinXMLElements = CSkinXMLFolderFixture;

// Lets a table row state a colour as one expression, in the order red, green, blue, alpha.
wxArrayInt Ints(std::initializer_list<int> values)
{
  wxArrayInt list;
  for (int value : values)
    list.Add(value);
  return list;
}

TEST_F(SkinXMLElements, WithoutSectionsOnlyTheBuiltInElementsExist)
{
  auto skin = LoadSections(L"<window id='Main'/>");
  EXPECT_TRUE(skin->ReadElements());
  // The count must equal the length of c_BuiltIns: it catches an extra element, while the loop
  // below catches a missing one.
  EXPECT_EQ(5u, skin->ElementCount());
  for (const wchar_t* id : c_BuiltIns)
    EXPECT_TRUE(skin->Element<CElement>(id)) << id;
}

TEST_F(SkinXMLElements, TheFirstElementOfAnIdStaysAndASkinMayTakeABuiltInId)
{
  // The two bitmaps clash with each other, the globe clashes with a built-in id, and the last two
  // nodes clash because both lack an id.
  auto skin = LoadSections(
      L"<elements><bitmap id='bg' file='first.png'/><bitmap id='bg' file='second.png'/>"
      L"<!-- a comment --><image id='picture' file='p.png'/>"
      L"<solid id='internal.button.globe' color='1,2,3'/>"
      L"<solid color='1,1,1'/><gradient/></elements>");
  ASSERT_TRUE(skin->ReadElements());

  CElementBitmap* bg = skin->Element<CElementBitmap>(L"bg");
  ASSERT_TRUE(bg);
  // Only the end is compared, since the stored name is a full path.
  EXPECT_TRUE(bg->m_FileName.EndsWith(L"/first.png")) << bg->m_FileName;
  EXPECT_EQ(1, CountLog(L"The element already exists \"bg\"."));
  // An unknown node name is passed over without a word.
  EXPECT_FALSE(skin->Element<CElement>(L"picture"));
  EXPECT_FALSE(LogContains(L"picture"));
  // The skin's own element keeps the id; the built-in one is refused.
  CElementSolid* globe = skin->Element<CElementSolid>(L"internal.button.globe");
  ASSERT_TRUE(globe);
  EXPECT_EQ(Ints({1, 2, 3, 255}), globe->m_Color);
  EXPECT_EQ(1, CountLog(L"The element already exists \"internal.button.globe\"."));
  // Elements without an id share the empty one, which nobody finds.
  EXPECT_TRUE(skin->Element<CElementSolid>(L""));
  // The solid takes the empty id first and the gradient is then refused, which makes one message.
  EXPECT_EQ(1, CountLog(L"The element already exists \"\"."));
  // The element is stored under the empty id, yet GetElement answers an empty id with null.
  EXPECT_FALSE(skin->GetElement(L""));
}

TEST_F(SkinXMLElements, BitmapFramesFlagAndRotationAreReadAsWritten)
{
  const struct
  {
    const char* attributes;
    // The leading whole number counts, so "3x" gives 3 and "1+2" gives 1. Anything below 1, or
    // without a number, becomes a single frame.
    int frames;
    // Of the spellings tried only "1" sets the flag; "true" and "yes" leave it off.
    bool ignoreFirst;
    // Text after the number is ignored, so "-45.5deg" is -45.5. An empty attribute means no
    // rotation, unlike a text without a number.
    double rotation;
  } cases[] = {
      {"", 1, false, 0.0},
      {"frames='0'", 1, false, 0.0},
      {"frames='-3'", 1, false, 0.0},
      {"frames='x'", 1, false, 0.0},
      {"frames='3x'", 3, false, 0.0},
      {"frames='1+2'", 1, false, 0.0},  // never evaluated
      {"ignorefirstframe='1'", 1, true, 0.0},
      {"ignorefirstframe='true'", 1, false, 0.0},
      {"ignorefirstframe='yes'", 1, false, 0.0},
      {"rotate='90'", 1, false, 90.0},
      {"rotate='-45.5deg'", 1, false, -45.5},
      {"rotate='x'", 1, false, 1.0},  // no number: one degree
      {"rotate=''", 1, false, 0.0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.attributes);
    auto skin = LoadSections(wxString::Format(L"<elements><bitmap id='b' file='a.png' %s/></elements>", c.attributes));
    skin->ReadElements();
    CElementBitmap* bitmap = skin->Element<CElementBitmap>(L"b");
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(c.frames, bitmap->m_FrameCount);
    EXPECT_EQ(c.ignoreFirst, bitmap->m_IgnoreFirstFrame);
    EXPECT_DOUBLE_EQ(c.rotation, bitmap->m_Rotation);
  }
}

TEST_F(SkinXMLElements, FourFramesAreCutSideBySideFromAWideImage)
{
  MakeFolder(L"Folder");
  // The image has to be on disk before the elements are read, because the frames are cut from its
  // real size.
  WritePng(L"Folder/strip.png", 400, 50, *wxRED);
  auto skin = LoadSections(L"<elements><bitmap id='strip' file='strip.png' frames='4'/></elements>");
  skin->ReadElements();
  CElementBitmap* strip = skin->Element<CElementBitmap>(L"strip");
  ASSERT_TRUE(strip);
  // With several frames the numbering starts at 1 and index 0 stays empty.
  EXPECT_FALSE(strip->HasImage(0));
  for (int frame = 1; frame <= 4; ++frame)
  {
    ASSERT_TRUE(strip->HasImage(frame)) << frame;
    // 400 pixels over 4 frames make 100 each; the height is left whole.
    EXPECT_EQ(wxSize(100, 50), strip->GetImage(frame)->GetSize()) << frame;
  }
}

TEST_F(SkinXMLElements, ImageFiltersAreSetOnlyWhenWritten)
{
  const struct
  {
    const char* attributes;
    // An empty attribute counts as not written and keeps 100, but a text without a number gives 0,
    // which is not the default. "100/4" is worked out to 25.
    int opacity;
    double hue, saturation, value, brightness, contrast;
  } cases[] = {
      {"", 100, 0, 0, 0, 0, 0},
      {"opacity=''", 100, 0, 0, 0, 0, 0},
      {"opacity='50' hue='-30'", 50, -30, 0, 0, 0, 0},
      {"opacity='100/4'", 25, 0, 0, 0, 0, 0},  // evaluated
      {"opacity='x'", 0, 0, 0, 0, 0, 0},       // too short to evaluate, no number
      {"saturation='0.5' value='-0.25' brightness='1/5' contrast='(1+1)/10'", 100, 0, 0.5, -0.25, 0.2, 0.2},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.attributes);
    // The same attributes go to a bitmap and a bitmap font, as both must read the filters alike.
    auto skin = LoadSections(wxString::Format(
        L"<elements><bitmap id='b' %s/><bitmapfont id='f' %s/></elements>", c.attributes, c.attributes));
    skin->ReadElements();
    for (const wchar_t* id : {L"b", L"f"})
    {
      SCOPED_TRACE(id);
      // Fetching "f" with this type works only as long as a bitmap font is also a CElementBitmap.
      CElementBitmap* element = skin->Element<CElementBitmap>(id);
      ASSERT_TRUE(element);
      EXPECT_EQ(c.opacity, element->m_Opacity);
      EXPECT_DOUBLE_EQ(c.hue, element->m_Hue);
      EXPECT_DOUBLE_EQ(c.saturation, element->m_Saturation);
      EXPECT_DOUBLE_EQ(c.value, element->m_Value);
      EXPECT_DOUBLE_EQ(c.brightness, element->m_Brightness);
      EXPECT_DOUBLE_EQ(c.contrast, element->m_Contrast);
    }
  }
}

// Expressions without a finite value or outside the int range must not
// turn into undefined conversions or reach the colour filters.
TEST_F(SkinXMLElements, ValuesWithoutAFiniteResultBecomeZeroWithAMessage)
{
  // 10^400 is beyond the largest double, about 1.8*10^308, and becomes infinite; the difference of
  // two such values is not a number at all. 2^40 is finite but larger than an int can hold.
  auto skin = LoadSections(
      L"<elements><bitmap id='b' opacity='10^400' hue='1/0' saturation='10^400' value='10^400-10^400'"
      L" brightness='-(10^400)'/><font id='f' size='10^400'/><bitmapfont id='g' separation='2^40'/></elements>");
  skin->ReadElements();
  CElementBitmap* bitmap = skin->Element<CElementBitmap>(L"b");
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(0, bitmap->m_Opacity);
  for (double adjustment : {bitmap->m_Hue, bitmap->m_Saturation, bitmap->m_Value, bitmap->m_Brightness})
    EXPECT_EQ(0.0, adjustment);
  EXPECT_TRUE(LogContains(L"Division by zero"));
  // The same text gives two messages, depending on its target: a whole-number field such as the
  // opacity reports the range, a floating-point one such as the saturation reports the missing
  // finite value.
  EXPECT_TRUE(LogContains(L"The value of \"10^400\" is out of range; 0 is used."));
  EXPECT_TRUE(LogContains(L"The value of \"10^400\" is not a finite number; 0 is used."));
  EXPECT_TRUE(LogContains(L"The value of \"10^400-10^400\" is not a finite number; 0 is used."));
  ASSERT_TRUE(skin->Element<CElementFont>(L"f"));
  EXPECT_EQ(0, skin->Element<CElementFont>(L"f")->m_Size);
  ASSERT_TRUE(skin->Element<CElementBitmapFont>(L"g"));
  EXPECT_EQ(0, skin->Element<CElementBitmapFont>(L"g")->m_Separation);
  // 2^40 is 1099511627776, while a 32-bit int ends at 2147483647.
  EXPECT_TRUE(LogContains(L"The value of \"2^40\" is out of range; 0 is used."));
}

TEST_F(SkinXMLElements, BitmapFontGlyphsAndSeparation)
{
  const struct
  {
    const char* attributes;
    // A missing attribute means 0, but one without a number falls back to 10. "2*3" is worked out
    // to 6.
    int separation;
    // Entries parted by semicolons are joined to one text, and what follows an equals sign is left
    // out: "a=4;b;c=6" becomes "abc".
    const wchar_t* alphabet;
    int frames;
  } cases[] = {
      {"", 0, L"", 1},
      {"separation='3' alphabet='0123456789' frames='2'", 3, L"0123456789", 2},
      {"separation='2*3'", 6, L"", 1},  // evaluated
      {"separation='x'", 10, L"", 1},   // no number
      {"alphabet='a=4;b;c=6'", 0, L"abc", 1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.attributes);
    auto skin = LoadSections(wxString::Format(L"<elements><bitmapfont id='f' %s/></elements>", c.attributes));
    skin->ReadElements();
    CElementBitmapFont* font = skin->Element<CElementBitmapFont>(L"f");
    ASSERT_TRUE(font);
    EXPECT_EQ(c.separation, font->m_Separation);
    EXPECT_EQ(c.alphabet, font->m_Alphabet);
    EXPECT_EQ(c.frames, font->m_FrameCount);
  }
}

TEST_F(SkinXMLElements, FontKeywordsAndSizeInTheFontScale)
{
  const struct
  {
    const char* attributes;
    // A percentage, applied before the factor 1.5 that all expected sizes contain. The result is
    // cut to a whole number after each step: 9 at 110 is 9.9, so 9, then 13.5, so 13. Cutting only
    // once at the end would give 14.
    int scale;
    // Keywords match in any case, as "Swiss" and "ITALIC" show. An unknown one such as "heavy"
    // leaves the same number as a missing attribute.
    int size, family, style, weight;
    bool underlined, strikethrough;
    // Evaluated like the size, so "1+3" gives 4.
    int caseMode;
    const wchar_t* face;
  } cases[] = {
      {"", 100, 15, 70, 90, 90, false, false, 0, L""},
      {"size='10' weight='bold' line='underline'", 100, 15, 70, 90, 92, true, false, 0, L""},
      {"size='9'", 110, 13, 70, 90, 90, false, false, 0, L""},
      {"size='7'", 100, 10, 70, 90, 90, false, false, 0, L""},
      {"size='12'", 0, 0, 70, 90, 90, false, false, 0, L""},
      {"size='9+3'", 100, 18, 70, 90, 90, false, false, 0, L""},
      {"size='x'", 100, 15, 70, 90, 90, false, false, 0, L""},   // too short to evaluate: the fallback 10
      {"size='9+*'", 100, 0, 70, 90, 90, false, false, 0, L""},  // malformed: 0
      {"family='Swiss' style='ITALIC' weight='LIGHT' line='STRIKETHROUGH'", 100, 15, 74, 93, 91, false, true, 0,
       L""},
      {"family='teletype' style='slant' line='none'", 100, 15, 76, 94, 90, false, false, 0, L""},
      {"family='ROMAN' weight='heavy'", 100, 15, 72, 90, 90, false, false, 0, L""},
      {"uppercase='1+3' facename='DejaVu Serif'", 100, 15, 70, 90, 90, false, false, 4, L"DejaVu Serif"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.attributes);
    // Set before the elements are read, because m_Size already holds the scaled size.
    wxGetApp().m_Config->m_FontScale.m_Value = c.scale;
    auto skin = LoadSections(wxString::Format(L"<elements><font id='f' %s/></elements>", c.attributes));
    skin->ReadElements();
    CElementFont* font = skin->Element<CElementFont>(L"f");
    ASSERT_TRUE(font);
    EXPECT_EQ(c.size, font->m_Size);
    EXPECT_EQ(c.family, font->m_Family);
    EXPECT_EQ(c.style, font->m_Style);
    EXPECT_EQ(c.weight, font->m_Weight);
    EXPECT_EQ(c.underlined, font->m_Underlined);
    EXPECT_EQ(c.strikethrough, font->m_Strikethrough);
    EXPECT_EQ(c.caseMode, font->m_CaseMode);
    EXPECT_EQ(c.face, font->m_Face);
  }
}

TEST_F(SkinXMLElements, SolidAndGradientColourLists)
{
  auto skin = LoadSections(
      L"<elements><solid id='red' color='255,0,0'/><solid id='blue' color='0,0,255,128'/><solid id='white'/>"
      L"<solid id='long' color='0,255,0,64,9'/><solid id='odd' color='x,12px'/>"
      L"<gradient id='plain'/><gradient id='down' color1='10,20,30' color2='1,2,3,4,5' direction='Vertical'/>"
      L"</elements>");
  skin->ReadElements();
  // A solid starts as 255,255,255,255 and each written number replaces the one at its place. For
  // "odd", "x" gives 0 and "12px" gives 12, while blue and alpha stay 255.
  const struct
  {
    const wchar_t* id;
    wxArrayInt color;
  } solids[] = {
      {L"red", Ints({255, 0, 0, 255})},         {L"blue", Ints({0, 0, 255, 128})},
      {L"white", Ints({255, 255, 255, 255})},   {L"long", Ints({0, 255, 0, 64})},
      {L"odd", Ints({0, 12, 255, 255})},
  };
  for (const auto& c : solids)
  {
    SCOPED_TRACE(c.id);
    CElementSolid* solid = skin->Element<CElementSolid>(c.id);
    ASSERT_TRUE(solid);
    EXPECT_EQ(c.color, solid->m_Color);
  }
  // A longer list keeps its first four numbers.
  wxImage* drawn = skin->Element<CElementSolid>(L"long")->GetImage(0);
  // The pixel checks show that the colour, alpha included, also reaches the drawn image.
  ASSERT_TRUE(drawn);
  EXPECT_EQ(255, drawn->GetGreen(0, 0));
  EXPECT_EQ(64, drawn->GetAlpha(0, 0));

  CElementGradient* plain = skin->Element<CElementGradient>(L"plain");
  ASSERT_TRUE(plain);
  // Without attributes a gradient runs from opaque black to opaque white.
  EXPECT_EQ(Ints({0, 0, 0, 255}), plain->m_Color1);
  EXPECT_EQ(Ints({255, 255, 255, 255}), plain->m_Color2);
  EXPECT_EQ(L"HORIZONTAL", plain->m_Direction);
  CElementGradient* down = skin->Element<CElementGradient>(L"down");
  ASSERT_TRUE(down);
  EXPECT_EQ(Ints({10, 20, 30, 255}), down->m_Color1);
  EXPECT_EQ(Ints({1, 2, 3, 4}), down->m_Color2);
  EXPECT_EQ(L"Vertical", down->m_Direction);  // as written
  ASSERT_TRUE(down->GetImage(0));
  // One pixel wide and 256 high: the mixed-case "Vertical" was understood as a direction even
  // though it is stored unchanged.
  EXPECT_EQ(wxSize(1, 256), down->GetImage(0)->GetSize());
}

TEST_F(SkinXMLElements, AttributesTakeSkinVariables)
{
  // Variables are replaced before an attribute is read, so they work even in "frames", which is
  // never evaluated.
  auto skin = LoadSections(
      L"<variables><variable name='frames' default='2'/><variable name='tone' default='0,0,255'/>"
      L"<variable name='size' default='8'/></variables>"
      L"<elements><bitmap id='b' file='%frames%.png' frames='%frames%'/><solid id='s' color='%tone%'/>"
      L"<font id='f' size='%size%+2'/></elements>");
  skin->ReadElements();
  ASSERT_TRUE(skin->Element<CElementBitmap>(L"b"));
  EXPECT_TRUE(skin->Element<CElementBitmap>(L"b")->m_FileName.EndsWith(L"/2.png"));
  EXPECT_EQ(2, skin->Element<CElementBitmap>(L"b")->m_FrameCount);
  EXPECT_EQ(Ints({0, 0, 255, 255}), skin->Element<CElementSolid>(L"s")->m_Color);
  // "%size%+2" becomes 8+2, and the size 10 is then enlarged by 1.5 to 15.
  EXPECT_EQ(15, skin->Element<CElementFont>(L"f")->m_Size);
}
}  // namespace
