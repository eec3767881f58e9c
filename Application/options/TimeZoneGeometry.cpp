/*
 * Converts between degrees, pixels of the full-size world map and pixels of the one-third-size
 * control. Project puts places on the map grid, MapPoint puts a press on the same grid, and
 * NearestCity compares the two. ZoomOffset and ClampOffset keep the zoomed view inside the map,
 * while BandPoint and FindBand look up the region under the pointer. Projection and inverse share
 * the constants below, so changing one moves both directions together.
 */
#include "options/TimeZoneGeometry.h"

#include <algorithm>
#include <cmath>

#include <libical/ical.h>

namespace
{
// The projection's constants are truncated values of π, π/4 and π/2 as the
// map pictures were drawn with them; the full-precision constants would move
// cities by a pixel here and there.
const double c_Pi = 3.141592;
const double c_QuarterPi = 0.785398;
const double c_HalfPi = 1.570796;
const double c_MillerScale = 1.25;
const double c_MillerFactor = 0.4;
const int c_ShiftLeft = 30;
const int c_ShiftDown = 64;

// The quotient by −π turns Miller's upward axis into rows that grow southwards. At the equator the
// logarithm is about 0, which gives row height/2 + 64.
double MillerRow(double latitude, int height)
{
  // At the pole the tangent's angle is 0.4 · 90° + 45° = 81°, still finite. Past 112.5° the
  // tangent would turn negative and its logarithm NaN.
  latitude = std::clamp(latitude, -90.0, 90.0);
  const double miller = std::log(std::tan(latitude * c_Pi / 180 * c_MillerFactor + c_QuarterPi));
  return (miller * c_MillerScale - c_HalfPi) / -c_Pi * height + c_ShiftDown;
}

int WrapColumn(long long column, int width)
{
  // The remainder keeps the dividend's sign: −30 % 900 is −30, which becomes column 870.
  long long wrapped = column % width;
  return static_cast<int>(wrapped < 0 ? wrapped + width : wrapped);
}
}  // namespace

TimeZoneMapPoint CTimeZoneGeometry::Project(double latitude, double longitude, int width, int height)
{
  if (width < 1 || height < 1 || !std::isfinite(latitude) || !std::isfinite(longitude))
    return {};
  longitude = std::fmod(longitude, 360.0);
  // The added width keeps the value positive on maps wider than 60 pixels, so trunc rounds down
  // everywhere. With width 360 and longitude −170.5 it gives 339.5, hence 339; without it, −20.5
  // would become −20 and wrap to 340.
  const double column = std::trunc(width + (longitude + 180) / 360 * width - c_ShiftLeft);
  const double row = std::trunc(MillerRow(latitude, height));
  return {WrapColumn(static_cast<long long>(column), width), static_cast<int>(row)};
}

void CTimeZoneGeometry::ProjectExact(double latitude, double longitude, int width, int height, double& x,
                                     double& y)
{
  x = y = 0;
  if (width < 1 || height < 1 || !std::isfinite(latitude) || !std::isfinite(longitude))
    return;
  // The longitude is not reduced here: 540° lands one map width to the right of 180°.
  x = (longitude + 180) / 360 * width - c_ShiftLeft;
  y = MillerRow(latitude, height);
}

void CTimeZoneGeometry::Unproject(double x, double y, int width, int height, double& latitude, double& longitude)
{
  latitude = longitude = 0;
  if (width < 1 || height < 1)
    return;
  // After fmod the value lies within ±360, so one correction is enough. With width 360, x = 350
  // gives 200, which becomes −160.
  longitude = std::fmod((x + c_ShiftLeft) / width * 360 - 180, 360.0);
  if (longitude < -180)
    longitude += 360;
  else if (longitude > 180)
    longitude -= 360;
  const double miller = ((y - c_ShiftDown) / height * -c_Pi + c_HalfPi) / c_MillerScale;
  latitude = (std::atan(std::exp(miller)) - c_QuarterPi) / c_MillerFactor * 180 / c_Pi;
}

int CTimeZoneGeometry::NearestCity(const std::vector<TimeZoneMapPoint>& cities, TimeZoneMapPoint point)
{
  int best = -1;
  double bestDistance = 0;
  for (size_t i = 0; i < cities.size(); i++)
  {
    // The differences and their squares are taken as doubles because they could overflow an int.
    const double dx = static_cast<double>(point.x) - cities[i].x;
    const double dy = static_cast<double>(point.y) - cities[i].y;
    const double distance = dx * dx + dy * dy;
    if (best < 0 || distance < bestDistance)
    {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}

TimeZoneMapPoint CTimeZoneGeometry::ClampOffset(TimeZoneMapPoint offset, int width, int height)
{
  // The view is a third of the map wide: with width 900 the largest offset is 600, and the view
  // then ends at the map's right edge.
  const int maxX = std::max(0, 2 * width / 3);
  const int maxY = std::max(0, 2 * height / 3);
  return {std::clamp(offset.x, 0, maxX), std::clamp(offset.y, 0, maxY)};
}

TimeZoneMapPoint CTimeZoneGeometry::ZoomOffset(TimeZoneMapPoint mapPoint, int width, int height)
{
  // A sixth of the map is half the view. With width 900, x = 500 gives offset 350; x = 100 gives
  // −50, clamped to 0, so a point near the border is not centred.
  return ClampOffset({mapPoint.x - width / 6, mapPoint.y - height / 6}, width, height);
}

TimeZoneMapPoint CTimeZoneGeometry::MapPoint(TimeZoneMapPoint control, bool zoomed, TimeZoneMapPoint offset)
{
  if (zoomed)
    return {control.x + offset.x, control.y + offset.y};
  return {3 * control.x, 3 * control.y};
}

TimeZoneMapPoint CTimeZoneGeometry::BandPoint(TimeZoneMapPoint control, bool zoomed, TimeZoneMapPoint offset)
{
  if (zoomed)
    return {(control.x + offset.x) / 3, (control.y + offset.y) / 3};
  return control;
}

int CTimeZoneGeometry::FindBand(const unsigned char* alpha, int imageWidth, int imageHeight, int bandHeight,
                                TimeZoneMapPoint point)
{
  if (!alpha || bandHeight < 1 || point.x < 0 || point.x >= imageWidth || point.y < 0 || point.y >= bandHeight)
    return -1;
  // With bands 100 high, an image 250 high and point.y = 60, rows 60 and 160 are tested; row 260
  // ends the search.
  for (long long top = 0, band = 0; top + point.y < imageHeight; top += bandHeight, band++)
  {
    if (alpha[(top + point.y) * imageWidth + point.x] > c_BandAlphaThreshold)
      return static_cast<int>(band);
  }
  return -1;
}

std::vector<TimeZonePlace> CTimeZoneGeometry::BuiltinPlaces()
{
  std::vector<TimeZonePlace> places;
  icalarray* table = icaltimezone_get_builtin_timezones();
  if (!table)
    return places;
  places.reserve(table->num_elements);
  for (size_t i = 0; i < table->num_elements; i++)
  {
    auto* zone = static_cast<icaltimezone*>(icalarray_element_at(table, i));
    TimeZonePlace place;
    // A std::string must not be built from a null pointer, hence the fallback below.
    const char* location = icaltimezone_get_location(zone);
    place.name = location ? location : "";
    place.latitude = icaltimezone_get_latitude(zone);
    place.longitude = icaltimezone_get_longitude(zone);
    place.zone = zone;
    places.push_back(std::move(place));
  }
  return places;
}
