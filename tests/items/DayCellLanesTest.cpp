// The rule by which a row of day cells holds its event boxes: lanes of at
// least a line of text, the ones that do not fit counted per day, and the
// room the day's number keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "items/DayCellLanes.h"

namespace
{
using day_cell_lanes::LaneFit;
using day_cell_lanes::Span;

struct FitCase
{
  const char* name;
  int height, lanes, maxHeight, lineHeight;
  int laneHeight, boxLanes, markLane;
};

class DayCellLaneFit : public testing::TestWithParam<FitCase>
{
};

// Busy days were 2-3 pixel strips without their titles: a share below a
// line of text showed no text at all.
TEST_P(DayCellLaneFit, LanesAreALineHighOrCounted)
{
  const FitCase& c = GetParam();
  const LaneFit fit = day_cell_lanes::FitLanes(c.height, c.lanes, c.maxHeight, c.lineHeight);
  EXPECT_EQ(c.laneHeight, fit.laneHeight);
  EXPECT_EQ(c.boxLanes, fit.boxLanes);
  EXPECT_EQ(c.markLane, fit.markLane);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DayCellLaneFit,
    testing::Values(
        // The default skins' large calendar as it was: 32 pixels below the
        // number, boxes at most 15 high, a line of 15.
        FitCase{"TwoFitUnderTheMaximum", 32, 2, 15, 15, 15, 2, 0},
        FitCase{"TenShowOneAndTheMark", 32, 10, 15, 15, 15, 1, 2},
        FitCase{"ThreeLinesOfRoomShowTwoAndTheMark", 45, 10, 15, 15, 15, 2, 3},
        // As it is: 40 pixels below the number, a line of 13.
        FitCase{"ThreeLanesUnderTheNumber", 40, 3, 15, 13, 13, 3, 0},
        // A maximum below a line would squeeze even a lone box.
        FitCase{"AMaximumBelowALineGrowsToALine", 32, 1, 13, 15, 15, 1, 0},
        FitCase{"TwoLanesOfALineUnderALowMaximum", 32, 2, 13, 15, 15, 2, 0},
        // Without a maximum the fitting lanes share the room.
        FitCase{"FittingLanesShareTheRoom", 40, 5, 0, 15, 20, 1, 2},
        FitCase{"RoomForOneLineShowsOnlyTheMark", 20, 3, 0, 15, 20, 0, 1},
        FitCase{"LessThanALineShowsNothing", 12, 3, 0, 15, 0, 0, 0},
        FitCase{"NoHeightShowsNothing", 0, 2, 0, 15, 0, 0, 0},
        FitCase{"NoLanesCountAsOne", 30, 0, 0, 15, 30, 1, 0},
        // Boxes without text keep the shares the boxes always had.
        FitCase{"WithoutTextEveryLaneShares", 35, 10, 13, 0, 3, 10, 0},
        FitCase{"WithoutTextThinnerThanAPixelShowsNothing", 5, 10, 0, 0, 0, 0, 0}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(DayCellLanes, EachDayCountsTheBoxesLeftOut)
{
  // Lane 1 shows boxes, lane 2 holds the marks: boxes in lanes 2 and 3
  // are left out, and counted on every day of the row they cover.
  const LaneFit fit{15, 1, 2};
  const std::vector<Span> spans = {
      {0, 0, 1},   // shown
      {0, 0, 2},   // left out, on its day
      {0, 2, 3},   // left out, over three days
      {5, 9, 2},   // runs past the row's end
      {-1, 0, 2},  // began before the row
      {4, 4, 1},   // shown
  };
  EXPECT_EQ((std::vector<int>{3, 1, 1, 0, 0, 1, 1}), day_cell_lanes::MorePerDay(spans, fit, 7));
  // When every lane shows boxes, no day holds more.
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0, 0, 0}), day_cell_lanes::MorePerDay(spans, LaneFit{15, 3, 0}, 7));
}

// A day of three items in a week with a busier day showed two and "+1":
// the mark took the room of the box it counted.
TEST(DayCellLanes, ALoneBoxLeftOutTakesTheMarkLane)
{
  const LaneFit fit{13, 2, 3};
  const std::vector<Span> spans = {
      {0, 0, 3},  // alone on its day: shown
      {1, 1, 3},  // two left out on the day: counted
      {1, 1, 4},
      {2, 4, 3},  // alone on two of its three days: counted
      {4, 4, 4},
      {5, 6, 3},  // alone on both its days: shown
      {6, 6, 1},  // in a box lane already
  };
  EXPECT_EQ((std::vector<bool>{true, false, false, false, false, true, false}),
            day_cell_lanes::BoxesInMarkLane(spans, fit, 7));
  EXPECT_EQ(std::vector<bool>(spans.size(), false), day_cell_lanes::BoxesInMarkLane(spans, LaneFit{13, 4, 0}, 7));
}

TEST(DayCellLanes, BoxesGoBesideTheDaysNumber)
{
  struct Case
  {
    const char* name;
    wxRect area, number, room;
  };
  const Case cases[] = {
      // The default skins: margins leave 16 pixels above the area, the
      // number is 19 high.
      {"below a number at the top", {1, 16, 52, 35}, {16, 0, 22, 19}, {1, 19, 52, 32}},
      {"above a number at the bottom", {0, 0, 50, 50}, {10, 40, 20, 10}, {0, 0, 50, 40}},
      {"a number above the area", {0, 20, 50, 30}, {0, 0, 20, 15}, {0, 20, 50, 30}},
      {"no number", {0, 20, 50, 30}, {}, {0, 20, 50, 30}},
      {"a number filling the area", {0, 0, 50, 20}, {0, 0, 50, 20}, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.room, day_cell_lanes::BesideNumber(c.area, c.number));
  }
}
}  // namespace
