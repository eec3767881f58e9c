#include "util/LocalClock.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include "util/CalendarDay.h"
#include "util/WallClockReading.h"

// Within the namespace: the unity build joins this file with others whose
// own helpers have the same names.
namespace local_clock
{
namespace
{
// The toolkit converts through the C library from 1970 to 2037 and by a
// fixed offset outside; the table keeps a year's margin from both ends.
constexpr int c_FirstYear = 1971;
constexpr int c_LastYear = 2036;
constexpr long long c_SecondsPerDay = 86400;
// A power of two: the days one view or one series asks for fit many times.
constexpr size_t c_TableDays = 1024;
// The toolkit adds a date span through a 16-bit day of the month, so long
// jumps go in steps it can hold.
constexpr int c_MaxDaysPerStep = 20000;

long long FloorDiv(long long value, long long by)
{
  return value >= 0 ? value / by : -((-value + by - 1) / by);
}

// The days the table answers for.
constexpr long long c_FirstDay = calendar_day::DayNumber(c_FirstYear, 1, 1);
constexpr long long c_LastDay = calendar_day::DayNumber(c_LastYear, 12, 31);

bool DayInRange(long long number)
{
  return number >= c_FirstDay && number <= c_LastDay;
}

// One local day: `steady` when each of its wall-clock times names exactly
// one instant, all at `offset` seconds east of UTC.
struct LocalDay
{
  long long number = LLONG_MIN;
  long long offset = 0;
  bool steady = false;
};

struct DayTable
{
  bool filled = false;
  bool hasZone = false;
  std::string zone;
  std::array<LocalDay, c_TableDays> days;
};

// The C library's instant for the first second of a local day, as the
// toolkit asks for it; false where the library moved the time (midnight
// does not exist there).
bool Midnight(int year, int month, int day, time_t& instant)
{
  std::tm parts{};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_isdst = -1;
  instant = std::mktime(&parts);
  return instant != static_cast<time_t>(-1) && parts.tm_mday == day && parts.tm_hour == 0 &&
         parts.tm_min == 0 && parts.tm_sec == 0;
}

bool OffsetAt(time_t instant, long& offset)
{
  std::tm parts{};
  if (!localtime_r(&instant, &parts))
    return false;
  offset = parts.tm_gmtoff;
  return true;
}

DayTable& Table()
{
  thread_local DayTable table;
  // The C library's mktime reads TZ each time; so does the table, which
  // forgets every day when it changed. (The day's own mktime comes before
  // its localtime_r calls, which do not read TZ.)
  const char* zone = std::getenv("TZ");
  const bool hasZone = zone != nullptr;
  if (!table.filled || hasZone != table.hasZone || (hasZone && table.zone != zone))
  {
    table.days.fill(LocalDay());
    table.zone = hasZone ? zone : "";
    table.hasZone = hasZone;
    table.filled = true;
  }
  return table;
}

// By value: a later look-up may take the same slot.
LocalDay Day(DayTable& table, long long number)
{
  LocalDay& slot = table.days[static_cast<size_t>(number) & (c_TableDays - 1)];
  if (slot.number == number)
    return slot;
  slot = LocalDay();
  slot.number = number;
  int year = 0, month = 0, day = 0;
  calendar_day::DateOfDay(number, year, month, day);
  time_t first = 0;
  long before = 0, start = 0, end = 0, after = 0;
  // One offset from a day before the day to a day after it: no wall-clock
  // time of the day is skipped or happens twice by a change of up to a day
  // next to it. (Two changes within a day that cancel out would go unseen.)
  if (Midnight(year, month, day, first) && OffsetAt(first - c_SecondsPerDay, before) &&
      OffsetAt(first, start) && OffsetAt(first + c_SecondsPerDay - 1, end) &&
      OffsetAt(first + 2 * c_SecondsPerDay - 1, after) && before == start && end == start && after == start &&
      number * c_SecondsPerDay - static_cast<long long>(first) == start)
  {
    slot.steady = true;
    slot.offset = start;
  }
  return slot;
}

wxDateTime FromMilliseconds(long long milliseconds)
{
  return wxDateTime(wxLongLong(milliseconds));
}

long long LocalOffset(long long instant)
{
  long offset = 0;
  return OffsetAt(static_cast<time_t>(instant), offset) ? offset : 0;
}

// The instant in seconds of a wall-clock time in seconds since 1970 (as if
// UTC) on a local day of the table's years: the table's offset on a steady
// day, else the one reading of a skipped or repeated time.
long long InstantOfWall(DayTable& table, long long wall)
{
  const LocalDay local = Day(table, FloorDiv(wall, c_SecondsPerDay));
  if (local.steady)
    return wall - local.offset;
  return wall_clock_reading::Instant(wall, LocalOffset);
}

// The wall-clock time (in seconds since 1970, as if UTC) and local day of
// an instant given in whole seconds since 1970, where the table answers for
// its local day. The local day lies within a day of the UTC one: that
// day's offset, if the instant's own local day has it too, gives the wall
// clock.
bool WallClockOf(DayTable& table, long long seconds, long long& wall, long long& wallDay)
{
  const long long utcDay = FloorDiv(seconds, c_SecondsPerDay);
  if (!DayInRange(utcDay))
    return false;
  const LocalDay near = Day(table, utcDay);
  if (!near.steady)
    return false;
  wall = seconds + near.offset;
  wallDay = FloorDiv(wall, c_SecondsPerDay);
  const LocalDay own = wallDay == utcDay ? near : Day(table, wallDay);
  return own.steady && own.offset == near.offset && DayInRange(wallDay);
}

wxDateTime ToolkitAddDays(wxDateTime date, int days)
{
  while (date.IsValid() && days != 0)
  {
    const int step = days > c_MaxDaysPerStep    ? c_MaxDaysPerStep
                     : days < -c_MaxDaysPerStep ? -c_MaxDaysPerStep
                                                : days;
    date.Add(wxDateSpan::Days(step));
    days -= step;
  }
  return date;
}
}  // namespace

wxDateTime FromWallClock(int year, wxDateTime::Month month, int day, int hour, int minute, int second,
                         int millisecond)
{
  if (year >= c_FirstYear && year <= c_LastYear && month >= wxDateTime::Jan && month <= wxDateTime::Dec &&
      day >= 1 && day <= wxDateTime::GetNumberOfDays(month, year) && hour >= 0 && hour < 24 && minute >= 0 &&
      minute < 60 && second >= 0 && second < 60 && millisecond >= 0 && millisecond < 1000)
  {
    const long long number = calendar_day::DayNumber(year, static_cast<int>(month) + 1, day);
    const long long wall = number * c_SecondsPerDay + hour * 3600LL + minute * 60LL + second;
    return FromMilliseconds(InstantOfWall(Table(), wall) * 1000 + millisecond);
  }
  return wxDateTime(
      static_cast<wxDateTime::wxDateTime_t>(day), month, year, static_cast<wxDateTime::wxDateTime_t>(hour),
      static_cast<wxDateTime::wxDateTime_t>(minute), static_cast<wxDateTime::wxDateTime_t>(second),
      static_cast<wxDateTime::wxDateTime_t>(millisecond));
}

wxDateTime AddDays(const wxDateTime& date, int days)
{
  if (!date.IsValid() || days == 0)
    return date;
  const long long milliseconds = date.GetValue().GetValue();
  const long long seconds = FloorDiv(milliseconds, 1000);
  DayTable& table = Table();
  long long wall = 0, wallDay = 0;
  if (!WallClockOf(table, seconds, wall, wallDay) && DayInRange(FloorDiv(seconds, c_SecondsPerDay)))
  {
    // Next to a change of offset: the instant still names one wall clock.
    wall = seconds + LocalOffset(seconds);
    wallDay = FloorDiv(wall, c_SecondsPerDay);
  }
  const long long target = DayInRange(wallDay) ? wallDay + days : LLONG_MIN;
  if (DayInRange(target))
    return FromMilliseconds(InstantOfWall(table, wall + days * c_SecondsPerDay) * 1000 +
                            (milliseconds - seconds * 1000));
  return ToolkitAddDays(date, days);
}

bool LocalDayNumber(const wxDateTime& time, long long& day)
{
  if (!time.IsValid())
    return false;
  long long wall = 0, wallDay = 0;
  if (!WallClockOf(Table(), FloorDiv(time.GetValue().GetValue(), 1000), wall, wallDay))
    return false;
  day = wallDay;
  return true;
}
}  // namespace local_clock
