// Small questions about calendar days that the windows' drawing and lists
// ask of local times.
#pragma once

#include <wx/datetime.h>

#include "util/Util.h"

namespace calendar_day
{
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

inline bool IsWeekend(const wxDateTime& day)
{
  return day.GetWeekDay() == wxDateTime::Sat || day.GetWeekDay() == wxDateTime::Sun;
}
}  // namespace calendar_day
