// The test skin's script through the program's full refresh: it runs in the
// new state, its registrations call back, and nothing of an old state is
// called after the next refresh.
#include <array>
#include <cstdlib>

#include <lua.hpp>
#include <wx/eventfilter.h>
#include <wx/timer.h>
#include <wx/config.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "AppFolderTest.h"
#include "ScriptTestSupport.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "control/ControlWindow.h"
#include "windows/ContextMenu.h"
#include "handlers/PluginManager.h"
#include "model/AlarmManager.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/TaskManager.h"
#include "shell/Plumetra.h"
#include "shell/ProgramHost.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinManager.h"
#include "util/AppPaths.h"
#include "util/Collections.h"
#include "windows/WindowContainer.h"
#include "windows/WindowManager.h"

namespace
{
using script_test::CountLines;

class ScriptSkin : public script_test::AppFolderTest
{
 protected:
  void SetUp() override
  {
    AppFolderTest::SetUp();
    ASSERT_TRUE(wxFileName::Mkdir(m_Dir + L"skins/ScriptSkin", 0700, wxPATH_MKDIR_FULL));
    for (const wchar_t* name : {L"skin.xml", L"script.lua"})
      ASSERT_TRUE(wxCopyFile(wxString(PLUMETRA_TEST_DATA_DIR) + L"/ScriptSkin/" + name,
                             m_Dir + L"skins/ScriptSkin/" + name));
    Start(L"ScriptSkin", {L"Panel"});
  }
};
}  // namespace

TEST_F(ScriptSkin, TheScriptRunsAtEveryRefreshAndOnlyItsNewestStateIsCalledBack)
{
  CPlumetra& app = wxGetApp();
  CControlWindow* control = app.m_ControlWindow;
  ASSERT_TRUE(app.RefreshSettings()) << wxJoin(testing_seams::LogLines(), L'\n');
  ASSERT_EQ(1, CountLines(L"ScriptSkin: ready")) << wxJoin(testing_seams::LogLines(), L'\n');
  EXPECT_EQ(1, CountLines(L"ScriptSkin: version 2.13.1.147"));
  EXPECT_EQ(1, CountLines(L"ScriptSkin: month 3/2015"));
  EXPECT_EQ(1, CountLines(L"ScriptSkin: md5 900150983cd24fb0d6963f7d28e17f72"));
  // The window and calendar families reach the program the refresh built.
  for (const wchar_t* line : {L"ScriptSkin: windows ScriptSkin::Panel", L"ScriptSkin: visible true",
                              L"ScriptSkin: variable hello", L"ScriptSkin: calendars 0",
                              L"ScriptSkin: created nil", L"ScriptSkin: collapsed nil",
                              L"ScriptSkin: alarms 0"})
    EXPECT_EQ(1, CountLines(line)) << line << "\n" << wxJoin(testing_seams::LogLines(), L'\n');

  // The timer ticks three times and stops.
  ASSERT_TRUE(script_test::PumpUntil(5000, [&] { return control->m_ScriptTimers.empty(); }));
  EXPECT_EQ(1, CountLines(L"ScriptSkin: tick pulse 3"));
  EXPECT_EQ(0, CountLines(L"ScriptSkin: tick pulse 4"));

  // The application handler and the window handler hear their events.
  CStringMap status;
  status[L"status"] = L"offline";
  status[L"calendar"] = L"Work";
  control->HandleLuaEvent(1001, status);
  EXPECT_EQ(1, CountLines(L"ScriptSkin: status offline of Work!"));
  const CWindowArray windows = app.m_Host->FindWindows(L"ScriptSkin::Panel");
  ASSERT_EQ(1u, windows.size());
  wxMouseEvent press(wxEVT_LEFT_DOWN);
  windows[0]->HandleLuaEvent(&press);
  EXPECT_EQ(1, CountLines(L"ScriptSkin: pressed on ScriptSkin::Panel"));

  // The registered menu: two items (the separator has no number).
  ASSERT_EQ(1u, control->m_ScriptMenus.size());
  ASSERT_EQ(2u, control->m_ScriptMenuItems.size());
  EXPECT_FALSE(control->m_ScriptMenus[0]->FindItem(10001)->IsEnabled()) << "\"Quiet\" is disabled";

  // A pop-up menu hangs on the shown skin window; the keyboard picks its
  // second item, whose key goes back to the script.
  if (!std::system("command -v xdotool >/dev/null"))
  {
    const wxPoint at = windows[0]->GetPosition() + wxPoint(5, 5);
    wxTimer pick, close;
    pick.Bind(wxEVT_TIMER, [](wxTimerEvent&) { std::system("xdotool key Down Down Return"); });
    close.Bind(wxEVT_TIMER, [](wxTimerEvent&) { std::system("xdotool key Escape Escape"); });
    // Keys pressed before the menu holds the keyboard go to the desktop, so
    // they wait for the menu to open; a busy machine maps it late. The menu
    // hangs on a native window of the program's choosing: any opening
    // seen in the loop is ours.
    struct MenuOpening : wxEventFilter
    {
      wxTimer* pick = nullptr;
      int FilterEvent(wxEvent& event) override
      {
        if (event.GetEventType() == wxEVT_MENU_OPEN)
          pick->StartOnce(150);
        return Event_Skip;
      }
    } opening;
    opening.pick = &pick;
    wxEvtHandler::AddFilter(&opening);
    pick.StartOnce(4000);  // in case the toolkit tells nothing of the opening
    close.StartOnce(12000);
    const std::string chunk = "chosen = Plumetra_ShowMenu(" + std::to_string(at.x) + ", " + std::to_string(at.y) +
                              ", {'One', '---', 'Two|CHECKED:1'})";
    ASSERT_EQ(LUA_OK, luaL_dostring(app.m_LuaState.get(), chunk.c_str()));
    wxEvtHandler::RemoveFilter(&opening);
    pick.Stop();
    close.Stop();
    lua_getglobal(app.m_LuaState.get(), "chosen");
    EXPECT_STREQ("3", lua_tostring(app.m_LuaState.get(), -1));
    lua_pop(app.m_LuaState.get(), 1);
    EXPECT_EQ(10001, control->m_LastScriptMenuId);
    EXPECT_EQ(0, CountLines(L"ScriptSkin: menu item")) << "a script's own menu calls no registered item";
  }

  // The next refresh: the old state hears that it begins, then is gone.
  ASSERT_TRUE(app.RefreshSettings());
  EXPECT_EQ(1, CountLines(L"ScriptSkin: refresh begins for the old state"));
  EXPECT_EQ(2, CountLines(L"ScriptSkin: ready"));
  ASSERT_EQ(1u, control->m_ScriptMenus.size());
  EXPECT_NE(nullptr, control->m_ScriptMenus[0]->FindItem(10002)) << "numbered on after the earlier run";
  control->HandleLuaEvent(1001, status);
  EXPECT_EQ(2, CountLines(L"ScriptSkin: status offline of Work!")) << "the new handler only";
  ASSERT_TRUE(script_test::PumpUntil(5000, [&] { return control->m_ScriptTimers.empty(); }));
  EXPECT_EQ(2, CountLines(L"ScriptSkin: tick pulse 3"));
}
