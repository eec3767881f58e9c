// CItemListTooltip: the list inside the tooltip window that lays out the
// current tooltip's entries as rows: a skin window's tooltip as a header
// and a body per entry, the status item's tooltip as today's events under
// one heading. Its size is what the tooltip window, which the skin leaves
// without a size, takes. Owned by its window; GUI thread only.
#pragma once

#include "lists/ItemList.h"

class CItemListTooltip : public CItemList
{
 public:
  enum
  {
    ROW_KIND_COUNT = 2
  };
  // Row kinds: template slots and appearance indexes.
  enum eRowKind
  {
    ROW_HEADER = 0,
    ROW_ITEM = 1
  };

  CItemListTooltip(CSkin* skin, CWindowContainer* window);
  explicit CItemListTooltip(const CItemListTooltip* other);
  ~CItemListTooltip() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Builds the rows from the tooltip window's current tooltip, then lays
  // them out.
  void Create(bool reload) override;
  // The rows of a tooltip get no tooltips of their own.
  void AddTooltips() override {}
  // "header." and "item." appearance keys; the rest goes to the list base.

 protected:
  const std::vector<KindPrefix>& KindPrefixes() const override;
};
