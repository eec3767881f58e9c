// RedrawPass: one redraw of every skin window, as far as it has come. A
// redraw of all runs a pass to its end in one go; a redraw in slices draws
// one window of it per turn of the event loop, in the same order and to the
// same places; a window may first spend turns of its own preparing what
// its drawing reads (CItem::PrepareBuildStep). Made and used by the
// application object; GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/longlong.h>

#include "windows/EdgeLayout.h"
#include "windows/WindowTypes.h"

class CSkinSession;
class CItem;

// One step of the work the items' next layout and drawing would do, by the
// first item that has any left; false when none had.
bool PrepareRedrawStep(std::vector<std::unique_ptr<CItem>>& items);

struct RedrawPass
{
  RedrawPass() = default;
  RedrawPass(const RedrawPass&) = delete;
  RedrawPass& operator=(const RedrawPass&) = delete;
  ~RedrawPass()
  {
    if (onEnd)
      onEnd();
  }

  bool force = false;
  bool monthChangeOnly = false;
  bool keepCurrentLayouts = false;
  // The skin set the pass began on; a pass outlived by it ends.
  const CSkinSession* session = nullptr;
  // Some window or the status item can be reached.
  bool visible = false;
  bool tipShown = false;
  wxPoint cascade{0, 0};
  // Where never-placed windows go; none without a main display.
  std::unique_ptr<CEdgeLayout> layout;
  // The windows still to draw, in tidy order; the Today window after them.
  CWindowArray remaining;
  bool todayDone = false;
  // The application's count of store notices when the pass began.
  unsigned long long storeChanges = 0;
  // Begun once the start was through: a pass queued behind it to draw
  // every window again may take over the windows it has left.
  bool yields = false;
  // Such a pass is queued.
  bool superseded = false;
  wxLongLong started;
  int slices = 0;
  // The window drawn next may first prepare over turns of its own what its
  // drawing would do in one (a long list's records, a month's days); this
  // many turns at most, so that one that never finishes is drawn all the
  // same.
  static constexpr int c_MostPrepareTurns = 32;
  const CWindowContainer* preparing = nullptr;  // only compared: it may be gone
  int prepareTurns = 0;
  // Runs when the pass goes, whether it ran to its end or was dropped.
  std::function<void()> onEnd;
};
