// CItemListGeneral: a list whose rows a skin script fills.
// Owned by its window; GUI thread only.
#pragma once

#include <memory>

#include "lists/ItemList.h"
#include "windows/ItemImage.h"

class CItemListGeneral : public CItemList
{
 public:
  enum
  {
    ROW_KIND_COUNT = 3
  };

  CItemListGeneral(CSkin* skin, CWindowContainer* window);
  explicit CItemListGeneral(const CItemListGeneral* other);
  ~CItemListGeneral() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Builds the rows, then lays them out.
  void Create(bool reload) override;
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;

  // Replaces the previous one.
  void SetProgressImage(std::unique_ptr<CItemImage> image);

  bool m_Multiline = true;  // "multiline"
  std::unique_ptr<CItemImage> m_ProgressImage;
};
