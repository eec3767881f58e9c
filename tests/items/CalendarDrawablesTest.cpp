// The final pass of the month calendar: how the queued looks of one day
// cell are sorted by layer and priority, thinned by CombineCalendarIcons
// and flowed side by side as icons, seen in the pixels they leave.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "config/Config.h"
#include "items/ItemCalendar.h"
#include "skin/AppearanceItem.h"
#include "windows/ItemTestSupport.h"
#include "windows/SkinItemsSupport.h"
#include "common/TestViews.h"

namespace
{
using skin_items_test::CFramesBitmap;
using skin_items_test::CItemsSkin;
using skin_items_test::Solid;

struct Look
{
  const char* element;  // "red", "green" (6 x 4) or "blue" (8 x 8)
  int layer;
  int priority;
  bool showAlways;
};

struct Probe
{
  int x, y;
  char colour;  // 'r', 'g', 'b' or '-' for nothing drawn
};

struct DrawCase
{
  const char* name;
  int combine;  // CombineCalendarIcons
  wxSize cell;
  std::vector<int> iconMargins;
  std::vector<Look> looks;  // queued in this order
  std::vector<Probe> probes;
};

char ColourAt(const wxImage& image, int x, int y)
{
  if (image.GetAlpha(x, y) == 0)
    return '-';
  if (image.GetRed(x, y) == 255)
    return 'r';
  if (image.GetGreen(x, y) == 255)
    return 'g';
  if (image.GetBlue(x, y) == 255)
    return 'b';
  return '?';
}

class CalendarDrawables : public ::testing::TestWithParam<DrawCase>
{
};

TEST_P(CalendarDrawables, SortsThinsAndFlowsTheIconsOfACell)
{
  const DrawCase& c = GetParam();
  CItemsSkin skin;
  skin.Add<CFramesBitmap>(L"red", std::vector<wxImage>{Solid(6, 4, *wxRED)}, true);
  skin.Add<CFramesBitmap>(L"green", std::vector<wxImage>{Solid(6, 4, wxColour(0, 255, 0))}, true);
  skin.Add<CFramesBitmap>(L"blue", std::vector<wxImage>{Solid(8, 8, *wxBLUE)}, true);
  CConfig::Current()->m_CombineCalendarIcons.Set(wxString(), wxString(), c.combine);

  CItemCalendar calendar(&skin, testing_seams::DetachedWindow());
  for (const Look& look : c.looks)
  {
    auto drawable = std::make_unique<DrawableCalendarItem>();
    drawable->text = L"7";
    drawable->imageIndex = 7;
    drawable->appearance = std::make_unique<AppearanceItem>();
    drawable->appearance->element = look.element;
    drawable->appearance->layer = look.layer;
    drawable->appearance->priority = look.priority;
    drawable->appearance->showAlways = look.showAlways ? 1 : 0;
    for (int margin : c.iconMargins) drawable->appearance->iconMargins.Add(margin);
    drawable->cell = wxRect(wxPoint(0, 0), c.cell);
    drawable->cellKey = {look.layer, 7};
    calendar.m_Drawables.push_back(std::move(drawable));
  }

  wxImage target(40, 20);
  target.InitAlpha();
  memset(target.GetAlpha(), 0, 40 * 20);
  calendar.DrawAllDays(target, false);
  CConfig::Current()->m_CombineCalendarIcons.Set(wxString(), wxString(), 0);

  EXPECT_TRUE(calendar.m_Drawables.empty());
  for (const Probe& probe : c.probes)
    EXPECT_EQ(probe.colour, ColourAt(target, probe.x, probe.y)) << c.name << " at " << probe.x << "," << probe.y;
}

// Two show-always reds and a green of higher priority flow in layer 1
// (red 0..5, red 5..10, green 10..15, each overlapping its neighbour by a
// pixel) over a blue ground of layer 0 queued last.
const std::vector<Look> c_ThreeIcons = {
    {"green", 1, 2, false}, {"red", 1, 0, true}, {"red", 1, 0, true}, {"blue", 0, 0, true}};

const DrawCase c_DrawCases[] = {
    {"0 keeps every icon", 0, {20, 10}, {}, c_ThreeIcons,
     {{2, 1, 'r'}, {7, 1, 'r'}, {12, 1, 'g'}, {16, 1, '-'}, {2, 6, 'b'}}},
    {"1 keeps one icon per element", 1, {20, 10}, {}, c_ThreeIcons,
     {{2, 1, 'r'}, {7, 1, 'g'}, {12, 1, '-'}, {2, 6, 'b'}}},
    {"2 keeps the highest priority", 2, {20, 10}, {}, c_ThreeIcons,
     {{2, 1, 'g'}, {7, 1, 'b'}, {12, 1, '-'}, {2, 6, 'b'}}},
    {"3 drops show-always icons above layer 0", 3, {20, 10}, {}, c_ThreeIcons,
     {{2, 1, 'g'}, {7, 1, 'b'}, {12, 1, '-'}, {2, 6, 'b'}}},
    {"the third icon wraps one pixel above the first row's bottom", 0, {12, 10}, {},
     {{"red", 1, 0, true}, {"red", 1, 0, true}, {"green", 1, 1, true}},
     {{2, 1, 'r'}, {7, 1, 'r'}, {2, 3, 'g'}, {2, 6, 'g'}, {2, 7, '-'}}},
    {"an icon whose centre falls below the cell stays at the origin", 0, {12, 5}, {},
     {{"red", 1, 0, true}, {"red", 1, 0, true}, {"green", 1, 1, true}},
     {{2, 1, 'g'}, {7, 1, 'r'}, {2, 5, '-'}}},
    {"icon margins move the block and narrow the cell", 0, {20, 10}, {3, 2, 8, 0},
     {{"red", 1, 0, true}, {"red", 1, 0, true}, {"green", 1, 1, true}},
     {{1, 3, '-'}, {4, 3, 'r'}, {9, 3, 'r'}, {4, 6, 'g'}}},
    {"no drawables leave the image untouched", 2, {20, 10}, {}, {}, {{2, 1, '-'}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CalendarDrawables, ::testing::ValuesIn(c_DrawCases));

// A negative layer (the shipped skins use -1 and -2) was shifted into the
// cell key, which is undefined. Its icons flow in a block of their own: the
// green of layer 0 starts again at the cell's origin.
TEST(CalendarDayKey, ANegativeLayerFlowsApartFromLayerZero)
{
  CItemsSkin skin;
  skin.Add<CFramesBitmap>(L"red", std::vector<wxImage>{Solid(6, 4, *wxRED)}, true);
  skin.Add<CFramesBitmap>(L"green", std::vector<wxImage>{Solid(6, 4, wxColour(0, 255, 0))}, true);
  CItemCalendar calendar(&skin, testing_seams::DetachedWindow());
  for (const Look& look : {Look{"red", -1, 0, true}, Look{"red", -1, 0, true}, Look{"green", 0, 0, true}})
  {
    auto* item = new AppearanceItem;
    item->element = look.element;
    item->layer = look.layer;
    item->showAlways = 1;
    calendar.m_Appearances.AddAppearanceItem(CALENDAR_DAYS, item);
  }
  const wxDateTime day(7, wxDateTime::Jan, 2015);
  wxImage target(40, 20);
  target.InitAlpha();
  memset(target.GetAlpha(), 0, 40 * 20);
  calendar.DrawDay(day, day, target, wxRect(0, 0, 20, 10));
  ASSERT_EQ(3u, calendar.m_Drawables.size());
  EXPECT_EQ(std::make_pair(-1, 7), calendar.m_Drawables[0]->cellKey);
  EXPECT_EQ(std::make_pair(0, 7), calendar.m_Drawables[2]->cellKey);
  calendar.DrawAllDays(target, false);
  EXPECT_EQ('g', ColourAt(target, 2, 1));
  EXPECT_EQ('r', ColourAt(target, 7, 1));
  EXPECT_EQ('-', ColourAt(target, 12, 1));
}
}  // namespace
