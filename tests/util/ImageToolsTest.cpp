/*
 * Checks the image tools on pictures small enough to work out by hand: compositing, blits,
 * rotation, cuts, mirrors, colour changes, blur and loading from an archive. Filled and Quad build
 * the inputs, and Reds and Alphas turn a result back into rows of numbers that are compared with
 * written tables. Mode 0 takes the nearest source pixel, while c_SmoothMode blends neighbours.
 * Destinations often start with alpha 0, because a source pixel then replaces the colour below it
 * unblended. The last test runs in two roles, told apart by an environment variable.
 */
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>
#include "ResourceChild.h"
#include "common/TestSeams.h"
#include "platform/ScreenCopy.h"
#include "util/ImageTools.h"

namespace
{
// A w × h image filled with one grey level and one alpha.
wxImage Filled(int w, int h, int grey, int alpha)
{
  // The false leaves the pixels uncleared, since the memset below writes all of them, three bytes
  // to a pixel.
  wxImage image(w, h, false);
  memset(image.GetData(), grey, static_cast<size_t>(w) * h * 3);
  // Without an argument SetAlpha adds the alpha plane but gives it no values, so the memset has to
  // follow.
  image.SetAlpha();
  memset(image.GetAlpha(), alpha, static_cast<size_t>(w) * h);
  return image;
}

// Rows of red values, row by row, for comparing small images at a glance.
std::vector<std::vector<int>> Reds(const wxImage& image)
{
  std::vector<std::vector<int>> rows(image.GetHeight());
  for (int y = 0; y < image.GetHeight(); y++)
    for (int x = 0; x < image.GetWidth(); x++) rows[y].push_back(image.GetRed(x, y));
  return rows;
}

// Rows of alpha values, laid out as in Reds. The image must have an alpha plane for GetAlpha to
// read.
std::vector<std::vector<int>> Alphas(const wxImage& image)
{
  std::vector<std::vector<int>> rows(image.GetHeight());
  for (int y = 0; y < image.GetHeight(); y++)
    for (int x = 0; x < image.GetWidth(); x++) rows[y].push_back(image.GetAlpha(x, y));
  return rows;
}

// 2 × 2 with four distinct red values and alphas.
wxImage Quad()
{
  wxImage image = Filled(2, 2, 0, 255);
  // Index i stands for column i % 2 and row i / 2, so i = 2 is the lower left pixel with red 30
  // and alpha 202. Each value therefore tells which source pixel a result came from.
  const int reds[4] = {10, 20, 30, 40};
  for (int i = 0; i < 4; i++)
  {
    image.SetRGB(i % 2, i / 2, reds[i], 0, 0);
    image.SetAlpha(i % 2, i / 2, 200 + i);
  }
  return image;
}
}  // namespace

// ---- Compositing ----

TEST(ImageToolsCompose, OnePixelOverAnother)
{
  struct Row
  {
    const char* name;
    // Source alpha and red, then destination red and alpha. The next two fields are the red and
    // alpha expected in the destination afterwards.
    int sa, s, d, da;
    int colour, alpha;
  };
  // In "half over half" the alphas add up less their product: 128 + 128 - 64 = 192. In the
  // darkening row the difference is 51 - 100 = -49 and half of it about -24.5. Rounded down that
  // is -25 and gives 75, where cutting toward zero would give 76.
  const Row rows[] = {
      {"opaque source copies", 255, 200, 100, 128, 200, 255},
      {"transparent over visible leaves it", 0, 200, 100, 255, 100, 255},
      {"transparent over transparent replaces", 0, 200, 100, 0, 200, 0},
      {"over a transparent destination takes source alpha", 100, 200, 50, 0, 200, 100},
      {"half over opaque", 128, 200, 100, 255, 150, 255},
      {"half over half", 128, 200, 100, 128, 150, 192},
      {"darkening rounds toward minus infinity", 128, 51, 100, 255, 75, 255},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    unsigned char source[3] = {static_cast<unsigned char>(row.s), 0, 0};
    unsigned char target[3] = {static_cast<unsigned char>(row.d), 0, 0};
    unsigned char alpha = static_cast<unsigned char>(row.da);
    DrawAlphaPoint(source, static_cast<unsigned char>(row.sa), target, &alpha);
    EXPECT_EQ(row.colour, target[0]);
    EXPECT_EQ(row.alpha, alpha);
  }

  // A destination without an alpha plane counts as opaque.
  unsigned char source[3] = {200, 0, 0}, target[3] = {100, 0, 0};
  DrawAlphaPoint(source, 128, target, nullptr);
  EXPECT_EQ(150, target[0]);
}

// ---- Blits ----

TEST(ImageToolsAlphaBlit, SameSizeWritesOnlyInsideBothImages)
{
  struct Row
  {
    const char* name;
    // The part that misses either image is dropped without shifting the rest. Past the right edge,
    // the destination starts at column 2 of 3, so only Quad's left column, 10 and 30, is drawn.
    // From source (1, 1) only the pixel 40 exists, and it lands at (0, 0). The far row number
    // times the image width would overflow an int.
    wxRect source, destination;
    std::vector<std::vector<int>> reds;
  };
  // Destination 3 × 2 of grey 0; source Quad().
  const Row rows[] = {
      {"inside", {0, 0, 2, 2}, {1, 0, 2, 2}, {{0, 10, 20}, {0, 30, 40}}},
      {"past the right edge", {0, 0, 2, 2}, {2, 0, 2, 2}, {{0, 0, 10}, {0, 0, 30}}},
      {"past the left and bottom edges", {0, 0, 2, 2}, {-1, 1, 2, 2}, {{0, 0, 0}, {20, 0, 0}}},
      {"source rectangle beyond the source", {1, 1, 2, 2}, {0, 0, 2, 2}, {{40, 0, 0}, {0, 0, 0}}},
      {"far away", {0, 0, 2, 2}, {1000000, -2000000000, 2, 2}, {{0, 0, 0}, {0, 0, 0}}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    // A fresh transparent destination for each row keeps the source colours exact; over an opaque
    // one Quad's alphas of 200 to 203 would mix them with the 0 below.
    wxImage destination = Filled(3, 2, 0, 0);
    CImageTools::AlphaBlit(Quad(), row.source, destination, row.destination, 0);
    EXPECT_EQ(row.reds, Reds(destination));
  }
}

TEST(ImageToolsAlphaBlit, NearestRepeatsSourcePixels)
{
  // At twice the size in both directions each source pixel fills a block of 2 × 2.
  wxImage destination = Filled(4, 4, 0, 0);
  CImageTools::AlphaBlit(Quad(), wxRect(0, 0, 2, 2), destination, wxRect(0, 0, 4, 4), 0);
  std::vector<std::vector<int>> expected = {{10, 10, 20, 20}, {10, 10, 20, 20}, {30, 30, 40, 40}, {30, 30, 40, 40}};
  EXPECT_EQ(expected, Reds(destination));
}

TEST(ImageToolsAlphaBlit, ScaledBlitsKeepTheLargerAlpha)
{
  // sa 200 over da 100: same size gives 200 + 100 - 78, scaled gives
  // max(200, 100) + 78, limited.
  wxImage same = Filled(2, 2, 0, 100);
  CImageTools::AlphaBlit(Filled(2, 2, 0, 200), wxRect(0, 0, 2, 2), same, wxRect(0, 0, 2, 2), 0);
  EXPECT_EQ(222, same.GetAlpha(0, 0));

  wxImage scaled = Filled(2, 2, 0, 100);
  // Stretching one pixel to 2 × 2 is what selects the scaled formula: 200 + 78 = 278 is cut to
  // 255.
  CImageTools::AlphaBlit(Filled(1, 1, 0, 200), wxRect(0, 0, 1, 1), scaled, wxRect(0, 0, 2, 2), 0);
  EXPECT_EQ(255, scaled.GetAlpha(1, 1));

  // The same formula below the limit: the larger alpha is 128 and the product term 32, so the sum
  // 160 shows uncut.
  wxImage half = Filled(2, 2, 0, 64);
  CImageTools::AlphaBlit(Filled(1, 1, 0, 128), wxRect(0, 0, 1, 1), half, wxRect(0, 0, 2, 2), 0);
  EXPECT_EQ(128 + 32, half.GetAlpha(0, 0));
}

TEST(ImageToolsAlphaBlit, SmoothScalingKeepsUniformAndOpaqueImagesSo)
{
  // Floating-point sums of the spline weights fall a hair short of 1; an
  // opaque bitmap must not come out as alpha 254.
  for (wxSize size : {wxSize(7, 7), wxSize(5, 11), wxSize(2, 2)})
  {
    SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
    wxImage destination = Filled(size.x, size.y, 0, 0);
    // From 3 × 3 this enlarges evenly (7 × 7), stretches unevenly (5 × 11) and shrinks (2 × 2), so
    // the spline weights are summed at different fractions.
    CImageTools::AlphaBlit(Filled(3, 3, 77, 255), wxRect(0, 0, 3, 3), destination, wxRect(wxPoint(0, 0), size),
                           CImageTools::c_SmoothMode);
    EXPECT_EQ(std::vector<std::vector<int>>(size.y, std::vector<int>(size.x, 77)), Reds(destination));
    EXPECT_EQ(std::vector<std::vector<int>>(size.y, std::vector<int>(size.x, 255)), Alphas(destination));
  }
}

TEST(ImageToolsAlphaBlit, SmoothScalingBlendsNeighbours)
{
  // A black-white step, 2 × 1 to 4 × 1: the spline puts grey between and
  // stays monotonic; clamping keeps the outer pixels readable at the edges.
  wxImage source = Filled(2, 1, 0, 255);
  source.SetRGB(1, 0, 255, 255, 255);
  wxImage destination = Filled(4, 1, 0, 0);
  CImageTools::AlphaBlit(source, wxRect(0, 0, 2, 1), destination, wxRect(0, 0, 4, 1), CImageTools::c_SmoothMode);
  std::vector<int> reds = Reds(destination)[0];
  // Position 0: weights 1/6, 4/6, 1/6 over 0, 0, 255 -> 42.5 + 0.5.
  EXPECT_EQ(43, reds[0]);
  // The other pixels are only checked for their order. The last two may be equal, as both can
  // reach the same grey near the white edge.
  EXPECT_LT(reds[0], reds[1]);
  EXPECT_LT(reds[1], reds[2]);
  EXPECT_LE(reds[2], reds[3]);
}

TEST(ImageToolsAlphaBlit, FourArgumentFormFollowsScaleQuality)
{
  // Draws through the form without a mode, after installing a source that reports the given
  // quality. The source stays installed when the lambda returns, so the nullptr further down also
  // clears it for later tests.
  auto blit = [](int quality)
  {
    CImageTools::SetScaleQualitySource([quality] { return quality; });
    wxImage destination = Filled(4, 4, 0, 0);
    CImageTools::AlphaBlit(Quad(), wxRect(0, 0, 2, 2), destination, wxRect(0, 0, 4, 4));
    return Reds(destination);
  };
  // The same blit with the mode spelled out, as the picture to compare with.
  auto explicitly = [](int mode)
  {
    wxImage destination = Filled(4, 4, 0, 0);
    CImageTools::AlphaBlit(Quad(), wxRect(0, 0, 2, 2), destination, wxRect(0, 0, 4, 4), mode);
    return Reds(destination);
  };
  // Only quality 1 selects smooth scaling here; 0 and 2 both take the nearest pixel.
  EXPECT_EQ(explicitly(0), blit(0));
  EXPECT_EQ(explicitly(CImageTools::c_SmoothMode), blit(1));
  EXPECT_EQ(explicitly(0), blit(2));
  // If both modes drew the same picture, the three comparisons above would hold whichever mode was
  // chosen.
  EXPECT_NE(explicitly(0), explicitly(CImageTools::c_SmoothMode));

  // Without a source there is no setting to follow: the nearest pixel.
  CImageTools::SetScaleQualitySource(nullptr);
  wxImage destination = Filled(4, 4, 0, 0);
  CImageTools::AlphaBlit(Quad(), wxRect(0, 0, 2, 2), destination, wxRect(0, 0, 4, 4));
  EXPECT_EQ(explicitly(0), Reds(destination));
}

TEST(ImageToolsRotateBlit, AngleZeroCopiesAroundTheCentre)
{
  for (int mode : {0, CImageTools::c_SmoothMode})
  {
    SCOPED_TRACE(mode);
    wxImage destination = Filled(4, 4, 0, 0);
    // The source point (1, 1) is laid on the destination point (2, 2), so Quad's top left pixel
    // lands at (1, 1).
    wxRect covered = CImageTools::RotateBlit(0, Quad(), wxPoint(1, 1), destination, wxPoint(2, 2), mode);
    // The rectangle includes the turned corner points at 1 and at 3, so it is 3 wide although only
    // two columns are drawn.
    EXPECT_EQ(wxRect(1, 1, 3, 3), covered);
    std::vector<std::vector<int>> expected = {{0, 0, 0, 0}, {0, 10, 20, 0}, {0, 30, 40, 0}, {0, 0, 0, 0}};
    EXPECT_EQ(expected, Reds(destination));
    // The pivot pixel: source (1, 1) with alpha 203, taken over whole by the transparent
    // destination.
    EXPECT_EQ(203, destination.GetAlpha(2, 2));
  }
}

TEST(ImageToolsRotateBlit, QuarterTurnTurnsClockwiseOnScreen)
{
  // A 2 × 1 strip turned a quarter about its top-left corner stands upright.
  wxImage strip = Filled(2, 1, 0, 255);
  strip.SetRGB(0, 0, 100, 0, 0);
  strip.SetRGB(1, 0, 200, 0, 0);
  wxImage destination = Filled(8, 8, 0, 0);
  // With y pointing down, a clockwise quarter turn carries the pixel right of the pivot to the
  // place below it, (5, 6). The opposite turn would put it at (5, 4).
  CImageTools::RotateBlit(M_PI / 2, strip, wxPoint(0, 0), destination, wxPoint(5, 5), 0);
  EXPECT_EQ(100, destination.GetRed(5, 5));
  EXPECT_EQ(200, destination.GetRed(5, 6));
  EXPECT_EQ(0, destination.GetRed(6, 5));
}

TEST(ImageToolsRotateBlit, SmoothRotationOfAUniformImageKeepsItsColour)
{
  // The weighted mean of equal values must not truncate to one less: 77
  // blended at 255/256 over black gives 76; a mean of 76.999… cut to 76
  // would give 75. A pixel hit exactly is put over whole and keeps 77.
  wxImage destination = Filled(20, 20, 0, 0);
  CImageTools::RotateBlit(0.3, Filled(8, 8, 77, 255), wxPoint(4, 4), destination, wxPoint(10, 10),
                          CImageTools::c_SmoothMode);
  int drawn = 0;
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 20; x++)
      if (destination.GetAlpha(x, y) > 0)
      {
        drawn++;
        int red = destination.GetRed(x, y);
        ASSERT_TRUE(red == 76 || red == 77) << red << " at " << x << "," << y;
        ASSERT_EQ(255, destination.GetAlpha(x, y)) << x << "," << y;
      }
  // Guards the loop above, which would also pass if nothing were drawn. The turned square covers
  // an area of 8 × 8 = 64 pixels, so more than 50 must be hit.
  EXPECT_GT(drawn, 50);
}

TEST(ImageToolsRotateBlit, PartlyOffTheDestinationDrawsTheRest)
{
  wxImage destination = Filled(3, 3, 0, 0);
  // The centre of the 6 × 6 square is laid on the destination's top left corner, so much of it
  // falls to the left of or above the image.
  wxRect covered = CImageTools::RotateBlit(0.7, Filled(6, 6, 90, 255), wxPoint(3, 3), destination, wxPoint(0, 0),
                                           CImageTools::c_SmoothMode);
  // The returned rectangle is not cut to the destination: it starts left of column 0 and ends
  // beyond column 2, the last one.
  EXPECT_LT(covered.x, 0);
  EXPECT_GT(covered.GetRight(), 2);
  // The pivot hits this pixel exactly, so it takes the source colour 90 undiminished.
  EXPECT_EQ(90, destination.GetRed(0, 0));
}

// ---- Invalid sizes never assert, allocate wildly or touch memory ----

TEST(ImageToolsSizes, NonPositiveOrHugeSizesGiveEmptyResults)
{
  struct Row
  {
    // Sizes of zero or less are refused silently, huge ones with a message. 100000 × 100000 and
    // 2000000000 × 2 pixels both exceed a 32-bit int, so a product taken in int could not be
    // trusted to tell that they are too large.
    int w, h;
    bool logged;
  };
  for (const Row& row : {Row{0, 5, false}, Row{5, 0, false}, Row{-1, 5, false}, Row{5, -3, false},
                         Row{100000, 100000, true}, Row{2000000000, 2, true}})
  {
    SCOPED_TRACE(testing::Message() << row.w << "x" << row.h);
    // Each row needs a log of its own, as a message left from one row would count for the next.
    testing_seams::Reset();
    EXPECT_FALSE(CImageTools::CreateImage(row.w, row.h, 255).IsOk());
    EXPECT_FALSE(platform::CopyScreenArea(wxRect(0, 0, row.w, row.h)).IsOk());
    EXPECT_FALSE(CImageTools::GetSubImage(wxRect(0, 0, row.w, row.h), Filled(4, 4, 0, 255)).IsOk());
    // One message from any of the three calls above is enough for a row marked as logged.
    EXPECT_EQ(row.logged, testing_seams::LogContains(L"is too large")) << row.w;
  }

  wxImage empty;
  // Grey 9 is the witness. The calls below have an empty rectangle, an empty image or a
  // meaningless angle, and every pixel must still be 9 afterwards.
  wxImage destination = Filled(2, 2, 9, 255);
  CImageTools::AlphaBlit(Quad(), wxRect(0, 0, 0, 2), destination, wxRect(0, 0, 2, 2), 0);
  CImageTools::AlphaBlit(Quad(), wxRect(0, 0, 2, 2), destination, wxRect(0, 0, 2, -1), 0);
  CImageTools::AlphaBlit(empty, wxRect(0, 0, 2, 2), destination, wxRect(0, 0, 4, 4), CImageTools::c_SmoothMode);
  CImageTools::AlphaBlit(Quad(), wxRect(0, 0, 2, 2), empty, wxRect(0, 0, 4, 4), 0);
  EXPECT_EQ(std::vector<std::vector<int>>(2, std::vector<int>(2, 9)), Reds(destination));
  EXPECT_EQ(wxRect(), CImageTools::RotateBlit(1, empty, wxPoint(), destination, wxPoint(), 0));
  // NaN gives no usable sine or cosine, and converting a NaN position to an int is undefined. The
  // angle is refused, and the empty rectangle says that nothing was drawn.
  EXPECT_EQ(wxRect(), CImageTools::RotateBlit(NAN, Quad(), wxPoint(), destination, wxPoint(), 0));
  EXPECT_FALSE(CImageTools::Mirror(true, empty).IsOk());
  EXPECT_FALSE(CImageTools::Blur(2, empty).IsOk());
  EXPECT_FALSE(CImageTools::CopyImage(empty).IsOk());
  CImageTools::AddRectangle(wxRect(0, 0, -4, 2), *wxRED, destination);
  // The calls on an empty image have no result to compare; they only have to return.
  CImageTools::ChangeImage(empty, 0.5, 0, 0, 0, 0);
  CImageTools::MultiplyAlpha(0.5, empty);
  EXPECT_EQ(std::vector<std::vector<int>>(2, std::vector<int>(2, 9)), Reds(destination));
}

TEST(ImageToolsSizes, CreateImageIsBlackWithTheLowByteAsAlpha)
{
  // 0x1FE is 256 + 254. Only the low byte 0xFE is kept; limiting the value instead would give 255.
  wxImage image = CImageTools::CreateImage(3, 2, 0x1FE);
  ASSERT_TRUE(image.IsOk());
  ASSERT_TRUE(image.HasAlpha());
  EXPECT_EQ(std::vector<std::vector<int>>(2, std::vector<int>(3, 0)), Reds(image));
  EXPECT_EQ(std::vector<std::vector<int>>(2, std::vector<int>(3, 0xFE)), Alphas(image));
}

// ---- Cuts, mirrors, copies, outlines, alpha ----

TEST(ImageToolsSubImage, OnlyRectanglesWhollyInside)
{
  wxImage image = Filled(4, 3, 0, 255);
  image.SetRGB(3, 2, 99, 0, 0);
  image.SetAlpha(3, 2, 7);
  struct Row
  {
    // The first rectangle ends at column 2 + 2 = 4 and row 1 + 2 = 3, exactly on the edges of the
    // 4 × 3 image, and is allowed; one more in either direction is not, and nothing is trimmed to
    // fit. For the last one, 2147483647 + 1 overflows an int, so position and width cannot simply
    // be added to test it.
    wxRect rect;
    bool ok;
  };
  for (const Row& row : {Row{{2, 1, 2, 2}, true}, Row{{2, 1, 3, 2}, false}, Row{{2, 1, 2, 3}, false},
                         Row{{-1, 0, 2, 2}, false}, Row{{0, -1, 2, 2}, false}, Row{{0, 0, 4, 3}, true},
                         Row{{2147483647, 0, 1, 1}, false}})
  {
    SCOPED_TRACE(testing::Message() << row.rect.x << "," << row.rect.y << " " << row.rect.width << "x"
                                    << row.rect.height);
    EXPECT_EQ(row.ok, CImageTools::GetSubImage(row.rect, image).IsOk());
  }
  // The marked pixel (3, 2) becomes (1, 1) in the cut, as positions count from the rectangle's
  // corner (2, 1).
  wxImage corner = CImageTools::GetSubImage(wxRect(2, 1, 2, 2), image);
  EXPECT_EQ(99, corner.GetRed(1, 1));
  EXPECT_EQ(7, corner.GetAlpha(1, 1));
  EXPECT_EQ(255, corner.GetAlpha(0, 0));

  // This image has no alpha plane, and its cut comes out opaque.
  wxImage plain(2, 2);
  EXPECT_EQ(255, CImageTools::GetSubImage(wxRect(0, 0, 1, 1), plain).GetAlpha(0, 0));
}

TEST(ImageToolsMirror, FlipsColourAndAlpha)
{
  // Reds 10 to 60 and alphas 0 to 5 number the pixels row by row, so the tables show whether
  // colour and alpha move together. The first pixel keeps its red of 10 even though its alpha is
  // 0.
  wxImage image = Filled(3, 2, 0, 0);
  for (int i = 0; i < 6; i++)
  {
    image.SetRGB(i % 3, i / 3, 10 * (i + 1), 0, 0);
    image.SetAlpha(i % 3, i / 3, i);
  }
  // True swaps left and right within each row; false swaps the rows and leaves their order from
  // left to right.
  wxImage across = CImageTools::Mirror(true, image);
  EXPECT_EQ((std::vector<std::vector<int>>{{30, 20, 10}, {60, 50, 40}}), Reds(across));
  EXPECT_EQ((std::vector<std::vector<int>>{{2, 1, 0}, {5, 4, 3}}), Alphas(across));
  wxImage down = CImageTools::Mirror(false, image);
  EXPECT_EQ((std::vector<std::vector<int>>{{40, 50, 60}, {10, 20, 30}}), Reds(down));
  EXPECT_EQ((std::vector<std::vector<int>>{{3, 4, 5}, {0, 1, 2}}), Alphas(down));

  // Without an alpha plane the mirror is opaque.
  EXPECT_EQ(255, CImageTools::Mirror(true, wxImage(2, 2)).GetAlpha(1, 1));
}

// Regression: a mirrored image without alpha showed its mask colour where
// the source was transparent.
TEST(ImageToolsMirror, MaskedPixelsBecomeTransparentBothWays)
{
  wxImage image(3, 2);
  for (int i = 0; i < 6; i++) image.SetRGB(i % 3, i / 3, 10 * (i + 1), 0, 0);
  // Top left and bottom right get the mask colour. Either flip brings them to top right and bottom
  // left, so both rows of the table expect the same alphas.
  image.SetRGB(0, 0, 255, 0, 255);
  image.SetRGB(2, 1, 255, 0, 255);
  image.SetMaskColour(255, 0, 255);
  struct Row
  {
    bool horizontal;
    std::vector<std::vector<int>> reds;
    std::vector<std::vector<int>> alphas;
  };
  const Row rows[] = {
      {true, {{30, 20, 255}, {255, 50, 40}}, {{255, 255, 0}, {0, 255, 255}}},
      {false, {{40, 50, 255}, {255, 20, 30}}, {{255, 255, 0}, {0, 255, 255}}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.horizontal ? "across" : "down");
    wxImage mirrored = CImageTools::Mirror(row.horizontal, image);
    ASSERT_TRUE(mirrored.HasAlpha());
    // The mirror expresses transparency by alpha alone. The mask colour still stands in the
    // pixels, as the reds of 255 show, but with alpha 0.
    EXPECT_FALSE(mirrored.HasMask());
    EXPECT_EQ(row.reds, Reds(mirrored));
    EXPECT_EQ(row.alphas, Alphas(mirrored));
  }
  // The change from mask to alpha must happen in the result only; the source keeps its mask and
  // gains no alpha plane.
  EXPECT_TRUE(image.HasMask());
  EXPECT_FALSE(image.HasAlpha());
}

TEST(ImageToolsCopy, CopiesOwnTheirPixels)
{
  wxImage original = Quad();
  wxImage copy = CImageTools::CopyImage(original);
  copy.SetRGB(0, 0, 1, 1, 1);
  copy.SetAlpha(0, 0, 1);
  EXPECT_EQ(10, original.GetRed(0, 0));
  EXPECT_EQ(200, original.GetAlpha(0, 0));
  // A copy does not gain an alpha plane that its original lacks.
  EXPECT_FALSE(CImageTools::CopyImage(wxImage(2, 2)).HasAlpha());
}

// Copies of a wxImage share pixels; writing through the raw buffers once
// changed every copy (a cached bitmap changed with the image drawn from it).
TEST(ImageToolsCopy, InPlaceChangesLeaveOtherCopiesAlone)
{
  struct Row
  {
    const char* name;
    std::function<void(wxImage&)> change;
  };
  const Row rows[] = {
      {"MultiplyAlpha", [](wxImage& image) { CImageTools::MultiplyAlpha(0.5, image); }},
      {"ChangeImage", [](wxImage& image) { CImageTools::ChangeImage(image, 0.5, 0, 0, 0, 0); }},
      {"AlphaBlit", [](wxImage& image) {
         CImageTools::AlphaBlit(Filled(2, 2, 99, 255), wxRect(0, 0, 2, 2), image, wxRect(0, 0, 2, 2), 0);
       }},
      {"RotateBlit", [](wxImage& image) {
         CImageTools::RotateBlit(0, Filled(2, 2, 99, 255), wxPoint(1, 1), image, wxPoint(1, 1), 0);
       }},
      {"AddRectangle", [](wxImage& image) { CImageTools::AddRectangle(wxRect(0, 0, 2, 2), *wxGREEN, image); }},
      {"Blur", [](wxImage& image) { CImageTools::Blur(1, image); }},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    const wxImage original = Quad();
    // Assigning a wxImage only shares the pixels, so each operation has to detach its image before
    // it writes through the raw buffers.
    wxImage changed = original;
    row.change(changed);
    // Compared with a newly built Quad, since a copy kept from before would share the pixels and
    // change along with them.
    EXPECT_EQ(Reds(Quad()), Reds(original));
    EXPECT_EQ(Alphas(Quad()), Alphas(original));
    // Makes sure the operation did something. Colour and alpha are compared as a pair because
    // MultiplyAlpha changes only the alpha and ChangeImage only the colours.
    EXPECT_NE(std::make_pair(Reds(original), Alphas(original)), std::make_pair(Reds(changed), Alphas(changed)));
  }
}

TEST(ImageToolsOutline, DrawsTheEdgesOnTheImageOnly)
{
  wxImage image = Filled(4, 4, 0, 0);
  // The rectangle spans columns 1 to 5 and rows -1 to 1. Its top and right edges lie off the
  // image, so only the left edge in column 1 and the bottom edge in row 1 are drawn. The pixel (2,
  // 0) is inside the outline and stays transparent.
  CImageTools::AddRectangle(wxRect(1, -1, 5, 3), wxColour(200, 0, 0), image);
  std::vector<std::vector<int>> expected = {{0, 200, 0, 0}, {0, 200, 200, 200}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  EXPECT_EQ(expected, Reds(image));
  EXPECT_EQ(255, image.GetAlpha(3, 1));
  EXPECT_EQ(0, image.GetAlpha(2, 0));
}

TEST(ImageToolsAlpha, MultiplyTruncatesAndLimits)
{
  struct Row
  {
    // 255 × 0.5 = 127.5 is cut to 127, and 200 × 2 = 400 is limited to 255. Converting a double
    // that does not fit a byte is undefined, so the limits must act before the conversion; a NaN
    // factor ends at 0 and an infinite one at 255.
    double factor;
    int before, after;
  };
  for (const Row& row : {Row{0.5, 255, 127}, Row{2, 200, 255}, Row{1, 13, 13}, Row{-1, 200, 0}, Row{NAN, 200, 0},
                         Row{INFINITY, 3, 255}})
  {
    SCOPED_TRACE(row.factor);
    wxImage image = Filled(1, 1, 50, row.before);
    CImageTools::MultiplyAlpha(row.factor, image);
    EXPECT_EQ(row.after, image.GetAlpha(0, 0));
    EXPECT_EQ(50, image.GetRed(0, 0));
  }
}

// ---- Colour changes ----

TEST(ImageToolsColour, HueSaturationValueBrightnessContrast)
{
  struct Row
  {
    const char* name;
    wxColour colour;
    // Zero means no change for all five. Hue counts in whole turns, so 2.5 and -3.5 both leave
    // half a turn and make red cyan. Saturation -1 turns pure red white, because the value of a
    // colour is its largest component, here 255. A NaN acts like 0.
    double hue, saturation, value, brightness, contrast;
    wxColour expected;
  };
  const Row rows[] = {
      {"nothing changes", wxColour(12, 34, 56, 78), 0, 0, 0, 0, 0, wxColour(12, 34, 56, 78)},
      {"brightness 1 is white, alpha kept", wxColour(12, 34, 56, 78), 0, 0, 0, 1, 0, wxColour(255, 255, 255, 78)},
      {"brightness -1 is black", wxColour(12, 34, 56), 0, 0, 0, -1, 0, wxColour(0, 0, 0)},
      {"brightness beyond 1 is limited", wxColour(12, 34, 56), 0, 0, 0, 7, 0, wxColour(255, 255, 255)},
      {"contrast 1 spreads from 128", wxColour(200, 60, 128), 0, 0, 0, 0, 1, wxColour(255, 0, 128)},
      {"half a turn makes red cyan", wxColour(255, 0, 0), 0.5, 0, 0, 0, 0, wxColour(0, 255, 255)},
      {"value -1 is black", wxColour(90, 180, 30), 0, 0, -1, 0, 0, wxColour(0, 0, 0)},
      {"saturation -1 is grey", wxColour(255, 0, 0), 0, -1, 0, 0, 0, wxColour(255, 255, 255)},
      // The toolkit's conversion back reads garbage outside 0..1.
      {"hue wraps fully", wxColour(255, 0, 0), 2.5, 0, 0, 0, 0, wxColour(0, 255, 255)},
      {"negative hue wraps fully", wxColour(255, 0, 0), -3.5, 0, 0, 0, 0, wxColour(0, 255, 255)},
      {"not a number changes nothing", wxColour(12, 34, 56), NAN, 0, 0, NAN, 0, wxColour(12, 34, 56)},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    wxColour result = CImageTools::ChangeColor(row.colour, row.hue, row.saturation, row.value, row.brightness,
                                               row.contrast);
    // GetRGBA includes the alpha, so the rows with alpha 78 also check that it is kept.
    EXPECT_EQ(row.expected.GetRGBA(), result.GetRGBA())
        << int(result.Red()) << "," << int(result.Green()) << "," << int(result.Blue()) << "," << int(result.Alpha());
  }
}

TEST(ImageToolsColour, ImageChangesColoursButNotAlpha)
{
  wxImage image = Quad();
  // Half a turn takes the lower right pixel from red 40 to green and blue 40, at the same
  // brightness.
  CImageTools::ChangeImage(image, 0.5, 0, 0, 0, 0);
  EXPECT_EQ(0, image.GetRed(1, 1));
  EXPECT_EQ(40, image.GetGreen(1, 1));
  EXPECT_EQ(40, image.GetBlue(1, 1));
  EXPECT_EQ(203, image.GetAlpha(1, 1));
}

// ---- Blur ----

TEST(ImageToolsBlur, BoxBlurInPlaceAlongRowsThenColumns)
{
  wxImage image = Filled(5, 5, 0, 40);
  image.SetRGB(2, 2, 255, 255, 255);
  // Radius 1 averages three pixels: 255 / 3 = 85 along the row, then 85 / 3 = 28 down the columns.
  // The alpha plane is not blurred.
  wxImage result = CImageTools::Blur(1, image);
  std::vector<std::vector<int>> expected = {
      {0, 0, 0, 0, 0}, {0, 28, 28, 28, 0}, {0, 28, 28, 28, 0}, {0, 28, 28, 28, 0}, {0, 0, 0, 0, 0}};
  EXPECT_EQ(expected, Reds(result));
  // Callers that keep using the image they passed see the final result,
  // not the half-done horizontal pass.
  EXPECT_EQ(expected, Reds(image));
  EXPECT_EQ(std::vector<std::vector<int>>(5, std::vector<int>(5, 40)), Alphas(image));
}

TEST(ImageToolsBlur, WindowClampsAtTheEdgesWhateverTheRadius)
{
  // Row 0, 0, 255 with radius 2: the window repeats the edge pixels.
  wxImage row = Filled(3, 1, 0, 255);
  // Radius 2 averages five pixels. The first sees 0, 0, 0, 0, 255 and gives 51, the middle one
  // sees 255 twice and gives 102, and the last sees it three times and gives 153. The column pass
  // changes nothing, as the only row repeats itself.
  row.SetRGB(2, 0, 255, 255, 255);
  CImageTools::Blur(2, row);
  EXPECT_EQ((std::vector<std::vector<int>>{{51, 102, 153}}), Reds(row));

  // A radius far beyond the image keeps a uniform image as it is.
  wxImage uniform = Filled(64, 64, 77, 255);
  // A window of 2 × 2000000000 + 1 pixels does not fit an int, so the radius cannot be used as it
  // stands.
  CImageTools::Blur(2000000000, uniform);
  EXPECT_EQ(std::vector<std::vector<int>>(64, std::vector<int>(64, 77)), Reds(uniform));

  // With radius 0 the image comes back unchanged.
  wxImage untouched = Quad();
  EXPECT_EQ(Reds(Quad()), Reds(CImageTools::Blur(0, untouched)));
}

// ---- Resource images ----

TEST(ImageToolsResources, MissingArchiveGivesEmptyImageSilently)
{
  // The test binary has no resources folder beside it.
  EXPECT_FALSE(CImageTools::LoadImageFromResources(L"logo.png").IsOk());
  EXPECT_TRUE(testing_seams::LogLines().empty());
}

namespace
{
// Writes a zip with one real PNG and one entry that is no picture, and returns false if encoding
// or closing fails. The loader is asked for these entries without their leading "res/".
bool WriteResourceArchive(const wxString& path)
{
  wxImage image(3, 2);
  image.SetRGB(2, 1, 10, 20, 30);
  wxMemoryOutputStream png;
  if (!image.SaveFile(png, wxBITMAP_TYPE_PNG))
    return false;
  std::vector<char> bytes(png.GetLength());
  png.CopyTo(bytes.data(), bytes.size());

  wxFFileOutputStream file(path);
  wxZipOutputStream zip(file);
  zip.PutNextEntry(L"res/images/ok.png");
  zip.Write(bytes.data(), bytes.size());
  zip.PutNextEntry(L"res/broken.png");
  zip.Write("not a png", 9);
  // Closing the zip writes its directory at the end of the archive, so it has to come before the
  // file is closed.
  return zip.Close() && file.Close();
}

// The checks of the run that has an archive. Blue 30 at (2, 1) is the pixel set by
// WriteResourceArchive, which shows that the PNG was really decoded. A broken or missing entry
// gives an empty image and no log line.
void CheckResourcesInChild()
{
  wxImage ok = CImageTools::LoadImageFromResources(L"images/ok.png");
  ASSERT_TRUE(ok.IsOk());
  EXPECT_EQ(wxSize(3, 2), ok.GetSize());
  EXPECT_EQ(30, ok.GetBlue(2, 1));
  EXPECT_FALSE(CImageTools::LoadImageFromResources(L"broken.png").IsOk());
  EXPECT_FALSE(CImageTools::LoadImageFromResources(L"missing.png").IsOk());
  EXPECT_TRUE(testing_seams::LogLines().empty());
}
}  // namespace

TEST(ImageToolsResources, LoadsPngsFromTheArchive)
{
  // The run that finds the variable set does the checks and returns. Without the return it would
  // go on to start yet another run of this same test.
  if (getenv("PLUMETRA_RESOURCE_CHILD"))
  {
    CheckResourcesInChild();
    return;
  }
  // A blank (and a non-ASCII letter) in the folder name needs the path encoding.
  RunInFolderWithResources(L" x", WriteResourceArchive, "PLUMETRA_RESOURCE_CHILD", "ImageToolsResources.LoadsPngsFromTheArchive");
}
