// Quick entry: one line of typed text becomes an event or a task.
#include <cstdint>

#include <libical/ical.h>

#include "FuzzSupport.h"
#include "model/QuickAdd.h"
#include "model/TimeConverter.h"

namespace
{
// A null time passes because an entry may come without a start or an end. Any other time must name
// a real day: 30 February 2026 fails, as that month has 28 days.
bool Sound(icaltimetype time)
{
  return icaltime_is_null_time(time) ||
         (icaltime_is_valid_time(time) && time.year >= 1 && time.year <= 9999 && time.month >= 1 &&
          time.month <= 12 && time.day >= 1 && time.day <= icaltime_days_in_month(time.month, time.year));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  // The static makes the initialisation run once per process, at the first input, and later inputs
  // reuse its result.
  static const bool zones = [] {
    CTimeConverter::Initialize();
    return true;
  }();
  (void)zones;
  fuzz_support::Start(fuzz_support::CONSOLE);
  fuzz_support::NewInput();

  wxArrayString calendars;
  IcalComponentPtr component = CQuickAdd::ParseString(fuzz_support::Text(data, size), calendars, nullptr);
  if (!component)
    return 0;
  fuzz_support::Check(Sound(icalcomponent_get_dtstart(component.get())), "the start is a date that exists");
  // Only an event has its end checked; for a task the start check above is the sole date check.
  const icalcomponent_kind kind = icalcomponent_isa(component.get());
  if (kind == ICAL_VEVENT_COMPONENT)
    fuzz_support::Check(Sound(icalcomponent_get_dtend(component.get())), "the end is a date that exists");
  else
    fuzz_support::Check(kind == ICAL_VTODO_COMPONENT, "an event or a task");
  return 0;
}
