#include "dialogs/DialogMessage.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/choicdlg.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "util/MessagePresenter.h"

int CDialogMessage::Show(wxWindow* parent, int icon, const wxString& headline, const wxString& text)
{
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

int CDialogMessage::ShowCustom(wxWindow* parent, int icon, const wxString& headline, const wxString& text,
                               const Buttons& buttons)
{
  wxDialog box(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxSTAY_ON_TOP);
  wxArtID art = icon == ICON_QUESTION  ? wxART_QUESTION
                : icon == ICON_ERROR   ? wxART_ERROR
                : icon == ICON_WARNING ? wxART_WARNING
                                       : wxART_INFORMATION;
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticBitmap(&box, wxID_ANY, wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX)), 0, wxALL, 10);
  auto* texts = new wxBoxSizer(wxVERTICAL);
  auto* title = new wxStaticText(&box, wxID_ANY, headline);
  title->SetFont(title->GetFont().Bold());
  texts->Add(title, 0, wxBOTTOM, 6);
  auto* body = new wxStaticText(&box, wxID_ANY, text);
  body->Wrap(400);
  texts->Add(body);
  row->Add(texts, 1, wxALL, 10);
  auto* buttonRow = new wxBoxSizer(wxHORIZONTAL);
  buttonRow->AddStretchSpacer();
  for (const auto& button : buttons)
  {
    auto* control = new wxButton(&box, button.first, button.second);
    const int id = button.first;
    control->Bind(wxEVT_BUTTON, [&box, id](wxCommandEvent&) { box.EndModal(id); });
    buttonRow->Add(control, 0, wxLEFT, 6);
  }
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(row, 1, wxEXPAND);
  column->Add(buttonRow, 0, wxEXPAND | wxALL, 10);
  box.SetSizerAndFit(column);
  box.CentreOnScreen();
  return box.ShowModal();
}

int CDialogMessage::Present(const PresentedMessage& message)
{
  if (message.plainStyle)
  {
    wxMessageDialog box(message.parent, message.text, message.headline, message.plainStyle | wxCENTRE);
    return box.ShowModal();
  }
  if (!message.choices.empty())
  {
    wxSingleChoiceDialog dialog(message.parent, message.text, message.headline, message.choices);
    dialog.SetSelection(0);
    return dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : wxNOT_FOUND;
  }
  if (!message.buttons.empty())
    return ShowCustom(message.parent, message.icon, message.headline, message.text, message.buttons);
  return Show(message.parent, message.icon, message.headline, message.text);
}

void CDialogMessage::InstallPresenter()
{
  CMessagePresenter::SetPresenter(&CDialogMessage::Present);
}

int CDialogMessage::Custom(wxWindow* parent, int icon, const wxString& headline, const wxString& text,
                           const Buttons& buttons)
{
  return CMessagePresenter::Custom(parent, icon, headline, text, buttons);
}

int CDialogMessage::Question(wxWindow* parent, const wxString& headline, const wxString& text)
{
  return CMessagePresenter::Question(parent, headline, text);
}

void CDialogMessage::Information(wxWindow* parent, const wxString& headline, const wxString& text)
{
  CMessagePresenter::Information(parent, headline, text);
}

void CDialogMessage::Warning(wxWindow* parent, const wxString& headline, const wxString& text)
{
  CMessagePresenter::Warning(parent, headline, text);
}

void CDialogMessage::Error(wxWindow* parent, const wxString& headline, const wxString& text)
{
  CMessagePresenter::Error(parent, headline, text);
}

void CDialogMessage::DestroyWindows()
{
  // TODO: the boxes are the toolkit's own modal ones until the program's
  // message box is built; each ends with its own loop.
}
