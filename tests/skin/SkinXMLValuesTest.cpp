// The value sections of an XML skin: named colours with their adjustments,
// variables created while the walk meets them, themes that change nothing,
// and the skin's language list.
#include <gtest/gtest.h>

#include "SkinXMLFolder.h"
#include "common/TestSeams.h"
#include "shell/Plumetra.h"
#include "skin/SkinInfo.h"
#include "util/ImageTools.h"

using testing_seams::LogContains;

namespace
{
using SkinXMLValues = CSkinXMLFolderFixture;

// The expected values for "lit" and "shifted" come from ChangeColor itself, so the test checks
// which argument each attribute feeds and not the colour arithmetic. "lit" has no rgba and starts
// from opaque black; hue='1/3' is worked out as an expression, and an empty contrast counts as 0.
TEST_F(SkinXMLValues, ColoursTakeTheirBaseAndAdjustments)
{
  auto skin = LoadSections(
      L"<colors><color id='red' rgba='255,0,0'/><color id='glass' rgba='0,0,255,128'/>"
      L"<color id='lit' brightness='0.2'/><color id='shifted' rgba='255,0,0' hue='1/3' contrast=''/>"
      L"<colour id='british' rgba='1,2,3'/><!-- note --><color rgba='9,9,9'/></colors>");
  EXPECT_TRUE(skin->ReadColors());

  const struct
  {
    const wchar_t* id;
    wxColour expected;
  } cases[] = {
      {L"red", wxColour(255, 0, 0, 255)},
      {L"glass", wxColour(0, 0, 255, 128)},
      {L"lit", CImageTools::ChangeColor(wxColour(0, 0, 0, 255), 0, 0, 0, 0.2, 0)},
      {L"shifted", CImageTools::ChangeColor(wxColour(255, 0, 0, 255), 1.0 / 3, 0, 0, 0, 0)},
      {L"", wxColour(9, 9, 9, 255)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.id);
    // Must be an ASSERT, because the next line dereferences the pointer.
    ASSERT_TRUE(skin->Color(c.id));
    EXPECT_EQ(c.expected, skin->Color(c.id)->GetEffectiveColor());
    if (*c.id)  // the empty id is no colour name for the items
    {
      EXPECT_EQ(c.expected, skin->GetColor(c.id));
    }
  }
  // The table compares "lit" with a computed value, which would also match if both sides stayed
  // black. This line proves that the brightness really changed something.
  EXPECT_NE(wxColour(0, 0, 0, 255), skin->GetColor(L"lit"));
  // Only "color" nodes make colours, silently.
  EXPECT_FALSE(skin->Color(L"british"));
  EXPECT_FALSE(LogContains(L"british"));
}

// Both files define the id "text", and the add-on's value must replace the skin's own instead of
// being dropped as a duplicate.
TEST_F(SkinXMLValues, AnAddonRedefinesAColour)
{
  auto skin = Load({
      {L"skin.xml", L"<skin version='1.0'><colors><color id='text' rgba='1,1,1'/></colors></skin>"},
      {L"night-addon.xml", L"<skin version='1.0'><colors><color id='text' rgba='2,2,2'/></colors></skin>"},
  });
  skin->ReadColors();
  EXPECT_EQ(wxColour(2, 2, 2, 255), skin->GetColor(L"text"));
}

// 10^400 is beyond the range of a double (about 1.8e308) and becomes infinity, the difference of
// two such values is not a number, and 1/0 is a division by zero. In each case the adjustment
// stays 0, so the colour keeps exactly its rgba.
TEST_F(SkinXMLValues, AdjustmentsWithoutAFiniteValueLeaveTheColourAlone)
{
  auto skin = LoadSections(L"<colors><color id='c' rgba='10,20,30' hue='10^400' value='10^400-10^400'"
                           L" saturation='1/0'/></colors>");
  skin->ReadColors();
  CColor* color = skin->Color(L"c");
  ASSERT_TRUE(color);
  EXPECT_EQ(0.0, color->m_Hue);
  EXPECT_EQ(0.0, color->m_Value);
  EXPECT_EQ(0.0, color->m_Saturation);
  EXPECT_EQ(wxColour(10, 20, 30, 255), color->GetEffectiveColor());
  EXPECT_TRUE(LogContains(L"The value of \"10^400\" is not a finite number; 0 is used."));
  EXPECT_TRUE(LogContains(L"Division by zero"));
}

TEST_F(SkinXMLValues, VariablesAreCreatedWithEverythingTheyDeclare)
{
  // Stored before the skin is loaded, because the log line written when the variable is created
  // quotes the stored value next to the default.
  wxGetApp().m_Config->WriteVariable(L"Folder", L"", L"accent", L"0,255,0");
  auto skin = LoadSections(
      L"<variables>"
      L"<variable name='accent' default='255,0,0' values='red;green' description='Accent colour' type='color'/>"
      L"<var name='weeks' window='Calendar' default='true' type='boolean' hidden='2-1'/>"
      L"<variable name='weeks' default='false'/>"
      L"<variable name='a/b' default='x'/><variable default='orphan'/>"
      L"<variable name='quiet' hidden='1'/><variable name='shown' hidden='0'/><variable name='plain'/>"
      L"</variables>");

  const CVariableMapMap& variables = skin->Variables();
  ASSERT_TRUE(variables.count(L""));
  const CVariableMap& global = variables.at(L"");
  ASSERT_TRUE(global.count(L"accent"));
  const Variable& accent = *global.at(L"accent");
  EXPECT_EQ(L"255,0,0", accent.defaultValue);
  // The stored 0,255,0 must not leak into the variable: value holds the declared default, and only
  // GetVariableValue below gives the user's choice.
  EXPECT_EQ(L"255,0,0", accent.value);
  EXPECT_EQ(L"red;green", accent.values);
  EXPECT_EQ(L"Accent colour", accent.description);
  EXPECT_EQ(L"color", accent.type);
  EXPECT_FALSE(accent.hidden);
  // The stored value is only logged; the skin asks the settings itself.
  EXPECT_TRUE(LogContains(L"Variable: accent: 255,0,0 (Set to 0,255,0)"));
  EXPECT_EQ(L"0,255,0", skin->GetVariableValue(L"", L"accent"));

  // One name, skin-wide and for a window: the window's wins there.
  ASSERT_TRUE(variables.count(L"Calendar"));
  ASSERT_TRUE(variables.at(L"Calendar").count(L"weeks"));
  // hidden='2-1' is an expression that gives 1, so the variable is hidden.
  EXPECT_TRUE(variables.at(L"Calendar").at(L"weeks")->hidden);
  // "Calendar" has its own "weeks" with the default true, which reads as 1. "Month" has none and
  // falls back to the skin-wide one, whose false reads as 0 although it declares no type.
  EXPECT_EQ(L"1", skin->ReplaceVariables(L"%weeks%", L"Calendar"));
  EXPECT_EQ(L"0", skin->ReplaceVariables(L"%weeks%", L"Month"));

  const struct
  {
    const wchar_t* name;
    bool hidden;
  } hidden[] = {{L"quiet", true}, {L"shown", false}, {L"plain", false}};
  for (const auto& c : hidden)
  {
    ASSERT_TRUE(global.count(c.name)) << c.name;
    EXPECT_EQ(c.hidden, global.at(c.name)->hidden) << c.name;
  }

  // A name with "/" is refused alone; a nameless one only logs.
  EXPECT_FALSE(global.count(L"a/b"));
  EXPECT_TRUE(LogContains(L"Variable \"a/b\" cannot be created because its name contains an illegal character."));
  EXPECT_FALSE(global.count(L""));
  EXPECT_TRUE(LogContains(L"Variable: : orphan (Set to N/A)"));
  // The five are accent, weeks, quiet, shown and plain. The refused and the nameless variable are
  // missing, and Calendar's "weeks" is in its own map.
  EXPECT_EQ(5u, global.size());
}

// The walk reads variables as it meets them, for no window: only those
// created before a window id take part in it.
TEST_F(SkinXMLValues, AWindowIdTakesOnlyTheGlobalVariablesCreatedBeforeIt)
{
  // "first" exists when the first window is met, so its id becomes "Month". "later" is declared
  // after the windows, and "mine" belongs to the window "Month", so neither takes part.
  auto skin = LoadSections(
      L"<variables><variable name='first' default='Month'/><variable name='mine' window='Month' default='X'/>"
      L"</variables>"
      L"<window id='%first%'/><window id='%later%'/><window id='W%mine%'/>"
      L"<variables><variable name='later' default='Late'/></variables>");
  auto info = skin->GetSkinInfo();
  ASSERT_TRUE(info);
  wxArrayString expected;
  // What is no variable keeps its name, less the closing "%".
  expected.Add(L"%later");
  // The expected list is in character order, not document order: "%later" comes before "Month"
  // although its window stands second in the skin.
  expected.Add(L"Month");
  expected.Add(L"W%mine");
  EXPECT_EQ(expected, info->windows);
}

// Language names are collected without removing duplicates: "de" is listed again from the nested
// group, the empty name is dropped, "lang" counts like "language", and the add-on's "sv" comes
// last.
TEST_F(SkinXMLValues, ThemesChangeNothingAndLanguagesAddUp)
{
  auto skin = Load({
      {L"skin.xml",
       L"<skin version='1.0'><themes><theme name='dark' default='1'/><theme name='light' window='Main'/></themes>"
       L"<languages><language name='de'/><language name=''/><lang name='fi'/></languages>"
       L"<group><languages><language name='de'/></languages></group></skin>"},
      {L"more-addon.xml", L"<skin version='1.0'><languages><language name='sv'/></languages></skin>"},
  });
  // Summed over the maps of all windows, since the theme "light" names the window "Main" and a
  // count of the skin-wide map alone would miss a variable created there.
  size_t variables = 0;
  for (const auto& window : skin->Variables())
    variables += window.second.size();
  EXPECT_EQ(0u, variables);
  EXPECT_EQ(L"", skin->GetVariableValue(L"", L"dark"));
  const wxArrayString* languages = skin->GetLanguages();
  ASSERT_TRUE(languages);
  wxArrayString expected;
  for (const wchar_t* name : {L"de", L"fi", L"de", L"sv"})
    expected.Add(name);
  EXPECT_EQ(expected, *languages);
}
}  // namespace
