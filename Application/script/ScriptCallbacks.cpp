#include "script/ScriptInterface.h"

int Lua_CreateTimer(lua_State* /*state*/)
{
  // TODO: filled in with the script timers, downloads and event handlers
  return 0;
}

int Lua_Download(lua_State* /*state*/)
{
  // TODO: filled in with the script timers, downloads and event handlers
  return 0;
}

int Lua_DownloadElement(lua_State* /*state*/)
{
  // TODO: filled in with the script timers, downloads and event handlers
  return 0;
}

int Lua_SetEventHandler(lua_State* /*state*/)
{
  // TODO: filled in with the script timers, downloads and event handlers
  return 0;
}
