// The skin window's script side: handlers that scripts attach to its mouse
// and window events, the tables they are called with, and the run-time
// arguments of actions.
#include <lua.hpp>

#include "util/LuaCall.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"

namespace
{
// Script event ids 0 to 16 and the keys the window files their handlers
// under: the toolkit's mouse event types, then the LUA_EVENTS values.
int EventKeyOf(int id)
{
  // The toolkit numbers its event types at start-up, so the table is made
  // on first use.
  static const int c_Keys[CWindowContainer::LUA_EVENT_ID_COUNT] = {
      wxEVT_LEFT_DOWN,     wxEVT_LEFT_UP,        wxEVT_MIDDLE_DOWN,      wxEVT_MIDDLE_UP,
      wxEVT_RIGHT_DOWN,    wxEVT_RIGHT_UP,       wxEVT_MOTION,           wxEVT_ENTER_WINDOW,
      wxEVT_LEAVE_WINDOW,  wxEVT_LEFT_DCLICK,    wxEVT_MIDDLE_DCLICK,    wxEVT_RIGHT_DCLICK,
      wxEVT_MOUSEWHEEL,    LUA_EVENT_INITIALIZE, LUA_EVENT_REDRAW,       LUA_EVENT_DAY_CLICK,
      LUA_EVENT_DAY_DOUBLE_CLICK};
  return c_Keys[id];
}

void SetField(lua_State* state, const char* key, int value)
{
  lua_pushstring(state, key);
  lua_pushinteger(state, value);
  lua_settable(state, -3);
}
}  // namespace

void CWindowContainer::SetLuaEventHandler(int functionRef, int id, wxString argument)
{
  if (id >= LUA_EVENT_ID_COUNT)
  {
    CLog::WarningArgs(L"The event id (%i) is larger than maximum (%i)", id, static_cast<int>(LUA_EVENT_ID_COUNT));
    return;
  }
  if (id < 0)
    return;
  const int key = EventKeyOf(id);
  auto replaced = m_LuaHandlers.find(key);
  if (replaced != m_LuaHandlers.end() && replaced->second.function != functionRef)
  {
    // Nothing else refers to the old function; kept in the registry it
    // would live as long as the state.
    if (lua_State* state = ScriptState())
      luaL_unref(state, LUA_REGISTRYINDEX, replaced->second.function);
  }
  m_LuaHandlers[key] = LuaWindowHandler{key, functionRef, argument};
}

bool CWindowContainer::HandleLuaEvent(const wxEvent* event)
{
  if (!event)
    return true;
  auto found = m_LuaHandlers.find(event->GetEventType());
  lua_State* state = ScriptState();
  if (found == m_LuaHandlers.end() || !state)
    return true;
  // A copy: the handler may register another one for its own event.
  const LuaWindowHandler handler = found->second;
  const int top = lua_gettop(state);
  lua_rawgeti(state, LUA_REGISTRYINDEX, handler.function);
  lua_createtable(state, 0, 4);
  EncodeEvent(state, event);
  return CallLuaHandler(state, top, handler);
}

bool CWindowContainer::SendLuaEvent(LUA_EVENTS event, const CStringMap& arguments)
{
  auto found = m_LuaHandlers.find(static_cast<int>(event));
  lua_State* state = ScriptState();
  if (found == m_LuaHandlers.end() || !state)
    return true;
  const LuaWindowHandler handler = found->second;
  const int top = lua_gettop(state);
  lua_rawgeti(state, LUA_REGISTRYINDEX, handler.function);
  if (arguments.empty())
    lua_pushnil(state);
  else
  {
    lua_createtable(state, 0, static_cast<int>(arguments.size()));
    for (const auto& entry : arguments)
    {
      lua_pushstring(state, entry.first.utf8_str());
      lua_pushstring(state, entry.second.utf8_str());
      lua_settable(state, -3);
    }
  }
  return CallLuaHandler(state, top, handler);
}

bool CWindowContainer::CallLuaHandler(lua_State* state, int top, const LuaWindowHandler& handler)
{
  lua_pushstring(state, (GetSkinName() + L"::" + m_Name).utf8_str());
  lua_pushstring(state, handler.argument.utf8_str());
  if (!CLuaCall::Protected(state, 3, 1, L"CWindowContainer::HandleLuaEvent()", L"Script event callback failed"))
  {
    lua_settop(state, top);
    return true;
  }
  // Only a boolean false stops the event; nil, numbers and texts let it go on.
  const bool answer = lua_type(state, -1) != LUA_TBOOLEAN || lua_toboolean(state, -1);
  lua_settop(state, top);
  return answer;
}

void CWindowContainer::EncodeEvent(lua_State* state, const wxEvent* event)
{
  const auto* mouse = dynamic_cast<const wxMouseEvent*>(event);
  if (!mouse)
  {
    CLog::Warning(L"Unknown event type. Unable to create a Lua table from it.");
    return;
  }
  SetField(state, "x", mouse->GetX());
  SetField(state, "y", mouse->GetY());
  SetField(state, "wheel", mouse->GetWheelRotation());
  // 1 left, 2 middle, 3 right, 0 none (moves, crossings, the wheel).
  SetField(state, "button", std::max(0, mouse->GetButton()));
}

void CWindowContainer::FillActionArguments(Action* action)
{
  if (!action)
    return;
  action->runtimeArguments.clear();
  for (size_t i = 0; i < action->arguments.size(); ++i)
  {
    const wxString& argument = action->arguments[i];
    CLog::DebugArgs(L"Parameter %i: '%s'", static_cast<int>(i), argument);
    if (argument == L"#WINDOW#")
      action->runtimeArguments.Add(GetSkinName() + L"::" + m_Name);
    else if (argument == L"#ID#")
      action->runtimeArguments.Add(m_Name);
    else if (argument == L"#SKIN#")
      action->runtimeArguments.Add(GetSkinName());
    else
      action->runtimeArguments.Add(argument);
  }
}

void CWindowContainer::SetCreateAction(Action* action)
{
  FillActionArguments(action);
  m_CreateAction.reset(action);
}

void CWindowContainer::SetInitalizeAction(Action* action)
{
  FillActionArguments(action);
  m_InitAction.reset(action);
}

void CWindowContainer::ReplaceSubstitutes(Action* action)
{
  if (!action)
    return;
  action->runtimeArguments.clear();
  for (const wxString& argument : action->arguments)
  {
    auto found = m_Substitutes.find(argument);
    action->runtimeArguments.Add(found != m_Substitutes.end() ? found->second : argument);
  }
}
