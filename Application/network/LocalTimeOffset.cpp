#include "network/LocalTimeOffset.h"

#include <ctime>

namespace local_time
{
int OffsetSeconds(int year, int month, int day, int hour, int minute, int second)
{
  struct tm local = {};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  struct tm asUtc = local;
  const time_t instant = mktime(&local);
  const time_t same = timegm(&asUtc);
  if (instant == static_cast<time_t>(-1) || same == static_cast<time_t>(-1))
    return 0;
  // The same clock reading taken as UTC, less the instant it means here.
  return static_cast<int>(same - instant);
}
}  // namespace local_time
