// What a reader of a parsed component can see, written out, for holding
// two readings of the same text equal: each property as libical writes it,
// its value's kind, each parameter as written (the VALUE parameter too,
// which libical's writer leaves out) and a date-time's fields and zone,
// which its text may not tell; then its children.
#pragma once

#include <sstream>
#include <string>

#include <libical/ical.h>

namespace ical_anatomy
{
inline std::string Anatomy(icalcomponent* component)
{
  std::ostringstream out;
  out << icalcomponent_kind_to_string(icalcomponent_isa(component)) << "\n";
  for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_ANY_PROPERTY); property;
       property = icalcomponent_get_next_property(component, ICAL_ANY_PROPERTY))
  {
    out << icalproperty_as_ical_string(property);
    const icalvalue* value = icalproperty_get_value(property);
    out << "  value kind " << (value ? icalvalue_kind_to_string(icalvalue_isa(value)) : "none") << "\n";
    if (value && (icalvalue_isa(value) == ICAL_DATETIME_VALUE || icalvalue_isa(value) == ICAL_DATE_VALUE))
    {
      const icaltimetype t = icalvalue_get_datetime(value);
      out << "  time " << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":" << t.minute << ":"
          << t.second << " date " << t.is_date << " daylight " << t.is_daylight << " zone "
          << (t.zone ? icaltimezone_get_tzid(const_cast<icaltimezone*>(t.zone)) : "none") << "\n";
    }
    for (icalparameter* parameter = icalproperty_get_first_parameter(property, ICAL_ANY_PARAMETER); parameter;
         parameter = icalproperty_get_next_parameter(property, ICAL_ANY_PARAMETER))
      out << "  parameter " << icalparameter_as_ical_string(parameter) << "\n";
  }
  for (icalcomponent* child = icalcomponent_get_first_component(component, ICAL_ANY_COMPONENT); child;
       child = icalcomponent_get_next_component(component, ICAL_ANY_COMPONENT))
    out << Anatomy(child);
  return out.str();
}
}  // namespace ical_anatomy
