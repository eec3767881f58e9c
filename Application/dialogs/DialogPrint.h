// CDialogPrint: the modal dialog that prints the manager's listed or
// selected items, or a calendar table of whole weeks, as one HTML document;
// its static helper previews a single item from an editor. Its creator owns
// it and destroys it when ShowModal returns. GUI thread only.
#pragma once

#include <memory>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/dialog.h>

#include "dialogs/PagedHtmlPrintout.h"
#include "windows/ProgramContext.h"

class wxCheckBox;
class wxDatePickerCtrl;
class wxHtmlEasyPrinting;
class wxRadioBox;
class CalendarComponent;
class CCalendarManager;
class CConfig;

// What the print dialog is handed by whoever opens it.
struct PrintContext
{
  ProgramContext program;
};

class CDialogPrint : public wxDialog
{
 public:
  // The radio box's items.
  enum ePrintKind
  {
    PRINT_LISTED = 0,
    PRINT_SELECTED = 1,
    PRINT_TABLE = 2
  };

  // calendarTable: whether the calendar table may be chosen (events).
  // Without its dialog resource the window is not created (GetHandle() is
  // null).
  CDialogPrint(wxWindow* parent, bool calendarTable, const PrintContext& context);
  ~CDialogPrint() override;

  // By value: a list handed over as it is made is kept without a copy, which
  // took longer than the dialog's opening at 100,000 rows.
  void SetItems(wxArrayString uids);
  // Enables the selected-items kind when `uids` is not empty.
  void SetSelected(const wxArrayString& uids);
  // The document for the chosen kind; also turns the pages (portrait for
  // items, landscape for the table).
  wxString CreatePages();
  // Empty for a record without iCalendar data. The store names the item's
  // calendars; the settings give the formats.
  static wxString CreateFullItem(CalendarComponent* component, CCalendarManager& store, CConfig& settings);
  static wxString CreateBriefItem(CalendarComponent* component, const wxDateTime& date, CCalendarManager& store,
                                  CConfig& settings);
  // A new printing object with the page header (product, version, and the
  // date and time of this call), the page-number footer, fonts and margins.
  static std::unique_ptr<wxHtmlEasyPrinting> CreateHTMLPrinting(wxWindow* parent);
  // Opens the print preview of one item; a null component or one without
  // iCalendar data previews an empty page.
  static void PrintComponent(CalendarComponent* component, wxWindow* parent, CCalendarManager& store,
                             CConfig& settings);

  // Where previews and prints go: empty, the toolkit's preview window and
  // printer; a path, a PDF file written there without any dialog (each
  // preview or print replaces it). Tests set it.
  static wxString c_PdfTarget;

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

 private:
  // How printing makes the pages of the calendar table, its weekday names
  // heading each page; null for the other kinds.
  CPagedHtmlPrintout::Maker WeekPages() const;
  void EnableRange(bool enable);
  void SavePlace();

  PrintContext m_Context;
};
