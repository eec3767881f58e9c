/*
 * Works out where windows go on one or more displays and handles a few file path strings.
 * PlaceDialog turns a saved place into a position through MapRectangleToScreen, which reads the
 * current displays and leaves the arithmetic to MapRectangleToDisplays; SaveWindowPosition fills
 * the same record for the next opening. The scaling and free-spot functions work purely on the
 * values passed in. The only state kept between calls is the cached executable path.
 */
#include "util/Util.h"

#include <algorithm>
#include <mutex>

#include <wx/display.h>
#include <wx/stdpaths.h>
#include <wx/toplevel.h>

namespace
{
// Stands for "no correction needed" in the screen fitting.
constexpr int kNone = -1000000;

// Queried afresh on each call, so a display plugged in or moved meanwhile is seen. The rectangles
// are full display areas, including any taskbar.
std::vector<wxRect> DisplayRects()
{
  std::vector<wxRect> displays;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
    displays.push_back(wxDisplay(i).GetGeometry());
  return displays;
}
}  // namespace

// Divides by the factor towards the skin and multiplies away from it. The casts cut towards zero,
// so a round trip can lose a pixel: at 150, 5 becomes 7 and comes back as 4.
wxPoint CUtil::GetScaledPosition(wxPoint point, int scale, bool toSkin)
{
  // A scale of 0 or less would divide by zero or mirror the window.
  if (scale == 100 || scale <= 0)
    return point;
  double factor = scale / 100.0;
  if (toSkin)
    return wxPoint(static_cast<int>(point.x / factor), static_cast<int>(point.y / factor));
  return wxPoint(static_cast<int>(point.x * factor), static_cast<int>(point.y * factor));
}

// Scales the first and last pixel rather than the width, so the size follows from two rounded
// corners. At 150, x 0 with width 10 has last pixel 9, which becomes 13, giving width 14.
wxRect CUtil::GetScaledRect(wxRect rect, int scale, bool toSkin)
{
  wxPoint topLeft = GetScaledPosition(rect.GetTopLeft(), scale, toSkin);
  wxPoint bottomRight = GetScaledPosition(
      wxPoint(rect.x + rect.width - 1, rect.y + rect.height - 1), scale, toSkin);
  return wxRect(topLeft.x, topLeft.y, bottomRight.x - topLeft.x + 1, bottomRight.y - topLeft.y + 1);
}

// Returns the top-left corner that needs the smallest move to show enough of the rectangle on one
// display. With no displays the position comes back unchanged.
wxPoint CUtil::MapRectangleToDisplays(const wxRect& rect, int minWidth, int minHeight,
                                      const std::vector<wxRect>& displays)
{
  const int x = rect.x, y = rect.y, w = rect.width, h = rect.height;
  // A rectangle smaller than the required minimum only has to show its own size.
  const int a = std::min(minWidth, w), b = std::min(minHeight, h);
  int best = kNone;
  wxPoint result(x, y);
  for (const wxRect& display : displays)
  {
    const int right = display.x + display.width - 1;
    const int bottom = display.y + display.height - 1;
    // Enough is visible here already, so this ends the search even if an earlier display has
    // proposed a move.
    if (y + b <= bottom && y + h - 1 - b >= display.y && x + a <= right && x + w - 1 - a >= display.x)
      return wxPoint(x, y);

    // Per axis: the distance to move (negative) and where to, or none.
    int dv = kNone, newY = y;
    int down = bottom - y - b, up = (y + h - 1 - b) - display.y;
    if (down > kNone && down < 0)
    {
      dv = down;
      newY = bottom - b;
    }
    // Both directions can fall short when the display is smaller than the required part; the
    // shorter move, closer to zero, wins.
    if (up < 0 && up > dv)
    {
      dv = up;
      newY = display.y + b - h;
    }
    int dh = kNone, newX = x;
    // With right 1919, x 1850 and a 100, over is -31 and the new x becomes 1819.
    int over = right - x - a, under = (x + w - 1 - a) - display.x;
    if (over > kNone && over < 0)
    {
      dh = over;
      newX = right - a;
    }
    if (under < 0 && under > dh)
    {
      dh = under;
      newX = display.x + a - w;
    }

    // The longer of the two axis moves counts as the cost of this display.
    int score;
    if (dh == kNone)
      score = dv;
    else if (dv == kNone)
      score = dh;
    else
      score = std::min(dh, dv);
    // Scores are negative, so greater means nearer. On a tie the earlier display stays.
    if (score > best)
    {
      result = wxPoint(newX, newY);
      best = score;
    }
  }
  return result;
}

wxPoint CUtil::MapRectangleToScreen(const wxRect& rect, int minWidth, int minHeight, bool keep)
{
  if (!keep)
    return rect.GetTopLeft();
  std::vector<wxRect> displays = DisplayRects();
  if (displays.empty())
    return rect.GetTopLeft();
  return MapRectangleToDisplays(rect, minWidth, minHeight, displays);
}

// Starting from zero keeps both results at zero or below: a display at x -1920 gives -1920, while
// displays only to the right give 0.
wxPoint CUtil::GetScreenOffset()
{
  wxPoint offset(0, 0);
  for (const wxRect& display : DisplayRects())
  {
    offset.x = std::min(offset.x, display.x);
    offset.y = std::min(offset.y, display.y);
  }
  return offset;
}

// Returns false and leaves spot untouched if the size is empty, exceeds the area or fits nowhere
// between the taken rectangles.
bool CUtil::FindFreeSpot(const wxSize& size, const wxRect& area, const std::vector<wxRect>& taken,
                         const wxPoint& wanted, wxPoint& spot)
{
  if (size.x <= 0 || size.y <= 0 || size.x > area.width || size.y > area.height)
    return false;
  const int lastX = area.x + area.width - size.x;
  const int lastY = area.y + area.height - size.y;
  // The nearest free corner has each coordinate either the wanted one or
  // one that puts the rectangle against a side of the area or of a taken
  // rectangle, so only those combinations need trying.
  std::vector<int> xs = {wanted.x, area.x, lastX};
  std::vector<int> ys = {wanted.y, area.y, lastY};
  for (const wxRect& other : taken)
  {
    xs.push_back(other.x - size.x);
    xs.push_back(other.x + other.width);
    ys.push_back(other.y - size.y);
    ys.push_back(other.y + other.height);
  }
  // Clamping keeps each candidate inside the area; it may then overlap a taken rectangle, which
  // the test below rejects. Sorting gives the scan its order and lets unique drop repeats.
  const auto prepare = [](std::vector<int>& values, int first, int last) {
    for (int& value : values)
      value = std::min(std::max(value, first), last);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
  };
  prepare(xs, area.x, lastX);
  prepare(ys, area.y, lastY);

  bool found = false;
  long long nearest = 0;
  // Rows from the top and each row from the left: the first of equally
  // near corners is the one to keep.
  for (int y : ys)
  {
    for (int x : xs)
    {
      const wxRect candidate(wxPoint(x, y), size);
      if (std::any_of(taken.begin(), taken.end(), [&](const wxRect& other) { return other.Intersects(candidate); }))
        continue;
      // Widened before subtracting and squaring, since int would overflow for far-apart
      // coordinates.
      const long long dx = static_cast<long long>(x) - wanted.x;
      const long long dy = static_cast<long long>(y) - wanted.y;
      const long long distance = dx * dx + dy * dy;
      if (found && distance >= nearest)
        continue;
      found = true;
      nearest = distance;
      spot = wxPoint(x, y);
    }
  }
  return found;
}

void CUtil::PlaceDialog(wxTopLevelWindow* dialog, const DialogPlace& saved, int index, wxSize defaultSize,
                        bool centreOnly, bool keepOnScreen)
{
  if (!dialog)
    return;
  const wxSize& size = saved.size;
  const wxPoint& position = saved.position;

  // A size of -1 by -1 or an x of -1 means no saved place, so the dialog is centred instead.
  if ((size.x == -1 && size.y == -1) || position.x == -1)
  {
    if (defaultSize.x != 0 && defaultSize.y != 0 && !centreOnly)
      dialog->SetSize(defaultSize);
    else if (!centreOnly && dialog->GetSize().y < 150)
      dialog->SetSize(dialog->GetSize().x, 300);
    wxRect screen = wxDisplay(0u).GetGeometry();
    wxSize current = dialog->GetSize();
    dialog->Move((screen.width - current.x) / 2, (screen.height - current.y) / 2);
  }
  else
  {
    // With a saved place, centreOnly leaves the dialog entirely as it is.
    if (centreOnly)
      return;
    wxPoint place = MapRectangleToScreen(wxRect(position, size), 100, 100, keepOnScreen);
    // Each index step shifts the dialog 20 pixels right and down, so index 2 adds 40 to both
    // coordinates after the fit.
    dialog->SetSize(place.x + 20 * index, place.y + 20 * index, size.x, size.y);
  }
  if (saved.maximized && !centreOnly)
    dialog->Maximize(true);
}

// Returns false for a null or minimised dialog without touching place.
bool CUtil::SaveWindowPosition(const wxTopLevelWindow* dialog, DialogPlace& place)
{
  if (!dialog || dialog->IsIconized())
    return false;
  place.maximized = dialog->IsMaximized();
  // A maximised dialog keeps its last normal place for when it opens
  // unmaximised.
  if (!place.maximized)
  {
    place.position = dialog->GetPosition();
    place.size = dialog->GetSize();
  }
  return true;
}

wxString CUtil::GetExecutablePath()
{
  static std::once_flag once;
  static wxString path;
  // Concurrent first callers wait here until the path is filled; later calls return a copy of it.
  std::call_once(once, [] { path = wxStandardPaths::Get().GetExecutablePath(); });
  return path;
}

void CUtil::AddPathSeparator(wxString& path)
{
  // Last() needs a non-empty string, so emptiness is tested first; an empty path becomes "/".
  if (path.empty() || (path.Last() != L'\\' && path.Last() != L'/'))
    path += L'/';
}

// Keeps the trailing separator: "/usr/bin/app" gives "/usr/bin/". A slash is looked for only when
// there is no backslash, and a bare file name gives an empty string.
wxString CUtil::ExtractPath(wxString path)
{
  int cut = path.Find(L'\\', true);
  if (cut == wxNOT_FOUND)
    cut = path.Find(L'/', true);
  return cut == wxNOT_FOUND ? wxString() : path.Left(cut + 1);
}
