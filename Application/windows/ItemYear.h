// CItemYear: shows the year of the displayed month (or of a month counted
// from it) as a number drawn with a text element. Owned by its window or
// group; GUI thread only.
#pragma once

#include "skin/AppearanceItem.h"
#include "windows/Item.h"

class CElement;

class CItemYear : public CItem
{
 public:
  CItemYear(CSkin* skin, CWindowContainer* window);
  explicit CItemYear(const CItemYear* other);
  ~CItemYear() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Reads nothing of the store.
  bool ShowsChange(const CStoreChange& /*change*/) const override { return false; }
  void Create(bool reload) override;
  wxRect Draw(wxImage& target, bool all) override;
  bool RedrawOnMonthChange() override;
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;

  AppearanceItem m_Appearance;
  wxString m_ShowMonth;
  int m_MonthNumber = 0;
  bool m_Absolute = false;

 private:
  CElement* FindElement() const;
};
