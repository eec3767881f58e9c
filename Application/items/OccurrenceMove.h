// COccurrenceMove: the one step by which a drag in the schedule or the
// month calendar writes new times into the calendar model. A one-off item
// gets the times on a copy of itself; one occurrence of a recurring item
// becomes an item of its own (new UID, no rule, no exceptions, none of the
// online services' references) and the series an EXDATE of that
// occurrence. GUI thread only.
#pragma once

#include <wx/datetime.h>

class CalendarComponent;
class CCalendarManager;

class COccurrenceMove
{
 public:
  COccurrenceMove() = delete;

  // `start` and `end` are local times; an invalid `start` leaves DTSTART
  // alone (a task without a start keeps none), an invalid `end` leaves the
  // end alone. `dateValues` writes an event's dates as DATE values (a task's
  // are always date-times); date-times go in the zone of the item's
  // calendar, else UTC. `occurrence` is the start of the moved occurrence,
  // excluded from a series as a DATE when `occurrenceAllDay`, else as a UTC
  // date-time. Flushes the model at once. False when nothing was handed to
  // the model (no component, no iCalendar data).
  static bool Apply(CCalendarManager& manager, CalendarComponent* component, const wxDateTime& start,
                    const wxDateTime& end, bool dateValues, const wxDateTime& occurrence, bool occurrenceAllDay);
};
