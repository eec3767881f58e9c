/*
 * Runs the one tooltip window that the desktop windows and the status item share. A pointer move
 * picks a client and arms the open timer; when that fires, the window is laid out, placed beside
 * the anchor and shown, and the check timer then watches for a reason to close it. m_CurrentClient
 * carries the state: null means idle, set with the open timer running means armed, and set without
 * it means shown. A client whose window is null belongs to the status item, and its anchor is a
 * screen point rather than a point in a window. Mouse input on a tooltip that has an owner window
 * is mostly translated and handed to that window.
 */
#include "windows/WindowTooltip.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "config/Config.h"
#include "model/CalendarComponent.h"
#include "platform/WindowBackend.h"
#include "skin/Skin.h"
#include "util/Log.h"
#include "util/Util.h"
#include "skin/FittedText.h"
#include "windows/ItemImage.h"
#include "windows/TooltipContents.h"
#include "windows/WindowHost.h"

namespace
{
// How far the pointer may wander from the status item before its tooltip
// closes, in pixels along each axis.
const int c_TrayTolerance = 16;

bool HasModifier(const wxMouseEvent& event)
{
  return event.ShiftDown() || event.ControlDown() || event.AltDown();
}
}  // namespace

CWindowTooltip::CWindowTooltip(CSkin* skin, const ViewContext& context)
    : CWindowContainer("Tooltip", skin, context)
{
  // Four zeros, so the size check in ShowTooltip holds and the text is not shifted until real
  // margins are set.
  m_TextMargins.Add(0, 4);
  CConfig& config = m_Context.settings;
  m_CheckInterval = ShowDelay();
  // Without fading support the duration is 0, whatever the skin or the settings ask for.
  m_FadeDuration = (CWindowImplOSX::GetSupportFlags() & CWindowImplOSX::SUPPORT_FADING)
                       ? config.m_TooltipFadeDuration.Get(GetSkinName(), CTooltipContents::c_WindowName)
                       : 0;
  m_AlphaNormal = 255;
  m_AlphaMouseOver = 255;
  m_ZPosition = POSITION_ON_TOP;

  m_OpenTimer.SetOwner(this, OPEN_TIMER_ID);
  m_CheckTimer.SetOwner(this, CHECK_TIMER_ID);
  // Bound after the container's own handlers, so these run first and take
  // the events from it.
  Bind(wxEVT_TIMER, &CWindowTooltip::OnTimer, this, OPEN_TIMER_ID);
  Bind(wxEVT_TIMER, &CWindowTooltip::OnTimer, this, CHECK_TIMER_ID);
  Bind(wxEVT_LEFT_DOWN, &CWindowTooltip::OnLeftDown, this);
  Bind(wxEVT_LEFT_UP, &CWindowTooltip::OnLeftUp, this);
  Bind(wxEVT_LEFT_DCLICK, &CWindowTooltip::ForwardMouseEvent, this);
  Bind(wxEVT_MOUSEWHEEL, &CWindowTooltip::ForwardMouseEvent, this);
  Bind(wxEVT_MOTION, &CWindowTooltip::OnMouseMove, this);
  Bind(wxEVT_LEAVE_WINDOW, &CWindowTooltip::OnMouseLeave, this);
  Bind(wxEVT_CONTEXT_MENU, &CWindowTooltip::OnContextMenu, this);
  Bind(wxEVT_MOVE, &CWindowTooltip::OnMove, this);
  Bind(wxEVT_MOVING, &CWindowTooltip::OnMove, this);
}

CWindowTooltip::~CWindowTooltip()
{
  m_OpenTimer.Stop();
  m_CheckTimer.Stop();
  Unbind(wxEVT_TIMER, &CWindowTooltip::OnTimer, this, OPEN_TIMER_ID);
  Unbind(wxEVT_TIMER, &CWindowTooltip::OnTimer, this, CHECK_TIMER_ID);
  // The pointer may name the tray client, which is freed with the members right after this body.
  m_CurrentClient = nullptr;
}

int CWindowTooltip::ShowDelay() const
{
  // A setting of 0 or less becomes 1 ms, so the timers get a positive interval; wxTimer takes -1
  // to mean "keep the previous interval".
  return std::max(m_Context.settings.m_TooltipShowDelay.m_Value, 1);
}

// Reads the live keyboard and button state, because a timer event carries none; HasModifier is the
// counterpart for mouse events. A caller that already knows of a held modifier passes it in.
bool CWindowTooltip::MouseBusy(bool modifiers)
{
  return modifiers || platform::ModifierKeyHeld() || wxGetMouseState().LeftIsDown();
}

// Serves an armed tooltip as well as a shown one, so a pending opening is cancelled too. m_Anchor
// is left as it is, and callers still log it afterwards.
void CWindowTooltip::Close(bool immediately)
{
  m_OpenTimer.Stop();
  m_CheckTimer.Stop();
  HideWindow(immediately);
  m_CurrentClient = nullptr;
}

void CWindowTooltip::SetOffset(wxPoint offset)
{
  const int scale = Settings().WindowScale();
  m_Offset = CUtil::GetScaledPosition(offset, scale, false);
}

void CWindowTooltip::SetTooltipBackground(std::unique_ptr<CItemImage> image)
{
  if (m_Background || !image)
    return;
  // The raw pointer is taken before the move below empties `image`; from then on m_Items owns the
  // item and m_Background only refers to it.
  m_Background = image.get();
  // The first frame is the placement right of and above the pointer.
  m_Background->m_Frame = 1;
  // Kept as the unswapped original from which ShowTooltip derives the margins of each placement.
  m_BackgroundMargins = m_Background->m_Margins;
  m_Items.insert(m_Items.begin(), std::move(image));
}

void CWindowTooltip::SetTooltipList(CItem* list)
{
  if (!m_TooltipList)
    m_TooltipList = list;
}

// Calls nest: after two of these, one EnableTooltip(false) leaves the count at -1 and the tooltip
// still disabled; the second brings it back to 0.
void CWindowTooltip::DisableTooltip()
{
  Close(true);
  --m_DisableCount;
}

void CWindowTooltip::EnableTooltip(bool reset)
{
  if (reset)
    m_DisableCount = 0;
  else
    ++m_DisableCount;
}

void CWindowTooltip::StopTooltipTimer()
{
  // A running open timer means the tooltip is only armed. One already shown stays, since its
  // one-shot timer has ended.
  if (m_OpenTimer.IsRunning())
    Close(true);
}

void CWindowTooltip::MouseMove(CWindowContainer* window, wxMouseEvent& event)
{
  // A held modifier or button changes nothing, not even the anchor, so a tooltip already open
  // stays as it is.
  if (m_DisableCount < 0 || HasModifier(event) || event.LeftIsDown())
    return;
  TooltipClient* client = nullptr;
  wxPoint anchor = event.GetPosition();
  if (window)
  {
    client = window->GetToolTip(event.GetPosition());
    anchor = CUtil::GetScaledPosition(event.GetPosition(),
                                      window->Settings().WindowScale(),
                                      false);
  }
  else if (m_Context.settings.m_EventsInTray.m_Value)
  {
    client = TrayClient();
  }
  // Updated even when the client stays the same, so an armed tooltip opens at the latest pointer
  // position. The interval is reset because ShowTrayTooltip may have left a longer one.
  m_Anchor = anchor;
  m_CheckInterval = ShowDelay();

  if (client && client != m_CurrentClient)
  {
    if (m_CurrentClient && m_CurrentClient == m_TrayClient.get())
    {
      // The tray tooltip gives way; the next move arms the new client.
      Close(false);
    }
    else if (m_CurrentClient)
    {
      // Moving from one area to another restarts the delay if the tooltip was only armed; if it
      // was already shown, the new texts appear at once without a second wait.
      m_CurrentClient = client;
      if (m_OpenTimer.IsRunning())
        m_OpenTimer.Start(ShowDelay(), wxTIMER_ONE_SHOT);
      else
        ShowTooltip(m_Anchor);
    }
    else
    {
      m_CurrentClient = client;
      m_OpenTimer.Start(ShowDelay(), wxTIMER_ONE_SHOT);
    }
  }
  else if (!client && m_CurrentClient && m_CurrentClient->window)
  {
    // Reached only for clients with a window. A tray tooltip is closed by the check timer instead,
    // by its distance from the anchor.
    Close(false);
    CLog::DebugArgs(L"Tooltip closed because mouse (%i, %i) is not inside the rect anymore.", m_Anchor.x,
                    m_Anchor.y);
  }
}

void CWindowTooltip::PointerLeft(CWindowContainer* window)
{
  // A tray client has a null window and so can't match here; its tooltip is left alone.
  if (!window || !m_CurrentClient || m_CurrentClient->window != window)
    return;
  Close(false);
  CLog::DebugArgs(L"Tooltip closed because the mouse left the window %s.", window->m_Name);
}

// Prefers right of and above the point. On a 1920x1080 display at (0,0) with no offset, a 200x100
// tooltip for (1900,500) would end at 2100, past the last column 1919, so it goes left; 500 - 100
// is not above the top edge, which gives placement 2 at (1700,400). For (100,50) the right side
// has room but the top does not, and there is more space below, so it is placement 3 at (100,50).
int CWindowTooltip::ChoosePlacement(const wxPoint& point, const wxSize& size, const wxRect* display,
                                    const wxPoint& offset, wxPoint& position)
{
  if (!display)
  {
    position = point;
    return 1;
  }
  const wxRect& g = *display;
  int placement = 1;
  if (g.x + g.width - 1 < point.x + size.x)
  {
    position.x = point.x + offset.x - size.x;
    if (g.y <= point.y - size.y)
    {
      placement = 2;
      position.y = point.y + offset.y - size.y;
    }
    else
    {
      placement = 4;
      position.y = point.y + offset.y;
    }
  }
  else
  {
    position.x = point.x - offset.x;
    // When the tooltip does not fit above, the side with more space wins. With a height of 800 at
    // y 700 on a 1080 display, 700 rows above beat 379 below, so it stays above and the clamp
    // moves its top from -100 to 0.
    if (g.y <= point.y - size.y || point.y - g.y > g.y + g.height - 1 - point.y)
    {
      placement = 1;
      position.y = point.y + offset.y - size.y;
    }
    else
    {
      placement = 3;
      position.y = point.y + offset.y;
    }
  }
  // The top-left corner is kept from passing the display's left and top edges; a tooltip too large
  // for the space runs over the right or bottom instead.
  position.x = std::max(position.x, g.x);
  position.y = std::max(position.y, g.y);
  return placement;
}

void CWindowTooltip::ShowTooltip(wxPoint anchor)
{
  if (!m_CurrentClient || m_DisableCount < 0)
  {
    CLog::DebugArgs(L"Tooltip not shown because current tip = %p and count = %i",
                    static_cast<void*>(m_CurrentClient), m_DisableCount);
    return;
  }
  Initialize(false);
  wxPoint point = anchor;
  // A window's anchor is relative to that window, while a tray anchor is already on the screen.
  if (m_CurrentClient->window)
    point += m_CurrentClient->window->GetPosition();

  const int index = wxDisplay::GetFromPoint(point);
  wxRect geometry;
  if (index != wxNOT_FOUND)
    geometry = wxDisplay(static_cast<unsigned>(index)).GetGeometry();
  wxPoint position;
  const int placement =
      ChoosePlacement(point, m_Size, index != wxNOT_FOUND ? &geometry : nullptr, m_Offset, position);

  // The text keeps its distance from the background's pointed corner,
  // which sits on another side in each placement.
  if (m_TooltipList && m_TextMargins.size() >= 4)
  {
    // The shift is the difference between opposite margins: with left 4 and right 10, the left
    // placements move the text by 6. Placement 1 needs none, as the margins are given for it.
    const int dx = m_TextMargins[2] - m_TextMargins[0];
    const int dy = m_TextMargins[3] - m_TextMargins[1];
    const wxPoint shifts[] = {wxPoint(0, 0), wxPoint(dx, 0), wxPoint(0, dy), wxPoint(dx, dy)};
    m_TooltipList->Translate(shifts[placement - 1]);
  }
  if (m_Background && m_BackgroundMargins.size() >= 4)
  {
    // Swapped on a copy of the originals, so showing the tooltip again never swaps margins that
    // were swapped before. Margins 5, 5, 5, 20 become 5, 20, 5, 5 for placement 3.
    wxArrayInt margins = m_BackgroundMargins;
    if (placement == 2 || placement == 4)
      std::swap(margins[0], margins[2]);
    if (placement == 3 || placement == 4)
      std::swap(margins[1], margins[3]);
    m_Background->m_Frame = placement;
    m_Background->m_Margins = margins;
  }

  const bool copied = m_Context.settings.m_TransparencyType.Get(GetSkinName(), CTooltipContents::c_WindowName) == TRANSPARENCY_COPY;
  if (copied)
    HideWindow(false);
  Move(position, false);
  RedrawWindow(true, true);
  m_Impl.SetZPosition(static_cast<ePosition>(m_ZPosition));
  m_Impl.SetNoFocus();
  KeepAbove(m_CurrentClient->window);
  if (!copied)
    ShowWindow(true);
  // Starting a running timer restarts it, so this is where a changed interval takes effect.
  m_CheckTimer.Start(m_CheckInterval, wxTIMER_CONTINUOUS);
}

void CWindowTooltip::ShowTrayTooltip(wxPoint point, int milliseconds)
{
  const int showTrayTip = m_Context.settings.m_ShowTrayTip.m_Value;
  // A setting of 2 blocks the tray tooltip, 0 lets even a client without texts through, and other
  // values require texts.
  if (m_DisableCount < 0 || showTrayTip == 2)
    return;
  m_Anchor = point;
  // An interval above the show delay also tells OnTimer to open without checking the pointer: with
  // a delay of 500 and 5000 here, the pointer may be anywhere.
  m_CheckInterval = milliseconds;
  TooltipClient* tray = TrayClient();
  if (!tray || m_CurrentClient == tray || (showTrayTip != 0 && tray->texts.empty()))
    return;
  // An idle tooltip is armed and a shown one switches to the tray client at once. If another
  // client is armed, the request is dropped and that client keeps its turn.
  if (!m_CurrentClient)
  {
    m_CurrentClient = tray;
    m_OpenTimer.Start(ShowDelay(), wxTIMER_ONE_SHOT);
  }
  else if (!m_OpenTimer.IsRunning())
  {
    m_CurrentClient = tray;
    ShowTooltip(point);
  }
}

void CWindowTooltip::SetTrayTooltip(std::unique_ptr<TooltipClient> client)
{
  // The window must not go on showing, or open, a client that is gone.
  if (m_CurrentClient && m_CurrentClient == m_TrayClient.get())
    Close(true);
  // Setting null must also drop a waiting maker, or TrayClient would still build a client from it.
  m_TrayMaker = nullptr;
  m_TrayClient = std::move(client);
}

void CWindowTooltip::SetTrayTooltipMaker(std::function<std::unique_ptr<TooltipClient>()> maker)
{
  // Must come before the maker is stored, because this call clears m_TrayMaker.
  SetTrayTooltip(nullptr);
  m_TrayMaker = std::move(maker);
}

TooltipClient* CWindowTooltip::TrayClient()
{
  if (!m_TrayClient && m_TrayMaker)
  {
    // Made once: a maker that finds no events today leaves no client.
    auto maker = std::move(m_TrayMaker);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly; otherwise
    // the test above could find it set again.
    m_TrayMaker = nullptr;
    m_TrayClient = maker();
  }
  return m_TrayClient.get();
}

std::unique_ptr<TooltipClient> CWindowTooltip::CreateTooltip(CComponentArray& components, CWindowContainer* window,
                                                             const wxRect& rect, const wxDateTime& date,
                                                             const std::vector<ComponentOccurrence>* instances)
{
  // Instances are matched to components by index, so a list of another length can't be used and
  // the headers are built without it.
  if (instances && instances->size() != components.size())
    instances = nullptr;
  if (components.empty())
    return nullptr;
  CCalendarManager& calendars = m_Context.store;
  const wxString skinName = GetSkinName();
  auto client = std::make_unique<TooltipClient>();
  client->rect = rect;
  client->window = window;
  for (size_t i = 0; i < components.size(); ++i)
  {
    // Null entries are skipped without disturbing the index, which keeps the instances in step.
    CalendarComponent* record = components[i];
    if (!record)
      continue;
    auto text = std::make_unique<TooltipText>();
    text->header =
        CTooltipContents::BuildHeader(record, date, &calendars, m_Context.settings, instances ? &(*instances)[i] : nullptr);
    text->text = CTooltipContents::BuildText(record, date, skinName, &calendars, m_Context.settings);
    if (m_Skin)
    {
      // The reader files the tooltip's category looks under the window
      // name "Tooltip"; asked for another name they would never apply.
      text->appearances =
          m_Skin->m_Categories.CreateCategoryAppearance(record, AppearanceItem::TARGET_TOOLTIP, CTooltipContents::c_WindowName);
      for (const auto& item : text->appearances) item->showAlways = 1;
    }
    if (!text->header.empty() || !text->text.empty())
      client->texts.push_back(std::move(text));
  }
  if (client->texts.empty())
    return nullptr;
  return client;
}

wxString CWindowTooltip::AddCategoriesText(icalcomponent* component)
{
  return CTooltipContents::CategoriesText(component);
}

wxString CWindowTooltip::AddRecurrencyText(icalcomponent* component)
{
  return CTooltipContents::RecurrenceText(component);
}

// Goes through screen coordinates: with the tooltip at (300,200) and the owner at (250,180), a
// click at (10,5) becomes (60,25). Needs a current client with a window, which callers check
// first.
wxMouseEvent CWindowTooltip::ToOwner(const wxMouseEvent& event) const
{
  wxMouseEvent copy(event);
  const wxPoint owner = m_CurrentClient->window->GetPosition();
  copy.m_x = event.m_x + m_Position.x - owner.x;
  copy.m_y = event.m_y + m_Position.y - owner.y;
  return copy;
}

void CWindowTooltip::OnLeftDown(wxMouseEvent& event)
{
  if (!m_CurrentClient)
    return;
  // A click with a modifier acts on the tooltip window itself, as does a click on a tray tooltip;
  // a plain one goes to the owner.
  if (HasModifier(event) || !m_CurrentClient->window)
    CWindowContainer::OnLeftDown(event);
  else
    ForwardMouseEvent(event);
}

void CWindowTooltip::OnLeftUp(wxMouseEvent& event)
{
  if (!m_CurrentClient)
    return;
  if (!m_CurrentClient->window)
  {
    CWindowContainer::OnLeftUp(event);
    Close(false);
    return;
  }
  if (HasModifier(event))
    CWindowContainer::OnLeftUp(event);
  else
    ForwardMouseEvent(event);
}

void CWindowTooltip::ForwardMouseEvent(wxMouseEvent& event)
{
  if (!m_CurrentClient)
    return;
  CWindowContainer* owner = m_CurrentClient->window;
  if (!owner)
  {
    if (event.GetEventType() == wxEVT_LEFT_DOWN)
    {
      Close(false);
      CLog::Debug(L"Tooltip closed because of a mouse click.");
    }
    return;
  }
  // The copy and the local `owner` are both taken before the call, so nothing here reads
  // m_CurrentClient again if the owner's handler closes the tooltip.
  wxMouseEvent copy = ToOwner(event);
  const wxEventType type = event.GetEventType();
  if (type == wxEVT_LEFT_DOWN)
    owner->OnLeftDown(copy);
  else if (type == wxEVT_LEFT_UP)
    owner->OnLeftUp(copy);
  else if (type == wxEVT_LEFT_DCLICK)
    owner->OnLeftDoubleClick(copy);
}

void CWindowTooltip::OnMouseMove(wxMouseEvent& event)
{
  if (!m_CurrentClient)
    return;
  if (HasModifier(event) || !m_CurrentClient->window)
  {
    CWindowContainer::OnMouseMove(event);
    return;
  }
  wxMouseEvent copy = ToOwner(event);
  m_CurrentClient->window->OnMouseMove(copy);
}

void CWindowTooltip::OnTimer(wxTimerEvent& event)
{
  if (event.GetId() == OPEN_TIMER_ID)
  {
    const wxPoint mouse = platform::PointerPosition();
    CLog::DebugArgs(L"Opening tooltip on pos: %i %i (mouse on %i %i)", m_Anchor.x, m_Anchor.y, mouse.x, mouse.y);
    // A tray tooltip asked for with a long interval opens wherever the
    // pointer is; one armed by hovering only while the pointer stays.
    if (!m_CurrentClient || MouseBusy(false) ||
        (!m_CurrentClient->window && mouse != m_Anchor && m_CheckInterval <= ShowDelay()))
    {
      CLog::Debug(L"Tooltip not opened.");
      Close(false);
      return;
    }
    ShowTooltip(m_Anchor);
    return;
  }

  // While a modifier or the left button is held, the tooltip stays open and is checked again at
  // the next tick.
  if (!m_CurrentClient || MouseBusy(false))
    return;
  if (m_CurrentClient->window)
  {
    wxPoint pointer;
    wxWindow* under = wxFindWindowAtPointer(pointer);
    if (under && m_CurrentClient->window->m_Impl.IsSameWindow(under) && !m_Impl.IsSameWindow(under))
    {
      Close(false);
      CLog::Debug(L"Tooltip closed because mouse is outside the window.");
    }
    return;
  }
  const wxPoint mouse = platform::PointerPosition();
  // Each axis is tested alone: 16 pixels away still counts as near the status item, 17 closes the
  // tooltip.
  if (std::abs(mouse.x - m_Anchor.x) > c_TrayTolerance || std::abs(mouse.y - m_Anchor.y) > c_TrayTolerance)
  {
    const wxPoint anchor = m_Anchor;
    Close(false);
    CLog::DebugArgs(L"Tooltip closed because mouse is not inside the tray (%i,%i %i,%i).", anchor.x, anchor.y,
                    mouse.x, mouse.y);
  }
}

void CWindowTooltip::OnContextMenu(wxContextMenuEvent& event)
{
  if (!m_CurrentClient || !m_CurrentClient->window)
    return;
  // Passed on without ToOwner, since a context menu event carries screen coordinates.
  wxContextMenuEvent copy(event);
  m_CurrentClient->window->OnContextMenu(copy);
}

void CWindowTooltip::OnMouseLeave(wxMouseEvent& /*event*/)
{
  // The tooltip keeps itself open while the mouse is over it.
}

void CWindowTooltip::OnMove(wxMoveEvent& /*event*/)
{
  // The tooltip's position is never stored.
}
