// The editors' repeat section: which monthly rules an anchor date offers,
// the RRULE the controls build and how a stored RRULE is shown, rules the
// controls cannot show, the until day, and the exception dates.
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/datectrl.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "dialogs/DialogEvent.h"
#include "dialogs/DialogTestSupport.h"
#include "dialogs/EditorTestSupport.h"
#include "model/CalendarComponent.h"
#include "util/Util.h"

using namespace dialog_test;

namespace
{
// The RRULE value of the component, "" for none.
std::string Rule(icalcomponent* component)
{
  const std::string line = Line(component, ICAL_RRULE_PROPERTY);
  return line.empty() ? line : line.substr(std::string("RRULE:").size());
}

// The local start times of the occurrences libical's iterator gives for the
// rule text from DTSTART (a UTC or floating time), at most `limit`.
std::vector<std::string> Expand(const char* rule, const char* start, int limit = 20)
{
  std::vector<std::string> found;
  icalrecur_iterator* iterator = icalrecur_iterator_new(icalrecurrencetype_from_string(rule), icaltime_from_string(start));
  for (icaltimetype next = icalrecur_iterator_next(iterator); !icaltime_is_null_time(next) && limit-- > 0;
       next = icalrecur_iterator_next(iterator))
    found.push_back(icaltime_as_ical_string(next));
  icalrecur_iterator_free(iterator);
  return found;
}

// ---- Monthly rules an anchor offers ----

struct AnchorCase
{
  const char* name;
  wxDateTime anchor;
  int options;             // bits of m_MonthlyOptions
  const wchar_t* ordinal;  // in the label of option 1
};

void PrintTo(const AnchorCase& row, std::ostream* out) { *out << row.name; }

class RecurrenceAnchor : public EditorTest, public testing::WithParamInterface<AnchorCase>
{
};

// Weekend: Saturday and Sunday. Bits: 1 day of month, 2 n-th weekday,
// 4 last weekday of its kind, 8 first working day, 16 last working day,
// 32 last day.
TEST_P(RecurrenceAnchor, OffersTheMonthlyRulesThatFitTheAnchor)
{
  const AnchorCase& row = GetParam();
  Config().m_WeekendDays.m_Value = 0x41;
  CDialogEvent* editor = NewEditor(row.anchor);
  editor->InitializeRecurrence(row.anchor, false);
  EXPECT_EQ(row.options, editor->m_MonthlyOptions);
  EXPECT_TRUE(editor->m_radioMonthly[1]->GetLabel().Contains(row.ordinal)) << editor->m_radioMonthly[1]->GetLabel();
  // The anchor's weekday is always part of a weekly rule.
  const int weekday = row.anchor.GetWeekDay();
  EXPECT_TRUE(editor->m_checkBoxWeekdays[weekday]->GetValue());
  EXPECT_FALSE(editor->m_checkBoxWeekdays[weekday]->IsEnabled());
  // Shown while monthly is chosen: exactly the options that fit.
  editor->m_checkBoxRepeatEvery->SetValue(true);
  editor->m_comboBoxRecurrence->SetSelection(2);
  editor->UpdateControls();
  for (int option = 0; option < 6; ++option)
    EXPECT_EQ((row.options & (1 << option)) != 0, editor->m_radioMonthly[option]->IsShown()) << option;
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, RecurrenceAnchor,
    testing::Values(AnchorCase{"MondayFirstOfJune", wxDateTime(1, wxDateTime::Jun, 2026), 1 | 2 | 8, L"first"},
                    AnchorCase{"MondayAfterAWeekendStart", wxDateTime(3, wxDateTime::Aug, 2026), 1 | 2 | 8, L"first"},
                    AnchorCase{"TuesdayAfterAWeekendStart", wxDateTime(4, wxDateTime::Aug, 2026), 1 | 2, L"first"},
                    AnchorCase{"FridayBeforeAWeekendEnd", wxDateTime(29, wxDateTime::May, 2026), 1 | 2 | 4 | 16,
                               L"fifth"},
                    AnchorCase{"LeapDay", wxDateTime(29, wxDateTime::Feb, 2028), 1 | 2 | 4 | 16 | 32, L"fifth"},
                    AnchorCase{"SaturdayLastDay", wxDateTime(31, wxDateTime::Oct, 2026), 1 | 2 | 4 | 32, L"fifth"}),
    [](const testing::TestParamInfo<AnchorCase>& info) { return std::string(info.param.name); });

// Moving the anchor past the until date takes the until date along.
TEST_F(EditorTest, AnchorAfterTheUntilDateRaisesIt)
{
  CDialogEvent* editor = NewEditor(wxDateTime(1, wxDateTime::Jun, 2026));
  editor->SetDateValue(editor->m_datePickerUntil, wxDateTime(10, wxDateTime::Jun, 2026));
  ChangeDate(editor->m_datePickerStart, wxDateTime(20, wxDateTime::Jun, 2026));
  EXPECT_EQ(wxDateTime(20, wxDateTime::Jun, 2026), editor->GetDateValue(editor->m_datePickerUntil));
}

// ---- Building and reading rules ----

struct RuleCase
{
  const char* name;
  wxDateTime anchor;  // local
  bool allDay;
  bool zone;          // the calendar's zone is passed
  int frequency;      // 0 daily .. 3 yearly
  int interval;
  std::vector<int> weekdays;  // boxes ticked besides the anchor's, 0 Sunday
  int monthly;                // monthly option, -1 none
  int count;                  // > 0: the count option
  wxDateTime until;           // valid: the until option
  const char* rule;           // as written
};

void PrintTo(const RuleCase& row, std::ostream* out) { *out << row.name; }

class RecurrenceRule : public EditorTest, public testing::WithParamInterface<RuleCase>
{
 protected:
  // An event editor whose controls are set as the row says.
  CDialogEvent* EditorFor(const RuleCase& row)
  {
    CDialogEvent* editor = NewEditor(row.anchor, false);
    editor->InitializeRecurrence(row.anchor, false);
    Tick(editor, 1017, true);
    editor->m_comboBoxRecurrence->SetSelection(row.frequency);
    editor->m_spinCtrlInterval->SetValue(row.interval);
    for (int day : row.weekdays)
      editor->m_checkBoxWeekdays[day]->SetValue(true);
    if (row.monthly >= 0)
      editor->m_radioMonthly[row.monthly]->SetValue(true);
    if (row.count > 0)
    {
      editor->m_radioButtonNumber->SetValue(true);
      editor->m_spinCtrlNumber->SetValue(row.count);
    }
    else if (row.until.IsValid())
    {
      editor->m_radioButtonUntil->SetValue(true);
      editor->SetDateValue(editor->m_datePickerUntil, row.until);
    }
    else
      editor->m_radioButtonForever->SetValue(true);
    return editor;
  }
};

// The table runs in Europe/Berlin: summer is UTC+2, so 01:00 local on a
// Monday is still Sunday in UTC.
TEST_P(RecurrenceRule, ControlsBuildTheRule)
{
  const RuleCase& row = GetParam();
  CDialogEvent* editor = EditorFor(row);
  IcalComponentPtr component(icalcomponent_new_vevent());
  icaltimezone* zone = row.zone ? icaltimezone_get_builtin_timezone("Europe/Berlin") : nullptr;
  editor->CreateRecurrence(component.get(), row.anchor, row.allDay, zone);
  EXPECT_EQ(row.rule, Rule(component.get()));
}

// Made when the tables are registered, in the tests' zone.
std::vector<RuleCase> Rules()
{
  return {
    {"DailyEveryOtherDay", At(1, wxDateTime::Jun, 9, 30), false, true, 0, 2, {}, -1, 0, wxDateTime(),
     "FREQ=DAILY;INTERVAL=2"},
    {"WeeklyOnTheAnchorDay", At(1, wxDateTime::Jun, 9, 30), false, true, 1, 1, {}, -1, 0, wxDateTime(),
     "FREQ=WEEKLY;BYDAY=MO"},
    {"WeeklyTwoDaysFiveTimes", At(1, wxDateTime::Jun, 9, 30), false, true, 1, 1, {3}, -1, 5, wxDateTime(),
     "FREQ=WEEKLY;COUNT=5;BYDAY=MO,WE"},
    // Without a zone the start is written in UTC, and so are its days.
    {"WeeklyUtcDayBeforeMidnight", At(1, wxDateTime::Jun, 1, 0), false, false, 1, 1, {}, -1, 0, wxDateTime(),
     "FREQ=WEEKLY;BYDAY=SU"},
    {"WeeklyUtcDayAllDay", At(1, wxDateTime::Jun, 0, 0), true, false, 1, 1, {}, -1, 0, wxDateTime(),
     "FREQ=WEEKLY;BYDAY=MO"},
    {"MonthlyDayOfMonth", At(10, wxDateTime::Nov, 9, 0), false, true, 2, 1, {}, 0, 0, wxDateTime(), "FREQ=MONTHLY"},
    {"MonthlySecondTuesday", At(10, wxDateTime::Nov, 9, 0), false, true, 2, 1, {}, 1, 0, wxDateTime(),
     "FREQ=MONTHLY;BYDAY=2TU"},
    {"MonthlyLastFriday", At(29, wxDateTime::May, 9, 0), false, true, 2, 1, {}, 2, 0, wxDateTime(),
     "FREQ=MONTHLY;BYDAY=-1FR"},
    {"MonthlyFirstWorkingDay", At(1, wxDateTime::Jun, 9, 0), false, true, 2, 1, {}, 3, 0, wxDateTime(),
     "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1"},
    {"MonthlyLastWorkingDay", At(29, wxDateTime::May, 9, 0), false, true, 2, 1, {}, 4, 0, wxDateTime(),
     "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1"},
    {"MonthlyLastDay", At(31, wxDateTime::Oct, 9, 0), false, true, 2, 1, {}, 5, 0, wxDateTime(),
     "FREQ=MONTHLY;BYMONTHDAY=-1"},
    // A yearly rule names the date in the frame the start is written in:
    // UTC without a zone, the zone's local date with one.
    {"YearlyUtcStartNamesTheUtcDate", At(1, wxDateTime::Jun, 1, 0), false, false, 3, 1, {}, -1, 0, wxDateTime(),
     "FREQ=YEARLY;BYMONTHDAY=31;BYMONTH=5"},
    {"YearlyZonedStartNamesTheLocalDate", At(1, wxDateTime::Jun, 1, 0), false, true, 3, 1, {}, -1, 0, wxDateTime(),
     "FREQ=YEARLY;BYMONTHDAY=1;BYMONTH=6"},
    {"YearlyAllDay", At(1, wxDateTime::Jun, 0, 0), true, false, 3, 1, {}, -1, 0, wxDateTime(),
     "FREQ=YEARLY;BYMONTHDAY=1;BYMONTH=6"},
    // A timed series ends at the end of its until day (23:59:59 local).
    {"UntilTimedIsTheUtcEndOfTheDay", At(1, wxDateTime::Jun, 9, 30), false, true, 1, 1, {}, -1, 0,
     wxDateTime(15, wxDateTime::Jun, 2026), "FREQ=WEEKLY;UNTIL=20260615T215959Z;BYDAY=MO"},
    {"UntilAllDayIsADate", At(1, wxDateTime::Jun, 0, 0), true, true, 1, 1, {}, -1, 0,
     wxDateTime(15, wxDateTime::Jun, 2026), "FREQ=WEEKLY;UNTIL=20260615;BYDAY=MO"},
};
}


INSTANTIATE_TEST_SUITE_P(Rules, RecurrenceRule, testing::ValuesIn(Rules()),
                         [](const testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

struct ShowCase
{
  const char* name;
  const char* start;  // DTSTART line
  const char* rule;
  int frequency;          // -1: the repeat box stays clear
  std::vector<int> days;  // weekday boxes ticked, 0 Sunday
  int monthly;            // the chosen monthly option, -1 not checked
  int count;              // 0: not the count option
  wxDateTime until;       // valid: the until option with this date
};

void PrintTo(const ShowCase& row, std::ostream* out) { *out << row.name; }

class RecurrenceShown : public EditorTest, public testing::WithParamInterface<ShowCase>
{
};

TEST_P(RecurrenceShown, StoredRuleSetsTheControls)
{
  const ShowCase& row = GetParam();
  CDialogEvent* editor = StoredEditor(std::string("BEGIN:VEVENT\r\nUID:stored-1\r\nSUMMARY:Rule\r\n") + row.start +
                                      "\r\nRRULE:" + row.rule + "\r\nEND:VEVENT\r\n");
  ASSERT_EQ(row.frequency >= 0, editor->m_checkBoxRepeatEvery->GetValue());
  if (row.frequency < 0)
    return;
  EXPECT_EQ(row.frequency, editor->m_comboBoxRecurrence->GetSelection());
  if (row.frequency == 1)
  {
    for (int day = 0; day < 7; ++day)
      EXPECT_EQ(std::count(row.days.begin(), row.days.end(), day) > 0, editor->m_checkBoxWeekdays[day]->GetValue())
          << day;
  }
  if (row.monthly >= 0)
  {
    EXPECT_TRUE(editor->m_radioMonthly[row.monthly]->GetValue());
  }
  EXPECT_EQ(row.count > 0, editor->m_radioButtonNumber->GetValue());
  if (row.count > 0)
  {
    EXPECT_EQ(row.count, editor->m_spinCtrlNumber->GetValue());
  }
  EXPECT_EQ(row.until.IsValid(), editor->m_radioButtonUntil->GetValue());
  if (row.until.IsValid())
  {
    EXPECT_EQ(row.until, editor->GetDateValue(editor->m_datePickerUntil));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stored, RecurrenceShown,
    testing::Values(
        ShowCase{"WeeklyZoned", "DTSTART;TZID=Europe/Berlin:20260601T093000", "FREQ=WEEKLY;BYDAY=MO,WE", 1, {1, 3},
                 -1, 0, wxDateTime()},
        // Monday 01:00 in Berlin is Sunday 23:00 in UTC: the UTC day names Monday.
        ShowCase{"WeeklyUtcDayShift", "DTSTART:20260531T230000Z", "FREQ=WEEKLY;BYDAY=SU", 1, {1}, -1, 0,
                 wxDateTime()},
        ShowCase{"MonthlyFirstWorkingDay", "DTSTART;TZID=Europe/Berlin:20260601T090000",
                 "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1", 2, {}, 3, 0, wxDateTime()},
        ShowCase{"MonthlyLastFriday", "DTSTART;TZID=Europe/Berlin:20260529T090000", "FREQ=MONTHLY;BYDAY=-1FR", 2, {},
                 2, 0, wxDateTime()},
        ShowCase{"MonthlySecondTuesday", "DTSTART;TZID=Europe/Berlin:20261110T090000", "FREQ=MONTHLY;BYDAY=2TU", 2,
                 {}, 1, 0, wxDateTime()},
        ShowCase{"MonthlyLastDay", "DTSTART;TZID=Europe/Berlin:20261031T090000", "FREQ=MONTHLY;BYMONTHDAY=-1", 2, {},
                 5, 0, wxDateTime()},
        ShowCase{"MonthlyDayOfMonth", "DTSTART;TZID=Europe/Berlin:20260615T090000", "FREQ=MONTHLY;BYMONTHDAY=15", 2,
                 {}, 0, 0, wxDateTime()},
        ShowCase{"Count", "DTSTART;TZID=Europe/Berlin:20260601T090000", "FREQ=DAILY;COUNT=5", 0, {}, -1, 5,
                 wxDateTime()},
        ShowCase{"UntilUtcEndOfDay", "DTSTART;TZID=Europe/Berlin:20260601T093000",
                 "FREQ=WEEKLY;UNTIL=20260615T215959Z;BYDAY=MO", 1, {1}, -1, 0, wxDateTime(15, wxDateTime::Jun, 2026)},
        ShowCase{"Hourly", "DTSTART;TZID=Europe/Berlin:20260601T090000", "FREQ=HOURLY;INTERVAL=4", -1, {}, -1, 0,
                 wxDateTime()}),
    [](const testing::TestParamInfo<ShowCase>& info) { return std::string(info.param.name); });

// A read-back rule written again by the controls is the same rule.
TEST_F(EditorTest, ShownRuleIsWrittenBackUnchanged)
{
  const char* rules[] = {"FREQ=WEEKLY;COUNT=5;BYDAY=MO,WE", "FREQ=MONTHLY;BYDAY=2TU",
                         "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1", "FREQ=DAILY;INTERVAL=3"};
  const char* starts[] = {"20260601T093000", "20261110T090000", "20260529T090000", "20260601T093000"};
  for (size_t i = 0; i < std::size(rules); ++i)
  {
    SCOPED_TRACE(rules[i]);
    const std::string uid = "rule-" + std::to_string(i);
    CalendarComponent* record =
        Stored("BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTART;TZID=Europe/Berlin:" + starts[i] + "\r\nRRULE:" +
                   rules[i] + "\r\nEND:VEVENT\r\n",
               wxString(uid));
    auto* editor = new CDialogEvent(testing_seams::Views(), record, nullptr, true, wxString());
    IcalComponentPtr component(icalcomponent_new_vevent());
    editor->CreateRecurrence(component.get(), editor->GetStart(), false,
                             icaltimezone_get_builtin_timezone("Europe/Berlin"));
    EXPECT_EQ(rules[i], Rule(component.get()));
    editor->Destroy();
  }
}

// ---- What the controls cannot show ----

struct UnshownCase
{
  const char* name;
  const char* rule;
};

void PrintTo(const UnshownCase& row, std::ostream* out) { *out << row.name; }

class RecurrenceUnshown : public EditorTest, public testing::WithParamInterface<UnshownCase>
{
};

// Saving other fields writes the stored rule back as it was, and the upper
// info line names it; once the repeat controls change, the controls' rule
// is written.
TEST_P(RecurrenceUnshown, RuleStaysVerbatimAndIsNamed)
{
  const UnshownCase& row = GetParam();
  const std::string body = std::string("BEGIN:VEVENT\r\nUID:stored-1\r\nSUMMARY:Odd\r\n"
                                       "DTSTART;TZID=Europe/Berlin:20260601T093000\r\nRRULE:") +
                           row.rule + "\r\nEXDATE;TZID=Europe/Berlin:20260615T093000\r\nEND:VEVENT\r\n";
  CDialogEvent* editor = StoredEditor(body);
  EXPECT_TRUE(UpperInfo(editor).Contains(row.rule)) << UpperInfo(editor);
  editor->m_textCtrlSummary->SetValue(L"Odd rule");
  Click(editor, 5100);
  auto saved = Saved(ICAL_VEVENT_COMPONENT);
  ASSERT_EQ(1u, saved.size());
  EXPECT_EQ(row.rule, Rule(saved[0].get()));
  EXPECT_EQ(1, Count(saved[0].get(), ICAL_EXDATE_PROPERTY));
  Pump(50);

  CDialogEvent* changed = StoredEditor(body);
  Tick(changed, 1017, true);
  changed->m_comboBoxRecurrence->SetSelection(0);
  wxCommandEvent chosen(wxEVT_COMBOBOX, 1019);
  chosen.SetEventObject(changed->m_comboBoxRecurrence);
  changed->m_comboBoxRecurrence->ProcessWindowEvent(chosen);
  EXPECT_EQ(wxString(), UpperInfo(changed));
  Click(changed, 5100);
  saved = Saved(ICAL_VEVENT_COMPONENT);
  ASSERT_EQ(1u, saved.size());
  EXPECT_EQ("FREQ=DAILY", Rule(saved[0].get()));
}

INSTANTIATE_TEST_SUITE_P(Rules, RecurrenceUnshown,
                         testing::Values(UnshownCase{"Hourly", "FREQ=HOURLY;INTERVAL=4"},
                                         UnshownCase{"TwoDaysOfMonth", "FREQ=MONTHLY;BYMONTHDAY=1,15"},
                                         UnshownCase{"ByHour", "FREQ=DAILY;BYHOUR=9,17"},
                                         UnshownCase{"DailyOnWeekdays", "FREQ=DAILY;BYDAY=MO,TU"},
                                         UnshownCase{"MonthlyOtherWeekday", "FREQ=MONTHLY;BYDAY=1WE"}),
                         [](const testing::TestParamInfo<UnshownCase>& info) { return std::string(info.param.name); });

// ---- The until day ----

// libical ends a timed series whose UNTIL is a bare date before that day's
// occurrence: the reason the editor writes the end of the day in UTC. The
// series it writes keeps its occurrence on the until day.
TEST_F(EditorTest, TimedSeriesKeepsItsOccurrenceOnTheUntilDay)
{
  EXPECT_EQ((std::vector<std::string>{"20260601T093000", "20260608T093000"}),
            Expand("FREQ=WEEKLY;BYDAY=MO;UNTIL=20260615", "20260601T093000"));

  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 9, 30), false);
  editor->m_textCtrlSummary->SetValue(L"Until");
  Tick(editor, 1017, true);
  editor->m_comboBoxRecurrence->SetSelection(1);
  Tick(editor, 1036, true);
  editor->SetDateValue(editor->m_datePickerUntil, wxDateTime(15, wxDateTime::Jun, 2026));
  Click(editor, 5100);
  const auto saved = Saved(ICAL_VEVENT_COMPONENT);
  ASSERT_EQ(1u, saved.size());
  const std::string rule = Rule(saved[0].get());
  // The start in UTC: 09:30 in Berlin is 07:30Z.
  const auto occurrences = Expand(rule.c_str(), "20260601T073000Z");
  ASSERT_FALSE(occurrences.empty());
  EXPECT_EQ("20260615T073000Z", occurrences.back());
}

// ---- Exception dates ----

TEST_F(EditorTest, ExceptionsWalkTheSeriesAndNeverRepeat)
{
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 9, 30), false);
  Tick(editor, 1017, true);
  editor->m_comboBoxRecurrence->SetSelection(1);
  editor->SetDateValue(editor->m_datePickerException, wxDateTime(8, wxDateTime::Jun, 2026));
  Click(editor, 1040);
  // The picker moved on to the next Monday.
  EXPECT_EQ(wxDateTime(15, wxDateTime::Jun, 2026), editor->GetDateValue(editor->m_datePickerException));
  Click(editor, 1040);
  editor->SetDateValue(editor->m_datePickerException, wxDateTime(8, wxDateTime::Jun, 2026));
  Click(editor, 1040);
  ASSERT_EQ(2u, editor->m_ExceptionDates.size());
  EXPECT_EQ(2u, editor->m_listBoxExceptions->GetCount());

  // A series that ends on the added date leaves the picker where it is.
  editor->m_radioButtonNumber->SetValue(true);
  editor->m_spinCtrlNumber->SetValue(1);
  editor->SetDateValue(editor->m_datePickerException, wxDateTime(22, wxDateTime::Jun, 2026));
  Click(editor, 1040);
  EXPECT_EQ(wxDateTime(22, wxDateTime::Jun, 2026), editor->GetDateValue(editor->m_datePickerException));
  ASSERT_EQ(3u, editor->m_ExceptionDates.size());

  editor->m_listBoxExceptions->SetSelection(0);
  editor->m_listBoxExceptions->SetSelection(2);
  Click(editor, 1041);
  ASSERT_EQ(1u, editor->m_ExceptionDates.size());
  EXPECT_EQ(wxDateTime(15, wxDateTime::Jun, 2026), editor->m_ExceptionDates[0]);
  EXPECT_EQ(1u, editor->m_listBoxExceptions->GetCount());
}

struct ExceptionCase
{
  const char* name;
  bool allDay;
  const char* exdate;
};

void PrintTo(const ExceptionCase& row, std::ostream* out) { *out << row.name; }

class RecurrenceException : public EditorTest, public testing::WithParamInterface<ExceptionCase>
{
};

// A timed event's exception is its occurrence at the start's local time,
// written in UTC; an all-day event's is a date.
TEST_P(RecurrenceException, PickedExceptionBecomesAnExdate)
{
  const ExceptionCase& row = GetParam();
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 9, 30), false);
  editor->m_textCtrlSummary->SetValue(L"Weekly");
  if (row.allDay)
    Tick(editor, 1007, true);
  Tick(editor, 1017, true);
  editor->m_comboBoxRecurrence->SetSelection(1);
  editor->SetDateValue(editor->m_datePickerException, wxDateTime(8, wxDateTime::Jun, 2026));
  Click(editor, 1040);
  Click(editor, 5100);
  const auto saved = Saved(ICAL_VEVENT_COMPONENT);
  ASSERT_EQ(1u, saved.size());
  EXPECT_EQ(row.exdate, Zoned(saved[0].get(), ICAL_EXDATE_PROPERTY));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RecurrenceException,
                         testing::Values(ExceptionCase{"Timed", false, "20260608T073000Z"},
                                         ExceptionCase{"AllDay", true, "20260608"}),
                         [](const testing::TestParamInfo<ExceptionCase>& info) { return std::string(info.param.name); });

// A stored item's exceptions are listed and saved again with the rule.
TEST_F(EditorTest, StoredExceptionsAreListed)
{
  CDialogEvent* editor = StoredEditor(
      "BEGIN:VEVENT\r\nUID:stored-1\r\nDTSTART;TZID=Europe/Berlin:20260601T093000\r\nRRULE:FREQ=WEEKLY;BYDAY=MO\r\n"
      "EXDATE;TZID=Europe/Berlin:20260608T093000\r\nEXDATE:20260615T073000Z\r\nEND:VEVENT\r\n");
  ASSERT_EQ(2u, editor->m_ExceptionDates.size());
  EXPECT_EQ(At(8, wxDateTime::Jun, 9, 30), editor->m_ExceptionDates[0]);
  EXPECT_EQ(At(15, wxDateTime::Jun, 9, 30), editor->m_ExceptionDates[1]);
  EXPECT_EQ(2u, editor->m_listBoxExceptions->GetCount());
}
}  // namespace

namespace
{
// "Team sync" every Monday at 09:30 with a 15-minute alarm lands in the
// calendar file as a weekly rule with an audio alarm, and the calendar
// shows it on Mondays only; an exception picked in the date picker is not
// shown.
TEST_F(EditorTest, WeeklyMeetingWithAnAlarmIsShownOnMondays)
{
  Config().m_TimeSpanInEditor.m_Value = 30;
  CDialogEvent* editor = NewEditor(At(1, wxDateTime::Jun, 0, 0));
  editor->m_textCtrlSummary->SetValue(L"Team sync");
  ChooseTime(editor->m_comboBoxStartTime, 19);
  ChooseTime(editor->m_comboBoxEndTime, 20);
  Tick(editor, 1017, true);
  editor->m_comboBoxRecurrence->SetSelection(1);
  Click(editor, 1064);
  editor->SetDateValue(editor->m_datePickerException, wxDateTime(15, wxDateTime::Jun, 2026));
  Click(editor, 1040);
  Click(editor, 5100);

  const auto saved = Saved(ICAL_VEVENT_COMPONENT);
  ASSERT_EQ(1u, saved.size());
  EXPECT_EQ("FREQ=WEEKLY;BYDAY=MO", Rule(saved[0].get()));
  EXPECT_EQ("20260615T073000Z", Zoned(saved[0].get(), ICAL_EXDATE_PROPERTY));
  icalcomponent* valarm = icalcomponent_get_first_component(saved[0].get(), ICAL_VALARM_COMPONENT);
  ASSERT_NE(nullptr, valarm);
  EXPECT_EQ("ACTION:AUDIO", Line(valarm, ICAL_ACTION_PROPERTY));
  EXPECT_EQ("TRIGGER:-PT15M", Line(valarm, ICAL_TRIGGER_PROPERTY));

  CalendarComponent* record = m_Store.GetComponent(CUtil::GetGUID(saved[0].get()));
  ASSERT_NE(nullptr, record);
  const struct
  {
    int day;
    bool shown;
  } days[] = {{1, true}, {2, false}, {8, true}, {14, false}, {15, false}, {22, true}};
  for (const auto& day : days)
  {
    SCOPED_TRACE(day.day);
    EXPECT_EQ(day.shown, m_Store.CheckComponent(wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day.day),
                                                           wxDateTime::Jun, 2026),
                                                record));
  }
}
}  // namespace
