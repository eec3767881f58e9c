// The text of a local calendar file, edited in place: items written,
// replaced or removed by their UID and RECURRENCE-ID, and everything else in
// the file (its calendars' properties, zones, components the program does
// not handle, their order and line endings) kept byte for byte. A save needs
// no parse of the file: its lines are scanned for the bounds of the
// components and for the UID and RECURRENCE-ID of each item.
// Window-free and without state; any thread.
#pragma once

#include <string>
#include <vector>

namespace calendar_file_text
{
// One item to write or to remove. A series and its moved occurrences share
// a UID and differ in their RECURRENCE-ID.
struct Item
{
  std::string uid;           // unescaped, as libical hands it out
  std::string recurrenceId;  // the value's text (YYYYMMDD, YYYYMMDDTHHMMSS[Z]); empty for a series or a plain item
  std::string text;          // the component as iCalendar text with CRLF line ends; unused for a removal
  bool remove = false;       // a removal without a RECURRENCE-ID takes the series' moved occurrences too
};

// A zone definition for the written items; added to the first calendar
// unless one of the file's calendars defines that TZID already.
struct Zone
{
  std::string tzid;
  std::string text;
};

struct Edit
{
  std::vector<Item> items;  // applied in order
  std::vector<Zone> zones;
  std::string calendarName;  // the first calendar's X-WR-CALNAME; empty leaves it as it is
  std::string newCalendar;   // the opening lines of a calendar made for a file without one, from BEGIN:VCALENDAR on
};

struct Result
{
  // False when the file's text does not read as iCalendar (a component left
  // open, an END that closes another, text outside any component): it is
  // never rewritten then, as writing the items back would lose the rest.
  bool ok = true;
  std::string text;
  int droppedNameless = 0;  // components without a name ("BEGIN:"), which no reader can use, left out
};

Result Apply(const std::string& file, const Edit& edit);

// The value of an unfolded property line (after the first colon outside
// quotes), or empty; `name` gets the property's name in upper case.
std::string PropertyValue(const std::string& line, std::string* name);
}  // namespace calendar_file_text
