// The calendar the benchmarks read. By default 10,000 items: 8,000 events
// (a tenth recurring) and 2,000 tasks, spread over 2025 to 2027, in four
// zones, UTC and floating, with all-day and multi-day items and the zones'
// VTIMEZONEs, as another program writes it. With PLUMETRA_BENCH_ITEMS=N a
// busy person's calendar of N items instead (BusyCalendarText), generated
// at run time: 100,000 is the size the store must still handle briskly.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include <libical/ical.h>

namespace bench_calendar
{
// Builds iCalendar text in memory, line by line with CRLF endings, inside one VCALENDAR.
// CalendarText is the entry point: it hands over to BusyCalendarText when the environment variable
// is set, and otherwise derives each field from the loop index, with no random numbers.
// BusyCalendarText draws its fields from a seeded generator, so the order of its draws is part of
// its result. Items reads the same variable and gives the count for either kind of text.
const int c_Events = 8000;
const int c_Tasks = 2000;
const char* const c_Zones[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo", "America/Argentina/Buenos_Aires"};
// CalendarText picks from these with a literal modulus of 8, so a rule added here is not used
// until that number changes too.
const char* const c_Rules[] = {
    "FREQ=WEEKLY;BYDAY=MO,WE,FR",   "FREQ=DAILY;INTERVAL=2",        "FREQ=MONTHLY;BYMONTHDAY=15",
    "FREQ=MONTHLY;BYDAY=2TU",       "FREQ=YEARLY",                  "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU;COUNT=30",
    "FREQ=DAILY;UNTIL=20270101T000000Z", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
};

// A zone that libical does not know is skipped. The string libical returns stays in its own
// memory; appending copies it, so nothing is freed here.
inline std::string ZoneBlocks()
{
  std::string blocks;
  for (const char* name : c_Zones)
  {
    icaltimezone* zone = icaltimezone_get_builtin_timezone(name);
    if (icalcomponent* component = zone ? icaltimezone_get_component(zone) : nullptr)
      blocks += icalcomponent_as_ical_string(component);
  }
  return blocks;
}

// N items from 2026 on over two years: a fifth tasks (some sub-tasks of
// others), a tenth of the events recurring (bounded and open rules, some
// with an EXDATE or a moved instance), one in 17 all-day, six zones
// counting floating and UTC, alarms on a fifth. Reproducible for a seed.
inline std::string BusyCalendarText(int items, unsigned seed = 7)
{
  static const char* const zones[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo", "Australia/Sydney", "", "UTC"};
  static const char* const rules[] = {
      "FREQ=DAILY;COUNT=30", "FREQ=WEEKLY;BYDAY=MO,WE,FR", "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU;UNTIL=20271231T000000Z",
      "FREQ=MONTHLY;BYMONTHDAY=15", "FREQ=MONTHLY;BYDAY=-1FR", "FREQ=YEARLY", "FREQ=MONTHLY;BYDAY=2TU;COUNT=24"};
  static const char* const words[] = {"Meeting", "Call", "Review", "Lunch", "Dentist", "Gym", "Report",
                                      "Plan", "Sync", "Demo", "Standup", "Trip", "Visit", "Party"};
  static const char* const categories[] = {"Work", "Personal", "Holiday", "Birthday"};
  static const char* const states[] = {"NEEDS-ACTION", "IN-PROCESS", "COMPLETED"};
  std::mt19937 random(seed);
  // Gives 0 to n - 1; n must be above 0. Each call advances the generator, so a draw added,
  // removed or moved changes the items after it. The literal sizes passed in must match the arrays
  // they index.
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // A local time from 2026-01-01 08:00 as the pieces of a date-time.
  struct Time
  {
    int year, month, day, hour, minute;
  };
  // Takes minutes counted from midnight on 1 January 2026. Only the day goes through timegm; hour
  // and minute come straight from the remainder, so no zone or daylight saving shifts them. For 45
  // * 1440 + 540 the day of the month is 46, which becomes 15 February, at 09:00.
  auto timeAt = [](long minutes) {
    // timegm normalises the day of the month.
    std::tm date{};
    date.tm_year = 2026 - 1900;
    date.tm_mday = 1 + static_cast<int>(minutes / 1440);
    const std::time_t seconds = timegm(&date);
    gmtime_r(&seconds, &date);
    const int year = date.tm_year + 1900, month = date.tm_mon + 1, day = date.tm_mday;
    return Time{year, month, day, static_cast<int>(minutes % 1440 / 60), static_cast<int>(minutes % 60)};
  };
  // The result starts with the separator, so it is appended directly to a property name: DTSTART
  // gets ";TZID=Asia/Tokyo:20260215T090000". An empty zone gives a floating time, "UTC" a trailing
  // Z.
  auto format = [](const Time& t, const char* zone) {
    char text[96];
    if (*zone && std::string(zone) != "UTC")
      snprintf(text, sizeof text, ";TZID=%s:%04d%02d%02dT%02d%02d00", zone, t.year, t.month, t.day, t.hour, t.minute);
    else
      snprintf(text, sizeof text, ":%04d%02d%02dT%02d%02d00%s", t.year, t.month, t.day, t.hour, t.minute, *zone ? "Z" : "");
    return std::string(text);
  };
  std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//Busy//EN\r\n";
  std::vector<std::string> parents;
  // snprintf cuts what does not fit, and the cut would take the closing CRLF and join two
  // properties; longer texts need a larger buffer.
  char line[512];
  for (int i = 0; i < items; ++i)
  {
    const std::string uid = "busy-" + std::to_string(i) + "@elsewhere";
    // Day 0 to 729, so up to 31 December 2027, between 08:00 and 19:45 in quarter hours.
    const long start = 8 * 60 + pick(730) * 1440L + pick(12) * 60 + 15 * pick(4);
    const std::string summary = std::string(words[pick(14)]) + " " + std::to_string(i);
    if (i % 5 == 4)
    {
      const Time due = timeAt(start + 3 * 1440);
      snprintf(line, sizeof line,
               "BEGIN:VTODO\r\nUID:%s\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:%s\r\nDUE%s\r\nPRIORITY:%d\r\n"
               "STATUS:%s\r\n",
               uid.c_str(), summary.c_str(), format(due, "").c_str(), pick(10), states[pick(3)]);
      ics += line;
      // Only tasks without a parent enter the list, so sub-tasks are one level deep and refer to a
      // task already written. The first task finds the list empty and makes no draw here.
      if (!parents.empty() && pick(10) < 3)
        ics += "RELATED-TO:" + parents[pick(static_cast<int>(parents.size()))] + "\r\n";
      else
        parents.push_back(uid);
      ics += "END:VTODO\r\n";
      continue;
    }
    const char* zone = zones[pick(6)];
    snprintf(line, sizeof line,
             "BEGIN:VEVENT\r\nUID:%s\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:%s\r\nLOCATION:Room %d\r\n"
             "CATEGORIES:%s\r\n",
             uid.c_str(), summary.c_str(), i % 40, categories[pick(4)]);
    ics += line;
    const Time begin = timeAt(start);
    if (i % 17 == 0)
    {
      // DTEND is exclusive for dates: a length of 1 is a single day.
      static const int lengths[] = {1, 1, 3};
      const Time end = timeAt(start + lengths[pick(3)] * 1440L);
      snprintf(line, sizeof line, "DTSTART;VALUE=DATE:%04d%02d%02d\r\nDTEND;VALUE=DATE:%04d%02d%02d\r\n", begin.year,
               begin.month, begin.day, end.year, end.month, end.day);
      ics += line;
    }
    else
    {
      static const int lengths[] = {30, 60, 90};
      ics += "DTSTART" + format(begin, zone) + "\r\nDTEND" + format(timeAt(start + lengths[pick(3)]), zone) + "\r\n";
    }
    // Tasks have i % 5 == 4, so these indexes are always events: one item in ten, one event in
    // eight.
    const bool recurring = i % 10 == 0;
    const char* rule = recurring ? rules[pick(7)] : "";
    if (recurring)
    {
      ics += std::string("RRULE:") + rule + "\r\n";
      // All-day events are left out because their DTSTART is a date while this writes a date-time.
      // The draw stands first so that it is made for them too.
      if (pick(10) < 3 && i % 17)
        ics += "EXDATE" + format(timeAt(start + (std::string(rule).find("WEEKLY") != std::string::npos ? 7 : 1) * 1440L), zone) +
               "\r\n";
    }
    if (pick(10) < 2)
      ics += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:" + summary + "\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
    ics += "END:VEVENT\r\n";
    // The moved instance is a second VEVENT with the same UID, tied to the series by
    // RECURRENCE-ID, which holds the unmoved time. Daily rules move the second day, others the
    // start itself: 09:00 becomes 11:00 to 12:00.
    if (recurring && i % 17 && pick(10) < 2)
    {
      // One instance moved two hours later.
      const long instance = start + (std::string(rule).find("DAILY") != std::string::npos ? 1440 : 0);
      ics += "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:" + summary +
             " (moved)\r\nRECURRENCE-ID" + format(timeAt(instance), zone) + "\r\nDTSTART" +
             format(timeAt(instance + 120), zone) + "\r\nDTEND" + format(timeAt(instance + 180), zone) +
             "\r\nEND:VEVENT\r\n";
    }
  }
  ics += "END:VCALENDAR\r\n";
  return ics;
}

// The size the benchmarks run with: PLUMETRA_BENCH_ITEMS, else 10,000.
inline int Items()
{
  const char* items = std::getenv("PLUMETRA_BENCH_ITEMS");
  // Text that is not a number, zero and negative values fall back to the default count.
  return items && std::atoi(items) > 0 ? std::atoi(items) : c_Events + c_Tasks;
}

inline std::string CalendarText()
{
  // Only the variable's presence counts here: set to an unusable value, it still selects the busy
  // calendar, with 10,000 items.
  if (std::getenv("PLUMETRA_BENCH_ITEMS"))
    return BusyCalendarText(Items());
  std::string ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//Bench//EN\r\n" + ZoneBlocks();
  char line[512];
  for (int i = 0; i < c_Events; ++i)
  {
    // Spread over 2025 to 2027, so that a month holds a few hundred.
    const int year = 2025 + i % 3, month = 1 + (i / 3) % 12, day = 1 + (i / 36) % 28, hour = i % 24;
    snprintf(line, sizeof line, "BEGIN:VEVENT\r\nUID:event-%d@elsewhere\r\nDTSTAMP:20250101T000000Z\r\n"
                                "SUMMARY:Event %d\r\n", i, i);
    ics += line;
    switch (i % 5)
    {
      case 0:
      case 1:
        snprintf(line, sizeof line, "DTSTART;TZID=%s:%04d%02d%02dT%02d0000\r\nDTEND;TZID=%s:%04d%02d%02dT%02d4500\r\n",
                 c_Zones[i % 4], year, month, day, hour, c_Zones[i % 4], year, month, day, hour);
        break;
      case 2:
        snprintf(line, sizeof line, "DTSTART:%04d%02d%02dT%02d3000Z\r\nDURATION:PT1H\r\n", year, month, day, hour);
        break;
      case 3:
        // All-day, some over several days.
        snprintf(line, sizeof line, "DTSTART;VALUE=DATE:%04d%02d%02d\r\nDURATION:P%dD\r\n", year, month, day,
                 1 + i % 4);
        break;
      default:
        snprintf(line, sizeof line, "DTSTART:%04d%02d%02dT%02d1500\r\nDTEND:%04d%02d%02dT%02d1500\r\n", year, month,
                 day, hour, year, month, day, (hour + 2) % 24);
        // From 22:15 or 23:15 the end hour wraps past midnight and would precede the start on the
        // same date. The line is written again with a duration: 22:15 plus 26 hours ends at 00:15
        // two days later.
        if ((hour + 2) % 24 < hour)
          snprintf(line, sizeof line, "DTSTART:%04d%02d%02dT%02d1500\r\nDURATION:PT26H\r\n", year, month, day, hour);
        break;
    }
    ics += line;
    // Multiples of ten take the zoned case above, and i % 4 is then 0 or 2, so recurring events
    // are in Berlin or Tokyo time. Item 100 gets rule 2, monthly on the 15th.
    if (i % 10 == 0)
      ics += std::string("RRULE:") + c_Rules[(i / 10) % 8] + "\r\n";
    if (i % 7 == 0)
      ics += "CATEGORIES:Work\r\nDESCRIPTION:A line of text that other programs write into most items.\r\n";
    if (i % 13 == 0)
      ics += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
    ics += "END:VEVENT\r\n";
  }
  for (int i = 0; i < c_Tasks; ++i)
  {
    const int month = 1 + i % 12, day = 1 + i % 28;
    snprintf(line, sizeof line, "BEGIN:VTODO\r\nUID:task-%d@elsewhere\r\nDTSTAMP:20250101T000000Z\r\n"
                                "SUMMARY:Task %d\r\nDUE;VALUE=DATE:2026%02d%02d\r\n", i, i, month, day);
    ics += line;
    if (i % 10 == 0)
      ics += "RRULE:FREQ=WEEKLY\r\n";
    if (i % 4 == 0)
      ics += "X-PLUMETRA-SHOWINCALENDAR:1\r\n";
    // Multiples of ten pass this test as well, so every weekly task is also a completed one.
    if (i % 5 == 0)
      ics += "STATUS:COMPLETED\r\nCOMPLETED:20260101T100000Z\r\n";
    ics += "END:VTODO\r\n";
  }
  ics += "END:VCALENDAR\r\n";
  return ics;
}

}  // namespace bench_calendar
