// CDialogDebugWindow: a dormant developer's inspection window: named pages
// of tables filled by calls from anywhere, kept in a static store so that
// the window shows everything set so far when it is opened. Nothing in the
// program opens it or calls its data operations. GUI thread only.
#pragma once

#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/frame.h>
#include <wx/string.h>

#include "manager/DebugTable.h"
#include "windows/WindowNames.h"

class wxListEvent;
class wxListView;
class wxNotebook;
class CConfig;

class CDialogDebugWindow : public wxFrame
{
 public:
  // config may be null: the placement is then neither restored nor kept.
  // Without its dialog resource the window is not created.
  CDialogDebugWindow(CConfig& settings, const wxString& applicationTitle);
  ~CDialogDebugWindow() override;

  // Each also updates an open window; a page that is new since the window
  // opened shows when it opens again.
  static void SetValue(const wxString& page, const wxString& row, const wxString& column,
                       const wxString& value);
  static void SetValue(const wxString& page, const wxString& row, const wxString& column, int value);
  static void SetValue(const wxString& page, const wxString& row, const wxString& column,
                       const wxDateTime& value);
  static void SetValue(const wxString& page, const wxString& row, const wxString& column,
                       const wxArrayInt& value);
  static void ClearRow(const wxString& page, const wxString& row);
  static void ClearColumn(const wxString& page, const wxString& column);
  static void ClearRows(const wxString& page);

  // Null when no notebook page has that name.
  wxListView* GetListView(const wxString& page);
  void UpdateValue(const wxString& page, const wxString& row, const wxString& column, const wxString& value);
  void RemoveRow(const wxString& page, const wxString& row);
  void RemoveColumn(const wxString& page, const wxString& column);
  void RemoveRows(const wxString& page);
  void CreatePages();

  void OnColumnClick(wxListEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  static CStringMapMapMap c_Data;
  // Names a new row whose id is an item's UID (the "Name" column); whoever
  // feeds the window installs it, none by default.
  static debug_table::NameLookup c_NameOf;

 private:
  // The open window, or null.
  static CDialogDebugWindow* Open();
  wxListView* AddPage(const wxString& page);

  wxNotebook* m_Notebook = nullptr;
  CConfig& m_Settings;
};
