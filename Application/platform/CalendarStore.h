// The system calendar store: the calendars that the "Mac iCal" kind shows.
// On this platform it is the desktop's own store (Evolution Data Server),
// reached through the helper process plumetra-calendar-store, where its
// source registry answers on the session bus: every enabled calendar and
// task list, each call bounded by a few seconds. Otherwise it is the
// program's own small store, one iCalendar file per calendar
// ("<name>.ics") in a folder under the user's data directory, which other
// programs may also edit: there a lock file in the folder keeps the writes
// of another instance of the program apart, and files are rewritten through
// a temporary file beside them and a rename, so a failed write leaves the
// old file whole. The choice is made once per process, on the first call
// (CalendarStoreBackends.h). Every function may be called from any thread.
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
  STORE_NO_CALENDAR = 1,   // no calendar of that name (no store folder, or no file)
  STORE_UNREADABLE = 2,    // the calendar cannot be read, or did not answer in time
  STORE_WRITE_FAILED = 3,  // the store refused or did not answer; the old item stays
  STORE_BAD_ARGUMENT = 4   // null or empty name, or not an event or a task
};

// The store's calendar names, sorted. The desktop's store names a calendar
// by its display name; names that several share get the account's name in
// brackets (and, when still shared, the kind or the source's id). A folder
// store without any calendar gets the empty calendar "Calendar", as a
// system store always has one.
std::vector<std::string> iCalGetCalendars();
// Adds the calendar's events and tasks as clones to `calendar` (a VCALENDAR
// the caller owns). `limit` 0, 1 or 2 leaves out events that ended more than
// 6, 12 or 24 months before now (other values count as the nearest of
// these); the desktop's store also leaves out events that start that long
// after now. Tasks are always read, and a series comes whole: its master and
// every detached instance.
int iCalReadEvents(const char* name, int limit, icalcomponent* calendar);
// Creates or replaces (same UID and RECURRENCE-ID) the event or task. An
// item without a UID gets one from the store, written into `component`.
int iCalWriteEvent(const char* name, icalcomponent* component);
// Removes the item with the component's UID: without a RECURRENCE-ID all of
// its instances, otherwise that one instance (the desktop's store also
// leaves that occurrence out of the series). An item that is not there
// counts as removed.
int iCalRemoveEvent(const char* name, icalcomponent* component);
// Watches the calendar; calls nest (each start needs a stop).
void iCalStartMonitorChanges(const char* name);
void iCalStopMonitorChanges(const char* name);
// The number of changes made to the calendar by others (not through these
// functions) since the last acknowledgement; 0 when the calendar is not
// watched. `acknowledge` true clears the count and returns 0.
int iCalCheckForChanges(const char* name, bool acknowledge);

namespace platform
{
// "$XDG_DATA_HOME/plumetra2/calendars", else
// "~/.local/share/plumetra2/calendars"; no trailing separator.
wxString CalendarStoreFolder();
}  // namespace platform
