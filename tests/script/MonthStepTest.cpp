// A month step through the program's common script on the default skin:
// the windows that show the month are drawn again, the task and event lists
// keep the rows they have, and an ordinary redraw (what a change of the
// store or the settings asks for) still builds them again.
#include <array>

#include <lua.hpp>
#include <wx/config.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "ScriptTestSupport.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "control/ControlWindow.h"
#include "handlers/PluginManager.h"
#include "lists/ItemListEvent.h"
#include "lists/ItemListTodo.h"
#include "model/AlarmManager.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/TaskManager.h"
#include "shell/Plumetra.h"
#include "skin/SkinData.h"
#include "skin/SkinManager.h"
#include "util/AppPaths.h"
#include "util/Log.h"
#include "windows/WindowContainer.h"
#include "windows/WindowManager.h"

namespace
{
void WriteText(const wxString& path, const wxString& text)
{
  wxFFile file(path, L"wb");
  file.Write(text, wxConvUTF8);
}

// How often the window of that name was drawn, by the debug log.
int Redraws(const wxString& window)
{
  int count = 0;
  for (const wxString& line : testing_seams::LogLines())
    if (line.Contains(L"Redrawing window " + window + L" took"))
      ++count;
  return count;
}

class MonthStep : public testing::Test
{
 protected:
  void SetUp() override
  {
    testing_seams::Reset();
    CLog::c_Mask |= CLog::LOG_DEBUG;
    CPlumetra& app = wxGetApp();
    m_Saved = {CAppPaths::Get(PATH_CONFIG), app.m_ConfigFile, CAppPaths::Get(PATH_BACKUP)};
    wxString folder = wxFileName::CreateTempFileName(L"plumetra-month-step");
    wxRemoveFile(folder);
    ASSERT_TRUE(wxFileName::Mkdir(folder + L"/skins/Nivelle4", 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(folder + L"/scripts", 0700, wxPATH_MKDIR_FULL));
    m_Dir = folder + L"/";
    const wxString stage = wxString(PLUMETRA_STAGE_DIR) + L"/";
    // The default skin as the build stages it, images and all.
    const wxString skin = stage + L"skins/Nivelle4/";
    wxArrayString files;
    ASSERT_GT(wxDir::GetAllFiles(skin, &files), 0u);
    for (const wxString& file : files)
    {
      const wxString target = m_Dir + L"skins/Nivelle4/" + file.Mid(skin.length());
      ASSERT_TRUE(wxFileName::Mkdir(wxFileName(target).GetPath(), 0700, wxPATH_MKDIR_FULL));
      ASSERT_TRUE(wxCopyFile(file, target));
    }
    // The program's common scripts, read as the user's.
    ASSERT_TRUE(wxCopyFile(stage + L"scripts/global.lua", m_Dir + L"scripts/global.lua"));
    CAppPaths::SetConfig(m_Dir);
    CAppPaths::SetBackup(m_Dir + L"backup/");
    app.m_ConfigFile = m_Dir + L"plumetra2.ini";
    wxString settings = L"[GlobalSettings]\nRefreshStep=0\nFirstRun=0\nLanguage=58\n[ActiveSkins]\nCount=4\n";
    int n = 0;
    for (const wchar_t* window : {L"Calendar", L"Event List", L"Todo List", L"Clock"})
      settings += wxString::Format(L"[ActiveSkins/Window%i]\nSkin=Nivelle4\nName=%s\n", ++n, window);
    WriteText(app.m_ConfigFile, settings);
    app.ReloadConfig();
    app.m_Config->Load();
    app.m_SkinManager = std::make_unique<CSkinManager>(testing_seams::Views());
    app.m_PluginManager = std::make_unique<CPluginManager>();
    app.m_CalendarManager = std::make_unique<CCalendarManager>();
    app.m_CategoryManager = std::make_unique<CCategoryManager>();
    app.m_AlarmManager = std::make_unique<CAlarmManager>();
    app.m_TaskManager = std::make_unique<CTaskManager>();
    app.m_WindowManager = std::make_unique<CWindowManager>(*CConfig::Current());
    app.m_DisplayMonth = wxDateTime(1, wxDateTime::Mar, 2015);
    app.m_ControlWindow = new CControlWindow(&m_ControlHost);
  }
  void TearDown() override
  {
    CPlumetra& app = wxGetApp();
    delete app.m_ControlWindow;
    app.m_ControlWindow = nullptr;
    app.m_SkinData.reset();
    app.m_LuaState.reset();
    app.m_WindowManager.reset();
    app.m_TaskManager.reset();
    app.m_AlarmManager.reset();
    app.m_CategoryManager.reset();
    app.m_CalendarManager.reset();
    app.m_PluginManager.reset();
    app.m_SkinManager.reset();
    delete wxConfigBase::Set(nullptr);
    CAppPaths::SetConfig(m_Saved[0]);
    app.m_ConfigFile = m_Saved[1];
    CAppPaths::SetBackup(m_Saved[2]);
    wxFileName::Rmdir(m_Dir, wxPATH_RMDIR_RECURSIVE);
    testing_seams::Reset();
  }

  template <class List>
  List* FindList(const wxString& window, const wxString& id)
  {
    const CWindowArray windows = wxGetApp().FindWindows(L"Nivelle4::" + window);
    if (windows.size() != 1)
      return nullptr;
    for (const std::unique_ptr<CItem>& item : windows[0]->m_Items)
      if (CItem* found = item->FindID(id))
        return dynamic_cast<List*>(found);
    return nullptr;
  }

  void Run(const char* chunk)
  {
    lua_State* state = wxGetApp().m_LuaState.get();
    ASSERT_EQ(LUA_OK, luaL_dostring(state, chunk)) << lua_tostring(state, -1);
  }

  script_test::CStateControlHost m_ControlHost;
  wxString m_Dir;
  std::array<wxString, 3> m_Saved;
};
}  // namespace

TEST_F(MonthStep, RedrawsTheMonthWindowsAndLeavesTheListsRowsAsTheyAre)
{
  CPlumetra& app = wxGetApp();
  ASSERT_TRUE(app.RefreshSettings()) << wxJoin(testing_seams::LogLines(), L'\n');
  CItemListEvent* events = FindList<CItemListEvent>(L"Event List", L"events");
  CItemListTodo* tasks = FindList<CItemListTodo>(L"Todo List", L"tasks");
  ASSERT_TRUE(events && tasks);
  ASSERT_GT(events->m_Builds, 0);
  ASSERT_GT(tasks->m_Builds, 0);
  const int eventBuilds = events->m_Builds, taskBuilds = tasks->m_Builds;
  const int calendarRedraws = Redraws(L"Calendar"), listRedraws = Redraws(L"Event List");
  ASSERT_GT(calendarRedraws, 0) << wxJoin(testing_seams::LogLines(), L'\n');
  const wxDateTime shown = app.m_DisplayMonth;

  Run("Global_ShowMonth('+1')");
  EXPECT_EQ(shown + wxDateSpan::Month(), app.m_DisplayMonth);
  EXPECT_EQ(calendarRedraws + 1, Redraws(L"Calendar")) << "the month window shows the new month";
  EXPECT_EQ(listRedraws, Redraws(L"Event List"));
  EXPECT_EQ(eventBuilds, events->m_Builds);
  EXPECT_EQ(taskBuilds, tasks->m_Builds);

  // What the control window's tick asks for after the store changed.
  Run("Plumetra_Redraw(0)");
  EXPECT_EQ(eventBuilds + 1, events->m_Builds);
  EXPECT_EQ(taskBuilds + 1, tasks->m_Builds);
}
