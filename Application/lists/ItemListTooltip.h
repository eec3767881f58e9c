// CItemListTooltip: the list inside the tooltip window that lays out the
// current tooltip client's entries as rows.
// Owned by its window; GUI thread only.
#pragma once

#include "lists/ItemList.h"

class CItemListTooltip : public CItemList
{
 public:
  enum
  {
    ROW_KIND_COUNT = 2
  };

  CItemListTooltip(CSkin* skin, CWindowContainer* window);
  explicit CItemListTooltip(const CItemListTooltip* other);
  ~CItemListTooltip() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Builds the rows, then lays them out.
  void Create(bool reload) override;
};
