/*
 * Runs script functions against a recorded program, so that tests can see what a script asked for.
 * SetUp places a new Lua state in the application object, registers the functions with the
 * recording host and creates a control window. Direct requests pass through CRecordingActions into
 * that host's fields; requests sent as events wait in the control window's queue until HandleQueue
 * delivers them to Capture. TearDown takes the window down before the state and puts the earlier
 * settings back last.
 */
#include "ScriptTestSupport.h"

#include <chrono>
#include <thread>

#include <lua.hpp>
#include <wx/app.h>
#include <wx/evtloop.h>

#include "common/TestSeams.h"
#include "control/ControlWindow.h"
#include "script/ScriptInterface.h"
#include "shell/Plumetra.h"
#include "windows/CustomEvent.h"

namespace script_test
{
bool PumpUntil(int ms, const std::function<bool()>& done)
{
  return testing_seams::PumpUntil(ms, done);
}

SkinData* CRecordingActions::GetSkinData()
{
  return wxGetApp().m_SkinData.get();
}

CWindowManager* CRecordingActions::GetWindowManager()
{
  return wxGetApp().m_WindowManager.get();
}

lua_State* CRecordingActions::GetScriptState()
{
  return wxGetApp().m_LuaState.get();
}

wxDateTime CRecordingActions::GetDisplayMonth()
{
  return m_Record->m_Month;
}

void CRecordingActions::SetDisplayMonth(const wxDateTime& date)
{
  m_Record->m_MonthsSet.push_back(date);
}

// The month windows are noted as "month", any other kind as "" for all windows; full is set for
// AllRenewed alone.
void CRecordingActions::Redraw(eRedraw kind)
{
  if (kind == eRedraw::MonthWindows)
    m_Record->m_Redraws.push_back({L"month", false});
  else
    m_Record->m_Redraws.push_back({L"", kind == eRedraw::AllRenewed});
}

// Notes the redraw under the key the window is known by; a window under two keys is noted twice,
// as the break leaves only the inner loop.
void CRecordingActions::RedrawOne(CWindowContainer* window, bool full, wxPoint& cascade)
{
  for (const auto& entry : m_Record->m_Windows)
    for (CWindowContainer* known : entry.second)
      if (known == window)
      {
        m_Record->m_Redraws.push_back({entry.first, full});
        break;
      }
  // Noted even for an unknown window, before the point moves on: from (0,0), a second call finds
  // (0,10).
  m_Record->m_Cascades.push_back(cascade);
  cascade.y += 10;
}

CWindowArray CRecordingActions::FindWindows(const wxString& key)
{
  auto found = m_Record->m_Windows.find(key);
  return found == m_Record->m_Windows.end() ? CWindowArray() : found->second;
}

wxString CRecordingActions::GetSettingsFile()
{
  return m_Record->m_SettingsFile;
}

CBackupCalendarFiles CRecordingActions::GetBackupCalendarFiles()
{
  return m_Record->m_CalendarFiles;
}

void CRecordingActions::ReloadSettings()
{
  ++m_Record->m_Reloads;
}

lua_State* CStateControlHost::GetScriptState()
{
  return wxGetApp().m_LuaState.get();
}

void ScriptTest::SetUp()
{
  CConfig::SetCurrent(&m_Program.settings);
  m_Actions.m_Record = &m_Host;
  CPlumetra& app = wxGetApp();
  app.m_LuaState.reset(luaL_newstate());
  luaL_openlibs(State());
  RegisterLuaFunctions(State(), &m_Host);
  m_Control = new CControlWindow(m_ControlHost, m_Program.Context());
  m_Host.m_Control = m_Control;
  // Bound last, so called first: the requests stop here and never reach
  // the program's own handlers (a quit would end the test run).
  m_Control->Bind(wxEVT_MENU, &ScriptTest::Capture, this, 100, 999);
  m_Control->Bind(wxEVT_CUSTOM_EVENT, &ScriptTest::Capture, this, CUSTOM_EVENT_REFRESH_SETTINGS);
  m_Control->Bind(wxEVT_CUSTOM_EVENT, &ScriptTest::Capture, this, CUSTOM_EVENT_ADD_ITEM);
}

void ScriptTest::TearDown()
{
  delete m_Control;
  m_Control = nullptr;
  wxGetApp().m_LuaState.reset();
  CConfig::SetCurrent(m_PreviousSettings);
}

lua_State* ScriptTest::State() const
{
  return wxGetApp().m_LuaState.get();
}

std::string ScriptTest::Run(const std::string& chunk)
{
  // Values returned by the chunk would stay on the stack, so chunks hand results over in globals.
  if (luaL_dostring(State(), chunk.c_str()) == LUA_OK)
    return std::string();
  const char* message = lua_tostring(State(), -1);
  // An error value that is neither text nor number, such as a table, has no message.
  std::string error = message ? message : "(no message)";
  lua_pop(State(), 1);
  return error;
}

std::string ScriptTest::Global(const char* name)
{
  lua_getglobal(State(), name);
  size_t length = 0;
  // A boolean or table has no text either and also reads as "(nil)". The length keeps zero
  // characters inside a text.
  const char* text = lua_isnil(State(), -1) ? nullptr : lua_tolstring(State(), -1, &length);
  std::string value = text ? std::string(text, length) : "(nil)";
  lua_pop(State(), 1);
  return value;
}

// Does not skip the event, which therefore goes no further.
void ScriptTest::Capture(wxCommandEvent& event)
{
  if (event.GetEventType() == wxEVT_MENU)
    m_Commands.push_back(event.GetId());
  else
    m_Requests.emplace_back(event.GetId(), event.GetString());
}

void ScriptTest::HandleQueue()
{
  // The toolkit handles one queued event of a handler per pass.
  for (int pass = 0; pass < 100 && wxTheApp->HasPendingEvents(); ++pass) wxTheApp->ProcessPendingEvents();
}

std::vector<int> ScriptTest::QueuedCommands()
{
  HandleQueue();
  return m_Commands;
}

std::vector<std::pair<int, wxString>> ScriptTest::QueuedRequests()
{
  HandleQueue();
  return m_Requests;
}
}  // namespace script_test
