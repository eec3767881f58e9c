// Where the item editors find the calendar store, the category manager and
// the calendar kinds' support flags: the host services the application
// installs (tests install their own). GUI thread only.
#pragma once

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
}  // namespace DialogStores
