// local_clock: the toolkit's conversions between a local wall-clock time
// and an instant, answered from a per-thread table of the local days'
// offsets where those days keep one offset from start to end.
//
// The toolkit asks the C library for every conversion, and each answer
// there walks the zone's rules: a first month view after a large load makes
// tens of thousands of them, for a few dozen distinct days. A wall-clock
// time next to a change of offset (daylight-saving time, a skipped day) is
// read as every time of an item is (util/WallClockReading.h): a skipped
// time as the toolkit reads it, a repeated one as the first of the two,
// where the toolkit's answer depends on the conversions asked before it. A
// year outside 1971-2036 or an odd value is passed to the toolkit as
// before.
//
// The table follows TZ: a process that sets it anew (tests do) gets answers
// for the new zone. Any thread may call; each keeps a table of its own.
#pragma once

#include <wx/datetime.h>

namespace local_clock
{
// As wxDateTime(day, month, year, hour, minute, second, millisecond), but a
// time that happens twice is always the first.
wxDateTime FromWallClock(int year, wxDateTime::Month month, int day, int hour, int minute, int second,
                         int millisecond = 0);
// As date.Add(wxDateSpan::Days(days)): the same local time of day `days`
// local days later (earlier when negative), read as FromWallClock reads
// it. An invalid date, or 0 days, leaves the date as it is.
wxDateTime AddDays(const wxDateTime& date, int days);
// The local day the instant falls on, in days since 1 January 1970, as the
// C library's localtime dates it, into `day`. False, leaving `day` alone,
// where the table does not answer (an invalid time, a day next to a change
// of offset, a year outside 1971-2036): the caller asks the C library.
bool LocalDayNumber(const wxDateTime& time, long long& day);
}  // namespace local_clock
