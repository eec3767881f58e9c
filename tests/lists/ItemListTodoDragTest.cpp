// Drag reordering in the task list: where a drop lands, what it writes to
// the calendar file, and the drags that change nothing.
#include "TodoListFixture.h"

namespace
{
using todo_test::CTaskCalendar;
using todo_test::CTaskStore;
using todo_test::CTodoListWindow;
using todo_test::Task;
using todo_test::Mouse;
using todo_test::Drag;
using todo_test::Rows;
using todo_test::TodoList;

// ---- Dragging ----

TEST_F(TodoList, DragRightMakesASubTaskThatHoldsAfterAReload)
{
  // The drag points in these tests count on rows 20 pixels high: Alpha covers y 0 to 20, Beta 20
  // to 40 and Gamma 40 to 60. So y 15 is the lower half of Alpha, which means a drop after it.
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
  // The new parent is read from the live component first and from the file's text after it, so a
  // change that stayed in memory would fail the second check.
  CUtil::GetProperty(Live(L"c@x"), ICAL_RELATEDTO_PROPERTY, parent);
  EXPECT_EQ(L"a@x", parent);
  const std::string text = file.Text();
  EXPECT_NE(std::string::npos, text.find("RELATED-TO:a@x")) << text;
  EXPECT_NE(std::string::npos, text.find("X-PLUMETRA-TASK-POSITION:")) << text;
  // The merge compares modification times as instants.
  const size_t modified = text.find("LAST-MODIFIED:");
  // The next line searches from this offset, so a missing property has to stop the test here.
  ASSERT_NE(std::string::npos, modified) << text;
  // The character before the line's CRLF is the last one of the value. A trailing Z is how
  // iCalendar marks a time as UTC.
  EXPECT_EQ('Z', text[text.find("\r\n", modified) - 1]) << text;

  window.Build();
  // A dot after "I:" stands for one level of nesting. Gamma now comes ahead of Beta because it
  // sits under Alpha.
  const Rows nested = {"I:Alpha", "I:.Gamma", "I:Beta"};
  EXPECT_EQ(nested, window.Rows());

  // Read afresh from the file, the order stands.
  m_Store.m_Store.Clear(wxString(), false);
  // With the fixture's store emptied, a second store reads the file the drag wrote. The nesting
  // can then come from RELATED-TO and the positions on disk, not from components left in memory.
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
  // The points follow the 20 pixel rows. In the first case y 22 is the upper half of B, so C lands
  // between A and B at (100 + 200) / 2 = 150. In the second, y 35 is the lower half of A, the last
  // row, and X gets 100 + 10 = 110. In the third, y 2 is the upper half of A, the first row, and Y
  // gets 100 - 10 = 90.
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
    // The cases reuse uids such as a@x, so the calendars and tasks of the previous case have to go
    // before the next ones are read.
    m_Calendars.clear();
    m_Store.m_Store.Clear(wxString(), false);
    Calendar(c.tasks);
    CTodoListWindow window;
    window.Build();
    EXPECT_EQ(EVENT_REDRAW_ALL, Drag(window, c.from, c.to));
    icalcomponent* moved = Live(c.moved);
    ASSERT_NE(nullptr, moved);
    EXPECT_EQ(c.position, CUtil::GetXProperty(moved, L"X-PLUMETRA-TASK-POSITION").utf8_string());
    // The previous task is the one the moved task now follows. At the top there is none, and Y,
    // which starts out with a@x there, must lose the property altogether rather than keep an empty
    // one.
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
  // Two CATEGORIES lines list Alpha twice, once under each header. Headers take a row of 20 pixels
  // too, so y 65 is the fourth row, Alpha under Home, and y 115 the lower half of Beta in the
  // sixth.
  CTaskCalendar& file = Calendar(Task("a@x", "Alpha", "CATEGORIES:Home\r\nCATEGORIES:Errand\r\n") +
                                 Task("b@x", "Beta", "CATEGORIES:Work\r\n"));
  Sorting(TODO_SORT_CATEGORY, TODO_SORT_CUSTOM);
  CTodoListWindow window;
  window.Build();
  ASSERT_EQ((Rows{"H:Errand", "I:Alpha", "H:Home", "I:Alpha", "H:Work", "I:Beta"}), window.Rows());
  // The Home listing of Alpha, dropped below Beta.
  EXPECT_EQ(EVENT_REDRAW_ALL, Drag(window, wxPoint(5, 65), wxPoint(5, 115)));
  wxArrayString categories;
  // libical keeps the position of this walk inside the component, so the loop relies on Live
  // returning the same component at each step.
  for (icalproperty* property = icalcomponent_get_first_property(Live(L"a@x"), ICAL_CATEGORIES_PROPERTY); property;
       property = icalcomponent_get_next_property(Live(L"a@x"), ICAL_CATEGORIES_PROPERTY))
    categories.Add(wxString::FromUTF8(icalproperty_get_categories(property)));
  // Only the category of the dragged listing is exchanged: Home gives way to Work, while Errand,
  // where Alpha is listed as well, stays. The comparison also fixes their order.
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
  // Taken before the drop, to show afterwards that the store still holds the same object and that
  // the move did not replace it with a copy.
  CalendarComponent* alpha = m_Store.m_Store.GetComponent(L"a@x");
  // The press at y 25 is on Alpha, below the home header. The release at y 75 is over the lower
  // half of Beta, the fourth row.
  EXPECT_EQ(EVENT_REDRAW_ALL, Drag(window, wxPoint(5, 25), wxPoint(5, 75)));
  EXPECT_EQ(std::string::npos, home.Text().find("UID:a@x")) << home.Text();
  EXPECT_NE(std::string::npos, work.Text().find("UID:a@x")) << work.Text();
  ASSERT_EQ(alpha, m_Store.m_Store.GetComponent(L"a@x"));
  // Exactly one handler may remain. A task still tied to both calendars would belong to the old
  // one as well as the new.
  ASSERT_EQ(1u, alpha->m_Handlers.GetCount());
  EXPECT_EQ(L"work", alpha->m_Handlers[0]->m_CalendarId);
}

TEST_F(TodoList, ADragNeedsCustomOrderATaskAndAFarEnoughMove)
{
  Calendar(Task("a@x", "Alpha", "CATEGORIES:Home\r\n") + Task("b@x", "Beta", "CATEGORIES:Home\r\n"));
  // Armed means the press was taken as the possible start of a drag, dragging that the move then
  // began one. Custom order has to be the primary key, or the secondary one below category; below
  // alphabetical it does not count. A header or the space under the rows arms the list but has no
  // task to drag, and a move of 5 pixels each way is too short where 25 down is enough.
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
  // No case releases the button, so nothing is dropped and the same two tasks serve the whole
  // table.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Sorting(c.primary, c.secondary);
    CTodoListWindow window;
    // Makes the list reach down to y 400. A press at y 300 is then inside the list though below
    // its rows, and one at y 900 is outside.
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
    // Escape gives this result even in the cases where the press was not armed, and it leaves both
    // flags cleared for whatever comes next.
    EXPECT_EQ(EVENT_REDRAW_CHANGED, window.m_List->OnKeyUp(escape));
    EXPECT_FALSE(window.m_List->m_Armed);
    EXPECT_FALSE(window.m_List->m_Dragging);
  }
  // Any key but Escape is left to others; 'A' stands for them here, on a list that was not even
  // built.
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
  // The text is compared once, at the end, so it covers the three drags together: one dropped on
  // itself, one cancelled and one cut off by a rebuild.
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
  // The button still comes up after Escape has ended the drag. That release must not be taken for
  // a drop.
  wxMouseEvent up = Mouse(wxEVT_LEFT_UP, wxPoint(5, 5));
  window.m_List->OnLeftUp(up);
  // A rebuild in the middle (a timer or a flush) ends the drag: the rows it
  // pointed at are gone.
  window.m_List->OnLeftDown(down);
  window.m_List->OnMouseMove(move);
  // The drag row has to be set before the rebuild, or finding it null afterwards would prove
  // nothing. The list is drawn in the middle of the drag for that.
  wxImage image(600, 800);
  image.InitAlpha();
  window.m_List->Draw(image, true);
  ASSERT_NE(nullptr, window.m_List->m_DragRow);
  window.Build();
  EXPECT_FALSE(window.m_List->m_Dragging);
  EXPECT_EQ(nullptr, window.m_List->m_DragRow);
  EXPECT_EQ(nullptr, window.m_List->m_DropRow);
  // The button is still down as far as the mouse knows, but without a new press further moves must
  // not start the drag again.
  window.m_List->OnMouseMove(move);
  EXPECT_FALSE(window.m_List->m_Dragging);
  window.m_List->OnLeftUp(up);
  EXPECT_EQ(before, file.Text());
}

TEST_F(TodoList, PositionsThatWouldOverflowLeaveTheOrderAlone)
{
  // The positions sit at the edges of a signed 64-bit integer, whose range is -9223372036854775808
  // to 9223372036854775807. Adding those of Alpha and Beta falls below it, and doubling Deep's
  // goes above it. Gamma's previous task, keep@x, is a uid no task here has, so any rewrite of it
  // would show.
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
  // The slice below starts two rows in, so the count is checked before it is taken.
  ASSERT_EQ(4u, rows.size());
  ASSERT_EQ((Rows{"I:Gamma", "I:.Deep"}), Rows(rows.begin() + 2, rows.end()));
  wxString previous;
  // Sets the drop state by hand, as if the marker stood after Deep at the top level. Deep is a
  // sub-task of Gamma, so at depth 0 the task to follow is Gamma and not Deep.
  window.m_List->m_DropAfter = true;
  window.m_List->m_DropDepth = 0;
  EXPECT_EQ(0, window.m_List->CalculateNewPosition(L"d@x", previous)) << "doubling the last position";
  EXPECT_EQ(L"c@x", previous) << "the top task above";
  // Gamma dropped between the two below zero: their sum does not fit.
  EXPECT_EQ(EVENT_REDRAW_ALL, Drag(window, wxPoint(5, 45), wxPoint(5, 22)));
  // The drop still asks for a full redraw, but neither the position nor the previous task is
  // touched when no new position can be worked out.
  icalcomponent* gamma = Live(L"c@x");
  EXPECT_EQ(L"5", CUtil::GetXProperty(gamma, L"X-PLUMETRA-TASK-POSITION"));
  EXPECT_EQ(L"keep@x", CUtil::GetXProperty(gamma, L"X-PLUMETRA-TASK-PREVIOUS"));
  // The line end belongs to the search, so that a longer number starting with 5 does not match.
  EXPECT_NE(std::string::npos, file.Text().find("X-PLUMETRA-TASK-POSITION:5\r\n"));
}

TEST_F(TodoList, CalendarsWithoutSubTasksKeepEveryDropOnTop)
{
  // Beta already has a parent in the file and is shown nested, although a calendar of this kind
  // takes no sub-tasks from a drop.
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
  // The same move, 40 pixels right over the lower half of Alpha, makes a sub-task in a local
  // calendar. Here the drop even removes the RELATED-TO that Beta came with.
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
  // Zed goes 20 pixels right over the lower half of Deep. Taking the parent of the row under the
  // mouse would give Middle; at depth 1 it is Top.
  EXPECT_EQ(EVENT_REDRAW_ALL, Drag(window, wxPoint(5, 65), wxPoint(25, 55)));
  wxString parent;
  CUtil::GetProperty(Live(L"z@x"), ICAL_RELATEDTO_PROPERTY, parent);
  EXPECT_EQ(L"t@x", parent);
  // A drop into its own sub-tree keeps the parent.
  // Placed before the row above the drop, which has no next sibling.
  window.Build();
  ASSERT_EQ((Rows{"I:Top", "I:.Zed", "I:.Middle", "I:..Deep"}), window.Rows());
  // Middle is released over the lower half of Deep, its own sub-task. Making Deep its parent would
  // close a loop in which each is below the other.
  EXPECT_EQ(EVENT_REDRAW_ALL, Drag(window, wxPoint(15, 45), wxPoint(55, 75)));
  CUtil::GetProperty(Live(L"m@x"), ICAL_RELATEDTO_PROPERTY, parent);
  EXPECT_EQ(L"t@x", parent);
}
}  // namespace
