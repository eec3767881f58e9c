/*
 * Runs short Lua chunks through CLuaCall::Protected, each in a fresh interpreter, and checks the
 * returned flag, the height of the Lua stack and the lines added to the log. A text pushed below
 * the chunk shows that the call removes nothing but its own function and argument. The rows cover
 * one success and several kinds of error value.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "common/TestSeams.h"
#include "util/LuaCall.h"

namespace
{
// Closes the state at the end of each row, also when an ASSERT returns from the test early.
struct LuaCloser
{
  void operator()(lua_State* state) const { lua_close(state); }
};
using LuaStatePtr = std::unique_ptr<lua_State, LuaCloser>;

LuaStatePtr NewState()
{
  LuaStatePtr state(luaL_newstate());
  // The chunks call error, which comes from the base library.
  luaL_openlibs(state.get());
  return state;
}
}  // namespace

// Each chunk is loaded and then called with one argument; a failed call
// logs its error after the caller's names and leaves the stack as it was.
TEST(LuaCall, AnErrorIsLoggedWithItsOriginAndPopped)
{
  const struct
  {
    const char* name;
    const char* chunk;
    bool succeeds;
    const char* error;  // as logged; unused on success
  } rows[] = {
      {"returns", "return ... .. '!'", true, ""},
      {"raises a text", "error('broken', 0)", false, "broken"},
      {"raises with a position", "local x = nil; return x.field", false, "[string \"chunk\"]:1: attempt to index"},
      {"raises a number", "error(42, 0)", false, "42"},
      {"raises a table", "error({})", false, "(the error is not a text)"},
      {"calls a missing function", "return missing()", false, "[string \"chunk\"]:1: attempt to call global 'missing'"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Taken anew for each row, since failing rows before it have left their lines in the log.
    const size_t logged = testing_seams::LogLines().size();
    LuaStatePtr state = NewState();
    lua_State* L = state.get();
    lua_pushliteral(L, "below");  // must survive every call
    ASSERT_EQ(LUA_OK, luaL_loadbuffer(L, row.chunk, std::string(row.chunk).size(), "chunk"));
    lua_pushliteral(L, "argument");
    EXPECT_EQ(row.succeeds, CLuaCall::Protected(L, 1, 1, L"CTest::Run()", L"script \"test.lua\""));
    if (row.succeeds)
    {
      ASSERT_EQ(2, lua_gettop(L));
      EXPECT_EQ(std::string("argument!"), lua_tostring(L, -1));
      EXPECT_EQ(logged, testing_seams::LogLines().size());
      lua_pop(L, 1);
    }
    else
    {
      // Chunk, argument and error value are gone; only the text below is left.
      ASSERT_EQ(1, lua_gettop(L));
      EXPECT_EQ(logged + 1, testing_seams::LogLines().size());
      EXPECT_TRUE(testing_seams::LogContains(wxString(L"CTest::Run(): script \"test.lua\": ") + row.error));
    }
    EXPECT_EQ(std::string("below"), lua_tostring(L, 1));
  }
}
