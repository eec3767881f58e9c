// CTickTiming: when the program's timers tick. The skin windows' layers and
// the once-a-second timers keep to the wall clock's whole seconds and
// minutes, so that what falls due in the same second wakes the program
// once: on a large calendar each wake costs more than the work it does.
// Window-free; any thread.
#pragma once

#include <wx/datetime.h>
#include <wx/longlong.h>

#include "util/Clock.h"

class CTickTiming
{
 public:
  CTickTiming() = delete;

  // A tick comes this long after its moment, so that the clock it reads has
  // surely passed it.
  static constexpr int c_LateMs = 5;

  // The program's clock in milliseconds. A free clock is read to the
  // millisecond: the program's clock gives whole seconds, and a timer set
  // from it would tick at any point of the second.
  static wxLongLong_t NowMillis()
  {
    return (CClock::IsPinned() ? CClock::Now() : wxDateTime::UNow()).GetValue().GetValue();
  }

  // The first moment after `now` a rhythm of `interval` ms (above 0) falls
  // due. An interval that divides a minute keeps to whole seconds and
  // minutes of the clock; any other counts from `now`.
  static wxLongLong_t FirstDueAfter(wxLongLong_t now, int interval)
  {
    if (interval <= 60000 && 60000 % interval == 0)
      return (now / interval + 1) * interval;
    return now + interval;
  }

  // A moment `due` of a rhythm of `interval` ms (above 0) stepped past
  // `now` in whole steps; unchanged when it lies after `now`. A late tick
  // stands for every step it missed.
  static wxLongLong_t NextDueAfter(wxLongLong_t due, int interval, wxLongLong_t now)
  {
    if (due > now)
      return due;
    return due + ((now - due) / interval + 1) * interval;
  }

  // The wait in ms for a once-a-second timer: until just after the next
  // whole second.
  static int WaitForNextSecond()
  {
    const wxLongLong_t now = NowMillis();
    return static_cast<int>(FirstDueAfter(now, 1000) - now) + c_LateMs;
  }
};
