#include "windows/WindowContainer.h"

#include "util/Util.h"
#include "windows/FittedText.h"
#include "windows/Item.h"

wxImage CWindowContainer::c_ResizeImage;

CWindowContainer::CWindowContainer(const wxString& name, CSkin* skin) : CWindowBase(name, skin)
{
  // TODO: filled in with the window container (timer, substitutes, resize image)
}

CWindowContainer::~CWindowContainer()
{
  for (CItem* item : m_Items) delete item;
  m_Items.Clear();
}

void CWindowContainer::RedrawWindow(bool /*allLayers*/, bool /*force*/)
{
  // TODO: filled in with the window container
}

void CWindowContainer::RedrawContents(bool /*allLayers*/)
{
  // TODO: filled in with the window container
}

void CWindowContainer::SetSize(const wxSize& size)
{
  // TODO: filled in with the window container
  CWindowBase::SetSize(size);
}

bool CWindowContainer::Initialize(bool /*reload*/)
{
  // TODO: filled in with the window container
  return false;
}

void CWindowContainer::AddItem(CItem* item)
{
  // TODO: filled in with the window container
  m_Items.Add(item);
}

CItem* CWindowContainer::FindItem(const wxString& id)
{
  for (CItem* item : m_Items)
  {
    if (CItem* found = item->FindID(id))
      return found;
  }
  return nullptr;
}

void CWindowContainer::DefineDrawLayers()
{
  // TODO: filled in with the window container
}

void CWindowContainer::AddItemToDrawLayer(DrawLayer* /*layer*/, CItem* /*item*/)
{
  // TODO: filled in with the window container
}

void CWindowContainer::OnPaintTimer(wxTimerEvent& /*event*/)
{
  // TODO: filled in with the window container
}

bool CWindowContainer::RedrawOnMonthChange()
{
  // TODO: filled in with the window container
  return false;
}

TooltipClient* CWindowContainer::GetToolTip(const wxPoint& /*point*/)
{
  // TODO: filled in with the window container
  return nullptr;
}

void CWindowContainer::AddStandardTooltip(wxString /*text*/, wxRect /*rect*/)
{
  // TODO: filled in with the window container
}

wxString CWindowContainer::GetStandardTooltipText(wxPoint /*point*/)
{
  // TODO: filled in with the window container
  return wxString();
}

void CWindowContainer::OnLeftDown(wxMouseEvent& /*event*/) {}           // TODO: window input routing
void CWindowContainer::OnLeftUp(wxMouseEvent& /*event*/) {}             // TODO: window input routing
void CWindowContainer::OnLeftDoubleClick(wxMouseEvent& /*event*/) {}    // TODO: window input routing
void CWindowContainer::OnMiddleDown(wxMouseEvent& /*event*/) {}         // TODO: window input routing
void CWindowContainer::OnMiddleUp(wxMouseEvent& /*event*/) {}           // TODO: window input routing
void CWindowContainer::OnMiddleDoubleClick(wxMouseEvent& /*event*/) {}  // TODO: window input routing
void CWindowContainer::OnRightDown(wxMouseEvent& /*event*/) {}          // TODO: window input routing
void CWindowContainer::OnRightUp(wxMouseEvent& /*event*/) {}            // TODO: window input routing
void CWindowContainer::OnRightDoubleClick(wxMouseEvent& /*event*/) {}   // TODO: window input routing
void CWindowContainer::OnMouseMove(wxMouseEvent& /*event*/) {}          // TODO: window input routing
void CWindowContainer::OnMouseLeave(wxMouseEvent& /*event*/) {}         // TODO: window input routing
void CWindowContainer::OnMouseEnter(wxMouseEvent& /*event*/) {}         // TODO: window input routing
void CWindowContainer::OnMouseWheel(wxMouseEvent& /*event*/) {}         // TODO: window input routing
void CWindowContainer::OnContextMenu(wxContextMenuEvent& /*event*/) {}  // TODO: window input routing
void CWindowContainer::OnKeyUp(wxKeyEvent& /*event*/) {}                // TODO: window input routing
void CWindowContainer::OnKeyDown(wxKeyEvent& /*event*/) {}              // TODO: window input routing

void CWindowContainer::OnMouseCaptureLost(wxMouseCaptureLostEvent& /*event*/)
{
  // Handling it at all keeps the toolkit from treating the lost capture as
  // unhandled.
}

void CWindowContainer::SetLuaEventHandler(int /*functionRef*/, int /*id*/, wxString /*argument*/)
{
  // TODO: filled in with the window script events
}

bool CWindowContainer::HandleLuaEvent(const wxEvent* /*event*/)
{
  // TODO: filled in with the window script events
  return true;
}

bool CWindowContainer::SendLuaEvent(LUA_EVENTS /*event*/, const CStringMap& /*arguments*/)
{
  // TODO: filled in with the window script events
  return true;
}

void CWindowContainer::EncodeEvent(lua_State* /*state*/, const wxEvent* /*event*/)
{
  // TODO: filled in with the window script events
}

void CWindowContainer::SetCreateAction(Action* action)
{
  // TODO: filled in with the window script events (run-time arguments)
  m_CreateAction.reset(action);
}

void CWindowContainer::SetInitalizeAction(Action* action)
{
  // TODO: filled in with the window script events (run-time arguments)
  m_InitAction.reset(action);
}

void CWindowContainer::ResetSubstitutes()
{
  // TODO: filled in with the window script events
}

void CWindowContainer::SetSubstitute(const wxString& key, const wxString& value)
{
  m_Substitutes[key] = value;
}

void CWindowContainer::ReplaceSubstitutes(Action* /*action*/)
{
  // TODO: filled in with the window script events
}

void CWindowContainer::ReplaceSubstitutes(wxString& /*text*/)
{
  // TODO: filled in with the window script events
}

wxPoint CWindowContainer::SnapWindow(wxRect rect)
{
  // TODO: filled in with window snapping
  return rect.GetTopLeft();
}

wxPoint CWindowContainer::SnapWindow(const wxRect& rect, const wxRect& /*other*/)
{
  // TODO: filled in with window snapping
  return rect.GetTopLeft();
}

wxSize CWindowContainer::SnapResize(wxSize size)
{
  // TODO: filled in with window snapping
  return size;
}

void CWindowContainer::OnMove(wxMoveEvent& /*event*/)
{
  // TODO: filled in with window snapping
}

void CWindowContainer::OnSize(wxSizeEvent& /*event*/)
{
  // TODO: filled in with window snapping
}

void CWindowContainer::BringAllWindowsOnTop()
{
  // TODO: filled in with window snapping
}
