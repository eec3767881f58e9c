/*
 * Runs a script function's body and raises any argument error only after its C++ objects are gone.
 * Run builds the call object, hands it to the body and then turns a recorded failure into a Lua
 * error. The required readers share that record, which Fail writes and Failed tests, while the
 * loose readers neither consult nor set it.
 */
#include "script/ScriptCall.h"

#include <cmath>
#include <cstdio>
#include <limits>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include "script/ScriptHost.h"
#include "util/Util.h"

static_assert(LUA_TFUNCTION == 6 && LUA_TTABLE == 5, "the type ids of ScriptCall.h");

namespace
{
// The whole number of `number` inside the range of T: the cast of a number
// beyond it, or of NaN, would be undefined.
template <typename T>
T WholeNumber(double number)
{
  // NaN compares false with both bounds, so it would slip past them to the cast.
  if (std::isnan(number))
    return 0;
  // The largest long is not exact as a double and rounds up to 2^63: every
  // number below the bound casts.
  if (number >= static_cast<double>(std::numeric_limits<T>::max()))
    return std::numeric_limits<T>::max();
  if (number <= static_cast<double>(std::numeric_limits<T>::min()))
    return std::numeric_limits<T>::min();
  return static_cast<T>(std::trunc(number));
}
}  // namespace

int CScriptCall::Run(lua_State* state, Body body)
{
  // Plain storage only from here on: what lives in this frame when the
  // error is raised is never destroyed.
  int results = 0;
  int badArgument = 0;
  char message[96] = "";
  {
    CScriptCall call(state);
    results = body(call);
    if (call.m_BadArgument)
    {
      badArgument = call.m_BadArgument;
      // Built inside the block because m_Expected belongs to the call object; a text beyond 95
      // characters is cut.
      std::snprintf(message, sizeof message, "%s expected, got %s", call.m_Expected,
                    luaL_typename(state, badArgument));
    }
  }
  // luaL_argerror does not return, so whatever the body pushed or counted is dropped.
  if (badArgument)
    return luaL_argerror(state, badArgument, message);
  return results;
}

CScriptHost* CScriptCall::Host() const
{
  return CScriptHost::Of(m_State);
}

void CScriptCall::Fail(int index, const char* expected)
{
  // The first failure wins: with arguments 1 and 3 both wrong, the script hears about 1.
  if (!m_BadArgument)
  {
    m_BadArgument = index;
    m_Expected = expected;
  }
}

bool CScriptCall::CheckType(int index, int type)
{
  if (Failed())
    return false;
  if (lua_type(m_State, index) == type)
    return true;
  Fail(index, lua_typename(m_State, type));
  return false;
}

std::string CScriptCall::Bytes(int index)
{
  if (Failed())
    return std::string();
  size_t length = 0;
  // A number is turned into a string in its stack slot, so a later type check there sees a string.
  // The text belongs to Lua, hence the copy below.
  const char* text = lua_tolstring(m_State, index, &length);
  if (!text)
  {
    Fail(index, "string");
    return std::string();
  }
  return std::string(text, length);
}

wxString CScriptCall::Text(int index)
{
  const std::string bytes = Bytes(index);
  return CUtil::ConvertString(bytes.c_str());
}

wxString CScriptCall::OptText(int index)
{
  if (lua_isnoneornil(m_State, index))
    return wxString();
  return Text(index);
}

long CScriptCall::Integer(int index)
{
  // Number may record the failure itself, so Failed is tested after the read.
  const double number = Number(index);
  return Failed() ? 0 : WholeNumber<long>(number);
}

long CScriptCall::OptInteger(int index)
{
  if (lua_isnoneornil(m_State, index))
    return 0;
  return Integer(index);
}

double CScriptCall::Number(int index)
{
  if (Failed())
    return 0;
  int isNumber = 0;
  const lua_Number number = lua_tonumberx(m_State, index, &isNumber);
  if (!isNumber)
  {
    Fail(index, "number");
    return 0;
  }
  return number;
}

wxString CScriptCall::LooseText(int index)
{
  if (!lua_isstring(m_State, index))
    return wxString();
  return CUtil::ConvertString(lua_tostring(m_State, index));
}

int CScriptCall::LooseInteger(int index)
{
  int isNumber = 0;
  const lua_Number number = lua_tonumberx(m_State, index, &isNumber);
  return isNumber ? WholeNumber<int>(number) : 0;
}

int CScriptCall::Reference(int index)
{
  // luaL_ref pops what it stores; pushing a copy leaves the arguments in place.
  lua_pushvalue(m_State, index);
  return luaL_ref(m_State, LUA_REGISTRYINDEX);
}

void CScriptCall::PushText(lua_State* state, const wxString& text)
{
  lua_pushstring(state, text.utf8_str().data());
}
