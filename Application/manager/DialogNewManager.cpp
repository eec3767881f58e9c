/*
 * Builds the manager window around one list of calendar items: it loads the frame, puts the list,
 * menus, tabs, toolbar and search field into it and binds the events. In RefreshList the tab
 * (m_ShowTodos), the filter (m_ActiveFilter) and the sort column from the settings decide what the
 * list gets from the store. UpdateToolbuttonStatus follows a refresh or a new selection and sets
 * the buttons, menu entries and details text from the list's counts. Closing goes through OnClose,
 * which saves the settings and the placement before the frame is destroyed.
 */
#include "manager/DialogNewManager.h"

#include <algorithm>
#include <cstdlib>

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "config/Config.h"
#include "config/DialogPlaces.h"
#include "dialogs/HoverButton.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "manager/BitmapPanel.h"
#include "manager/ComponentListBox.h"
#include "manager/ManagerIds.h"
#include "manager/ToolButton.h"
#include "model/CalendarManager.h"
#include "model/ManagerRowBuild.h"
#include "model/ManagerRowBuilder.h"
#include "util/Log.h"
#include "windows/ContextMenu.h"

using namespace manager_ids;

namespace
{

// The commands that need a selection, in both the toolbar and the second menu.
const int c_SelectionCommands[] = {ID_EDIT, ID_DELETE, ID_COPY, ID_MOVE, ID_CHANGE_FIELDS};

// Takes the key text from ShortcutText by the entry's id, so a changed shortcut label belongs
// there and not in the menu code.
wxMenuItem* Append(wxMenu* menu, int id, const wxString& label, const wxString& icon)
{
  return CContextMenu::AppendMenuItem(menu, id, label, icon, CDialogNewManager::ShortcutText(id), false, nullptr);
}
}  // namespace

// The order matters. The list comes first, because CreateMenu hands it the description setting;
// the toolbar must exist before ToggleToolbutton marks the active filter, and the filter is read
// before RefreshList uses it. When the resource or a needed window is missing, the constructor
// returns early with no events bound and the store not observed.
CDialogNewManager::CDialogNewManager(const ManagerContext& context) : m_Context(context)
{
  if (!wxXmlResource::Get()->LoadFrame(this, nullptr, m_DialogName))
  {
    CLog::Error(L"CDialogNewManager::CDialogNewManager(): Unable to load the frame NewManager");
    return;
  }
  SetMinSize(wxSize(800, 500));
  SetTitle(_("Manager") + L" .:. " + m_Context.applicationTitle);
  m_DetailsText = FindWindow(ID_DETAILS);
  CreateList();
  if (!m_ListBox || !FindWindow(ID_TAB_AREA) || !FindWindow(ID_TOOL_PANEL) || !m_DetailsText)
  {
    // Our own resource always has them; without them the frame stays empty.
    CLog::Error(L"CDialogNewManager::CDialogNewManager(): The frame NewManager lacks windows 1000 to 1004");
    return;
  }
  CConfig& settings = m_Context.program.settings;
  m_ListBox->SetDateFormats({settings.m_DateFormat.m_Value, settings.m_TimeFormat.m_Value});
  CreateMenu();
  CreateTabs();
  m_ToolPanel = FindWindow(ID_TOOL_PANEL);
  CreateToolbar(m_ToolPanel);
  if (wxWindow* search = CreateSearch(m_ToolPanel))
    if (wxSizer* sizer = m_ToolPanel->GetSizer())
      sizer->Add(search, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 10);
  // Made after the window's layout, the list came last of all, after the
  // Close button: Tab from the search field, where the window opens, goes
  // to the rows below it.
  m_ListBox->MoveAfterInTabOrder(m_ToolPanel);

  Bind(wxEVT_CUSTOM_EVENT, &CDialogNewManager::OnRefreshList, this, CUSTOM_EVENT_REFRESH_MANAGER);
  Bind(wxEVT_LISTBOX, &CDialogNewManager::OnComponentSelected, this, ID_LIST);
  Bind(wxEVT_MENU, &CDialogNewManager::OnMenuShowDescriptions, this, ID_SHOW_DESCRIPTIONS);
  Bind(wxEVT_BUTTON, &CDialogNewManager::OnOK, this, ID_OK);
  Bind(wxEVT_CLOSE_WINDOW, &CDialogNewManager::OnClose, this);
  BindCommands();
  BindFileCommands();
  m_StoreRegistration = m_Context.program.store.AddObserver(this);

  m_ActiveFilter = settings.m_ManagerActiveFilter.m_Value;
  ToggleToolbutton(m_ActiveFilter);
  RefreshList(false);
  if (m_SearchText)
    m_SearchText->SetFocus();
  // Gives the new children their sizes, which the width calculation below reads.
  Layout();

  // Never narrower than the tool buttons and a search field to type in: at
  // the old fixed width the buttons took it all and left the field a circle.
  int width = 800;
  // Adds to the tools' minimum the amount by which the frame is wider than the panel. Tools
  // needing 950 in a panel of 780 and a frame of 800 give 970; tools needing 700 give 720, so the
  // 800 stands.
  if (wxSizer* tools = m_ToolPanel->GetSizer())
    width = std::max(width, tools->CalcMin().x + GetSize().x - m_ToolPanel->GetSize().x);
  SetMinSize(wxSize(width, 500));
  RestoreDialogPlace(this, settings, m_DialogName, wxSize(width, 600));
}

// Compared with the number of all components in the store, before tab and filter: with 5000 the
// rows are built directly in RefreshList, with 5001 through BuildListItems.
size_t CDialogNewManager::c_RowsBuiltAtOnce = 5000;

CDialogNewManager::~CDialogNewManager() = default;

// Puts the list where the resource has its placeholder. Without a placeholder in a sizer m_ListBox
// stays null, and the constructor gives up on that.
void CDialogNewManager::CreateList()
{
  wxWindow* placeholder = FindWindow(ID_PLACEHOLDER);
  wxSizer* sizer = placeholder ? placeholder->GetContainingSizer() : nullptr;
  if (!sizer)
    return;
  m_ListBox = new CComponentListBox(placeholder->GetParent(), ID_LIST);
  // Must precede Destroy: a destroyed window leaves its sizer, and the list's place would go with
  // it.
  sizer->Replace(placeholder, m_ListBox);
  placeholder->Destroy();
  if (wxSizerItem* item = sizer->GetItem(m_ListBox))
  {
    item->SetProportion(1);
    item->SetFlag(wxEXPAND | wxTOP | wxBOTTOM);
    item->SetBorder(1);
  }
}

void CDialogNewManager::CreateTabs()
{
  wxWindow* area = FindWindow(ID_TAB_AREA);
  auto* panel = new CBitmapPanel(area, true, wxDefaultSize);
  panel->SetCenterImage(L"button-settings-bg-normal.png");
  m_TabPanel = panel;
  auto* tabs = new wxBoxSizer(wxVERTICAL);
  auto* events = new CHoverButton(_("Events"), panel, ID_TAB_EVENTS, L"res/button-manager-events",
                                  L"res/button-settings-bg", false);
  tabs->Add(events, 0, wxALL, 0);
  tabs->Add(new CHoverButton(_("Tasks"), panel, ID_TAB_TASKS, L"res/button-manager-tasks",
                             L"res/button-settings-bg", false),
            0, wxALL, 0);
  // Fills the rest of the column with the bar's face.
  tabs->Add(new CHoverButton(wxString(), panel, wxID_ANY, wxString(), L"res/button-settings-bg", true), 0, wxALL,
            0);
  panel->SetSizer(tabs);
  panel->Layout();
  if (wxSizer* sizer = area->GetSizer())
    sizer->Add(panel, 1, wxEXPAND | wxALL, 0);
  // No click has happened yet, so the pressed state is set by hand.
  events->m_Pressed = true;
  events->UpdateOtherButtonStates();
}

// The menus are found by position: 0, 1 and 2 of the resource's bar take the file, edit and view
// parts, and a shorter bar leaves out the later ones. The list must exist already, as the last
// part uses it.
void CDialogNewManager::CreateMenu()
{
  wxMenuBar* bar = GetMenuBar();
  if (!bar)
    return;
  if (bar->GetMenuCount() > 0)
  {
    wxMenu* file = bar->GetMenu(0);
    auto* import = new wxMenu;
    auto* exportMenu = new wxMenu;
    CPluginManager& kinds = m_Context.program.kinds;
    // A kind that can import events, tasks or both gets one entry. Entry and handler share an
    // index: the third such kind has the id ID_IMPORT_FIRST + 2 and the handler
    // m_ImportHandlers[2]. The size check keeps the ids within c_FileIdRange.
    for (const auto& kind : kinds.GetPlugins())
      if (kind && ((kind->m_EventFlags | kind->m_TaskFlags) & CCalendarHandler::SUPPORT_IMPORT) &&
          m_ImportHandlers.size() < static_cast<size_t>(c_FileIdRange))
      {
        // The id uses the vector's size before push_back; the other way round each id would be one
        // too high. Only the label is translated, while the handler is created by the kind's own
        // name.
        Append(import, ID_IMPORT_FIRST + static_cast<int>(m_ImportHandlers.size()), wxGetTranslation(kind->m_Name),
               L"import.png");
        m_ImportHandlers.push_back(kinds.CreateCalendarHandler(kind->m_Name, wxString()));
      }
    // Export counts from 0 again, so a kind that does both can have different indexes in the two
    // vectors.
    for (const auto& kind : kinds.GetPlugins())
      if (kind && ((kind->m_EventFlags | kind->m_TaskFlags) & CCalendarHandler::SUPPORT_EXPORT) &&
          m_ExportHandlers.size() < static_cast<size_t>(c_FileIdRange))
      {
        Append(exportMenu, ID_EXPORT_FIRST + static_cast<int>(m_ExportHandlers.size()),
               wxGetTranslation(kind->m_Name), L"export.png");
        m_ExportHandlers.push_back(kinds.CreateCalendarHandler(kind->m_Name, wxString()));
      }
    CContextMenu::AppendSubMenu(file, _("Import"), L"import.png", import);
    CContextMenu::AppendSubMenu(file, _("Export"), L"export.png", exportMenu);
    file->AppendSeparator();
    Append(file, ID_PRINT, _("Print..."), L"printer.png");
    file->AppendSeparator();
    Append(file, ID_BACKUP, _("Backup"), L"backup.png");
    Append(file, ID_RESTORE, _("Restore"), L"restore.png");
    file->AppendSeparator();
    Append(file, ID_CLOSE, _("Close"), L"cross.png");
  }
  if (bar->GetMenuCount() > 1)
  {
    wxMenu* edit = bar->GetMenu(1);
    Append(edit, ID_NEW, _("New"), L"add.png");
    Append(edit, ID_EDIT, _("Edit"), L"pencil.png");
    Append(edit, ID_DELETE, _("Delete"), L"delete.png");
    edit->AppendSeparator();
    Append(edit, ID_COPY, _("Copy to"), L"page_white_copy.png");
    Append(edit, ID_MOVE, _("Move to"), L"page_white_move.png");
    Append(edit, ID_CHANGE_FIELDS, _("Change fields"), L"asterisk_orange.png");
    edit->AppendSeparator();
    Append(edit, ID_SELECT_ALL, _("Select all"), L"select-all.png");
    Append(edit, ID_SELECT_NONE, _("Select none"), L"select-none.png");
    Append(edit, ID_SELECT_TOGGLE, _("Toggle selection"), L"select-toggle.png");
    Append(edit, ID_SELECT_DUPLICATES, _("Select duplicates"), L"select-dupes.png");
  }
  if (bar->GetMenuCount() > 2)
  {
    wxMenu* view = bar->GetMenu(2);
    // This entry comes from the resource, unlike those appended above. Check sends no menu event,
    // so the list has to be told the starting state separately.
    m_ShowDescriptionsItem = view->FindItem(ID_SHOW_DESCRIPTIONS);
    if (m_ShowDescriptionsItem)
    {
      m_ShowDescriptionsItem->Check(m_Context.program.settings.m_ManagerShowDescriptions.m_Value);
      m_ListBox->SetShowDescriptions(m_ShowDescriptionsItem->IsChecked());
    }
  }
}

// Fills the panel's sizer from left to right, with spacers between the filters, the sort button
// and the item commands. Without a sizer no button is made.
void CDialogNewManager::CreateToolbar(wxWindow* panel)
{
  wxSizer* sizer = panel ? panel->GetSizer() : nullptr;
  if (!sizer)
    return;
  const auto add = [&](const wxString& label, int id, const wxChar* image) {
    auto* button = new CToolButton(label, panel, id, image);
    sizer->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 0);
    return button;
  };
  sizer->AddSpacer(5);
  m_ShowOriginalButton = add(_("Show original"), MANAGER_SHOW_ORIGINAL, L"res/toolbutton-original");
  m_ShowCurrentButton = add(_("Show current"), MANAGER_SHOW_CURRENT, L"res/toolbutton-current");
  m_ShowUpcomingButton = add(_("Show upcoming"), MANAGER_SHOW_UPCOMING, L"res/toolbutton-upcoming");
  sizer->AddSpacer(20);
  // Made without a label, as the text depends on the tab and its sort column; SetSortButtonTitle
  // fills it in.
  m_SortButton = add(wxString(), ID_SORT, L"res/toolbutton-sort");
  SetSortButtonTitle();
  sizer->AddSpacer(20);
  m_NewButton = add(_("New"), ID_NEW, L"res/toolbutton-add");
  m_EditButton = add(_("Edit"), ID_EDIT, L"res/toolbutton-edit");
  m_DeleteButton = add(_("Delete"), ID_DELETE, L"res/toolbutton-delete");
  m_CopyButton = add(_("Copy to"), ID_COPY, L"res/toolbutton-copy");
  m_MoveButton = add(_("Move to"), ID_MOVE, L"res/toolbutton-move");
  m_ChangeFieldsButton = add(_("Change fields"), ID_CHANGE_FIELDS, L"res/toolbutton-change");
  // Nothing is selected yet, so this disables the buttons and menu entries that act on a
  // selection.
  UpdateToolbuttonStatus();
}

// Returns the field without placing it; the constructor adds it to the tool panel's sizer, where
// it takes the width the buttons leave.
wxWindow* CDialogNewManager::CreateSearch(wxWindow* panel)
{
  if (!panel)
    return nullptr;
  auto* field = new CBitmapPanel(panel, false, wxSize(-1, 32));
  field->SetStartImage(L"search-background-left.png");
  field->SetCenterImage(L"search-background-center.png");
  field->SetEndImage(L"search-background-right.png");
  field->SetSize(-1, 32);
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  sizer->SetMinSize(-1, 32);
  // This spacer and the one of 10 at the other end keep the text and the clear button away from
  // the ends of the background.
  sizer->Add(30, 0, 0, wxEXPAND);
  m_SearchText = new wxTextCtrl(field, ID_SEARCH, wxString(), wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
  sizer->Add(m_SearchText, 1, wxALIGN_CENTER_VERTICAL);
  m_ClearSearchButton = new CHoverButton(wxString(), field, ID_CLEAR_SEARCH, L"res/search-clear", wxString(), false);
  m_ClearSearchButton->m_Plain = true;
  m_ClearSearchButton->m_IconX = 0;
  m_ClearSearchButton->m_IconY = 0;
  sizer->Add(m_ClearSearchButton, 0, wxALIGN_CENTER_VERTICAL | wxALL);
  // The field starts empty, so there is nothing to clear yet.
  m_ClearSearchButton->Hide();
  sizer->Add(10, 0, 0, wxEXPAND);
  field->SetSizer(sizer);
  // This minimum enters the tool panel's CalcMin and so the frame's minimum width in the
  // constructor. The width scales with the display's DPI, the height does not.
  field->SetMinSize(wxSize(field->FromDIP(180), 32));
  sizer->Layout();
  return field;
}

// Gives the text only and binds no key. An id without a case shows no shortcut.
wxString CDialogNewManager::ShortcutText(int id)
{
  switch (id)
  {
    case ID_EDIT: return _("Enter");
    case ID_DELETE: return _("Del");
    case ID_SELECT_ALL: return _("Ctrl-A");
    case ID_CLOSE: return _("Esc");
    default: return wxString();
  }
}

// Takes the tab and filter from its parameters, not from the members, so it can also be asked for
// a view other than the one shown.
CListBoxComponentRows CDialogNewManager::CreateListItems(bool tasks, int showMode) const
{
  return CManagerRowBuilder(m_Context.program.store, m_Context.program.alarms).BuildKeys(tasks, showMode);
}

// Events and tasks keep separate sort columns, so a change of tab changes the result without any
// write to the settings.
int CDialogNewManager::SortColumn() const
{
  const CConfig& settings = m_Context.program.settings;
  return m_ShowTodos ? settings.m_ManagerTodoSortColumn.m_Value : settings.m_ManagerEventSortColumn.m_Value;
}

// Uses the tab, filter and sort column as they stand, so callers set these first. Both ways of
// building update the buttons and the details text too.
void CDialogNewManager::RefreshList(bool keepState)
{
  if (!m_ListBox)
    return;
  CCalendarManager& store = m_Context.program.store;
  CAlarmManager& alarms = m_Context.program.alarms;
  // The list shows its first rows at once and reads the rest of them while
  // it waits for the user.
  if (store.m_Components.size() <= c_RowsBuiltAtOnce)
  {
    m_ListBox->SetListItems(CreateListItems(m_ShowTodos, m_ActiveFilter), keepState, SortColumn(),
                            CManagerRowBuilder::Filler(store, alarms));
    UpdateToolbuttonStatus();
    return;
  }
  // A large store's rows take a good part of a second: the window shows
  // and answers meanwhile, and the rows come whole when they are ready.
  const bool tasks = m_ShowTodos;
  // Copied like the tab above, so the build keeps the view of this call even if the user switches
  // before the function below is called.
  const int mode = m_ActiveFilter;
  m_ListBox->BuildListItems(
      [&store, &alarms, tasks, mode](bool filled) {
        return std::make_unique<CManagerRowBuild>(store, alarms, tasks, mode, filled);
      },
      keepState, SortColumn(), CManagerRowBuilder::Filler(store, alarms), [this] {
        // The measuring script reads when the rows came from this line.
        CLog::DebugArgs(L"The manager's %i rows are shown", static_cast<int>(m_ListBox->GetRowCount()));
        // Brings the counts up to date for the rows that have now arrived.
        UpdateToolbuttonStatus();
      });
  // Called at once as well, so that the details can show the loading text while the list is still
  // empty.
  UpdateToolbuttonStatus();
}

// Works like a group of radio buttons: the one whose mode equals id is toggled and the others are
// released; an id that matches none releases all three. Only the look changes here, so a new
// filter also needs m_ActiveFilter set and RefreshList called.
void CDialogNewManager::ToggleToolbutton(int id)
{
  const std::pair<CToolButton*, int> buttons[] = {{m_ShowOriginalButton, MANAGER_SHOW_ORIGINAL},
                                                  {m_ShowUpcomingButton, MANAGER_SHOW_UPCOMING},
                                                  {m_ShowCurrentButton, MANAGER_SHOW_CURRENT}};
  for (const auto& [button, mode] : buttons)
    if (button)
    {
      button->m_Toggled = id == mode;
      button->Refresh();
    }
}

// KeyOf turns the stored column into a key first. Only the end key reads differently for tasks.
// The start key leaves the switch and shares the last return with any value that has no case.
wxString CDialogNewManager::SortTitle(int sortColumn, bool tasks)
{
  switch (CManagerRowOrder::KeyOf(sortColumn))
  {
    case MANAGER_SORT_END: return tasks ? _("Sort by due time") : _("Sort by end time");
    case MANAGER_SORT_SUMMARY: return _("Sort by summary");
    case MANAGER_SORT_LOCATION: return _("Sort by location");
    case MANAGER_SORT_CALENDAR: return _("Sort by calendar");
    case MANAGER_SORT_CATEGORY: return _("Sort by category");
    case MANAGER_SORT_URL: return _("Sort by url");
    case MANAGER_SORT_RECURRENCE: return _("Sort by repeat");
    case MANAGER_SORT_PRIORITY: return _("Sort by priority");
    case MANAGER_SORT_STATUS: return _("Sort by status");
    case MANAGER_SORT_START: break;
  }
  return _("Sort by start time");
}

// The label is computed once from SortColumn, so this must be called again after the tab or the
// sort column changes.
void CDialogNewManager::SetSortButtonTitle()
{
  if (!m_SortButton)
    return;
  m_SortButton->SetLabel(SortTitle(SortColumn(), m_ShowTodos));
  m_SortButton->Refresh();
}

// Reads the counts afresh from the list, so callers pass nothing; without a list both are 0 and
// the selection commands are disabled.
void CDialogNewManager::UpdateToolbuttonStatus()
{
  const unsigned long selected = m_ListBox ? static_cast<unsigned long>(m_ListBox->GetSelectedCount()) : 0;
  const unsigned long total = m_ListBox ? static_cast<unsigned long>(m_ListBox->GetItemCount()) : 0;
  for (CToolButton* button : {m_EditButton, m_DeleteButton, m_CopyButton, m_MoveButton, m_ChangeFieldsButton})
    if (button)
    {
      // The button has its own flag beside the window's enabled state; both come from the same
      // test so that they agree.
      button->m_Enabled = selected > 0;
      button->Enable(selected > 0);
      button->Refresh();
    }
  // Keeps the edit menu, at position 1 as in CreateMenu, in step with the toolbar.
  if (wxMenuBar* bar = GetMenuBar(); bar && bar->GetMenuCount() > 1)
    for (int id : c_SelectionCommands)
      if (wxMenuItem* item = bar->GetMenu(1)->FindItem(id))
        item->Enable(selected > 0);
  // A large store's rows come after the window: until then the list is
  // empty, not the calendar.
  if (m_ListBox && m_DetailsText && m_ListBox->IsBuilding() && m_ListBox->GetRowCount() == 0)
    m_DetailsText->SetLabel(_("Loading items..."));
  else
    UpdateDetails(total, selected);
}

// With 12 items of which 3 are selected, the text is "Total: 12 (Selected: 3)". The casts are
// needed because wxString::Format expects an int for %i.
void CDialogNewManager::UpdateDetails(unsigned long total, unsigned long selected)
{
  if (m_DetailsText)
    m_DetailsText->SetLabel(wxString::Format(_("Total: %i (Selected: %i)"), static_cast<int>(total),
                                             static_cast<int>(selected)));
}

// The choice reaches the settings in SavePlace, not here.
void CDialogNewManager::OnMenuShowDescriptions(wxCommandEvent& event)
{
  if (!m_ShowDescriptionsItem || !m_ListBox)
    return;
  // The right-click menu's copy of the entry flips only itself.
  m_ShowDescriptionsItem->Check(event.IsChecked());
  m_ListBox->SetShowDescriptions(event.IsChecked());
}

// Unlike the first fill in the constructor, this asks the list to keep its state, as it is already
// on view.
void CDialogNewManager::OnRefreshList(wxCommandEvent& /*event*/)
{
  RefreshList(true);
}

void CDialogNewManager::OnComponentSelected(wxCommandEvent& /*event*/)
{
  // A selected row grows by its description: every height is measured again.
  if (m_ListBox && m_ShowDescriptionsItem && m_ShowDescriptionsItem->IsChecked())
    m_ListBox->RefreshAll();
  UpdateToolbuttonStatus();
}

// Close sends a close event, so the button too passes the busy check in OnClose.
void CDialogNewManager::OnOK(wxCommandEvent& /*event*/)
{
  Close();
}

// The menu's state and the placement go into the settings before Save writes them. Without the
// menu entry the earlier value stays.
void CDialogNewManager::SavePlace()
{
  CConfig& settings = m_Context.program.settings;
  if (m_ShowDescriptionsItem)
    settings.m_ManagerShowDescriptions.m_Value = m_ShowDescriptionsItem->IsChecked();
  KeepDialogPlace(this, settings, m_DialogName);
  settings.Save(false);
}

// While m_Busy is set the window refuses to close, unless the event cannot be vetoed, as after
// Close(true).
void CDialogNewManager::OnClose(wxCloseEvent& event)
{
  if (m_Busy && event.CanVeto())
  {
    event.Veto();
    return;
  }
  m_ImportHandlers.clear();
  m_ExportHandlers.clear();
  // Reads the frame's placement and menu, so it comes before Destroy.
  SavePlace();
  Destroy();
}
