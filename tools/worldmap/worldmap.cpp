// Draws the time-zone map's pictures at build time:
//   worldmap.png   the land of land110.txt on the sea, W × H, in the
//                  projection the map control places its cities with;
//   timezones.png  one band per UTC offset, stacked from the smallest offset
//                  down, each W/3 × H/3: the land nearer to a city of that
//                  offset than to a city of any other, opaque in a highlight
//                  colour, everything else transparent;
//   target.png     the marker on the selected city.
// The cities are libical's zone table, the same the control reads, so the
// bands follow the cities the control can pick. The system tz database has
// no zone boundaries; nearness on the globe stands in for them.
//
// Usage: plumetra-worldmap LAND_FILE OUTPUT_DIR
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "options/TimeZoneGeometry.h"

namespace
{
const int c_Width = 1800;  // W; H is half of it, bands are W/3 × H/3
const int c_Height = 900;
const int c_Samples = 3;  // per pixel and axis, for smooth coasts

struct Rgba
{
  unsigned char r, g, b, a;
};

struct Image
{
  int width = 0, height = 0;
  std::vector<Rgba> pixels;
  Image(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h, Rgba{0, 0, 0, 0}) {}
  Rgba& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct Ring
{
  int sign = 1;  // +1 for land, −1 for a hole, whichever way the ring runs
  double top = 0, bottom = 0;
  std::vector<double> x, y;  // map pixels (not wrapped)
};

void PutChunk(std::string& out, const char* type, const std::string& data)
{
  const unsigned long length = data.size();
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((length >> shift) & 0xff));
  std::string body = std::string(type, 4) + data;
  out += body;
  const unsigned long crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((crc >> shift) & 0xff));
}

bool WritePng(const Image& image, const std::string& path)
{
  std::string raw;
  raw.reserve(static_cast<size_t>(image.width * 4 + 1) * image.height);
  for (int y = 0; y < image.height; y++)
  {
    raw.push_back(0);  // no row filter
    raw.append(reinterpret_cast<const char*>(&image.pixels[static_cast<size_t>(y) * image.width]),
               static_cast<size_t>(image.width) * 4);
  }
  uLongf packedSize = compressBound(raw.size());
  std::string packed(packedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(&packed[0]), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
                raw.size(), 9) != Z_OK)
    return false;
  packed.resize(packedSize);

  std::string header;
  for (int value : {image.width, image.height})
    for (int shift = 24; shift >= 0; shift -= 8) header.push_back(static_cast<char>((value >> shift) & 0xff));
  header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
  std::string file("\x89PNG\r\n\x1a\n", 8);
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", packed);
  PutChunk(file, "IEND", "");
  std::ofstream stream(path, std::ios::binary);
  stream.write(file.data(), static_cast<std::streamsize>(file.size()));
  return static_cast<bool>(stream.flush());
}

bool ReadRings(const std::string& path, std::vector<Ring>& rings)
{
  std::ifstream in(path);
  if (!in)
    return false;
  std::string line;
  while (std::getline(in, line))
  {
    if (line.empty() || (line[0] != '+' && line[0] != '-'))
      continue;
    Ring ring;
    const bool hole = line[0] == '-';
    std::istringstream pairs(line.substr(1));
    double lon = 0, lat = 0;
    char comma = 0;
    // Unwrapped columns, so a ring never jumps across the picture; every
    // ring is also drawn a map width to the left and to the right.
    while (pairs >> lon >> comma >> lat)
    {
      double x = 0, y = 0;
      CTimeZoneGeometry::ProjectExact(lat, lon, c_Width, c_Height, x, y);
      ring.x.push_back(x);
      ring.y.push_back(y);
    }
    const size_t n = ring.x.size();
    if (n < 3)
      continue;
    double area = 0;
    for (size_t i = 0; i < n; i++) area += ring.x[i] * ring.y[(i + 1) % n] - ring.x[(i + 1) % n] * ring.y[i];
    ring.sign = ((area > 0) != hole) ? 1 : -1;
    ring.top = *std::min_element(ring.y.begin(), ring.y.end());
    ring.bottom = *std::max_element(ring.y.begin(), ring.y.end());
    rings.push_back(std::move(ring));
  }
  return !rings.empty();
}

// Land coverage per pixel (0 … samples²) by the non-zero winding rule, so
// neighbouring countries join and holes cut out whatever way a ring runs.
std::vector<int> Rasterize(const std::vector<Ring>& rings)
{
  std::vector<int> coverage(static_cast<size_t>(c_Width) * c_Height, 0);
  std::vector<std::pair<double, int>> crossings;
  for (int sy = 0; sy < c_Height * c_Samples; sy++)
  {
    const double y = (sy + 0.5) / c_Samples;
    crossings.clear();
    for (const Ring& ring : rings)
    {
      if (y < ring.top || y > ring.bottom)
        continue;
      const size_t n = ring.x.size();
      for (size_t i = 0; i < n; i++)
      {
        const double y0 = ring.y[i], y1 = ring.y[(i + 1) % n];
        if ((y0 <= y) == (y1 <= y))
          continue;
        const double x = ring.x[i] + (y - y0) / (y1 - y0) * (ring.x[(i + 1) % n] - ring.x[i]);
        const int winding = (y1 > y0 ? 1 : -1) * ring.sign;
        for (double shift : {-c_Width, 0, c_Width}) crossings.emplace_back(x + shift, winding);
      }
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (size_t i = 0; i + 1 < crossings.size(); i++)
    {
      winding += crossings[i].second;
      if (winding == 0)
        continue;
      const int from = std::max(0, static_cast<int>(std::ceil(crossings[i].first * c_Samples - 0.5)));
      const int to = std::min(c_Width * c_Samples, static_cast<int>(std::ceil(crossings[i + 1].first * c_Samples - 0.5)));
      for (int sx = from; sx < to; sx++) coverage[static_cast<size_t>(sy / c_Samples) * c_Width + sx / c_Samples]++;
    }
  }
  return coverage;
}

unsigned char Mix(int a, int b, double t)
{
  return static_cast<unsigned char>(std::lround(a + (b - a) * t));
}

Image DrawWorld(const std::vector<int>& coverage, const std::vector<TimeZonePlace>& places)
{
  const double full = c_Samples * c_Samples;
  Image map(c_Width, c_Height);
  for (int y = 0; y < c_Height; y++)
  {
    double lat = 0, lon = 0;
    CTimeZoneGeometry::Unproject(0, y + 0.5, c_Width, c_Height, lat, lon);
    const double depth = std::min(1.0, std::fabs(lat) / 80);  // seas lighten toward the poles
    for (int x = 0; x < c_Width; x++)
    {
      const double land = coverage[static_cast<size_t>(y) * c_Width + x] / full;
      // A dark rim where land meets sea.
      bool coast = false;
      if (land > 0)
        for (int dy = -1; dy <= 1 && !coast; dy++)
          for (int dx = -1; dx <= 1 && !coast; dx++)
          {
            const int nx = (x + dx + c_Width) % c_Width, ny = y + dy;
            if (ny >= 0 && ny < c_Height && coverage[static_cast<size_t>(ny) * c_Width + nx] == 0)
              coast = true;
          }
      const Rgba sea{Mix(28, 70, depth), Mix(70, 110, depth), Mix(128, 150, depth), 255};
      const Rgba ground = coast ? Rgba{70, 100, 60, 255} : Rgba{Mix(118, 170, depth), Mix(156, 170, depth), Mix(92, 150, depth), 255};
      map.at(x, y) = {Mix(sea.r, ground.r, land), Mix(sea.g, ground.g, land), Mix(sea.b, ground.b, land), 255};
    }
  }
  // Faint parallels and meridians every 30 degrees.
  for (int degrees = -150; degrees <= 180; degrees += 30)
  {
    const int x = CTimeZoneGeometry::Project(0, degrees, c_Width, c_Height).x;
    for (int y = 0; y < c_Height; y++)
    {
      Rgba& p = map.at(x, y);
      p = {Mix(p.r, 255, 0.15), Mix(p.g, 255, 0.15), Mix(p.b, 255, 0.15), 255};
    }
  }
  for (int degrees = -60; degrees <= 60; degrees += 30)
  {
    const int y = CTimeZoneGeometry::Project(degrees, 0, c_Width, c_Height).y;
    for (int x = 0; x < c_Width && y >= 0 && y < c_Height; x++)
    {
      Rgba& p = map.at(x, y);
      p = {Mix(p.r, 255, 0.15), Mix(p.g, 255, 0.15), Mix(p.b, 255, 0.15), 255};
    }
  }
  // Every city the control can pick, as a small dot.
  for (const TimeZonePlace& place : places)
  {
    const TimeZoneMapPoint at = CTimeZoneGeometry::Project(place.latitude, place.longitude, c_Width, c_Height);
    for (int dy = -1; dy <= 1; dy++)
      for (int dx = -1; dx <= 1; dx++)
      {
        const int x = (at.x + dx + c_Width) % c_Width, y = at.y + dy;
        if (y < 0 || y >= c_Height)
          continue;
        const double strength = (dx == 0 && dy == 0) ? 1.0 : 0.45;
        Rgba& p = map.at(x, y);
        p = {Mix(p.r, 250, strength), Mix(p.g, 235, strength), Mix(p.b, 160, strength), 255};
      }
  }
  return map;
}

// The zone's offset from UTC in standard time, in seconds: the smaller of
// the offsets in January and July, so summer time never makes a band.
int StandardOffset(icaltimezone* zone)
{
  int smallest = 0;
  bool first = true;
  for (int month : {1, 7})
  {
    icaltimetype when = icaltime_null_time();
    when.year = 2026;
    when.month = month;
    when.day = 15;
    when.hour = 12;
    int daylight = 0;
    const int offset = icaltimezone_get_utc_offset(zone, &when, &daylight);
    smallest = first ? offset : std::min(smallest, offset);
    first = false;
  }
  return smallest;
}

Image DrawBands(const std::vector<int>& coverage, const std::vector<TimeZonePlace>& places, int& bandCount)
{
  std::map<int, int> bandOfOffset;  // ordered: bands from the smallest offset
  std::vector<int> offsets;
  for (const TimeZonePlace& place : places)
  {
    offsets.push_back(StandardOffset(place.zone));
    bandOfOffset[offsets.back()] = 0;
  }
  int next = 0;
  for (auto& entry : bandOfOffset) entry.second = next++;
  bandCount = next;

  // Unit vectors: the nearest city on the globe has the largest dot product.
  std::vector<double> ux, uy, uz;
  for (const TimeZonePlace& place : places)
  {
    const double lat = place.latitude * M_PI / 180, lon = place.longitude * M_PI / 180;
    ux.push_back(std::cos(lat) * std::cos(lon));
    uy.push_back(std::cos(lat) * std::sin(lon));
    uz.push_back(std::sin(lat));
  }

  const int bandWidth = c_Width / 3, bandHeight = c_Height / 3;
  Image bands(bandWidth, bandHeight * std::max(1, bandCount));
  const double full = 9.0 * c_Samples * c_Samples;
  for (int by = 0; by < bandHeight; by++)
    for (int bx = 0; bx < bandWidth; bx++)
    {
      int land = 0;
      for (int dy = 0; dy < 3; dy++)
        for (int dx = 0; dx < 3; dx++) land += coverage[static_cast<size_t>(3 * by + dy) * c_Width + 3 * bx + dx];
      if (land == 0 || places.empty())
        continue;
      double lat = 0, lon = 0;
      CTimeZoneGeometry::Unproject(3 * bx + 1.5, 3 * by + 1.5, c_Width, c_Height, lat, lon);
      lat *= M_PI / 180;
      lon *= M_PI / 180;
      const double px = std::cos(lat) * std::cos(lon), py = std::cos(lat) * std::sin(lon), pz = std::sin(lat);
      size_t nearest = 0;
      double best = -2;
      for (size_t i = 0; i < places.size(); i++)
      {
        const double dot = px * ux[i] + py * uy[i] + pz * uz[i];
        if (dot > best)
        {
          best = dot;
          nearest = i;
        }
      }
      const int band = bandOfOffset[offsets[nearest]];
      // Partly covered coast pixels fade; alpha stays above the control's
      // threshold of 10 wherever land is at least a tenth of the pixel.
      const unsigned char alpha = static_cast<unsigned char>(std::lround(20 + 180 * (land / full)));
      bands.at(bx, band * bandHeight + by) = {255, 214, 92, alpha};
    }
  return bands;
}

// A red ring with a white halo around a dot, drawn by distance to the
// ring's centre line so its edges come out smooth.
Image DrawTarget()
{
  const int size = 17;
  const double centre = (size - 1) / 2.0;
  Image target(size, size);
  for (int y = 0; y < size; y++)
    for (int x = 0; x < size; x++)
    {
      const double r = std::hypot(x - centre, y - centre);
      const double ring = std::clamp(1.6 - std::fabs(r - 5.5), 0.0, 1.0);
      const double dot = std::clamp(2.2 - r, 0.0, 1.0);
      const double halo = std::clamp(2.8 - std::fabs(r - 5.5), 0.0, 1.0);
      const double red = std::max(ring, dot);
      const double alpha = std::max(red, halo * 0.8);
      if (alpha <= 0)
        continue;
      const double t = alpha > 0 ? red / alpha : 0;
      target.at(x, y) = {Mix(255, 220, t), Mix(255, 30, t), Mix(255, 30, t),
                         static_cast<unsigned char>(std::lround(alpha * 255))};
    }
  return target;
}
}  // namespace

int main(int argc, char** argv)
{
  if (argc != 3)
  {
    std::cerr << "usage: " << argv[0] << " LAND_FILE OUTPUT_DIR\n";
    return 2;
  }
  std::vector<Ring> rings;
  if (!ReadRings(argv[1], rings))
  {
    std::cerr << argv[0] << ": no land rings in " << argv[1] << "\n";
    return 1;
  }
  const std::vector<TimeZonePlace> places = CTimeZoneGeometry::BuiltinPlaces();
  if (places.empty())
  {
    std::cerr << argv[0] << ": libical's zone table is empty\n";
    return 1;
  }
  const std::vector<int> coverage = Rasterize(rings);
  int bandCount = 0;
  const std::string folder = std::string(argv[2]) + "/";
  if (!WritePng(DrawWorld(coverage, places), folder + "worldmap.png") ||
      !WritePng(DrawBands(coverage, places, bandCount), folder + "timezones.png") ||
      !WritePng(DrawTarget(), folder + "target.png"))
  {
    std::cerr << argv[0] << ": cannot write the pictures to " << folder << "\n";
    return 1;
  }
  std::cout << "world map " << c_Width << "x" << c_Height << ", " << places.size() << " cities, " << bandCount
            << " bands\n";
  return 0;
}
