/*
 * Checks how CTaskTree turns a flat array of list records into a tree and sorts it. Records builds
 * tasks and records from short row texts, Organize hangs sub-tasks under their parents and drops
 * those that cannot be shown, and Sort then orders the levels. Ties and SortTies follow Sort, for
 * records that both keys leave equal. Shape writes the resulting tree as text, so a case can state
 * its expected result in one string. The arrays hold plain pointers, while the fixture owns the
 * records and components.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModelTestSupport.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TaskManager.h"
#include "model/TaskTree.h"

namespace
{
// Tasks by UID, each with its RELATED-TO, and the list's records of them.
class TaskTreeTest : public testing::Test
{
 protected:
  // "b<a" is task b with parent a; a UID listed twice gets two records.
  CSortableTodoItemArray Records(const std::vector<std::string>& rows)
  {
    CSortableTodoItemArray records;
    for (const std::string& row : rows)
    {
      const size_t split = row.find('<');
      const std::string uid = row.substr(0, split);
      // The reference is to the map's own slot, so the assignment below also registers the task. A
      // second row with the same UID finds the slot filled and reuses the component; any parent
      // written in that later row is ignored.
      CalendarComponent*& task = m_Tasks[uid];
      if (!task)
      {
        std::vector<std::string> lines{"UID:" + uid, "SUMMARY:" + uid};
        if (split != std::string::npos)
          lines.push_back("RELATED-TO:" + row.substr(split + 1));
        m_Owned.push_back(std::make_unique<CalendarComponent>(ParseComponent("VTODO", lines)));
        task = m_Owned.back().get();
      }
      m_Records.push_back(std::make_unique<SortableTodoItem>());
      SortableTodoItem* record = m_Records.back().get();
      // The record points at the UID in the manager's fields for this component and holds no text
      // of its own there.
      record->m_Uid = &CCalendarManager::GetFields(task).m_Uid;
      record->m_Text = *record->m_Uid;
      record->m_Component = task;
      records.push_back(record);
    }
    return records;
  }

  // "a(b,c(d)),e": the records in order with their children.
  static std::string Shape(const CSortableTodoItemArray& records)
  {
    std::string text;
    for (const SortableTodoItem* record : records)
    {
      if (!text.empty())
        text += ",";
      text += record->m_Uid->utf8_string();
      if (!record->m_Children.empty())
        text += "(" + Shape(record->m_Children) + ")";
    }
    return text;
  }

  // Finds the component for a UID while rows are read. It owns nothing, so clearing it between
  // cases leaves the components alive.
  std::map<std::string, CalendarComponent*> m_Tasks;
  // Keeps the components of all cases until the test ends, so records left from an earlier case
  // still point at live ones.
  std::vector<std::unique_ptr<CalendarComponent>> m_Owned;
  // Holds one record per row in row order, including those Organize takes out of the array. Being
  // declared after m_Owned, it is destroyed first, so a record does not outlive its component.
  std::vector<std::unique_ptr<SortableTodoItem>> m_Records;
};
}  // namespace

TEST_F(TaskTreeTest, SubTasksHangUnderTheirParents)
{
  // A record stays at the top only if its task names no parent. In the ring, p names q and q names
  // p, so both leave the top and neither can be reached from it: only x is left.
  const struct
  {
    const char* name;
    std::vector<std::string> records;
    std::vector<std::string> collapsed;
    std::string shape;
  } cases[] = {
      {"flat", {"a", "b"}, {}, "a,b"},
      {"child after its parent", {"a", "b<a", "c<b"}, {}, "a(b(c))"},
      {"child before its parent", {"c<b", "b<a", "a"}, {}, "a(b(c))"},
      {"siblings keep their order", {"b<a", "a", "c<a"}, {}, "a(b,c)"},
      {"parent not listed: the child goes", {"a", "b<gone", "c<b"}, {}, "a"},
      {"collapsed parent: the sub-tree goes", {"a", "b<a", "c<b", "d"}, {"a"}, "a,d"},
      {"collapsed deeper", {"a", "b<a", "c<b"}, {"b"}, "a(b)"},
      {"a shared parent's first listing takes the child", {"a", "a", "b<a"}, {}, "a(b),a"},
      {"a self-parent hangs under its other listing", {"s<s", "s<s", "x"}, {}, "x"},
      {"a lone self-parent has no parent", {"s<s", "x"}, {}, "x"},
      {"a ring leaves the top", {"p<q", "q<p", "x"}, {}, "x"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Without this, a later case would get the tasks of an earlier one: "b<a" would find the
    // parentless "b" of the first case and stay at the top.
    m_Tasks.clear();
    CTaskManager states;
    // Setting the map directly keeps the case in memory; CollapseSubtasks would also write the
    // state file.
    for (const std::string& uid : c.collapsed) states.m_TaskStates[wxString::FromUTF8(uid)] = true;
    CSortableTodoItemArray records = Records(c.records);
    // The array is changed in place: a sub-task moves into its parent's m_Children, and a record
    // with an unlisted or collapsed parent is taken out.
    CTaskTree::Organize(records, &states, nullptr);
    EXPECT_EQ(c.shape, Shape(records));
  }
}

// A row shows whether its task has sub-tasks by the mark: every listing of
// a UID some task of the store names, whether that task is listed, its
// parent collapsed or the parent's listing a sub-task itself.
TEST_F(TaskTreeTest, EveryListingOfANamedParentIsMarked)
{
  const struct
  {
    const char* name;
    std::vector<std::string> records;
    std::vector<std::string> unlisted;  // parents named by tasks not listed
    std::vector<std::string> collapsed;
    std::string marked;  // of the records, in their order
  } cases[] = {
      {"a listed child", {"a", "b<a", "c"}, {}, {}, "a"},
      {"no child listed", {"a", "b"}, {"b"}, {}, "b"},
      {"each listing of a shared parent", {"a", "b<a", "a"}, {}, {}, "a,a"},
      {"a nested parent and a collapsed one", {"a", "b<a", "c<b"}, {}, {"a"}, "a,b"},
      {"a name no record has", {"a", "b<gone"}, {"elsewhere"}, {}, ""},
      {"a self-parent", {"s<s"}, {}, {}, "s"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Tasks.clear();
    // The marks are read from m_Records below, so records of an earlier case would be counted as
    // well if they stayed.
    m_Records.clear();
    CTaskManager states;
    for (const std::string& uid : c.collapsed) states.m_TaskStates[wxString::FromUTF8(uid)] = true;
    CSortableTodoItemArray records = Records(c.records);
    // All names are added before a pointer to one is taken. A push_back after that could move the
    // strings and leave the pointers in parents dangling.
    std::vector<wxString> names;
    for (const std::string& uid : c.unlisted) names.push_back(wxString::FromUTF8(uid));
    // Stands for the parents named across the whole store: first those of the listed tasks, then
    // the names from unlisted ones.
    std::vector<const wxString*> parents;
    for (const auto& task : m_Tasks)
      if (const wxString& parent = CCalendarManager::GetFields(task.second).m_RelatedTo; !parent.empty())
        parents.push_back(&parent);
    for (const wxString& name : names) parents.push_back(&name);
    CTaskTree::Organize(records, &states, nullptr, &parents);
    std::string marked;
    // Goes through the fixture's records because the organized array may lack some. With a
    // collapsed, b is no longer in the tree, yet its mark must be set because c names it.
    for (const auto& record : m_Records)
      if (record->m_HasSubtasks)
        marked += (marked.empty() ? "" : ",") + record->m_Uid->utf8_string();
    EXPECT_EQ(c.marked, marked);
  }
}

TEST_F(TaskTreeTest, WithoutStatesNothingIsCollapsed)
{
  CSortableTodoItemArray records = Records({"a", "b<a"});
  // Null states must be accepted and mean that every tree is open. The function returns the same
  // number for every text, so it gives no reason to prefer one record to another.
  CTaskTree::Organize(records, nullptr, [](const wxString&) -> wxLongLong_t { return 7; });
  EXPECT_EQ("a(b)", Shape(records));
}

TEST_F(TaskTreeTest, EveryLevelSortsByTwoKeys)
{
  const wxDateTime monday(16, wxDateTime::Feb, 2026), tuesday(17, wxDateTime::Feb, 2026);
  // Each record: uid (with parent), primary value, secondary value.
  struct Row
  {
    std::string task;
    wxVariant primary, secondary;
  };
  const struct
  {
    const char* name;
    eTodoListSorting primary, secondary;
    // Each flag turns only its own key around. For b(1,"b"), a(1,"a"), c(0,"z") the plain order is
    // c,a,b; reversing the primary key gives a,b,c, and reversing the secondary gives c,b,a.
    bool reversePrimary, reverseSecondary, emptyAtTop;
    std::vector<Row> rows;
    std::string shape;
  } cases[] = {
      {"alphabetical",
       TODO_SORT_ALPHABETICAL,
       TODO_SORT_ALPHABETICAL,
       false,
       false,
       false,
       {{"b", L"beta", L""}, {"a", L"Alpha", L""}, {"c", L"gamma", L""}},
       "a,b,c"},
      {"ties keep their order",
       TODO_SORT_PRIORITY,
       TODO_SORT_ALPHABETICAL,
       false,
       false,
       false,
       {{"b", 1L, L"x"}, {"a", 1L, L"x"}, {"c", 0L, L"x"}},
       "c,b,a"},
      {"the secondary key breaks ties",
       TODO_SORT_STATUS,
       TODO_SORT_ALPHABETICAL,
       false,
       false,
       false,
       {{"b", 1L, L"b"}, {"a", 1L, L"a"}, {"c", 0L, L"z"}},
       "c,a,b"},
      {"reversed primary, secondary not",
       TODO_SORT_STATUS,
       TODO_SORT_ALPHABETICAL,
       true,
       false,
       false,
       {{"b", 1L, L"b"}, {"a", 1L, L"a"}, {"c", 0L, L"z"}},
       "a,b,c"},
      {"reversed secondary",
       TODO_SORT_STATUS,
       TODO_SORT_ALPHABETICAL,
       false,
       true,
       false,
       {{"b", 1L, L"b"}, {"a", 1L, L"a"}, {"c", 0L, L"z"}},
       "c,b,a"},
      {"no due date last",
       TODO_SORT_DUE_DATE,
       TODO_SORT_ALPHABETICAL,
       false,
       false,
       false,
       {{"n", wxDateTime(), L""}, {"t", tuesday, L""}, {"m", monday, L""}},
       "m,t,n"},
      {"no due date first",
       TODO_SORT_DUE_DATE,
       TODO_SORT_ALPHABETICAL,
       false,
       false,
       true,
       {{"t", tuesday, L""}, {"n", wxDateTime(), L""}, {"m", monday, L""}},
       "n,m,t"},
      {"custom positions beyond 32 bits",
       TODO_SORT_CUSTOM,
       TODO_SORT_ALPHABETICAL,
       false,
       false,
       false,
       {{"b", L"8589934592", L""}, {"a", L"4294967296", L""}, {"c", L"7", L""}},
       "c,a,b"},
      {"sub-tasks sort among themselves",
       TODO_SORT_CUSTOM,
       TODO_SORT_ALPHABETICAL,
       false,
       false,
       false,
       {{"p", L"50", L""}, {"y<p", L"30", L""}, {"x<p", L"90", L""}, {"z<p", L"10", L""}, {"q", L"20", L""}},
       "q,p(z,y,x)"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Tasks.clear();
    std::vector<std::string> rows;
    for (const Row& row : c.rows) rows.push_back(row.task);
    CSortableTodoItemArray records = Records(rows);
    // The keys are filled in before Organize, while record i still belongs to row i. Afterwards
    // sub-tasks have left the array and the places no longer match.
    for (size_t i = 0; i < records.size(); ++i)
    {
      records[i]->m_PrimaryKey = c.primary;
      records[i]->m_SecondaryKey = c.secondary;
      // The key decides how the value is read, so Make gets the same key that the record carries:
      // under the custom key L"50" is a position, not a text.
      records[i]->m_PrimarySort = CTaskSortKey::Make(c.primary, c.rows[i].primary);
      records[i]->m_SecondarySort = CTaskSortKey::Make(c.secondary, c.rows[i].secondary);
      records[i]->m_ReversePrimary = c.reversePrimary;
      records[i]->m_ReverseSecondary = c.reverseSecondary;
      records[i]->m_EmptyAtTop = c.emptyAtTop;
    }
    CTaskTree::Organize(records, nullptr, nullptr);
    // Sort works on the tree Organize has built and orders siblings only. In the last case q (20)
    // comes before p (50), and below p the positions 10, 30 and 90 give z,y,x.
    CTaskTree::Sort(records);
    EXPECT_EQ(c.shape, Shape(records));
  }
}

// The list makes its records in the store's order and looks for the order
// that breaks ties only where there are some: a tie left unseen at any
// level would list those tasks in the store's order instead.
TEST_F(TaskTreeTest, TiesOnBothKeysAreFoundAtEveryLevelAndSortAgainByOrder)
{
  // Only siblings can tie. In the last case p and x both have priority 1, but x is a child of p,
  // so no tie is reported.
  const struct
  {
    const char* name;
    std::vector<std::string> records;
    std::vector<long> priorities;  // the primary key; the secondary ties
    std::string ties;
    std::string shape;  // once the tied records' orders are reversed
  } cases[] = {
      {"none", {"a", "b", "c"}, {1, 2, 3}, "", "a,b,c"},
      {"at the top", {"a", "b", "c", "d"}, {1, 2, 2, 3}, "b,c", "a,c,b,d"},
      {"among sub-tasks only", {"p", "x<p", "y<p", "q"}, {1, 2, 2, 3}, "x,y", "p(y,x),q"},
      {"a parent and its sub-task on two levels", {"p", "x<p"}, {1, 1}, "", "p(x)"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Tasks.clear();
    CSortableTodoItemArray records = Records(c.records);
    for (size_t i = 0; i < records.size(); ++i)
    {
      records[i]->m_PrimaryKey = TODO_SORT_PRIORITY;
      records[i]->m_PrimarySort = CTaskSortKey::FromNumber(c.priorities[i]);
      records[i]->m_SecondarySort = CTaskSortKey::FromText(L"same");
      // Starts with the listing order, so tied records first stand as they were listed.
      records[i]->m_Order = i;
    }
    CTaskTree::Organize(records, nullptr, nullptr);
    CTaskTree::Sort(records);
    // The result is one flat array of the same record pointers, whatever level they come from, so
    // a change made through it reaches the tree.
    const CSortableTodoItemArray tied = CTaskTree::Ties(records);
    EXPECT_EQ(c.ties, Shape(tied));
    // Reverses the order among tied records: b and c with 1 and 2 get 99 and 98, so c now comes
    // first. Records without a tie keep their numbers, which do not matter because their
    // priorities differ.
    for (SortableTodoItem* record : tied) record->m_Order = 100 - record->m_Order;
    // Picks up the changed orders at every level without a new Organize or Sort: b,c becomes c,b
    // at the top, and x,y becomes y,x below p.
    CTaskTree::SortTies(records);
    EXPECT_EQ(c.shape, Shape(records));
  }
}
