// The view context a window made by a test is handed: the running test's
// settings and, where the test installed a window host, that host with the
// managers it offers, and the store and categories of installed host
// services. What the test brings none of comes from the process's test
// program: real, empty services, never a null. Tests of the window layers
// and above only.
#pragma once

#include "config/Config.h"
#include "handlers/HostServices.h"
#include "common/StoreSource.h"
#include "common/TestProgram.h"
#include <memory>
#include <vector>

#include "skin/ViewContext.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"

namespace testing_seams
{
inline ViewContext Views()
{
  TestProgram& empty = SharedProgram();
  CWindowHost* host = CWindowHost::Current();
  // Tests of the calendar items hand their store in through the host
  // services, as the handlers get theirs.
  auto* services = dynamic_cast<StoreSource*>(CHostServices::Get());
  CCalendarManager* store = host ? host->GetCalendarManager() : nullptr;
  if (!store && services)
    store = services->GetCalendarManager();
  CAlarmManager* alarms = host ? host->GetAlarmManager() : nullptr;
  CTaskManager* tasks = host ? host->GetTaskManager() : nullptr;
  CCategoryManager* categories = services ? services->GetCategoryManager() : nullptr;
  CConfig* settings = CConfig::Current();
  return ViewContext{store ? *store : empty.store,
                     alarms ? *alarms : empty.alarms,
                     tasks ? *tasks : empty.tasks,
                     categories ? *categories : empty.categories,
                     settings ? *settings : empty.settings,
                     host ? *host : empty.Context().windows};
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
