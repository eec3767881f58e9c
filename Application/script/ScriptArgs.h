// Lenient reading of a script function's arguments, for the functions that
// answer a missing or mistyped argument with their own warning and go on
// instead of raising the script's argument error as CScriptCall does: a
// missing, nil or mistyped argument reads as empty or 0. Texts cross the
// boundary as UTF-8; results go back through CScriptCall::PushText. Inline
// helpers for the script function files only.
#pragma once

#include <climits>

#include <lua.hpp>
#include <wx/string.h>

namespace ScriptArgs
{
// The argument as text; numbers are turned into text, anything else is empty.
inline wxString Text(lua_State* state, int index)
{
  if (!lua_isstring(state, index))
    return wxString();
  size_t length = 0;
  const char* text = lua_tolstring(state, index, &length);
  return wxString::FromUTF8(text, length);
}

// The argument as a whole number, cut toward zero and held inside the range
// of int (the cut of a number beyond it would be undefined); 0 when it is
// not a number.
inline int Integer(lua_State* state, int index)
{
  int isNumber = 0;
  const lua_Number value = lua_tonumberx(state, index, &isNumber);
  if (!isNumber || value != value)
    return 0;
  if (value >= static_cast<lua_Number>(INT_MAX))
    return INT_MAX;
  if (value <= static_cast<lua_Number>(INT_MIN))
    return INT_MIN;
  return static_cast<int>(value);
}
}  // namespace ScriptArgs
