#pragma once

// Installs and releases every manager of the application object, for tests
// that run the program's own refresh or scripts against a folder of their own,
// with the program context over them that the application hands its control
// window. Release goes in the reverse order of install: the window manager's
// windows still reach the stores while they close.

#include <memory>

#include "common/TestViews.h"
#include "config/Config.h"
#include "handlers/PluginManager.h"
#include "model/AlarmManager.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/TaskManager.h"
#include "shell/Plumetra.h"
#include "shell/ProgramHost.h"
#include "windows/skinset/SkinManager.h"
#include "windows/ProgramContext.h"
#include "windows/WindowHost.h"
#include "windows/WindowManager.h"

namespace test_app
{

inline void InstallManagers(CPlumetra& app)
{
  app.m_PluginManager = std::make_unique<CPluginManager>();
  app.m_CalendarManager = std::make_unique<CCalendarManager>();
  app.m_CategoryManager = std::make_unique<CCategoryManager>();
  app.m_AlarmManager = std::make_unique<CAlarmManager>();
  app.m_TaskManager = std::make_unique<CTaskManager>();
  app.m_WindowManager = std::make_unique<CWindowManager>(*CConfig::Current());
  // As the program makes them: the store saving in the background and
  // reaching its neighbours, the skins and the program's context from
  // these managers, the settings and the application's window host.
  app.m_CalendarManager->SaveInBackground(true);
  app.m_CalendarManager->SetAlarmManager(app.m_AlarmManager.get());
  app.m_CalendarManager->SetCategoryManager(app.m_CategoryManager.get());
  app.m_CalendarManager->SetPluginManager(app.m_PluginManager.get());
  const ViewContext views{*app.m_CalendarManager, *app.m_AlarmManager, *app.m_TaskManager, *app.m_CategoryManager,
                          *CConfig::Current(), testing_seams::Views().windows};
  app.m_SkinManager = std::make_unique<CSkinManager>(views);
  app.m_Program = std::make_unique<ProgramContext>(ProgramContext{views, *app.m_PluginManager, *app.m_SkinManager});
}

inline void ReleaseManagers(CPlumetra& app)
{
  app.m_ScriptHost.reset();
  app.m_Program.reset();
  app.m_WindowManager.reset();
  app.m_TaskManager.reset();
  // The store's neighbours go before it; it stays for the windows above.
  app.m_CalendarManager->SetAlarmManager(nullptr);
  app.m_CalendarManager->SetCategoryManager(nullptr);
  app.m_AlarmManager.reset();
  app.m_CategoryManager.reset();
  app.m_CalendarManager.reset();
  app.m_PluginManager.reset();
  app.m_SkinManager.reset();
}

}  // namespace test_app
