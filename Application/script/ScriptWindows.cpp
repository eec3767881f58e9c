#include "script/ScriptInterface.h"

int Lua_GetWindows(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}

int Lua_HideWindow(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}

int Lua_ShowWindow(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}

int Lua_IsWindowVisible(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}

int Lua_GetWindowSize(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}

int Lua_SetWindowSize(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}

int Lua_GetWindowPosition(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}

int Lua_SetWindowPosition(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}

int Lua_GetAllItems(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}

int Lua_GetItemValue(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}

int Lua_SetItemValue(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}

int Lua_GetElementValue(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}

int Lua_SetElementValue(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}

int Lua_GetVariable(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}

int Lua_SetVariable(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}

int Lua_ChangeScheduleDate(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}

int Lua_ResetScheduleDate(lua_State* /*state*/)
{
  // TODO: filled in with the window, item, element and variable functions
  return 0;
}
