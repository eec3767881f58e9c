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

// libical folds a line after 74 bytes wherever the line's end falls: when
// the last part of a line is 73 bytes long, the fold comes between the CR
// and the LF that end it, and the text holds a CR alone and an LF alone
// ("CR", "CR LF SP", "LF"). Each such place is the one line end it stands
// for.
void MendSplitLineEnds(std::string& text)
{
  static const char c_Split[] = "\r\r\n \n";
  const size_t length = sizeof c_Split - 1;
  size_t at = text.find(c_Split);
  if (at == std::string::npos)
    return;
  std::string mended;
  mended.reserve(text.size());
  size_t from = 0;
  for (; at != std::string::npos; at = text.find(c_Split, from))
  {
    mended.append(text, from, at - from);
    mended += "\r\n";
    from = at + length;
  }
  mended.append(text, from, std::string::npos);
  text.swap(mended);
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
  MendSplitLineEnds(written);
  return written;
}

void DropParseNotes(icalcomponent* component)
{
  if (component)
    icalcomponent_strip_errors(component);
}
}  // namespace ical_output
