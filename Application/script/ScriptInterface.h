// The script interface: the C functions that skin scripts call as the
// globals "Plumetra_" + name (each implemented by Lua_ + name), and their
// registration in a new Lua state. Every function takes the state, checks
// its arguments, reaches the program through the application object and
// returns the number of results it pushed. GUI thread only.
#pragma once

#include <functional>

#include <wx/string.h>

struct lua_State;
class CalendarComponent;
class CScriptHost;
class CSoundPlayer;
class wxArrayString;
class wxMenu;

// The player of the scripts' sounds; null before the first one.
CSoundPlayer* GetScriptSoundPlayer();

// Answers the backup functions' file dialogs in place of the user: save
// (else open), the start folder and the proposed name; the chosen path, ""
// for cancelled. An empty chooser brings the dialogs back.
using ScriptFileChooser = std::function<wxString(bool save, const wxString& folder, const wxString& name)>;
void SetScriptFileChooser(ScriptFileChooser chooser);

// Builds the script menu table on top of the stack into the menu (the table
// stays there). Items get the ids 10000 + counter onwards, across submenus,
// and counter is advanced past them; returns their table keys in id order.
wxArrayString CreateMenu(lua_State* state, wxMenu* menu, int& counter);

extern "C"
{
  // Registers the 62 functions as globals of the state and attaches the
  // host they reach the program through (null: none); once per new state,
  // before any script of it runs.
  void RegisterLuaFunctions(lua_State* state, CScriptHost* host);

  // Stores the component's UID in the table on top of the stack; 1 when it
  // did, 0 when the component was skipped. index: the next table index.
  int AddComponentToTable(lua_State* state, CalendarComponent* component, const wxString& calendarId,
                          int index);

  // Application and display functions
  int Lua_Log(lua_State* state);
  int Lua_Message(lua_State* state);
  int Lua_Version(lua_State* state);
  int Lua_GetDisplayDate(lua_State* state);
  int Lua_SetDisplayDate(lua_State* state);
  // Mode 1 redraws fully; without a window key, mode 6 (as an item's
  // EVENT_REDRAW_MONTH) redraws only the windows that follow the displayed
  // month; any other mode the ordinary way.
  int Lua_Redraw(lua_State* state);
  int Lua_Refresh(lua_State* state);
  int Lua_QuitApplication(lua_State* state);
  int Lua_OpenDialog(lua_State* state);
  int Lua_QuickAdd(lua_State* state);
  int Lua_Execute(lua_State* state);
  int Lua_PlaySound(lua_State* state);
  int Lua_StopSound(lua_State* state);

  // Text, file, option and backup functions
  int Lua_CopyToClipboard(lua_State* state);
  int Lua_ConvertString(lua_State* state);
  int Lua_GetString(lua_State* state);
  int Lua_Md5(lua_State* state);
  int Lua_ReadFile(lua_State* state);
  int Lua_GetOption(lua_State* state);
  int Lua_SetOption(lua_State* state);
  int Lua_Backup(lua_State* state);
  int Lua_Restore(lua_State* state);

  // Window, item, element and variable functions
  int Lua_GetWindows(lua_State* state);
  int Lua_HideWindow(lua_State* state);
  int Lua_ShowWindow(lua_State* state);
  int Lua_IsWindowVisible(lua_State* state);
  int Lua_GetWindowSize(lua_State* state);
  int Lua_SetWindowSize(lua_State* state);
  int Lua_GetWindowPosition(lua_State* state);
  int Lua_SetWindowPosition(lua_State* state);
  int Lua_GetAllItems(lua_State* state);
  int Lua_GetItemValue(lua_State* state);
  int Lua_SetItemValue(lua_State* state);
  int Lua_GetElementValue(lua_State* state);
  int Lua_SetElementValue(lua_State* state);
  int Lua_GetVariable(lua_State* state);
  int Lua_SetVariable(lua_State* state);
  int Lua_ChangeScheduleDate(lua_State* state);
  int Lua_ResetScheduleDate(lua_State* state);

  // Calendar, item, task and alarm functions
  int Lua_EnableCalendar(lua_State* state);
  int Lua_IsCalendarEnabled(lua_State* state);
  int Lua_GetCalendars(lua_State* state);
  int Lua_ListAllComponents(lua_State* state);
  int Lua_GetComponent(lua_State* state);
  int Lua_DeleteComponent(lua_State* state);
  int Lua_CreateComponent(lua_State* state);
  int Lua_UpdateComponent(lua_State* state);
  int Lua_FlushComponents(lua_State* state);
  int Lua_SetTaskStatus(lua_State* state);
  int Lua_GetTaskStatus(lua_State* state);
  int Lua_CollapseTask(lua_State* state);
  int Lua_ExpandTask(lua_State* state);
  int Lua_IsTaskCollapsed(lua_State* state);
  int Lua_GetAlarmItems(lua_State* state);
  int Lua_DismissAlarm(lua_State* state);
  int Lua_SnoozeAlarm(lua_State* state);

  // Script timers, downloads and event handlers
  int Lua_CreateTimer(lua_State* state);
  int Lua_Download(lua_State* state);
  int Lua_DownloadElement(lua_State* state);
  int Lua_SetEventHandler(lua_State* state);

  // Menus from script tables
  int Lua_ShowMenu(lua_State* state);
  int Lua_RegisterMenuItems(lua_State* state);

}  // extern "C"
