// CDialogNewManager: the manager window: a top-level frame listing every
// event or every task of the calendar store in one owner-drawn list, with
// tabs, a toolbar, a search field and a details line. At most one exists;
// the store's change notice (custom event 2009) rebuilds its rows. It
// destroys itself when closed. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/datetime.h>
#include <wx/frame.h>
#include <wx/string.h>

#include "control/CustomEvent.h"
#include "manager/WindowNames.h"
#include "model/ManagerRow.h"

class wxMenuItem;
class wxPanel;
class wxTextCtrl;
class CAlarmManager;
class CCalendarHandler;
class CCalendarManager;
class CComponentListBox;
class CConfig;
class CHoverButton;
class CManagerFilesHost;
class CPluginManager;
class CToolButton;

// What the manager window is handed by whoever opens it; each may be null.
struct ManagerContext
{
  CCalendarManager* store = nullptr;  // null: no rows
  CAlarmManager* alarms = nullptr;    // null: no dismiss or snooze marks
  CPluginManager* plugins = nullptr;  // null: empty Import and Export menus
  CConfig* config = nullptr;          // null: the defaults, and nothing is kept
  // null: a backup holds the configuration directory's settings file and no
  // calendar, and a restore cannot have the settings read again
  CManagerFilesHost* files = nullptr;
  wxString applicationTitle;
};

class CDialogNewManager : public wxFrame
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
  // Rows of the active tab in the show mode, unsorted; none for a mode
  // that is not one of the three.
  CListBoxComponentRows CreateListItems(bool tasks, int showMode) const;
  // keepState: keep the selection, filter and scroll position.
  void RefreshList(bool keepState);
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

  // ---- Import, export, backup and restore (DialogNewManagerFiles.cpp) ----
  // Menu ids. The Import and Export entries have ranges of their own, so no
  // number of calendar kinds can reach another command's id.
  static constexpr int c_ImportFirstId = 6000;
  static constexpr int c_ExportFirstId = 7000;
  static constexpr int c_FileIdRange = 1000;  // entries per range at most
  static constexpr int c_BackupId = 2008;
  static constexpr int c_RestoreId = 2009;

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
  // The name a backup proposes for that day (local time).
  static wxString BackupFileName(const wxDateTime& day);
  // The text of the closing box of a backup that stored these names; "" for
  // none stored.
  static wxString BackupReport(const wxArrayString& stored);

  // The stored sort column of the tab in view (negative: descending).
  int SortColumn() const;
  // The sort button's label for a sort column on either tab (untranslated
  // text passed through the catalogue).
  static wxString SortTitle(int sortColumn, bool tasks);

  CComponentListBox* m_ListBox = nullptr;  // id 1003
  wxString m_DialogName = WINDOW_NAME_NEW_MANAGER;
  bool m_Busy = false;                           // a backup, restore, import or export runs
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
  wxString ChooseFile(const FileRequest& request);
  wxString PreviousBackupPath() const;
  bool ChooseDayRange(wxDateTime& from, wxDateTime& to);
  // Hands the day range to an exporter's "Start date" and "End date" rows.
  static void SetExportRange(CCalendarHandler& handler, const wxDateTime& from, const wxDateTime& to);
  // The restore's last steps: settings read again, refresh queued, window gone.
  void FinishRestore();

  ManagerContext m_Context;
};
