// Menus from script tables: popped up at once, or registered for the main
// context menu.
#include <memory>

#include <wx/arrstr.h>
#include <wx/menu.h>
#include <wx/regex.h>
#include <wx/utils.h>

extern "C"
{
#include <lua.h>
}

#include "control/ControlWindow.h"
#include "script/ScriptCall.h"
#include "script/ScriptHost.h"
#include "script/ScriptInterface.h"
#include "skin/ElementBitmap.h"
#include "skin/Skin.h"
#include "windows/skinset/SkinData.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"

namespace
{
const int c_FirstScriptId = 10000;

// The table key as text: a number, or a text that reads as one, in "%g".
// Works on a copy: converting the key itself in place would break the walk
// of lua_next over the table.
wxString KeyText(lua_State* state, int index)
{
  lua_pushvalue(state, index);
  wxString text;
  if (lua_isnumber(state, -1))
    text = wxString::Format(L"%g", static_cast<double>(lua_tonumber(state, -1)));
  else if (lua_type(state, -1) == LUA_TSTRING)
    text = CUtil::ConvertString(lua_tostring(state, -1));
  lua_pop(state, 1);
  return text;
}

// True when the existing entry's key sorts after the new one: by number
// when both are whole numbers, otherwise by text without regard to case.
bool SortsAfter(const wxString& existing, const wxString& added)
{
  const long existingNumber = CUtil::ToLong(existing, -1);
  const long addedNumber = CUtil::ToLong(added, -1);
  if (existingNumber != -1 && addedNumber != -1)
    return existingNumber > addedNumber;
  return existing.CmpNoCase(added) > 0;
}

// Removes every occurrence of the option from the label; the first one's
// capture, or "" when there is none.
wxString TakeOption(wxString& label, const wchar_t* pattern)
{
  wxRegEx option(pattern, wxRE_ADVANCED | wxRE_ICASE);
  if (!option.IsValid() || !option.Matches(label))
    return wxString();
  const wxString captured = option.GetMatch(label, 1);
  option.ReplaceAll(&label, wxString());
  return captured;
}

// The program's menu icon of that name, else a bitmap element of that name
// of the loaded skins (the last skin that has one wins).
wxBitmap FindIcon(lua_State* state, const wxString& name)
{
  wxBitmap icon = CUtil::ReadIcon(name);
  if (icon.IsOk())
    return icon;
  SkinData* skins = LoadedSkins(state);
  if (!skins)
    return icon;
  for (const auto& skin : skins->skins)
  {
    auto* element = skin.second ? dynamic_cast<CElementBitmap*>(skin.second->GetElement(name)) : nullptr;
    wxImage* image = element ? element->GetImage(0) : nullptr;
    if (image && image->IsOk())
      icon = wxBitmap(*image);
  }
  return icon;
}

void AddItem(lua_State* state, wxMenu* menu, const wxString& key, wxString label, int id)
{
  size_t position = 0;
  const wxMenuItemList& existing = menu->GetMenuItems();
  for (; position < existing.GetCount(); ++position)
    if (SortsAfter(existing[position]->GetHelp(), key))
      break;

  const wxString checked = TakeOption(label, L"\\|CHECKED:(\\d)");
  const wxString disabled = TakeOption(label, L"\\|DISABLED:(\\d)");
  const wxString iconName = TakeOption(label, L"\\|ICON:([\\w\\.]+)");

  auto* item = new wxMenuItem(menu, id, label, wxString(), checked.empty() ? wxITEM_NORMAL : wxITEM_CHECK);
  item->SetHelp(key);
  if (!iconName.empty())
    item->SetBitmap(FindIcon(state, iconName));
  menu->Insert(position, item);
  if (!checked.empty())
    item->Check(checked != L"0");
  if (!disabled.empty() && disabled != L"0")
    item->Enable(false);
}

void AddSubMenu(lua_State* state, wxMenu* menu, const wxString& key, int& counter, wxArrayString& keys)
{
  auto submenu = std::make_unique<wxMenu>();
  const wxArrayString inner = CreateMenu(state, submenu.get(), counter);
  for (const wxString& innerKey : inner) keys.Add(innerKey);
  if (submenu->GetMenuItemCount() == 1 && submenu->FindItemByPosition(0)->IsSubMenu())
  {
    // A submenu holding only a submenu is shown one level flatter.
    wxMenuItem* only = submenu->FindItemByPosition(0);
    const wxString label = only->GetItemLabel();
    wxMenu* innerMenu = only->GetSubMenu();
    submenu->Remove(only);
    only->SetSubMenu(nullptr);
    delete only;
    menu->AppendSubMenu(innerMenu, label);
    return;
  }
  menu->AppendSubMenu(submenu.release(), key);
}

// The window a script's pop-up menu hangs on: a hidden window cannot hold
// one here. The shown window under the point first, then any shown one.
// The reminder counts too: its buttons ask for menus, which GTK pops up
// from the click on the window they hang on; hung on another window, each
// warned "no trigger event for menu popup".
bool PopUp(lua_State* state, wxMenu* menu, wxPoint screen)
{
  SkinData* skins = LoadedSkins(state);
  if (!skins)
    return false;
  CWindowArray windows = skins->WindowList();
  if (skins->todayWindow)
    windows.Add(skins->todayWindow.get());
  if (skins->alarmWindow)
    windows.Add(skins->alarmWindow.get());
  std::vector<CWindowContainer*> order;
  for (CWindowContainer* window : windows)
  {
    if (!window)
      continue;
    if (wxRect(window->GetPosition(), window->m_Size).Contains(screen))
      order.insert(order.begin(), window);
    else
      order.push_back(window);
  }
  for (CWindowContainer* window : order)
  {
    const wxPoint at = screen - window->GetPosition();
    if (window->PopupMenu(menu, at.x, at.y))
      return true;
  }
  return false;
}

int ShowMenu(CScriptCall& call)
{
  const long x = call.Integer(1);
  const long y = call.Integer(2);
  call.IsTable(3);
  if (call.Failed())
    return 0;
  CScriptHost* host = call.Host();
  CControlWindow* control = host ? host->GetControlWindow() : nullptr;
  if (!control)
    return 0;
  lua_State* state = call.State();
  CContextMenu menu(TooltipWindow(call.State()));
  int counter = 0;
  lua_pushvalue(state, 3);
  const wxArrayString keys = CreateMenu(state, &menu, counter);
  lua_pop(state, 1);

  // The control window sits at (0, 0): its points are the screen's.
  const wxPoint screen = (x == -1 && y == -1) ? wxGetMousePosition() : wxPoint(x, y);
  control->m_LastScriptMenuId = 0;
  // The control window holds its commands while we wait (and during a full
  // refresh); a held command would reach the dispatcher after this menu is
  // gone. It goes there now, with the menu it came from still alive.
  menu.Bind(wxEVT_MENU, [control](wxCommandEvent& event) {
    control->m_LastScriptMenuId = event.GetId();
    control->OnCommand(event);
  });
  bool shown = false;
  {
    CScriptWait wait(host);
    shown = PopUp(call.State(), &menu, screen);
  }
  if (!shown)
  {
    CLog::Warning(L"Lua_ShowMenu(): No shown window can open the menu.");
    call.PushText(wxString());
    return 1;
  }
  wxString chosen;
  if (control->m_LastScriptMenuId != 0)
  {
    const int index = control->m_LastScriptMenuId - c_FirstScriptId;
    if (index < 0 || static_cast<size_t>(index) >= keys.size())
      CLog::WarningArgs(L"Lua_ShowMenu(): The chosen index (%i) is out of bounds.", index);
    else
      chosen = keys[index];
  }
  call.PushText(chosen);
  return 1;
}

int RegisterMenuItems(CScriptCall& call)
{
  call.IsTable(1);
  call.IsFunction(2);
  if (call.Failed())
    return 0;
  CScriptHost* host = call.Host();
  CControlWindow* control = host ? host->GetControlWindow() : nullptr;
  if (!control)
    return 0;
  lua_State* state = call.State();
  const int function = call.Reference(2);
  // Records are never removed within a run, so ids never repeat.
  int counter = static_cast<int>(control->m_ScriptMenuItems.size());
  // Kept for the session and never shown itself: its items are lent to the
  // context menus, which quiet the tooltip while they are open. Holding
  // the tooltip down, it kept tooltips away until something reset the
  // count.
  auto menu = std::make_unique<CContextMenu>();
  lua_pushvalue(state, 1);
  const wxArrayString keys = CreateMenu(state, menu.get(), counter);
  lua_pop(state, 1);
  control->RegisterMenu(menu.release(), keys, function);
  return 0;
}
}  // namespace

wxArrayString CreateMenu(lua_State* state, wxMenu* menu, int& counter)
{
  wxArrayString keys;
  if (!lua_istable(state, -1))
  {
    CLog::Warning(L"Lua_ShowMenu(): Unable to create the menu. The top item in the stack is not a table.");
    return keys;
  }
  lua_pushnil(state);
  while (lua_next(state, -2) != 0)
  {
    const wxString key = KeyText(state, -2);
    const int type = lua_type(state, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
      // A copy again: a number value turned into text in place is harmless
      // here, but the walk is left untouched all the same.
      lua_pushvalue(state, -1);
      const wxString label = CUtil::ConvertString(lua_tostring(state, -1));
      lua_pop(state, 1);
      CLog::DebugArgs(L"Lua_ShowMenu(): %s - %s", key, label);
      if (label == L"---")
      {
        menu->AppendSeparator();
      }
      else
      {
        AddItem(state, menu, key, label, c_FirstScriptId + counter);
        keys.Add(key);
        ++counter;
      }
    }
    else if (type == LUA_TTABLE)
    {
      CLog::DebugArgs(L"Lua_ShowMenu(): %s - [Submenu]", key);
      AddSubMenu(state, menu, key, counter, keys);
    }
    else
    {
      CLog::Warning(L"Lua_ShowMenu(): Unknown value in the menu table.");
    }
    lua_pop(state, 1);
  }
  return keys;
}

int Lua_ShowMenu(lua_State* state) { return CScriptCall::Run(state, ShowMenu); }
int Lua_RegisterMenuItems(lua_State* state) { return CScriptCall::Run(state, RegisterMenuItems); }
