#include "lists/ItemListTooltip.h"

CItemListTooltip::CItemListTooltip(CSkin* skin, CWindowContainer* window) : CItemList(skin, window)
{
  m_GroupItems.resize(ROW_KIND_COUNT);
}

CItemListTooltip::CItemListTooltip(const CItemListTooltip* other) : CItemList(other) {}

CItemListTooltip::~CItemListTooltip() = default;

std::unique_ptr<CItem> CItemListTooltip::Duplicate()
{
  return std::make_unique<CItemListTooltip>(this);
}

void CItemListTooltip::Create(bool reload)
{
  // TODO: filled in with the tooltip list
  CItemList::Create(reload);
}
