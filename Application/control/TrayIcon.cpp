#include "control/TrayIcon.h"

#include <wx/menu.h>

CTrayIcon::CTrayIcon()
{
  // TODO: filled in with the status item (event bindings, timer)
}

CTrayIcon::~CTrayIcon()
{
  // TODO: filled in with the status item (stops the animation)
}

bool CTrayIcon::RemoveIcon()
{
  // TODO: filled in with the status item
  return wxTaskBarIcon::RemoveIcon();
}

void CTrayIcon::Initialize(CSkin* skin)
{
  // TODO: filled in with the status item (overlays)
  m_Skin = skin;
}

void CTrayIcon::UpdateIcon(bool /*rebuild*/)
{
  // TODO: filled in with the status item
}

void CTrayIcon::UpdateIcon(int /*number*/, bool /*rebuild*/)
{
  // TODO: filled in with the status item
}

void CTrayIcon::SetStatus(int /*status*/, wxString /*calendarId*/)
{
  // TODO: filled in with the status item
}

wxPoint CTrayIcon::GetIconPos()
{
  // TODO: filled in with the status item
  return wxPoint(-1, -1);
}

wxString CTrayIcon::GetIconText()
{
  // TODO: filled in with the status item
  return wxString();
}

wxImage CTrayIcon::CreateTrayImage()
{
  // TODO: filled in with the status item
  return wxImage();
}

void CTrayIcon::OnMouseMove(wxTaskBarIconEvent& /*event*/)
{
  // TODO: filled in with the status item
}

void CTrayIcon::OnLeftDown(wxTaskBarIconEvent& /*event*/)
{
  // TODO: filled in with the status item
}

void CTrayIcon::OnRightDown(wxTaskBarIconEvent& /*event*/)
{
  // TODO: filled in with the status item
}

void CTrayIcon::OnLeftDblClick(wxTaskBarIconEvent& /*event*/)
{
  // TODO: filled in with the status item
}

void CTrayIcon::OnRightDblClick(wxTaskBarIconEvent& /*event*/)
{
  // TODO: filled in with the status item
}

void CTrayIcon::OnCommand(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the status item
}

void CTrayIcon::OnTimer(wxTimerEvent& /*event*/)
{
  // TODO: filled in with the status item
}

wxMenu* CTrayIcon::CreatePopupMenu()
{
  // TODO: filled in with the status item
  return nullptr;
}
