// Reading the arguments of a script function: texts cross the boundary as
// UTF-8; a missing or nil argument reads as empty or 0. Inline helpers for
// the script function files only.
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

inline bool Given(lua_State* state, int index)
{
  return !lua_isnoneornil(state, index);
}

inline void PushText(lua_State* state, const wxString& text)
{
  const wxScopedCharBuffer utf8 = text.utf8_str();
  lua_pushlstring(state, utf8.data(), utf8.length());
}
}  // namespace ScriptArgs
