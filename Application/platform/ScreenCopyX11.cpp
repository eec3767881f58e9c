#include "platform/ScreenCopy.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "util/Log.h"

namespace
{
// Areas come from skins and scripts, and the copy has the area's full size
// even where little of it is on the screen; anything beyond this many pixels
// (8192 × 8192) is a mistake, not a window.
const long long c_MaxPixels = 8192LL * 8192LL;

// A connection of our own: the toolkit's may not be X11 at all, and a
// failing request on our connection cannot upset the toolkit's state.
struct DisplayCloser
{
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

struct XImageDestroyer
{
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using XImagePtr = std::unique_ptr<XImage, XImageDestroyer>;

// Xlib's default handler ends the process on any protocol error; while we
// read the screen an error only means "no pixels".
bool c_Failed = false;
int NoteError(Display*, XErrorEvent*)
{
  c_Failed = true;
  return 0;
}

// How one colour channel sits in a pixel value of a TrueColor visual.
struct Channel
{
  unsigned long mask = 0;
  int shift = 0;
  unsigned long maximum = 0;

  explicit Channel(unsigned long channelMask) : mask(channelMask)
  {
    if (mask == 0)
      return;
    while (((mask >> shift) & 1) == 0) shift++;
    maximum = mask >> shift;
  }

  unsigned char Of(unsigned long pixel) const
  {
    if (maximum == 0)
      return 0;
    unsigned long value = (pixel & mask) >> shift;
    return static_cast<unsigned char>(maximum == 255 ? value : value * 255 / maximum);
  }
};
}  // namespace

namespace platform
{
wxImage CopyScreenArea(const wxRect& area, const wxString& display)
{
  if (area.width < 1 || area.height < 1)
    return wxImage();
  if (static_cast<long long>(area.width) * area.height > c_MaxPixels)
  {
    CLog::WarningArgs(L"platform::CopyScreenArea(): The image size %dx%d is too large.", area.width,
                      area.height);
    return wxImage();
  }

  DisplayPtr connection(XOpenDisplay(display.empty() ? nullptr : display.utf8_str().data()));
  if (!connection)
    return wxImage();

  int screen = DefaultScreen(connection.get());
  long screenWidth = DisplayWidth(connection.get(), screen);
  long screenHeight = DisplayHeight(connection.get(), screen);
  // 64-bit so that a rectangle near the int limits cannot wrap around.
  long left = std::max<long>(area.x, 0);
  long top = std::max<long>(area.y, 0);
  long right = std::min<long>(static_cast<long>(area.x) + area.width, screenWidth);
  long bottom = std::min<long>(static_cast<long>(area.y) + area.height, screenHeight);
  if (left >= right || top >= bottom)
    return wxImage();

  XErrorHandler previous = XSetErrorHandler(NoteError);
  c_Failed = false;
  XImagePtr pixels(XGetImage(connection.get(), RootWindow(connection.get(), screen), static_cast<int>(left),
                             static_cast<int>(top), static_cast<unsigned>(right - left),
                             static_cast<unsigned>(bottom - top), AllPlanes, ZPixmap));
  XSync(connection.get(), False);
  XSetErrorHandler(previous);
  if (!pixels || c_Failed)
    return wxImage();

  Visual* visual = DefaultVisual(connection.get(), screen);
  // Colour-mapped displays would need a colormap lookup per pixel; they are
  // long gone, so they give no copy rather than a wrong one.
  if (visual->c_class != TrueColor && visual->c_class != DirectColor)
    return wxImage();
  Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);

  wxImage image(area.width, area.height, true);
  image.SetAlpha();
  memset(image.GetAlpha(), 255, static_cast<size_t>(area.width) * area.height);
  unsigned char* data = image.GetData();
  for (long y = top; y < bottom; y++)
  {
    unsigned char* row = data + ((y - area.y) * area.width + (left - area.x)) * 3;
    for (long x = left; x < right; x++, row += 3)
    {
      unsigned long pixel = XGetPixel(pixels.get(), static_cast<int>(x - left), static_cast<int>(y - top));
      row[0] = red.Of(pixel);
      row[1] = green.Of(pixel);
      row[2] = blue.Of(pixel);
    }
  }
  return image;
}
}  // namespace platform
