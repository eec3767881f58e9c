// The control window's menus: the application menu bar, the main context
// menu of the desktop windows with its windows, calendars, months and
// schedule submenus, and the lending of the scripts' registered items to it.
#include <algorithm>

#include <wx/intl.h>
#include <wx/menu.h>

#include "config/Config.h"
#include "control/CommandIds.h"
#include "control/ControlHost.h"
#include "control/ControlWindow.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarManager.h"
#include "platform/WindowBackend.h"
#include "windows/skinset/SkinData.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/Item.h"
#include "windows/WindowContainer.h"

namespace
{
using namespace command_ids;

// Past these the ids would run into the fixed commands above them (a 99th
// calendar would carry "Enable all calendars"): such calendars and windows
// get no entry.
const size_t c_MaxCalendarEntries = ID_ENABLE_CALENDARS - ID_FIRST_CALENDAR;
const size_t c_MaxWindowEntries = ID_TODAY - ID_FIRST_WINDOW;

// Names from settings and skins are shown as they stand: "&" would
// otherwise mark a mnemonic and vanish.
wxString Literal(wxString text)
{
  text.Replace(L"&", L"&&");
  return text;
}

// The key that the desktop windows take for the i-th window or calendar:
// 1 to 9, then 0 for the tenth; none after it.
// The keys a menu names are the desktop windows', which ignore them while
// shortcuts are off: they are not shown then.
wxString ShownShortcut(const CConfig& settings, const wxString& shortcut)
{
  return settings.m_DisableShortcuts.m_Value ? wxString() : shortcut;
}

wxString NumberShortcut(const wxString& format, size_t index)
{
  if (index > 9)
    return wxString();
  return wxString::Format(format, static_cast<int>((index + 1) % 10));
}
}  // namespace

void CControlWindow::CreateMenuBar()
{
  if (m_MenuBar)
    return;
  m_MenuBar = new wxMenuBar();

  auto* file = new wxMenu();
  file->Append(ID_NEW_EVENT, _("New event"));
  file->Append(ID_NEW_TASK, _("New task"));
  file->AppendSeparator();
  file->Append(ID_REFRESH, _("Refresh"));
  file->Append(wxID_PREFERENCES, _("Options..."));
  file->Append(ID_MANAGER, _("Manager..."));
  file->Append(wxID_EXIT, _("Exit"));
  m_MenuBar->Append(file, _("File"));

  m_MenuBar->Append(CreateMonthsMenu(), _("View"));

  auto* help = new wxMenu();
  help->Append(wxID_ABOUT, _("About..."));
  help->Append(wxID_HELP, _("Open help\tCtrl+?"));
  m_MenuBar->Append(help, _("Help"));

  // Never seen: the frame is hidden and there is no global menu bar here;
  // its commands reach this window like those of the context menus.
  SetMenuBar(m_MenuBar);
}

void CControlWindow::InstallMenuBar()
{
  // No global menu bar on this platform: the bar stays on this window.
}

void CControlWindow::EnableMenuBar(bool enable)
{
  if (!m_MenuBar)
    return;
  // File and View; Help stays usable while a settings dialog is active.
  for (size_t position = 0; position < 2 && position < m_MenuBar->GetMenuCount(); ++position)
  {
    for (wxMenuItem* item : m_MenuBar->GetMenu(position)->GetMenuItems())
    {
      if (!item->IsSeparator())
        item->Enable(enable);
    }
  }
}

CContextMenu* CControlWindow::CreateMenu(CWindowContainer* window, wxPoint point)
{
  return CreateMenu(window, point, platform::ShiftKeyHeld());
}

CContextMenu* CControlWindow::CreateMenu(CWindowContainer* window, wxPoint point, bool shiftHeld)
{
  auto menu = std::make_unique<CContextMenu>(TooltipWindow(*m_Host));
  // What the previous menu was opened on must not reach this one's commands.
  SetMenuDate(wxDateTime());
  m_MenuSorting = TODO_SORT_NONE;
  m_MenuGroupValue = wxVariant(wxDateTime());

  wxString title;
  std::unique_ptr<wxMenu> itemMenu;
  if (window)
  {
    const int scale = m_Program.settings.m_WindowScale.Get(window->GetSkinName(), window->m_Name);
    const wxPoint inSkin = CUtil::GetScaledPosition(point, scale, true);
    for (const auto& item : window->m_Items)
    {
      if (!item || !item->m_Rect.Contains(inSkin))
        continue;
      // An item may note what was under the mouse and still offer nothing.
      itemMenu.reset(item->GetContextMenu(inSkin, title));
      if (itemMenu)
        break;
    }
  }

  if (itemMenu && !m_Program.settings.m_FullMenus.m_Value && !shiftHeld)
  {
    if (auto* own = dynamic_cast<CContextMenu*>(itemMenu.get()))
    {
      itemMenu.release();
      return own;
    }
    // Only the one menu type can be handed back alone; any other menu is
    // shown inside the main one.
  }

  CContextMenu::AppendMenuItem(menu.get(), ID_ABOUT, _("About"), L"information.png", wxString(), false, nullptr);
  CContextMenu::AppendMenuItem(menu.get(), ID_HELP, _("Help"), L"help.png", wxString(), false, nullptr);
  menu->AppendSeparator();
  CContextMenu::AppendMenuItem(menu.get(), ID_NEW_EVENT, _("New event"), L"add.png", wxString(), false, nullptr);
  CContextMenu::AppendMenuItem(menu.get(), ID_NEW_TASK, _("New task"), L"add.png", wxString(), false, nullptr);
  menu->AppendSeparator();
  CContextMenu::AppendSubMenu(menu.get(), _("Windows"), L"application.png", CreateWindowsMenu());
  CContextMenu::AppendSubMenu(menu.get(), _("Calendars"), L"date.png", CreateCalendarsMenu());
  if (window && window->m_ScheduleStep > 0)
    CContextMenu::AppendSubMenu(menu.get(), _("Choose day"), L"calendar_view_month.png", CreateScheduleMenu(window));
  else
    CContextMenu::AppendSubMenu(menu.get(), _("Choose month"), L"calendar_view_month.png", CreateMonthsMenu());
  menu->AppendSeparator();
  CContextMenu::AppendMenuItem(menu.get(), ID_REFRESH, _("Refresh"), L"arrow_refresh.png", wxString(), false,
                               nullptr);
  CContextMenu::AppendMenuItem(menu.get(), ID_OPTIONS, _("Options..."), L"options.png", wxString(), false, nullptr);
  CContextMenu::AppendMenuItem(menu.get(), ID_MANAGER, _("Manager..."), L"table.png", wxString(), false, nullptr);
  if (itemMenu)
  {
    menu->AppendSeparator();
    CContextMenu::AppendSubMenu(menu.get(), title, wxString(), itemMenu.release());
  }
  if (CLog::c_Mask & CLog::LOG_DEBUG)
  {
    menu->AppendSeparator();
    CContextMenu::AppendMenuItem(menu.get(), ID_DEBUG_LOG, _("Show debug log"), L"script.png", wxString(), false,
                                 nullptr);
  }
  menu->m_HasScriptItems = true;
  AppendScriptItems(menu.get());
  menu->AppendSeparator();
  CContextMenu::AppendMenuItem(menu.get(), ID_EXIT, _("Exit"), L"cross.png", wxString(), false, nullptr);

  // Submenus included, every command goes on to this window with the menu
  // that holds the entry as its object: the dispatch reads the entry's
  // help text and the menu's script flag from there.
  menu->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
    wxCommandEvent command(event);
    GetEventHandler()->ProcessEvent(command);
  });
  return menu.release();
}

void CControlWindow::AppendScriptItems(CContextMenu* menu)
{
  if (m_ScriptMenus.empty())
    return;
  menu->AppendSeparator();
  // An item lives in one menu at a time: the registered menus lend theirs
  // until DeleteMenu, so that a script item's own submenu comes along.
  for (const auto& scriptMenu : m_ScriptMenus)
  {
    const wxMenuItemList items = scriptMenu->GetMenuItems();
    for (wxMenuItem* item : items)
    {
      scriptMenu->Remove(item);
      menu->Append(item);
      m_LentScriptItems.emplace_back(item, scriptMenu.get());
    }
  }
}

void CControlWindow::DeleteMenu(wxMenu* menu)
{
  if (!menu)
    return;
  // Back to their script menus, in their order, before the menu takes its
  // items with it. Items lent to another menu stay lent to it.
  std::vector<std::pair<wxMenuItem*, CContextMenu*>> stillLent;
  for (const auto& lent : m_LentScriptItems)
  {
    if (!menu->GetMenuItems().Find(lent.first))
    {
      stillLent.push_back(lent);
      continue;
    }
    menu->Remove(lent.first);
    lent.second->Append(lent.first);
  }
  m_LentScriptItems.swap(stillLent);
  delete menu;
}

CContextMenu* CControlWindow::CreateMonthsMenu()
{
  auto* menu = new CContextMenu(TooltipWindow(*m_Host));
  static const struct
  {
    int id;
    const char* label;
    const wchar_t* icon;
    const wchar_t* shortcut;
  } c_Moves[] = {{ID_CURRENT_MONTH, wxTRANSLATE("Current Month"), L"house.png", L"Home"},
                 {ID_NEXT_MONTH, wxTRANSLATE("Next Month"), L"date_next_month.png", L"Right"},
                 {ID_PREVIOUS_MONTH, wxTRANSLATE("Previous Month"), L"date_prev_month.png", L"Left"},
                 {ID_NEXT_YEAR, wxTRANSLATE("Next Year"), L"date_next_year.png", L"Up"},
                 {ID_PREVIOUS_YEAR, wxTRANSLATE("Previous Year"), L"date_prev_year.png", L"Down"}};
  for (const auto& move : c_Moves)
    CContextMenu::AppendMenuItem(menu, move.id, wxGetTranslation(move.label), move.icon,
                                 ShownShortcut(m_Program.settings, move.shortcut), false, nullptr);
  menu->AppendSeparator();

  static const char* const c_Months[] = {wxTRANSLATE("January"), wxTRANSLATE("February"), wxTRANSLATE("March"),
                                         wxTRANSLATE("April"),   wxTRANSLATE("May"),      wxTRANSLATE("June"),
                                         wxTRANSLATE("July"),    wxTRANSLATE("August"),   wxTRANSLATE("September"),
                                         wxTRANSLATE("October"), wxTRANSLATE("November"), wxTRANSLATE("December")};
  // The year stays after the name in every language: the format is not
  // the catalogue's.
  const wxString year = wxString::Format(L" %s", m_LastDate.IsValid() ? m_LastDate.Format(L"%Y") : wxString());
  for (int month = 0; month < 12; ++month)
  {
    CContextMenu::AppendMenuItem(
        menu, ID_JANUARY + month, wxGetTranslation(c_Months[month]) + year,
        wxString::Format(L"date_%i.png", month + 1),
        ShownShortcut(m_Program.settings, wxString::Format(_("Ctrl-F%i"), month + 1)), false, nullptr);
  }
  return menu;
}

CContextMenu* CControlWindow::CreateWindowsMenu()
{
  auto* menu = new CContextMenu(TooltipWindow(*m_Host));
  auto settingsMenu = std::make_unique<CContextMenu>(TooltipWindow(*m_Host));
  SkinData* skins = LoadedSkins(*m_Host);
  if (!skins)
    return menu;
  const CConfig& config = m_Program.settings;

  if (skins->todayWindow)
  {
    CContextMenu::AppendMenuItem(menu, ID_TODAY, _("Today"), L"date.png", wxString(), false, nullptr);
    menu->AppendSeparator();
    CContextMenu::AppendMenuItem(settingsMenu.get(), ID_TODAY_SETTINGS, _("Today"), L"options.png", wxString(),
                                 false, nullptr);
  }

  size_t visible = 0;
  for (size_t i = 0; i < skins->windows.size(); ++i)
  {
    const CWindowContainer* window = skins->windows[i].get();
    if (!window)
      continue;
    const bool shown = config.m_WindowVisible.Get(window->GetSkinName(), window->m_Name);
    if (shown)
      ++visible;
    if (i >= c_MaxWindowEntries)
      continue;
    wxString base;
    int number = 0;
    CUtil::SplitWindowID(window->m_Name, base, &number);
    wxString label = Literal(wxGetTranslation(base));
    if (number != 0)
      label += wxString::Format(L".%i", number);
    const int index = static_cast<int>(i);
    wxMenuItem* entry = CContextMenu::AppendMenuItem(
        menu, ID_FIRST_WINDOW + index, label, wxString(),
        ShownShortcut(m_Program.settings, NumberShortcut(_("Alt-%i"), i)), true, nullptr);
    CContextMenu::AppendMenuItem(settingsMenu.get(), ID_FIRST_WINDOW_SETTINGS + index, label, L"options.png",
                                 wxString(), false, nullptr);
    entry->Check(shown);
  }

  menu->AppendSeparator();
  CContextMenu::AppendSubMenu(menu, _("Settings"), L"options.png", settingsMenu.release());
  if (config.m_ShowTrayIcon.m_Value)
  {
    menu->AppendSeparator();
    CContextMenu::AppendMenuItem(menu, ID_SHOW_WINDOWS, _("Show all windows"), L"application_add.png", wxString(),
                                 false, nullptr)
        ->Enable(visible != skins->windows.size());
    CContextMenu::AppendMenuItem(menu, ID_HIDE_WINDOWS, _("Hide all windows"), L"application_delete.png",
                                 wxString(), false, nullptr)
        ->Enable(visible != 0);
  }
  return menu;
}

CContextMenu* CControlWindow::CreateCalendarsMenu()
{
  auto* menu = new CContextMenu(TooltipWindow(*m_Host));
  const wxArrayString& names = m_Program.settings.m_Calendars;
  size_t enabled = 0;
  for (size_t i = 0; i < names.size(); ++i)
  {
    CCalendarHandler* handler = m_Program.store.FindHandler(names[i]);
    if (!handler)
      continue;
    if (handler->m_Enabled)
      ++enabled;
    if (i >= c_MaxCalendarEntries)
      continue;
    CContextMenu::AppendMenuItem(menu, ID_FIRST_CALENDAR + static_cast<int>(i), Literal(names[i]), wxString(),
                                 ShownShortcut(m_Program.settings, NumberShortcut(_("Ctrl-%i"), i)), true,
                                 nullptr)
        ->Check(handler->m_Enabled);
  }
  menu->AppendSeparator();
  CContextMenu::AppendMenuItem(menu, ID_ENABLE_CALENDARS, _("Enable all calendars"), L"calendar_add.png",
                               wxString(), false, nullptr)
      ->Enable(enabled != names.size());
  CContextMenu::AppendMenuItem(menu, ID_DISABLE_CALENDARS, _("Disable all calendars"), L"calendar_delete.png",
                               wxString(), false, nullptr)
      ->Enable(enabled != 0);
  return menu;
}

CContextMenu* CControlWindow::CreateScheduleMenu(CWindowContainer* window)
{
  auto* menu = new CContextMenu(TooltipWindow(*m_Host));
  const bool oneDay = window && window->m_ScheduleStep == 1;
  static const struct
  {
    int id;
    const char* label;
    const wchar_t* icon;
    bool oneDayOnly;
  } c_Moves[] = {{ID_CURRENT_DAY, wxTRANSLATE("Current Day"), L"house.png", false},
                 {ID_NEXT_DAY, wxTRANSLATE("Next Day"), L"date_next_month.png", true},
                 {ID_PREVIOUS_DAY, wxTRANSLATE("Previous Day"), L"date_prev_month.png", true},
                 {ID_NEXT_WEEK, wxTRANSLATE("Next Week"), L"date_next_year.png", false},
                 {ID_PREVIOUS_WEEK, wxTRANSLATE("Previous Week"), L"date_prev_year.png", false},
                 {ID_NEXT_MONTH_DAYS, wxTRANSLATE("Next Month"), L"date_next_year.png", false},
                 {ID_PREVIOUS_MONTH_DAYS, wxTRANSLATE("Previous Month"), L"date_prev_year.png", false}};
  for (const auto& move : c_Moves)
  {
    if (move.oneDayOnly && !oneDay)
      continue;
    // The window's name as help text tells the dispatch which schedule to move.
    CContextMenu::AppendMenuItem(menu, move.id, wxGetTranslation(move.label), move.icon, wxString(), false, window);
  }
  return menu;
}
