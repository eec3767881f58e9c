// CItemMonth: shows the name of a month (drawn with a text element, or one
// picture per month from a bitmap element); the wheel over it moves the
// displayed month. Owned by its window or group; GUI thread only.
#pragma once

#include "skin/AppearanceItem.h"
#include "windows/Item.h"

class CElement;

class CItemMonth : public CItem
{
 public:
  CItemMonth(CSkin* skin, CWindowContainer* window);
  explicit CItemMonth(const CItemMonth* other);
  ~CItemMonth() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Reads nothing of the store.
  bool ShowsChange(const CStoreChange& /*change*/) const override { return false; }
  void Create(bool reload) override;
  wxRect Draw(wxImage& target, bool all) override;
  // Moves the displayed month; returns EVENT_REDRAW_MONTH.
  eEventResult OnMouseWheel(wxMouseEvent& event) override;
  bool RedrawOnMonthChange() override;
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;

  AppearanceItem m_Appearance;
  wxString m_ShowMonth;       // "showmonth" as set
  int m_MonthNumber = 0;      // parsed at Create
  bool m_Absolute = false;    // a month of the displayed year
  bool m_Abbreviate = false;  // short month name

 private:
  CElement* FindElement() const;
};
