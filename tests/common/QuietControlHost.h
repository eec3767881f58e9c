// A control window's host that asks the application for nothing: no session
// of skins (nor their window manager and script state), no status item, no
// backups, and no calendars still loading. Tests override what they watch; the program's
// actions the control window runs are its program context's window host's.
#pragma once

#include "control/ControlHost.h"

namespace testing_seams
{
class CQuietControlHost : public CControlHost
{
 public:
  CSkinSession* Session() override { return nullptr; }
  CTrayIcon* GetTrayIcon() override { return nullptr; }
  void OrganizeBackups(int) override {}
  void SetStartTime(long long) override {}
  bool IsLoadingCalendars() override { return false; }
};
}  // namespace testing_seams
