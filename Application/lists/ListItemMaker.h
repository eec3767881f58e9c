// CListItemMaker: makes and dresses the tooltip and alarm lists for the XML
// skin reader, which lies a layer below the lists. The application installs
// one for the whole run. GUI thread only.
#pragma once

#include "skin/SkinListItems.h"

class CListItemMaker : public CSkinListItems
{
 public:
  std::unique_ptr<CItem> CreateList(eKind kind, CSkin* skin, CWindowContainer* window) override;
  void SetMaxWidth(CItem& list, int width) override;
  void SetGroupItem(CItem& list, unsigned long slot, std::unique_ptr<CItemGroupItem> row) override;
  void SetSeparator(CItem& list, std::unique_ptr<CItemImage> image, const wxArrayInt& padding) override;
  CAppearanceContainer& GetAppearances(CItem& list) override;
  void SetTooltipList(CWindowTooltip& window, CItem& list) override;
};
