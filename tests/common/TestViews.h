// The view context a window made by a test is handed: the running test's
// settings and, where the test installed a window host, that host with the
// managers it offers, and the store and categories of installed host
// services. Tests of the window layers and above only.
#pragma once

#include "config/Config.h"
#include "handlers/HostServices.h"
#include "windows/ViewContext.h"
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
  if (CHostServices* services = CHostServices::Get())
  {
    if (!context.calendars)
      context.calendars = services->GetCalendarManager();
    context.categories = services->GetCategoryManager();
  }
  return context;
}
}  // namespace testing_seams
