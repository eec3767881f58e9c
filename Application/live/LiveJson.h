// Private to the Outlook.com worker's .cpp files: reading the service's JSON
// replies. Not to be included by any header.
#pragma once

#include <string>

#include <nlohmann/json.hpp>
#include <wx/buffer.h>
#include <wx/string.h>

class CPluginHandler;

namespace live_json
{
using Json = nlohmann::ordered_json;

// The text of a string member; empty for a missing member or another type.
wxString StringMember(const Json& object, const char* name);
// The parsed reply; a discarded value (and a warning) for a reply that does
// not parse or is larger than `maxBytes`.
Json ParseReply(CPluginHandler* handler, const wxMemoryBuffer& body, size_t maxBytes);
// The items of a reply: its "data" array, or the root object alone as an
// array of one; an empty array for a reply that does not parse, is larger
// than `maxBytes` or is neither. Failures are logged through `handler`.
Json ExtractJsonResults(CPluginHandler* handler, const wxMemoryBuffer& body, size_t maxBytes);
}  // namespace live_json
