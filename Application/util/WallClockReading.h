// wall_clock_reading: the one reading of a zone's wall-clock time as an
// instant, for every time of an item, a series and an alarm and for the
// local clock: RFC 5545 §3.3.5's. A time the zone skips is read with the
// offset before the gap (02:30 on a night the clocks go from 02:00 to 03:00
// is 03:30 of the new offset); a time that happens twice is the first of
// the two (02:30 of the old offset). The toolkit's reading of a repeated
// time depends on the conversions asked before it, and libical reads both
// the other way, so neither is asked.
#pragma once

namespace wall_clock_reading
{
// The instant, in seconds since 1970 UTC, of `wall`: the wall-clock time in
// seconds since 1970 as if it were UTC. `offsetAt(instant)` gives the
// zone's offset east of UTC in seconds at an instant (seconds since 1970
// UTC). Two changes of offset within a day of each other are not told
// apart.
template <typename OffsetAt>
long long Instant(long long wall, OffsetAt offsetAt)
{
  // The offset a day before is the one before any change near the time.
  const long long before = offsetAt(wall - 86400);
  const long long early = wall - before;
  if (offsetAt(early) == before)
    return early;
  const long long after = offsetAt(early);
  const long long late = wall - after;
  if (offsetAt(late) == after)
    return late;
  // Skipped: neither offset names the time.
  return early;
}
}  // namespace wall_clock_reading
