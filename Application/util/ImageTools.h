// Pixel operations over wxImage used to compose windows in memory: blits
// with alpha, rotation, colour changes, blur, cuts, mirroring and loading
// the program's own images. Static helpers for the GUI thread; they keep no
// state and never take ownership of an image (wxImage shares its pixels by
// reference count, so results are returned by value).
//
// Sizes and rectangles are in pixels of the image they refer to. A width or
// height below 1 always gives an empty image or no change.
#pragma once

#include <functional>

#include <wx/colour.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/string.h>

// Puts one pixel over another: `source` and `destination` point at RGB
// triples. A null `destinationAlpha` stands for an opaque destination
// without an alpha plane, whose alpha then stays untouched.
void DrawAlphaPoint(const unsigned char* source, unsigned char sourceAlpha, unsigned char* destination,
                    unsigned char* destinationAlpha);

class CImageTools
{
public:
  // Blit mode: smooth sampling (bicubic when scaled, inverse distance when
  // rotated); any other value samples the nearest pixel.
  static const int c_SmoothMode = 4;

  // Copy of the rectangle with an alpha plane; empty when the rectangle does
  // not lie wholly inside the image.
  static wxImage GetSubImage(const wxRect& rect, const wxImage& image);
  // Left to right when `horizontal`, else top to bottom. The result always
  // has an alpha plane: without one in the source, masked pixels get alpha 0
  // and all others 255.
  static wxImage Mirror(bool horizontal, const wxImage& image);
  // In place; each alpha becomes alpha × factor truncated, limited to 0..255.
  static void MultiplyAlpha(double factor, wxImage& image);

  // Hue is added and wrapped into 0..1; saturation, value, brightness and
  // contrast are limited to -1..1. All zero leaves the colour unchanged.
  static wxColour ChangeColor(const wxColour& colour, double hue, double saturation, double value,
                              double brightness, double contrast);
  // The same change on every pixel in place; the alpha plane is untouched.
  static void ChangeImage(wxImage& image, double hue, double saturation, double value, double brightness,
                          double contrast);

  // Composes the source rectangle, scaled to the destination rectangle, onto
  // the destination; only pixels inside both images are touched. The mode
  // follows the user's "ScaleQuality", as the quality source tells it.
  static void AlphaBlit(const wxImage& source, const wxRect& sourceRect, wxImage& destination,
                        const wxRect& destinationRect);
  static void AlphaBlit(const wxImage& source, const wxRect& sourceRect, wxImage& destination,
                        const wxRect& destinationRect, int mode);
  // Where the four-argument AlphaBlit learns the user's "ScaleQuality"
  // (1 smooth, anything else the nearest pixel), asked at every such blit.
  // The settings install it while they are the program's; without one the
  // blit samples the nearest pixel. An empty source removes it.
  // Kept apart from the drawing code, so that the settings that install it
  // link no GUI library.
  using QualitySource = std::function<int()>;
  static void SetScaleQualitySource(QualitySource source);
  static int ScaleQuality();
  // Draws the source rotated by `angle` radians about `centre` (source
  // pixels) so that the centre lands on `point` (destination pixels).
  // Returns the destination rectangle the rotated source covers, which may
  // reach beyond the destination; empty when nothing can be drawn.
  static wxRect RotateBlit(double angle, const wxImage& source, const wxPoint& centre, wxImage& destination,
                           const wxPoint& point, int mode);

  // Deep copy with its own colour and (when the source has one) alpha plane.
  static wxImage CopyImage(const wxImage& image);
  // One-pixel outline in the colour, alpha 255; pixels off the image skipped.
  static void AddRectangle(const wxRect& rect, const wxColour& colour, wxImage& image);
  // Black image with every alpha set to the low 8 bits of `alpha`. Empty for
  // a size below 1 or above the largest image the program makes (logged).
  static wxImage CreateImage(int width, int height, int alpha);
  // The PNG "res/" + name in the resource archive; empty when it cannot be
  // read (nothing is logged).
  static wxImage LoadImageFromResources(const wxString& name);
  // A copy with every colour channel halfway towards white, as a disabled
  // button's image; empty for an empty image.
  static wxImage Faded(const wxImage& image);
  // Box blur over 2·radius + 1 pixels, first along rows, then along columns.
  // The image itself ends up holding the result, which is also returned;
  // alpha is left as it was. A radius below 1 changes nothing.
  static wxImage Blur(int radius, wxImage& image);

  CImageTools() = delete;
};
