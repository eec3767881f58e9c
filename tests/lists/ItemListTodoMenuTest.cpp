// The task list's double-click and its menu: the entries a task, its tree
// and its calendar offer, and the sort submenus.
#include <memory>
#include <ostream>

#include <wx/menu.h>

#include "TodoListFixture.h"

namespace
{
using todo_test::CTodoListWindow;
using todo_test::Task;
using todo_test::Mouse;
using todo_test::Rows;
using todo_test::TodoList;

// ---- Double-click and menu ----

TEST_F(TodoList, DoubleClickOpensTheTaskOrANewOneOfTheGroup)
{
  // The category header takes the first 20 pixels and Alpha the next 20, which the heights clicked
  // below rely on.
  Calendar(Task("a@x", "Alpha", "CATEGORIES:Home\r\n"));
  Sorting(TODO_SORT_CATEGORY);
  CTodoListWindow window;
  window.Build();
  ASSERT_EQ((Rows{"H:Home", "I:Alpha"}), window.Rows());
  // The order of the clicks is the order of the recorded requests: the task at y 25, the Home
  // header at y 5 and the empty space at y 300.
  for (int y : {25, 5, 300})
  {
    wxMouseEvent click = Mouse(wxEVT_LEFT_DCLICK, wxPoint(3, y));
    // The list reports the click as not handled even though it has asked the host to open a task.
    EXPECT_EQ(EVENT_NOT_HANDLED, window.m_List->OnLeftDoubleClick(click));
  }
  ASSERT_EQ(3u, m_Host.m_Tasks.size());
  // An existing task is passed as the store's own component, without a group value or window key.
  EXPECT_EQ(m_Store.m_Store.GetComponent(L"a@x"), m_Host.m_Tasks[0].component);
  EXPECT_FALSE(m_Host.m_Tasks[0].hasValue);
  EXPECT_EQ(L"", m_Host.m_Tasks[0].windowKey);
  // A null component asks for a new task. From a header it comes with the sort key and the value
  // of the group, so that the new task can start out in Home.
  EXPECT_EQ(nullptr, m_Host.m_Tasks[1].component);
  EXPECT_EQ(TODO_SORT_CATEGORY, m_Host.m_Tasks[1].sorting);
  ASSERT_TRUE(m_Host.m_Tasks[1].hasValue);
  EXPECT_EQ(L"Home", m_Host.m_Tasks[1].value.GetString());
  EXPECT_EQ(L"Items::Todo List", m_Host.m_Tasks[1].windowKey);
  // Empty space belongs to no group, so there is no value to pass on, but the window is still
  // named.
  EXPECT_EQ(nullptr, m_Host.m_Tasks[2].component);
  EXPECT_FALSE(m_Host.m_Tasks[2].hasValue);
  EXPECT_EQ(L"Items::Todo List", m_Host.m_Tasks[2].windowKey);
}

// What a menu shows for one id, in a form that a single EXPECT_EQ can compare and print.
struct MenuState
{
  bool present, enabled, checked;
  bool operator==(const MenuState& other) const
  {
    // Two absent entries are equal whatever their flags say; the flags count only when both are
    // present.
    return present == other.present && (!present || (enabled == other.enabled && checked == other.checked));
  }
};
// Lets a failed comparison print the state in words, such as "enabled checked", instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const MenuState& state)
{
  return out << (state.present ? "" : "absent ") << (state.enabled ? "enabled" : "disabled")
             << (state.checked ? " checked" : "");
}

MenuState Entry(wxMenu* menu, int id)
{
  // wxMenu looks through submenus as well, so entries of the status and sort submenus are found
  // from the top menu.
  wxMenuItem* item = menu->FindItem(id);
  if (!item)
    return {false, false, false};
  // An item that cannot be checked counts as unchecked, and the check state is not asked of it.
  return {true, item->IsEnabled(), item->IsCheckable() && item->IsChecked()};
}

const MenuState c_Absent{false, false, false};
const MenuState c_On{true, true, false};
const MenuState c_Off{true, false, false};
const MenuState c_Checked{true, true, true};

TEST_F(TodoList, MenuOverATaskOffersItsTreeAndStatus)
{
  // The two recurring tasks differ in their due dates, which lie on either side of the fixture's
  // current time. Shop is overdue too, but it does not recur.
  Calendar(Task("p@x", "Parent", "STATUS:NEEDS-ACTION\r\n") + Task("c@x", "Child", "RELATED-TO:p@x\r\n") +
           Task("w@x", "Working", "STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:45\r\n") +
           Task("r@x", "Recurring past", "DUE:20260216T090000\r\nRRULE:FREQ=WEEKLY\r\n") +
           Task("f@x", "Recurring future", "DUE:20260218T090000\r\nRRULE:FREQ=WEEKLY\r\n") +
           Task("s@x", "Shop", "DUE:20260216T090000\r\nSTATUS:COMPLETED\r\n"));
  Setting(&CConfig::m_TodoListHideCanceled, true);
  Setting(&CConfig::m_TodoListShowDueTime, false);
  // True means collapsed, which is why Child is missing from the rows below.
  m_Host.m_States.m_TaskStates[L"p@x"] = true;
  CTodoListWindow window;
  window.Build();
  ASSERT_EQ((Rows{"I:Parent", "I:Recurring future", "I:Recurring past", "I:Shop", "I:Working"}), window.Rows());
  // Opens the menu at the top left of the row's text and takes ownership of it, so that it is
  // freed at the end of the caller's scope.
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
    // A task with sub-tasks gets both entries, and the one that matches its present state is
    // disabled. Parent is collapsed, so it can be expanded.
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_EXPAND));
    EXPECT_EQ(c_Off, Entry(menu.get(), CItemListTodo::ID_COLLAPSE));
    EXPECT_EQ(c_Checked, Entry(menu.get(), CItemListTodo::ID_STATUS_NEEDS_ACTION));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_NEW_SUBTASK));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_EDIT_TASK));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_DELETE_TASK));
    EXPECT_EQ(c_Absent, Entry(menu.get(), CItemListTodo::ID_STATUS_COMPLETED_TO_NOW));
    EXPECT_EQ((MenuState{true, true, true}), Entry(menu.get(), CItemListTodo::ID_HIDE_CANCELED));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_HIDE_COMPLETED));
    // Opening the menu also records what it was opened on: the task, the window and the sort key,
    // which is alphabetical as this test sets none.
    ASSERT_EQ(1u, m_Host.m_Context.m_MenuComponents.GetCount());
    EXPECT_EQ(L"p@x", m_Host.m_Context.m_MenuComponents[0]);
    EXPECT_EQ(L"Items::Todo List", m_Host.m_Context.m_MenuWindowKey);
    EXPECT_EQ(L"Todo List", m_Host.m_Context.m_MenuWindow);
    EXPECT_EQ(TODO_SORT_ALPHABETICAL, m_Host.m_Context.m_MenuSorting);
  }
  {
    auto menu = open(L"Working");
    // Without sub-tasks both entries are left out rather than disabled.
    EXPECT_EQ(c_Absent, Entry(menu.get(), CItemListTodo::ID_EXPAND));
    EXPECT_EQ(c_Absent, Entry(menu.get(), CItemListTodo::ID_COLLAPSE));
    // The progress entries go in steps of ten percent from the base id, and a value between two
    // steps counts as the lower one: 45 checks entry 4, for 40%, and not entry 5. Entry 10 is
    // 100%.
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
  // The temporary menu lives until the end of the statement, long enough for Entry to read it. The
  // order of these two lines matters: the future task is the last one whose menu was opened, and
  // the check on empty space below expects it.
  EXPECT_EQ(c_On, Entry(open(L"Recurring past").get(), CItemListTodo::ID_STATUS_COMPLETED_TO_NOW));
  EXPECT_EQ(c_Absent, Entry(open(L"Recurring future").get(), CItemListTodo::ID_STATUS_COMPLETED_TO_NOW));
  {
    // Empty space: the task of the last menu stays selected.
    wxString title;
    std::unique_ptr<wxMenu> menu(window.m_List->GetContextMenu(wxPoint(5, 500), title));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_NEW_TASK));
    EXPECT_EQ(c_Absent, Entry(menu.get(), CItemListTodo::ID_NEW_SUBTASK));
    // Entries for a single task stay in the menu but are disabled here, while the sub-task and
    // status entries are gone.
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
  // Both tasks are 30% done, so any difference between the two menus comes from the kind of
  // calendar.
  Calendar(Task("a@x", "Milk", "STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:30\r\n"), L"milk", L"Remember The Milk");
  Calendar(Task("b@x", "Toodle", "STATUS:IN-PROCESS\r\nPERCENT-COMPLETE:30\r\n"), L"toodle", L"Toodledo");
  CTodoListWindow window;
  window.Build();
  ASSERT_EQ((Rows{"I:Milk", "I:Toodle"}), window.Rows());
  wxString title;
  std::unique_ptr<wxMenu> milk(window.m_List->GetContextMenu(wxPoint(5, 5), title));
  EXPECT_EQ(c_Absent, Entry(milk.get(), CItemListTodo::ID_NEW_SUBTASK));
  // This calendar takes no sub-tasks but does keep percentages, so 30% checks the third step.
  EXPECT_EQ(c_Checked, Entry(milk.get(), CItemListTodo::ID_STATUS_IN_PROGRESS + 3));
  std::unique_ptr<wxMenu> toodle(window.m_List->GetContextMenu(wxPoint(5, 25), title));
  EXPECT_EQ(c_On, Entry(toodle.get(), CItemListTodo::ID_NEW_SUBTASK));
  // Here it is the other way round: sub-tasks are offered, but there is one entry for being in
  // progress, checked whatever the percentage, and no steps after it.
  EXPECT_EQ(c_Checked, Entry(toodle.get(), CItemListTodo::ID_STATUS_IN_PROGRESS));
  EXPECT_EQ(c_Absent, Entry(toodle.get(), CItemListTodo::ID_STATUS_IN_PROGRESS + 1));
}

TEST_F(TodoList, SortSubmenusFollowTheKeys)
{
  // A secondary key equal to the primary would sort nothing, so category twice checks alphabetical
  // instead and disables category. Under custom or alphabetical order no secondary key applies:
  // the submenu is disabled throughout with nothing checked, though the settings still hold one.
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
  // Built once, before the settings change. The menus below must therefore follow the settings at
  // the time they are opened, not those of the last build.
  CTodoListWindow window;
  window.Build();
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Sorting(c.primary, c.secondary);
    Setting(&CConfig::m_TodoListEmptyAtTop, true);
    wxString title;
    std::unique_ptr<wxMenu> menu(window.m_List->GetContextMenu(wxPoint(5, 500), title));
    // Entry ids are the base id plus the sort key, so the loop walks both submenus side by side,
    // up to the custom key.
    for (int key = 0; key <= TODO_SORT_CUSTOM; ++key)
    {
      SCOPED_TRACE(key);
      const MenuState primary = Entry(menu.get(), CItemListTodo::ID_SORT_PRIMARY + key);
      EXPECT_EQ(key == c.primary ? c_Checked : c_On, primary);
      const bool disabled = c.secondaryDisabled < 0 || key == c.secondaryDisabled;
      EXPECT_EQ((MenuState{true, !disabled, key == c.secondaryChecked}),
                Entry(menu.get(), CItemListTodo::ID_SORT_SECONDARY + key));
    }
    // The setting switched on above shows as checked; reversing the secondary order was left alone
    // and shows as a plain entry.
    EXPECT_EQ(c_Checked, Entry(menu.get(), CItemListTodo::ID_EMPTY_AT_TOP));
    EXPECT_EQ(c_On, Entry(menu.get(), CItemListTodo::ID_REVERSE_SECONDARY));
    EXPECT_EQ(static_cast<int>(c.primary), m_Host.m_Context.m_MenuSorting);
  }
}
}  // namespace
