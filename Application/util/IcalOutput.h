// The iCalendar text of components as they leave the program: calendar
// files, uploads, exports and offline copies. Where libical's parser could
// not read a line it notes so in the component with an X-LIC-ERROR property;
// the note speaks of the text the item was read from, not of the item, and
// written out it would be read back as part of the item. It never leaves.
// Free functions; any thread, on components the caller holds.
#pragma once

#include <string>

#include "util/IcalHandles.h"

namespace ical_output
{
// libical's text of `component` and all below it, without parse notes and
// with every line ended by CRLF; the component stays as it is. Empty for
// null.
std::string Text(icalcomponent* component);

// Takes the parse notes out of `component` and all below it.
void DropParseNotes(icalcomponent* component);
}  // namespace ical_output
