#include "script/ScriptCall.h"

#include <cmath>
#include <cstdio>

extern "C"
{
#include <lauxlib.h>
#include <lua.h>
}

#include "util/Util.h"

static_assert(LUA_TFUNCTION == 6 && LUA_TTABLE == 5, "the type ids of ScriptCall.h");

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
      std::snprintf(message, sizeof message, "%s expected, got %s", call.m_Expected,
                    luaL_typename(state, badArgument));
    }
  }
  if (badArgument)
    return luaL_argerror(state, badArgument, message);
  return results;
}

void CScriptCall::Fail(int index, const char* expected)
{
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
  const double number = Number(index);
  return Failed() ? 0 : static_cast<long>(std::trunc(number));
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

int CScriptCall::Reference(int index)
{
  lua_pushvalue(m_State, index);
  return luaL_ref(m_State, LUA_REGISTRYINDEX);
}

void CScriptCall::PushText(lua_State* state, const wxString& text)
{
  lua_pushstring(state, text.utf8_str().data());
}
