#include "manager/DialogDebugWindow.h"

CStringMapMapMap CDialogDebugWindow::c_Data;

CDialogDebugWindow::CDialogDebugWindow()
{
  // TODO: filled in with the debug window (resource, pages)
}

CDialogDebugWindow::~CDialogDebugWindow() = default;

void CDialogDebugWindow::SetValue(const wxString& /*page*/, const wxString& /*row*/,
                                  const wxString& /*column*/, const wxString& /*value*/)
{
  // TODO: filled in with the debug window
}

void CDialogDebugWindow::SetValue(const wxString& /*page*/, const wxString& /*row*/,
                                  const wxString& /*column*/, int /*value*/)
{
  // TODO: filled in with the debug window
}

void CDialogDebugWindow::SetValue(const wxString& /*page*/, const wxString& /*row*/,
                                  const wxString& /*column*/, const wxDateTime& /*value*/)
{
  // TODO: filled in with the debug window
}

void CDialogDebugWindow::SetValue(const wxString& /*page*/, const wxString& /*row*/,
                                  const wxString& /*column*/, const wxArrayInt& /*value*/)
{
  // TODO: filled in with the debug window
}

void CDialogDebugWindow::ClearRow(const wxString& /*page*/, const wxString& /*row*/)
{
  // TODO: filled in with the debug window
}

void CDialogDebugWindow::ClearColumn(const wxString& /*page*/, const wxString& /*column*/)
{
  // TODO: filled in with the debug window
}

void CDialogDebugWindow::ClearRows(const wxString& /*page*/)
{
  // TODO: filled in with the debug window
}

wxListView* CDialogDebugWindow::GetListView(const wxString& /*page*/)
{
  // TODO: filled in with the debug window
  return nullptr;
}

void CDialogDebugWindow::UpdateValue(const wxString& /*page*/, const wxString& /*row*/,
                                     const wxString& /*column*/, const wxString& /*value*/)
{
  // TODO: filled in with the debug window
}

void CDialogDebugWindow::RemoveRow(const wxString& /*page*/, const wxString& /*row*/)
{
  // TODO: filled in with the debug window
}

void CDialogDebugWindow::RemoveColumn(const wxString& /*page*/, const wxString& /*column*/)
{
  // TODO: filled in with the debug window
}

void CDialogDebugWindow::RemoveRows(const wxString& /*page*/)
{
  // TODO: filled in with the debug window
}

void CDialogDebugWindow::CreatePages()
{
  // TODO: filled in with the debug window
}

void CDialogDebugWindow::OnColumnClick(wxListEvent& /*event*/)
{
  // TODO: filled in with the debug window
}

void CDialogDebugWindow::OnCharHook(wxKeyEvent& event)
{
  // TODO: filled in with the debug window (Escape closes)
  event.Skip();
}

void CDialogDebugWindow::OnOK(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the debug window
}

void CDialogDebugWindow::OnClose(wxCloseEvent& /*event*/)
{
  // TODO: filled in with the debug window
}
