// Image elements: the generic key interface, loading on first use with its
// language choice, opacity and colour filters, cutting into frames, rotation
// and images given from memory.
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "SkinFixture.h"
#include "config/Config.h"
#include "skin/ElementBitmap.h"
#include "util/Util.h"

using testing_seams::LogContains;

namespace
{
// The test images are saved as PNG, which keeps colours exactly, so the tests can compare them for
// equality.
const wxColour c_Red(255, 0, 0);
const wxColour c_Green(0, 255, 0);
const wxColour c_Blue(0, 0, 255);
const wxColour c_White(255, 255, 255);

// An image of equal cells in the given colours, side by side or stacked
// (the last cell takes what does not divide); no alpha plane unless one is
// given.
wxImage Cells(int width, int height, const std::vector<wxColour>& colours, bool sideBySide = true,
              int alpha = -1)
{
  wxImage image(width, height);
  const int count = static_cast<int>(colours.size());
  for (int y = 0; y < height; y++)
  {
    for (int x = 0; x < width; x++)
    {
      // Multiplying before dividing spreads the cells over the whole length and keeps the index
      // below count: for three colours over 90 pixels, x = 29 gives 87 / 90 = 0 and x = 30 gives
      // 1.
      const int cell = sideBySide ? x * count / width : y * count / height;
      image.SetRGB(x, y, colours[cell].Red(), colours[cell].Green(), colours[cell].Blue());
    }
  }
  if (alpha >= 0)
  {
    // The plane has to exist before memset can fill it.
    image.SetAlpha();
    memset(image.GetAlpha(), alpha, static_cast<size_t>(width) * height);
  }
  return image;
}

// The centre lies away from the borders, where neighbouring cells or the edges of a turned image
// could mix in.
wxColour CentreColour(const wxImage& image)
{
  const int x = image.GetWidth() / 2;
  const int y = image.GetHeight() / 2;
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Needs an image with an alpha plane. The callers pass images from GetImage, which adds an opaque
// plane when the file has none.
int CentreAlpha(const wxImage& image) { return image.GetAlpha(image.GetWidth() / 2, image.GetHeight() / 2); }

// A null image becomes the text "null", so a failed load shows as a plain mismatch instead of a
// crash.
wxString SizeOf(const wxImage* image)
{
  return image ? wxString::Format(L"%ix%i", image->GetWidth(), image->GetHeight()) : wxString(L"null");
}

// The tests write their pictures to the scratch folder and load them through real elements, so
// decoding, filters and cutting run as one path.
class ElementBitmap : public CSkinFixture
{
 protected:
  // Saves the image as PNG below the scratch folder and returns its path.
  wxString Save(const wxString& relative, const wxImage& image)
  {
    // SaveFile creates no folders, so the whole chain of parents is made first.
    wxFileName::Mkdir(wxFileName(Path(relative)).GetPath(), 0700, wxPATH_MKDIR_FULL);
    // ASSERT_TRUE cannot be used in a method that returns a value, so a failed save is recorded
    // and the path returned all the same.
    EXPECT_TRUE(image.SaveFile(Path(relative), wxBITMAP_TYPE_PNG)) << relative;
    return Path(relative);
  }

  // A bitmap element of the file, with the given frame count.
  std::unique_ptr<CElementBitmap> Bitmap(const wxString& file, int frames = 1, bool ignoreFirst = false)
  {
    // The fields are set directly, without the keys. The file is not opened here but at the first
    // GetImage or HasImage, so a test can still change fields before that.
    auto bitmap = std::make_unique<CElementBitmap>(L"test.bitmap", *CConfig::Current());
    bitmap->m_FileName = file;
    bitmap->m_FrameCount = frames;
    bitmap->m_IgnoreFirstFrame = ignoreFirst;
    return bitmap;
  }

  // A reference into the application's configuration: assigning to it changes the language that
  // the next placeholder is resolved with.
  static wxString& SkinLanguage() { return wxGetApp().m_Config->m_SkinLanguage.m_Value; }
};

TEST(Element, TheBaseKnowsNoKey)
{
  CElement element(L"e");
  element.Set(L"file", L"x.png");
  // An unknown key is not fatal: Set warns and does nothing more, Get warns and answers an empty
  // text.
  EXPECT_TRUE(LogContains(L"WARNING: CElement::Set(): Unknown field: file"));
  EXPECT_EQ(L"", element.Get(L"file"));
  EXPECT_TRUE(LogContains(L"WARNING: CElement::Get(): Unknown field: file"));
  EXPECT_EQ(L"e", element.GetId());
}

TEST(ElementBitmapKeys, ValuesAreReadAsTheirKindAndAnsweredInItsFormat)
{
  // Whole numbers are read from the start of the text: "75%" gives 75, while text without a number
  // and one too large for the type give 0. The other numbers are answered with six decimals. Some
  // keys are read back in a different case than they were set in, since case does not matter.
  const struct
  {
    const wchar_t* key;
    const wchar_t* value;
    const wchar_t* readKey;
    const wchar_t* answer;
  } cases[] = {
      {L"FILE", L"skins/a b/%L/x.png", L"file", L"skins/a b/%L/x.png"},
      {L"opacity", L"50", L"Opacity", L"50"},
      {L"opacity", L"75%", L"opacity", L"75"},  // the number at the start counts
      {L"opacity", L"none", L"opacity", L"0"},
      {L"opacity", L"99999999999999999999", L"opacity", L"0"},
      {L"frames", L"-3", L"frames", L"-3"},  // no lower bound here
      {L"Frames", L"4", L"FRAMES", L"4"},
      {L"hue", L"0.5", L"hue", L"0.500000"},
      {L"saturation", L"-0.25", L"saturation", L"-0.250000"},
      {L"value", L"1", L"VALUE", L"1.000000"},
      {L"brightness", L"x", L"brightness", L"0.000000"},
      {L"Contrast", L"2.5", L"contrast", L"2.500000"},
      {L"rotate", L"90", L"Rotate", L"90.000000"},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(wxString(test.key + wxString(L"=") + test.value).utf8_string());
    CElementBitmap bitmap(L"b", *CConfig::Current());
    bitmap.Set(test.key, test.value);
    EXPECT_EQ(test.answer, bitmap.Get(test.readKey));
  }
  EXPECT_FALSE(LogContains(L"Unknown field"));
}

TEST(ElementBitmapKeys, DefaultsAndUnknownKeys)
{
  CElementBitmap bitmap(L"b", *CConfig::Current());
  EXPECT_EQ(L"", bitmap.Get(L"file"));
  EXPECT_EQ(L"100", bitmap.Get(L"opacity"));
  EXPECT_EQ(L"1", bitmap.Get(L"frames"));
  EXPECT_EQ(L"0.000000", bitmap.Get(L"rotate"));

  bitmap.Set(L"width", L"10");
  EXPECT_TRUE(LogContains(L"WARNING: CElement::Set(): Unknown field: width"));
  EXPECT_EQ(L"", bitmap.Get(L"width"));
  EXPECT_TRUE(LogContains(L"WARNING: CElement::Get(): Unknown field: width"));
}

TEST_F(ElementBitmap, ASingleImageIsFrameZeroWithOpaqueAlpha)
{
  auto bitmap = Bitmap(Save(L"plain.png", Cells(40, 20, {c_Red})));

  wxImage* image = bitmap->GetImage(0);
  ASSERT_TRUE(image);
  EXPECT_EQ(L"40x20", SizeOf(image));
  EXPECT_EQ(c_Red, CentreColour(*image));
  ASSERT_TRUE(image->HasAlpha());  // the file had none
  // First and last pixel, to show that the added plane is filled from end to end.
  EXPECT_EQ(255, image->GetAlpha(0, 0));
  EXPECT_EQ(255, image->GetAlpha(39, 19));
  EXPECT_EQ(image, bitmap->GetImage(0));  // kept, not loaded again
  EXPECT_TRUE(bitmap->HasImage(0));

  // Without a cut the list has one entry. Any index outside it, a negative one too, is logged and
  // answered with null.
  EXPECT_FALSE(bitmap->HasImage(1));
  EXPECT_EQ(nullptr, bitmap->GetImage(1));
  EXPECT_TRUE(LogContains(L"ERROR: Bitmap (test.bitmap) with frame 1 couldn't be found."));
  EXPECT_EQ(nullptr, bitmap->GetImage(-1));
  EXPECT_TRUE(LogContains(L"ERROR: Bitmap (test.bitmap) with frame -1 couldn't be found."));
}

// One strip and what cutting it should give. The picture has three coloured cells in every case,
// whatever the frame count.
struct StripCase
{
  const char* name;
  int width, height, frames;
  bool sideBySide, ignoreFirst;
  // Size of one frame as SizeOf writes it.
  const wchar_t* cellSize;
  std::vector<wxColour> frameColours;  // from index 1 on
  const wchar_t* error;                // fragment of the error logged, or null
  // GoogleTest finds this through the argument's type and prints the case by name instead of as
  // raw bytes.
  friend void PrintTo(const StripCase& test, std::ostream* out) { *out << test.name; }
};

class ElementBitmapStrip : public ElementBitmap, public testing::WithParamInterface<StripCase>
{
};

TEST_P(ElementBitmapStrip, FramesFollowAnEmptySlotZero)
{
  const StripCase& test = GetParam();
  auto bitmap = Bitmap(Save(L"strip.png", Cells(test.width, test.height, {c_Red, c_Green, c_Blue}, test.sideBySide)),
                       test.frames, test.ignoreFirst);

  EXPECT_FALSE(bitmap->HasImage(0));
  // Slot 0 stays empty and the frames start at 1. Three frames make a list of four, or of three
  // when the first cell is ignored, since the remaining ones move down by one.
  ASSERT_EQ(test.frameColours.size() + 1, bitmap->m_Frames.size());
  EXPECT_EQ(nullptr, bitmap->GetImage(0));
  for (size_t k = 1; k <= test.frameColours.size(); k++)
  {
    SCOPED_TRACE(k);
    EXPECT_TRUE(bitmap->HasImage(static_cast<int>(k)));
    wxImage* frame = bitmap->GetImage(static_cast<int>(k));
    ASSERT_TRUE(frame);
    EXPECT_EQ(test.cellSize, SizeOf(frame));
    // Frame k has the colour at k - 1, because the list of colours has no entry for slot 0.
    EXPECT_EQ(test.frameColours[k - 1], CentreColour(*frame));
    EXPECT_EQ(255, CentreAlpha(*frame));
  }
  EXPECT_FALSE(bitmap->HasImage(static_cast<int>(test.frameColours.size()) + 1));
  if (test.error)
    EXPECT_TRUE(LogContains(test.error));
  else
    EXPECT_FALSE(LogContains(L"illegal"));
}

// In the square, three bands of 20 rows are cut into two frames of 30; their centre rows are 15
// and 45, hence red and blue. A length that does not divide is logged as an error but still cut:
// 100 / 3 gives frames of 33 and leaves one pixel over.
const StripCase c_StripCases[] = {
    {"RowOfThree", 90, 30, 3, true, false, L"30x30", {c_Red, c_Green, c_Blue}, nullptr},
    {"RowOfThreeFirstIgnored", 90, 30, 3, true, true, L"30x30", {c_Green, c_Blue}, nullptr},
    {"ColumnOfThree", 30, 90, 3, false, false, L"30x30", {c_Red, c_Green, c_Blue}, nullptr},
    {"SquareIsCutAsAColumn", 60, 60, 2, false, false, L"60x30", {c_Red, c_Blue}, nullptr},
    {"WidthThatDoesNotDivide", 100, 30, 3, true, false, L"33x30", {c_Red, c_Green, c_Blue},
     L"has illegal width (100). Unable to divide it to 3 frames."},
    {"HeightThatDoesNotDivide", 30, 100, 3, false, false, L"30x33", {c_Red, c_Green, c_Blue},
     L"has illegal height (100). Unable to divide it to 3 frames."},
};

// The returned text becomes part of the test's name, so the names must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ElementBitmap, ElementBitmapStrip, testing::ValuesIn(c_StripCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ElementBitmap, TheIllegalWidthErrorNamesFileWidthAndCount)
{
  const wxString file = Save(L"wide.png", Cells(100, 30, {c_Red}));
  // The message is logged while the image is loaded, so one request is enough to bring it about.
  Bitmap(file, 3)->GetImage(1);
  EXPECT_TRUE(LogContains(L"ERROR: Bitmap \"" + file + L"\" has illegal width (100). Unable to divide it to 3 frames."));
}

TEST_F(ElementBitmap, FrameCountsBelowTwoKeepTheWholeImage)
{
  for (int frames : {1, 0, -5})
  {
    SCOPED_TRACE(frames);
    auto bitmap = Bitmap(Save(L"strip.png", Cells(90, 30, {c_Red, c_Green, c_Blue})), frames);
    // An uncut image sits in slot 0, unlike the frames of a strip, which start at 1.
    EXPECT_EQ(L"90x30", SizeOf(bitmap->GetImage(0)));
    EXPECT_EQ(1u, bitmap->m_Frames.size());
  }
}

TEST_F(ElementBitmap, MoreFramesThanPixelsAreCappedAtOnePixelEach)
{
  // A script may ask for any number of frames; a strip that cannot give
  // even one pixel per frame must neither fill memory with empty slots nor
  // cut frames without size.
  auto bitmap = Bitmap(Save(L"small.png", Cells(30, 20, {c_Red})), 2000000000);
  EXPECT_FALSE(bitmap->HasImage(0));
  // 30 pixels give at most 30 frames of one pixel each, plus the empty slot 0.
  ASSERT_EQ(31u, bitmap->m_Frames.size());
  for (int frame : {1, 30})
  {
    SCOPED_TRACE(frame);
    ASSERT_TRUE(bitmap->HasImage(frame));
    EXPECT_EQ(L"1x20", SizeOf(bitmap->GetImage(frame)));
  }
  EXPECT_FALSE(bitmap->HasImage(31));
  // The message names the count asked for, not the one it was cut down to.
  EXPECT_TRUE(LogContains(L"has illegal width (30). Unable to divide it to 2000000000 frames."));
}

TEST_F(ElementBitmap, OpacityMultipliesEveryAlpha)
{
  // The result is alpha * opacity / 100, cut to a whole number and held within 0 to 255: 255 * 50
  // / 100 = 127, 200 * 200 / 100 = 400 becomes 255, and a negative opacity gives 0. Without an
  // alpha plane in the file the calculation starts from 255.
  const struct
  {
    int fileAlpha;  // -1: no alpha plane in the file
    int opacity;
    int alpha;
  } cases[] = {
      {-1, 50, 127}, {200, 50, 100}, {200, 200, 255}, {200, -20, 0}, {-1, 0, 0}, {80, 100, 80},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(wxString::Format(L"file alpha %i, opacity %i", test.fileAlpha, test.opacity).utf8_string());
    auto bitmap = Bitmap(Save(L"alpha.png", Cells(10, 10, {c_Red}, true, test.fileAlpha)));
    // Has to be set before the first GetImage, because opacity is worked into the pixels when they
    // are loaded.
    bitmap->m_Opacity = test.opacity;
    ASSERT_TRUE(bitmap->GetImage(0));
    EXPECT_EQ(test.alpha, CentreAlpha(*bitmap->GetImage(0)));
    EXPECT_EQ(test.alpha, bitmap->GetImage(0)->GetAlpha(9, 9));
  }
}

TEST_F(ElementBitmap, ColourFiltersChangeColoursAndKeepAlpha)
{
  // Half a turn of the hue takes red to cyan. Red has full value, so taking away its saturation
  // leaves white, not grey. A contrast of 0 changes nothing.
  const struct
  {
    const wchar_t* key;
    const wchar_t* value;
    wxColour colour;
  } cases[] = {
      {L"hue", L"0.5", wxColour(0, 255, 255)},
      {L"brightness", L"1", c_White},
      {L"value", L"-1", wxColour(0, 0, 0)},
      {L"saturation", L"-1", c_White},
      {L"contrast", L"0", c_Red},
  };
  // An alpha of 90 differs from both 0 and 255, so a filter that reset the plane would show.
  const wxString file = Save(L"red.png", Cells(10, 10, {c_Red}, true, 90));
  for (const auto& test : cases)
  {
    SCOPED_TRACE(wxString(test.key).utf8_string());
    auto bitmap = Bitmap(file);
    bitmap->Set(test.key, test.value);
    ASSERT_TRUE(bitmap->GetImage(0));
    EXPECT_EQ(test.colour, CentreColour(*bitmap->GetImage(0)));
    EXPECT_EQ(90, CentreAlpha(*bitmap->GetImage(0)));
  }
}

TEST_F(ElementBitmap, FiltersAndOpacityApplyToEveryFrame)
{
  auto bitmap = Bitmap(Save(L"strip.png", Cells(60, 20, {c_Red, c_Blue})), 2);
  // Two different colours must both turn white, so a filter that reached just one frame would be
  // noticed.
  bitmap->Set(L"brightness", L"1");
  bitmap->Set(L"opacity", L"50");
  for (int k : {1, 2})
  {
    ASSERT_TRUE(bitmap->GetImage(k));
    EXPECT_EQ(c_White, CentreColour(*bitmap->GetImage(k)));
    EXPECT_EQ(127, CentreAlpha(*bitmap->GetImage(k)));
  }
}

TEST_F(ElementBitmap, AKnownKeyDropsTheImagesAndTheNextRequestLoadsAgain)
{
  const wxString file = Save(L"changing.png", Cells(10, 10, {c_Red}));
  auto bitmap = Bitmap(file);
  ASSERT_TRUE(bitmap->GetImage(0));
  EXPECT_EQ(255, CentreAlpha(*bitmap->GetImage(0)));

  // An unknown key keeps what was loaded, even though the file changed.
  Save(L"changing.png", Cells(10, 10, {c_Blue}));
  bitmap->Set(L"width", L"5");
  // Still red although the file is blue by now: the picture comes from memory.
  EXPECT_EQ(c_Red, CentreColour(*bitmap->GetImage(0)));

  bitmap->Set(L"opacity", L"50");
  EXPECT_TRUE(bitmap->m_Frames.empty());
  ASSERT_TRUE(bitmap->GetImage(0));
  // Blue proves that the file was read again, and the alpha of 127 that the new opacity was used
  // for it.
  EXPECT_EQ(c_Blue, CentreColour(*bitmap->GetImage(0)));
  EXPECT_EQ(127, CentreAlpha(*bitmap->GetImage(0)));

  // The same for every known key, also one set to the value it had.
  bitmap->Set(L"FILE", file);
  EXPECT_TRUE(bitmap->m_Frames.empty());
}

TEST_F(ElementBitmap, ChangingTheFileAndFrameCountByKeyTakesEffect)
{
  auto bitmap = Bitmap(Save(L"one.png", Cells(10, 10, {c_Red})));
  ASSERT_TRUE(bitmap->GetImage(0));
  // Each of the two keys drops the images, and nothing is requested in between, so the strip is
  // loaded once with both values in place. Slot 0 is then empty, where the single picture was.
  bitmap->Set(L"file", Save(L"strip.png", Cells(90, 30, {c_Red, c_Green, c_Blue})));
  bitmap->Set(L"frames", L"3");
  EXPECT_FALSE(bitmap->HasImage(0));
  ASSERT_TRUE(bitmap->HasImage(3));
  EXPECT_EQ(c_Blue, CentreColour(*bitmap->GetImage(3)));
}

TEST_F(ElementBitmap, FailedLoadsAreLoggedAndTriedAgainEveryTime)
{
  const wxString missing = Path(L"missing.png");
  auto bitmap = Bitmap(missing);
  EXPECT_EQ(nullptr, bitmap->GetImage(0));
  EXPECT_FALSE(bitmap->HasImage(0));
  // A failed load leaves the list empty, so GetImage and HasImage each try the file and each log
  // the error.
  EXPECT_EQ(2, CountLog(L"ERROR: Unable to open file: " + missing));

  // Once the file appears, the next request finds it.
  Save(L"missing.png", Cells(10, 10, {c_Green}));
  ASSERT_TRUE(bitmap->HasImage(0));
  EXPECT_EQ(c_Green, CentreColour(*bitmap->GetImage(0)));
  // The count has not moved: the request that found the file added no error.
  EXPECT_EQ(2, CountLog(L"Unable to open file"));

  CElementBitmap nameless(L"nameless", *CConfig::Current());
  EXPECT_FALSE(nameless.HasImage(0));
  EXPECT_EQ(1, CountLog(L"ERROR: Bitmap is missing a filename."));
}

TEST_F(ElementBitmap, TheDecoderIsChosenByTheFileNameEnding)
{
  const wxImage picture = Cells(10, 10, {c_Green});
  // The type is passed explicitly, so all four files hold PNG data whatever their names say.
  for (const wchar_t* name : {L"picture.png", L"picture.PNG", L"picture.dat", L"picture.jpg"})
    picture.SaveFile(Path(name), wxBITMAP_TYPE_PNG);
  Write(L"broken.png", L"this is not a picture");
  const struct
  {
    const wchar_t* file;
    bool loads;
  } cases[] = {
      {L"picture.png", true},
      {L"picture.PNG", true},
      {L"picture.dat", true},   // no known ending: the data decides
      {L"picture.jpg", false},  // PNG data under a JPEG name is not decoded
      {L"broken.png", false},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(wxString(test.file).utf8_string());
    auto bitmap = Bitmap(Path(test.file));
    EXPECT_EQ(test.loads, bitmap->HasImage(0));
    // The log keeps growing through the loop, but every message ends in its own path, so an
    // earlier failure is not taken for this one.
    EXPECT_EQ(!test.loads, LogContains(L"ERROR: Unable to create bitmap: " + Path(test.file)));
  }
}

TEST_F(ElementBitmap, RotationGivesTheBoundingBoxOfTheTurnedImage)
{
  // The sides of the box are w * |cos| + h * |sin| and w * |sin| + h * |cos|, cut to whole pixels.
  // For 40 by 20 at 30 degrees that is 34.64 + 10 = 44.64 and 20 + 17.32 = 37.32, so 44x37; at 45
  // degrees both are 42.43.
  const struct
  {
    const wchar_t* rotate;
    const wchar_t* size;
  } cases[] = {
      {L"90", L"20x40"}, {L"45", L"42x42"}, {L"180", L"40x20"}, {L"-90", L"20x40"}, {L"30", L"44x37"},
  };
  const wxString file = Save(L"bar.png", Cells(40, 20, {c_Red}));
  for (const auto& test : cases)
  {
    SCOPED_TRACE(wxString(test.rotate).utf8_string());
    auto bitmap = Bitmap(file);
    bitmap->Set(L"rotate", test.rotate);
    wxImage* image = bitmap->GetImage(0);
    ASSERT_TRUE(image);
    EXPECT_EQ(test.size, SizeOf(image));
    EXPECT_EQ(c_Red, CentreColour(*image));
    EXPECT_EQ(255, CentreAlpha(*image));
  }
}

TEST_F(ElementBitmap, RotationTurnsTheImageAroundItsCentre)
{
  // Top half red, bottom half blue: a quarter turn puts the halves side by
  // side, and a half turn swaps them.
  auto bitmap = Bitmap(Save(L"halves.png", Cells(40, 20, {c_Red, c_Blue}, false)));
  // Setting the field is enough here, as nothing is loaded yet. The half turn further down goes
  // through Set, which drops the picture already turned by 90 degrees.
  bitmap->m_Rotation = 90;
  wxImage* turned = bitmap->GetImage(0);
  ASSERT_EQ(L"20x40", SizeOf(turned));
  // Columns 4 and 15 lie well to either side of the border in the middle of the 20 pixels, so no
  // blended pixel is read.
  const wxColour left(turned->GetRed(4, 20), turned->GetGreen(4, 20), turned->GetBlue(4, 20));
  const wxColour right(turned->GetRed(15, 20), turned->GetGreen(15, 20), turned->GetBlue(15, 20));
  EXPECT_NE(left, right);
  // Either direction of the quarter turn is accepted; the test asks only that the halves end up
  // side by side.
  EXPECT_TRUE((left == c_Red && right == c_Blue) || (left == c_Blue && right == c_Red));

  bitmap->Set(L"rotate", L"180");
  wxImage* upsideDown = bitmap->GetImage(0);
  ASSERT_EQ(L"40x20", SizeOf(upsideDown));
  EXPECT_EQ(c_Blue, wxColour(upsideDown->GetRed(20, 4), upsideDown->GetGreen(20, 4), upsideDown->GetBlue(20, 4)));
  EXPECT_EQ(c_Red, wxColour(upsideDown->GetRed(20, 15), upsideDown->GetGreen(20, 15), upsideDown->GetBlue(20, 15)));
}

TEST_F(ElementBitmap, AtFortyFiveDegreesTheCornersStayTransparent)
{
  auto bitmap = Bitmap(Save(L"square.png", Cells(30, 30, {c_Green})));
  bitmap->m_Rotation = 45;
  wxImage* image = bitmap->GetImage(0);
  // A side of 30 has a diagonal of 42.4. The turned corners touch the middles of the box's sides,
  // which leaves the corners of the box uncovered.
  ASSERT_EQ(L"42x42", SizeOf(image));
  EXPECT_EQ(0, image->GetAlpha(0, 0));
  EXPECT_EQ(0, image->GetAlpha(41, 41));
  EXPECT_EQ(255, CentreAlpha(*image));
}

TEST_F(ElementBitmap, EachFrameIsTurnedOnItsOwn)
{
  auto bitmap = Bitmap(Save(L"strip.png", Cells(60, 20, {c_Red, c_Blue})), 2);
  bitmap->Set(L"rotate", L"90");
  // The strip is cut into cells of 30 by 20 first and each is then turned to 20 by 30. Turning the
  // whole strip first would make it 20 by 60.
  EXPECT_EQ(L"20x30", SizeOf(bitmap->GetImage(1)));
  EXPECT_EQ(L"20x30", SizeOf(bitmap->GetImage(2)));
  EXPECT_EQ(c_Blue, CentreColour(*bitmap->GetImage(2)));
}

TEST_F(ElementBitmap, RotateKeepsTheImageWhenThereIsNothingToTurn)
{
  CElementBitmap bitmap(L"b", *CConfig::Current());
  // A plain pointer, because Rotate either hands back the same object or deletes it and returns a
  // new one. Whoever holds the result owns it, so up to the last call the picture still belongs to
  // the test.
  auto* image = new wxImage(Cells(8, 4, {c_Red}));
  EXPECT_EQ(image, bitmap.Rotate(image));  // rotation 0: the very same object
  EXPECT_EQ(nullptr, bitmap.Rotate(nullptr));

  // "nan" reads as a number that is not equal to 0, so it gets past a check for no rotation and
  // needs one of its own.
  bitmap.Set(L"rotate", L"nan");  // no size can be computed from it
  EXPECT_EQ(image, bitmap.Rotate(image));

  bitmap.Set(L"rotate", L"90");
  std::unique_ptr<wxImage> turned(bitmap.Rotate(image));  // `image` is deleted by it
  EXPECT_EQ(L"4x8", SizeOf(turned.get()));
}

TEST_F(ElementBitmap, ALanguagePlaceholderIsResolvedOnceAndKept)
{
  Save(L"my images/Deutsch/title.png", Cells(10, 10, {c_Red}));
  Save(L"my images/English/title.png", Cells(10, 10, {c_Blue}));
  Save(L"my images/Suomi/title.png", Cells(10, 10, {c_Green}));
  Save(L"my images/Fran\u00e7ais/title.png", Cells(10, 10, {c_White}));
  // As the reader hands names over: a plain path, or an escaped location in
  // which the "%" of the placeholder arrives as "%25".
  const wxString plain = Path(L"my images/%L/title.png");
  const wxString escaped = CUtil::EncodePath(m_Dir + L"my images/") + L"%25L/title.png";

  const struct
  {
    const wchar_t* language;
    // Refers to one of the two strings above, which outlive the table.
    const wxString& file;
    wxColour colour;
    const wchar_t* folder;
  } cases[] = {
      {L"Deutsch", plain, c_Red, L"Deutsch"},
      {L"Deutsch", escaped, c_Red, L"Deutsch"},
      {L"Klingon", plain, c_Blue, L"English"},
      {L"Klingon", escaped, c_Blue, L"English"},
      // The language goes into an escaped location as it is.
      {L"Fran\u00e7ais", plain, c_White, L"Fran\u00e7ais"},
      {L"Fran\u00e7ais", escaped, c_White, L"Fran\u00e7ais"},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(wxString(test.language + wxString(L" ") + test.file).utf8_string());
    SkinLanguage() = test.language;
    auto bitmap = Bitmap(test.file);
    ASSERT_TRUE(bitmap->GetImage(0));
    EXPECT_EQ(test.colour, CentreColour(*bitmap->GetImage(0)));
    // Get answers the name with the folder filled in: the choice is written back into the
    // element's file name, and no placeholder is left for a later load. "Klingon" has no folder
    // here and falls back to English.
    wxString expected = test.file;
    expected.Replace(L"%25L", test.folder);
    expected.Replace(L"%L", test.folder);
    EXPECT_EQ(expected, bitmap->Get(L"file"));

    // A later language does not count for this element any more.
    SkinLanguage() = L"Suomi";
    // The opacity does not change, but setting it drops the picture and forces another load. The
    // Suomi folder holds a green picture, so choosing the language again would show in the colour.
    bitmap->Set(L"opacity", L"100");
    ASSERT_TRUE(bitmap->GetImage(0));
    EXPECT_EQ(test.colour, CentreColour(*bitmap->GetImage(0)));
  }
}

TEST_F(ElementBitmap, WithoutALanguageThePlaceholderBecomesEnglish)
{
  SkinLanguage() = L"";
  // The locale is taken out of the application for the one request and put back before the results
  // are checked.
  std::unique_ptr<wxLocale> savedLocale = std::move(wxGetApp().m_Locale);  // no language of the program either
  auto bitmap = Bitmap(Path(L"images/%L/title.png"));
  // No such folder exists, so the load fails, yet the placeholder is resolved before the file is
  // opened and can be checked in the name.
  EXPECT_FALSE(bitmap->HasImage(0));
  wxGetApp().m_Locale = std::move(savedLocale);

  EXPECT_EQ(Path(L"images/English/title.png"), bitmap->Get(L"file"));
  EXPECT_TRUE(LogContains(L"ERROR: Unable to open file: " + Path(L"images/English/title.png")));
}

TEST_F(ElementBitmap, FramesLoadFromInsideAZippedSkin)
{
  const wxString archive = Path(L"packed.p2skin");
  {
    // The streams live in a block of their own, so that the archive is complete and closed before
    // an element opens it.
    wxFFileOutputStream out(archive);
    wxZipOutputStream zip(out);
    for (const wchar_t* language : {L"Deutsch", L"English"})
    {
      // Starts a new entry; what is written to the stream from here on belongs to it until the
      // next one begins.
      zip.PutNextEntry(wxString(L"Packed/") + language + L"/strip.png");
      const wxColour colour = wxString(language) == L"Deutsch" ? c_Red : c_Blue;
      Cells(60, 20, {colour, c_Green}).SaveFile(zip, wxBITMAP_TYPE_PNG);
    }
    ASSERT_TRUE(zip.Close());
  }
  const wxString location = L"file:" + CUtil::EncodePath(archive) + L"#zip:/Packed/%25L/strip.png";
  // Handlers are registered for the whole process, and another test may have added this one
  // already. wxFileSystem takes ownership of it.
  if (!wxFileSystem::HasHandlerForPath(location))
    wxFileSystem::AddHandler(new wxArchiveFSHandler);

  SkinLanguage() = L"Deutsch";
  auto bitmap = Bitmap(location, 2);
  ASSERT_TRUE(bitmap->HasImage(2));
  EXPECT_EQ(c_Red, CentreColour(*bitmap->GetImage(1)));
  EXPECT_EQ(c_Green, CentreColour(*bitmap->GetImage(2)));

  // The archive has no folder of this name, so the English strip is used, and the name inside the
  // archive is the one written back.
  SkinLanguage() = L"Norsk";
  auto fallback = Bitmap(location, 2);
  ASSERT_TRUE(fallback->HasImage(1));
  EXPECT_EQ(c_Blue, CentreColour(*fallback->GetImage(1)));
  EXPECT_TRUE(fallback->Get(L"file").EndsWith(L"#zip:/Packed/English/strip.png"));
}

TEST_F(ElementBitmap, ImagesGivenFromMemoryFillTheListWithoutAFile)
{
  CElementBitmap bitmap(L"memory", *CConfig::Current());
  // The element takes over the picture. Index 2 in an empty list makes it three long, with slots 0
  // and 1 left empty.
  bitmap.SetImage(new wxImage(Cells(4, 4, {c_Red})), 2);
  ASSERT_EQ(3u, bitmap.m_Frames.size());
  EXPECT_FALSE(bitmap.HasImage(0));
  EXPECT_FALSE(bitmap.HasImage(1));
  EXPECT_TRUE(bitmap.HasImage(2));
  EXPECT_EQ(nullptr, bitmap.GetImage(0));
  EXPECT_FALSE(LogContains(L"missing a filename"));  // never loaded while it holds images

  bitmap.SetImage(new wxImage(Cells(4, 4, {c_Blue})), 2);  // replaces, the old one is freed
  bitmap.SetImage(new wxImage(Cells(2, 2, {c_Green})), 0);
  EXPECT_EQ(3u, bitmap.m_Frames.size());
  EXPECT_EQ(c_Blue, CentreColour(*bitmap.GetImage(2)));
  EXPECT_EQ(c_Green, CentreColour(*bitmap.GetImage(0)));

  bitmap.SetImage(new wxImage(Cells(2, 2, {c_Green})), -1);  // no such slot: dropped
  EXPECT_EQ(3u, bitmap.m_Frames.size());

  // A known key drops them too; with no file there is nothing to load then.
  bitmap.Set(L"opacity", L"50");
  // The images from memory are gone for good: the request finds an empty list, tries to load and
  // has no file name to load from.
  EXPECT_FALSE(bitmap.HasImage(2));
  EXPECT_TRUE(LogContains(L"ERROR: Bitmap is missing a filename."));
}

TEST_F(ElementBitmap, HasImageLoadsThroughTheOverriddenGetImage)
{
  // Gradients and solids build their image in GetImage; HasImage must reach it.
  class CBuilt : public CElementBitmap
  {
   public:
    CBuilt() : CElementBitmap(L"built", *CConfig::Current()) {}
    // Fills the list before calling the base class, which then finds an image and does not look
    // for a file.
    wxImage* GetImage(int frame) override
    {
      m_Calls++;
      if (m_Frames.empty())
        SetImage(new wxImage(Cells(3, 3, {c_Green})), 0);
      return CElementBitmap::GetImage(frame);
    }
    int m_Calls = 0;
  };
  CBuilt built;
  EXPECT_TRUE(built.HasImage(0));
  // HasImage asked for the image once, because the list was empty.
  EXPECT_EQ(1, built.m_Calls);
  EXPECT_TRUE(built.HasImage(0));
  EXPECT_EQ(1, built.m_Calls);  // loaded already: no second call
  EXPECT_FALSE(LogContains(L"missing a filename"));
}
}  // namespace
