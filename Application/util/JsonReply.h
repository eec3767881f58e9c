// CJsonReply: the one way the program parses JSON that comes from outside
// (the replies of the online calendar, task and sign-in services). The
// parser builds nested values by recursion, and ordered objects copy their
// members as they grow, so a reply nested deep enough overflows the stack
// while it is read. Nesting is counted as the text is read, and a value
// deeper than c_MaxDepth is never built. Static functions; any thread.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>
#include <wx/string.h>

class CJsonReply
{
public:
  CJsonReply() = delete;

  // Deepest nesting of objects and arrays accepted (the root is level 1).
  // Service replies stay below 10.
  static constexpr int c_MaxDepth = 256;

  // The value of UTF-8 text, members in the order the text gives them. A
  // discarded value when the text is not JSON or nests deeper than
  // c_MaxDepth; nothing is logged, the caller reports it as a broken reply.
  static nlohmann::ordered_json Parse(const std::string& text);

  // The text of an object's string member; empty for a missing member, a
  // member of another type, or a value that is not an object.
  static wxString StringMember(const nlohmann::ordered_json& object, const char* name);
};
