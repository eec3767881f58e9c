// Named skin colours: the base colour, its five adjustments and the
// effective colour that drawing gets.
#include <gtest/gtest.h>

#include "common/TestSeams.h"
#include "skin/Color.h"

using testing_seams::LogContains;

namespace
{
struct ColorCase
{
  const char* name;
  std::vector<std::pair<const wchar_t*, const wchar_t*>> sets;  // in order
  const wchar_t* color;                                         // Get "color" afterwards
  friend void PrintTo(const ColorCase& test, std::ostream* out) { *out << test.name; }
};

class ColorEffective : public testing::TestWithParam<ColorCase>
{
};

TEST_P(ColorEffective, GetGivesTheBaseWithTheAdjustmentsApplied)
{
  CColor color(L"text");
  for (const auto& [key, value] : GetParam().sets)
    color.Set(key, value);
  EXPECT_EQ(GetParam().color, color.Get(L"color"));
  EXPECT_EQ(GetParam().color, color.Get(L"COLOR"));
}

const ColorCase c_ColorCases[] = {
    {"FourNumbersComeBackInOrder", {{L"color", L"10,20,30,40"}}, L"10,20,30,40"},
    {"MissingNumbersAre255", {{L"color", L"255,0,0"}}, L"255,0,0,255"},
    {"NoNumberIsZero", {{L"color", L"x,20, 30,y"}}, L"0,20,30,0"},
    {"HalfTurnOfRedIsCyan", {{L"color", L"255,0,0"}, {L"hue", L"0.5"}}, L"0,255,255,255"},
    // The base may come after the adjustment: the adjustment still applies.
    {"BaseSetAfterAnAdjustmentIsAdjusted", {{L"hue", L"0.5"}, {L"color", L"255,0,0"}}, L"0,255,255,255"},
    {"FullBrightnessIsWhiteAlphaKept", {{L"color", L"10,20,30,40"}, {L"brightness", L"1"}}, L"255,255,255,40"},
    {"NoBrightnessIsBlackAlphaKept", {{L"color", L"10,20,30,40"}, {L"brightness", L"-1"}}, L"0,0,0,40"},
    {"BrightnessBeyondOneIsClamped", {{L"color", L"10,20,30"}, {L"brightness", L"5"}}, L"255,255,255,255"},
    {"ContrastInCapitalsIsAccepted", {{L"color", L"100,128,200"}, {L"CONTRAST", L"1"}}, L"72,128,255,255"},
    {"FullDesaturationOfRedIsWhite", {{L"color", L"255,0,0"}, {L"Saturation", L"-1"}}, L"255,255,255,255"},
    {"NoValueIsBlack", {{L"color", L"200,100,50,9"}, {L"value", L"-1"}}, L"0,0,0,9"},
    {"AdjustmentBackToZeroRestoresTheBase", {{L"color", L"1,2,3,4"}, {L"hue", L"0.3"}, {L"hue", L"0"}}, L"1,2,3,4"},
};

INSTANTIATE_TEST_SUITE_P(Color, ColorEffective, testing::ValuesIn(c_ColorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Color, ANewColorIsOpaqueBlackBeforeAnyRecalculation)
{
  // A colour node with only an id is handed out like this.
  CColor color(L"plain");
  EXPECT_EQ(L"0,0,0,255", color.Get(L"color"));
  EXPECT_EQ(*wxBLACK, color.GetEffectiveColor());
  color.Recalc();
  EXPECT_EQ(L"0,0,0,255", color.Get(L"color"));
}

TEST(Color, AdjustmentsReadBackWithSixDecimals)
{
  CColor color(L"c");
  const wchar_t* keys[] = {L"hue", L"saturation", L"value", L"brightness", L"contrast"};
  for (const wchar_t* key : keys)
  {
    SCOPED_TRACE(wxString(key).utf8_string());
    EXPECT_EQ(L"0.000000", color.Get(key));
    color.Set(wxString(key).Upper(), L"0.25");
    EXPECT_EQ(L"0.250000", color.Get(key));
  }
  // The stored number is kept as given, even where the effect is clamped.
  color.Set(L"contrast", L"3");
  EXPECT_EQ(L"3.000000", color.Get(L"contrast"));
}

TEST(Color, UnknownKeysAreLoggedAndChangeNothing)
{
  CColor color(L"c");
  color.Set(L"color", L"255,0,0");
  // A field written behind the colour's back is not picked up by a Set that
  // fails: nothing is recalculated.
  color.m_Hue = 0.5;
  color.Set(L"alpha", L"10");
  EXPECT_TRUE(LogContains(L"WARNING: CColor::Set(): Unknown field: alpha"));
  EXPECT_EQ(L"255,0,0,255", color.Get(L"color"));

  EXPECT_EQ(L"", color.Get(L"alpha"));
  EXPECT_TRUE(LogContains(L"WARNING: CColor::Get(): Unknown field: alpha"));
}
}  // namespace
