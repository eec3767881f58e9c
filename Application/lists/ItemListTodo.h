// CItemListTodo: the list of the tasks of the calendar model, sorted and
// grouped under header rows, with sub-tasks hanging under their parents,
// progress bars and drag reordering.
// Owned by its window; GUI thread only.
#pragma once

#include <memory>

#include "lists/ItemList.h"
#include "config/TodoSorting.h"
#include "windows/ItemImage.h"

class CItemListTodo : public CItemList
{
 public:
  enum
  {
    ROW_KIND_COUNT = 34
  };

  CItemListTodo(CSkin* skin, CWindowContainer* window);
  explicit CItemListTodo(const CItemListTodo* other);
  ~CItemListTodo() override;

  std::unique_ptr<CItem> Duplicate() override;
  // Builds the rows, then lays them out.
  void Create(bool reload) override;
  wxMenu* GetContextMenu(const wxPoint& point, wxString& title) override;
  eEventResult OnLeftDoubleClick(wxMouseEvent& event) override;
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;
  eEventResult OnKeyUp(wxKeyEvent& event) override;
  eEventResult OnTimer() override;

  // Replaces the previous one.
  void SetProgressImage(std::unique_ptr<CItemImage> image);
  // Hides upcoming, cancelled and completed tasks for the list's window,
  // each only when no value is stored for it yet.
  void ShowTodayOnly();
  // The translated priority word: 0 "None", 1-4 "High", 5 "Medium",
  // above 5 "Low".
  static wxString GetPriorityText(int priority);
  // The translated status word of an icalproperty_status value, or "".
  static wxString GetStatusText(int status);

  std::unique_ptr<CItemImage> m_ProgressImage;
};
