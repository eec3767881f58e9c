// CItemListAlarm: the list of the due alarms of the alarm window: a header
// row with the date words and the time left, and an item row per alarm.
// Owned by its window; GUI thread only.
#pragma once

#include "lists/ItemList.h"

class CItemListAlarm : public CItemList
{
 public:
  enum
  {
    ROW_KIND_COUNT = 2
  };

  CItemListAlarm(CSkin* skin, CWindowContainer* window);
  explicit CItemListAlarm(const CItemListAlarm* other);
  ~CItemListAlarm() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Builds the rows, then lays them out.
  void Create(bool reload) override;
  wxMenu* GetContextMenu(const wxPoint& point, wxString& title) override;
  eEventResult OnLeftDoubleClick(wxMouseEvent& event) override;
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;
};
