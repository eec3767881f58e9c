// The plain rules counted by arithmetic against libical's iterator: the
// same occurrences, in the same kind and zone, from the start and after a
// moved start, for anchors in every kind of time, on the rule and off it.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "model/RuleIterator.h"

namespace
{
struct Anchor
{
  const char* name;
  // iCalendar text whose form decides the kind: eight digits alone make a date, a trailing Z makes
  // UTC, and anything else floats until a zone is set.
  const char* time;
  const char* zone;  // null: floating, UTC or a date as written
};

// Both tests cross these with the whole rule list, so one anchor added here runs against each
// rule. Berlin's clocks jump from 02:00 to 03:00 on 29 March 2026, so 02:30 that day does not
// exist; the anchor of 1 March at 02:30 gets there by daily steps instead.
const Anchor c_Anchors[] = {
    {"floating", "20250101T070000", nullptr},
    {"UTC", "20250106T120000Z", nullptr},
    {"zoned, in the spring gap", "20260329T023000", "Europe/Berlin"},
    {"zoned, late evening", "20251230T233000", "America/New_York"},
    {"zoned, walking through the spring gap", "20260301T023000", "Europe/Berlin"},
    {"date", "20260302", nullptr},
    {"leap day", "20240229T090000", nullptr},
    {"zoned, southern summer", "20251105T163000", "Australia/Sydney"},
    {"last day of a month", "20260131T180000", nullptr},
    {"zoned, after midnight, before the shift's hour", "20260105T003000", "Europe/Berlin"},
    {"zoned, small hours of a zone that shifted at midnight", "20250903T013000", "Asia/Tokyo"},
    {"zoned, midnight of a zone that shifted at midnight long ago", "20250903T000000", "Asia/Tokyo"},
    {"zoned, midnight, before the shifts' hour", "20250110T000000", "Europe/Berlin"},
    {"zoned, in the gap of a year with a shift", "19500101T003000", "Asia/Tokyo"},
    {"zoned, in a gap at midnight", "20250901T003000", "America/Santiago"},
    {"zoned, morning of a zone that shifts at midnight", "20250905T090000", "America/Santiago"},
};

// Some entries are here for their edges. UNTIL=20200101T000000Z lies before each anchor but the
// one of 1950. INTERVAL=3;WKST=SU;BYDAY=SU,MO,SA from Monday 2 March 2026 gives 2, 7, 22, 23 and
// 28 March: Sunday the 8th already opens a skipped week. BYMONTH=2;BYDAY=5MO needs a 29 February
// on a Monday, as in 2044.
const char* const c_Rules[] = {
    "FREQ=DAILY",
    "FREQ=DAILY;INTERVAL=2",
    "FREQ=DAILY;INTERVAL=3;COUNT=10",
    "FREQ=DAILY;UNTIL=20260320T170000Z",
    "FREQ=DAILY;UNTIL=20260320",
    "FREQ=DAILY;UNTIL=20200101T000000Z",
    "FREQ=WEEKLY",
    "FREQ=WEEKLY;BYDAY=MO,WE,FR",
    "FREQ=WEEKLY;BYDAY=SU;COUNT=5",
    "FREQ=WEEKLY;BYDAY=TU,TH;UNTIL=20270101T000000Z",
    "FREQ=WEEKLY;WKST=SU;BYDAY=SA,SU",
    "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU;COUNT=30",
    "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,SA;UNTIL=20271231T000000Z",
    "FREQ=WEEKLY;INTERVAL=3;WKST=SU;BYDAY=SU,MO,SA",
    "FREQ=WEEKLY;INTERVAL=2;WKST=TH",
    "FREQ=MONTHLY",
    "FREQ=MONTHLY;INTERVAL=5;COUNT=12",
    "FREQ=MONTHLY;BYMONTHDAY=15",
    "FREQ=MONTHLY;BYMONTHDAY=1;UNTIL=20270301T000000Z",
    "FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=28",
    "FREQ=YEARLY",
    "FREQ=YEARLY;INTERVAL=3;COUNT=4",
    // Weekdays in a month.
    "FREQ=MONTHLY;BYDAY=2TU",
    "FREQ=MONTHLY;BYDAY=-1FR",
    "FREQ=MONTHLY;BYDAY=5FR",
    "FREQ=MONTHLY;BYDAY=-5MO;COUNT=6",
    "FREQ=MONTHLY;BYDAY=1MO,-1MO",
    "FREQ=MONTHLY;BYDAY=TU,TH",
    "FREQ=MONTHLY;BYDAY=1SU;COUNT=5;WKST=SU",
    "FREQ=MONTHLY;BYDAY=3MO;UNTIL=20260615",
    "FREQ=MONTHLY;INTERVAL=3;BYDAY=2WE;UNTIL=20280101T000000Z",
    "FREQ=MONTHLY;INTERVAL=2;BYDAY=-2TH;COUNT=10",
    "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
    "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1,-2",
    "FREQ=MONTHLY;BYDAY=SA,SU;BYSETPOS=3;COUNT=7",
    "FREQ=MONTHLY;INTERVAL=2;BYDAY=1FR,3FR;BYSETPOS=2;UNTIL=20290101",
    "FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU",
    "FREQ=YEARLY;BYMONTH=3,10;BYDAY=-1SU;COUNT=8",
    "FREQ=YEARLY;INTERVAL=2;BYMONTH=11;BYDAY=4TH",
    "FREQ=YEARLY;BYMONTH=2;BYDAY=5MO",
    "FREQ=YEARLY;BYMONTH=1,7;BYDAY=MO;UNTIL=20280301T000000Z",
};

// Moved starts, as the cursor asks for them: midnight of a day.
const char* const c_Starts[] = {"20250412", "20260301", "20260329", "20301215"};

// Setting the zone labels the clock time and does not convert it: 02:30 stays 02:30, now read in
// Berlin. The name must be one that libical's built-in zones know.
icaltimetype AnchorTime(const Anchor& anchor)
{
  icaltimetype time = icaltime_from_string(anchor.time);
  if (anchor.zone)
    time = icaltime_set_timezone(&time, icaltimezone_get_builtin_timezone(anchor.zone));
  return time;
}

// The occurrence as text with its kind and zone; "end" for the null time.
std::string Text(const icaltimetype& time)
{
  if (icaltime_is_null_time(time))
    return "end";
  // A floating time has no zone and prints "-". The cast is there because icaltimezone_get_tzid
  // takes a non-const pointer.
  const char* zone = time.zone ? icaltimezone_get_tzid(const_cast<icaltimezone*>(time.zone)) : nullptr;
  // Copied into a string at once, since libical owns the returned buffer and reuses it. A floating
  // anchor reads "20250101T070000 -", a date "20260302 date -", so a lost zone or kind shows up
  // even where the digits agree.
  return std::string(icaltime_as_ical_string(time)) + (time.is_date ? " date" : "") + " " + (zone ? zone : "-");
}

// Advances the iterator, so a second walk goes on from where this one stopped. The closing "end"
// stays in the list: ten occurrences under COUNT=10 give eleven strings, and a series that stops
// early differs from one cut off at count.
std::vector<std::string> Walk(CRuleIterator& iterator, int count)
{
  std::vector<std::string> found;
  for (int i = 0; i < count; ++i)
  {
    found.push_back(Text(iterator.Next()));
    if (found.back() == "end")
      break;
  }
  return found;
}
}  // namespace

TEST(RuleIteratorTest, PlainRulesGiveLibicalsOccurrences)
{
  for (const Anchor& anchor : c_Anchors)
    for (const char* text : c_Rules)
    {
      SCOPED_TRACE(std::string(anchor.name) + ", " + text);
      const icalrecurrencetype rule = icalrecurrencetype_from_string(text);
      const icaltimetype start = AnchorTime(anchor);
      // Left to libical: a day of the month some months lack; 29 February
      // every year.
      const bool weekdays = rule.by_day[0] != ICAL_RECURRENCE_ARRAY_MAX;
      // Worked out apart from IsPlain, to check it. The day that counts is the rule's own, or else
      // the anchor's: from 31 January, FREQ=MONTHLY is not plain, but BYMONTHDAY=15 is. Only the
      // first month day is read, which is enough while no rule in the list names more than one.
      const bool plain = !(rule.freq == ICAL_MONTHLY_RECURRENCE && !weekdays &&
                           (rule.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX ? start.day : rule.by_month_day[0]) > 28) &&
                         !(rule.freq == ICAL_YEARLY_RECURRENCE && !weekdays && start.month == 2 && start.day == 29);
      EXPECT_EQ(plain, CRuleIterator::IsPlain(rule, start));
      auto counted = CRuleIterator::Make(rule, start);
      auto library = CRuleIterator::Make(rule, start, false);
      // Either both exist or neither does. A mismatch ends the whole test here, before a null
      // pointer could be used below.
      ASSERT_EQ(library != nullptr, counted != nullptr);
      if (!library)
        continue;
      // For a daily rule 800 steps are more than two years, enough to meet each yearly clock
      // change in both directions.
      EXPECT_EQ(Walk(*library, 800), Walk(*counted, 800));
    }
}

TEST(RuleIteratorTest, MovedStartsGiveLibicalsOccurrences)
{
  for (const Anchor& anchor : c_Anchors)
    for (const char* text : c_Rules)
      for (const char* day : c_Starts)
      {
        SCOPED_TRACE(std::string(anchor.name) + ", " + text + ", from " + day);
        const icalrecurrencetype rule = icalrecurrencetype_from_string(text);
        const icaltimetype start = AnchorTime(anchor);
        // Starting from a copy keeps the anchor's zone and its date flag; only the calendar fields
        // change, so midnight is midnight in the anchor's own zone.
        icaltimetype moved = start;
        const icaltimetype date = icaltime_from_string(day);
        moved.year = date.year, moved.month = date.month, moved.day = date.day;
        moved.hour = moved.minute = moved.second = 0;
        // Only moves forward are tried. For the anchor 20260301T023000 the start 20260301 is
        // dropped too, as its midnight comes before 02:30.
        if (icaltime_compare(moved, start) <= 0)
          continue;
        auto counted = CRuleIterator::Make(rule, start);
        auto library = CRuleIterator::Make(rule, start, false);
        ASSERT_TRUE(counted && library);
        const bool libraryMoved = library->SetStart(moved);
        // A start that one iterator refuses must be refused by the other as well; after a refusal
        // there is nothing to walk.
        ASSERT_EQ(libraryMoved, counted->SetStart(moved));
        if (libraryMoved)
        {
          EXPECT_EQ(Walk(*library, 100), Walk(*counted, 100));
        }
      }
}

// Rules with other parts, or weeks counted in steps, stay libical's: days
// of the month beside weekdays, a BYSETPOS over a whole year, a weekday's
// position in a year.
TEST(RuleIteratorTest, OtherRulesAreNotPlain)
{
  const icaltimetype start = icaltime_from_string("20260302T090000");
  // Some of these look close to plain ones. A second Tuesday always falls on the 8th to 14th, yet
  // writing both parts rules it out; days 1 and 15 exist in every month, but there are two of
  // them; and position 40 is beyond the five Mondays a month can have.
  for (const char* text : {"FREQ=MONTHLY;BYMONTHDAY=31", "FREQ=MONTHLY;BYDAY=2TU;BYMONTHDAY=8,9,10,11,12,13,14",
                           "FREQ=MONTHLY;BYMONTHDAY=1,15", "FREQ=DAILY;BYMONTH=3", "FREQ=WEEKLY;BYDAY=1MO",
                           "FREQ=DAILY;BYDAY=MO", "FREQ=HOURLY", "FREQ=YEARLY;BYMONTH=3", "FREQ=YEARLY;BYDAY=20MO",
                           "FREQ=YEARLY;BYMONTH=3;BYDAY=MO;BYSETPOS=2", "FREQ=MONTHLY;BYMONTH=3;BYDAY=MO",
                           "FREQ=MONTHLY;BYDAY=MO;BYSETPOS=40"})
  {
    SCOPED_TRACE(text);
    EXPECT_FALSE(CRuleIterator::IsPlain(icalrecurrencetype_from_string(text), start));
  }
}
