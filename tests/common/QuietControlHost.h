// A control window's host that asks the application for nothing: no skins,
// no window manager, status item or script state, no backups, and no
// calendars still loading. Tests override what they watch; the program's
// actions the control window runs are its program context's window host's.
#pragma once

#include "control/ControlHost.h"

namespace testing_seams
{
class CQuietControlHost : public CControlHost
{
 public:
  SkinData* GetSkinData() override { return nullptr; }
  CWindowManager* GetWindowManager() override { return nullptr; }
  CTrayIcon* GetTrayIcon() override { return nullptr; }
  lua_State* GetScriptState() override { return nullptr; }
  void OrganizeBackups(int) override {}
  void SetStartTime(long long) override {}
  bool IsLoadingCalendars() override { return false; }
};
}  // namespace testing_seams
