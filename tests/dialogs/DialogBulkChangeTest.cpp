// The bulk change dialog over local calendar files: which rows it offers,
// what each ticked field writes into a component, relative and absolute
// times, turning events into tasks, and which calendars get the copies.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "dialogs/DialogBulkChange.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/EditorTestSupport.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "model/TimeConverter.h"
#include "util/IcalHandles.h"

using namespace dialog_test;

namespace
{
using Row = int;

// The dialog under test is kept in the fixture so that a test can drive its controls without
// entering a modal loop. A test stores its components, sets calendar flags where they matter,
// calls Open, and then works through TickRow, Choose and the controls themselves.
class BulkChangeTest : public EditorTest
{
 protected:
  void SetUp() override
  {
    EditorTest::SetUp();
    // The XRC resource is global to the process while a fixture is built for each test, so a
    // static flag keeps the load to one attempt.
    static bool loaded = false;
    if (!loaded)
    {
      // Set before the assertion: if loading fails, the first test reports it and later tests do
      // not try again.
      loaded = true;
      ASSERT_TRUE(wxXmlResource::Get()->Load(wxString(PLUMETRA_STAGE_DIR) + L"/resources/bulkchange.xrs"));
    }
  }
  void TearDown() override
  {
    // The dialog has to go before the base class takes down the calendars and components that the
    // dialog was opened on.
    m_Dialog.reset();
    EditorTest::TearDown();
  }
  // Opens the dialog on the given records and returns a reference that holds until the next Open
  // or the end of the test. An empty list is allowed; the tests that only compute times use it.
  CDialogBulkChange& Open(const std::vector<CalendarComponent*>& records, bool events)
  {
    CComponentArray selection;
    for (CalendarComponent* record : records) selection.Add(record);
    // The new dialog is constructed before reset lets go of the old one, so for a moment both
    // exist. A test that needs the first one gone beforehand resets m_Dialog itself.
    m_Dialog.reset(new CDialogBulkChange(nullptr, testing_seams::Views(), selection, events));
    return *m_Dialog;
  }
  static void TickRow(CDialogBulkChange& dialog, Row row, bool value = true)
  {
    // Row check boxes have the even ids from 1000 up, two apart: row 3, for instance, is 1006. The
    // options inside a row have ids of their own, in the 2100s to 2300s.
    Tick(&dialog, 1000 + 2 * row, value);
  }
  // Chooses an entry as a user would, so that the dialog's handlers run as well.
  static void Choose(CDialogBulkChange& dialog, wxChoice* choice, int entry)
  {
    // SetSelection sends no event in wxWidgets, so the event is built by hand below. As a command
    // event it travels up from the choice to the dialog, wherever the handler is bound.
    choice->SetSelection(entry);
    wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
    event.SetEventObject(choice);
    event.SetInt(entry);
    choice->ProcessWindowEvent(event);
    (void)dialog;
  }
  // Sets what calendars of one kind may hold, separately for events and tasks. The name must match
  // exactly; an unknown kind changes nothing and reports nothing, so a typing error shows up only
  // in later checks.
  void SetFlags(const wxString& kind, unsigned int events, unsigned int tasks)
  {
    for (const auto& plugin : m_Plugins.GetPlugins())
      if (plugin->m_Name == kind)
      {
        plugin->m_EventFlags = events;
        plugin->m_TaskFlags = tasks;
      }
  }
  struct DialogDeleter
  {
    // Top-level windows in wxWidgets are released with Destroy, not delete, because events for
    // them may still be pending; the actual deletion can follow later.
    void operator()(CDialogBulkChange* dialog) const { dialog->Destroy(); }
  };
  std::unique_ptr<CDialogBulkChange, DialogDeleter> m_Dialog;
};

// The line unfolded, with libical's built-in zones named by location as
// the calendars name them.
std::string Unfolded(std::string line)
{
  // Unfolding comes first, since a line fold may fall inside the zone prefix and hide it from the
  // second search. Each pass erases one occurrence and searches again, so
  // "TZID=/freeassociation.sourceforge.net/Europe/Berlin" ends as "TZID=Europe/Berlin".
  for (const std::string& cut : {std::string("\r\n "), std::string("/freeassociation.sourceforge.net/")})
    for (size_t at = line.find(cut); at != std::string::npos; at = line.find(cut))
      line.erase(at, cut.size());
  return line;
}

// The returned pointer owns the component. It is null when libical can make nothing of the text,
// so callers that build the text from parts check it first.
IcalComponentPtr Parse(const std::string& text) { return IcalComponentPtr(icalcomponent_new_from_string(text.c_str())); }

// ---- What each field writes ----

struct FieldCase
{
  // Also becomes the test's name, so it must be unique in the suite and consist of letters and
  // digits only.
  const char* name;
  bool events;
  // Placed directly between the UID and END lines, so each line in it needs its own CRLF; an empty
  // body is fine.
  const char* body;  // lines of the component
  // Runs on the open dialog before the fields are applied: it ticks rows and fills in controls.
  std::function<void(CDialogBulkChange&)> choose;
  // Compared with the whole property line, parameters included; properties not listed here are not
  // checked.
  std::vector<std::pair<icalproperty_kind, std::string>> lines;  // "" = absent
};

// GoogleTest finds this by argument-dependent lookup and prints the case name on failure instead
// of the bytes of the struct.
void PrintTo(const FieldCase& row, std::ostream* out) { *out << row.name; }

class BulkChangeField : public BulkChangeTest, public testing::WithParamInterface<FieldCase>
{
};

// Applies the fields directly to a separately parsed component, without the OK button, its
// question or any saving. A failure here therefore lies in what a field writes, not in how the
// selection is walked.
TEST_P(BulkChangeField, WritesTheTickedField)
{
  const FieldCase& row = GetParam();
  const std::string kind = row.events ? "VEVENT" : "VTODO";
  // The selection's calendar decides which rows can be ticked.
  CalendarComponent* selected = Stored("BEGIN:" + kind + "\r\nUID:sel\r\nEND:" + kind + "\r\n", L"sel");
  // Only the kind and the calendar of the selected item count here; it has no times or other
  // fields that could leak into the result.
  CDialogBulkChange& dialog = Open({selected}, row.events);
  row.choose(dialog);
  IcalComponentPtr component = Parse("BEGIN:" + kind + "\r\nUID:u1\r\n" + row.body + "END:" + kind + "\r\n");
  ASSERT_TRUE(component);
  // The zone comes from the selected item, while the properties to change are those of the parsed
  // component.
  dialog.ApplySelectedFields(component.get(), CTimeConverter::FindTimeZone(selected));
  for (const auto& [property, line] : row.lines)
    EXPECT_EQ(line, Unfolded(Line(component.get(), property))) << icalproperty_kind_to_string(property);
}

// One hour long, with an explicit end.
const char* const c_Timed = "DTSTART;TZID=Europe/Berlin:20260601T090000\r\nDTEND;TZID=Europe/Berlin:20260601T100000\r\n";
// Ends at 09:30, but only by calculation: there is no DTEND to read.
const char* const c_WithDuration = "DTSTART;TZID=Europe/Berlin:20260601T090000\r\nDURATION:PT30M\r\n";

INSTANTIATE_TEST_SUITE_P(
    Fields, BulkChangeField,
    testing::Values(
        FieldCase{"EmptySummaryRemovesIt", true, "SUMMARY:Old\r\n",
                  [](CDialogBulkChange& d) {
                    // ChangeValue sends no text event, so it is the tick that makes the row count.
                    // An empty text in a ticked row means removal, whereas the next case leaves
                    // the row unticked and the old summary stays.
                    d.m_textCtrlSummary->ChangeValue(wxString());
                    Tick(&d, 1000 + 2 * CDialogBulkChange::ROW_SUMMARY, true);
                  },
                  {{ICAL_SUMMARY_PROPERTY, ""}}},
        FieldCase{"UntickedFieldStays", true, "SUMMARY:Old\r\n",
                  [](CDialogBulkChange& d) { d.m_textCtrlSummary->ChangeValue(L"New"); },
                  {{ICAL_SUMMARY_PROPERTY, "SUMMARY:Old"}}},
        FieldCase{"PriorityNoneIsWrittenAsZero", false, "PRIORITY:1\r\n",
                  [](CDialogBulkChange& d) {
                    Tick(&d, 1000 + 2 * CDialogBulkChange::ROW_PRIORITY, true);
                    // The first entry, none, still writes a property: PRIORITY:0 replaces the old
                    // 1 instead of the line being dropped.
                    d.m_choicePriority->SetSelection(0);
                  },
                  {{ICAL_PRIORITY_PROPERTY, "PRIORITY:0"}}},
        FieldCase{"PriorityHighIsOne", false, "",
                  [](CDialogBulkChange& d) {
                    Tick(&d, 1000 + 2 * CDialogBulkChange::ROW_PRIORITY, true);
                    // Entry numbers and iCalendar priorities run in opposite directions: entry 3,
                    // high, is written as 1.
                    d.m_choicePriority->SetSelection(3);
                  },
                  {{ICAL_PRIORITY_PROPERTY, "PRIORITY:1"}}},
        FieldCase{"ProgressAboveHundredIsClamped", false, "",
                  [](CDialogBulkChange& d) {
                    Tick(&d, 1000 + 2 * CDialogBulkChange::ROW_STATUS, true);
                    d.m_choiceStatus->SetSelection(1);
                    // The field is free text, so the number is read from in front of the percent
                    // sign: 250 is then limited to 100.
                    d.m_comboBoxProgress->SetValue(L"250 %");
                  },
                  {{ICAL_STATUS_PROPERTY, "STATUS:IN-PROCESS"}, {ICAL_PERCENTCOMPLETE_PROPERTY, "PERCENT-COMPLETE:100"}}},
        FieldCase{"ProgressWithoutNumberIsZero", false, "",
                  [](CDialogBulkChange& d) {
                    Tick(&d, 1000 + 2 * CDialogBulkChange::ROW_STATUS, true);
                    d.m_choiceStatus->SetSelection(1);
                    // Text without digits gives 0, and the property is still written.
                    d.m_comboBoxProgress->SetValue(L"half");
                  },
                  {{ICAL_PERCENTCOMPLETE_PROPERTY, "PERCENT-COMPLETE:0"}}},
        FieldCase{"ClassPublic", true, "CLASS:PRIVATE\r\n",
                  [](CDialogBulkChange& d) {
                    Tick(&d, 1000 + 2 * CDialogBulkChange::ROW_CLASS, true);
                    d.m_choiceClass->SetSelection(1);
                  },
                  {{ICAL_CLASS_PROPERTY, "CLASS:PUBLIC"}}},
        FieldCase{"FreeMakesTransparent", true, "TRANSP:OPAQUE\r\n",
                  [](CDialogBulkChange& d) {
                    Tick(&d, 1000 + 2 * CDialogBulkChange::ROW_FREE_BUSY, true);
                    d.m_choiceFreeBusy->SetSelection(0);
                  },
                  {{ICAL_TRANSP_PROPERTY, "TRANSP:TRANSPARENT"}}},
        FieldCase{"AllDayDropsTheZone", true, c_Timed,
                  [](CDialogBulkChange& d) {
                    Tick(&d, 1000 + 2 * CDialogBulkChange::ROW_TIME_TYPE, true);
                    // Both ends lose their clock time and TZID and keep their own date, so 09:00
                    // to 10:00 on 1 June gives 20260601 twice.
                    d.m_choiceTimeType->SetSelection(1);
                  },
                  {{ICAL_DTSTART_PROPERTY, "DTSTART;VALUE=DATE:20260601"}, {ICAL_DTEND_PROPERTY, "DTEND;VALUE=DATE:20260601"}}},
        FieldCase{"RelativeEndCountsFromTheDuration", true, c_WithDuration,
                  [](CDialogBulkChange& d) {
                    Tick(&d, 1000 + 2 * CDialogBulkChange::ROW_END, true);
                    // Picks the relative way of setting the end; 2107 in the next case picks the
                    // absolute one, and 2307 further down removes the time.
                    Tick(&d, 2207, true);
                    // Counted from the end that the duration implies: 09:00 plus 30 minutes is
                    // 09:30, and 60 minutes more give 10:30. DURATION must then go, because
                    // iCalendar forbids it beside DTEND.
                    d.m_spinCtrlEnd->SetValue(60);
                    d.m_choiceEnd->SetSelection(0);
                  },
                  {{ICAL_DTEND_PROPERTY, "DTEND;TZID=Europe/Berlin:20260601T103000"}, {ICAL_DURATION_PROPERTY, ""}}},
        FieldCase{"AbsoluteEndReplacesTheDuration", true, c_WithDuration,
                  [](CDialogBulkChange& d) {
                    Tick(&d, 1000 + 2 * CDialogBulkChange::ROW_END, true);
                    Tick(&d, 2107, true);
                    // Only the day is taken from the picker; the time of day comes from the list
                    // beside it.
                    d.m_datePickerEnd->SetValue(At(2, wxDateTime::Jun, 0, 0));
                    d.m_comboBoxEndTimeHours->SetSelection(d.m_comboBoxEndTimeHours->FindString(L"11:00"));
                  },
                  {{ICAL_DTEND_PROPERTY, "DTEND;TZID=Europe/Berlin:20260602T110000"}, {ICAL_DURATION_PROPERTY, ""}}},
        FieldCase{"RelativeStartWithoutStartCountsFromTheEnd", true,
                  "DTEND;TZID=Europe/Berlin:20260610T100000\r\n",
                  [](CDialogBulkChange& d) {
                    Tick(&d, 1000 + 2 * CDialogBulkChange::ROW_START, true);
                    Tick(&d, 2206, true);
                    // With no DTSTART to move, the shift starts at DTEND: 10 June 10:00 minus two
                    // days is 8 June 10:00, in the same zone.
                    d.m_spinCtrlStart->SetValue(-2);
                    d.m_choiceStart->SetSelection(2);
                  },
                  {{ICAL_DTSTART_PROPERTY, "DTSTART;TZID=Europe/Berlin:20260608T100000"}}},
        FieldCase{"RelativeShiftWithoutAnyTimeChangesNothing", false, "SUMMARY:x\r\n",
                  [](CDialogBulkChange& d) {
                    Tick(&d, 1000 + 2 * CDialogBulkChange::ROW_END, true);
                    Tick(&d, 2207, true);
                    // The task has neither a start nor a due time to count from, so no DUE may be
                    // invented.
                    d.m_spinCtrlEnd->SetValue(1);
                  },
                  {{ICAL_DUE_PROPERTY, ""}}},
        FieldCase{"RemovedDue", false, "DUE;VALUE=DATE:20260601\r\n",
                  [](CDialogBulkChange& d) {
                    Tick(&d, 1000 + 2 * CDialogBulkChange::ROW_END, true);
                    Tick(&d, 2307, true);
                  },
                  {{ICAL_DUE_PROPERTY, ""}}},
        FieldCase{"UntickedRepeatEndsTheSeries", true,
                  "DTSTART:20260601T090000Z\r\nRRULE:FREQ=DAILY\r\nEXDATE:20260602T090000Z\r\n",
                  [](CDialogBulkChange& d) { Tick(&d, 1000 + 2 * CDialogBulkChange::ROW_RECURRENCE, true); },
                  {{ICAL_RRULE_PROPERTY, ""}, {ICAL_EXDATE_PROPERTY, ""}}},
        FieldCase{"RepeatWithCount", true, "DTSTART:20260601T090000Z\r\n",
                  [](CDialogBulkChange& d) {
                    Tick(&d, 1000 + 2 * CDialogBulkChange::ROW_RECURRENCE, true);
                    // Turns repetition on inside the row; without it the case would be the
                    // previous one and the rule would be removed.
                    Tick(&d, 2115, true);
                    d.m_choiceRecurrence->SetSelection(1);
                    d.m_spinCtrlInterval->SetValue(2);
                    // Selects the limit by count, so the 4 set next becomes COUNT. Together with
                    // entry 1, weekly, and interval 2, this is every second week, four times.
                    Tick(&d, 2315, true);
                    d.m_spinCtrlNumber->SetValue(4);
                  },
                  {{ICAL_RRULE_PROPERTY, "RRULE:FREQ=WEEKLY;COUNT=4;INTERVAL=2"}}},
        FieldCase{"ShowInCalendarUnticked", false, "X-PLUMETRA-SHOWINCALENDAR:1\r\n",
                  [](CDialogBulkChange& d) {
                    Tick(&d, 1000 + 2 * CDialogBulkChange::ROW_SHOW_IN_CALENDAR, true);
                    // Off is expressed by removing the property, not by writing a 0.
                    d.m_checkBoxShowInCalendar->SetValue(false);
                  },
                  {{ICAL_X_PROPERTY, ""}}}),
    [](const testing::TestParamInfo<FieldCase>& info) { return std::string(info.param.name); });

// ---- Relative times ----

struct ShiftCase
{
  const char* name;
  // With a time part it is a date-time, without one a plain date; the result is expected in the
  // same form.
  const char* from;
  // Negative amounts go back in time.
  int amount;
  int unit;  // 0 minutes .. 4 years
  const char* to;
};

void PrintTo(const ShiftCase& row, std::ostream* out) { *out << row.name; }

class BulkChangeShift : public BulkChangeTest, public testing::WithParamInterface<ShiftCase>
{
};

// Calls the calculation alone. It works on the time passed in and the two controls, so an empty
// selection is enough.
TEST_P(BulkChangeShift, MovesByTheUnit)
{
  const ShiftCase& row = GetParam();
  CDialogBulkChange& dialog = Open({}, true);
  dialog.m_spinCtrlStart->SetValue(row.amount);
  dialog.m_choiceStart->SetSelection(row.unit);
  const icaltimetype moved =
      dialog.GetRelativeTime(icaltime_from_string(row.from), dialog.m_spinCtrlStart, dialog.m_choiceStart);
  EXPECT_STREQ(row.to, icaltime_as_ical_string(moved));
}

// The month cases cross a year end in both directions: January 2026 minus 13 months is January
// 2025 less one, December 2024. Where the target month is too short, the day is cut to its last
// one instead of running over: 31 January plus a month is 28 February, and 29 February 2024 plus a
// year is 28 February 2025.
INSTANTIATE_TEST_SUITE_P(
    Units, BulkChangeShift,
    testing::Values(ShiftCase{"MinutesAcrossMidnight", "20260601T233000", 45, 0, "20260602T001500"},
                    ShiftCase{"HoursBack", "20260601T010000", -2, 1, "20260531T230000"},
                    ShiftCase{"DaysBackOnADate", "20260301", -1, 2, "20260228"},
                    ShiftCase{"DecemberPlusOneMonth", "20261215T090000", 1, 3, "20270115T090000"},
                    ShiftCase{"JanuaryMinusOneMonth", "20260115", -1, 3, "20251215"},
                    ShiftCase{"JanuaryMinusThirteenMonths", "20260115", -13, 3, "20241215"},
                    ShiftCase{"MonthEndIsClamped", "20260131", 1, 3, "20260228"},
                    ShiftCase{"LeapDayNextYear", "20240229", 1, 4, "20250228"}),
    [](const testing::TestParamInfo<ShiftCase>& info) { return std::string(info.param.name); });

// The time list's entry counts by the step unless its text was typed over.
TEST_F(BulkChangeTest, AbsoluteTimeTakesTheEntryOrTheTypedText)
{
  // One line of the table: the list's step in minutes, the chosen entry, the text typed over it,
  // and the time expected.
  struct Row
  {
    int step;
    int entry;
    const wchar_t* typed;  // null: the entry's own text
    int hour;
    int minute;
  };
  // Entry times step gives the minutes since midnight: 19 * 30 = 570 is 9:30, and 9 * 7 = 63 is
  // 1:03. In the last row the entry still says 9:30, but the typed 14:05 wins.
  const Row rows[] = {{30, 19, nullptr, 9, 30}, {7, 9, nullptr, 1, 3}, {30, 19, L"14:05", 14, 5}};
  // The configuration is shared with other tests, so the user's step is put back at the end.
  const int saved = Config().m_TimeSpanInEditor.m_Value;
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.step);
    // Set before Open, so that the dialog is built with this step.
    Config().m_TimeSpanInEditor.m_Value = row.step;
    CDialogBulkChange& dialog = Open({}, true);
    TickRow(dialog, CDialogBulkChange::ROW_START);
    dialog.m_datePickerStart->SetValue(At(4, wxDateTime::Jun, 0, 0));
    // The entry is chosen before any text is typed, because selecting an entry replaces the text
    // in the box.
    dialog.m_comboBoxStartTimeHours->SetSelection(row.entry);
    if (row.typed)
      dialog.m_comboBoxStartTimeHours->ChangeValue(row.typed);
    const wxDateTime value = dialog.GetAbsoluteTime(dialog.m_datePickerStart, dialog.m_comboBoxStartTimeHours);
    EXPECT_EQ(At(4, wxDateTime::Jun, row.hour, row.minute), value);
  }
  Config().m_TimeSpanInEditor.m_Value = saved;
}

// ---- Rows the calendars allow ----

TEST_F(BulkChangeTest, RowsFollowWhatEveryCalendarSupports)
{
  const unsigned int events = CCalendarHandler::SUPPORT_WRITE | CCalendarHandler::SUPPORT_EVENTS;
  // The two sets of flags differ on purpose: events are allowed but without a location, and the
  // task flags lack SUPPORT_TASKS. The first closes the location row, the second the kind row.
  SetFlags(L"iCalendar Format", events | CCalendarHandler::SUPPORT_NO_LOCATION, CCalendarHandler::SUPPORT_WRITE);
  CalendarComponent* record = Stored("BEGIN:VEVENT\r\nUID:e1\r\nDTSTART:20260601T090000Z\r\nEND:VEVENT\r\n", L"e1");
  CDialogBulkChange& dialog = Open({record}, true);
  EXPECT_FALSE(dialog.m_CheckBoxes[CDialogBulkChange::ROW_TYPE]->IsEnabled()) << "the calendar takes no tasks";
  EXPECT_FALSE(dialog.m_CheckBoxes[CDialogBulkChange::ROW_LOCATION]->IsEnabled());
  EXPECT_TRUE(dialog.m_CheckBoxes[CDialogBulkChange::ROW_URL]->IsEnabled());
  // A row that does not fit the kind is hidden, while one the calendar cannot store is only
  // disabled.
  EXPECT_FALSE(dialog.m_CheckBoxes[CDialogBulkChange::ROW_PRIORITY]->IsShown()) << "a task row among events";
  EXPECT_FALSE(dialog.m_Panels[CDialogBulkChange::ROW_SUMMARY]->IsEnabled()) << "panels wait for their tick";
  TickRow(dialog, CDialogBulkChange::ROW_SUMMARY);
  EXPECT_TRUE(dialog.m_Panels[CDialogBulkChange::ROW_SUMMARY]->IsEnabled());

  // One alarm only: the add button goes off after the first row.
  TickRow(dialog, CDialogBulkChange::ROW_ALARMS);
  // Fatal, because the lines below use the pointer.
  ASSERT_NE(nullptr, dialog.m_buttonAddAlarm);
  EXPECT_TRUE(dialog.m_buttonAddAlarm->IsEnabled());
  // Presses the add button. These calendar flags do not announce several alarms, so the first row
  // uses up the allowance.
  Click(&dialog, 2113);
  EXPECT_EQ(1u, dialog.m_Alarms.GetCount());
  EXPECT_FALSE(dialog.m_buttonAddAlarm->IsEnabled());

  // Choosing the other kind and unticking the kind row puts it back and
  // takes the alarm rows away.
  dialog.m_CheckBoxes[CDialogBulkChange::ROW_TYPE]->Enable();
  // The flags had disabled this row, so the test enabled it by hand to reach the change of kind.
  TickRow(dialog, CDialogBulkChange::ROW_TYPE);
  // Entry 1 is tasks. The switch drops the alarm row added above and brings up the task rows, such
  // as priority.
  Choose(dialog, dialog.m_choiceType, 1);
  EXPECT_TRUE(dialog.m_Alarms.IsEmpty());
  EXPECT_TRUE(dialog.m_CheckBoxes[CDialogBulkChange::ROW_PRIORITY]->IsShown());
  // Unticking must also undo the choice, or a change of kind could remain selected in a row that
  // no longer counts.
  TickRow(dialog, CDialogBulkChange::ROW_TYPE, false);
  EXPECT_EQ(0, dialog.m_choiceType->GetSelection());
}

// ---- Applying to the selection ----

// Three events become tasks in their calendar's file with the new location;
// the events are gone.
TEST_F(BulkChangeTest, EventsBecomeTasksInTheirCalendar)
{
  const unsigned int both = CCalendarHandler::SUPPORT_WRITE | CCalendarHandler::SUPPORT_EVENTS |
                            CCalendarHandler::SUPPORT_TASKS;
  // Both sets are needed: the items are read as events and written back to the same calendar as
  // tasks.
  SetFlags(L"iCalendar Format", both, both);
  std::string body;
  for (int i = 1; i <= 3; ++i)
    body += "BEGIN:VEVENT\r\nUID:e" + std::to_string(i) + "\r\nSUMMARY:Item " + std::to_string(i) +
            "\r\nDTSTART;TZID=Europe/Berlin:20260601T090000\r\nDTEND;TZID=Europe/Berlin:20260601T100000\r\n"
            "BEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\nEND:VEVENT\r\n";
  // Stores three events at once but hands back only e1, so the selection is looked up by UID.
  Stored(body, L"e1");
  CDialogBulkChange& dialog = Open({m_Store.GetComponent(L"e1"), m_Store.GetComponent(L"e2"),
                                    m_Store.GetComponent(L"e3")},
                                   true);
  ASSERT_TRUE(dialog.m_CheckBoxes[CDialogBulkChange::ROW_TYPE]->IsEnabled());
  TickRow(dialog, CDialogBulkChange::ROW_TYPE);
  // Sent with its event, so that the dialog switches its rows to tasks before the location is
  // filled in.
  Choose(dialog, dialog.m_choiceType, 1);
  TickRow(dialog, CDialogBulkChange::ROW_LOCATION);
  dialog.m_textCtrlLocation->ChangeValue(L"Hall");

  // The answer is prepared before the click, because the question is asked and answered while the
  // click is being handled. 5103 lets the change go ahead; 5104 is No.
  testing_seams::PrepareAnswer(5103);
  Click(&dialog, 5100);
  EXPECT_EQ(5100, dialog.GetReturnCode());
  // Fatal, because back() on an empty list is undefined.
  ASSERT_FALSE(testing_seams::ShownMessages().empty());
  EXPECT_NE(wxNOT_FOUND, testing_seams::ShownMessages().back().text.Find(L"changed to 3 items"));
  bool written = true;
  // Pending changes are flushed before the saved components are examined. `written` reports
  // whether writing succeeded; the return value is something else, as the next test shows.
  m_Store.FlushComponents(written);
  EXPECT_TRUE(written);

  EXPECT_TRUE(Saved(ICAL_VEVENT_COMPONENT).empty());
  const std::vector<IcalComponentPtr> tasks = Saved(ICAL_VTODO_COMPONENT);
  ASSERT_EQ(3u, tasks.size());
  // The event's end turns into the task's DUE with its zone kept, and the alarm is dropped. Each
  // task gets a new UID, so it cannot be mistaken for the event it replaces.
  for (const IcalComponentPtr& task : tasks)
  {
    EXPECT_EQ("LOCATION:Hall", Line(task.get(), ICAL_LOCATION_PROPERTY));
    EXPECT_EQ("DUE;TZID=Europe/Berlin:20260601T100000", Line(task.get(), ICAL_DUE_PROPERTY));
    EXPECT_EQ("", Line(task.get(), ICAL_DTEND_PROPERTY));
    EXPECT_EQ(0, icalcomponent_count_components(task.get(), ICAL_VALARM_COMPONENT));
    const std::string uid = icalcomponent_get_uid(task.get());
    EXPECT_TRUE(uid != "e1" && uid != "e2" && uid != "e3") << uid;
    EXPECT_NE("", Line(task.get(), ICAL_LASTMODIFIED_PROPERTY));
  }
  // The old event must be gone from the store in memory too, not just from the saved calendar.
  EXPECT_EQ(nullptr, m_Store.GetComponent(L"e1"));
}

// Answering No ends the dialog as OK does and changes nothing.
TEST_F(BulkChangeTest, NoChangesNothing)
{
  CalendarComponent* record = Stored("BEGIN:VEVENT\r\nUID:e1\r\nSUMMARY:Old\r\nDTSTART:20260601T090000Z\r\nEND:VEVENT\r\n",
                                     L"e1");
  CDialogBulkChange& dialog = Open({record}, true);
  TickRow(dialog, CDialogBulkChange::ROW_SUMMARY);
  dialog.m_textCtrlSummary->ChangeValue(L"New");
  // The row is ticked and filled in, so No is the only thing that can hold the change back.
  testing_seams::PrepareAnswer(5104);
  Click(&dialog, 5100);
  EXPECT_EQ(5100, dialog.GetReturnCode());
  bool written = true;
  // False means there was nothing to flush: the dialog did not even mark the calendar as changed.
  EXPECT_FALSE(m_Store.FlushComponents(written));
  EXPECT_EQ("SUMMARY:Old", Line(m_Store.GetComponent(L"e1")->m_Component.get(), ICAL_SUMMARY_PROPERTY));
}

// Items only in read-only calendars, and instances the store split out of a
// series, are left with the warning; the others still change.
TEST_F(BulkChangeTest, UnwritableItemsAreLeftAlone)
{
  CiCalendarHandler* locked = AddCalendar(L"locked");
  ASSERT_NE(nullptr, locked);
  WriteText(m_Folder.File(L"locked.ics"),
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:ro\r\nSUMMARY:Old\r\n"
            "DTSTART:20260601T090000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
  ASSERT_TRUE(locked->Read());
  // Locked only after the read, so the item is loaded normally and what is tested is the refusal
  // to write it.
  locked->m_ReadOnly = true;
  Stored("BEGIN:VEVENT\r\nUID:rw\r\nSUMMARY:Old\r\nDTSTART:20260601T090000Z\r\nEND:VEVENT\r\n", L"rw");

  // A split-out instance as the store makes one: RECURRENCE-ID and the mark.
  auto instance = std::make_unique<CalendarComponent>();
  // Held by the test and not by the store, unlike the other two records.
  instance->m_Component = Parse(
      "BEGIN:VEVENT\r\nUID:series\r\nRECURRENCE-ID:20260602T090000Z\r\nX-PLUMETRA-READONLY:1\r\n"
      "SUMMARY:Old\r\nDTSTART:20260602T090000Z\r\nEND:VEVENT\r\n");
  // It belongs to the writable home calendar, so a locked calendar cannot be the reason it is
  // skipped; its own marks have to be.
  instance->m_Handlers.Add(m_Store.FindHandler(L"home"));

  CDialogBulkChange& dialog =
      Open({m_Store.GetComponent(L"ro"), m_Store.GetComponent(L"rw"), instance.get()}, true);
  TickRow(dialog, CDialogBulkChange::ROW_SUMMARY);
  dialog.m_textCtrlSummary->ChangeValue(L"New");
  testing_seams::PrepareAnswer(5103);
  Click(&dialog, 5100);
  bool written = true;
  m_Store.FlushComponents(written);

  EXPECT_EQ("SUMMARY:New", Line(m_Store.GetComponent(L"rw")->m_Component.get(), ICAL_SUMMARY_PROPERTY));
  EXPECT_EQ("SUMMARY:Old", Line(m_Store.GetComponent(L"ro")->m_Component.get(), ICAL_SUMMARY_PROPERTY));
  const std::vector<IcalComponentPtr> home = Saved(ICAL_VEVENT_COMPONENT);
  // Writing the instance would have added a second event here, one whose series does not exist.
  // The check is fatal because home[0] is used next.
  ASSERT_EQ(1u, home.size()) << "no orphan instance in the file";
  EXPECT_STREQ("rw", icalcomponent_get_uid(home[0].get()));
}

// The dialog comes back where it was left, with its size, however it ended.
// Regression: OK kept the position and dropped the size.
TEST_F(BulkChangeTest, KeepsItsPlaceHoweverItEnds)
{
  CalendarComponent* record =
      Stored("BEGIN:VEVENT\r\nUID:e1\r\nSUMMARY:Old\r\nDTSTART:20260601T090000Z\r\nEND:VEVENT\r\n", L"e1");
  // One way of closing the dialog; the name labels failures in the loop below.
  struct Ending
  {
    const char* name;
    std::function<void(CDialogBulkChange&)> end;
  };
  const Ending endings[] = {
      {"OK answered No",
       [](CDialogBulkChange& dialog) {
         // With No, no item changes, so the endings differ only in how the window goes away.
         testing_seams::PrepareAnswer(5104);
         Click(&dialog, 5100);
       }},
      {"close box",
       [](CDialogBulkChange& dialog) {
         // Sends the event a window manager's close box would cause, straight to the dialog.
         wxCloseEvent close(wxEVT_CLOSE_WINDOW, dialog.GetId());
         close.SetEventObject(&dialog);
         dialog.ProcessWindowEvent(close);
       }},
  };
  int step = 0;
  for (const Ending& ending : endings)
  {
    SCOPED_TRACE(ending.name);
    // Each ending gets its own rectangle: 200,100 at 900x800 first, then 240,130 at 920x780.
    // Values left over from the first ending therefore cannot satisfy the second.
    const wxRect left(200 + 40 * step, 100 + 30 * step, 900 + 20 * step, 800 - 20 * step);
    ++step;
    CDialogBulkChange& dialog = Open({record}, true);
    dialog.SetSize(left);
    ending.end(dialog);
    EXPECT_EQ(left.GetSize(), Config().GetDialogSize(L"Dialog", L"BulkChange"));
    EXPECT_EQ(left.GetPosition(), Config().GetDialogPosition(L"Dialog", L"BulkChange"));

    // The first dialog is released before the next is built; Open alone would construct the new
    // one while the old one was still held.
    m_Dialog.reset();
    CDialogBulkChange& again = Open({record}, true);
    // Checks the way back as well: the stored size is not just saved but applied to a new dialog.
    EXPECT_EQ(left.GetSize(), again.GetSize());
    m_Dialog.reset();
  }
}
}  // namespace
