// CAutoCompleteTextCtrl: a text field that completes the last of several
// names separated by ";" from a word list (the categories field when several
// categories are allowed). Owned by its parent window; GUI thread only.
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

  // The completion of `text` typed up to its end: the part after the last
  // ";" (and the spaces after it) completed by the first word that starts
  // with it (case ignored), then ";". False, with `completed` untouched,
  // when nothing completes: an empty part, no word, or a word typed in full.
  static bool Complete(const wxString& text, const wxArrayString& words, wxString& completed);

  void OnTextEntered(wxCommandEvent& event);
  void OnIdle(wxIdleEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnChar(wxKeyEvent& event);

  wxArrayString m_Words;    // tried in this order; the owner fills it
  bool m_Suppress = false;  // the next change is not completed

 private:
  void BindEvents();
};
