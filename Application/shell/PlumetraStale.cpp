// The store's changes that name what they touched: only the windows that
// show it are laid out again, one a turn.
#include "shell/Plumetra.h"
#include "shell/WindowPlacement.h"

#include "shell/RedrawPass.h"

#include <algorithm>

#include "model/CalendarObserver.h"
#include "util/Log.h"
#include "windows/skinset/SkinData.h"
#include "windows/WindowContainer.h"
#include "windows/WindowManager.h"
#include "windows/WindowTooltip.h"

using window_placement::FollowLinks;
using window_placement::c_MaxLinkSteps;

namespace
{
bool Holds(const std::vector<CWindowContainer*>& windows, const CWindowContainer* window)
{
  return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// A tooltip shown may list what the change touched, from an item about to
// be laid out again: it closes, as it does for a redraw of all.
void CloseTooltip(SkinData& skins)
{
  if (CWindowTooltip* tooltip = skins.tooltipWindow.get())
  {
    tooltip->DisableTooltip();
    tooltip->EnableTooltip(false);
  }
}

CWindowArray AsArray(const std::vector<CWindowContainer*>& windows)
{
  CWindowArray array;
  for (CWindowContainer* window : windows)
    array.Add(window);
  return array;
}
}  // namespace

void CPlumetra::ForgetStaleWindowsGone()
{
  if (m_StaleWindows.empty())
    return;
  CWindowArray shown;
  if (m_SkinData)
  {
    shown = m_SkinData->WindowList();
    shown.Add(m_SkinData->todayWindow.get());
  }
  m_StaleWindows.erase(std::remove_if(m_StaleWindows.begin(), m_StaleWindows.end(),
                                      [&shown](CWindowContainer* window) { return shown.Index(window) == wxNOT_FOUND; }),
                       m_StaleWindows.end());
}

bool CPlumetra::NoteScopedChange(const CStoreChange& change)
{
  // While the start or a refresh runs its steps, its own redraw of every
  // window is still to come, and places the windows never placed.
  if (change.everything || !m_SkinData || !m_WindowManager || !m_Steps || IsLoadingCalendars() || m_Refreshing)
    return false;
  if (!m_Steps->IsEmpty() && !m_StaleStepQueued && !(m_ActivePass && m_ActivePass->yields))
    return false;
  ForgetStaleWindowsGone();
  if (change.IsEmpty())
    return true;
  // Counted as any change, for what was prepared or drawn before it; the
  // windows it leaves alone are not behind the store.
  ++m_StoreChangeCount;
  CWindowArray windows = m_SkinData->WindowList();
  windows.Remove(nullptr);
  std::vector<CWindowContainer*> touched;
  for (CWindowContainer* window : windows)
    if (window->ShowsChange(change))
      touched.push_back(window);
  // The Today window hidden is laid out again when it next shows.
  CWindowContainer* today = m_SkinData->todayWindow.get();
  if (today && today->m_Impl.IsShown() && today->ShowsChange(change))
    touched.push_back(today);
  // A window that hangs from one that may change its size moves with it.
  for (bool grew = true; grew;)
  {
    grew = false;
    for (CWindowContainer* window : windows)
    {
      if (Holds(touched, window) || !Holds(touched, m_WindowManager->GetLinkedWindow(windows, window)))
        continue;
      touched.push_back(window);
      grew = true;
    }
  }
  // Such a window takes its place from a redraw of all.
  if (std::any_of(touched.begin(), touched.end(),
                  [this](const CWindowContainer* window) { return AwaitsFirstPlace(*window); }))
    return false;
  for (CWindowContainer* window : touched)
    if (!Holds(m_StaleWindows, window))
      m_StaleWindows.push_back(window);
  if (!touched.empty())
    CloseTooltip(*m_SkinData);
  CLog::DebugArgs(L"A change of the store touches %i of %i windows", static_cast<int>(touched.size()),
                  static_cast<int>(windows.size() + (today ? 1 : 0)));
  if (!m_StaleWindows.empty() && !m_StaleStepQueued)
  {
    m_StaleStepQueued = true;
    m_Steps->Add(RedrawStaleStep());
  }
  return true;
}

CStepQueue::Step CPlumetra::RedrawStaleStep()
{
  const CWindowContainer* preparing = nullptr;  // only compared: it may be gone
  int prepareTurns = 0;
  return [this, preparing, prepareTurns]() mutable {
    ForgetStaleWindowsGone();
    if (m_StaleWindows.empty())
    {
      m_StaleStepQueued = false;
      return true;
    }
    const CWindowArray stale = AsArray(m_StaleWindows);
    CWindowContainer* next = FollowLinks(stale[0], [&](CWindowContainer* from) {
      return m_WindowManager->GetLinkedWindow(stale, from);
    });
    if (preparing != next)
    {
      preparing = next;
      prepareTurns = 0;
    }
    if (prepareTurns < RedrawPass::c_MostPrepareTurns && PrepareRedrawStep(next->m_Items))
    {
      ++prepareTurns;
      return false;
    }
    RedrawStale(next);
    if (!m_StaleWindows.empty())
      return false;
    m_StaleStepQueued = false;
    return true;
  };
}

void CPlumetra::RedrawStale(CWindowContainer* window)
{
  ForgetStaleWindowsGone();
  if (!Holds(m_StaleWindows, window))
    return;
  const CWindowArray stale = AsArray(m_StaleWindows);
  const wxLongLong started = wxGetLocalTimeMillis();
  const bool outer = m_Redrawing;
  m_Redrawing = true;
  CloseTooltip(*m_SkinData);
  // The windows it hangs from first, as a redraw of all places them.
  for (int steps = 0; steps < c_MaxLinkSteps && Holds(m_StaleWindows, window); ++steps)
  {
    CWindowContainer* first = FollowLinks(window, [&](CWindowContainer* from) {
      CWindowContainer* linked = m_WindowManager->GetLinkedWindow(stale, from);
      return linked && Holds(m_StaleWindows, linked) ? linked : nullptr;
    });
    wxPoint cascade(0, 0);
    RedrawOne(first, false, cascade, false);
    // RedrawOne takes a window it lays out off the list; one it could not
    // lay out is not drawn again.
    m_StaleWindows.erase(std::remove(m_StaleWindows.begin(), m_StaleWindows.end(), first), m_StaleWindows.end());
  }
  m_Redrawing = outer;
  CLog::DebugArgs(L"Redrawing window %s for a change of the store took %i ms", window->m_Name,
                  static_cast<int>((wxGetLocalTimeMillis() - started).GetValue()));
}
