// The computer zone's offset from UTC at a wall-clock reading, as the
// services' converters need it to turn floating times into UTC and back.
// Any thread (reads the process's TZ through the C library).
#pragma once

namespace local_time
{
// Seconds east of UTC of the local zone at the clock reading the fields
// name (month 1-12), daylight saving included; 0 when the C library cannot
// place the reading.
int OffsetSeconds(int year, int month, int day, int hour, int minute, int second);
}  // namespace local_time
