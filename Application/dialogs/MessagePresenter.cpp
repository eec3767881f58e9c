/*
 * Answers a message from an installed handler where there is one, and otherwise lets the dialog
 * come up. Choose asks the handler through Intercept before it builds its dialog.
 */
#include "dialogs/MessagePresenter.h"

#include <wx/choicdlg.h>

namespace
{
CMessagePresenter::Handler g_Handler;  // GUI thread only
}

// An empty handler brings the dialogs back.
void CMessagePresenter::SetHandler(Handler handler)
{
  g_Handler = std::move(handler);
}

bool CMessagePresenter::Intercept(const PresentedMessage& message, int& answer)
{
  if (!g_Handler)
    return false;
  answer = g_Handler(message);
  return true;
}

int CMessagePresenter::Choose(wxWindow* parent, const wxString& caption, const wxString& text,
                              const wxArrayString& choices)
{
  if (choices.empty())
    return wxNOT_FOUND;
  PresentedMessage message{0, caption, text, choices};
  int answer = wxNOT_FOUND;
  // A handler's index outside the list counts as a cancel: with three choices, 3 gives
  // wxNOT_FOUND.
  if (Intercept(message, answer))
    return answer >= 0 && static_cast<size_t>(answer) < choices.size() ? answer : wxNOT_FOUND;
  wxSingleChoiceDialog dialog(parent, text, caption, choices);
  dialog.SetSelection(0);
  return dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : wxNOT_FOUND;
}
