// The control window's menu commands: editors opened with the menu context,
// the displayed month and the schedules moved, list switches and sort
// orders, calendars and windows switched, task status commands written back
// to the calendar files, alarms snoozed and dismissed, script items, and the
// skin settings a confirmed settings window hands back.
#include <stdlib.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <lua.hpp>
#include <wx/app.h>
#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/fs_arc.h>
#include <wx/xrc/xmlres.h>

#include "common/BareSkin.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "control/ControlHost.h"
#include "control/ControlWindow.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "manager/ComponentListBox.h"
#include "manager/DialogNewManager.h"
#include "model/AlarmManager.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/TaskManager.h"
#include "options/DialogOptions.h"
#include "options/DialogSkinSettings.h"
#include "options/OptionsProgram.h"
#include "shell/HostBridge.h"
#include "shell/Plumetra.h"
#include "windows/skinset/SkinData.h"
#include "util/AppPaths.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/CustomEvent.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowHost.h"

#include "CommandsFixture.h"


// A new item's editor takes the window key once, so an editor opened
// afterwards from elsewhere gets no window's calendar filter.
TEST_F(Commands, EditorsOpenWithTheMenuContext)
{
  // The rows look up their expected components in the store, so the items must be loaded before
  // the first command runs.
  AddCalendar(L"Home", std::string(c_Meeting) + c_Chores);
  const wxDateTime day(12, wxDateTime::May, 2026);
  struct Row
  {
    const char* name;
    int id;
    const char* clicked;  // "" for none
    bool task;
    const char* component;  // expected; "" for a new item
    bool hasDate;
    // The window key the editor must receive. An empty one means the command must leave the menu's
    // key where it is, which the last check of the loop tests.
    const char* key;
    // Compared for task editors only; the -1 of the event rows is not read by a check.
    int sorting;
    const char* parent;
  };
  // Command 200 takes entry 0 of the clicked items and opens the editor that fits its kind. 205
  // asks for entry 5 of a menu with one item and must end as a new event instead of reading past
  // the list. An identifier the store no longer holds ends the same way: no component, the menu's
  // day, and the window key handed over.
  const Row rows[] = {
      {"new event", 102, "", false, "", true, "Clear::Month", -1, ""},
      {"new task", 105, "", true, "", false, "Clear::Month", 2, ""},
      {"new sub-task", 125, "chores", true, "", false, "Clear::Month", 2, "chores"},
      {"edit task", 106, "chores", true, "chores", false, "", 0, ""},
      {"edit task, none clicked", 106, "", true, "", false, "Clear::Month", 0, ""},
      {"edit event", 118, "meeting", false, "meeting", true, "", -1, ""},
      {"edit event that went away", 118, "gone", false, "", true, "Clear::Month", -1, ""},
      {"edit number 0, a task", 200, "chores", true, "chores", false, "", 0, ""},
      {"edit number 0, an event", 200, "meeting", false, "meeting", true, "", -1, ""},
      {"edit past the list", 205, "meeting", false, "", true, "", -1, ""}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Editors.m_Calls.clear();
    // An empty list stands for a click that hit no item, as the rows for new items and for the
    // edit with none clicked need it.
    Menu(*row.clicked ? Uids({row.clicked}) : wxArrayString(), day);
    // Set again for each row, because a command that hands the key to its editor leaves it empty
    // and the next row would start without one.
    m_Window->m_MenuWindowKey = L"Clear::Month";
    m_Window->m_MenuSorting = TODO_SORT_DUE_DATE;
    Run(row.id);
    ASSERT_EQ(1u, m_Editors.m_Calls.size());
    const EditorCall& call = m_Editors.m_Calls[0];
    EXPECT_EQ(row.task, call.task);
    // Pointers are compared, so an edit must pass on the very component the store lookup returns
    // and not a copy with the same content.
    EXPECT_EQ(*row.component ? Item(row.component) : nullptr, call.component);
    EXPECT_EQ(row.hasDate, call.hasDate);
    if (row.hasDate)
    {
      EXPECT_EQ(day, call.date);
    }
    EXPECT_EQ(wxString(row.key), call.windowKey);
    if (row.task)
    {
      EXPECT_EQ(row.sorting, call.sorting);
      EXPECT_EQ(wxString(row.parent), call.parent);
      // The value follows the sorting: the new task and the new sub-task carry due-date sorting
      // and so a value. The edit with none clicked also has no component, yet it expects sorting 0
      // and no value.
      EXPECT_EQ(row.sorting == TODO_SORT_DUE_DATE, call.hasValue) << "only a new task takes the group's value";
    }
    EXPECT_EQ(*row.key ? wxString() : wxString(L"Clear::Month"), m_Window->m_MenuWindowKey)
        << "only an editor that took the key empties it";
  }
}

// Commands 131 and 132 step from the displayed month, 133 and 134 from the displayed year. The
// others start from today: 130 returns to February 2026, while 135 and 146, eleven numbers apart,
// give January and December of 2026 although 2028 was on display.
TEST_F(Commands, MonthCommandsMoveTheDisplayedMonth)
{
  struct Row
  {
    int id;
    int month;  // wxDateTime::Month
    int year;
  };
  // From March 2028 with today in February 2026.
  const Row rows[] = {{130, wxDateTime::Feb, 2026}, {131, wxDateTime::Apr, 2028}, {132, wxDateTime::Feb, 2028},
                      {133, wxDateTime::Mar, 2029}, {134, wxDateTime::Mar, 2027}, {135, wxDateTime::Jan, 2026},
                      {146, wxDateTime::Dec, 2026}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.id);
    // Back to March 2028 for each row, so that no row builds on the one before. With the redraws
    // emptied as well, a single M proves that the command redrew once.
    m_Host.m_Month = wxDateTime(1, wxDateTime::Mar, 2028);
    m_Host.m_Redraws.clear();
    Run(row.id);
    EXPECT_EQ(row.month, m_Host.m_Month.GetMonth());
    EXPECT_EQ(row.year, m_Host.m_Month.GetYear());
    EXPECT_EQ("M", m_Host.m_Redraws);
  }
}

// The window is the one the sending menu's entry names; a month is as long
// as the month of the day the schedule shows, in that day's year.
TEST_F(Commands, ScheduleCommandsMoveTheNamedWindowsDays)
{
  CWindowContainer* day = AddWindow(L"Day");
  // One day per step, so next and back move the offset by one and a later change of the default
  // step cannot shift the expected numbers.
  day->m_ScheduleStep = 1;
  // The menu carries the window it was made for, and the commands below find their window through
  // it. The test owns the menu and keeps it for all rows.
  std::unique_ptr<CContextMenu> menu(m_Window->CreateScheduleMenu(day));
  struct Row
  {
    const char* name;
    // The month is a wxDateTime::Month and so counts from 0; use the named constants here.
    int today[3];  // day, month, year
    int offset;
    std::vector<int> ids;
    int expected;
  };
  // Offsets are days from today. Two weeks forward and one back give 0 + 7 + 7 - 7 = 7. Going back
  // from 15 March subtracts March's 31 days, not February's 28. In the last row, 710 days before
  // 20 January 2026 is 10 February 2024, so the step is the 29 days of that February: -710 + 29 =
  // -681. Taking the length from 2026 would give -682.
  const Row rows[] = {
      {"next and back", {17, wxDateTime::Feb, 2026}, 3, {148, 149}, 3},
      {"a week each way", {17, wxDateTime::Feb, 2026}, 0, {150, 150, 151}, 7},
      {"back to today", {17, wxDateTime::Feb, 2026}, 40, {147}, 0},
      {"next month from 31 January", {31, wxDateTime::Jan, 2026}, 0, {152}, 31},
      {"previous month from 15 March", {15, wxDateTime::Mar, 2026}, 0, {153}, -31},
      // Showing February of a leap year while this year is none.
      {"next month from February 2024", {20, wxDateTime::Jan, 2026}, -710, {152}, -681}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    // The day shown is today plus the offset, so the clock has to be fixed before the commands
    // run. Noon keeps the date well away from midnight.
    CClock::Set(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(row.today[0]),
                           static_cast<wxDateTime::Month>(row.today[1]), row.today[2], 12));
    day->m_ScheduleOffset = row.offset;
    m_Host.m_RedrawnOne.clear();
    for (int id : row.ids) Run(id, wxString(), menu.get());
    EXPECT_EQ(row.expected, day->m_ScheduleOffset);
    // One redraw of the single window for each command, also for the command that only brings the
    // offset back.
    EXPECT_EQ(row.ids.size(), m_Host.m_RedrawnOne.size());
  }
  // From a key or without a menu there is no window to move.
  Run(150);
  // The offset is still the one the last row left, so an unchanged -681 shows that command 150
  // moved nothing.
  EXPECT_EQ(-681, day->m_ScheduleOffset);
}

TEST_F(Commands, ListSwitchesFlipTheClickedWindowsSettingAndSomeTheGlobalOne)
{
  CConfig& config = *CConfig::Current();
  // The switches read the skin and window they act on from these two members, which stay set for
  // the whole test.
  m_Window->m_MenuSkin = L"Clear";
  m_Window->m_MenuWindow = L"Todo";
  struct Row
  {
    int id;
    CConfigSetting<bool>* setting;
    // Whether the command also flips the common value, the one a window without a setting of its
    // own gets.
    bool global;
  };
  const Row rows[] = {{154, &config.m_TodoListReversePrimarySorting, false},
                      {156, &config.m_TodoListHideCompleted, true},
                      {173, &config.m_EventListShowEmptyDays, false},
                      {179, &config.m_TodoListHideCanceled, true}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.id);
    // Both values are taken before the command, so the rows hold whatever the defaults are.
    const bool before = row.setting->Get(L"Clear", L"Todo");
    const bool globalBefore = row.setting->m_Value;
    const int saves = config.m_PendingSaves;
    Run(row.id);
    EXPECT_EQ(!before, row.setting->Get(L"Clear", L"Todo"));
    // The window Other has no setting of its own, so reading it yields the common value. For the
    // rows that are not global it must not have moved.
    EXPECT_EQ(row.global ? !globalBefore : globalBefore, row.setting->Get(L"Clear", L"Other"));
    EXPECT_EQ(saves + 1, config.m_PendingSaves) << "a deferred save";
    // A second run must bring the window's value back, which a command that merely sets the value
    // would fail.
    Run(row.id);
    EXPECT_EQ(before, row.setting->Get(L"Clear", L"Todo"));
  }
  Run(182);
  Run(191);
  // The last argument picks one of two sort orders. After the two commands both must be by due
  // date for the clicked window.
  EXPECT_EQ(TODO_SORT_DUE_DATE, config.GetTodoListSorting(L"Clear", L"Todo", true));
  EXPECT_EQ(TODO_SORT_DUE_DATE, config.GetTodoListSorting(L"Clear", L"Todo", false));
  // Another window of the same skin keeps its order, so the sort commands must not write a common
  // value as some of the switches do.
  EXPECT_EQ(TODO_SORT_ALPHABETICAL, config.GetTodoListSorting(L"Clear", L"Other", true));
}

// Each switched calendar tells the scripts; one without a handler is
// skipped; a calendar switched off loses its items.
TEST_F(Commands, CalendarCommandsSwitchTheirCalendarsAndTellTheScripts)
{
  AddCalendar(L"Home", c_Meeting);
  // Only the identifier is listed and nothing is loaded for it. It takes position 1 between Home
  // and Work, so the commands meet an entry for which no handler is found.
  CConfig::Current()->m_Calendars.Add(L"Missing");
  AddCalendar(L"Work", c_Chores);
  luaL_dostring(m_Host.m_State, "seen = ''");
  // The callback appends to a global string, so the checks see the order and the number of the
  // calls as well as their content.
  m_Window->SetLuaEventHandler(
      m_Host.Reference("return function(t) seen = seen .. t.calendar .. '=' .. t.state .. ';' end"), 1004, L"");

  CConfig::Current()->Save(false);
  // 400 is entry 0 of the calendar list, Home. It was on, so the command switches it off and its
  // event leaves the store, while the tasks of Work stay.
  Run(400);
  EXPECT_EQ("Home=disabled;", m_Host.Global("seen"));
  EXPECT_EQ(nullptr, Item(L"meeting"));
  EXPECT_NE(nullptr, Item(L"chores"));
  EXPECT_EQ(0, CConfig::Current()->m_PendingSaves) << "saved at once";

  // Switching all on reports Work too, though it was on already, and gives no entry for Missing.
  // The string still starts with the notice from the first command.
  Run(498);
  EXPECT_EQ("Home=disabled;Home=enabled;Work=enabled;", m_Host.Global("seen"));
  EXPECT_NE(nullptr, Item(L"meeting")) << "read again";
  // Chores came from Work, which the earlier commands left on, so its absence shows that this
  // command reached the last entry past the one without a handler.
  Run(499);
  EXPECT_EQ(nullptr, Item(L"chores"));
  EXPECT_EQ("", m_Host.m_Redraws) << "the store's change notices bring the redraws";
}

TEST_F(Commands, WindowCommandsShowAndHideWindows)
{
  CConfig& config = *CConfig::Current();
  // Run before a window exists, to show that an empty list is no error and still ends in one
  // redraw.
  Run(548);
  EXPECT_EQ("A", m_Host.m_Redraws) << "no windows: only a redraw";
  AddWindow(L"Month");
  AddWindow(L"Todo");
  Run(501);
  EXPECT_TRUE(config.m_WindowVisible.Get(L"Clear", L"Month"));
  EXPECT_FALSE(config.m_WindowVisible.Get(L"Clear", L"Todo"));
  // Read from the file and not from the configuration object, so that the command itself must have
  // saved the hidden state.
  EXPECT_TRUE(ReadText(m_Folder + L"plumetra2.ini").Contains(L"WindowVisible=0"));
  Run(549);
  EXPECT_FALSE(config.m_WindowVisible.Get(L"Clear", L"Month"));
  Run(548);
  EXPECT_TRUE(config.m_WindowVisible.Get(L"Clear", L"Month"));
  EXPECT_TRUE(config.m_WindowVisible.Get(L"Clear", L"Todo"));
  Run(599);  // no today window: nothing
  // One redraw for each of 548, 501, 549 and 548 again. Command 599 must not add a fifth.
  EXPECT_EQ("AAAA", m_Host.m_Redraws);
}

TEST_F(Commands, ConfirmedWindowSettingsWriteTheSkinsVariablesAndRefresh)
{
  // The dialog is never shown; its members are filled by hand to the state a confirmed one would
  // have.
  CDialogSkinSettings dialog(nullptr, L"Month", testing_seams::OptionsOf(m_Program));
  dialog.m_SkinName = L"Clear";
  dialog.m_WindowId = L"Month";
  Variable accent;
  accent.skin = L"Clear";
  accent.name = L"Accent";
  accent.value = L"blue";
  dialog.m_GlobalVariables.Add(&accent);
  wxCommandEvent confirmed(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_SKIN_SETTINGS_CHANGED);
  // The handler finds the dialog, and with it the variables, through the event's object. The stray
  // event further down has none and so writes nothing.
  confirmed.SetEventObject(&dialog);
  m_Window->OnUpdateSkinSettings(confirmed);
  // The list holds the address of a local variable that is destroyed before the dialog, as it was
  // declared later. Emptying it keeps the dialog from holding a dangling pointer.
  dialog.m_GlobalVariables.Clear();
  EXPECT_EQ(L"blue", CConfig::Current()->ReadVariable(L"Clear", wxString(), L"Accent"))
      << "under the skin, not the window";
  EXPECT_EQ(L"", CConfig::Current()->ReadVariable(L"Clear", L"Month", L"Accent"));
  EXPECT_TRUE(ReadText(m_Folder + L"plumetra2.ini").Contains(L"blue")) << "saved at once";
  EXPECT_EQ(0, m_Host.m_Refreshes) << "after the dialog's own handler";
  // The refresh was only queued by the handler; this delivers it. Refreshing inside the handler
  // could tear down windows while the dialog's own code is still running.
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(1, m_Host.m_Refreshes);

  wxCommandEvent stray(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_SKIN_SETTINGS_CHANGED);
  m_Window->OnUpdateSkinSettings(stray);
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(2, m_Host.m_Refreshes) << "no dialog: only the refresh";
}


// Each sub-task's copy goes back to its own calendar: the parent's would
// gain a duplicate and the sub-task's own file would keep the old state.
TEST_F(Commands, StatusCommandsReachSubTasksInTheirOwnCalendars)
{
  // The parent sits alone in Home, its child and grandchild in Work, so the command must follow
  // RELATED-TO through two levels and across calendars.
  AddCalendar(L"Home", "BEGIN:VTODO\nUID:chores\nDTSTAMP:20260101T080000Z\nSUMMARY:Chores\nEND:VTODO\n");
  AddCalendar(L"Work", "BEGIN:VTODO\nUID:dishes\nDTSTAMP:20260101T080000Z\nSUMMARY:Dishes\nRELATED-TO:chores\n"
                       "END:VTODO\nBEGIN:VTODO\nUID:plates\nDTSTAMP:20260101T080000Z\nSUMMARY:Plates\n"
                       "RELATED-TO:dishes\nEND:VTODO\n");
  // Only the parent is clicked; the other two must be reached through their relations.
  Menu(Uids({"chores"}), wxDateTime());
  Run(160);
  for (const char* uid : {"chores", "dishes", "plates"})
  {
    SCOPED_TRACE(uid);
    EXPECT_EQ(L"STATUS:IN-PROCESS", Property(uid, ICAL_STATUS_PROPERTY));
    EXPECT_EQ(L"PERCENT-COMPLETE:20", Property(uid, ICAL_PERCENTCOMPLETE_PROPERTY));
  }
  EXPECT_FALSE(Saved(L"Home").Contains(L"UID:dishes"));
  // The file is checked as well as the store, since a copy handed to the wrong calendar could
  // still look right in memory.
  EXPECT_TRUE(Saved(L"Work").Contains(L"PERCENT-COMPLETE:20"));
  ASSERT_NE(nullptr, Item(L"plates"));
  // Exactly one handler, and the right one: an item written to the parent's calendar too would
  // have a second.
  ASSERT_EQ(1u, Item(L"plates")->m_Handlers.GetCount());
  EXPECT_EQ(L"Work", Item(L"plates")->m_Handlers[0]->m_CalendarId);

  // The progress command went down the tree, completing does not. The sub-task therefore keeps the
  // state the first command gave it.
  Run(169);
  EXPECT_EQ(L"STATUS:COMPLETED", Property(L"chores", ICAL_STATUS_PROPERTY));
  EXPECT_EQ(L"STATUS:IN-PROCESS", Property(L"dishes", ICAL_STATUS_PROPERTY)) << "completing leaves sub-tasks";
}

TEST_F(Commands, TaskStatusChangesACopyAndDismissesUpToTheNextAlarm)
{
  // Today is Tuesday 17 February 2026, 10:30 local (09:30 UTC).
  AddCalendar(L"Home",
              "BEGIN:VTODO\nUID:weekly\nDTSTAMP:20260101T080000Z\nDUE:20260216T090000Z\nRRULE:FREQ=WEEKLY\n"
              "SUMMARY:Weekly\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT15M\nEND:VALARM\nEND:VTODO\n"
              "BEGIN:VTODO\nUID:once\nDTSTAMP:20260101T080000Z\nDUE:20260217T090000Z\nSUMMARY:Once\n"
              "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT15M\nEND:VALARM\n"
              "BEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT5M\nEND:VALARM\nEND:VTODO\n"
              "BEGIN:VTODO\nUID:open\nDTSTAMP:20260101T080000Z\nSUMMARY:Open\nEND:VTODO\n");
  struct Row
  {
    const char* uid;
    int command;
    const char* status;
    const char* dismissed;  // local; "" for none
  };
  // Times are local, one hour ahead of UTC. The weekly task is due Mondays at 10:00 with an alarm
  // 15 minutes earlier, so completing it dismisses up to 23 February 09:44:59, one second before
  // the next alarm. The single task has alarms at 09:45 and 09:55 and is dismissed to 09:45:01,
  // one second after the first. The last two rows must store no time.
  const Row rows[] = {
      {"weekly", 169, "STATUS:COMPLETED", "2026-02-23 09:44:59"},  // before next Monday's alarm
      {"once", 169, "STATUS:COMPLETED", "2026-02-17 09:45:01"},    // just after the earliest alarm
      {"open", 171, "STATUS:CANCELLED", "2026-02-17 10:30:00"},    // no due: now
      {"open", 157, "STATUS:NEEDS-ACTION", ""},
      {"open", 158, "STATUS:IN-PROCESS", ""}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString::Format(L"%s %i", row.uid, row.command));
    // The task named open is used by three rows. Without emptying the map, the time stored by its
    // cancellation would make the later rows fail.
    m_Alarms.m_DismissTimes.clear();
    CalendarComponent* task = Item(row.uid);
    ASSERT_NE(nullptr, task);
    // The returned component belongs to the caller, and the smart pointer frees it. Nothing is
    // written to the store here, which lets several rows start from the same untouched task.
    IcalComponentPtr copy(m_Window->HandleTaskStatus(task, row.command, row.command == 158 ? 0 : 30));
    ASSERT_TRUE(copy);
    wxString text;
    // The property is read as a whole line, name included and with its line end, hence the
    // trimming in the comparison.
    CUtil::GetPropertyAsString(copy.get(), ICAL_STATUS_PROPERTY, text);
    EXPECT_EQ(wxString(row.status), text.Trim());
    EXPECT_TRUE(CUtil::HasProperty(copy.get(), ICAL_LASTMODIFIED_PROPERTY));
    EXPECT_FALSE(CUtil::HasProperty(task->m_Component.get(), ICAL_STATUS_PROPERTY)) << "the store's stays";
    const auto stored = m_Alarms.m_DismissTimes.find(row.uid);
    if (*row.dismissed)
    {
      ASSERT_NE(m_Alarms.m_DismissTimes.end(), stored);
      EXPECT_EQ(wxString(row.dismissed), stored->second.FormatISOCombined(' '));
    }
    else
    {
      EXPECT_EQ(m_Alarms.m_DismissTimes.end(), stored);
    }
  }
  // Needs action after completion keeps the completion date.
  Menu(Uids({"once"}), wxDateTime());
  // Unlike the rows above, these go through the menu and write to the store, so the second command
  // works on the completed task.
  Run(169);
  Run(157);
  EXPECT_EQ(L"STATUS:NEEDS-ACTION", Property(L"once", ICAL_STATUS_PROPERTY));
  EXPECT_FALSE(Property(L"once", ICAL_COMPLETED_PROPERTY).empty());
}

namespace
{
// Two alarms shown, their items in the store.
struct AlarmCommands : Commands
{
  void SetUp() override
  {
    // The base fixture comes first: the calendars, the skin and the window list used below are its
    // members.
    Commands::SetUp();
    AddCalendar(L"Home", std::string(c_Meeting) +
                             "BEGIN:VEVENT\nUID:call\nDTSTAMP:20260101T080000Z\nDTSTART:20260217T110000Z\n"
                             "SUMMARY:Call\nEND:VEVENT\n");
    m_Skins.alarmWindow = std::make_unique<CWindowAlarm>(&m_Skin, testing_seams::Views());
    m_Skins.alarmWindow->Create();
    for (const char* uid : {"meeting", "call"})
    {
      auto alarm = std::make_unique<AlarmComponent>();
      alarm->guid = uid;
      // A minute in the past, so the alarms are already due and a snooze has to give them a new
      // time.
      alarm->time = CClock::Now() - wxTimeSpan::Minutes(1);
      alarm->noSound = true;
      Alarms().m_Alarms.push_back(std::move(alarm));
      // An alarm has to be in both lists to count as shown: the first holds its time, the second
      // the identifiers on display.
      Alarms().m_VisibleAlarms.Add(uid);
    }
  }
  CWindowAlarm& Alarms() { return *m_Skins.alarmWindow; }
  // The time of the first alarm with this identifier, or an invalid date when there is none.
  wxDateTime Due(const wxString& uid)
  {
    for (const auto& alarm : Alarms().m_Alarms)
      if (alarm->guid == uid)
        return alarm->time;
    return wxDefaultDateTime;
  }
};
}  // namespace

// 600 + i is entry i of the whole parsed snooze list, as the alarm list
// numbers its entries.
TEST_F(AlarmCommands, SnoozeTakesTheEntryOfItsNumber)
{
  CConfig& config = *CConfig::Current();
  // Minutes, in list order: 600 is 5, 601 is 15 and 602 is 60. Number 603 would be a fourth entry
  // and must leave both alarms as they are.
  config.m_SnoozeTimes = {{5, false}, {15, false}, {60, false}};
  Menu(Uids({"call"}), wxDateTime());
  Run(603);
  EXPECT_EQ(2u, Alarms().m_VisibleAlarms.size()) << "no fourth entry";
  Run(601);
  // Counted from now, not from the time the alarm was due, which lay a minute back.
  EXPECT_EQ(CClock::Now() + wxTimeSpan::Minutes(15), Due(L"call"));
  EXPECT_EQ(Uids({"meeting"}), Alarms().m_VisibleAlarms);

  config.m_AlarmDefaultSnoozeTime.m_Value = 120;  // seconds
  // Shown again, so that the default snooze has two alarms to deal with and must empty the list in
  // one go.
  Alarms().m_VisibleAlarms.Add(L"call");
  Run(199);
  EXPECT_TRUE(Alarms().m_VisibleAlarms.empty());
  // The setting is in seconds while the list above is in minutes: 120 moves the alarm by two
  // minutes.
  EXPECT_EQ(CClock::Now() + wxTimeSpan::Seconds(120), Due(L"meeting"));
}

// An empty identifier would stand for every shown alarm.
TEST_F(AlarmCommands, DismissingAnAlarmWhoseItemWentAwayLeavesTheOthers)
{
  // The item leaves the store while its alarm stays on display, so the dismissal can no longer get
  // the identifier from the component.
  Store().DeleteComponent(L"call", nullptr, true, true);
  Menu(Uids({"call"}), wxDateTime());
  Run(177);
  EXPECT_EQ(Uids({"meeting"}), Alarms().m_VisibleAlarms);
  // This command is the one that is meant to clear the whole display.
  Run(198);
  EXPECT_TRUE(Alarms().m_VisibleAlarms.empty());
}

// The value is the script's own text: logged as it stands, never as a format.
TEST_F(Commands, ScriptItemsRunTheirCallbackOnlyFromTheMainMenu)
{
  // The chosen value is logged at debug level, so without this bit the check for it below would
  // find nothing.
  CLog::c_Mask |= CLog::LOG_DEBUG;
  auto* scriptMenu = new CContextMenu();
  // Entries are numbered from 10000 across the registered menus: this one becomes 10000, the
  // broken one 10001, and 10002 belongs to no entry.
  m_Window->RegisterMenu(scriptMenu, Uids({"50% %s%n"}),
                         m_Host.Reference("return function(value) chosen = value end"));
  m_Window->RegisterMenu(new CContextMenu(), Uids({"broken"}),
                         m_Host.Reference("return function() error('no luck') end"));
  CContextMenu main;
  // The mark is on the top menu alone. A command sent by the submenu must be traced up to it
  // before the callback may run.
  main.m_HasScriptItems = true;
  auto* sub = new CContextMenu();
  CContextMenu::AppendSubMenu(&main, L"More", wxString(), sub);

  Run(10000, wxString(), scriptMenu);
  EXPECT_EQ("", m_Host.Global("chosen")) << "a script's own pop-up only reports its choice";
  EXPECT_EQ(10000, m_Window->m_LastScriptMenuId);
  Run(10000, wxString(), sub);
  EXPECT_EQ("50% %s%n", m_Host.Global("chosen"));
  // The percent signs must come through unchanged. Used as a format, the text would ask for
  // arguments that were not passed.
  EXPECT_TRUE(testing_seams::LogContains(L"Selected menu item: 50% %s%n"));
  // The error raised in the callback must be caught and logged with its message, and the test goes
  // on with the next command.
  Run(10001, wxString(), &main);
  EXPECT_TRUE(testing_seams::LogContains(L"Script menu callback failed"));
  EXPECT_TRUE(testing_seams::LogContains(L"no luck"));
  // A number without an entry runs nothing but is still remembered as the last choice.
  Run(10002, wxString(), &main);
  EXPECT_EQ(10002, m_Window->m_LastScriptMenuId);
}

TEST_F(Commands, ApplicationCommands)
{
  // The page comes with the command; the second command brings none and so opens the main page.
  Run(116, L"user/options.html#skins");
  Run(5009);
  EXPECT_EQ((std::vector<wxString>{L"user/options.html#skins", L"user/main.html"}), m_Host.m_Help);
  Run(117);
  Run(5006);
  EXPECT_EQ(2, m_Host.m_Exits);
  Run(103);
  // The refresh is queued like the one after the settings window, so it must not have happened
  // when the command returns.
  EXPECT_EQ(0, m_Host.m_Refreshes);
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(1, m_Host.m_Refreshes);

  Run(120);
  ASSERT_EQ(1u, testing_seams::Launches().size());
  EXPECT_EQ(CLauncher::LAUNCH_FILE, testing_seams::Launches()[0].kind);
  EXPECT_EQ(CAppPaths::Get(PATH_LOG) + L"plumetra2.log", testing_seams::Launches()[0].arguments[0]);

  // The collapse commands take their tasks from the menu's component list, set here directly
  // without building a menu.
  m_Window->m_MenuComponents = Uids({"chores"});
  Run(127);
  EXPECT_TRUE(m_Tasks.AreSubtasksCollapsed(L"chores"));
  Run(126);
  EXPECT_FALSE(m_Tasks.AreSubtasksCollapsed(L"chores"));

  // An open window of the name is brought forward, not made again.
  auto* options = new wxFrame(nullptr, wxID_ANY, L"Options", wxDefaultPosition, wxDefaultSize,
                              wxDEFAULT_FRAME_STYLE, L"Options");
  Run(5022);
  EXPECT_TRUE(options->IsShown());
  options->Destroy();
  EXPECT_EQ("FF", m_Host.m_Redraws);
}

namespace
{
// A staged dialog resource file, loaded once per run.
bool LoadStagedResource(const wchar_t* file)
{
  // Resources stay loaded in the global wxXmlResource for the whole process, so the names are kept
  // across tests and a file is not loaded twice.
  static std::set<wxString> loaded;
  if (loaded.count(file))
    return true;
  if (loaded.empty())
  {
    // The staged files are zip archives, which wxFileSystem opens only with an archive handler.
    // The test on a sample path avoids adding a second one.
    if (!wxFileSystem::HasHandlerForPath(L"file:/a.xrs#zip:b"))
      wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxXmlResource::Get()->InitAllHandlers();
  }
  if (!wxXmlResource::Get()->Load(wxString(PLUMETRA_STAGE_DIR) + L"/resources/" + file))
    return false;
  // Noted only after a successful load, so a file that failed is tried again by the next test.
  loaded.insert(file);
  return true;
}
}  // namespace

TEST_F(Commands, TheOptionsCommandsShowOneDialogThatAnswersThroughThisWindow)
{
  ASSERT_TRUE(LoadStagedResource(L"options.xrs"));
  // A destroyed top-level window stays in wxTopLevelWindows until its pending deletion is carried
  // out, so windows waiting there are left out. Otherwise a closed dialog would still be counted.
  const auto dialogs = []
  {
    std::vector<CDialogOptions*> found;
    for (wxWindow* window : wxTopLevelWindows)
      if (auto* dialog = wxDynamicCast(window, CDialogOptions); dialog && !wxPendingDelete.Member(window))
        found.push_back(dialog);
    return found;
  };
  Run(100);
  const std::vector<CDialogOptions*> first = dialogs();
  ASSERT_EQ(1u, first.size());
  CDialogOptions* dialog = first[0];
  EXPECT_TRUE(dialog->IsShown());
  auto* firstWeekday = wxDynamicCast(dialog->FindWindow(1001), wxChoice);
  ASSERT_NE(nullptr, firstWeekday);
  // Changes the control without saving. The value serves twice: it shows that the second command
  // kept the dialog's state, and OK must carry it into the configuration.
  firstWeekday->SetSelection(5);
  // The menu bar's entry raises the same dialog with its edit.
  Run(5022);
  EXPECT_EQ(first, dialogs());
  EXPECT_EQ(5, firstWeekday->GetSelection());

  wxCommandEvent help(wxEVT_BUTTON, CDialogOptions::ID_HELP);
  // Sent to the dialog, yet the request must arrive at this window's host, which shows how the
  // dialog was connected.
  dialog->GetEventHandler()->ProcessEvent(help);
  ASSERT_FALSE(m_Host.m_Help.empty());
  EXPECT_EQ(L"user/options.html#general", m_Host.m_Help.back());

  // OK queues the refresh at this window: it runs after OK has returned.
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  dialog->GetEventHandler()->ProcessEvent(ok);
  EXPECT_TRUE(dialogs().empty());
  EXPECT_EQ(0, m_Host.m_Refreshes);
  wxTheApp->ProcessPendingEvents();
  EXPECT_EQ(1, m_Host.m_Refreshes);
  EXPECT_EQ(5, CConfig::Current()->m_FirstWeekday.m_Value);
}

TEST_F(Commands, TheManagerCommandShowsOneWindowOverTheStore)
{
  ASSERT_TRUE(LoadStagedResource(L"newmanager.xrs"));
  AddCalendar(L"Home", std::string(c_Meeting) + c_Chores);
  CConfig::Current()->m_ManagerActiveFilter.m_Value = 1014;
  // Found by window name, then cast: a window of that name but another class would give a null
  // entry, which the assertion after the count catches.
  const auto managers = []
  {
    std::vector<CDialogNewManager*> found;
    for (wxWindow* window : wxTopLevelWindows)
      if (window->GetName() == L"NewManager" && !wxPendingDelete.Member(window))
        found.push_back(dynamic_cast<CDialogNewManager*>(window));
    return found;
  };
  Run(108);
  const std::vector<CDialogNewManager*> first = managers();
  ASSERT_EQ(1u, first.size());
  ASSERT_NE(nullptr, first[0]);
  EXPECT_TRUE(first[0]->IsShown());
  // Events are listed first: the one event of the calendar.
  ASSERT_NE(nullptr, first[0]->m_ListBox);
  EXPECT_EQ(L"meeting", first[0]->m_ListBox->GetItemGuid(0));
  // The calendar also holds tasks, so a total of 1 shows that they are not counted in the list of
  // events.
  EXPECT_EQ(L"Total: 1 (Selected: 0)", first[0]->m_DetailsText->GetLabel());
  // A second command raises the same window.
  Run(108);
  EXPECT_EQ(first, managers());
  // The manager opens its editors through the program's own.
  m_Editors.m_Calls.clear();
  // Sent to the manager and not to the control window; the call must still land in the fixture's
  // recording editors, as a new event with a date.
  wxCommandEvent newItem(wxEVT_MENU, 1010);
  first[0]->GetEventHandler()->ProcessEvent(newItem);
  ASSERT_EQ(1u, m_Editors.m_Calls.size());
  EXPECT_FALSE(m_Editors.m_Calls[0].task);
  EXPECT_TRUE(m_Editors.m_Calls[0].hasDate);
  first[0]->Close();
  // Close only marks the window for deletion, and the search above already leaves such windows
  // out.
  EXPECT_TRUE(managers().empty());
}

TEST_F(Commands, TheAboutCommandsShowOneBox)
{
  ASSERT_TRUE(LoadStagedResource(L"about.xrs"));
  const auto boxes = []
  {
    std::vector<wxWindow*> found;
    for (wxWindow* window : wxTopLevelWindows)
      if (window->GetName() == L"About" && !wxPendingDelete.Member(window))
        found.push_back(window);
    return found;
  };
  Run(104);
  const std::vector<wxWindow*> first = boxes();
  ASSERT_EQ(1u, first.size());
  EXPECT_TRUE(first[0]->IsShown());
  // The status item's entry and the menu bar's raise the same box.
  Run(5014);
  Run(104);
  // The pointers are compared, so a box that was closed and made anew would fail as well as a
  // second one beside it.
  EXPECT_EQ(first, boxes());
  first[0]->Close();
  EXPECT_TRUE(boxes().empty());
}
