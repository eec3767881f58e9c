// The text of a local calendar file, edited in place: items written,
// replaced or removed by their UID and RECURRENCE-ID, and everything else in
// the file (its calendars' properties, zones, components the program does
// not handle, their order and line endings) kept byte for byte. A save needs
// no parse of the file: its lines are scanned for the bounds of the
// components and for the UID and RECURRENCE-ID of each item.
//
// The scan reads the file as libical's parser reads it, since the program
// knows each item by libical's reading: the same lines and continuations, a
// BEGIN opening and any END closing the innermost component, and each item's
// first UID and RECURRENCE-ID that libical keeps. Plain lines are read here;
// any other UID, RECURRENCE-ID or TZID line is handed to libical itself.
// A file whose structure this reading cannot be sure of is refused whole.
// Window-free and without state; any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace calendar_file_text
{
// One item to write or to remove. A series and its moved occurrences share
// a UID and differ in their RECURRENCE-ID.
struct Item
{
  std::string uid;           // as libical hands it out (icalcomponent_get_uid)
  std::string recurrenceId;  // as series_exceptions::RecurrenceIdText gives it; empty for a series or a plain item
  std::string text;          // the component as iCalendar text with CRLF line ends; unused for a removal
  bool remove = false;       // a removal without a RECURRENCE-ID takes the series' moved occurrences too
};

// A zone definition for the written items; added to the first calendar
// unless one of the file's calendars defines that TZID already.
struct Zone
{
  std::string tzid;
  std::string text;  // CRLF line ends
};

struct Edit
{
  std::vector<Item> items;  // applied in order
  std::vector<Zone> zones;
  std::string calendarName;  // the first calendar's X-WR-CALNAME; empty leaves it as it is
  std::string newCalendar;   // the opening lines of a calendar made for a file without one, from BEGIN:VCALENDAR on
};

// Why a file cannot be edited in place: anything written into it would lose
// part of what it holds, or be read back otherwise than it was meant.
enum class Problem
{
  NONE,
  ZERO_BYTE,          // libical reads no further than a zero byte
  CR_LINE_ENDS,       // lines ended by a carriage return alone, which libical splits and this reading does not
  TEXT_OUTSIDE,       // text outside any component: not a calendar file
  END_WITHOUT_BEGIN,  // an END with no component open
  UNUSUAL_BEGIN,      // a calendar's or an item's BEGIN line in a form whose component cannot be told, or a
                      // calendar inside another component
  LEFT_OPEN,          // a component never closed (a file cut off)
};

struct Verdict
{
  Problem problem = Problem::NONE;
  size_t line = 0;  // the line (from 1) where the problem shows; 0 for the file as a whole
  bool Keepable() const { return problem == Problem::NONE; }
};

struct Result
{
  // False when the file's text cannot be kept whole (`verdict` says why):
  // it is never rewritten then, as writing the items back would lose the
  // rest.
  bool ok = true;
  Verdict verdict;
  std::string text;
  int droppedNameless = 0;  // components without a name ("BEGIN:"), which no reader can use, left out
};

// Items written take the file's own line ends (those of its first line).
Result Apply(const std::string& file, const Edit& edit);

// Whether Apply takes the file: its reading of the file without an edit.
Verdict Check(const std::string& file);

// An item of the file as Apply knows it.
struct Key
{
  std::string uid;           // its first UID as libical reads it; empty for none
  std::string recurrenceId;  // its first RECURRENCE-ID, as series_exceptions::RecurrenceIdText gives it; empty for none
  bool operator==(const Key& other) const { return uid == other.uid && recurrenceId == other.recurrenceId; }
};

// The key of every VEVENT and VTODO of the file's calendars in the file's
// order; none for a file Apply refuses (`verdict`, when given, says why).
std::vector<Key> Keys(const std::string& file, Verdict* verdict = nullptr);
}  // namespace calendar_file_text
