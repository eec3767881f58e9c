// CItemGroup: an item that holds other items: it lays them out inside its
// own rectangle, draws them into an image of its own, blends that into the
// window and hands every event, tooltip and context-menu request on to them.
// Base of list rows, scrolling groups and copied groups. Owns its children;
// GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include "windows/Item.h"
#include "windows/WindowTypes.h"

class CItemGroup : public CItem
{
 public:
  CItemGroup(CSkin* skin, CWindowContainer* window);
  // Duplicates every child.
  explicit CItemGroup(const CItemGroup* other);
  // Deletes every child.
  ~CItemGroup() override;

  std::unique_ptr<CItem> Duplicate() override;
  void Create(bool reload) override;
  int CalculateWidth() override;
  int CalculateHeight() override;
  int CalculateX(int windowWidth, CItem* previous) override;
  int CalculateY(int windowHeight, CItem* previous) override;
  void Initialize(const wxSize& windowSize) override;
  void AddTooltips() override;
  void ClearTooltips() override;
  TooltipClient* GetToolTip(const wxPoint& point) override;
  wxRect Draw(wxImage& target, bool all) override;
  eEventResult OnMouseMove(wxMouseEvent& event) override;
  eEventResult OnLeftDown(wxMouseEvent& event) override;
  eEventResult OnLeftUp(wxMouseEvent& event) override;
  eEventResult OnLeftDoubleClick(wxMouseEvent& event) override;
  eEventResult OnRightDown(wxMouseEvent& event) override;
  eEventResult OnRightUp(wxMouseEvent& event) override;
  eEventResult OnMouseWheel(wxMouseEvent& event) override;
  eEventResult OnKeyUp(wxKeyEvent& event) override;
  eEventResult OnTimer() override;
  wxMenu* GetContextMenu(const wxPoint& point, wxString& title) override;
  void SetWindow(CWindowContainer* window) override;
  CItem* FindID(const wxString& id) override;
  int GetSmartHideStatus() override;
  void AddStandardTooltip() override;
  bool RedrawOnMonthChange() override;
  // Whether a child shows it.
  bool ShowsChange(const CStoreChange& change) const override;
  // The group becomes the item's parent and gives it its own layer.
  virtual void AddItem(std::unique_ptr<CItem> item);

  // The child handed back to the caller; null when it is none.
  std::unique_ptr<CItem> RemoveItem(CItem* item);
  void DeleteAllItems();

  DrawLayer m_OwnLayer;                            // the children draw into it
  std::vector<std::unique_ptr<CItem>> m_Children;  // in the order added

 protected:
  // Lays the children out in an area of `size` and orders them into the own
  // layer.
  void InitializeChildren(const wxSize& size);
  // Draws the visible children into a new transparent own image of `size`.
  void DrawChildren(const wxSize& size, bool all);
  // Hands a copy of the event, moved into the group, to the visible children
  // (with onlyUnderPointer, only those whose rectangle holds the pointer).
  eEventResult Forward(wxMouseEvent& event, eEventResult (CItem::*handler)(wxMouseEvent&), bool onlyUnderPointer);
  // A handled result makes the layer the group is drawn in dirty.
  eEventResult Answered(eEventResult result);
  // After a change of children of a group that is already placed.
  void MarkPlacedDirty();
};
