// CDialogNewManager: the manager window: a top-level frame listing every
// event or every task of the calendar model in one owner-drawn list, with
// tabs, a toolbar, a search field, import, export, backup, restore and
// printing. At most one exists; custom event 2009 refreshes its list. It
// destroys itself when closed. GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/string.h>

#include "control/CustomEvent.h"
#include "manager/WindowNames.h"

class wxMenuItem;
class wxPanel;
class wxTextCtrl;
class CCalendarHandler;

class CDialogNewManager : public wxFrame
{
 public:
  // Builds the window hidden; the creator shows it.
  CDialogNewManager();
  ~CDialogNewManager() override;

  void CreateMenu();
  void CreateToolbar(wxWindow* panel);
  // Returns the search field's panel.
  wxWindow* CreateSearch(wxPanel* panel);
  // keepState: keep the selection, filter and scroll position.
  void RefreshList(bool keepState);
  void ToggleToolbutton(int id);
  void SetSortButtonTitle();
  void UpdateToolbuttonStatus();
  void UpdateDetails(unsigned long total, unsigned long selected);
  void OnMenuShowDescriptions(wxCommandEvent& event);
  // Custom event 2009: RefreshList(true).
  void OnRefreshList(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  wxWindow* m_ListBox = nullptr;  // the component list, id 1003
  wxString m_DialogName = WINDOW_NAME_NEW_MANAGER;
  bool m_Busy = false;                           // a backup, restore, import or export runs
  bool m_ShowTodos = false;                      // the Tasks tab is active
  int m_ActiveFilter = 1014;                     // 1014 original, 1015 current, 1016 upcoming
  wxTextCtrl* m_SearchText = nullptr;            // id 2002
  wxWindow* m_DetailsText = nullptr;             // id 1004
  wxWindow* m_ToolPanel = nullptr;               // id 1002
  wxMenuItem* m_ShowDescriptionsItem = nullptr;  // id 2014
  // One handler per Import (2000 + n) and Export (3000 + n) entry.
  std::vector<std::unique_ptr<CCalendarHandler>> m_ImportHandlers;
  std::vector<std::unique_ptr<CCalendarHandler>> m_ExportHandlers;
};
