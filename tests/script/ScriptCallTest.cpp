// How a script function's arguments are read: strictly (a wrong type is the
// script's argument error) and loosely (it reads as "" or 0).
#include <climits>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "script/ScriptCall.h"

namespace
{
struct StateDeleter
{
  void operator()(lua_State* state) const { lua_close(state); }
};

// What the probes below read from their first argument.
long c_Integer = 0;
int c_LooseInteger = 0;
wxString c_LooseText;

int ReadInteger(CScriptCall& call)
{
  c_Integer = call.Integer(1);
  return 0;
}

int ReadLoosely(CScriptCall& call)
{
  c_LooseInteger = call.LooseInteger(1);
  c_LooseText = call.LooseText(1);
  return 0;
}

class ScriptCallTest : public ::testing::Test
{
 protected:
  void SetUp() override
  {
    m_State.reset(luaL_newstate());
    luaL_openlibs(m_State.get());
    lua_register(m_State.get(), "integer", [](lua_State* state) { return CScriptCall::Run(state, ReadInteger); });
    lua_register(m_State.get(), "loose", [](lua_State* state) { return CScriptCall::Run(state, ReadLoosely); });
  }

  // The error message of the chunk, "" when it ran.
  std::string Run(const std::string& chunk)
  {
    lua_State* state = m_State.get();
    if (luaL_loadstring(state, chunk.c_str()) != LUA_OK || lua_pcall(state, 0, 0, 0) != LUA_OK)
    {
      std::string message = lua_tostring(state, -1);
      lua_pop(state, 1);
      return message;
    }
    return std::string();
  }

  std::unique_ptr<lua_State, StateDeleter> m_State;
};

TEST_F(ScriptCallTest, IntegerIsCutTowardZeroAndHeldInsideLong)
{
  struct Row
  {
    const char* argument;
    long expected;
  } rows[] = {
      {"2.9", 2},
      {"-2.9", -2},
      {"'42'", 42},  // numeric text passes as a number
      {"2^53", 9007199254740992L},
      // Beyond the range of long (or NaN) the cut would be undefined.
      {"2^63", LONG_MAX},
      {"1e300", LONG_MAX},
      {"math.huge", LONG_MAX},
      {"-2^63", LONG_MIN},
      {"-1e300", LONG_MIN},
      {"-math.huge", LONG_MIN},
      {"0/0", 0},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.argument);
    c_Integer = -1;
    EXPECT_EQ("", Run(std::string("integer(") + row.argument + ")"));
    EXPECT_EQ(row.expected, c_Integer);
  }
}

TEST_F(ScriptCallTest, IntegerOfAnotherTypeIsTheScriptsArgumentError)
{
  struct Row
  {
    const char* argument;
    const char* got;
  } rows[] = {{"", "no value"}, {"nil", "nil"}, {"{}", "table"}, {"'12abc'", "string"}, {"true", "boolean"}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.argument);
    const std::string message = Run(std::string("integer(") + row.argument + ")");
    EXPECT_NE(std::string::npos, message.find(std::string("number expected, got ") + row.got)) << message;
  }
}

TEST_F(ScriptCallTest, LooseReadsNeverFailAndHoldIntInsideItsRange)
{
  struct Row
  {
    const char* argument;
    int integer;
    const wchar_t* text;
  } rows[] = {
      {"'Clear::Main'", 0, L"Clear::Main"},
      {"'\xc3\xbc'", 0, L"\u00fc"},
      {"'\xfc'", 0, L"\u00fc"},  // not UTF-8: decoded as every script text is
      {"7", 7, L"7"},  // a number passes as text
      {"'7'", 7, L"7"},
      {"-2.5", -2, L"-2.5"},
      {"1e300", INT_MAX, L"1e+300"},
      {"-1e300", INT_MIN, L"-1e+300"},
      {"0/0", 0, nullptr},  // NaN's text differs between C libraries
      {"", 0, L""},
      {"nil", 0, L""},
      {"{}", 0, L""},
      {"true", 0, L""},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.argument);
    c_LooseInteger = -1;
    c_LooseText = L"unread";
    EXPECT_EQ("", Run(std::string("loose(") + row.argument + ")"));
    EXPECT_EQ(row.integer, c_LooseInteger);
    if (row.text)
    {
      EXPECT_EQ(wxString(row.text), c_LooseText);
    }
  }
}
}  // namespace
