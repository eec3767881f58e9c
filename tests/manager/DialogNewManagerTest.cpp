/*
 * Drives the manager window over a small calendar store and checks its rows, details line, enabled
 * commands and the settings it leaves behind. The fixture fixes the clock and fills the store with
 * three events and a task; a test usually sets the configuration, opens the window, then sends it
 * events or changes the store. ProcessEvent runs a handler on the spot, while queued events and
 * rows built later need PumpUntil to turn the event loop. The second fixture drops the limit for
 * building rows at once to zero, so that the states during a build can be checked too.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include "ManagerTestHosts.h"
#include "ResourceLoading.h"
#include "common/TestProgram.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "manager/ComponentListBox.h"
#include "manager/DialogNewManager.h"
#include "manager/ManagerIds.h"
#include "manager/ToolButton.h"
#include "model/CalendarManager.h"
#include "util/Clock.h"
#include "util/IcalHandles.h"
#include "util/Util.h"

namespace
{
using testing_seams::PumpUntil;

// Wraps the content lines in BEGIN and END of the given kind, each ended by CRLF as iCalendar text
// requires, and has libical parse the result. The returned handle owns the component.
IcalComponentPtr Item(const std::string& kind, const std::vector<std::string>& lines)
{
  std::string text = "BEGIN:" + kind + "\r\n";
  for (const std::string& line : lines)
    text += line + "\r\n";
  text += "END:" + kind + "\r\n";
  return IcalComponentPtr(icalcomponent_new_from_string(text.c_str()));
}

// A manager window over a store of its own, the clock on 10 June 2026.
struct ManagerWindow : testing::Test
{
  static void SetUpTestSuite() { ASSERT_TRUE(LoadStagedResource(L"newmanager.xrs")); }

  void SetUp() override
  {
    // Noon on 10 June puts Old, which ended in January, in the past, with Alpha on the 11th and
    // Beta on the 12th still ahead. The upcoming filter's result depends on this date.
    CClock::Set(wxDateTime(10, wxDateTime::Jun, 2026, 12, 0));
    // Beta goes in before Alpha, and Old last, so a list in start order cannot be mistaken for one
    // in order of insertion.
    Add("VEVENT", {"UID:b", "SUMMARY:Beta", "DTSTART:20260612T100000", "DTEND:20260612T110000"});
    Add("VEVENT", {"UID:a", "SUMMARY:Alpha", "DTSTART:20260611T100000", "DTEND:20260611T110000"});
    Add("VEVENT", {"UID:old", "SUMMARY:Old", "DTSTART:20260101T100000", "DTEND:20260101T110000"});
    // The task must stay out of the event list, which totals 3, and is the single row once the
    // tasks tab is chosen.
    Add("VTODO", {"UID:t", "SUMMARY:Task"});
    Flush();
  }

  void TearDown() override
  {
    // Null when no window was opened, or when the test closed it itself and cleared the pointer.
    if (m_Window)
      m_Window->Destroy();
    // The condition is never true, so this runs the event loop for the full time. wxWidgets puts
    // off deleting a destroyed top-level window, and it should go while the store and hosts it was
    // given still exist.
    PumpUntil(100, [] { return false; });
  }

  // Merges one item into the store. Tests call Flush() afterwards, once for a whole batch of
  // additions.
  void Add(const std::string& kind, const std::vector<std::string>& lines)
  {
    m_Store.AddComponent(Item(kind, lines), CHandlerArray(), CCalendarManager::MODE_MERGE);
  }
  void Flush()
  {
    bool allWritten = false;
    m_Store.FlushComponents(allWritten);
  }

  // Shows the window and lets its first events run before returning. Set the configuration a test
  // depends on before calling this. The fixture keeps the pointer for TearDown.
  CDialogNewManager* Open()
  {
    m_Window = new CDialogNewManager(ManagerContext{m_Program.Context(), m_Host, m_Files, L"Plumetra"});
    m_Window->Show();
    PumpUntil(200, [] { return false; });
    return m_Window;
  }

  wxString Details() const { return m_Window->m_DetailsText ? m_Window->m_DetailsText->GetLabel() : wxString(); }
  // The UIDs of the rows on display, from top to bottom. Rows hidden by a search are left out,
  // unlike in the list's GetRowCount().
  std::vector<std::string> Shown() const
  {
    std::vector<std::string> uids;
    for (size_t i = 0; i < m_Window->m_ListBox->GetItemCount(); ++i)
      uids.push_back(m_Window->m_ListBox->GetItemGuid(i).ToStdString());
    return uids;
  }

  testing_seams::TestProgram m_Program;
  // These references point into m_Program, which therefore has to be declared before them.
  CCalendarManager& m_Store = m_Program.store;
  CConfig& m_Settings = m_Program.settings;
  std::shared_ptr<manager_testing::CQuietManagerHost> m_Host = std::make_shared<manager_testing::CQuietManagerHost>();
  manager_testing::CQuietFilesHost m_Files;
  CDialogNewManager* m_Window = nullptr;
};

TEST_F(ManagerWindow, OpensWithTheEventsInStartOrderAndSelectionCommandsOff)
{
  // With this stored value the list takes in past events too, and the "show original" button is
  // the one toggled.
  m_Settings.m_ManagerActiveFilter.m_Value = 1014;
  Open();
  ASSERT_NE(nullptr, m_Window->m_ListBox);
  EXPECT_EQ(L"Manager .:. Plumetra", m_Window->GetTitle());
  EXPECT_EQ((std::vector<std::string>{"old", "a", "b"}), Shown());
  EXPECT_EQ(L"Total: 3 (Selected: 0)", Details());
  EXPECT_TRUE(m_Window->m_ShowOriginalButton->m_Toggled);
  EXPECT_FALSE(m_Window->m_ShowUpcomingButton->m_Toggled);
  EXPECT_FALSE(m_Window->m_EditButton->m_Enabled);
  EXPECT_TRUE(m_Window->m_NewButton->m_Enabled);
  EXPECT_EQ(L"Sort by start time", m_Window->m_SortButton->GetLabel());
  wxMenuBar* bar = m_Window->GetMenuBar();
  ASSERT_NE(nullptr, bar);
  EXPECT_FALSE(bar->FindItem(1007)->IsEnabled());
  EXPECT_TRUE(bar->FindItem(1010)->IsEnabled());
  EXPECT_NE(nullptr, m_Window->m_ShowDescriptionsItem);
  EXPECT_NE(nullptr, bar->FindItem(2004));
}

TEST_F(ManagerWindow, UpcomingModeLeavesOutThePast)
{
  m_Settings.m_ManagerActiveFilter.m_Value = 1016;
  Open();
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), Shown());
  EXPECT_TRUE(m_Window->m_ShowUpcomingButton->m_Toggled);
}

TEST_F(ManagerWindow, AStoredModeThatIsNoneListsNothing)
{
  // 7 matches none of the modes: the list stays empty and no mode button is toggled, rather than
  // falling back to a default.
  m_Settings.m_ManagerActiveFilter.m_Value = 7;
  Open();
  EXPECT_TRUE(Shown().empty());
  EXPECT_FALSE(m_Window->m_ShowOriginalButton->m_Toggled);
  EXPECT_FALSE(m_Window->m_ShowCurrentButton->m_Toggled);
  EXPECT_FALSE(m_Window->m_ShowUpcomingButton->m_Toggled);
}

TEST_F(ManagerWindow, AClickSelectsARowAndEnablesTheSelectionCommands)
{
  m_Settings.m_ManagerActiveFilter.m_Value = 1014;
  Open();
  // The simulator moves the real pointer and clicks whatever lies under it, so the window has to
  // be on top first.
  m_Window->Raise();
  PumpUntil(200, [] { return false; });
  CComponentListBox* list = m_Window->m_ListBox;
  // Row 1 is "a", as the start order is old, a, b. The click lands 20 pixels in from the row's
  // left edge, halfway down.
  const wxRect row = list->GetItemRect(1);
  wxUIActionSimulator mouse;
  mouse.MouseMove(list->ClientToScreen(wxPoint(row.x + 20, row.y + row.height / 2)));
  mouse.MouseClick();
  ASSERT_TRUE(PumpUntil(3000, [&] { return list->GetSelectedCount() == 1; }));
  // The details line and the command states may follow the selection by a turn of the loop.
  PumpUntil(100, [] { return false; });
  EXPECT_EQ(L"Total: 3 (Selected: 1)", Details());
  EXPECT_EQ(wxArrayString(1, L"a"), list->GetSelectedItemGuids());
  EXPECT_TRUE(m_Window->m_EditButton->m_Enabled);
  EXPECT_TRUE(m_Window->GetMenuBar()->FindItem(1006)->IsEnabled());
}

TEST_F(ManagerWindow, TheStoresChangeNoticeBringsANewRowAndKeepsTheSelection)
{
  m_Settings.m_ManagerActiveFilter.m_Value = 1014;
  Open();
  m_Window->m_ListBox->Select(2, true);  // "b"
  Add("VEVENT", {"UID:new", "SUMMARY:New", "DTSTART:20260615T100000"});
  Flush();
  // What the application's relay queues after every flush.
  wxCommandEvent notice(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_REFRESH_MANAGER);
  // Queued, not processed here: the new row can appear only once PumpUntil runs the loop.
  m_Window->GetEventHandler()->AddPendingEvent(notice);
  ASSERT_TRUE(PumpUntil(2000, [&] { return m_Window->m_ListBox->GetItemCount() == 4; }));
  EXPECT_EQ((std::vector<std::string>{"old", "a", "b", "new"}), Shown());
  // The selection is compared by UID, so it has to stay with "b" whatever index the rebuilt list
  // gives it.
  EXPECT_EQ(wxArrayString(1, L"b"), m_Window->m_ListBox->GetSelectedItemGuids());
  EXPECT_EQ(L"Total: 4 (Selected: 1)", Details());
}

// Regression: an item deleted outside the manager stayed listed and
// selected, and Delete asked about it again, then deleted nothing.
TEST_F(ManagerWindow, AnItemDeletedElsewhereLeavesTheListAndNoCommandAsksAboutIt)
{
  m_Settings.m_ManagerActiveFilter.m_Value = 1014;
  m_Settings.m_ShowDeleteConfirmations.m_Value = true;
  Open();
  m_Window->m_ListBox->Select(1, true);  // "a"
  m_Store.DeleteComponent(L"a", nullptr, true, false);
  // In the same turn, before the list hears of it.
  wxCommandEvent remove(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_MANAGER_DELETE);
  // Handled synchronously, while the list may still hold "a" as selected. No question may be
  // shown, although confirmations are switched on.
  m_Window->GetEventHandler()->ProcessEvent(remove);
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
  // The test sends no refresh notice here; the deletion alone has to bring the list from 3 rows to
  // 2.
  ASSERT_TRUE(PumpUntil(2000, [&] { return m_Window->m_ListBox->GetItemCount() == 2; }));
  EXPECT_EQ((std::vector<std::string>{"old", "b"}), Shown());
  EXPECT_EQ(L"Total: 2 (Selected: 0)", Details());
  EXPECT_FALSE(m_Window->m_DeleteButton->m_Enabled);
}

// An item taken out and put back under its UID in one turn, as a calendar
// that replaces its items does, keeps its row.
TEST_F(ManagerWindow, AnItemPutBackUnderItsUidKeepsItsRow)
{
  m_Settings.m_ManagerActiveFilter.m_Value = 1014;
  Open();
  m_Store.DeleteComponent(L"a", nullptr, true, false);
  // "b" is not put back, so its row going shows that the list has handled the changes. Without it
  // the count would be 3 before and after, and there would be nothing to wait for.
  m_Store.DeleteComponent(L"b", nullptr, true, false);
  Add("VEVENT", {"UID:a", "SUMMARY:Alpha", "DTSTART:20260611T100000", "DTEND:20260611T110000"});
  Flush();
  ASSERT_TRUE(PumpUntil(2000, [&] { return m_Window->m_ListBox->GetItemCount() == 2; }));
  EXPECT_EQ((std::vector<std::string>{"old", "a"}), Shown());
}

// The window over a store too large to build its rows at once: they come
// after the window, built beside the event loop.
struct ManagerWindowRowsBuiltLater : ManagerWindow
{
  void SetUp() override
  {
    ManagerWindow::SetUp();
    // With a limit of 0 even this store's three events are built later. The limit is static and
    // outlives the fixture, so TearDown has to restore it.
    CDialogNewManager::c_RowsBuiltAtOnce = 0;
  }
  void TearDown() override
  {
    CDialogNewManager::c_RowsBuiltAtOnce = m_AtOnce;
    ManagerWindow::TearDown();
  }
  // Waits for the build to end and tells whether it did in time. Needs an open window.
  bool Built() { return PumpUntil(5000, [&] { return !m_Window->m_ListBox->IsBuilding(); }); }

  // Read when the fixture is constructed, before SetUp lowers the limit.
  const size_t m_AtOnce = CDialogNewManager::c_RowsBuiltAtOnce;
};

TEST_F(ManagerWindowRowsBuiltLater, ASearchAndASortChosenBeforeTheRowsComeApplyToThem)
{
  m_Settings.m_ManagerActiveFilter.m_Value = 1014;
  m_Settings.m_ManagerEventSortColumn.m_Value = MANAGER_SORT_START;
  // Not Open(), whose pumping could let the build finish before the search and sort are chosen.
  m_Window = new CDialogNewManager(ManagerContext{m_Program.Context(), m_Host, m_Files, L"Plumetra"});
  m_Window->Show();
  ASSERT_TRUE(m_Window->m_ListBox->IsBuilding());
  EXPECT_TRUE(Shown().empty());
  m_Window->m_SearchText->SetValue(L"a");  // Alpha and Beta, not Old
  // A sort command's id is the first sort id plus the column's number.
  wxCommandEvent summary(wxEVT_MENU, manager_ids::ID_SORT_FIRST + MANAGER_SORT_SUMMARY);
  m_Window->GetEventHandler()->ProcessEvent(summary);
  wxCommandEvent reverse(wxEVT_MENU, manager_ids::ID_SORT_REVERSE);
  m_Window->GetEventHandler()->ProcessEvent(reverse);
  ASSERT_TRUE(Built());
  // By summary Alpha comes before Beta; reversed, that gives b, a.
  EXPECT_EQ((std::vector<std::string>{"b", "a"}), Shown());
  // The search hides Old but keeps its row: 3 rows are held, while the details line counts the 2
  // shown.
  EXPECT_EQ(3u, m_Window->m_ListBox->GetRowCount());
  EXPECT_EQ(L"Total: 2 (Selected: 0)", Details());
}

TEST_F(ManagerWindowRowsBuiltLater, TheRowsShownStayUntilTheStoresChangeIsBuiltAndTheSelectionFollows)
{
  m_Settings.m_ManagerActiveFilter.m_Value = 1014;
  Open();
  ASSERT_TRUE(Built());
  ASSERT_EQ((std::vector<std::string>{"old", "a", "b"}), Shown());
  m_Window->m_ListBox->Select(2, true);  // "b"
  Add("VEVENT", {"UID:new", "SUMMARY:New", "DTSTART:20260615T100000"});
  Flush();
  wxCommandEvent notice(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_REFRESH_MANAGER);
  // Processed directly, so the build has started but no loop has run to finish it when the next
  // checks look.
  m_Window->GetEventHandler()->ProcessEvent(notice);
  ASSERT_TRUE(m_Window->m_ListBox->IsBuilding());
  // No empty list in between.
  EXPECT_EQ((std::vector<std::string>{"old", "a", "b"}), Shown());
  ASSERT_TRUE(Built());
  EXPECT_EQ((std::vector<std::string>{"old", "a", "b", "new"}), Shown());
  EXPECT_EQ(wxArrayString(1, L"b"), m_Window->m_ListBox->GetSelectedItemGuids());
  EXPECT_EQ(L"Total: 4 (Selected: 1)", Details());
}

// Regression: at 100,000 items the deleted row stayed listed and selected
// until the rows were built anew, and a second Delete meanwhile asked
// about it again.
TEST_F(ManagerWindowRowsBuiltLater, ADeletedRowLeavesAtOnceAndIsNotAskedAboutAgain)
{
  m_Settings.m_ManagerActiveFilter.m_Value = 1014;
  m_Settings.m_ShowDeleteConfirmations.m_Value = true;
  Open();
  ASSERT_TRUE(Built());
  m_Window->m_ListBox->Select(1, true);  // "a"
  // The answer has to be ready before the command runs, because the confirmation is asked inside
  // ProcessEvent.
  testing_seams::PrepareAnswer(wxID_YES);
  wxCommandEvent remove(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_MANAGER_DELETE);
  m_Window->GetEventHandler()->ProcessEvent(remove);
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(nullptr, m_Store.GetComponent(L"a"));
  ASSERT_TRUE(m_Window->m_ListBox->IsBuilding());
  // The row is already gone although the rebuild is still running.
  EXPECT_EQ((std::vector<std::string>{"old", "b"}), Shown());
  EXPECT_EQ(L"Total: 2 (Selected: 0)", Details());
  EXPECT_FALSE(m_Window->m_DeleteButton->m_Enabled);
  // Nothing is selected any more, so the second command adds no message and the count stays at 1.
  m_Window->GetEventHandler()->ProcessEvent(remove);
  EXPECT_EQ(1u, testing_seams::ShownMessages().size());
  ASSERT_TRUE(Built());
  // The finished build must not bring the deleted row back.
  EXPECT_EQ((std::vector<std::string>{"old", "b"}), Shown());
}

// Regression: while a large store's rows were built the window said
// "Total: 0 (Selected: 0)", as if the calendar were empty.
TEST_F(ManagerWindowRowsBuiltLater, TheDetailsLineSaysTheRowsAreComingUntilTheyCome)
{
  m_Settings.m_ManagerActiveFilter.m_Value = 1014;
  m_Window = new CDialogNewManager(ManagerContext{m_Program.Context(), m_Host, m_Files, L"Plumetra"});
  m_Window->Show();
  ASSERT_TRUE(m_Window->m_ListBox->IsBuilding());
  EXPECT_EQ(L"Loading items...", Details());
  ASSERT_TRUE(Built());
  EXPECT_EQ(L"Total: 3 (Selected: 0)", Details());
  // Changing tabs starts another build, so the loading text has to return before the single task
  // is counted.
  wxCommandEvent tasks(wxEVT_BUTTON, manager_ids::ID_TAB_TASKS);
  m_Window->GetEventHandler()->ProcessEvent(tasks);
  ASSERT_TRUE(m_Window->m_ListBox->IsBuilding());
  EXPECT_EQ(L"Loading items...", Details());
  ASSERT_TRUE(Built());
  EXPECT_EQ(L"Total: 1 (Selected: 0)", Details());
}

TEST_F(ManagerWindow, ClosingKeepsTheDescriptionsSwitch)
{
  m_Settings.m_ManagerShowDescriptions.m_Value = true;
  Open();
  ASSERT_NE(nullptr, m_Window->m_ShowDescriptionsItem);
  EXPECT_TRUE(m_Window->m_ShowDescriptionsItem->IsChecked());
  m_Window->m_ShowDescriptionsItem->Check(false);
  m_Window->Close();
  // Closing lets the window destroy itself; clearing the pointer keeps TearDown from destroying it
  // again.
  m_Window = nullptr;
  EXPECT_FALSE(m_Settings.m_ManagerShowDescriptions.m_Value);
}

// Regression: at its first opening the window was 800 px wide, the tool
// buttons took it all and the search field shrank to its rounded ends.
TEST_F(ManagerWindow, AFirstOpeningLeavesTheSearchFieldRoomToTypeIn)
{
  Open();
  ASSERT_NE(nullptr, m_Window->m_SearchText);
  EXPECT_GE(m_Window->m_SearchText->GetSize().x, 100);
  const wxRect window = m_Window->GetClientRect();
  // The field's position goes through screen coordinates into the window's own, the system
  // GetClientRect uses, so the check holds even if the field sits inside a nested panel.
  const wxRect field(m_Window->ScreenToClient(m_Window->m_SearchText->GetScreenPosition()),
                     m_Window->m_SearchText->GetSize());
  EXPECT_TRUE(window.Contains(field)) << field.x << "+" << field.width << " in " << window.width;
}
}  // namespace
