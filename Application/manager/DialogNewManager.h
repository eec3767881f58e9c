// CDialogNewManager: the manager window: a top-level frame listing every
// event or every task of the calendar store in one owner-drawn list, with
// tabs, a toolbar, a search field and a details line. At most one exists;
// the store's change notice (custom event 2009) rebuilds its rows. It
// destroys itself when closed. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

#include <wx/datetime.h>
#include <wx/frame.h>
#include <wx/string.h>

#include "manager/ManagerHost.h"
#include "manager/ManagerIds.h"
#include "model/CalendarObserver.h"
#include "model/ManagerRow.h"
#include "windows/CustomEvent.h"
#include "windows/ProgramContext.h"
#include "windows/WindowNames.h"

class wxContextMenuEvent;
class wxFocusEvent;
class wxKeyEvent;
class wxMenuEvent;
class wxMenu;
class wxMenuItem;
class wxPanel;
class wxTextCtrl;
class CCalendarHandler;
class CComponentListBox;
class CHoverButton;
class CManagerFilesHost;
class CToolButton;

// What the manager window is handed by whoever opens it.
struct ManagerContext
{
  ProgramContext program;
  // The editors, the alarm window and the bulk change; shared with the
  // opener, never null.
  std::shared_ptr<CManagerHost> host;
  // What backup and restore need of the application.
  CManagerFilesHost& files;
  wxString applicationTitle;
};

class CDialogNewManager : public wxFrame, private CCalendarObserver
{
 public:
  // Builds the window hidden; the creator shows it. Without its dialog
  // resource the window is not created (GetHandle() is null).
  explicit CDialogNewManager(const ManagerContext& context);
  ~CDialogNewManager() override;

  void CreateMenu();
  void CreateToolbar(wxWindow* panel);
  // Returns the search field's panel.
  wxWindow* CreateSearch(wxWindow* panel);
  // Rows of the active tab in the show mode, unsorted, holding what sorts
  // them (CManagerRowBuilder::BuildKeys); none for a mode that is not one
  // of the three.
  CListBoxComponentRows CreateListItems(bool tasks, int showMode) const;
  // keepState: keep the selection, filter and scroll position. Up to
  // c_RowsBuiltAtOnce items in the store, the rows are in the list when it
  // returns; beyond, they are built beside the event loop
  // (CComponentListBox::BuildListItems).
  void RefreshList(bool keepState);
  static size_t c_RowsBuiltAtOnce;
  void ToggleToolbutton(int id);
  void SetSortButtonTitle();
  void UpdateToolbuttonStatus();
  void UpdateDetails(unsigned long total, unsigned long selected);
  void OnMenuShowDescriptions(wxCommandEvent& event);
  // Custom event 2009: RefreshList(true).
  void OnRefreshList(wxCommandEvent& event);
  void OnComponentSelected(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  // ---- Commands on the listed items (DialogNewManagerCommands.cpp) ----
  // Copies or moves the selected items of the active tab into one calendar
  // the user picks; the item keeps its UID.
  void CopyOrMove(bool move);
  // An empty UID opens a new item of the active tab's kind.
  void OpenEditor(const wxString& uid);
  void OnButtonNew(wxCommandEvent& event);
  // Also the list's Return key (custom 104).
  void OnButtonEdit(wxCommandEvent& event);
  // Also the list's Delete key (custom 103).
  void OnButtonDelete(wxCommandEvent& event);
  void OnButtonCopy(wxCommandEvent& event);
  void OnButtonMove(wxCommandEvent& event);
  void OnButtonChangeFields(wxCommandEvent& event);
  void OnMenuSelectAll(wxCommandEvent& event);
  void OnMenuSelectNone(wxCommandEvent& event);
  void OnMenuSelectToggle(wxCommandEvent& event);
  void OnMenuSelectDuplicates(wxCommandEvent& event);
  // Custom 2014: a search text from the list.
  void OnFilterChanged(wxCommandEvent& event);
  // Custom 2017: string UID, int 1034 reset snooze, 1035 reset dismiss,
  // 1037 dismiss the next alarm.
  void OnResetAlarm(wxCommandEvent& event);
  // Custom 2018: string UID, int 1042 reset the completed time.
  void OnResetStatus(wxCommandEvent& event);
  void OnSearchText(wxCommandEvent& event);
  void OnClearSearch(wxCommandEvent& event);
  // The event's int is the row index.
  void OnComponentDoubleClick(wxCommandEvent& event);
  void OnMenuClose(wxCommandEvent& event);
  // Escape closes the window like "Close", unless a backup, restore,
  // import or export runs or a menu of the window is open.
  void OnCharHook(wxKeyEvent& event);
  // Count the menus of the window that are open: the menu bar's and pop-ups on
  // the window.
  void OnMenuShown(wxMenuEvent& event);
  void OnMenuHidden(wxMenuEvent& event);
  // Keeps the window wide enough for its toolbar.
  void OnFocus(wxFocusEvent& event);

  // ---- Sort, show mode, tabs, context menus (DialogNewManagerMenus.cpp) ----
  void OnSortMenu(wxCommandEvent& event);
  // Ids 1020 to 1030: the key is id - 1020.
  void OnSortSelected(wxCommandEvent& event);
  void OnSortReverse(wxCommandEvent& event);
  // Buttons 1014, 1015, 1016.
  void OnShowToggle(wxCommandEvent& event);
  // Tabs 100 (events) and 101 (tasks).
  void OnChangeListContent(wxCommandEvent& event);
  void OnContextMenu(wxContextMenuEvent& event);
  // The sort menu as OnSortMenu pops it up (caller owns it).
  wxMenu* CreateSortMenu() const;
  // The list's context menu for `selected` rows (caller owns it).
  static wxMenu* CreateListMenu(size_t selected);
  // The key that runs a command of the window, as its menus show it
  // beside the label (translated); "" for a command without one. Enter,
  // Delete and Control+A act in the list, Escape in the whole window.
  static wxString ShortcutText(int id);
  // The menu bar's menus as submenus of one pop-up (caller owns it); null
  // without a menu bar.
  wxMenu* CreateMenuBarMenu() const;

  // ---- Import, export, backup and restore (DialogNewManagerFiles.cpp) ----
  // Menu ids, for the tests.
  static constexpr int c_ImportFirstId = manager_ids::ID_IMPORT_FIRST;
  static constexpr int c_ExportFirstId = manager_ids::ID_EXPORT_FIRST;
  static constexpr int c_FileIdRange = manager_ids::ID_FILE_RANGE;
  static constexpr int c_BackupId = manager_ids::ID_BACKUP;
  static constexpr int c_RestoreId = manager_ids::ID_RESTORE;

  // What one of these commands' file dialogs asks for.
  struct FileRequest
  {
    wxString message;
    wxString folder;
    wxString name;
    wxString wildcard;
    long style = 0;
  };
  // Tests answer the file dialogs here: the chosen path, "" for Cancel.
  // Empty: the toolkit's dialog.
  static std::function<wxString(wxWindow* parent, const FileRequest& request)> c_FileChooser;
  // Tests answer the day-range dialog here: false for Cancel, else the first
  // and last day. Empty: the dialog.
  static std::function<bool(wxWindow* parent, wxDateTime& from, wxDateTime& to)> c_DayRangeChooser;

  // Binds the handlers below; called once from the constructor.
  void BindFileCommands();
  void OnMenuImport(wxCommandEvent& event);
  void OnMenuExport(wxCommandEvent& event);
  void OnMenuBackup(wxCommandEvent& event);
  void OnMenuRestore(wxCommandEvent& event);
  // The print dialog over the list's rows and its selection.
  void OnMenuPrint(wxCommandEvent& event);
  // The name a backup proposes for that day (local time).
  static wxString BackupFileName(const wxDateTime& day);
  // The text of the closing box of a backup that stored these names; "" for
  // none stored.
  static wxString BackupReport(const wxArrayString& stored);

  // The selected rows' UIDs whose items the store still holds, in row
  // order: a row may outlive its item until the rows are built anew.
  wxArrayString SelectedItemGuids() const;
  // The stored sort column of the tab in view (negative: descending).
  int SortColumn() const;
  // The sort button's label for a sort column on either tab (untranslated
  // text passed through the catalogue).
  static wxString SortTitle(int sortColumn, bool tasks);

  CComponentListBox* m_ListBox = nullptr;  // id 1003
  wxString m_DialogName = WINDOW_NAME_NEW_MANAGER;
  bool m_Busy = false;                           // a backup, restore, import or export runs
  int m_OpenMenus = 0;                           // menus of the window open now
  bool m_Restoring = false;                      // a restore unpacks: the file commands wait
  bool m_ShowTodos = false;                      // the Tasks tab is active
  int m_ActiveFilter = 1014;                     // 1014 original, 1015 current, 1016 upcoming
  wxWindow* m_TabPanel = nullptr;
  wxTextCtrl* m_SearchText = nullptr;            // id 2002
  CHoverButton* m_ClearSearchButton = nullptr;   // id 102
  wxWindow* m_DetailsText = nullptr;             // id 1004
  wxWindow* m_ToolPanel = nullptr;               // id 1002
  CToolButton* m_ShowOriginalButton = nullptr;
  CToolButton* m_ShowCurrentButton = nullptr;
  CToolButton* m_ShowUpcomingButton = nullptr;
  CToolButton* m_SortButton = nullptr;
  CToolButton* m_NewButton = nullptr;
  CToolButton* m_EditButton = nullptr;
  CToolButton* m_DeleteButton = nullptr;
  CToolButton* m_CopyButton = nullptr;
  CToolButton* m_MoveButton = nullptr;
  CToolButton* m_ChangeFieldsButton = nullptr;
  wxMenuItem* m_ShowDescriptionsItem = nullptr;  // id 2014
  // One handler per Import (2000 + n) and Export (3000 + n) entry.
  std::vector<std::unique_ptr<CCalendarHandler>> m_ImportHandlers;
  std::vector<std::unique_ptr<CCalendarHandler>> m_ExportHandlers;

 private:
  void CreateList();
  void CreateTabs();
  void SavePlace();
  void BindCommands();
  void ChangeSelection(void (*change)(CComponentListBox& list));
  // The dismiss sequence of the alarm commands: an invalid time clears.
  void DismissAlarm(const wxString& uid, bool next);
  // Writes the stored sort value of the tab in view.
  void SetSortColumn(int value);
  wxString ChooseFile(const FileRequest& request);
  wxString PreviousBackupPath() const;
  bool ChooseDayRange(wxDateTime& from, wxDateTime& to);
  // Hands the day range to an exporter's "Start date" and "End date" rows.
  static void SetExportRange(CCalendarHandler& handler, const wxDateTime& from, const wxDateTime& to);
  // The restore's last step, after the settings were read again: the
  // window goes.
  void FinishRestore();

  // The rebuild after a change of the store (custom event 2009) brings
  // what changed; items that left the store leave the list before that.
  void OnCalendarsChanged(const CStoreChange& /*change*/) override {}
  void OnComponentRemoved(const wxString& uid, const CStoreChange& change) override;
  // Takes the rows of the items removed so far out of the list.
  void RemoveDeletedRows();

  ManagerContext m_Context;
  std::unordered_set<wxString> m_RemovedUids;  // since RemoveDeletedRows
  CCalendarObserverRegistration m_StoreRegistration;
};
