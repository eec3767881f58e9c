// The script tests' fixture: a fresh script state in the application object
// with the script functions registered, a control window of the test's own
// and a script host that records what the functions asked of the program.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/event.h>

#include "common/QuietControlHost.h"
#include "common/TestProgram.h"
#include "config/Config.h"
#include "script/ScriptHost.h"
#include "windows/WindowTypes.h"

class CControlWindow;
struct lua_State;

namespace script_test
{
// Runs the toolkit's loop for real time until `done` or `ms` have passed.
bool PumpUntil(int ms, const std::function<bool()>& done);

class CRecordingScriptHost;

// The program's actions the script functions ask for, noted in the script
// host's fields; the windows the host knows by key are the ones found. The
// loaded skins, the window manager and the script state are the
// application's.
class CRecordingActions : public testing_seams::CQuietWindowHost
{
 public:
  SkinData* GetSkinData() override;
  CWindowManager* GetWindowManager() override;
  lua_State* GetScriptState() override;
  wxDateTime GetDisplayMonth() override;
  void SetDisplayMonth(const wxDateTime& date) override;
  void Redraw(eRedraw kind) override;
  void RedrawOne(CWindowContainer* window, bool full, wxPoint& cascade) override;
  using CProgramActions::RedrawOne;
  CWindowArray FindWindows(const wxString& key) override;
  wxString GetSettingsFile() override;
  CBackupCalendarFiles GetBackupCalendarFiles() override;
  void ReloadSettings() override;

  CRecordingScriptHost* m_Record = nullptr;  // set before any script runs
};

class CRecordingScriptHost : public CScriptHost
{
 public:
  explicit CRecordingScriptHost(const ProgramContext& program) : CScriptHost(program) {}

  CControlWindow* GetControlWindow() override { return m_Control; }
  SkinData* GetSkinData() override { return m_Skins; }
  CWindowManager* GetWindowManager() override { return nullptr; }

  struct Redraw
  {
    wxString window;  // "" for all windows, "month" for those that follow the month
    bool full;
  };

  CControlWindow* m_Control = nullptr;
  SkinData* m_Skins = nullptr;
  wxDateTime m_Month;
  std::vector<wxDateTime> m_MonthsSet;
  std::vector<Redraw> m_Redraws;
  std::vector<wxPoint> m_Cascades;  // as each RedrawOne found it
  std::map<wxString, CWindowArray> m_Windows;
  wxString m_SettingsFile;
  std::vector<std::pair<wxString, wxString>> m_CalendarFiles;
  int m_Reloads = 0;
};

// A script host of its own over a test program whose actions it records.
struct CRecordingProgram
{
  CRecordingProgram() { actions.m_Record = &host; }
  CRecordingProgram(const CRecordingProgram&) = delete;
  CRecordingProgram& operator=(const CRecordingProgram&) = delete;

  CRecordingActions actions;
  testing_seams::TestProgram program{&actions};
  CRecordingScriptHost host{program.Context()};
};

// The control window's host: the application's script state, nothing else.
class CStateControlHost : public testing_seams::CQuietControlHost
{
 public:
  SkinData* GetSkinData() override { return m_Skins; }
  lua_State* GetScriptState() override;

  SkinData* m_Skins = nullptr;
};

class ScriptTest : public testing::Test
{
 protected:
  void SetUp() override;
  void TearDown() override;

  lua_State* State() const;
  // Runs the chunk; "" when it ran, else the script's error.
  std::string Run(const std::string& chunk);
  // A global as text ("(nil)" for nil).
  std::string Global(const char* name);
  // The commands (menu ids) and requests (custom event ids, with their
  // strings) queued to the control window since the test began, once the
  // queue has been handled.
  std::vector<int> QueuedCommands();
  std::vector<std::pair<int, wxString>> QueuedRequests();
  // The same, without handling the queue first.
  const std::vector<std::pair<int, wxString>>& RequestsSoFar() const { return m_Requests; }

  CStateControlHost m_ControlHost;
  CRecordingActions m_Actions;
  // The control window's services; its settings are the current ones
  // while the test runs.
  testing_seams::TestProgram m_Program{&m_Actions};
  CRecordingScriptHost m_Host{m_Program.Context()};
  CConfig* m_PreviousSettings = CConfig::Current();
  CControlWindow* m_Control = nullptr;

 private:
  void Capture(wxCommandEvent& event);
  void HandleQueue();
  std::vector<int> m_Commands;
  std::vector<std::pair<int, wxString>> m_Requests;
};
}  // namespace script_test
