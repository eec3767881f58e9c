// CItemListEvent: the list of the events of a range of days around today:
// a header row per day, a row per occurrence, and an empty-list row.
// Owned by its window; GUI thread only.
#pragma once

#include "lists/ItemList.h"

class CItemListEvent : public CItemList
{
 public:
  enum
  {
    ROW_KIND_COUNT = 7
  };

  CItemListEvent(CSkin* skin, CWindowContainer* window);
  explicit CItemListEvent(const CItemListEvent* other);
  ~CItemListEvent() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Builds the rows, then lays them out.
  void Create(bool reload) override;
  wxMenu* GetContextMenu(const wxPoint& point, wxString& title) override;
  eEventResult OnLeftDoubleClick(wxMouseEvent& event) override;
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;
  eEventResult OnTimer() override;

  bool m_TodayOnly = false;  // show today's events only
};
