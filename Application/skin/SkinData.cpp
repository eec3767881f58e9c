#include "skin/SkinData.h"

#include "skin/Skin.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"

SkinData::SkinData() = default;

SkinData::~SkinData()
{
  // Windows hold raw pointers into their skins, so they go first.
  tooltipWindow.reset();
  alarmWindow.reset();
  todayWindow.reset();
  for (CWindowContainer* window : windows) delete window;
  windows.Clear();
  skins.clear();
}
