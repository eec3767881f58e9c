#include "dialogs/DialogMessage.h"

#include <wx/msgdlg.h>

#include "dialogs/MessagePresenter.h"

int CDialogMessage::Show(wxWindow* parent, int icon, const wxString& headline, const wxString& text)
{
  int answer = wxID_CANCEL;
  if (CMessagePresenter::Intercept({icon, headline, text}, answer))
    return answer;

  // TODO: the program's own box with stored "do not show" answers replaces
  // the toolkit's box once the dialogs are built.
  long style = wxCENTRE | wxSTAY_ON_TOP;
  switch (icon)
  {
  case ICON_QUESTION: style |= wxYES_NO | wxICON_QUESTION; break;
  case ICON_ERROR: style |= wxOK | wxICON_ERROR; break;
  case ICON_WARNING: style |= wxOK | wxICON_WARNING; break;
  default: style |= wxOK | wxICON_INFORMATION; break;
  }
  wxMessageDialog box(parent, text, headline, style);
  switch (box.ShowModal())
  {
  case wxID_YES: return wxID_YES;
  case wxID_NO: return wxID_NO;
  case wxID_OK: return wxID_OK;
  default: return wxID_CANCEL;
  }
}

int CDialogMessage::Question(wxWindow* parent, const wxString& headline, const wxString& text)
{
  return Show(parent, ICON_QUESTION, headline, text);
}

void CDialogMessage::Information(wxWindow* parent, const wxString& headline, const wxString& text)
{
  Show(parent, ICON_INFORMATION, headline, text);
}

void CDialogMessage::Warning(wxWindow* parent, const wxString& headline, const wxString& text)
{
  Show(parent, ICON_WARNING, headline, text);
}

void CDialogMessage::Error(wxWindow* parent, const wxString& headline, const wxString& text)
{
  Show(parent, ICON_ERROR, headline, text);
}

void CDialogMessage::DestroyWindows()
{
  // TODO: the boxes are the toolkit's own modal ones until the program's
  // message box is built; each ends with its own loop.
}
