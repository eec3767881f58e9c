#include "script/ScriptInterface.h"

int Lua_Log(lua_State* /*state*/)
{
  // TODO: filled in with the application and display functions
  return 0;
}

int Lua_Message(lua_State* /*state*/)
{
  // TODO: filled in with the application and display functions
  return 0;
}

int Lua_Version(lua_State* /*state*/)
{
  // TODO: filled in with the application and display functions
  return 0;
}

int Lua_GetDisplayDate(lua_State* /*state*/)
{
  // TODO: filled in with the application and display functions
  return 0;
}

int Lua_SetDisplayDate(lua_State* /*state*/)
{
  // TODO: filled in with the application and display functions
  return 0;
}

int Lua_Redraw(lua_State* /*state*/)
{
  // TODO: filled in with the application and display functions
  return 0;
}

int Lua_Refresh(lua_State* /*state*/)
{
  // TODO: filled in with the application and display functions
  return 0;
}

int Lua_QuitApplication(lua_State* /*state*/)
{
  // TODO: filled in with the application and display functions
  return 0;
}

int Lua_OpenDialog(lua_State* /*state*/)
{
  // TODO: filled in with the application and display functions
  return 0;
}

int Lua_QuickAdd(lua_State* /*state*/)
{
  // TODO: filled in with the application and display functions
  return 0;
}

int Lua_Execute(lua_State* /*state*/)
{
  // TODO: filled in with the application and display functions
  return 0;
}

int Lua_PlaySound(lua_State* /*state*/)
{
  // TODO: filled in with the application and display functions
  return 0;
}

int Lua_StopSound(lua_State* /*state*/)
{
  // TODO: filled in with the application and display functions
  return 0;
}
