// CItemButton: an image item that runs script actions when clicked. Its
// picture shows its state (normal, pressed, hovered) from the frames of one
// bitmap element; each mouse button has a click, a double-click and a hold
// action. Owned by its window, group or row; GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include "windows/ItemImage.h"

struct Action;

class CItemButton : public CItemImage
{
 public:
  enum
  {
    STATE_NORMAL = 0,
    STATE_PRESSED = 1,
    STATE_HOVER = 2
  };

  CItemButton(CSkin* skin, CWindowContainer* window);
  // Copies the actions as well.
  explicit CItemButton(const CItemButton* other);
  ~CItemButton() override;

  std::unique_ptr<CItem> Duplicate() override;
  void Create(bool reload) override;
  wxRect Draw(wxImage& target, bool all) override;
  eEventResult OnMouseMove(wxMouseEvent& event) override;
  eEventResult OnLeftDown(wxMouseEvent& event) override;
  eEventResult OnLeftUp(wxMouseEvent& event) override;
  eEventResult OnLeftDoubleClick(wxMouseEvent& event) override;
  eEventResult OnRightDown(wxMouseEvent& event) override;
  eEventResult OnRightUp(wxMouseEvent& event) override;
  eEventResult OnRightDoubleClick(wxMouseEvent& event) override;
  eEventResult OnMiddleDown(wxMouseEvent& event) override;
  eEventResult OnMiddleUp(wxMouseEvent& event) override;
  eEventResult OnMiddleDoubleClick(wxMouseEvent& event) override;
  // Action keys ("action", "leftaction", "dblclkaction", ...); others go to
  // the image item.
  void Set(const wxString& key, const wxString& value) override;
  wxString Get(const wxString& key) override;
  // The frame of the current state, falling back to lower frames.
  wxImage* GetImage() override;

  // hold: the action of that mouse button run after 500 ms held down.
  eEventResult HandleMouseDown(wxMouseEvent& event, Action* hold);
  eEventResult HandleMouseUp(wxMouseEvent& event, Action* action);
  eEventResult HandleMouseDoubleClick(wxMouseEvent& event, Action* action);

  // Each takes ownership of the action (null allowed), deletes the previous
  // one of that kind and returns the new one.
  Action* SetLeftAction(Action* action);
  Action* SetLeftDblClkAction(Action* action);
  Action* SetLeftHoldAction(Action* action);
  Action* SetRightAction(Action* action);
  Action* SetRightDblClkAction(Action* action);
  Action* SetRightHoldAction(Action* action);
  Action* SetMiddleAction(Action* action);
  Action* SetMiddleDblClkAction(Action* action);
  Action* SetMiddleHoldAction(Action* action);

  bool m_Pressed = false;   // a press began inside and is not released yet
  bool m_HasImage = false;  // a picture was found at the last Create
  int m_State = STATE_NORMAL;
  std::unique_ptr<Action> m_LeftAction;
  std::unique_ptr<Action> m_LeftDblClkAction;
  std::unique_ptr<Action> m_LeftHoldAction;
  std::unique_ptr<Action> m_RightAction;
  std::unique_ptr<Action> m_RightDblClkAction;
  std::unique_ptr<Action> m_RightHoldAction;
  std::unique_ptr<Action> m_MiddleAction;
  std::unique_ptr<Action> m_MiddleDblClkAction;
  std::unique_ptr<Action> m_MiddleHoldAction;

 private:
  using Setter = Action* (CItemButton::*)(Action*);

  // The nine actions, each possibly null.
  std::vector<Action*> Actions() const;
  // The setter or the slot of an action property key, or null.
  static Setter SetterOfKey(const wxString& key);
  std::unique_ptr<Action>* ActionOfKey(const wxString& key);
  // A changed look: the layer is dirty and a redraw asked for, when there
  // is a picture to show it.
  eEventResult Changed();
  // Stops the window's hold timer when this button started it.
  void StopHold();
  void ReplaceHold(std::unique_ptr<Action>& slot, Action* action);

  bool m_HoldRunning = false;             // this button started the window's hold timer
  const Action* m_RunningHold = nullptr;  // compared only: the hold action it started with
};
