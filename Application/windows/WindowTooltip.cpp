#include "windows/WindowTooltip.h"

#include "config/Config.h"
#include "util/Util.h"
#include "windows/FittedText.h"
#include "windows/ItemImage.h"

CWindowTooltip::CWindowTooltip(CSkin* skin) : CWindowContainer("Tooltip", skin)
{
  // TODO: filled in with the tooltip window (timers, settings)
  m_TextMargins.Add(0, 4);
}

CWindowTooltip::~CWindowTooltip() = default;

void CWindowTooltip::SetOffset(wxPoint offset)
{
  const CConfig* config = CConfig::Current();
  const int scale = config ? config->m_WindowScale.Get(GetSkinName(), m_Name) : 100;
  m_Offset = CUtil::GetScaledPosition(offset, scale, false);
}

void CWindowTooltip::SetTooltipBackground(std::unique_ptr<CItemImage> image)
{
  if (m_Background || !image)
    return;
  m_Background = image.get();
  // The first frame is the placement right of and below the pointer.
  m_Background->m_Frame = 1;
  m_BackgroundMargins = m_Background->m_Margins;
  m_Items.insert(m_Items.begin(), std::move(image));
}

void CWindowTooltip::SetTooltipList(CItemListTooltip* list)
{
  if (!m_TooltipList)
    m_TooltipList = list;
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
