/*
 * Checks how CTimeConverter carries dates between wxDateTime values and the properties of libical
 * components. Parse builds a component from a few content lines, the converter reads or changes
 * it, and the result is checked through libical calls, the filled dates or the written line.
 * Failed reads are covered too, where the caller's date must stay as it was.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "model/TimeConverter.h"
#include "util/Util.h"

using testing_ical::Line;
using testing_ical::Parse;

TEST(TimeConverterProperties, SetRemovesWithoutAValidDate)
{
  const wxDateTime invalid;
  // A null pointer and a default-constructed wxDateTime, which is invalid, both mean that there is
  // no date.
  const wxDateTime* inputs[] = {nullptr, &invalid};
  for (const wxDateTime* input : inputs)
  {
    // Two start lines show that every property of the kind goes; removing just the first would
    // leave one behind.
    IcalComponentPtr event = Parse("VEVENT", {"DTSTART:20260101T100000", "DTSTART:20260102T100000"});
    CTimeConverter::SetProperty(event.get(), ICAL_DTSTART_PROPERTY, input, false, nullptr);
    EXPECT_FALSE(CUtil::HasProperty(event.get(), ICAL_DTSTART_PROPERTY));
  }
}

TEST(TimeConverterProperties, ZoneNamedOnlyOnDateTimes)
{
  // The zone belongs to libical's built-in table and is not freed here.
  icaltimezone* berlin = icaltimezone_get_builtin_timezone("Europe/Berlin");
  // With a null zone the rows that pass one would be the same as those without.
  ASSERT_NE(nullptr, berlin);
  const wxDateTime date(17, wxDateTime::Feb, 2026, 10, 30);
  struct Row
  {
    bool dateOnly;
    bool withZone;
    bool tzid;
  };
  // Only a date-time with a zone gets a TZID; a date-only value drops the zone it is given.
  const Row rows[] = {{false, true, true}, {true, true, false}, {false, false, false}, {true, false, false}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(testing::Message() << "date only " << row.dateOnly << ", zone " << row.withZone);
    IcalComponentPtr event = Parse("VEVENT", {});
    CTimeConverter::SetProperty(event.get(), ICAL_DTSTART_PROPERTY, &date, row.dateOnly,
                                row.withZone ? berlin : nullptr);
    icalproperty* start = icalcomponent_get_first_property(event.get(), ICAL_DTSTART_PROPERTY);
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(row.tzid, icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER) != nullptr);
  }
}

TEST(TimeConverterProperties, ReadAndWriteConvertedTimes)
{
  IcalComponentPtr event = Parse("VEVENT", {"DTSTART:20260217T103000", "EXDATE:20260303T103000",
                                            "EXDATE:20260224T103000", "DUE;VALUE=DATE:20260220"});
  // A known starting value shows that a failed read leaves the date untouched.
  wxDateTime date = wxDateTime(1, wxDateTime::Jan, 2000);
  EXPECT_FALSE(CTimeConverter::GetProperty(event.get(), ICAL_DTEND_PROPERTY, date, nullptr));
  EXPECT_EQ(wxDateTime(1, wxDateTime::Jan, 2000), date);
  EXPECT_TRUE(CTimeConverter::GetProperty(event.get(), ICAL_DTSTART_PROPERTY, date, nullptr));
  EXPECT_EQ(wxDateTime(17, wxDateTime::Feb, 2026, 10, 30), date);

  CDateArray dates;
  // The entry already in the array must be gone after the call, or the size below would be 3.
  dates.push_back(std::make_unique<wxDateTime>(wxDateTime::Now()));
  CTimeConverter::GetAllProperties(event.get(), ICAL_EXDATE_PROPERTY, dates, nullptr);
  ASSERT_EQ(2u, dates.size());
  // The dates come in the component's order, not sorted: 3 March stands before 24 February.
  EXPECT_EQ(wxDateTime(3, wxDateTime::Mar, 2026, 10, 30), *dates[0]);
  EXPECT_EQ(wxDateTime(24, wxDateTime::Feb, 2026, 10, 30), *dates[1]);

  IcalComponentPtr written = Parse("VEVENT", {});
  const wxDateTime day(20, wxDateTime::Feb, 2026);
  CTimeConverter::SetProperty(written.get(), ICAL_DUE_PROPERTY, &day, true, nullptr);
  EXPECT_EQ("DUE;VALUE=DATE:20260220", Line(written.get(), ICAL_DUE_PROPERTY));
}

// Reading a value through the getter of another value kind would read an
// unrelated union member (a text as a date).
TEST(TimeConverterProperties, ValuesOfAnotherKindAreNeverMisread)
{
  IcalComponentPtr todo = Parse("VTODO", {"SUMMARY:text"});
  wxDateTime date = wxDateTime(1, wxDateTime::Jan, 2000);
  EXPECT_FALSE(CTimeConverter::GetProperty(todo.get(), ICAL_SUMMARY_PROPERTY, date, nullptr));
  EXPECT_EQ(wxDateTime(1, wxDateTime::Jan, 2000), date);
  // A null component gives false like a property that cannot be read.
  EXPECT_FALSE(CTimeConverter::GetProperty(nullptr, ICAL_SUMMARY_PROPERTY, date, nullptr));
}
