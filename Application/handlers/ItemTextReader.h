// Our own reading of one calendar item's text, for the large file's load:
// libical's parser looks up every property and parameter name by a linear
// case-blind compare over its tables and copies every line a few times, and
// that is most of what a load costs beyond the values themselves.
//
// The reader builds the item through libical's own constructors, calling
// for each property, parameter and value the very function libical's
// parser calls with the very text it would pass, so the result is the
// parser's. It does so only for the common, well-formed shape of an item;
// for anything else (an unknown or lower-case name, a value libical would
// cut at its commas or strip of blanks, a value or parameter that does not
// parse, a blank line, an odd nesting) it reads nothing and the caller
// hands that item to libical's parser. Held to libical's reading by
// tests/handlers/ItemTextReaderTest.cpp.
//
// Any thread. libical's malformed-data errors must be non-fatal meanwhile,
// as its parser has them (a value that does not parse would abort).
#pragma once

#include <string_view>

#include "util/IcalHandles.h"

namespace item_text
{
// One top-level item (VEVENT, VTODO or VTIMEZONE, with its VALARMs or its
// STANDARD and DAYLIGHT parts) as libical's parser builds it inside a
// VCALENDAR. `text` runs from the item's BEGIN line to its END line's line
// end, written plainly and balanced (the shape calendar_text's scan admits).
// Null when the text holds anything this reader is not sure to read as
// libical does.
IcalComponentPtr Read(std::string_view text);
}  // namespace item_text
