// CItemListTooltip: the list inside the tooltip window that lays out the
// current tooltip client's entries as rows: each entry's header in the
// skin's header look, its text in the item look. Its size is what the
// tooltip window, which the skin leaves without a size, takes.
// Owned by its window; GUI thread only.
#pragma once

#include "lists/ItemList.h"
#include "lists/PlainTextRows.h"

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
  // Builds the rows from the tooltip window's current client and measures
  // them.
  void Create(bool reload) override;
  // While the window's extent is open (-1), the far edge the rows need,
  // with the room the skin keeps beyond them.
  int CalculateX(int windowWidth, CItem* previous) override;
  int CalculateY(int windowHeight, CItem* previous) override;
  wxRect Draw(wxImage& target, bool all) override;

 private:
  CPlainTextRows m_Rows;
  wxSize m_RowsSize;
};
