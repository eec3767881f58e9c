#include "windows/skinset/SkinSession.h"

#include <lua.hpp>

#include "util/LuaRegistry.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"
#include "windows/skinset/SkinData.h"

namespace
{
// The registry slot of a session's own state that names the session; its
// address is the key.
const char c_SessionKey = 0;
}  // namespace

void CSkinSession::StateCloser::operator()(lua_State* state) const
{
  lua_close(state);
}

CSkinSession::CSkinSession(std::unique_ptr<SkinData> skins, CWindowManager* windowManager)
    : m_Skins(std::move(skins)), m_WindowManager(windowManager), m_State(luaL_newstate())
{
  luaL_openlibs(m_State.get());
  // The state goes with the session, so the pointer never outlives it.
  lua_pushlightuserdata(m_State.get(), this);
  lua_rawsetp(m_State.get(), LUA_REGISTRYINDEX, &c_SessionKey);
  for (CWindowContainer* window : {static_cast<CWindowContainer*>(m_Skins->tooltipWindow.get()),
                                   static_cast<CWindowContainer*>(m_Skins->alarmWindow.get()),
                                   m_Skins->todayWindow.get()})
    if (window)
      window->JoinSession(*this);
  for (const std::unique_ptr<CWindowContainer>& window : m_Skins->windows)
    if (window)
      window->JoinSession(*this);
}

CSkinSession::~CSkinSession()
{
  // Windows that go ask for the session's skins: they must find none left
  // of the set that is being taken down, nor a closed state.
  std::unique_ptr<SkinData> skins = std::move(m_Skins);
  skins.reset();
  m_State.reset();
}

CSkinSession* CSkinSession::Of(lua_State* state)
{
  return static_cast<CSkinSession*>(RegistryUserdata(state, &c_SessionKey));
}

CWindowTooltip* CSkinSession::Tooltip() const
{
  return m_Skins ? m_Skins->tooltipWindow.get() : nullptr;
}
