#include "windows/WindowTooltip.h"

#include "windows/FittedText.h"

CWindowTooltip::CWindowTooltip(CSkin* skin) : CWindowContainer("Tooltip", skin)
{
  // TODO: filled in with the tooltip window (timers, settings)
  m_TextMargins.Add(0, 4);
}

CWindowTooltip::~CWindowTooltip() = default;

void CWindowTooltip::SetOffset(wxPoint /*offset*/)
{
  // TODO: filled in with the tooltip window
}

void CWindowTooltip::SetTooltipBackground(CItemImage* /*image*/)
{
  // TODO: filled in with the tooltip window
}

void CWindowTooltip::SetTooltipList(CItemListTooltip* /*list*/)
{
  // TODO: filled in with the tooltip window
}

void CWindowTooltip::DisableTooltip()
{
  // TODO: filled in with the tooltip window
}

void CWindowTooltip::EnableTooltip(bool /*reset*/)
{
  // TODO: filled in with the tooltip window
}

void CWindowTooltip::StopTooltipTimer()
{
  // TODO: filled in with the tooltip window
}

void CWindowTooltip::MouseMove(CWindowContainer* /*window*/, wxMouseEvent& /*event*/)
{
  // TODO: filled in with the tooltip window
}

void CWindowTooltip::ShowTooltip(wxPoint /*anchor*/)
{
  // TODO: filled in with the tooltip window
}

void CWindowTooltip::ShowTrayTooltip(wxPoint /*point*/, int /*milliseconds*/)
{
  // TODO: filled in with the tooltip window
}

void CWindowTooltip::SetTrayTooltip(std::unique_ptr<TooltipClient> client)
{
  m_TrayClient = std::move(client);
}

std::unique_ptr<TooltipClient> CWindowTooltip::CreateTooltip(CComponentArray& /*components*/,
                                                             CWindowContainer* /*window*/, const wxRect& /*rect*/,
                                                             const wxDateTime& /*date*/)
{
  // TODO: filled in with the tooltip contents
  return nullptr;
}

wxString CWindowTooltip::AddCategoriesText(icalcomponent* /*component*/)
{
  // TODO: filled in with the tooltip contents
  return wxString();
}

wxString CWindowTooltip::AddRecurrencyText(icalcomponent* /*component*/)
{
  // TODO: filled in with the tooltip contents
  return wxString();
}

void CWindowTooltip::OnLeftDown(wxMouseEvent& /*event*/) {}           // TODO: tooltip window
void CWindowTooltip::OnLeftUp(wxMouseEvent& /*event*/) {}             // TODO: tooltip window
void CWindowTooltip::ForwardMouseEvent(wxMouseEvent& /*event*/) {}    // TODO: tooltip window
void CWindowTooltip::OnMouseMove(wxMouseEvent& /*event*/) {}          // TODO: tooltip window
void CWindowTooltip::OnTimer(wxTimerEvent& /*event*/) {}              // TODO: tooltip window
void CWindowTooltip::OnContextMenu(wxContextMenuEvent& /*event*/) {}  // TODO: tooltip window

void CWindowTooltip::OnMouseLeave(wxMouseEvent& /*event*/)
{
  // The tooltip keeps itself open while the mouse is over it.
}

void CWindowTooltip::OnMove(wxMoveEvent& /*event*/)
{
  // The tooltip's position is never stored.
}
