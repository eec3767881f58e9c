// The task editor over local calendar files: priority and status, the
// presets a task list gives a new task, start and due with what hangs on
// the due date (alarms, recurrence), and the editors' ways out: the close
// question, Escape, deleting with sub-tasks.
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/textctrl.h>
#include <wx/variant.h>
#include <wx/weakref.h>

#include "common/TestSeams.h"
#include "dialogs/DialogAlarm.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/DialogTodo.h"
#include "dialogs/EditorTestSupport.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "util/Clock.h"
#include "windows/WindowHost.h"

using namespace dialog_test;

namespace
{
// `lines` is placed directly before END:VTODO, so each line in it must bring its own CRLF. Results
// can be joined to store several tasks at once, as the delete test does, provided each has its own
// `uid`.
std::string TaskWith(const std::string& lines, const std::string& uid = "stored-1")
{
  return "BEGIN:VTODO\r\nUID:" + uid + "\r\nSUMMARY:Task " + uid + "\r\n" + lines + "END:VTODO\r\n";
}

// Replaces the flags of a kind instead of adding to them: writing and tasks stay on, and other
// flags set earlier are lost unless passed again. A `kind` that no plugin has changes nothing and
// reports nothing.
void SetTaskFlags(CPluginManager& plugins, const wxString& kind, int flags)
{
  for (const auto& plugin : plugins.GetPlugins())
    if (plugin->m_Name == kind)
      plugin->m_TaskFlags = CCalendarHandler::SUPPORT_WRITE | CCalendarHandler::SUPPORT_TASKS | flags;
}

// For editors opened through the window host, which hands back no pointer here. A closed editor
// can stay in the top-level list until it is really deleted, hence the check for windows being
// deleted.
CDialogTodo* FindTaskEditor()
{
  for (wxWindow* window : wxTopLevelWindows)
    if (window->GetName() == L"TodoDialog" && !window->IsBeingDeleted())
      return dynamic_cast<CDialogTodo*>(window);
  return nullptr;
}

// Hands the key straight to the editor's own handlers, without the X server or the keyboard focus.
// The handlers have run when this returns, but a window they close may still need a Pump to
// disappear.
void PressEscape(wxWindow* editor)
{
  wxKeyEvent key(wxEVT_CHAR_HOOK);
  key.m_keyCode = WXK_ESCAPE;
  key.SetEventObject(editor);
  editor->ProcessWindowEvent(key);
}

// ---- Priority and status ----

TEST(DialogTodo, PriorityChoiceAndValueRoundTrip)
{
  const struct
  {
    int stored;
    int choice;
    // The choice rises with importance while the stored number falls. Stored 3 gives choice 3 and
    // is written as 1; stored 6 gives choice 1 and is written as 9. So each side of 5 collapses to
    // a single value, and the out-of-range -2 counts as no priority.
    int written;
  } rows[] = {{0, 0, 0}, {1, 3, 1}, {3, 3, 1}, {4, 3, 1}, {5, 2, 5}, {6, 1, 9}, {7, 1, 9}, {9, 1, 9}, {-2, 0, 0}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.stored);
    EXPECT_EQ(row.choice, CDialogTodo::PriorityChoice(row.stored));
    EXPECT_EQ(row.written, CDialogTodo::PriorityValue(CDialogTodo::PriorityChoice(row.stored)));
  }
  // Blanks before the digits and text after them are ignored; text without digits counts as 0.
  EXPECT_EQ(40, CDialogTodo::LeadingNumber(L"40 %"));
  EXPECT_EQ(7, CDialogTodo::LeadingNumber(L" 7%"));
  EXPECT_EQ(0, CDialogTodo::LeadingNumber(L"%"));
}

// A stored task's lines, what the editor shows for them and what it writes back. `percent` is
// compared just for status choice 1, so the other rows leave it empty.
struct StoredTaskCase
{
  const char* name;
  const char* lines;
  int priority;  // choice
  int status;    // choice
  const wchar_t* percent;
  const char* writtenPriority;
  const char* writtenStatus;
};

// googletest finds this by argument lookup and prints the row's name in its messages; otherwise it
// would dump the bytes of the struct.
void PrintTo(const StoredTaskCase& row, std::ostream* out) { *out << row.name; }

class TodoStored : public EditorTest, public testing::WithParamInterface<StoredTaskCase>
{
};

// A stored task opens with its priority and status and is saved with the
// editor's values for them.
TEST_P(TodoStored, OpensAndSavesPriorityAndStatus)
{
  const StoredTaskCase& row = GetParam();
  CDialogTodo* editor = StoredTask(TaskWith(row.lines));
  EXPECT_EQ(row.priority, editor->m_comboBoxPriority->GetSelection());
  EXPECT_EQ(row.status, editor->m_comboBoxStatus->GetSelection());
  // The percentage list is visible just for choice 1, in process.
  EXPECT_EQ(row.status == 1, editor->m_comboBoxPercent->IsShown());
  if (row.status == 1)
  {
    EXPECT_EQ(wxString(row.percent), editor->m_comboBoxPercent->GetValue());
  }
  // SetValue sends a text event, as typing does, so the editor sees a change. ChangeValue would
  // set the text silently.
  editor->m_textCtrlSummary->SetValue(L"Saved");
  Click(editor, 5100);
  const auto saved = Saved(ICAL_VTODO_COMPONENT);
  // An ASSERT rather than an EXPECT, because the lines below index the first task and must not run
  // on an empty list.
  ASSERT_EQ(1u, saved.size());
  EXPECT_EQ(row.writtenPriority, Line(saved[0].get(), ICAL_PRIORITY_PROPERTY));
  EXPECT_EQ(row.writtenStatus, Line(saved[0].get(), ICAL_STATUS_PROPERTY));
}

// A task without a STATUS line opens at choice 0 and is saved with an explicit NEEDS-ACTION, and
// one without PRIORITY gets an explicit 0. Saving therefore adds properties that the stored task
// did not have.
INSTANTIATE_TEST_SUITE_P(
    Tasks, TodoStored,
    testing::Values(StoredTaskCase{"HighIsOne", "PRIORITY:3\r\n", 3, 0, L"", "PRIORITY:1", "STATUS:NEEDS-ACTION"},
                    StoredTaskCase{"LowIsNine", "PRIORITY:7\r\n", 1, 0, L"", "PRIORITY:9", "STATUS:NEEDS-ACTION"},
                    StoredTaskCase{"NoneIsWrittenAsZero", "", 0, 0, L"", "PRIORITY:0", "STATUS:NEEDS-ACTION"},
                    StoredTaskCase{"InProcess", "PRIORITY:5\r\nSTATUS:IN-PROCESS\r\nPERCENT-COMPLETE:30\r\n", 2, 1,
                                   L"30 %", "PRIORITY:5", "STATUS:IN-PROCESS"},
                    StoredTaskCase{"Cancelled", "STATUS:CANCELLED\r\n", 0, 3, L"", "PRIORITY:0", "STATUS:CANCELLED"}),
    [](const testing::TestParamInfo<StoredTaskCase>& info) { return std::string(info.param.name); });

// The task list opens a new task from a priority group through the window
// host; "In process" at 40 % is saved with its percentage.
TEST_F(EditorTest, NewTaskFromTheHighGroupSavesStatusPercentAndPriority)
{
  // Group 0 is the high group, which the editor's list shows as choice 3: the groups count down in
  // importance, the choices count up.
  const wxVariant high(0L);
  ASSERT_TRUE(CWindowHost::Current()->OpenTodoEditor(nullptr, TODO_SORT_PRIORITY, &high, wxString(), wxString()));
  // A weak reference, because a successful save destroys the editor. It turns null at that moment,
  // which the Pump below waits for, where a plain pointer would dangle.
  wxWeakRef<CDialogTodo> editor = FindTaskEditor();
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->IsShown());
  EXPECT_EQ(3, editor->m_comboBoxPriority->GetSelection());
  editor->m_textCtrlSummary->SetValue(L"Write report");
  EXPECT_FALSE(editor->m_comboBoxPercent->IsShown());
  // ChooseTime serves for other lists than times too: it picks status entry 1 here, and the
  // percentage list has to appear in response.
  ChooseTime(editor->m_comboBoxStatus, 1);
  EXPECT_TRUE(editor->m_comboBoxPercent->IsShown());
  editor->m_comboBoxPercent->SetValue(L"40 %");
  Screenshot(L"task-editor.png");
  Click(editor, 5100);
  Pump(300, [&] { return !editor; });
  EXPECT_FALSE(editor);
  const auto saved = Saved(ICAL_VTODO_COMPONENT);
  ASSERT_EQ(1u, saved.size());
  EXPECT_EQ("STATUS:IN-PROCESS", Line(saved[0].get(), ICAL_STATUS_PROPERTY));
  EXPECT_EQ("PERCENT-COMPLETE:40", Line(saved[0].get(), ICAL_PERCENTCOMPLETE_PROPERTY));
  EXPECT_EQ("PRIORITY:1", Line(saved[0].get(), ICAL_PRIORITY_PROPERTY));
  // No start and no due were asked for.
  EXPECT_EQ(0, Count(saved[0].get(), ICAL_DTSTART_PROPERTY));
  EXPECT_EQ(0, Count(saved[0].get(), ICAL_DUE_PROPERTY));
}

// ---- Presets of a new task ----

struct PresetCase
{
  const char* name;
  eTodoListSorting sorting;
  // The value of the group the task is added to. Its type has to fit `sorting`: a number for
  // priority and status, a text for location and category, a date for the date groupings.
  wxVariant value;
  int priority;
  int status;
  const wchar_t* location;
  const wchar_t* categories;
  bool due;    // due box ticked
  bool start;  // start box ticked
  // An invalid date means that the row makes no claim about that picker, so the test skips the
  // comparison; a null `dueTime` does the same for the time list.
  wxDateTime dueDate = wxDateTime(), startDate = wxDateTime();  // pickers, when valid
  const wchar_t* dueTime = nullptr;                              // due time list text, when not null
};

void PrintTo(const PresetCase& row, std::ostream* out) { *out << row.name; }

class TodoPreset : public EditorTest, public testing::WithParamInterface<PresetCase>
{
};

TEST_P(TodoPreset, GroupValuePresetsTheField)
{
  const PresetCase& row = GetParam();
  // Half-hour steps, so that the 14:30 of the due date row lies on the grid of the time list.
  Config().m_TimeSpanInEditor.m_Value = 30;
  CDialogTodo* editor = NewTask(row.sorting, &row.value);
  EXPECT_EQ(row.priority, editor->m_comboBoxPriority->GetSelection());
  EXPECT_EQ(row.status, editor->m_comboBoxStatus->GetSelection());
  EXPECT_EQ(wxString(row.location), editor->m_comboBoxLocation->GetValue());
  EXPECT_EQ(wxString(row.categories), editor->GetSelectedCategories());
  EXPECT_EQ(row.due, editor->m_checkBoxDue->GetValue());
  EXPECT_EQ(row.start, editor->m_checkBoxStart->GetValue());
  if (row.dueDate.IsValid())
  {
    EXPECT_EQ(row.dueDate, editor->GetDateValue(editor->m_datePickerEnd));
  }
  if (row.startDate.IsValid())
  {
    EXPECT_EQ(row.startDate, editor->GetDateValue(editor->m_datePickerStart));
  }
  if (row.dueTime)
  {
    EXPECT_EQ(wxString(row.dueTime), editor->m_comboBoxEndTime->GetValue());
  }
  // Presets are not the user's changes. If they were counted, closing an untouched new task would
  // bring up the save question.
  EXPECT_EQ(0, editor->m_Changes);
}

// Made when the tables are registered, in the tests' zone.
wxDateTime Friday()
{
  return wxDateTime(12, wxDateTime::Jun, 2026, 14, 30);
}

wxDateTime FridayDate()
{
  // The same day as Friday() but at midnight, because the pickers are compared as dates without a
  // time of day.
  return wxDateTime(12, wxDateTime::Jun, 2026);
}

// For priorities the choice is 3 minus the group: group 0 gives 3, group 1 gives 2, group 3 gives
// 0. A status is taken over as it is, and 7, which lies beyond the list, falls back to 0. The due
// and start groupings tick their own box, while the plain menu date fills both pickers and ticks
// neither, so the date is merely a proposal until the user ticks a box.
INSTANTIATE_TEST_SUITE_P(
    Groups, TodoPreset,
    testing::Values(
        PresetCase{"PriorityHigh", TODO_SORT_PRIORITY, wxVariant(0L), 3, 0, L"", L"", false, false},
        PresetCase{"PriorityMedium", TODO_SORT_PRIORITY, wxVariant(1L), 2, 0, L"", L"", false, false},
        PresetCase{"PriorityLow", TODO_SORT_PRIORITY, wxVariant(2L), 1, 0, L"", L"", false, false},
        PresetCase{"PriorityNone", TODO_SORT_PRIORITY, wxVariant(3L), 0, 0, L"", L"", false, false},
        PresetCase{"StatusCompleted", TODO_SORT_STATUS, wxVariant(2L), 0, 2, L"", L"", false, false},
        PresetCase{"StatusOutOfRange", TODO_SORT_STATUS, wxVariant(7L), 0, 0, L"", L"", false, false},
        PresetCase{"Location", TODO_SORT_LOCATION, wxVariant(L"Office"), 0, 0, L"Office", L"", false, false},
        PresetCase{"Category", TODO_SORT_CATEGORY, wxVariant(L"Work"), 0, 0, L"", L"Work", false, false},
        // A value of another type than the grouping's presets nothing.
        PresetCase{"CategoryOfWrongType", TODO_SORT_CATEGORY, wxVariant(3L), 0, 0, L"", L"", false, false},
        PresetCase{"DueDate", TODO_SORT_DUE_DATE, wxVariant(Friday()), 0, 0, L"", L"", true, false, FridayDate(),
                   wxDateTime(), L"14:30"},
        PresetCase{"StartDate", TODO_SORT_START_DATE, wxVariant(Friday()), 0, 0, L"", L"", false, true, wxDateTime(),
                   FridayDate()},
        PresetCase{"MenuDate", TODO_SORT_NONE, wxVariant(Friday()), 0, 0, L"", L"", false, false, FridayDate(),
                   FridayDate()},
        PresetCase{"MenuWithoutDate", TODO_SORT_NONE, wxVariant(wxDateTime()), 0, 0, L"", L"", false, false}),
    [](const testing::TestParamInfo<PresetCase>& info) { return std::string(info.param.name); });

// The parent's UID makes a new task a sub-task.
TEST_F(EditorTest, NewSubTaskNamesItsParent)
{
  // The alphabetical grouping with a null value presets no field, so the parent's UID is the one
  // thing this task is given from outside.
  CDialogTodo* editor = NewTask(TODO_SORT_ALPHABETICAL, nullptr, L"parent-uid");
  editor->m_textCtrlSummary->SetValue(L"Child");
  Click(editor, 5100);
  const auto saved = Saved(ICAL_VTODO_COMPONENT);
  ASSERT_EQ(1u, saved.size());
  EXPECT_EQ("RELATED-TO:parent-uid", Line(saved[0].get(), ICAL_RELATEDTO_PROPERTY));
}

// ---- Start, due and what hangs on the due date ----

// Without a due date a task has no alarms and no repeat: both go, the
// upper info line says why, and the saved task drops its rule.
TEST_F(EditorTest, ClearingTheDueDropsAlarmsRepeatAndTheRule)
{
  for (const auto& plugin : m_Plugins.GetPlugins())
    if (plugin->m_Name == L"iCalendar Format")
      plugin->m_TaskFlags |= CCalendarHandler::SUPPORT_MULTIPLE_ALARMS;
  // 1 June 2026 is a Monday and so fits BYDAY=MO; the EXDATE takes out the next occurrence, 8
  // June. The task thus carries everything that depends on the due date: a rule, an exception and
  // an alarm.
  CDialogTodo* editor = StoredTask(TaskWith(
      "DUE;TZID=Europe/Berlin:20260601T170000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n"
      "EXDATE;TZID=Europe/Berlin:20260608T170000\r\n"
      "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"));
  // The starting state is checked first. Without it, the zero counts and cleared boxes further
  // down would also pass if the editor had never loaded the alarm or the rule.
  EXPECT_TRUE(editor->m_checkBoxDue->GetValue());
  EXPECT_TRUE(editor->m_checkBoxRepeatEvery->GetValue());
  EXPECT_EQ(1u, editor->m_Alarms.GetCount());
  EXPECT_EQ(wxString(), UpperInfo(editor));

  // Unticks the due box. The repeat box has to be cleared as well as disabled, since a disabled
  // box that stayed ticked would still stand for a recurrence.
  Tick(editor, 1043, false);
  EXPECT_EQ(0u, editor->m_Alarms.GetCount());
  EXPECT_FALSE(editor->m_checkBoxRepeatEvery->GetValue());
  EXPECT_FALSE(editor->m_checkBoxRepeatEvery->IsEnabled());
  EXPECT_FALSE(editor->m_checkBoxShowInCalendar->IsEnabled());
  EXPECT_EQ(L"The due date needs to be set before recurrence can be defined.", UpperInfo(editor));

  // The add button tells why no alarm can be added.
  testing_seams::PrepareAnswer(5100);
  editor->CreateNewAlarm(15, 0, ALARM_TYPE_ALERT, wxString(), false);
  EXPECT_EQ(0u, editor->m_Alarms.GetCount());
  // Exactly one box in the whole test so far: unticking the due date dropped the alarm and the
  // repeat without asking, and just the attempt to add an alarm was answered with a message.
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(L"The due date needs to be specified for the task before it can have alarms.",
            testing_seams::ShownMessages()[0].text);

  Click(editor, 5100);
  const auto saved = Saved(ICAL_VTODO_COMPONENT);
  ASSERT_EQ(1u, saved.size());
  // The saved task is checked too, because empty fields in the editor do not prove that the stored
  // properties went. RRULE and EXDATE left behind would have no due date to refer to.
  EXPECT_EQ(0, Count(saved[0].get(), ICAL_DUE_PROPERTY));
  EXPECT_EQ(0, Count(saved[0].get(), ICAL_RRULE_PROPERTY));
  EXPECT_EQ(0, Count(saved[0].get(), ICAL_EXDATE_PROPERTY));
  EXPECT_EQ(0, icalcomponent_count_components(saved[0].get(), ICAL_VALARM_COMPONENT));
}

// A stored task with alarms but no due date opens without a box about
// adding alarms, and keeps its alarms when saved untouched.
TEST_F(EditorTest, StoredTaskWithoutDueKeepsItsAlarmsQuietly)
{
  // The trigger is tied to the start, so this alarm is valid without a due date even though the
  // editor cannot offer it for editing.
  CDialogTodo* editor = StoredTask(TaskWith(
      "DTSTART;TZID=Europe/Berlin:20260601T090000\r\n"
      "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Go\r\nTRIGGER;RELATED=START:-PT15M\r\nEND:VALARM\r\n"));
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
  // The editor shows no alarm row, yet the saved task below still has its alarm. An empty list
  // therefore must not be written back as "no alarms" here, unlike in the test before, where the
  // user removed the due date.
  EXPECT_EQ(0u, editor->m_Alarms.GetCount());
  editor->m_textCtrlSummary->SetValue(L"Renamed");
  Click(editor, 5100);
  const auto saved = Saved(ICAL_VTODO_COMPONENT);
  ASSERT_EQ(1u, saved.size());
  EXPECT_EQ(1, icalcomponent_count_components(saved[0].get(), ICAL_VALARM_COMPONENT));
}

// A written DUE replaces a DURATION, so the two never contradict each
// other; the start keeps its time.
TEST_F(EditorTest, WritingTheDueRemovesDuration)
{
  Config().m_TimeSpanInEditor.m_Value = 30;
  // The duration implies an end at 11:00 on 1 June. iCalendar does not allow DUE and DURATION in
  // one task, so the old property has to go once a due date is written.
  CDialogTodo* editor =
      StoredTask(TaskWith("DTSTART;TZID=Europe/Berlin:20260601T090000\r\nDURATION:PT2H\r\n"));
  EXPECT_TRUE(editor->m_checkBoxStart->GetValue());
  Tick(editor, 1043, true);
  editor->SetDateValue(editor->m_datePickerEnd, wxDateTime(3, wxDateTime::Jun, 2026));
  // Entry 34 in half-hour steps is 34 * 30 = 1020 minutes, 17:00.
  ChooseTime(editor->m_comboBoxEndTime, 34);
  Click(editor, 5100);
  const auto saved = Saved(ICAL_VTODO_COMPONENT);
  ASSERT_EQ(1u, saved.size());
  EXPECT_EQ("Europe/Berlin 20260603T170000", Zoned(saved[0].get(), ICAL_DUE_PROPERTY));
  EXPECT_EQ("Europe/Berlin 20260601T090000", Zoned(saved[0].get(), ICAL_DTSTART_PROPERTY));
  EXPECT_EQ(0, Count(saved[0].get(), ICAL_DURATION_PROPERTY));
}

// Google keeps only the due day: DUE is a date whatever the all-day box
// says, while DTSTART keeps its time.
TEST_F(EditorTest, GoogleTargetGetsADateOnlyDue)
{
  Config().m_TimeSpanInEditor.m_Value = 30;
  Config().m_AllowMultipleCalendars.m_Value = true;
  // A local file that answers to the kind's name: only the name decides.
  SetTaskFlags(m_Plugins, L"Google Calendar (v3)", 0);
  AddCalendar(L"google")->m_KindName = L"Google Calendar (v3)";
  CDialogTodo* editor = NewTask();
  // Two targets, one of them of the Google kind. A single such calendar in the list is enough to
  // make the due a plain date, although "home" could store the time.
  editor->m_textCtrlCalendars->SetValue(L"home;google");
  Tick(editor, 1042, true);
  Tick(editor, 1043, true);
  ChooseTime(editor->m_comboBoxStartTime, 18);
  ChooseTime(editor->m_comboBoxEndTime, 34);
  editor->SetDateValue(editor->m_datePickerStart, wxDateTime(1, wxDateTime::Jun, 2026));
  editor->SetDateValue(editor->m_datePickerEnd, wxDateTime(3, wxDateTime::Jun, 2026));
  // Builds the component without saving it, so what would be written can be examined directly. The
  // smart pointer owns the result.
  IcalComponentPtr task(editor->CreateComponent(ICAL_VTODO_COMPONENT, editor->FindCalendarTimezone()));
  EXPECT_EQ("20260603", Zoned(task.get(), ICAL_DUE_PROPERTY));
  // Entry 18 is 18 * 30 = 540 minutes, 09:00: the start keeps its time while the due date loses
  // its 17:00.
  EXPECT_NE(std::string::npos, Zoned(task.get(), ICAL_DTSTART_PROPERTY).find("T090000"));
}

// A changed due date drops the old completion time; a task still marked
// completed gets the time of this save.
TEST_F(EditorTest, ChangedDueReplacesTheCompletionTime)
{
  CDialogTodo* editor = StoredTask(TaskWith(
      "DUE;TZID=Europe/Berlin:20260601T170000\r\nSTATUS:COMPLETED\r\nCOMPLETED:20260101T100000Z\r\n"));
  EXPECT_EQ(2, editor->m_comboBoxStatus->GetSelection());
  // Moves the due date from 1 to 5 June and leaves the status at completed. That combination makes
  // the save replace the completion time instead of merely removing it.
  ChangeDate(editor->m_datePickerEnd, wxDateTime(5, wxDateTime::Jun, 2026));
  Click(editor, 5100);
  const auto saved = Saved(ICAL_VTODO_COMPONENT);
  ASSERT_EQ(1u, saved.size());
  ASSERT_EQ(1, Count(saved[0].get(), ICAL_COMPLETED_PROPERTY));
  // The new time comes from the moment of saving, so the test compares against the old value and,
  // above, requires exactly one COMPLETED: a second one beside the first would be wrong as well.
  EXPECT_NE("COMPLETED:20260101T100000Z", Line(saved[0].get(), ICAL_COMPLETED_PROPERTY));
}

struct OpenCase
{
  const char* name;
  const char* lines;
  // Passed to SetTaskFlags, which adds writing and tasks by itself; 0 therefore means a plain task
  // calendar, not one without abilities.
  int flags;  // extra task flags of the kind
  bool start, due, allDay, allDayEnabled;
  wxDateTime startDate = wxDateTime();
};

void PrintTo(const OpenCase& row, std::ostream* out) { *out << row.name; }

class TodoOpen : public EditorTest, public testing::WithParamInterface<OpenCase>
{
};

TEST_P(TodoOpen, StartDueAndAllDayFollowTheTaskAndItsKind)
{
  const OpenCase& row = GetParam();
  SetTaskFlags(m_Plugins, L"iCalendar Format", row.flags);
  CDialogTodo* editor = StoredTask(TaskWith(row.lines));
  EXPECT_EQ(row.start, editor->m_checkBoxStart->GetValue());
  EXPECT_EQ(row.due, editor->m_checkBoxDue->GetValue());
  EXPECT_EQ(row.allDay, editor->m_checkBoxAllDay->GetValue());
  EXPECT_EQ(row.allDayEnabled, editor->m_checkBoxAllDay->IsEnabled());
  // An all-day task has no time to choose, so the list of due times is hidden exactly when the
  // all-day box is ticked.
  EXPECT_EQ(!row.allDay, editor->m_comboBoxEndTime->IsShown());
  if (row.startDate.IsValid())
  {
    EXPECT_EQ(row.startDate, editor->GetDateValue(editor->m_datePickerStart));
  }
}

// With neither date set, the all-day box has nothing to apply to and is disabled. A kind that
// stores dates alone ticks the box even for a due date with a time, and locks it so that the user
// cannot ask for a time. In the row with the start date, the start box stays unticked although its
// picker follows the due date.
INSTANTIATE_TEST_SUITE_P(
    Tasks, TodoOpen,
    testing::Values(
        OpenCase{"TimedDue", "DUE;TZID=Europe/Berlin:20260601T170000\r\n", 0, false, true, false, true},
        OpenCase{"AllDayDue", "DUE;VALUE=DATE:20260601\r\n", 0, false, true, true, true},
        OpenCase{"Nothing", "", 0, false, false, false, false},
        // Only the due counts: a later start moves to it.
        OpenCase{"StartPastTheDueMoves", "DUE;TZID=Europe/Berlin:20260601T170000\r\n", 0, false, true, false, true,
                 wxDateTime(1, wxDateTime::Jun, 2026)},
        OpenCase{"DatesOnlyKind", "DUE;TZID=Europe/Berlin:20260601T170000\r\n", CCalendarHandler::SUPPORT_DATES_ONLY,
                 false, true, true, false}),
    [](const testing::TestParamInfo<OpenCase>& info) { return std::string(info.param.name); });

TEST_F(EditorTest, ShowInCalendarIsOneOrNothing)
{
  // The stored text has to be exactly "1" to tick the box; "yes" counts as unset.
  const struct
  {
    const char* value;
    bool ticked;
  } rows[] = {{"1", true}, {"yes", false}};
  int n = 0;
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.value);
    // A UID of its own for each row keeps the second stored task distinct from the first.
    const std::string uid = "shown-" + std::to_string(n++);
    CDialogTodo* editor = StoredTask(
        TaskWith(std::string("DUE;VALUE=DATE:20260601\r\nX-PLUMETRA-SHOWINCALENDAR:") + row.value + "\r\n", uid),
        wxString(uid));
    EXPECT_EQ(row.ticked, editor->m_checkBoxShowInCalendar->GetValue());
    IcalComponentPtr task(editor->CreateComponent(ICAL_VTODO_COMPONENT, nullptr));
    // An unticked box writes no property at all, so the stored "yes" disappears instead of being
    // carried along or turned into a 0.
    EXPECT_EQ(row.ticked ? 1 : 0, Count(task.get(), ICAL_X_PROPERTY));
    editor->Destroy();
  }
}

// The editor base fills a stored task's shared fields and runs its save
// commands; they must write a task, never an event.
TEST_F(EditorTest, StoredTaskFieldsAndTheSaveCommandsOfTheBase)
{
  CDialogTodo* editor = StoredTask(TaskWith("LOCATION:Desk\r\nDESCRIPTION:Notes\r\nURL:https://tasks.test/1\r\n"
                                            "CLASS:CONFIDENTIAL\r\nDUE;VALUE=DATE:20260601\r\n"));
  EXPECT_EQ(L"Task stored-1", editor->m_textCtrlSummary->GetValue());
  EXPECT_EQ(L"Desk", editor->m_comboBoxLocation->GetValue());
  EXPECT_EQ(L"Notes", editor->m_textCtrlDescription->GetValue());
  EXPECT_EQ(L"https://tasks.test/1", editor->m_textCtrlUrl->GetValue());
  // The box has three states; CONFIDENTIAL is shown as the undetermined one, so it stays distinct
  // from a ticked or an unticked box.
  EXPECT_EQ(wxCHK_UNDETERMINED, editor->m_checkBoxPrivate->Get3StateValue());
  EXPECT_EQ(L"stored-1", editor->m_UID);


  // "Save as new" stores a second task beside the first.
  wxWeakRef<CDialogTodo> open = editor;
  wxCommandEvent asNew(wxEVT_MENU, 1057);
  editor->ProcessWindowEvent(asNew);
  Pump(300, [&] { return !open; });
  const auto saved = Saved(ICAL_VTODO_COMPONENT);
  ASSERT_EQ(2u, saved.size());
  // The new task needs its own UID. With the old one, the two entries would be the same item to a
  // calendar.
  EXPECT_NE(Line(saved[0].get(), ICAL_UID_PROPERTY), Line(saved[1].get(), ICAL_UID_PROPERTY));
  // Whether the command closes the editor is left open here; if it is still there, it is removed
  // so that it does not stay beside the new one.
  if (open)
    open->Destroy();

  // "Save to file" of a new task writes a task.
  CDialogTodo* fresh = NewTask();
  fresh->m_textCtrlSummary->SetValue(L"Fresh");
  const wxString exported = m_Folder.File(L"export.ics");
  // Stands in for the file dialog, which would block the test. The function captures a local by
  // reference, so it has to be taken out again before the test ends.
  CDialogComponent::c_ExportChooser = [&](wxWindow*, const wxString&) { return exported; };
  wxCommandEvent toFile(wxEVT_MENU, 1077);
  fresh->ProcessWindowEvent(toFile);
  CDialogComponent::c_ExportChooser = nullptr;
  const auto written = ReadBack(exported, ICAL_VTODO_COMPONENT);
  ASSERT_EQ(1u, written.size());
  EXPECT_EQ("SUMMARY:Fresh", Line(written[0].get(), ICAL_SUMMARY_PROPERTY));
  // The command comes from the editor base shared with events, so a wrong component type would
  // show up as an event in the file.
  EXPECT_TRUE(ReadBack(exported, ICAL_VEVENT_COMPONENT).empty());
  fresh->Destroy();
}

// ---- Closing and deleting ----

struct CloseCase
{
  const char* name;
  // As the rows use it, 5103 saves, 5104 discards and 5101 returns to the editor.
  int answer;   // in the save question
  bool escape;  // Escape instead of Cancel
  bool open;    // the editor is still there
  bool saved;
};

void PrintTo(const CloseCase& row, std::ostream* out) { *out << row.name; }

class TodoClose : public EditorTest, public testing::WithParamInterface<CloseCase>
{
};

TEST_P(TodoClose, ChangesAskSaveDiscardOrCancel)
{
  const CloseCase& row = GetParam();
  // The rows differ in whether the editor survives; the weak reference answers that without
  // touching a deleted window.
  wxWeakRef<CDialogTodo> editor = NewTask();
  editor->m_textCtrlSummary->SetValue(L"Half done");
  testing_seams::PrepareAnswer(row.answer);
  if (row.escape)
  {
    // The key should work while the user is typing, so the focus is put in the summary field
    // first.
    editor->m_textCtrlSummary->SetFocus();
    PressEscape(editor);
  }
  else
    Click(editor, 5101);
  Pump(200, [&] { return !editor; });
  // Exactly one question: Escape and the close that it starts must not each ask.
  EXPECT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(row.open, static_cast<bool>(editor));
  if (editor)
  {
    EXPECT_EQ(L"Half done", editor->m_textCtrlSummary->GetValue());
    // The changes must stay marked after Cancel, or the next attempt to close would throw the text
    // away without asking.
    EXPECT_NE(0, editor->m_Changes);
  }
  EXPECT_EQ(row.saved ? 1u : 0u, Saved(ICAL_VTODO_COMPONENT).size());
}

INSTANTIATE_TEST_SUITE_P(Answers, TodoClose,
                         testing::Values(CloseCase{"Save", 5103, false, false, true},
                                         CloseCase{"Discard", 5104, false, false, false},
                                         CloseCase{"Cancel", 5101, false, true, false},
                                         CloseCase{"EscapeThenCancel", 5101, true, true, false},
                                         CloseCase{"EscapeThenDiscard", 5104, true, false, false}),
                         [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// An unchanged editor closes without a question.
TEST_F(EditorTest, UnchangedEditorClosesWithoutAQuestion)
{
  // No answer is prepared, and the summary is left alone: a new task starts with no changes, so
  // Escape may close it at once.
  wxWeakRef<CDialogTodo> editor = NewTask();
  PressEscape(editor);
  Pump(200, [&] { return !editor; });
  EXPECT_FALSE(editor);
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
}

// "Save" in the close question closes only when the item reached a
// calendar; otherwise the user is told and the editor stays with its text.
TEST_F(EditorTest, SaveInTheCloseQuestionKeepsAnUnsavedEditorOpen)
{
  Config().m_AllowMultipleCalendars.m_Value = true;
  wxWeakRef<CDialogTodo> editor = NewTask();
  editor->m_textCtrlSummary->SetValue(L"Nowhere to go");
  // No calendar has this name, so the save finds no target and fails.
  editor->m_textCtrlCalendars->SetValue(L"nowhere");
  // Two boxes follow each other: the first answer is for the save question, the second closes the
  // message about the failed save.
  testing_seams::PrepareAnswer(5103);
  testing_seams::PrepareAnswer(5100);
  Click(editor, 5101);
  // No condition is given, so the full 200 ms pass. The editor is expected to survive, and a
  // delayed deletion needs time to show itself before the check.
  Pump(200);
  ASSERT_TRUE(editor);
  ASSERT_EQ(2u, testing_seams::ShownMessages().size());
  EXPECT_EQ(L"Unable to find any calendar handlers for the event. The event was not saved.",
            testing_seams::ShownMessages()[1].text);
  EXPECT_EQ(L"Nowhere to go", editor->m_textCtrlSummary->GetValue());
  EXPECT_NE(0, editor->m_Changes);
}

struct DeleteCase
{
  const char* name;
  bool confirm;  // "ShowDeleteConfirmations"
  int answer;    // to the question, when asked
  // UIDs of the tasks still stored, in sorted order, since the test sorts what it finds before
  // comparing.
  std::vector<std::string> left;
};

void PrintTo(const DeleteCase& row, std::ostream* out) { *out << row.name; }

class TodoDelete : public EditorTest, public testing::WithParamInterface<DeleteCase>
{
};

// Deleting a task takes its sub-tasks, two levels down, with it; other
// tasks stay.
TEST_P(TodoDelete, DeletesTheTaskWithItsSubTasks)
{
  const DeleteCase& row = GetParam();
  Config().m_ShowDeleteConfirmations.m_Value = row.confirm;
  // A chain of parent, child and grandchild plus one unrelated task, stored together; the last
  // argument names the one to open. The grandchild points at the child and not at the parent, so
  // deleting just the direct sub-tasks would leave it behind.
  wxWeakRef<CDialogTodo> editor =
      StoredTask(TaskWith("", "parent") + TaskWith("RELATED-TO:parent\r\n", "child") +
                     TaskWith("RELATED-TO:child\r\n", "grandchild") + TaskWith("", "other"),
                 L"parent");
  ASSERT_TRUE(editor->m_buttonDelete->IsEnabled());
  if (row.confirm)
    testing_seams::PrepareAnswer(row.answer);
  Click(editor, 1050);
  Pump(200, [&] { return !editor; });
  // With confirmations switched off, deleting must not show a box at all, which is why an answer
  // is prepared just for the rows that ask.
  EXPECT_EQ(row.confirm ? 1u : 0u, testing_seams::ShownMessages().size());
  if (row.confirm)
  {
    EXPECT_EQ(L"Are you sure you want to delete this item?", testing_seams::ShownMessages()[0].headline);
  }
  std::vector<std::string> left;
  for (const auto& task : Saved(ICAL_VTODO_COMPONENT))
    left.push_back(icalcomponent_get_uid(task.get()));
  std::sort(left.begin(), left.end());
  EXPECT_EQ(row.left, left);
  // One task left means that the deletion went through, and then the editor must be gone; after a
  // No, all four remain and it stays open. A new row has to keep this link between the count and
  // the outcome.
  EXPECT_EQ(row.left.size() == 1, !editor);
}

INSTANTIATE_TEST_SUITE_P(
    Confirmations, TodoDelete,
    testing::Values(DeleteCase{"Confirmed", true, 5103, {"other"}},
                    DeleteCase{"Declined", true, 5104, {"child", "grandchild", "other", "parent"}},
                    DeleteCase{"NotAsked", false, 0, {"other"}}),
    [](const testing::TestParamInfo<DeleteCase>& info) { return std::string(info.param.name); });

// The sound chooser as a task's alarm row opens it.
TEST_F(EditorTest, SoundChooserOfATaskAlarm)
{
  for (const auto& plugin : m_Plugins.GetPlugins())
    if (plugin->m_Name == L"iCalendar Format")
      plugin->m_TaskFlags |= CCalendarHandler::SUPPORT_MULTIPLE_ALARMS;
  // Differs from the file in the task's ATTACH, so the chooser has to open with the custom choice
  // and show that path instead of the default.
  Config().m_DefaultAlarmFile.m_Value = L"resources/alarm.wav";
  CDialogTodo* editor = StoredTask(TaskWith(
      "DUE;TZID=Europe/Berlin:20260601T170000\r\n"
      "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT30M\r\nATTACH:/home/u/bell.wav\r\nEND:VALARM\r\n"));
  ASSERT_EQ(1u, editor->m_Alarms.GetCount());
  Screenshot(L"task-editor-alarm.png");
  wxBitmapButton* button = editor->m_Alarms[0]->m_SoundButton;
  // The button's handler opens the chooser and does not return until it ends, so the checks run
  // from the second function. The 0 just satisfies the signature; the result is not used.
  RunModal(
      [&] {
        wxCommandEvent press(wxEVT_BUTTON, 1011);
        press.SetEventObject(button);
        button->ProcessWindowEvent(press);
        return 0;
      },
      [&] {
        auto* chooser = wxDynamicCast(wxWindow::FindWindowByName(CDialogAlarm::c_WindowName), CDialogAlarm);
        // A failed ASSERT leaves just this function. The chooser would then stay open until
        // RunModal's ten-second timer ends it.
        ASSERT_NE(nullptr, chooser);
        EXPECT_EQ(ALARM_CHOICE_CUSTOM, chooser->GetChoice());
        EXPECT_EQ(L"/home/u/bell.wav", chooser->m_textCtrlFile->GetValue());
        Screenshot(L"alarm-sound-chooser.png");
        Tick(chooser, 1002, true);
        // Ending the chooser comes last: it lets the blocked button handler go on, and the checks
        // below then see what the alarm row took over.
        chooser->EndModal(5100);
      });
  EXPECT_TRUE(editor->m_Alarms[0]->m_NoSound);
  // `m_Changes` is a set of bits, so the alarm bit is tested alone and other marked changes do not
  // matter.
  EXPECT_NE(0, editor->m_Changes & CDialogComponent::CHANGED_ALARMS);
}
}  // namespace
