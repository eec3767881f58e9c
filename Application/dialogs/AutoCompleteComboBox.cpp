/*
 * Completes typed text in a combo box from the box's own entries. Both constructors hook up the
 * two event handlers: a choice from the list sets a flag that the next text event reads and
 * clears, and a text event compares the field with the text remembered from the one before. Only
 * text that grew from the remembered text is looked up, so deleting does not bring a completion
 * back.
 */
#include "dialogs/AutoCompleteComboBox.h"

wxIMPLEMENT_DYNAMIC_CLASS(CAutoCompleteComboBox, wxBitmapComboBox);

CAutoCompleteComboBox::CAutoCompleteComboBox()
{
  BindEvents();
}

CAutoCompleteComboBox::CAutoCompleteComboBox(wxWindow* parent, wxWindowID id, const wxString& value,
                                             const wxPoint& pos, const wxSize& size, int count,
                                             const wxString choices[], long style,
                                             const wxValidator& validator, const wxString& name)
    : wxBitmapComboBox(parent, id, value, pos, size, count, choices, style | wxTE_PROCESS_TAB, validator,
                       name)
{
  BindEvents();
}

CAutoCompleteComboBox::~CAutoCompleteComboBox() = default;

void CAutoCompleteComboBox::BindEvents()
{
  Bind(wxEVT_TEXT, &CAutoCompleteComboBox::OnTextUpdated, this);
  Bind(wxEVT_COMBOBOX, &CAutoCompleteComboBox::OnComboBox, this);
}

int CAutoCompleteComboBox::FindCompletion(const wxString& typed, const wxArrayString& entries)
{
  if (typed.empty())
    return wxNOT_FOUND;
  // The entries' order decides between several matches, and an entry equal to the typed text
  // counts as one.
  for (size_t i = 0; i < entries.size(); i++)
    if (entries[i].Left(typed.length()).CmpNoCase(typed) == 0 && entries[i].length() >= typed.length())
      return int(i);
  return wxNOT_FOUND;
}

void CAutoCompleteComboBox::OnTextUpdated(wxCommandEvent& event)
{
  const wxString text = GetValue();
  const bool forward = !m_ChosenFromList && text.length() > m_PreviousText.length() &&
                       text.Lower().StartsWith(m_PreviousText.Lower());
  if (forward)
  {
    const long typedLength = GetInsertionPoint();
    const int entry = FindCompletion(text.Left(typedLength), GetStrings());
    if (entry != wxNOT_FOUND)
    {
      SetSelection(entry);
      // With "Wo" typed and an entry "Work", positions 2 to 4 are selected, so the next key
      // replaces "rk" instead of landing after it.
      SetSelection(typedLength, long(GetValue().length()));
    }
  }
  m_ChosenFromList = false;
  // What was typed, not the completion: typing on into a completion then
  // still counts as typing forward.
  m_PreviousText = text;
  event.Skip();
}

void CAutoCompleteComboBox::OnComboBox(wxCommandEvent& event)
{
  m_ChosenFromList = true;
  event.Skip();
}
