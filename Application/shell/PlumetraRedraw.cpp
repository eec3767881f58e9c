// Redrawing and placing the skin windows, finding them by key, and running
// their script actions.
#include "shell/Plumetra.h"

#include "shell/RedrawPass.h"
#include "shell/WindowPlacement.h"

#include <algorithm>

#include <lua.hpp>
#include <wx/display.h>
#include <wx/intl.h>

#include "config/Config.h"
#include "control/ControlWindow.h"
#include "control/TrayIcon.h"
#include "dialogs/DialogMessage.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "util/Log.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"
#include "util/Clock.h"
#include "util/LuaCall.h"
#include "util/Util.h"
#include "windows/EdgeLayout.h"
#include "windows/ItemGroup.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowManager.h"
#include "windows/WindowTooltip.h"

using window_placement::FollowLinks;
using window_placement::NextCascadePosition;
using window_placement::SnapToStoredEdges;
using window_placement::StackAbove;

bool PrepareRedrawStep(std::vector<std::unique_ptr<CItem>>& items)
{
  for (const std::unique_ptr<CItem>& item : items)
  {
    if (item->PrepareBuildStep())
      return true;
    if (auto* group = dynamic_cast<CItemGroup*>(item.get()))
    {
      if (PrepareRedrawStep(group->m_Children))
        return true;
    }
  }
  return false;
}

namespace
{
// A display's index for a point, wxNOT_FOUND when none holds it.
int DisplayOf(const wxPoint& point)
{
  return wxDisplay::GetFromPoint(point);
}
}  // namespace

void CPlumetra::PutNewWindowsInTidyOrder(CWindowArray& windows)
{
  // The places of the windows that will be laid out along the edge, and
  // those windows by name, so that equal heights come in one order on
  // every start.
  std::vector<size_t> places;
  CWindowArray fresh;
  for (size_t i = 0; i < windows.size(); ++i)
  {
    if (AwaitsFirstPlace(*windows[i]))
    {
      places.push_back(i);
      fresh.Add(windows[i]);
    }
  }
  std::sort(fresh.begin(), fresh.end(),
            [](CWindowContainer* a, CWindowContainer* b) { return a->m_Name.CmpNoCase(b->m_Name) < 0; });
  std::vector<wxSize> sizes;
  for (CWindowContainer* window : fresh)
    sizes.push_back(window->m_SkinSize);
  const std::vector<size_t> order = CEdgeLayout::TidyOrder(sizes);
  for (size_t i = 0; i < places.size(); ++i)
    windows[places[i]] = fresh[order[i]];
}

void CPlumetra::RedrawAll(bool force, bool monthChangeOnly, bool keepCurrentLayouts)
{
  std::unique_ptr<RedrawPass> pass = BeginRedrawAll(force, monthChangeOnly, keepCurrentLayouts, false);
  if (!pass)
    return;
  while (RedrawNextWindow(*pass))
  {
  }
  EndRedrawAll(*pass, false);
}

std::unique_ptr<RedrawPass> CPlumetra::BeginRedrawAll(bool force, bool monthChangeOnly, bool keepCurrentLayouts,
                                                      bool inSlices)
{
  if (m_WindowManager)
    m_WindowManager->UpdateScreenSize();
  const wxLongLong started = wxGetLocalTimeMillis();
  if (!m_Session)
    return nullptr;
  auto pass = std::make_unique<RedrawPass>();
  pass->force = force;
  pass->monthChangeOnly = monthChangeOnly;
  pass->keepCurrentLayouts = keepCurrentLayouts;
  pass->session = m_Session.get();
  pass->started = started;
  // A full redraw serves a request queued before it: the start's own flush
  // asks for one just before the start draws every window anyway, which
  // doubled the start's work. One that keeps current layouts serves only
  // requests that asked no more of it.
  if (!monthChangeOnly && (!keepCurrentLayouts || !m_RedrawLaysOutAll))
    m_RedrawRequested = m_RedrawLaysOutAll = false;
  if (!monthChangeOnly && !keepCurrentLayouts)
    ServeQueued(m_QueuedRedraw);
  if (!monthChangeOnly)
    ServeQueued(m_QueuedTimePass);
  // A window not drawn yet may still point at records the store let go:
  // a pass in slices counts the store as caught up only once it is through.
  pass->storeChanges = m_StoreChangeCount;
  if (!monthChangeOnly && !keepCurrentLayouts && !inSlices)
    m_StoreChanged = false;

  m_Redrawing = true;
  CWindowTooltip* tooltip = m_Session->Skins().tooltipWindow.get();
  if (tooltip)
    tooltip->DisableTooltip();

  if (!monthChangeOnly)
  {
    if (m_Session->Skins().alarmWindow)
      m_Session->Skins().alarmWindow->ShowWindowIfNecessary(true);
    if (m_TrayIcon)
    {
      m_TrayIcon->UpdateIcon(m_Refreshing);
      // There is no Dock here: only the status item counts as a surface the
      // user can reach.
      pass->visible = m_Config->m_ShowTrayIcon.m_Value;
      if (tooltip)
      {
        pass->tipShown = tooltip->m_Impl.IsShown();
        // Today's events are gathered when the tray tooltip first shows:
        // at every event's end a large calendar's day of texts cost most of
        // the redraw.
        CCalendarManager* calendars = m_CalendarManager.get();
        tooltip->SetTrayTooltipMaker([calendars, tooltip]() -> std::unique_ptr<TooltipClient> {
          wxDateTime today = CClock::Now();
          CUtil::ResetTime(today);
          CComponentArray events;
          std::vector<ComponentOccurrence> instances;
          calendars->GetComponent(events, today, CCalendarManager::KIND_EVENTS, nullptr, &instances);
          return events.empty() ? nullptr : tooltip->CreateTooltip(events, nullptr, wxRect(), CClock::Now(), &instances);
        });
      }
    }
  }

  // Windows never placed (a first start, another skin, another screen size)
  // stand along the edge of the main display's work area, clear of panels.
  const int mainDisplay = DisplayOf(wxPoint(0, 0));
  if (mainDisplay != wxNOT_FOUND)
    pass->layout = std::make_unique<CEdgeLayout>(wxDisplay(mainDisplay).GetClientArea());
  pass->remaining = m_Session->Skins().WindowList();
  pass->remaining.Remove(nullptr);
  if (pass->layout)
    PutNewWindowsInTidyOrder(pass->remaining);
  return pass;
}

bool CPlumetra::RedrawNextWindow(RedrawPass& pass, CWindowContainer* toward)
{
  // A refresh replaced the skin set the pass began on.
  if (m_Session.get() != pass.session)
  {
    pass.remaining.Clear();
    pass.todayDone = true;
    return false;
  }
  // A script's redraw handler may run a redraw of all inside this one.
  CEdgeLayout* const outerLayout = m_NewWindowLayout;
  m_NewWindowLayout = pass.layout.get();
  if (!pass.remaining.empty())
  {
    // A window is always placed after the window it hangs from.
    CWindowContainer* window = FollowLinks(toward ? toward : pass.remaining[0], [&](CWindowContainer* from) {
      return m_WindowManager->GetLinkedWindow(pass.remaining, from);
    });
    if (!pass.monthChangeOnly || window->RedrawOnMonthChange())
      pass.visible = RedrawOne(window, pass.force, pass.cascade, pass.keepCurrentLayouts) || pass.visible;
    pass.remaining.Remove(window);
  }
  else if (!pass.todayDone)
  {
    pass.todayDone = true;
    CWindowContainer* today = m_Session->Skins().todayWindow.get();
    if (today && today->m_Impl.IsShown())
      RedrawOne(today, pass.force, pass.cascade, pass.keepCurrentLayouts);
  }
  m_NewWindowLayout = outerLayout;
  return !pass.remaining.empty() || !pass.todayDone;
}

void CPlumetra::EndRedrawAll(RedrawPass& pass, bool inSlices)
{
  const bool sameSkins = m_Session && m_Session.get() == pass.session;
  if (sameSkins && !pass.monthChangeOnly && !pass.visible && !m_Session->Skins().windows.empty() &&
      m_Config->m_CheckHiddenWindows.m_Value)
  {
    int answer = CDialogMessage::Question(
        m_ControlWindow, _("Everything is hidden."),
        _("It looks like all the windows and the trayicon have been hidden. Was this your purpose?\n\nClick 'Yes' "
          "if you want to keep everything hidden and never see this dialog again. Click 'No' to make all windows "
          "visible again."));
    if (answer == wxID_YES)
    {
      m_Config->m_CheckHiddenWindows.m_Value = false;
      m_Config->Save(false);
    }
    else
    {
      for (const std::unique_ptr<CWindowContainer>& window : m_Session->Skins().windows)
      {
        if (!window)
          continue;
        m_Config->m_WindowVisible.Set(window->GetSkinName(), window->m_Name, true);
        window->ShowWindow(true);
      }
    }
  }

  CWindowTooltip* tooltip = sameSkins ? m_Session->Skins().tooltipWindow.get() : nullptr;
  if (tooltip)
    tooltip->EnableTooltip(true);
  m_Redrawing = false;
  if (inSlices && sameSkins && !pass.monthChangeOnly && !pass.keepCurrentLayouts && !pass.superseded &&
      pass.storeChanges == m_StoreChangeCount)
    m_StoreChanged = false;

  if (pass.tipShown && m_TrayIcon && tooltip)
  {
    wxPoint point = m_TrayIcon->GetIconPos();
    if (point.x != -1 && point.y != -1)
      tooltip->ShowTrayTooltip(point, m_Config->m_TrayShowDurationSecs.m_Value * 1000);
  }
  const int ms = static_cast<int>((wxGetLocalTimeMillis() - pass.started).GetValue());
  // A pass in slices never held the GUI thread that long: its own line, so
  // that it is not read as one block.
  if (inSlices)
    CLog::DebugArgs(L"Redrawing all windows one per turn took %i ms in %i turns", ms, pass.slices);
  else
    CLog::DebugArgs(L"Redrawing all windows took %i ms", ms);
}

CStepQueue::Step CPlumetra::RedrawAllStep(bool force, std::shared_ptr<bool> served, bool keepCurrentLayouts)
{
  std::shared_ptr<RedrawPass> pass;
  return [this, force, served, keepCurrentLayouts, pass]() mutable {
    if (served && *served)
      return true;
    if (!pass)
    {
      // The queued request is this pass from now on; it must not count as
      // served by its own start.
      if (served && m_QueuedRedraw == served)
        m_QueuedRedraw.reset();
      if (served && m_QueuedTimePass == served)
        m_QueuedTimePass.reset();
      pass = BeginRedrawAll(force, false, keepCurrentLayouts, true);
      if (!pass)
        return true;
      pass->yields = m_Initialized;
      m_Redrawing = false;
      // Until the pass is through the windows are placed by it alone: a
      // window the window manager reports moved between two turns must
      // neither snap nor link to a window not placed yet.
      ++m_PassesInSlices;
      RedrawPass* const outer = m_ActivePass;
      m_ActivePass = pass.get();
      pass->onEnd = [this, outer, self = pass.get()] {
        --m_PassesInSlices;
        if (m_ActivePass == self)
          m_ActivePass = outer;
      };
      return false;
    }
    ++pass->slices;
    if (HandsOverToQueuedPass(*pass))
    {
      EndRedrawAll(*pass, true);
      pass.reset();
      return true;
    }
    // A window a change of the store left behind is laid out by the step
    // that catches such windows up, prepared over turns of its own: this
    // pass would only draw it as it was laid out, and it would be drawn
    // twice.
    if (pass->keepCurrentLayouts && m_Session.get() == pass->session)
      for (CWindowContainer* stale : m_StaleWindows)
        if (pass->remaining.Index(stale) != wxNOT_FOUND)
          pass->remaining.Remove(stale);
    // The window RedrawNextWindow draws next may first prepare its drawing
    // over turns of its own; not once the store changed under the pass:
    // what it prepared then would be stale by its drawing. A window whose
    // layout the pass keeps is only drawn: nothing to prepare.
    if (m_Session.get() == pass->session && !pass->remaining.empty() &&
        pass->storeChanges == m_StoreChangeCount)
    {
      CWindowContainer* next = FollowLinks(pass->remaining[0], [&](CWindowContainer* from) {
        return m_WindowManager->GetLinkedWindow(pass->remaining, from);
      });
      if (pass->keepCurrentLayouts && next->IsLayoutCurrent())
        next = nullptr;
      if (next && pass->preparing != next)
      {
        pass->preparing = next;
        pass->prepareTurns = 0;
      }
      if (next && (!pass->monthChangeOnly || next->RedrawOnMonthChange()) &&
          pass->prepareTurns < RedrawPass::c_MostPrepareTurns && PrepareRedrawStep(next->m_Items))
      {
        ++pass->prepareTurns;
        return false;
      }
    }
    m_Redrawing = true;
    const bool more = RedrawNextWindow(*pass);
    m_Redrawing = false;
    if (more)
      return false;
    EndRedrawAll(*pass, true);
    pass.reset();
    // The links the moves between the turns left alone, from the windows'
    // places as the pass left them.
    if (m_WindowManager && m_Session)
      m_WindowManager->UpdateWindowLinks(&m_Session->Skins());
    return true;
  };
}

bool CPlumetra::HandsOverToQueuedPass(RedrawPass& pass)
{
  // The pass queued behind this one draws every window from the store as
  // it is by then. Drawn here first, each window left would be drawn
  // twice, and built whole, since nothing prepares for a pass the store has
  // passed (the task list of 100,000 items held the windows a third of a
  // second). Only where the queued pass would put every window left where
  // this one would.
  if (!pass.superseded || m_Session.get() != pass.session || pass.monthChangeOnly)
    return false;
  if (std::any_of(pass.remaining.begin(), pass.remaining.end(),
                  [this](const CWindowContainer* window) { return AwaitsFirstPlace(*window); }))
    return false;
  pass.remaining.Clear();
  pass.todayDone = true;
  // Whether anything can be reached is for the queued pass to judge.
  pass.visible = true;
  CLog::Debug(L"A redraw of every window is queued: the windows this one has left are drawn by it");
  return true;
}

bool CPlumetra::AwaitsFirstPlace(const CWindowContainer& window) const
{
  // Such a window takes its spot from a pass's edge layout, in the pass's
  // order: drawn by another pass or alone, it would stand elsewhere.
  const wxString skin = window.GetSkinName();
  return m_Config->m_WindowVisible.Get(skin, window.m_Name) &&
         !m_WindowManager->HasValue(skin, window.m_Name);
}

void CPlumetra::SupersedeActivePass()
{
  if (m_ActivePass && m_ActivePass->yields)
    m_ActivePass->superseded = true;
}

void CPlumetra::RequestRedrawInSlices()
{
  if (m_QueuedRedraw || !m_Steps)
    return;
  m_QueuedRedraw = std::make_shared<bool>(false);
  m_Steps->Add(RedrawAllStep(false, m_QueuedRedraw));
  // It lays out every window the time pass queued before it would.
  ServeQueued(m_QueuedTimePass);
}

void CPlumetra::RequestTimePassedRedraw()
{
  // A pass queued to lay every window out comes to them anyway.
  if (m_QueuedTimePass || (m_QueuedRedraw && !*m_QueuedRedraw))
    return;
  // Drawn in one go, an event's end at 100,000 items held the windows a
  // fifth of a second every quarter of an hour. Not while the start or a
  // refresh still runs its steps, as for a change of the store.
  if (!m_Steps || !(m_Steps->IsEmpty() || m_StaleStepQueued || (m_ActivePass && m_ActivePass->yields)))
  {
    RequestRedraw(true);
    return;
  }
  m_QueuedTimePass = std::make_shared<bool>(false);
  m_Steps->Add(RedrawAllStep(false, m_QueuedTimePass, true));
}

void CPlumetra::ServeQueued(std::shared_ptr<bool>& queued)
{
  if (!queued)
    return;
  *queued = true;
  queued.reset();
}

void CPlumetra::RequestRedraw(bool keepCurrentLayouts)
{
  if (!keepCurrentLayouts)
    m_RedrawLaysOutAll = true;
  if (m_RedrawRequested)
    return;
  m_RedrawRequested = true;
  CallAfter([this] {
    // A full redraw since the request served it.
    if (!m_RedrawRequested)
      return;
    const bool keep = !m_RedrawLaysOutAll;
    m_RedrawRequested = m_RedrawLaysOutAll = false;
    RedrawAll(false, false, keep);
  });
}

void CPlumetra::NoteStoreChange(const CStoreChange& change)
{
  if (NoteScopedChange(change))
    return;
  MarkStoreChanged();
  // The redraw asked for below lays every window out after this.
  m_StaleWindows.clear();
  // A window a turn, as after a load: drawn in one go, an entry added to
  // a store of 100,000 items held the windows for a quarter of a second,
  // most of it the task list built whole. Input meanwhile catches up the
  // window it reaches (CatchUpWithStore). Not while the start or a refresh
  // still runs its steps: with a pass queued behind theirs, the first
  // start's windows now and then ended short of the screen's edge. A pass
  // of the running program still under way hands its windows over to the
  // queued one (HandsOverToQueuedPass).
  if (m_Steps && (m_Steps->IsEmpty() || (m_ActivePass && m_ActivePass->yields) || m_QueuedTimePass))
  {
    RequestRedrawInSlices();
    SupersedeActivePass();
  }
  else
    RequestRedraw();
}

void CPlumetra::MarkStoreChanged()
{
  m_StoreChanged = true;
  ++m_StoreChangeCount;
}

void CPlumetra::CatchUpWithStore(CWindowContainer* input)
{
  if (m_Redrawing)
    return;
  ForgetStaleWindowsGone();
  if (!input)
  {
    while (!m_StaleWindows.empty())
      RedrawStale(m_StaleWindows.front());
  }
  else if (std::find(m_StaleWindows.begin(), m_StaleWindows.end(), input) != m_StaleWindows.end())
  {
    RedrawStale(input);
  }
  if (!m_StoreChanged)
    return;
  // Drawn alone since the last change: it is as current as a pass would
  // make it.
  if (input && m_CaughtUpChanges == m_StoreChangeCount && m_CaughtUpSession == m_Session.get() &&
      std::find(m_CaughtUp.begin(), m_CaughtUp.end(), input) != m_CaughtUp.end())
    return;
  // A pass in slices begun after the last change has drawn its windows
  // from the store as it is: only the windows it has not reached yet are
  // behind. Of those, the one taking input is drawn now (a pointer crossing
  // a window while the pass ran drew every window left in one handler, half
  // a second at 100,000 items); the pass draws the rest in its turns, and
  // each of them catches up in turn if input reaches it first.
  if (m_ActivePass && m_ActivePass->storeChanges == m_StoreChangeCount)
  {
    m_Redrawing = true;
    RedrawPass& pass = *m_ActivePass;
    const CWindowContainer* today = m_Session ? m_Session->Skins().todayWindow.get() : nullptr;
    if (input && input != today)
    {
      while (pass.remaining.Index(input) != wxNOT_FOUND && RedrawNextWindow(pass, input))
      {
      }
    }
    else
    {
      while (RedrawNextWindow(pass))
      {
      }
    }
    m_Redrawing = false;
    return;
  }
  if (CatchUpAlone(input))
    return;
  RedrawAll(false, false);
}

bool CPlumetra::CatchUpAlone(CWindowContainer* input)
{
  // No pass drawn from the store as it is has begun, but one that draws
  // every window is queued (a change's) or will be (the load's finish): the window
  // taking input is drawn now, once per change, and the queued pass comes
  // to the rest. Drawn all in one go, a pointer crossing a window in those
  // few turns held the windows 300 ms at 100,000 items.
  const bool queued = (m_QueuedRedraw && !*m_QueuedRedraw) || IsLoadingCalendars();
  if (!input || !queued || !m_Session || input == m_Session->Skins().todayWindow.get() || !m_WindowManager)
    return false;
  // The alarm window stands where its alarms put it, never in a pass's
  // layout: a pass only shows it again. Taken for a window awaiting its
  // first place, it showing up under the pointer after an import drew every
  // window in one handler.
  CWindowAlarm* alarms = m_Session->Skins().alarmWindow.get();
  if (input != alarms && AwaitsFirstPlace(*input))
    return false;
  if (m_CaughtUpChanges != m_StoreChangeCount || m_CaughtUpSession != m_Session.get())
  {
    m_CaughtUp.clear();
    m_CaughtUpChanges = m_StoreChangeCount;
    m_CaughtUpSession = m_Session.get();
  }
  m_Redrawing = true;
  if (input == alarms)
  {
    alarms->ShowWindowIfNecessary(true);
  }
  else
  {
    wxPoint cascade(0, 0);
    RedrawOne(input, false, cascade, false);
  }
  m_Redrawing = false;
  m_CaughtUp.push_back(input);
  return true;
}

bool CPlumetra::RedrawOne(CWindowContainer* window, bool force, wxPoint& cascade, bool keepCurrentLayout)
{
  // A script or menu command may ask before the first refresh loaded skins.
  if (!window || !m_Session)
    return false;
  const wxString skin = window->GetSkinName();
  const wxString& name = window->m_Name;
  // A window laid out from the same inputs would come out the same; at
  // 100,000 items laying every window out again took about a second.
  const bool laidOut = !keepCurrentLayout || !window->IsLayoutCurrent();
  if (laidOut)
  {
    window->Initialize(false);
    // Laid out from the store as it is now.
    m_StaleWindows.erase(std::remove(m_StaleWindows.begin(), m_StaleWindows.end(), window), m_StaleWindows.end());
  }
  const wxSize size = window->m_Size;
  const bool growUpwards = m_Config->m_GrowUpwards.Get(skin, name);

  const CWindowArray windows = m_Session->Skins().WindowList();
  CWindowContainer* linked = m_WindowManager->GetLinkedWindow(windows, window);
  wxPoint position(0, 0);
  const bool placed = m_WindowManager->HasValue(skin, name);
  const bool visible = m_Config->m_WindowVisible.Get(skin, name);
  if (placed)
  {
    position = m_WindowManager->GetPosition(skin, name);
    // The stored point is the bottom edge of a window that grows upwards.
    if (growUpwards)
      position.y -= size.y;
    const int edge = m_WindowManager->GetEdge(skin, name);
    if (m_Config->m_KeepOnScreen.m_Value && edge != 0)
    {
      const int display = DisplayOf(position);
      const wxRect client = display == wxNOT_FOUND ? wxRect() : wxDisplay(display).GetClientArea();
      position = SnapToStoredEdges(position, size, edge, display, client);
    }
  }
  else if (visible && m_NewWindowLayout && !linked)
  {
    position = m_NewWindowLayout->Next(size);
  }
  else
  {
    const int display = DisplayOf(wxPoint(0, 0));
    if (display != wxNOT_FOUND)
      position = NextCascadePosition(cascade, size, wxDisplay(display).GetGeometry().width);
  }

  if (linked)
  {
    if (growUpwards)
    {
      StackAbove(
          position.y, linked,
          [&](CWindowContainer* from) { return m_WindowManager->GetLinkedWindow(windows, from); },
          [](CWindowContainer* other) { return other->m_Size.y; },
          [](CWindowContainer* other, int y) { other->Move(wxPoint(other->m_Position.x, y), false); });
    }
    else
    {
      position.y = linked->m_Position.y + linked->m_Size.y;
    }
  }
  // A window seen for the first time takes a spot where it hides no other,
  // and keeps it from then on, so a window that grows later never slides
  // over it.
  const bool newlyPlaced = !placed && visible;
  if (newlyPlaced && !linked)
    position = m_WindowManager->FreePosition(&m_Session->Skins(), window, position, CEdgeLayout::c_Gap);

  position =
      CUtil::MapRectangleToScreen(wxRect(position, size), size.x, size.y, m_Config->m_KeepOnScreen.m_Value);
  window->Move(position, false);
  if (newlyPlaced && m_Config->m_SaveWindowPosition.Get(skin, name) != 0)
    m_WindowManager->SetPosition(skin, name, growUpwards ? position + wxPoint(0, size.y) : position);
  // A window whose layout holds draws only the layers that asked for it:
  // the rest would come out as they are (a month of 100,000 items took
  // some 70 ms each time an event ended). What a script's redraw handler
  // changes is unknown: such a window is drawn whole.
  window->RedrawWindow(laidOut || window->m_LuaHandlers.count(LUA_EVENT_REDRAW) != 0, force);

  const bool shown = window->m_Impl.IsShown();
  if (visible && !shown)
  {
    if (window->m_State != CWindowBase::STATE_SMART_HIDDEN)
      window->ShowWindow(true);
  }
  else if (!visible && shown)
  {
    window->HideWindow(false);
  }
  // The redraw above queued the window's repaint already.
  window->m_Impl.SetZPosition(static_cast<ePosition>(window->m_ZPosition));
  return visible;
}
