// The time-zone map's arithmetic without a window: projection, the nearest
// city, zoom clamping, the band under the pointer and the city list; and
// the generated pictures against it.
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "options/TimeZoneGeometry.h"

namespace
{
// Tests CTimeZoneGeometry first with tables of worked numbers and a tiny alpha plane built in
// memory, then with the real pictures. Two scales meet throughout: the map of 1800 x 900 pixels,
// and the bands and the unzoomed view at one third of that, 600 x 300. The picture tests chain the
// functions the earlier tests check singly: a place from BuiltinPlaces goes through Project, its
// pixel is divided by three, and FindBand looks it up in the stacked bands. A wrong projection
// therefore shows up in the picture tests as well.
const int c_MapWidth = 1800;
const int c_MapHeight = 900;

struct ProjectionRow
{
  const char* name;
  double latitude, longitude;
  int width, height;
  TimeZoneMapPoint expected;
};

// Expected values follow the map's formula by hand: the equator lands on
// row c_MapHeight/2 + 64, the column is shifted 30 pixels left and wrapped.
const ProjectionRow c_Projections[] = {
    {"equator and prime meridian", 0, 0, c_MapWidth, c_MapHeight, {870, 514}},
    {"Berlin", 52.516389, 13.366667, c_MapWidth, c_MapHeight, {936, 224}},
    {"east of the date line wraps", 1.871111, -157.344722, c_MapWidth, c_MapHeight, {83, 504}},
    {"+180 gives the column of -180", 0, 180, c_MapWidth, c_MapHeight, {1770, 514}},
    {"-180", 0, -180, c_MapWidth, c_MapHeight, {1770, 514}},
    {"the pole lies above the map", 90, 0, c_MapWidth, c_MapHeight, {870, -145}},
    {"Antarctica lies below the map", -77.833333, 166.6, c_MapWidth, c_MapHeight, {1703, 1014}},
    {"a latitude past the pole counts as the pole", 123, 0, c_MapWidth, c_MapHeight, {870, -145}},
    {"a small map", 52.516389, 13.366667, 300, 150, {131, 90}},
    {"no map: no division by its size", 52.5, 13.4, 0, 0, {0, 0}},
};

// Berlin's column is (13.366667 + 180) * 1800 / 360 = 966.8, less 30, cut to 936. On the map 300
// wide it is 161.1 - 30, cut to 131: the shift of 30 pixels does not shrink with the map, and
// neither does the 64 added to the equator's row.
TEST(TimeZoneGeometry, ProjectsPlacesOntoTheMap)
{
  for (const ProjectionRow& row : c_Projections)
  {
    SCOPED_TRACE(row.name);
    const TimeZoneMapPoint got = CTimeZoneGeometry::Project(row.latitude, row.longitude, row.width, row.height);
    EXPECT_EQ(row.expected.x, got.x);
    EXPECT_EQ(row.expected.y, got.y);
  }
}

TEST(TimeZoneGeometry, UnprojectedPixelCentresProjectBackOntoTheirPixel)
{
  // The picture generator draws each pixel from the place at its centre.
  for (int y : {0, 37, 224, 514, 899})
    for (int x : {0, 29, 30, 870, 1769, 1770, 1799})
    {
      SCOPED_TRACE(testing::Message() << x << "," << y);
      double latitude = 0, longitude = 0;
      // The half pixel aims at the centre, so a small rounding error on the way back cannot tip
      // the result into the neighbouring pixel.
      CTimeZoneGeometry::Unproject(x + 0.5, y + 0.5, c_MapWidth, c_MapHeight, latitude, longitude);
      // Longitude must come back wrapped. The centre of column 1770 gives (1770.5 + 30) / 5 - 180
      // = 180.1 degrees, which has to be reported as -179.9; column 1769 is the last one before
      // that seam.
      EXPECT_LE(-180, longitude);
      EXPECT_GE(180, longitude);
      const TimeZoneMapPoint back = CTimeZoneGeometry::Project(latitude, longitude, c_MapWidth, c_MapHeight);
      EXPECT_EQ(x, back.x);
      EXPECT_EQ(y, back.y);
    }
}

struct NearestRow
{
  const char* name;
  std::vector<TimeZoneMapPoint> cities;
  TimeZoneMapPoint press;
  // Index into cities, or -1 when there is no city to pick.
  int expected;
};

TEST(TimeZoneGeometry, PicksTheNearestCity)
{
  // The press at (1000, 890) is nearest to the third city: 700 across and 90 down, against 600
  // across and 770 down to the second. Both axes have to count, since by columns alone the second
  // would win.
  const std::vector<TimeZoneMapPoint> three = {{100, 100}, {400, 120}, {1700, 800}};
  const NearestRow rows[] = {
      {"on a city", three, {400, 120}, 1},
      {"closer to the first", three, {200, 100}, 0},
      {"far out in an ocean still picks one", three, {1000, 890}, 2},
      {"equal distances: the earlier city", {{10, 10}, {30, 10}}, {20, 10}, 0},
      {"the same place twice: the earlier city", {{5, 5}, {50, 50}, {50, 50}}, {50, 50}, 1},
      {"no cities", {}, {20, 10}, -1},
  };
  for (const NearestRow& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.expected, CTimeZoneGeometry::NearestCity(row.cities, row.press));
  }
}

struct ZoomRow
{
  const char* name;
  TimeZoneMapPoint mapPoint;
  TimeZoneMapPoint expected;
};

// The zoomed view shows 600 x 300 map pixels, so centring subtracts 300 and 150: Berlin's (936,
// 224) gives (636, 74). The result is held within 0..1200 and 0..600, where the view still lies
// wholly on the map; (1790, 890) would give (1490, 740) and is cut to (1200, 600).
TEST(TimeZoneGeometry, ZoomCentresThePointUntilAnEdgeIsReached)
{
  const ZoomRow rows[] = {
      {"middle", {900, 450}, {600, 300}},
      {"Berlin", {936, 224}, {636, 74}},
      {"near the left and top edges", {120, 40}, {0, 0}},
      {"near the right and bottom edges", {1790, 890}, {1200, 600}},
      {"exactly at the largest offset", {1500, 750}, {1200, 600}},
  };
  for (const ZoomRow& row : rows)
  {
    SCOPED_TRACE(row.name);
    const TimeZoneMapPoint got = CTimeZoneGeometry::ZoomOffset(row.mapPoint, c_MapWidth, c_MapHeight);
    EXPECT_EQ(row.expected.x, got.x);
    EXPECT_EQ(row.expected.y, got.y);
  }
  // The same limits apply to an offset that does not come from a centred point, each axis on its
  // own.
  const TimeZoneMapPoint dragged = CTimeZoneGeometry::ClampOffset({-40, 2000}, c_MapWidth, c_MapHeight);
  EXPECT_EQ(0, dragged.x);
  EXPECT_EQ(600, dragged.y);
  // With no map there is nothing to scroll over, so any offset becomes zero.
  const TimeZoneMapPoint noMap = CTimeZoneGeometry::ClampOffset({40, 20}, 0, 0);
  EXPECT_EQ(0, noMap.x);
  EXPECT_EQ(0, noMap.y);
}

TEST(TimeZoneGeometry, ControlPixelsStandForMapAndBandPixels)
{
  const TimeZoneMapPoint offset{636, 74};
  // Unzoomed, one control pixel covers three map pixels each way, and it is already a band pixel.
  // Zoomed, it is one map pixel past the offset, (646, 94), and the band pixel is a third of that,
  // rounded down: (215, 31). The extra parentheses keep the macro from splitting its arguments at
  // the commas inside the braces.
  EXPECT_EQ((TimeZoneMapPoint{30, 60}), CTimeZoneGeometry::MapPoint({10, 20}, false, offset));
  EXPECT_EQ((TimeZoneMapPoint{646, 94}), CTimeZoneGeometry::MapPoint({10, 20}, true, offset));
  EXPECT_EQ((TimeZoneMapPoint{10, 20}), CTimeZoneGeometry::BandPoint({10, 20}, false, offset));
  EXPECT_EQ((TimeZoneMapPoint{215, 31}), CTimeZoneGeometry::BandPoint({10, 20}, true, offset));
}

// A stack of three bands, 4 wide and 2 high, with one region pixel each.
class BandStack : public testing::Test
{
 protected:
  static const int c_Width = 4, c_BandHeight = 2;
  std::vector<unsigned char> m_Alpha = std::vector<unsigned char>(c_Width * c_BandHeight * 3, 0);
  // The point is relative to its band; the bands follow each other downwards in one plane. Set(2,
  // 0, 0, ...) writes index (2 * 2 + 0) * 4 + 0 = 16.
  void Set(int band, int x, int y, unsigned char alpha) { m_Alpha[(band * c_BandHeight + y) * c_Width + x] = alpha; }
  // The defaults describe the whole stack; a test passes another band height or plane height to
  // misdescribe the same 24 bytes.
  int Find(TimeZoneMapPoint point, int bandHeight = c_BandHeight, int height = c_BandHeight * 3)
  {
    return CTimeZoneGeometry::FindBand(m_Alpha.data(), c_Width, height, bandHeight, point);
  }
};

TEST_F(BandStack, FindsTheFirstBandWhoseRegionIsUnderThePoint)
{
  Set(1, 2, 1, 200);
  Set(2, 2, 1, 200);
  // The two values on either side of the threshold: a pixel belongs to a region only when its
  // alpha is above 10.
  Set(2, 0, 0, 11);
  Set(0, 3, 0, 10);
  EXPECT_EQ(1, Find({2, 1})) << "the earlier of two bands";
  EXPECT_EQ(2, Find({0, 0})) << "alpha 11 is inside";
  EXPECT_EQ(-1, Find({3, 0})) << "alpha 10 is outside";
  EXPECT_EQ(-1, Find({1, 1})) << "no region";
}

TEST_F(BandStack, LooksAtNothingOutsideTheBands)
{
  Set(0, 0, 0, 255);
  EXPECT_EQ(-1, Find({-1, 0}));
  EXPECT_EQ(-1, Find({4, 0}));
  EXPECT_EQ(-1, Find({0, 2})) << "below the first band is another band's row";
  EXPECT_EQ(-1, CTimeZoneGeometry::FindBand(nullptr, c_Width, 6, c_BandHeight, {0, 0})) << "no alpha plane";
  // This pixel is in row 5, at index 21, while a plane 5 rows high ends after index 19. Only the
  // two whole bands may be searched.
  Set(2, 1, 1, 255);
  EXPECT_EQ(-1, Find({1, 1}, c_BandHeight, 5)) << "a cut-off last band is not read past its end";
}

TEST_F(BandStack, WithoutAWorldMapTheSearchEnds)
{
  // c_MapHeight/3 = 0 when the world map is missing: every band would start at row 0
  // and the search would never end.
  Set(0, 0, 0, 255);
  EXPECT_EQ(-1, Find({0, 0}, 0));
  EXPECT_EQ(-1, Find({0, 0}, -3));
}

TEST(TimeZoneGeometry, CitiesAreTheZonesOfTheSystemTable)
{
  // libical reads the tz database's zone.tab: one city per zone line.
  std::ifstream table("/usr/share/zoneinfo/zone.tab");
  // Stops here if the table cannot be opened, as a count of zero zones would say nothing about the
  // list.
  ASSERT_TRUE(table.good());
  size_t zones = 0;
  for (std::string line; std::getline(table, line);)
    zones += !line.empty() && line[0] != '#';

  const std::vector<TimeZonePlace> places = CTimeZoneGeometry::BuiltinPlaces();
  EXPECT_EQ(zones, places.size());
  // Points into places, which stays unchanged until the test ends.
  const TimeZonePlace* berlin = nullptr;
  for (const TimeZonePlace& place : places)
  {
    EXPECT_FALSE(place.name.empty());
    EXPECT_NE(nullptr, place.zone);
    if (place.name == "Europe/Berlin")
      berlin = &place;
  }
  ASSERT_NE(nullptr, berlin);
  // zone.tab gives +5230+01322 (degrees and minutes, 52°30' N 13°22' E).
  EXPECT_NEAR(52.5, berlin->latitude, 0.02);
  // 22 minutes are 0.367 degrees; the tolerance covers the rounding to 13.37.
  EXPECT_NEAR(13.37, berlin->longitude, 0.02);
}

// The pictures the build generated: the map's size, the bands' size and
// that the region under a city is the region of its own UTC offset.
class WorldMapPictures : public testing::Test
{
 protected:
  void SetUp() override
  {
    // The PNG handler must be registered before the first LoadFile. A failed assertion in SetUp
    // keeps the test body from running on missing pictures.
    wxInitAllImageHandlers();
    m_Map.LoadFile(wxString(PLUMETRA_WORLDMAP_DIR) + L"/worldmap.png", wxBITMAP_TYPE_PNG);
    m_Bands.LoadFile(wxString(PLUMETRA_WORLDMAP_DIR) + L"/timezones.png", wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(m_Map.IsOk() && m_Bands.IsOk()) << PLUMETRA_WORLDMAP_DIR;
    for (const TimeZonePlace& place : CTimeZoneGeometry::BuiltinPlaces())
      m_Places[place.name] = place;
  }

  // Gives the index of the band whose region covers the city, or -1 if none does. The projection
  // uses the full map and the lookup a third of it, so a city at (936, 224) is sought at (312, 74)
  // in every band. An unknown name throws from at().
  int BandOf(const std::string& name)
  {
    const TimeZonePlace& place = m_Places.at(name);
    const TimeZoneMapPoint at =
        CTimeZoneGeometry::Project(place.latitude, place.longitude, m_Map.GetWidth(), m_Map.GetHeight());
    return CTimeZoneGeometry::FindBand(m_Bands.GetAlpha(), m_Bands.GetWidth(), m_Bands.GetHeight(),
                                       m_Map.GetHeight() / 3, {at.x / 3, at.y / 3});
  }

  wxImage m_Map, m_Bands;
  std::map<std::string, TimeZonePlace> m_Places;
};

TEST_F(WorldMapPictures, BandsAreThirdsOfTheMap)
{
  EXPECT_EQ(c_MapWidth, m_Map.GetWidth());
  EXPECT_EQ(c_MapHeight, m_Map.GetHeight());
  EXPECT_EQ(c_MapWidth / 3, m_Bands.GetWidth());
  // A remainder would mean a cut-off last band, which FindBand does not search.
  EXPECT_EQ(0, m_Bands.GetHeight() % (c_MapHeight / 3));
  EXPECT_LE(30, m_Bands.GetHeight() / (c_MapHeight / 3)) << "about one band per whole and half hour of offset";
  // FindBand reads nothing but the alpha plane; without one it finds no region anywhere.
  ASSERT_TRUE(m_Bands.HasAlpha());
}

TEST_F(WorldMapPictures, CitiesOfOneOffsetShareTheirBand)
{
  // Inland cities, so the city's own pixel is land at one-third scale.
  std::map<std::string, int> band;
  for (const char* name : {"Europe/Berlin", "Europe/Paris", "Europe/Prague", "Europe/London", "Europe/Bucharest",
                           "America/Chicago", "Asia/Kolkata", "Asia/Kathmandu"})
  {
    band[name] = BandOf(name);
    // Needed before the comparisons below: cities that all missed would share -1 and pass as
    // equal.
    EXPECT_LE(0, band[name]) << name << " lies in no region";
  }
  EXPECT_EQ(band["Europe/Berlin"], band["Europe/Paris"]);
  EXPECT_EQ(band["Europe/Berlin"], band["Europe/Prague"]);
  // Bands run from the smallest offset down.
  EXPECT_LT(band["America/Chicago"], band["Europe/London"]);
  EXPECT_LT(band["Europe/London"], band["Europe/Berlin"]);
  EXPECT_LT(band["Europe/Berlin"], band["Europe/Bucharest"]);
  EXPECT_LT(band["Europe/Bucharest"], band["Asia/Kolkata"]);
  EXPECT_LT(band["Asia/Kolkata"], band["Asia/Kathmandu"]) << "+5:30 and +5:45 are bands of their own";
}
}  // namespace
