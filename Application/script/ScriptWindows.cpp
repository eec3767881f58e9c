/*
 * Carries out the script functions that list, show, hide, size and move windows, read and write
 * items, skin elements and variables, and shift the schedule date. Each exported function hands a
 * body to CScriptCall::Run; the body reads its arguments from the call, finds its target through
 * the shared helpers and returns how many values it left on the Lua stack. Missing arguments and
 * unknown windows end a body early, so the script gets no value, mostly with a warning in the log.
 * The skin data and windows are reached through the call's host, and visibility is kept in the
 * configuration.
 */
#include <algorithm>
#include <climits>

#include <lua.hpp>
#include <wx/display.h>

#include "config/Config.h"
#include "control/ControlWindow.h"
#include "script/ScriptCall.h"
#include "script/ScriptHost.h"
#include "script/ScriptInterface.h"
#include "skin/Skin.h"
#include "windows/skinset/SkinData.h"
#include "util/Log.h"
#include "windows/Item.h"
#include "windows/WindowContainer.h"
#include "windows/WindowManager.h"

namespace
{
// Null when the call has no host or the host has no skin data, so callers test the result before
// using it.
SkinData* Skins(const CScriptCall& call)
{
  CScriptHost* host = call.Host();
  return host ? host->GetSkinData() : nullptr;
}

// Without a host the result is an empty array, which callers treat just like a key that matches
// nothing.
CWindowArray FindWindows(const CScriptCall& call, const wxString& key)
{
  CScriptHost* host = call.Host();
  return host ? host->Program().windows.FindWindows(key) : CWindowArray();
}

// Ignores case, so "today" and "TODAY" match too. The today window is handled apart from the
// windows that FindWindows returns.
bool IsToday(const wxString& key)
{
  return key.IsSameAs(L"Today", false);
}

// The windows of the key for the functions that act on every match; empty
// after the function's warning. `function` is the C function's name.
CWindowArray AllWindows(CScriptCall& call, int index, const wchar_t* function, const wchar_t* missing)
{
  const wxString key = call.LooseText(index);
  if (key.empty())
  {
    CLog::WarningArgs(L"%s(): %s", function, missing);
    return CWindowArray();
  }
  // An empty result is only warned of here; the callers' loops then run zero times and need no
  // check of their own.
  CWindowArray windows = FindWindows(call, key);
  if (windows.empty())
    CLog::WarningArgs(L"%s(): The window \"%s\" was not found.", function, key);
  return windows;
}

// The first window of the key (argument 1) for the size and position
// functions, or null after the function's warning.
CWindowContainer* FirstWindow(CScriptCall& call, const wchar_t* function)
{
  // Several matches bring no warning here, unlike in OnlyWindow: the first is used and the others
  // are left alone.
  CWindowArray windows = AllWindows(call, 1, function, L"The window parameter is missing.");
  return windows.empty() ? nullptr : windows[0];
}

// The one window of the key for the item functions, or null after the
// function's warning; a key naming several windows could change the
// wrong one.
CWindowContainer* OnlyWindow(const CScriptCall& call, const wxString& key, const wchar_t* function)
{
  CWindowArray windows = FindWindows(call, key);
  if (windows.empty())
  {
    CLog::WarningArgs(L"%s(): Unable to find window \"%s\".", function, key);
    return nullptr;
  }
  if (windows.size() > 1)
  {
    CLog::WarningArgs(L"%s(): Found more than one window called \"%s\".", function, key);
    return nullptr;
  }
  return windows[0];
}

// The window no longer snaps to an edge nor follows another window: the
// script placed it.
void Unsnap(CScriptHost* host, CWindowContainer* window)
{
  // Edge 0 and an empty link clear both bonds, stored under the skin name and window name. Without
  // a host or window manager nothing is changed.
  if (CWindowManager* manager = host ? host->GetWindowManager() : nullptr)
  {
    manager->SetEdge(window->GetSkinName(), window->m_Name, 0);
    manager->SetLink(window->GetSkinName(), window->m_Name, wxString());
  }
}

// The union of all screens: a window larger than that could never be seen
// whole, and the platform window would be asked for an impossible size.
wxRect DesktopArea()
{
  // Starts empty, and a union with an empty rectangle gives the other one. Two screens of 1920 x
  // 1080 side by side give 3840 x 1080. With no screen it stays empty, and SetWindowSize then
  // refuses every size.
  wxRect area;
  for (unsigned i = 0; i < wxDisplay::GetCount(); ++i)
    area.Union(wxDisplay(i).GetGeometry());
  return area;
}

// Warns and returns null when there is no skin data, no entry of that name, or an entry without a
// skin. The skin stays owned by the skin data; callers must not delete it.
CSkin* FindSkin(const CScriptCall& call, const wxString& name, const wchar_t* function)
{
  SkinData* skins = Skins(call);
  if (!skins)
  {
    CLog::WarningArgs(L"%s(): There is no current skin.", function);
    return nullptr;
  }
  const auto found = skins->skins.find(name);
  if (found == skins->skins.end() || !found->second)
  {
    CLog::WarningArgs(L"%s(): The skin \"%s\" cannot be found. Is it active?", function, name);
    return nullptr;
  }
  return found->second.get();
}

// Records the wish to show or hide, which IsWindowVisible later reads back, and saves at once.
// Without a configuration nothing is recorded, but the callers still show or hide the window.
void SetVisibleSetting(CWindowContainer* window, bool visible)
{
  if (CConfig* config = CConfig::Current())
  {
    config->m_WindowVisible.Set(window->GetSkinName(), window->m_Name, visible);
    config->Save(true);
  }
}

// The table is pushed before the skin data is looked up, so without a skin the script gets an
// empty table and can still loop over it.
int GetWindows(CScriptCall& call)
{
  lua_State* state = call.State();
  lua_newtable(state);
  SkinData* skins = Skins(call);
  if (!skins)
    return 1;
  // Lua lists start at 1. The index moves on only for windows that exist, so the list has no
  // holes: with the second of three entries null, the keys are 1 and 2.
  int index = 1;
  for (const auto& window : skins->windows)
  {
    if (!window)
      continue;
    CScriptCall::PushText(state, window->GetSkinName() + L"::" + window->m_Name);
    // The text is on top and the table just below it, at -2; storing the text pops it and leaves
    // the table on top for the next round.
    lua_rawseti(state, -2, index++);
  }
  return 1;
}

// The today window is hidden through the control window, and no visibility setting is written here
// for it. For other keys each matching window gets its setting stored and is then hidden.
int HideWindow(CScriptCall& call)
{
  if (IsToday(call.LooseText(1)))
  {
    if (CControlWindow* control = ControlWindow(call))
      control->HideTodayWindow();
    return 0;
  }
  // The returned array lives until the loop ends, so its window pointers can be walked directly.
  for (CWindowContainer* window : AllWindows(call, 1, L"Lua_HideWindow", L"The window parameter is missing."))
  {
    SetVisibleSetting(window, false);
    window->HideWindow(false);
  }
  return 0;
}

// The counterpart of HideWindow, with the same split between the today window and the rest.
int ShowWindow(CScriptCall& call)
{
  if (IsToday(call.LooseText(1)))
  {
    if (CControlWindow* control = ControlWindow(call))
      control->ShowTodayWindow(true);
    return 0;
  }
  for (CWindowContainer* window : AllWindows(call, 1, L"Lua_ShowWindow", L"The window parameter is missing."))
  {
    SetVisibleSetting(window, true);
    // The redraw is asked for in either case; only the showing below depends on the window's
    // state.
    window->RedrawWindow(true, false);
    // A smart-hidden window comes back by itself once its items have
    // something to show.
    if (window->m_State != CWindowBase::STATE_SMART_HIDDEN)
      window->ShowWindow(true);
  }
  return 0;
}

// Answers true or false for the today window, but for other windows either true or no value at
// all. A script sees the missing value as nil, which a Lua condition treats as false.
int IsWindowVisible(CScriptCall& call)
{
  lua_State* state = call.State();
  const wxString key = call.LooseText(1);
  if (key.empty())
  {
    CLog::Warning(L"Lua_IsWindowVisible(): The window parameter is missing.");
    return 0;
  }
  if (IsToday(key))
  {
    SkinData* skins = Skins(call);
    if (!skins || !skins->todayWindow)
    {
      CLog::Warning(L"Lua_IsWindowVisible(): The today window is not in the active skin.");
      return 0;
    }
    // Here the real window is asked whether it is on screen, not the setting used for the other
    // windows below.
    lua_pushboolean(state, skins->todayWindow->m_Impl.IsShown());
    return 1;
  }
  const CWindowArray windows = FindWindows(call, key);
  if (windows.empty())
  {
    CLog::WarningArgs(L"Lua_IsWindowVisible(): The window \"%s\" was not found.", key);
    return 0;
  }
  CConfig* config = CConfig::Current();
  // One match set visible is enough, and the loop ends there. Without a configuration no window
  // counts as visible.
  for (CWindowContainer* window : windows)
  {
    // The setting decides: a fading or smart-hidden window set visible counts.
    if (config && config->m_WindowVisible.Get(window->GetSkinName(), window->m_Name))
    {
      lua_pushboolean(state, 1);
      return 1;
    }
  }
  return 0;
}

// Returns two values, width then height, so a script writes two variables on the left of the
// assignment.
int GetWindowSize(CScriptCall& call)
{
  lua_State* state = call.State();
  CWindowContainer* window = FirstWindow(call, L"Lua_GetWindowSize");
  if (!window)
    return 0;
  lua_pushinteger(state, window->m_Size.x);
  lua_pushinteger(state, window->m_Size.y);
  return 2;
}

int SetWindowSize(CScriptCall& call)
{
  CWindowContainer* window = FirstWindow(call, L"Lua_SetWindowSize");
  if (!window)
    return 0;
  const int width = call.LooseInteger(2);
  const int height = call.LooseInteger(3);
  // The limits are inclusive: on a single 1920 x 1080 screen that very size passes, while 1921 x
  // 1080 is refused and the window stays untouched.
  const wxRect desktop = DesktopArea();
  if (width <= 0 || height <= 0 || width > desktop.width || height > desktop.height)
  {
    CLog::WarningArgs(L"Lua_SetWindowSize(): The size %i x %i does not fit on the desktop.", width, height);
    return 0;
  }
  const wxSize size(width, height);
  window->SetSize(size);
  // The snap and link are cleared before the event goes out, so the window's handler already finds
  // it free.
  Unsnap(call.Host(), window);
  // Id 1 tells the window that a script sized it, so that it stores the
  // size as after a resize by the user.
  wxSizeEvent event(size, 1);
  // The event is handled before this call returns, so the redraw after it works with whatever the
  // handler has stored.
  window->SafelyProcessEvent(event);
  window->RedrawWindow(true, true);
  return 0;
}

int GetWindowPosition(CScriptCall& call)
{
  lua_State* state = call.State();
  CWindowContainer* window = FirstWindow(call, L"Lua_GetWindowPosition");
  if (!window)
    return 0;
  const wxPoint position = window->GetPosition();
  lua_pushinteger(state, position.x);
  lua_pushinteger(state, position.y);
  return 2;
}

// Follows the same steps as SetWindowSize but checks no range. Negative coordinates go through, as
// a screen left of or above the main one has them.
int SetWindowPosition(CScriptCall& call)
{
  CWindowContainer* window = FirstWindow(call, L"Lua_SetWindowPosition");
  if (!window)
    return 0;
  const wxPoint point(call.LooseInteger(2), call.LooseInteger(3));
  window->Move(point, false);
  Unsnap(call.Host(), window);
  // Id 1: a script moved the window; the window stores the position.
  wxMoveEvent event(point, 1);
  window->SafelyProcessEvent(event);
  window->RedrawWindow(true, true);
  return 0;
}

// The table is made only once the one window is found, so a failure gives the script nil, not an
// empty list as in GetWindows. An empty key ends the call without a warning.
int GetAllItems(CScriptCall& call)
{
  lua_State* state = call.State();
  const wxString key = call.LooseText(1);
  if (key.empty())
    return 0;
  CWindowContainer* window = OnlyWindow(call, key, L"Lua_GetAllItems");
  if (!window)
    return 0;
  lua_newtable(state);
  // Counts only the items that exist, so the ids fill the keys 1, 2, 3 without gaps.
  int index = 1;
  for (const auto& item : window->m_Items)
  {
    if (!item)
      continue;
    CScriptCall::PushText(state, item->m_ID);
    lua_rawseti(state, -2, index++);
  }
  return 1;
}

// Window key, item id and property name must all be given. The key must match exactly one window,
// so that the value cannot come from a namesake.
int GetItemValue(CScriptCall& call)
{
  const wxString key = call.LooseText(1);
  const wxString id = call.LooseText(2);
  const wxString property = call.LooseText(3);
  if (key.empty() || id.empty() || property.empty())
  {
    CLog::Warning(L"Lua_GetItemValue(): Some parameter is missing");
    return 0;
  }
  CWindowContainer* window = OnlyWindow(call, key, L"Lua_GetItemValue");
  if (!window)
    return 0;
  CItem* item = window->FindItem(id);
  if (!item)
  {
    CLog::WarningArgs(L"Lua_GetItemValue(): Unable to find item \"%s\" from window \"%s\".", id, key);
    return 0;
  }
  call.PushText(item->Get(property));
  return 1;
}

int SetItemValue(CScriptCall& call)
{
  const wxString key = call.LooseText(1);
  const wxString id = call.LooseText(2);
  const wxString property = call.LooseText(3);
  // lua_isstring accepts strings and numbers, so 5 passes while nil and true do not. Unlike the
  // first three arguments, the value may be an empty string, which lets a script clear a property.
  if (key.empty() || id.empty() || property.empty() || !lua_isstring(call.State(), 4))
  {
    CLog::Warning(L"Lua_SetItemValue(): Some parameter is missing");
    return 0;
  }
  CWindowContainer* window = OnlyWindow(call, key, L"Lua_SetItemValue");
  if (!window)
    return 0;
  CItem* item = window->FindItem(id);
  if (!item)
  {
    CLog::WarningArgs(L"Lua_SetItemValue(): Unable to find item %s from window \"%s\".", id, key);
    return 0;
  }
  item->Set(property, call.LooseText(4));
  return 0;
}

// Works like GetItemValue, but on an element of a skin: the first argument names the skin, not a
// window.
int GetElementValue(CScriptCall& call)
{
  const wxString skinName = call.LooseText(1);
  const wxString element = call.LooseText(2);
  const wxString property = call.LooseText(3);
  if (skinName.empty() || element.empty() || property.empty())
  {
    CLog::Warning(L"Lua_GetElementValue(): Some parameter is missing");
    return 0;
  }
  CSkin* skin = FindSkin(call, skinName, L"Lua_GetElementValue");
  if (!skin)
    return 0;
  call.PushText(skin->Get(element, property));
  return 1;
}

int SetElementValue(CScriptCall& call)
{
  const wxString skinName = call.LooseText(1);
  const wxString element = call.LooseText(2);
  const wxString property = call.LooseText(3);
  // The value is tested by type and not for emptiness, so an empty text can be written here too.
  if (skinName.empty() || element.empty() || property.empty() || !lua_isstring(call.State(), 4))
  {
    CLog::Warning(L"Lua_SetElementValue(): Some parameter is missing");
    return 0;
  }
  CSkin* skin = FindSkin(call, skinName, L"Lua_SetElementValue");
  if (!skin)
    return 0;
  skin->Set(element, property, call.LooseText(4));
  return 0;
}

int GetVariable(CScriptCall& call)
{
  const wxString skinName = call.LooseText(1);
  const wxString window = call.LooseText(2);
  const wxString name = call.LooseText(3);
  // The window argument may be left empty and is passed on to the skin as it is; only the skin and
  // variable names are required.
  if (skinName.empty() || name.empty())
  {
    CLog::Warning(L"Lua_GetVariable(): Some parameter is missing");
    return 0;
  }
  wxString value;
  if (SkinData* skins = Skins(call))
  {
    // Compares names without case and does not stop at a match, so if two skins differ only in
    // case, the last one's value is returned. An unknown skin gives an empty string and no
    // warning.
    for (const auto& entry : skins->skins)
    {
      if (entry.second && entry.first.IsSameAs(skinName, false))
        value = entry.second->GetVariableValue(window, name);
    }
  }
  call.PushText(value);
  return 1;
}

int SetVariable(CScriptCall& call)
{
  const wxString skinName = call.LooseText(1);
  const wxString window = call.LooseText(2);
  const wxString name = call.LooseText(3);
  if (skinName.empty() || name.empty() || !lua_isstring(call.State(), 4))
  {
    CLog::Warning(L"Lua_SetVariable(): Some parameter is missing");
    return 0;
  }
  const wxString value = call.LooseText(4);
  SkinData* skins = Skins(call);
  if (!skins)
    return 0;
  // Every skin whose name matches without regard to case is changed, not just the first.
  for (const auto& entry : skins->skins)
  {
    if (!entry.second || !entry.first.IsSameAs(skinName, false))
      continue;
    CSkin* skin = entry.second.get();
    // A false result means the value was not set. The variable is then created with the value, and
    // the set is repeated so that a new variable goes through the same step as an existing one.
    if (!skin->SetVariableValue(window, name, value))
    {
      skin->CreateVariableValue(window, name, value, wxString(), wxString(), wxString(), false);
      skin->SetVariableValue(window, name, value);
    }
  }
  return 0;
}

// The days come first and the window key second. The shift is relative: 7 and then -2 leave the
// offset 5 higher. Only the offset changes here; no redraw is asked for.
int ChangeScheduleDate(CScriptCall& call)
{
  const int days = call.LooseInteger(1);
  for (CWindowContainer* window : AllWindows(call, 2, L"Lua_ChangeScheduleDate", L"Some parameter is missing"))
  {
    // Held inside int: repeated moves must not wrap the offset around.
    const long long offset = static_cast<long long>(window->m_ScheduleOffset) + days;
    // Example: an offset of 2147483640 plus 10 is 2147483650 in long long, which is cut to
    // INT_MAX, 2147483647. The sum must be made in the wider type, as in int it would overflow
    // before the limits apply.
    window->m_ScheduleOffset = static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, offset)));
  }
  return 0;
}

// Sets the offset back to 0 for every match, whatever moves came before. The window key is the
// first argument here, not the second.
int ResetScheduleDate(CScriptCall& call)
{
  for (CWindowContainer* window : AllWindows(call, 1, L"Lua_ResetScheduleDate", L"Some parameter is missing"))
    window->m_ScheduleOffset = 0;
  return 0;
}
}  // namespace

// These wrappers stand outside the unnamed namespace so that the registration table can refer to
// them. Each returns the body's count of results to Lua, which takes that many values from the top
// of the stack.
int Lua_GetWindows(lua_State* state) { return CScriptCall::Run(state, GetWindows); }
int Lua_HideWindow(lua_State* state) { return CScriptCall::Run(state, HideWindow); }
int Lua_ShowWindow(lua_State* state) { return CScriptCall::Run(state, ShowWindow); }
int Lua_IsWindowVisible(lua_State* state) { return CScriptCall::Run(state, IsWindowVisible); }
int Lua_GetWindowSize(lua_State* state) { return CScriptCall::Run(state, GetWindowSize); }
int Lua_SetWindowSize(lua_State* state) { return CScriptCall::Run(state, SetWindowSize); }
int Lua_GetWindowPosition(lua_State* state) { return CScriptCall::Run(state, GetWindowPosition); }
int Lua_SetWindowPosition(lua_State* state) { return CScriptCall::Run(state, SetWindowPosition); }
int Lua_GetAllItems(lua_State* state) { return CScriptCall::Run(state, GetAllItems); }
int Lua_GetItemValue(lua_State* state) { return CScriptCall::Run(state, GetItemValue); }
int Lua_SetItemValue(lua_State* state) { return CScriptCall::Run(state, SetItemValue); }
int Lua_GetElementValue(lua_State* state) { return CScriptCall::Run(state, GetElementValue); }
int Lua_SetElementValue(lua_State* state) { return CScriptCall::Run(state, SetElementValue); }
int Lua_GetVariable(lua_State* state) { return CScriptCall::Run(state, GetVariable); }
int Lua_SetVariable(lua_State* state) { return CScriptCall::Run(state, SetVariable); }
int Lua_ChangeScheduleDate(lua_State* state) { return CScriptCall::Run(state, ChangeScheduleDate); }
int Lua_ResetScheduleDate(lua_State* state) { return CScriptCall::Run(state, ResetScheduleDate); }
