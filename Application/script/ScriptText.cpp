#include "script/ScriptInterface.h"

int Lua_CopyToClipboard(lua_State* /*state*/)
{
  // TODO: filled in with the text, file, option and backup functions
  return 0;
}

int Lua_ConvertString(lua_State* /*state*/)
{
  // TODO: filled in with the text, file, option and backup functions
  return 0;
}

int Lua_GetString(lua_State* /*state*/)
{
  // TODO: filled in with the text, file, option and backup functions
  return 0;
}

int Lua_Md5(lua_State* /*state*/)
{
  // TODO: filled in with the text, file, option and backup functions
  return 0;
}

int Lua_ReadFile(lua_State* /*state*/)
{
  // TODO: filled in with the text, file, option and backup functions
  return 0;
}

int Lua_GetOption(lua_State* /*state*/)
{
  // TODO: filled in with the text, file, option and backup functions
  return 0;
}

int Lua_SetOption(lua_State* /*state*/)
{
  // TODO: filled in with the text, file, option and backup functions
  return 0;
}

int Lua_Backup(lua_State* /*state*/)
{
  // TODO: filled in with the text, file, option and backup functions
  return 0;
}

int Lua_Restore(lua_State* /*state*/)
{
  // TODO: filled in with the text, file, option and backup functions
  return 0;
}
