/*
 * Reads the slot with a raw get, so no metamethod runs, and pops it.
 */
#include "util/LuaRegistry.h"

#include <lua.hpp>

void* RegistryUserdata(lua_State* state, const void* key)
{
  if (!state)
    return nullptr;
  lua_rawgetp(state, LUA_REGISTRYINDEX, key);
  void* data = lua_touserdata(state, -1);
  lua_pop(state, 1);
  return data;
}
