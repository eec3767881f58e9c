// The registry slots our code keeps in a script state under the address of
// a static of its own (the host a state answers to, the session it belongs
// to). GUI thread.
#pragma once

struct lua_State;

// The userdata, full or light, in the slot `key` names; null for none or a
// null state. The stack is left as it was.
void* RegistryUserdata(lua_State* state, const void* key);
