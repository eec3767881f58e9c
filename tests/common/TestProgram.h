// A program for tests: real, empty services (a store with no calendars, no
// alarms, no task trees, the default settings, no calendar kinds loaded, no
// skins) and the context the application would hand out. A test that wants
// "no alarms" gets this empty alarm store, never a null. The window host is
// a quiet one, which redraws nothing and runs no action, unless the test
// brings its own. Tests of the window layers and above only.
#pragma once

#include <memory>

#include <wx/datetime.h>
#include <wx/string.h>

#include "config/Config.h"
#include "handlers/PluginManager.h"
#include "model/AlarmManager.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/TaskManager.h"
#include "windows/skinset/SkinManager.h"
#include "windows/ProgramContext.h"
#include "skin/ViewContext.h"
#include "windows/WindowHost.h"

namespace testing_seams
{
// Has no windows and no skins; answers with the test program's services.
class CQuietWindowHost : public CWindowHost
{
 public:
  CQuietWindowHost(CCalendarManager& store, CAlarmManager& alarms, CTaskManager& tasks)
      : m_Store(store), m_Alarms(alarms), m_Tasks(tasks)
  {
  }
  wxDateTime GetDisplayMonth() override { return wxDefaultDateTime; }
  wxWindow* GetCommandWindow() override { return nullptr; }
  void ExecuteAction(Action*) override {}
  void RedrawAll(bool, bool) override {}
  wxString GetApplicationTitle() override { return L"Plumetra"; }
  CCalendarManager* GetCalendarManager() override { return &m_Store; }
  CAlarmManager* GetAlarmManager() override { return &m_Alarms; }
  CTaskManager* GetTaskManager() override { return &m_Tasks; }

 private:
  CCalendarManager& m_Store;
  CAlarmManager& m_Alarms;
  CTaskManager& m_Tasks;
};

class TestProgram
{
 public:
  // host: the test's own window host in place of the quiet one; it must
  // outlive this program.
  explicit TestProgram(CWindowHost* host = nullptr)
      : m_QuietHost(host ? nullptr : std::make_unique<CQuietWindowHost>(store, alarms, tasks)),
        m_Host(host ? *host : *m_QuietHost)
  {
    // As the program runs it: local calendars are saved on the store's
    // worker, and a caller learns of a save's outcome once it is done.
    store.SaveInBackground(true);
    store.SetAlarmManager(&alarms);
    store.SetCategoryManager(&categories);
    store.SetPluginManager(&kinds);
    const ViewContext views{store, alarms, tasks, categories, settings, m_Host};
    m_Skins = std::make_unique<CSkinManager>(views);
    m_Context = std::make_unique<ProgramContext>(ProgramContext{views, kinds, *m_Skins});
  }
  TestProgram(const TestProgram&) = delete;
  TestProgram& operator=(const TestProgram&) = delete;

  const ProgramContext& Context() const { return *m_Context; }

  // Declared before the store, which reaches them until it is gone.
  CConfig settings{false};
  CPluginManager kinds;
  CCategoryManager categories;
  CAlarmManager alarms;
  CTaskManager tasks;
  CCalendarManager store;

 private:
  std::unique_ptr<CQuietWindowHost> m_QuietHost;
  CWindowHost& m_Host;
  std::unique_ptr<CSkinManager> m_Skins;
  std::unique_ptr<ProgramContext> m_Context;
};

}  // namespace testing_seams
