// The control window commands' fixture: local calendar files in a folder
// of the test's own, read into the test program's store, and the hosts
// that record what the commands ask of the application.
#pragma once

#include <stdlib.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <lua.hpp>
#include <wx/app.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/xrc/xmlres.h>

#include "common/TextFiles.h"
#include "common/BareSkin.h"
#include "common/TestProgram.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "control/ControlHost.h"
#include "control/ControlWindow.h"
#include "windows/CustomEvent.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TaskManager.h"
#include "options/DialogOptions.h"
#include "options/DialogSkinSettings.h"
#include "shell/HostBridge.h"
#include "shell/Plumetra.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"
#include "util/AppPaths.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"

namespace command_tests
{
using testing_files::ReadText;
using testing_files::WriteText;

// iCalendar text of one calendar holding `components` (lines joined by \n).
inline std::string Calendar(const std::string& components)
{
  std::string text = "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//Test//EN\n" + components + "END:VCALENDAR\n";
  std::string crlf;
  for (char c : text)
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return crlf;
}

inline wxArrayString Uids(std::initializer_list<const char*> uids)
{
  wxArrayString list;
  for (const char* uid : uids) list.Add(uid);
  return list;
}

// The control window's host for the commands: the test's skins and a script
// state. The program's actions the commands ask for (redraws, month, help,
// quit, refresh) are noted in its fields by the test program's window host,
// CEditorHost.
class CCommandHost : public CControlHost
{
 public:
  CSkinSession* Session() override { return &m_Session; }
  CTrayIcon* GetTrayIcon() override { return nullptr; }
  void OrganizeBackups(int) override {}
  void SetStartTime(long long) override {}
  bool IsLoadingCalendars() override { return false; }

  // The windows of the test's skins of that name, as the program's window
  // host (CEditorHost) finds them for the commands.
  CWindowArray FindWindows(const wxString& key)
  {
    CWindowArray found;
    for (const auto& window : m_Session.Skins().windows)
    {
      if (window && window->m_Name == key)
        found.Add(window.get());
    }
    return found;
  }

  std::string Global(const char* name)
  {
    lua_getglobal(m_State, name);
    const char* text = lua_tostring(m_State, -1);
    std::string value = text ? text : "";
    lua_pop(m_State, 1);
    return value;
  }
  int Reference(const char* chunk)
  {
    EXPECT_EQ(LUA_OK, luaL_dostring(m_State, chunk)) << lua_tostring(m_State, -1);
    return luaL_ref(m_State, LUA_REGISTRYINDEX);
  }

  // The test's skins, the windows of which stay outside it, and its script state.
  CSkinSession m_Session{std::make_unique<SkinData>(), nullptr};
  lua_State* m_State = m_Session.ScriptState();
  wxDateTime m_Month;
  std::string m_Redraws;  // 'A' redraw all, 'M' month windows, 'F' rebuilding
  std::vector<CWindowContainer*> m_RedrawnOne;
  std::vector<wxString> m_Help;
  int m_Exits = 0;
  int m_Refreshes = 0;
};

// One editor the commands asked for.
struct EditorCall
{
  bool task = false;
  CalendarComponent* component = nullptr;
  bool hasDate = false;
  wxDateTime date;
  wxString windowKey;
  int sorting = -1;
  bool hasValue = false;
  wxString parent;
};

// The skin windows' host while a test runs, and the test program's: records
// the editors, notes the program's other actions the commands ask for in the
// command host's fields, and hands the views made without a context the
// program's store and alarm bookkeeping.
class CEditorHost : public testing_seams::CQuietWindowHost
{
 public:
  explicit CEditorHost(CCommandHost& commands) : m_Commands(commands) {}

  void RefreshSettings() override { ++m_Commands.m_Refreshes; }
  void Redraw(eRedraw kind) override
  {
    m_Commands.m_Redraws.push_back(kind == eRedraw::MonthWindows ? 'M' : kind == eRedraw::AllRenewed ? 'F' : 'A');
  }
  void RedrawOne(CWindowContainer* window, bool, wxPoint&) override { m_Commands.m_RedrawnOne.push_back(window); }
  using CProgramActions::RedrawOne;
  void SetDisplayMonth(const wxDateTime& date) override { m_Commands.m_Month = date; }
  wxDateTime GetDisplayMonth() override { return m_Commands.m_Month; }
  CWindowArray FindWindows(const wxString& key) override { return m_Commands.FindWindows(key); }
  void ShowHelp(const wxString& page, wxTopLevelWindow*) override { m_Commands.m_Help.push_back(page); }
  void Quit() override { ++m_Commands.m_Exits; }
  wxString GetApplicationTitle() override { return L"Test"; }
  bool OpenEventEditor(CalendarComponent* component, const wxDateTime* date, bool, const wxString& windowKey,
                       const wxDateTime&) override
  {
    EditorCall call;
    call.component = component;
    call.hasDate = date != nullptr;
    call.date = date ? *date : wxDateTime();
    call.windowKey = windowKey;
    m_Calls.push_back(call);
    return true;
  }
  bool OpenTodoEditor(CalendarComponent* component, eTodoListSorting sorting, const wxVariant* value,
                      const wxString& windowKey, const wxString& parentUid) override
  {
    EditorCall call;
    call.task = true;
    call.component = component;
    call.sorting = sorting;
    call.hasValue = value != nullptr;
    call.windowKey = windowKey;
    call.parent = parentUid;
    m_Calls.push_back(call);
    return true;
  }

  CCalendarManager* ViewStore() override { return m_Store; }
  CAlarmManager* ViewAlarms() override { return m_Alarms; }

  CCalendarManager* m_Store = nullptr;
  CAlarmManager* m_Alarms = nullptr;
  std::vector<EditorCall> m_Calls;

 private:
  CCommandHost& m_Commands;
};

// Local calendar files in a folder of the test's own, read into the test
// program's store; the settings file lies beside them. The program's
// settings are the current ones while the test runs.
struct Commands : ::testing::Test
{
  void SetUp() override
  {
    CConfig::SetCurrent(&m_Program.settings);
    char pattern[] = "/tmp/plumetra-commands-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_Folder = wxString(pattern) + L"/";
    CAppPaths::SetConfig(m_Folder);
    m_Program.kinds.RescanPlugins();
    m_Alarms.ReloadAlarms();
    m_Editors.m_Store = &m_Program.store;
    m_Editors.m_Alarms = &m_Alarms;
    m_Bridge = std::make_unique<CHostBridge>(wxGetApp());
    m_SettingsStore = CConfig::CreateStore(m_Folder + L"plumetra2.ini");
    m_PreviousStore = wxConfigBase::Set(m_SettingsStore.get());
    m_Window = new CControlWindow(m_Host, m_Program.Context());
  }
  void TearDown() override
  {
    delete m_Window;
    m_Skins.alarmWindow.reset();
    m_Skins.todayWindow.reset();
    m_Skins.windows.clear();
    m_Bridge.reset();
    CConfig::SetCurrent(m_PreviousSettings);
    wxConfigBase::Set(m_PreviousStore);
    m_SettingsStore.reset();
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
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
  // A calendar of the settings' list over a file holding `components`.
  CiCalendarHandler* AddCalendar(const wxString& id, const std::string& components, bool readOnly = false)
  {
    WriteText(File(id), Calendar(components));
    auto* handler = dynamic_cast<CiCalendarHandler*>(Store().CreateHandler(id, L"iCalendar Format"));
    EXPECT_NE(nullptr, handler);
    if (!handler)
      return nullptr;
    handler->m_FileName = File(id);
    handler->m_ReadOnly = readOnly;
    m_Program.settings.m_Calendars.Add(id);
    handler->Read();
    bool written = true;
    Store().FlushComponents(written);
    return handler;
  }
  CalendarComponent* Item(const wxString& uid) { return Store().GetComponent(uid); }
  wxString Property(const wxString& uid, icalproperty_kind kind)
  {
    CalendarComponent* item = Item(uid);
    wxString text;
    if (item)
      CUtil::GetPropertyAsString(item->m_Component.get(), kind, text);
    return text.Trim();
  }
  void Run(int id, const wxString& text = wxString(), wxObject* origin = nullptr)
  {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetString(text);
    event.SetEventObject(origin);
    m_Window->OnCommand(event);
  }
  void Menu(const wxArrayString& uids, const wxDateTime& date)
  {
    m_Window->m_MenuComponents = uids;
    m_Window->m_MenuDate = date;
  }
  CWindowContainer* AddWindow(const wxString& name)
  {
    m_Skins.windows.push_back(std::make_unique<CWindowContainer>(name, &m_Skin, testing_seams::Views()));
    return m_Skins.windows.back().get();
  }

  wxString m_Folder;
  CAppPaths::CScopedRestore m_Paths;
  CBareSkin m_Skin{L"Clear"};
  CCommandHost m_Host;
  SkinData& m_Skins = m_Host.m_Session.Skins();
  CEditorHost m_Editors{m_Host};
  testing_seams::TestProgram m_Program{&m_Editors};
  CAlarmManager& m_Alarms = m_Program.alarms;
  CTaskManager& m_Tasks = m_Program.tasks;
  CConfig* m_PreviousSettings = CConfig::Current();
  std::unique_ptr<CHostBridge> m_Bridge;
  std::unique_ptr<wxFileConfig> m_SettingsStore;
  wxConfigBase* m_PreviousStore = nullptr;
  CControlWindow* m_Window = nullptr;
};

const char* const c_Meeting =
    "BEGIN:VEVENT\nUID:meeting\nDTSTAMP:20260101T080000Z\nDTSTART:20260217T090000Z\nSUMMARY:Meeting\nEND:VEVENT\n";
const char* const c_Chores =
    "BEGIN:VTODO\nUID:chores\nDTSTAMP:20260101T080000Z\nSUMMARY:Chores\nEND:VTODO\n"
    "BEGIN:VTODO\nUID:dishes\nDTSTAMP:20260101T080000Z\nSUMMARY:Dishes\nRELATED-TO:chores\nEND:VTODO\n"
    "BEGIN:VTODO\nUID:plates\nDTSTAMP:20260101T080000Z\nSUMMARY:Plates\nRELATED-TO:dishes\nEND:VTODO\n";
}  // namespace command_tests

using namespace command_tests;
