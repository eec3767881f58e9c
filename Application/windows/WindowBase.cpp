#include "windows/WindowBase.h"

#include <algorithm>

#include <wx/dcscreen.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include "config/Config.h"
#include "config/WindowSettings.h"
#include "platform/ScreenCopy.h"
#include "platform/WindowBackend.h"
#include "util/Log.h"
#include "skin/Skin.h"
#include "util/ImageTools.h"
#include "util/Util.h"
#include "windows/WindowHost.h"
#include "windows/skinset/SkinSession.h"

wxDEFINE_EVENT(wxEVT_DELAYED_REDRAW, wxCommandEvent);

// The container declares its own enter and leave entries, which call these.
wxBEGIN_EVENT_TABLE(CWindowBase, wxEvtHandler)
  EVT_COMMAND(0, wxEVT_DELAYED_REDRAW, CWindowBase::OnDelayedRedraw)
  EVT_LEAVE_WINDOW(CWindowBase::OnMouseLeave)
  EVT_ENTER_WINDOW(CWindowBase::OnMouseEnter)
wxEND_EVENT_TABLE()

namespace
{
const int c_FadeStepMs = 10;
const int c_ClickThroughWatchMs = 100;
const int c_HoldMs = 500;

bool HasModifier(const wxMouseEvent& event)
{
  return event.ControlDown() || event.ShiftDown() || event.AltDown();
}

// The pixels at or above the alpha threshold as runs, row by row, as the
// toolkit's region of a masked image holds them; the whole image without
// alpha.
std::vector<wxRect> OpaqueRuns(const wxImage& image, unsigned char threshold)
{
  std::vector<wxRect> runs;
  const int width = image.GetWidth(), height = image.GetHeight();
  const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
  if (!alpha)
  {
    runs.emplace_back(0, 0, width, height);
    return runs;
  }
  for (int y = 0; y < height; ++y, alpha += width)
  {
    int x = 0;
    while (x < width)
    {
      if (alpha[x] < threshold)
      {
        ++x;
        continue;
      }
      const int start = x;
      while (x < width && alpha[x] >= threshold)
        ++x;
      runs.emplace_back(start, y, x - start, 1);
    }
  }
  return runs;
}
}  // namespace

CWindowBase::CWindowBase(const wxString& name, CSkin* skin, const ViewContext& context)
    : m_Name(name), m_Skin(skin), m_Cursor(wxCURSOR_ARROW), m_Impl(this), m_Context(context)
{
  const wxString skinName = GetSkinName();
  m_Settings = std::make_unique<CWindowSettings>(context.settings, skinName, m_Name);
  if (CWindowImplOSX::GetSupportFlags() & CWindowImplOSX::SUPPORT_FADING)
  {
    m_FadeDuration = Settings().FadeDuration();
    m_AlphaNormal = Settings().TransparencyNormal();
    m_AlphaMouseOver = Settings().TransparencyMouseOver();
  }
  m_ClickThrough = Settings().ClickThrough();
  m_ZPosition = Settings().WindowPosition();

  m_ClickThroughTimer.SetOwner(this);
  m_FadeTimer.SetOwner(this);
  m_FadeStartTimer.SetOwner(this);
  m_ButtonHoldTimer.SetOwner(this);
  Bind(wxEVT_TIMER, &CWindowBase::OnClickThroughTimer, this, m_ClickThroughTimer.GetId());
  Bind(wxEVT_TIMER, &CWindowBase::OnFadeTimer, this, m_FadeTimer.GetId());
  Bind(wxEVT_TIMER, &CWindowBase::OnFadeStartTimer, this, m_FadeStartTimer.GetId());
  Bind(wxEVT_TIMER, &CWindowBase::OnButtonHoldTimer, this, m_ButtonHoldTimer.GetId());
}

CWindowTooltip* CWindowBase::TooltipWindow() const
{
  return m_Session ? m_Session->Tooltip() : nullptr;
}

CWindowManager* CWindowBase::WindowManager() const
{
  return m_Session ? m_Session->WindowManager() : nullptr;
}

SkinData* CWindowBase::LoadedSkins() const
{
  return m_Session ? m_Session->LoadedSkins() : nullptr;
}

lua_State* CWindowBase::ScriptState() const
{
  return m_Session ? m_Session->ScriptState() : nullptr;
}

CWindowBase::~CWindowBase()
{
  // A timer event already queued must not reach a half-destroyed window.
  for (wxTimer* timer : {&m_ClickThroughTimer, &m_FadeTimer, &m_FadeStartTimer, &m_ButtonHoldTimer})
    timer->Stop();
  Unbind(wxEVT_TIMER, &CWindowBase::OnClickThroughTimer, this, m_ClickThroughTimer.GetId());
  Unbind(wxEVT_TIMER, &CWindowBase::OnFadeTimer, this, m_FadeTimer.GetId());
  Unbind(wxEVT_TIMER, &CWindowBase::OnFadeStartTimer, this, m_FadeStartTimer.GetId());
  Unbind(wxEVT_TIMER, &CWindowBase::OnButtonHoldTimer, this, m_ButtonHoldTimer.GetId());
}

void CWindowBase::Create()
{
  m_Impl.Create(static_cast<ePosition>(m_ZPosition));
  if (Settings().ShowInAllDesktops())
    m_Impl.SetInAllDesktops();
  // No pointer watch: the window hears of the pointer leaving from the
  // toolkit, and asking the X server where the pointer is, once a second
  // for every window, kept an idle program waking for nothing.
}

void CWindowBase::SetSize(const wxSize& size)
{
  m_Impl.SetSize(size);
  m_Size = size;
}

wxString CWindowBase::GetSkinName() const
{
  return m_Skin ? m_Skin->GetSkinName() : wxString();
}

wxPoint CWindowBase::GetPosition() const
{
  return m_Position;
}

void CWindowBase::Move(wxPoint point, bool keepPlatformPosition)
{
  const wxPoint placed = m_Impl.Move(point);
  m_Position = keepPlatformPosition ? placed : point;
}

void CWindowBase::Centre(int direction)
{
  const wxSize screen = wxScreenDC().GetSize();
  const wxRect centred = wxRect(m_Position, m_Size).CentreIn(wxRect(screen), direction);
  m_Position = m_Impl.Move(centred.GetPosition());
}

bool CWindowBase::PopupMenu(wxMenu* menu, int x, int y)
{
  wxWindow* commands = m_Context.windows.GetCommandWindow();
  if (!menu || !commands)
    return false;
  // Commands go to the control window; the menu itself hangs on this window,
  // since a hidden window cannot hold a pop-up menu here.
  return m_Impl.PopupMenu(menu, m_Impl.ClientToScreen(wxPoint(x, y)), commands);
}

int CWindowBase::TransparencyType() const
{
  return Settings().TransparencyType();
}

bool CWindowBase::FadesNatively() const
{
  return TransparencyType() == TRANSPARENCY_NATIVE &&
         (CWindowImplOSX::GetSupportFlags() & CWindowImplOSX::SUPPORT_NATIVE_TRANSPARENCY) && m_FadeDuration > 0;
}

int CWindowBase::EffectiveTransparency() const
{
  const int type = TransparencyType();
  if (type == TRANSPARENCY_NATIVE && !(CWindowImplOSX::GetSupportFlags() & CWindowImplOSX::SUPPORT_NATIVE_TRANSPARENCY))
    return TRANSPARENCY_REGION;
  return type == TRANSPARENCY_COPY || type == TRANSPARENCY_NATIVE ? type : TRANSPARENCY_REGION;
}

void CWindowBase::SetTransparency(wxImage& image)
{
  const int mode = EffectiveTransparency();
  const bool scaled = Settings().WindowScale() != 100;
  auto scale = [&] {
    if (!scaled)
      return;
    wxImage target = CImageTools::CreateImage(m_Size.x, m_Size.y, 0);
    if (target.IsOk())
      CImageTools::AlphaBlit(image, wxRect(m_ImageSize), target, wxRect(m_Size));
    image = target;
  };

  if (mode == TRANSPARENCY_COPY)
  {
    m_Impl.SetTrueTransparency(false, m_Alpha);
    RemoveShape();
    if (!m_Background.IsOk())
    {
      m_Background = platform::CopyScreenArea(wxRect(m_Position, m_Size));
      CLog::DebugArgs(L"CWindowBase::SetTransparency() Background copied (%i, %i, %i, %i)", m_Position.x,
                      m_Position.y, m_Size.x, m_Size.y);
    }
    // Without a copy (no display, no pixels) the window is drawn over black
    // rather than not at all.
    wxImage result = m_Background.IsOk() ? CImageTools::CopyImage(m_Background)
                                         : CImageTools::CreateImage(m_Size.x, m_Size.y, 255);
    if (result.IsOk() && image.IsOk())
      CImageTools::AlphaBlit(image, wxRect(scaled ? m_ImageSize : m_Size), result, wxRect(m_Size));
    m_Impl.SetImage(result);
  }
  else if (mode == TRANSPARENCY_NATIVE)
  {
    RemoveShape();
    scale();
    m_Impl.SetImage(image);
    m_Impl.SetTrueTransparency(true, m_Alpha);
  }
  else
  {
    m_Impl.SetTrueTransparency(false, m_Alpha);
    scale();
    if (image.IsOk())
    {
      // Drawn opaque, as a masked image is: the shape keeps the pixels below
      // the threshold off the screen. The caller's image keeps its alpha.
      const wxImage opaque(image.GetWidth(), image.GetHeight(), image.GetData(), true);
      m_Impl.SetImage(opaque);
      ApplyShape(image, static_cast<unsigned char>(std::clamp(m_MaskThreshold, 0, 255)));
    }
    else
    {
      m_Impl.SetImage(image);
      RemoveShape();
    }
  }
  m_HandedMode = image.IsOk() ? mode : -1;
  m_HandedSize = image.IsOk() ? image.GetSize() : wxSize();
  m_Impl.Refresh(true, nullptr);
}

void CWindowBase::UpdateTransparency(wxImage& image, const wxRect& changed)
{
  const int mode = EffectiveTransparency();
  if (mode == TRANSPARENCY_COPY || mode != m_HandedMode || !image.IsOk() || image.GetSize() != m_HandedSize ||
      Settings().WindowScale() != 100)
  {
    SetTransparency(image);
    return;
  }
  const wxRect part = changed.Intersect(wxRect(image.GetSize()));
  if (mode == TRANSPARENCY_NATIVE)
  {
    if (!part.IsEmpty())
      m_Impl.SetImagePart(image, part);
    m_Impl.SetTrueTransparency(true, m_Alpha);
  }
  else
  {
    m_Impl.SetTrueTransparency(false, m_Alpha);
    if (!part.IsEmpty())
    {
      const wxImage opaque(image.GetWidth(), image.GetHeight(), image.GetData(), true);
      m_Impl.SetImagePart(opaque, part);
      ApplyShape(image, static_cast<unsigned char>(std::clamp(m_MaskThreshold, 0, 255)));
    }
  }
  if (!part.IsEmpty())
    m_Impl.Refresh(true, &part);
}

void CWindowBase::RemoveShape()
{
  m_ShapeRuns.clear();
  if (!m_Shaped)
    return;
  m_Impl.SetShape(wxRegion());
  m_Shaped = false;
}

void CWindowBase::ApplyShape(const wxImage& image, unsigned char threshold)
{
  // Made from the alpha itself: the toolkit's way, a masked copy turned
  // into a bitmap, counted every colour of the image first; a clock did it
  // every second.
  std::vector<wxRect> runs = OpaqueRuns(image, threshold);
  // A shown window keeps its shape; one set while hidden may have reached
  // no native window yet.
  const bool shown = m_Impl.IsShown();
  if (shown && !m_ShapeRuns.empty() && runs == m_ShapeRuns)
    return;
  wxRegion shape;
  for (const wxRect& run : runs)
    shape.Union(run);
  m_Impl.SetShape(shape);
  m_Shaped = !shape.IsEmpty();
  if (shown)
    m_ShapeRuns = std::move(runs);
  else
    m_ShapeRuns.clear();
}

void CWindowBase::ShowWindow(bool bringToFront)
{
  if (m_State == STATE_SHOWN && m_Alpha == m_AlphaNormal)
  {
    m_Impl.Show(true);
    if (bringToFront)
      m_Impl.KeepAbove(nullptr);
    RedrawWindow(true, true);
    return;
  }
  if (FadesNatively())
  {
    m_FadeStartTimer.Stop();
    m_FadeTimer.Stop();
    m_FadeFrom = m_Alpha = 0;
    m_FadeTarget = m_AlphaNormal;
    m_Impl.SetTrueTransparency(true, 0);
    m_Impl.Show(true);
    if (bringToFront)
      m_Impl.KeepAbove(nullptr);
    m_State = STATE_SHOWN;
    RedrawWindow(true, true);
    m_FadeStartTime = wxGetLocalTimeMillis().GetValue();
    m_FadeTimer.Start(c_FadeStepMs, wxTIMER_CONTINUOUS);
    // Shown from now on, fading in: said as for a window shown at once.
    LogShown();
    return;
  }
  m_Alpha = m_AlphaNormal;
  m_Impl.Show(true);
  if (bringToFront)
    m_Impl.KeepAbove(nullptr);
  m_State = STATE_SHOWN;
  RedrawWindow(true, true);
  LogShown();
}

void CWindowBase::LogShown() const
{
  CLog::DebugArgs(L"Window %s shown (%i, %i, %i, %i)", m_Name, m_Position.x, m_Position.y, m_Size.x, m_Size.y);
}

void CWindowBase::HideWindow(bool immediately)
{
  if (m_State == STATE_HIDDEN && !m_Impl.IsShown())
    return;
  if (immediately)
  {
    m_State = STATE_HIDDEN;
    m_Impl.Show(false);
    return;
  }
  if (m_State == STATE_SMART_HIDDEN)
  {
    m_FadeStartTimer.Stop();
    m_FadeTimer.Stop();
    m_State = STATE_HIDDEN;
    m_Impl.Show(false);
    CLog::DebugArgs(L"Window %s hidden (was already though...)", m_Name);
    return;
  }
  if (FadesNatively())
  {
    m_FadeTimer.Stop();
    m_FadeFrom = m_Alpha;
    m_FadeTarget = 0;
    m_FadeStartTime = wxGetLocalTimeMillis().GetValue();
    m_FadeTimer.Start(c_FadeStepMs, wxTIMER_CONTINUOUS);
    CLog::DebugArgs(L"Window %s will be hidden after the fade", m_Name);
    return;
  }
  m_State = STATE_HIDDEN;
  m_Impl.Show(false);
  CLog::DebugArgs(L"Window %s hidden", m_Name);
}

void CWindowBase::SetCursor(const wxStockCursor& cursor)
{
  // Within one mouse pass the first item that asks for more than the arrow
  // wins over later arrow requests.
  if (cursor != wxCURSOR_ARROW)
    m_Cursor = wxCursor(cursor);
}

void CWindowBase::ApplyCursor()
{
  m_Impl.SetCursor(m_Cursor);
  m_Cursor = wxCursor(wxCURSOR_ARROW);
}

void CWindowBase::KeepAbove(CWindowBase* other)
{
  m_Impl.KeepAbove(other ? &other->m_Impl : nullptr);
}

void CWindowBase::StartMouseHoldTimer(Action* action)
{
  // A copy: a script or a rebuild may delete the item's action inside the
  // wait.
  m_HoldAction.reset(action ? CUtil::CopyAction(action) : nullptr);
  m_ButtonHoldTimer.Start(c_HoldMs, wxTIMER_ONE_SHOT);
}

void CWindowBase::StopMouseHoldTimer()
{
  m_HoldAction.reset();
  m_ButtonHoldTimer.Stop();
}

void CWindowBase::StartHoverFade(int target)
{
  m_FadeStartTimer.Stop();
  m_FadeTimer.Stop();
  m_FadeFrom = m_Alpha;
  // Hover fades never reach 0, which would hide the window.
  m_FadeTarget = std::max(1, target);
  const int delay = Settings().FadeDelay();
  m_FadeStartTimer.Start(std::max(1, delay), wxTIMER_ONE_SHOT);
}

void CWindowBase::OnMouseEnter(wxMouseEvent& event)
{
  if (!HasModifier(event) && m_AlphaNormal != m_AlphaMouseOver)
    StartHoverFade(m_AlphaMouseOver);
  if (TransparencyType() == TRANSPARENCY_NATIVE &&
      (CWindowImplOSX::GetSupportFlags() & CWindowImplOSX::SUPPORT_NATIVE_TRANSPARENCY) && m_ClickThrough)
  {
    if (!HasModifier(event))
      m_Impl.SetClickThrough(true);
    m_ClickThroughTimer.Start(c_ClickThroughWatchMs, wxTIMER_CONTINUOUS);
  }
}

void CWindowBase::OnMouseLeave(wxMouseEvent& /*event*/)
{
  // A click-through window sees leave events while the pointer is still
  // over it; the watch timer notices the real leave.
  if (m_ClickThroughTimer.IsRunning() || m_AlphaNormal == m_AlphaMouseOver)
    return;
  StartHoverFade(m_AlphaNormal);
}

void CWindowBase::OnDelayedRedraw(wxCommandEvent& event)
{
  const int stage = event.GetInt();
  CLog::DebugArgs(L"OnDelayedRedraw(%i) : %s", stage, m_Name);
  if (stage != 2)
  {
    CLog::DebugArgs(L"Window %s hidden for delayed redraw.", m_Name);
    m_Impl.Show(false);
    // The second stage runs once the desktop has repainted where the window
    // was, so the new copy does not contain the window itself.
    wxCommandEvent next(wxEVT_DELAYED_REDRAW, 0);
    next.SetInt(2);
    AddPendingEvent(next);
    return;
  }
  CConfig& config = m_Context.settings;
  wxMilliSleep(std::max(0, config.m_CopyTransparencySleepTime.m_Value));
  RedrawContents(true);
  if (Settings().WindowVisible() && m_State != STATE_SMART_HIDDEN)
  {
    m_Impl.Show(true);
    m_Position = m_Impl.Move(m_Position);
    m_Impl.SetZPosition(static_cast<ePosition>(m_ZPosition));
  }
}

void CWindowBase::OnFadeTimer(wxTimerEvent& /*event*/)
{
  const wxLongLong_t remaining = m_FadeDuration - (wxGetLocalTimeMillis().GetValue() - m_FadeStartTime);
  if (remaining <= 0 || m_FadeDuration <= 0)
  {
    m_FadeTimer.Stop();
    m_Alpha = m_FadeTarget;
    if (m_FadeTarget == 0)
    {
      m_State = STATE_HIDDEN;
      m_Impl.Show(false);
    }
  }
  else
  {
    const double progress = 1.0 - static_cast<double>(remaining) / m_FadeDuration;
    const double value = std::min(m_FadeFrom + (m_FadeTarget - m_FadeFrom) * progress, 255.0);
    m_Alpha = value > 0 ? static_cast<int>(value) : 0;
  }
  m_Impl.SetTrueTransparency(true, m_Alpha);
}

void CWindowBase::OnFadeStartTimer(wxTimerEvent& /*event*/)
{
  if (m_State != STATE_SHOWN)
    return;
  m_FadeStartTime = wxGetLocalTimeMillis().GetValue();
  m_FadeTimer.Start(c_FadeStepMs, wxTIMER_CONTINUOUS);
}

void CWindowBase::OnClickThroughTimer(wxTimerEvent& /*event*/)
{
  if (wxRect(m_Position, m_Size).Contains(platform::PointerPosition()))
  {
    // Holding a modifier makes the window clickable; letting go does not
    // undo that until the pointer enters again.
    if (platform::ModifierKeyHeld())
      m_Impl.SetClickThrough(false);
    return;
  }
  m_ClickThroughTimer.Stop();
  m_Impl.SetClickThrough(false);
  wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
  OnMouseLeave(leave);
}

void CWindowBase::OnButtonHoldTimer(wxTimerEvent& /*event*/)
{
  // Taken out first: the action may destroy this window.
  std::unique_ptr<Action> action = std::move(m_HoldAction);
  if (action)
    m_Context.windows.ExecuteAction(action.get());
}
