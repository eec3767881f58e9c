#include <gtest/gtest.h>

#include "manager/BitmapTiling.h"

namespace
{
// "S@x,y" start, "C@x,y" a whole centre tile, "C@x,y:w" a cut piece w wide,
// "E@x,y" end.
std::string Describe(const std::vector<PanelTile>& tiles, const wxSize& centre)
{
  std::string text;
  for (const PanelTile& tile : tiles)
  {
    if (!text.empty())
      text += " ";
    text += tile.image == PanelTile::START ? "S" : tile.image == PanelTile::END ? "E" : "C";
    text += "@" + std::to_string(tile.at.x) + "," + std::to_string(tile.at.y);
    if (tile.image == PanelTile::CENTER && tile.part != centre)
      text += ":" + std::to_string(tile.part.x) + "x" + std::to_string(tile.part.y);
  }
  return text;
}

struct TileRow
{
  const char* name;
  bool vertical;
  wxSize panel, start, centre, end;
  const char* expected;
};

const TileRow c_Rows[] = {
    {"EndMeetsTheLastTile", false, {100, 32}, {10, 32}, {20, 32}, {10, 32},
     "S@0,0 C@10,0 C@30,0 C@50,0 C@70,0 E@90,0"},
    {"EndDrawnOverTheLastTile", false, {100, 32}, {10, 32}, {30, 32}, {10, 32}, "S@0,0 C@10,0 C@40,0 C@70,0 E@90,0"},
    // The piece cut at 82 is as wide as a whole tile.
    {"CutPieceFillsTheGap", false, {100, 32}, {10, 32}, {8, 32}, {10, 32},
     "S@0,0 C@10,0 C@18,0 C@26,0 C@34,0 C@42,0 C@50,0 C@58,0 C@66,0 C@74,0 C@82,0 E@90,0"},
    {"VerticalCentreOnlyRunsPastTheBottom", true, {20, 100}, {0, 0}, {20, 30}, {0, 0}, "C@0,0 C@0,30 C@0,60 C@0,90"},
    {"VerticalEndAtTheBottom", true, {20, 100}, {20, 10}, {20, 30}, {20, 10}, "S@0,0 C@0,10 C@0,40 C@0,70 E@0,90"},
    {"MissingEndsTileToTheEdge", false, {50, 32}, {0, 0}, {20, 32}, {0, 0}, "C@0,0 C@20,0 C@40,0"},
    // An empty centre would never advance: the middle keeps the background.
    {"EmptyCentreDrawsNoTiles", false, {100, 32}, {10, 32}, {0, 0}, {10, 32}, "S@0,0 E@90,0"},
    {"ZeroWideCentreDrawsNoTiles", false, {100, 32}, {10, 32}, {0, 32}, {10, 32}, "S@0,0 E@90,0"},
    {"ZeroHighVerticalCentreDrawsNoTiles", true, {20, 100}, {0, 0}, {20, 0}, {0, 0}, ""},
    // An end wider than the centre: the cut piece, as high as the end,
    // stays inside the centre image instead of reaching 28 wide.
    {"CutPieceStaysInsideTheCentre", false, {100, 32}, {10, 32}, {4, 20}, {30, 16},
     "S@0,0 C@10,0 C@14,0 C@18,0 C@22,0 C@26,0 C@30,0 C@34,0 C@38,0 C@42,0:4x16 E@70,0"},
};

class PanelTiles : public testing::TestWithParam<TileRow>
{
};
}  // namespace

TEST_P(PanelTiles, LandWhereTheImagesBelong)
{
  const TileRow& row = GetParam();
  EXPECT_EQ(row.expected, Describe(LayoutPanelTiles(row.vertical, row.panel, row.start, row.centre, row.end),
                                   row.centre));
}

INSTANTIATE_TEST_SUITE_P(Examples, PanelTiles, testing::ValuesIn(c_Rows),
                         [](const testing::TestParamInfo<TileRow>& info) { return std::string(info.param.name); });
