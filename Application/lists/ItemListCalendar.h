// CItemListCalendar: the list of the configured calendars by name, one
// template for calendars switched on and one for those switched off.
// Owned by its window; GUI thread only.
#pragma once

#include "lists/ItemList.h"

class CItemListCalendar : public CItemList
{
 public:
  enum
  {
    ROW_KIND_COUNT = 2
  };

  CItemListCalendar(CSkin* skin, CWindowContainer* window);
  explicit CItemListCalendar(const CItemListCalendar* other);
  ~CItemListCalendar() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Builds the rows, then lays them out.
  void Create(bool reload) override;
};
