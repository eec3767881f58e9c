// A control window's host that asks the application for nothing: no skins,
// no window manager, status item or script state, and no redraws, refresh,
// month or backups. Tests override what they watch.
#pragma once

#include "control/ControlHost.h"

namespace testing_seams
{
class CQuietControlHost : public CControlHost
{
 public:
  CSkinSession* Session() override { return nullptr; }
  CTrayIcon* GetTrayIcon() override { return nullptr; }
  void ExecuteAction(Action*) override {}
  void RefreshSettings() override {}
  void RedrawMonthWindows() override {}
  void RedrawWindows(bool) override {}
  void SetDisplayMonth(const wxDateTime&) override {}
  void OrganizeBackups(int) override {}
  void SetStartTime(long long) override {}
};
}  // namespace testing_seams
