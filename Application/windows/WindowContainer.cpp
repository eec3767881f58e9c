#include "windows/WindowContainer.h"

#include <algorithm>

#include <wx/intl.h>

#include "config/Config.h"
#include "config/ConfigBase.h"
#include "platform/WindowBackend.h"
#include "util/Log.h"
#include "util/Clock.h"
#include "util/ImageTools.h"
#include "util/Util.h"
#include "skin/FittedText.h"
#include "windows/Item.h"
#include "windows/ItemGroup.h"
#include "windows/TickTiming.h"
#include "windows/WindowHost.h"
#include "windows/WindowManager.h"
#include "windows/WindowTooltip.h"

wxImage CWindowContainer::c_ResizeImage;

namespace
{
// How often a change that passed and was not acted on yet (a list holding
// back its redraw) is looked at again, for a minute after it passed.
const int c_RecheckMs = 1000;
const wxLongLong_t c_RecheckForMs = 60000;
// The paint timer waits at most until the next whole minute, where a
// clock's tick comes anyway: the wall clock may jump (a suspend, a change of
// the time), and the layers' times with it.
const int c_LongestWaitMs = 60000;
const wxLongLong_t c_DayMs = 86400000;

// Equal instants, or both invalid.
bool SameOrBothInvalid(const wxDateTime& a, const wxDateTime& b)
{
  return a.IsValid() == b.IsValid() && (!a.IsValid() || a == b);
}

// Whether an item, or an item of a group among them, has passed the time its
// layout held until.
bool AnyTimedChangePassed(const std::vector<std::unique_ptr<CItem>>& items, const wxDateTime& now)
{
  for (const auto& item : items)
  {
    if (!item)
      continue;
    const wxDateTime next = item->NextTimedChange();
    if (next.IsValid() && next < now)
      return true;
    const auto* group = dynamic_cast<const CItemGroup*>(item.get());
    if (group && AnyTimedChangePassed(group->m_Children, now))
      return true;
  }
  return false;
}

// Brings `next` forward to the first moment after `now` at which an item,
// or an item of a group among them, sees its timed change passed: items
// compare it strictly with the program's clock, which moves in whole
// seconds. `recheck` is set when a change passed within the last minute.
void EarliestTimedChange(const std::vector<std::unique_ptr<CItem>>& items, wxLongLong_t now, wxLongLong_t& next,
                         bool& recheck)
{
  for (const auto& item : items)
  {
    if (!item)
      continue;
    const wxDateTime change = item->NextTimedChange();
    if (change.IsValid())
    {
      const wxLongLong_t at = change.GetValue().GetValue();
      if (at >= now)
        next = std::min(next, (at / 1000 + 1) * 1000);
      else if (now - at < c_RecheckForMs)
        recheck = true;
    }
    if (const auto* group = dynamic_cast<const CItemGroup*>(item.get()))
      EarliestTimedChange(group->m_Children, now, next, recheck);
  }
}

// Transparent black, as a new composite starts.
void ClearRect(wxImage& image, const wxRect& rect)
{
  if (image.GetRefData()->GetRefCount() > 1)
    image = image.Copy();
  const int width = image.GetWidth();
  unsigned char* data = image.GetData();
  unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
  for (int y = rect.y; y < rect.y + rect.height; ++y)
  {
    const size_t start = static_cast<size_t>(y) * width + rect.x;
    std::fill_n(data + start * 3, static_cast<size_t>(rect.width) * 3, 0);
    if (alpha)
      std::fill_n(alpha + start, rect.width, 0);
  }
}
}  // namespace

CWindowContainer::CWindowContainer(const wxString& name, CSkin* skin, const ViewContext& context)
    : CWindowBase(name, skin, context)
{
  CWindowHost& host = m_Context.windows;
  if (Settings().UseWindowNames())
    m_Impl.SetTitle(m_Name + L" .:. " + host.GetApplicationTitle());
  m_PaintTimer.SetOwner(this);
  Bind(wxEVT_TIMER, &CWindowContainer::OnPaintTimer, this, m_PaintTimer.GetId());
  if (!c_ResizeImage.IsOk())
    c_ResizeImage = CImageTools::LoadImageFromResources(L"resize-area.png");
  ResetSubstitutes();
}

CWindowContainer::~CWindowContainer()
{
  m_PaintTimer.Stop();
  Unbind(wxEVT_TIMER, &CWindowContainer::OnPaintTimer, this, m_PaintTimer.GetId());
  m_Items.clear();
  m_StandardTooltips.clear();
  m_Layers.clear();
  m_CreateAction.reset();
  m_InitAction.reset();
}

bool CWindowContainer::DrawsAtOnce(bool force)
{
  // An image that holds nothing has no size to ask for.
  const wxSize background = m_Background.IsOk() ? m_Background.GetSize() : wxSize(0, 0);
  if (Settings().TransparencyType() == TRANSPARENCY_COPY && (force || background != m_Size))
  {
    // The desktop behind the window must be copied while the window is
    // away; the window base does that on a later turn of the event loop.
    m_Background.Destroy();
    wxCommandEvent delayed(wxEVT_DELAYED_REDRAW, 0);
    delayed.SetInt(1);
    AddPendingEvent(delayed);
    return false;
  }
  return m_State != STATE_HIDDEN;
}

void CWindowContainer::RedrawWindow(bool allLayers, bool force)
{
  if (!DrawsAtOnce(force))
    return;
  const wxLongLong started = wxGetLocalTimeMillis();
  RedrawContents(allLayers);
  CLog::DebugArgs(L"Redrawing window %s took %i ms (%i, %i)", m_Name,
                  static_cast<int>((wxGetLocalTimeMillis() - started).GetValue()), allLayers ? 1 : 0,
                  force ? 1 : 0);
}

void CWindowContainer::RedrawContents(bool allLayers)
{
  SendLuaEvent(LUA_EVENT_REDRAW, CStringMap());
  Compose(allLayers);
  if (Settings().TransparencyType() == TRANSPARENCY_NATIVE &&
      (CWindowImplOSX::GetSupportFlags() & CWindowImplOSX::SUPPORT_NATIVE_TRANSPARENCY) && m_FadeDuration == 0)
    m_Alpha = m_AlphaNormal;
  // Shares the pixels: the window base may put a scaled image in its place.
  wxImage shown = m_Composed;
  ShowComposite(shown);

  if (Settings().SmartWindows() && m_State != STATE_TODAY)
    ApplySmartHiding();
  // What the items drew may have moved their timed changes.
  ScheduleTick();
}

void CWindowContainer::Compose(bool allLayers)
{
  const wxSize size(std::max(m_ResizeSize.x, m_ImageSize.x), std::max(m_ResizeSize.y, m_ImageSize.y));
  bool whole = allLayers || !m_ComposedCurrent || m_Resizing || m_ComposedOverlaid || !m_Composed.IsOk() ||
               m_Composed.GetSize() != size;
  wxRect changed;
  for (const std::unique_ptr<DrawLayer>& layer : m_Layers)
  {
    if (!allLayers && !layer->dirty)
      continue;
    changed.Union(layer->rect);
    DrawLayerItems(*layer, allLayers);
    changed.Union(layer->rect);
  }
  // A layer's image covers its rectangle exactly, except where the
  // rectangle is empty; anything else is composed as a whole.
  for (const std::unique_ptr<DrawLayer>& layer : m_Layers)
    whole = whole || (layer->image.IsOk() && !layer->rect.IsEmpty() && layer->image.GetSize() != layer->rect.GetSize());

  if (whole)
  {
    wxImage composite = CImageTools::CreateImage(size.x, size.y, 0);
    for (const std::unique_ptr<DrawLayer>& layer : m_Layers)
    {
      if (composite.IsOk() && layer->image.IsOk())
        CImageTools::AlphaBlit(layer->image, wxRect(layer->image.GetSize()), composite, layer->rect);
    }
    if (m_Resizing && c_ResizeImage.IsOk() && composite.IsOk())
    {
      wxArrayInt margins;
      margins.Add(2, 4);
      CItem::DrawImage(&c_ResizeImage, ALIGN_TOP_LEFT, SCALING_TILE, margins, composite, wxRect(m_ResizeSize));
    }
    m_Composed = composite;
    m_ComposedCurrent = composite.IsOk();
    m_ComposedOverlaid = m_Resizing;
    m_CompositeChange = composite.IsOk() ? wxRect(size) : wxRect();
    return;
  }

  // Only where the redrawn layers were or are now: a clock's tick touches
  // its own rectangle, not the rest of the window.
  changed.Intersect(wxRect(size));
  m_CompositeChange = changed;
  if (changed.IsEmpty())
    return;
  ClearRect(m_Composed, changed);
  for (const std::unique_ptr<DrawLayer>& layer : m_Layers)
  {
    // On a copy: wxRect::Intersect changes the rectangle it is called on.
    const wxRect part = wxRect(layer->rect).Intersect(changed);
    if (!layer->image.IsOk() || part.IsEmpty())
      continue;
    CImageTools::AlphaBlit(layer->image, wxRect(part.GetPosition() - layer->rect.GetPosition(), part.GetSize()),
                           m_Composed, part);
  }
}

void CWindowContainer::DrawLayerItems(DrawLayer& layer, bool allLayers)
{
  const bool outlines = Settings().AddSkinRectangles();
  CWindowTooltip* tooltip = TooltipWindow();
  const bool rebuildTooltips = allLayers && tooltip;
  const bool showTooltips = rebuildTooltips && Settings().ShowTooltips();

  layer.image = CImageTools::CreateImage(m_ImageSize.x, m_ImageSize.y, 0);
  layer.dirty = false;
  // A window never laid out has nothing to draw into.
  if (!layer.image.IsOk())
    return;
  bool first = true;
  for (CItem* item : layer.items)
  {
    if (!item->m_Visible)
      continue;
    const wxRect drawn = item->Draw(layer.image, allLayers);
    if (outlines)
    {
      CImageTools::AddRectangle(drawn, wxColour(128, 0, 128, 255), layer.image);
      CImageTools::AddRectangle(item->m_Rect, wxColour(255, 0, 255, 255), layer.image);
    }
    if (rebuildTooltips)
    {
      item->ClearTooltips();
      if (showTooltips)
        item->AddTooltips();
    }
    layer.rect = first ? drawn : layer.rect.Union(drawn);
    first = false;
  }

  const wxRect full(m_ImageSize);
  layer.rect.Intersect(full);
  // Blending touches only what the items drew.
  if (layer.rect != full && layer.rect.width > 0 && layer.rect.height > 0 && layer.image.IsOk())
    layer.image = CImageTools::GetSubImage(layer.rect, layer.image);
}

void CWindowContainer::ApplySmartHiding()
{
  bool nothingToShow = false;
  for (const auto& item : m_Items)
  {
    const int status = item->GetSmartHideStatus();
    if (status == CItem::SMART_HIDE_SOMETHING_TO_SHOW)
    {
      if (m_State == STATE_SMART_HIDDEN)
        ShowWindow(true);
      return;
    }
    if (status == CItem::SMART_HIDE_NOTHING_TO_SHOW)
      nothingToShow = true;
  }
  if (nothingToShow)
  {
    m_Impl.Show(false);
    m_State = STATE_SMART_HIDDEN;
  }
}

void CWindowContainer::ShowComposite(wxImage& composite)
{
  UpdateTransparency(composite, m_CompositeChange);
}

void CWindowContainer::SetSize(const wxSize& size)
{
  CWindowBase::SetSize(size);
  wxSizeEvent event(size, 0);
  OnSize(event);
}

bool CWindowContainer::Initialize(bool reload)
{
  m_LaidOutFor.made = false;
  m_StandardTooltips.clear();
  SendLuaEvent(LUA_EVENT_INITIALIZE, CStringMap());

  const wxSize requested = RequestedSize();
  SetSubstitute(L"WIDTH", wxString::Format(L"%i", requested.x));
  SetSubstitute(L"HEIGHT", wxString::Format(L"%i", requested.y));
  if (!LayOutItems(reload, requested))
    return false;

  for (const auto& item : m_Items) item->Initialize(m_Size);
  for (const auto& item : m_Items) item->AddStandardTooltip();
  m_ImageSize = m_Size;

  const int scale = Settings().WindowScale();
  if (scale != 100)
  {
    m_Size.x = static_cast<int>(m_Size.x * scale / 100.0);
    m_Size.y = static_cast<int>(m_Size.y * scale / 100.0);
  }
  SetSize(m_Size);
  DefineDrawLayers();
  CWindowHost& host = m_Context.windows;
  if (m_InitAction)
    host.ExecuteAction(m_InitAction.get());
  m_LaidOutFor.made = true;
  m_LaidOutFor.day = CClock::Today();
  m_LaidOutFor.month = host.GetDisplayMonth();
  m_LaidOutFor.settings = CConfigBase::Generation();
  m_LaidOutFor.requested = requested;
  m_Ticking = true;
  ScheduleTick();
  return true;
}

bool CWindowContainer::IsLayoutCurrent()
{
  if (!m_LaidOutFor.made || m_InitAction || m_LuaHandlers.count(LUA_EVENT_INITIALIZE))
    return false;
  if (m_LaidOutFor.settings != CConfigBase::Generation() || !SameOrBothInvalid(m_LaidOutFor.day, CClock::Today()))
    return false;
  CWindowHost& host = m_Context.windows;
  if (RedrawOnMonthChange() && !SameOrBothInvalid(m_LaidOutFor.month, host.GetDisplayMonth()))
    return false;
  if (m_LaidOutFor.requested != RequestedSize())
    return false;
  return !AnyTimedChangePassed(m_Items, CClock::Now());
}

bool CWindowContainer::ShowsChange(const CStoreChange& change) const
{
  if (change.IsEmpty())
    return false;
  if (change.everything || !m_LaidOutFor.made || m_InitAction || m_LuaHandlers.count(LUA_EVENT_INITIALIZE) ||
      m_LuaHandlers.count(LUA_EVENT_REDRAW))
    return true;
  return std::any_of(m_Items.begin(), m_Items.end(),
                     [&change](const std::unique_ptr<CItem>& item) { return item->ShowsChange(change); });
}

wxSize CWindowContainer::RequestedSize()
{
  wxSize size = m_SkinSize;
  if (m_ResizeMode != RESIZE_MODE_NONE)
    ApplyStoredSize(size);
  if (m_MinSize.x > 0 && size.x < m_MinSize.x)
    size.x = m_MinSize.x;
  if (m_MinSize.y > 0 && size.y < m_MinSize.y)
    size.y = m_MinSize.y;
  return size;
}

void CWindowContainer::ApplyStoredSize(wxSize& size)
{
  if (m_SkinSize.x == -1 && (m_ResizeMode == RESIZE_MODE_HORIZONTAL || m_ResizeMode == RESIZE_MODE_BOTH))
    CLog::WarningArgs(L"The window %s does not have width. Resizing will not work.", m_Name);
  if (m_SkinSize.y == -1 && (m_ResizeMode == RESIZE_MODE_VERTICAL || m_ResizeMode == RESIZE_MODE_BOTH))
    CLog::WarningArgs(L"The window %s does not have height. Resizing will not work.", m_Name);
  CWindowHost& host = m_Context.windows;
  if (CWindowManager* manager = host.GetWindowManager())
  {
    const wxSize stored = manager->GetSize(GetSkinName(), m_Name);
    if (stored.x != -1 && m_SkinSize.x != -1)
      size.x = stored.x;
    if (stored.y != -1 && m_SkinSize.y != -1)
      size.y = stored.y;
  }
}

bool CWindowContainer::LayOutItems(bool reload, const wxSize& requested)
{
  CConfig& config = m_Context.settings;
  for (const auto& item : m_Items) item->Create(reload);
  for (const auto& item : m_Items)
  {
    item->CalculateWidth();
    item->CalculateHeight();
  }

  int width = requested.x;
  if (width == -1)
  {
    width = 0;
    CItem* previous = nullptr;
    for (const auto& item : m_Items)
    {
      width = std::max(width, item->CalculateX(-1, previous) + item->m_ExtraArea[2]);
      previous = item.get();
    }
  }
  if (width < 1)
  {
    CLog::WarningArgs(L"Window \"%s\" doesn't have any width. Using the default value.", m_Name);
    width = config.m_DefaultSizeX.m_Value;
  }

  // The items solve against the requested height here, not the one being
  // found: a height left open stays open for bottom-anchored items.
  int height = requested.y;
  CItem* previous = nullptr;
  for (const auto& item : m_Items)
  {
    item->CalculateX(width, previous);
    height = std::max(height, item->CalculateY(requested.y, previous) + item->m_ExtraArea[3]);
    previous = item.get();
  }
  if (height < 1)
  {
    CLog::WarningArgs(L"Window \"%s\" doesn't have any height. Using the default value.", m_Name);
    height = config.m_DefaultSizeY.m_Value;
  }
  previous = nullptr;
  for (const auto& item : m_Items)
  {
    item->CalculateY(height, previous);
    previous = item.get();
  }

  m_Size = wxSize(requested.x > 0 ? requested.x : width, requested.y > 0 ? requested.y : height);
  if (m_Size.x <= 0 && m_Size.y <= 0)
  {
    CLog::Message(L"Unable to initialize the window: The window does not have a proper size");
    return false;
  }
  return true;
}

void CWindowContainer::AddItem(std::unique_ptr<CItem> item)
{
  m_Items.push_back(std::move(item));
}

CItem* CWindowContainer::FindItem(const wxString& id)
{
  for (const auto& item : m_Items)
  {
    if (CItem* found = item->FindID(id))
      return found;
  }
  return nullptr;
}

void CWindowContainer::DefineDrawLayers()
{
  const wxLongLong_t now = CTickTiming::NowMillis();
  m_Layers.clear();
  m_ComposedCurrent = false;
  DrawLayer* current = nullptr;
  int currentInterval = 0;
  for (const auto& item : m_Items)
  {
    if (!item)
      continue;
    const int interval = m_UpdateRate != -1 ? m_UpdateRate : item->m_UpdateInterval;
    if (!current || interval != currentInterval)
    {
      auto layer = std::make_unique<DrawLayer>();
      if (interval == -1)
      {
        layer->interval = static_cast<int>(c_DayMs);
        layer->nextUpdate = CClock::Today().GetValue().GetValue() + c_DayMs;
      }
      else if (interval > 0)
      {
        layer->interval = interval;
        layer->nextUpdate = CTickTiming::FirstDueAfter(now, interval);
      }
      // Zero, and any other negative value a skin may give, never falls due
      // by time: a negative step would make the layer due at every tick.
      current = layer.get();
      currentInterval = interval;
      m_Layers.push_back(std::move(layer));
    }
    AddItemToDrawLayer(current, item.get());
    item->SetLayer(current);
  }
}

void CWindowContainer::AddItemToDrawLayer(DrawLayer* layer, CItem* item)
{
  if (!layer || !item)
    return;
  for (size_t i = 0; i < layer->items.size(); ++i)
  {
    if (layer->items[i]->m_ZOrder > item->m_ZOrder)
    {
      layer->items.Insert(item, i);
      return;
    }
  }
  layer->items.Add(item);
}

void CWindowContainer::OnPaintTimer(wxTimerEvent& /*event*/)
{
  if (m_MouseLeft)
  {
    // The items still think the mouse is over them; one move tells them.
    wxMouseEvent move(wxEVT_NULL);
    const wxPoint point = m_Impl.ScreenToClient(platform::PointerPosition());
    move.m_x = point.x;
    move.m_y = point.y;
    OnMouseMove(move);
    m_MouseLeft = false;
  }

  eEventResult result = EVENT_NOT_HANDLED;
  for (const auto& item : m_Items) result = CItem::CombineEventResult(result, item->OnTimer());

  const wxLongLong_t now = CTickTiming::NowMillis();
  bool due = false;
  for (const std::unique_ptr<DrawLayer>& layer : m_Layers)
  {
    if (layer->nextUpdate != 0 && layer->nextUpdate <= now)
    {
      layer->dirty = true;
      layer->nextUpdate = CTickTiming::NextDueAfter(layer->nextUpdate, layer->interval, now);
      due = true;
    }
  }
  if (due)
  {
    // Not logged: a clock would write two lines every second. The redraw
    // sets the next tick.
    if (DrawsAtOnce(false))
      RedrawContents(false);
    else
      ScheduleTick();
    return;
  }
  // From a tick, a redraw of all windows means that time passed an item.
  CWindowHost& host = m_Context.windows;
  if (result == EVENT_REDRAW_ALL)
    host.Redraw(CProgramActions::eRedraw::TimePassed);
  else
    ActOnResult(result);
  ScheduleTick();
}

void CWindowContainer::ScheduleTick()
{
  // A window never laid out has nothing to tick for.
  if (!m_Ticking)
    return;
  const wxLongLong_t now = CTickTiming::NowMillis();
  wxLongLong_t next = CTickTiming::FirstDueAfter(now, c_LongestWaitMs);
  for (const std::unique_ptr<DrawLayer>& layer : m_Layers)
  {
    // A layer more than a step ahead saw the clock go back: it keeps to the
    // clock's seconds and minutes from now on.
    if (layer->nextUpdate != 0 && layer->interval <= c_LongestWaitMs && layer->nextUpdate - now > layer->interval)
      layer->nextUpdate = CTickTiming::FirstDueAfter(now, layer->interval);
    // A hidden window draws nothing; showing it draws every layer.
    if (layer->nextUpdate != 0 && m_State != STATE_HIDDEN)
      next = std::min(next, layer->nextUpdate);
  }
  bool recheck = m_MouseLeft;
  EarliestTimedChange(m_Items, now, next, recheck);
  if (recheck)
    next = std::min(next, now + c_RecheckMs);
  next = std::max(next, now);
  m_NextTick = next;
  m_PaintTimer.StartOnce(static_cast<int>(next - now) + CTickTiming::c_LateMs);
}

wxDateTime CWindowContainer::NextTick() const
{
  return m_PaintTimer.IsRunning() ? wxDateTime(wxLongLong(m_NextTick)) : wxDateTime();
}

bool CWindowContainer::RedrawOnMonthChange()
{
  for (const auto& item : m_Items)
  {
    if (item->RedrawOnMonthChange())
      return true;
  }
  return false;
}

TooltipClient* CWindowContainer::GetToolTip(const wxPoint& point)
{
  for (const auto& item : m_Items)
  {
    if (!item->m_Visible)
      continue;
    if (TooltipClient* client = item->GetToolTip(point))
      return client;
  }
  return nullptr;
}

void CWindowContainer::AddStandardTooltip(wxString text, wxRect rect)
{
  m_StandardTooltips.push_back(StandardTooltip{wxGetTranslation(text), rect});
}

wxString CWindowContainer::GetStandardTooltipText(wxPoint point)
{
  for (const StandardTooltip& tooltip : m_StandardTooltips)
  {
    if (tooltip.rect.Contains(point))
      return tooltip.text;
  }
  return wxString();
}

void CWindowContainer::ResetSubstitutes()
{
  m_Substitutes.clear();
  m_Substitutes[L"#SKIN#"] = GetSkinName();
  m_Substitutes[L"#WINDOW#"] = GetSkinName() + L"::" + m_Name;
}

void CWindowContainer::SetSubstitute(const wxString& key, const wxString& value)
{
  m_Substitutes[key] = value;
}

void CWindowContainer::ReplaceSubstitutes(wxString& text)
{
  for (const auto& entry : m_Substitutes) text.Replace(L"#" + entry.first + L"#", entry.second);
}
