// CClock: the program's one notion of "now". Every "today" and every
// date-dependent computation reads it, so tests can pin the date and time.
#pragma once

#include <wx/datetime.h>

class CClock
{
public:
  CClock() = delete;

  // The current local time, or the pinned time when one is set.
  static wxDateTime Now();
  // Today at local midnight.
  static wxDateTime Today();

  // Pins the clock (tests); an invalid date-time releases it.
  static void Set(const wxDateTime& time);
  static void Reset();
  static bool IsPinned();
};
