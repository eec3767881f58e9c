// The skin window's moves and sizes: snapping to other windows and to the
// work area, storing positions and sizes in the window manager, and raising
// every desktop window.
#include <cstdlib>

#include "config/Config.h"
#include "platform/WindowBackend.h"
#include "windows/skinset/SkinData.h"
#include "util/Log.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "windows/WindowManager.h"

namespace
{
bool RedrawingAll(CWindowHost& host)
{
  return host.IsRedrawingAll();
}

// One axis of snapping `start` (with `length`) against the other's
// `otherStart` and `otherLength`; candidates in order, the last that holds
// wins, then the centre.
int SnapAxis(int start, int length, int otherStart, int otherLength, int distance, bool centre)
{
  int result = start;
  if (std::abs(otherStart - start) < distance)
    result = otherStart;
  if (std::abs(otherStart + 1 - (start + length)) < distance)
    result = otherStart - length;
  if (std::abs(otherStart + otherLength - 1 - start) < distance)
    result = otherStart + otherLength;
  if (std::abs(otherStart + otherLength - (start + length)) < distance)
    result = otherStart + otherLength - length;
  if (centre)
  {
    const int middle = otherStart + otherLength / 2;
    if (std::abs(middle - start - length / 2) < distance)
      result = middle - length / 2;
  }
  return result;
}
}  // namespace

wxPoint CWindowContainer::SnapWindow(wxRect rect)
{
  if (platform::ModifierKeyHeld())
    return rect.GetTopLeft();
  const int distance = Settings().SnapDistance();
  if (distance < 1 || RedrawingAll(m_Context.windows) || rect.width <= 0 || rect.height <= 0)
    return rect.GetTopLeft();

  if (SkinData* skins = LoadedSkins())
  {
    for (CWindowContainer* other : skins->WindowList())
    {
      if (other && other != this && other->m_Impl.IsShown())
        rect.SetPosition(SnapWindow(rect, wxRect(other->m_Position, other->m_Size)));
    }
  }
  wxRect area;
  if (platform::WorkAreaAt(rect.GetTopLeft(), area))
    rect.SetPosition(SnapWindow(rect, area));
  return rect.GetTopLeft();
}

wxPoint CWindowContainer::SnapWindow(const wxRect& rect, const wxRect& other)
{
  const int d = Settings().SnapDistance();
  const bool centre = Settings().SnapCenter();
  wxPoint result = rect.GetTopLeft();
  // Each axis snaps only while the rectangles come near on the other one.
  const bool nearVertically = rect.y + rect.height - 1 + d >= other.y && rect.y - d <= other.y + other.height - 1;
  const bool nearHorizontally = rect.x + rect.width - 1 + d >= other.x && rect.x - d <= other.x + other.width - 1;
  if (nearVertically)
    result.x = SnapAxis(rect.x, rect.width, other.x, other.width, d, centre);
  if (nearHorizontally)
    result.y = SnapAxis(rect.y, rect.height, other.y, other.height, d, centre);
  return result;
}

wxSize CWindowContainer::SnapResize(wxSize size)
{
  const int d = Settings().SnapDistance();
  if (platform::ModifierKeyHeld() || d < 1 || RedrawingAll(m_Context.windows))
    return size;
  bool widthSnapped = false;
  if (m_SkinSize.x != -1 && size.x > m_SkinSize.x - d && size.x < m_SkinSize.x + d)
  {
    size.x = m_SkinSize.x;
    widthSnapped = true;
  }
  if (m_SkinSize.y != -1 && size.y > m_SkinSize.y - d && size.y < m_SkinSize.y + d)
  {
    size.y = m_SkinSize.y;
    return size;
  }
  if (widthSnapped)
    return size;
  // Snapping the rectangle's corner tells how far its far edges are from
  // something to snap to.
  const wxPoint snapped = SnapWindow(wxRect(m_Position, size));
  size.x += snapped.x - m_Position.x;
  size.y += snapped.y - m_Position.y;
  return size;
}

void CWindowContainer::StorePosition()
{
  CWindowManager* manager = WindowManager();
  if (!manager)
    return;
  wxPoint stored = m_Position;
  if (Settings().GrowUpwards())
    stored.y += m_Size.y;
  manager->SetPosition(GetSkinName(), m_Name, stored);
}

void CWindowContainer::OnMove(wxMoveEvent& event)
{
  const bool save = Settings().SaveWindowPosition() != 0;
  // Id 1: a script moved the window.
  if (save && (m_Dragging || event.GetId() == 1))
  {
    // The platform reports a move after the fact; during a mouse drag the
    // position last asked for is newer than the one reported.
    if (!m_Dragging)
      m_Position = event.GetPosition();
    StorePosition();
  }
  if (!RedrawingAll(m_Context.windows))
  {
    if (CWindowManager* manager = WindowManager())
      manager->UpdateWindowLinks(LoadedSkins());
  }
}

void CWindowContainer::OnSize(wxSizeEvent& event)
{
  const bool save = Settings().SaveWindowPosition() != 0;
  // Id 1: a script sized the window; the window's own layouts send 0.
  if (!save || !(m_Resizing || event.GetId() == 1))
    return;
  m_Size = event.GetSize();
  CLog::DebugArgs(L"Saved size to settings (%s): %i, %i", m_Name, m_Size.x, m_Size.y);
  if (CWindowManager* manager = WindowManager())
  {
    manager->SetSize(GetSkinName(), m_Name, m_Size);
    manager->UpdateWindowLinks(LoadedSkins());
  }
}

void CWindowContainer::BringAllWindowsOnTop(SkinData* skins)
{
  if (!skins)
    return;
  for (CWindowContainer* window : skins->WindowList())
  {
    if (window && window->m_State == STATE_SHOWN)
      window->m_Impl.KeepAbove(nullptr);
  }
  if (CWindowContainer* today = skins->todayWindow.get())
  {
    if (today->m_State == STATE_SHOWN || today->m_State == STATE_TODAY)
      today->m_Impl.KeepAbove(nullptr);
  }
  // An alarm window kept on top by its own setting stays where it is.
  if (CWindowAlarm* alarm = skins->alarmWindow.get())
  {
    if (alarm->m_State == STATE_SHOWN && !alarm->Context().settings.m_KeepAlarmOnTop.m_Value)
      alarm->m_Impl.KeepAbove(nullptr);
  }
}
