#include "script/ScriptInterface.h"

void RegisterLuaFunctions(lua_State* /*state*/)
{
  // TODO: filled in with the script function registration, in this order:
  // Log, Message, GetDisplayDate, SetDisplayDate, Redraw, Refresh, Execute, Version,
  // GetAlarmItems, DismissAlarm, SnoozeAlarm, GetWindows, HideWindow, ShowWindow,
  // IsWindowVisible, OpenDialog, QuitApplication, EnableCalendar, IsCalendarEnabled,
  // GetCalendars, GetAllItems, GetItemValue, SetItemValue, GetElementValue,
  // SetElementValue, QuickAdd, GetOption, SetOption, GetVariable, SetVariable,
  // CreateTimer, Download, DownloadElement, SetEventHandler, ConvertString, GetString,
  // ShowMenu, RegisterMenuItems, PlaySound, StopSound, GetWindowSize, SetWindowSize,
  // GetWindowPosition, SetWindowPosition, ListAllComponents, GetComponent,
  // DeleteComponent, CreateComponent, UpdateComponent, FlushComponents, SetTaskStatus,
  // GetTaskStatus, CollapseTask, ExpandTask, IsTaskCollapsed, CopyToClipboard,
  // ChangeScheduleDate, ResetScheduleDate, Md5, ReadFile, Backup, Restore
}
