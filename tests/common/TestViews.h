// The view context a window made by a test is handed: the running test's
// settings and, where the test installed a window host, that host with the
// managers it offers, and the store and categories of installed host
// services. What the test brings none of comes from a test program of the
// running test's own: real, empty services, never a null, and nothing kept
// from one test to the next. Tests of the window layers and above only.
#pragma once

#include "config/Config.h"
#include "handlers/HostServices.h"
#include "common/StoreSource.h"
#include "common/TestProgram.h"
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "skin/ViewContext.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"

namespace testing_seams
{
// The running test's own empty program, made at its first need around the
// window host current then (a quiet one when there is none), and the
// windows DetachedWindow made for it. Both go when a later test first
// needs its own: the windows first, as they name the program's services.
struct TestsOwnProgram
{
  const testing::TestInfo* test = nullptr;
  std::unique_ptr<TestProgram> program;
  std::vector<std::unique_ptr<CWindowContainer>> windows;
};

inline TestsOwnProgram& RunningTestsProgram()
{
  static TestsOwnProgram own;
  const testing::TestInfo* running = testing::UnitTest::GetInstance()->current_test_info();
  if (!own.program || own.test != running)
  {
    own.windows.clear();
    own.program.reset();
    own.test = running;
    own.program = std::make_unique<TestProgram>(CWindowHost::Current());
  }
  return own;
}

// What the views made without a context get from a window host that is not
// a test's (the application's, in the tests that link it); each may be null.
struct HostViewServices
{
  CCalendarManager* store = nullptr;
  CAlarmManager* alarms = nullptr;
  CTaskManager* tasks = nullptr;
};
// Set by the test main where the application is linked.
inline std::function<HostViewServices(CWindowHost&)>& OtherHostsServices()
{
  static std::function<HostViewServices(CWindowHost&)> services;
  return services;
}

inline ViewContext Views()
{
  TestProgram& empty = *RunningTestsProgram().program;
  CWindowHost* host = CWindowHost::Current();
  // Tests of the calendar items hand their store in through the host
  // services, as the handlers get theirs.
  auto* services = dynamic_cast<StoreSource*>(CHostServices::Get());
  HostViewServices offered;
  if (auto* quiet = dynamic_cast<CQuietWindowHost*>(host))
    offered = HostViewServices{quiet->ViewStore(), quiet->ViewAlarms(), quiet->ViewTasks()};
  else if (host && OtherHostsServices())
    offered = OtherHostsServices()(*host);
  CCalendarManager* store = offered.store;
  if (!store && services)
    store = services->GetCalendarManager();
  CAlarmManager* alarms = offered.alarms;
  CTaskManager* tasks = offered.tasks;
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
// items a test makes outside any window of its own. It lives until a later
// test needs a program of its own, so items the test made from it never
// outlive it.
inline CWindowContainer* DetachedWindow()
{
  auto window = std::make_unique<CWindowContainer>(L"Test", nullptr, Views());
  CWindowContainer* made = window.get();
  RunningTestsProgram().windows.push_back(std::move(window));
  return made;
}
}  // namespace testing_seams
