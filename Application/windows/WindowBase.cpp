#include "windows/WindowBase.h"

#include <wx/menu.h>

#include "skin/Skin.h"

wxDEFINE_EVENT(wxEVT_DELAYED_REDRAW, wxCommandEvent);

CWindowBase::CWindowBase(const wxString& name, CSkin* skin)
    : m_Name(name), m_Skin(skin), m_Cursor(wxCURSOR_ARROW), m_Impl(this)
{
  // TODO: filled in with the window base (settings, timer bindings)
}

CWindowBase::~CWindowBase() = default;

void CWindowBase::Create()
{
  // TODO: filled in with the window base
}

void CWindowBase::SetSize(const wxSize& size)
{
  // TODO: filled in with the window base
  m_Size = size;
}

wxString CWindowBase::GetSkinName() const
{
  return m_Skin ? m_Skin->GetSkinName() : wxString();
}

wxPoint CWindowBase::GetPosition() const
{
  return m_Position;
}

void CWindowBase::Move(wxPoint point, bool keepPlatformPosition)
{
  const wxPoint placed = m_Impl.Move(point);
  m_Position = keepPlatformPosition ? placed : point;
}

void CWindowBase::Centre(int /*direction*/)
{
  // TODO: filled in with the window base
}

bool CWindowBase::PopupMenu(wxMenu* /*menu*/, int /*x*/, int /*y*/)
{
  // TODO: filled in with the window base
  return false;
}

void CWindowBase::SetTransparency(wxImage& /*image*/)
{
  // TODO: filled in with the window base
}

void CWindowBase::ShowWindow(bool /*bringToFront*/)
{
  // TODO: filled in with the window base
}

void CWindowBase::HideWindow(bool /*immediately*/)
{
  // TODO: filled in with the window base
}

void CWindowBase::SetCursor(const wxStockCursor& /*cursor*/)
{
  // TODO: filled in with the window base
}

void CWindowBase::ApplyCursor()
{
  // TODO: filled in with the window base
}

void CWindowBase::KeepAbove(CWindowBase* /*other*/)
{
  // TODO: filled in with the window base
}

void CWindowBase::StartMouseHoldTimer(Action* /*action*/)
{
  // TODO: filled in with the window base
}

void CWindowBase::StopMouseHoldTimer()
{
  // TODO: filled in with the window base
}

void CWindowBase::OnMouseEnter(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the window base
}

void CWindowBase::OnMouseLeave(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the window base
}

void CWindowBase::OnDelayedRedraw(wxCommandEvent& /*event*/)
{
  // TODO: filled in with the window base
}

void CWindowBase::OnFadeTimer(wxTimerEvent& /*event*/)
{
  // TODO: filled in with the window base
}

void CWindowBase::OnFadeStartTimer(wxTimerEvent& /*event*/)
{
  // TODO: filled in with the window base
}

void CWindowBase::OnClickThroughTimer(wxTimerEvent& /*event*/)
{
  // TODO: filled in with the window base
}

void CWindowBase::OnMousePositionTimer(wxTimerEvent& /*event*/)
{
  // TODO: filled in with the window base
}

void CWindowBase::OnButtonHoldTimer(wxTimerEvent& /*event*/)
{
  // TODO: filled in with the window base
}
