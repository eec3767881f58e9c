// CAutoCompleteComboBox: a combo box with pictures that completes typed text
// from its own entries (the categories field when one category is chosen).
// Owned by its parent window; GUI thread only.
#pragma once

#include <wx/bmpcbox.h>

class CAutoCompleteComboBox : public wxBitmapComboBox
{
  wxDECLARE_DYNAMIC_CLASS(CAutoCompleteComboBox);

 public:
  CAutoCompleteComboBox();
  // The toolkit's combo-box arguments; the control also receives Tab.
  CAutoCompleteComboBox(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                        const wxSize& size, int count, const wxString choices[], long style = 0,
                        const wxValidator& validator = wxDefaultValidator,
                        const wxString& name = wxBitmapComboBoxNameStr);
  ~CAutoCompleteComboBox() override;

  // The first entry whose beginning is `typed` (case ignored), or
  // wxNOT_FOUND; nothing typed matches nothing.
  static int FindCompletion(const wxString& typed, const wxArrayString& entries);

  void OnTextUpdated(wxCommandEvent& event);
  void OnComboBox(wxCommandEvent& event);

  wxString m_PreviousText;
  bool m_ChosenFromList = false;

 private:
  void BindEvents();
};
