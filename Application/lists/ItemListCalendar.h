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
  // Row kinds: template slots and appearance indexes.
  enum eRowKind
  {
    ROW_ACTIVE = 0,
    ROW_INACTIVE = 1
  };

  CItemListCalendar(CSkin* skin, CWindowContainer* window);
  explicit CItemListCalendar(const CItemListCalendar* other);
  ~CItemListCalendar() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Builds a row per configured calendar the window shows, in the order of
  // the settings, then lays them out.
  void Create(bool reload) override;
  // It lists calendars, not their items; a calendar that comes or goes
  // changes everything.
  bool ShowsChange(const CStoreChange& change) const override { return change.everything; }
  // "active." and "inactive." appearance keys; the rest goes to the list
  // base.

 protected:
  const std::vector<KindPrefix>& KindPrefixes() const override;
};
