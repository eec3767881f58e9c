// The two stores behind the seven functions of CalendarStore.h: the
// desktop's own store (Evolution Data Server, reached through a helper process)
// and the program's folder of iCalendar files. The functions pick one per
// process on their first call: the desktop's store when its source registry
// answers within a short time-out, otherwise the folder, with one log line.
// Same contracts, names and error codes as in CalendarStore.h.
#pragma once

#include <string>
#include <vector>

#include "platform/CalendarStore.h"

namespace calendar_store
{
struct Backend
{
  const char* name;  // for the log
  std::vector<std::string> (*getCalendars)();
  int (*readEvents)(const char* name, int limit, icalcomponent* calendar);
  int (*writeEvent)(const char* name, icalcomponent* component);
  int (*removeEvent)(const char* name, icalcomponent* component);
  void (*startMonitorChanges)(const char* name);
  void (*stopMonitorChanges)(const char* name);
  int (*checkForChanges)(const char* name, bool acknowledge);
};

namespace folder
{
std::vector<std::string> iCalGetCalendars();
int iCalReadEvents(const char* name, int limit, icalcomponent* calendar);
int iCalWriteEvent(const char* name, icalcomponent* component);
int iCalRemoveEvent(const char* name, icalcomponent* component);
void iCalStartMonitorChanges(const char* name);
void iCalStopMonitorChanges(const char* name);
int iCalCheckForChanges(const char* name, bool acknowledge);
}  // namespace folder

const Backend& FolderBackend();
// The desktop's store, reached through the helper process
// plumetra-calendar-store (CalendarStoreEds.cpp), or null with the reason in
// `why` when the helper is missing, cannot start, or reports no source
// registry (no session bus, the store is not installed, or its registry
// does not connect in time). Tries again on every call until one
// connection succeeds; from then on a helper that hangs or dies fails the
// call it was asked, and the next call starts a new one.
const Backend* SystemBackend(std::string& why);
// Stops the helper and forgets the connection and every watch, so that the
// next SystemBackend() starts from scratch. For SetChoice().
void ResetSystemBackend();
// For tests: the running helper's process id, or -1.
int SystemHelperPid();

// The store the seven functions use, chosen on first use.
const Backend& ChosenBackend();

enum class eChoice
{
  Automatic,  // choose again on the next call
  Folder      // the folder store, whatever the desktop offers
};
// For tests: the user's own desktop store must never be reached by a test
// that means the folder store. Also stops the helper (ResetSystemBackend()).
void SetChoice(eChoice choice);
}  // namespace calendar_store
