/*
 * Tears the loaded skin set down in a fixed order and lends its desktop windows out as raw
 * pointers.
 */
#include "windows/skinset/SkinData.h"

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
  for (std::unique_ptr<CWindowContainer>& window : windows) window.reset();
  windows.clear();
  skins.clear();
}

CWindowArray SkinData::WindowList() const
{
  CWindowArray list;
  list.Alloc(windows.size());
  // The pointers stay owned by the set and dangle once it is destroyed.
  for (const std::unique_ptr<CWindowContainer>& window : windows) list.Add(window.get());
  return list;
}
