// The registration and the rules every script function keeps: argument
// errors reach the script only after our work is undone, text crosses as
// UTF-8 and ends at a 0 character.
#include <memory>
#include <set>

#include <lua.hpp>

#include "ScriptTestSupport.h"
#include "common/TestSeams.h"
#include "control/ControlWindow.h"
#include "script/ScriptInterface.h"

using script_test::ScriptTest;

namespace
{
// Collects the text keys of the global table. Comparing two such sets, taken before and after the
// registration, shows what it added.
std::set<std::string> GlobalNames(lua_State* state)
{
  std::set<std::string> names;
  lua_pushglobaltable(state);
  // A nil key makes lua_next start at the first entry.
  lua_pushnil(state);
  while (lua_next(state, -2) != 0)
  {
    // The type is tested first because lua_tostring would turn a number key into text in place,
    // and lua_next could then not go on from it.
    if (lua_type(state, -2) == LUA_TSTRING)
      names.insert(lua_tostring(state, -2));
    // Removes the value only; the key must stay for the next lua_next.
    lua_pop(state, 1);
  }
  // The last lua_next has already taken the key off, so just the table is left.
  lua_pop(state, 1);
  return names;
}
}  // namespace

// Two states (a coroutine's thread included) each reach the host they were
// registered with; a state that outlives its host finds none, and a
// function needing one does nothing instead of reaching a host gone.
TEST(ScriptRegistration, EachStateReachesTheHostItWasRegisteredWithWhileItLives)
{
  using State = std::unique_ptr<lua_State, decltype(&lua_close)>;
  // On the heap, so that the test can destroy this host while its state is still open. The other
  // host lives to the end of the test.
  auto march = std::make_unique<script_test::CRecordingProgram>();
  script_test::CRecordingProgram july;
  march->host.m_Month = wxDateTime(1, wxDateTime::Mar, 2026);
  july.host.m_Month = wxDateTime(1, wxDateTime::Jul, 2027);
  State first(luaL_newstate(), &lua_close), second(luaL_newstate(), &lua_close);
  for (lua_State* state : {first.get(), second.get()})
    luaL_openlibs(state);
  RegisterLuaFunctions(first.get(), &march->host);
  RegisterLuaFunctions(second.get(), &july.host);
  // The month (0-based) the state's host shows, -1 without one.
  auto month = [](lua_State* state) {
    // The call is made inside a coroutine, whose lua_State pointer differs from the registered
    // one, so the host must be found from any thread of the state. Without a host the function
    // returns nothing, month is nil, and the chunk gives -1.
    const char* chunk = "return coroutine.wrap(function()\n"
                        "  local _, month = Plumetra_GetDisplayDate(); return month or -1\n"
                        "end)()";
    EXPECT_EQ(LUA_OK, luaL_dostring(state, chunk)) << lua_tostring(state, -1);
    // Read before the stack is cleared, which would drop the result.
    const int value = static_cast<int>(lua_tointeger(state, -1));
    lua_settop(state, 0);
    return value;
  };
  // wxDateTime counts months from 0, so March is 2 and July is 6.
  EXPECT_EQ(2, month(first.get()));
  EXPECT_EQ(6, month(second.get()));
  march.reset();
  // The first state is still open and its functions can still be called, but they find no host.
  // The second state must not notice.
  EXPECT_EQ(-1, month(first.get()));
  EXPECT_EQ(6, month(second.get()));
}

TEST(ScriptRegistration, EveryFunctionIsOneCFunctionGlobalOfItsName)
{
  lua_State* state = luaL_newstate();
  luaL_openlibs(state);
  // Taken after the standard libraries are opened, so that their globals do not count as added.
  const std::set<std::string> before = GlobalNames(state);
  // Registering needs no host; a null one is enough as long as no function is called.
  RegisterLuaFunctions(state, nullptr);
  std::set<std::string> added;
  for (const std::string& name : GlobalNames(state))
    if (!before.count(name))
      added.insert(name);

  // The names without their common prefix. A new script function must be entered here too, since
  // the comparison below fails for an extra name as well as for a missing one.
  const char* const expected[] = {
      "Log", "Message", "GetDisplayDate", "SetDisplayDate", "Redraw", "Refresh", "Execute", "Version",
      "GetAlarmItems", "DismissAlarm", "SnoozeAlarm", "GetWindows", "HideWindow", "ShowWindow",
      "IsWindowVisible", "OpenDialog", "QuitApplication", "EnableCalendar", "IsCalendarEnabled",
      "GetCalendars", "GetAllItems", "GetItemValue", "SetItemValue", "GetElementValue", "SetElementValue",
      "QuickAdd", "GetOption", "SetOption", "GetVariable", "SetVariable", "CreateTimer", "Download",
      "DownloadElement", "SetEventHandler", "ConvertString", "GetString", "ShowMenu", "RegisterMenuItems",
      "PlaySound", "StopSound", "GetWindowSize", "SetWindowSize", "GetWindowPosition", "SetWindowPosition",
      "ListAllComponents", "GetComponent", "DeleteComponent", "CreateComponent", "UpdateComponent",
      "FlushComponents", "SetTaskStatus", "GetTaskStatus", "CollapseTask", "ExpandTask", "IsTaskCollapsed",
      "CopyToClipboard", "ChangeScheduleDate", "ResetScheduleDate", "Md5", "ReadFile", "Backup", "Restore"};
  std::set<std::string> names;
  for (const char* name : expected) names.insert(std::string("Plumetra_") + name);
  // Both sides are sets, so the order of the list does not matter.
  EXPECT_EQ(names, added);
  for (const std::string& name : added)
  {
    lua_getglobal(state, name.c_str());
    EXPECT_TRUE(lua_iscfunction(state, -1)) << name;
    // Takes the global off again, so the stack does not grow with each name.
    lua_pop(state, 1);
  }
  lua_close(state);
}

// The arguments must be checked before a function does any work. Each chunk has one bad argument,
// and neither the log nor the host may show a trace of the call.
TEST_F(ScriptTest, AMissingOrMistypedArgumentIsTheInterpretersErrorAndNothingIsDone)
{
  const struct
  {
    const char* chunk;
    const char* error;
  } rows[] = {
      {"Plumetra_Log()", "bad argument #1 to 'Plumetra_Log' (string expected, got no value)"},
      {"Plumetra_Log({})", "bad argument #1 to 'Plumetra_Log' (string expected, got table)"},
      {"Plumetra_SetDisplayDate(1, 'May', 2016)",
       "bad argument #2 to 'Plumetra_SetDisplayDate' (number expected, got string)"},
      {"Plumetra_CreateTimer(100, 'tick')", "bad argument #2 to 'Plumetra_CreateTimer' (function expected, got string)"},
      {"Plumetra_ShowMenu(0, 0)", "bad argument #3 to 'Plumetra_ShowMenu' (table expected, got no value)"},
      {"Plumetra_RegisterMenuItems({'a'})",
       "bad argument #2 to 'Plumetra_RegisterMenuItems' (function expected, got no value)"},
      {"Plumetra_GetOption('GlobalSettings')", "bad argument #2 to 'Plumetra_GetOption' (string expected, got no value)"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.chunk);
    testing_seams::Reset();
    const std::string error = Run(row.chunk);
    // Searched for, not compared, because Lua puts the chunk's name and line in front of the
    // message.
    EXPECT_NE(std::string::npos, error.find(row.error)) << error;
    // The text after << is evaluated only when the check fails, so [0] is never asked of an empty
    // log.
    EXPECT_TRUE(testing_seams::LogLines().empty()) << testing_seams::LogLines()[0];
  }
  // Checked once for all rows: no timer, no menu item and no change of month may be left by any of
  // the calls.
  EXPECT_TRUE(m_Control->m_ScriptTimers.empty());
  EXPECT_TRUE(m_Control->m_ScriptMenuItems.empty());
  EXPECT_TRUE(m_Host.m_MonthsSet.empty());
}

TEST_F(ScriptTest, NumbersPassAsTextAndNilAsAnAbsentOptionalText)
{
  // Lua converts a number where text is expected, so 42 is accepted here, unlike the table in the
  // test above.
  Run("Plumetra_Log(42)");
  EXPECT_TRUE(testing_seams::LogContains(L"42"));
  // The optional name given as nil is the absent one: an empty text.
  ASSERT_EQ("", Run("Plumetra_CreateTimer(5, function(name) seen = '[' .. name .. ']'; return false end, nil)"));
  // The timer fires from the event loop, so the loop must run before the global can be set.
  // "(nil)" is what Global gives until then.
  ASSERT_TRUE(script_test::PumpUntil(5000, [&] { return Global("seen") != "(nil)"; }));
  // The brackets make an empty name visible. Had nil reached the function, joining it would have
  // raised an error and seen would never be set.
  EXPECT_EQ("[]", Global("seen"));
}

TEST_F(ScriptTest, TextToAScriptEndsAtItsFirstZeroCharacter)
{
  // The doubled backslash leaves \0 for Lua to read, so the script really passes five characters
  // with a zero in the middle.
  ASSERT_EQ("", Run("converted = Plumetra_ConvertString('ab\\0cd', 'UTF-8')"));
  // Global reads a text with its full length, so anything after the zero would show up here.
  EXPECT_EQ("ab", Global("converted"));
}
