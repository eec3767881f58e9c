// A month step through the program's common script on the default skin:
// the windows that show the month are drawn again, the task and event lists
// keep the rows they have, and an ordinary redraw (what a change of the
// store or the settings asks for) still builds them again.
#include <lua.hpp>
#include <wx/dir.h>
#include <wx/filename.h>

#include "AppFolderTest.h"
#include "common/TestSeams.h"
#include "lists/ItemListEvent.h"
#include "lists/ItemListTodo.h"
#include "shell/Plumetra.h"
#include "shell/ProgramHost.h"
#include "util/Log.h"
#include "windows/WindowContainer.h"

namespace
{
// How often the window of that name was drawn, by the debug log.
int Redraws(const wxString& window)
{
  return script_test::CountLines(L"Redrawing window " + window + L" took");
}

class MonthStep : public script_test::AppFolderTest
{
 protected:
  void SetUp() override
  {
    AppFolderTest::SetUp();
    CLog::c_Mask |= CLog::LOG_DEBUG;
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
    Start(L"Nivelle4", {L"Calendar", L"Event List", L"Todo List", L"Clock"});
  }

  template <class List>
  List* FindList(const wxString& window, const wxString& id)
  {
    const CWindowArray windows = wxGetApp().m_Host->FindWindows(L"Nivelle4::" + window);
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
