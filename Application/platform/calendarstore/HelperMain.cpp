// plumetra-calendar-store: serves the program's requests on the desktop's
// calendar store, one line each over stdin and stdout (StoreProtocol.h).
// Started by the program, one per program; it ends when its input ends, so
// it never outlives the program. Diagnostics go to stderr, never stdout.
#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <signal.h>
#include <unistd.h>

#include "platform/calendarstore/EdsStore.h"
#include "platform/calendarstore/StoreProtocol.h"

namespace
{
using namespace calendar_store;
using namespace calendar_store::protocol;

// The store's connections are closed in an orderly way at the end, but a
// store call that ignores its cancellation must not keep the helper alive.
const unsigned c_ShutdownSeconds = 3;

bool WriteLine(const std::vector<std::string>& fields)
{
  const std::string line = Join(fields) + "\n";
  return fwrite(line.data(), 1, line.size(), stdout) == line.size() && fflush(stdout) == 0;
}

StoreReply BadRequest(const std::string& why)
{
  return Failure(CODE_BAD_ARGUMENT, why);
}

bool ParseNumber(const std::string& text, long long& value)
{
  if (text.empty())
    return false;
  char* end = nullptr;
  errno = 0;
  value = strtoll(text.c_str(), &end, 10);
  return errno == 0 && *end == '\0';
}

StoreReply Serve(CEdsStore& store, const std::vector<std::string>& request)
{
  const std::string& verb = request[0];
  const size_t arguments = request.size() - 1;
  if (verb == "list" && arguments == 0)
    return store.Calendars();
  static const char* const c_Named[] = {"read", "write", "remove", "start-monitor", "stop-monitor", "changes"};
  if (std::find(std::begin(c_Named), std::end(c_Named), verb) == std::end(c_Named))
    return BadRequest("unknown request \"" + verb + "\"");
  if (arguments == 0 || request[1].empty())
    return BadRequest("no calendar name in \"" + verb + "\"");
  const std::string& name = request[1];
  if (verb == "read" && arguments == 3)
  {
    long long limit = 0, now = 0;
    if (!ParseNumber(request[2], limit) || !ParseNumber(request[3], now))
      return BadRequest("bad limit or time in \"read\"");
    return store.Read(name, static_cast<int>(limit), static_cast<time_t>(now));
  }
  if (verb == "write" && arguments == 2)
    return store.Write(name, request[2]);
  if (verb == "remove" && arguments == 2)
    return store.Remove(name, request[2]);
  if (verb == "start-monitor" && arguments == 1)
    return store.StartWatching(name);
  if (verb == "stop-monitor" && arguments == 1)
    return store.StopWatching(name);
  if (verb == "changes" && arguments == 2 && (request[2] == "0" || request[2] == "1"))
    return store.Changes(name, request[2] == "1");
  return BadRequest("\"" + verb + "\" with " + std::to_string(arguments) + " arguments");
}
}  // namespace

int main()
{
  // A program that has gone away ends the helper through its closed input;
  // a failed write is noticed on the next read.
  signal(SIGPIPE, SIG_IGN);
  std::string message;
  std::unique_ptr<CEdsStore> store = CEdsStore::Connect(message);
  if (!store)
  {
    WriteLine({"error", std::to_string(CODE_UNREADABLE), message});
    return 1;
  }
  if (!WriteLine({"ready"}))
    return 1;

  char* buffer = nullptr;
  size_t capacity = 0;
  ssize_t length;
  while ((length = getline(&buffer, &capacity, stdin)) > 0)
  {
    std::string line(buffer, static_cast<size_t>(length));
    if (line.back() == '\n')
      line.pop_back();
    const StoreReply reply = Serve(*store, Split(line));
    std::vector<std::string> fields;
    if (reply.code == CODE_OK)
    {
      fields.reserve(reply.fields.size() + 1);
      fields.push_back("ok");
      fields.insert(fields.end(), reply.fields.begin(), reply.fields.end());
    }
    else
      fields = {"error", std::to_string(reply.code), reply.message};
    if (!WriteLine(fields))
      break;
  }
  free(buffer);
  alarm(c_ShutdownSeconds);
  store.reset();
  return 0;
}
