#include "util/LuaCall.h"

#include <lua.hpp>

#include "util/Log.h"

bool CLuaCall::Protected(lua_State* state, int arguments, int results, const wxString& origin,
                         const wxString& what)
{
  if (lua_pcall(state, arguments, results, 0) == LUA_OK)
    return true;
  // A script may raise any value, not only a text.
  const char* message = lua_tostring(state, -1);
  wxString text = message ? wxString::FromUTF8(message) : wxString(L"(the error is not a text)");
  // A chunk name from a file name need not be UTF-8.
  if (text.empty() && message && *message)
    text = wxString(message, wxConvISO8859_1);
  CLog::Error(origin + L": " + what + L": " + text);
  lua_pop(state, 1);
  return false;
}
