// CItemListAlarm: the list of the due alarms of the alarm window: a header
// row with the alarm's time and an item row with the item's text per
// shown alarm, in the order of the items' next alarm times.
// Owned by its window; GUI thread only.
#pragma once

#include "lists/ItemList.h"
#include "lists/PlainTextRows.h"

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
  // Fits the rows to the laid-out width.
  void Initialize(const wxSize& windowSize) override;
  wxRect Draw(wxImage& target, bool all) override;

 private:
  CPlainTextRows m_Rows;
};
