#include "windows/ItemGroup.h"

CItemGroup::CItemGroup(CSkin* skin, CWindowContainer* window) : CItem(skin, window) {}

CItemGroup::CItemGroup(const CItemGroup* other) : CItem(other)
{
  // TODO: filled in with the group item (layer state)
  for (const auto& child : other->m_Children)
  {
    std::unique_ptr<CItem> copy = child->Duplicate();
    copy->m_Parent = this;
    copy->SetLayer(&m_OwnLayer);
    m_Children.push_back(std::move(copy));
  }
}

CItemGroup::~CItemGroup()
{
  DeleteAllItems();
}

std::unique_ptr<CItem> CItemGroup::Duplicate()
{
  return std::make_unique<CItemGroup>(this);
}

void CItemGroup::Create(bool reload)
{
  // TODO: filled in with the group item
  CItem::Create(reload);
}

int CItemGroup::CalculateWidth()
{
  // TODO: filled in with the group item
  return CItem::CalculateWidth();
}

int CItemGroup::CalculateHeight()
{
  // TODO: filled in with the group item
  return CItem::CalculateHeight();
}

int CItemGroup::CalculateX(int windowWidth, CItem* previous)
{
  // TODO: filled in with the group item
  return CItem::CalculateX(windowWidth, previous);
}

int CItemGroup::CalculateY(int windowHeight, CItem* previous)
{
  // TODO: filled in with the group item
  return CItem::CalculateY(windowHeight, previous);
}

void CItemGroup::Initialize(const wxSize& windowSize)
{
  // TODO: filled in with the group item
  CItem::Initialize(windowSize);
}

void CItemGroup::AddTooltips()
{
  for (const auto& child : m_Children) child->AddTooltips();
}

void CItemGroup::ClearTooltips()
{
  for (const auto& child : m_Children) child->ClearTooltips();
}

TooltipClient* CItemGroup::GetToolTip(const wxPoint& /*point*/)
{
  // TODO: filled in with the group item
  return nullptr;
}

wxRect CItemGroup::Draw(wxImage& /*target*/, bool /*all*/)
{
  // TODO: filled in with the group item
  return wxRect();
}

eEventResult CItemGroup::OnMouseMove(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the group item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemGroup::OnLeftDown(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the group item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemGroup::OnLeftUp(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the group item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemGroup::OnLeftDoubleClick(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the group item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemGroup::OnRightDown(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the group item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemGroup::OnRightUp(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the group item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemGroup::OnMouseWheel(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the group item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemGroup::OnKeyUp(wxKeyEvent& /*event*/)
{
  // TODO: filled in with the group item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemGroup::OnTimer()
{
  // TODO: filled in with the group item
  return EVENT_NOT_HANDLED;
}

wxMenu* CItemGroup::GetContextMenu(const wxPoint& /*point*/, wxString& /*title*/)
{
  // TODO: filled in with the group item
  return nullptr;
}

void CItemGroup::SetWindow(CWindowContainer* window)
{
  CItem::SetWindow(window);
  for (const auto& child : m_Children) child->SetWindow(window);
}

CItem* CItemGroup::FindID(const wxString& id)
{
  if (id == m_ID)
    return this;
  for (const auto& child : m_Children)
  {
    if (CItem* found = child->FindID(id))
      return found;
  }
  return nullptr;
}

int CItemGroup::GetSmartHideStatus()
{
  // TODO: filled in with the group item
  return SMART_HIDE_NO_OPINION;
}

void CItemGroup::AddStandardTooltip()
{
  for (const auto& child : m_Children) child->AddStandardTooltip();
}

bool CItemGroup::RedrawOnMonthChange()
{
  // TODO: filled in with the group item
  return false;
}

void CItemGroup::AddItem(std::unique_ptr<CItem> item)
{
  // TODO: filled in with the group item (layers, dirty marks)
  item->m_Parent = this;
  item->SetLayer(&m_OwnLayer);
  m_OwnLayer.items.Add(item.get());
  m_Children.push_back(std::move(item));
}

std::unique_ptr<CItem> CItemGroup::RemoveItem(CItem* /*item*/)
{
  // TODO: filled in with the group item
  return nullptr;
}

void CItemGroup::DeleteAllItems()
{
  // The layer list is rebuilt at every layout, so a child need not be in it.
  m_OwnLayer.items.Clear();
  m_Children.clear();
}
