// A long task list keeps row objects only near what it last drew: the rows
// far below still act as their tasks and lay out as made rows.
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "TodoListFixture.h"

namespace
{
using todo_test::CTodoListWindow;
using todo_test::Task;
using todo_test::Mouse;
using todo_test::Drag;
using todo_test::Rows;
using todo_test::TodoList;
using todo_test::RowTasks;
using todo_test::AllSlots;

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

// A window's rebuild takes its rows back from its last build, by task and
// kind, and keeps the rows far down as their models: after the store grew,
// with tasks listed under several categories and sub-tasks of sub-tasks,
// after it listed fewer and after it listed them by calendar, the rows are
// those of a new window built on the same store.
TEST_F(TodoList, ARebuildListsAsANewWindow)
{
  const auto tasks = [](const std::string& prefix, int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
    {
      const std::string uid = prefix + std::to_string(i) + "@x";
      const int day = 1 + i % 28;
      std::string extra = "DUE:202603" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "T090000\r\n";
      if (i % 3 == 0)
        extra += "CATEGORIES:Work\r\n";
      if (i % 5 == 1)
        extra += "CATEGORIES:Home\r\nCATEGORIES:Garden\r\n";
      if (i % 7 == 2)
        extra += "STATUS:COMPLETED\r\n";
      if (i % 4 == 3 && i > 4)
        extra += "RELATED-TO:" + prefix + std::to_string(i % 8 == 7 ? i - 4 : i - 1) + "@x\r\n";
      text += Task(uid, prefix + " task " + std::to_string(i), extra);
    }
    return text;
  };
  const struct
  {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"first build", [] {}},
      {"store grown", [&] { Calendar(tasks("b", 300), L"more"); }},
      {"completed tasks hidden", [&] { Setting(&CConfig::m_TodoListHideCompleted, true); }},
      {"listed by calendar", [&] { Sorting(TODO_SORT_CALENDAR, TODO_SORT_DUE_DATE); }},
  };
  Calendar(tasks("a", 40));
  Sorting(TODO_SORT_CATEGORY, TODO_SORT_DUE_DATE);
  CTodoListWindow kept;
  kept.m_List->m_RowsOnDemand = true;
  for (const auto& step : steps)
  {
    SCOPED_TRACE(step.name);
    step.change();
    kept.Build();
    CTodoListWindow fresh;
    fresh.m_List->m_RowsOnDemand = true;
    fresh.Build();
    ASSERT_GT(fresh.m_List->m_Groups.size(), 30u);
    EXPECT_EQ(fresh.Rows(), kept.Rows());
    EXPECT_EQ(RowTasks(*fresh.m_List), RowTasks(*kept.m_List));
  }
}
}  // namespace

namespace
{
// A font of other sizes than the block font it takes the place of.
class CTallFont : public skin_items_test::CBlockFont
{
 public:
  using CBlockFont::CBlockFont;
  wxSize CalculateTextSize(const wxString& text, AppearanceItem*) override
  {
    return wxSize(13 * static_cast<int>(text.length()), 31);
  }
  int GetHeight() override { return 31; }
};

// A kept window laid out again after its skin's font was replaced or its
// rows were cut to one line: the rows, made or kept as models, take the
// places and sizes a new window gives them, and none keeps what its looks
// measured before.
TEST_F(TodoList, ALayoutAfterTheFontOrTheWrappingChangedMatchesANewWindow)
{
  std::string tasks;
  for (int i = 0; i < 240; ++i)
  {
    std::string summary = "Task " + std::to_string(i);
    if (i % 9 == 4)
      summary += " whose summary is long enough to take two or three lines of the list in either font";
    std::string extra;
    if (i % 5 == 2)
      extra += "PRIORITY:1\r\n";
    if (i % 7 == 3)
      extra += "STATUS:COMPLETED\r\n";
    tasks += Task("t" + std::to_string(i) + "@x", summary, extra);
  }
  Calendar(tasks);
  Sorting(TODO_SORT_STATUS, TODO_SORT_ALPHABETICAL);
  Setting(&CConfig::m_ShowFullTodoSummary, true);
  bool tall = false;
  const struct
  {
    const char* name;
    std::function<void()> change;
  } steps[] = {
      {"first build", [] {}},
      {"a taller font", [&] { tall = true; }},
      {"one line each", [this] { Setting(&CConfig::m_ShowFullTodoSummary, false); }},
      {"the first font again", [&] { tall = false; }},
  };
  const auto wear = [&tall](CTodoListWindow& window) {
    if (tall)
      window.m_Skin.AddElement(new CTallFont(L"font"), true);
    else
      window.m_Skin.AddElement(new skin_items_test::CBlockFont(L"font"), true);
  };
  CTodoListWindow kept(AllSlots(), true);
  kept.m_List->m_RowsOnDemand = true;
  for (const auto& step : steps)
  {
    SCOPED_TRACE(step.name);
    step.change();
    wear(kept);
    kept.Build();
    CTodoListWindow fresh(AllSlots(), true);
    fresh.m_List->m_RowsOnDemand = true;
    wear(fresh);
    fresh.Build();
    CItemListTodo& list = *kept.m_List;
    ASSERT_EQ(fresh.m_List->m_Groups.size(), list.m_Groups.size());
    EXPECT_EQ(fresh.m_List->m_RowsHeight, list.m_RowsHeight);
    size_t models = 0;
    for (size_t i = 0; i < list.m_Groups.size(); ++i)
    {
      models += list.m_Groups[i] ? 0 : 1;
      EXPECT_EQ(fresh.m_List->RowRect(i), list.RowRect(i)) << i;
    }
    EXPECT_GT(models, 0u) << "rows far down are kept as models";
    EXPECT_EQ(fresh.Rows(), kept.Rows());
  }
}
}  // namespace
