// The line protocol between the program and plumetra-calendar-store, the
// helper process that holds the desktop's calendar store client (its
// libraries cannot share a process with the sign-in window's web view).
// Shared by both sides; standard C++ only.
//
// Every message is one line ending in "\n". A line is fields separated by
// one tab; inside a field a backslash is written "\\", a line feed "\n", a
// carriage return "\r" and a tab "\t", so iCalendar text travels in one
// field. The first field of a request names it, the first field of a reply
// is "ok" or "error".
//
// The helper speaks first, once:
//   ready                          a source registry answered
//   error <code> <message>         none did; the helper then ends
// Then exactly one reply per request, in order:
//   list                           ok <calendar name>...   (sorted)
//   read <name> <limit> <now>      ok <item>...            (iCalendar text)
//   write <name> <item>            ok <uid>                (the stored UID)
//   remove <name> <item>           ok
//   start-monitor <name>           ok
//   stop-monitor <name>            ok
//   changes <name> <0|1>           ok <count>
// <limit> is 0, 1 or 2 as in iCalReadEvents(); <now> is the program's clock
// in seconds since 1970 UTC, so that the import window follows it; an item
// written must carry its UID; "changes" with 1 acknowledges (clears) the
// count. Any request may fail: error <code> <message>, the code one of the
// values below (the same numbers as STORE_* in CalendarStore.h) and the
// message the store's own words. The helper ends when its input ends.
#pragma once

#include <string>
#include <vector>

namespace calendar_store
{
namespace protocol
{
enum eCode
{
  CODE_OK = 0,
  CODE_NO_CALENDAR = 1,
  CODE_UNREADABLE = 2,
  CODE_WRITE_FAILED = 3,
  CODE_BAD_ARGUMENT = 4
};

}  // namespace protocol

// The outcome of one request: a code (protocol::eCode), the store's words
// on failure, and the reply's fields after "ok" on success.
struct StoreReply
{
  int code = protocol::CODE_OK;
  std::string message;
  std::vector<std::string> fields;
};

StoreReply Failure(int code, const std::string& message);

namespace protocol
{
// The fields as one line, without its line feed.
std::string Join(const std::vector<std::string>& fields);
// The fields of a line (without its line feed); an unknown escape keeps the
// escaped character.
std::vector<std::string> Split(const std::string& line);
}  // namespace protocol
}  // namespace calendar_store
