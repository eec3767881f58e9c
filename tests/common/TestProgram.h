// A program for tests: real, empty services (a store with no calendars, no
// alarms, no task trees, the default settings, no calendar kinds loaded, no
// skins) and the context the application would hand out. A test that wants
// "no alarms" gets this empty alarm store, never a null. The window host is
// a quiet one, which redraws nothing and runs no action, unless the test
// brings its own; the quiet one hands the views made without a context this
// program's services. Tests of the window layers and above only.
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
// Has no windows, skins or script state; redraws nothing, runs no action and
// opens no editor. Tests derive from it and override what they watch.
class CQuietWindowHost : public CWindowHost
{
 public:
  void Redraw(eRedraw) override {}
  void RedrawOne(CWindowContainer*, bool, wxPoint&) override {}
  using CProgramActions::RedrawOne;
  wxDateTime GetDisplayMonth() override { return wxDefaultDateTime; }
  void SetDisplayMonth(const wxDateTime&) override {}
  void ExecuteAction(Action*) override {}
  bool QueueAction(Action*) override { return false; }
  bool OpenEventEditor(CalendarComponent*, const wxDateTime*, bool, const wxString&, const wxDateTime&) override
  {
    return false;
  }
  bool OpenTodoEditor(CalendarComponent*, eTodoListSorting, const wxVariant*, const wxString&,
                      const wxString&) override
  {
    return false;
  }
  void RefreshSettings() override {}
  void ReloadSettings() override {}
  void ShowHelp(const wxString&, wxTopLevelWindow*) override {}
  void Quit() override {}
  wxString GetApplicationTitle() override { return L"Plumetra"; }
  CWindowArray FindWindows(const wxString&) override { return CWindowArray(); }
  wxString GetSettingsFile() override { return wxString(); }
  CBackupCalendarFiles GetBackupCalendarFiles() override { return CBackupCalendarFiles(); }

  wxWindow* GetCommandWindow() override { return nullptr; }
  void CatchUpWithStore(CWindowContainer&) override {}
  bool IsRedrawingAll() override { return false; }
  void RunCommand(wxCommandEvent&) override {}
  wxMenu* CreateContextMenu(CWindowContainer*, const wxPoint&) override { return nullptr; }
  CMenuContext* GetMenuContext() override { return nullptr; }

  // What the views a test makes without a context of its own are handed
  // (testing_seams::Views); null: the running test's own program's.
  virtual CCalendarManager* ViewStore() { return nullptr; }
  virtual CAlarmManager* ViewAlarms() { return nullptr; }
  virtual CTaskManager* ViewTasks() { return nullptr; }
};

// The quiet host of a test program: hands out that program's services.
class CProgramsQuietHost : public CQuietWindowHost
{
 public:
  CProgramsQuietHost(CCalendarManager& store, CAlarmManager& alarms, CTaskManager& tasks)
      : m_Store(store), m_Alarms(alarms), m_Tasks(tasks)
  {
  }
  CCalendarManager* ViewStore() override { return &m_Store; }
  CAlarmManager* ViewAlarms() override { return &m_Alarms; }
  CTaskManager* ViewTasks() override { return &m_Tasks; }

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
      : m_QuietHost(host ? nullptr : std::make_unique<CProgramsQuietHost>(store, alarms, tasks)),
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
  std::unique_ptr<CProgramsQuietHost> m_QuietHost;
  CWindowHost& m_Host;
  std::unique_ptr<CSkinManager> m_Skins;
  std::unique_ptr<ProgramContext> m_Context;
};

}  // namespace testing_seams
