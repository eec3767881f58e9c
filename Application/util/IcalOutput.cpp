#include "util/IcalOutput.h"

#include <cstdlib>

#include <libical/ical.h>

namespace ical_output
{
namespace
{
// Walks with libical's external iterators and counts, so the component's
// own cursors, which a caller may stand on, stay where they are.
bool HasParseNotes(icalcomponent* component)
{
  if (icalcomponent_count_properties(component, ICAL_XLICERROR_PROPERTY) > 0)
    return true;
  for (icalcompiter it = icalcomponent_begin_component(component, ICAL_ANY_COMPONENT); icalcompiter_deref(&it);
       icalcompiter_next(&it))
    if (HasParseNotes(icalcompiter_deref(&it)))
      return true;
  return false;
}
}  // namespace

std::string Text(icalcomponent* component)
{
  if (!component)
    return std::string();
  // Almost every item has none: only those are copied.
  IcalComponentPtr clean;
  if (HasParseNotes(component))
  {
    clean.reset(icalcomponent_new_clone(component));
    DropParseNotes(clean.get());
    component = clean.get();
  }
  char* text = icalcomponent_as_ical_string_r(component);
  std::string written = text ? text : "";
  free(text);
  return written;
}

void DropParseNotes(icalcomponent* component)
{
  if (component)
    icalcomponent_strip_errors(component);
}
}  // namespace ical_output
