// The order of the store's query results and the key of each record it
// reads: entries with a start after those without, by start (on a day, the
// start of the entry's instance; without a day, a series by its time of
// day), then by brief text without and with case, then by UID: one key per
// entry, so one order whatever order the entries came in.
// Each key is read once per change of its record and kept in its times.
// Window-free; GUI thread.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "model/CalendarComponent.h"
#include "model/ModelTypes.h"
#include "util/IcalWalk.h"

namespace query_order
{
// An RRULE or RDATEs alone.
bool HasRule(icalcomponent* component);
// The record's component repeats; false for a null record.
bool Repeats(CalendarComponent* record);

// Everything the result order looks at, read once per change of the record.
// The start comes from the record's times where they were read (every
// event's are at the flush), else from DTSTART read as the times read it.
// The UID, the last tie-break, is read only when two entries tie (UidOf).
const ComponentTimes& KeyOf(CalendarComponent* record);
// The record's first UID as CUtil::GetGUID reads it, kept in its times;
// empty for a null record.
const wxString& UidOf(CalendarComponent* record);

// <0, 0 or >0 as `first` goes before, with or after `second` in a query
// without a day; whether each repeats is the caller's to say.
int CompareKeys(CalendarComponent* first, bool firstRepeats, CalendarComponent* second, bool secondRepeats);

// Sorts a day query's result: the first `kept` entries of `out` came with
// their instances in `occurrences` (when given), the rest with `added`.
// Each entry goes by the start of its instance on the day (a series by
// its occurrence, an item under way since an earlier day by that day's
// start), one without an instance by its own start. Keys are read once per
// record. Two instances of one item keep their order, earliest first.
void SortDayEntries(CComponentArray& out, std::vector<ComponentOccurrence>* occurrences, size_t kept,
                    const std::vector<ComponentOccurrence>& added);
// Sorts the result of a query without a day, its entries and instances as
// SortDayEntries takes them: series by their time of day ahead of single
// items by their start. `repeats` is asked once per entry with a start.
void SortUndatedEntries(CComponentArray& out, std::vector<ComponentOccurrence>* occurrences, size_t kept,
                        const std::vector<ComponentOccurrence>& added,
                        const std::function<bool(CalendarComponent*)>& repeats);

// Warms, from `records[from]` on, the property lists of up to
// ical_walk::c_WarmBatch records for which `wanted` holds, each up to a
// property of kind `until` (an icalproperty_kind).
template <typename Wanted>
void WarmRecords(CalendarComponent* const* records, size_t count, size_t from, int until, Wanted wanted)
{
  icalcomponent* components[ical_walk::c_WarmBatch];
  size_t taken = 0;
  for (size_t i = from; i < count && i < from + ical_walk::c_WarmBatch; ++i)
    if (CalendarComponent* record = records[i]; record && record->m_Component && wanted(*record))
      components[taken++] = record->m_Component.get();
  if (taken > 1)
    ical_walk::WarmProperties(components, taken, until);
}
}  // namespace query_order
