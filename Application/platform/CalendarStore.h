// The system calendar store: the calendars that the "Mac iCal" kind shows.
// On this platform it is the program's own small store, one iCalendar file
// per calendar ("<name>.ics") in a folder under the user's data directory,
// which other programs may also edit. Every function may be called from any
// thread: one lock serialises them, and a lock file in the folder keeps the
// writes of another instance of the program apart. Files are rewritten through a temporary
// file beside them and a rename, so a failed write leaves the old file whole.
//
// Calendar names are UTF-8. Results are 0 (STORE_OK) on success, otherwise
// one of the error codes below.
#pragma once

#include <string>
#include <vector>

#include <wx/string.h>

#include "util/IcalHandles.h"

enum
{
  STORE_OK = 0,
  STORE_NO_CALENDAR = 1,   // no store folder, or no file of that name
  STORE_UNREADABLE = 2,    // the file cannot be read or is not iCalendar
  STORE_WRITE_FAILED = 3,  // the new file could not be written; the old one stays
  STORE_BAD_ARGUMENT = 4   // null or empty name, or not an event or a task
};

// The store's calendar names, sorted. A store without any calendar gets the
// empty calendar "Calendar", as a system store always has one.
std::vector<std::string> iCalGetCalendars();
// Adds the calendar's events and tasks as clones to `calendar` (a VCALENDAR
// the caller owns). `limit` 0, 1 or 2 leaves out events that ended more than
// 6, 12 or 24 months before now (other values count as the nearest of
// these); repeating events and tasks are always read.
int iCalReadEvents(const char* name, int limit, icalcomponent* calendar);
// Creates or replaces (same UID and RECURRENCE-ID) the event or task. An
// item without a UID gets one from the store, written into `component`.
int iCalWriteEvent(const char* name, icalcomponent* component);
// Removes the item with the component's UID: without a RECURRENCE-ID all of
// its instances, otherwise that one instance. An item that is not there
// counts as removed.
int iCalRemoveEvent(const char* name, icalcomponent* component);
// Watches the calendar's file; calls nest (each start needs a stop).
void iCalStartMonitorChanges(const char* name);
void iCalStopMonitorChanges(const char* name);
// The number of changes made to the file by others (not through these
// functions) since the last acknowledgement; 0 when the calendar is not
// watched. `acknowledge` true clears the count and returns 0.
int iCalCheckForChanges(const char* name, bool acknowledge);

namespace platform
{
// "$XDG_DATA_HOME/plumetra2/calendars", else
// "~/.local/share/plumetra2/calendars"; no trailing separator.
wxString CalendarStoreFolder();
}  // namespace platform
