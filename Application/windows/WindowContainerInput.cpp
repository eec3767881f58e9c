// The skin window's input: mouse events go to the window's script handler,
// then to its items in skin coordinates; what no item claims moves or
// resizes the window; keys become the program's month commands.
#include <algorithm>

#include <wx/event.h>
#include <wx/menu.h>

#include "config/Config.h"
#include "platform/WindowBackend.h"
#include "windows/skinset/SkinData.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/Item.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "windows/WindowTooltip.h"

wxBEGIN_EVENT_TABLE(CWindowContainer, CWindowBase)
  EVT_LEFT_DOWN(CWindowContainer::OnLeftDown)
  EVT_LEFT_UP(CWindowContainer::OnLeftUp)
  EVT_LEFT_DCLICK(CWindowContainer::OnLeftDoubleClick)
  EVT_MIDDLE_DOWN(CWindowContainer::OnMiddleDown)
  EVT_MIDDLE_UP(CWindowContainer::OnMiddleUp)
  EVT_MIDDLE_DCLICK(CWindowContainer::OnMiddleDoubleClick)
  EVT_RIGHT_DOWN(CWindowContainer::OnRightDown)
  EVT_RIGHT_UP(CWindowContainer::OnRightUp)
  EVT_RIGHT_DCLICK(CWindowContainer::OnRightDoubleClick)
  EVT_MOTION(CWindowContainer::OnMouseMove)
  EVT_LEAVE_WINDOW(CWindowContainer::OnMouseLeave)
  EVT_ENTER_WINDOW(CWindowContainer::OnMouseEnter)
  EVT_MOUSEWHEEL(CWindowContainer::OnMouseWheel)
  EVT_CONTEXT_MENU(CWindowContainer::OnContextMenu)
  EVT_MOVE(CWindowContainer::OnMove)
  EVT_SIZE(CWindowContainer::OnSize)
  EVT_KEY_UP(CWindowContainer::OnKeyUp)
  EVT_KEY_DOWN(CWindowContainer::OnKeyDown)
  EVT_MOUSE_CAPTURE_LOST(CWindowContainer::OnMouseCaptureLost)
wxEND_EVENT_TABLE()

namespace
{
using CItems = std::vector<std::unique_ptr<CItem>>;

// The visible items in skin order, combined; with `at`, only those whose
// rectangle holds that point.
template <typename Event>
eEventResult Dispatch(const CItems& items, eEventResult (CItem::*handler)(Event&), Event& event,
                      const wxPoint* at = nullptr)
{
  eEventResult result = EVENT_NOT_HANDLED;
  for (const auto& item : items)
  {
    if (!item || !item->m_Visible || (at && !item->m_Rect.Contains(*at)))
      continue;
    result = CItem::CombineEventResult(result, (item.get()->*handler)(event));
  }
  return result;
}

CWindowArray SkinWindows(const SkinData* skins)
{
  return skins ? skins->WindowList() : CWindowArray();
}

// The allowed sizes are the skin size plus whole steps; halves round up.
int ApplyStep(int value, int step, int skinValue)
{
  if (step < 2)
    return value;
  const int rounded = value + step / 2 - (value + step / 2) % step;
  return rounded + skinValue % step;
}

// Handlers run one inside another only through a nested event loop (a
// pop-up menu, a dialog): only the outermost may have the windows laid out
// again, as the inner ones' items are still at work.
int s_WindowInputDepth = 0;

// Brings the windows up to the store before an input handler reads their
// rows and boxes.
class WindowInputScope
{
 public:
  WindowInputScope(CWindowHost& host, CWindowContainer& window)
  {
    if (s_WindowInputDepth++ == 0)
      host.CatchUpWithStore(window);
  }
  ~WindowInputScope() { --s_WindowInputDepth; }
  WindowInputScope(const WindowInputScope&) = delete;
  WindowInputScope& operator=(const WindowInputScope&) = delete;
};

const wxStockCursor c_ZoneCursors[] = {wxCURSOR_SIZENS, wxCURSOR_SIZEWE, wxCURSOR_SIZING};
const int c_MoveZone = 3;
}  // namespace

void CWindowContainer::ActOnResult(int result)
{
  CWindowHost& host = m_Context.windows;
  switch (result)
  {
    case EVENT_REDRAW_DIRTY:
    case EVENT_REDRAW_CHANGED: RedrawWindow(false, false); break;
    case EVENT_REDRAW_WINDOW: RedrawWindow(true, false); break;
    case EVENT_REDRAW_MONTH: host.Redraw(CProgramActions::eRedraw::MonthWindows); break;
    case EVENT_REDRAW_ALL: host.Redraw(CProgramActions::eRedraw::Queued); break;
    default: break;
  }
}

void CWindowContainer::ToSkinCoordinates(wxMouseEvent& event)
{
  const int scale = Settings().WindowScale();
  event.SetPosition(CUtil::GetScaledPosition(event.GetPosition(), scale, true));
}

void CWindowContainer::OnLeftDown(wxMouseEvent& event)
{
  const WindowInputScope scope(m_Context.windows, *this);
  CConfig& config = m_Context.settings;
  if (config.m_BringFrontOnClick.m_Value)
    BringAllWindowsOnTop(LoadedSkins());
  const wxPoint clicked = event.GetPosition();
  if (!HandleLuaEvent(&event))
    return;
  ToSkinCoordinates(event);
  const eEventResult result = Dispatch(m_Items, &CItem::OnLeftDown, event);
  CLog::DebugArgs(L"CWindowContainer::OnLeftDown(): result: %i", static_cast<int>(result));
  if (result != EVENT_NOT_HANDLED)
  {
    ActOnResult(result);
    return;
  }
  if (Settings().LockWindows())
    return;

  m_DragStart = m_Position;
  // From the window's own record: the platform's view of where the window
  // stands may still be an early report of the window manager's, and a
  // drag must keep the grabbed point under the pointer.
  const wxPoint screen = m_Position + clicked;
  m_DragOffset = screen - m_DragStart;
  if (m_ResizeZone == c_MoveZone)
  {
    if (platform::ShiftKeyHeld())
    {
      for (CWindowContainer* other : SkinWindows(LoadedSkins()))
      {
        if (!other || other == this || !other->m_Impl.IsShown())
          continue;
        other->m_Dragging = true;
        other->m_DragStart = other->m_Position;
        other->m_DragOffset = screen - other->m_Position;
      }
    }
    m_Dragging = true;
  }
  else
  {
    m_ResizeStartSize = m_ResizeSize = m_Size;
    m_Resizing = true;
    // The overlay shows the size being dragged.
    if (TransparencyType() != TRANSPARENCY_COPY)
      RedrawWindow(false, false);
  }
  m_Impl.CaptureMouse();
}

void CWindowContainer::OnLeftUp(wxMouseEvent& event)
{
  // First of all: a capture left behind would keep the whole desktop's
  // pointer on this window, whatever the script or the items answer.
  if (m_Impl.HasCapture())
    m_Impl.ReleaseMouse();
  const WindowInputScope scope(m_Context.windows, *this);
  if (!HandleLuaEvent(&event))
    return;
  ToSkinCoordinates(event);
  const eEventResult result = Dispatch(m_Items, &CItem::OnLeftUp, event);
  CLog::DebugArgs(L"CWindowContainer::OnLeftUp(): result: %i", static_cast<int>(result));
  ActOnResult(result);
  if (result >= EVENT_REDRAW_MONTH)
    return;

  if (m_Dragging)
  {
    if (TransparencyType() == TRANSPARENCY_COPY && m_Position != m_DragStart)
      RedrawWindow(false, true);
    const bool together = platform::ShiftKeyHeld();
    for (CWindowContainer* window : SkinWindows(LoadedSkins()))
    {
      if (!window)
        continue;
      window->m_Dragging = false;
      if (together && window != this && window->m_Impl.IsShown() &&
          window->TransparencyType() == TRANSPARENCY_COPY && window->m_Position != window->m_DragStart)
        window->RedrawWindow(false, true);
    }
    m_Dragging = false;
  }
  else if (m_Resizing)
  {
    if (m_ResizeSize != m_ResizeStartSize)
    {
      SetSize(m_ResizeSize);
      Initialize(true);
    }
    m_Resizing = false;
    RedrawWindow(true, true);
  }
}

void CWindowContainer::OnMouseMove(wxMouseEvent& event)
{
  const WindowInputScope scope(m_Context.windows, *this);
  if (!HandleLuaEvent(&event))
    return;
  ToSkinCoordinates(event);
  const eEventResult result = Dispatch(m_Items, &CItem::OnMouseMove, event);
  ApplyCursor();
  ActOnResult(result);
  if (result >= EVENT_REDRAW_MONTH)
    return;

  if (event.GetEventType() == wxEVT_MOTION && event.Dragging() && event.LeftIsDown())
  {
    if (m_Dragging)
      DragMove();
    else if (m_Resizing)
      DragResize();
    return;
  }

  CWindowTooltip* tooltip = TooltipWindow();
  if (tooltip && tooltip != this)
  {
    // While the pointer is over the tooltip that lies on this window, the
    // moves it hands on change nothing. The catch-up move after the
    // pointer left (see OnPaintTimer) closes only this window's own
    // tooltip: taken for a move here, it closed the one the pointer had
    // just armed or opened over another window.
    if (!m_MouseLeft)
      tooltip->MouseMove(this, event);
    else if (!wxRect(m_Position, m_Size).Contains(platform::PointerPosition()))
      tooltip->PointerLeft(this);
  }

  if (!m_Resizing && m_ResizeMode != RESIZE_MODE_NONE && result == EVENT_NOT_HANDLED)
    UpdateResizeZone();
}

void CWindowContainer::DragMove()
{
  const wxPoint mouse = platform::PointerPosition();
  Move(SnapWindow(wxRect(mouse - m_DragOffset, m_Size)), true);
  // The platform reports moves after the fact; the move is stored now, as
  // it happens.
  wxMoveEvent moved(m_Position, 0);
  OnMove(moved);

  SkinData* skins = LoadedSkins();
  const bool special =
      skins && ((skins->alarmWindow && static_cast<CWindowContainer*>(skins->alarmWindow.get()) == this) ||
                skins->todayWindow.get() == this);
  if (!platform::ShiftKeyHeld() || special)
    return;
  for (CWindowContainer* other : SkinWindows(LoadedSkins()))
  {
    // Only the windows that joined at the press have an offset of this drag.
    if (!other || other == this || !other->m_Impl.IsShown() || !other->m_Dragging)
      continue;
    other->Move(mouse - other->m_DragOffset, true);
    wxMoveEvent otherMoved(other->m_Position, 0);
    other->OnMove(otherMoved);
  }
}

void CWindowContainer::DragResize()
{
  if (m_ResizeZone >= 0 && m_ResizeZone < c_MoveZone)
  {
    SetCursor(c_ZoneCursors[m_ResizeZone]);
    ApplyCursor();
  }
  const wxPoint moved = platform::PointerPosition() - m_DragStart - m_DragOffset;
  wxSize size = m_ImageSize;
  if (m_ResizeZone == 1 || m_ResizeZone == 2)
    size.x = m_ResizeStartSize.x + moved.x;
  if (m_ResizeZone == 0 || m_ResizeZone == 2)
    size.y = m_ResizeStartSize.y + moved.y;
  if (m_MinSize.x != -1 && size.x < m_MinSize.x)
    size.x = m_MinSize.x;
  if (m_MinSize.y != -1 && size.y < m_MinSize.y)
    size.y = m_MinSize.y;
  if (m_MaxSize.x != -1 && size.x > m_MaxSize.x)
    size.x = m_MaxSize.x;
  if (m_MaxSize.y != -1 && size.y > m_MaxSize.y)
    size.y = m_MaxSize.y;
  size = SnapResize(size);
  size.x = ApplyStep(size.x, m_ResizeStep.x, m_SkinSize.x);
  size.y = ApplyStep(size.y, m_ResizeStep.y, m_SkinSize.y);
  // Dragged past the opposite edge, a window without a minimum would get no
  // size at all.
  size.x = std::max(1, size.x);
  size.y = std::max(1, size.y);
  CLog::DebugArgs(L"CWindowContainer::OnMouseMove(): Resizing %s to %i,%i", m_Name, size.x, size.y);
  if (size == m_ResizeSize)
    return;
  m_ResizeSize = size;
  // The platform window keeps the laid-out size until the release; the
  // overlay shows the size being dragged.
  SetSize(wxSize(std::max(size.x, m_ImageSize.x), std::max(size.y, m_ImageSize.y)));
  if (TransparencyType() != TRANSPARENCY_COPY)
    RedrawWindow(false, false);
}

void CWindowContainer::UpdateResizeZone()
{
  if (Settings().LockWindows() || Settings().SaveWindowPosition() == 0)
    return;
  const wxPoint mouse = platform::PointerPosition();
  const int margin = m_ResizeMargin;
  const wxRect right(m_Position.x + m_Size.x - margin, m_Position.y, margin, m_Size.y);
  const wxRect bottom(m_Position.x, m_Position.y + m_Size.y - margin, m_Size.x, margin);
  const bool inRight = right.Contains(mouse);
  const bool inBottom = bottom.Contains(mouse);
  const bool both = m_ResizeMode == RESIZE_MODE_BOTH;
  int zone = c_MoveZone;
  if (inRight && inBottom && both)
    zone = 2;
  else if (inRight && (both || m_ResizeMode == RESIZE_MODE_HORIZONTAL))
    zone = 1;
  else if (inBottom && (both || m_ResizeMode == RESIZE_MODE_VERTICAL))
    zone = 0;
  m_ResizeZone = zone;
  // The arrow of the move zone is already installed, or an item's cursor
  // that must stay.
  if (zone != c_MoveZone)
  {
    SetCursor(c_ZoneCursors[zone]);
    ApplyCursor();
  }
}

void CWindowContainer::OnLeftDoubleClick(wxMouseEvent& event)
{
  const WindowInputScope scope(m_Context.windows, *this);
  if (!HandleLuaEvent(&event))
    return;
  ToSkinCoordinates(event);
  const wxPoint at = event.GetPosition();
  const eEventResult result = Dispatch(m_Items, &CItem::OnLeftDoubleClick, event, &at);
  CLog::DebugArgs(L"CWindowContainer::OnLeftDoubleClick(): result: %i", static_cast<int>(result));
}

void CWindowContainer::OnMiddleDoubleClick(wxMouseEvent& event)
{
  const WindowInputScope scope(m_Context.windows, *this);
  if (!HandleLuaEvent(&event))
    return;
  ToSkinCoordinates(event);
  const wxPoint at = event.GetPosition();
  Dispatch(m_Items, &CItem::OnMiddleDoubleClick, event, &at);
}

void CWindowContainer::OnRightDoubleClick(wxMouseEvent& event)
{
  const WindowInputScope scope(m_Context.windows, *this);
  if (!HandleLuaEvent(&event))
    return;
  ToSkinCoordinates(event);
  const wxPoint at = event.GetPosition();
  Dispatch(m_Items, &CItem::OnRightDoubleClick, event, &at);
}

void CWindowContainer::OnMiddleDown(wxMouseEvent& event)
{
  const WindowInputScope scope(m_Context.windows, *this);
  if (!HandleLuaEvent(&event))
    return;
  ToSkinCoordinates(event);
  const eEventResult result = Dispatch(m_Items, &CItem::OnMiddleDown, event);
  CLog::DebugArgs(L"CWindowContainer::OnMiddleDown(): result: %i", static_cast<int>(result));
  if (m_Items.empty() || result == EVENT_NOT_HANDLED)
    event.Skip();
  else
    ActOnResult(result);
}

void CWindowContainer::OnMiddleUp(wxMouseEvent& event)
{
  const WindowInputScope scope(m_Context.windows, *this);
  if (!HandleLuaEvent(&event))
    return;
  ToSkinCoordinates(event);
  const eEventResult result = Dispatch(m_Items, &CItem::OnMiddleUp, event);
  if (m_Items.empty() || result == EVENT_NOT_HANDLED)
    event.Skip();
  else
    ActOnResult(result);
}

void CWindowContainer::OnRightDown(wxMouseEvent& event)
{
  const WindowInputScope scope(m_Context.windows, *this);
  if (!HandleLuaEvent(&event))
    return;
  ToSkinCoordinates(event);
  const eEventResult result = Dispatch(m_Items, &CItem::OnRightDown, event);
  CLog::DebugArgs(L"CWindowContainer::OnRightDown(): result: %i", static_cast<int>(result));
  if (m_Items.empty() || result == EVENT_NOT_HANDLED)
    event.Skip();
  else
    ActOnResult(result);
}

void CWindowContainer::OnRightUp(wxMouseEvent& event)
{
  const WindowInputScope scope(m_Context.windows, *this);
  if (!HandleLuaEvent(&event))
    return;
  ToSkinCoordinates(event);
  const eEventResult result = Dispatch(m_Items, &CItem::OnRightUp, event);
  if (m_Items.empty() || result == EVENT_NOT_HANDLED)
  {
    m_RightClickHandled = false;
    event.Skip();
    return;
  }
  ActOnResult(result);
  // An item that used the click keeps the context menu away; a quiet
  // answer leaves the last decision standing.
  if (result >= EVENT_REDRAW_DIRTY)
    m_RightClickHandled = true;
}

void CWindowContainer::OnMouseWheel(wxMouseEvent& event)
{
  const WindowInputScope scope(m_Context.windows, *this);
  if (!HandleLuaEvent(&event))
    return;
  ToSkinCoordinates(event);
  const wxPoint at = event.GetPosition();
  ActOnResult(Dispatch(m_Items, &CItem::OnMouseWheel, event, &at));
}

void CWindowContainer::OnContextMenu(wxContextMenuEvent& event)
{
  const WindowInputScope scope(m_Context.windows, *this);
  CLog::DebugArgs(L"CWindowContainer::OnContextMenu: %p", static_cast<void*>(event.GetEventObject()));
  if (event.GetEventObject() || m_RightClickHandled)
  {
    event.Skip();
    return;
  }
  CWindowHost& host = m_Context.windows;
  const wxPoint client
 = m_Impl.ScreenToClient(event.GetPosition());
  wxMenu* menu = host.CreateContextMenu(this, client);
  if (!menu)
    return;
  PopupMenu(menu, client.x, client.y - 20);
  host.DeleteContextMenu(menu);
}

void CWindowContainer::OnMouseEnter(wxMouseEvent& event)
{
  const WindowInputScope scope(m_Context.windows, *this);
  // Back over the window its own moves tell the items and the tooltip;
  // waiting for the catch-up move kept tooltips away for up to a second,
  // also after every menu, whose grab the window sees as the pointer
  // leaving.
  m_MouseLeft = false;
  if (!HandleLuaEvent(&event))
    return;
  CWindowBase::OnMouseEnter(event);
}

void CWindowContainer::OnMouseLeave(wxMouseEvent& event)
{
  const WindowInputScope scope(m_Context.windows, *this);
  if (!HandleLuaEvent(&event))
    return;
  // The next tick tells the items, within a second.
  m_MouseLeft = true;
  ScheduleTick();
  CWindowTooltip* tooltip = TooltipWindow();
  if (tooltip && tooltip != this)
    tooltip->StopTooltipTimer();
  SetCursor(wxCURSOR_ARROW);
  ApplyCursor();
  CWindowBase::OnMouseLeave(event);
}

void CWindowContainer::OnKeyDown(wxKeyEvent& event)
{
  const WindowInputScope scope(m_Context.windows, *this);
  const eEventResult result = Dispatch(m_Items, &CItem::OnKeyDown, event);
  if (m_Items.empty() || result == EVENT_NOT_HANDLED)
    event.Skip();
  else
    ActOnResult(result);
}

void CWindowContainer::OnKeyUp(wxKeyEvent& event)
{
  const WindowInputScope scope(m_Context.windows, *this);
  CLog::DebugArgs(L"CWindowContainer::OnKeyUp(%i)", event.GetKeyCode());
  if (!m_Context.settings.m_DisableShortcuts.m_Value)
  {
    const int id = ShortcutCommand(event);
    CWindowHost& host = m_Context.windows;
    if (id != 0)
    {
      wxCommandEvent command(wxEVT_NULL, id);
      host.RunCommand(command);
    }
  }
  const eEventResult result = Dispatch(m_Items, &CItem::OnKeyUp, event);
  if (m_Items.empty() || result == EVENT_NOT_HANDLED)
    event.Skip();
  else
    ActOnResult(result);
}

int CWindowContainer::ShortcutCommand(const wxKeyEvent& event)
{
  // Command ids of the control window's menus.
  enum
  {
    HELP = 116,
    CURRENT_MONTH = 130,
    NEXT_MONTH = 131,
    PREVIOUS_MONTH = 132,
    NEXT_YEAR = 133,
    PREVIOUS_YEAR = 134,
    JANUARY = 135,
    FIRST_CALENDAR = 400,
    FIRST_WINDOW = 500
  };
  const int key = event.GetKeyCode();
  int id = 0;
  if (event.GetModifiers() == wxMOD_NONE)
  {
    if (m_ScheduleStep > 0)
    {
      if (key == WXK_HOME)
        m_ScheduleOffset = 0;
      else if (key == WXK_LEFT)
        m_ScheduleOffset -= m_ScheduleStep;
      else if (key == WXK_RIGHT)
        m_ScheduleOffset += m_ScheduleStep;
      if (key == WXK_HOME || key == WXK_LEFT || key == WXK_RIGHT)
        m_Context.windows.RedrawOne(this);
    }
    else
    {
      switch (key)
      {
        case WXK_HOME: id = CURRENT_MONTH; break;
        case WXK_RIGHT: id = NEXT_MONTH; break;
        case WXK_LEFT: id = PREVIOUS_MONTH; break;
        case WXK_UP: id = NEXT_YEAR; break;
        case WXK_DOWN: id = PREVIOUS_YEAR; break;
        default: break;
      }
    }
  }
  if (key == WXK_F1 && !event.ControlDown() && !event.ShiftDown() && !event.AltDown())
    id = HELP;
  // 1 to 9 and then 0 for the first ten, as the menus show them.
  const bool digit = key >= '0' && key <= '9';
  const int index = key == '0' ? 9 : key - '1';
  if (event.ControlDown())
  {
    if (key >= WXK_F1 && key <= WXK_F12)
      id = JANUARY + (key - WXK_F1);
    else if (digit)
      id = FIRST_CALENDAR + index;
  }
  else if (event.AltDown() && digit)
    id = FIRST_WINDOW + index;
  return id;
}

void CWindowContainer::OnMouseCaptureLost(wxMouseCaptureLostEvent& /*event*/)
{
  // Handling it at all keeps the toolkit from treating the lost capture as
  // unhandled; moving and resizing end with the next release.
}
