// The repeat form and its two conversions: one table read from the rule and
// written back to it, rules the form cannot show, the next occurrence the
// exception picker walks to, and the exception dates.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "ModelTestSupport.h"
#include "model/RecurrenceForm.h"

namespace
{
using Form = RecurrenceForm;

// One line a failure prints in full; the until time counts by its date.
std::string Describe(const RecurrenceForm& form)
{
  static const char* const c_Days = "SMTWTFS";
  std::string text = form.m_Repeat ? "repeat" : "once";
  text += " freq=" + std::to_string(form.m_Frequency) + " every=" + std::to_string(form.m_Interval) + " days=";
  for (int day = 0; day < 7; ++day)
    text += (form.m_Weekdays & (1 << day)) ? c_Days[day] : '-';
  text += " monthly=" + std::to_string(form.m_Monthly) + " end=" + std::to_string(form.m_End);
  if (form.m_End == Form::END_COUNT)
    text += " count=" + std::to_string(form.m_Count);
  if (form.m_End == Form::END_UNTIL)
    text += " until=" + std::string(form.m_Until.IsValid() ? form.m_Until.FormatISODate().utf8_str() : "invalid");
  if (!form.m_Unshown.empty())
    text += " unshown";
  return text;
}

RecurrenceForm Make(int frequency, int weekdays = 0, int monthly = Form::MONTHLY_NONE, int interval = 1)
{
  RecurrenceForm form;
  form.m_Repeat = true;
  form.m_Frequency = frequency;
  form.m_Weekdays = weekdays;
  form.m_Monthly = monthly;
  form.m_Interval = interval;
  return form;
}

RecurrenceForm Counted(RecurrenceForm form, int count)
{
  form.m_End = Form::END_COUNT;
  form.m_Count = count;
  return form;
}

RecurrenceForm Until(RecurrenceForm form, int day, wxDateTime::Month month)
{
  form.m_End = Form::END_UNTIL;
  form.m_Until = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), month, 2026);
  return form;
}

enum Day
{
  SU = 1,
  MO = 2,
  TU = 4,
  WE = 8,
  TH = 16,
  FR = 32,
  SA = 64
};

enum Direction
{
  BOTH,
  READ,   // a rule of another program: shown, but written back otherwise
  WRITE
};

// The start is local, in 2026, in `zone`.
struct FormRow
{
  const char* name;
  const char* zone;
  int day;
  wxDateTime::Month month;
  int hour;
  int minute;
  bool allDay;
  bool utcDays;  // the start is stored in UTC
  const char* rule;
  RecurrenceForm form;
  Direction direction = BOTH;
};

void PrintTo(const FormRow& row, std::ostream* out) { *out << row.name; }

class RecurrenceFormRoundTrip : public testing::TestWithParam<FormRow>
{
 protected:
  RecurrenceAnchor Anchor(const FormRow& row)
  {
    RecurrenceAnchor anchor;
    anchor.m_Start = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(row.day), row.month, 2026,
                                static_cast<wxDateTime::wxDateTime_t>(row.hour),
                                static_cast<wxDateTime::wxDateTime_t>(row.minute));
    anchor.m_AllDay = row.allDay;
    anchor.m_UtcDays = row.utcDays;
    return anchor;
  }
};

TEST_P(RecurrenceFormRoundTrip, ReadsAndWritesTheRule)
{
  const FormRow& row = GetParam();
  ScopedTimeZone zone(row.zone);
  const RecurrenceAnchor anchor = Anchor(row);
  if (row.direction != WRITE)
  {
    const RecurrenceForm read = Form::FromRule(icalrecurrencetype_from_string(row.rule), anchor);
    EXPECT_EQ(Describe(row.form), Describe(read));
  }
  if (row.direction != READ)
  {
    icalrecurrencetype written = row.form.ToRule(anchor);
    EXPECT_EQ(row.rule, std::string(icalrecurrencetype_as_string(&written)));
  }
}

const char* const c_Berlin = "Europe/Berlin";
const char* const c_NewYork = "America/New_York";

INSTANTIATE_TEST_SUITE_P(
    Rules, RecurrenceFormRoundTrip,
    testing::Values(
        FormRow{"DailyEveryOtherDay", c_Berlin, 1, wxDateTime::Jun, 9, 30, false, false, "FREQ=DAILY;INTERVAL=2",
                Make(Form::FREQUENCY_DAILY, 0, Form::MONTHLY_NONE, 2)},
        FormRow{"WeeklyTwoDaysCounted", c_Berlin, 1, wxDateTime::Jun, 9, 30, false, false,
                "FREQ=WEEKLY;COUNT=5;BYDAY=MO,WE", Counted(Make(Form::FREQUENCY_WEEKLY, MO | WE), 5)},
        FormRow{"EveryThirdWeek", c_Berlin, 2, wxDateTime::Jun, 9, 30, false, false,
                "FREQ=WEEKLY;INTERVAL=3;BYDAY=TU", Make(Form::FREQUENCY_WEEKLY, TU, Form::MONTHLY_NONE, 3)},
        FormRow{"MonthlyDayOfMonth", c_Berlin, 15, wxDateTime::Jun, 9, 0, false, false, "FREQ=MONTHLY",
                Make(Form::FREQUENCY_MONTHLY, 0, Form::MONTHLY_DAY_OF_MONTH)},
        FormRow{"MonthlyDayOfMonthNamed", c_Berlin, 15, wxDateTime::Jun, 9, 0, false, false,
                "FREQ=MONTHLY;BYMONTHDAY=15", Make(Form::FREQUENCY_MONTHLY, 0, Form::MONTHLY_DAY_OF_MONTH), READ},
        FormRow{"MonthlySecondTuesday", c_Berlin, 10, wxDateTime::Nov, 9, 0, false, false, "FREQ=MONTHLY;BYDAY=2TU",
                Make(Form::FREQUENCY_MONTHLY, 0, Form::MONTHLY_NTH_WEEKDAY)},
        FormRow{"MonthlyLastFriday", c_Berlin, 29, wxDateTime::May, 9, 0, false, false, "FREQ=MONTHLY;BYDAY=-1FR",
                Make(Form::FREQUENCY_MONTHLY, 0, Form::MONTHLY_LAST_WEEKDAY)},
        FormRow{"MonthlyFirstWorkingDay", c_Berlin, 1, wxDateTime::Jun, 9, 0, false, false,
                "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1",
                Make(Form::FREQUENCY_MONTHLY, 0, Form::MONTHLY_FIRST_WORKING_DAY)},
        FormRow{"MonthlyLastWorkingDay", c_Berlin, 29, wxDateTime::May, 9, 0, false, false,
                "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
                Make(Form::FREQUENCY_MONTHLY, 0, Form::MONTHLY_LAST_WORKING_DAY)},
        FormRow{"MonthlyLastDay", c_Berlin, 31, wxDateTime::Oct, 9, 0, false, false, "FREQ=MONTHLY;BYMONTHDAY=-1",
                Make(Form::FREQUENCY_MONTHLY, 0, Form::MONTHLY_LAST_DAY)},
        FormRow{"YearlyAllDay", c_Berlin, 1, wxDateTime::Jun, 0, 0, true, false, "FREQ=YEARLY;BYMONTHDAY=1;BYMONTH=6",
                Make(Form::FREQUENCY_YEARLY)},
        FormRow{"YearlyPlain", c_Berlin, 1, wxDateTime::Jun, 9, 0, false, false, "FREQ=YEARLY",
                Make(Form::FREQUENCY_YEARLY), READ},
        // Fault: a zoned start had its yearly date named in UTC, moving the
        // series to the day before when started between local midnight and 02:00.
        FormRow{"YearlyZonedNamesTheLocalDate", c_Berlin, 1, wxDateTime::Jun, 1, 0, false, false,
                "FREQ=YEARLY;BYMONTHDAY=1;BYMONTH=6", Make(Form::FREQUENCY_YEARLY)},
        // Fault: a rule the form wrote was read back as one it cannot show.
        FormRow{"YearlyUtcStartNamesTheUtcDate", c_Berlin, 1, wxDateTime::Jun, 1, 0, false, true,
                "FREQ=YEARLY;BYMONTHDAY=31;BYMONTH=5", Make(Form::FREQUENCY_YEARLY)},
        // A timed series ends at the end of its until day (23:59:59 local).
        FormRow{"UntilTimedIsTheUtcEndOfTheDay", c_Berlin, 1, wxDateTime::Jun, 9, 30, false, false,
                "FREQ=WEEKLY;UNTIL=20260615T215959Z;BYDAY=MO", Until(Make(Form::FREQUENCY_WEEKLY, MO), 15, wxDateTime::Jun)},
        FormRow{"UntilAllDayIsADate", c_Berlin, 1, wxDateTime::Jun, 0, 0, true, false,
                "FREQ=WEEKLY;UNTIL=20260615;BYDAY=MO", Until(Make(Form::FREQUENCY_WEEKLY, MO), 15, wxDateTime::Jun)},
        // Monday 01:00 in Berlin is Sunday 23:00 in UTC: the UTC days are one earlier.
        FormRow{"UtcDaysBeforeLocalMidnight", c_Berlin, 1, wxDateTime::Jun, 1, 0, false, true,
                "FREQ=WEEKLY;BYDAY=SU,TU", Make(Form::FREQUENCY_WEEKLY, MO | WE)},
        // Saturday 22:00 in New York is Sunday 02:00 in UTC: one later.
        FormRow{"UtcDaysAfterLocalMidnight", c_NewYork, 30, wxDateTime::May, 22, 0, false, true,
                "FREQ=WEEKLY;BYDAY=MO,SU", Make(Form::FREQUENCY_WEEKLY, SA | SU)},
        // Saturday wraps to Sunday of the same week's numbering.
        FormRow{"UtcDayWrapsTheWeek", c_NewYork, 30, wxDateTime::May, 22, 0, false, true, "FREQ=WEEKLY;BYDAY=SU",
                Make(Form::FREQUENCY_WEEKLY, SA)},
        // Stored as a zoned local time, the same hour names local days.
        FormRow{"ZonedStartKeepsLocalDays", c_Berlin, 1, wxDateTime::Jun, 1, 0, false, false,
                "FREQ=WEEKLY;BYDAY=MO,WE", Make(Form::FREQUENCY_WEEKLY, MO | WE)},
        FormRow{"IntervalBelowOneIsOne", c_Berlin, 1, wxDateTime::Jun, 9, 0, false, false, "FREQ=DAILY",
                Make(Form::FREQUENCY_DAILY, 0, Form::MONTHLY_NONE, 0), WRITE}),
    [](const testing::TestParamInfo<FormRow>& info) { return std::string(info.param.name); });

// ---- What the form cannot show ----

struct UnshownRow
{
  const char* name;
  const char* rule;
  bool repeat;  // the form still shows the frequency
};

void PrintTo(const UnshownRow& row, std::ostream* out) { *out << row.name; }

class RecurrenceFormUnshown : public testing::TestWithParam<UnshownRow>
{
};

// The start: Monday 1 June 2026 09:30 in Berlin, stored zoned.
TEST_P(RecurrenceFormUnshown, ReportsTheRuleVerbatim)
{
  const UnshownRow& row = GetParam();
  RecurrenceAnchor anchor;
  anchor.m_Start = wxDateTime(1, wxDateTime::Jun, 2026, 9, 30);
  const icalrecurrencetype rule = icalrecurrencetype_from_string(row.rule);
  const RecurrenceForm form = Form::FromRule(rule, anchor);
  EXPECT_EQ(row.rule, std::string(form.m_Unshown.utf8_str()));
  EXPECT_EQ(row.repeat, form.m_Repeat);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, RecurrenceFormUnshown,
    testing::Values(UnshownRow{"Hourly", "FREQ=HOURLY;INTERVAL=4", false},
                    UnshownRow{"TwoDaysOfMonth", "FREQ=MONTHLY;BYMONTHDAY=1,15", true},
                    UnshownRow{"OtherDayOfMonth", "FREQ=MONTHLY;BYMONTHDAY=20", true},
                    UnshownRow{"ByHour", "FREQ=DAILY;BYHOUR=9,17", true},
                    UnshownRow{"DailyOnWeekdays", "FREQ=DAILY;BYDAY=MO,TU", true},
                    UnshownRow{"WeeklyWithPosition", "FREQ=WEEKLY;BYDAY=1MO", true},
                    UnshownRow{"YearlyOtherMonth", "FREQ=YEARLY;BYMONTH=7", true},
                    // Fault: these were shown as an option that writes other days.
                    UnshownRow{"MonthlyOtherWeekday", "FREQ=MONTHLY;BYDAY=1WE", true},
                    UnshownRow{"MonthlyOtherPosition", "FREQ=MONTHLY;BYDAY=3MO", true},
                    UnshownRow{"MonthlySecondWorkingDay", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=2", true},
                    UnshownRow{"MonthlyFiveOtherDays", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,SA", true}),
    [](const testing::TestParamInfo<UnshownRow>& info) { return std::string(info.param.name); });

// ---- The exception picker's next day ----

TEST(RecurrenceFormNext, WalksToTheSeriesNextDay)
{
  const wxDateTime monday(1, wxDateTime::Jun, 2026);
  const struct
  {
    const char* name;
    RecurrenceForm form;
    wxDateTime next;  // invalid: the series ends on the day
  } rows[] = {
      {"Weekly", Make(Form::FREQUENCY_WEEKLY, MO), wxDateTime(8, wxDateTime::Jun, 2026)},
      {"WeeklyTwoDays", Make(Form::FREQUENCY_WEEKLY, MO | TH), wxDateTime(4, wxDateTime::Jun, 2026)},
      {"EveryOtherDay", Make(Form::FREQUENCY_DAILY, 0, Form::MONTHLY_NONE, 2), wxDateTime(3, wxDateTime::Jun, 2026)},
      {"CountOfOne", Counted(Make(Form::FREQUENCY_DAILY), 1), wxDateTime()},
      {"UntilTheDay", Until(Make(Form::FREQUENCY_DAILY), 1, wxDateTime::Jun), wxDateTime()},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    const wxDateTime next = row.form.NextOccurrence(monday);
    EXPECT_EQ(row.next.IsValid(), next.IsValid());
    if (row.next.IsValid())
    {
      EXPECT_EQ(row.next.FormatISOCombined(), next.FormatISOCombined());
    }
  }
}

// ---- Exception dates ----

// Berlin: timed exceptions are the anchor's local time of day in UTC, whatever
// the listed time; dates stay dates; stored ones read back as local times.
TEST(RecurrenceFormExceptions, WrittenAndReadInTheirFrame)
{
  const wxDateTime anchor(1, wxDateTime::Jun, 2026, 9, 30);
  const std::vector<wxDateTime> dates = {wxDateTime(8, wxDateTime::Jun, 2026, 17, 0),
                                         wxDateTime(1, wxDateTime::Nov, 2026)};
  const struct
  {
    const char* name;
    bool asDate;
    std::vector<std::string> lines;
  } rows[] = {
      // November is winter time: 09:30 is 08:30Z.
      {"Timed", false, {"EXDATE:20260608T073000Z", "EXDATE:20261101T083000Z"}},
      {"AllDay", true, {"EXDATE;VALUE=DATE:20260608", "EXDATE;VALUE=DATE:20261101"}},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr component(icalcomponent_new_vevent());
    Form::WriteExceptions(component.get(), dates, anchor, row.asDate);
    std::vector<std::string> lines;
    for (icalproperty* p = icalcomponent_get_first_property(component.get(), ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(component.get(), ICAL_EXDATE_PROPERTY))
    {
      std::string line = icalproperty_as_ical_string(p);
      lines.push_back(line.substr(0, line.find("\r\n")));
    }
    EXPECT_EQ(row.lines, lines);
  }

  IcalComponentPtr stored = ParseComponent("VEVENT", {"EXDATE;TZID=Europe/Berlin:20260608T093000",
                                                      "EXDATE:20260615T073000Z", "EXDATE;VALUE=DATE:20260622"});
  std::vector<std::string> read;
  for (const wxDateTime& date : Form::ReadExceptions(stored.get()))
    read.push_back(std::string(date.FormatISOCombined(' ').utf8_str()));
  EXPECT_EQ((std::vector<std::string>{"2026-06-08 09:30:00", "2026-06-15 09:30:00", "2026-06-22 00:00:00"}), read);
}
}  // namespace
