#include "script/ScriptInterface.h"

int Lua_ShowMenu(lua_State* /*state*/)
{
  // TODO: filled in with the menus from script tables
  return 0;
}

int Lua_RegisterMenuItems(lua_State* /*state*/)
{
  // TODO: filled in with the menus from script tables
  return 0;
}
