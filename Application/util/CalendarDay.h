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

// The start of the value's local day; an invalid value stays invalid.
inline wxDateTime MidnightOf(wxDateTime value)
{
  if (value.IsValid())
    CUtil::ResetTime(value);
  return value;
}
}  // namespace calendar_day
