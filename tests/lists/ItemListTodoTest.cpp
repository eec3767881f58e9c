// The task list over local calendar files on a pinned clock: row kinds and
// their variants, the two sort keys and their headers, the sub-task tree,
// what the settings hide and add, progress bars, the double-click, the
// menu, drag reordering with what it writes to the file, and the timer.
#include <gtest/gtest.h>
#include <libical/ical.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include <wx/menu.h>

#include "TodoTestSupport.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "model/CalendarComponent.h"
#include "util/Clock.h"
#include "util/Util.h"

namespace
{
using todo_test::CTaskCalendar;
using todo_test::CTaskStore;
using todo_test::CTodoHost;
using todo_test::CTodoListWindow;
using todo_test::Task;
using Rows = std::vector<std::string>;

// The UIDs of the rows' tasks, "-" for a row of none (a header).
std::vector<std::string> RowTasks(const CItemListTodo& list)
{
  std::vector<std::string> uids;
  for (CalendarComponent* task : list.m_Components)
    uids.push_back(task ? CUtil::GetGUID(task->m_Component.get()).utf8_string() : "-");
  return uids;
}

// Every slot the task list has.
std::vector<unsigned long> AllSlots()
{
  std::vector<unsigned long> slots;
  for (unsigned long slot = 0; slot < CItemListTodo::ROW_KIND_COUNT; ++slot)
    slots.push_back(slot);
  return slots;
}

// Tuesday 17 February 2026, 10:30 in Berlin (the tests' default clock).
class TodoList : public testing::Test
{
 protected:
  void SetUp() override { testing_seams::Reset(); }
  void TearDown() override { CClock::Set(testing_seams::DefaultNow()); }

  CTaskCalendar& Calendar(const std::string& tasks, const wxString& id = L"local",
                          const wxString& kind = L"iCalendar Format")
  {
    m_Calendars.push_back(std::make_unique<CTaskCalendar>(m_Store.m_Store, id, tasks, kind));
    return *m_Calendars.back();
  }
  template <typename T>
  void Setting(CConfigSetting<T> CConfig::*member, T value)
  {
    (CConfig::Current()->*member).Set(L"Items", L"Todo List", value);
  }
  void Sorting(eTodoListSorting primary, eTodoListSorting secondary = TODO_SORT_ALPHABETICAL)
  {
    Setting(&CConfig::m_TodoListSorting, static_cast<int>(primary));
    Setting(&CConfig::m_TodoListSorting2, static_cast<int>(secondary));
  }
  icalcomponent* Live(const wxString& uid)
  {
    CalendarComponent* task = m_Store.m_Store.GetComponent(uid);
    return task ? task->m_Component.get() : nullptr;
  }
  // Every property of `kind` of a live task replaced by `lines`, as the
  // model changes a task in place.
  void Replace(const wxString& uid, icalproperty_kind kind, const std::vector<const char*>& lines)
  {
    CalendarComponent* task = m_Store.m_Store.GetComponent(uid);
    ASSERT_TRUE(task);
    icalcomponent* ical = task->m_Component.get();
    while (icalproperty* old = icalcomponent_get_first_property(ical, kind))
    {
      icalcomponent_remove_property(ical, old);
      icalproperty_free(old);
    }
    for (const char* line : lines)
      icalcomponent_add_property(ical, icalproperty_new_from_string(line));
    task->m_Times.Reset();
  }

  CTaskStore m_Store;
  CTodoHost m_Host;
  std::vector<std::unique_ptr<CTaskCalendar>> m_Calendars;
};

wxMouseEvent Mouse(wxEventType type, wxPoint point)
{
  wxMouseEvent event(type);
  event.m_x = point.x;
  event.m_y = point.y;
  return event;
}

// Press, move and draw (which places the drop), then release.
eEventResult Drag(CTodoListWindow& window, wxPoint from, wxPoint to)
{
  CItemListTodo& list = *window.m_List;
  wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, from);
  list.OnLeftDown(down);
  wxMouseEvent move = Mouse(wxEVT_MOTION, to);
  list.OnMouseMove(move);
  wxImage image(600, 800);
  image.InitAlpha();
  list.Draw(image, true);
  wxMouseEvent up = Mouse(wxEVT_LEFT_UP, to);
  return list.OnLeftUp(up);
}

// ---- Keys and words ----

TEST_F(TodoList, SkinKeysReachTheirSlotsAndTheListBase)
{
  CTodoListWindow window(AllSlots());
  CItemListTodo& list = *window.m_List;
  EXPECT_EQ(L"0", list.Get(L"count")) << "before the first build";

  list.Set(L"Empty.Text", L"Nothing to do");
  EXPECT_EQ(L"Nothing to do", list.m_EmptyText);
  EXPECT_EQ(L"Nothing to do", list.Get(L"empty.text"));
  EXPECT_EQ(1u, list.m_Appearances.GetAppearances(CItemListTodo::ROW_EMPTY).GetCount())
      << "the text is no appearance key of the empty row";

  const struct
  {
    const wchar_t* prefix;
    unsigned long slot;
  } prefixes[] = {{L"header.", 1},          {L"item.", 2},          {L"EMPTY.", 0},
                  {L"duetodayitem.", 6},    {L"overdueitem.", 10},  {L"completeditem.", 14},
                  {L"cancelleditem.", 18},  {L"lowpriorityitem.", 22}, {L"mediumpriorityitem.", 26},
                  {L"HighPriorityItem.", 30}};
  for (const auto& p : prefixes)
  {
    SCOPED_TRACE(wxString(p.prefix).utf8_string());
    const wxString key = wxString(p.prefix) + L"color";
    list.Set(key, L"1,2,3");
    EXPECT_EQ(L"1,2,3", list.Get(key));
    EXPECT_EQ(L"1,2,3", list.m_Appearances.Get(p.slot, L"color"));
  }

  const struct
  {
    const wchar_t* value;
    int indent;
  } indents[] = {{L"15", 15}, {L"x", 0}, {L"-3", -3}};
  for (const auto& c : indents)
  {
    list.Set(L"subtaskindent", c.value);
    EXPECT_EQ(c.indent, list.m_Indent);
    EXPECT_EQ(wxString::Format(L"%i", c.indent), list.Get(L"SubTaskIndent"));
  }

  // Without a bar its keys are the list base's: the list's own place stays.
  list.Set(L"progressbar.x1", L"33");
  EXPECT_NE(L"33", list.Get(L"x1"));
  auto bar = std::make_unique<CItemImage>(&window.m_Skin, window.m_Window.get());
  CItemImage* image = bar.get();
  list.SetProgressImage(std::move(bar));
  list.Set(L"progressbar.align", L"CENTER");
  EXPECT_EQ(ALIGN_CENTER, image->m_Align);
  EXPECT_EQ(image->Get(L"align"), list.Get(L"ProgressBar.align"));

  // A copy has its own bar.
  std::unique_ptr<CItem> copy = list.Duplicate();
  auto* copied = static_cast<CItemListTodo*>(copy.get());
  ASSERT_TRUE(copied->m_ProgressImage);
  EXPECT_NE(image, copied->m_ProgressImage.get());
  EXPECT_EQ(ALIGN_CENTER, copied->m_ProgressImage->m_Align);

  // Moved to another window, the bar goes along: it must not draw or clear
  // tooltips through a window that may be gone.
  CWindowContainer other(L"Other", &window.m_Skin, testing_seams::Views());
  copied->SetWindow(&other);
  EXPECT_EQ(&other, copied->m_ProgressImage->m_Window);
}

TEST_F(TodoList, PriorityAndStatusWords)
{
  const struct
  {
    int priority;
    const wchar_t* word;
  } priorities[] = {{0, L"None"}, {5, L"Medium"}, {9, L"Low"}, {6, L"Low"}, {3, L"High"}, {1, L"High"}, {-2, L"High"}};
  for (const auto& c : priorities)
    EXPECT_EQ(c.word, CItemListTodo::GetPriorityText(c.priority)) << c.priority;
  const struct
  {
    int status;
    const wchar_t* word;
  } statuses[] = {{ICAL_STATUS_COMPLETED, L"Completed"},
                  {ICAL_STATUS_NEEDSACTION, L"Needs Action"},
                  {ICAL_STATUS_CANCELLED, L"Cancelled"},
                  {ICAL_STATUS_INPROCESS, L"In Progress"},
                  {ICAL_STATUS_TENTATIVE, L""},
                  {0, L""}};
  for (const auto& c : statuses)
    EXPECT_EQ(c.word, CItemListTodo::GetStatusText(c.status)) << c.status;
}

TEST_F(TodoList, TodayOnlyKeepsWhatTheWindowStores)
{
  Setting(&CConfig::m_TodoListHideCompleted, false);
  CTodoListWindow window;
  window.m_List->ShowTodayOnly();
  CConfig& config = *CConfig::Current();
  EXPECT_FALSE(config.m_TodoListHideCompleted.Get(L"Items", L"Todo List"));
  EXPECT_TRUE(config.m_TodoListHideCanceled.Get(L"Items", L"Todo List"));
  EXPECT_TRUE(config.m_TodoListHideComing.Get(L"Items", L"Todo List"));
  EXPECT_FALSE(config.m_TodoListHideComing.Get(L"Items", L"Other Window"));
}

// ---- Row kinds ----

TEST_F(TodoList, EachTaskGetsTheFirstKindItsSkinOffers)
{
  Setting(&CConfig::m_TodoListShowDueTime, false);
  const std::vector<unsigned long> plain = {0, 1, 2};
  const std::vector<unsigned long> kinds = {0, 1, 2, 6, 10, 14, 18, 22, 26, 30};
  const struct
  {
    const char* name;
    std::string lines;
    std::vector<unsigned long> slots;
    bool dueTodayLook;  // false: the due-today template has no look
    const char* kind;
  } cases[] = {
      {"plain", "", kinds, true, "I"},
      {"completed with priority 1", "STATUS:COMPLETED\r\nPRIORITY:1\r\n", kinds, true, "C"},
      {"completed, no completed template", "STATUS:COMPLETED\r\nPRIORITY:1\r\n", {0, 1, 2, 30}, true, "P"},
      {"completed and past due", "STATUS:COMPLETED\r\nDUE:20260216T120000\r\n", kinds, true, "C"},
      {"cancelled", "STATUS:CANCELLED\r\n", kinds, true, "X"},
      {"overdue", "DUE:20260216T120000\r\nPRIORITY:1\r\n", kinds, true, "O"},
      {"overdue, no overdue template", "DUE:20260216T120000\r\nPRIORITY:1\r\n", {0, 1, 2, 30}, true, "P"},
      {"due today with priority 7", "DUE:20260217T180000\r\nPRIORITY:7\r\n", kinds, true, "L"},
      {"due today", "DUE:20260217T180000\r\n", kinds, true, "D"},
      {"due today without its look", "DUE:20260217T180000\r\n", plain, false, "I"},
      {"medium", "PRIORITY:5\r\n", kinds, true, "M"},
      {"high", "PRIORITY:4\r\n", kinds, true, "P"},
      {"priority without a template", "PRIORITY:4\r\n", plain, true, "I"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Calendars.clear();
    m_Store.m_Store.Clear(wxString(), false);
    Calendar(Task("t@x", "Task", c.lines));
    CTodoListWindow window(c.slots);
    if (!c.dueTodayLook)
      window.m_List->SetGroupItem(CItemListTodo::ROW_DUE_TODAY,
                                  std::make_unique<CItemGroupItem>(&window.m_Skin, window.m_Window.get(), 6));
    window.Build();
    EXPECT_EQ(Rows{std::string(c.kind) + ":Task"}, window.Rows());
  }
}

TEST_F(TodoList, SubTasksHangUnderTheirParentsAndCollapse)
{
  Calendar(Task("p@x", "Parent") + Task("c2@x", "Child b", "RELATED-TO:p@x\r\n") +
           Task("c1@x", "Child a", "RELATED-TO:p@x\r\n") + Task("g@x", "Grandchild", "RELATED-TO:c1@x\r\n") +
           Task("lone@x", "Lone"));
  {
    CTodoListWindow window(AllSlots());
    window.Build();
    // "Lone" has no sub-tasks: the variant comes from the model alone.
    EXPECT_EQ((Rows{"In:Lone", "Ie:Parent", "Ie:.Child a", "In:..Grandchild", "In:.Child b"}), window.Rows());
    EXPECT_EQ(L"2", window.m_List->Get(L"count"));
  }
  m_Host.m_States.m_TaskStates[L"c1@x"] = true;
  {
    CTodoListWindow window(AllSlots());
    window.Build();
    EXPECT_EQ((Rows{"In:Lone", "Ie:Parent", "Ic:.Child a", "In:.Child b"}), window.Rows());
  }
  {
    // Without variant templates the plain one stands in.
    CTodoListWindow window;
    window.Build();
    EXPECT_EQ((Rows{"I:Lone", "I:Parent", "I:.Child a", "I:.Child b"}), window.Rows());
  }
}

// A record may be held by no top-level record at all; the list still owns it.
TEST_F(TodoList, ParentLoopsAndMissingParentsAreLeftOut)
{
  Calendar(Task("self@x", "Self", "RELATED-TO:self@x\r\n") + Task("a@x", "Loop a", "RELATED-TO:b@x\r\n") +
           Task("b@x", "Loop b", "RELATED-TO:a@x\r\n") + Task("c@x", "Under loop", "RELATED-TO:a@x\r\n") +
           Task("orphan@x", "Orphan", "RELATED-TO:gone@x\r\n") + Task("ok@x", "Fine"));
  CTodoListWindow window;
  window.Build();
  EXPECT_EQ(Rows{"I:Fine"}, window.Rows());
  window.Build();
  EXPECT_EQ(Rows{"I:Fine"}, window.Rows());
  EXPECT_EQ(L"1", window.m_List->Get(L"count"));

  // Listed once per category, a self-parent hangs under its other listing:
  // neither is on top, and nothing loops.
  m_Calendars.clear();
  m_Store.m_Store.Clear(wxString(), false);
  Calendar(Task("self@x", "Self", "RELATED-TO:self@x\r\nCATEGORIES:Home\r\nCATEGORIES:Work\r\n") +
           Task("ok@x", "Fine"));
  Sorting(TODO_SORT_CATEGORY);
  window.Build();
  EXPECT_EQ((Rows{"H:No category", "I:Fine"}), window.Rows());
}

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

// ---- What is listed and how ----

TEST_F(TodoList, HidingAndComingDaysFilterTasks)
{
  Setting(&CConfig::m_TodoListShowDueTime, false);
  Calendar(Task("done@x", "Done parent", "STATUS:COMPLETED\r\n") +
           Task("dc@x", "Child of done", "RELATED-TO:done@x\r\n") + Task("open@x", "Open parent") +
           Task("oc@x", "Done child", "RELATED-TO:open@x\r\nSTATUS:COMPLETED\r\n") +
           Task("x@x", "Dropped", "STATUS:CANCELLED\r\n") +
           Task("later@x", "Later today", "DTSTART:20260217T200000\r\n") +
           Task("two@x", "In two days", "DTSTART:20260219T120000\r\n") +
           Task("three@x", "In three days", "DTSTART:20260220T000000\r\n") +
           Task("due@x", "Due in four", "DUE:20260221T120000\r\n"));
  const struct
  {
    const char* name;
    bool hideCompleted, hideCanceled, hideComing;
    int coming;
    Rows rows;
  } cases[] = {
      {"everything", false, false, false, 0,
       {"I:Done parent", "I:.Child of done", "I:Dropped", "I:Due in four", "I:In three days", "I:In two days",
        "I:Later today", "I:Open parent", "I:.Done child"}},
      {"completed hidden, with the sub-tasks of a completed parent", true, false, false, 0,
       {"I:Dropped", "I:Due in four", "I:In three days", "I:In two days", "I:Later today", "I:Open parent"}},
      {"cancelled hidden", false, true, false, 0,
       {"I:Done parent", "I:.Child of done", "I:Due in four", "I:In three days", "I:In two days", "I:Later today",
        "I:Open parent", "I:.Done child"}},
      {"upcoming hidden", true, true, true, 0, {"I:Due in four", "I:Later today", "I:Open parent"}},
      {"three coming days", true, true, false, 3, {"I:In two days", "I:Later today", "I:Open parent"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Setting(&CConfig::m_TodoListHideCompleted, c.hideCompleted);
    Setting(&CConfig::m_TodoListHideCanceled, c.hideCanceled);
    Setting(&CConfig::m_TodoListHideComing, c.hideComing);
    Setting(&CConfig::m_TodoListShowComingTasks, c.coming);
    CTodoListWindow window;
    window.Build();
    EXPECT_EQ(c.rows, window.Rows());
  }
}

TEST_F(TodoList, RowTextsFollowTheirSettings)
{
  Calendar(Task("a@x", "Call", "DUE:20260218T091500\r\nLOCATION:Desk\r\n") +
           Task("b@x", "Holiday plans", "DUE;VALUE=DATE:20260219\r\n") + Task("c@x", "Loose") +
           // Due as the first task, with other due dates and none between.
           Task("d@x", "Loose end", "DUE:20260218T091500\r\n"));
  const struct
  {
    const char* name;
    eTodoListSorting key;
    bool time, location, calendar, due;
    Rows rows;
  } cases[] = {
      {"defaults", TODO_SORT_ALPHABETICAL, false, true, false, true,
       {"I:Call (Desk) [Due 02/18/26]", "I:Holiday plans [Due 02/19/26]", "I:Loose", "I:Loose end [Due 02/18/26]"}},
      {"bare", TODO_SORT_ALPHABETICAL, false, false, false, false, {"I:Call", "I:Holiday plans", "I:Loose", "I:Loose end"}},
      {"calendar names", TODO_SORT_ALPHABETICAL, false, false, true, false,
       {"I:Call [local]", "I:Holiday plans [local]", "I:Loose [local]", "I:Loose end [local]"}},
      {"time by due date, none for all-day tasks", TODO_SORT_DUE_DATE, true, false, false, false,
       {"H:Tomorrow", "I:09:15 Call", "I:09:15 Loose end", "S", "H:Thursday", "I:Holiday plans", "S",
        "H:No due date", "I:Loose"}},
      {"no time under another key", TODO_SORT_LOCATION, true, false, false, false,
       {"H:Desk", "I:Call", "S", "H:No location", "I:Holiday plans", "I:Loose", "I:Loose end"}},
      {"every part, in its place", TODO_SORT_DUE_DATE, true, true, true, true,
       {"H:Tomorrow", "I:09:15 Call (Desk) [local] [Due 02/18/26]", "I:09:15 Loose end [local] [Due 02/18/26]", "S",
        "H:Thursday", "I:Holiday plans [local] [Due 02/19/26]", "S", "H:No due date", "I:Loose [local]"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Sorting(c.key);
    Setting(&CConfig::m_TodoListShowTime, c.time);
    Setting(&CConfig::m_TodoListShowLocation, c.location);
    Setting(&CConfig::m_TodoListShowCalendar, c.calendar);
    Setting(&CConfig::m_TodoListShowDueTime, c.due);
    CTodoListWindow window({0, 1, 2}, true);
    window.Build();
    EXPECT_EQ(c.rows, window.Rows());
  }
}

TEST_F(TodoList, EmptyListRowOnlyWhenNoTaskHasARow)
{
  Calendar(Task("a@x", "Done", "STATUS:COMPLETED\r\n") + Task("b@x", "Urgent", "PRIORITY:1\r\n"));
  Setting(&CConfig::m_TodoListHideCompleted, true);
  {
    // The urgent task finds no template: nothing is shown.
    CTodoListWindow window({0, 1});
    window.Build();
    EXPECT_EQ(Rows{"E:No tasks"}, window.Rows());
    EXPECT_EQ(CItem::SMART_HIDE_NOTHING_TO_SHOW, window.m_List->m_SmartHideStatus);
  }
  Setting(&CConfig::m_TodoListHideCompleted, false);
  {
    // Only the completed one gets a row; no empty row beside it.
    CTodoListWindow window({0, 1, 14});
    window.Build();
    EXPECT_EQ(Rows{"C:Done"}, window.Rows());
    EXPECT_EQ(CItem::SMART_HIDE_SOMETHING_TO_SHOW, window.m_List->m_SmartHideStatus);
  }
  Setting(&CConfig::m_ShowEmptyListText, false);
  Setting(&CConfig::m_TodoListHideCompleted, true);
  CTodoListWindow window({0, 1});
  window.Build();
  EXPECT_EQ(Rows{}, window.Rows());
}

TEST_F(TodoList, ProgressBarsFillTheirShare)
{
  const struct
  {
    const char* name;
    std::string lines;
    int filled;  // pixels of the 600 wide row
  } cases[] = {
      {"half", "STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:50\r\n", 300},
      {"over a hundred", "STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:150\r\n", 600},
      {"none done", "STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:0\r\n", 0},
      {"no percentage", "STATUS:IN-PROCESS\r\n", 0},
      {"completed", "STATUS:COMPLETED\r\nPERCENT-COMPLETE:20\r\n", 600},
      {"needs action", "PERCENT-COMPLETE:70\r\n", 0},
  };
  for (bool withBar : {true, false})
  {
    for (const auto& c : cases)
    {
      SCOPED_TRACE(std::string(c.name) + (withBar ? "" : " without a bar"));
      m_Calendars.clear();
      m_Store.m_Store.Clear(wxString(), false);
      Calendar(Task("t@x", "T", c.lines));
      CTodoListWindow window({0, 1, 2, 14});
      window.m_Skin.Add<skin_items_test::CFramesBitmap>(
          L"bar", std::vector<wxImage>{skin_items_test::Solid(4, 4, *wxRED)}, true);
      if (withBar)
      {
        auto bar = std::make_unique<CItemImage>(&window.m_Skin, window.m_Window.get());
        bar->m_Element = L"bar";
        for (const auto& key : {std::make_pair(L"x1", L"0"), std::make_pair(L"y1", L"0"),
                                std::make_pair(L"x2", L"0"), std::make_pair(L"y2", L"0"),
                                std::make_pair(L"origin2", L"BOTTOM-RIGHT"), std::make_pair(L"scaling", L"STRETCH"),
                                std::make_pair(L"minsizefromimage", L"0")})
          bar->Set(key.first, key.second);
        window.m_List->SetProgressImage(std::move(bar));
      }
      window.Build();
      ASSERT_EQ(1u, window.m_List->m_Groups.size());
      wxImage image(600, 800);
      image.InitAlpha();
      window.m_List->Draw(image, true);
      // The text block is white and 10 pixels wide; the bar red under it.
      int red = 0;
      for (int x = 0; x < 600; ++x)
        if (image.GetRed(x, 10) == 255 && image.GetGreen(x, 10) == 0)
          ++red;
      EXPECT_EQ(withBar ? c.filled - (c.filled ? 10 : 0) : 0, red);
    }
  }
}

// ---- Double-click and menu ----

TEST_F(TodoList, DoubleClickOpensTheTaskOrANewOneOfTheGroup)
{
  Calendar(Task("a@x", "Alpha", "CATEGORIES:Home\r\n"));
  Sorting(TODO_SORT_CATEGORY);
  CTodoListWindow window;
  window.Build();
  ASSERT_EQ((Rows{"H:Home", "I:Alpha"}), window.Rows());
  for (int y : {25, 5, 300})
  {
    wxMouseEvent click = Mouse(wxEVT_LEFT_DCLICK, wxPoint(3, y));
    EXPECT_EQ(EVENT_NOT_HANDLED, window.m_List->OnLeftDoubleClick(click));
  }
  ASSERT_EQ(3u, m_Host.m_Tasks.size());
  EXPECT_EQ(m_Store.m_Store.GetComponent(L"a@x"), m_Host.m_Tasks[0].component);
  EXPECT_FALSE(m_Host.m_Tasks[0].hasValue);
  EXPECT_EQ(L"", m_Host.m_Tasks[0].windowKey);
  EXPECT_EQ(nullptr, m_Host.m_Tasks[1].component);
  EXPECT_EQ(TODO_SORT_CATEGORY, m_Host.m_Tasks[1].sorting);
  ASSERT_TRUE(m_Host.m_Tasks[1].hasValue);
  EXPECT_EQ(L"Home", m_Host.m_Tasks[1].value.GetString());
  EXPECT_EQ(L"Items::Todo List", m_Host.m_Tasks[1].windowKey);
  EXPECT_EQ(nullptr, m_Host.m_Tasks[2].component);
  EXPECT_FALSE(m_Host.m_Tasks[2].hasValue);
  EXPECT_EQ(L"Items::Todo List", m_Host.m_Tasks[2].windowKey);
}

// A long list keeps row objects only near what it last drew; a press, a
// drag, a double-click and a rebuild after a collapse still reach the rows
// far below, released since.
TEST_F(TodoList, RowsFarBelowTheViewActAsTheirTasks)
{
  const int count = 600;
  std::string tasks;
  for (int i = 0; i < count; ++i)
  {
    const std::string extra = "X-PLUMETRA-TASK-POSITION:" + std::to_string(100 * (i + 1)) + "\r\n" +
                              (i == 452 ? "RELATED-TO:t450@x\r\n" : "");
    tasks += Task("t" + std::to_string(i) + "@x", "Task " + std::to_string(i), extra);
  }
  Calendar(tasks);
  Sorting(TODO_SORT_CUSTOM);
  const Rows whole = [] {
    CTodoListWindow fresh;
    fresh.Build();
    return fresh.Rows();
  }();
  CTodoListWindow window;
  window.Build();
  CItemListTodo& list = *window.m_List;
  ASSERT_EQ(static_cast<size_t>(count), list.m_Groups.size());
  const auto index = [&list](const wxString& uid) {
    for (size_t i = 0; i < list.m_Groups.size(); ++i)
      if (list.RowGuid(i) == uid)
        return i;
    return list.m_Groups.size();
  };
  const wxRect far = list.RowRect(index(L"t500@x"));
  ASSERT_GT(far.y, 600) << "the list is too short to release anything";

  // A view of the top 100 pixels: rows more than its height away go.
  wxImage view(600, 100);
  view.InitAlpha();
  list.Draw(view, true);
  size_t made = 0;
  for (size_t i = 0; i < list.m_Groups.size(); ++i)
  {
    if (!list.m_Groups[i])
      continue;
    ++made;
    EXPECT_LT(list.RowRect(i).y, 200) << list.RowGuid(i);
  }
  EXPECT_GT(made, 0u);
  EXPECT_LT(made, list.m_Groups.size() / 10);
  EXPECT_EQ(whole, window.Rows()) << "rows made again read as they were built";
  // Rows that look alike wear one set of looks, made again or not.
  EXPECT_EQ(list.Row(0)->SharedAppearance(), list.Row(count - 1)->SharedAppearance());

  wxImage top(600, 100);
  top.InitAlpha();
  list.Draw(top, true);
  ASSERT_FALSE(list.m_Groups[index(L"t500@x")]);
  wxMouseEvent open = Mouse(wxEVT_LEFT_DCLICK, far.GetPosition() + wxPoint(3, far.height / 2));
  list.OnLeftDoubleClick(open);
  ASSERT_EQ(1u, m_Host.m_Tasks.size());
  EXPECT_EQ(m_Store.m_Store.GetComponent(L"t500@x"), m_Host.m_Tasks[0].component);

  // Task 500 dragged 40 pixels right over the lower half of task 480, both
  // released: it becomes 480's sub-task.
  list.Draw(top, true);
  const wxRect target = list.RowRect(index(L"t480@x"));
  ASSERT_FALSE(list.m_Groups[index(L"t480@x")]);
  EXPECT_EQ(EVENT_REDRAW_ALL, Drag(window, far.GetPosition() + wxPoint(5, far.height / 2),
                                   target.GetPosition() + wxPoint(45, target.height * 3 / 4)));
  wxString parent;
  CUtil::GetProperty(Live(L"t500@x"), ICAL_RELATEDTO_PROPERTY, parent);
  EXPECT_EQ(L"t480@x", parent);

  // Collapsing task 450, far down, drops its sub-task at the next build, as
  // a list never drawn shows it.
  list.Draw(top, true);
  m_Host.m_States.m_TaskStates[L"t450@x"] = true;
  window.Build();
  CTodoListWindow fresh;
  fresh.Build();
  EXPECT_EQ(fresh.Rows(), window.Rows());
  EXPECT_EQ(count - 1, static_cast<int>(window.Rows().size()));
}

// Rows far down a long list are laid out from what they are, without row
// objects of their own: each lands and draws where a list that makes every
// row puts it, with a wrapped text the one-line bound refuses, the looks of
// another kind and a sub-task's indent.
TEST_F(TodoList, RowsKeptAsModelsLayOutAsMadeRows)
{
  const int count = 400;
  std::string tasks;
  for (int i = 0; i < count; ++i)
  {
    std::string summary = "Task " + std::to_string(i);
    if (i % 37 == 5)
      summary += " with a summary long enough to take three lines of the list, where the bound gives up and "
                 "the row is measured";
    std::string extra = "X-PLUMETRA-TASK-POSITION:" + std::to_string(100 * (i + 1)) + "\r\n";
    if (i % 11 == 3)
      extra += "STATUS:COMPLETED\r\n";
    if (i % 13 == 4)
      extra += "PRIORITY:1\r\n";
    if (i % 17 == 9)
      extra += "RELATED-TO:t" + std::to_string(i - 1) + "@x\r\n";
    tasks += Task("t" + std::to_string(i) + "@x", summary, extra);
  }
  Calendar(tasks);
  Sorting(TODO_SORT_CUSTOM);
  const auto build = [](bool onDemand) {
    auto window = std::make_unique<CTodoListWindow>(
        std::vector<unsigned long>{0, 1, 2, CItemListTodo::ROW_COMPLETED, CItemListTodo::ROW_HIGH_PRIORITY}, true);
    // Kinds whose paddings differ give their rows other heights and indents.
    window->m_List->Set(L"completeditem.padding", L"14,3,5,9");
    window->m_List->Set(L"highpriorityitem.padding", L"2,11,30,1");
    window->m_List->m_Indent = 17;
    window->m_List->m_RowsOnDemand = onDemand;
    window->Build();
    return window;
  };
  const auto made = build(false);
  const auto kept = build(true);
  CItemListTodo& all = *made->m_List;
  CItemListTodo& list = *kept->m_List;
  ASSERT_EQ(all.m_Groups.size(), list.m_Groups.size());
  size_t models = 0;
  for (size_t i = 0; i < list.m_Groups.size(); ++i)
  {
    models += list.m_Groups[i] ? 0 : 1;
    EXPECT_EQ(all.m_Groups[i]->m_Rect, list.RowRect(i)) << i << " " << all.m_Groups[i]->m_Text;
  }
  EXPECT_GT(models, list.m_Groups.size() / 2) << "rows far down are made at the build";
  EXPECT_EQ(all.m_RowsHeight, list.m_RowsHeight);
  EXPECT_EQ(all.m_Values[CItem::COORD_Y2], list.m_Values[CItem::COORD_Y2]);
  EXPECT_NE(all.RowRect(all.m_Groups.size() - 1).height, all.RowRect(0).height);

  // Scrolled far down, both draw the same rows at the same places.
  for (const int offset : {-1800, -5000, -9000})
  {
    SCOPED_TRACE(offset);
    all.Translate(wxPoint(0, offset));
    list.Translate(wxPoint(0, offset));
    wxImage expected(600, 300), drawn(600, 300);
    expected.InitAlpha();
    drawn.InitAlpha();
    auto& allFont = static_cast<skin_items_test::CBlockFont&>(*made->m_Skin.GetElement(L"font"));
    auto& keptFont = static_cast<skin_items_test::CBlockFont&>(*kept->m_Skin.GetElement(L"font"));
    allFont.m_Drawn.clear();
    keptFont.m_Drawn.clear();
    all.Draw(expected, true);
    list.Draw(drawn, true);
    ASSERT_FALSE(allFont.m_Drawn.empty()) << "the list is too short for the offset";
    ASSERT_EQ(allFont.m_Drawn.size(), keptFont.m_Drawn.size());
    for (size_t k = 0; k < allFont.m_Drawn.size(); ++k)
    {
      EXPECT_EQ(allFont.m_Drawn[k].text, keptFont.m_Drawn[k].text);
      EXPECT_EQ(allFont.m_Drawn[k].rect, keptFont.m_Drawn[k].rect) << allFont.m_Drawn[k].text;
    }
    EXPECT_EQ(0, memcmp(expected.GetData(), drawn.GetData(), 600 * 300 * 3));
    all.Translate(wxPoint(0, -offset));
    list.Translate(wxPoint(0, -offset));
  }
}

struct MenuState
{
  bool present, enabled, checked;
  bool operator==(const MenuState& other) const
  {
    return present == other.present && (!present || (enabled == other.enabled && checked == other.checked));
  }
};
std::ostream& operator<<(std::ostream& out, const MenuState& state)
{
  return out << (state.present ? "" : "absent ") << (state.enabled ? "enabled" : "disabled")
             << (state.checked ? " checked" : "");
}

MenuState Entry(wxMenu* menu, int id)
{
  wxMenuItem* item = menu->FindItem(id);
  if (!item)
    return {false, false, false};
  return {true, item->IsEnabled(), item->IsCheckable() && item->IsChecked()};
}

const MenuState c_Absent{false, false, false};
const MenuState c_On{true, true, false};
const MenuState c_Off{true, false, false};
const MenuState c_Checked{true, true, true};

TEST_F(TodoList, MenuOverATaskOffersItsTreeAndStatus)
{
  Calendar(Task("p@x", "Parent", "STATUS:NEEDS-ACTION\r\n") + Task("c@x", "Child", "RELATED-TO:p@x\r\n") +
           Task("w@x", "Working", "STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:45\r\n") +
           Task("r@x", "Recurring past", "DUE:20260216T090000\r\nRRULE:FREQ=WEEKLY\r\n") +
           Task("f@x", "Recurring future", "DUE:20260218T090000\r\nRRULE:FREQ=WEEKLY\r\n") +
           Task("s@x", "Shop", "DUE:20260216T090000\r\nSTATUS:COMPLETED\r\n"));
  Setting(&CConfig::m_TodoListHideCanceled, true);
  Setting(&CConfig::m_TodoListShowDueTime, false);
  m_Host.m_States.m_TaskStates[L"p@x"] = true;
  CTodoListWindow window;
  window.Build();
  ASSERT_EQ((Rows{"I:Parent", "I:Recurring future", "I:Recurring past", "I:Shop", "I:Working"}), window.Rows());
  const auto open = [&](const wxString& row) {
    wxString title;
    CItemGroupItem* target = window.Row(row);
    EXPECT_NE(nullptr, target);
    wxMenu* menu = window.m_List->GetContextMenu(target->GetTextRect().GetTopLeft(), title);
    EXPECT_EQ(L"Todo list", title);
    return std::unique_ptr<wxMenu>(menu);
  };
  {
    auto menu = open(L"Parent");
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_EXPAND));
    EXPECT_EQ(c_Off, Entry(menu.get(), CItemListTodo::ID_COLLAPSE));
    EXPECT_EQ(c_Checked, Entry(menu.get(), CItemListTodo::ID_STATUS_NEEDS_ACTION));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_NEW_SUBTASK));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_EDIT_TASK));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_DELETE_TASK));
    EXPECT_EQ(c_Absent, Entry(menu.get(), CItemListTodo::ID_STATUS_COMPLETED_TO_NOW));
    EXPECT_EQ((MenuState{true, true, true}), Entry(menu.get(), CItemListTodo::ID_HIDE_CANCELED));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_HIDE_COMPLETED));
    ASSERT_EQ(1u, m_Host.m_Context.m_MenuComponents.GetCount());
    EXPECT_EQ(L"p@x", m_Host.m_Context.m_MenuComponents[0]);
    EXPECT_EQ(L"Items::Todo List", m_Host.m_Context.m_MenuWindowKey);
    EXPECT_EQ(L"Todo List", m_Host.m_Context.m_MenuWindow);
    EXPECT_EQ(TODO_SORT_ALPHABETICAL, m_Host.m_Context.m_MenuSorting);
  }
  {
    auto menu = open(L"Working");
    EXPECT_EQ(c_Absent, Entry(menu.get(), CItemListTodo::ID_EXPAND));
    EXPECT_EQ(c_Absent, Entry(menu.get(), CItemListTodo::ID_COLLAPSE));
    EXPECT_EQ(c_Checked, Entry(menu.get(), CItemListTodo::ID_STATUS_IN_PROGRESS + 4));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_STATUS_IN_PROGRESS + 5));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_STATUS_NEEDS_ACTION));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_STATUS_COMPLETED));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_STATUS_CANCELLED));
    EXPECT_EQ(L"100%", menu->FindItem(CItemListTodo::ID_STATUS_IN_PROGRESS + 10)->GetItemLabelText());
  }
  {
    auto menu = open(L"Shop");
    EXPECT_EQ(c_Checked, Entry(menu.get(), CItemListTodo::ID_STATUS_COMPLETED));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_STATUS_NEEDS_ACTION));
  }
  EXPECT_EQ(c_On, Entry(open(L"Recurring past").get(), CItemListTodo::ID_STATUS_COMPLETED_TO_NOW));
  EXPECT_EQ(c_Absent, Entry(open(L"Recurring future").get(), CItemListTodo::ID_STATUS_COMPLETED_TO_NOW));
  {
    // Empty space: the task of the last menu stays selected.
    wxString title;
    std::unique_ptr<wxMenu> menu(window.m_List->GetContextMenu(wxPoint(5, 500), title));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_NEW_TASK));
    EXPECT_EQ(c_Absent, Entry(menu.get(), CItemListTodo::ID_NEW_SUBTASK));
    EXPECT_EQ(c_Off, Entry(menu.get(), CItemListTodo::ID_EDIT_TASK));
    EXPECT_EQ(c_Off, Entry(menu.get(), CItemListTodo::ID_DELETE_TASK));
    EXPECT_EQ(c_Absent, Entry(menu.get(), CItemListTodo::ID_STATUS_NEEDS_ACTION));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_SORT_PRIMARY + TODO_SORT_CATEGORY));
    EXPECT_EQ(L"f@x", m_Host.m_Context.m_MenuComponents[0]);
    EXPECT_TRUE(m_Host.m_Context.m_MenuGroupValue.IsNull());
  }
}

TEST_F(TodoList, CalendarsWithoutPercentagesOrSubTasksGetFewerEntries)
{
  Calendar(Task("a@x", "Milk", "STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:30\r\n"), L"milk", L"Remember The Milk");
  Calendar(Task("b@x", "Toodle", "STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:30\r\n"), L"toodle", L"Toodledo");
  CTodoListWindow window;
  window.Build();
  ASSERT_EQ((Rows{"I:Milk", "I:Toodle"}), window.Rows());
  wxString title;
  std::unique_ptr<wxMenu> milk(window.m_List->GetContextMenu(wxPoint(5, 5), title));
  EXPECT_EQ(c_Absent, Entry(milk.get(), CItemListTodo::ID_NEW_SUBTASK));
  EXPECT_EQ(c_Checked, Entry(milk.get(), CItemListTodo::ID_STATUS_IN_PROGRESS + 3));
  std::unique_ptr<wxMenu> toodle(window.m_List->GetContextMenu(wxPoint(5, 25), title));
  EXPECT_EQ(c_On, Entry(toodle.get(), CItemListTodo::ID_NEW_SUBTASK));
  EXPECT_EQ(c_Checked, Entry(toodle.get(), CItemListTodo::ID_STATUS_IN_PROGRESS));
  EXPECT_EQ(c_Absent, Entry(toodle.get(), CItemListTodo::ID_STATUS_IN_PROGRESS + 1));
}

TEST_F(TodoList, SortSubmenusFollowTheKeys)
{
  const struct
  {
    const char* name;
    eTodoListSorting primary, secondary;
    int secondaryChecked;  // -1: none
    int secondaryDisabled;  // -1: all
  } cases[] = {
      {"category twice", TODO_SORT_CATEGORY, TODO_SORT_CATEGORY, TODO_SORT_ALPHABETICAL, TODO_SORT_CATEGORY},
      {"due then priority", TODO_SORT_DUE_DATE, TODO_SORT_PRIORITY, TODO_SORT_PRIORITY, TODO_SORT_DUE_DATE},
      {"custom", TODO_SORT_CUSTOM, TODO_SORT_PRIORITY, -1, -1},
      {"alphabetical", TODO_SORT_ALPHABETICAL, TODO_SORT_STATUS, -1, -1},
  };
  CTodoListWindow window;
  window.Build();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Sorting(c.primary, c.secondary);
    Setting(&CConfig::m_TodoListEmptyAtTop, true);
    wxString title;
    std::unique_ptr<wxMenu> menu(window.m_List->GetContextMenu(wxPoint(5, 500), title));
    for (int key = 0; key <= TODO_SORT_CUSTOM; ++key)
    {
      SCOPED_TRACE(key);
      const MenuState primary = Entry(menu.get(), CItemListTodo::ID_SORT_PRIMARY + key);
      EXPECT_EQ(key == c.primary ? c_Checked : c_On, primary);
      const bool disabled = c.secondaryDisabled < 0 || key == c.secondaryDisabled;
      EXPECT_EQ((MenuState{true, !disabled, key == c.secondaryChecked}),
                Entry(menu.get(), CItemListTodo::ID_SORT_SECONDARY + key));
    }
    EXPECT_EQ(c_Checked, Entry(menu.get(), CItemListTodo::ID_EMPTY_AT_TOP));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_REVERSE_SECONDARY));
    EXPECT_EQ(static_cast<int>(c.primary), m_Host.m_Context.m_MenuSorting);
  }
}

// ---- Dragging ----

TEST_F(TodoList, DragRightMakesASubTaskThatHoldsAfterAReload)
{
  CTaskCalendar& file = Calendar(Task("a@x", "Alpha", "X-PLUMETRA-TASK-POSITION:100\r\n") +
                                 Task("b@x", "Beta", "X-PLUMETRA-TASK-POSITION:200\r\n") +
                                 Task("c@x", "Gamma", "X-PLUMETRA-TASK-POSITION:300\r\n"));
  Sorting(TODO_SORT_CUSTOM);
  CTodoListWindow window;
  window.Build();
  ASSERT_EQ((Rows{"I:Alpha", "I:Beta", "I:Gamma"}), window.Rows());
  // Gamma's press at y 45; 40 pixels right over the lower half of Alpha.
  EXPECT_EQ(EVENT_REDRAW_ALL, Drag(window, wxPoint(5, 45), wxPoint(45, 15)));
  EXPECT_FALSE(window.m_List->m_Dragging);

  wxString parent;
  CUtil::GetProperty(Live(L"c@x"), ICAL_RELATEDTO_PROPERTY, parent);
  EXPECT_EQ(L"a@x", parent);
  const std::string text = file.Text();
  EXPECT_NE(std::string::npos, text.find("RELATED-TO:a@x")) << text;
  EXPECT_NE(std::string::npos, text.find("X-PLUMETRA-TASK-POSITION:")) << text;
  // The merge compares modification times as instants.
  const size_t modified = text.find("LAST-MODIFIED:");
  ASSERT_NE(std::string::npos, modified) << text;
  EXPECT_EQ('Z', text[text.find("\r\n", modified) - 1]) << text;

  window.Build();
  const Rows nested = {"I:Alpha", "I:.Gamma", "I:Beta"};
  EXPECT_EQ(nested, window.Rows());

  // Read afresh from the file, the order stands.
  m_Store.m_Store.Clear(wxString(), false);
  CTaskStore fresh;
  CTaskCalendar again(fresh.m_Store, L"local", "");
  again.m_Handler->m_FileName = wxString::FromUTF8(file.m_File.c_str());
  again.m_Handler->Read();
  bool allWritten = true;
  fresh.m_Store.FlushComponents(allWritten);
  CTodoListWindow reloaded;
  reloaded.Build();
  EXPECT_EQ(nested, reloaded.Rows());
}

TEST_F(TodoList, DropPositionsBetweenAboveAndBelow)
{
  const struct
  {
    const char* name;
    std::string tasks;
    wxPoint from, to;
    const wchar_t* moved;
    const char* position;
    const wchar_t* previous;  // null: removed
  } cases[] = {
      {"between 100 and 200",
       Task("a@x", "A", "X-PLUMETRA-TASK-POSITION:100\r\n") + Task("b@x", "B", "X-PLUMETRA-TASK-POSITION:200\r\n") +
           Task("c@x", "C", "X-PLUMETRA-TASK-POSITION:300\r\n"),
       {5, 45}, {5, 22}, L"c@x", "150", L"a@x"},
      {"below the last",
       Task("x@x", "X", "X-PLUMETRA-TASK-POSITION:50\r\n") + Task("a@x", "A", "X-PLUMETRA-TASK-POSITION:100\r\n"),
       {5, 5}, {5, 35}, L"x@x", "110", L"a@x"},
      {"above the first",
       Task("a@x", "A", "X-PLUMETRA-TASK-POSITION:100\r\n") +
           Task("y@x", "Y", "X-PLUMETRA-TASK-POSITION:200\r\nX-PLUMETRA-TASK-PREVIOUS:a@x\r\n"),
       {5, 25}, {5, 2}, L"y@x", "90", nullptr},
  };
  Sorting(TODO_SORT_CUSTOM);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Calendars.clear();
    m_Store.m_Store.Clear(wxString(), false);
    Calendar(c.tasks);
    CTodoListWindow window;
    window.Build();
    EXPECT_EQ(EVENT_REDRAW_ALL, Drag(window, c.from, c.to));
    icalcomponent* moved = Live(c.moved);
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ(c.position, CUtil::GetXProperty(moved, L"X-PLUMETRA-TASK-POSITION").utf8_string());
    if (c.previous)
    {
      EXPECT_EQ(c.previous, CUtil::GetXProperty(moved, L"X-PLUMETRA-TASK-PREVIOUS"));
    }
    else
    {
      EXPECT_EQ(nullptr, CUtil::GetFirstXProperty(moved, L"X-PLUMETRA-TASK-PREVIOUS"));
    }
  }
}

TEST_F(TodoList, DropIntoAnotherCategoryMovesTheTaskThere)
{
  CTaskCalendar& file = Calendar(Task("a@x", "Alpha", "CATEGORIES:Home\r\nCATEGORIES:Errand\r\n") +
                                 Task("b@x", "Beta", "CATEGORIES:Work\r\n"));
  Sorting(TODO_SORT_CATEGORY, TODO_SORT_CUSTOM);
  CTodoListWindow window;
  window.Build();
  ASSERT_EQ((Rows{"H:Errand", "I:Alpha", "H:Home", "I:Alpha", "H:Work", "I:Beta"}), window.Rows());
  // The Home listing of Alpha, dropped below Beta.
  EXPECT_EQ(EVENT_REDRAW_ALL, Drag(window, wxPoint(5, 65), wxPoint(5, 115)));
  wxArrayString categories;
  for (icalproperty* property = icalcomponent_get_first_property(Live(L"a@x"), ICAL_CATEGORIES_PROPERTY); property;
       property = icalcomponent_get_next_property(Live(L"a@x"), ICAL_CATEGORIES_PROPERTY))
    categories.Add(wxString::FromUTF8(icalproperty_get_categories(property)));
  EXPECT_EQ((wxArrayString{2, std::vector<wxString>{L"Errand", L"Work"}.data()}), categories);
  EXPECT_EQ(std::string::npos, file.Text().find("CATEGORIES:Home")) << file.Text();
}

TEST_F(TodoList, DropIntoAnotherCalendarTakesTheTaskOutOfTheOldFile)
{
  CTaskCalendar& home = Calendar(Task("a@x", "Alpha"), L"home");
  CTaskCalendar& work = Calendar(Task("b@x", "Beta"), L"work");
  Sorting(TODO_SORT_CALENDAR, TODO_SORT_CUSTOM);
  CTodoListWindow window;
  window.Build();
  ASSERT_EQ((Rows{"H:home", "I:Alpha", "H:work", "I:Beta"}), window.Rows());
  CalendarComponent* alpha = m_Store.m_Store.GetComponent(L"a@x");
  EXPECT_EQ(EVENT_REDRAW_ALL, Drag(window, wxPoint(5, 25), wxPoint(5, 75)));
  EXPECT_EQ(std::string::npos, home.Text().find("UID:a@x")) << home.Text();
  EXPECT_NE(std::string::npos, work.Text().find("UID:a@x")) << work.Text();
  ASSERT_EQ(alpha, m_Store.m_Store.GetComponent(L"a@x"));
  ASSERT_EQ(1u, alpha->m_Handlers.GetCount());
  EXPECT_EQ(L"work", alpha->m_Handlers[0]->m_CalendarId);
}

TEST_F(TodoList, ADragNeedsCustomOrderATaskAndAFarEnoughMove)
{
  Calendar(Task("a@x", "Alpha", "CATEGORIES:Home\r\n") + Task("b@x", "Beta", "CATEGORIES:Home\r\n"));
  const struct
  {
    const char* name;
    eTodoListSorting primary, secondary;
    wxPoint from, to;
    bool armed, dragging;
  } cases[] = {
      {"custom", TODO_SORT_CUSTOM, TODO_SORT_ALPHABETICAL, {5, 5}, {5, 30}, true, true},
      {"category, then custom", TODO_SORT_CATEGORY, TODO_SORT_CUSTOM, {5, 25}, {5, 50}, true, true},
      {"alphabetical, then custom", TODO_SORT_ALPHABETICAL, TODO_SORT_CUSTOM, {5, 5}, {5, 30}, false, false},
      {"outside the list", TODO_SORT_CUSTOM, TODO_SORT_ALPHABETICAL, {5, 900}, {5, 30}, false, false},
      {"on a header", TODO_SORT_CATEGORY, TODO_SORT_CUSTOM, {5, 5}, {5, 50}, true, false},
      {"below the rows", TODO_SORT_CUSTOM, TODO_SORT_ALPHABETICAL, {5, 300}, {5, 10}, true, false},
      {"five pixels", TODO_SORT_CUSTOM, TODO_SORT_ALPHABETICAL, {5, 5}, {10, 10}, true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Sorting(c.primary, c.secondary);
    CTodoListWindow window;
    window.m_List->Set(L"y2", L"400");
    window.Build();
    wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, c.from);
    const eEventResult pressed = window.m_List->OnLeftDown(down);
    EXPECT_EQ(c.armed, window.m_List->m_Armed);
    if (c.armed)
    {
      EXPECT_EQ(EVENT_REDRAW_DIRTY, pressed);
    }
    wxMouseEvent move = Mouse(wxEVT_MOTION, c.to);
    const eEventResult moved = window.m_List->OnMouseMove(move);
    EXPECT_EQ(c.dragging, window.m_List->m_Dragging);
    if (c.dragging)
    {
      EXPECT_EQ(EVENT_REDRAW_CHANGED, moved);
    }
    wxKeyEvent escape(wxEVT_KEY_UP);
    escape.m_keyCode = WXK_ESCAPE;
    EXPECT_EQ(EVENT_REDRAW_CHANGED, window.m_List->OnKeyUp(escape));
    EXPECT_FALSE(window.m_List->m_Armed);
    EXPECT_FALSE(window.m_List->m_Dragging);
  }
  wxKeyEvent other(wxEVT_KEY_UP);
  other.m_keyCode = 'A';
  CTodoListWindow window;
  EXPECT_EQ(EVENT_NOT_HANDLED, window.m_List->OnKeyUp(other));
}

TEST_F(TodoList, DragsThatChangeNothing)
{
  const std::string tasks = Task("a@x", "Alpha", "X-PLUMETRA-TASK-POSITION:100\r\n") +
                            Task("b@x", "Beta", "X-PLUMETRA-TASK-POSITION:200\r\n");
  CTaskCalendar& file = Calendar(tasks);
  const std::string before = file.Text();
  Sorting(TODO_SORT_CUSTOM);
  CTodoListWindow window;
  window.Build();
  // Onto itself at its own level.
  EXPECT_EQ(EVENT_REDRAW_CHANGED, Drag(window, wxPoint(5, 25), wxPoint(5, 35)));
  // Escape before the release.
  wxMouseEvent down = Mouse(wxEVT_LEFT_DOWN, wxPoint(5, 25));
  window.m_List->OnLeftDown(down);
  wxMouseEvent move = Mouse(wxEVT_MOTION, wxPoint(5, 5));
  window.m_List->OnMouseMove(move);
  wxKeyEvent escape(wxEVT_KEY_UP);
  escape.m_keyCode = WXK_ESCAPE;
  EXPECT_EQ(EVENT_REDRAW_CHANGED, window.m_List->OnKeyUp(escape));
  wxMouseEvent up = Mouse(wxEVT_LEFT_UP, wxPoint(5, 5));
  window.m_List->OnLeftUp(up);
  // A rebuild in the middle (a timer or a flush) ends the drag: the rows it
  // pointed at are gone.
  window.m_List->OnLeftDown(down);
  window.m_List->OnMouseMove(move);
  wxImage image(600, 800);
  image.InitAlpha();
  window.m_List->Draw(image, true);
  ASSERT_NE(nullptr, window.m_List->m_DragRow);
  window.Build();
  EXPECT_FALSE(window.m_List->m_Dragging);
  EXPECT_EQ(nullptr, window.m_List->m_DragRow);
  EXPECT_EQ(nullptr, window.m_List->m_DropRow);
  window.m_List->OnMouseMove(move);
  EXPECT_FALSE(window.m_List->m_Dragging);
  window.m_List->OnLeftUp(up);
  EXPECT_EQ(before, file.Text());
}

TEST_F(TodoList, PositionsThatWouldOverflowLeaveTheOrderAlone)
{
  CTaskCalendar& file = Calendar(
      Task("c@x", "Gamma", "X-PLUMETRA-TASK-POSITION:5\r\nX-PLUMETRA-TASK-PREVIOUS:keep@x\r\n") +
      Task("a@x", "Alpha", "X-PLUMETRA-TASK-POSITION:-9223372036854775000\r\n") +
      Task("b@x", "Beta", "X-PLUMETRA-TASK-POSITION:-9223372036854775807\r\n") +
      Task("d@x", "Deep", "X-PLUMETRA-TASK-POSITION:9223372036854775807\r\nRELATED-TO:c@x\r\n"));
  Sorting(TODO_SORT_CUSTOM);
  CTodoListWindow window;
  window.Build();
  // Below zero, the two sort as 0 and come first in either order.
  const Rows rows = window.Rows();
  ASSERT_EQ(4u, rows.size());
  ASSERT_EQ((Rows{"I:Gamma", "I:.Deep"}), Rows(rows.begin() + 2, rows.end()));
  wxString previous;
  window.m_List->m_DropAfter = true;
  window.m_List->m_DropDepth = 0;
  EXPECT_EQ(0, window.m_List->CalculateNewPosition(L"d@x", previous)) << "doubling the last position";
  EXPECT_EQ(L"c@x", previous) << "the top task above";
  // Gamma dropped between the two below zero: their sum does not fit.
  EXPECT_EQ(EVENT_REDRAW_ALL, Drag(window, wxPoint(5, 45), wxPoint(5, 22)));
  icalcomponent* gamma = Live(L"c@x");
  EXPECT_EQ(L"5", CUtil::GetXProperty(gamma, L"X-PLUMETRA-TASK-POSITION"));
  EXPECT_EQ(L"keep@x", CUtil::GetXProperty(gamma, L"X-PLUMETRA-TASK-PREVIOUS"));
  EXPECT_NE(std::string::npos, file.Text().find("X-PLUMETRA-TASK-POSITION:5\r\n"));
}

TEST_F(TodoList, CalendarsWithoutSubTasksKeepEveryDropOnTop)
{
  Calendar(Task("a@x", "Alpha", "X-PLUMETRA-TASK-POSITION:100\r\n") +
               Task("b@x", "Beta", "X-PLUMETRA-TASK-POSITION:200\r\nRELATED-TO:a@x\r\n"),
           L"milk", L"Remember The Milk");
  Sorting(TODO_SORT_CUSTOM);
  CTodoListWindow window;
  window.Build();
  ASSERT_EQ((Rows{"I:Alpha", "I:.Beta"}), window.Rows());
  // Sub-task rows are indented by 10 pixels.
  EXPECT_EQ(EVENT_REDRAW_ALL, Drag(window, wxPoint(15, 25), wxPoint(55, 15)));
  wxString parent;
  EXPECT_FALSE(CUtil::GetProperty(Live(L"b@x"), ICAL_RELATEDTO_PROPERTY, parent)) << parent;
}

TEST_F(TodoList, DropDepthFollowsTheMarkerAmongDeeperRows)
{
  // Dragged to depth 1 over a level-2 row: the new parent is the top task.
  Calendar(Task("t@x", "Top", "X-PLUMETRA-TASK-POSITION:100\r\n") +
           Task("m@x", "Middle", "X-PLUMETRA-TASK-POSITION:100\r\nRELATED-TO:t@x\r\n") +
           Task("d@x", "Deep", "X-PLUMETRA-TASK-POSITION:100\r\nRELATED-TO:m@x\r\n") +
           Task("z@x", "Zed", "X-PLUMETRA-TASK-POSITION:900\r\n"));
  Sorting(TODO_SORT_CUSTOM);
  CTodoListWindow window;
  window.Build();
  ASSERT_EQ((Rows{"I:Top", "I:.Middle", "I:..Deep", "I:Zed"}), window.Rows());
  EXPECT_EQ(EVENT_REDRAW_ALL, Drag(window, wxPoint(5, 65), wxPoint(25, 55)));
  wxString parent;
  CUtil::GetProperty(Live(L"z@x"), ICAL_RELATEDTO_PROPERTY, parent);
  EXPECT_EQ(L"t@x", parent);
  // A drop into its own sub-tree keeps the parent.
  // Placed before the row above the drop, which has no next sibling.
  window.Build();
  ASSERT_EQ((Rows{"I:Top", "I:.Zed", "I:.Middle", "I:..Deep"}), window.Rows());
  EXPECT_EQ(EVENT_REDRAW_ALL, Drag(window, wxPoint(15, 45), wxPoint(55, 75)));
  CUtil::GetProperty(Live(L"m@x"), ICAL_RELATEDTO_PROPERTY, parent);
  EXPECT_EQ(L"t@x", parent);
}

// ---- Timer ----

TEST_F(TodoList, TimerRedrawsOnceWhenATaskBecomesOverdue)
{
  Calendar(Task("a@x", "Soon", "DUE:20260217T104500\r\n") + Task("b@x", "Later", "DUE:20260217T104630\r\n") +
           Task("c@x", "Done", "DUE:20260217T100000\r\nSTATUS:COMPLETED\r\n"));
  CTodoListWindow window;
  window.Build();
  EXPECT_EQ(EVENT_NOT_HANDLED, window.m_List->OnTimer());
  wxDateTime now = testing_seams::DefaultNow();
  now.SetHour(10).SetMinute(46).SetSecond(0);
  CClock::Set(now);
  EXPECT_EQ(EVENT_REDRAW_ALL, window.m_List->OnTimer());
  CClock::Set(now + wxTimeSpan::Seconds(40));
  EXPECT_EQ(EVENT_NOT_HANDLED, window.m_List->OnTimer()) << "within a minute of the last redraw";
  CClock::Set(now + wxTimeSpan::Seconds(61));
  EXPECT_EQ(EVENT_REDRAW_ALL, window.m_List->OnTimer());
  // Rebuilt, the overdue tasks are marked and wait no longer.
  window.Build();
  CClock::Set(now + wxTimeSpan::Seconds(200));
  EXPECT_EQ(EVENT_NOT_HANDLED, window.m_List->OnTimer());
}
}  // namespace
