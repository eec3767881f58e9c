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

  // Pins the clock (tests); an invalid date-time releases it. Either ends
  // a step set by StepEachRead.
  static void Set(const wxDateTime& time);
  // While pinned, each read moves the pinned time on by `each` after it is
  // read (tests of code that reads the clock more than once, as time
  // passes while it runs).
  static void StepEachRead(const wxTimeSpan& each);
  static void Reset();
  static bool IsPinned();
};
