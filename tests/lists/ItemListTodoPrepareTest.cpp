// The task list's records made ahead of its rows, a few tasks per step, as
// a redraw spread over turns makes them: the rows must be those of a build
// made at once, and records made from what has changed since are not used.
#include "TodoListFixture.h"

#include <functional>

#include "common/TestSeams.h"

namespace
{
using todo_test::AllSlots;
using todo_test::CTodoListWindow;
using todo_test::Task;
using todo_test::RowTasks;
using todo_test::Rows;
using todo_test::TodoList;

const wchar_t* const c_Prepared = L"rows made from the records prepared ahead";

// Sub-tasks two levels deep, a collapsed parent, a parent not in the store,
// completed and overdue tasks, and a task under two categories.
std::string Tasks()
{
  return Task("p@x", "Parent", "CATEGORIES:Work,Home\r\nDUE:20260217T180000\r\n") +
         Task("c1@x", "Child a", "RELATED-TO:p@x\r\nDUE:20260218T090000\r\nPRIORITY:1\r\n") +
         Task("c2@x", "Child b", "RELATED-TO:p@x\r\nSTATUS:COMPLETED\r\n") +
         Task("g@x", "Grandchild", "RELATED-TO:c1@x\r\nCATEGORIES:Home\r\n") +
         Task("col@x", "Folded", "CATEGORIES:Work\r\n") + Task("h@x", "Under folded", "RELATED-TO:col@x\r\n") +
         Task("orphan@x", "Orphan", "RELATED-TO:gone@x\r\n") +
         Task("done@x", "Done", "STATUS:COMPLETED\r\nCATEGORIES:Home\r\n") +
         Task("late@x", "Late", "DUE:20260216T090000\r\nSTATUS:IN-PROCESS\r\n") + Task("lone@x", "Lone", "PRIORITY:7\r\n");
}

// Prepares the window's next build two tasks a step, then builds it.
void BuildPrepared(CTodoListWindow& window)
{
  window.m_List->m_TasksPerPrepareStep = 2;
  int steps = 0;
  while (window.m_List->PrepareBuildStep())
    ASSERT_LT(++steps, 100) << "the preparation never ends";
  window.Build();
}

TEST_F(TodoList, PreparedRecordsGiveTheRowsOfAWholeBuild)
{
  CLog::c_Mask |= CLog::LOG_DEBUG;
  Calendar(Tasks());
  m_Host.m_States.m_TaskStates[L"col@x"] = true;
  const struct
  {
    const char* name;
    eTodoListSorting primary, secondary;
    bool hideCompleted;
  } cases[] = {
      {"categories, then due dates", TODO_SORT_CATEGORY, TODO_SORT_DUE_DATE, false},
      {"due dates, completed hidden", TODO_SORT_DUE_DATE, TODO_SORT_ALPHABETICAL, true},
      {"status, then priority", TODO_SORT_STATUS, TODO_SORT_PRIORITY, false},
      {"alphabetical", TODO_SORT_ALPHABETICAL, TODO_SORT_ALPHABETICAL, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Sorting(c.primary, c.secondary);
    Setting(&CConfig::m_TodoListHideCompleted, c.hideCompleted);
    CTodoListWindow whole(AllSlots(), true);
    whole.Build();
    CTodoListWindow prepared(AllSlots(), true);
    const int used = testing_seams::CountLogLines(c_Prepared);
    BuildPrepared(prepared);
    EXPECT_EQ(used + 1, testing_seams::CountLogLines(c_Prepared));
    EXPECT_EQ(whole.Rows(), prepared.Rows());
    EXPECT_EQ(RowTasks(*whole.m_List), RowTasks(*prepared.m_List));
    EXPECT_EQ(whole.m_List->Get(L"count"), prepared.m_List->Get(L"count"));
  }
  // What the fixture holds, as the rows show it: a task under both of its
  // categories, its sub-tasks under its first listing (Work), the folded
  // tree and the orphan left out.
  Sorting(TODO_SORT_CATEGORY, TODO_SORT_DUE_DATE);
  Setting(&CConfig::m_TodoListHideCompleted, false);
  Setting(&CConfig::m_TodoListShowDueTime, false);
  CTodoListWindow window(AllSlots(), true);
  BuildPrepared(window);
  EXPECT_EQ((Rows{"H:Home", "De:Parent", "Cn:Done", "S", "H:Work", "De:Parent", "Pe:.Child a", "In:..Grandchild",
                  "Cn:.Child b", "Ic:Folded", "S", "H:No category", "On:Late", "Ln:Lone"}),
            window.Rows());
}

// A change between the preparation and the build: the build makes its
// records again, from what holds now.
TEST_F(TodoList, PreparedRecordsAreNotUsedAfterAChange)
{
  Setting(&CConfig::m_TodoListShowDueTime, false);
  CLog::c_Mask |= CLog::LOG_DEBUG;
  const struct
  {
    const char* name;
    std::function<void()> change;
  } cases[] = {
      {"a tree folded", [this] { m_Host.m_States.m_TaskStates[L"p@x"] = true; }},
      {"a setting", [this] { Setting(&CConfig::m_TodoListHideCompleted, true); }},
      {"the store", [this] { Calendar(Task("new@x", "Newcomer"), L"other"); }},
      {"the day", [] { CClock::Set(testing_seams::DefaultNow() + wxDateSpan::Day()); }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    CClock::Set(testing_seams::DefaultNow());
    Setting(&CConfig::m_TodoListHideCompleted, false);
    m_Host.m_States.m_TaskStates.clear();
    m_Calendars.clear();
    m_Store.m_Store.Clear(wxString(), false);
    Calendar(Tasks());
    CTodoListWindow prepared(AllSlots(), true);
    prepared.m_List->m_TasksPerPrepareStep = 2;
    while (prepared.m_List->PrepareBuildStep())
    {
    }
    c.change();
    const int used = testing_seams::CountLogLines(c_Prepared);
    prepared.Build();
    EXPECT_EQ(used, testing_seams::CountLogLines(c_Prepared));
    CTodoListWindow whole(AllSlots(), true);
    whole.Build();
    EXPECT_EQ(whole.Rows(), prepared.Rows());
    EXPECT_EQ(RowTasks(*whole.m_List), RowTasks(*prepared.m_List));
  }
}
}  // namespace
