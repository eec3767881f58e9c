// CAutoCompleteTextCtrl: a text field that completes the last of several
// names separated by ";" from a word list. Owned by its parent window; GUI
// thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/textctrl.h>

class CAutoCompleteTextCtrl : public wxTextCtrl
{
  wxDECLARE_DYNAMIC_CLASS(CAutoCompleteTextCtrl);

 public:
  CAutoCompleteTextCtrl();
  // The toolkit's text-field arguments; the field also receives Tab.
  CAutoCompleteTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value = wxString(),
                        const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                        long style = 0, const wxValidator& validator = wxDefaultValidator,
                        const wxString& name = wxTextCtrlNameStr);
  ~CAutoCompleteTextCtrl() override;

  void OnTextEntered(wxCommandEvent& event);
  void OnIdle(wxIdleEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnChar(wxKeyEvent& event);

  wxArrayString m_Words;    // tried in this order; the owner fills it
  bool m_Suppress = false;  // the next change is not completed
};
