// The date tests' local times: a wall-clock time in whatever zone is
// current.
#pragma once

#include <wx/datetime.h>

namespace util_test
{
// `month` counts from 1.
inline wxDateTime Local(int year, int month, int day, int hour = 0, int minute = 0)
{
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), static_cast<wxDateTime::Month>(month - 1), year,
                    static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute));
}
}  // namespace util_test
