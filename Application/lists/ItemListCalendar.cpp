#include "lists/ItemListCalendar.h"

CItemListCalendar::CItemListCalendar(CSkin* skin, CWindowContainer* window) : CItemList(skin, window)
{
  m_GroupItems.resize(ROW_KIND_COUNT);
}

CItemListCalendar::CItemListCalendar(const CItemListCalendar* other) : CItemList(other) {}

CItemListCalendar::~CItemListCalendar() = default;

std::unique_ptr<CItem> CItemListCalendar::Duplicate()
{
  return std::make_unique<CItemListCalendar>(this);
}

void CItemListCalendar::Create(bool reload)
{
  // TODO: filled in with the calendar list
  CItemList::Create(reload);
}
