// series_parts: a series and the occurrences moved out of it, which the
// store keeps as records of their own (util/SeriesExceptions), taken
// together where they have to go together. A calendar holds a moved
// occurrence only beside its series (its next read drops a lone one), and a
// series without its moved occurrences shows them at their old times again.
// Free functions over the live store; GUI thread.
#pragma once

#include "model/ModelTypes.h"
#include "util/IcalHandles.h"

class CalendarComponent;
class CCalendarManager;

namespace series_parts
{
// The live series `record` was moved out of; null when it is no moved
// occurrence or its series is not in the live store.
CalendarComponent* SeriesOf(CCalendarManager& store, CalendarComponent* record);

// `records` with the rest of each one's series beside it: for a moved
// occurrence its series, for a series the moved occurrences the live store
// holds of it (in the order of their RECURRENCE-IDs). Each record once,
// where it is first met. Plain items stay as they are.
CComponentArray WithWholeSeries(CCalendarManager& store, const CComponentArray& records);

// A copy of the live `series` in which the time `occurrence` was moved
// from stays excluded in the calendars' files too: the store's own
// exclusion is written only while the occurrence is there to take its
// place. The store's marks for its other moved occurrences stay.
IcalComponentPtr SeriesWithout(const CalendarComponent& series, const CalendarComponent& occurrence);
}  // namespace series_parts
