#include <memory>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <wx/app.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include "control/ControlHost.h"
#include "control/ControlWindow.h"
#include "control/CustomEvent.h"
#include "dialogs/DialogMessage.h"
#include "util/Util.h"

namespace
{
// A host with a script state and a count of the actions it ran.
class CTestHost : public CControlHost
{
 public:
  CTestHost() : m_State(luaL_newstate()) { luaL_openlibs(m_State); }
  ~CTestHost() override { lua_close(m_State); }

  CCalendarManager* GetCalendarManager() override { return nullptr; }
  CPluginManager* GetPluginManager() override { return nullptr; }
  SkinData* GetSkinData() override { return nullptr; }
  CWindowManager* GetWindowManager() override { return nullptr; }
  CTrayIcon* GetTrayIcon() override { return nullptr; }
  lua_State* GetScriptState() override { return m_State; }
  void ExecuteAction(Action* action) override { m_Actions.push_back(action->name); }
  void RefreshSettings() override {}
  void RedrawAll(bool, bool) override {}
  void SetDisplayMonth(const wxDateTime&) override {}
  void OrganizeBackups(int) override {}
  void SetStartTime(long long) override {}

  // Runs a chunk; returns a registry reference to the value it returns.
  int Reference(const char* chunk)
  {
    EXPECT_EQ(LUA_OK, luaL_dostring(m_State, chunk)) << lua_tostring(m_State, -1);
    return luaL_ref(m_State, LUA_REGISTRYINDEX);
  }
  std::string Global(const char* name)
  {
    lua_getglobal(m_State, name);
    const char* text = lua_tostring(m_State, -1);
    std::string value = text ? text : "";
    lua_pop(m_State, 1);
    return value;
  }

  lua_State* m_State;
  std::vector<wxString> m_Actions;
};

struct ControlWindowTest : ::testing::Test
{
  void SetUp() override { m_Window = new CControlWindow(&m_Host); }
  void TearDown() override { delete m_Window; }
  void Pump() { wxTheApp->ProcessPendingEvents(); }

  CTestHost m_Host;
  CControlWindow* m_Window = nullptr;
};
}  // namespace

TEST_F(ControlWindowTest, ScriptTimerEndsOnlyWhenItsCallbackReturnsFalse)
{
  struct Row
  {
    const char* name;
    const char* body;
    int firesAfterThree;
    bool stillRegistered;
  };
  const Row rows[] = {{"returns nothing", "", 3, true},
                      {"returns false", "do return false end", 1, false},
                      {"raises an error", "error('broken')", 3, true}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    luaL_dostring(m_Host.m_State, "fired = 0");
    const std::string chunk =
        std::string("return function(name) fired = fired + 1; seen = name; ") + row.body + " end";
    m_Window->CreateScriptTimer(60000, m_Host.Reference(chunk.c_str()), "clock");
    for (int fire = 0; fire < 3 && !m_Window->m_ScriptTimers.empty(); ++fire)
    {
      wxTimerEvent event(*m_Window->m_ScriptTimers.back()->timer);
      m_Window->OnScriptTimer(event);
    }
    EXPECT_EQ(std::to_string(row.firesAfterThree), m_Host.Global("fired"));
    EXPECT_EQ("clock", m_Host.Global("seen"));
    EXPECT_EQ(row.stillRegistered, !m_Window->m_ScriptTimers.empty());
    m_Window->ClearScriptTimers();
  }
}

TEST_F(ControlWindowTest, StatusEventReachesEveryHandlerInRegistrationOrder)
{
  luaL_dostring(m_Host.m_State, "log = ''");
  const char* handler = "return function(t, extra) log = log .. extra .. ':' .. t.status .. ':' .. t.calendar .. ';' end";
  m_Window->SetLuaEventHandler(m_Host.Reference(handler), 1001, "first");
  m_Window->SetLuaEventHandler(m_Host.Reference("return function(t) log = log .. 'other;' end"), 1002, "");
  m_Window->SetLuaEventHandler(m_Host.Reference(handler), 1001, "second");
  wxCommandEvent status(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_CALENDAR_STATUS);
  status.SetInt(2);
  status.SetString("Work");
  m_Window->GetEventHandler()->AddPendingEvent(status);
  Pump();
  EXPECT_EQ("first:sync:Work;second:sync:Work;", m_Host.Global("log"));
}

// Button actions go through event 2000 so that a full refresh holds them.
TEST_F(ControlWindowTest, ActionsWaitWhileEventsAreHeld)
{
  m_Window->HoldEvents();
  wxCommandEvent run(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_EXECUTE_ACTION);
  run.SetClientData(new Action{"OnClick", {}, {}});
  m_Window->GetEventHandler()->AddPendingEvent(run);
  wxCommandEvent empty(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_EXECUTE_ACTION);
  m_Window->GetEventHandler()->AddPendingEvent(empty);
  Pump();
  EXPECT_TRUE(m_Host.m_Actions.empty());
  m_Window->ReleaseHeldEvents();
  Pump();
  ASSERT_EQ(1u, m_Host.m_Actions.size());
  EXPECT_EQ("OnClick", m_Host.m_Actions[0]);
}

TEST_F(ControlWindowTest, WriteSettingWritesDeletesOrRefuses)
{
  wxFileName file(wxFileName::CreateTempFileName("control"));
  auto* settings = new wxFileConfig(wxString(), wxString(), file.GetFullPath(), wxString(), wxCONFIG_USE_LOCAL_FILE);
  wxConfigBase* previous = wxConfigBase::Set(settings);
  settings->Write("/Work/Token", "old");
  struct Row
  {
    const char* request;
    const char* expected;  // "" when the key is gone
  };
  const Row rows[] = {{"Work;Token;abc", "abc"},
                      {"Work;Token;a;b", "abc"},  // a value with ";" is refused
                      {"Work;Token;", ""},        // an empty value deletes
                      {"../Other;Token;x", ""}};  // never another group
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.request);
    wxCommandEvent write(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_WRITE_SETTING);
    write.SetString(row.request);
    m_Window->OnWriteSetting(write);
    EXPECT_EQ(wxString(row.expected), settings->Read("/Work/Token", wxString()));
  }
  EXPECT_FALSE(settings->HasGroup("/Other"));
  delete wxConfigBase::Set(previous);
  wxRemoveFile(file.GetFullPath());
}

// The kept box is weak: closing all dialogs destroys it elsewhere.
TEST_F(ControlWindowTest, MessagesPileUpInOneBoxUntilItIsGone)
{
  wxCommandEvent message(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_SHOW_MESSAGE);
  message.SetString("Sync failed\nThe server did not answer.");
  message.SetExtraLong(wxICON_WARNING);
  m_Window->OnShowMessage(message);
  CDialogMessage* first = m_Window->m_MessageDialog;
  ASSERT_NE(nullptr, first);
  m_Window->OnShowMessage(message);
  EXPECT_EQ(first, m_Window->m_MessageDialog.get());
  EXPECT_EQ(1, CDialogMessage::c_Instances);

  delete first;
  EXPECT_EQ(nullptr, m_Window->m_MessageDialog.get());
  m_Window->OnShowMessage(message);
  EXPECT_NE(nullptr, m_Window->m_MessageDialog.get());
  EXPECT_EQ(1, CDialogMessage::c_Instances);
  m_Window->m_MessageDialog->Destroy();
}
