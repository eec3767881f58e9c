// The task list's build without a window: which tasks get records, under
// which headers and in what order, the records' texts, and a build made in
// small steps against one made at once.
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "model/TaskListBuild.h"
#include "model/TaskManager.h"
#include "util/CalendarDay.h"
#include "util/Clock.h"

namespace
{
using Inputs = CTaskListBuild::Inputs;

// Date headers as ISO days; remembers the record counts it is told of.
class CDaysView : public CTaskListBuild::View
{
 public:
  // A fixed format keeps the expected outlines the same under any locale.
  wxString DateHeader(const wxDateTime& day) override { return day.Format(L"%Y-%m-%d"); }
  // The number is the running total of records, not those of this task alone; the test of step
  // sizes depends on that.
  void RecordsMade(CalendarComponent* task, size_t records) override { m_Made.push_back({task, records}); }
  std::vector<std::pair<CalendarComponent*, size_t>> m_Made;
};

// Tuesday 17 February 2026, 10:30 (the tests' clock): tasks in the
// calendars "work" and "home".
class TaskListBuildTest : public StoreFixture
{
 protected:
  void SetUp() override
  {
    StoreFixture::SetUp();
    m_Store->SaveInBackground(true);
  }

  // The outlines below name these tasks, so a change here changes many of them. Alpha has two
  // categories and two calendars and is the only parent. Done and Dropped are there for the hiding
  // settings, and Child has no date or category of its own because it is listed under its parent.
  void AddTasks()
  {
    AddTask({"UID:a", "SUMMARY:Alpha", "CATEGORIES:Work,Home", "DUE:20260217T180000", "PRIORITY:9"},
            {&m_Work, &m_Home});
    AddTask({"UID:b", "SUMMARY:Beta", "STATUS:TENTATIVE", "LOCATION:Office", "DUE:20260218T090000"}, {&m_Work});
    // The only task with a URL; the test of step sizes tells its reading from the others by that.
    AddTask({"UID:c", "SUMMARY:Gamma", "CATEGORIES:Home", "STATUS:IN-PROCESS", "PRIORITY:1",
             "URL:https://example.org/c"},
            {&m_Home});
    AddTask({"UID:d", "SUMMARY:Done", "STATUS:COMPLETED", "DUE:20260216T080000"}, {&m_Work});
    AddTask({"UID:e", "SUMMARY:Dropped", "STATUS:CANCELLED"}, {&m_Work});
    // Starts after today and has no due date, so it is the one task that hiding coming tasks
    // removes. Far has only a due date and stays then, but a limit of two days ahead drops both.
    AddTask({"UID:f", "SUMMARY:Later", "DTSTART:20260220T090000"}, {&m_Home});
    AddTask({"UID:g", "SUMMARY:Child", "RELATED-TO:a"}, {&m_Work});
    // The negative position matters only to manual sorting; the due date lies well past the two
    // days ahead.
    AddTask({"UID:h", "SUMMARY:Far", "DUE:20260301T090000", "X-PLUMETRA-TASK-POSITION:-5"}, {&m_Home});
  }

  // Texts of summaries alone.
  static Inputs Plain()
  {
    // A case changes only what it is about. Due dates and locations are left out of the texts so
    // that the outlines show choice, order and headers alone.
    Inputs inputs;
    inputs.today = calendar_day::MidnightOf(CClock::Now());
    inputs.text.showDue = false;
    inputs.text.showLocation = false;
    return inputs;
  }

  // The build made in steps of `most` tasks; each step but the last asks
  // for another.
  std::unique_ptr<CTaskListBuild> Build(const Inputs& inputs, CDaysView& view, size_t most = SIZE_MAX)
  {
    auto build = std::make_unique<CTaskListBuild>(*m_Store, m_States, *CConfig::Current(), inputs, ComponentFilter());
    int steps = 0;
    while (build->Step(view, most))
    {
      EXPECT_FALSE(build->Done());
      // Eight tasks need far fewer steps, even one at a time. The limit turns a build that makes
      // no progress into a failed test instead of a hang.
      if (++steps > 1000)
      {
        ADD_FAILURE() << "the build never ends";
        break;
      }
    }
    // Also reached after the limit, where an unfinished build then fails here as well.
    EXPECT_TRUE(build->Done());
    return build;
  }

  // "[Home] Alpha Gamma [Work] Alpha(Child)": each record's text with its
  // children, a top-level record's header where it changes.
  static std::string Outline(const CSortableTodoItemArray& records, bool top = true)
  {
    // Headers are compared with the record just before, not with all seen so far. A group split in
    // two by a wrong order therefore prints its header twice and does not match. Sub-tasks are
    // written with top false and so show no header.
    std::string text;
    const wxString* header = nullptr;
    for (const SortableTodoItem* record : records)
    {
      // A missing label and an empty one both mean no header, as in the plain alphabetical list.
      if (top && record->m_HeaderLabel && !record->m_HeaderLabel->empty() &&
          (!header || *header != *record->m_HeaderLabel))
        text += (text.empty() ? "[" : " [") + record->m_HeaderLabel->utf8_string() + "]";
      // Set for records without a header too, so that a labelled record after one prints its label
      // again.
      header = record->m_HeaderLabel;
      text += (text.empty() ? "" : " ") + record->m_Text.utf8_string();
      if (!record->m_Children.empty())
        text += "(" + Outline(record->m_Children, false) + ")";
    }
    return text;
  }

  CRecordingHandler m_Work{L"work"};
  CRecordingHandler m_Home{L"home"};
  CTaskManager m_States;
};
}  // namespace

// Headers come from the primary key, and within a group the names decide unless a secondary key is
// set. A task in several groups is listed in each, but its sub-tasks only once: Alpha has
// "Work,Home", so Child hangs under Work, the first one named, although Home sorts before it.
TEST_F(TaskListBuildTest, KeysAndSettingsChooseTheRecordsTheirHeadersAndOrder)
{
  AddTasks();
  const struct
  {
    const char* name;
    std::function<void(Inputs&)> set;
    std::string outline;
  } cases[] = {
      {"alphabetical, no headers", [](Inputs&) {},
       "Alpha(Child) Beta Done Dropped Far Gamma Later"},
      {"a task under each of its categories, its sub-task under the first",
       [](Inputs& in) { in.primary = TODO_SORT_CATEGORY; },
       "[Home] Alpha Gamma [Work] Alpha(Child) [No category] Beta Done Dropped Far Later"},
      {"the same with empty groups at the top",
       [](Inputs& in) {
         in.primary = TODO_SORT_CATEGORY;
         in.emptyAtTop = true;
       },
       "[No category] Beta Done Dropped Far Later [Home] Alpha Gamma [Work] Alpha(Child)"},
      {"a task under each of its calendars",
       [](Inputs& in) { in.primary = TODO_SORT_CALENDAR; },
       "[home] Alpha Far Gamma Later [work] Alpha(Child) Beta Done Dropped"},
      {"due days, undated last, the secondary key reversed",
       [](Inputs& in) {
         in.primary = TODO_SORT_DUE_DATE;
         in.secondary = TODO_SORT_ALPHABETICAL;
         // Shows within the undated group, which reads Later, Gamma, Dropped. Child has no due
         // date either but stays with Alpha under 17 February.
         in.reverseSecondary = true;
       },
       "[2026-02-16] Done [2026-02-17] Alpha(Child) [2026-02-18] Beta [2026-03-01] Far [No due date] Later Gamma "
       "Dropped"},
      {"start days", [](Inputs& in) { in.primary = TODO_SORT_START_DATE; },
       "[2026-02-20] Later [No start date] Alpha(Child) Beta Done Dropped Far Gamma"},
      {"status: tentative reads as needs action",
       [](Inputs& in) { in.primary = TODO_SORT_STATUS; },
       "[Needs Action] Alpha(Child) Beta Far Later [In Progress] Gamma [Completed] Done [Cancelled] Dropped"},
      {"priority, reversed", [](Inputs& in) {
         in.primary = TODO_SORT_PRIORITY;
         // Turns the groups round and not the names inside them: the group without a priority
         // moves from last to first, yet Beta still comes before Done.
         in.reversePrimary = true;
       },
       "[No Priority] Beta Done Dropped Far Later [Low Priority] Alpha(Child) [High Priority] Gamma"},
      {"location", [](Inputs& in) { in.primary = TODO_SORT_LOCATION; },
       "[Office] Beta [No location] Alpha(Child) Done Dropped Far Gamma Later"},
      {"manual positions: a negative one sorts as none",
       [](Inputs& in) { in.primary = TODO_SORT_CUSTOM; },
       "Far Alpha(Child) Beta Gamma Done Dropped Later"},
      {"completed and cancelled hidden",
       [](Inputs& in) {
         in.hideCompleted = true;
         in.hideCanceled = true;
       },
       "Alpha(Child) Beta Far Gamma Later"},
      {"coming tasks hidden", [](Inputs& in) { in.hideComing = true; },
       "Alpha(Child) Beta Done Dropped Far Gamma"},
      {"two days ahead: by start, else by due; neither lists it",
       [](Inputs& in) { in.coming = 2; }, "Alpha(Child) Beta Done Dropped Gamma"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Made afresh for each case, so no setting carries over to the next one.
    Inputs inputs = Plain();
    c.set(inputs);
    CDaysView view;
    // The unnamed build lives until the end of this statement, so its records are still there
    // while the outline is written.
    EXPECT_EQ(c.outline, Outline(Build(inputs, view)->m_Records));
  }
}

TEST_F(TaskListBuildTest, ACollapsedTreeLeavesItsSubTasksOut)
{
  AddTasks();
  // True means collapsed, stored under the task's UID.
  m_States.m_TaskStates[L"a"] = true;
  CDaysView view;
  const auto build = Build(Plain(), view);
  EXPECT_EQ("Alpha Beta Done Dropped Far Gamma Later", Outline(build->m_Records));
  // One comparison covers both sides: Alpha must still report sub-tasks although Child is left
  // out, and the other records must report none.
  for (const SortableTodoItem& record : build->m_All)
    EXPECT_EQ(record.m_Uid->IsSameAs(L"a"), record.m_HasSubtasks) << *record.m_Uid;
}

// Records, their readings and the list's category looks are found by place
// in three arrays: a task under two groups copies its record, and the
// arrays must grow alike, in every size of step.
TEST_F(TaskListBuildTest, StepsOfAnySizeMakeTheWholeBuild)
{
  AddTasks();
  Inputs inputs = Plain();
  inputs.primary = TODO_SORT_CATEGORY;
  inputs.secondary = TODO_SORT_DUE_DATE;
  CDaysView wholeView;
  const auto whole = Build(inputs, wholeView);
  for (const size_t most : {size_t{1}, size_t{2}, size_t{3}, size_t{5}})
  {
    SCOPED_TRACE(most);
    CDaysView view;
    const auto build = Build(inputs, view, most);
    EXPECT_EQ(Outline(whole->m_Records), Outline(build->m_Records));
    ASSERT_EQ(whole->m_All.size(), build->m_All.size());
    // These checks stop the test at once, because the loop below uses one index for both arrays
    // and back() needs an entry.
    ASSERT_EQ(build->m_All.size(), build->m_Readings.size());
    ASSERT_FALSE(view.m_Made.empty());
    // The last total reported must cover the whole list, or the view would miss records at the
    // end.
    EXPECT_EQ(build->m_All.size(), view.m_Made.back().second);
    for (size_t i = 0; i < build->m_All.size(); ++i)
    {
      const SortableTodoItem& record = build->m_All[i];
      const CTaskListBuild::RowReading& reading = build->m_Readings[i];
      EXPECT_EQ(*record.m_Uid, reading.uid) << i;
      EXPECT_EQ(m_Store->GetComponentStatus(record.m_Component), reading.status) << i;
      EXPECT_EQ(CCalendarManager::GetFields(record.m_Component).m_Priority, reading.priority) << i;
      EXPECT_EQ(record.m_Uid->IsSameAs(L"c"), reading.url != nullptr) << i;
    }
    // Each task's records are told once, the task's the last ones.
    size_t told = 0;
    // Each call covers the records from the last total up to its own, and all of them must belong
    // to the task it names. For Alpha the total rises by two. A call that adds no record fails,
    // since the total must grow.
    for (const auto& made : view.m_Made)
    {
      ASSERT_LT(told, made.second);
      for (size_t i = told; i < made.second; ++i) EXPECT_EQ(made.first, build->m_All[i].m_Component) << i;
      told = made.second;
    }
  }
}

TEST_F(TaskListBuildTest, ATasksTextShowsWhatTheSettingsAsk)
{
  CalendarComponent* alpha = AddTask({"UID:a", "SUMMARY:Alpha", "DUE:20260217T180000"}, {&m_Work, &m_Home});
  CalendarComponent* beta =
      AddTask({"UID:b", "SUMMARY:Beta", "LOCATION:Office", "DUE:20260218T090000"}, {&m_Work});
  CalendarComponent* allDay = AddTask({"UID:c", "SUMMARY:Gamma", "DUE;VALUE=DATE:20260219"}, {&m_Home});
  // The pointers are passed to the store below, so the test stops here if a task was not added.
  ASSERT_TRUE(alpha && beta && allDay);
  CTaskListBuild::TextSettings settings;
  settings.timeFormat = L"%H:%M";
  settings.dateFormat = L"%Y-%m-%d";
  // The %x gives way to the due date in the date format: Alpha reads "[Due 2026-02-17]".
  settings.duePattern = L"[Due %x]";
  const struct
  {
    const char* name;
    std::function<void(CTaskListBuild::TextSettings&)> set;
    // Alpha comes again at the end, after tasks with other due days, so a date text kept from the
    // task before would show.
    std::vector<std::string> texts;  // of alpha, beta, all-day, then alpha again
  } cases[] = {
      {"due and location: each task its own due day, however they follow",
       [](CTaskListBuild::TextSettings&) {},
       {"Alpha [Due 2026-02-17]", "Beta (Office) [Due 2026-02-18]", "Gamma [Due 2026-02-19]",
        "Alpha [Due 2026-02-17]"}},
      {"bare", [](CTaskListBuild::TextSettings& s) {
         s.showDue = false;
         s.showLocation = false;
       },
       {"Alpha", "Beta", "Gamma", "Alpha"}},
      {"calendars", [](CTaskListBuild::TextSettings& s) {
         s.showDue = false;
         s.showCalendar = true;
       },
       {"Alpha [work, home]", "Beta (Office) [work]", "Gamma [home]", "Alpha [work, home]"}},
      {"the due time under the due key, none for a day",
       [](CTaskListBuild::TextSettings& s) {
         // The time goes in front of the summary only when due dates are the primary key. Gamma is
         // due on a day without a time and so gets none, not 00:00.
         s.showDue = false;
         s.showTime = true;
         s.primary = TODO_SORT_DUE_DATE;
       },
       {"18:00 Alpha", "09:00 Beta (Office)", "Gamma", "18:00 Alpha"}},
      {"no time under another key", [](CTaskListBuild::TextSettings& s) {
         s.showDue = false;
         s.showTime = true;
         s.primary = TODO_SORT_PRIORITY;
       },
       {"Alpha", "Beta (Office)", "Gamma", "Alpha"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Works on a copy, so the shared formats stay and a case's switches end with it.
    CTaskListBuild::TextSettings made = settings;
    c.set(made);
    std::vector<std::string> texts;
    for (CalendarComponent* task : {alpha, beta, allDay, alpha})
      texts.push_back(CTaskListBuild::TaskText(task, m_Store->GetDueTime(task), made).utf8_string());
    EXPECT_EQ(c.texts, texts);
  }
}
