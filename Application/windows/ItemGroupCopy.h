// CItemGroupCopy: a group that shows the items declared inside it repeated
// in a grid of "xcount" columns by "ycount" rows; the declared items are
// templates, the children are the copies made at each Create. Owned by its
// window or group; GUI thread only.
#pragma once

#include "windows/ItemGroup.h"

class CItemGroupCopy : public CItemGroup
{
 public:
  CItemGroupCopy(CSkin* skin, CWindowContainer* window);
  explicit CItemGroupCopy(const CItemGroupCopy* other);
  ~CItemGroupCopy() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Replaces the children by fresh copies of the templates.
  void Create(bool reload) override;
  // Keys "xcount" and "ycount".
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;
  // Adds a template, not a child.
  void AddItem(std::unique_ptr<CItem> item) override;
  // The template handed back to the caller; null when it is none.
  std::unique_ptr<CItem> RemoveItem(CItem* item);

  std::vector<std::unique_ptr<CItem>> m_Templates;  // never drawn themselves
  int m_XCount = 1;                                 // as evaluated at the last Create
  int m_YCount = 1;
  wxString m_XCountText = "1";  // kept unevaluated
  wxString m_YCountText = "1";

 private:
  // Holds the evaluated counts to a grid the window can still hold; logged.
  void LimitGrid();
};
