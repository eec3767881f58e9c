/*
 * Completes the last of several names separated by semicolons while the user types. A deleting key
 * sets the suppress flag; the text event that follows uses that flag up, while other text events
 * ask the static search for a completion and show the added part selected. Tab takes a shown
 * completion or moves the focus, and the character handler keeps it out of the text.
 */
#include "dialogs/AutoCompleteTextCtrl.h"

wxIMPLEMENT_DYNAMIC_CLASS(CAutoCompleteTextCtrl, wxTextCtrl);

CAutoCompleteTextCtrl::CAutoCompleteTextCtrl()
{
  BindEvents();
}

CAutoCompleteTextCtrl::CAutoCompleteTextCtrl(wxWindow* parent, wxWindowID id, const wxString& value,
                                             const wxPoint& pos, const wxSize& size, long style,
                                             const wxValidator& validator, const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style | wxTE_PROCESS_TAB, validator, name)
{
  BindEvents();
}

CAutoCompleteTextCtrl::~CAutoCompleteTextCtrl() = default;

void CAutoCompleteTextCtrl::BindEvents()
{
  Bind(wxEVT_TEXT, &CAutoCompleteTextCtrl::OnTextEntered, this);
  Bind(wxEVT_IDLE, &CAutoCompleteTextCtrl::OnIdle, this);
  Bind(wxEVT_KEY_DOWN, &CAutoCompleteTextCtrl::OnKeyDown, this);
  Bind(wxEVT_CHAR, &CAutoCompleteTextCtrl::OnChar, this);
}

bool CAutoCompleteTextCtrl::Complete(const wxString& text, const wxArrayString& words, wxString& completed)
{
  size_t start = 0;
  const int semicolon = text.Find(L';', true);
  if (semicolon != wxNOT_FOUND)
  {
    start = size_t(semicolon) + 1;
    while (start < text.length() && text[start] == L' ') start++;
  }
  const wxString fragment = text.Mid(start).Lower();
  if (fragment.empty())
    return false;
  for (const wxString& word : words)
  {
    if (!word.Lower().StartsWith(fragment))
      continue;
    // The first word that fits decides; typed in full it needs nothing.
    if (word.length() == fragment.length())
      return false;
    // For "Home; wo" and the word "Work", start is 6 and the result is "Home; Work;": the typed
    // letters take on the word's own case.
    completed = text.Left(start) + word + L";";
    return true;
  }
  return false;
}

void CAutoCompleteTextCtrl::OnTextEntered(wxCommandEvent& event)
{
  if (m_Suppress)
  {
    m_Suppress = false;
    event.Skip();
    return;
  }
  const wxString text = GetValue();
  const long end = long(text.length());
  // The search treats the text's end as the typing position, so a change further left is not
  // completed.
  if (GetInsertionPoint() != end)
  {
    event.Skip();
    return;
  }
  wxString completed;
  if (Complete(text, m_Words, completed))
  {
    // ChangeValue sends no text event of its own, so the completion does
    // not complete itself again.
    ChangeValue(completed);
    // Still the length before the completion, 8 of 11 for "Home; Work;", so typing on replaces
    // "rk;".
    SetSelection(end, long(completed.length()));
  }
}

void CAutoCompleteTextCtrl::OnIdle(wxIdleEvent& event)
{
  // A deleting key that changes nothing, such as Backspace in an empty field, leaves the flag set;
  // without this it would stop the completion of the next letter.
  m_Suppress = false;
  event.Skip();
}

void CAutoCompleteTextCtrl::OnKeyDown(wxKeyEvent& event)
{
  switch (event.GetKeyCode())
  {
  case WXK_BACK:
  case WXK_DELETE:
  case WXK_CLEAR:
  case WXK_NUMPAD_DELETE: m_Suppress = true; break;
  case WXK_TAB:
  {
    long from = 0, to = 0;
    GetSelection(&from, &to);
    // A selection after the start is a completion on show: Tab takes it.
    if (from != to && from != 0)
      SetInsertionPointEnd();
    else
      Navigate(event.ShiftDown() ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
    break;
  }
  default: break;
  }
  event.Skip();
}

void CAutoCompleteTextCtrl::OnChar(wxKeyEvent& event)
{
  // The field takes Tab only to act on it; it never becomes text.
  if (event.GetKeyCode() != WXK_TAB)
    event.Skip();
}
