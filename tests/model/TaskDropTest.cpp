/*
 * Takes the drop of a dragged task apart into its decisions and checks each with a table of cases.
 * PlaceAt turns the row and half under the pointer into a target row and a candidate parent,
 * DropDepth turns the sideways movement into a level, and NewParent uses that level to choose
 * among the candidate and its ancestors. IsSelfOrDescendant refuses drops that would close a loop,
 * and NewPosition finds a number that sorts the task into the gap. SetPosition and MoveToGroup
 * then write to a copy of the task's component. The two constant row tables are shared and only
 * read, so the tests can run in any order.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "ModelTestSupport.h"
#include "model/CalendarComponent.h"
#include "model/TaskDrop.h"
#include "model/TimeConverter.h"

namespace
{
// uid (empty: a header row), depth, parent, position.
using Rows = std::vector<TaskDropRow>;

// A header, then a with sub-task b, then c and d on top.
const Rows c_Rows = {
    {L"", 0, L"", 0}, {L"a", 0, L"", 100}, {L"b", 1, L"a", 1600}, {L"c", 0, L"", 400}, {L"d", 0, L"", 900},
};

// a > b > e, then c; x and y name each other.
const Rows c_Tree = {
    {L"a", 0, L"", 0}, {L"b", 1, L"a", 0}, {L"e", 2, L"b", 0},
    {L"c", 0, L"", 0}, {L"x", 2, L"y", 0}, {L"y", 2, L"x", 0},
};

// Returns the component as iCalendar text. libical hands out a buffer that it manages and reuses,
// so the text is copied into a string here and two results can be held and compared. Its lines end
// in CRLF, which is why many searches below include "\r\n": "PRIORITY:1\r\n" cannot match the
// start of a longer value.
std::string Text(icalcomponent* component)
{
  return icalcomponent_as_ical_string(component);
}
}  // namespace

// The upper half of a task row means before it, the lower half after it. Before row 2 the
// candidate parent is the task above, row 1, or -1 if no task is there; after row 2 it is row 2
// itself. A header is no target, so its halves pass to the neighbours: the upper half of header 3
// gives "after row 2", the lower half of header 0 gives "before row 1". At the ends there is no
// neighbour and the row is -1.
TEST(TaskDrop, ThePointerChoosesRowSideAndParent)
{
  const struct
  {
    const char* name;
    size_t index, count;
    bool upper, taskRow, taskAbove;
    CTaskDrop::Place place;  // set, row, after, parent, marker, markerBelow
  } cases[] = {
      {"upper half of a task: before it", 2, 5, true, true, false, {true, 2, false, -1, true, false}},
      {"upper half under a task: its parent may be the task above",
       2,
       5,
       true,
       true,
       true,
       {true, 2, false, 1, true, false}},
      {"upper half of a header: after the row above",
       3,
       5,
       true,
       false,
       true,
       {true, 2, true, 2, true, false}},
      {"upper half of the first header: nowhere",
       0,
       5,
       true,
       false,
       false,
       {true, -1, true, -1, false, false}},
      {"lower half of a task: after it, as its sub-task maybe",
       2,
       5,
       false,
       true,
       true,
       {true, 2, true, 2, true, true}},
      {"lower half of a header: before the row below",
       0,
       5,
       false,
       false,
       false,
       {true, 1, false, -1, true, true}},
      {"lower half of the last header: no row", 4, 5, false, false, true, {false, -1, true, -1, true, true}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const CTaskDrop::Place place = CTaskDrop::PlaceAt(c.index, c.count, c.upper, c.taskRow, c.taskAbove);
    EXPECT_EQ(c.place.set, place.set);
    EXPECT_EQ(c.place.row, place.row);
    // Without a row there is nothing to be before or after, so the side is compared only for a
    // real row.
    if (place.row >= 0)
    {
      EXPECT_EQ(c.place.after, place.after);
    }
    EXPECT_EQ(c.place.parent, place.parent);
    EXPECT_EQ(c.place.marker, place.marker);
    // Likewise, the marker's edge counts only when a marker is drawn.
    if (place.marker)
    {
      EXPECT_EQ(c.place.markerBelow, place.markerBelow);
    }
  }
}

// The level is the dragged task's own depth plus the whole level widths moved, here 20 each, held
// between 0 and one below the parent. From depth 0, a dx of 19 adds nothing and 20 adds one; 200
// would add ten but stops at 2 under a parent of depth 1. Without a parent the depth is -1, so the
// limit is 0.
TEST(TaskDrop, DepthFollowsThePointerUpToOneBelowTheParent)
{
  const struct
  {
    const char* name;
    int dragged, dx, parentDepth, depth;
  } cases[] = {
      {"still", 1, 0, 1, 1},
      {"a level right", 0, 20, 0, 1},
      {"less than a level", 0, 19, 0, 0},
      {"far right stops below the parent", 0, 200, 1, 2},
      {"no parent: top level", 2, 40, -1, 0},
      {"far left stops at the top", 1, -100, 3, 0},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.depth, CTaskDrop::DropDepth(c.dragged, c.dx, 20, c.parentDepth));
  }
}

// The parent is the nearest row, from the candidate upwards, that lies above the drop depth. From
// e (row 2, depth 2), depth 3 gives e, depth 2 gives b and depth 1 gives a. Rows x and y are both
// at depth 2 and name each other, so a walk to depth 1 finds nothing and must stop with -1 instead
// of circling.
TEST(TaskDrop, NewParentWalksUpToTheDropDepth)
{
  const CTaskDrop drop(c_Tree);
  const struct
  {
    const char* name;
    int candidate, depth, parent;
  } cases[] = {
      {"no candidate", -1, 1, -1},
      {"top level", 2, 0, -1},
      {"one below the candidate", 0, 1, 0},
      {"deeper than the candidate", 2, 3, 2},
      {"at the candidate's depth: its parent", 2, 2, 1},
      {"shallower: the ancestor's parent", 2, 1, 0},
      {"a RELATED-TO loop ends", 4, 1, -1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.parent, drop.NewParent(c.candidate, c.depth));
  }
}

// The walk goes from the candidate up through its parents and refuses the drop when it meets the
// dragged UID: from e it passes b and reaches a, so a cannot go there. Dropping b onto its present
// parent a is allowed, since a is not below b. The x and y loop must end here too.
TEST(TaskDrop, ATaskNeverHangsUnderItselfOrItsSubTasks)
{
  const CTaskDrop drop(c_Tree);
  const struct
  {
    const char* name;
    int candidate;
    const wchar_t* dragged;
    bool refused;
  } cases[] = {
      {"onto itself", 1, L"b", true},
      {"onto its sub-task", 2, L"b", true},
      {"onto a grandchild", 2, L"a", true},
      {"onto a sibling tree", 3, L"a", false},
      {"onto its parent", 0, L"b", false},
      {"no candidate", -1, L"a", false},
      {"a RELATED-TO loop ends", 4, L"c", false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.refused, drop.IsSelfOrDescendant(c.candidate, c.dragged));
  }
}

// Between two rows the position is their middle: before c it is (1600 + 400) / 2 = 1000. With one
// neighbour it moves by that neighbour's square root: 100 - 10 = 90 before a, 900 + 30 = 930 after
// d, 1600 - 40 = 1560 above b. At the end, a level deeper halves (900 to 450) and a level higher
// doubles (1600 to 3200). A result that does not fit gives 0, meaning no position.
TEST(TaskDrop, NewPositionFitsBetweenTheNeighbours)
{
  // The largest signed 64-bit value: adding its root, doubling it or summing two of them for a
  // middle all overflow.
  const wxLongLong_t big = 9223372036854775807LL;
  const struct
  {
    const char* name;
    Rows rows;
    const wchar_t* dropUid;
    bool after;
    int depth;
    wxLongLong_t position;
    const wchar_t* previous;  // "keep": left as it was
  } cases[] = {
      {"before a task: the middle of it and the row above", c_Rows, L"c", false, 0, 1000, L"a"},
      {"after a task: the middle of it and the row below", c_Rows, L"c", true, 0, 650, L"c"},
      {"before the first task: below it by its root", c_Rows, L"a", false, 0, 90, L"keep"},
      {"after the last task: beyond it by its root", c_Rows, L"d", true, 0, 930, L"d"},
      {"after the last task, a level deeper: half", c_Rows, L"d", true, 1, 450, L"c"},
      {"into a task above its sub-task: the sub-task less its root", c_Rows, L"a", true, 1, 1560, L"keep"},
      {"out of a sub-tree: the middle of the parent and its next sibling", c_Rows, L"b", true, 0, 250, L"b"},
      {"out of a sub-tree at the end: doubled per level, after the top task",
       Rows{{L"a", 0, L"", 100}, {L"b", 1, L"a", 1600}}, L"b", true, 0, 3200, L"a"},
      {"not listed: at the end with no position", c_Rows, L"zzz", true, 0, 0, L"d"},
      {"beyond the last position overflows to none", Rows{{L"a", 0, L"", big}}, L"a", true, 0, 0, L"a"},
      {"doubling overflows to none", Rows{{L"a", 0, L"", 100}, {L"b", 1, L"a", big}}, L"b", true, 0, 0, L"a"},
      {"the middle overflows to none", Rows{{L"a", 0, L"", big}, {L"b", 0, L"", big}}, L"a", true, 0, 0,
       L"a"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // NewPosition sets this only when there is a previous task. The starting text is no UID in the
    // rows, so finding it afterwards shows that the call left the argument alone.
    wxString previous = L"keep";
    EXPECT_EQ(c.position, CTaskDrop(c.rows).NewPosition(c.dropUid, c.after, c.depth, previous));
    EXPECT_EQ(wxString(c.previous), previous);
  }
}

// A new previous task replaces the old property, so "old" must be gone and not stand beside "b".
// An empty UID removes the property altogether, as for a task that comes first.
TEST(TaskDrop, PositionAndThePreviousTaskAreWrittenAsProperties)
{
  IcalComponentPtr task = ParseComponent("VTODO", {"UID:a", "X-PLUMETRA-TASK-PREVIOUS:old"});
  CTaskDrop::SetPosition(task.get(), 1234, L"b");
  EXPECT_NE(std::string::npos, Text(task.get()).find("X-PLUMETRA-TASK-POSITION:1234\r\n"));
  EXPECT_NE(std::string::npos, Text(task.get()).find("X-PLUMETRA-TASK-PREVIOUS:b\r\n"));
  EXPECT_EQ(std::string::npos, Text(task.get()).find("old"));
  CTaskDrop::SetPosition(task.get(), 99, wxString());
  EXPECT_EQ(std::string::npos, Text(task.get()).find("X-PLUMETRA-TASK-PREVIOUS")) << Text(task.get());
}

// Group values differ in type with the key: names for categories and locations, dates for due
// days, and numbers for priorities, where 0, 1 and 2 are written as PRIORITY 1, 5 and 9 and 3 is
// the group without one. Within one group nothing is rewritten, so PRIORITY:2 stays 2 and does not
// become 1. An invalid date stands for the group without a due date.
TEST(TaskDrop, MovingToAnotherGroupChangesTheGroupsField)
{
  const wxDateTime tuesday(17, wxDateTime::Feb, 2026);
  const struct
  {
    const char* name;
    eTodoListSorting key;
    std::vector<std::string> lines;
    wxVariant from, to;
    std::vector<std::string> has, lacks;  // empty both: nothing changes
  } cases[] = {
      {"category: the old gives way, others stay",
       TODO_SORT_CATEGORY,
       {"CATEGORIES:Home", "CATEGORIES:Work"},
       L"Home",
       L"Errand",
       {"CATEGORIES:Work\r\n", "CATEGORIES:Errand\r\n"},
       {"Home"}},
      {"category from none", TODO_SORT_CATEGORY, {}, L"", L"Errand", {"CATEGORIES:Errand\r\n"}, {}},
      {"category in other letter case", TODO_SORT_CATEGORY, {"CATEGORIES:Home"}, L"home", L"HOME", {}, {}},
      {"high priority", TODO_SORT_PRIORITY, {"PRIORITY:9"}, 2L, 0L, {"PRIORITY:1\r\n"}, {"PRIORITY:9"}},
      {"medium priority", TODO_SORT_PRIORITY, {}, 3L, 1L, {"PRIORITY:5\r\n"}, {}},
      {"low priority", TODO_SORT_PRIORITY, {}, 3L, 2L, {"PRIORITY:9\r\n"}, {}},
      {"same priority group", TODO_SORT_PRIORITY, {"PRIORITY:2"}, 0L, 0L, {}, {}},
      {"location",
       TODO_SORT_LOCATION,
       {"LOCATION:Home"},
       L"Home",
       L"Office",
       {"LOCATION:Office\r\n"},
       {"Home"}},
      {"no due date group clears it",
       TODO_SORT_DUE_DATE,
       {"DUE:20260217T104500"},
       tuesday,
       wxDateTime(),
       {},
       {"DUE"}},
      {"same due day", TODO_SORT_DUE_DATE, {"DUE:20260217T104500"}, tuesday, tuesday, {}, {}},
      {"no store: the status stays", TODO_SORT_STATUS, {"STATUS:NEEDS-ACTION"}, 0L, 2L, {}, {}},
      {"alphabetical has no groups", TODO_SORT_ALPHABETICAL, {"SUMMARY:x"}, L"a", L"b", {}, {}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines{"UID:a"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    // The record and the copy are parsed separately from the same lines, so an edit to the copy
    // cannot reach the record.
    CalendarComponent task(ParseComponent("VTODO", lines));
    IcalComponentPtr copy = ParseComponent("VTODO", lines);
    // Taken through the same writer as the later text, so a difference can come only from the move
    // and not from how libical formats its input.
    const std::string before = Text(copy.get());
    CHandlerArray handlers;
    CTaskDrop::MoveToGroup(c.key, c.from, c.to, copy.get(), &task, handlers, nullptr);
    const std::string after = Text(copy.get());
    // A row that names neither text to find nor text to miss expects the component to stay the
    // same to the last character.
    if (c.has.empty() && c.lacks.empty())
    {
      EXPECT_EQ(before, after);
    }
    for (const std::string& part : c.has)
      EXPECT_NE(std::string::npos, after.find(part)) << part << " in\n" << after;
    for (const std::string& part : c.lacks)
      EXPECT_EQ(std::string::npos, after.find(part)) << part << " in\n" << after;
  }
}

// The groups are days given as midnights, so writing the target group's value as it is would lose
// the time. The move must join the new day to the old time: 17 February 10:45 becomes 20 February
// 10:45, not 00:00.
TEST(TaskDrop, MovingToAnotherDayKeepsTheTimeOfDay)
{
  const wxDateTime tuesday(17, wxDateTime::Feb, 2026), friday(20, wxDateTime::Feb, 2026);
  const struct
  {
    const char* name;
    eTodoListSorting key;
    const char* line;
    int kind;
    wxDateTime expected;
  } cases[] = {
      {"due", TODO_SORT_DUE_DATE, "DUE:20260217T104500", ICAL_DUE_PROPERTY,
       wxDateTime(20, wxDateTime::Feb, 2026, 10, 45)},
      {"start", TODO_SORT_START_DATE, "DTSTART:20260217T080000", ICAL_DTSTART_PROPERTY,
       wxDateTime(20, wxDateTime::Feb, 2026, 8)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    CalendarComponent task(ParseComponent("VTODO", {"UID:a", c.line}));
    IcalComponentPtr copy = ParseComponent("VTODO", {"UID:a", c.line});
    CHandlerArray handlers;
    CTaskDrop::MoveToGroup(c.key, tuesday, friday, copy.get(), &task, handlers, nullptr);
    wxDateTime moved;
    ASSERT_TRUE(CTimeConverter::GetProperty(copy.get(), c.kind, moved, nullptr)) << Text(copy.get());
    // Compared as text, so a failure prints both times in readable form.
    EXPECT_EQ(c.expected.FormatISOCombined(), moved.FormatISOCombined());
  }
}

// Calendars are not a field of the component, so this move edits the handler list that the caller
// passes. The group name matches in any letter case ("HOME" finds "home"). The target is already
// in the list and must not be added twice, which leaves exactly one entry.
TEST(TaskDrop, MovingToAnotherCalendarChangesTheHandlersOnly)
{
  CRecordingHandler home(L"home"), work(L"work");
  CalendarComponent task(ParseComponent("VTODO", {"UID:a"}));
  task.m_Handlers.Add(&home);
  IcalComponentPtr copy = ParseComponent("VTODO", {"UID:a"});
  CHandlerArray handlers;
  handlers.Add(&home);
  handlers.Add(&work);
  CTaskDrop::MoveToGroup(TODO_SORT_CALENDAR, L"HOME", L"work", copy.get(), &task, handlers, nullptr);
  ASSERT_EQ(1u, handlers.GetCount());
  EXPECT_EQ(&work, handlers[0]);
  EXPECT_EQ(1u, task.m_Handlers.GetCount()) << "the live record keeps its calendars";
}
