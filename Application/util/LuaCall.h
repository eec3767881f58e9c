// CLuaCall: every call from our code into a script goes through here, so a
// script's error never escapes as a longjmp through our frames and is
// always logged the same way. Used on the thread that owns the state.
#pragma once

#include <wx/string.h>

struct lua_State;

class CLuaCall
{
public:
  CLuaCall() = delete;

  // Calls the function lying below its `arguments` on top of the stack, as
  // lua_pcall does, leaving `results` values on success. On an error the
  // stack is left as it was below the function and the message is logged as
  // "<origin>: <what>: <error>"; `origin` names our caller
  // ("CClass::Method()"), `what` the script or function. True on success.
  static bool Protected(lua_State* state, int arguments, int results, const wxString& origin,
                        const wxString& what);
};
