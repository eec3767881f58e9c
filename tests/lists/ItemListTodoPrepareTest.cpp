// The task list's records made ahead of its rows, a few tasks per step, as
// a redraw spread over turns makes them: the rows must be those of a build
// made at once, and records made from what has changed since are not used.
#include "TodoListFixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
// completed and overdue tasks, a task under two categories and one with a
// link.
std::string Tasks()
{
  return Task("p@x", "Parent", "CATEGORIES:Work,Home\r\nDUE:20260217T180000\r\nURL:https://example.org/p\r\n") +
         Task("c1@x", "Child a", "RELATED-TO:p@x\r\nDUE:20260218T090000\r\nPRIORITY:1\r\n") +
         Task("c2@x", "Child b", "RELATED-TO:p@x\r\nSTATUS:COMPLETED\r\n") +
         Task("g@x", "Grandchild", "RELATED-TO:c1@x\r\nCATEGORIES:Home\r\n") +
         Task("col@x", "Folded", "CATEGORIES:Work\r\n") + Task("h@x", "Under folded", "RELATED-TO:col@x\r\n") +
         Task("orphan@x", "Orphan", "RELATED-TO:gone@x\r\n") +
         Task("done@x", "Done", "STATUS:COMPLETED\r\nCATEGORIES:Home\r\n") +
         Task("late@x", "Late", "DUE:20260216T090000\r\nSTATUS:IN-PROCESS\r\n") + Task("lone@x", "Lone", "PRIORITY:7\r\n");
}

// "Work" tasks' rows red, "Home" ones green, in the task list only.
void AddCategoryLooks(CTodoListWindow& window)
{
  for (const auto& category : {std::make_pair(L"Work", L"255, 0, 0, 255"), std::make_pair(L"Home", L"0, 255, 0, 255")})
  {
    auto* look = new AppearanceItem();
    look->element = L"font";
    look->color = category.second;
    look->target = AppearanceItem::TARGET_TODO_LIST;
    window.m_Skin.m_Categories.AddAppearanceItem(category.first, look);
  }
}

// Each row's looks (element and colour of each layer, with its priority)
// and whether it has room for a link button.
std::vector<std::string> RowLooks(const CTodoListWindow& window)
{
  std::vector<std::string> rows;
  for (size_t i = 0; i < window.m_List->m_Groups.size(); ++i)
  {
    const CItemGroupItem& row = *window.m_List->Row(i);
    std::string text = row.m_Text.utf8_string() + (row.m_LinkRoom ? " [link]" : "") + ":";
    for (const auto& look : row.Appearance())
      text += " " + look->element.utf8_string() + "/" + look->color.utf8_string() + "/" + std::to_string(look->priority);
    rows.push_back(text);
  }
  return rows;
}

// Each row's place and size as laid out.
std::vector<wxRect> RowRects(const CTodoListWindow& window)
{
  std::vector<wxRect> rects;
  for (size_t i = 0; i < window.m_List->m_Groups.size(); ++i) rects.push_back(window.m_List->RowRect(i));
  return rects;
}

// Where the layout put the items inside each row (a link button).
std::vector<wxRect> ChildRects(const CTodoListWindow& window)
{
  std::vector<wxRect> rects;
  for (size_t i = 0; i < window.m_List->m_Groups.size(); ++i)
    for (const auto& child : window.m_List->Row(i)->m_Children) rects.push_back(child->m_Rect);
  return rects;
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
    AddCategoryLooks(whole);
    whole.Build();
    CTodoListWindow prepared(AllSlots(), true);
    AddCategoryLooks(prepared);
    const int used = testing_seams::CountLogLines(c_Prepared);
    BuildPrepared(prepared);
    EXPECT_EQ(used + 1, testing_seams::CountLogLines(c_Prepared));
    EXPECT_EQ(whole.Rows(), prepared.Rows());
    EXPECT_EQ(RowTasks(*whole.m_List), RowTasks(*prepared.m_List));
    EXPECT_EQ(whole.m_List->Get(L"count"), prepared.m_List->Get(L"count"));
    // What the rows read of their tasks with the records: status,
    // priority, link and category looks.
    EXPECT_EQ(RowLooks(whole), RowLooks(prepared));
    // And where the layout put them.
    EXPECT_EQ(RowRects(whole), RowRects(prepared));
    EXPECT_EQ(whole.m_List->m_RowsHeight, prepared.m_List->m_RowsHeight);
  }
  {
    // The fixture reaches those readings: a link, and category looks on a
    // task's row and its kind's looks beside them on another's.
    CTodoListWindow window(AllSlots(), true);
    AddCategoryLooks(window);
    BuildPrepared(window);
    ASSERT_TRUE(window.Row(L"Parent"));
    EXPECT_NE(0, window.Row(L"Parent")->m_LinkRoom);
    ASSERT_TRUE(window.Row(L"Done"));
    const std::vector<std::string> looks = RowLooks(window);
    EXPECT_NE(looks.end(), std::find_if(looks.begin(), looks.end(), [](const std::string& row) {
                return row.rfind("Done", 0) == 0 && row.find("0, 255, 0, 255") != std::string::npos;
              }));
    ASSERT_TRUE(window.Row(L"Lone"));
    EXPECT_EQ(0, window.Row(L"Lone")->m_LinkRoom);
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
    std::function<void(CTodoListWindow&)> change;
    bool looks = false;  // the change gives the window category looks
  } cases[] = {
      {"a tree folded", [this](CTodoListWindow&) { m_Host.m_States.m_TaskStates[L"p@x"] = true; }},
      {"a setting", [this](CTodoListWindow&) { Setting(&CConfig::m_TodoListHideCompleted, true); }},
      {"the store", [this](CTodoListWindow&) { Calendar(Task("new@x", "Newcomer"), L"other"); }},
      {"the day", [](CTodoListWindow&) { CClock::Set(testing_seams::DefaultNow() + wxDateSpan::Day()); }},
      {"the skin's category looks", [](CTodoListWindow& window) { AddCategoryLooks(window); }, true},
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
    c.change(prepared);
    const int used = testing_seams::CountLogLines(c_Prepared);
    prepared.Build();
    EXPECT_EQ(used, testing_seams::CountLogLines(c_Prepared));
    CTodoListWindow whole(AllSlots(), true);
    if (c.looks)
      AddCategoryLooks(whole);
    whole.Build();
    EXPECT_EQ(whole.Rows(), prepared.Rows());
    EXPECT_EQ(RowTasks(*whole.m_List), RowTasks(*prepared.m_List));
    EXPECT_EQ(RowLooks(whole), RowLooks(prepared));
  }
}

const wchar_t* const c_TakenOver = L"rows of the tasks left unchanged taken over";

// One task changed through the store, as an edit, a new task or a delete
// changes it: the list built again takes over the rows of the tasks left
// as they were, and shows what a list built from nothing shows. Past the
// fixture's tasks, enough plain ones that most rows are kept as models.
TEST_F(TodoList, AfterOneTaskChangedTheRowsAreThoseOfAWholeBuild)
{
  Setting(&CConfig::m_TodoListShowDueTime, false);
  CLog::c_Mask |= CLog::LOG_DEBUG;
  std::string fillers;
  for (int i = 0; i < 90; ++i)
    fillers += Task("f" + std::to_string(i) + "@x", "Filler " + std::to_string(100 + i),
                    i % 3 ? "CATEGORIES:Work\r\n" : "DUE:20260301T090000\r\n");
  const auto add = [this](const std::string& text) {
    IcalComponentPtr task(icalcomponent_new_from_string(text.c_str()));
    ASSERT_TRUE(task);
    CalendarComponent* sibling = m_Store.m_Store.GetComponent(L"lone@x");
    ASSERT_TRUE(sibling);
    ASSERT_TRUE(m_Store.m_Store.AddComponent(std::move(task), sibling->m_Handlers, CCalendarManager::MODE_OVERWRITE));
    bool allWritten = true;
    m_Store.m_Store.FlushComponents(allWritten);
  };
  const struct
  {
    const char* name;
    eTodoListSorting primary, secondary;
    bool hideCompleted;
    std::function<void()> change;
    bool takesOver = true;  // rows of the last build are taken over
    // Done to the list once its build is prepared, before it is built
    // (the rows it would take over were found then), and to the list
    // built from nothing.
    std::function<void(CTodoListWindow&)> beforeBuild = nullptr;
  } cases[] = {
      {"a task added under two categories", TODO_SORT_CATEGORY, TODO_SORT_DUE_DATE, false,
       [&] { add(Task("new@x", "Newcomer", "CATEGORIES:Home,Work\r\nDUE:20260219T090000\r\n")); }},
      {"a sub-task added", TODO_SORT_DUE_DATE, TODO_SORT_ALPHABETICAL, false,
       [&] { add(Task("kid@x", "Kid", "RELATED-TO:lone@x\r\n")); }},
      {"a task deleted", TODO_SORT_CATEGORY, TODO_SORT_DUE_DATE, false,
       [this] { EXPECT_TRUE(m_Store.m_Store.DeleteComponent(L"f4@x", nullptr, true, true)); }},
      {"a parent deleted: its sub-task left as an orphan", TODO_SORT_DUE_DATE, TODO_SORT_ALPHABETICAL, false,
       [this] { EXPECT_TRUE(m_Store.m_Store.DeleteComponent(L"c1@x", nullptr, true, true)); }},
      {"the due date moved to another day", TODO_SORT_DUE_DATE, TODO_SORT_ALPHABETICAL, false,
       [this] { Replace("f0@x", ICAL_DUE_PROPERTY, {"DUE:20260218T090000"}); }},
      {"a category taken off a task listed under two", TODO_SORT_CATEGORY, TODO_SORT_DUE_DATE, false,
       [this] { Replace("p@x", ICAL_CATEGORIES_PROPERTY, {"CATEGORIES:Work"}); }},
      {"a category given: only the row's looks change", TODO_SORT_ALPHABETICAL, TODO_SORT_ALPHABETICAL, false,
       [this] { Replace("lone@x", ICAL_CATEGORIES_PROPERTY, {"CATEGORIES:Home"}); }},
      {"a link given: only the row's button changes", TODO_SORT_ALPHABETICAL, TODO_SORT_ALPHABETICAL, false,
       [this] { Replace("f5@x", ICAL_URL_PROPERTY, {"URL:https://example.org/f5"}); }},
      {"no task changed, but one fell due since", TODO_SORT_CATEGORY, TODO_SORT_DUE_DATE, false,
       [] { CClock::Set(testing_seams::DefaultNow() + wxTimeSpan::Hours(8)); }},
      {"the calendar given a visual category: no task changed, every row's looks may", TODO_SORT_ALPHABETICAL,
       TODO_SORT_ALPHABETICAL, false,
       [this] { m_Store.m_Store.FindHandler(L"local")->m_VisualCategory = L"Home"; }, false},
      {"a task completed", TODO_SORT_ALPHABETICAL, TODO_SORT_ALPHABETICAL, false,
       [this] { Replace("lone@x", ICAL_STATUS_PROPERTY, {"STATUS:COMPLETED"}); }},
      {"a task completed while completed ones are hidden", TODO_SORT_STATUS, TODO_SORT_PRIORITY, true,
       [this] { Replace("f7@x", ICAL_STATUS_PROPERTY, {"STATUS:COMPLETED"}); }},
      {"a sub-task moved under another parent", TODO_SORT_CATEGORY, TODO_SORT_DUE_DATE, false,
       [this] { Replace("g@x", ICAL_RELATEDTO_PROPERTY, {"RELATED-TO:lone@x"}); }},
      {"a sub-task of a folded tree renamed", TODO_SORT_ALPHABETICAL, TODO_SORT_ALPHABETICAL, false,
       [this] { Replace("h@x", ICAL_SUMMARY_PROPERTY, {"SUMMARY:Under folded, renamed"}); }},
      {"a folded parent renamed", TODO_SORT_ALPHABETICAL, TODO_SORT_ALPHABETICAL, false,
       [this] { Replace("col@x", ICAL_SUMMARY_PROPERTY, {"SUMMARY:A folded one"}); }},
      {"the first row's task renamed to sort last", TODO_SORT_ALPHABETICAL, TODO_SORT_ALPHABETICAL, false,
       [this] { Replace("done@x", ICAL_SUMMARY_PROPERTY, {"SUMMARY:Zz done"}); }},
      {"the parent whose sub-tasks end the list renamed to sort first", TODO_SORT_ALPHABETICAL,
       TODO_SORT_ALPHABETICAL, false, [this] { Replace("p@x", ICAL_SUMMARY_PROPERTY, {"SUMMARY:Aa parent"}); }},
      {"every task deleted: the list left empty", TODO_SORT_CATEGORY, TODO_SORT_DUE_DATE, false,
       [this] {
         std::vector<wxString> uids;
         for (CalendarComponent* task : m_Store.m_Store.m_Tasks) uids.push_back(CUtil::GetGUID(task->m_Component.get()));
         for (const wxString& uid : uids) EXPECT_TRUE(m_Store.m_Store.DeleteComponent(uid, nullptr, true, true));
       },
       false},
      // The rows found ahead no longer serve: the records are made again.
      {"a task renamed, then the rows' wrapping changed before the build", TODO_SORT_ALPHABETICAL,
       TODO_SORT_ALPHABETICAL, false, [this] { Replace("f8@x", ICAL_SUMMARY_PROPERTY, {"SUMMARY:Filler renamed"}); },
       false, [this](CTodoListWindow&) { Setting(&CConfig::m_ShowFullTodoSummary, false); }},
      {"a task renamed, then the skin's looks changed before the build", TODO_SORT_CATEGORY, TODO_SORT_DUE_DATE,
       false, [this] { Replace("f8@x", ICAL_SUMMARY_PROPERTY, {"SUMMARY:Filler renamed"}); }, false,
       [](CTodoListWindow& window) { window.m_List->Set(L"item.color", L"4,5,6,255"); }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    CClock::Set(testing_seams::DefaultNow());
    Sorting(c.primary, c.secondary);
    Setting(&CConfig::m_TodoListHideCompleted, c.hideCompleted);
    Setting(&CConfig::m_ShowFullTodoSummary, true);
    m_Host.m_States.m_TaskStates.clear();
    m_Host.m_States.m_TaskStates[L"col@x"] = true;
    m_Calendars.clear();
    m_Store.m_Store.Clear(wxString(), false);
    Calendar(Tasks() + fillers);
    CTodoListWindow kept(AllSlots(), true);
    AddCategoryLooks(kept);
    kept.Build();
    ASSERT_GT(kept.m_List->m_Groups.size(), 64u);
    // Drawn at its top, as its window shows it: rows far below, the one
    // with a link among them, are let go until they come near the view.
    wxImage top(600, 100);
    top.InitAlpha();
    kept.m_List->Draw(top, true);
    c.change();
    const int taken = testing_seams::CountLogLines(c_TakenOver);
    // Prepared in steps, as the program's redraw of the window does.
    kept.m_List->m_TasksPerPrepareStep = 16;
    while (kept.m_List->PrepareBuildStep())
    {
    }
    if (c.beforeBuild)
      c.beforeBuild(kept);
    kept.Build();
    EXPECT_EQ(taken + (c.takesOver ? 1 : 0), testing_seams::CountLogLines(c_TakenOver));
    CTodoListWindow whole(AllSlots(), true);
    AddCategoryLooks(whole);
    if (c.beforeBuild)
      c.beforeBuild(whole);
    whole.Build();
    EXPECT_EQ(whole.Rows(), kept.Rows());
    EXPECT_EQ(RowTasks(*whole.m_List), RowTasks(*kept.m_List));
    EXPECT_EQ(RowLooks(whole), RowLooks(kept));
    EXPECT_EQ(RowRects(whole), RowRects(kept));
    EXPECT_EQ(ChildRects(whole), ChildRects(kept));
    EXPECT_EQ(whole.m_List->m_RowsHeight, kept.m_List->m_RowsHeight);
    EXPECT_EQ(whole.m_List->NextTimedChange(), kept.m_List->NextTimedChange());
  }
}
}  // namespace
