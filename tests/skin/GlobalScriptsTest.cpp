// The program's common scripts as the build stages them: the Global_*
// functions that skins, older INI skins and hotkeys call, run against a
// script interface of the test's own that records what it is asked.
#include <memory>

#include <gtest/gtest.h>
#include <lua5.2/lua.hpp>

#include "SkinFixture.h"
#include "windows/skinset/SkinManager.h"
#include "common/TestViews.h"

namespace
{
// Stand-ins for the interface functions the scripts reach; each records its
// call in the table "calls" as one text.
const char* const c_Interface = R"(
calls = {}
local function record(text) calls[#calls + 1] = text end
function Plumetra_Log(text) record("log " .. text) end
function Plumetra_Execute(target) record("execute " .. target) end
shown = { day = 1, month = 0, year = 2015 }
function Plumetra_GetDisplayDate() return shown.day, shown.month, shown.year end
function Plumetra_SetDisplayDate(d, m, y) record(string.format("set %d %d %d", d, m, y)) end
function Plumetra_Redraw(mode) record("redraw " .. tostring(mode)) end
function Plumetra_GetAlarmItems() record("items") return { "a", "b", "c" } end
function Plumetra_DismissAlarm(uid) record("dismiss '" .. uid .. "'") end
function Plumetra_SnoozeAlarm(uid, seconds, before)
  record(string.format("snooze %s %d%s", uid, seconds, before and " before" or ""))
end
options = { SnoozeTimes = "" }
function Plumetra_GetOption(section, key) return section == "GlobalSettings" and options[key] or "" end
chosen = ""
function Plumetra_ShowMenu(x, y, menu)
  record(string.format("menu %d,%d %s", x, y, table.concat(menu, "/")))
  return chosen
end
)";

// Gives each test a fresh Lua state with the recording interface and the staged scripts loaded, so
// globals that one test changes or removes do not reach the next.
class GlobalScripts : public CSkinFixture
{
 protected:
  // The interface functions are defined before the scripts are read, so they are there for
  // anything a script does while it loads. A failed ASSERT here keeps the test body from running.
  void SetUp() override
  {
    CSkinFixture::SetUp();
    m_Lua.reset(luaL_newstate());
    luaL_openlibs(m_Lua.get());
    ASSERT_EQ(LUA_OK, luaL_dostring(m_Lua.get(), c_Interface));
    ASSERT_TRUE(m_Manager.ReadCommonScripts(m_Lua.get(), wxString(PLUMETRA_STAGE_DIR) + L"/scripts/"));
    EXPECT_FALSE(testing_seams::LogContains(L"Unable to")) << "the scripts load and run";
  }

  // Calls the global function with one text argument; what the interface
  // was asked, joined by "|".
  wxString Call(const char* function, const wxString& argument)
  {
    // Starts with a new table for each call, so the answer holds only what this call caused. The
    // recorder looks up the global "calls" each time it runs and therefore finds the new table.
    lua_State* state = m_Lua.get();
    EXPECT_EQ(LUA_OK, luaL_dostring(state, "calls = {}"));
    lua_getglobal(state, function);
    // The named buffer keeps the UTF-8 bytes alive until Lua has made its own copy of them.
    const wxScopedCharBuffer text = argument.utf8_str();
    lua_pushlstring(state, text.data(), text.length());
    // Asks for no results. On failure the error message is on top of the stack, and it is read
    // only then, as the streamed part runs only for a failed check.
    EXPECT_EQ(LUA_OK, lua_pcall(state, 1, 0, 0)) << lua_tostring(state, -1);
    EXPECT_EQ(LUA_OK, luaL_dostring(state, "return table.concat(calls, '|')"));
    // Copies the text while it is still on the Lua stack; once the stack is cleared Lua may free
    // the string. Clearing it also keeps leftovers from piling up over the rows of a test.
    const wxString calls = wxString::FromUTF8(lua_tostring(state, -1));
    lua_settop(state, 0);
    return calls;
  }

  // Declared before m_Manager, so it is destroyed after it and the state is still open while the
  // manager goes. The deleter is not run on the initial null.
  std::unique_ptr<lua_State, decltype(&lua_close)> m_Lua{nullptr, &lua_close};
  CSkinManager m_Manager{testing_seams::Views()};
};
}  // namespace

TEST_F(GlobalScripts, LaunchUrlOpensOnlyWebAndMailAddressesAndLocalFiles)
{
  // Both files exist before the calls, so the refusal of starter.desktop comes from what it is and
  // not from its being absent like gone.txt.
  Write(L"notes with space.txt");
  Write(L"starter.desktop", L"[Desktop Entry]\nExec=xterm\n");
  const wxString file = Path(L"notes with space.txt");
  // An accepted address is handed on unchanged, capitals included, except for a file address: its
  // scheme is removed and %20 becomes a space, so the plain path is opened.
  const struct
  {
    const char* what;
    wxString url;
    wxString opened;  // "" when refused
  } cases[] = {
      {"https", L"https://example.org/a?b=c", L"https://example.org/a?b=c"},
      {"http in capitals", L"HTTP://example.org", L"HTTP://example.org"},
      {"mail", L"mailto:someone@example.org", L"mailto:someone@example.org"},
      {"a local file", file, file},
      {"a file address", L"file://" + Path(L"notes%20with%20space.txt"), file},
      {"a command line", L"xterm -e rm -rf ~", L""},
      {"a program with arguments", L"/bin/sh -c 'touch /tmp/owned'", L""},
      {"a desktop entry", Path(L"starter.desktop"), L""},
      {"a missing file", Path(L"gone.txt"), L""},
      {"a relative name", L"notes.txt", L""},
      {"another scheme", L"ftp://example.org/x", L""},
      {"script", L"javascript:alert(1)", L""},
      {"a web address without host", L"https://", L""},
      {"a line break", L"https://example.org/\nxterm", L""},
      {"nothing", L"", L""},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    const wxString calls = Call("Global_LaunchUrl", c.url);
    // Only the start of a refusal is compared, which leaves the reason free to vary. An accepted
    // address must match in full, so a further log line or a second launch would fail the row.
    if (c.opened.empty())
      EXPECT_TRUE(calls.StartsWith(L"log Global_LaunchUrl(): Not opened")) << calls;
    else
      EXPECT_EQ(L"execute " + c.opened, calls);
  }
}

TEST_F(GlobalScripts, ShowMonthMovesTheDisplayedMonthAcrossYears)
{
  // A sign makes the argument an offset, and without one it is a month of the displayed year
  // counted from 1, so "3" sets month 2. For "-18" from month 5 of 2015: 2015 * 12 + 5 - 18 =
  // 24167, which is 2013 * 12 + 11, so month 11 of 2013. The day is set to 1, and an unknown month
  // changes and redraws nothing.
  const struct
  {
    int month, year;  // displayed, month counted from 0
    const char* argument;
    const char* calls;
  } cases[] = {
      {11, 2014, "+1", "set 1 0 2015|redraw 6"},
      {0, 2015, "-1", "set 1 11 2014|redraw 6"},
      {5, 2015, "-18", "set 1 11 2013|redraw 6"},
      {5, 2015, "+30", "set 1 11 2017|redraw 6"},
      {5, 2015, "3", "set 1 2 2015|redraw 6"},  // a month of the displayed year
      {5, 2015, "13", "log Global_ShowMonth(): Unknown month \"13\"."},
      {5, 2015, "soon", "log Global_ShowMonth(): Unknown month \"soon\"."},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.argument);
    // The recording Plumetra_SetDisplayDate does not change "shown", so each row has to put its
    // own starting month there.
    ASSERT_EQ(LUA_OK, luaL_dostring(m_Lua.get(), wxString::Format("shown.month, shown.year = %d, %d", c.month,
                                                                   c.year).utf8_str()));
    EXPECT_EQ(wxString(c.calls), Call("Global_ShowMonth", c.argument));
  }
}

// Each dismissal of its own was a rewrite of the calendars: the empty UID
// dismisses every shown alarm in one.
TEST_F(GlobalScripts, DismissAllDismissesEveryShownAlarmInOneCall)
{
  // The recorder puts quotes round the UID, which makes the empty one visible. No "items" record
  // comes first, so the list of alarms is not even asked for.
  EXPECT_EQ(L"dismiss ''", Call("Global_DismissAll", L""));
}

TEST_F(GlobalScripts, SnoozeAllSnoozesEveryShownAlarmForTheDefaultTime)
{
  // Here the list is fetched once and each alarm is snoozed on its own; 0 seconds asks for the
  // default time.
  EXPECT_EQ(L"items|snooze a 0|snooze b 0|snooze c 0", Call("Global_SnoozeAll", L""));
}

TEST_F(GlobalScripts, ChooseSnoozeOffersTheSettingsSnoozeTimesAndSnoozesEveryShownAlarmForTheChosenOne)
{
  // The recorder joins the entries with "/". The labels split minutes into larger units: 90 gives
  // 1 hour 30 minutes, and 1441 gives 1 day 1 minute. An "r" after the number makes it a time
  // before the target.
  const wxString menu = L"menu -1,-1 Snooze 5 minutes|ICON:time.png/Snooze 1 hour 30 minutes|ICON:time.png/"
                        L"Snooze 0 minutes before target|ICON:time.png/Snooze 1 day 1 minute before target|ICON:time.png";
  // The chosen key is the entry's position among the valid times, counted from 1. In "x; 10 ;r;7q"
  // only 10 survives, so key "1" means 600 seconds. The last entry of the long list gives 1441 *
  // 60 = 86460 seconds. A closed menu and one that could not open both end without a snooze, and
  // the alarms are not fetched; with no times at all, no menu is shown and the default is used.
  const struct
  {
    const char* what;
    const char* times;
    const char* chosen;  // the menu entry's key; "" when the menu was closed, null when none could open
    wxString calls;
  } cases[] = {
      {"minutes", "5;90;0r;1441r", "1", menu + L"|items|snooze a 300|snooze b 300|snooze c 300"},
      {"before the start", "5;90;0r;1441r", "4",
       menu + L"|items|snooze a 86460 before|snooze b 86460 before|snooze c 86460 before"},
      // No seconds would be the default snooze time, not the start.
      {"at the start", "5;90;0r;1441r", "3", menu + L"|items|snooze a 1 before|snooze b 1 before|snooze c 1 before"},
      {"the menu closed", "5;90;0r;1441r", "", menu},
      {"broken entries are left out", "x; 10 ;r;7q", "1",
       L"menu -1,-1 Snooze 10 minutes|ICON:time.png|items|snooze a 600|snooze b 600|snooze c 600"},
      {"no times: the default", "", "", L"items|snooze a 0|snooze b 0|snooze c 0"},
      {"no menu could open", "10", nullptr, L"menu -1,-1 Snooze 10 minutes|ICON:time.png"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    // A key has to reach Lua as a quoted string and a missing menu as a bare nil; quoting both
    // would turn nil into the text 'nil'.
    const wxString chosen = c.chosen ? wxString::Format("'%s'", c.chosen) : wxString(L"nil");
    // Both globals are set in every row, because the values of the row before are still in the
    // state.
    ASSERT_EQ(LUA_OK, luaL_dostring(m_Lua.get(), wxString::Format("options.SnoozeTimes, chosen = '%s', %s", c.times,
                                                                   chosen).utf8_str()));
    EXPECT_EQ(c.calls, Call("Global_ChooseSnooze", L""));
  }
}

TEST_F(GlobalScripts, WhatTheInterfaceLacksIsLoggedAndNothingRuns)
{
  // The functions are removed after the scripts were loaded, so the scripts must look for them at
  // the time of the call. The missing function is logged and the call returns normally; a Lua
  // error would fail the check inside Call.
  ASSERT_EQ(LUA_OK, luaL_dostring(m_Lua.get(), "Plumetra_Execute = nil; Plumetra_OpenDialog = nil"));

  EXPECT_EQ(L"log Global_LaunchUrl(): Plumetra_Execute is not available.", Call("Global_LaunchUrl",
                                                                                L"https://example.org"));
  EXPECT_EQ(L"log Global_ShowAboutDialog(): Plumetra_OpenDialog is not available.",
            Call("Global_ShowAboutDialog", L""));
}
