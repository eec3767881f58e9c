// The plain rules counted by arithmetic against libical's iterator: the
// same occurrences, in the same kind and zone, from the start and after a
// moved start, for anchors in every kind of time.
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
  const char* time;
  const char* zone;  // null: floating, UTC or a date as written
};

const Anchor c_Anchors[] = {
    {"floating", "20250101T070000", nullptr},
    {"UTC", "20250106T120000Z", nullptr},
    {"zoned, in the spring gap", "20260329T023000", "Europe/Berlin"},
    {"zoned, late evening", "20251230T233000", "America/New_York"},
    {"zoned, walking through the spring gap", "20260301T023000", "Europe/Berlin"},
    {"date", "20260302", nullptr},
    {"leap day", "20240229T090000", nullptr},
};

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
};

// Moved starts, as the cursor asks for them: midnight of a day.
const char* const c_Starts[] = {"20250412", "20260301", "20260329", "20301215"};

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
  const char* zone = time.zone ? icaltimezone_get_tzid(const_cast<icaltimezone*>(time.zone)) : nullptr;
  return std::string(icaltime_as_ical_string(time)) + (time.is_date ? " date" : "") + " " + (zone ? zone : "-");
}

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
      // Left to libical: zoned times in the small hours, where clocks
      // shift; months without the day; 29 February every year.
      const bool plain = !(anchor.zone && start.hour < 4) &&
                         !(rule.freq == ICAL_MONTHLY_RECURRENCE &&
                           (rule.by_month_day[0] == ICAL_RECURRENCE_ARRAY_MAX ? start.day : rule.by_month_day[0]) > 28) &&
                         !(rule.freq == ICAL_YEARLY_RECURRENCE && start.month == 2 && start.day == 29);
      EXPECT_EQ(plain, CRuleIterator::IsPlain(rule, start));
      auto counted = CRuleIterator::Make(rule, start);
      auto library = CRuleIterator::Make(rule, start, false);
      ASSERT_EQ(library != nullptr, counted != nullptr);
      if (!library)
        continue;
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
        icaltimetype moved = start;
        const icaltimetype date = icaltime_from_string(day);
        moved.year = date.year, moved.month = date.month, moved.day = date.day;
        moved.hour = moved.minute = moved.second = 0;
        if (icaltime_compare(moved, start) <= 0)
          continue;
        auto counted = CRuleIterator::Make(rule, start);
        auto library = CRuleIterator::Make(rule, start, false);
        ASSERT_TRUE(counted && library);
        const bool libraryMoved = library->SetStart(moved);
        ASSERT_EQ(libraryMoved, counted->SetStart(moved));
        if (libraryMoved)
        {
          EXPECT_EQ(Walk(*library, 100), Walk(*counted, 100));
        }
      }
}

// Rules with other parts, or weeks counted in steps, stay libical's.
TEST(RuleIteratorTest, OtherRulesAreNotPlain)
{
  const icaltimetype start = icaltime_from_string("20260302T090000");
  for (const char* text : {"FREQ=MONTHLY;BYMONTHDAY=31", "FREQ=MONTHLY;BYDAY=2TU",
                           "FREQ=MONTHLY;BYMONTHDAY=1,15", "FREQ=DAILY;BYMONTH=3", "FREQ=WEEKLY;BYDAY=1MO",
                           "FREQ=DAILY;BYDAY=MO", "FREQ=HOURLY", "FREQ=YEARLY;BYMONTH=3"})
  {
    SCOPED_TRACE(text);
    EXPECT_FALSE(CRuleIterator::IsPlain(icalrecurrencetype_from_string(text), start));
  }
}
