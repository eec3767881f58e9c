#include "script/ScriptInterface.h"

int AddComponentToTable(lua_State* /*state*/, CalendarComponent* /*component*/,
                        const wxString& /*calendarId*/, int /*index*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_EnableCalendar(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_IsCalendarEnabled(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_GetCalendars(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_ListAllComponents(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_GetComponent(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_DeleteComponent(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_CreateComponent(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_UpdateComponent(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_FlushComponents(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_SetTaskStatus(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_GetTaskStatus(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_CollapseTask(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_ExpandTask(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_IsTaskCollapsed(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_GetAlarmItems(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_DismissAlarm(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}

int Lua_SnoozeAlarm(lua_State* /*state*/)
{
  // TODO: filled in with the calendar, item, task and alarm functions
  return 0;
}
