#include "manager/DialogPrint.h"

#include <wx/html/htmprint.h>

CDialogPrint::CDialogPrint(wxWindow* /*parent*/, bool /*calendarTable*/)
{
  // TODO: filled in with the print dialog (resource, controls, placement)
}

CDialogPrint::~CDialogPrint() = default;

void CDialogPrint::SetItems(const wxArrayString& uids)
{
  m_Items = uids;
}

void CDialogPrint::SetSelected(const wxArrayString& uids)
{
  // TODO: filled in with the print dialog (enables the selected kind)
  m_Selected = uids;
}

wxString CDialogPrint::CreatePages()
{
  // TODO: filled in with the print dialog
  return wxString();
}

wxString CDialogPrint::CreateFullItem(CalendarComponent* /*component*/)
{
  // TODO: filled in with the print dialog
  return wxString();
}

wxString CDialogPrint::CreateBriefItem(CalendarComponent* /*component*/, const wxDateTime& /*date*/)
{
  // TODO: filled in with the print dialog
  return wxString();
}

std::unique_ptr<wxHtmlEasyPrinting> CDialogPrint::CreateHTMLPrinting(wxWindow* /*parent*/)
{
  // TODO: filled in with the print dialog
  return nullptr;
}

void CDialogPrint::PrintComponent(CalendarComponent* /*component*/, wxWindow* /*parent*/)
{
  // TODO: filled in with the print dialog
}

void CDialogPrint::OnPreview(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the print dialog
}

void CDialogPrint::OnPrint(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the print dialog
}

void CDialogPrint::OnPageSetup(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the print dialog
}

void CDialogPrint::OnChoise(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the print dialog
}

void CDialogPrint::OnOK(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the print dialog
}

void CDialogPrint::OnClose(wxCloseEvent& /*event*/)
{
  // TODO: filled in with the print dialog
}
