// CListItemMaker: makes and dresses the lists and the calendar item for the
// skin readers, which lie a layer below them. The application installs one
// for the whole run. GUI thread only.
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
  void SetEmptyText(CItem& list, const wxString& text) override;
  void SetTodayOnly(CItem& list) override;
  void ShowTodoTodayOnly(CItem& list) override;
  void SetMultiline(CItem& list, bool multiline) override;
  void SetSubtaskIndent(CItem& list, int indent) override;
  void SetProgressImage(CItem& list, std::unique_ptr<CItemImage> image) override;
};
