// How the store shows a moved occurrence of a series (a component with the
// series' UID and a RECURRENCE-ID) as an item of its own, and how such an
// item goes back to the form it came in.
//
// In the store the occurrence gets a UID of its own (the series' UID with its
// RECURRENCE-ID's text appended), both it and its series are marked read
// only, and the series excludes the occurrence's time. None of that belongs
// to the user's data: every file, upload and export carries the occurrence
// with the series' UID and the series as it came. Each mark the store adds
// carries a parameter saying so, and `ToStoredForm` takes off only those.
// Free functions on libical components; any thread, on components it owns.
#pragma once

#include <string>

struct icalcomponent_impl;
typedef struct icalcomponent_impl icalcomponent;
struct icalproperty_impl;
typedef struct icalproperty_impl icalproperty;

namespace series_exceptions
{
// The RECURRENCE-ID as iCalendar text (YYYYMMDDTHHMMSS[Z] or YYYYMMDD);
// empty when there is none.
std::string RecurrenceIdText(icalcomponent* component);

// The series' UID of an occurrence given a UID of its own by the store, or
// of one written so by earlier versions of the program; empty when the UID
// is not of that form.
std::string SeriesUid(icalcomponent* occurrence);

// Marks `component` read only unless it already is; the mark says the store
// added it.
void MarkReadOnly(icalcomponent* component);

// A new EXDATE for the time of `recurrenceId` (in its zone), marked as the
// store's; the caller adds it.
icalproperty* NewExclusion(icalproperty* recurrenceId);

// The series' exclusion of `recurrenceId`'s time, matched by value and
// TZID as written, or null.
icalproperty* FindExclusion(icalcomponent* series, icalproperty* recurrenceId);

// Makes the series' exclusion of `recurrenceId`'s time (matched by value
// and TZID as written) the source's own, so that files keep it: the
// store's mark comes off the one it added, or an exclusion is added when
// the series has none.
void KeepExclusion(icalcomponent* series, icalproperty* recurrenceId);

// Gives the occurrence the UID the store files it under: `seriesUid`
// followed by its RECURRENCE-ID's text.
void GiveOwnUid(icalcomponent* occurrence, const std::string& seriesUid);

// Takes the store's marks off `component` (in place): the occurrence's own
// UID goes back to the series', and the exclusions and read-only marks the
// store added go. Anything the source had stays.
void ToStoredForm(icalcomponent* component);
}  // namespace series_exceptions
