// Where a window turned on later goes among the windows already on the
// screen: a free place where there is one, else where it hides the least of
// the others and none of them whole.
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "windows/WindowPlace.h"

// A failed row shows the places as points.
void PrintTo(const wxPoint& point, std::ostream* out)
{
  *out << "(" << point.x << ", " << point.y << ")";
}

namespace
{
const int kPlaceGap = 10;

// The default skin's first-start windows on a 1366x768 screen with a panel
// 30 high along the top, the day and the large calendar turned on after
// them: clock, tasks, month, events, today tile, large calendar, day.
const wxRect c_Desktop1366(0, 30, 1366, 738);
const std::vector<wxRect> c_Shown1366 = {{1166, 40, 190, 78},  {846, 40, 250, 230},  {1124, 128, 232, 216},
                                         {1106, 354, 250, 230}, {946, 280, 150, 132}, {506, 280, 430, 400},
                                         {196, 40, 300, 440}};
}  // namespace

TEST(WindowPlace, AFreePlaceWhereThereIsOneElseTheLeastHiddenAndNoneWhole)
{
  const wxPoint corner(0, 0);
  const struct
  {
    const char* name;
    wxRect area;
    wxSize size;
    std::vector<wxRect> taken;
    wxPoint wanted;
    wxPoint expected;
    bool free;
  } rows[] = {
      {"free, the gap kept; of equal places the higher", wxRect(0, 0, 400, 300), wxSize(100, 100),
       {wxRect(0, 0, 100, 100)}, corner, wxPoint(110, 0), true},
      {"free only touching: the gap gives way", wxRect(0, 0, 200, 100), wxSize(100, 100),
       {wxRect(0, 0, 100, 100)}, corner, wxPoint(100, 0), true},
      {"no free place: the least covered, of equal ones the nearest", wxRect(0, 0, 300, 100), wxSize(150, 100),
       {wxRect(0, 0, 100, 100), wxRect(200, 0, 100, 100)}, corner, wxPoint(50, 0), false},
      {"a small window is not hidden whole, though that would cover less", wxRect(0, 0, 300, 100),
       wxSize(100, 100), {wxRect(0, 0, 20, 20), wxRect(100, 0, 200, 100)}, corner, wxPoint(20, 0), false},
      {"between two small windows, each partly hidden, neither whole", wxRect(0, 0, 200, 100),
       wxSize(150, 100), {wxRect(10, 10, 20, 20), wxRect(170, 10, 20, 20)}, corner, wxPoint(20, 0), false},
      {"every place hides one whole: the only place", wxRect(0, 0, 100, 100), wxSize(100, 100),
       {wxRect(10, 10, 20, 20)}, wxPoint(40, 40), wxPoint(0, 0), false},
      {"wanted outside the area: pulled in", wxRect(0, 30, 400, 300), wxSize(100, 100), {}, wxPoint(-50, 500),
       wxPoint(0, 230), true},
      {"larger than the area: as wanted", wxRect(0, 0, 400, 300), wxSize(401, 10), {}, wxPoint(5, 5),
       wxPoint(5, 5), false},
      {"an empty size: as wanted", wxRect(0, 0, 400, 300), wxSize(0, 10), {}, wxPoint(5, 5), wxPoint(5, 5),
       false},
      // The week stood at the top left, over the whole day and the large
      // calendar's left part. Lower down it covers the day's lower part and
      // a strip of the large calendar, the least any place covers (a
      // pixel-by-pixel search agrees).
      {"1366x768: the week among the day, the large calendar and the first windows", c_Desktop1366,
       wxSize(640, 460), c_Shown1366, wxPoint(0, 40), wxPoint(0, 308), false},
      {"1366x768: the calendars list still finds a free place", c_Desktop1366, wxSize(200, 160), c_Shown1366,
       wxPoint(1156, 40), wxPoint(636, 40), true},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    const CWindowPlace::Choice choice = CWindowPlace::Choose(row.size, row.area, row.taken, row.wanted, kPlaceGap);
    EXPECT_EQ(row.expected, choice.position);
    EXPECT_EQ(row.free, choice.free);
  }
}
