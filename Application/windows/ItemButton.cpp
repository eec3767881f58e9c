/*
 * Keeps a button's press and hover state, picks the picture frame for it and queues the script
 * action that belongs to a mouse event. The handlers of the three mouse buttons all lead to one
 * set of shared methods, so there is one state and one press for the whole button. A press starts
 * the window's hold timer; leaving the button or releasing ends it. Click and double-click actions
 * run later from a copy, after the event is over. Create must have run before the look can change,
 * since it finds out whether there is a picture.
 */
#include "windows/ItemButton.h"

#include <wx/app.h>

#include "skin/ElementBitmap.h"
#include "skin/Skin.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"

namespace
{
std::unique_ptr<Action> CopyOf(const std::unique_ptr<Action>& action)
{
  // A missing action stays missing in the copy.
  return std::unique_ptr<Action>(action ? CUtil::CopyAction(action.get()) : nullptr);
}

// Runs a copy of the action after the current mouse event has been handled,
// so that a script that rebuilds the windows never pulls the button away
// from under its own handler. The copy keeps the arguments as substituted
// at the last layout. The host's queue holds it while a full refresh runs.
void QueueAction(CWindowHost& windows, Action* action)
{
  if (!wxTheApp)
    return;
  // The queued run checks that the host still exists.
  CWindowHost* host = &windows;
  // Owned here until the host accepts it, so a refusal leaks nothing.
  std::unique_ptr<Action> queued(CUtil::CopyAction(action));
  if (host->QueueAction(queued.get()))
  {
    // The host has taken the copy over; keeping it here too would delete it twice.
    queued.release();
    return;
  }
  // CallAfter copies the callable into its event, which a captured unique_ptr would not allow; the
  // shared pointer deletes the action with the last copy.
  std::shared_ptr<Action> copy(std::move(queued));
  wxWindow* commands = host->GetCommandWindow();
  // The command window's handler is preferred; without such a window the application object takes
  // the call.
  wxEvtHandler* receiver = commands ? commands->GetEventHandler() : static_cast<wxEvtHandler*>(wxTheApp);
  receiver->CallAfter(
      [copy, host]
      {
        if (CWindowHost::Exists(host))
          host->ExecuteAction(copy.get());
      });
}
}  // namespace

CItemButton::CItemButton(CSkin* skin, CWindowContainer* window) : CItemImage(skin, window)
{
  // A button's layer is redrawn only when it is marked dirty.
  m_UpdateInterval = 0;
}

// The running hold is not copied: the timer belongs to the original's press, and the copy must not
// stop it when it is deleted.
CItemButton::CItemButton(const CItemButton* other)
    : CItemImage(other),
      m_Pressed(other->m_Pressed),
      m_HasImage(other->m_HasImage),
      m_State(other->m_State),
      m_LeftAction(CopyOf(other->m_LeftAction)),
      m_LeftDblClkAction(CopyOf(other->m_LeftDblClkAction)),
      m_LeftHoldAction(CopyOf(other->m_LeftHoldAction)),
      m_RightAction(CopyOf(other->m_RightAction)),
      m_RightDblClkAction(CopyOf(other->m_RightDblClkAction)),
      m_RightHoldAction(CopyOf(other->m_RightHoldAction)),
      m_MiddleAction(CopyOf(other->m_MiddleAction)),
      m_MiddleDblClkAction(CopyOf(other->m_MiddleDblClkAction)),
      m_MiddleHoldAction(CopyOf(other->m_MiddleHoldAction))
{
}

CItemButton::~CItemButton()
{
  // The window was handed a bare pointer to an action owned here, so the timer has to stop before
  // the members are destroyed.
  StopHold();
}

std::vector<Action*> CItemButton::Actions() const
{
  return {m_LeftAction.get(),   m_LeftDblClkAction.get(),   m_LeftHoldAction.get(),
          m_RightAction.get(),  m_RightDblClkAction.get(),  m_RightHoldAction.get(),
          m_MiddleAction.get(), m_MiddleDblClkAction.get(), m_MiddleHoldAction.get()};
}

// "action" and "leftaction" name the same setter, as do the short double-click and hold keys. The
// key list must match the one in ActionOfKey; a key found only here could be set, but reading it
// would go to the image item.
CItemButton::Setter CItemButton::SetterOfKey(const wxString& key)
{
  static const struct
  {
    const wchar_t* key;
    Setter setter;
  } c_Setters[] = {
      {L"action", &CItemButton::SetLeftAction},
      {L"leftaction", &CItemButton::SetLeftAction},
      {L"dblclkaction", &CItemButton::SetLeftDblClkAction},
      {L"leftdblclkaction", &CItemButton::SetLeftDblClkAction},
      {L"holdaction", &CItemButton::SetLeftHoldAction},
      {L"leftholdaction", &CItemButton::SetLeftHoldAction},
      {L"rightaction", &CItemButton::SetRightAction},
      {L"rightdblclkaction", &CItemButton::SetRightDblClkAction},
      {L"rightholdaction", &CItemButton::SetRightHoldAction},
      {L"middleaction", &CItemButton::SetMiddleAction},
      {L"middledblclkaction", &CItemButton::SetMiddleDblClkAction},
      {L"middleholdaction", &CItemButton::SetMiddleHoldAction},
  };
  for (const auto& entry : c_Setters)
  {
    if (key.CmpNoCase(entry.key) == 0)
      return entry.setter;
  }
  return nullptr;
}

std::unique_ptr<Action>* CItemButton::ActionOfKey(const wxString& key)
{
  // Not static, unlike the setter table, because it holds addresses of this object's own members.
  const struct
  {
    const wchar_t* key;
    std::unique_ptr<Action>* action;
  } actions[] = {
      {L"action", &m_LeftAction},
      {L"leftaction", &m_LeftAction},
      {L"dblclkaction", &m_LeftDblClkAction},
      {L"leftdblclkaction", &m_LeftDblClkAction},
      {L"holdaction", &m_LeftHoldAction},
      {L"leftholdaction", &m_LeftHoldAction},
      {L"rightaction", &m_RightAction},
      {L"rightdblclkaction", &m_RightDblClkAction},
      {L"rightholdaction", &m_RightHoldAction},
      {L"middleaction", &m_MiddleAction},
      {L"middledblclkaction", &m_MiddleDblClkAction},
      {L"middleholdaction", &m_MiddleHoldAction},
  };
  for (const auto& entry : actions)
  {
    if (key.CmpNoCase(entry.key) == 0)
      return entry.action;
  }
  return nullptr;
}

eEventResult CItemButton::Changed()
{
  // Without a picture the state still changes, but there is nothing to redraw.
  if (!m_HasImage)
    return EVENT_NOT_HANDLED;
  if (m_Layer)
    m_Layer->dirty = true;
  return EVENT_REDRAW_CHANGED;
}

void CItemButton::StopHold()
{
  // The timer is the window's, so it is left alone unless this button's own press started it.
  if (m_HoldRunning && m_Window)
    m_Window->StopMouseHoldTimer();
  m_HoldRunning = false;
  m_RunningHold = nullptr;
}

// Takes ownership of the new action and deletes the old one. Other slots are not affected:
// replacing the right hold while the left one is running leaves the timer on.
void CItemButton::ReplaceHold(std::unique_ptr<Action>& slot, Action* action)
{
  // A hold of the action that goes must not fire: a script that replaces it
  // while the button is held expects the old one gone.
  if (m_HoldRunning && slot && m_RunningHold == slot.get())
    StopHold();
  slot.reset(action);
}

std::unique_ptr<CItem> CItemButton::Duplicate()
{
  return std::make_unique<CItemButton>(this);
}

void CItemButton::Create(bool reload)
{
  // The image item measures the picture from the normal frame.
  m_Frame = 1;
  CItemImage::Create(reload);
  if (m_Window)
  {
    // The placeholders are filled into the stored actions themselves, so a click only has to copy
    // them.
    for (Action* action : Actions())
    {
      if (action)
        m_Window->ReplaceSubstitutes(action);
    }
  }
  // Looked up last, when the element is settled. GetImage begins at the current state's frame, so
  // any frame from there down counts as a picture.
  m_HasImage = GetImage() != nullptr;
}

wxRect CItemButton::Draw(wxImage& target, bool all)
{
  // Frames are one higher than states: normal 0 draws frame 1, pressed 1 draws 2 and hover 2 draws
  // 3.
  m_Frame = m_State + 1;
  return CItemImage::Draw(target, all);
}

// m_Pressed and m_State part ways during a drag. Press inside and both say pressed; drag out and
// the state goes to normal while m_Pressed stays true; come back and the state is pressed again. A
// release outside therefore finds the normal state and runs nothing.
eEventResult CItemButton::OnMouseMove(wxMouseEvent& event)
{
  const bool inside = m_Rect.Contains(event.GetPosition());
  if (inside && m_HasImage && m_Window)
    m_Window->SetCursor(wxCURSOR_HAND);
  int state = m_State;
  if (inside)
  {
    // Coming back in while still held shows the press again; the hold does
    // not start over.
    if (m_Pressed && m_State == STATE_NORMAL)
      state = STATE_PRESSED;
    else if (!m_Pressed && m_State != STATE_HOVER)
      state = STATE_HOVER;
  }
  else if (m_Pressed ? m_State == STATE_PRESSED : m_State != STATE_NORMAL)
  {
    if (m_Window)
      m_Window->SetCursor(wxCURSOR_ARROW);
    // Leaving ends the hold for good, so its action cannot fire while the pointer is elsewhere.
    if (m_Pressed)
      StopHold();
    state = STATE_NORMAL;
  }
  // Most moves change nothing; returning here avoids a redraw for each of them.
  if (state == m_State)
    return EVENT_NOT_HANDLED;
  m_State = state;
  return Changed();
}

eEventResult CItemButton::OnLeftDown(wxMouseEvent& event)
{
  // The button handlers differ just in the action they pass on: the hold action on press, the
  // click action on release.
  return HandleMouseDown(event, m_LeftHoldAction.get());
}

eEventResult CItemButton::OnLeftUp(wxMouseEvent& event)
{
  return HandleMouseUp(event, m_LeftAction.get());
}

eEventResult CItemButton::OnLeftDoubleClick(wxMouseEvent& event)
{
  return HandleMouseDoubleClick(event, m_LeftDblClkAction.get());
}

eEventResult CItemButton::OnRightDown(wxMouseEvent& event)
{
  return HandleMouseDown(event, m_RightHoldAction.get());
}

eEventResult CItemButton::OnRightUp(wxMouseEvent& event)
{
  return HandleMouseUp(event, m_RightAction.get());
}

eEventResult CItemButton::OnRightDoubleClick(wxMouseEvent& event)
{
  return HandleMouseDoubleClick(event, m_RightDblClkAction.get());
}

eEventResult CItemButton::OnMiddleDown(wxMouseEvent& event)
{
  return HandleMouseDown(event, m_MiddleHoldAction.get());
}

eEventResult CItemButton::OnMiddleUp(wxMouseEvent& event)
{
  return HandleMouseUp(event, m_MiddleAction.get());
}

eEventResult CItemButton::OnMiddleDoubleClick(wxMouseEvent& event)
{
  return HandleMouseDoubleClick(event, m_MiddleDblClkAction.get());
}

void CItemButton::Set(const wxString& key, const wxString& value)
{
  // The parsed action is owned by nobody until the setter takes it.
  if (Setter setter = SetterOfKey(key))
    (this->*setter)(CUtil::ParseAction(value));
  else
    CItemImage::Set(key, value);
}

wxString CItemButton::Get(const wxString& key)
{
  if (std::unique_ptr<Action>* action = ActionOfKey(key))
    return *action ? CUtil::ActionToString(action->get()) : wxString();
  return CItemImage::Get(key);
}

wxImage* CItemButton::GetImage()
{
  // Anything but a bitmap element, a missing one included, yields no picture.
  CElement* element = m_Skin && !m_Element.empty() ? m_Skin->GetElement(m_Element) : nullptr;
  auto* bitmap = dynamic_cast<CElementBitmap*>(element);
  if (!bitmap)
    return nullptr;
  // A state the strip has no frame for shows the next lower one: hover
  // falls back to pressed, then normal, then the whole picture.
  for (int frame = m_State + 1; frame >= 0; --frame)
  {
    if (bitmap->HasImage(frame))
      return bitmap->GetImage(frame);
  }
  return nullptr;
}

// Pressing a second mouse button during a press starts the timer again with that button's hold
// action.
eEventResult CItemButton::HandleMouseDown(wxMouseEvent& event, Action* hold)
{
  if (!m_Rect.Contains(event.GetPosition()))
    return EVENT_NOT_HANDLED;
  m_State = STATE_PRESSED;
  m_Pressed = true;
  if (m_Window)
  {
    // Started even without an action: a release then has a timer to stop.
    m_Window->StartMouseHoldTimer(hold);
    m_HoldRunning = true;
    m_RunningHold = hold;
  }
  return Changed();
}

eEventResult CItemButton::HandleMouseUp(wxMouseEvent& event, Action* action)
{
  // Read before the state is reset below, since it decides both whether the action runs and
  // whether a redraw is due. With two mouse buttons held, the first release runs its action and
  // the second finds no press left.
  const bool wasPressed = m_State == STATE_PRESSED;
  if (wasPressed && m_Pressed && action && m_Rect.Contains(event.GetPosition()))
    QueueAction(Context().windows, action);
  m_Pressed = false;
  // Any release ends the press, whichever mouse button it was.
  if (m_Window)
    m_Window->StopMouseHoldTimer();
  m_HoldRunning = false;
  m_RunningHold = nullptr;
  if (!wasPressed)
    return EVENT_NOT_HANDLED;
  // The pointer may still be inside; the next mouse move then turns normal into hover.
  m_State = STATE_NORMAL;
  return Changed();
}

eEventResult CItemButton::HandleMouseDoubleClick(wxMouseEvent& /*event*/, Action* action)
{
  if (action)
    QueueAction(Context().windows, action);
  // The look does not change here, so no redraw is asked for.
  return EVENT_NOT_HANDLED;
}

Action* CItemButton::SetLeftAction(Action* action)
{
  // A plain reset will do for click and double-click actions: the hold timer is never given them,
  // and queued runs use their own copies.
  m_LeftAction.reset(action);
  return action;
}

Action* CItemButton::SetLeftDblClkAction(Action* action)
{
  m_LeftDblClkAction.reset(action);
  return action;
}

Action* CItemButton::SetLeftHoldAction(Action* action)
{
  // Hold actions go through ReplaceHold because the window's timer may be running with the old
  // one.
  ReplaceHold(m_LeftHoldAction, action);
  return action;
}

Action* CItemButton::SetRightAction(Action* action)
{
  m_RightAction.reset(action);
  return action;
}

Action* CItemButton::SetRightDblClkAction(Action* action)
{
  m_RightDblClkAction.reset(action);
  return action;
}

Action* CItemButton::SetRightHoldAction(Action* action)
{
  ReplaceHold(m_RightHoldAction, action);
  return action;
}

Action* CItemButton::SetMiddleAction(Action* action)
{
  m_MiddleAction.reset(action);
  return action;
}

Action* CItemButton::SetMiddleDblClkAction(Action* action)
{
  m_MiddleDblClkAction.reset(action);
  return action;
}

Action* CItemButton::SetMiddleHoldAction(Action* action)
{
  ReplaceHold(m_MiddleHoldAction, action);
  return action;
}
