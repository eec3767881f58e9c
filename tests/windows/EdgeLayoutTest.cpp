// Where never-placed skin windows first stand: down the right-hand edge of
// the work area, apart, inside it and in the order asked for, on every
// screen from 1024x768 to 2560x1440 with the panels a desktop may have.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "windows/EdgeLayout.h"

namespace
{
const int kGap = CEdgeLayout::c_Gap;

// The default skins' first-start windows at the normal and the large size.
const std::vector<wxSize> c_Normal = {{232, 216}, {250, 230}, {250, 230}, {190, 78}};
const std::vector<wxSize> c_Large = {{430, 400}, {330, 345}, {330, 345}, {285, 117}, {225, 198}};

struct Screen
{
  const char* name;
  wxSize size;
};

struct Panel
{
  const char* name;
  int left, top, right, bottom;  // pixels the panels take from each side
};

wxRect WorkArea(const Screen& screen, const Panel& panel)
{
  return wxRect(panel.left, panel.top, screen.size.x - panel.left - panel.right,
                screen.size.y - panel.top - panel.bottom);
}

// Each window either goes below the one before it in the same column or
// starts a new column, at the top, wholly left of every earlier window.
void ExpectTidyOrder(const wxRect& area, const std::vector<wxRect>& placed)
{
  int columnLeft = placed.empty() ? 0 : placed[0].x;
  for (size_t i = 1; i < placed.size(); ++i)
  {
    const wxRect& before = placed[i - 1];
    const wxRect& rect = placed[i];
    if (rect.GetRight() == before.GetRight())
    {
      EXPECT_EQ(before.GetBottom() + 1 + kGap, rect.y) << "window " << i << " right below the one before";
    }
    else
    {
      EXPECT_EQ(area.y + kGap, rect.y) << "window " << i << " heads a new column";
      EXPECT_LE(rect.GetRight() + 1 + kGap, columnLeft) << "window " << i << " left of the column before";
    }
    columnLeft = std::min(columnLeft, rect.x);
  }
}
}  // namespace

TEST(EdgeLayout, WindowsStandApartInsideTheWorkAreaInOrderOnEveryScreen)
{
  const Screen screens[] = {{"1024x768", {1024, 768}},
                            {"1280x800", {1280, 800}},
                            {"1366x768", {1366, 768}},
                            {"1920x1080", {1920, 1080}},
                            {"2560x1440", {2560, 1440}}};
  const Panel panels[] = {{"no panel", 0, 0, 0, 0},         {"top bar", 0, 28, 0, 0},
                          {"bottom bar", 0, 0, 0, 48},      {"bar on the right", 0, 0, 64, 0},
                          {"bar on the left", 64, 0, 0, 0}, {"top and bottom", 0, 27, 0, 40}};
  const struct
  {
    const char* name;
    const std::vector<wxSize>& sizes;
    int minWidth;  // the large windows are offered only on screens wider than 1920
  } sets[] = {{"normal", c_Normal, 0}, {"large", c_Large, 1921}};
  for (const Screen& screen : screens)
    for (const Panel& panel : panels)
      for (const auto& set : sets)
      {
        if (screen.size.x < set.minWidth)
          continue;
        SCOPED_TRACE(std::string(screen.name) + ", " + panel.name + ", " + set.name);
        const wxRect area = WorkArea(screen, panel);
        const std::vector<wxPoint> corners = CEdgeLayout::LayOut(area, set.sizes);
        ASSERT_EQ(set.sizes.size(), corners.size());
        std::vector<wxRect> placed;
        for (size_t i = 0; i < corners.size(); ++i) placed.emplace_back(corners[i], set.sizes[i]);

        for (size_t i = 0; i < placed.size(); ++i)
        {
          EXPECT_TRUE(area.Contains(placed[i])) << "window " << i << " inside the work area";
          for (size_t j = 0; j < i; ++j)
            EXPECT_FALSE(placed[i].Intersects(placed[j])) << "windows " << j << " and " << i << " overlap";
        }
        // The first window stands in the corner, the edge's gap away.
        EXPECT_EQ(wxPoint(area.GetRight() + 1 - kGap - set.sizes[0].x, area.y + kGap), corners[0]);
        ExpectTidyOrder(area, placed);
      }
}

TEST(EdgeLayout, AColumnThatIsFullStartsTheNextToTheLeftOfItsWidestWindow)
{
  // Room for two 300-high windows per column: the third heads column two,
  // whose right edge keeps the gap from the wider of the first column's.
  const wxRect area(0, 0, 1000, 640);
  const std::vector<wxPoint> corners =
      CEdgeLayout::LayOut(area, {{200, 300}, {260, 300}, {100, 300}, {100, 300}, {100, 300}});
  const std::vector<wxPoint> expected = {{790, 10}, {730, 320}, {620, 10}, {620, 320}, {510, 10}};
  EXPECT_EQ(expected, corners);
}

TEST(EdgeLayout, WindowsTheAreaCannotHoldApartStillStayInsideIt)
{
  const struct
  {
    const char* what;
    wxRect area;
    std::vector<wxSize> sizes;
  } cases[] = {
      {"more columns than the area is wide",
       {0, 0, 500, 300},
       {{200, 250}, {200, 250}, {200, 250}, {200, 250}}},
      {"a window as tall as the area", {0, 30, 800, 570}, {{200, 570}, {200, 100}}},
      {"a window as wide as the area", {40, 0, 600, 400}, {{600, 100}, {100, 100}}},
      {"an area off the origin", {1440, 25, 300, 200}, {{250, 150}, {250, 150}, {250, 150}}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const std::vector<wxPoint> corners = CEdgeLayout::LayOut(c.area, c.sizes);
    for (size_t i = 0; i < corners.size(); ++i)
      EXPECT_TRUE(c.area.Contains(wxRect(corners[i], c.sizes[i]))) << "window " << i;
  }
}

TEST(EdgeLayout, TheShortestWindowsComeFirstAndOpenHeightsLast)
{
  const struct
  {
    const char* what;
    std::vector<wxSize> sizes;
    std::vector<size_t> order;
  } cases[] = {
      {"calendar, lists and clock", {{232, 216}, {250, 230}, {250, 230}, {190, 78}}, {3, 0, 1, 2}},
      {"equal heights keep their order", {{10, 50}, {20, 50}, {30, 50}}, {0, 1, 2}},
      {"an open height goes last", {{100, -1}, {100, 300}, {100, 0}, {100, 20}}, {3, 1, 0, 2}},
      {"none", {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(c.order, CEdgeLayout::TidyOrder(c.sizes)) << c.what;
}
