// SkinData: the loaded skin set: the tooltip, alarm and today windows (each
// may be null), the desktop windows in the order of the active window list,
// and the loaded skins by name. Owns all of them; deleting it deletes the
// windows first, then the skins. Held by the application object; GUI thread
// only.
#pragma once

#include <memory>
#include <vector>

#include "skin/SkinTypes.h"
#include "windows/WindowTypes.h"

class CWindowTooltip;
class CWindowAlarm;
class CWindowContainer;

// Desktop windows owned by the loaded skin set, in creation order; an entry
// may be null.
using COwnedWindows = std::vector<std::unique_ptr<CWindowContainer>>;

struct SkinData
{
  SkinData();
  ~SkinData();

  SkinData(const SkinData&) = delete;
  SkinData& operator=(const SkinData&) = delete;

  std::unique_ptr<CWindowTooltip> tooltipWindow;  // from a "Tooltip" entry
  std::unique_ptr<CWindowAlarm> alarmWindow;      // from an "Alarm" entry
  std::unique_ptr<CWindowContainer> todayWindow;  // from a "Today" entry
  COwnedWindows windows;                          // every other window; an entry may be null
  CSkinMap skins;                                 // owned; null for a skin that failed to load

  // `windows` as a borrowed list in the same order, nulls kept.
  CWindowArray WindowList() const;
};
