/*
 * Releases what the owning handles hold; a null pointer is passed over.
 */
#include "util/IcalHandles.h"

#include <libical/ical.h>

void IcalComponentDeleter::operator()(icalcomponent* component) const
{
  if (component)
    icalcomponent_free(component);
}

void IcalTimeZoneDeleter::operator()(icaltimezone* zone) const
{
  if (zone)
    icaltimezone_free(zone, 1);
}
