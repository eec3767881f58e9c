/*
 * Checks how the gradient and solid elements turn colour texts into images: a ramp of 256 steps
 * for the one, a single pixel for the other. The tests set properties by key, ask GetImage for the
 * result and compare pixels read through At. Both elements build their image on demand and keep
 * it, so the tests also follow which Set drops it and when the same pointer comes back. Log checks
 * go through testing_seams, whose record is emptied where two builds must be told apart.
 */
#include <functional>

#include <gtest/gtest.h>

#include "common/TestSeams.h"
#include "config/Config.h"
#include "skin/ElementGradient.h"
#include "skin/ElementSolid.h"

namespace
{
struct Pixel
{
  int red, green, blue, alpha;
  bool operator==(const Pixel& other) const
  {
    return red == other.red && green == other.green && blue == other.blue && alpha == other.alpha;
  }
};

// Lets googletest print the four channels when a comparison fails, instead of the raw bytes of the
// struct. It has to stay in the namespace of Pixel to be found.
std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
  return out << "(" << p.red << ", " << p.green << ", " << p.blue << ", " << p.alpha << ")";
}

// An image without an alpha channel reads as alpha -1, which equals no expected pixel, so a lost
// channel cannot pass for an opaque or a clear one.
Pixel At(const wxImage& image, int x, int y)
{
  return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y), image.HasAlpha() ? image.GetAlpha(x, y) : -1};
}
}  // namespace

TEST(ElementGradientTest, Ramps)
{
  struct Row
  {
    const char* name;
    const wchar_t* color1;
    const wchar_t* color2;
    const wchar_t* direction;
    bool horizontal;
    std::function<Pixel(int)> expected;
  };
  // The expected values use integer division, so steps truncate: in the slow red row step 2 gives
  // 200 / 255 = 0, step 3 gives 1 and step 128 gives 50. Numbers left out of a colour text count
  // as 255, so the empty second colour is opaque white, and 300 keeps its low eight bits, 300 -
  // 256 = 44. The keys and directions vary in case because neither depends on it.
  const Row rows[] = {
      {"black to white", L"0,0,0,255", L"255,255,255,255", L"HORIZONTAL", true,
       [](int i) { return Pixel{i, i, i, 255}; }},
      {"red to clear blue", L"255,0,0,255", L"0,0,255,0", L"vertical", false,
       [](int i) { return Pixel{255 - i, 0, i, 255 - i}; }},
      {"slow red, truncated steps", L"0,0,0,0", L"100,0,0,0", L"horizontal", true,
       [](int i) { return Pixel{i * 100 / 255, 0, 0, 0}; }},
      {"short colour texts", L"10,20,30", L"", L"Vertical", false,
       [](int i) { return Pixel{10 + 245 * i / 255, 20 + 235 * i / 255, 30 + 225 * i / 255, 255}; }},
      {"channels past 255 wrap", L"300,0,0,255", L"300,0,0,255", L"HORIZONTAL", true,
       [](int) { return Pixel{44, 0, 0, 255}; }},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    CElementGradient gradient(L"g", *CConfig::Current());
    gradient.Set(L"color1", row.color1);
    gradient.Set(L"COLOR2", row.color2);
    gradient.Set(L"Direction", row.direction);
    wxImage* image = gradient.GetImage(0);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(row.horizontal ? wxSize(256, 1) : wxSize(1, 256), image->GetSize());
    ASSERT_TRUE(image->HasAlpha());
    for (int i = 0; i < 256; ++i)
    {
      SCOPED_TRACE(i);
      // ASSERT leaves the whole test at the first wrong step, which avoids up to 256 failures for
      // one broken ramp but also skips the rows after it.
      ASSERT_EQ(row.expected(i), row.horizontal ? At(*image, i, 0) : At(*image, 0, i));
    }
  }
}

TEST(ElementGradientTest, RampEndsAreTheColoursExactly)
{
  CElementGradient gradient(L"g", *CConfig::Current());
  gradient.Set(L"color1", L"3,77,130,9");
  // Red and alpha rise widely, green falls and blue moves by one, so a rounding slip at step 255
  // would show in at least one channel.
  gradient.Set(L"color2", L"250,1,131,200");
  gradient.Set(L"direction", L"HORIZONTAL");
  wxImage* image = gradient.GetImage(0);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ((Pixel{3, 77, 130, 9}), At(*image, 0, 0));
  EXPECT_EQ((Pixel{250, 1, 131, 200}), At(*image, 255, 0));
}

TEST(ElementGradientTest, UnknownDirectionIsVerticalAndLoggedOnEveryBuild)
{
  CElementGradient gradient(L"sky", *CConfig::Current());
  gradient.Set(L"direction", L"diagonal");
  wxImage* image = gradient.GetImage(0);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(wxSize(1, 256), image->GetSize());
  EXPECT_TRUE(testing_seams::LogContains(L"Unknown direction (diagonal) for gradient (sky)"));

  // Empties the record, so the next check sees only what the second GetImage logs.
  testing_seams::Reset();
  gradient.GetImage(0);
  EXPECT_FALSE(testing_seams::LogContains(L"Unknown direction")) << "a built image is kept";
  // A new colour drops the kept image. The next GetImage reads the direction again and repeats the
  // warning, though the direction itself was not touched.
  gradient.Set(L"color1", L"1,2,3");
  gradient.GetImage(0);
  EXPECT_TRUE(testing_seams::LogContains(L"Unknown direction (diagonal) for gradient (sky)"));
}

TEST(ElementGradientTest, PropertiesAndRebuilding)
{
  CElementGradient gradient(L"g", *CConfig::Current());
  // Get answers the normalised text: spaces go, missing numbers become 255 and a fifth number is
  // cut off.
  gradient.Set(L"color1", L"1, 2");
  EXPECT_EQ(L"1,2,255,255", gradient.Get(L"COLOR1"));
  gradient.Set(L"color2", L"1,2,3,4,5");
  EXPECT_EQ(L"1,2,3,4", gradient.Get(L"color2"));
  gradient.Set(L"direction", L"horizontal");
  EXPECT_EQ(L"horizontal", gradient.Get(L"direction"));

  wxImage* first = gradient.GetImage(0);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, gradient.GetImage(7)) << "every frame is the one ramp";
  EXPECT_FALSE(gradient.HasImage(0)) << "the ramp is no frame of the bitmap";

  // A key of the bitmap element keeps the ramp.
  gradient.Set(L"opacity", L"50");
  // Looks at the member directly, because GetImage would build a new ramp and hide that the old
  // one was dropped.
  EXPECT_EQ(first, gradient.m_Image.get());

  // The image goes at once, not at the next GetImage, so first is not used after this line. The
  // rebuilt ramp is judged by its pixel, as a new image may land at the old address.
  gradient.Set(L"color1", L"9,9,9,9");
  EXPECT_EQ(nullptr, gradient.m_Image.get());
  wxImage* rebuilt = gradient.GetImage(0);
  ASSERT_NE(nullptr, rebuilt);
  EXPECT_EQ((Pixel{9, 9, 9, 9}), At(*rebuilt, 0, 0));
}

TEST(ElementGradientTest, ColoursNeverSetRunFromBlackToWhite)
{
  CElementGradient gradient(L"g", *CConfig::Current());
  gradient.Set(L"direction", L"HORIZONTAL");
  wxImage* image = gradient.GetImage(0);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ((Pixel{0, 0, 0, 255}), At(*image, 0, 0));
  EXPECT_EQ((Pixel{255, 255, 255, 255}), At(*image, 255, 0));
}

TEST(ElementSolidTest, OnePixelOfTheColour)
{
  struct Row
  {
    const wchar_t* color;
    Pixel pixel;
    const wchar_t* answer;
  };
  // The pixel keeps the low eight bits of each number, so 300 becomes 44 and -1 becomes 255, while
  // Get still answers the number as it was written.
  const Row rows[] = {
      {L"10,20,30", {10, 20, 30, 255}, L"10,20,30,255"},
      {L"300,0,0,255", {44, 0, 0, 255}, L"300,0,0,255"},
      {L"1, 2", {1, 2, 255, 255}, L"1,2,255,255"},
      {L"0,0,0,128", {0, 0, 0, 128}, L"0,0,0,128"},
      {L"", {255, 255, 255, 255}, L"255,255,255,255"},
      {L"-1,0,0,0", {255, 0, 0, 0}, L"-1,0,0,0"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.color);
    CElementSolid solid(L"s", *CConfig::Current());
    solid.Set(L"Color", row.color);
    EXPECT_EQ(row.answer, solid.Get(L"color"));
    wxImage* image = solid.GetImage(0);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(wxSize(1, 1), image->GetSize());
    EXPECT_EQ(row.pixel, At(*image, 0, 0));
  }
}

TEST(ElementSolidTest, BuiltOnceAndRebuiltAfterAColourChange)
{
  CElementSolid solid(L"s", *CConfig::Current());
  // Building the white pixel before any Set makes the later colour prove that a kept image is
  // replaced, not just built for the first time.
  wxImage* fresh = solid.GetImage(0);
  ASSERT_NE(nullptr, fresh);
  EXPECT_EQ((Pixel{255, 255, 255, 255}), At(*fresh, 0, 0)) << "never set: white";

  solid.Set(L"color", L"10,20,30");
  wxImage* image = solid.GetImage(0);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(image, solid.GetImage(5));
  EXPECT_FALSE(solid.HasImage(0));

  solid.Set(L"rotate", L"90");
  EXPECT_EQ(image, solid.m_Image.get()) << "a key of the bitmap element keeps the pixel";

  solid.Set(L"color", L"40,50,60,70");
  wxImage* changed = solid.GetImage(0);
  ASSERT_NE(nullptr, changed);
  EXPECT_EQ((Pixel{40, 50, 60, 70}), At(*changed, 0, 0));
}
