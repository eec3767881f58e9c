// Whether a time read from a component holds a date: libical hands back a
// null time for a property that is missing and an invalid one for a value
// it could not read.
#pragma once

#include <libical/ical.h>

namespace ical_time
{
inline bool IsUsable(const icaltimetype& time)
{
  return !icaltime_is_null_time(time) && icaltime_is_valid_time(time);
}
}  // namespace ical_time
