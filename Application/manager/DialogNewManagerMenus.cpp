// The manager window's choice of what it lists and in which order: the sort
// button's menu and its commands, the show-mode buttons, the Events and
// Tasks tabs, and the right-click menus.
#include <cstdlib>
#include <memory>

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "config/Config.h"
#include "manager/ComponentListBox.h"
#include "manager/DialogNewManager.h"
#include "manager/ManagerIds.h"
#include "manager/ToolButton.h"
#include "model/ManagerCommandRules.h"
#include "model/ManagerRowOrder.h"
#include "windows/ContextMenu.h"

using namespace manager_ids;

namespace
{
// One line of the sort menu. The key is the sort value without its sign and also the command id's
// offset from ID_SORT_FIRST, so key 3 is id 1023. The label is translated when the menu is built.
struct SortEntry
{
  int key;
  const char* label;
  bool tasksOnly;
};

// The menu shows the entries in this order.
const SortEntry c_SortEntries[] = {
    {MANAGER_SORT_START, "Start time", false},    {MANAGER_SORT_END, "End time", false},
    {MANAGER_SORT_SUMMARY, "Summary", false},     {MANAGER_SORT_LOCATION, "Location", false},
    {MANAGER_SORT_CALENDAR, "Calendar", false},   {MANAGER_SORT_CATEGORY, "Category", false},
    {MANAGER_SORT_URL, "Url", false},             {MANAGER_SORT_RECURRENCE, "Recurrence", false},
    {MANAGER_SORT_PRIORITY, "Priority", true},    {MANAGER_SORT_STATUS, "Status", true},
};

// Fills `to` with items like those of `from`, submenus copied too. The menu
// bar's own menus cannot be lent to a pop-up on this toolkit: a native
// menu hangs under one parent item at a time.
void CopyMenu(const wxMenu& from, wxMenu* to)
{
  for (const wxMenuItem* item : from.GetMenuItems())
  {
    if (item->IsSeparator())
    {
      to->AppendSeparator();
      continue;
    }
    wxMenu* submenu = nullptr;
    if (item->IsSubMenu())
    {
      submenu = new wxMenu;
      CopyMenu(*item->GetSubMenu(), submenu);
    }
    // The copy keeps the id, so picking it raises the same command as the menu bar's entry. The
    // new item owns its submenu.
    wxMenuItem* copy =
        new wxMenuItem(to, item->GetId(), item->GetItemLabel(), item->GetHelp(), item->GetKind(), submenu);
    if (item->GetBitmap().IsOk())
      copy->SetBitmap(item->GetBitmap());
    // On some wxWidgets ports the native item exists only after the append, so the enabled and
    // checked states follow it, while the bitmap is set before.
    to->Append(copy);
    copy->Enable(item->IsEnabled());
    if (item->IsCheckable())
      copy->Check(item->IsChecked());
  }
}
}  // namespace

// Events and tasks each keep their own sort value, picked by m_ShowTodos. This changes the
// settings in memory and doesn't save them.
void CDialogNewManager::SetSortColumn(int value)
{
  CConfig& settings = m_Context.program.settings;
  (m_ShowTodos ? settings.m_ManagerTodoSortColumn : settings.m_ManagerEventSortColumn).m_Value = value;
}

// The size of the stored value names the column and a negative sign means reversed: -3 marks the
// entry with key 3 and "Reverse sorting" as well. The caller owns the menu.
wxMenu* CDialogNewManager::CreateSortMenu() const
{
  const int value = SortColumn();
  auto* menu = new wxMenu;
  for (const SortEntry& entry : c_SortEntries)
  {
    if (entry.tasksOnly && !m_ShowTodos)
      continue;
    // Check items, not a radio group: the toolkit's radio group always
    // marks one entry, and a stored value of no entry must mark none.
    menu->AppendCheckItem(ID_SORT_FIRST + entry.key, wxGetTranslation(entry.label), wxString())
        ->Check(std::abs(value) == entry.key);
  }
  menu->AppendSeparator();
  menu->AppendCheckItem(ID_SORT_REVERSE, _("Reverse sorting"), wxString())->Check(value < 0);
  return menu;
}

void CDialogNewManager::OnSortMenu(wxCommandEvent& /*event*/)
{
  if (!m_SortButton || !m_ToolPanel)
    return;
  std::unique_ptr<wxMenu> menu(CreateSortMenu());
  // PopupMenu takes this window's coordinates, so the tab panel's width is added to the button's
  // x. Adding the button's height opens the menu at its lower edge.
  const wxPoint at(m_SortButton->GetPosition().x + (m_TabPanel ? m_TabPanel->GetSize().x : 0),
                   m_SortButton->GetPosition().y + m_SortButton->GetSize().y);
  PopupMenu(menu.get(), at);
  m_ToolPanel->Layout();
  m_ToolPanel->Refresh();
}

void CDialogNewManager::OnSortSelected(wxCommandEvent& event)
{
  // The id gives the key back: 1023 - 1020 = 3. The setting and the list get the same value, so
  // they stay in step.
  const int value = CManagerCommandRules::SortValueForKey(SortColumn(), event.GetId() - ID_SORT_FIRST);
  SetSortColumn(value);
  SetSortButtonTitle();
  if (m_ListBox)
    m_ListBox->SortList(value);
}

void CDialogNewManager::OnSortReverse(wxCommandEvent& /*event*/)
{
  const int value = CManagerCommandRules::ReversedSortValue(SortColumn());
  SetSortColumn(value);
  if (m_ListBox)
    m_ListBox->SortList(value);
}

// The button's id is itself the filter value and is written to the settings, so renumbering those
// ids would change what a saved filter means.
void CDialogNewManager::OnShowToggle(wxCommandEvent& event)
{
  m_ActiveFilter = event.GetId();
  m_Context.program.settings.m_ManagerActiveFilter.m_Value = m_ActiveFilter;
  m_Context.program.settings.Save(false);
  if (m_ListBox)
    m_ListBox->ClearItems();
  // SetValue raises a text event, unlike ChangeValue, so a handler bound to the field runs before
  // the refresh below.
  if (m_SearchText)
    m_SearchText->SetValue(wxString());
  RefreshList(false);
  ToggleToolbutton(m_ActiveFilter);
}

void CDialogNewManager::OnChangeListContent(wxCommandEvent& event)
{
  // Any id but ID_TAB_TASKS means events. The flag is set before the refresh and the title because
  // it decides which sort setting applies.
  m_ShowTodos = event.GetId() == ID_TAB_TASKS;
  RefreshList(false);
  if (m_SearchText)
    m_SearchText->SetValue(wxString());
  SetSortButtonTitle();
  if (m_TabPanel)
    m_TabPanel->SetFocus();
  Layout();
}

// With nothing selected only New stays enabled. The caller owns the menu.
wxMenu* CDialogNewManager::CreateListMenu(size_t selected)
{
  auto* menu = new CContextMenu;
  const auto add = [&](int id, const wxString& label, const wxString& icon, bool enabled) {
    CContextMenu::AppendMenuItem(menu, id, label, icon, ShortcutText(id), false, nullptr)->Enable(enabled);
  };
  add(ID_NEW, _("New"), L"add.png", true);
  add(ID_EDIT, _("Edit"), L"pencil.png", selected > 0);
  add(ID_DELETE, _("Delete"), L"delete.png", selected > 0);
  menu->AppendSeparator();
  add(ID_COPY, _("Copy to"), L"page_white_copy.png", selected > 0);
  add(ID_MOVE, _("Move to"), L"page_white_move.png", selected > 0);
  add(ID_CHANGE_FIELDS, _("Change fields"), L"asterisk_orange.png", selected > 0);
  return menu;
}

// Builds one submenu per menu of the bar, copied afresh on each call so that it shows the current
// enabled and checked states. Returns null without a menu bar, and OnContextMenu then opens
// nothing.
wxMenu* CDialogNewManager::CreateMenuBarMenu() const
{
  wxMenuBar* bar = GetMenuBar();
  if (!bar)
    return nullptr;
  auto* menu = new CContextMenu;
  for (size_t i = 0; i < bar->GetMenuCount(); ++i)
  {
    auto* submenu = new wxMenu;
    CopyMenu(*bar->GetMenu(i), submenu);
    menu->Append(new wxMenuItem(menu, wxID_ANY, bar->GetMenuLabelText(i), wxString(), wxITEM_NORMAL, submenu));
  }
  return menu;
}

void CDialogNewManager::OnContextMenu(wxContextMenuEvent& event)
{
  wxPoint point = event.GetPosition();
  // A menu key gives no position: the menu opens at the mouse.
  point = point == wxDefaultPosition ? ScreenToClient(wxGetMousePosition()) : ScreenToClient(point);
  std::unique_ptr<wxMenu> menu;
  // The list's origin goes through screen coordinates because its own position is relative to its
  // parent, which need not be this window. A point outside the list gets the menu bar's menus.
  if (m_ListBox &&
      wxRect(ScreenToClient(m_ListBox->ClientToScreen(wxPoint(0, 0))), m_ListBox->GetSize()).Contains(point))
    menu.reset(CreateListMenu(m_ListBox->GetSelectedItemGuids().size()));
  else
    menu.reset(CreateMenuBarMenu());
  if (menu)
    PopupMenu(menu.get(), point);
}
