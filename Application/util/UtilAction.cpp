#include "util/Util.h"

#include <climits>

#include <lua.hpp>
#include <wx/intl.h>

#include "util/Log.h"

namespace
{
bool IsQuotedBy(const wxString& text, wchar_t quote)
{
  return text.length() >= 2 && text[0] == quote && text.Last() == quote;
}

// One argument as the walk cut it out: trimmed, one pair of enclosing quotes
// removed, and dropped when nothing is left.
void AppendArgument(wxString argument, wxArrayString& arguments)
{
  argument.Trim(true).Trim(false);
  if (IsQuotedBy(argument, L'"') || IsQuotedBy(argument, L'\''))
    argument = argument.Mid(1, argument.length() - 2);
  argument.Trim(true);
  if (!argument.empty())
    arguments.Add(argument);
}

bool IsDecimal(const wxString& text)
{
  if (text.empty())
    return false;
  for (wxUniChar c : text)
    if (c < L'0' || c > L'9')
      return false;
  return true;
}

// Saturates instead of wrapping: a window id is outside data.
int ParseIndex(const wxString& digits)
{
  long long value = 0;
  for (wxUniChar c : digits)
  {
    value = value * 10 + (c.GetValue() - L'0');
    if (value > INT_MAX)
      return INT_MAX;
  }
  return static_cast<int>(value);
}
}  // namespace

Action* CUtil::ParseAction(const wxString& text)
{
  if (text.empty())
    return nullptr;

  int open = text.Find(L'(');
  if (open == wxNOT_FOUND)
  {
    CLog::ErrorArgs(L"Parse error in action \"%s\".", text);
    return nullptr;
  }

  auto action = std::make_unique<Action>();
  action->name = text.Left(open);
  action->name.Trim(true);

  // Parentheses past the first ")" still end arguments, and what follows the
  // last separator is dropped; skins rely on both.
  wxString rest = text.Mid(open + 1);
  bool inSingle = false;
  bool inDouble = false;
  size_t start = 0;
  for (size_t i = 0; i < rest.length(); ++i)
  {
    wxUniChar c = rest[i];
    if (c == L'\'' && !inDouble)
      inSingle = !inSingle;
    else if (c == L'"' && !inSingle)
      inDouble = !inDouble;
    else if ((c == L',' || c == L')') && !inSingle && !inDouble)
    {
      AppendArgument(rest.Mid(start, i - start), action->arguments);
      start = i + 1;
    }
  }

  if (inSingle || inDouble)
  {
    CLog::ErrorArgs(L"Parse error in action \"%s\".", text);
    return nullptr;
  }
  return action.release();
}

wxString CUtil::ActionToString(Action* action)
{
  if (!action)
    return wxString();
  wxString text = action->name + L"(";
  for (size_t i = 0; i < action->arguments.size(); ++i)
  {
    if (i > 0)
      text += L",";
    text += L"'" + action->arguments[i] + L"'";
  }
  return text + L")";
}

Action* CUtil::CopyAction(Action* action)
{
  return action ? new Action(*action) : nullptr;
}

void CUtil::FillRuntimeArguments(Action* action)
{
  // An action from the command line or a forwarded request has no window to
  // fill its run-time arguments; without this it would run with none.
  if (action && action->runtimeArguments.empty())
    action->runtimeArguments = action->arguments;
}

void CUtil::SplitWindowID(const wxString& id, wxString& name, int* index)
{
  int dot = id.Find(L'.', true);
  wxString digits = dot == wxNOT_FOUND ? wxString() : id.Mid(dot + 1);
  bool hasIndex = IsDecimal(digits);
  name = hasIndex ? id.Left(dot) : id;
  if (index)
    *index = hasIndex ? ParseIndex(digits) : 0;
}

int CUtil::CompareWindowID(const wxString& a, const wxString& b)
{
  wxString nameA, nameB;
  SplitWindowID(a, nameA, nullptr);
  SplitWindowID(b, nameB, nullptr);
  return nameA.CmpNoCase(nameB);
}

wxString CUtil::FixHotkeyString(const wxString& name)
{
  wxString text = name;
  text.Replace(L"Hotkey_", wxEmptyString);
  text.Replace(L"_", L" ");
  return wxGetTranslation(text);
}

void CUtil::DumpLuaStack(lua_State* state)
{
  if (!state || !(CLog::c_Mask & CLog::LOG_DEBUG))
    return;
  int count = lua_gettop(state);
  CLog::DebugArgs(L"Stack size: %i", count);
  for (int i = 1; i <= count; ++i)
  {
    int shown = i - count - 1;  // -count for the bottom up to -1 for the top
    switch (lua_type(state, i))
    {
    case LUA_TBOOLEAN:
      CLog::DebugArgs(L"%i - Boolean: %s", shown, lua_toboolean(state, i) ? L"true" : L"false");
      break;
    case LUA_TNUMBER:
      CLog::DebugArgs(L"%i - Number: %g", shown, static_cast<double>(lua_tonumber(state, i)));
      break;
    case LUA_TSTRING:
      CLog::DebugArgs(L"%i - String: %hs", shown, lua_tostring(state, i));
      break;
    default:
      CLog::DebugArgs(L"%i - Unknown: %hs", shown, lua_typename(state, lua_type(state, i)));
      break;
    }
  }
}
