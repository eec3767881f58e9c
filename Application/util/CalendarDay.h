// Small questions about calendar days that the windows' drawing and lists
// ask of local times (weekends: CUtil::IsWeekend).
#pragma once

#include <wx/datetime.h>

#include "util/Util.h"

namespace calendar_day
{
// Weekend days for CUtil::IsWeekend where a window shades Saturday and
// Sunday whatever the settings name.
constexpr int c_SaturdayAndSunday = (1 << wxDateTime::Sun) | (1 << wxDateTime::Sat);

// Both valid and on the same local day.
inline bool SameDay(const wxDateTime& a, const wxDateTime& b)
{
  return a.IsValid() && b.IsValid() && a.GetYear() == b.GetYear() && a.GetMonth() == b.GetMonth() &&
         a.GetDay() == b.GetDay();
}

// Days since 1 January 1970 of a date of the proleptic Gregorian calendar
// (month 1-12), and back: integer arithmetic for any year, where the
// toolkit's and libical's routines go through Julian days or the zone.
constexpr long long DayNumber(long long year, int month, int day)
{
  const long long y = month <= 2 ? year - 1 : year;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yearOfEra = y - era * 400;
  const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468;
}

inline void DateOfDay(long long number, int& year, int& month, int& day)
{
  const long long z = number + 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long dayOfEra = z - era * 146097;
  const long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const long long shifted = (5 * dayOfYear + 2) / 153;
  day = static_cast<int>(dayOfYear - (153 * shifted + 2) / 5 + 1);
  month = static_cast<int>(shifted < 10 ? shifted + 3 : shifted - 9);
  year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

// The start of the value's local day; an invalid value stays invalid.
inline wxDateTime MidnightOf(wxDateTime value)
{
  if (value.IsValid())
    CUtil::ResetTime(value);
  return value;
}
}  // namespace calendar_day
