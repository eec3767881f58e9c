#include "options/DialogOptions.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include "options/DialogSkinSettings.h"
#include "options/TreeData.h"

// Temporary frame: the Calendars page alone above its two buttons, until
// the dialog's own frame replaces it.
CDialogOptions::CDialogOptions(const OptionsContext& context)
    : wxDialog(nullptr, 0, wxString(), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, c_WindowName),
      m_Context(context)
{
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(CreateCalendarsPanel(), 1, wxEXPAND | wxALL, 5);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  auto* resetOffline = new wxButton(this, 128, _("Reset offline copy"));
  auto* authenticate = new wxButton(this, 129, _("Authenticate"));
  resetOffline->Hide();
  authenticate->Hide();
  buttons->Add(resetOffline, 0, wxRIGHT, 5);
  buttons->Add(authenticate, 0);
  top->Add(buttons, 0, wxALL, 10);
  SetSizerAndFit(top);
  SetMinSize(wxSize(650, 610));
}

CDialogOptions::~CDialogOptions()
{
  ReleaseCalendars();
  for (Variable* variable : m_Variables) delete variable;
}

bool CDialogOptions::Destroy()
{
  ReleaseCalendars();
  return wxDialog::Destroy();
}

void CDialogOptions::HandleClose()
{
  // TODO: filled in with the options dialog
}

wxWindow* CDialogOptions::CreateGeneralPanel()
{
  // TODO: filled in with the options dialog
  return nullptr;
}

wxWindow* CDialogOptions::CreateSkinsPanel()
{
  // TODO: filled in with the options dialog
  return nullptr;
}

wxWindow* CDialogOptions::CreateAdvancedPanel()
{
  // TODO: filled in with the options dialog
  return nullptr;
}

wxWindow* CDialogOptions::CreateSearch(wxPanel* /*parent*/)
{
  // TODO: filled in with the options dialog
  return nullptr;
}

void CDialogOptions::UpdateControls()
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::FillTreeData(CTreeData* /*data*/, const wxString& /*skin*/, const wxString& /*window*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::WriteSkinSettings(CTreeData* /*data*/, const wxString& /*skin*/,
                                       const wxString& /*window*/)
{
  // TODO: filled in with the options dialog
}

CVariableArray CDialogOptions::GetVariables(SkinInfo* /*info*/, const wxString& /*skin*/,
                                            const wxString& /*window*/, bool /*defaults*/)
{
  // TODO: filled in with the options dialog
  return CVariableArray();
}

CVariableArray CDialogOptions::GetVariables(const wxString& /*skin*/, const wxString& /*window*/,
                                            bool /*defaults*/)
{
  // TODO: filled in with the options dialog
  return CVariableArray();
}

bool CDialogOptions::HasItem(wxString /*skin*/, wxString /*window*/, bool /*events*/)
{
  // TODO: filled in with the options dialog
  return false;
}

bool CDialogOptions::HasItemRecursive(CItemArray& /*items*/, bool /*events*/)
{
  // TODO: filled in with the options dialog
  return false;
}

CStringMap CDialogOptions::GetActions(const wxString& /*skin*/, const wxString& /*window*/)
{
  // TODO: filled in with the options dialog
  return CStringMap();
}

CDialogSkinSettings* CDialogOptions::ShowSkinSettings(wxWindow* /*parent*/, wxString /*name*/,
                                                      CTreeData* /*data*/, CVariableArray /*globals*/,
                                                      int /*sections*/, bool /*owner*/)
{
  // TODO: filled in with the options dialog
  return nullptr;
}

void CDialogOptions::OnChangePanel(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnOK(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnCancel(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnClose(wxCloseEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnActivate(wxActivateEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnHelp(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnResetSettings(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnGeneralCategories(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnGeneralAddYears(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::UpdateControlsScrollHandler(wxScrollEvent& /*event*/)
{
  UpdateControls();
}

void CDialogOptions::UpdateControlsHandler(wxCommandEvent& /*event*/)
{
  UpdateControls();
}

void CDialogOptions::UpdateControlsListHandler(wxListEvent& /*event*/)
{
  UpdateControls();
}

void CDialogOptions::OnSkinsAdvanced(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnSkinsSettings(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnSkinsCategories(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnSkinsRight(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnSkinsLeft(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnSkinsSelectionChanged(wxTreeEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnSkinsActiveDoubleClick(wxTreeEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnSkinsAvailableDoubleClick(wxTreeEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnSkinsAvailableContextMenu(wxTreeEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnSkinLinkClicked(wxHtmlLinkEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnDeleteSkin(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnOpenContainingFolder(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnHotkeysSet(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnHotkeysAdd(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnHotkeysRemove(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnSearchText(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}

void CDialogOptions::OnClearSearch(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the options dialog
}
