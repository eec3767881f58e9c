/*
 * Makes the program's C functions callable from Lua scripts by storing each one in a global
 * variable of a Lua state. A constant table pairs the name a script uses with the function behind
 * it, and one loop walks the table from top to bottom. When a host is given, it is attached to the
 * state before the first function is stored. A new script function needs a row in the table; the
 * loop itself stays as it is.
 */
#include "script/ScriptInterface.h"

#include "script/ScriptHost.h"

extern "C"
{
#include <lua.h>
}

namespace
{
// One row of the table: a script that calls the global reaches the function. Rows hold plain
// pointers, so the table owns nothing.
struct ScriptFunction
{
  // A 0-terminated name, as lua_setglobal expects; a string literal lasts as long as the program.
  const char* global;
  lua_CFunction function;
};

// The order is the registration order scripts have always seen.
const ScriptFunction c_Functions[] = {
    {"Plumetra_Log", Lua_Log},
    {"Plumetra_Message", Lua_Message},
    {"Plumetra_GetDisplayDate", Lua_GetDisplayDate},
    {"Plumetra_SetDisplayDate", Lua_SetDisplayDate},
    {"Plumetra_Redraw", Lua_Redraw},
    {"Plumetra_Refresh", Lua_Refresh},
    {"Plumetra_Execute", Lua_Execute},
    {"Plumetra_Version", Lua_Version},
    {"Plumetra_GetAlarmItems", Lua_GetAlarmItems},
    {"Plumetra_DismissAlarm", Lua_DismissAlarm},
    {"Plumetra_SnoozeAlarm", Lua_SnoozeAlarm},
    {"Plumetra_GetWindows", Lua_GetWindows},
    {"Plumetra_HideWindow", Lua_HideWindow},
    {"Plumetra_ShowWindow", Lua_ShowWindow},
    {"Plumetra_IsWindowVisible", Lua_IsWindowVisible},
    {"Plumetra_OpenDialog", Lua_OpenDialog},
    {"Plumetra_QuitApplication", Lua_QuitApplication},
    {"Plumetra_EnableCalendar", Lua_EnableCalendar},
    {"Plumetra_IsCalendarEnabled", Lua_IsCalendarEnabled},
    {"Plumetra_GetCalendars", Lua_GetCalendars},
    {"Plumetra_GetAllItems", Lua_GetAllItems},
    {"Plumetra_GetItemValue", Lua_GetItemValue},
    {"Plumetra_SetItemValue", Lua_SetItemValue},
    {"Plumetra_GetElementValue", Lua_GetElementValue},
    {"Plumetra_SetElementValue", Lua_SetElementValue},
    {"Plumetra_QuickAdd", Lua_QuickAdd},
    {"Plumetra_GetOption", Lua_GetOption},
    {"Plumetra_SetOption", Lua_SetOption},
    {"Plumetra_GetVariable", Lua_GetVariable},
    {"Plumetra_SetVariable", Lua_SetVariable},
    {"Plumetra_CreateTimer", Lua_CreateTimer},
    {"Plumetra_Download", Lua_Download},
    {"Plumetra_DownloadElement", Lua_DownloadElement},
    {"Plumetra_SetEventHandler", Lua_SetEventHandler},
    {"Plumetra_ConvertString", Lua_ConvertString},
    {"Plumetra_GetString", Lua_GetString},
    {"Plumetra_ShowMenu", Lua_ShowMenu},
    {"Plumetra_RegisterMenuItems", Lua_RegisterMenuItems},
    {"Plumetra_PlaySound", Lua_PlaySound},
    {"Plumetra_StopSound", Lua_StopSound},
    {"Plumetra_GetWindowSize", Lua_GetWindowSize},
    {"Plumetra_SetWindowSize", Lua_SetWindowSize},
    {"Plumetra_GetWindowPosition", Lua_GetWindowPosition},
    {"Plumetra_SetWindowPosition", Lua_SetWindowPosition},
    {"Plumetra_ListAllComponents", Lua_ListAllComponents},
    {"Plumetra_GetComponent", Lua_GetComponent},
    {"Plumetra_DeleteComponent", Lua_DeleteComponent},
    {"Plumetra_CreateComponent", Lua_CreateComponent},
    {"Plumetra_UpdateComponent", Lua_UpdateComponent},
    {"Plumetra_FlushComponents", Lua_FlushComponents},
    {"Plumetra_SetTaskStatus", Lua_SetTaskStatus},
    {"Plumetra_GetTaskStatus", Lua_GetTaskStatus},
    {"Plumetra_CollapseTask", Lua_CollapseTask},
    {"Plumetra_ExpandTask", Lua_ExpandTask},
    {"Plumetra_IsTaskCollapsed", Lua_IsTaskCollapsed},
    {"Plumetra_CopyToClipboard", Lua_CopyToClipboard},
    {"Plumetra_ChangeScheduleDate", Lua_ChangeScheduleDate},
    {"Plumetra_ResetScheduleDate", Lua_ResetScheduleDate},
    {"Plumetra_Md5", Lua_Md5},
    {"Plumetra_ReadFile", Lua_ReadFile},
    {"Plumetra_Backup", Lua_Backup},
    {"Plumetra_Restore", Lua_Restore},
};
}  // namespace

// With a null host the globals are still set, but nothing is attached to the state here. Running
// it again on the same state just assigns the same functions again.
void RegisterLuaFunctions(lua_State* state, CScriptHost* host)
{
  if (host)
    host->Attach(state);
  for (const ScriptFunction& entry : c_Functions)
  {
    // The push adds one value to the Lua stack and lua_setglobal pops it again, so the stack does
    // not grow over the rows.
    lua_pushcfunction(state, entry.function);
    lua_setglobal(state, entry.global);
  }
}
