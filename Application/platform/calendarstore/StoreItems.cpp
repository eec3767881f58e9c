/*
 * Reads the kind, UID and recurrence id of a libical component, giving an empty string where the
 * property is missing.
 */
#include "platform/calendarstore/StoreItems.h"

#include <libical/ical.h>

namespace calendar_store
{
bool IsItem(icalcomponent* component)
{
  const icalcomponent_kind kind = icalcomponent_isa(component);
  return kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT;
}

std::string UidOf(icalcomponent* component)
{
  const char* uid = icalcomponent_get_uid(component);
  return uid ? uid : "";
}

std::string RecurrenceIdOf(icalcomponent* component)
{
  icalproperty* property = icalcomponent_get_first_property(component, ICAL_RECURRENCEID_PROPERTY);
  // The text lies in a buffer libical reuses, so it is copied into the result at once.
  return property ? icaltime_as_ical_string(icalproperty_get_recurrenceid(property)) : "";
}
}  // namespace calendar_store
