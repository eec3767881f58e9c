// Where skin windows go (stored edges, the edge layout and the cascade of
// never-placed windows, links and windows that grow upwards), computed on
// plain rectangles, and the running of script actions.
#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include <gtest/gtest.h>
#include <lua5.2/lua.hpp>

#include <wx/display.h>
#include <wx/evtloop.h>

#include "common/ProgramWithSettings.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "control/TrayIcon.h"
#include "model/CalendarManager.h"
#include "shell/Plumetra.h"
#include "shell/ProgramHost.h"
#include "shell/WindowPlacement.h"
#include "shell/StepQueue.h"
#include "util/Log.h"
#include "windows/skinset/SkinData.h"
#include "util/Util.h"
#include "windows/EdgeLayout.h"
#include "windows/WindowContainer.h"
#include "windows/WindowManager.h"

namespace
{
const int kDisplayShift = CWindowManager::EDGE_DISPLAY_SHIFT;

// A window of the tests: its height and the window it hangs from.
struct Box
{
  int height = 0;
  Box* link = nullptr;
};
}  // namespace

TEST(StoredPlacement, SnapsOnlyToTheEdgesOfTheDisplayItWasStoredFor)
{
  const wxRect client(0, 0, 1440, 870);
  const wxRect second(1440, 25, 1920, 1055);
  const wxSize size(200, 300);
  const wxPoint stored(500, 400);
  const struct
  {
    const char* what;
    int edge;
    int display;  // the display holding the stored point
    wxRect area;
    wxPoint expected;
  } cases[] = {
      {"right edge stops one pixel short", CWindowManager::EDGE_RIGHT, 0, client, {1239, 400}},
      {"left and top", CWindowManager::EDGE_LEFT | CWindowManager::EDGE_TOP, 0, client, {0, 0}},
      {"bottom", CWindowManager::EDGE_BOTTOM, 0, client, {500, 569}},
      {"left wins over right", CWindowManager::EDGE_LEFT | CWindowManager::EDGE_RIGHT, 0, client, {0, 400}},
      {"on the second display", CWindowManager::EDGE_TOP | CWindowManager::EDGE_RIGHT | (1 << kDisplayShift), 1,
       second, {3159, 25}},
      {"edges of another display", CWindowManager::EDGE_RIGHT | (1 << kDisplayShift), 0, client, stored},
      {"no display holds the point", CWindowManager::EDGE_RIGHT, wxNOT_FOUND, wxRect(), stored},
      {"no edges", 0, 0, client, stored},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, window_placement::SnapToStoredEdges(stored, size, c.edge, c.display, c.area)) << c.what;
}

TEST(CascadePlacement, NeverPlacedWindowsAreCentredAndStackedFromY100)
{
  wxPoint cascade(0, 0);
  EXPECT_EQ(wxPoint(860, 100), window_placement::NextCascadePosition(cascade, wxSize(200, 150), 1920));
  EXPECT_EQ(wxPoint(834, 250), window_placement::NextCascadePosition(cascade, wxSize(251, 40), 1920));
  EXPECT_EQ(wxPoint(860, 290), window_placement::NextCascadePosition(cascade, wxSize(200, 10), 1920));
  EXPECT_EQ(wxPoint(860, 300), cascade);
  // Wider than the display: the half is truncated toward zero.
  wxPoint wide(0, 0);
  EXPECT_EQ(wxPoint(-50, 100), window_placement::NextCascadePosition(wide, wxSize(2021, 5), 1920));
}

TEST(LinkedPlacement, AWindowIsDrawnAfterTheWindowItHangsFrom)
{
  // B hangs below A but comes first in the list: A is drawn first.
  Box a, b, c;
  b.link = &a;
  std::vector<Box*> list = {&b, &c, &a};
  std::vector<Box*> order;
  while (!list.empty())
  {
    Box* next = window_placement::FollowLinks(list.front(), [&](Box* from) {
      bool present = std::find(list.begin(), list.end(), from->link) != list.end();
      return present ? from->link : nullptr;
    });
    order.push_back(next);
    list.erase(std::find(list.begin(), list.end(), next));
  }
  EXPECT_EQ((std::vector<Box*>{&a, &b, &c}), order);
}

TEST(LinkedPlacement, CyclesEndAfter99LinksAndStackingAfter100Windows)
{
  Box a{10}, b{20};
  a.link = &b;
  b.link = &a;
  int steps = 0;
  Box* reached = window_placement::FollowLinks(&a, [&](Box* from) {
    ++steps;
    return from->link;
  });
  EXPECT_EQ(99, steps);
  EXPECT_EQ(&b, reached);  // 99 steps from A over a two-cycle

  std::vector<int> moves;
  window_placement::StackAbove(
      1000, &a, [](Box* from) { return from->link; }, [](Box* box) { return box->height; },
      [&](Box*, int y) { moves.push_back(y); });
  ASSERT_EQ(100u, moves.size());
  EXPECT_EQ(1000 - 50 * 30, moves.back());
}

TEST(LinkedPlacement, GrowingUpwardsStacksTheChainAboveTheWindow)
{
  // The window's top is at 700; it hangs from A, which hangs from B.
  Box b{120}, a{80, &b};
  std::map<Box*, int> tops;
  window_placement::StackAbove(
      700, &a, [](Box* from) { return from->link; }, [](Box* box) { return box->height; },
      [&](Box* box, int y) { tops[box] = y; });
  EXPECT_EQ(620, tops[&a]);
  EXPECT_EQ(500, tops[&b]);
  EXPECT_EQ(2u, tops.size());
}

// ---- Redrawing every window ----

// Two never-placed windows of a loaded skin set, with the settings and
// managers a redraw reads.
class RedrawingAll : public testing::Test
{
protected:
  void SetUp() override
  {
    testing_seams::Reset();
    CPlumetra& app = wxGetApp();
    app.m_WindowManager = std::make_unique<CWindowManager>(*CConfig::Current());
    app.m_CalendarManager = std::make_unique<CCalendarManager>();
    auto skins = std::make_unique<SkinData>();
    for (const auto& window : {std::make_pair(L"Month", wxSize(200, 150)), std::make_pair(L"Tasks", wxSize(300, 100))})
    {
      auto container = std::make_unique<CWindowContainer>(window.first, nullptr, testing_seams::Views());
      container->m_SkinSize = window.second;  // each redraw lays the window out again
      skins->windows.push_back(std::move(container));
    }
    app.m_SkinData = std::move(skins);
  }
  void TearDown() override
  {
    CPlumetra& app = wxGetApp();
    app.m_SkinData.reset();
    app.m_TrayIcon.reset();
    app.m_CalendarManager.reset();
    app.m_WindowManager.reset();
    testing_seams::Reset();
  }
  static CWindowContainer* Window(size_t index) { return wxGetApp().m_SkinData->windows[index].get(); }

  // What a status item the test makes is handed, with the application's
  // window host.
  testing_seams::TestProgram m_Program{CWindowHost::Current()};
};

// They stood in one column down the middle of the screen.
TEST_F(RedrawingAll, NeverPlacedWindowsStandDownTheRightEdgeOfTheWorkAreaShortestFirst)
{
  CPlumetra& app = wxGetApp();
  app.RedrawAll(true, false);
  const wxRect area = wxDisplay(0u).GetClientArea();
  const int right = area.GetRight() + 1 - CEdgeLayout::c_Gap;
  const int top = area.y + CEdgeLayout::c_Gap;
  EXPECT_EQ(wxPoint(right - 300, top), Window(1)->m_Position) << "the tasks, 100 high";
  EXPECT_EQ(wxPoint(right - 200, top + 100 + CEdgeLayout::c_Gap), Window(0)->m_Position) << "the month, 150 high";
  EXPECT_FALSE(app.m_Redrawing);
  EXPECT_TRUE(testing_seams::ShownMessages().empty()) << "the windows are visible";
}

TEST_F(RedrawingAll, AWindowGoesWhereTheSettingsPlaceItUnlessItsStoredPlaceSaysOtherwise)
{
  CPlumetra& app = wxGetApp();
  const wxRect screen = wxDisplay(0u).GetGeometry();
  const wxString group = wxString::Format(L"%ix%i", screen.width, screen.height);
  app.m_Config->SetDialogPosition(L"", L"Month", wxPoint(40, 300));
  app.m_Config->SetDialogPosition(L"", L"Tasks", wxPoint(400, 500));
  app.m_WindowManager->UpdateRect(group, L"::Tasks", wxRect(420, 520, 300, 100));
  app.RedrawAll(true, false);
  EXPECT_EQ(wxPoint(40, 300), Window(0)->m_Position);
  EXPECT_EQ(wxPoint(420, 520), Window(1)->m_Position);
  for (const wchar_t* name : {L"Month", L"Tasks"})
    app.m_Config->SetDialogPosition(L"", name, wxPoint(-1, -1));
}

TEST_F(RedrawingAll, ANewWindowTakesAPlaceOnNoOtherWindowAndKeepsIt)
{
  CPlumetra& app = wxGetApp();
  CWindowManager& manager = *app.m_WindowManager;
  const wxRect area = wxDisplay(0u).GetClientArea();
  // The month stands where the tasks would go, in the work area's corner.
  const wxPoint month(area.GetRight() + 1 - CEdgeLayout::c_Gap - 200, area.y + CEdgeLayout::c_Gap);
  manager.SetPosition(L"", L"Month", month);
  app.RedrawAll(true, false);
  const wxRect monthRect(Window(0)->m_Position, Window(0)->m_Size);
  const wxRect tasksRect(Window(1)->m_Position, Window(1)->m_Size);
  ASSERT_EQ(month, monthRect.GetPosition());
  EXPECT_FALSE(tasksRect.Intersects(monthRect)) << tasksRect.x << "," << tasksRect.y;
  EXPECT_TRUE(area.Contains(tasksRect)) << tasksRect.x << "," << tasksRect.y;
  ASSERT_TRUE(manager.HasValue(L"", L"Tasks")) << "the chosen place is stored";
  EXPECT_EQ(tasksRect.GetPosition(), manager.GetPosition(L"", L"Tasks"));

  // Kept when the month moves away, and when it comes back.
  manager.SetPosition(L"", L"Month", area.GetPosition());
  app.RedrawAll(true, false);
  EXPECT_EQ(tasksRect.GetPosition(), Window(1)->m_Position);
  manager.SetPosition(L"", L"Month", month);
  app.RedrawAll(true, false);
  EXPECT_EQ(tasksRect.GetPosition(), Window(1)->m_Position);

  // A hidden window gets no place of its own until it is shown.
  app.m_Config->m_WindowVisible.Set(L"", L"Hidden", false);
  auto hidden = std::make_unique<CWindowContainer>(L"Hidden", nullptr, testing_seams::Views());
  hidden->m_SkinSize = wxSize(50, 50);
  app.m_SkinData->windows.push_back(std::move(hidden));
  app.RedrawAll(true, false);
  EXPECT_FALSE(manager.HasValue(L"", L"Hidden"));
  app.m_Config->m_WindowVisible.Set(L"", L"Hidden", true);
}

// A window turned on after a first start was placed over the Today tile,
// which comes up only after the redraw that places the windows.
TEST_F(RedrawingAll, ANewWindowKeepsClearOfTheTodayTileAboutToComeUp)
{
  CPlumetra& app = wxGetApp();
  CWindowManager& manager = *app.m_WindowManager;
  const wxRect area = wxDisplay(0u).GetClientArea();
  // The tile's stored place is where the month would go, below the tasks.
  const int gap = CEdgeLayout::c_Gap;
  const wxRect tile(area.GetRight() + 1 - gap - 200, area.y + gap + 100 + gap, 120, 80);
  manager.SetPosition(L"", L"Today", tile.GetPosition());
  const bool eventsInTray = app.m_Config->m_EventsInTray.m_Value;
  const struct
  {
    const char* name;
    bool eventsInTray;  // the tile comes up by itself
    bool clear;
  } cases[] = {{"the tile comes up", true, true}, {"the tile stays down", false, false}};
  for (const auto& c : cases)
  {
    manager.SetPosition(L"", L"Month", wxPoint(-1, -1));
    manager.SetPosition(L"", L"Tasks", wxPoint(-1, -1));
    app.m_Config->m_EventsInTray.m_Value = c.eventsInTray;
    auto today = std::make_unique<CWindowContainer>(L"Today", nullptr, testing_seams::Views());
    today->m_SkinSize = tile.GetSize();
    app.m_SkinData->todayWindow = std::move(today);
    ASSERT_FALSE(app.m_SkinData->todayWindow->m_Impl.IsShown());
    app.RedrawAll(true, false);
    const wxRect month(Window(0)->m_Position, Window(0)->m_Size);
    EXPECT_EQ(c.clear, !month.Intersects(tile)) << c.name << ": " << month.x << "," << month.y;
    EXPECT_TRUE(area.Contains(month)) << c.name;
  }
  app.m_Config->m_EventsInTray.m_Value = eventsInTray;
}

// The start and the end of a load draw the windows one per turn of the
// event loop; they must end where a redraw of all in one go puts them.
TEST_F(RedrawingAll, OneWindowPerTurnEndsWhereARedrawInOneGoPutsThem)
{
  CPlumetra& app = wxGetApp();
  CWindowManager& manager = *app.m_WindowManager;
  const int mask = CLog::c_Mask;
  CLog::c_Mask |= CLog::LOG_DEBUG;
  // A third window hangs below the month and comes first in the list.
  auto notes = std::make_unique<CWindowContainer>(L"Notes", nullptr, testing_seams::Views());
  notes->m_SkinSize = wxSize(200, 60);
  app.m_SkinData->windows.insert(app.m_SkinData->windows.begin(), std::move(notes));
  const auto places = [&] {
    std::vector<wxPoint> at;
    for (const auto& window : app.m_SkinData->windows)
      at.push_back(window->m_Position);
    return at;
  };
  // Never placed again, nowhere yet, and the notes hang from the month
  // again (a pass's moves link the windows by where they ended).
  const auto forget = [&] {
    for (const auto& window : app.m_SkinData->windows)
    {
      manager.SetPosition(L"", window->m_Name, wxPoint(-1, -1));
      window->m_Position = wxPoint(-5000, -5000);
    }
    manager.SetLink(L"", L"Notes", L"::Month");
  };
  const auto turnUntilDone = [&] {
    wxEventLoop loop;
    wxEventLoopActivator active(&loop);
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!app.m_Steps->IsEmpty() && std::chrono::steady_clock::now() < bound)
      loop.DispatchTimeout(20);
    return app.m_Steps->IsEmpty();
  };
  forget();
  app.RedrawAll(true, false);
  const std::vector<wxPoint> whole = places();
  ASSERT_EQ(whole[1].y + app.m_SkinData->windows[1]->m_Size.y, whole[0].y) << "the notes below the month";

  // Driven by hand: the first call begins, each one after draws one window.
  forget();
  CStepQueue::Step step = app.RedrawAllStep(true, nullptr);
  EXPECT_FALSE(step());
  size_t drawn = 0;
  for (size_t turn = 1; turn <= 3; ++turn)
  {
    step();
    const std::vector<wxPoint> now = places();
    drawn = std::count_if(now.begin(), now.end(), [](const wxPoint& at) { return at != wxPoint(-5000, -5000); });
    EXPECT_EQ(turn, drawn);
    EXPECT_FALSE(app.m_Redrawing) << "between turns the windows take input";
  }
  // The Today window's turn ends it.
  EXPECT_TRUE(step());
  EXPECT_EQ(whole, places());

  // Input to a window before the pass reached it: the windows behind the
  // store are drawn at once, by the pass, not all of them again; a change
  // since the pass began needs every window drawn again.
  for (const bool changedSince : {false, true})
  {
    SCOPED_TRACE(changedSince ? "changed since" : "changed before");
    forget();
    const int redraws = testing_seams::CountLogLines(L"Redrawing all windows took");
    app.MarkStoreChanged();
    CStepQueue::Step pass = app.RedrawAllStep(true, nullptr);
    pass();
    pass();
    if (changedSince)
      app.MarkStoreChanged();
    app.CatchUpWithStore();
    EXPECT_EQ(redraws + (changedSince ? 1 : 0), testing_seams::CountLogLines(L"Redrawing all windows took"));
    EXPECT_EQ(whole, places());
    EXPECT_FALSE(app.m_Redrawing);
    EXPECT_EQ(!changedSince, pass()) << "the pass is through once the catch-up drew its windows";
    while (!pass())
    {
    }
    EXPECT_FALSE(app.m_StoreChanged);
  }

  // Input to one window before the pass reached it draws that window and
  // the window it hangs from, not every window left: a pointer crossing a
  // window during the pass after a large load drew them all in one handler.
  {
    forget();
    app.MarkStoreChanged();
    CStepQueue::Step pass = app.RedrawAllStep(true, nullptr);
    pass();
    CWindowContainer& notes = *app.m_SkinData->windows[0];
    app.CatchUpWithStore(&notes);
    const std::vector<wxPoint> now = places();
    EXPECT_EQ(whole[0], now[0]) << "the window taking input";
    EXPECT_EQ(whole[1], now[1]) << "the month it hangs from";
    EXPECT_EQ(wxPoint(-5000, -5000), now[2]) << "left to the pass";
    EXPECT_TRUE(app.m_StoreChanged) << "a window is still behind the store";
    EXPECT_FALSE(app.m_Redrawing);
    while (!pass())
    {
    }
    EXPECT_EQ(whole, places());
    EXPECT_FALSE(app.m_StoreChanged);
  }

  // Asked for twice before it began: one pass, from the event loop.
  forget();
  const int passes = testing_seams::CountLogLines(L"Redrawing all windows one per turn took");
  app.RequestRedrawInSlices();
  app.RequestRedrawInSlices();
  ASSERT_TRUE(turnUntilDone());
  EXPECT_EQ(whole, places());
  EXPECT_EQ(passes + 1, testing_seams::CountLogLines(L"Redrawing all windows one per turn took"));

  // A redraw of all in one go before it began serves it.
  app.RequestRedrawInSlices();
  app.RedrawAll(false, false);
  ASSERT_TRUE(turnUntilDone());
  EXPECT_EQ(passes + 1, testing_seams::CountLogLines(L"Redrawing all windows one per turn took"));
  CLog::c_Mask = mask;
  manager.SetLink(L"", L"Notes", wxString());
}

TEST_F(RedrawingAll, EverythingHiddenIsAskedAboutOnlyWhenNothingCanBeReached)
{
  const int kNotAsked = 0;
  const struct
  {
    const char* what;
    bool trayIcon;        // the status item exists
    bool showTrayIcon;    // and is to be shown
    bool showDockIcon;    // there is no Dock here: never a surface
    bool checkHidden;
    int answer;
    bool visibleAfter;    // what the windows' setting says afterwards
    bool checkHiddenAfter;
  } cases[] = {
      {"the status item is a way back", true, true, false, true, kNotAsked, false, true},
      {"only the Dock setting is on", true, false, true, true, wxID_NO, true, true},
      {"no status item at all", false, true, false, true, wxID_NO, true, true},
      {"the user meant it", false, false, false, true, wxID_YES, false, false},
      {"the user asked never to be asked", false, false, false, false, kNotAsked, false, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    testing_seams::Reset();
    CPlumetra& app = wxGetApp();
    CConfig& config = *app.m_Config;
    if (c.trayIcon)
      app.m_TrayIcon = std::make_unique<CTrayIcon>(testing_seams::ProgramWithSettings(m_Program, config));
    else
      app.m_TrayIcon.reset();
    config.m_ShowTrayIcon.m_Value = c.showTrayIcon;
    config.m_ShowDockIcon.m_Value = c.showDockIcon;
    config.m_CheckHiddenWindows.m_Value = c.checkHidden;
    for (size_t i = 0; i < 2; ++i)
      config.m_WindowVisible.Set(Window(i)->GetSkinName(), Window(i)->m_Name, false);
    if (c.answer != kNotAsked)
      testing_seams::PrepareAnswer(c.answer);

    app.RedrawAll(true, false);

    const auto& shown = testing_seams::ShownMessages();
    ASSERT_EQ(c.answer == kNotAsked ? 0u : 1u, shown.size());
    if (!shown.empty())
    {
      EXPECT_EQ(L"Everything is hidden.", shown[0].headline);
    }
    for (size_t i = 0; i < 2; ++i)
      EXPECT_EQ(c.visibleAfter, config.m_WindowVisible.Get(Window(i)->GetSkinName(), Window(i)->m_Name)) << i;
    EXPECT_EQ(c.checkHiddenAfter, config.m_CheckHiddenWindows.m_Value);
  }
}

// ---- Actions ----

class Actions : public testing::Test
{
protected:
  void SetUp() override
  {
    testing_seams::Reset();
    wxGetApp().m_LuaState.reset(luaL_newstate());
    luaL_openlibs(wxGetApp().m_LuaState.get());
  }
  void TearDown() override { wxGetApp().m_LuaState.reset(); }
};

TEST_F(Actions, CallTheGlobalFunctionWithTheRunTimeArgumentsOnly)
{
  lua_State* state = wxGetApp().m_LuaState.get();
  ASSERT_EQ(0, luaL_dostring(state, "function Mark(a, b) marked = a .. '|' .. tostring(b) end"));
  Action action;
  action.name = L"Mark";
  action.arguments.Add(L"#WINDOW#");
  action.runtimeArguments.Add(L"Skin::Kalender");
  action.runtimeArguments.Add(wxString::FromUTF8("Größe"));
  wxGetApp().m_Host->ExecuteAction(&action);
  lua_getglobal(state, "marked");
  EXPECT_EQ(std::string("Skin::Kalender|Größe"), lua_tostring(state, -1));
  lua_pop(state, 1);
  EXPECT_EQ(0, lua_gettop(state));
}

TEST_F(Actions, AMissingOrFailingFunctionLogsOneErrorAndLeavesTheStackClean)
{
  lua_State* state = wxGetApp().m_LuaState.get();
  ASSERT_EQ(0, luaL_dostring(state, "function Fail() error('broken on purpose') end"));
  const struct
  {
    const char* name;
    const char* logged;
  } cases[] = {{"NoSuchFunction", "Running function \"NoSuchFunction\" failed:"},
               {"Fail", "broken on purpose"}};
  for (const auto& c : cases)
  {
    testing_seams::Reset();
    Action action;
    action.name = c.name;
    wxGetApp().m_Host->ExecuteAction(&action);
    EXPECT_TRUE(testing_seams::LogContains(c.logged)) << c.name;
    EXPECT_EQ(0, lua_gettop(state)) << c.name;
  }
  wxGetApp().m_Host->ExecuteAction(nullptr);
}

// ---- Finding windows by key ----

class FindingWindows : public testing::Test
{
protected:
  void SetUp() override
  {
    auto skins = std::make_unique<SkinData>();
    for (const wchar_t* name : {L"Calendar", L"Today", L"calendar.2", L"Notes", L"Calendar::"})
      skins->windows.push_back(std::make_unique<CWindowContainer>(name, nullptr, testing_seams::Views()));
    skins->windows.push_back(nullptr);  // a window that failed to load
    wxGetApp().m_SkinData = std::move(skins);
  }
  void TearDown() override { wxGetApp().m_SkinData.reset(); }

  // The names found, in order, joined with "|".
  static wxString Found(const wxString& key)
  {
    wxString names;
    for (CWindowContainer* window : wxGetApp().m_Host->FindWindows(key))
      names += (names.empty() ? L"" : L"|") + window->m_Name;
    return names;
  }
};

TEST_F(FindingWindows, KeysMatchNamesCopiesAndSkins)
{
  const struct
  {
    const wchar_t* key;
    const wchar_t* found;
  } cases[] = {
      {L"Calendar", L"Calendar|calendar.2"},  // every copy, any case
      {L"CALENDAR.2", L"calendar.2"},         // only that copy
      {L"::Calendar", L"Calendar|calendar.2"},
      {L"OtherSkin::Calendar", L""},
      {L"Calendar::", L"Calendar::"},  // nothing after "::": a window name
      {L"Today", L"Today"},            // no today window: the window so named
      {L"Missing", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(wxString(c.found), Found(c.key)) << c.key;
}

TEST_F(FindingWindows, TodayIsTheTodayWindowWhenTheSkinsHaveOne)
{
  wxGetApp().m_SkinData->todayWindow = std::make_unique<CWindowContainer>(L"TodayWindow", nullptr, testing_seams::Views());
  CWindowArray found = wxGetApp().m_Host->FindWindows(L"Today");
  ASSERT_EQ(1u, found.size());
  EXPECT_EQ(wxGetApp().m_SkinData->todayWindow.get(), found[0]);
  // The special name is compared with regard to case.
  EXPECT_EQ(L"Today", Found(L"today"));
  wxGetApp().m_SkinData.reset();
  EXPECT_TRUE(wxGetApp().m_Host->FindWindows(L"Calendar").empty()) << "before any skin was loaded";
}
