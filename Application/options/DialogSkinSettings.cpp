#include "options/DialogSkinSettings.h"

CDialogSkinSettings::CDialogSkinSettings(wxWindow* /*parent*/, const wxString& /*name*/)
{
  // TODO: filled in with the skin settings dialog (window and grids)
}

CDialogSkinSettings::~CDialogSkinSettings()
{
  if (m_OwnsWindowVariables)
  {
    for (Variable* variable : m_WindowVariables) delete variable;
  }
  if (m_OwnsGlobalVariables)
  {
    for (Variable* variable : m_GlobalVariables) delete variable;
  }
}

void CDialogSkinSettings::Initialize(const wxString& /*skin*/, const wxString& /*window*/, int /*instance*/)
{
  // TODO: filled in with the skin settings dialog
}

void CDialogSkinSettings::CreateVariableProperties(CVariableArray& /*variables*/, bool /*global*/)
{
  // TODO: filled in with the skin settings dialog
}

void CDialogSkinSettings::ResolveVariableValues(CVariableArray& /*variables*/, bool /*global*/)
{
  // TODO: filled in with the skin settings dialog
}

void CDialogSkinSettings::OnOK(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the skin settings dialog
}

void CDialogSkinSettings::OnCancel(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the skin settings dialog
}

void CDialogSkinSettings::OnClose(wxCloseEvent& /*event*/)
{
  // TODO: filled in with the skin settings dialog
}

void CDialogSkinSettings::OnActivate(wxActivateEvent& /*event*/)
{
  // TODO: filled in with the skin settings dialog
}

void CDialogSkinSettings::HandleClose()
{
  // TODO: filled in with the skin settings dialog
}

int SortVariables(Variable** /*first*/, Variable** /*second*/)
{
  // TODO: filled in with the skin settings dialog
  return 0;
}
