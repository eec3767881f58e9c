// Small iCalendar helpers for tests: a component from its text or its body
// lines, and a property as the line libical would write.
#pragma once

#include <string>
#include <vector>

#include <libical/ical.h>

#include "util/IcalHandles.h"

namespace testing_ical
{
// The component of a whole iCalendar text; null when libical can't read it.
inline IcalComponentPtr ParseText(const std::string& text)
{
  return IcalComponentPtr(icalcomponent_new_from_string(text.c_str()));
}

// The same for a callee that takes ownership of a bare pointer.
inline icalcomponent* NewComponent(const char* text)
{
  return icalcomponent_new_from_string(text);
}

// One VEVENT around `lines`, which end with CRLF as on the wire.
inline IcalComponentPtr Event(const std::string& lines)
{
  const std::string text = "BEGIN:VEVENT\r\n" + lines + "END:VEVENT\r\n";
  return IcalComponentPtr(icalcomponent_new_from_string(text.c_str()));
}

// Wraps the body lines of one component; lines end with CRLF as on the wire.
inline IcalComponentPtr Parse(const std::string& kind, const std::vector<std::string>& lines)
{
  std::string text = "BEGIN:" + kind + "\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  text += "END:" + kind + "\r\n";
  return IcalComponentPtr(icalcomponent_new_from_string(text.c_str()));
}

// The first property of the kind as one line without its line end; "" when
// there is none.
inline std::string Line(icalcomponent* component, icalproperty_kind kind)
{
  icalproperty* property = icalcomponent_get_first_property(component, kind);
  if (!property)
    return "";
  char* text = icalproperty_as_ical_string_r(property);
  std::string line(text);
  icalmemory_free_buffer(text);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  return line;
}
}  // namespace testing_ical
