// The task list over local calendar files on a pinned clock: its skin keys
// and words, row kinds and their variants, what the settings hide and add,
// progress bars and the timer.
#include "TodoListFixture.h"
#include "common/TestViews.h"

namespace
{
using todo_test::CTodoListWindow;
using todo_test::Task;
using todo_test::AllSlots;
using todo_test::Rows;
using todo_test::TodoList;

// ---- Keys and words ----

TEST_F(TodoList, SkinKeysReachTheirSlotsAndTheListBase)
{
  // Each slot gets a template here, so every prefix below has a row kind to land on.
  CTodoListWindow window(AllSlots());
  CItemListTodo& list = *window.m_List;
  // The count is readable before any build has run; it has to be a number in text form even then,
  // not an empty string.
  EXPECT_EQ(L"0", list.Get(L"count")) << "before the first build";

  // The key is written as "Empty.Text" and read back as "empty.text", which pins that key lookup
  // ignores case.
  list.Set(L"Empty.Text", L"Nothing to do");
  EXPECT_EQ(L"Nothing to do", list.m_EmptyText);
  EXPECT_EQ(L"Nothing to do", list.Get(L"empty.text"));
  // The one look is the one the window already gave the empty row. A second would mean that
  // "empty.text" was also passed on to the appearances as if it were a look's key.
  EXPECT_EQ(1u, list.m_Appearances.GetAppearances(CItemListTodo::ROW_EMPTY).GetCount())
      << "the text is no appearance key of the empty row";

  // The slots from 6 on are four apart because each of those kinds has a plain template followed
  // by three variants. A prefix without a variant name addresses the plain one, so "overdueitem."
  // is 10 and not 11 to 13. Mixed and upper case prefixes are in the table to cover the case rule
  // too.
  const struct
  {
    const wchar_t* prefix;
    unsigned long slot;
  } prefixes[] = {{L"header.", 1},          {L"item.", 2},          {L"EMPTY.", 0},
                  {L"duetodayitem.", 6},    {L"overdueitem.", 10},  {L"completeditem.", 14},
                  {L"cancelleditem.", 18},  {L"lowpriorityitem.", 22}, {L"mediumpriorityitem.", 26},
                  {L"HighPriorityItem.", 30}};
  // The value is checked twice: through the list's own getter and directly in the slot. A setter
  // and getter that agreed on a wrong slot would pass the first check alone.
  for (const auto& p : prefixes)
  {
    SCOPED_TRACE(wxString(p.prefix).utf8_string());
    const wxString key = wxString(p.prefix) + L"color";
    list.Set(key, L"1,2,3");
    EXPECT_EQ(L"1,2,3", list.Get(key));
    EXPECT_EQ(L"1,2,3", list.m_Appearances.Get(p.slot, L"color"));
  }

  // Text that is no number gives an indent of 0 instead of keeping the 15 set before it, and a
  // negative number is kept as it is, not clamped.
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
  // With no bar to receive it, "progressbar.x1" must not lose its prefix and move the list itself
  // to 33.
  EXPECT_NE(L"33", list.Get(L"x1"));
  auto bar = std::make_unique<CItemImage>(&window.m_Skin, window.m_Window.get());
  // The list takes ownership of the bar, so a plain pointer is kept to look at it afterwards. It
  // stays valid as long as the list keeps this image.
  CItemImage* image = bar.get();
  list.SetProgressImage(std::move(bar));
  list.Set(L"progressbar.align", L"CENTER");
  EXPECT_EQ(ALIGN_CENTER, image->m_Align);
  EXPECT_EQ(image->Get(L"align"), list.Get(L"ProgressBar.align"));

  // A copy has its own bar.
  std::unique_ptr<CItem> copy = list.Duplicate();
  auto* copied = static_cast<CItemListTodo*>(copy.get());
  ASSERT_TRUE(copied->m_ProgressImage);
  // Both halves matter: another object, so that two lists never share or free one image, but with
  // the alignment already set on the first.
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
  // Zero is no priority, 5 alone is medium, larger numbers are low and smaller ones high. The -2
  // shows that a negative number falls in with the high ones and not with "None".
  const struct
  {
    int priority;
    const wchar_t* word;
  } priorities[] = {{0, L"None"}, {5, L"Medium"}, {9, L"Low"}, {6, L"Low"}, {3, L"High"}, {1, L"High"}, {-2, L"High"}};
  for (const auto& c : priorities)
    EXPECT_EQ(c.word, CItemListTodo::GetPriorityText(c.priority)) << c.priority;
  // A status that tasks do not use, such as tentative, gives an empty text, and so does 0, so a
  // caller can show the result without checking the status first.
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
  // This has to be stored before ShowTodayOnly runs. The call fills in only what the window has no
  // value for, so completed tasks stay visible while the two settings left alone here turn true.
  Setting(&CConfig::m_TodoListHideCompleted, false);
  CTodoListWindow window;
  window.m_List->ShowTodayOnly();
  CConfig& config = *CConfig::Current();
  EXPECT_FALSE(config.m_TodoListHideCompleted.Get(L"Items", L"Todo List"));
  EXPECT_TRUE(config.m_TodoListHideCanceled.Get(L"Items", L"Todo List"));
  EXPECT_TRUE(config.m_TodoListHideComing.Get(L"Items", L"Todo List"));
  // The hiding is stored for one window, so a second list elsewhere must still show its coming
  // tasks.
  EXPECT_FALSE(config.m_TodoListHideComing.Get(L"Items", L"Other Window"));
}

// ---- Row kinds ----

TEST_F(TodoList, EachTaskGetsTheFirstKindItsSkinOffers)
{
  // With due times on, rows with a due date would end in "[Due ...]" and no longer match the bare
  // "Task" expected below.
  Setting(&CConfig::m_TodoListShowDueTime, false);
  // Only the empty row, the header and the plain item: with these slots every special kind has to
  // fall back to "I".
  const std::vector<unsigned long> plain = {0, 1, 2};
  const std::vector<unsigned long> kinds = {0, 1, 2, 6, 10, 14, 18, 22, 26, 30};
  // The cases pin an order of precedence: completed and cancelled first, then overdue, then
  // priority, then due today, then the plain item. A kind without a template is passed over and
  // the search goes on, so a completed task with priority 1 and no slot 14 becomes "P" through
  // slot 30. The pinned day is 17 February 2026, which makes a due time on the 16th overdue and
  // 18:00 on the 17th due today.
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
    // Every case reuses the UID t@x, so the calendar and the store are emptied first; the single
    // row expected then comes from this case's task alone.
    m_Calendars.clear();
    m_Store.m_Store.Clear(wxString(), false);
    Calendar(Task("t@x", "Task", c.lines));
    CTodoListWindow window(c.slots);
    // Slot 6 gets a template but no appearance is added for it. Such a template counts as not
    // offered, and the task takes the plain item instead of an invisible row.
    if (!c.dueTodayLook)
      window.m_List->SetGroupItem(CItemListTodo::ROW_DUE_TODAY,
                                  std::make_unique<CItemGroupItem>(&window.m_Skin, window.m_Window.get(), 6));
    window.Build();
    EXPECT_EQ(Rows{std::string(c.kind) + ":Task"}, window.Rows());
  }
}

TEST_F(TodoList, SubTasksHangUnderTheirParentsAndCollapse)
{
  // "Child b" comes before "Child a" in the file, so the expected order can only come from
  // sorting. The grandchild names a child as its parent, which gives a second level.
  Calendar(Task("p@x", "Parent") + Task("c2@x", "Child b", "RELATED-TO:p@x\r\n") +
           Task("c1@x", "Child a", "RELATED-TO:p@x\r\n") + Task("g@x", "Grandchild", "RELATED-TO:c1@x\r\n") +
           Task("lone@x", "Lone"));
  {
    CTodoListWindow window(AllSlots());
    window.Build();
    // "Lone" has no sub-tasks: the variant comes from the model alone.
    EXPECT_EQ((Rows{"In:Lone", "Ie:Parent", "Ie:.Child a", "In:..Grandchild", "In:.Child b"}), window.Rows());
    // Only top-level tasks are counted: "Lone" and "Parent" make 2, although five rows are shown.
    EXPECT_EQ(L"2", window.m_List->Get(L"count"));
  }
  // The collapsed state is kept by the host under the task's UID, not in the list, so it applies
  // to a window made after it was set.
  m_Host.m_States.m_TaskStates[L"c1@x"] = true;
  {
    CTodoListWindow window(AllSlots());
    window.Build();
    // In the row texts "n" stands for no sub-tasks, "e" for expanded and "c" for collapsed, with
    // one dot per level. "Child a" turns from "e" to "c" and its grandchild loses its row, while
    // its sibling is untouched.
    EXPECT_EQ((Rows{"In:Lone", "Ie:Parent", "Ic:.Child a", "In:.Child b"}), window.Rows());
  }
  {
    // Without variant templates the plain one stands in.
    CTodoListWindow window;
    // The state set above still holds: the grandchild stays hidden even though no collapsed
    // template exists to show why.
    window.Build();
    EXPECT_EQ((Rows{"I:Lone", "I:Parent", "I:.Child a", "I:.Child b"}), window.Rows());
  }
}

// A record may be held by no top-level record at all; the list still owns it.
TEST_F(TodoList, ParentLoopsAndMissingParentsAreLeftOut)
{
  // Four ways to have no path from the top: a task that is its own parent, two that name each
  // other, one below such a pair, and one whose parent does not exist. Only "Fine" can be reached.
  Calendar(Task("self@x", "Self", "RELATED-TO:self@x\r\n") + Task("a@x", "Loop a", "RELATED-TO:b@x\r\n") +
           Task("b@x", "Loop b", "RELATED-TO:a@x\r\n") + Task("c@x", "Under loop", "RELATED-TO:a@x\r\n") +
           Task("orphan@x", "Orphan", "RELATED-TO:gone@x\r\n") + Task("ok@x", "Fine"));
  CTodoListWindow window;
  window.Build();
  EXPECT_EQ(Rows{"I:Fine"}, window.Rows());
  // The second build has to drop the records of the first, including those that no top-level
  // record leads to, and come to the same rows.
  window.Build();
  EXPECT_EQ(Rows{"I:Fine"}, window.Rows());
  // The count follows the tasks that can be reached, not the six in the store.
  EXPECT_EQ(L"1", window.m_List->Get(L"count"));

  // Listed once per category, a self-parent hangs under its other listing:
  // neither is on top, and nothing loops.
  m_Calendars.clear();
  m_Store.m_Store.Clear(wxString(), false);
  Calendar(Task("self@x", "Self", "RELATED-TO:self@x\r\nCATEGORIES:Home\r\nCATEGORIES:Work\r\n") +
           Task("ok@x", "Fine"));
  // Sorting by category is what makes one task with two categories yield two listings; under
  // another key this case would not arise.
  Sorting(TODO_SORT_CATEGORY);
  window.Build();
  // Neither "Home" nor "Work" gets a header, because a header needs a top-level task below it.
  EXPECT_EQ((Rows{"H:No category", "I:Fine"}), window.Rows());
}

// ---- What is listed and how ----

TEST_F(TodoList, HidingAndComingDaysFilterTasks)
{
  // Keeps "Due in four" free of a due date suffix, so that the rows differ only by what the
  // filters drop.
  Setting(&CConfig::m_TodoListShowDueTime, false);
  // Parent and child differ in status both ways: an open child below a completed parent, and a
  // completed child below an open one. The start at midnight on the 20th sits right on the edge of
  // the three-day window.
  Calendar(Task("done@x", "Done parent", "STATUS:COMPLETED\r\n") +
           Task("dc@x", "Child of done", "RELATED-TO:done@x\r\n") + Task("open@x", "Open parent") +
           Task("oc@x", "Done child", "RELATED-TO:open@x\r\nSTATUS:COMPLETED\r\n") +
           Task("x@x", "Dropped", "STATUS:CANCELLED\r\n") +
           Task("later@x", "Later today", "DTSTART:20260217T200000\r\n") +
           Task("two@x", "In two days", "DTSTART:20260219T120000\r\n") +
           Task("three@x", "In three days", "DTSTART:20260220T000000\r\n") +
           Task("due@x", "Due in four", "DUE:20260221T120000\r\n"));
  // A limit of 0 coming days means no limit, as the first case shows. A limit of 3 covers the
  // 17th, 18th and 19th, so a start at 00:00 on the 20th is already out. "Due in four" has no
  // start date: hiding upcoming tasks leaves it in, but the day limit drops it for its due date on
  // the 21st.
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
    // All four settings are written for every case, so none carries over from the case before, and
    // before the build, which reads them.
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
  // The parts come in a fixed order: time, summary, location, calendar, due date. A part the task
  // lacks leaves no empty brackets behind. The time appears only when sorting by due date, and the
  // due suffix holds the date alone, so 09:15 never shows up there.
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
  // Neither task is an ordinary open one: the first can be hidden by a setting, the second needs a
  // template of its own kind or the plain one.
  Calendar(Task("a@x", "Done", "STATUS:COMPLETED\r\n") + Task("b@x", "Urgent", "PRIORITY:1\r\n"));
  Setting(&CConfig::m_TodoListHideCompleted, true);
  {
    // The urgent task finds no template: nothing is shown.
    CTodoListWindow window({0, 1});
    window.Build();
    EXPECT_EQ(Rows{"E:No tasks"}, window.Rows());
    // The status follows the rows, not the store: two tasks exist, but the window still learns
    // that there is nothing to show.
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
  // The same situation as in the first block, now with the text switched off, so the list ends up
  // with no row at all.
  Setting(&CConfig::m_ShowEmptyListText, false);
  Setting(&CConfig::m_TodoListHideCompleted, true);
  CTodoListWindow window({0, 1});
  window.Build();
  EXPECT_EQ(Rows{}, window.Rows());
}

TEST_F(TodoList, ProgressBarsFillTheirShare)
{
  // The percentage counts only for a task in process: 50 fills 300 of 600 pixels and 150 is capped
  // at 600. A completed task is full even at 20 percent, and one that needs action stays empty
  // even at 70.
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
  // The second pass repeats every case without a bar, where no red may appear whatever the
  // percentage.
  for (bool withBar : {true, false})
  {
    for (const auto& c : cases)
    {
      SCOPED_TRACE(std::string(c.name) + (withBar ? "" : " without a bar"));
      m_Calendars.clear();
      m_Store.m_Store.Clear(wxString(), false);
      Calendar(Task("t@x", "T", c.lines));
      // Slot 14 gives the completed case a row of its own kind, so the bar is checked there as
      // well.
      CTodoListWindow window({0, 1, 2, 14});
      window.m_Skin.Add<skin_items_test::CFramesBitmap>(
          L"bar", std::vector<wxImage>{skin_items_test::Solid(4, 4, *wxRED)}, true);
      if (withBar)
      {
        auto bar = std::make_unique<CItemImage>(&window.m_Skin, window.m_Window.get());
        bar->m_Element = L"bar";
        // With the second corner measured from the bottom right, all four zeros span the whole
        // row, and the red image is stretched over it. The filled share is therefore taken from
        // the full 600 pixels.
        for (const auto& key : {std::make_pair(L"x1", L"0"), std::make_pair(L"y1", L"0"),
                                std::make_pair(L"x2", L"0"), std::make_pair(L"y2", L"0"),
                                std::make_pair(L"origin2", L"BOTTOM-RIGHT"), std::make_pair(L"scaling", L"STRETCH"),
                                std::make_pair(L"minsizefromimage", L"0")})
          bar->Set(key.first, key.second);
        window.m_List->SetProgressImage(std::move(bar));
      }
      window.Build();
      // With exactly one row, the line of pixels read below can only belong to this task.
      ASSERT_EQ(1u, window.m_List->m_Groups.size());
      // A new wxImage is black, so pixels that nothing was drawn on are not counted as red.
      wxImage image(600, 800);
      image.InitAlpha();
      window.m_List->Draw(image, true);
      // The text block is white and 10 pixels wide; the bar red under it.
      int red = 0;
      // White has full red as well, so green is checked too; otherwise the text block would count
      // as part of the bar.
      for (int x = 0; x < 600; ++x)
        if (image.GetRed(x, 10) == 255 && image.GetGreen(x, 10) == 0)
          ++red;
      // The text covers the first 10 pixels of a filled bar: 300 filled leaves 290 red, and 600
      // leaves 590. An empty bar has nothing to cover, so nothing is subtracted from 0.
      EXPECT_EQ(withBar ? c.filled - (c.filled ? 10 : 0) : 0, red);
    }
  }
}

// ---- Timer ----

TEST_F(TodoList, TimerRedrawsOnceWhenATaskBecomesOverdue)
{
  // One task is due at 10:45:00 and one at 10:46:30, on either side of the first clock step to
  // 10:46:00. The completed one was due at 10:00 and must never cause a redraw.
  Calendar(Task("a@x", "Soon", "DUE:20260217T104500\r\n") + Task("b@x", "Later", "DUE:20260217T104630\r\n") +
           Task("c@x", "Done", "DUE:20260217T100000\r\nSTATUS:COMPLETED\r\n"));
  CTodoListWindow window;
  window.Build();
  // No open task has passed its due time yet, so the timer leaves the window alone.
  EXPECT_EQ(EVENT_NOT_HANDLED, window.m_List->OnTimer());
  wxDateTime now = testing_seams::DefaultNow();
  now.SetHour(10).SetMinute(46).SetSecond(0);
  CClock::Set(now);
  EXPECT_EQ(EVENT_REDRAW_ALL, window.m_List->OnTimer());
  // It is 10:46:40 and "Later" has been overdue for ten seconds, but the last redraw was only 40
  // seconds ago.
  CClock::Set(now + wxTimeSpan::Seconds(40));
  EXPECT_EQ(EVENT_NOT_HANDLED, window.m_List->OnTimer()) << "within a minute of the last redraw";
  // At 10:47:01 the minute since the redraw at 10:46:00 is over, and the redraw held back before
  // now comes through.
  CClock::Set(now + wxTimeSpan::Seconds(61));
  EXPECT_EQ(EVENT_REDRAW_ALL, window.m_List->OnTimer());
  // Rebuilt, the overdue tasks are marked and wait no longer.
  window.Build();
  // This is 139 seconds after the last redraw, so the one-minute pause cannot be what keeps the
  // timer quiet; only the rebuild can.
  CClock::Set(now + wxTimeSpan::Seconds(200));
  EXPECT_EQ(EVENT_NOT_HANDLED, window.m_List->OnTimer());
}
}  // namespace
