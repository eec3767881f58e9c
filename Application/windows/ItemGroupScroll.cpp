#include "windows/ItemGroupScroll.h"

CItemGroupScroll::CItemGroupScroll(CSkin* skin, CWindowContainer* window) : CItemGroup(skin, window)
{
  m_UpdateInterval = 0;
  m_BarMargins.Add(0, 4);
  m_ThumbMargins.Add(0, 4);
}

CItemGroupScroll::CItemGroupScroll(const CItemGroupScroll* other)
    : CItemGroup(other),
      m_ThumbPosition(other->m_ThumbPosition),
      m_PressPosition(other->m_PressPosition),
      m_ContentsWidth(other->m_ContentsWidth),
      m_ContentsHeight(other->m_ContentsHeight),
      m_ThumbRect(other->m_ThumbRect),
      m_BarWidth(other->m_BarWidth),
      m_BarElement(other->m_BarElement),
      m_BarMargins(other->m_BarMargins),
      m_BarScaling(other->m_BarScaling),
      m_ThumbElement(other->m_ThumbElement),
      m_ThumbMargins(other->m_ThumbMargins),
      m_ThumbScaling(other->m_ThumbScaling),
      m_ThumbState(other->m_ThumbState),
      m_PressPoint(other->m_PressPoint),
      m_Dragging(other->m_Dragging),
      m_ShowAlways(other->m_ShowAlways),
      m_ShrinkToFit(other->m_ShrinkToFit)
{
}

CItemGroupScroll::~CItemGroupScroll() = default;

std::unique_ptr<CItem> CItemGroupScroll::Duplicate()
{
  return std::make_unique<CItemGroupScroll>(this);
}

int CItemGroupScroll::CalculateX(int windowWidth, CItem* previous)
{
  // TODO: filled in with the scrolling group
  return CItemGroup::CalculateX(windowWidth, previous);
}

int CItemGroupScroll::CalculateY(int windowHeight, CItem* previous)
{
  // TODO: filled in with the scrolling group
  return CItemGroup::CalculateY(windowHeight, previous);
}

void CItemGroupScroll::Initialize(const wxSize& windowSize)
{
  // TODO: filled in with the scrolling group
  CItemGroup::Initialize(windowSize);
}

TooltipClient* CItemGroupScroll::GetToolTip(const wxPoint& /*point*/)
{
  // TODO: filled in with the scrolling group
  return nullptr;
}

wxRect CItemGroupScroll::Draw(wxImage& /*target*/, bool /*all*/)
{
  // TODO: filled in with the scrolling group
  return wxRect();
}

eEventResult CItemGroupScroll::OnMouseMove(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the scrolling group
  return EVENT_NOT_HANDLED;
}

eEventResult CItemGroupScroll::OnLeftDown(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the scrolling group
  return EVENT_NOT_HANDLED;
}

eEventResult CItemGroupScroll::OnLeftUp(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the scrolling group
  return EVENT_NOT_HANDLED;
}

eEventResult CItemGroupScroll::OnLeftDoubleClick(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the scrolling group
  return EVENT_NOT_HANDLED;
}

eEventResult CItemGroupScroll::OnMouseWheel(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the scrolling group
  return EVENT_NOT_HANDLED;
}

wxMenu* CItemGroupScroll::GetContextMenu(const wxPoint& /*point*/, wxString& /*title*/)
{
  // TODO: filled in with the scrolling group
  return nullptr;
}

void CItemGroupScroll::Set(const wxString& key, const wxString& value)
{
  // TODO: filled in with the scrolling group
  CItemGroup::Set(key, value);
}

wxString CItemGroupScroll::Get(const wxString& key)
{
  // TODO: filled in with the scrolling group
  return CItemGroup::Get(key);
}

void CItemGroupScroll::SetScrollOffset(int /*offset*/, bool /*save*/)
{
  // TODO: filled in with the scrolling group
}

int CItemGroupScroll::CalculateContentsSize(const wxSize& /*size*/)
{
  // TODO: filled in with the scrolling group
  return 0;
}

void CItemGroupScroll::GetImages(wxImage*& bar, wxImage*& thumb)
{
  // TODO: filled in with the scrolling group
  bar = nullptr;
  thumb = nullptr;
}
