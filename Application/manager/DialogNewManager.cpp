#include "manager/DialogNewManager.h"

#include "handlers/CalendarHandler.h"

CDialogNewManager::CDialogNewManager()
{
  // TODO: filled in with the manager window (resource, list, toolbar)
}

CDialogNewManager::~CDialogNewManager() = default;

void CDialogNewManager::CreateMenu()
{
  // TODO: filled in with the manager window
}

void CDialogNewManager::CreateToolbar(wxWindow* /*panel*/)
{
  // TODO: filled in with the manager window
}

wxWindow* CDialogNewManager::CreateSearch(wxPanel* /*panel*/)
{
  // TODO: filled in with the manager window
  return nullptr;
}

void CDialogNewManager::RefreshList(bool /*keepState*/)
{
  // TODO: filled in with the manager window
}

void CDialogNewManager::ToggleToolbutton(int /*id*/)
{
  // TODO: filled in with the manager window
}

void CDialogNewManager::SetSortButtonTitle()
{
  // TODO: filled in with the manager window
}

void CDialogNewManager::UpdateToolbuttonStatus()
{
  // TODO: filled in with the manager window
}

void CDialogNewManager::UpdateDetails(unsigned long /*total*/, unsigned long /*selected*/)
{
  // TODO: filled in with the manager window
}

void CDialogNewManager::OnMenuShowDescriptions(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the manager window
}

void CDialogNewManager::OnRefreshList(wxCommandEvent& /*event*/)
{
  RefreshList(true);
}

void CDialogNewManager::OnClose(wxCloseEvent& /*event*/)
{
  // TODO: filled in with the manager window
}
