#include "dialogs/AutoCompleteComboBox.h"

wxIMPLEMENT_DYNAMIC_CLASS(CAutoCompleteComboBox, wxBitmapComboBox);

CAutoCompleteComboBox::CAutoCompleteComboBox() = default;

CAutoCompleteComboBox::CAutoCompleteComboBox(wxWindow* parent, wxWindowID id, const wxString& value,
                                             const wxPoint& pos, const wxSize& size, int count,
                                             const wxString choices[], long style,
                                             const wxValidator& validator, const wxString& name)
    : wxBitmapComboBox(parent, id, value, pos, size, count, choices, style | wxTE_PROCESS_TAB, validator,
                       name)
{
  // TODO: filled in with the auto-complete combo box (event bindings)
}

CAutoCompleteComboBox::~CAutoCompleteComboBox() = default;

void CAutoCompleteComboBox::OnTextUpdated(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the auto-complete combo box
}

void CAutoCompleteComboBox::OnComboBox(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the auto-complete combo box
}
