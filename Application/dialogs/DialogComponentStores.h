// Where the item editors find the calendar store, the category manager, the
// calendar kinds' support flags (through the host services the application
// installs; tests install their own) and the settings they read in several
// places. GUI thread only.
#pragma once

#include <wx/string.h>

class CCalendarHandler;
class CCalendarManager;
class CCategoryManager;

namespace DialogStores
{
// Null while there is none.
CCalendarManager* Calendars();
CCategoryManager* Categories();
// The kind's support flags for tasks or events, without the write bit for a
// read-only calendar; 0 without a plug-in manager.
int HandlerFlags(const CCalendarHandler* handler, bool task);
// Whether the calendar's kind reports every finished write (success and
// failure) back to the waiting editors; only those are awaited.
bool ReportsWrites(const CCalendarHandler* handler);

// "TimeSpanInEditor" limited to 1..60 minutes.
int TimeStep();
// The user's "TimeFormat".
wxString TimeFormat();
bool MultipleCalendars();
bool MultipleCategories();
}  // namespace DialogStores
