// The task list's order: the two sort keys and their headers, ties, the
// sub-task tree, and rows kept from the last build.
#include "TodoListFixture.h"

namespace
{
using todo_test::CTodoListWindow;
using todo_test::Task;
using todo_test::RowTasks;
using todo_test::Rows;
using todo_test::TodoList;

// ---- Order and headers ----

TEST_F(TodoList, HeadersFollowThePrimaryKey)
{
  Setting(&CConfig::m_TodoListShowDueTime, false);
  Setting(&CConfig::m_TodoListShowLocation, false);
  Calendar(Task("a@x", "Alpha", "CATEGORIES:Work\r\nCATEGORIES:Home\r\nDUE:20260217T180000\r\nPRIORITY:9\r\n") +
           Task("b@x", "Beta", "DUE:20260218T090000\r\nSTATUS:TENTATIVE\r\nLOCATION:Office\r\n") +
           Task("c@x", "Gamma", "CATEGORIES:Home\r\nSTATUS:IN-PROCESS\r\nPRIORITY:1\r\n") +
           Task("d@x", "Delta", "STATUS:NEEDS-ACTION\r\nDUE:20260217T080000\r\n"));
  const struct
  {
    const char* name;
    eTodoListSorting primary, secondary;
    bool reverse, emptyAtTop;
    Rows rows;
  } cases[] = {
      {"alphabetical: no headers", TODO_SORT_ALPHABETICAL, TODO_SORT_ALPHABETICAL, false, false,
       {"I:Alpha", "I:Beta", "I:Delta", "I:Gamma"}},
      {"a task under each of its categories", TODO_SORT_CATEGORY, TODO_SORT_ALPHABETICAL, false, false,
       {"H:Home", "I:Alpha", "I:Gamma", "S", "H:Work", "I:Alpha", "S", "H:No category", "I:Beta", "I:Delta"}},
      {"due dates, undated last", TODO_SORT_DUE_DATE, TODO_SORT_ALPHABETICAL, false, false,
       {"H:Today", "I:Delta", "I:Alpha", "S", "H:Tomorrow", "I:Beta", "S", "H:No due date", "I:Gamma"}},
      {"due dates, undated first", TODO_SORT_DUE_DATE, TODO_SORT_ALPHABETICAL, false, true,
       {"H:No due date", "I:Gamma", "S", "H:Today", "I:Delta", "I:Alpha", "S", "H:Tomorrow", "I:Beta"}},
      {"reversed with empty at top: undated last", TODO_SORT_DUE_DATE, TODO_SORT_ALPHABETICAL, true, true,
       {"H:Tomorrow", "I:Beta", "S", "H:Today", "I:Alpha", "I:Delta", "S", "H:No due date", "I:Gamma"}},
      {"status: tentative reads as needs action", TODO_SORT_STATUS, TODO_SORT_ALPHABETICAL, false, false,
       {"H:Needs Action", "I:Alpha", "I:Beta", "I:Delta", "S", "H:In Progress", "I:Gamma"}},
      {"priority", TODO_SORT_PRIORITY, TODO_SORT_ALPHABETICAL, false, false,
       {"H:High Priority", "I:Gamma", "S", "H:Low Priority", "I:Alpha", "S", "H:No Priority", "I:Beta", "I:Delta"}},
      {"location", TODO_SORT_LOCATION, TODO_SORT_ALPHABETICAL, false, false,
       {"H:Office", "I:Beta", "S", "H:No location", "I:Alpha", "I:Delta", "I:Gamma"}},
      {"a secondary key equal to the primary is alphabetical", TODO_SORT_PRIORITY, TODO_SORT_PRIORITY, false, false,
       {"H:High Priority", "I:Gamma", "S", "H:Low Priority", "I:Alpha", "S", "H:No Priority", "I:Beta", "I:Delta"}},
      {"secondary by due date", TODO_SORT_PRIORITY, TODO_SORT_DUE_DATE, false, false,
       {"H:High Priority", "I:Gamma", "S", "H:Low Priority", "I:Alpha", "S", "H:No Priority", "I:Delta", "I:Beta"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Sorting(c.primary, c.secondary);
    Setting(&CConfig::m_TodoListReversePrimarySorting, c.reverse);
    Setting(&CConfig::m_TodoListEmptyAtTop, c.emptyAtTop);
    CTodoListWindow window({0, 1, 2}, true);
    window.Build();
    EXPECT_EQ(c.rows, window.Rows());
  }
  Sorting(TODO_SORT_CATEGORY);
  CTodoListWindow window;
  window.Build();
  EXPECT_EQ(L"5", window.m_List->Get(L"count")) << "one record per listing";
}

// Tasks the list's keys cannot tell apart keep the store's order: without a
// start first, then a repeating one (a rule or RDATEs alone) by its time of
// day, single ones by their start, then by UID; sub-tasks hang under the
// first listing of their parent in that order.
TEST_F(TodoList, TasksTiedOnTheListsKeysKeepTheStoresOrder)
{
  Setting(&CConfig::m_TodoListShowDueTime, false);
  Calendar(Task("single-late@x", "Same", "DTSTART:20260310T090000\r\n") +
           Task("single-early@x", "Same", "DTSTART:20260309T100000\r\n") +
           Task("rule@x", "Same", "DTSTART:20250101T083000\r\nRRULE:FREQ=DAILY\r\n") +
           Task("dates@x", "Same", "DTSTART:20270101T070000\r\nRDATE:20270105T070000\r\n") +
           Task("b-none@x", "Same") + Task("a-none@x", "Same") +
           Task("child@x", "Child", "RELATED-TO:shared@x\r\n") +
           Task("shared@x", "Parent", "CATEGORIES:Work,Home\r\nDTSTART:20260301T120000\r\n"));
  const struct
  {
    const char* name;
    eTodoListSorting primary;
    std::vector<std::string> uids;  // of the rows, "-" for headers
  } cases[] = {
      {"alphabetical", TODO_SORT_ALPHABETICAL,
       {"shared@x", "child@x", "a-none@x", "b-none@x", "dates@x", "rule@x", "single-early@x", "single-late@x"}},
      {"by category: the sub-task under its parent's first listing", TODO_SORT_CATEGORY,
       {"-", "shared@x", "-", "shared@x", "child@x", "-", "a-none@x", "b-none@x", "dates@x", "rule@x",
        "single-early@x", "single-late@x"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Sorting(c.primary);
    CTodoListWindow window;
    window.Build();
    EXPECT_EQ(c.uids, RowTasks(*window.m_List));
  }
}

// Ties are put in the store's order among themselves, a few amid many
// untied at every level: without series by sorting only them, with one by
// the store's sort of every task. The store keeps its tasks by UID, which
// orders none of these as the store's sort does.
TEST_F(TodoList, TiesAmongUntiedTasksTakeTheStoresOrderAtEveryLevel)
{
  Setting(&CConfig::m_TodoListShowDueTime, false);
  Sorting(TODO_SORT_CATEGORY, TODO_SORT_DUE_DATE);
  const std::string tasks =
      Task("zed@x", "Zed", "CATEGORIES:Work\r\n") +
      Task("late@x", "Same", "CATEGORIES:Work\r\nDTSTART:20260310T090000\r\n") +
      Task("dated@x", "Dated", "CATEGORIES:Work\r\nDUE:20260301T090000\r\n") +
      Task("early@x", "Same", "CATEGORIES:Work\r\nDTSTART:20260309T100000\r\n") +
      Task("bee@x", "Bee", "CATEGORIES:Work\r\n") + Task("home@x", "Home", "CATEGORIES:Home\r\n") +
      Task("ay@x", "Ay", "CATEGORIES:Work\r\n") +
      Task("c2@x", "Second", "RELATED-TO:dated@x\r\nCATEGORIES:Work\r\n") +
      Task("c1@x", "First", "RELATED-TO:dated@x\r\nCATEGORIES:Work\r\n");
  const struct
  {
    const char* name;
    std::string series;
    std::vector<std::string> uids;  // of the rows, "-" for headers
  } cases[] = {
      {"without series", "",
       {"-", "home@x", "-", "dated@x", "c1@x", "c2@x", "ay@x", "bee@x", "zed@x", "early@x", "late@x"}},
      {"with a series: by its time of day among starts",
       Task("rule@x", "Same", "CATEGORIES:Work\r\nDTSTART:20250101T083000\r\nRRULE:FREQ=DAILY\r\n"),
       {"-", "home@x", "-", "dated@x", "c1@x", "c2@x", "ay@x", "bee@x", "zed@x", "rule@x", "early@x", "late@x"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Calendars.clear();
    m_Store.m_Store.Clear(wxString(), false);
    Calendar(tasks + c.series);
    CTodoListWindow window;
    window.Build();
    EXPECT_EQ(c.uids, RowTasks(*window.m_List));
  }
}

TEST_F(TodoList, ATaskOfTwoCalendarsIsListedUnderBoth)
{
  Calendar(Task("a@x", "Shared") + Task("b@x", "Own"), L"home");
  Calendar(Task("a@x", "Shared"), L"work");
  Sorting(TODO_SORT_CALENDAR);
  CTodoListWindow window;
  window.Build();
  EXPECT_EQ((Rows{"H:home", "I:Own", "I:Shared", "H:work", "I:Shared"}), window.Rows());
  // The header row carries the group for the new-task editor.
  EXPECT_EQ(L"work", window.m_List->m_Groups[3]->m_Value.GetString());
}

// A new task of a group and a drop into it read the rows' group under the
// primary key: a secondary key that groups (status, priority, place, dates)
// once left its own value there, and a new task of "In Progress" got the
// status of the first task's priority group.
TEST_F(TodoList, RowsCarryThePrimaryKeysGroupAlone)
{
  Calendar(Task("a@x", "Alpha", "STATUS:IN-PROCESS\r\nPRIORITY:9\r\nLOCATION:Office\r\nDUE:20260217T180000\r\n"));
  const struct
  {
    const char* name;
    eTodoListSorting primary, secondary;
    wxString header, task;  // the rows' values as text; "" for none
  } cases[] = {
      {"status, then priority", TODO_SORT_STATUS, TODO_SORT_PRIORITY, L"1", L"1"},
      {"category, then place", TODO_SORT_CATEGORY, TODO_SORT_LOCATION, L"", L""},
      {"place, then status", TODO_SORT_LOCATION, TODO_SORT_STATUS, L"Office", L"Office"},
      {"alphabetical, then due date", TODO_SORT_ALPHABETICAL, TODO_SORT_DUE_DATE, L"-", L""},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Sorting(c.primary, c.secondary);
    CTodoListWindow window;
    window.Build();
    const auto value = [&](size_t row) {
      const wxVariant& held = window.m_List->m_Groups[row]->m_Value;
      return held.IsNull() ? wxString() : held.MakeString();
    };
    // Without groups there is no header row.
    const size_t task = c.header == L"-" ? 0 : 1;
    ASSERT_EQ(task + 1, window.m_List->m_Groups.size());
    if (task)
    {
      EXPECT_EQ(c.header, value(0));
    }
    EXPECT_EQ(c.task, value(task));
  }
}

TEST_F(TodoList, SubTasksGetNoHeaderAndSortAmongSiblings)
{
  Setting(&CConfig::m_TodoListShowDueTime, false);
  Calendar(Task("p@x", "Parent", "PRIORITY:1\r\n") + Task("c1@x", "Low child", "RELATED-TO:p@x\r\nPRIORITY:9\r\n") +
           Task("c2@x", "High child", "RELATED-TO:p@x\r\nPRIORITY:2\r\n"));
  Sorting(TODO_SORT_PRIORITY);
  CTodoListWindow window;
  window.Build();
  EXPECT_EQ((Rows{"H:High Priority", "I:Parent", "I:.High child", "I:.Low child"}), window.Rows());
}

// Each build reads its tasks afresh: a task changed since the last build is
// ordered, grouped and nested by its new values, in the rows kept from it.
TEST_F(TodoList, AChangedTaskIsListedByItsNewValuesAtTheNextBuild)
{
  Setting(&CConfig::m_TodoListShowDueTime, false);
  const std::string tasks = Task("a@x", "Alpha", "CATEGORIES:Work\r\nCATEGORIES:Home\r\nDUE:20260218T090000\r\n") +
                            Task("b@x", "Beta", "CATEGORIES:Work\r\nDUE:20260219T090000\r\nPRIORITY:1\r\n") +
                            Task("c@x", "Gamma", "CATEGORIES:Work\r\nDUE:20260220T090000\r\nRELATED-TO:b@x\r\n");
  const Rows byCategory = {"H:Home", "I:Alpha", "H:Work", "I:Alpha", "I:Beta", "I:.Gamma"};
  const struct
  {
    const char* name;
    eTodoListSorting primary, secondary;
    const char* uid;
    icalproperty_kind kind;  // every property of the kind is replaced by the lines
    std::vector<const char*> lines;
    Rows before, after;
  } cases[] = {
      {"a later due date", TODO_SORT_CATEGORY, TODO_SORT_DUE_DATE, "a@x", ICAL_DUE_PROPERTY,
       {"DUE:20260225T090000"}, byCategory,
       {"H:Home", "I:Alpha", "H:Work", "I:Beta", "I:.Gamma", "I:Alpha"}},
      {"one category fewer", TODO_SORT_CATEGORY, TODO_SORT_DUE_DATE, "a@x", ICAL_CATEGORIES_PROPERTY,
       {"CATEGORIES:Home"}, byCategory, {"H:Home", "I:Alpha", "H:Work", "I:Beta", "I:.Gamma"}},
      {"a category more", TODO_SORT_CATEGORY, TODO_SORT_DUE_DATE, "b@x", ICAL_CATEGORIES_PROPERTY,
       {"CATEGORIES:Work", "CATEGORIES:Home"}, byCategory,
       {"H:Home", "I:Alpha", "I:Beta", "H:Work", "I:Alpha", "I:Beta", "I:.Gamma"}},
      {"no parent any more", TODO_SORT_CATEGORY, TODO_SORT_DUE_DATE, "c@x", ICAL_RELATEDTO_PROPERTY, {},
       byCategory, {"H:Home", "I:Alpha", "H:Work", "I:Alpha", "I:Beta", "I:Gamma"}},
      {"a new parent", TODO_SORT_CATEGORY, TODO_SORT_DUE_DATE, "b@x", ICAL_RELATEDTO_PROPERTY,
       {"RELATED-TO:a@x"}, byCategory, {"H:Home", "I:Alpha", "H:Work", "I:Alpha", "I:.Beta", "I:..Gamma"}},
      {"a new priority", TODO_SORT_PRIORITY, TODO_SORT_ALPHABETICAL, "a@x", ICAL_PRIORITY_PROPERTY,
       {"PRIORITY:9"}, {"H:High Priority", "I:Beta", "I:.Gamma", "H:No Priority", "I:Alpha"},
       {"H:High Priority", "I:Beta", "I:.Gamma", "H:Low Priority", "I:Alpha"}},
      // Tied on both keys, the two top-level tasks take the store's order,
      // where a start puts a task after those without one.
      {"a start, tied on both keys", TODO_SORT_STATUS, TODO_SORT_LOCATION, "a@x", ICAL_DTSTART_PROPERTY,
       {"DTSTART:20260210T090000"}, {"H:Needs Action", "I:Alpha", "I:Beta", "I:.Gamma"},
       {"H:Needs Action", "I:Beta", "I:.Gamma", "I:Alpha"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Calendars.clear();
    m_Store.m_Store.Clear(wxString(), false);
    Calendar(tasks);
    Sorting(c.primary, c.secondary);
    CTodoListWindow window;
    window.Build();
    EXPECT_EQ(c.before, window.Rows());

    ASSERT_NO_FATAL_FAILURE(Replace(c.uid, c.kind, c.lines));
    window.Build();
    EXPECT_EQ(c.after, window.Rows());
  }
}

// Rows kept from the last build must come out as a list built afresh over
// the changed tasks would make them: kind, text, nesting, looks and place.
TEST_F(TodoList, RowsKeptFromTheLastBuildMatchAFreshBuild)
{
  Setting(&CConfig::m_TodoListShowDueTime, false);
  const std::string tasks = Task("a@x", "Alpha", "CATEGORIES:Work\r\nPRIORITY:1\r\n") +
                            Task("b@x", "Beta", "CATEGORIES:Work\r\n") +
                            Task("c@x", "Gamma", "CATEGORIES:Work\r\nRELATED-TO:b@x\r\n") +
                            Task("d@x", "Delta", "CATEGORIES:Home\r\n");
  const struct
  {
    const char* name;
    const char* uid;
    icalproperty_kind kind;  // every property of the kind is replaced by the lines
    std::vector<const char*> lines;
  } cases[] = {
      {"a new summary", "b@x", ICAL_SUMMARY_PROPERTY, {"SUMMARY:Beta, a good deal longer now"}},
      {"completed", "d@x", ICAL_STATUS_PROPERTY, {"STATUS:COMPLETED"}},
      {"no priority any more", "a@x", ICAL_PRIORITY_PROPERTY, {}},
      {"a priority now", "d@x", ICAL_PRIORITY_PROPERTY, {"PRIORITY:2"}},
      {"a sub-task one level deeper", "d@x", ICAL_RELATEDTO_PROPERTY, {"RELATED-TO:c@x"}},
      {"a sub-task on top", "c@x", ICAL_RELATEDTO_PROPERTY, {}},
      {"into another group", "a@x", ICAL_CATEGORIES_PROPERTY, {"CATEGORIES:Home"}},
  };
  struct Shown
  {
    std::string row;
    wxRect rect;
    size_t looks;
    bool operator==(const Shown& other) const
    {
      return row == other.row && rect == other.rect && looks == other.looks;
    }
  };
  const auto shown = [](const CTodoListWindow& window) {
    std::vector<Shown> rows;
    const std::vector<std::string> texts = window.Rows();
    for (size_t i = 0; i < texts.size(); ++i)
      rows.push_back({texts[i], window.m_List->m_Groups[i]->m_Rect, window.m_List->m_Groups[i]->Appearance().size()});
    return rows;
  };
  const auto dressed = [](CTodoListWindow& window) {
    window.AddSlot(CItemListTodo::ROW_COMPLETED);
    window.m_List->Set(L"subtaskindent", L"16");
    // A look of its own layer, added on top of any row's kind.
    auto* high = new AppearanceItem();
    high->element = L"font";
    high->layer = 3;
    high->padding = CUtil::ParseInts(L"7,1,7,1", L',');
    window.m_List->m_Appearances.AddAppearanceItem(CItemListTodo::ROW_HIGH_PRIORITY, high);
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Calendars.clear();
    m_Store.m_Store.Clear(wxString(), false);
    Calendar(tasks);
    Sorting(TODO_SORT_CATEGORY, TODO_SORT_ALPHABETICAL);
    CTodoListWindow kept({0, 1, 2}, true);
    dressed(kept);
    kept.Build();
    const std::vector<Shown> before = shown(kept);

    ASSERT_NO_FATAL_FAILURE(Replace(c.uid, c.kind, c.lines));
    kept.Build();

    CTodoListWindow fresh({0, 1, 2}, true);
    dressed(fresh);
    fresh.Build();
    const std::vector<Shown> after = shown(fresh);
    EXPECT_FALSE(before == after) << "the change shows";
    ASSERT_EQ(after.size(), shown(kept).size());
    for (size_t i = 0; i < after.size(); ++i)
    {
      SCOPED_TRACE(after[i].row);
      EXPECT_EQ(after[i].row, shown(kept)[i].row);
      EXPECT_EQ(after[i].rect, shown(kept)[i].rect);
      EXPECT_EQ(after[i].looks, shown(kept)[i].looks);
    }
    // Each level of nesting indents by the skin's step, whatever the rows
    // above did.
    for (const auto& row : kept.m_List->m_Groups)
    {
      if (row->m_Separator)
        continue;
      EXPECT_EQ(16 * row->m_Depth, row->m_Rect.x) << row->m_Text;
    }
  }
}

// Rows kept from the last build wear the looks of this one: of their kind
// as the skin has it now, with their priority's look over it.
TEST_F(TodoList, KeptRowsWearTheLooksOfTheirKindAsTheSkinHasThemNow)
{
  Calendar(Task("a@x", "Alpha", "PRIORITY:1\r\n") + Task("b@x", "Beta"));
  CTodoListWindow window;
  auto* high = new AppearanceItem();
  high->element = L"font";
  high->layer = 2;
  high->color = L"200, 0, 0, 255";
  window.m_List->m_Appearances.AddAppearanceItem(CItemListTodo::ROW_HIGH_PRIORITY, high);
  const auto colours = [&window]() {
    std::vector<std::string> found;
    for (const auto& row : window.m_List->m_Groups)
    {
      std::string looks;
      for (const auto& look : row->Appearance())
        looks += (looks.empty() ? "" : " | ") + look->color.utf8_string();
      found.push_back(row->m_Text.utf8_string() + ": " + looks);
    }
    return found;
  };
  window.Build();
  EXPECT_EQ((std::vector<std::string>{"Alpha: 0, 0, 0, 255 | 200, 0, 0, 255", "Beta: 0, 0, 0, 255"}), colours());

  window.m_List->m_Appearances.Set(CItemListTodo::ROW_ITEM, L"color", L"10, 20, 30, 255");
  window.Build();
  EXPECT_EQ((std::vector<std::string>{"Alpha: 10, 20, 30, 255 | 200, 0, 0, 255", "Beta: 10, 20, 30, 255"}),
            colours());

  window.m_List->m_Appearances.Set(CItemListTodo::ROW_HIGH_PRIORITY, L"color", L"0, 0, 200, 255");
  ASSERT_NO_FATAL_FAILURE(Replace("b@x", ICAL_PRIORITY_PROPERTY, {"PRIORITY:3"}));
  window.Build();
  EXPECT_EQ((std::vector<std::string>{"Alpha: 10, 20, 30, 255 | 0, 0, 200, 255",
                                      "Beta: 10, 20, 30, 255 | 0, 0, 200, 255"}),
            colours());

  ASSERT_NO_FATAL_FAILURE(Replace("a@x", ICAL_PRIORITY_PROPERTY, {}));
  window.Build();
  EXPECT_EQ((std::vector<std::string>{"Alpha: 10, 20, 30, 255", "Beta: 10, 20, 30, 255 | 0, 0, 200, 255"}),
            colours());
}

TEST_F(TodoList, ManualPositionsComeFromPropertySettingsOrUid)
{
  Calendar(Task("a@x", "Placed", "X-PLUMETRA-TASK-POSITION:12345\r\n") +
           Task("b@x", "Garbled", "X-PLUMETRA-TASK-POSITION:soon\r\n") + Task("c@x", "Stored"));
  CConfig::Current()->m_CustomTodoPositions[L"c@x"] = 3;
  CTodoListWindow window;
  const CItemListTodo& list = *window.m_List;
  const long long uidSum = ('b' + '@' + 'x') << 16;
  EXPECT_EQ(12345, list.GetItemPosition(L"a@x"));
  EXPECT_EQ(uidSum, list.GetItemPosition(L"b@x"));
  EXPECT_EQ(3LL << 24, list.GetItemPosition(L"c@x"));
  EXPECT_EQ(0, list.GetItemPosition(L"unknown@x"));
}
}  // namespace
