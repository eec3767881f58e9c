#include "dialogs/DialogMessage.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/intl.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "config/Config.h"
#include "platform/ListRows.h"
#include "platform/WindowPlace.h"
#include "util/ImageTools.h"
#include "util/Util.h"
#include "windows/WindowHost.h"

bool CDialogMessage::c_RememberPositions = true;
int CDialogMessage::c_Instances = 0;
int CDialogMessage::c_MaxInstance = 0;

// clang-format off
wxBEGIN_EVENT_TABLE(CDialogMessage, wxDialog)
  EVT_BUTTON(wxID_NOTOALL, CDialogMessage::OnButton)
  EVT_BUTTON(wxID_YESTOALL, CDialogMessage::OnButton)
  EVT_BUTTON(wxID_YES, CDialogMessage::OnButton)
  EVT_BUTTON(wxID_NO, CDialogMessage::OnButton)
  EVT_CHAR_HOOK(CDialogMessage::OnCharHook)
wxEND_EVENT_TABLE()
// clang-format on

namespace
{
// One place for all boxes, under this section and key.
const wchar_t* const c_PlaceSection = L"Dialog";
const wchar_t* const c_PlaceKey = L"MessageBox";
const wchar_t* const c_DontShowGroup = L"DoNotShowDialog";

struct KindLook
{
  int kind;
  const wchar_t* image;
  const char* word;  // a message id
};

const KindLook c_Kinds[] = {
    {CDialogMessage::ICON_WARNING, L"icon-warning.png", "Warning"},
    {CDialogMessage::ICON_ERROR, L"icon-error.png", "Error"},
    {CDialogMessage::ICON_QUESTION, L"icon-question.png", "Question"},
    {CDialogMessage::ICON_INFORMATION, L"icon-information.png", "Information"},
};

const KindLook* FindKind(int kind)
{
  for (const KindLook& look : c_Kinds)
    if (look.kind == kind)
      return &look;
  return nullptr;
}

// The same body when it differs only in wrapping, spacing or case.
wxString BodyKey(wxString text)
{
  text.Replace(L" ", L"");
  text.Replace(L"\n", L"");
  return text.Lower();
}

// GTK takes a label's new font at its next style pass, so the label
// measured now would get the regular face's width: the bold line wrapped
// and its end fell below the label ("Restore was"). The room comes from the
// bold face itself.
void SetHeadline(wxStaticText* head, const wxString& headline)
{
  wxString text = wxControl::EscapeMnemonics(headline);
  text.Replace(L"&", L"&amp;");
  text.Replace(L"<", L"&lt;");
  text.Replace(L">", L"&gt;");
  head->SetLabelMarkup(L"<b>" + text + L"</b>");
}

// Rows a chooser shows before its list scrolls.
constexpr int c_ChooserRows = 10;

// The toolkit's chooser sizes its list from the font alone, which GTK's
// rows outgrow: the last row was cut in half and the scroll bar got less
// than its least height.
void FitListToRows(wxDialog& dialog)
{
  for (wxWindow* child : dialog.GetChildren())
    if (auto* list = wxDynamicCast(child, wxListBox))
      list->SetMinSize(wxSize(list->GetBestSize().GetWidth(), list_rows::HeightForRows(*list, c_ChooserRows)));
  if (wxSizer* sizer = dialog.GetSizer())
    sizer->SetSizeHints(&dialog);
  dialog.Centre(wxBOTH);
}
}  // namespace

CDialogMessage::CDialogMessage(const MessageBoxContext& context, wxWindow* parent, wxWindowID id,
                               const wxString& title, const wxPoint& position, const wxSize& size, long style)
    : wxDialog(parent, id, title, position, size, style | wxSTAY_ON_TOP,
               wxString::Format(L"MessageDialog%i", c_Instances)),
      m_Context(context)
{
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_Panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER);
  m_MessageSizer = new wxBoxSizer(wxVERTICAL);
  m_Panel->SetSizer(m_MessageSizer);
  m_ButtonSizer = new wxBoxSizer(wxHORIZONTAL);
  top->Add(m_Panel, 1, wxALL, 5);
  top->Add(m_ButtonSizer, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
  SetSizer(top);
  Layout();
  top->Fit(this);
  Bind(wxEVT_SHOW, &CDialogMessage::OnShow, this);

  c_Instances++;
  c_MaxInstance = std::max(c_MaxInstance, c_Instances);
}

CDialogMessage::~CDialogMessage()
{
  CConfig* config = m_Context.settings;
  if (config && m_CheckBox && m_CheckBox->IsChecked())
  {
    config->m_DoNotShowDialogs.Set(c_DontShowGroup, m_CheckBox->GetName(), true);
    config->Save(false);
  }
  c_Instances--;
}

void CDialogMessage::Relayout()
{
  m_Panel->Layout();
  m_MessageSizer->Fit(m_Panel);
  Layout();
  Fit();
}

void CDialogMessage::AddMessage(int kind, const wxString& headline, const wxString& text)
{
  // A box that has filled the screen's worth of rows takes nothing more: a
  // calendar that fails every minute must not grow it without end.
  if (GetSize().GetHeight() > c_MaxHeight)
    return;

  const wxString key = BodyKey(text);
  bool renewed = false;
  for (wxSizerItem* row : m_MessageSizer->GetChildren())
  {
    if (!row->IsSizer())
      continue;
    for (wxSizerItem* column : row->GetSizer()->GetChildren())
    {
      if (!column->IsSizer() || column->GetSizer()->GetItemCount() != 2)
        continue;
      auto* head = wxDynamicCast(column->GetSizer()->GetItem(size_t(0))->GetWindow(), wxStaticText);
      auto* body = wxDynamicCast(column->GetSizer()->GetItem(size_t(1))->GetWindow(), wxStaticText);
      if (head && body && BodyKey(body->GetLabelText()) == key)
      {
        SetHeadline(head, headline);
        renewed = true;
      }
    }
  }

  if (!renewed)
  {
    auto* icon = new wxStaticBitmap(m_Panel, wxID_ANY, wxNullBitmap);
    const KindLook* look = FindKind(kind);
    SetTitle((look ? wxGetTranslation(look->word) : wxString()) + L" .:. " +
             m_Context.windows.GetApplicationTitle());
    if (look)
    {
      wxImage image = CImageTools::LoadImageFromResources(look->image);
      if (image.IsOk())
        icon->SetBitmap(wxBitmap(image));
    }
    // Texts from servers and files may hold "&": it is shown, not taken
    // as a mnemonic.
    auto* head = new wxStaticText(m_Panel, wxID_ANY, wxString());
    SetHeadline(head, headline);
    auto* body = new wxStaticText(m_Panel, wxID_ANY, wxString());
    body->SetLabelText(CUtil::WrapText(text, c_WrapWidth));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(head, 0, wxLEFT | wxRIGHT | wxTOP, 5);
    column->Add(body, 0, wxLEFT | wxRIGHT | wxBOTTOM, 5);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(icon, 0, wxALL, 5);
    row->Add(column, 0, 0, 5);
    // Rows go above the spacer and check box, which stay last.
    const size_t rows = m_MessageSizer->GetItemCount() - (m_CheckBox ? 2 : 0);
    m_MessageSizer->Insert(rows, row, 0, 0, 5);
    if (!m_HasRow)
    {
      m_HasRow = true;
      m_FirstKind = kind;
      m_FirstHeadline = headline;
      m_FirstText = text;
    }
  }
  Relayout();
}

void CDialogMessage::AddButton(int id, const wxString& label, bool enabled)
{
  auto* button = new wxButton(this, id, label);
  m_ButtonSizer->Add(button, 0, wxALL, 5);
  button->Enable(enabled);
}

void CDialogMessage::AddDontShowThisAgain(const wxString& key)
{
  CConfig* config = m_Context.settings;
  if (config && config->m_DoNotShowDialogs.Get(c_DontShowGroup, key))
    m_Suppressed = true;
  if (m_CheckBox)
    return;
  m_CheckBox = new wxCheckBox(m_Panel, wxID_ANY, _("Do not show this again"), wxDefaultPosition,
                              wxDefaultSize, 0, wxDefaultValidator, key);
  m_MessageSizer->AddSpacer(10);
  m_MessageSizer->Add(m_CheckBox, 0, wxALIGN_CENTER_HORIZONTAL);
  Relayout();
}

PresentedMessage CDialogMessage::Describe() const
{
  PresentedMessage message;
  message.icon = m_FirstKind;
  message.headline = m_FirstHeadline;
  message.text = m_FirstText;
  message.parent = GetParent();
  for (wxSizerItem* item : m_ButtonSizer->GetChildren())
    if (wxWindow* button = item->GetWindow())
      message.buttons.emplace_back(button->GetId(), button->GetLabel());
  return message;
}

int CDialogMessage::ShowModal()
{
  wxWindow* parent = GetParent();
  if (!parent)
    CentreOnScreen(wxBOTH);
  else if (parent != m_Context.windows.GetCommandWindow())
    CentreOnParent(wxBOTH);
  else if (CConfig* config = m_Context.settings)
  {
    // Keep-size placement: centred when nothing is stored, left alone
    // otherwise; a message box is never resized or maximised.
    DialogPlace place;
    place.position = config->GetDialogPosition(c_PlaceSection, c_PlaceKey);
    place.size = config->GetDialogSize(c_PlaceSection, c_PlaceKey);
    place.maximized = config->m_WindowMaximized.Get(c_PlaceSection, c_PlaceKey);
    CUtil::PlaceDialog(this, place, 0, wxSize(0, 0), true, true);
  }
  SetMinSize(GetSize());

  if (m_Suppressed)
    return wxID_OK;
  int answer = wxID_CANCEL;
  if (CMessagePresenter::Intercept(Describe(), answer))
    return answer;
  window_place::RealizeForShow(*this);
  return wxDialog::ShowModal();
}

void CDialogMessage::OnShow(wxShowEvent& event)
{
  event.Skip();
  if (event.IsShown())
    CallAfter([this] { KeepContentWhole(); });
}

void CDialogMessage::KeepContentWhole()
{
  // The toolkit keeps a window's outer size when it first learns the size
  // of the window manager's frame, and takes the frame out of the content:
  // the first box of a run lost a few pixels of its text.
  const wxSize needed = GetSizer()->GetMinSize();
  const wxSize client = GetClientSize();
  if (client.GetWidth() >= needed.GetWidth() && client.GetHeight() >= needed.GetHeight())
    return;
  SetMinSize(wxDefaultSize);
  SetClientSize(wxSize(std::max(client.GetWidth(), needed.GetWidth()), std::max(client.GetHeight(), needed.GetHeight())));
  SetMinSize(GetSize());
}

void CDialogMessage::OnButton(wxCommandEvent& event)
{
  CConfig* config = m_Context.settings;
  DialogPlace place;
  if (c_RememberPositions && config && CUtil::SaveWindowPosition(this, place))
  {
    config->m_WindowMaximized.Set(c_PlaceSection, c_PlaceKey, place.maximized);
    if (!place.maximized)
    {
      config->SetDialogPosition(c_PlaceSection, c_PlaceKey, place.position);
      config->SetDialogSize(c_PlaceSection, c_PlaceKey, place.size);
    }
    config->Save(true);
  }
  // A modeless box (the control window's) is only hidden, keeping the
  // answer: ending a modal loop that does not run would be an error.
  SetReturnCode(event.GetId());
  EndDialog(event.GetId());
}

void CDialogMessage::OnCharHook(wxKeyEvent& event)
{
  // Every key stops here: Escape and Return do nothing unless a button's
  // letter matches.
  for (wxSizerItem* item : m_ButtonSizer->GetChildren())
  {
    wxWindow* button = item->GetWindow();
    if (!button)
      continue;
    const wxString label = button->GetLabel().Upper();
    const int amp = label.Find(L'&');
    if (amp == wxNOT_FOUND || size_t(amp) + 1 >= label.length())
      continue;
    if (int(label[amp + 1].GetValue()) == event.GetKeyCode())
    {
      wxCommandEvent press(wxEVT_BUTTON, button->GetId());
      press.SetEventObject(button);
      OnButton(press);
      return;
    }
  }
}

int CDialogMessage::Question(wxWindow* parent, const wxString& headline, const wxString& text)
{
  return CMessagePresenter::Question(parent, headline, text);
}

void CDialogMessage::Information(wxWindow* parent, const wxString& headline, const wxString& text)
{
  CMessagePresenter::Information(parent, headline, text);
}

int CDialogMessage::Information2(wxWindow* parent, const wxString& headline, const wxString& text)
{
  return CMessagePresenter::Custom(parent, ICON_INFORMATION, headline, text,
                                   {{wxID_OK, _("&OK")}, {wxID_CANCEL, _("&Cancel")}});
}

void CDialogMessage::Warning(wxWindow* parent, const wxString& headline, const wxString& text)
{
  CMessagePresenter::Warning(parent, headline, text);
}

void CDialogMessage::Error(wxWindow* parent, const wxString& headline, const wxString& text)
{
  CMessagePresenter::Error(parent, headline, text);
}

int CDialogMessage::Custom(wxWindow* parent, int icon, const wxString& headline, const wxString& text,
                           const Buttons& buttons)
{
  return CMessagePresenter::Custom(parent, icon, headline, text, buttons);
}

CDialogMessage* CDialogMessage::Create(const MessageBoxContext& context, wxWindow* parent, int flags,
                                       const wxString& text)
{
  const int feed = text.Find(L'\n');
  const wxString headline = feed == wxNOT_FOUND ? text : text.Left(feed);
  const wxString body = feed == wxNOT_FOUND ? wxString() : text.Mid(feed + 1);

  auto* box = new CDialogMessage(context, parent, wxID_ANY, wxString());
  box->m_Modeless = true;
  if (flags & wxYES)
    box->AddButton(wxID_YES, _("&Yes"));
  if (flags & wxNO)
    box->AddButton(wxID_NO, _("&No"));
  if (flags & wxOK)
    box->AddButton(wxID_OK, _("&OK"));
  if (flags & wxCANCEL)
    box->AddButton(wxID_CANCEL, _("&Cancel"));
  box->AddMessage(flags & 0xC0F00, headline, body);
  return box;
}

int CDialogMessage::Present(const MessageBoxContext& context, const PresentedMessage& message)
{
  if (message.plainStyle)
  {
    // Said before the program's own box can be (no settings yet).
    wxMessageDialog box(message.parent, message.text, message.headline, message.plainStyle | wxCENTRE);
    return box.ShowModal();
  }
  if (!message.choices.empty())
  {
    wxSingleChoiceDialog dialog(message.parent, message.text, message.headline, message.choices);
    FitListToRows(dialog);
    dialog.SetSelection(0);
    return dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : wxNOT_FOUND;
  }

  CDialogMessage box(context, message.parent, wxID_ANY, wxString());
  if (!message.buttons.empty())
  {
    for (const auto& button : message.buttons) box.AddButton(button.first, button.second);
  }
  else if (message.icon == ICON_QUESTION)
  {
    box.AddButton(wxID_YES, _("&Yes"));
    box.AddButton(wxID_NO, _("&No"));
  }
  else
    box.AddButton(wxID_OK, _("&OK"));
  box.AddMessage(message.icon, message.headline, message.text);
  return box.ShowModal();
}

void CDialogMessage::InstallPresenter(const MessageBoxContext& context)
{
  CMessagePresenter::SetPresenter([context](const PresentedMessage& message)
                                  { return Present(context, message); });
}

void CDialogMessage::DestroyWindows()
{
  for (int i = 0; i < c_MaxInstance; i++)
  {
    auto* box = dynamic_cast<CDialogMessage*>(
        wxWindow::FindWindowByName(wxString::Format(L"MessageDialog%i", i)));
    if (!box || !box->IsTopLevel())
      continue;
    if (box->IsModal())
      box->EndModal(wxID_CANCEL);
    else if (box->m_Modeless && !box->IsBeingDeleted() && !wxTheApp->IsScheduledForDestruction(box))
      box->Destroy();
  }
  c_MaxInstance = 0;
}
