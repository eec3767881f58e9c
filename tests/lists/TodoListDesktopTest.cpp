// The task list in a shown window on a private X server, driven from
// outside with xdotool: a drag that starts on a task row is the task's, not
// the window's; a drag let go outside the window still ends, and writes
// nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TodoTestSupport.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "util/Clock.h"
#include "windows/PrivateDesktop.h"

namespace
{
using todo_test::CTaskCalendar;
using todo_test::CTaskStore;
using todo_test::CTodoHost;
using todo_test::Task;

class TodoListDesktop : public desktop_test::BareDesktop
{
 protected:
  void SetUp() override
  {
    desktop_test::BareDesktop::SetUp();
    testing_seams::Reset();
  }
  void TearDown() override
  {
    m_Window.reset();
    desktop_test::BareDesktop::TearDown();
    CClock::Set(testing_seams::DefaultNow());
  }

  // The window "Todo List" at (300, 300), 200 x 100, with the task list in
  // it from its top-left corner, shown; the rows stand 20 pixels apart.
  CItemListTodo* ShowList()
  {
    m_Skin.Add<skin_items_test::CBlockFont>(L"font");
    m_Window = std::make_unique<CWindowContainer>(L"Todo List", &m_Skin, testing_seams::Views());
    auto list = std::make_unique<CItemListTodo>(&m_Skin, m_Window.get());
    CItemListTodo* tasks = list.get();
    for (const wchar_t* key : {L"x1", L"y1"})
      list->Set(key, L"0");
    list->Set(L"x2", L"200");
    for (unsigned long slot : {0ul, 1ul, 2ul})
    {
      list->SetGroupItem(slot, std::make_unique<CItemGroupItem>(&m_Skin, m_Window.get(), slot));
      auto* look = new AppearanceItem();
      look->element = L"font";
      look->align = ALIGN_TOP_LEFT;
      list->m_Appearances.AddAppearanceItem(slot, look);
    }
    m_Window->AddItem(std::move(list));
    m_Window->m_SkinSize = wxSize(200, 100);
    m_Window->m_MinSize = m_Window->m_MaxSize = wxSize(-1, -1);
    m_Window->Create();
    m_Window->Initialize(false);
    m_Window->Move(wxPoint(300, 300), false);
    m_Window->ShowWindow(false);
    EXPECT_TRUE(desktop_test::PumpUntil([&] { return Desktop().Mapped("Todo List"); }));
    return tasks;
  }
  static void Sorting(eTodoListSorting primary)
  {
    CConfig::Current()->m_TodoListSorting.Set(L"Items", L"Todo List", static_cast<int>(primary));
  }

  CTaskStore m_Store;
  CTodoHost m_Host;
  skin_items_test::CItemsSkin m_Skin;
  std::unique_ptr<CWindowContainer> m_Window;
};

TEST_F(TodoListDesktop, ADragFromATaskRowMovesTheTaskAndNeverTheWindow)
{
  // A press on a task row of a list not in custom order fell through to the
  // window, which then followed the pointer away.
  const struct
  {
    const char* what;
    eTodoListSorting sorting;
    int pressY;            // in the window; Alpha's row is at 0, Beta's at 20
    bool betaFirst;        // the drop put Beta before Alpha
  } cases[] = {
      {"custom order: Beta dropped above Alpha", TODO_SORT_CUSTOM, 25, true},
      {"alphabetical: a task row holds the window still", TODO_SORT_ALPHABETICAL, 25, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    m_Window.reset();
    CTaskCalendar file(m_Store.m_Store, L"local",
                       Task("a@x", "Alpha", "X-PLUMETRA-TASK-POSITION:100\r\n") +
                           Task("b@x", "Beta", "X-PLUMETRA-TASK-POSITION:200\r\n"));
    const std::string before = file.Text();
    Sorting(c.sorting);
    CItemListTodo* tasks = ShowList();
    ASSERT_EQ(2u, tasks->m_Groups.size());

    const std::string x = " 305 ";
    Xdotool("mousemove" + x + std::to_string(300 + c.pressY) + " mousedown 1");
    for (int dy : {-8, -16, -22})
      Xdotool("mousemove" + x + std::to_string(300 + c.pressY + dy));
    EXPECT_FALSE(m_Window->m_Dragging) << "the window took the press for a move";
    Xdotool("mouseup 1");
    desktop_test::Pump(50);

    EXPECT_EQ(wxPoint(300, 300), m_Window->m_Position);
    EXPECT_FALSE(m_Window->m_Impl.HasCapture());
    if (c.betaFirst)
    {
      EXPECT_LT(tasks->GetItemPosition(L"b@x"), tasks->GetItemPosition(L"a@x"));
      EXPECT_NE(before, file.Text()) << "the new order is written";
    }
    else
    {
      EXPECT_EQ(before, file.Text());
    }
    m_Window.reset();
    m_Store.m_Store.Clear(wxString(), false);
  }
}

TEST_F(TodoListDesktop, AReleaseOutsideTheWindowEndsTheDrag)
{
  CTaskCalendar file(m_Store.m_Store, L"local",
                     Task("a@x", "Alpha", "X-PLUMETRA-TASK-POSITION:100\r\n") +
                         Task("b@x", "Beta", "X-PLUMETRA-TASK-POSITION:200\r\n"));
  const std::string before = file.Text();
  Sorting(TODO_SORT_CUSTOM);
  CItemListTodo* tasks = ShowList();
  ASSERT_EQ(2u, tasks->m_Groups.size());

  // Beta taken, moved up over Alpha, then far above the window and let go.
  Xdotool("mousemove 305 325 mousedown 1");
  EXPECT_TRUE(tasks->m_Armed);
  Xdotool("mousemove 305 310");
  Xdotool("mousemove 305 304");
  EXPECT_TRUE(tasks->m_Dragging);
  Xdotool("mousemove 305 200");
  Xdotool("mouseup 1");
  EXPECT_FALSE(tasks->m_Dragging);
  EXPECT_FALSE(tasks->m_Armed);
  EXPECT_FALSE(m_Window->m_Impl.HasCapture());
  EXPECT_EQ(before, file.Text()) << "no drop place outside the list";
}
}  // namespace
