#include "windows/ItemButton.h"

#include "util/Util.h"

namespace
{
std::unique_ptr<Action> CopyOf(const std::unique_ptr<Action>& action)
{
  return std::unique_ptr<Action>(action ? CUtil::CopyAction(action.get()) : nullptr);
}
}  // namespace

CItemButton::CItemButton(CSkin* skin, CWindowContainer* window) : CItemImage(skin, window)
{
  // A button's layer is redrawn only when it is marked dirty.
  m_UpdateInterval = 0;
}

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

CItemButton::~CItemButton() = default;

std::unique_ptr<CItem> CItemButton::Duplicate()
{
  return std::make_unique<CItemButton>(this);
}

void CItemButton::Create(bool reload)
{
  // TODO: filled in with the button item
  CItemImage::Create(reload);
}

wxRect CItemButton::Draw(wxImage& /*target*/, bool /*all*/)
{
  // TODO: filled in with the button item
  return wxRect();
}

eEventResult CItemButton::OnMouseMove(wxMouseEvent& /*event*/)
{
  // TODO: filled in with the button item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemButton::OnLeftDown(wxMouseEvent& event)
{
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
  // TODO: filled in with the button item
  CItemImage::Set(key, value);
}

wxString CItemButton::Get(const wxString& key)
{
  // TODO: filled in with the button item
  return CItemImage::Get(key);
}

wxImage* CItemButton::GetImage()
{
  // TODO: filled in with the button item
  return nullptr;
}

eEventResult CItemButton::HandleMouseDown(wxMouseEvent& /*event*/, Action* /*hold*/)
{
  // TODO: filled in with the button item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemButton::HandleMouseUp(wxMouseEvent& /*event*/, Action* /*action*/)
{
  // TODO: filled in with the button item
  return EVENT_NOT_HANDLED;
}

eEventResult CItemButton::HandleMouseDoubleClick(wxMouseEvent& /*event*/, Action* /*action*/)
{
  // TODO: filled in with the button item
  return EVENT_NOT_HANDLED;
}

Action* CItemButton::SetLeftAction(Action* action)
{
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
  m_LeftHoldAction.reset(action);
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
  m_RightHoldAction.reset(action);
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
  m_MiddleHoldAction.reset(action);
  return action;
}
