/*
 * Checks the CUtil functions that do arithmetic on screen positions and rectangles, and two that
 * work on path text. Apart from the scaling checks, the tests are tables: a loop passes each row
 * to the function and names the row with SCOPED_TRACE, so a failure tells which case broke.
 * Displays, areas and occupied rectangles are handed in as arguments, so the results do not depend
 * on the screens of the machine.
 */
#include <gtest/gtest.h>

#include "common/TestSeams.h"
#include "util/Util.h"

TEST(UtilScreen, ScalingFollowsTheWindowScale)
{
  EXPECT_EQ(wxPoint(30, 31), CUtil::GetScaledPosition(wxPoint(30, 31), 100, true));

  // True divides the scale out, false applies it, and fractions are dropped: 31 * 100 / 150 is
  // 20.67 and gives 20.
  EXPECT_EQ(wxPoint(20, 20), CUtil::GetScaledPosition(wxPoint(30, 31), 150, true));
  EXPECT_EQ(wxPoint(30, 30), CUtil::GetScaledPosition(wxPoint(20, 20), 150, false));
  // The width is 149, not 150, which fits scaling the inclusive corners: right edge 119 becomes
  // 178, and 178 - 30 + 1 = 149. Bottom edge 70 becomes 105, so the height is 76.
  EXPECT_EQ(wxRect(30, 30, 149, 76), CUtil::GetScaledRect(wxRect(20, 20, 100, 51), 150, false));

  // A broken scale from a settings file must not divide by zero.
  EXPECT_EQ(wxPoint(7, 8), CUtil::GetScaledPosition(wxPoint(7, 8), 0, true));
}

TEST(UtilScreen, RectanglesAreMovedOntoTheNearestDisplay)
{
  const std::vector<wxRect> single = {wxRect(0, 0, 1440, 900)};
  const std::vector<wxRect> pair = {wxRect(0, 0, 1440, 900), wxRect(1440, 0, 1280, 1024)};
  // A rectangle moves only as far as needed to show the required 100 by 100 pixels, or its own
  // size if smaller. On the 1440 wide display x ends at 1439 - 100 = 1339, and a 50 wide one at
  // 1439 - 50 = 1389. With two displays the shorter move wins: 3000 to 2619 on the second, not to
  // 1339 on the first.
  const struct
  {
    const char* name;
    wxRect rect;
    std::vector<wxRect> displays;
    wxPoint expected;
  } rows[] = {
      {"far right moves just enough", wxRect(5000, 100, 300, 200), single, wxPoint(1339, 100)},
      {"visible enough stays", wxRect(1200, 700, 300, 200), single, wxPoint(1200, 700)},
      {"one pixel short moves up", wxRect(1300, 800, 300, 200), single, wxPoint(1300, 799)},
      {"too high moves down", wxRect(100, -500, 300, 200), single, wxPoint(100, -100)},
      {"too far left moves right", wxRect(-900, 10, 300, 200), single, wxPoint(-200, 10)},
      {"below and right", wxRect(2000, 2000, 300, 200), single, wxPoint(1339, 799)},
      {"a million away stays", wxRect(3000000, 0, 300, 200), single, wxPoint(3000000, 0)},
      {"second display needs less", wxRect(3000, 100, 300, 200), pair, wxPoint(2619, 100)},
      {"small rectangle needs only itself", wxRect(1500, 10, 50, 40), single, wxPoint(1389, 10)},
      {"no display keeps it", wxRect(5000, 5000, 10, 10), {}, wxPoint(5000, 5000)},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, CUtil::MapRectangleToDisplays(row.rect, 100, 100, row.displays));
  }
}

TEST(UtilScreen, AFreeSpotIsTheNearestPlaceInTheAreaThatCoversNothing)
{
  const wxRect area(0, 25, 1600, 975);
  const wxSize tile(100, 50);
  // Lies outside the area, so it cannot be mistaken for a real result.
  const wxPoint untouched(-7, -7);
  // A column of three windows down the middle, the last to the area's bottom.
  const std::vector<wxRect> column = {wxRect(700, 100, 200, 300), wxRect(650, 400, 300, 200),
                                      wxRect(700, 600, 200, 400)};
  // Straight-line distance decides. Beside the column, (600, 350) is 150 across and 125 up, about
  // 195 away, and beats the 200 needed to pass the widest window at x 550. Three other notches are
  // equally far, so this row also pins that left and upper win a tie.
  const struct
  {
    const char* name;
    wxSize size;
    std::vector<wxRect> taken;
    wxPoint wanted;
    wxPoint expected;  // `untouched`: no spot
  } rows[] = {
      {"nothing in the way", tile, {}, wxPoint(700, 400), wxPoint(700, 400)},
      {"wanted past the area's corner", tile, {}, wxPoint(1580, 990), wxPoint(1500, 950)},
      {"a window only touching is no obstacle", tile, {wxRect(600, 300, 100, 100)}, wxPoint(700, 300),
       wxPoint(700, 300)},
      {"covered: the nearest side wins", tile, {wxRect(600, 300, 400, 300)}, wxPoint(700, 400),
       wxPoint(700, 250)},
      {"the nearest notch beside a column", tile, column, wxPoint(750, 475), wxPoint(600, 350)},
      {"left before right on a tie", tile, {wxRect(500, 100, 200, 800)}, wxPoint(550, 400), wxPoint(400, 400)},
      {"the corner two windows leave", wxSize(100, 100), {wxRect(0, 25, 500, 975), wxRect(500, 25, 1100, 400)},
       wxPoint(200, 200), wxPoint(500, 425)},
      {"just the room left at the bottom", tile, {wxRect(0, 25, 1600, 925)}, wxPoint(10, 10), wxPoint(10, 950)},
      {"one pixel short of room", tile, {wxRect(0, 25, 1600, 926)}, wxPoint(10, 10), untouched},
      {"larger than the area", wxSize(1601, 10), {}, wxPoint(0, 25), untouched},
      {"an empty size", wxSize(0, 50), {}, wxPoint(0, 25), untouched},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    wxPoint spot = untouched;
    // A false result must also leave the caller's point as it was, which the next line checks.
    EXPECT_EQ(row.expected != untouched, CUtil::FindFreeSpot(row.size, area, row.taken, row.wanted, spot));
    EXPECT_EQ(row.expected, spot);
  }
}

TEST(UtilScreen, PathTexts)
{
  // In the mixed row the extracted path ends at the last backslash although a slash follows it. A
  // separator is added even to empty text, but not doubled after an existing one.
  const struct
  {
    const wchar_t* path;
    const wchar_t* extracted;
    const wchar_t* withSeparator;
  } rows[] = {
      {L"/a/b/c.txt", L"/a/b/", L"/a/b/c.txt/"},
      {L"c.txt", L"", L"c.txt/"},
      {L"/a/b/", L"/a/b/", L"/a/b/"},
      {L"C:\\dir/x\\y/z", L"C:\\dir/x\\", L"C:\\dir/x\\y/z/"},
      {L"", L"", L"/"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.path).utf8_str().data());
    EXPECT_EQ(row.extracted, CUtil::ExtractPath(row.path));
    wxString path = row.path;
    CUtil::AddPathSeparator(path);
    EXPECT_EQ(row.withSeparator, path);
  }
}
