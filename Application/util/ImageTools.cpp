/*
 * Cuts, mirrors, recolours, blurs, outlines and blits images by working on wxImage's raw colour
 * and alpha buffers. The blits clip to the destination, find a source sample for each destination
 * pixel left and mix it in through Compose; only the averaged pixels of a smooth rotation are
 * mixed by RotateBlit itself. Functions that write into a caller's image call OwnPixels before
 * they fetch a buffer pointer, because that call may replace the buffers. The public functions
 * turn away invalid images and empty rectangles first, and the helpers rely on it for their
 * divisions and indices.
 */
#include "util/ImageTools.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/log.h>

#include "util/Log.h"
#include "util/Util.h"

namespace
{

// Sizes come from skins and scripts; anything beyond this many pixels (a
// 8192 × 8192 image, 256 MB with alpha) is a mistake, not a window.
const long long c_MaxPixels = 8192LL * 8192LL;

// Sizes below 1 are refused without a word, while one above the limit is logged under the name in
// `origin`. Exactly 8192 × 8192 still passes.
bool SizeAllowed(long long width, long long height, const wchar_t* origin)
{
  // Must come before the product: two negative sizes would multiply to a positive number and pass
  // the limit.
  if (width < 1 || height < 1)
    return false;
  if (width * height > c_MaxPixels)
  {
    CLog::WarningArgs(L"%s: The image size %lldx%lld is too large.", wxString(origin), width, height);
    return false;
  }
  return true;
}

// wxImage copies share their pixels until one of them is changed through
// the toolkit; our in-place operations write the buffers directly, so they
// first give the image pixels of its own. Otherwise a caller's copy (a
// cached skin bitmap, say) would change along with the image it handed in.
void OwnPixels(wxImage& image)
{
  // A reference count of 1 means nobody shares the pixels, so the copy is saved. Pointers fetched
  // from GetData() or GetAlpha() before this may belong to the old buffer.
  if (image.IsOk() && image.GetRefData()->GetRefCount() > 1)
    image = image.Copy();
}

// ⌊value / 256⌋ also for negative values, as the blending arithmetic needs.
inline int FloorDiv256(int value)
{
  // Plain integer division rounds towards zero, so the negative branch rounds the magnitude up
  // instead: -1 gives -(256 / 256) = -1, and -257 gives -(512 / 256) = -2.
  return value >= 0 ? value / 256 : -((-value + 255) / 256);
}

inline unsigned char ToByte(double value)
{
  // Written as a negated test so that NaN, for which every comparison is false, ends here as 0 and
  // does not reach the cast.
  if (!(value > 0))
    return 0;
  return value >= 255 ? 255 : static_cast<unsigned char>(value);
}

// Truncation of a weighted sum or mean: sums of floating-point weights fall
// a hair short of the whole number they stand for (255 becomes 254.99999), so
// a tolerance far below one step keeps an opaque pixel opaque.
inline unsigned char TruncatedSample(double value)
{
  return ToByte(value + 1e-6);
}

// The rule shared by every blit. `scaled` selects the alpha of scaled blits,
// which keep the larger alpha and add the product on top.
inline void Compose(const unsigned char* source, int sa, unsigned char* destination, unsigned char* destinationAlpha,
                    bool scaled)
{
  // A destination without an alpha plane counts as opaque.
  int da = destinationAlpha ? *destinationAlpha : 255;
  if (sa == 0)
  {
    // Nothing visible is added, but a fully transparent destination still takes over the source's
    // colour; its alpha stays 0.
    if (da == 0)
      memcpy(destination, source, 3);
    return;
  }
  // An opaque source, or a destination with nothing to show, needs no mixing. Taking the source as
  // it is also avoids the loss from dividing by 256, where a weight of 255 would fall just short
  // of the full step.
  if (sa == 255 || da == 0)
  {
    memcpy(destination, source, 3);
    if (destinationAlpha)
      *destinationAlpha = static_cast<unsigned char>(sa);
    return;
  }
  // Moves each channel towards the source by sa / 256 of the gap. From 200 towards 101 with sa =
  // 128 the step is -99 * 128 / 256 = -49.5, floored to -50, which gives 150.
  for (int i = 0; i < 3; i++)
    destination[i] = static_cast<unsigned char>(destination[i] + FloorDiv256((source[i] - destination[i]) * sa));
  if (destinationAlpha)
  {
    // With sa = 200 and da = 100 the product term is 78: a scaled blit gets 200 + 78 = 278, cut to
    // 255, an unscaled one 300 - 78 = 222. The unscaled sum needs the cut as well: 128 over 255
    // gives 383 - 127 = 256.
    int alpha = scaled ? std::max(sa, da) + sa * da / 256 : sa + da - sa * da / 256;
    *destinationAlpha = static_cast<unsigned char>(std::min(alpha, 255));
  }
}

// The half-open range of offsets o in [0, length) for which start + o lies in
// [0, limit); empty (first >= second) when there is none.
std::pair<long long, long long> Inside(long long start, long long length, long long limit)
{
  // For start = -5, length = 20 and limit = 10 this is [5, 15), the offsets that land on 0 to 9.
  return {std::max(0LL, -start), std::min(length, limit - start)};
}

// The cubic B-spline kernel.
double BSpline(double x)
{
  // Cutting negative terms to zero makes the kernel vanish outside -2..2, so four neighbours are
  // enough. It is 2/3 at 0 and 1/6 at ±1: a position right on a source pixel still takes in its
  // neighbours, which softens the picture.
  auto cube = [](double t) { return t > 0 ? t * t * t : 0.0; };
  return (cube(x + 2) - 4 * cube(x + 1) + 6 * cube(x) - 4 * cube(x - 1)) / 6;
}

// Bicubic sampling positions of one axis: for each destination offset the
// four clamped source indices and their weights, or none when the position
// falls outside the source.
struct AxisSamples
{
  // Four consecutive entries here and in `weight` belong to one entry of `inside`; the blit finds
  // them at i * 4 + m.
  std::vector<int> index;  // 4 per offset
  std::vector<double> weight;
  std::vector<bool> inside;

  // `from` and `to` are the clipped offsets, but positions are reckoned from the unclipped
  // rectangle, so clipping does not shift the picture. `limit` is the size of the whole source
  // image, not of the source rectangle, so the neighbours may lie just outside that rectangle.
  AxisSamples(long long from, long long to, int sourceStart, int sourceLength, int destinationLength, int limit)
  {
    for (long long o = from; o < to; o++)
    {
      // Stretching 10 source pixels from 0 over 20 puts offset 5 at position 2.5: whole is 2,
      // fraction 0.5, the indices are 1 to 4 and the weights about 0.02, 0.48, 0.48 and 0.02.
      double position = sourceStart + static_cast<double>(o) * sourceLength / destinationLength;
      bool ok = position >= 0 && position < limit;
      inside.push_back(ok);
      long long whole = static_cast<long long>(position);
      double fraction = position - whole;
      for (int k = -1; k <= 2; k++)
      {
        // Clamping repeats the edge pixel where the kernel reaches past the image, so the four
        // weights still add up to 1. Offsets outside push a placeholder 0, which keeps the groups
        // of four in step.
        index.push_back(ok ? static_cast<int>(std::clamp<long long>(whole + k, 0, limit - 1)) : 0);
        weight.push_back(BSpline(k - fraction));
      }
    }
  }
};

// Needs rectangles of equal size: one offset (c, r) serves both images, so the usable range is the
// overlap of what fits in the source and what fits in the destination. With dr.x = -3 the copy
// starts at column 3 of the source rectangle.
void BlitSameSize(const wxImage& source, const wxRect& sr, wxImage& destination, const wxRect& dr)
{
  auto columnsD = Inside(dr.x, dr.width, destination.GetWidth());
  auto columnsS = Inside(sr.x, sr.width, source.GetWidth());
  auto rowsD = Inside(dr.y, dr.height, destination.GetHeight());
  auto rowsS = Inside(sr.y, sr.height, source.GetHeight());
  long long c0 = std::max(columnsD.first, columnsS.first), c1 = std::min(columnsD.second, columnsS.second);
  long long r0 = std::max(rowsD.first, rowsS.first), r1 = std::min(rowsD.second, rowsS.second);
  if (c0 >= c1 || r0 >= r1)
    return;

  const unsigned char* sData = source.GetData();
  const unsigned char* sAlpha = source.HasAlpha() ? source.GetAlpha() : nullptr;
  unsigned char* dData = destination.GetData();
  unsigned char* dAlpha = destination.HasAlpha() ? destination.GetAlpha() : nullptr;
  for (long long r = r0; r < r1; r++)
  {
    // Pixel indices, not byte offsets: the colour plane has three bytes to a pixel and the alpha
    // plane one, hence s * 3 beside s.
    long long s = (sr.y + r) * source.GetWidth() + sr.x + c0;
    long long d = (dr.y + r) * destination.GetWidth() + dr.x + c0;
    for (long long c = c0; c < c1; c++, s++, d++)
      Compose(sData + s * 3, sAlpha ? sAlpha[s] : 255, dData + d * 3, dAlpha ? dAlpha + d : nullptr, false);
  }
}

// Picks one source pixel for each destination pixel, by integer arithmetic. Only the destination
// is clipped beforehand; positions outside the source are skipped one by one and leave the
// destination as it was.
void BlitNearest(const wxImage& source, const wxRect& sr, wxImage& destination, const wxRect& dr)
{
  auto columns = Inside(dr.x, dr.width, destination.GetWidth());
  auto rows = Inside(dr.y, dr.height, destination.GetHeight());
  int sw = source.GetWidth(), sh = source.GetHeight(), dw = destination.GetWidth();
  const unsigned char* sData = source.GetData();
  const unsigned char* sAlpha = source.HasAlpha() ? source.GetAlpha() : nullptr;
  unsigned char* dData = destination.GetData();
  unsigned char* dAlpha = destination.HasAlpha() ? destination.GetAlpha() : nullptr;
  // Must come before the table is sized: an empty range can have its end below its start, and that
  // difference turned into size_t would be huge.
  if (columns.first >= columns.second || rows.first >= rows.second)
    return;
  // The source column of each destination column, worked out once for all
  // rows (-1: outside the source).
  std::vector<long long> sourceColumns(static_cast<size_t>(columns.second - columns.first));
  for (long long c = columns.first; c < columns.second; c++)
  {
    // Multiplies before dividing, in 64 bits, so no precision is lost early: 3 source columns over
    // 6 destination columns give 0, 0, 1, 1, 2, 2.
    const long long sx = c * sr.width / dr.width + sr.x;
    sourceColumns[static_cast<size_t>(c - columns.first)] = sx < 0 || sx >= sw ? -1 : sx;
  }
  for (long long r = rows.first; r < rows.second; r++)
  {
    long long sy = r * sr.height / dr.height + sr.y;
    if (sy < 0 || sy >= sh)
      continue;
    const long long sourceRow = sy * sw;
    const long long destinationRow = (dr.y + r) * dw + dr.x;
    for (long long c = columns.first; c < columns.second; c++)
    {
      const long long sx = sourceColumns[static_cast<size_t>(c - columns.first)];
      if (sx < 0)
        continue;
      long long s = sourceRow + sx;
      long long d = destinationRow + c;
      Compose(sData + s * 3, sAlpha ? sAlpha[s] : 255, dData + d * 3, dAlpha ? dAlpha + d : nullptr, true);
    }
  }
}

// Weighs 4 × 4 source pixels for each destination pixel. The two axes are independent, so their
// positions and weights are worked out once per row and once per column and multiplied together in
// the inner loop.
void BlitBicubic(const wxImage& source, const wxRect& sr, wxImage& destination, const wxRect& dr)
{
  auto columns = Inside(dr.x, dr.width, destination.GetWidth());
  auto rows = Inside(dr.y, dr.height, destination.GetHeight());
  if (columns.first >= columns.second || rows.first >= rows.second)
    return;
  // The first offset handed to AxisSamples is columns.first or rows.first, so entry j or i of the
  // tables stands for that offset plus j or i. The destination index below adds it back.
  int sw = source.GetWidth(), dw = destination.GetWidth();
  AxisSamples xs(columns.first, columns.second, sr.x, sr.width, dr.width, sw);
  AxisSamples ys(rows.first, rows.second, sr.y, sr.height, dr.height, source.GetHeight());

  const unsigned char* sData = source.GetData();
  const unsigned char* sAlpha = source.HasAlpha() ? source.GetAlpha() : nullptr;
  unsigned char* dData = destination.GetData();
  unsigned char* dAlpha = destination.HasAlpha() ? destination.GetAlpha() : nullptr;
  for (size_t i = 0; i < ys.inside.size(); i++)
  {
    if (!ys.inside[i])
      continue;
    long long r = rows.first + static_cast<long long>(i);
    for (size_t j = 0; j < xs.inside.size(); j++)
    {
      if (!xs.inside[j])
        continue;
      double colour[3] = {0, 0, 0}, alpha = 0;
      for (int m = 0; m < 4; m++)
      {
        long long rowStart = static_cast<long long>(ys.index[i * 4 + m]) * sw;
        for (int n = 0; n < 4; n++)
        {
          double weight = ys.weight[i * 4 + m] * xs.weight[j * 4 + n];
          long long s = rowStart + xs.index[j * 4 + n];
          for (int k = 0; k < 3; k++) colour[k] += weight * sData[s * 3 + k];
          alpha += weight * (sAlpha ? sAlpha[s] : 255);
        }
      }
      // Colours are rounded to the nearest step while alpha is truncated: 99.6 becomes 100 as a
      // colour but 99 as an alpha.
      unsigned char sample[3] = {ToByte(colour[0] + 0.5), ToByte(colour[1] + 0.5), ToByte(colour[2] + 0.5)};
      long long d = (dr.y + r) * dw + dr.x + columns.first + static_cast<long long>(j);
      Compose(sample, TruncatedSample(alpha), dData + d * 3, dAlpha ? dAlpha + d : nullptr, true);
    }
  }
}

// Hue, saturation, value, brightness and contrast, limited once and applied
// to many pixels.
class ColourChange
{
public:
  // Hue is a shift in whole turns and may be any finite number, as Apply wraps it. The other four
  // are cut to -1..1, the range in which Stretch and the brightness formula stay between their
  // ends.
  ColourChange(double hue, double saturation, double value, double brightness, double contrast)
      : m_Hue(Finite(hue)),
        m_Saturation(Limited(saturation)),
        m_Value(Limited(value)),
        m_Brightness(Limited(brightness)),
        m_Contrast(Limited(contrast))
  {
  }

  // Tells the caller that Apply would leave every pixel as it is.
  bool IsNone() const { return !UsesHsv() && !UsesLevels(); }

  // Hue, saturation and value come first, then contrast, then brightness, so the levels act on the
  // shifted colour. A group whose figures are all zero is skipped, which spares the pixel a
  // conversion to HSV and back.
  void Apply(unsigned char* rgb) const
  {
    if (UsesHsv())
    {
      wxImage::HSVValue hsv = wxImage::RGBtoHSV(wxImage::RGBValue(rgb[0], rgb[1], rgb[2]));
      // Wrapped fully: the toolkit's conversion back reads garbage for a hue
      // outside 0..1, and skins may add any amount.
      hsv.hue = std::fmod(hsv.hue + m_Hue, 1.0);
      // fmod keeps the sign of its first argument: 0.2 shifted by -0.5 gives -0.3, which becomes
      // 0.7 here.
      if (hsv.hue < 0)
        hsv.hue += 1;
      hsv.saturation = Stretch(hsv.saturation, m_Saturation);
      hsv.value = Stretch(hsv.value, m_Value);
      wxImage::RGBValue back = wxImage::HSVtoRGB(hsv);
      rgb[0] = back.red;
      rgb[1] = back.green;
      rgb[2] = back.blue;
    }
    if (UsesLevels())
    {
      for (int i = 0; i < 3; i++)
      {
        // Contrast stretches the distance from 128: 200 with 0.5 gives 200 + 36 = 236, and -1
        // turns every value into 128. The result may leave 0..255 and is not cut yet, since
        // brightness works on the unclipped number.
        double y = static_cast<int>(rgb[i] + (rgb[i] - 128) * m_Contrast);
        // Negative brightness scales towards 0, positive closes part of the gap to 255: 236 with
        // 0.5 gives 245.5, stored as 245.
        y = m_Brightness < 0 ? y * (1 + m_Brightness) : y + (255 - y) * m_Brightness;
        rgb[i] = ToByte(std::trunc(y));
      }
    }
  }

private:
  // An infinite or NaN figure counts as no change at all, not as the nearest limit. The test has
  // to come before std::clamp, which hands NaN back unchanged.
  static double Finite(double x) { return std::isfinite(x) ? x : 0; }
  static double Limited(double x) { return std::clamp(Finite(x), -1.0, 1.0); }
  // Moves x, in 0..1, towards 0 for negative p and towards 1 for positive p: 0.4 becomes 0.2 with
  // p = -0.5 and 0.7 with p = 0.5.
  static double Stretch(double x, double p) { return p < 0 ? x * (1 + p) : x + (1 - x) * p; }
  bool UsesHsv() const { return m_Hue != 0 || m_Saturation != 0 || m_Value != 0; }
  bool UsesLevels() const { return m_Brightness != 0 || m_Contrast != 0; }

  double m_Hue, m_Saturation, m_Value, m_Brightness, m_Contrast;
};

// One box-blur pass over `count` pixels `stride` bytes apart. The window
// slides, so each pixel costs the same whatever the radius.
void BlurLine(unsigned char* first, long long count, long long stride, long long radius,
              std::vector<unsigned char>& line)
{
  // The pass reads from this copy, because it writes its results over the pixels that later
  // windows still need. The caller passes the same vector for all lines, so its memory is reused.
  // `count` must be at least 1, or the clamp in `at` has no valid range.
  line.resize(static_cast<size_t>(count) * 3);
  for (long long i = 0; i < count; i++) memcpy(&line[i * 3], first + i * stride, 3);
  auto at = [&](long long position, int channel)
  { return line[std::clamp<long long>(position, 0, count - 1) * 3 + channel]; };

  const long long span = 2 * radius + 1;
  long long sum[3];
  for (int k = 0; k < 3; k++)
  {
    // Positions -radius..radius clamped: the first pixel repeats radius + 1
    // times and the last one as often as the window reaches past it.
    long long inner = std::min(radius, count - 1);
    // With radius 3 and 3 pixels, inner is 2: the first pixel counts 4 times, pixels 1 and 2 once
    // each through the loop and the last once more, 7 in all, which equals span. The loop
    // therefore stays within the line even for a huge radius.
    sum[k] = (radius + 1) * at(0, k) + (radius - inner) * at(count - 1, k);
    for (long long p = 1; p <= inner; p++) sum[k] += at(p, k);
  }
  for (long long i = 0; i < count; i++)
  {
    // Moving the window from i - 1 to i takes in the pixel at i + radius and drops the one at i -
    // 1 - radius. Both go through the clamp, as the first sum did, so the sum keeps standing for
    // exactly span samples.
    if (i > 0)
      for (int k = 0; k < 3; k++) sum[k] += at(i + radius, k) - at(i - 1 - radius, k);
    for (int k = 0; k < 3; k++) first[i * stride + k] = static_cast<unsigned char>(sum[k] / span);
  }
}

}  // namespace

// Gives code outside this unit the rule of the unscaled blits for one pixel. `destinationAlpha`
// may be null; the destination then counts as opaque.
void DrawAlphaPoint(const unsigned char* source, unsigned char sourceAlpha, unsigned char* destination,
                    unsigned char* destinationAlpha)
{
  Compose(source, sourceAlpha, destination, destinationAlpha, false);
}

// A rectangle that reaches beyond the image gives an empty image; it is not clipped. The result
// has an alpha plane in any case, filled with 255 where the source has none.
wxImage CImageTools::GetSubImage(const wxRect& rect, const wxImage& image)
{
  // The sums are made in 64 bits, as an int could overflow for a large x or y and slip past the
  // test.
  if (!image.IsOk() || rect.width < 1 || rect.height < 1 || rect.x < 0 || rect.y < 0 ||
      static_cast<long long>(rect.x) + rect.width > image.GetWidth() ||
      static_cast<long long>(rect.y) + rect.height > image.GetHeight())
    return wxImage();

  // Neither the pixels nor the alpha plane are cleared on creation; the loop below fills both
  // completely, row by row.
  wxImage result(rect.width, rect.height, false);
  result.SetAlpha();
  const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
  for (int y = 0; y < rect.height; y++)
  {
    size_t from = static_cast<size_t>(rect.y + y) * image.GetWidth() + rect.x;
    size_t to = static_cast<size_t>(y) * rect.width;
    memcpy(result.GetData() + to * 3, image.GetData() + from * 3, static_cast<size_t>(rect.width) * 3);
    if (alpha)
      memcpy(result.GetAlpha() + to, alpha + from, rect.width);
    else
      memset(result.GetAlpha() + to, 255, rect.width);
  }
  return result;
}

// Builds a new image and leaves the one handed in alone. An invalid image gives an empty one;
// otherwise the result has an alpha plane.
wxImage CImageTools::Mirror(bool horizontal, const wxImage& image)
{
  if (!image.IsOk())
    return wxImage();
  wxImage result = image.Mirror(horizontal);
  // Composition reads the alpha plane only: a mask turns into transparency
  // here, where it would otherwise show as its colour.
  if (!result.HasAlpha())
    result.InitAlpha();
  return result;
}

// An image without an alpha plane is left opaque, whatever the factor. Products are truncated and
// held to 0..255: 255 * 0.5 gives 127, 200 * 2 gives 255, and a negative or NaN factor gives 0.
void CImageTools::MultiplyAlpha(double factor, wxImage& image)
{
  if (!image.IsOk() || !image.HasAlpha())
    return;
  OwnPixels(image);
  unsigned char* alpha = image.GetAlpha();
  size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
  for (size_t i = 0; i < count; i++) alpha[i] = ToByte(alpha[i] * factor);
}

// Runs the same change as ChangeImage on a single colour and keeps its alpha. An invalid colour
// comes back as it is.
wxColour CImageTools::ChangeColor(const wxColour& colour, double hue, double saturation, double value,
                                  double brightness, double contrast)
{
  if (!colour.IsOk())
    return colour;
  ColourChange change(hue, saturation, value, brightness, contrast);
  unsigned char rgb[3] = {colour.Red(), colour.Green(), colour.Blue()};
  change.Apply(rgb);
  return wxColour(rgb[0], rgb[1], rgb[2], colour.Alpha());
}

void CImageTools::ChangeImage(wxImage& image, double hue, double saturation, double value, double brightness,
                              double contrast)
{
  ColourChange change(hue, saturation, value, brightness, contrast);
  // Tested before OwnPixels, so a change that does nothing does not cost a copy of shared pixels.
  if (!image.IsOk() || change.IsNone())
    return;
  OwnPixels(image);
  unsigned char* data = image.GetData();
  size_t count = static_cast<size_t>(image.GetWidth()) * image.GetHeight();
  for (size_t i = 0; i < count; i++) change.Apply(data + i * 3);
}

// Asks ScaleQuality() at each call: 1 selects the smooth mode, other values mode 0. The quality
// callback belongs to the GUI thread, and so does this overload; the one that takes a mode does
// not touch the callback.
void CImageTools::AlphaBlit(const wxImage& source, const wxRect& sourceRect, wxImage& destination,
                            const wxRect& destinationRect)
{
  const int quality = ScaleQuality();
  AlphaBlit(source, sourceRect, destination, destinationRect, quality == 1 ? c_SmoothMode : 0);
}

void CImageTools::AlphaBlit(const wxImage& source, const wxRect& sourceRect, wxImage& destination,
                            const wxRect& destinationRect, int mode)
{
  // The scaled blits divide by the destination's width and height, so empty rectangles must not
  // get past this point.
  if (sourceRect.width < 1 || sourceRect.height < 1 || destinationRect.width < 1 || destinationRect.height < 1)
    return;
  if (!source.IsOk() || !destination.IsOk())
    return;
  // Also parts the destination from a source that shares its pixels; otherwise the blit would read
  // pixels it had already written.
  OwnPixels(destination);
  if (sourceRect.GetSize() == destinationRect.GetSize())
    BlitSameSize(source, sourceRect, destination, destinationRect);
  else if (mode == c_SmoothMode)
    BlitBicubic(source, sourceRect, destination, destinationRect);
  else
    BlitNearest(source, sourceRect, destination, destinationRect);
}

// Rotates by `angle` radians, clockwise on the screen for positive angles as y runs downwards, and
// places the source's `centre` on `point`. Returns the bounding box in destination coordinates,
// not clipped to the destination, or an empty rectangle when nothing could be drawn.
wxRect CImageTools::RotateBlit(double angle, const wxImage& source, const wxPoint& centre, wxImage& destination,
                               const wxPoint& point, int mode)
{
  if (!std::isfinite(angle) || !source.IsOk() || !destination.IsOk())
    return wxRect();
  OwnPixels(destination);
  const double s = std::sin(angle), c = std::cos(angle);
  const double cx = centre.x, cy = centre.y;
  const int w = source.GetWidth(), h = source.GetHeight();

  // Turning the four corners gives the box of the rotated source, in the source's own coordinates.
  // HUGE_VAL makes the first corner win each comparison.
  double minX = HUGE_VAL, minY = HUGE_VAL, maxX = -HUGE_VAL, maxY = -HUGE_VAL;
  for (double x : {0.0, static_cast<double>(w)})
    for (double y : {0.0, static_cast<double>(h)})
    {
      double rx = c * (x - cx) - s * (y - cy) + cx, ry = s * (x - cx) + c * (y - cy) + cy;
      minX = std::min(minX, rx), maxX = std::max(maxX, rx);
      minY = std::min(minY, ry), maxY = std::max(maxY, ry);
    }
  // Rounded outwards, with one pixel to spare: a 10 × 4 source at angle 0 gives an 11 × 5 box. The
  // surplus pixels map back to positions outside the source and are skipped below.
  const long long left = static_cast<long long>(std::floor(minX)), top = static_cast<long long>(std::floor(minY));
  const long long width = static_cast<long long>(std::ceil(maxX)) - left + 1;
  const long long height = static_cast<long long>(std::ceil(maxY)) - top + 1;
  // Carries the box from source to destination coordinates: column j stands for X = left + j, so X
  // = centre.x falls on point.x.
  const long long originX = point.x + left - centre.x, originY = point.y + top - centre.y;
  wxRect covered(static_cast<int>(originX), static_cast<int>(originY), static_cast<int>(width),
                 static_cast<int>(height));

  auto columns = Inside(originX, width, destination.GetWidth());
  auto rows = Inside(originY, height, destination.GetHeight());
  const unsigned char* sData = source.GetData();
  const unsigned char* sAlpha = source.HasAlpha() ? source.GetAlpha() : nullptr;
  unsigned char* dData = destination.GetData();
  unsigned char* dAlpha = destination.HasAlpha() ? destination.GetAlpha() : nullptr;
  // Row starts of the source, built once for the whole call.
  std::vector<const unsigned char*> colourRows(h), alphaRows(h, nullptr);
  for (int y = 0; y < h; y++)
  {
    colourRows[y] = sData + static_cast<size_t>(y) * w * 3;
    if (sAlpha)
      alphaRows[y] = sAlpha + static_cast<size_t>(y) * w;
  }
  auto alphaAt = [&](long long x, long long y) { return sAlpha ? alphaRows[y][x] : 255; };

  for (long long i = rows.first; i < rows.second; i++)
  {
    for (long long j = columns.first; j < columns.second; j++)
    {
      double X = left + j, Y = top + i;
      // The inverse rotation. Going from each destination pixel back to the source leaves no
      // holes, as turning the source pixels forward would.
      double sx = c * (X - cx) + s * (Y - cy) + cx, sy = -s * (X - cx) + c * (Y - cy) + cy;
      long long d = (originY + i) * destination.GetWidth() + originX + j;
      unsigned char* target = dData + d * 3;
      unsigned char* targetAlpha = dAlpha ? dAlpha + d : nullptr;
      if (mode != c_SmoothMode)
      {
        // Takes the nearest source pixel. Rounding lets positions up to half a pixel outside still
        // hit the edge: -0.4 becomes 0.
        long long px = std::llround(sx), py = std::llround(sy);
        if (px >= 0 && px < w && py >= 0 && py < h)
          Compose(colourRows[py] + px * 3, alphaAt(px, py), target, targetAlpha, false);
        continue;
      }
      // Smooth mode accepts positions up to a quarter pixel beyond the outer pixels: for w = 10,
      // from -0.25 to 9.25, both excluded.
      if (!(sx > -0.25 && sx < w - 0.75 && sy > -0.25 && sy < h - 0.75))
        continue;
      // Gives the two source indices around v. Positions just past an edge get the edge index
      // twice, which keeps the row tables within bounds: -0.1 gives 0 and 0, where floor would
      // give -1. A whole number such as 3.0 gives 3 and 3.
      auto neighbours = [](double v, int limit)
      {
        if (v <= 0)
          return std::pair<long long, long long>(0, 0);
        if (v >= limit - 1)
          return std::pair<long long, long long>(limit - 1, limit - 1);
        return std::pair<long long, long long>(static_cast<long long>(std::floor(v)),
                                               static_cast<long long>(std::ceil(v)));
      };
      auto [x0, x1] = neighbours(sx, w);
      auto [y0, y1] = neighbours(sy, h);
      // Corners may coincide when an axis has one index twice. They then weigh the same and both
      // count in `total`, so the mean stays right.
      const long long corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
      double weights[4], total = 0;
      int exact = -1;
      for (int k = 0; k < 4 && exact < 0; k++)
      {
        // Weighs by the inverse of the squared distance: at sx = 2.25, sy = 3 the pixels at x = 2
        // and x = 3 get 16 and about 1.78, so the nearer one makes up 90 %.
        double dx = corners[k][0] - sx, dy = corners[k][1] - sy, distance = dx * dx + dy * dy;
        // A position practically on a source pixel takes that pixel alone, as its weight would
        // grow without bound. The loop ends here, and `weights` and `total`, then incomplete, are
        // not used.
        if (distance < 1e-10)
          exact = k;
        else
          total += weights[k] = 1 / distance;
      }
      if (exact >= 0)
      {
        long long px = corners[exact][0], py = corners[exact][1];
        Compose(colourRows[py] + px * 3, alphaAt(px, py), target, targetAlpha, false);
        continue;
      }
      double colour[3] = {0, 0, 0}, alpha = 0;
      for (int k = 0; k < 4; k++)
      {
        long long px = corners[k][0], py = corners[k][1];
        for (int m = 0; m < 3; m++) colour[m] += weights[k] * colourRows[py][px * 3 + m];
        alpha += weights[k] * alphaAt(px, py);
      }
      // The averaged alpha serves as the mixing weight, in the arithmetic Compose uses for partial
      // alpha: a target alpha of 100 with u = 200 becomes 300 - 78 = 222.
      int u = TruncatedSample(alpha / total);
      for (int m = 0; m < 3; m++)
        target[m] = static_cast<unsigned char>(target[m] + FloorDiv256((TruncatedSample(colour[m] / total) - target[m]) * u));
      if (targetAlpha)
        *targetAlpha = static_cast<unsigned char>(std::min(255, *targetAlpha + u - *targetAlpha * u / 256));
    }
  }
  return covered;
}

// Gives pixels of its own, where plain assignment of a wxImage shares them. Faded relies on this
// to leave its argument unchanged.
wxImage CImageTools::CopyImage(const wxImage& image)
{
  return image.IsOk() ? image.Copy() : wxImage();
}

// Draws an outline one pixel wide and leaves the inside alone. Its pixels become fully opaque
// where the image has alpha; the alpha of `colour` is not used.
void CImageTools::AddRectangle(const wxRect& rect, const wxColour& colour, wxImage& image)
{
  if (!image.IsOk() || !colour.IsOk() || rect.width < 1 || rect.height < 1)
    return;
  OwnPixels(image);
  const long long w = image.GetWidth(), h = image.GetHeight();
  unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
  auto plot = [&](long long x, long long y)
  {
    // Still needed although the loops below are limited: they bound the running coordinate, while
    // the edge's fixed one, such as rect.y or `right`, may lie off the image.
    if (x < 0 || y < 0 || x >= w || y >= h)
      return;
    unsigned char* pixel = image.GetData() + (y * w + x) * 3;
    pixel[0] = colour.Red(), pixel[1] = colour.Green(), pixel[2] = colour.Blue();
    if (alpha)
      alpha[y * w + x] = 255;
  };
  // The last column and row that belong to the rectangle: x = 2 with width 3 ends at 4. A width of
  // 1 makes left and right the same column.
  const long long right = static_cast<long long>(rect.x) + rect.width - 1;
  const long long bottom = static_cast<long long>(rect.y) + rect.height - 1;
  // Only the part of each edge that lies on the image is walked.
  for (long long x = std::max<long long>(rect.x, 0); x <= std::min(right, w - 1); x++)
  {
    plot(x, rect.y);
    plot(x, bottom);
  }
  for (long long y = std::max<long long>(rect.y, 0); y <= std::min(bottom, h - 1); y++)
  {
    plot(rect.x, y);
    plot(right, y);
  }
}

// Makes a black image with one alpha value throughout. Only the low byte of `alpha` counts: -1
// gives 255 and 256 gives 0. A refused size gives an empty image.
wxImage CImageTools::CreateImage(int width, int height, int alpha)
{
  if (!SizeAllowed(width, height, L"CImageTools::CreateImage()"))
    return wxImage();
  wxImage image(width, height, true);
  image.SetAlpha();
  memset(image.GetAlpha(), alpha & 0xFF, static_cast<size_t>(width) * height);
  return image;
}

wxImage CImageTools::LoadImageFromResources(const wxString& name)
{
  // Callers decide whether a missing image is worth a word; the toolkit's
  // own complaints (missing archive, libpng errors) are kept out of the log.
  wxLogNull quiet;
  // The pointer owns the opened file and releases it on return. If there is none, `image` stays
  // invalid and an empty image goes back, the same as for data that is not a readable PNG.
  std::unique_ptr<wxFSFile> file(CUtil::OpenResource(name));
  wxImage image;
  if (file)
    image.LoadFile(*file->GetStream(), wxBITMAP_TYPE_PNG);
  return image.IsOk() ? image : wxImage();
}

// Closes half of each channel's gap to white, so 0 becomes 127 and 100 becomes 177. Alpha stays as
// it is, and so does the image handed in.
wxImage CImageTools::Faded(const wxImage& image)
{
  if (!image.IsOk())
    return wxImage();
  wxImage faded = CopyImage(image);
  ChangeImage(faded, 0, 0, 0, 0.5, 0);
  return faded;
}

// Changes `image` itself and returns it as well; the returned image shares its pixels. With a
// radius below 1 or an invalid image nothing is changed. Only the colours are blurred, not the
// alpha plane.
wxImage CImageTools::Blur(int radius, wxImage& image)
{
  if (radius < 1 || !image.IsOk())
    return image;
  OwnPixels(image);
  const long long w = image.GetWidth(), h = image.GetHeight();
  unsigned char* data = image.GetData();
  std::vector<unsigned char> line;
  // A pass along the rows and then one down the columns averages a whole square, 3 × 3 for radius
  // 1, for the cost of two line passes. The strides are 3 bytes to the next column and w * 3 to
  // the next row.
  for (long long y = 0; y < h; y++) BlurLine(data + y * w * 3, w, 3, radius, line);
  for (long long x = 0; x < w; x++) BlurLine(data + x * 3, h, w * 3, radius, line);
  return image;
}
