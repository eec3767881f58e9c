// What the script function tests share: a Lua state in which the functions
// under test are globals under their script names, a control window over a
// host that hands out the application's calendar store, the test's skins,
// tasks and alarm bookkeeping, and local calendar files in a folder of the
// test's own.
#pragma once

#include <stdlib.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <lua.hpp>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include "common/BareSkin.h"
#include "common/QuietControlHost.h"
#include "common/TestProgram.h"
#include "common/TestSeams.h"
#include "common/TextFiles.h"
#include "config/Config.h"
#include "control/ControlHost.h"
#include "control/ControlWindow.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TaskManager.h"
#include "script/ScriptHost.h"
#include "script/ScriptInterface.h"
#include "shell/HostBridge.h"
#include "shell/Plumetra.h"
#include "shell/ProgramHost.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"
#include "util/AppPaths.h"
#include "util/Util.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"
#include "windows/WindowManager.h"

namespace script_test
{
using testing_files::ReadText;

// iCalendar text of one calendar holding `components` (lines joined by \n).
inline std::string Calendar(const std::string& components)
{
  std::string text = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Test//EN\n" + components + "END:VCALENDAR\n";
  std::string crlf;
  for (char c : text)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

// What the script functions reach through the control window's host.
class CScriptTestHost : public testing_seams::CQuietControlHost
{
 public:
  CSkinSession* Session() override { return m_Session.get(); }

  // The test's skins and script state over the application's window manager.
  std::unique_ptr<CSkinSession> m_Session;
};

// The windows' host and the program's actions: the test program's store,
// alarms and task trees and the windows of the test's skins by key; no
// month or command window of its own.
class CScriptWindowHost : public testing_seams::CQuietWindowHost
{
 public:
  CCalendarManager* ViewStore() override { return m_Store; }
  CAlarmManager* ViewAlarms() override { return m_Alarms; }
  CTaskManager* ViewTasks() override { return m_Tasks; }
  // Keys are "skin::window", as the application resolves them.
  CWindowArray FindWindows(const wxString& key) override
  {
    CWindowArray found;
    if (!m_Skins)
      return found;
    for (const auto& window : m_Skins->windows)
    {
      if (window && window->GetSkinName() + L"::" + window->m_Name == key)
        found.Add(window.get());
    }
    return found;
  }

  // The calendars' files, as the program's actions name them for a backup.
  CBackupCalendarFiles GetBackupCalendarFiles() override { return CProgramHost::CalendarFiles(m_Store); }
  void ReloadSettings() override { ++m_Reloads; }

  SkinData* m_Skins = nullptr;  // where FindWindows looks
  int m_Reloads = 0;
  CCalendarManager* m_Store = nullptr;
  CAlarmManager* m_Alarms = nullptr;
  CTaskManager* m_Tasks = nullptr;
};

// The script functions' host: the test's control window; the program is the
// test program.
class CFixtureScriptHost : public CScriptHost
{
 public:
  CFixtureScriptHost(CControlWindow* control, const ProgramContext& program)
      : CScriptHost(program), m_Control(control)
  {
  }

  CControlWindow* GetControlWindow() override { return m_Control; }

 private:
  CControlWindow* m_Control;
};

struct ScriptFixture : ::testing::Test
{
  void SetUp() override
  {
    // The program's settings are the current ones while the test runs.
    CConfig::SetCurrent(&m_Program.settings);
    char pattern[] = "/tmp/plumetra-script-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_Folder = wxString(pattern) + L"/";
    CAppPaths::SetConfig(m_Folder);
    CPlumetra& app = wxGetApp();
    m_Program.kinds.RescanPlugins();
    m_Alarms.ReloadAlarms();
    app.m_WindowManager = std::make_unique<CWindowManager>(m_Program.settings);
    app.m_WindowManager->Reload();
    m_Host.m_Session = std::make_unique<CSkinSession>(std::make_unique<SkinData>(), app.m_WindowManager.get());
    m_WindowsSession = std::make_unique<CSkinSession>(std::make_unique<SkinData>(), app.m_WindowManager.get());
    m_WindowHost.m_Skins = &m_Host.m_Session->Skins();
    m_WindowHost.m_Store = &m_Program.store;
    m_WindowHost.m_Alarms = &m_Alarms;
    m_WindowHost.m_Tasks = &m_Tasks;
    m_Bridge = std::make_unique<CHostBridge>(app);
    m_SettingsStore = CConfig::CreateStore(m_Folder + L"plumetra2.ini");
    m_PreviousStore = wxConfigBase::Set(m_SettingsStore.get());
    m_Window = new CControlWindow(m_Host, m_Program.Context());
    m_ScriptHost = std::make_unique<CFixtureScriptHost>(m_Window, m_Program.Context());
    m_ScriptHost->Attach(State());
  }
  void TearDown() override
  {
    m_ScriptHost.reset();
    delete m_Window;
    m_Host.m_Session.reset();
    m_WindowsSession.reset();
    m_Bridge.reset();
    wxGetApp().m_WindowManager.reset();
    CConfig::SetCurrent(m_PreviousSettings);
    wxConfigBase::Set(m_PreviousStore);
    m_SettingsStore.reset();
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }

  lua_State* State() { return m_Host.m_Session->ScriptState(); }
  SkinData& Skins() { return m_Host.m_Session->Skins(); }
  // A window the test adds to the skins is handed the window manager, and
  // no skins of its own to snap to or link with.
  template <class Window>
  Window& Join(std::unique_ptr<Window>& window)
  {
    window->JoinSession(*m_WindowsSession);
    return *window;
  }
  // The function as the script global "Plumetra_" + name.
  void Register(const char* name, lua_CFunction function)
  {
    lua_register(State(), (std::string("Plumetra_") + name).c_str(), function);
  }
  // Runs the chunk; a script error fails the test.
  void Run(const std::string& chunk)
  {
    if (luaL_dostring(State(), chunk.c_str()) != LUA_OK)
    {
      ADD_FAILURE() << lua_tostring(State(), -1) << "\nin: " << chunk;
      lua_pop(State(), 1);
    }
  }
  // The global as text, "nil" for nil and "true"/"false" for booleans.
  std::string Global(const char* name)
  {
    lua_getglobal(State(), name);
    std::string value;
    if (lua_isnil(State(), -1))
      value = "nil";
    else if (lua_isboolean(State(), -1))
      value = lua_toboolean(State(), -1) ? "true" : "false";
    else if (const char* text = lua_tostring(State(), -1))
      value = text;
    lua_pop(State(), 1);
    return value;
  }

  // Whether a log line written after the first `from` lines holds the fragment.
  static bool LoggedSince(size_t from, const wxString& fragment)
  {
    const wxArrayString& lines = testing_seams::LogLines();
    for (size_t i = from; i < lines.size(); ++i)
    {
      if (lines[i].Contains(fragment))
        return true;
    }
    return false;
  }

  CCalendarManager& Store() { return m_Program.store; }
  wxString File(const wxString& id) const { return m_Folder + id + L".ics"; }
  // The calendar's file once the store's saves, which the program leaves to
  // its worker, have reached it.
  wxString Saved(const wxString& id)
  {
    Store().WaitForWrites(nullptr);
    return ReadText(File(id));
  }
  // A local calendar of the settings' list over a file holding `components`.
  CiCalendarHandler* AddCalendar(const wxString& id, const std::string& components)
  {
    const std::string text = Calendar(components);
    wxFFile file(File(id), "wb");
    file.Write(text.data(), text.size());
    file.Close();
    auto* handler = dynamic_cast<CiCalendarHandler*>(Store().CreateHandler(id, L"iCalendar Format"));
    EXPECT_NE(nullptr, handler);
    if (!handler)
      return nullptr;
    handler->m_FileName = File(id);
    m_Program.settings.m_Calendars.Add(id);
    handler->Read();
    bool written = true;
    Store().FlushComponents(written);
    return handler;
  }
  CalendarComponent* Item(const wxString& uid) { return Store().GetComponent(uid); }
  // The item's STATUS, "" without one or without the item.
  wxString Status(const wxString& uid)
  {
    CalendarComponent* item = Item(uid);
    if (!item || !icalcomponent_get_first_property(item->m_Component.get(), ICAL_STATUS_PROPERTY))
      return wxString();
    return icalproperty_status_to_string(icalcomponent_get_status(item->m_Component.get()));
  }
  // The item's SUMMARY, "" without one or without the item.
  wxString Summary(const wxString& uid)
  {
    CalendarComponent* item = Item(uid);
    const char* summary = item ? icalcomponent_get_summary(item->m_Component.get()) : nullptr;
    return summary ? wxString::FromUTF8(summary) : wxString();
  }

  wxString m_Folder;
  CAppPaths::CScopedRestore m_Paths;
  CScriptTestHost m_Host;
  std::unique_ptr<CSkinSession> m_WindowsSession;
  // The current one: the windows a test makes reach the program's services.
  CScriptWindowHost m_WindowHost;
  testing_seams::TestProgram m_Program{&m_WindowHost};
  CAlarmManager& m_Alarms = m_Program.alarms;
  CTaskManager& m_Tasks = m_Program.tasks;
  CConfig* m_PreviousSettings = CConfig::Current();
  std::unique_ptr<CHostBridge> m_Bridge;
  std::unique_ptr<wxFileConfig> m_SettingsStore;
  wxConfigBase* m_PreviousStore = nullptr;
  CControlWindow* m_Window = nullptr;
  std::unique_ptr<CFixtureScriptHost> m_ScriptHost;
};
}  // namespace script_test
