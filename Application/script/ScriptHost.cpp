#include "script/ScriptHost.h"

#include <new>

#include <lua.hpp>

#include "control/ControlWindow.h"

namespace
{
// The registry key of a state's host: the address is unique to this file.
const char c_HostKey = 0;

using HostLink = std::shared_ptr<CScriptHost*>;

// The state's garbage collector ends the link's share of the host's cell;
// the cell itself stays valid until both have let go.
int EndHostLink(lua_State* state)
{
  static_cast<HostLink*>(lua_touserdata(state, 1))->~HostLink();
  return 0;
}
}  // namespace

CScriptHost::CScriptHost(const ProgramContext& program)
    : m_Program(program), m_Self(std::make_shared<CScriptHost*>(this))
{
}

CScriptHost::~CScriptHost()
{
  *m_Self = nullptr;
}

void CScriptHost::Attach(lua_State* state)
{
  if (!state)
    return;
  // The link is made only after the last call that can raise a memory
  // error before the collector knows to end it.
  void* memory = lua_newuserdata(state, sizeof(HostLink));
  lua_createtable(state, 0, 1);
  lua_pushcfunction(state, EndHostLink);
  lua_setfield(state, -2, "__gc");
  lua_setmetatable(state, -2);
  new (memory) HostLink(m_Self);
  lua_rawsetp(state, LUA_REGISTRYINDEX, &c_HostKey);
}

CScriptHost* CScriptHost::Of(lua_State* state)
{
  if (!state)
    return nullptr;
  lua_rawgetp(state, LUA_REGISTRYINDEX, &c_HostKey);
  auto* link = static_cast<HostLink*>(lua_touserdata(state, -1));
  lua_pop(state, 1);
  return link ? **link : nullptr;
}

CScriptWait::CScriptWait(CScriptHost* host)
{
  CControlWindow* control = host ? host->GetControlWindow() : nullptr;
  if (control && !control->IsHoldingEvents())
  {
    control->HoldEvents();
    m_Held = control;
  }
}

CScriptWait::~CScriptWait()
{
  if (m_Held)
    m_Held->ReleaseHeldEvents();
}
