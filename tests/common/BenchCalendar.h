// The 10,000-item calendar the benchmarks read: 8,000 events (a tenth
// recurring) and 2,000 tasks, spread over 2025 to 2027, in four zones, UTC
// and floating, with all-day and multi-day items and the zones' VTIMEZONEs,
// as another program writes it.
#pragma once

#include <cstdio>
#include <string>

#include <libical/ical.h>

namespace bench_calendar
{
const int c_Events = 8000;
const int c_Tasks = 2000;
const char* const c_Zones[] = {"Europe/Berlin", "America/New_York", "Asia/Tokyo", "America/Argentina/Buenos_Aires"};
const char* const c_Rules[] = {
    "FREQ=WEEKLY;BYDAY=MO,WE,FR",   "FREQ=DAILY;INTERVAL=2",        "FREQ=MONTHLY;BYMONTHDAY=15",
    "FREQ=MONTHLY;BYDAY=2TU",       "FREQ=YEARLY",                  "FREQ=WEEKLY;INTERVAL=2;BYDAY=TU;COUNT=30",
    "FREQ=DAILY;UNTIL=20270101T000000Z", "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
};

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

inline std::string CalendarText()
{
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
        if ((hour + 2) % 24 < hour)
          snprintf(line, sizeof line, "DTSTART:%04d%02d%02dT%02d1500\r\nDURATION:PT26H\r\n", year, month, day, hour);
        break;
    }
    ics += line;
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
    if (i % 5 == 0)
      ics += "STATUS:COMPLETED\r\nCOMPLETED:20260101T100000Z\r\n";
    ics += "END:VTODO\r\n";
  }
  ics += "END:VCALENDAR\r\n";
  return ics;
}

}  // namespace bench_calendar
