#include "dialogs/AutoCompleteTextCtrl.h"

wxIMPLEMENT_DYNAMIC_CLASS(CAutoCompleteTextCtrl, wxTextCtrl);

CAutoCompleteTextCtrl::CAutoCompleteTextCtrl() = default;

CAutoCompleteTextCtrl::CAutoCompleteTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                                             const wxPoint& pos, const wxSize& size, long style,
                                             const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style | wxTE_PROCESS_TAB, validator, name)
{
  // TODO: filled in with the auto-complete text field (event bindings)
}

CAutoCompleteTextCtrl::~CAutoCompleteTextCtrl() = default;

void CAutoCompleteTextCtrl::OnTextEntered(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the auto-complete text field
}

void CAutoCompleteTextCtrl::OnIdle(wxIdleEvent& /*event*/)
{
  // TODO: filled in with the auto-complete text field
}

void CAutoCompleteTextCtrl::OnKeyDown(wxKeyEvent& event)
{
  // TODO: filled in with the auto-complete text field
  event.Skip();
}

void CAutoCompleteTextCtrl::OnChar(wxKeyEvent& event)
{
  // TODO: filled in with the auto-complete text field
  event.Skip();
}
