// A bulk change applied to one item's copy without the dialog: what each
// change writes, and an item copied as the other kind. The test main pins
// Europe/Berlin; no store runs, so the zone table knows no TZID.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "ModelTestSupport.h"
#include "common/IcalText.h"
#include "model/BulkChange.h"
#include "util/Clock.h"

namespace
{
using testing_ical::Line;

// One case from start to end: `body` is parsed, `change` edits a default BulkChange, and `lines`
// names the properties to look at afterwards. A property that is not listed can change without
// failing the row.
struct ApplyRow
{
  const char* name;
  // Picks both the kind of component parsed and m_Tasks, so the two agree in each row.
  bool tasks;
  std::vector<std::string> body;
  // Sets only the fields the case is about; the others keep BulkChange's defaults, which is how
  // the row with an empty function can expect nothing to move.
  std::function<void(BulkChange&)> change;
  std::vector<std::pair<icalproperty_kind, std::string>> lines;  // "" = absent
};

// googletest finds this by argument-dependent lookup, so it has to stay in ApplyRow's namespace.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const ApplyRow& row, std::ostream* out) { *out << row.name; }

class BulkChangeApply : public testing::TestWithParam<ApplyRow>
{
};

TEST_P(BulkChangeApply, WritesTheChange)
{
  const ApplyRow& row = GetParam();
  IcalComponentPtr component = ParseComponent(row.tasks ? "VTODO" : "VEVENT", row.body);
  // Ends the row here when the body does not parse, since the steps below would work on a null
  // component.
  ASSERT_TRUE(component);
  BulkChange change;
  change.m_Tasks = row.tasks;
  row.change(change);
  // The null last argument is the absent store, on which the status row depends.
  change.Apply(component.get(), icaltimezone_get_builtin_timezone("Europe/Berlin"), nullptr);
  // EXPECT rather than ASSERT, so one run reports each property that differs, with its kind named.
  for (const auto& [kind, line] : row.lines)
    EXPECT_EQ(line, Line(component.get(), kind)) << icalproperty_kind_to_string(kind);
}

// The unit goes through unchecked, which lets a row pass -1 to ask for a unit that does not exist.
BulkChange::TimeChange Relative(int amount, int unit)
{
  BulkChange::TimeChange time;
  time.m_Mode = BulkChange::TIME_RELATIVE;
  time.m_Amount = amount;
  time.m_Unit = unit;
  return time;
}

// A count of 0 and the default, invalid date both mean that no such limit is given. m_Interval
// keeps its default unless the row sets it afterwards.
BulkChange::Repeat Repeat(int frequency, int count = 0, wxDateTime until = wxDateTime())
{
  BulkChange::Repeat repeat;
  repeat.m_Repeat = true;
  repeat.m_Frequency = frequency;
  repeat.m_Count = count;
  repeat.m_Until = until;
  return repeat;
}

const char* const c_Start = "DTSTART;TZID=Europe/Berlin:20260601T090000";

// The function at the end turns row names into test names, so they must be unique and made of
// letters, digits or underscores. Shifts count in the item's own wall time: 09:00 on 1 June plus 2
// days gives a DUE at 09:00 on 3 June, and 09:00 plus 90 minutes gives 10:30 even in a zone nobody
// knows.
INSTANTIATE_TEST_SUITE_P(
    Changes, BulkChangeApply,
    testing::Values(
        ApplyRow{"NothingAskedChangesNothing", false, {"SUMMARY:Old", c_Start, "DTEND;TZID=Europe/Berlin:20260601T100000"},
                 [](BulkChange&) {},
                 {{ICAL_SUMMARY_PROPERTY, "SUMMARY:Old"},
                  {ICAL_DTSTART_PROPERTY, "DTSTART;TZID=Europe/Berlin:20260601T090000"},
                  {ICAL_DTEND_PROPERTY, "DTEND;TZID=Europe/Berlin:20260601T100000"}}},
        ApplyRow{"AbsoluteDateOnlyStart", false, {c_Start},
                 [](BulkChange& c) {
                   c.m_Start.m_Mode = BulkChange::TIME_ABSOLUTE;
                   c.m_Start.m_At = wxDateTime(3, wxDateTime::Jun, 2026);
                   // Turns the start into a plain date, so the old 09:00 and the TZID both go.
                   c.m_Start.m_DateOnly = true;
                 },
                 {{ICAL_DTSTART_PROPERTY, "DTSTART;VALUE=DATE:20260603"}}},
        // A task's end is its DUE; without one it counts from the start.
        ApplyRow{"TaskDueFromTheStart", true, {c_Start},
                 [](BulkChange& c) { c.m_End = Relative(2, BulkChange::SHIFT_DAYS); },
                 {{ICAL_DUE_PROPERTY, "DUE;TZID=Europe/Berlin:20260603T090000"}, {ICAL_DTEND_PROPERTY, ""}}},
        ApplyRow{"TimedAgainKeepsTheDate", true, {"DTSTART;VALUE=DATE:20260601", "DUE;VALUE=DATE:20260602"},
                 [](BulkChange& c) { c.m_AllDay = false; },
                 {{ICAL_DTSTART_PROPERTY, "DTSTART:20260601T000000"}, {ICAL_DUE_PROPERTY, "DUE:20260602T000000"}}},
        ApplyRow{"RemovedStartOnly", true, {c_Start, "DUE;VALUE=DATE:20260602"},
                 [](BulkChange& c) { c.m_Start.m_Mode = BulkChange::TIME_REMOVE; },
                 {{ICAL_DTSTART_PROPERTY, ""}, {ICAL_DUE_PROPERTY, "DUE;VALUE=DATE:20260602"}}},
        ApplyRow{"UnknownUnitRewritesUnmoved", false, {c_Start},
                 [](BulkChange& c) { c.m_Start = Relative(5, -1); },
                 {{ICAL_DTSTART_PROPERTY, "DTSTART;TZID=Europe/Berlin:20260601T090000"}}},
        // Fault: a TZID the zone table did not know was dropped, leaving a floating time.
        ApplyRow{"UnknownZoneKeepsItsTzid", false, {"DTSTART;TZID=Example/Office:20260601T090000"},
                 [](BulkChange& c) { c.m_Start = Relative(90, BulkChange::SHIFT_MINUTES); },
                 {{ICAL_DTSTART_PROPERTY, "DTSTART;TZID=Example/Office:20260601T103000"}}},
        ApplyRow{"RepeatUntilIsADate", false, {c_Start, "RRULE:FREQ=DAILY", "EXDATE:20260602T070000Z"},
                 [](BulkChange& c) {
                   // The old EXDATE, 07:00 UTC, is 09:00 in Berlin's summer time and so skips the
                   // daily series' second occurrence. It has to go together with the rule it
                   // belonged to.
                   c.m_Recurrence = Repeat(BulkChange::FREQUENCY_MONTHLY, 0, wxDateTime(30, wxDateTime::Sep, 2026));
                 },
                 {{ICAL_RRULE_PROPERTY, "RRULE:FREQ=MONTHLY;UNTIL=20260930"}, {ICAL_EXDATE_PROPERTY, ""}}},
        ApplyRow{"RepeatCountWinsOverUntil", false, {c_Start},
                 [](BulkChange& c) {
                   // Both limits are given on purpose: iCalendar forbids COUNT and UNTIL in one
                   // rule, so one has to give way.
                   c.m_Recurrence = Repeat(BulkChange::FREQUENCY_YEARLY, 3, wxDateTime(30, wxDateTime::Sep, 2026));
                 },
                 {{ICAL_RRULE_PROPERTY, "RRULE:FREQ=YEARLY;COUNT=3"}}},
        ApplyRow{"RepeatUnknownFrequencyIsDaily", false, {c_Start},
                 [](BulkChange& c) {
                   c.m_Recurrence = Repeat(7);
                   // An interval of 0 is not valid in a rule; the expected line has no INTERVAL,
                   // which means every day.
                   c.m_Recurrence->m_Interval = 0;
                 },
                 {{ICAL_RRULE_PROPERTY, "RRULE:FREQ=DAILY"}}},
        // Without the store the status is left as it was.
        ApplyRow{"StatusNeedsTheStore", true, {"STATUS:NEEDS-ACTION"},
                 [](BulkChange& c) { c.m_Status = BulkChange::Status{ICAL_STATUS_COMPLETED, 100}; },
                 {{ICAL_STATUS_PROPERTY, "STATUS:NEEDS-ACTION"}, {ICAL_PERCENTCOMPLETE_PROPERTY, ""}}}),
    [](const testing::TestParamInfo<ApplyRow>& info) { return std::string(info.param.name); });

// Reading stops at the first character that is not a digit, so "5.5" gives 5, while "-5" and
// "half" have no leading digits and give 0. Blanks in front are skipped, and results above 100 are
// capped: "250 %" gives 100.
TEST(BulkChangePercent, TakesTheLeadingDigits)
{
  const struct
  {
    const wchar_t* text;
    int percent;
  } rows[] = {{L"", 0}, {L"  42 %", 42}, {L"0007", 7}, {L"100", 100}, {L"250 %", 100},
              {L"12345", 100}, {L"-5", 0}, {L"half", 0}, {L"5.5", 5}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.text).utf8_str().data());
    EXPECT_EQ(row.percent, BulkChange::PercentFromText(row.text));
  }
}

// ---- Copies of the other kind ----

class BulkChangeCopy : public testing::Test
{
 protected:
  // Runs even after a failed ASSERT, so a day set by one test cannot reach the next.
  void TearDown() override { CClock::Reset(); }
};

TEST_F(BulkChangeCopy, EventBecomesATaskWithItsEndAsDue)
{
  IcalComponentPtr event = ParseComponent(
      "VEVENT", {"UID:old", "SUMMARY:Trip", c_Start, "DTEND;TZID=Europe/Berlin:20260601T100000"});
  IcalComponentPtr task = BulkChange::CopyAsKind(event.get(), true);
  ASSERT_TRUE(task);
  EXPECT_EQ(ICAL_VTODO_COMPONENT, icalcomponent_isa(task.get()));
  EXPECT_NE("UID:old", Line(task.get(), ICAL_UID_PROPERTY));
  // A missing UID reads as "" and would pass the check above, so the copy must also be shown to
  // have one.
  EXPECT_FALSE(Line(task.get(), ICAL_UID_PROPERTY).empty());
  EXPECT_EQ("SUMMARY:Trip", Line(task.get(), ICAL_SUMMARY_PROPERTY));
  EXPECT_EQ("DUE;TZID=Europe/Berlin:20260601T100000", Line(task.get(), ICAL_DUE_PROPERTY));
  // The end has to move, not be doubled: a VTODO has no DTEND.
  EXPECT_EQ("", Line(task.get(), ICAL_DTEND_PROPERTY));
}

// An event needs a start: a task without one starts on the clock's day.
TEST_F(BulkChangeCopy, TaskWithoutStartBecomesAnEventOfToday)
{
  // The half past eleven must leave no trace: the expected start is the bare date 20260714.
  CClock::Set(wxDateTime(14, wxDateTime::Jul, 2026, 23, 30));
  IcalComponentPtr task = ParseComponent("VTODO", {"UID:old", "DUE;VALUE=DATE:20260720"});
  IcalComponentPtr event = BulkChange::CopyAsKind(task.get(), false);
  ASSERT_TRUE(event);
  EXPECT_EQ(ICAL_VEVENT_COMPONENT, icalcomponent_isa(event.get()));
  EXPECT_EQ("DTSTART;VALUE=DATE:20260714", Line(event.get(), ICAL_DTSTART_PROPERTY));
  // The due date is carried over as it stands, with no day added for DTEND's exclusive end.
  EXPECT_EQ("DTEND;VALUE=DATE:20260720", Line(event.get(), ICAL_DTEND_PROPERTY));
  EXPECT_EQ(nullptr, BulkChange::CopyAsKind(nullptr, false));
}
}  // namespace
