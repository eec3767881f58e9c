// CDialogDebugWindow: a dormant developer's inspection window: named pages
// of tables filled by calls from anywhere, kept in a static store so that
// the window shows everything set so far when it is opened. Nothing in the
// program opens it or calls its data operations. GUI thread only.
#pragma once

#include <unordered_map>

#include <wx/datetime.h>
#include <wx/dynarray.h>
#include <wx/frame.h>
#include <wx/string.h>

#include "manager/WindowNames.h"
#include "util/Collections.h"

class wxListEvent;
class wxListView;

// Page name -> row id -> column name -> value.
using CStringMapMapMap = std::unordered_map<wxString, CStringMapMap, wxStringHash, wxStringEqual>;

class CDialogDebugWindow : public wxFrame
{
 public:
  CDialogDebugWindow();
  ~CDialogDebugWindow() override;

  // Each also updates an open window.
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
};
