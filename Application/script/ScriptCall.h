// CScriptCall: one call of a script function from a script. It reads the
// arguments by position with the interpreter's rules (a number passes as
// text, a numeric text as a number), but a missing or mistyped argument is
// only recorded: Run raises the interpreter's argument error after the
// function's body has returned and its objects are gone, because Lua 5.2
// unwinds with longjmp, which would skip their destructors. After the first
// such argument every read gives an empty value. GUI thread only.
#pragma once

#include <string>

#include <wx/string.h>

class CScriptHost;
struct lua_State;

class CScriptCall
{
 public:
  // The body reads, works and pushes; it returns the number of results.
  using Body = int (*)(CScriptCall& call);
  static int Run(lua_State* state, Body body);

  lua_State* State() const { return m_State; }
  // The host attached to the state the call runs in, or null.
  CScriptHost* Host() const;
  // True once a required argument was missing or of the wrong type: the
  // body returns 0 at once and the caller's script gets the error.
  bool Failed() const { return m_BadArgument != 0; }

  // Required text as the script's bytes (0 bytes included), and converted
  // to the program's text up to the first 0 byte (UTF-8, else the local
  // 8-bit encoding).
  std::string Bytes(int index);
  wxString Text(int index);
  // Absent or nil: "".
  wxString OptText(int index);
  // Cut toward zero and held inside the range of long; NaN reads as 0.
  long Integer(int index);
  // Absent or nil: 0.
  long OptInteger(int index);
  double Number(int index);
  // For the functions that answer a missing or mistyped argument with a
  // warning of their own and go on: such an argument reads as "" or 0 and
  // never fails the call. A number passes as text and a numeric text as a
  // number, as above; the whole number is held inside the range of int.
  wxString LooseText(int index);
  int LooseInteger(int index);
  // Checks the argument's type only.
  bool IsFunction(int index) { return CheckType(index, 6 /* LUA_TFUNCTION */); }
  bool IsTable(int index) { return CheckType(index, 5 /* LUA_TTABLE */); }
  // A copy of the argument stored in the registry: its callback reference.
  int Reference(int index);

  // Text for the script: UTF-8, ending at its first 0 character.
  void PushText(const wxString& text) { PushText(m_State, text); }
  // The same for the functions that read their arguments without a call.
  static void PushText(lua_State* state, const wxString& text);

 private:
  explicit CScriptCall(lua_State* state) : m_State(state) {}
  bool CheckType(int index, int type);
  void Fail(int index, const char* expected);

  lua_State* m_State;
  int m_BadArgument = 0;
  const char* m_Expected = nullptr;  // a static type name
};
