#include "windows/WindowManager.h"

#include <wx/fileconf.h>

CWindowManager::CWindowManager()
{
  // TODO: filled in with the window manager (timer binding, screen size)
}

CWindowManager::~CWindowManager() = default;

void CWindowManager::Clear()
{
  // TODO: filled in with the window manager
}

void CWindowManager::Reload()
{
  // TODO: filled in with the window manager
}

void CWindowManager::UpdateScreenSize()
{
  // TODO: filled in with the window manager
}

void CWindowManager::OnTimer(wxTimerEvent& /*event*/)
{
  // TODO: filled in with the window manager
}

wxString CWindowManager::GetGroup(const wxString& /*skin*/, const wxString& /*window*/)
{
  // TODO: filled in with the window manager
  return m_ScreenGroup;
}

wxRect CWindowManager::FindRect(const wxString& /*group*/, const wxString& /*key*/, bool /*nearest*/)
{
  // TODO: filled in with the window manager
  return wxRect(-1, -1, -1, -1);
}

int CWindowManager::FindEdge(const wxString& /*group*/, const wxString& /*key*/)
{
  // TODO: filled in with the window manager
  return 0;
}

wxString CWindowManager::FindLink(const wxString& /*group*/, const wxString& /*key*/)
{
  // TODO: filled in with the window manager
  return wxString();
}

void CWindowManager::UpdateRect(const wxString& /*group*/, const wxString& /*key*/, const wxRect& /*rect*/)
{
  // TODO: filled in with the window manager
}

void CWindowManager::UpdateEdge(const wxString& /*group*/, const wxString& /*key*/, int /*edge*/)
{
  // TODO: filled in with the window manager
}

void CWindowManager::UpdateLink(const wxString& /*group*/, const wxString& /*key*/, const wxString& /*link*/)
{
  // TODO: filled in with the window manager
}

bool CWindowManager::HasValue(const wxString& /*skin*/, const wxString& /*window*/)
{
  // TODO: filled in with the window manager
  return false;
}

wxPoint CWindowManager::GetPosition(const wxString& /*skin*/, const wxString& /*window*/)
{
  // TODO: filled in with the window manager
  return wxPoint(-1, -1);
}

wxSize CWindowManager::GetSize(const wxString& /*skin*/, const wxString& /*window*/)
{
  // TODO: filled in with the window manager
  return wxSize(-1, -1);
}

int CWindowManager::GetEdge(const wxString& /*skin*/, const wxString& /*window*/)
{
  // TODO: filled in with the window manager
  return 0;
}

wxString CWindowManager::GetLink(const wxString& /*skin*/, const wxString& /*window*/)
{
  // TODO: filled in with the window manager
  return wxString();
}

void CWindowManager::SetPosition(const wxString& /*skin*/, const wxString& /*window*/,
                                 const wxPoint& /*position*/)
{
  // TODO: filled in with the window manager
}

void CWindowManager::SetSize(const wxString& /*skin*/, const wxString& /*window*/, const wxSize& /*size*/)
{
  // TODO: filled in with the window manager
}

void CWindowManager::SetEdge(const wxString& /*skin*/, const wxString& /*window*/, int /*edge*/)
{
  // TODO: filled in with the window manager
}

void CWindowManager::SetLink(const wxString& /*skin*/, const wxString& /*window*/, const wxString& /*link*/)
{
  // TODO: filled in with the window manager
}

void CWindowManager::UpdateWindowLinks()
{
  // TODO: filled in with the window manager
}

CWindowContainer* CWindowManager::GetLinkedWindow(CWindowArray& /*windows*/, CWindowContainer* /*window*/)
{
  // TODO: filled in with the window manager
  return nullptr;
}
