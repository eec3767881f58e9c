/*
 * Turns fields into one tab-separated line and back, escaping what would end a field or the line,
 * and builds failed replies.
 */
#include "platform/calendarstore/StoreProtocol.h"

namespace calendar_store
{
StoreReply Failure(int code, const std::string& message)
{
  StoreReply reply;
  reply.code = code;
  reply.message = message;
  return reply;
}

namespace protocol
{
std::string Join(const std::vector<std::string>& fields)
{
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i)
  {
    if (i > 0)
      line += '\t';
    for (char c : fields[i])
    {
      switch (c)
      {
        case '\\': line += "\\\\"; break;
        case '\n': line += "\\n"; break;
        case '\r': line += "\\r"; break;
        case '\t': line += "\\t"; break;
        default: line += c;
      }
    }
  }
  return line;
}

std::vector<std::string> Split(const std::string& line)
{
  // Starting with one field makes an empty line give one empty field, so a caller may read the
  // first unchecked.
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < line.size(); ++i)
  {
    const char c = line[i];
    // Join() writes a tab inside a field as an escape, so a raw one separates. A lone backslash at
    // the end is kept.
    if (c == '\t')
      fields.emplace_back();
    else if (c == '\\' && i + 1 < line.size())
    {
      const char next = line[++i];
      fields.back() += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    }
    else
      fields.back() += c;
  }
  return fields;
}
}  // namespace protocol
}  // namespace calendar_store
