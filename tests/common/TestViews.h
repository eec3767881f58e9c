// The view context a window made by a test is handed: the running test's
// settings and, where the test installed a window host, that host with the
// managers it offers, and the store and categories of installed host
// services. Tests of the window layers and above only.
#pragma once

#include "config/Config.h"
#include "handlers/HostServices.h"
#include "common/StoreSource.h"
#include <memory>
#include <vector>

#include "windows/ViewContext.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"

namespace testing_seams
{
inline ViewContext Views()
{
  ViewContext context;
  context.config = CConfig::Current();
  context.host = CWindowHost::Current();
  if (context.host)
  {
    context.calendars = context.host->GetCalendarManager();
    context.alarms = context.host->GetAlarmManager();
    context.tasks = context.host->GetTaskManager();
  }
  // Tests of the calendar items hand their store in through the host
  // services, as the handlers get theirs.
  if (auto* services = dynamic_cast<StoreSource*>(CHostServices::Get()))
  {
    if (!context.calendars)
      context.calendars = services->GetCalendarManager();
    context.categories = services->GetCategoryManager();
  }
  return context;
}

// A window that is never shown, made with the running test's context, for
// items a test makes outside any window of its own. It lives until the
// process ends, so items made from it never outlive it.
inline CWindowContainer* DetachedWindow()
{
  static std::vector<std::unique_ptr<CWindowContainer>> windows;
  windows.push_back(std::make_unique<CWindowContainer>(L"Test", nullptr, Views()));
  return windows.back().get();
}
}  // namespace testing_seams
