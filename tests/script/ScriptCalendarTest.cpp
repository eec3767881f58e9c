// The calendar, item, task and alarm functions of the scripts: items created,
// replaced and deleted as iCalendar text and written to the calendar files,
// texts that are not one event or task refused, task status reaching the
// sub-tasks' own calendars, calendars switched with their script event.
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "script/ScriptFixture.h"
#include "util/Clock.h"
#include "windows/WindowAlarm.h"
#include "common/RestartedStore.h"
#include "common/TestViews.h"

using script_test::ReadText;

namespace
{
const char* const c_Meeting =
    "BEGIN:VEVENT\nUID:meeting\nDTSTAMP:20260101T080000Z\nDTSTART:20260217T090000Z\nSUMMARY:Meeting\nEND:VEVENT\n";
// A task with two levels of sub-tasks.
const char* const c_Chores =
    "BEGIN:VTODO\nUID:chores\nDTSTAMP:20260101T080000Z\nSUMMARY:Chores\nEND:VTODO\n"
    "BEGIN:VTODO\nUID:dishes\nDTSTAMP:20260101T080000Z\nSUMMARY:Dishes\nRELATED-TO:chores\nEND:VTODO\n"
    "BEGIN:VTODO\nUID:plates\nDTSTAMP:20260101T080000Z\nSUMMARY:Plates\nRELATED-TO:dishes\nEND:VTODO\n";

struct ScriptCalendar : script_test::ScriptFixture
{
  void SetUp() override
  {
    ScriptFixture::SetUp();
    Register("ListAllComponents", Lua_ListAllComponents);
    Register("GetComponent", Lua_GetComponent);
    Register("DeleteComponent", Lua_DeleteComponent);
    Register("CreateComponent", Lua_CreateComponent);
    Register("UpdateComponent", Lua_UpdateComponent);
    Register("FlushComponents", Lua_FlushComponents);
    Register("SetTaskStatus", Lua_SetTaskStatus);
    Register("GetTaskStatus", Lua_GetTaskStatus);
    Register("IsTaskCollapsed", Lua_IsTaskCollapsed);
    Register("CollapseTask", Lua_CollapseTask);
    Register("EnableCalendar", Lua_EnableCalendar);
    Register("IsCalendarEnabled", Lua_IsCalendarEnabled);
  }
  // The text as a Lua long string.
  static std::string Long(const std::string& text) { return "[==[" + text + "]==]"; }
};
}  // namespace

// An item created as text is queued, written to its calendar at the flush
// and read back under its UID; one without UID gets a new one.
TEST_F(ScriptCalendar, CreatedItemsLandInTheCalendarFile)
{
  AddCalendar(L"Home", c_Meeting);
  Run("uid = Plumetra_CreateComponent(" +
      Long(script_test::Calendar("BEGIN:VTODO\nDTSTAMP:20260101T080000Z\nSUMMARY:Call back\nEND:VTODO\n")) +
      ", 'Home')\n"
      "flushed = Plumetra_FlushComponents()\n"
      "text = Plumetra_GetComponent(uid)");
  const std::string uid = Global("uid");
  ASSERT_NE("nil", uid);
  EXPECT_FALSE(uid.empty());
  EXPECT_EQ("true", Global("flushed"));
  EXPECT_NE(std::string::npos, Global("text").find("UID:" + uid)) << Global("text");
  EXPECT_TRUE(Saved(L"Home").Contains(L"SUMMARY:Call back"));

  Run("Plumetra_UpdateComponent(" +
      Long("BEGIN:VEVENT\nUID:meeting\nDTSTAMP:20260101T080000Z\nDTSTART:20260217T100000Z\nSUMMARY:Moved\nEND:VEVENT\n") +
      ")\nPlumetra_FlushComponents()");
  EXPECT_EQ(L"Moved", Summary(L"meeting"));
  EXPECT_TRUE(Saved(L"Home").Contains(L"SUMMARY:Moved"));
}

// Text that is not exactly one event or task would reach the model as an
// item it cannot file, or as the wrong one of several: both functions warn
// and change nothing.
TEST_F(ScriptCalendar, TextsThatAreNotOneItemAreRefused)
{
  AddCalendar(L"Home", c_Meeting);
  const std::string before = Saved(L"Home").ToStdString();
  struct Row
  {
    const char* name;
    std::string text;
  };
  const Row rows[] = {
      {"not iCalendar", "hello world"},
      {"calendar without items", script_test::Calendar("")},
      {"two events in a calendar",
       script_test::Calendar("BEGIN:VEVENT\nUID:meeting\nDTSTAMP:20260101T080000Z\nSUMMARY:One\nEND:VEVENT\n"
                             "BEGIN:VEVENT\nUID:other\nDTSTAMP:20260101T080000Z\nSUMMARY:Two\nEND:VEVENT\n")},
      {"journal", "BEGIN:VJOURNAL\nUID:meeting\nDTSTAMP:20260101T080000Z\nSUMMARY:Note\nEND:VJOURNAL\n"},
      {"unreadable date", "BEGIN:VEVENT\nUID:meeting\nDTSTAMP:20260101T080000Z\nDTSTART:tomorrow\nSUMMARY:Bad\n"
                          "END:VEVENT\n"},
      {"unterminated", "BEGIN:VEVENT\nUID:meeting\nSUMMARY:Bad\n"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    const size_t logged = testing_seams::LogLines().size();
    Run("created = Plumetra_CreateComponent(" + Long(row.text) + ", 'Home')\n"
        "Plumetra_UpdateComponent(" + Long(row.text) + ")");
    EXPECT_EQ("nil", Global("created"));
    EXPECT_TRUE(LoggedSince(logged, L"Lua_CreateComponent(): "));
    EXPECT_TRUE(LoggedSince(logged, L"Lua_UpdateComponent(): "));
    EXPECT_TRUE(Store().m_PendingComponents.empty());
    Run("flushed = Plumetra_FlushComponents()");
    EXPECT_EQ("false", Global("flushed"));
    EXPECT_EQ(L"Meeting", Summary(L"meeting"));
    EXPECT_EQ(before, Saved(L"Home").ToStdString());
  }
}

TEST_F(ScriptCalendar, UnknownCalendarsAndItemsChangeNothing)
{
  AddCalendar(L"Home", c_Meeting);
  Run("created = Plumetra_CreateComponent(" + Long(c_Meeting) + ", 'Nowhere')\n"
      "Plumetra_UpdateComponent(" + Long("BEGIN:VEVENT\nUID:stranger\nDTSTAMP:20260101T080000Z\nEND:VEVENT\n") + ")");
  EXPECT_EQ("nil", Global("created"));
  EXPECT_TRUE(testing_seams::LogContains(L"Lua_CreateComponent(): Unable to find the calendar: Nowhere"));
  EXPECT_TRUE(testing_seams::LogContains(L"Lua_UpdateComponent(): The component doesn't exist."));
  EXPECT_TRUE(Store().m_PendingComponents.empty());
  EXPECT_EQ(nullptr, Item(L"stranger"));
}

// A text whose UID the store holds replaced the item's calendar list: named
// another calendar, or none, the item was removed from the files of the
// calendars it lay in (the only copy deleted from Default.ics).
TEST_F(ScriptCalendar, CreatingAHeldItemKeepsItInItsOwnCalendars)
{
  const std::string changed =
      "BEGIN:VEVENT\nUID:meeting\nDTSTAMP:20260102T080000Z\nDTSTART:20260217T100000Z\nSUMMARY:Changed\nEND:VEVENT\n";
  const struct
  {
    const char* name;
    const char* calendar;  // as the script names it
    std::set<std::string> calendars;
    bool defaultChanged;  // Default's file holds the new text
  } rows[] = {
      {"named another calendar", "'Work'", {"Default", "Work"}, false},
      {"named none", "nil", {"Default"}, true},
      {"named its own", "'Default'", {"Default"}, true},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    Store().Clear(wxEmptyString, true);
    m_Program.settings.m_Calendars.Clear();
    Store().SaveInBackground(false);
    AddCalendar(L"Default", c_Meeting);
    AddCalendar(L"Work", "");
    Store().SaveInBackground(true);
    Run("Plumetra_CreateComponent(" + Long(changed) + ", " + row.calendar + ")\nPlumetra_FlushComponents()");
    ASSERT_TRUE(Store().WaitForWrites(nullptr));
    std::set<std::string> calendars;
    if (CalendarComponent* item = Item(L"meeting"))
      for (CCalendarHandler* handler : item->m_Handlers) calendars.insert(handler->m_CalendarId.ToStdString());
    EXPECT_EQ(row.calendars, calendars);
    EXPECT_EQ(L"Changed", Summary(L"meeting"));
    const wxString home = Saved(L"Default");
    EXPECT_TRUE(home.Contains(L"UID:meeting")) << home;
    EXPECT_EQ(row.defaultChanged, home.Contains(L"SUMMARY:Changed")) << home;
    EXPECT_EQ(row.calendars.count("Work") == 1, Saved(L"Work").Contains(L"SUMMARY:Changed"));
  }
}

// A moved occurrence was removed from the file without an exclusion on its
// series, so the next start showed the series' own occurrence at its old
// time again.
TEST_F(ScriptCalendar, ADeletedMovedOccurrenceStaysDeletedAfterARestart)
{
  const std::string series =
      "BEGIN:VEVENT\nUID:standup\nDTSTAMP:20260101T080000Z\nDTSTART:20260615T090000\n"
      "RRULE:FREQ=WEEKLY;COUNT=4\nSUMMARY:Standup\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:standup\nDTSTAMP:20260101T080000Z\nRECURRENCE-ID:20260622T090000\n"
      "DTSTART:20260623T140000\nSUMMARY:Standup moved\nEND:VEVENT\n"
      "BEGIN:VEVENT\nUID:standup\nDTSTAMP:20260101T080000Z\nRECURRENCE-ID:20260629T090000\n"
      "DTSTART:20260629T070000\nSUMMARY:Standup early\nEND:VEVENT\n";
  const wxDateTime first(15, wxDateTime::Jun, 2026);
  const std::vector<std::string> left = {"Standup at 2026-06-15 09:00", "Standup at 2026-07-06 09:00",
                                         "Standup early at 2026-06-29 07:00"};
  for (const char* calendar : {"nil", "'Home'"})
  {
    SCOPED_TRACE(calendar);
    Store().Clear(wxEmptyString, true);
    m_Program.settings.m_Calendars.Clear();
    Store().SaveInBackground(false);
    AddCalendar(L"Home", series);
    Store().SaveInBackground(true);
    ASSERT_NE(nullptr, Item(L"standup20260622T090000"));
    Run(std::string("Plumetra_DeleteComponent('standup20260622T090000', ") + calendar +
        ")\nPlumetra_FlushComponents()");
    ASSERT_TRUE(Store().WaitForWrites(nullptr));
    EXPECT_EQ(nullptr, Item(L"standup20260622T090000"));
    EXPECT_NE(nullptr, Item(L"standup20260629T090000"));
    EXPECT_EQ(left, testing_restart::OccurrencesAfterRestart({File(L"Home")}, first, 23));
    // The file keeps the series as peers write it: the exclusion is its own,
    // with none of the store's marks.
    wxString text = Saved(L"Home");
    EXPECT_FALSE(text.Contains(L"X-PLUMETRA")) << text;
    EXPECT_EQ(1u, text.Replace(L"EXDATE:20260622T090000", L"EXDATE:20260622T090000")) << text;
  }
}

// Sub-tasks go at once; the task itself at the next flush.
TEST_F(ScriptCalendar, DeletingATaskTakesItsSubTasksAtOnce)
{
  AddCalendar(L"Home", c_Chores);
  Run("Plumetra_DeleteComponent('chores')");
  EXPECT_EQ(nullptr, Item(L"dishes"));
  EXPECT_EQ(nullptr, Item(L"plates"));
  EXPECT_NE(nullptr, Item(L"chores"));
  Run("Plumetra_FlushComponents()");
  EXPECT_EQ(nullptr, Item(L"chores"));
  EXPECT_FALSE(Saved(L"Home").Contains(L"UID:"));
}

// Regression: in a read-only calendar, or one whose file the program
// refused to write, a script's delete took the item out of every window
// while the file kept it, until the next start. Sub-tasks, which go at
// once, stay as well.
TEST_F(ScriptCalendar, ADeleteInAReadOnlyCalendarLeavesItsItemsShown)
{
  const struct
  {
    const char* name;
    std::function<void(CiCalendarHandler&)> lock;
  } rows[] = {
      {"read only by its setting", [](CiCalendarHandler& calendar) { calendar.m_ReadOnly = true; }},
      {"refused", [](CiCalendarHandler& calendar) { calendar.SetRefusal(L"its last item is cut off"); }},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    Store().Clear(wxEmptyString, true);
    m_Program.settings.m_Calendars.Clear();
    CiCalendarHandler* locked = AddCalendar(L"Locked", std::string(c_Meeting) + c_Chores);
    ASSERT_NE(nullptr, locked);
    row.lock(*locked);
    const std::string before = ReadText(File(L"Locked")).ToStdString();
    Run("Plumetra_DeleteComponent('meeting')\nPlumetra_DeleteComponent('chores')\nPlumetra_FlushComponents()");
    for (const wchar_t* uid : {L"meeting", L"chores", L"dishes", L"plates"})
    {
      SCOPED_TRACE(wxString(uid).ToStdString());
      CalendarComponent* item = Item(uid);
      ASSERT_NE(nullptr, item);
      EXPECT_EQ(1u, item->m_Handlers.GetCount());
    }
    EXPECT_EQ(before, Saved(L"Locked").ToStdString());
  }
}

// A sub-task kept in another calendar than its parent gets its new status
// there: a copy sent to the parent's calendar would add it where it never
// was and leave the real one unchanged.
TEST_F(ScriptCalendar, TaskStatusReachesEachSubTasksOwnCalendar)
{
  AddCalendar(L"Home", "BEGIN:VTODO\nUID:chores\nDTSTAMP:20260101T080000Z\nSUMMARY:Chores\nEND:VTODO\n");
  AddCalendar(L"Work",
              "BEGIN:VTODO\nUID:dishes\nDTSTAMP:20260101T080000Z\nSUMMARY:Dishes\nRELATED-TO:chores\nEND:VTODO\n"
              "BEGIN:VTODO\nUID:plates\nDTSTAMP:20260101T080000Z\nSUMMARY:Plates\nRELATED-TO:dishes\nEND:VTODO\n");

  Run("Plumetra_SetTaskStatus('chores', 'completed')");
  for (const wchar_t* uid : {L"chores", L"dishes", L"plates"})
    EXPECT_EQ(L"COMPLETED", Status(uid)) << uid;
  const wxString home = Saved(L"Home");
  wxString work = Saved(L"Work");
  EXPECT_FALSE(home.Contains(L"UID:dishes"));
  EXPECT_FALSE(home.Contains(L"UID:plates"));
  EXPECT_EQ(2u, work.Replace(L"STATUS:COMPLETED", L"STATUS:COMPLETED"));

  // In process is the task's alone.
  Run("Plumetra_SetTaskStatus('chores', 'InProcess', 40)\n"
      "word, percent = Plumetra_GetTaskStatus('chores')\n"
      "subWord = Plumetra_GetTaskStatus('dishes')");
  EXPECT_EQ("INPROCESS", Global("word"));
  EXPECT_EQ("40", Global("percent"));
  EXPECT_EQ("COMPLETED", Global("subWord"));
}

TEST_F(ScriptCalendar, TaskStatusWordsAndTheirFailures)
{
  AddCalendar(L"Home",
              "BEGIN:VTODO\nUID:started\nDTSTAMP:20260101T080000Z\nSTATUS:IN-PROCESS\nSUMMARY:Started\nEND:VTODO\n"
              "BEGIN:VTODO\nUID:open\nDTSTAMP:20260101T080000Z\nSUMMARY:Open\nEND:VTODO\n");
  Run("word, percent = Plumetra_GetTaskStatus('started')\n"
      "openWord = Plumetra_GetTaskStatus('open')\n"
      "Plumetra_SetTaskStatus('open', 'done')\n"
      "missing = Plumetra_GetTaskStatus('nobody')\n"
      "collapsed = Plumetra_IsTaskCollapsed('open')\n"
      "Plumetra_SetTaskStatus('started', 'INPROCESS', 250)\n"
      "_, capped = Plumetra_GetTaskStatus('started')");
  EXPECT_EQ("INPROCESS", Global("word"));
  EXPECT_EQ("0", Global("percent"));
  EXPECT_EQ("NEEDSACTION", Global("openWord"));
  EXPECT_TRUE(testing_seams::LogContains(L"Lua_SetTaskStatus(): Unknown status: done"));
  EXPECT_EQ(L"", Status(L"open"));
  EXPECT_EQ("nil", Global("missing"));
  EXPECT_TRUE(testing_seams::LogContains(L"Lua_GetTaskStatus(): The task could not be found."));
  // PERCENT-COMPLETE beyond 100 would be an invalid property in the file.
  EXPECT_EQ("100", Global("capped"));
  // No sub-tasks: nothing to collapse, so nil rather than false.
  EXPECT_EQ("nil", Global("collapsed"));
}

TEST_F(ScriptCalendar, ListsFilterByCalendarInAnyCaseAndRefuseBadDates)
{
  AddCalendar(L"Home", c_Meeting);
  AddCalendar(L"Work", c_Chores);
  Run("local list = Plumetra_ListAllComponents('HOME')\n"
      "home = table.concat(list, ',')\n"
      "day = table.concat(Plumetra_ListAllComponents('', 'today'), ',')\n"
      "bad = Plumetra_ListAllComponents('', 'someday')\n"
      "badCount = #bad");
  EXPECT_EQ("meeting", Global("home"));
  EXPECT_NE(std::string::npos, Global("day").find("meeting")) << Global("day");
  EXPECT_EQ("0", Global("badCount"));
  EXPECT_TRUE(testing_seams::LogContains(L"Lua_ListAllComponents(): Unable to parse the date parameter: someday"));
}

// The scripts hear of the switch while the calendar's items are still there.
TEST_F(ScriptCalendar, SwitchingACalendarOffTellsTheScriptsFirst)
{
  AddCalendar(L"Home", c_Meeting);
  Run("heard = {}\n"
      "function onSwitch(values, extra)\n"
      "  heard[#heard + 1] = values.state .. ':' .. values.calendar .. ':' .. #Plumetra_ListAllComponents('Home')\n"
      "end\n"
      "onSwitchRef = onSwitch");
  lua_getglobal(State(), "onSwitchRef");
  m_Window->SetLuaEventHandler(luaL_ref(State(), LUA_REGISTRYINDEX), 1004, wxString());

  Run("Plumetra_EnableCalendar('Nowhere', 0)\n"
      "Plumetra_EnableCalendar('Home', 0)\n"
      "enabled = Plumetra_IsCalendarEnabled('Home')\n"
      "afterOff = #Plumetra_ListAllComponents('Home')\n"
      "Plumetra_EnableCalendar('Home', 1)\n"
      "afterOn = #Plumetra_ListAllComponents('Home')\n"
      "heardText = table.concat(heard, ' ')");
  EXPECT_TRUE(testing_seams::LogContains(L"Lua_GetCalendarValue(): Unable to find calendar Nowhere."));
  EXPECT_EQ("disabled:Home:1 enabled:Home:0", Global("heardText"));
  EXPECT_EQ("false", Global("enabled"));
  EXPECT_EQ("0", Global("afterOff"));
  EXPECT_EQ("1", Global("afterOn"));
}

namespace
{
// Two alarms shown by the alarm window, their items in the store.
struct ScriptAlarms : ScriptCalendar
{
  void SetUp() override
  {
    ScriptCalendar::SetUp();
    Register("GetAlarmItems", Lua_GetAlarmItems);
    Register("DismissAlarm", Lua_DismissAlarm);
    Register("SnoozeAlarm", Lua_SnoozeAlarm);
    AddCalendar(L"Home", std::string(c_Meeting) +
                             "BEGIN:VEVENT\nUID:call\nDTSTAMP:20260101T080000Z\nDTSTART:20260217T110000Z\n"
                             "SUMMARY:Call\nEND:VEVENT\n");
    Skins().skins[L"Clear"] = std::make_unique<CBareSkin>(L"Clear");
    auto alarms = std::make_unique<CWindowAlarm>(Skins().skins[L"Clear"].get(), testing_seams::Views());
    Join(alarms).Create();
    Skins().alarmWindow = std::move(alarms);
    for (const char* uid : {"meeting", "call"})
    {
      auto alarm = std::make_unique<AlarmComponent>();
      alarm->guid = uid;
      alarm->time = CClock::Now() - wxTimeSpan::Minutes(1);
      alarm->noSound = true;
      Alarms().m_Alarms.push_back(std::move(alarm));
      Alarms().m_VisibleAlarms.Add(uid);
    }
  }
  CWindowAlarm& Alarms() { return *Skins().alarmWindow; }
  wxDateTime Due(const wxString& uid)
  {
    for (const auto& alarm : Alarms().m_Alarms)
    {
      if (alarm->guid == uid)
        return alarm->time;
    }
    return wxDefaultDateTime;
  }
};
}  // namespace

TEST_F(ScriptAlarms, SnoozeLengthsAndDismissingEveryAlarm)
{
  CConfig::Current()->m_AlarmDefaultSnoozeTime.m_Value = 120;  // seconds
  // The occurrence the alarm list matched, as it does when it shows the alarm.
  ASSERT_TRUE(Store().CheckComponent(CClock::Now(), Item(L"call")));
  Run("shown = table.concat(Plumetra_GetAlarmItems(), ',')\n"
      "Plumetra_SnoozeAlarm('meeting', 0)\n"
      "Plumetra_SnoozeAlarm('call', 600, true)\n"
      "Plumetra_SnoozeAlarm('', 600)");
  EXPECT_EQ("meeting,call", Global("shown"));
  EXPECT_TRUE(testing_seams::LogContains(L"Lua_SnoozeAlarm(): The GUID parameter is missing."));
  EXPECT_EQ(CClock::Now() + wxTimeSpan::Seconds(120), Due(L"meeting"));
  // Ten minutes before the call starts at 12:00 local time.
  EXPECT_EQ(wxDateTime(17, wxDateTime::Feb, 2026, 11, 50, 0), Due(L"call"));

  Alarms().m_VisibleAlarms = wxArrayString();
  Alarms().m_VisibleAlarms.Add(L"meeting");
  Alarms().m_VisibleAlarms.Add(L"call");
  Run("Plumetra_DismissAlarm('')\n"
      "left = #Plumetra_GetAlarmItems()");
  EXPECT_EQ("0", Global("left"));
}
