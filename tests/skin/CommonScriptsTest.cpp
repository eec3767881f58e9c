// The common scripts every skin and hotkey may call, and the list of hotkey
// functions the scripts define.
#include <memory>

#include <gtest/gtest.h>
#include <lua5.2/lua.hpp>
#include <wx/filefn.h>

#include "SkinFixture.h"
#include "windows/skinset/SkinManager.h"
#include "common/TestViews.h"

namespace
{
// Gives each test its own Lua state with the standard libraries and its own skin manager, so the
// globals and stack entries of one test cannot reach the next.
class CommonScripts : public CSkinFixture
{
 protected:
  void SetUp() override
  {
    CSkinFixture::SetUp();
    m_Lua.reset(luaL_newstate());
    luaL_openlibs(m_Lua.get());
  }

  // The global as text: "nil" when unset.
  wxString Global(const char* name)
  {
    // The value is pushed, copied into a wxString and then popped, in that order: the pointer from
    // lua_tostring is good only while the string is still on the stack.
    lua_getglobal(m_Lua.get(), name);
    wxString value = lua_isnil(m_Lua.get(), -1) ? wxString(L"nil") : wxString::FromUTF8(lua_tostring(m_Lua.get(), -1));
    lua_pop(m_Lua.get(), 1);
    return value;
  }

  // A failed ASSERT_EQ leaves Run but not the test that called it; the failure is still recorded.
  void Run(const char* chunk) { ASSERT_EQ(LUA_OK, luaL_dostring(m_Lua.get(), chunk)) << chunk; }

  std::unique_ptr<lua_State, decltype(&lua_close)> m_Lua{nullptr, &lua_close};
  CSkinManager m_Manager{testing_seams::Views()};
};
}  // namespace

TEST_F(CommonScripts, EveryFileEndingInLuaRunsAndNothingElse)
{
  const struct
  {
    const char* file;
    const char* global;
    bool runs;
  } scripts[] = {
      {"a.lua", "ran_a", true},
      {"notes.lua.bak", "ran_notes", false},
      // Regression: a restored calendar "scripts/x.lua.ics" ran as a script.
      {"x.lua.ics", "ran_calendar", false},
      {"\xc3\xa4pfel.lua", "ran_umlaut", true},  // the name goes to the file system in its own encoding
      {"b.txt", "ran_b", false},
      {".hidden.lua", "ran_hidden", false},
      {"sub/c.lua", "ran_sub", false},
  };
  // Every script sets a global of its own, so the globals show afterwards which files ran.
  for (const auto& script : scripts)
    Write(L"scripts/" + wxString::FromUTF8(script.file), wxString::Format(L"%s = 'yes'", script.global));

  for (const wxString& folder : {Path(L"scripts/"), wxString(L"scripts")})
  {
    SCOPED_TRACE(folder.utf8_string());
    // The working directory belongs to the whole process, so it is put back before the results are
    // checked.
    const wxString previous = wxGetCwd();
    wxSetWorkingDirectory(m_Dir);  // a relative folder is taken from here
    // Lua fills the missing values of a multiple assignment with nil, so this clears all seven
    // globals and the second round cannot pass on what the first one left.
    Run("ran_a, ran_notes, ran_calendar, ran_umlaut, ran_b, ran_hidden, ran_sub = nil");

    EXPECT_TRUE(m_Manager.ReadCommonScripts(m_Lua.get(), folder));

    wxSetWorkingDirectory(previous);
    for (const auto& script : scripts)
      EXPECT_EQ(script.runs ? L"yes" : L"nil", Global(script.global)) << script.file;
  }
  EXPECT_TRUE(testing_seams::LogContains(L"Found file: a.lua"));
  EXPECT_FALSE(testing_seams::LogContains(L"Found file: b.txt"));
}

TEST_F(CommonScripts, AFailingScriptIsLoggedAndTheOthersStillRun)
{
  // Three ways to fail: text that does not compile, an error with a message, and an error whose
  // value is a table, which lua_tostring cannot turn into text. The good script comes last by
  // name.
  Write(L"scripts/1-syntax.lua", L"x = = 1");
  Write(L"scripts/2-raises.lua", L"error('boom')");
  Write(L"scripts/3-raises-a-table.lua", L"half = 'set'; error({})");
  Write(L"scripts/4-fine.lua", L"fine = 'yes'");
  // A value of the caller's own lies on the stack, so one pop too many shows as well as one too
  // few.
  lua_pushliteral(m_Lua.get(), "mine");
  const int top = lua_gettop(m_Lua.get());

  EXPECT_TRUE(m_Manager.ReadCommonScripts(m_Lua.get(), Path(L"scripts/")));

  EXPECT_EQ(top, lua_gettop(m_Lua.get())) << "every error message is taken off the stack";
  EXPECT_STREQ("mine", lua_tostring(m_Lua.get(), -1));
  EXPECT_EQ(L"yes", Global("fine"));
  EXPECT_EQ(L"set", Global("half")) << "what ran before the error stays";
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to load script \"1-syntax.lua\"\n"));
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to parse script \"2-raises.lua\": "));
  EXPECT_TRUE(testing_seams::LogContains(L"boom"));
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to parse script \"3-raises-a-table.lua\": "));
  EXPECT_EQ(3, CountLog(L"Unable to"));
}

TEST_F(CommonScripts, AFolderThatCannotBeOpenedIsNoError)
{
  Write(L"plain.txt");
  for (const wxString& folder : {Path(L"missing/"), Path(L"plain.txt")})
  {
    SCOPED_TRACE(folder.utf8_string());
    EXPECT_FALSE(m_Manager.ReadCommonScripts(m_Lua.get(), folder));
  }
  // The return value alone tells of the failure; nothing is logged.
  EXPECT_TRUE(testing_seams::LogLines().empty());
  EXPECT_EQ(0, lua_gettop(m_Lua.get()));
}

TEST_F(CommonScripts, HotkeyFunctionsAreTheGlobalsNamedSo)
{
  // "hotkey_x" differs in case and "Hotkey" lacks the underscore, so neither is listed. For the
  // two _G entries the value looks right, but the key is what is looked at.
  Run("function Hotkey_Refresh() end\n"
      "function Hotkey_Add() end\n"
      "function hotkey_x() end\n"
      "function Hotkey() end\n"
      "Hotkey_Count = 5\n"      // only the name counts
      "_G[1] = 'Hotkey_One'\n"  // number and other keys are passed over
      "_G[true] = 'Hotkey_Two'\n");
  lua_pushinteger(m_Lua.get(), 7);

  const wxArrayString functions = m_Manager.GetHotkeyFunctions(m_Lua.get());

  // Lua walks a table in no fixed order, so the result has to come back sorted by name to equal
  // this list.
  wxArrayString expected;
  for (const wchar_t* name : {L"Hotkey_Add", L"Hotkey_Count", L"Hotkey_Refresh"})
    expected.Add(name);
  EXPECT_EQ(expected, functions);
  EXPECT_EQ(1, lua_gettop(m_Lua.get()));
  EXPECT_EQ(7, lua_tointeger(m_Lua.get(), -1));
}
