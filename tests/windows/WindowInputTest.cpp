// A skin window's input: the script handler that sees each mouse event
// first and may swallow it, the items that see it next in skin coordinates,
// the redraws their answers ask for, the keys that become month commands,
// the context menu, the window's actions and substitutes, snapping, and the
// positions and sizes it stores.
#include <lua5.2/lua.hpp>

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "AppConfig.h"
#include "ItemTestSupport.h"
#include "PrivateDesktop.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "shell/Plumetra.h"
#include "windows/skinset/SkinData.h"
#include "util/AppPaths.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"
#include "common/TestProgram.h"
#include "windows/WindowHost.h"
#include "windows/WindowManager.h"

namespace
{
using item_test::CBareSkin;
using item_test::CFillItem;

using window_test::Config;

// Stands in for the application around the windows and records what the
// windows ask of it.
class CTestHost : public testing_seams::CQuietWindowHost
{
 public:
  SkinData* GetSkinData() override { return &m_Skins; }
  CWindowManager* GetWindowManager() override { return m_Manager; }
  // A default wxDateTime is invalid, so the windows get no usable month from this host.
  wxDateTime GetDisplayMonth() override { return wxDateTime(); }
  void Redraw(eRedraw kind) override { m_RedrawAll.push_back(kind == eRedraw::MonthWindows); }
  wxString GetApplicationTitle() override { return L"Test"; }
  lua_State* GetScriptState() override { return m_State; }
  bool IsRedrawingAll() override { return m_RedrawingAll; }
  void RedrawOne(CWindowContainer*, bool, wxPoint&) override { ++m_RedrawOne; }
  using CProgramActions::RedrawOne;
  // Only the id is kept and nothing is carried out, so a key test can compare the whole list of
  // commands in order.
  void RunCommand(wxCommandEvent& event) override { m_Commands.push_back(event.GetId()); }
  // Notes where a menu was asked for and hands back null, so a test learns from the number of
  // points whether the window wanted a menu.
  wxMenu* CreateContextMenu(CWindowContainer*, const wxPoint& point) override
  {
    m_MenuPoints.push_back(point);
    return nullptr;
  }

  SkinData m_Skins;
  // Not owned. It stays null in the plain input tests; the fixtures that store positions set it in
  // SetUp and clear it before they destroy the manager.
  CWindowManager* m_Manager = nullptr;
  lua_State* m_State = nullptr;
  bool m_RedrawingAll = false;
  std::vector<bool> m_RedrawAll;  // the month-only flag of each full redraw
  int m_RedrawOne = 0;
  std::vector<int> m_Commands;
  std::vector<wxPoint> m_MenuPoints;
};

// Counts its redraws instead of drawing.
class CCountingWindow : public CWindowContainer
{
 public:
  CCountingWindow(const wxString& name, CSkin* skin) : CWindowContainer(name, skin, testing_seams::Views()) {}
  // The first flag alone chooses the counter, so one call raises exactly one of the two and a test
  // can tell a full repaint from a partial one.
  void RedrawWindow(bool allLayers, bool) override { ++(allLayers ? m_AllRedraws : m_DirtyRedraws); }

  int m_DirtyRedraws = 0;
  int m_AllRedraws = 0;
};

// An item that records the events reaching it and gives a chosen answer
// per event type.
class CProbeItem : public CFillItem
{
 public:
  using CFillItem::CFillItem;

  // Records the event before answering, so a test sees it whatever the answer is. The lookup uses
  // find, which leaves the map unchanged; a type without an entry counts as not handled.
  eEventResult Seen(wxMouseEvent& event)
  {
    m_Seen.push_back({event.GetEventType(), event.GetPosition()});
    auto answer = m_Answers.find(event.GetEventType());
    return answer == m_Answers.end() ? EVENT_NOT_HANDLED : answer->second;
  }
  eEventResult OnLeftDown(wxMouseEvent& event) override { return Seen(event); }
  eEventResult OnLeftUp(wxMouseEvent& event) override { return Seen(event); }
  eEventResult OnLeftDoubleClick(wxMouseEvent& event) override { return Seen(event); }
  eEventResult OnRightUp(wxMouseEvent& event) override { return Seen(event); }
  eEventResult OnMouseMove(wxMouseEvent& event) override { return Seen(event); }
  eEventResult OnMouseWheel(wxMouseEvent& event) override { return Seen(event); }
  // Keys are claimed without consulting m_Answers, and they go into a list of their own because
  // Event holds only a mouse position.
  eEventResult OnKeyUp(wxKeyEvent& event) override
  {
    m_Keys.push_back(event.GetKeyCode());
    return EVENT_HANDLED;
  }

  struct Event
  {
    wxEventType type;
    wxPoint point;
  };
  std::vector<Event> m_Seen;
  std::vector<int> m_Keys;
  // An answer stays in force until a test overwrites it, so a loop over rows has to set it anew in
  // each pass.
  std::map<wxEventType, eEventResult> m_Answers;
};

// Builds an event that is passed straight to a window's handler, with no native window or event
// loop involved. The constructor takes only the type, so the position is written into the public
// fields.
wxMouseEvent Mouse(wxEventType type, wxPoint point)
{
  wxMouseEvent event(type);
  event.m_x = point.x;
  event.m_y = point.y;
  return event;
}

// Gives each test a fresh Lua state, a recording host and one window named Main in the skin Test,
// hence the name Test::Main in the expectations. m_Skin is declared before m_Host, so it is
// destroyed after the windows that point to it.
class WindowInput : public testing::Test
{
 protected:
  WindowInput() : m_Skin(L"Test")
  {
    m_State = luaL_newstate();
    luaL_openlibs(m_State);
    m_Host.m_State = m_State;
    m_Window = AddWindow(L"Main");
  }
  ~WindowInput() override
  {
    // The windows hold handler references made in this Lua state, so they are destroyed while it
    // is still open.
    m_Host.m_Skins.windows.clear();
    lua_close(m_State);
  }

  // The host's skin data takes ownership. The returned pointer stays good until the destructor
  // clears that list, even when further windows are added, because the list holds pointers and not
  // the windows themselves.
  CCountingWindow* AddWindow(const wxString& name)
  {
    auto window = std::make_unique<CCountingWindow>(name, &m_Skin);
    CCountingWindow* added = window.get();
    m_Host.m_Skins.windows.push_back(std::move(window));
    return added;
  }
  // Adds a probe to the main window only. The rectangle is in skin coordinates and is set
  // directly, without a layout pass; the window owns the item, and the reference is for setting
  // answers and reading what arrived.
  CProbeItem& AddProbe(const wxRect& rect)
  {
    auto item = std::make_unique<CProbeItem>(&m_Skin, m_Window);
    item->m_Rect = rect;
    CProbeItem& added = *item;
    m_Window->AddItem(std::move(item));
    return added;
  }
  // Runs the chunk, which defines the global function f, and registers f
  // for the script event id.
  void Register(int id, const char* chunk, const wxString& argument = wxString())
  {
    // A failed ASSERT leaves only this helper and not the calling test, so a chunk that does not
    // compile shows up as a failure here, followed by the checks of the test itself.
    ASSERT_EQ(LUA_OK, luaL_dostring(m_State, chunk)) << lua_tostring(m_State, -1);
    lua_getglobal(m_State, "f");
    // luaL_ref pops the function and returns a registry key. The window gets that key and from
    // then on is responsible for releasing it.
    m_Window->SetLuaEventHandler(luaL_ref(m_State, LUA_REGISTRYINDEX), id, argument);
  }
  // Evaluates a Lua expression and returns its text; tostring turns nil and booleans into words
  // that can be compared. If the chunk fails, Lua leaves the error message on the stack, and that
  // text is returned instead.
  wxString Global(const char* expression)
  {
    const std::string chunk = std::string("return tostring(") + expression + ")";
    luaL_dostring(m_State, chunk.c_str());
    // The text is copied before the pop, because Lua may free the string once it is off the stack.
    // The pop keeps the stack level, on which the lua_gettop checks in the tests rely.
    const wxString value = wxString::FromUTF8(lua_tostring(m_State, -1));
    lua_pop(m_State, 1);
    return value;
  }

  CBareSkin m_Skin;
  CTestHost m_Host;
  lua_State* m_State = nullptr;
  CCountingWindow* m_Window = nullptr;
};

// ---- Script handlers ----

TEST_F(WindowInput, APressHandlerSeesWindowPixelsAndOnlyFalseStopsTheEvent)
{
  // At 200 percent a window pixel is half a skin unit, so the press at (40, 20) must reach the
  // item as (20, 10) while the script still sees 40 and 20.
  Config().m_WindowScale.Set(L"", L"", 200);
  CProbeItem& probe = AddProbe(wxRect(0, 0, 100, 100));
  struct Row
  {
    const char* name;
    const char* result;
    bool goesOn;
  };
  // The failing handler comes last: its log line must not be there before.
  const Row rows[] = {
      {"false", "return false", false}, {"true", "return true", true},     {"nil", "return nil", true},
      {"nothing", "", true},            {"zero", "return 0", true},        {"text", "return 'no'", true},
      {"error", "error('broken')", true},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    probe.m_Seen.clear();
    // A row that let the press through has left the window dragging, and that must not carry over
    // into the next row.
    m_Window->m_Dragging = false;
    // The script stores its arguments in the global table seen before the row's ending runs, so
    // they can be checked even when the handler then raises an error. The empty ending makes a
    // function that returns no value at all, unlike the one returning nil.
    const std::string chunk = std::string("function f(e, window, extra) seen = {e.x, e.y, e.button, e.wheel, window, "
                                          "extra} ") + row.result + " end";
    Register(0, chunk.c_str(), L"extra");
    EXPECT_FALSE(testing_seams::LogContains(L"Script event callback failed: "));

    wxMouseEvent press = Mouse(wxEVT_LEFT_DOWN, wxPoint(40, 20));
    m_Window->OnLeftDown(press);
    // In order: x, y, button 1 for the left one, no wheel movement, the window's full name and the
    // text given at registration.
    EXPECT_EQ(L"40 20 1 0 Test::Main extra", Global("table.concat(seen, ' ')"));
    EXPECT_EQ(0, lua_gettop(m_State)) << "the stack is as before the call";
    // An ASSERT, since the block below reads the first recorded event and must not run on an empty
    // list.
    ASSERT_EQ(row.goesOn ? 1u : 0u, probe.m_Seen.size());
    EXPECT_EQ(row.goesOn, m_Window->m_Dragging) << "no item took the press, so it moves the window";
    if (row.goesOn)
    {
      EXPECT_EQ(wxPoint(20, 10), probe.m_Seen[0].point) << "items see skin coordinates";
    }
  }
  EXPECT_TRUE(testing_seams::LogContains(L"Script event callback failed: "));
  EXPECT_TRUE(testing_seams::LogContains(L"broken"));
}

TEST_F(WindowInput, RegistrationRefusesUnknownIdsAndReleasesAReplacedFunction)
{
  // The limit is exclusive: 17 itself is refused, and so is a negative id. A refused registration
  // leaves no entry in the handler map.
  Register(17, "function f() end");
  Register(-1, "function f() end");
  EXPECT_TRUE(testing_seams::LogContains(L"The event id (17) is larger than maximum (17)"));
  EXPECT_TRUE(m_Window->m_LuaHandlers.empty());

  // The first handler holds the only reference to a value that notes its
  // own collection.
  Register(6, "calls = {} local token = setmetatable({}, {__gc = function() collected = true end}) "
              "function f() calls[#calls + 1] = 'old' ; return token end");
  // This chunk also overwrites the global f, so after it only the registry reference held by the
  // window could keep the first function, and with it the token, alive.
  Register(6, "function f() calls[#calls + 1] = 'new' end");
  wxMouseEvent move = Mouse(wxEVT_MOTION, wxPoint(1, 1));
  m_Window->OnMouseMove(move);
  EXPECT_EQ(L"new", Global("table.concat(calls, ' ')"));
  // A full collection also runs pending finalizers, so collected is set by the time the call
  // returns, provided nothing refers to the old function any more.
  lua_gc(m_State, LUA_GCCOLLECT, 0);
  EXPECT_EQ(L"true", Global("collected")) << "the replaced function stayed in the registry";
}

TEST_F(WindowInput, WindowEventsGiveNilOrATableOfTheirValues)
{
  Register(13, "laid = {} function f(values, window) laid[#laid + 1] = type(values) .. ' ' .. window end");
  CProbeItem& probe = AddProbe(wxRect(0, 0, 10, 10));
  probe.Place({{L"x1", L"0"}, {L"y1", L"0"}, {L"w", L"10"}, {L"h", L"10"}});
  // With -1 in both directions the skin prescribes no size of its own.
  m_Window->m_SkinSize = wxSize(-1, -1);
  m_Window->m_MinSize = wxSize(-1, -1);
  // Initialize sends event 13 once per call, whichever flag it is given. It has no values to pass,
  // so the handler gets nil as its first argument and the list holds two equal entries.
  ASSERT_TRUE(m_Window->Initialize(false));
  ASSERT_TRUE(m_Window->Initialize(true));
  EXPECT_EQ(L"nil Test::Main nil Test::Main", Global("table.concat(laid, ' ')"));

  // Event 15 carries values, which arrive as a Lua table with the map's keys as field names. The
  // false at the end must come back as the result of SendLuaEvent.
  Register(15, "function f(day, window, extra) clicked = day.date .. ' ' .. day.calendar .. ' ' .. extra "
               "return false end", L"x");
  CStringMap values;
  values[L"date"] = wxString::Format(L"%02i-%02i-%04i", 5, 3, 2024);
  values[L"calendar"] = L"month1";
  EXPECT_FALSE(m_Window->SendLuaEvent(LUA_EVENT_DAY_CLICK, values));
  EXPECT_EQ(L"05-03-2024 month1 x", Global("clicked"));
  EXPECT_TRUE(m_Window->SendLuaEvent(LUA_EVENT_DAY_DOUBLE_CLICK, values)) << "no handler: go on";
  EXPECT_EQ(0, lua_gettop(m_State));
}

// ---- Actions and substitutes ----

TEST_F(WindowInput, ActionsGetWholeArgumentsReplaced)
{
  // The action is read again after it has been handed to the window, as its runtimeArguments are
  // where the result appears; the arguments themselves are the patterns.
  auto* create = new Action{L"Created", {}, {}};
  // Only an argument that equals a placeholder entirely is replaced, and case counts: x#SKIN# and
  // #skin# both come through unchanged.
  for (const wchar_t* argument : {L"#WINDOW#", L"#ID#", L"x#SKIN#", L"#SKIN#", L"#skin#"}) create->arguments.Add(argument);
  // Set before the create action on purpose: there #ID# still becomes the window's own name, Main,
  // whereas the clicked action further down gets button7 from this substitute.
  m_Window->SetSubstitute(L"#ID#", L"button7");
  m_Window->SetCreateAction(create);
  const wxString created[] = {L"Test::Main", L"Main", L"x#SKIN#", L"Test", L"#skin#"};
  ASSERT_EQ(5u, create->runtimeArguments.size());
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(created[i], create->runtimeArguments[i]) << i;

  Action clicked{L"Clicked", {}, {}};
  // A substitute's key is compared as it stands, so WIDTH works without any # signs, and #TEXT#,
  // for which nothing is set, is left as it is.
  for (const wchar_t* argument : {L"#ID#", L"#TEXT#", L"#WINDOW#", L"a #ID#", L"WIDTH"}) clicked.arguments.Add(argument);
  m_Window->SetSubstitute(L"WIDTH", L"200");
  m_Window->ReplaceSubstitutes(&clicked);
  // The second call starts from arguments again; if it appended to the earlier result there would
  // be ten entries instead of five.
  m_Window->ReplaceSubstitutes(&clicked);
  const wxString replaced[] = {L"button7", L"#TEXT#", L"Test::Main", L"a #ID#", L"200"};
  ASSERT_EQ(5u, clicked.runtimeArguments.size()) << "filled anew, not appended";
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(replaced[i], clicked.runtimeArguments[i]) << i;
  // A null action must be accepted; the test passes if the call simply returns.
  m_Window->ReplaceSubstitutes(static_cast<Action*>(nullptr));
}

// ---- Items and their answers ----

TEST_F(WindowInput, APressActsOnTheStrongestAnswerAndOnlyAnUnclaimedOneMoves)
{
  // Both probes cover the same rectangle, so a single press asks both and the window has to
  // combine two answers into one reaction.
  CProbeItem& first = AddProbe(wxRect(0, 0, 50, 50));
  CProbeItem& second = AddProbe(wxRect(0, 0, 50, 50));
  struct Row
  {
    const char* name;
    eEventResult firstAnswer, secondAnswer;
    bool locked;
    bool moves;
    int dirty, all;
    // One entry per full redraw asked of the host: true for the month windows only, false for all
    // windows.
    std::vector<bool> fullRedraws;
  };
  // The stronger answer wins whichever item gives it, and only its redraw happens. REDRAW_WINDOW
  // with REDRAW_DIRTY gives one full repaint and no partial one; REDRAW_MONTH with REDRAW_ALL
  // gives one request for all windows and none for the months. Any claim, even a quiet one,
  // prevents a move.
  const Row rows[] = {
      {"unclaimed", EVENT_NOT_HANDLED, EVENT_NOT_HANDLED, false, true, 0, 0, {}},
      {"unclaimed on a locked window", EVENT_NOT_HANDLED, EVENT_NOT_HANDLED, true, false, 0, 0, {}},
      {"handled quietly", EVENT_HANDLED, EVENT_NOT_HANDLED, false, false, 0, 0, {}},
      {"dirty layers", EVENT_HANDLED, EVENT_REDRAW_CHANGED, false, false, 1, 0, {}},
      {"all layers", EVENT_REDRAW_WINDOW, EVENT_REDRAW_DIRTY, false, false, 0, 1, {}},
      {"month windows", EVENT_REDRAW_MONTH, EVENT_HANDLED, false, false, 0, 0, {true}},
      {"all windows", EVENT_REDRAW_MONTH, EVENT_REDRAW_ALL, false, false, 0, 0, {false}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    first.m_Answers[wxEVT_LEFT_DOWN] = row.firstAnswer;
    second.m_Answers[wxEVT_LEFT_DOWN] = row.secondAnswer;
    Config().m_LockWindows.Set(L"", L"", row.locked);
    m_Window->m_Dragging = false;
    m_Window->m_DirtyRedraws = m_Window->m_AllRedraws = 0;
    m_Host.m_RedrawAll.clear();

    wxMouseEvent press = Mouse(wxEVT_LEFT_DOWN, wxPoint(5, 5));
    m_Window->OnLeftDown(press);
    EXPECT_EQ(row.moves, m_Window->m_Dragging);
    EXPECT_EQ(row.dirty, m_Window->m_DirtyRedraws);
    EXPECT_EQ(row.all, m_Window->m_AllRedraws);
    EXPECT_EQ(row.fullRedraws, m_Host.m_RedrawAll);
  }
}

TEST_F(WindowInput, AReleaseEndsTheMoveOfEveryWindowUnlessAllWindowsAreRedrawn)
{
  CProbeItem& probe = AddProbe(wxRect(0, 0, 50, 50));
  CCountingWindow* other = AddWindow(L"Other");
  for (eEventResult answer : {EVENT_REDRAW_ALL, EVENT_REDRAW_DIRTY})
  {
    SCOPED_TRACE(answer);
    probe.m_Answers[wxEVT_LEFT_UP] = answer;
    // Both flags are set again in each pass, as the second answer clears them. The release goes to
    // the main window only, so a change in the other one shows that the move ends for all.
    m_Window->m_Dragging = other->m_Dragging = true;
    wxMouseEvent release = Mouse(wxEVT_LEFT_UP, wxPoint(5, 5));
    m_Window->OnLeftUp(release);
    const bool ended = answer != EVENT_REDRAW_ALL;
    EXPECT_EQ(!ended, m_Window->m_Dragging);
    EXPECT_EQ(!ended, other->m_Dragging);
  }
}

TEST_F(WindowInput, DoubleClicksAndTheWheelReachOnlyTheItemsUnderThePointer)
{
  CProbeItem& left = AddProbe(wxRect(0, 0, 10, 10));
  CProbeItem& right = AddProbe(wxRect(20, 0, 10, 10));
  // This answer makes each wheel event that reaches the right item visible as one full repaint.
  right.m_Answers[wxEVT_MOUSEWHEEL] = EVENT_REDRAW_WINDOW;
  for (int notch = 0; notch < 3; ++notch)
  {
    wxMouseEvent wheel = Mouse(wxEVT_MOUSEWHEEL, wxPoint(25, 5));
    // The direction alternates, so the three rotations add up to a single notch of 120. Three
    // repaints therefore mean that each event is acted on by itself and not summed.
    wheel.m_wheelRotation = notch % 2 ? -120 : 120;
    m_Window->OnMouseWheel(wheel);
  }
  wxMouseEvent twice = Mouse(wxEVT_LEFT_DCLICK, wxPoint(5, 5));
  m_Window->OnLeftDoubleClick(twice);

  // The double click at (5, 5) lies outside the right item, so its count stays at the three wheel
  // events.
  EXPECT_EQ(3u, right.m_Seen.size()) << "every wheel event is one step";
  EXPECT_EQ(3, m_Window->m_AllRedraws);
  ASSERT_EQ(1u, left.m_Seen.size());
  EXPECT_EQ(wxEVT_LEFT_DCLICK, left.m_Seen[0].type);
}

TEST_F(WindowInput, ARightClickThatAnItemUsedKeepsTheContextMenuAway)
{
  CProbeItem& probe = AddProbe(wxRect(0, 0, 50, 50));
  struct Row
  {
    const char* name;
    eEventResult answer;
    bool menu;
  };
  // A quiet answer leaves the decision of the click before it.
  const Row rows[] = {{"redrawn", EVENT_REDRAW_WINDOW, false},
                      {"quiet after a used click", EVENT_HANDLED, false},
                      {"unclaimed", EVENT_NOT_HANDLED, true},
                      {"quiet after an unclaimed click", EVENT_HANDLED_QUIET, true}};
  // The order of the rows matters: the same window goes through them all and nothing resets its
  // decision in between. The second row inherits the refusal of the first, and the fourth inherits
  // the permission of the third.
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    probe.m_Answers[wxEVT_RIGHT_UP] = row.answer;
    m_Host.m_MenuPoints.clear();
    wxMouseEvent release = Mouse(wxEVT_RIGHT_UP, wxPoint(5, 5));
    // The release comes first because it decides about the menu; the context menu event that
    // follows only acts on that decision.
    m_Window->OnRightUp(release);
    wxContextMenuEvent menu(wxEVT_CONTEXT_MENU, 0, wxPoint(5, 5));
    m_Window->OnContextMenu(menu);
    EXPECT_EQ(row.menu ? 1u : 0u, m_Host.m_MenuPoints.size());
  }
}

// ---- Keys ----

TEST_F(WindowInput, ReleasedKeysBecomeMonthCommandsOrMoveTheSchedule)
{
  CProbeItem& probe = AddProbe(wxRect(0, 0, 10, 10));
  struct Row
  {
    const char* name;
    int key;
    int modifiers;
    // Zero means an ordinary month window. Any other step makes Left and Right shift the window's
    // own offset by that amount, and no command is sent.
    int scheduleStep;
    bool disabled;
    std::vector<int> commands;
    int offset;
  };
  // Digits count from 1 with 0 as the tenth: Control+3 is 400 + 2 = 402, Control+0 is 409, and
  // with Alt the same sums start at 500. Control with a function key starts at 135, so F12 gives
  // 135 + 11 = 146.
  const Row rows[] = {
      {"Home", WXK_HOME, wxMOD_NONE, 0, false, {130}, 0},
      {"Right", WXK_RIGHT, wxMOD_NONE, 0, false, {131}, 0},
      {"Left", WXK_LEFT, wxMOD_NONE, 0, false, {132}, 0},
      {"Up", WXK_UP, wxMOD_NONE, 0, false, {133}, 0},
      {"Down", WXK_DOWN, wxMOD_NONE, 0, false, {134}, 0},
      {"Shift+Right", WXK_RIGHT, wxMOD_SHIFT, 0, false, {}, 0},
      {"F1", WXK_F1, wxMOD_NONE, 0, false, {116}, 0},
      {"Control+F1", WXK_F1, wxMOD_CONTROL, 0, false, {135}, 0},
      {"Control+F12", WXK_F12, wxMOD_CONTROL, 0, false, {146}, 0},
      {"Control+3", '3', wxMOD_CONTROL, 0, false, {402}, 0},
      {"Alt+3", '3', wxMOD_ALT, 0, false, {502}, 0},
      {"Alt+0, the tenth window", '0', wxMOD_ALT, 0, false, {509}, 0},
      {"Control+0, the tenth calendar", '0', wxMOD_CONTROL, 0, false, {409}, 0},
      {"shortcuts off", WXK_RIGHT, wxMOD_NONE, 0, true, {}, 0},
      {"schedule Right", WXK_RIGHT, wxMOD_NONE, 7, false, {}, 7},
      {"schedule Left", WXK_LEFT, wxMOD_NONE, 7, false, {}, -7},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    Config().m_DisableShortcuts.m_Value = row.disabled;
    m_Window->m_ScheduleStep = row.scheduleStep;
    m_Window->m_ScheduleOffset = 0;
    m_Host.m_Commands.clear();
    m_Host.m_RedrawOne = 0;
    probe.m_Keys.clear();
    wxKeyEvent key(wxEVT_KEY_UP);
    key.m_keyCode = row.key;
    key.SetControlDown(row.modifiers & wxMOD_CONTROL);
    key.SetAltDown(row.modifiers & wxMOD_ALT);
    key.SetShiftDown(row.modifiers & wxMOD_SHIFT);
    m_Window->OnKeyUp(key);
    EXPECT_EQ(row.commands, m_Host.m_Commands);
    EXPECT_EQ(row.offset, m_Window->m_ScheduleOffset);
    EXPECT_EQ(row.scheduleStep ? 1 : 0, m_Host.m_RedrawOne) << "a schedule redraws only its window";
    // This holds for the row with shortcuts off as well: the setting stops the commands but not
    // the delivery to the items.
    EXPECT_EQ(std::vector<int>{row.key}, probe.m_Keys) << "the items get every key";
  }
  // Home brings the schedule back.
  m_Window->m_ScheduleOffset = 21;
  // The last row left m_ScheduleStep at 7, so Home is taken as a schedule key here and clears the
  // offset.
  wxKeyEvent home(wxEVT_KEY_UP);
  home.m_keyCode = WXK_HOME;
  m_Window->OnKeyUp(home);
  EXPECT_EQ(0, m_Window->m_ScheduleOffset);
}

// ---- Snapping ----

TEST_F(WindowInput, AMovedRectangleSnapsToTheEdgesAndCentreOfAnother)
{
  // Its edges lie at x 100 and 400 and y 100 and 150, and its horizontal centre at 250; the
  // expected positions below follow from these.
  const wxRect other(100, 100, 300, 50);
  struct Row
  {
    const char* name;
    // Turns on snapping to the horizontal centre, in addition to the edges.
    bool centre;
    wxRect moving;
    wxPoint expected;
  };
  // A snapped edge lands exactly on the other: 45 + 50 = 95 is moved to 100, so x becomes 50. With
  // the centre on, x 203 and width 100 have their middle at 253, which moves to 250 and gives x
  // 200. In the last row the left edge alone would give 100, but the middle at 244 goes to 250 and
  // gives 110.
  const Row rows[] = {
      {"9 right of its right edge", false, wxRect(408, 120, 50, 20), wxPoint(400, 120)},
      {"10 right of its right edge", false, wxRect(409, 120, 50, 20), wxPoint(409, 120)},
      {"just left of it", false, wxRect(45, 120, 50, 20), wxPoint(50, 120)},
      {"left edges, just below", false, wxRect(105, 155, 50, 20), wxPoint(100, 150)},
      {"right and left edges of equal widths", false, wxRect(103, 155, 300, 20), wxPoint(100, 150)},
      {"50 below: no side snapping", false, wxRect(405, 210, 50, 20), wxPoint(405, 210)},
      {"just above it", false, wxRect(200, 72, 50, 20), wxPoint(200, 80)},
      {"bottom edges", false, wxRect(60, 128, 50, 20), wxPoint(50, 130)},
      {"centre off", false, wxRect(203, 150, 100, 20), wxPoint(203, 150)},
      {"centre on", true, wxRect(203, 150, 100, 20), wxPoint(200, 150)},
      {"centre beats the left edge", true, wxRect(104, 150, 280, 20), wxPoint(110, 150)},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    Config().m_SnapCenter.Set(L"", L"", row.centre);
    EXPECT_EQ(row.expected, m_Window->SnapWindow(row.moving, other));
  }
}

TEST_F(WindowInput, ASizeSnapsToTheSkinSizeWithinTheDistance)
{
  m_Window->m_Position = wxPoint(500, 500);
  struct Row
  {
    const char* name;
    // A -1 in the skin size means there is nothing to snap to in that direction, so that side of
    // the dragged size is returned as it came.
    wxSize skin, dragged, expected;
    int distance;
    bool redrawingAll;
  };
  // The distance is exclusive: 193 is 7 away from 200 and snaps, 190 is exactly 10 away and does
  // not. A distance of 0 switches snapping off, and so does a full redraw in progress.
  const Row rows[] = {
      {"width 193", wxSize(200, -1), wxSize(193, 80), wxSize(200, 80), 10, false},
      {"width 190", wxSize(200, -1), wxSize(190, 80), wxSize(190, 80), 10, false},
      {"height 97", wxSize(-1, 100), wxSize(150, 97), wxSize(150, 100), 10, false},
      {"snapping off", wxSize(200, 100), wxSize(193, 97), wxSize(193, 97), 0, false},
      {"during a full redraw", wxSize(200, 100), wxSize(193, 97), wxSize(193, 97), 10, true},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Window->m_SkinSize = row.skin;
    Config().m_SnapDistance.Set(L"", L"", row.distance);
    m_Host.m_RedrawingAll = row.redrawingAll;
    EXPECT_EQ(row.expected, m_Window->SnapResize(row.dragged));
    EXPECT_EQ(wxPoint(503, 500), m_Window->SnapWindow(wxRect(503, 500, 0, 10))) << "no width: no snapping";
  }
}

// ---- Stored positions and sizes ----

class WindowStore : public WindowInput
{
 protected:
  void SetUp() override
  {
    // mkdtemp writes the generated name into its argument, so this must be a writable array and
    // not a string literal.
    char folder[] = "/tmp/plumetra-input-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    m_Dir = wxString::FromUTF8(folder) + L"/";
    m_SavedConfigPath = CAppPaths::Get(PATH_CONFIG);
    // The path is redirected before the manager is created and loaded, so that it works on the
    // temporary folder and not on the user's own settings.
    CAppPaths::SetConfig(m_Dir);
    m_Manager = std::make_unique<CWindowManager>(*CConfig::Current());
    m_Manager->Reload();
    m_Host.m_Manager = m_Manager.get();
  }
  void TearDown() override
  {
    // The windows live on until the base destructor runs, so the host stops handing out the
    // manager before it is destroyed. The manager in turn goes while the configuration path still
    // names the temporary folder.
    m_Host.m_Manager = nullptr;
    m_Manager.reset();
    CAppPaths::SetConfig(m_SavedConfigPath);
    wxFileName::Rmdir(m_Dir, wxPATH_RMDIR_RECURSIVE);
  }

  // Nothing stored, in memory or in the file.
  void Forget()
  {
    // All three steps are needed: clearing alone would leave the file, and reloading before the
    // file is removed would bring the old values back.
    m_Manager->Clear();
    wxRemoveFile(m_Dir + L"windows.ini");
    m_Manager->Reload();
  }

  wxString m_Dir;
  wxString m_SavedConfigPath;
  std::unique_ptr<CWindowManager> m_Manager;
};

TEST_F(WindowStore, OnlyDragsAndScriptMovesAreStoredYetLinksAlwaysFollow)
{
  CCountingWindow* below = AddWindow(L"Below");
  below->m_Size = wxSize(100, 40);
  m_Window->m_Size = wxSize(100, 150);
  struct Row
  {
    const char* name;
    int save;
    bool growUpwards, dragging;
    // The id tells the moves apart: 1 marks a move made by a script, 0 one reported by the
    // platform.
    int id;
    wxPoint expected;  // what is stored; -1, -1 for nothing
  };
  const Row rows[] = {
      {"a script move", 1, false, false, 1, wxPoint(100, 400)},
      {"grows upwards", 1, true, false, 1, wxPoint(100, 550)},
      {"the platform's own move", 1, false, false, 0, wxPoint(-1, -1)},
      {"positions not saved", 0, false, false, 1, wxPoint(-1, -1)},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    Forget();
    Config().m_SaveWindowPosition.Set(L"", L"", row.save);
    Config().m_GrowUpwards.Set(L"", L"", row.growUpwards);
    // The other window hangs under this one once it has moved.
    below->m_Position = wxPoint(100, 550);
    // Starts every row away from the target, so that each move event brings a real change of
    // position.
    m_Window->m_Position = wxPoint(0, 0);
    wxMoveEvent move(wxPoint(100, 400), row.id);
    m_Window->OnMove(move);
    // At height 150 the window moved to y 400 ends at 550. A window that grows upwards is stored
    // by that bottom edge, hence 550 instead of 400 in the second row.
    EXPECT_EQ(row.expected, m_Manager->HasValue(L"Test", L"Main") ? m_Manager->GetPosition(L"Test", L"Main")
                                                                   : wxPoint(-1, -1));
    if (row.expected != wxPoint(-1, -1))
    {
      // The other window's top at 550 touches the bottom of this one after the move, which is what
      // makes it a follower.
      EXPECT_EQ(L"Test::Main", m_Manager->GetLink(L"Test", L"Below"));
    }
  }
}

TEST_F(WindowStore, OnlyMouseAndScriptResizesStoreTheSize)
{
  // Goes through all four combinations. Only id 0 without a resize under way must store nothing,
  // which GetSize reports as -1, -1; either condition alone is enough to store.
  for (int id : {0, 1})
  {
    for (bool resizing : {false, true})
    {
      SCOPED_TRACE(testing::Message() << "id " << id << (resizing ? ", resizing" : ""));
      Forget();
      m_Window->m_Resizing = resizing;
      wxSizeEvent size(wxSize(120, 80), id);
      m_Window->OnSize(size);
      EXPECT_EQ(id == 1 || resizing ? wxSize(120, 80) : wxSize(-1, -1), m_Manager->GetSize(L"Test", L"Main"));
    }
  }
}

// ---- Real pointer and keys on a desktop with a window manager ----

class MovingDesktop : public desktop_test::ManagedDesktop
{
 protected:
  MovingDesktop() : m_Skin(L"Test") {}

  void SetUp() override
  {
    desktop_test::ManagedDesktop::SetUp();
    // Without a usable desktop the base class skips the test. TearDown still runs then, which is
    // why it checks the Lua state and the folder before using them.
    if (IsSkipped())
      return;
    char folder[] = "/tmp/plumetra-moving-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    m_Dir = wxString::FromUTF8(folder) + L"/";
    m_SavedConfigPath = CAppPaths::Get(PATH_CONFIG);
    CAppPaths::SetConfig(m_Dir);
    m_Manager = std::make_unique<CWindowManager>(*CConfig::Current());
    m_Manager->Reload();
    m_Host.m_Manager = m_Manager.get();
    // The standard libraries are not opened; the only script in these tests just returns a value.
    m_State = luaL_newstate();
    m_Host.m_State = m_State;
    Config().m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_REGION);
    // No fading, so a window has its final look as soon as it is shown and the colours on the
    // screen can be compared.
    Config().m_FadeDuration.Set(L"", L"", 0);
  }
  void TearDown() override
  {
    // The windows go first, while the manager, the Lua state and the desktop they use still exist;
    // the base class takes the desktop down last.
    m_Host.m_Skins.windows.clear();
    m_Host.m_Manager = nullptr;
    m_Manager.reset();
    if (m_State)
      lua_close(m_State);
    // An empty folder name means SetUp stopped early, before the old path was saved, so there is
    // nothing to restore or delete.
    if (!m_Dir.empty())
    {
      CAppPaths::SetConfig(m_SavedConfigPath);
      wxFileName::Rmdir(m_Dir, wxPATH_RMDIR_RECURSIVE);
    }
    desktop_test::ManagedDesktop::TearDown();
  }

  // A shown window of one probe item filling it.
  CWindowContainer* ShowAt(const wxString& name, const wxRect& rect, const wxColour& colour,
                           int resizeMode = CWindowContainer::RESIZE_MODE_NONE, wxSize step = wxSize(0, 0))
  {
    auto window = std::make_unique<CWindowContainer>(name, &m_Skin, testing_seams::Views());
    auto probe = std::make_unique<CProbeItem>(&m_Skin, window.get(), colour);
    // Size placeholders instead of numbers let the item follow the window, so its colour also
    // fills the part gained by a resize.
    probe->Place({{L"x1", L"0"}, {L"y1", L"0"}, {L"w", L"#WIDTH#"}, {L"h", L"#HEIGHT#"}});
    window->AddItem(std::move(probe));
    window->m_SkinSize = rect.GetSize();
    window->m_MinSize = window->m_MaxSize = wxSize(-1, -1);
    window->m_ResizeMode = resizeMode;
    window->m_ResizeStep = step;
    window->Create();
    window->Initialize(false);
    // Moved before it is shown, so that the window appears at the place the pointer coordinates of
    // the test assume.
    window->Move(rect.GetPosition(), false);
    window->ShowWindow(false);
    CWindowContainer* shown = window.get();
    m_Host.m_Skins.windows.push_back(std::move(window));
    // Mapping goes through the window manager and takes time, so events are processed until the
    // desktop reports the window by name. Pointer input sent earlier could miss it.
    EXPECT_TRUE(desktop_test::PumpUntil([&] { return Desktop().Mapped(std::string(name.utf8_str())); }));
    return shown;
  }
  // Valid only for windows from ShowAt, which puts exactly one item, a CProbeItem, into each.
  static CProbeItem& ProbeOf(CWindowContainer* window) { return static_cast<CProbeItem&>(*window->m_Items[0]); }

  CBareSkin m_Skin;
  CTestHost m_Host;
  std::unique_ptr<CWindowManager> m_Manager;
  lua_State* m_State = nullptr;
  wxString m_Dir;
  wxString m_SavedConfigPath;
};

TEST_F(MovingDesktop, DraggedWindowsSnapToEachOtherAndShiftMovesThemAllUnsnapped)
{
  CWindowContainer* left = ShowAt(L"Left", wxRect(100, 100, 100, 60), *wxRED);
  CWindowContainer* right = ShowAt(L"Right", wxRect(300, 100, 100, 60), *wxBLUE);
  // Taken 50 right of its left edge and let go with its right edge 7 short
  // of the other window.
  Xdotool("mousemove 150 130 mousedown 1");
  Xdotool("mousemove 180 130");
  // The window was taken at offset 50, so its left edge would be at 193 and its right edge at 293.
  // That is 7 short of 300, and the window snaps to x 200.
  Xdotool("mousemove 243 130");
  Xdotool("mouseup 1");
  EXPECT_EQ(wxPoint(200, 100), left->m_Position);
  EXPECT_EQ(wxPoint(200, 100), m_Manager->GetPosition(L"Test", L"Left"));
  // Leaves time for the drawing to reach the screen before it is captured.
  desktop_test::Pump(200);
  const wxImage joined = Desktop().Screen(wxRect(190, 90, 220, 80));
  desktop_test::ExpectColour(joined, wxPoint(12, 20), 255, 0, 0);
  desktop_test::ExpectColour(joined, wxPoint(109, 20), 255, 0, 0);
  // The capture starts at x 190, so column 109 is screen x 299, the last red one, and column 110
  // is x 300, the first blue one: no gap and no overlap.
  desktop_test::ExpectColour(joined, wxPoint(110, 20), 0, 0, 255);

  Xdotool("keydown shift");
  Xdotool("mousemove 250 130 mousedown 1");
  Xdotool("mousemove 260 140");
  // From (250, 130) to (273, 152) is 23 right and 22 down, and both windows move by exactly that.
  // The right one goes from 300 to 323 although the pointer never touched it, and its position is
  // stored too.
  Xdotool("mousemove 273 152");
  Xdotool("mouseup 1");
  Xdotool("keyup shift");
  EXPECT_EQ(wxPoint(223, 122), left->m_Position);
  EXPECT_EQ(wxPoint(323, 122), right->m_Position);
  EXPECT_EQ(wxPoint(323, 122), m_Manager->GetPosition(L"Test", L"Right"));
  EXPECT_FALSE(left->m_Dragging || right->m_Dragging);
}

TEST_F(MovingDesktop, DraggingTheRightEdgeResizesInStepsAndTheSizeIsKept)
{
  // stepW 10 on a skin width of 95: the widths allowed end in 5.
  CWindowContainer* window = ShowAt(L"Wide", wxRect(100, 300, 95, 40), *wxGREEN,
                                    CWindowContainer::RESIZE_MODE_HORIZONTAL, wxSize(10, 0));
  Xdotool("mousemove 150 320");
  // The right edge is at 100 + 95 = 195, so 190 is near enough to count as the edge. The zone is
  // found while hovering, before the button goes down.
  Xdotool("mousemove 190 320");
  EXPECT_EQ(1, window->m_ResizeZone);
  Xdotool("mousedown 1");
  Xdotool("mousemove 205 320");
  // The pointer has gone 28 to the right of where it was pressed: 95 + 28 = 123, and the nearest
  // allowed width is 125.
  Xdotool("mousemove 218 320");
  EXPECT_EQ(wxSize(125, 40), window->m_ResizeSize) << "123 dragged";
  EXPECT_EQ(95, window->m_ImageSize.x) << "laid out again only at the release";
  Xdotool("mouseup 1");
  EXPECT_FALSE(window->m_Resizing);
  EXPECT_EQ(wxSize(125, 40), window->m_Size);
  EXPECT_EQ(wxSize(125, 40), m_Manager->GetSize(L"Test", L"Wide"));
  desktop_test::Pump(200);
  const wxImage grown = Desktop().Screen(wxRect(100, 300, 140, 40));
  // Column 120 lies beyond the old width of 95, so green here shows that the item was laid out
  // again at the new size.
  desktop_test::ExpectColour(grown, wxPoint(120, 30), 0, 255, 0);
}

TEST_F(MovingDesktop, ThePointerIsLetGoAtEveryReleaseWhateverAnswersIt)
{
  CWindowContainer* window = ShowAt(L"Held", wxRect(400, 300, 60, 60), *wxRED);
  CProbeItem& probe = ProbeOf(window);
  struct Row
  {
    const char* name;
    const char* script;  // the release handler, or none
    eEventResult itemAnswer;
  };
  // The script row has to stay last, because its handler remains registered on the window and
  // would swallow the release of any row after it.
  const Row rows[] = {{"an item redraws all windows", nullptr, EVENT_REDRAW_ALL},
                      {"the script swallows the release", "function f() return false end", EVENT_NOT_HANDLED}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    probe.m_Answers[wxEVT_LEFT_UP] = row.itemAnswer;
    if (row.script)
    {
      ASSERT_EQ(LUA_OK, luaL_dostring(m_State, row.script));
      lua_getglobal(m_State, "f");
      window->SetLuaEventHandler(luaL_ref(m_State, LUA_REGISTRYINDEX), 1, wxString());
    }
    // The probe has no answer for a press, so the press is unclaimed and starts a move, which is
    // what captures the pointer.
    Xdotool("mousemove 420 320 mousedown 1");
    EXPECT_TRUE(window->m_Impl.HasCapture()) << "a move holds the pointer";
    Xdotool("mouseup 1");
    EXPECT_FALSE(window->m_Impl.HasCapture());
  }
}

TEST_F(MovingDesktop, KeysOnAWindowSendTheMonthCommands)
{
  CWindowContainer* window = ShowAt(L"Keys", wxRect(500, 100, 60, 60), *wxBLUE);
  // The window manager gives a clicked window the keyboard.
  Xdotool("mousemove 530 130 click 1");
  Xdotool("key Right");
  // The modifier is let go after the key, as people type; a command
  // follows the key's release.
  Xdotool("keydown ctrl key 3 keyup ctrl");
  Xdotool("keydown alt key 3 keyup alt");
  // Letting go of Control and Alt adds nothing to either list: three typed keys give three
  // commands and three entries at the item.
  EXPECT_EQ(std::vector<int>({131, 402, 502}), m_Host.m_Commands);
  EXPECT_EQ(std::vector<int>({WXK_RIGHT, '3', '3'}), ProbeOf(window).m_Keys) << "the items get the keys too";
}
}  // namespace
