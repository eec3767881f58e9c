// Images drawn into items: unscaled and aligned, stretched, uniformly
// scaled and tiled, with borders kept unscaled.
#include <gtest/gtest.h>

#include "common/TestSeams.h"
#include "windows/Item.h"

namespace
{
// What a pixel of the target shows, named after the area of the test image it came from.
enum Part
{
  CORNER,
  BAND,
  CENTRE,
  MARK,
  EMPTY
};

// A 30 x 30 image: red 10 x 10 corners, green bands, a blue centre whose
// first pixel is white so that tiles can be told apart.
wxImage TileMarkedNineSlice()
{
  wxImage image(30, 30);
  image.InitAlpha();
  for (int y = 0; y < 30; ++y)
  {
    for (int x = 0; x < 30; ++x)
    {
      // Columns 0 to 9 and 20 to 29 are borders, which leaves 10 to 19 for the centre; rows work
      // the same way.
      const bool edgeX = x < 10 || x >= 20;
      const bool edgeY = y < 10 || y >= 20;
      if (edgeX && edgeY)
        image.SetRGB(x, y, 255, 0, 0);
      else if (edgeX || edgeY)
        image.SetRGB(x, y, 0, 255, 0);
      else if (x == 10 && y == 10)
        image.SetRGB(x, y, 255, 255, 255);
      else
        image.SetRGB(x, y, 0, 0, 255);
      image.SetAlpha(x, y, 255);
    }
  }
  return image;
}

// A fully transparent target, so that a pixel nothing was drawn on can be told from a drawn one.
// `InitAlpha` makes the image opaque, hence the loop.
wxImage Canvas(int width, int height)
{
  wxImage image(width, height);
  image.InitAlpha();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.SetAlpha(x, y, 0);
  return image;
}

// The order of the checks matters. Alpha comes first, because an untouched pixel is black and
// would otherwise count as centre, and white comes before red and green, because it passes their
// limits too. Anything left over is taken as centre.
Part PartAt(const wxImage& image, int x, int y)
{
  if (image.GetAlpha(x, y) == 0)
    return EMPTY;
  const int r = image.GetRed(x, y);
  const int g = image.GetGreen(x, y);
  const int b = image.GetBlue(x, y);
  if (r > 200 && g > 200 && b > 200)
    return MARK;
  if (r > 200)
    return CORNER;
  if (g > 200)
    return BAND;
  return CENTRE;
}

struct Probe
{
  int x;
  int y;
  Part part;
};

// Takes the array by reference so that its length is deduced. A wrong probe does not stop the
// loop, so one run reports all that differ, each with its coordinates.
template <size_t N>
void ExpectParts(const wxImage& target, const Probe (&probes)[N])
{
  for (const Probe& probe : probes)
  {
    SCOPED_TRACE(testing::Message() << probe.x << "," << probe.y);
    EXPECT_EQ(probe.part, PartAt(target, probe.x, probe.y));
  }
}

class ItemDrawingTest : public testing::Test
{
 protected:
  void SetUp() override { testing_seams::Reset(); }
};

// With a rectangle of 41 x 31 at (10, 20) and a size of 10 x 10, right is 10 + 41 - 10 = 41 and
// the horizontal centre 10 + 20 - 5 = 25. With an empty rectangle the same sums give 0 and 5, so
// the size lies around the point. An unknown alignment counts as top left.
TEST_F(ItemDrawingTest, AlignCoordsPlacesInsideOrAroundAPoint)
{
  struct Case
  {
    eAlign align;
    wxRect rect;
    wxPoint inside;
    wxPoint around;  // the same corner as a point
  } const cases[] = {
      {ALIGN_TOP_LEFT, {10, 20, 41, 31}, {10, 20}, {10, 20}},
      {ALIGN_TOP_CENTER, {10, 20, 41, 31}, {25, 20}, {5, 20}},
      {ALIGN_TOP_RIGHT, {10, 20, 41, 31}, {41, 20}, {0, 20}},
      {ALIGN_CENTER_LEFT, {10, 20, 41, 31}, {10, 30}, {10, 15}},
      {ALIGN_CENTER, {10, 20, 41, 31}, {25, 30}, {5, 15}},
      {ALIGN_CENTER_RIGHT, {10, 20, 41, 31}, {41, 30}, {0, 15}},
      {ALIGN_BOTTOM_LEFT, {10, 20, 41, 31}, {10, 41}, {10, 10}},
      {ALIGN_BOTTOM_CENTER, {10, 20, 41, 31}, {25, 41}, {5, 10}},
      {ALIGN_BOTTOM_RIGHT, {10, 20, 41, 31}, {41, 41}, {0, 10}},
      {static_cast<eAlign>(0), {10, 20, 41, 31}, {10, 20}, {10, 20}},
  };
  const wxSize size(10, 10);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(static_cast<int>(c.align));
    EXPECT_EQ(c.inside, CItem::AlignCoords(c.align, c.rect, size));
    EXPECT_EQ(c.around, CItem::AlignCoords(c.align, wxRect(c.rect.GetTopLeft(), wxSize()), size));
  }
  // Each half truncates on its own.
  EXPECT_EQ(wxPoint(0, 0), CItem::AlignCoords(ALIGN_CENTER, wxRect(0, 0, 11, 11), size));
  // Half of 0 less half of 10: coordinates may become negative.
  EXPECT_EQ(wxPoint(-5, -5), CItem::AlignCoords(ALIGN_CENTER, wxRect(0, 0, 0, 0), size));
}

// The target area covers columns 10 to 109 and rows 10 to 59. Its borders stay 10 wide, so the
// centre of 10 x 10 is stretched to 80 x 30 and begins at (20, 20).
TEST_F(ItemDrawingTest, StretchKeepsTheBordersUnscaled)
{
  wxImage image = TileMarkedNineSlice();
  wxImage target = Canvas(120, 70);
  wxArrayInt margins;
  for (int margin : {10, 10, 10, 10}) margins.Add(margin);
  EXPECT_EQ(wxRect(10, 10, 100, 50),
            CItem::DrawImage(&image, ALIGN_TOP_LEFT, SCALING_STRETCH, margins, target, wxRect(10, 10, 100, 50)));
  // Most probes sit right at the edge of an area, where a shift by one pixel would show. The
  // centre is probed away from its top left corner, since the white pixel is stretched there.
  const Probe probes[] = {
      {5, 5, EMPTY},     {10, 10, CORNER}, {19, 19, CORNER}, {100, 10, CORNER}, {109, 59, CORNER},
      {10, 50, CORNER},  {20, 10, BAND},   {99, 19, BAND},   {10, 20, BAND},    {109, 49, BAND},
      {60, 59, BAND},    {40, 40, CENTRE}, {98, 48, CENTRE}, {110, 60, EMPTY},
  };
  ExpectParts(target, probes);
}

// The margins are left, top, right and bottom, and drawing corrects the caller's array in place:
// 40 is cut to the image's width of 30, and -5 becomes 0.
TEST_F(ItemDrawingTest, MarginsAreReducedToTheImage)
{
  wxImage image = TileMarkedNineSlice();
  wxImage target = Canvas(100, 50);
  wxArrayInt margins;
  for (int margin : {40, 0, 0, -5}) margins.Add(margin);
  CItem::DrawImage(&image, ALIGN_TOP_LEFT, SCALING_STRETCH, margins, target, wxRect(0, 0, 100, 50));
  ASSERT_EQ(4u, margins.size());
  EXPECT_EQ(30, margins[0]);
  EXPECT_EQ(0, margins[1]);
  EXPECT_EQ(0, margins[2]);
  EXPECT_EQ(0, margins[3]);
  // The whole image is the left border: drawn unscaled across, stretched down.
  EXPECT_EQ(CORNER, PartAt(target, 5, 5));
  EXPECT_EQ(BAND, PartAt(target, 15, 5));
  // Row 45 of 50 comes from about row 27 of the image's 30, which lies in the lower corner.
  // Across, column 25 is still column 25.
  EXPECT_EQ(CORNER, PartAt(target, 25, 45));
  // The left border takes up the full width of the image, so no centre is left to fill the columns
  // from 30 on.
  EXPECT_EQ(EMPTY, PartAt(target, 31, 25));

  // Too few margins count as none and a rectangle smaller than the borders
  // draws without failing.
  wxArrayInt few;
  few.Add(10);
  wxImage small = Canvas(20, 20);
  EXPECT_EQ(wxRect(0, 0, 5, 5), CItem::DrawImage(&image, ALIGN_TOP_LEFT, SCALING_TILE, few, small, wxRect(0, 0, 5, 5)));
  // The shorter array has been brought to four entries as well.
  EXPECT_EQ(4u, few.size());
}

// The smaller of the two ratios decides: 60 / 100 gives 60 x 30, centred at row 10 + 30 - 15 = 25.
// The result is the area the image takes, not the box it was given.
TEST_F(ItemDrawingTest, UniformScalesIntoTheAlignedBox)
{
  wxImage image(100, 50);
  image.InitAlpha();
  wxImage target = Canvas(80, 80);
  wxArrayInt margins;
  for (int margin : {0, 0, 0, 0}) margins.Add(margin);
  EXPECT_EQ(wxRect(10, 25, 60, 30),
            CItem::DrawImage(&image, ALIGN_CENTER, SCALING_UNIFORM, margins, target, wxRect(10, 10, 60, 60)));
  EXPECT_EQ(wxRect(10, 10, 60, 30),
            CItem::DrawImage(&image, ALIGN_TOP_LEFT, SCALING_UNIFORM, margins, target, wxRect(10, 10, 60, 60)));
  // Here the height is the limit: 5 / 50 gives 10 x 5, centred at column 10 + 30 - 5 = 35.
  EXPECT_EQ(wxRect(35, 10, 10, 5),
            CItem::DrawImage(&image, ALIGN_TOP_CENTER, SCALING_UNIFORM, margins, target, wxRect(10, 10, 60, 5)));
}

// Between the borders lie 75 x 25 pixels from (10, 10) to (84, 34). Tiles of 10 start at columns
// 10, 20 and so on up to 80 and at rows 10, 20 and 30, so the last column and the last row show
// only 5 pixels of theirs.
TEST_F(ItemDrawingTest, TilesRepeatTheCentreAndCutAtTheFarBorder)
{
  wxImage image = TileMarkedNineSlice();
  wxImage target = Canvas(100, 50);
  wxArrayInt margins;
  for (int margin : {10, 10, 10, 10}) margins.Add(margin);
  CItem::DrawImage(&image, ALIGN_TOP_LEFT, SCALING_TILE, margins, target, wxRect(0, 0, 95, 45));
  // A white pixel marks the start of a tile, so finding it at (80, 30) proves that the cut tile
  // starts whole and loses its far side.
  const Probe probes[] = {
      {10, 10, MARK},   {20, 10, MARK},   {80, 30, MARK},  {11, 10, CENTRE}, {84, 34, CENTRE},
      {85, 35, CORNER}, {94, 44, CORNER}, {30, 0, BAND},   {0, 30, BAND},    {95, 45, EMPTY},
  };
  ExpectParts(target, probes);
}

// A null or invalid image gives an empty rectangle and leaves the target untouched.
TEST_F(ItemDrawingTest, UnscaledImagesAreAlignedAndClipped)
{
  wxImage image = TileMarkedNineSlice();
  wxImage target = Canvas(100, 100);
  wxArrayInt margins;
  EXPECT_EQ(wxRect(0, 0, 0, 0), CItem::DrawImage(nullptr, ALIGN_CENTER, SCALING_STRETCH, margins, target,
                                                 wxRect(0, 0, 50, 50)));
  wxImage invalid;
  EXPECT_EQ(wxRect(0, 0, 0, 0), CItem::DrawImage(&invalid, ALIGN_CENTER, SCALING_STRETCH, margins, target,
                                                 wxRect(0, 0, 50, 50)));
  EXPECT_EQ(EMPTY, PartAt(target, 25, 25));

  // The image keeps its 30 x 30 and starts at 50 - 30 = 20, yet the result is the whole rectangle,
  // unlike with uniform scaling.
  EXPECT_EQ(wxRect(0, 0, 50, 50),
            CItem::DrawImage(&image, ALIGN_BOTTOM_RIGHT, SCALING_NONE, margins, target, wxRect(0, 0, 50, 50)));
  EXPECT_EQ(CORNER, PartAt(target, 20, 20));
  EXPECT_EQ(MARK, PartAt(target, 30, 30));
  EXPECT_EQ(EMPTY, PartAt(target, 19, 19));

  wxImage clipped = Canvas(100, 100);
  // Centred, a height of 30 starts at 60 + 10 - 15 = 55. Clipping cuts it to the rectangle's 20,
  // so nothing is drawn at row 75.
  EXPECT_EQ(wxRect(60, 55, 20, 20),
            CItem::DrawImage(clipped, image, ALIGN_CENTER, wxRect(60, 60, 20, 20), wxSize(20, 30), true));
  EXPECT_EQ(CORNER, PartAt(clipped, 60, 60));
  EXPECT_EQ(EMPTY, PartAt(clipped, 60, 75));
  // Without clipping an empty rectangle serves as a point, and the full size is centred on it.
  EXPECT_EQ(wxRect(50, 45, 20, 30),
            CItem::DrawImage(clipped, image, ALIGN_CENTER, wxRect(60, 60, 0, 0), wxSize(20, 30), false));
}
}  // namespace
