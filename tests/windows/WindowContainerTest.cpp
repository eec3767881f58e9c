// The skin window: its size found from the skin, the stored size and the
// items; the items grouped into cached layers by refresh interval and drawn
// in z-order; the layers composed into the image the window shows; the paint
// timer that refreshes due layers; smart hiding; and the image reaching the
// screen of a private desktop.
#include <lua5.2/lua.hpp>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "AppConfig.h"
#include "ItemTestSupport.h"
#include "util/AppPaths.h"
#include "PrivateDesktop.h"
#include "common/AppSession.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "util/Log.h"
#include "shell/Plumetra.h"
#include "windows/skinset/SkinData.h"
#include "util/Clock.h"
#include "util/Util.h"
#include "windows/ItemGroup.h"
#include "windows/WindowContainer.h"
#include "windows/WindowManager.h"
#include "windows/WindowTooltip.h"

namespace
{
using item_test::CBareSkin;
using item_test::CFillItem;

using window_test::Config;

// Keeps the image the window would hand to its window base.
class CCapturingWindow : public CWindowContainer
{
 public:
  // The seam's views stand in for the ones the application would supply, so the window can be
  // built without the rest of the program.
  CCapturingWindow(const wxString& name, CSkin* skin) : CWindowContainer(name, skin, testing_seams::Views()) {}

  // Does not call the base method, so nothing goes on towards a screen. A wxImage assignment
  // shares its pixels, hence Copy(): the kept image stays as it was at this call even if the
  // caller goes on drawing into its own.
  void ShowComposite(wxImage& composite) override
  {
    ++m_Shown;
    m_Composite = composite.Copy();
  }

  // wxEvtHandler creates its list of pending events only when the first one is queued, so a null
  // pointer means the same as an empty list. DeletePendingEvents() takes the answer back to false.
  bool HasQueuedEvents() const { return m_pendingEvents && !m_pendingEvents->IsEmpty(); }

  int m_Shown = 0;
  wxImage m_Composite;
};

// The image must have an alpha channel, because GetAlpha() may not be called without one. Alpha
// takes part in the comparison: a pixel equals *wxRED only when it is fully opaque.
wxColour Pixel(const wxImage& image, int x, int y)
{
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y), image.GetAlpha(x, y));
}

const wxColour kClear(0, 0, 0, 0);

// Member order matters here. The window is declared after the skin and the session it points to,
// so it is destroyed before them. The items are owned by the window but write to m_DrawLog, which
// is destroyed first, so they may log only while a test body runs.
class WindowContainerTest : public testing::Test
{
 protected:
  WindowContainerTest() : m_Skin(L"Test"), m_Window(L"Calendar", &m_Skin)
  {
    // Native transparency lets RedrawWindow() compose at once. In copy mode it would first wait
    // for a fresh copy of the desktop, as HiddenOrCopyModeWindowsDoNotDrawAtOnce shows.
    Config().m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_NATIVE);
    m_Window.m_State = CWindowBase::STATE_SHOWN;
    // -1 leaves a dimension open, so a test that sets no skin size gets one worked out from its
    // items.
    m_Window.m_SkinSize = wxSize(-1, -1);
    m_Window.m_MinSize = wxSize(-1, -1);
  }

  // An item of the window filling (x, y, w, h) with the colour.
  CFillItem& Add(const wxString& id, const wxRect& rect, const wxColour& colour = *wxRED, int interval = -1,
                 int zOrder = 0)
  {
    auto item = std::make_unique<CFillItem>(&m_Skin, &m_Window, colour);
    // The reference is taken before the pointer is moved away. It stays good afterwards because
    // moving a unique_ptr hands over the same object, which the window then owns.
    CFillItem& added = *item;
    item->m_ID = id;
    item->PlaceRect(rect);
    item->m_UpdateInterval = interval;
    item->m_ZOrder = zOrder;
    // All items share one log, so it records the order of drawing across layers as well as the
    // number of draws.
    item->m_Log = &m_DrawLog;
    m_Window.AddItem(std::move(item));
    return added;
  }

  int Draws() const { return static_cast<int>(m_DrawLog.size()); }

  CBareSkin m_Skin;
  std::unique_ptr<CSkinSession> m_Session;  // the window's, where a test gives it one
  CCapturingWindow m_Window;
  std::vector<wxString> m_DrawLog;
};

// ---- Layout and size ----

TEST_F(WindowContainerTest, ItemsGiveTheSizeTheSkinLeavesOpen)
{
  CFillItem& stretched = Add(L"stretched", wxRect(0, 0, 50, 30));
  stretched.Set(L"origin2", L"TOP-RIGHT");
  stretched.Set(L"x2", L"-10");
  // The last two numbers extend the window to the right and downwards: the height becomes 30 + 5 =
  // 35.
  stretched.Set(L"extraarea", L"0,0,4,5");

  ASSERT_TRUE(m_Window.Initialize(false));
  // 50 wide, 10 more for the right-anchored edge, 4 of right extra area.
  EXPECT_EQ(wxSize(64, 35), m_Window.m_Size);
  EXPECT_EQ(m_Window.m_Size, m_Window.m_ImageSize);
  // The right edge stays 10 short of the window's, so the final width of 64 stretches the item
  // from 50 to 54. The extra area thus widens an item anchored on both sides.
  EXPECT_EQ(wxRect(0, 0, 54, 30), stretched.m_Rect);
  EXPECT_TRUE(m_Window.m_PaintTimer.IsRunning());
  EXPECT_TRUE(testing_seams::LogLines().empty());
}

TEST_F(WindowContainerTest, RequestedSizeFollowsSkinStoredSizeAndMinimum)
{
  // mkdtemp() writes the name it chose over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char folder[] = "/tmp/plumetra-container-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  CPlumetra& app = wxGetApp();
  const wxString savedPath = CAppPaths::Get(PATH_CONFIG);
  CAppPaths::SetConfig(wxString::FromUTF8(folder) + L"/");
  app.m_WindowManager = std::make_unique<CWindowManager>(*CConfig::Current());
  app.m_WindowManager->Reload();
  // The stored size that the rows with resizing on pick up; the window finds it under the skin
  // name and its own name.
  app.m_WindowManager->SetSize(L"Test", L"Calendar", wxSize(220, 90));
  m_Session = std::make_unique<CSkinSession>(std::make_unique<SkinData>(), app.m_WindowManager.get());
  m_Window.JoinSession(*m_Session);

  // With resizing on, in whichever direction, the stored 220 x 90 replaces the dimensions the skin
  // gives. A dimension the skin leaves open comes from the item and brings a warning. So skin (-1,
  // 80) gives 40 from the item and 90 from the store, and skin (150, -1) gives 220 from the store
  // and 20 from the item.
  struct Case
  {
    const char* name;
    wxSize skin;
    int resizeMode;
    wxSize minimum;
    wxSize expected;
    const wchar_t* warning;
  } cases[] = {
      {"stored width where resizing is allowed", wxSize(150, 80), CWindowContainer::RESIZE_MODE_HORIZONTAL,
       wxSize(-1, -1), wxSize(220, 90), nullptr},
      {"skin size when resizing is off", wxSize(150, 80), CWindowContainer::RESIZE_MODE_NONE, wxSize(-1, -1),
       wxSize(150, 80), nullptr},
      {"minimum over the skin size", wxSize(200, 80), CWindowContainer::RESIZE_MODE_NONE, wxSize(300, 0),
       wxSize(300, 80), nullptr},
      {"no skin width: the stored width is ignored", wxSize(-1, 80), CWindowContainer::RESIZE_MODE_BOTH,
       wxSize(-1, -1), wxSize(40, 90), L"The window Calendar does not have width. Resizing will not work."},
      {"no skin height; the stored width applies in any resize mode", wxSize(150, -1),
       CWindowContainer::RESIZE_MODE_VERTICAL, wxSize(-1, -1), wxSize(220, 20),
       L"The window Calendar does not have height. Resizing will not work."},
  };
  Add(L"item", wxRect(0, 0, 40, 20));
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The rows share one log, and those without a warning expect it empty, so lines from the row
    // before must be gone.
    testing_seams::Reset();
    m_Window.m_SkinSize = c.skin;
    m_Window.m_ResizeMode = c.resizeMode;
    m_Window.m_MinSize = c.minimum;
    // Every expected size is beyond this maximum in at least one dimension, so a layout that
    // applied it would fail in each row.
    m_Window.m_MaxSize = wxSize(100, 50);  // only resizing obeys it
    ASSERT_TRUE(m_Window.Initialize(false));
    EXPECT_EQ(c.expected, m_Window.m_Size);
    if (c.warning)
    {
      EXPECT_TRUE(testing_seams::LogContains(c.warning));
    }
    else
    {
      EXPECT_TRUE(testing_seams::LogLines().empty());
    }
  }

  app.m_WindowManager.reset();
  // The path is process-wide; later tests must not be left with a folder that is about to be
  // removed.
  CAppPaths::SetConfig(savedPath);
  wxFileName::Rmdir(wxString::FromUTF8(folder), wxPATH_RMDIR_RECURSIVE);
}

TEST_F(WindowContainerTest, SizeSubstitutesReachCoordinateExpressions)
{
  m_Window.m_SkinSize = wxSize(120, -1);
  CFillItem& item = Add(L"item", wxRect(0, 0, 10, 10));
  item.Set(L"x1", L"#WIDTH#-20");
  // The skin gives no height, so #HEIGHT# becomes -1 and the expression -1 + 31 = 30. The item's
  // own 10 below that make the window 40 high. The known width gives 120 - 20 = 100.
  item.Set(L"y1", L"#HEIGHT#+31");
  ASSERT_TRUE(m_Window.Initialize(false));
  EXPECT_EQ(wxPoint(100, 30), item.m_Rect.GetTopLeft()) << "an open height reads as -1";
  EXPECT_EQ(wxSize(120, 40), m_Window.m_Size);
}

TEST_F(WindowContainerTest, EmptyWindowFallsBackToDefaultSizeOrFails)
{
  ASSERT_TRUE(m_Window.Initialize(false));
  // With no skin size, no stored size and no items, both dimensions come from the configured
  // defaults, and each one logs its own warning.
  EXPECT_EQ(wxSize(200, 200), m_Window.m_Size);
  EXPECT_TRUE(testing_seams::LogContains(L"Window \"Calendar\" doesn't have any width. Using the default value."));
  EXPECT_TRUE(testing_seams::LogContains(L"Window \"Calendar\" doesn't have any height. Using the default value."));

  // The successful layout above started the timer. It is stopped here so that the last check can
  // tell that a failed layout does not start it.
  m_Window.m_PaintTimer.Stop();
  // One default is zero and the other negative; neither can serve as a size, so Initialize() has
  // nothing left to fall back on.
  Config().m_DefaultSizeX.m_Value = 0;
  Config().m_DefaultSizeY.m_Value = -5;
  EXPECT_FALSE(m_Window.Initialize(false));
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to initialize the window: The window does not have a proper size"));
  EXPECT_FALSE(m_Window.m_PaintTimer.IsRunning());
}

TEST_F(WindowContainerTest, ScaledWindowKeepsUnscaledLayers)
{
  // The scale is a percentage and the result is cut to whole pixels: 201 * 150 / 100 = 301.5
  // becomes 301. The odd width is there to show the rounding.
  Config().m_WindowScale.Set(L"", L"", 150);
  m_Window.m_SkinSize = wxSize(201, 100);
  Add(L"item", wxRect(0, 0, 201, 100));
  ASSERT_TRUE(m_Window.Initialize(false));
  EXPECT_EQ(wxSize(301, 150), m_Window.m_Size);
  EXPECT_EQ(wxSize(201, 100), m_Window.m_ImageSize);
  m_Window.RedrawWindow(true, false);
  // Layers and composite stay in skin pixels; only m_Size carries the scale.
  EXPECT_EQ(wxSize(201, 100), m_Window.m_Composite.GetSize());
}

TEST_F(WindowContainerTest, InitialiseActionRunsAfterEachLayout)
{
  CPlumetra& app = wxGetApp();
  // The application's session is set aside, so the script state used here is a new one, and is put
  // back at the end of the test.
  auto saved = std::move(app.m_Session);
  lua_State* state = test_app::InstallSession(app).ScriptState();
  ASSERT_EQ(LUA_OK, luaL_dostring(state, "runs = 0 function Laid() runs = runs + 1 end"));
  auto runs = [&] {
    lua_getglobal(state, "runs");
    const int value = static_cast<int>(lua_tointeger(state, -1));
    // lua_getglobal() pushed the value; popping it leaves the Lua stack as it was, however often
    // the counter is read.
    lua_pop(state, 1);
    return value;
  };
  // The name is that of the global Lua function defined above. The window takes ownership of the
  // action through reset().
  auto* action = new Action;
  action->name = L"Laid";
  m_Window.m_InitAction.reset(action);

  EXPECT_TRUE(m_Window.Initialize(false));
  EXPECT_TRUE(m_Window.Initialize(true));
  EXPECT_EQ(2, runs());
  // The window has no items and no skin size, so taking away the defaults is enough to make the
  // layout fail.
  Config().m_DefaultSizeX.m_Value = 0;
  Config().m_DefaultSizeY.m_Value = 0;
  EXPECT_FALSE(m_Window.Initialize(false));
  EXPECT_EQ(2, runs()) << "not after a failed layout";
  app.m_Session = std::move(saved);
}

// ---- Keeping a layout ----

// A redraw of all windows for passing time lays a window out again only
// when something its last layout was made from has moved since.
TEST_F(WindowContainerTest, ALayoutHoldsUntilSomethingItWasMadeFromMoves)
{
  CPlumetra& app = wxGetApp();
  // The month may not have been set yet, and date arithmetic on an invalid wxDateTime is not
  // allowed; the rows below add a month to it.
  const wxDateTime month = app.m_DisplayMonth.IsValid() ? app.m_DisplayMonth : wxDateTime(1, wxDateTime::Feb, 2026);
  const wxDateTime start = CClock::Now();
  CFillItem& item = Add(L"item", wxRect(0, 0, 10, 10));
  auto group = std::make_unique<CItemGroup>(&m_Skin, &m_Window);
  group->m_RawCoordinates[CItem::COORD_X1] = group->m_Coordinates[CItem::COORD_X1] = L"10";
  auto child = std::make_unique<CFillItem>(&m_Skin, &m_Window);
  CFillItem& inGroup = *child;
  inGroup.PlaceRect(wxRect(0, 0, 5, 5));
  group->AddItem(std::move(child));
  m_Window.AddItem(std::move(group));
  // Before the first Initialize() there is nothing to keep, so the answer must be false even
  // though nothing has moved.
  EXPECT_FALSE(m_Window.IsLayoutCurrent()) << "never laid out";

  // Times count from the pinned start, not from the row before. The row for a new day needs that
  // start to be 10:00 or later, or fourteen hours would not reach the next date.
  const auto at = [&](const wxTimeSpan& later) { CClock::Set(start + later); };
  // Each change is made after a fresh layout, and the flag says whether that layout still holds.
  // The item's change is set one minute ahead: at 59 seconds the layout is current, at 61 it is
  // not. The group row checks that the question is passed down to items inside a group.
  const struct
  {
    const char* what;
    std::function<void()> change;
    bool current;
  } cases[] = {
      {"nothing moved", [] {}, true},
      {"time passed, short of the item's change",
       [&] {
         item.m_NextChange = start + wxTimeSpan::Minute();
         at(wxTimeSpan::Seconds(59));
       },
       true},
      {"the item's change passed",
       [&] {
         item.m_NextChange = start + wxTimeSpan::Minute();
         at(wxTimeSpan::Seconds(61));
       },
       false},
      {"the change of an item in a group passed",
       [&] {
         inGroup.m_NextChange = start + wxTimeSpan::Seconds(10);
         at(wxTimeSpan::Seconds(11));
       },
       false},
      {"a new day", [&] { at(wxTimeSpan::Hours(14)); }, false},
      {"a window setting", [] { Config().m_GrowUpwards.Set(L"Test", L"Calendar", true); }, false},
      {"the size asked for", [&] { m_Window.m_MinSize = wxSize(300, 300); }, false},
      {"the displayed month, for a window that follows it",
       [&] {
         item.m_FollowsMonth = true;
         app.m_DisplayMonth = month + wxDateSpan::Month();
       },
       false},
      {"the displayed month, for a window that does not",
       [&] { app.m_DisplayMonth = month + wxDateSpan::Month(); }, true},
      {"a layout that runs an initialise action", [&] { m_Window.m_InitAction = std::make_unique<Action>(); },
       false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Everything a row can move is put back before the layout, because the layout remembers the
    // values it was made from. Done after Initialize(), putting them back would itself count as a
    // change.
    CClock::Set(start);
    app.m_DisplayMonth = month;
    // An invalid date means that the item foresees no change of its own.
    item.m_NextChange = inGroup.m_NextChange = wxDateTime();
    item.m_FollowsMonth = false;
    m_Window.m_MinSize = wxSize(-1, -1);
    m_Window.m_InitAction.reset();
    Config().m_GrowUpwards.Set(L"Test", L"Calendar", false);
    ASSERT_TRUE(m_Window.Initialize(false));
    // Makes sure the row starts from a current layout; otherwise a row expecting false could pass
    // without its change having any effect.
    ASSERT_TRUE(m_Window.IsLayoutCurrent());
    c.change();
    EXPECT_EQ(c.current, m_Window.IsLayoutCurrent());
  }
  m_Window.m_InitAction.reset();
  // The displayed month and the clock are shared by the whole process, so they are put back for
  // the tests that follow.
  app.m_DisplayMonth = month;
  CClock::Set(start);
}

// ---- Draw layers ----

TEST_F(WindowContainerTest, ConsecutiveItemsOfOneIntervalShareALayer)
{
  // The inner GetValue() gives the time as a wxLongLong of milliseconds, the outer one the plain
  // integer that nextUpdate is compared with.
  const wxLongLong_t now = CClock::Now().GetValue().GetValue();
  const wxLongLong_t midnight = (CClock::Today() + wxDateSpan::Day()).GetValue().GetValue();
  CFillItem& a = Add(L"a", wxRect(0, 0, 5, 5), *wxRED, -1);
  CFillItem& b = Add(L"b", wxRect(5, 0, 5, 5), *wxRED, -1);
  CFillItem& clock = Add(L"clock", wxRect(10, 0, 5, 5), *wxRED, 1000);
  CFillItem& d = Add(L"d", wxRect(15, 0, 5, 5), *wxRED, -1);
  ASSERT_TRUE(m_Window.Initialize(false));

  // The layers are {a, b}, {clock} and {d}. Although d has the interval of the first layer it does
  // not join it, because the clock stands between them: only neighbours are grouped.
  ASSERT_EQ(3u, m_Window.m_Layers.size());
  const DrawLayer& first = *m_Window.m_Layers[0];
  EXPECT_EQ(2u, first.items.size());
  EXPECT_EQ(&first, a.GetLayer());
  EXPECT_EQ(&first, b.GetLayer());
  EXPECT_EQ(midnight, first.nextUpdate);
  // An interval of -1 becomes one day, 24 * 60 * 60 * 1000 ms, with the first update at the coming
  // midnight and not 24 hours from now.
  EXPECT_EQ(86400000, first.interval);
  EXPECT_EQ(m_Window.m_Layers[1].get(), clock.GetLayer());
  EXPECT_EQ(now + 1000, m_Window.m_Layers[1]->nextUpdate);
  EXPECT_EQ(m_Window.m_Layers[2].get(), d.GetLayer());
  for (const auto& layer : m_Window.m_Layers) EXPECT_TRUE(layer->dirty);

  // A non-negative window rate replaces the intervals of the items, so all four fall into one
  // layer. A rate of 500 is first due 500 ms from now, while 0 and the negative rate both give a
  // next update of 0, the mark of a layer the timer leaves alone.
  struct Case
  {
    int updateRate;
    wxLongLong_t nextUpdate;
  } rates[] = {
      {0, 0},
      {500, now + 500},
      {-7, 0},  // a negative step would make the layer due at every tick
  };
  for (const Case& c : rates)
  {
    SCOPED_TRACE(c.updateRate);
    m_Window.m_UpdateRate = c.updateRate;
    // Builds the layers again, three becoming one, so the references taken to the earlier layers
    // must not be used from here on.
    m_Window.DefineDrawLayers();
    ASSERT_EQ(1u, m_Window.m_Layers.size());
    EXPECT_EQ(4u, m_Window.m_Layers[0]->items.size());
    EXPECT_EQ(c.nextUpdate, m_Window.m_Layers[0]->nextUpdate);
  }
}

TEST_F(WindowContainerTest, LayersDrawByZOrderWithTiesInItemOrder)
{
  // A new item goes behind those with the same z-order. For {2, 0, 1, 0, 2} that gives items 1 and
  // 3 (z-order 0), then 2 (z-order 1), then 0 and 4 (z-order 2).
  struct Case
  {
    std::vector<int> zOrders;
    std::vector<wxString> drawn;
  } cases[] = {
      {{5, 0}, {L"1", L"0"}},
      {{1, 1}, {L"0", L"1"}},
      {{2, 0, 1, 0, 2}, {L"1", L"3", L"2", L"0", L"4"}},
  };
  for (const Case& c : cases)
  {
    DrawLayer layer;
    std::vector<std::unique_ptr<CFillItem>> items;
    for (size_t i = 0; i < c.zOrders.size(); ++i)
    {
      items.push_back(std::make_unique<CFillItem>(&m_Skin, &m_Window));
      items.back()->m_ID = wxString::Format(L"%zu", i);
      items.back()->m_ZOrder = c.zOrders[i];
      // The layer only points to its items; the vector above owns them, and the window never
      // learns of them.
      CWindowContainer::AddItemToDrawLayer(&layer, items.back().get());
    }
    std::vector<wxString> order;
    for (CItem* item : layer.items) order.push_back(item->m_ID);
    EXPECT_EQ(c.drawn, order);
  }

  // On screen the higher z-order covers the lower one, whatever the skin order.
  Add(L"top", wxRect(0, 0, 10, 10), *wxBLUE, -1, 5);
  // Added last but lower in z-order. Drawn in skin order it would cover the blue item, so a blue
  // pixel shows that the sorting reached the image.
  Add(L"bottom", wxRect(0, 0, 10, 10), *wxGREEN, -1, 0);
  ASSERT_TRUE(m_Window.Initialize(false));
  m_Window.RedrawWindow(true, false);
  EXPECT_EQ(*wxBLUE, Pixel(m_Window.m_Composite, 5, 5));
}

// ---- Composition ----

TEST_F(WindowContainerTest, CompositeHoldsEveryLayerAndRedrawsOnlyDirtyOnes)
{
  m_Window.m_SkinSize = wxSize(40, 20);
  Add(L"red", wxRect(2, 2, 6, 6), *wxRED, -1);
  // Covers x 20 to 24 and y 10 to 13, so the pixel (24, 13) checked below is its last corner. Its
  // interval differs from that of the red item, which puts it in another layer.
  CFillItem& blue = Add(L"blue", wxRect(20, 10, 5, 4), *wxBLUE, 1000);
  Add(L"hidden", wxRect(30, 0, 5, 5), *wxGREEN, 1000).Set(L"visible", L"0");
  ASSERT_TRUE(m_Window.Initialize(false));

  m_Window.RedrawWindow(false, false);
  EXPECT_EQ(2, Draws()) << "new layers are dirty; invisible items are not drawn";
  // Refers to the window's member and is no copy, so it would show later redraws too.
  const wxImage& composite = m_Window.m_Composite;
  ASSERT_EQ(wxSize(40, 20), composite.GetSize());
  EXPECT_EQ(*wxRED, Pixel(composite, 2, 2));
  EXPECT_EQ(*wxBLUE, Pixel(composite, 24, 13));
  EXPECT_EQ(kClear, Pixel(composite, 10, 10));
  EXPECT_EQ(kClear, Pixel(composite, 31, 1));
  // Each layer keeps only what its items drew.
  EXPECT_EQ(wxRect(2, 2, 6, 6), m_Window.m_Layers[0]->rect);
  // The layer's image is cropped to the 6 x 6 pixels drawn, not kept at the window's 40 x 20; its
  // rect says where the image belongs in the composite.
  EXPECT_EQ(wxSize(6, 6), m_Window.m_Layers[0]->image.GetSize());
  EXPECT_FALSE(m_Window.m_Layers[0]->dirty);

  // Clean layers come from their cache.
  m_DrawLog.clear();
  m_Window.RedrawWindow(false, false);
  // Nothing was drawn, yet the pixels below are still there: the composite was put together from
  // the cached layer images.
  EXPECT_EQ(0, Draws());
  EXPECT_EQ(*wxRED, Pixel(m_Window.m_Composite, 4, 4));
  EXPECT_EQ(*wxBLUE, Pixel(m_Window.m_Composite, 21, 11));

  // A script changing a property marks only that item's layer.
  blue.Set(L"x1", L"25");
  // Assigning the field marks nothing by itself. The layer is dirty because of the Set() before
  // it, which is why the new colour shows up in the next redraw.
  blue.m_Colour = *wxGREEN;
  m_Window.RedrawWindow(false, false);
  EXPECT_EQ(std::vector<wxString>{L"blue"}, m_DrawLog);
  // The new x1 would place the item at 25 to 29. It is still drawn at 20 to 24, because a redraw
  // does not evaluate coordinates again; that needs Initialize().
  EXPECT_EQ(*wxGREEN, Pixel(m_Window.m_Composite, 21, 11)) << "not laid out again yet";
  EXPECT_EQ(*wxRED, Pixel(m_Window.m_Composite, 4, 4));

  m_DrawLog.clear();
  // With the first argument true both layers are drawn again although both are clean.
  m_Window.RedrawWindow(true, false);
  EXPECT_EQ(2, Draws());
}

TEST_F(WindowContainerTest, SkinRectanglesOutlineWhatWasDrawnAndTheItem)
{
  Config().m_AddSkinRectangles.Set(L"", L"", true);
  m_Window.m_SkinSize = wxSize(30, 30);
  CFillItem& item = Add(L"item", wxRect(10, 10, 5, 5), *wxWHITE);
  // The item reports having drawn a larger area than its own rectangle, so the two outlines fall
  // on different pixels.
  item.m_Reported = wxRect(5, 5, 15, 15);
  ASSERT_TRUE(m_Window.Initialize(false));
  m_Window.RedrawWindow(true, false);
  // The darker outline follows the reported area, starting at (5, 5), and the brighter one the
  // item's rectangle, starting at (10, 10). The white pixel inside shows that they are outlines
  // and not fills.
  EXPECT_EQ(wxColour(128, 0, 128, 255), Pixel(m_Window.m_Composite, 5, 5));
  EXPECT_EQ(wxColour(255, 0, 255, 255), Pixel(m_Window.m_Composite, 10, 10));
  EXPECT_EQ(*wxWHITE, Pixel(m_Window.m_Composite, 12, 12));
}

TEST_F(WindowContainerTest, HiddenOrCopyModeWindowsDoNotDrawAtOnce)
{
  Add(L"item", wxRect(0, 0, 10, 10));
  ASSERT_TRUE(m_Window.Initialize(false));

  m_Window.m_State = CWindowBase::STATE_HIDDEN;
  m_Window.RedrawWindow(true, false);
  EXPECT_EQ(0, m_Window.m_Shown);

  // The desktop copy must be renewed first, on a later turn of the loop.
  m_Window.m_State = CWindowBase::STATE_SHOWN;
  Config().m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_COPY);
  // This copy has the right size, so it is the requested redraw that discards it and not a
  // mismatch.
  m_Window.m_Background = wxImage(m_Window.m_Size);
  m_Window.RedrawWindow(true, true);
  EXPECT_EQ(0, m_Window.m_Shown);
  EXPECT_FALSE(m_Window.m_Background.IsOk());
  EXPECT_TRUE(m_Window.HasQueuedEvents());
  // No event loop runs here, so the queued event would stay and make the next HasQueuedEvents()
  // true regardless of what the next redraw did.
  m_Window.DeletePendingEvents();

  // Without a copy, or with one of another size, it is renewed too.
  for (const wxImage& background : {wxImage(), wxImage(3, 3)})
  {
    m_Window.m_Background = background;
    m_Window.RedrawWindow(false, false);
    EXPECT_EQ(0, m_Window.m_Shown);
    EXPECT_TRUE(m_Window.HasQueuedEvents());
    m_Window.DeletePendingEvents();
  }

  // A copy of the right size is drawn over at once.
  m_Window.m_Background = wxImage(m_Window.m_Size);
  m_Window.RedrawWindow(false, false);
  // The count was never reset, so 1 also confirms that none of the earlier redraws showed
  // anything.
  EXPECT_EQ(1, m_Window.m_Shown);
  EXPECT_FALSE(m_Window.HasQueuedEvents());
}

// ---- Paint timer ----

TEST_F(WindowContainerTest, PaintTimerRedrawsLayersAsTheyFallDue)
{
  Add(L"a", wxRect(0, 0, 5, 5), *wxRED, -1);
  Add(L"clock", wxRect(5, 0, 5, 5), *wxRED, 1000);
  Add(L"minute", wxRect(10, 0, 5, 5), *wxRED, 60000);
  ASSERT_TRUE(m_Window.Initialize(false));
  // New layers start dirty. Drawing them all now leaves the ticks with only what has fallen due.
  m_Window.RedrawWindow(true, false);
  // The handler is called directly with this event, so the test does not wait for the real timer.
  wxTimerEvent tick(m_Window.m_PaintTimer);

  // Three intervals give three layers. The clock's layer is first due at 1000 ms, so 999 draws
  // nothing. At ten seconds it has missed several turns but is drawn once. The last step, 13 hours
  // and 30 minutes on, passes midnight only if the pinned start is 10:30 or later.
  struct Step
  {
    const char* name;
    wxTimeSpan after;  // from the pinned start
    std::vector<wxString> drawn;
  } steps[] = {
      {"nothing due yet", wxTimeSpan::Milliseconds(999), {}},
      {"the clock each second", wxTimeSpan::Seconds(1), {L"clock"}},
      {"once per tick however late", wxTimeSpan::Seconds(10), {L"clock"}},
      {"the minute", wxTimeSpan::Minutes(1), {L"clock", L"minute"}},
      {"midnight", wxTimeSpan::Hours(14) - wxTimeSpan::Minutes(30), {L"a", L"clock", L"minute"}},
  };
  // The clock is pinned, so this is the same moment from which Initialize() scheduled the layers.
  const wxDateTime start = CClock::Now();
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.name);
    CClock::Set(start + step.after);
    m_DrawLog.clear();
    m_Window.OnPaintTimer(tick);
    EXPECT_EQ(step.drawn, m_DrawLog);
  }
}

TEST_F(WindowContainerTest, PaintTimerActsOnTheStrongestItemAnswer)
{
  // The line that tells a redraw of all windows from one of this window is looked for in the log,
  // so debug output has to be on. It is switched on again after the Reset() in each row.
  CLog::c_Mask |= CLog::LOG_DEBUG;
  test_app::InstallSession(wxGetApp());
  // Interval 0 gives a layer the timer never finds due, and the different interval of the second
  // item keeps the two in separate layers.
  CFillItem& first = Add(L"first", wxRect(0, 0, 5, 5), *wxRED, 0);
  CFillItem& second = Add(L"second", wxRect(5, 0, 5, 5), *wxRED, 1000);
  ASSERT_TRUE(m_Window.Initialize(false));
  m_Window.RedrawWindow(true, false);
  wxTimerEvent tick(m_Window.m_PaintTimer);

  // The stronger of the two answers decides: a changed-items redraw together with a whole-window
  // redraw draws both items. Redrawing dirty layers shows the window once with no draws, as both
  // layers are clean. When a layer is due, this window is redrawn by itself and the request for
  // all windows is not followed.
  struct Case
  {
    const char* name;
    eEventResult first, second;
    bool due;  // the second item's layer falls due in this tick
    int shown;
    int draws;
    bool allWindows;
  } cases[] = {
      {"handled quietly", EVENT_HANDLED_QUIET, EVENT_HANDLED, false, 0, 0, false},
      {"dirty layers", EVENT_REDRAW_DIRTY, EVENT_HANDLED, false, 1, 0, false},
      {"the whole window", EVENT_REDRAW_CHANGED, EVENT_REDRAW_WINDOW, false, 1, 2, false},
      {"the month's windows", EVENT_REDRAW_MONTH, EVENT_NOT_HANDLED, false, 0, 0, true},
      {"all windows", EVENT_HANDLED, EVENT_REDRAW_ALL, false, 0, 0, true},
      {"a due layer wins over all windows", EVENT_REDRAW_ALL, EVENT_NOT_HANDLED, true, 1, 1, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    testing_seams::Reset();
    CLog::c_Mask |= CLog::LOG_DEBUG;
    // 1 is a time long past, so the layer is due; 0 would mean that it is never due. In the other
    // rows the pinned clock stands still and the layer's second never passes.
    if (c.due)
      m_Window.m_Layers[1]->nextUpdate = 1;
    first.m_TimerResult = c.first;
    second.m_TimerResult = c.second;
    // The counts belong to one tick, so both are cleared just before it.
    m_Window.m_Shown = 0;
    m_DrawLog.clear();
    m_Window.OnPaintTimer(tick);
    testing_seams::RunQueuedWork();  // a redraw of all windows is queued, not run at once
    EXPECT_EQ(c.shown, m_Window.m_Shown);
    EXPECT_EQ(c.draws, Draws());
    EXPECT_EQ(c.allWindows, testing_seams::LogContains(L"Redrawing all windows"));
  }
  wxGetApp().m_Session.reset();
}

// ---- Smart hiding ----

TEST_F(WindowContainerTest, SmartWindowsHideWhenNoItemHasAnythingToShow)
{
  Config().m_SmartWindows.Set(L"", L"", true);
  CFillItem& list = Add(L"list", wxRect(0, 0, 5, 5));
  CFillItem& other = Add(L"other", wxRect(5, 0, 5, 5));
  ASSERT_TRUE(m_Window.Initialize(false));

  // An item answers 0 for no opinion, 1 for nothing to show and 2 for something to show. A single
  // 2 keeps or brings back the window, a 1 without a 2 hides it, and zeros alone leave it as it
  // is. A window in the today state is not hidden even if both items say 1.
  struct Step
  {
    const char* name;
    int list, other;
    int stateBefore;
    int stateAfter;
  } steps[] = {
      {"no opinions", 0, 0, CWindowBase::STATE_SHOWN, CWindowBase::STATE_SHOWN},
      {"nothing to show", 1, 0, CWindowBase::STATE_SHOWN, CWindowBase::STATE_SMART_HIDDEN},
      {"something again", 1, 2, CWindowBase::STATE_SMART_HIDDEN, CWindowBase::STATE_SHOWN},
      {"one with something is enough", 2, 1, CWindowBase::STATE_SHOWN, CWindowBase::STATE_SHOWN},
      {"the today window stays", 1, 1, CWindowBase::STATE_TODAY, CWindowBase::STATE_TODAY},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.name);
    list.m_SmartHideStatus = step.list;
    other.m_SmartHideStatus = step.other;
    m_Window.m_State = step.stateBefore;
    // The state is settled inside the redraw, so a smart-hidden window must still be redrawn to
    // come back.
    m_Window.RedrawWindow(false, false);
    EXPECT_EQ(step.stateAfter, m_Window.m_State);
  }

  Config().m_SmartWindows.Set(L"", L"", false);
  m_Window.m_State = CWindowBase::STATE_SHOWN;
  // The answers that would hide the window if the setting were on.
  list.m_SmartHideStatus = other.m_SmartHideStatus = 1;
  m_Window.RedrawWindow(false, false);
  EXPECT_EQ(CWindowBase::STATE_SHOWN, m_Window.m_State);
}

// ---- Finding items, tooltips ----

TEST_F(WindowContainerTest, TooltipsAndItemsAreFoundInItemOrder)
{
  // Comes first and covers the whole area, so it would win at every point if invisible items were
  // not passed over.
  CFillItem& hidden = Add(L"hidden", wxRect(0, 0, 50, 50));
  CFillItem& first = Add(L"first", wxRect(0, 0, 50, 50));
  CFillItem& second = Add(L"second", wxRect(0, 0, 50, 50));
  hidden.Set(L"visible", L"0");
  hidden.AddArea(wxRect(0, 0, 50, 50), L"hidden");
  TooltipClient* expected = first.AddArea(wxRect(10, 10, 20, 20), L"first");
  TooltipClient* later = second.AddArea(wxRect(0, 0, 50, 50), L"second");

  // Both visible items have an area at (15, 15), and the earlier item wins. At (40, 40) only the
  // second has one, and (60, 60) lies outside them all.
  EXPECT_EQ(expected, m_Window.GetToolTip(wxPoint(15, 15)));
  EXPECT_EQ(later, m_Window.GetToolTip(wxPoint(40, 40)));
  EXPECT_EQ(nullptr, m_Window.GetToolTip(wxPoint(60, 60)));

  EXPECT_EQ(&second, m_Window.FindItem(L"second"));
  // The lookup is case-sensitive.
  EXPECT_EQ(nullptr, m_Window.FindItem(L"Second"));
  EXPECT_FALSE(m_Window.RedrawOnMonthChange());
  // One item that follows the month is enough to make the whole window follow it.
  second.m_FollowsMonth = true;
  EXPECT_TRUE(m_Window.RedrawOnMonthChange());

  m_Window.AddStandardTooltip(L"Today", wxRect(0, 0, 10, 10));
  m_Window.AddStandardTooltip(L"Next month", wxRect(5, 5, 10, 10));
  // The two areas overlap at (6, 6), where the one added first answers. (12, 12) is in the second
  // alone, and a point in neither gives an empty text.
  EXPECT_EQ(L"Today", m_Window.GetStandardTooltipText(wxPoint(6, 6)));
  EXPECT_EQ(L"Next month", m_Window.GetStandardTooltipText(wxPoint(12, 12)));
  EXPECT_EQ(L"", m_Window.GetStandardTooltipText(wxPoint(30, 30)));
  ASSERT_TRUE(m_Window.Initialize(false));
  EXPECT_EQ(L"", m_Window.GetStandardTooltipText(wxPoint(6, 6))) << "every layout starts afresh";
}

TEST_F(WindowContainerTest, FullRedrawsRebuildTooltipsWhileATooltipWindowExists)
{
  CFillItem& item = Add(L"item", wxRect(0, 0, 10, 10));
  ASSERT_TRUE(m_Window.Initialize(false));
  // An area smaller than the item, so its size tells later whether the tooltips were kept (3 x 3)
  // or rebuilt (10 x 10).
  item.AddArea(wxRect(0, 0, 3, 3), L"stale");

  m_Window.RedrawWindow(true, false);
  EXPECT_EQ(1u, item.m_Tooltips.size()) << "no tooltip window: left alone";

  auto skins = std::make_unique<SkinData>();
  skins->tooltipWindow = std::make_unique<CWindowTooltip>(&m_Skin, testing_seams::Views());
  // Kept in the fixture and not in the test body, because the window holds on to the session it
  // joined and must not outlive it.
  m_Session = std::make_unique<CSkinSession>(std::move(skins), nullptr);
  m_Window.JoinSession(*m_Session);
  // Makes the partial redraw really draw the item. Without it the layer would come from its cache,
  // and the check would say nothing about drawing.
  item.m_Layer->dirty = true;
  m_Window.RedrawWindow(false, false);
  ASSERT_EQ(1u, item.m_Tooltips.size()) << "only full redraws rebuild them";
  EXPECT_EQ(wxRect(0, 0, 3, 3), item.m_Tooltips[0]->rect);

  m_Window.RedrawWindow(true, false);
  ASSERT_EQ(1u, item.m_Tooltips.size());
  EXPECT_EQ(wxRect(0, 0, 10, 10), item.m_Tooltips[0]->rect);

  // A full redraw still clears the old tooltips when they are switched off, but adds no new ones.
  Config().m_ShowTooltips.Set(L"", L"", false);
  m_Window.RedrawWindow(true, false);
  EXPECT_TRUE(item.m_Tooltips.empty());
}

// ---- On a real screen ----

class CScreenWindow : public CWindowContainer
{
 public:
  // Leaves ShowComposite() alone, unlike CCapturingWindow, so the image goes all the way to the
  // platform window. There is no skin, hence the null pointer, which the items below are given
  // too.
  explicit CScreenWindow(const wxString& name) : CWindowContainer(name, nullptr, testing_seams::Views()) {}
};

using desktop_test::CompositedDesktop;

TEST_F(CompositedDesktop, ComposedLayersReachTheScreen)
{
  Config().m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_NATIVE);
  // Without a fade the window has its full opacity at once, so the colours read from the screen
  // are final.
  Config().m_FadeDuration.Set(L"", L"", 0);
  CScreenWindow& window = NewWindow<CScreenWindow>(L"Composed");
  auto red = std::make_unique<CFillItem>(nullptr, &window, *wxRED);
  red->Place({{L"x1", L"0"}, {L"y1", L"0"}, {L"w", L"20"}, {L"h", L"20"}});
  auto blue = std::make_unique<CFillItem>(nullptr, &window, *wxBLUE);
  blue->Place({{L"x1", L"0r"}, {L"y1", L"10"}, {L"w", L"10"}, {L"h", L"10"}});
  // A different interval puts the blue item in a layer of its own, so the screen shows two layers
  // composed and not one image.
  blue->m_UpdateInterval = 1000;
  blue->m_ZOrder = 1;
  window.AddItem(std::move(red));
  window.AddItem(std::move(blue));
  // Wider than the red item's 20 pixels, which leaves a part no item draws on; the pixel (30, 5)
  // is taken from it.
  window.m_SkinSize = wxSize(40, 20);

  const wxRect place(60, 70, 40, 20);
  // The platform window has to exist before it is moved and shown, and it is placed before it is
  // shown so that it appears at the spot being captured.
  window.Create();
  ASSERT_TRUE(window.Initialize(false));
  window.Move(place.GetPosition(), false);
  window.ShowWindow(false);
  // Runs the event loop for a while so that the window is mapped and the compositor has painted it
  // before the capture.
  desktop_test::Pump(300);

  const wxImage screen = Desktop().Screen(place);
  ASSERT_TRUE(screen.IsOk());
  desktop_test::ExpectColour(screen, wxPoint(5, 5), 255, 0, 0);
  // Both items cover this pixel; the higher z-order of the blue one decides.
  desktop_test::ExpectColour(screen, wxPoint(5, 15), 0, 0, 255);
  // Where no item drew, the desktop shows through.
  window.HideWindow(true);
  desktop_test::Pump(300);
  // The same spot without the window. The first capture is compared with this one, so the test
  // needs no fixed background colour.
  const wxImage background = Desktop().Screen(place);
  ASSERT_TRUE(background.IsOk());
  desktop_test::ExpectColour(screen, wxPoint(30, 5), background.GetRed(30, 5), background.GetGreen(30, 5),
                             background.GetBlue(30, 5));
}
}  // namespace
