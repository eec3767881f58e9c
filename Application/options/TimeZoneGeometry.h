// CTimeZoneGeometry: the window-free arithmetic of the time-zone world map:
// where a place lands on the map picture, which city a press picks, how far
// the zoomed view may be moved, which region band lies under the pointer,
// and the city list read from libical's zone table. Static helpers without
// state; any thread. The map picture generator (tools/worldmap) projects
// with the same functions, so the drawn land and the cities agree.
//
// W and H are the width and height of the full-resolution world map in
// pixels; every size derived from them uses integer division (W/3, 2W/3 is
// (2·W)/3). The map is cut from a Miller cylindrical projection shifted 30
// pixels to the left and 64 pixels down: its rows reach from about 79° N to
// about 65° S, so places farther south (Antarctica) fall below row H.
#pragma once

#include <string>
#include <vector>

typedef struct _icaltimezone icaltimezone;

struct TimeZoneMapPoint
{
  int x = 0;
  int y = 0;
};

inline bool operator==(const TimeZoneMapPoint& a, const TimeZoneMapPoint& b)
{
  return a.x == b.x && a.y == b.y;
}

// One zone of libical's table; `zone` is borrowed from libical's table,
// which lives until the program ends, and is never freed by its holder.
struct TimeZonePlace
{
  std::string name;  // location name, UTF-8
  double latitude = 0;  // degrees, north positive
  double longitude = 0;  // degrees, east positive
  icaltimezone* zone = nullptr;
};

class CTimeZoneGeometry
{
 public:
  // Alpha above this marks a band pixel as part of its region.
  static const int c_BandAlphaThreshold = 10;

  // The map pixel of a place. The column is wrapped into 0 … W−1 (+180°
  // and −180° give the same column); the row is not limited. A map without
  // size gives (0, 0); a latitude beyond ±90° counts as the pole.
  static TimeZoneMapPoint Project(double latitude, double longitude, int width, int height);
  // The same position before truncation and wrapping (columns −30 … W−30),
  // for drawing the land. A map without size gives (0, 0).
  static void ProjectExact(double latitude, double longitude, int width, int height, double& x, double& y);
  // The place at a map position (pixel units, fractions allowed): the
  // inverse of Project before its truncation, for the picture generator.
  // The longitude is wrapped into −180 … 180.
  static void Unproject(double x, double y, int width, int height, double& latitude, double& longitude);

  // Index of the city with the smallest squared distance to the point; on
  // equal distances the earlier one. −1 for an empty list.
  static int NearestCity(const std::vector<TimeZoneMapPoint>& cities, TimeZoneMapPoint point);

  // The offset limited to 0 … 2W/3 and 0 … 2H/3.
  static TimeZoneMapPoint ClampOffset(TimeZoneMapPoint offset, int width, int height);
  // The clamped offset that centres the map point in the zoomed view.
  static TimeZoneMapPoint ZoomOffset(TimeZoneMapPoint mapPoint, int width, int height);
  // The map pixel that a control pixel stands for: 1:1 plus the offset when
  // zoomed, three times the control pixel in the overview.
  static TimeZoneMapPoint MapPoint(TimeZoneMapPoint control, bool zoomed, TimeZoneMapPoint offset);
  // The pixel of a band (one-third scale) under a control pixel.
  static TimeZoneMapPoint BandPoint(TimeZoneMapPoint control, bool zoomed, TimeZoneMapPoint offset);

  // The first band i whose alpha at (point.x, point.y + i·bandHeight) is
  // above the threshold, in a stack of bands `imageWidth` wide and
  // `imageHeight` high. −1 when none is, when the point lies outside a band,
  // when there is no alpha plane, or when the band height is below 1 (no
  // world map: without this the search would never end).
  static int FindBand(const unsigned char* alpha, int imageWidth, int imageHeight, int bandHeight,
                      TimeZoneMapPoint point);

  // Every zone of libical's built-in table in table order (a zone without a
  // location gets an empty name). Empty when libical has no table.
  static std::vector<TimeZonePlace> BuiltinPlaces();

  CTimeZoneGeometry() = delete;
};
