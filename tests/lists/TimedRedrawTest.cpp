// The redraw of every window that a list asks for when time passes one of
// its rows (an event ends): run by the application as the program runs it,
// it lays out again only the windows whose layout no longer holds and only
// draws the others, while a change of the store lays out again the windows
// that show what it changed.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "TodoTestSupport.h"
#include "common/StoreWindows.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "model/CalendarManager.h"
#include "shell/CalendarRelay.h"
#include "shell/Plumetra.h"
#include "windows/skinset/SkinData.h"
#include "util/Clock.h"
#include "windows/WindowManager.h"

namespace
{
using list_test::CEventListWindow;
using list_test::CLocalCalendar;
using list_test::Event;
using todo_test::CTodoListWindow;
using todo_test::Task;

// Today is Tuesday 17 February 2026, 10:30 (the tests' clock): the stand-up
// ends at 10:45, the task is due on Friday.
const std::string c_Calendar =
    Event("standup@x", "Standup", "DTSTART:20260217T100000\r\nDTEND:20260217T104500\r\n") +
    Event("review@x", "Review", "DTSTART:20260217T140000\r\nDTEND:20260217T150000\r\n") +
    Event("spare@x", "Spare", "DTSTART:20260219T090000\r\nDTEND:20260219T100000\r\n") +
    Task("report@x", "Report", "DUE:20260220T120000\r\n");

// The application with a store, an event list window and a task list
// window, both shown, and the store's notices reaching the redraws.
class TimedRedraw : public testing::Test
{
 protected:
  void SetUp() override
  {
    testing_seams::Reset();
    m_App = std::make_unique<test_app::CStoreWindows>(c_Calendar);
    CConfig& config = *wxGetApp().m_Config;
    config.m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_NATIVE);
    // An ended event leaves the list instead of changing its look.
    config.m_EventListHidePastEvents.Set(L"Items", L"Event List", true);
    m_Events = std::make_unique<CEventListWindow>();
    m_Tasks = std::make_unique<CTodoListWindow>();
    m_App->Show(m_Events->m_Window, m_Tasks->m_Window);
  }
  void TearDown() override
  {
    // Nothing queued may outlive the windows it draws.
    testing_seams::RunQueuedWork();
    m_App.reset();
  }

  static CWindowContainer& Window(size_t index) { return *wxGetApp().m_Session->Skins().windows[index]; }
  static skin_items_test::CCompositeWindow& TaskWindow()
  {
    return static_cast<skin_items_test::CCompositeWindow&>(Window(1));
  }
  // The event list's tick, as its window's paint timer gives it, and what
  // it queued.
  static void TickEventList()
  {
    wxTimerEvent tick(Window(0).m_PaintTimer);
    Window(0).OnPaintTimer(tick);
    testing_seams::RunQueuedWork();
  }
  bool Lists(const std::string& summary) const
  {
    for (const std::string& row : m_Events->Rows())
      if (row.find(summary) != std::string::npos)
        return true;
    return false;
  }

  std::unique_ptr<test_app::CStoreWindows> m_App;
  std::unique_ptr<CEventListWindow> m_Events;  // their windows go to the skin set
  std::unique_ptr<CTodoListWindow> m_Tasks;
};

TEST_F(TimedRedraw, AnEndedEventRebuildsItsListOnlyAndAStoreChangeRebuildsTheListsThatShowIt)
{
  CPlumetra& app = wxGetApp();
  app.RedrawAll(true, false);
  ASSERT_TRUE(Lists("Standup"));
  ASSERT_NE(nullptr, m_Tasks->Row(L"Report"));
  const int eventBuilds = m_Events->m_List->m_Builds;
  const int taskBuilds = m_Tasks->m_List->m_Builds;
  const int taskDraws = TaskWindow().m_Shown;

  CClock::Set(wxDateTime(17, wxDateTime::Feb, 2026, 10, 46, 0));
  TickEventList();
  EXPECT_EQ(eventBuilds + 1, m_Events->m_List->m_Builds);
  EXPECT_FALSE(Lists("Standup")) << "the ended event is gone";
  EXPECT_TRUE(Lists("Review"));
  EXPECT_EQ(taskBuilds, m_Tasks->m_List->m_Builds) << "nothing the task list reads changed";
  EXPECT_EQ(taskDraws + 1, TaskWindow().m_Shown) << "but it is drawn with the others";

  // A deletion goes live at once and tells the windows that show it.
  app.m_CalendarManager->DeleteComponent(L"review@x", nullptr, true, true);
  testing_seams::RunQueuedWork();
  EXPECT_EQ(eventBuilds + 2, m_Events->m_List->m_Builds);
  EXPECT_EQ(taskBuilds, m_Tasks->m_List->m_Builds) << "it lists no events";
  EXPECT_FALSE(Lists("Review"));
  app.m_CalendarManager->DeleteComponent(L"report@x", nullptr, true, true);
  testing_seams::RunQueuedWork();
  EXPECT_EQ(eventBuilds + 2, m_Events->m_List->m_Builds) << "it lists no tasks";
  EXPECT_EQ(taskBuilds + 1, m_Tasks->m_List->m_Builds);
  EXPECT_EQ(nullptr, m_Tasks->Row(L"Report"));
}

TEST_F(TimedRedraw, WhatElseMovedSinceTheLastLayoutLaysTheOtherWindowsOutToo)
{
  CPlumetra& app = wxGetApp();
  const struct
  {
    const char* what;
    std::function<void()> also;  // before the list's tick
    bool tasksRebuilt;
  } cases[] = {
      {"only time passed", [] {}, false},
      {"a task list setting changed",
       [&] { app.m_Config->m_TodoListShowLocation.Set(L"Items", L"Todo List", true); }, true},
      // Last: they delete an event and the task.
      {"an event the task list does not show deleted in the same turn",
       [&] { app.m_CalendarManager->DeleteComponent(L"spare@x", nullptr, true, true); }, false},
      {"a task deleted in the same turn",
       [&] { app.m_CalendarManager->DeleteComponent(L"report@x", nullptr, true, true); }, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    CClock::Set(testing_seams::DefaultNow());
    app.RedrawAll(true, false);
    ASSERT_TRUE(Lists("Standup"));
    m_Events->m_List->m_LastRedraw = wxDateTime();  // no redraw loop across the rows
    const int taskBuilds = m_Tasks->m_List->m_Builds;

    CClock::Set(wxDateTime(17, wxDateTime::Feb, 2026, 10, 46, 0));
    c.also();
    TickEventList();
    EXPECT_FALSE(Lists("Standup"));
    EXPECT_EQ(c.tasksRebuilt ? taskBuilds + 1 : taskBuilds, m_Tasks->m_List->m_Builds);
  }
}

// A deletion frees the event's record at once, while the redraw it asks
// for waits for the event loop: input that comes first must meet rows laid
// out from the store, not rows that still point at the freed record.
TEST_F(TimedRedraw, InputAfterAStoreChangeMeetsWindowsLaidOutAgain)
{
  CPlumetra& app = wxGetApp();
  app.RedrawAll(true, false);
  ASSERT_TRUE(Lists("Review"));
  const int eventBuilds = m_Events->m_List->m_Builds;
  const int taskBuilds = m_Tasks->m_List->m_Builds;
  const auto moveOver = [](CWindowContainer& window) {
    wxMouseEvent move(wxEVT_MOTION);
    move.SetPosition(wxPoint(5, 5));
    window.OnMouseMove(move);
  };

  moveOver(Window(0));
  EXPECT_EQ(eventBuilds, m_Events->m_List->m_Builds) << "nothing changed: input lays nothing out";

  app.m_CalendarManager->DeleteComponent(L"review@x", nullptr, true, true);
  moveOver(Window(0));
  EXPECT_EQ(eventBuilds + 1, m_Events->m_List->m_Builds);
  EXPECT_EQ(taskBuilds + 1, m_Tasks->m_List->m_Builds) << "every window may hold the record";
  EXPECT_FALSE(Lists("Review"));
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(eventBuilds + 1, m_Events->m_List->m_Builds) << "the queued redraw was served by then";

  // Time passing frees nothing: the list's own redraw keeps its turn.
  CClock::Set(wxDateTime(17, wxDateTime::Feb, 2026, 10, 46, 0));
  wxTimerEvent tick(Window(0).m_PaintTimer);
  Window(0).OnPaintTimer(tick);
  moveOver(Window(1));
  EXPECT_TRUE(Lists("Standup")) << "laid out by the queued redraw, not by the input";
  wxTheApp->ProcessPendingEvents();
  EXPECT_FALSE(Lists("Standup"));
}

// Through a minute in which the list has asked for a redraw of all windows
// already: the rows the second change brings wait for the minute's end.
template <class Window>
void TickThroughAHeldMinute(Window& window)
{
  CItemList& list = *window.m_List;
  const auto at = [](int minute, int second) {
    CClock::Set(wxDateTime(17, wxDateTime::Feb, 2026, 10, minute, second));
  };
  window.Build();
  at(45, 1);
  ASSERT_EQ(EVENT_REDRAW_ALL, list.OnTimer());
  window.Build();
  for (int second = 31; second < 60; ++second)
  {
    at(45, second);
    EXPECT_EQ(EVENT_NOT_HANDLED, list.OnTimer());
  }
  at(46, 1);
  EXPECT_EQ(EVENT_NOT_HANDLED, list.OnTimer()) << "a minute to the second is still held";
  // A held timer walked every row each second, at 100,000 items some
  // 20,000 tasks, to come to the same answer.
  EXPECT_EQ(1, testing_seams::CountLogLines(L"Redraw loop detected"));
  at(46, 2);
  EXPECT_EQ(EVENT_REDRAW_ALL, list.OnTimer());
}

// First ends (or falls due) at 10:45, Second half a minute later.
TEST(HeldListTimer, LooksAtNoRowUntilTheMinuteIsOver)
{
  {
    SCOPED_TRACE("events");
    testing_seams::Reset();
    CLog::c_Mask |= CLog::LOG_DEBUG;
    todo_test::CTaskStore store;
    todo_test::CTodoHost host;
    CLocalCalendar calendar(store.m_Store, L"local",
                            Event("first@x", "First", "DTSTART:20260217T100000\r\nDTEND:20260217T104500\r\n") +
                                Event("second@x", "Second", "DTSTART:20260217T100000\r\nDTEND:20260217T104530\r\n"));
    CEventListWindow window;
    TickThroughAHeldMinute(window);
  }
  {
    SCOPED_TRACE("tasks");
    testing_seams::Reset();
    CLog::c_Mask |= CLog::LOG_DEBUG;
    todo_test::CTaskStore store;
    todo_test::CTodoHost host;
    todo_test::CTaskCalendar calendar(
        store.m_Store, L"local",
        Task("first@x", "First", "DUE:20260217T104500\r\n") + Task("second@x", "Second", "DUE:20260217T104530\r\n"));
    CTodoListWindow window;
    TickThroughAHeldMinute(window);
  }
  CClock::Set(testing_seams::DefaultNow());
}

// Time passes while a list is built. A task falling due meanwhile is told
// overdue, or watched so that its row turns at the next tick; never
// neither, which left it drawn as not due until some other change. The
// clock moves on two seconds at each read; the task falls due between two
// reads, one odd second after another, so that one of them meets every gap
// between the build's reads.
TEST(TaskListBuild, ATaskFallingDueDuringTheBuildIsToldOverdueOrWatched)
{
  for (int second = 1; second < 60; second += 2)
  {
    SCOPED_TRACE(second);
    testing_seams::Reset();
    todo_test::CTaskStore store;
    todo_test::CTodoHost host;
    const wxDateTime due(17, wxDateTime::Feb, 2026, 10, 45, second);
    todo_test::CTaskCalendar calendar(
        store.m_Store, L"local", Task("report@x", "Report", due.Format(L"DUE:%Y%m%dT%H%M%S\r\n").utf8_string()));
    CTodoListWindow window({CItemListTodo::ROW_EMPTY, CItemListTodo::ROW_HEADER, CItemListTodo::ROW_ITEM,
                            CItemListTodo::ROW_OVERDUE});
    CClock::Set(wxDateTime(17, wxDateTime::Feb, 2026, 10, 45, 0));
    CClock::StepEachRead(wxTimeSpan::Seconds(2));
    window.Build();
    CClock::Set(testing_seams::DefaultNow());
    const CItemGroupItem* row = window.Row(L"Report");
    ASSERT_NE(nullptr, row);
    if (todo_test::SlotName(row->m_Kind) == "O")
      continue;
    const wxDateTime watched = window.m_List->NextTimedChange();
    ASSERT_TRUE(watched.IsValid()) << "drawn as not due and not watched";
    EXPECT_FALSE(due < watched) << "watched from after its due time";
  }
}
}  // namespace
