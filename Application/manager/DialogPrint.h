// CDialogPrint: the modal dialog that prints the manager's listed or
// selected items, or a calendar table of whole weeks, as one HTML document;
// its static helper prints a single item from an editor. GUI thread only.
#pragma once

#include <memory>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/dialog.h>

class wxCheckBox;
class wxDatePickerCtrl;
class wxHtmlEasyPrinting;
class wxRadioBox;
class CalendarComponent;

class CDialogPrint : public wxDialog
{
 public:
  // calendarTable: whether the calendar table may be chosen (events).
  CDialogPrint(wxWindow* parent, bool calendarTable);
  ~CDialogPrint() override;

  void SetItems(const wxArrayString& uids);
  void SetSelected(const wxArrayString& uids);
  wxString CreatePages();
  static wxString CreateFullItem(CalendarComponent* component);
  static wxString CreateBriefItem(CalendarComponent* component, const wxDateTime& date);
  // A new printing object the caller owns.
  static std::unique_ptr<wxHtmlEasyPrinting> CreateHTMLPrinting(wxWindow* parent);
  // Opens the print preview of one item.
  static void PrintComponent(CalendarComponent* component, wxWindow* parent);

  void OnPreview(wxCommandEvent& event);
  void OnPrint(wxCommandEvent& event);
  void OnPageSetup(wxCommandEvent& event);
  void OnChoise(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);

  wxArrayString m_Selected;
  wxArrayString m_Items;
  wxRadioBox* m_PrintKind = nullptr;       // 1000
  wxDatePickerCtrl* m_DateFrom = nullptr;  // 1001
  wxDatePickerCtrl* m_DateTo = nullptr;    // 1002
  wxCheckBox* m_ShowTitle = nullptr;       // 1005
  std::unique_ptr<wxHtmlEasyPrinting> m_HtmlPrinting;
};
