#include "platform/RequestSender.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "platform/RuntimeDir.h"

namespace
{
// The toolkit's IPC message codes and text format; a running instance of
// any version reads them.
const uint8_t c_CodeExecute = 1;
const uint8_t c_CodeConnect = 10;
const uint8_t c_CodeDisconnect = 11;
const uint8_t c_FormatUtf8Text = 17;
// How often a socket that is missing or not yet listening is tried again.
const int c_RetryMs = 100;

using Clock = std::chrono::steady_clock;

struct FdCloser
{
  void operator()(const int* fd) const
  {
    if (*fd >= 0)
      ::close(*fd);
    delete fd;
  }
};
using FdPtr = std::unique_ptr<int, FdCloser>;

int RemainingMs(Clock::time_point deadline)
{
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

void AppendLength(std::string& message, size_t length)
{
  for (int shift = 0; shift < 32; shift += 8)
    message += static_cast<char>((length >> shift) & 0xff);
}

// Writes all of `message`; the peer going away never raises SIGPIPE.
bool WriteAll(int fd, const std::string& message, Clock::time_point deadline)
{
  size_t done = 0;
  while (done < message.size())
  {
    const ssize_t written = ::send(fd, message.data() + done, message.size() - done, MSG_NOSIGNAL);
    if (written > 0)
    {
      done += static_cast<size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR)
      continue;
    if (written < 0 && errno == EAGAIN)
    {
      pollfd wait{fd, POLLOUT, 0};
      if (::poll(&wait, 1, RemainingMs(deadline)) > 0)
        continue;
    }
    return false;
  }
  return true;
}

// A connected, non-blocking socket; empty while nothing listens there.
FdPtr Connect(const wxString& socketPath, Clock::time_point deadline)
{
  const wxScopedCharBuffer path = socketPath.fn_str();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (std::strlen(path) >= sizeof address.sun_path)
    return FdPtr(new int(-1));
  std::strcpy(address.sun_path, path);
  FdPtr fd(new int(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)));
  if (*fd < 0)
    return fd;
  if (::connect(*fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
    return fd;
  if (errno != EINPROGRESS && errno != EAGAIN)
    return FdPtr(new int(-1));
  // A full backlog: the listener has not accepted the ones before.
  pollfd wait{*fd, POLLOUT, 0};
  int error = 0;
  socklen_t length = sizeof error;
  if (::poll(&wait, 1, RemainingMs(deadline)) <= 0 ||
      ::getsockopt(*fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
    return FdPtr(new int(-1));
  return fd;
}
}  // namespace

bool CRequestSender::IsListening(const wxString& socketPath)
{
  // A full backlog still means a listener: it gets a moment to take one.
  return CRuntimeDir::IsOwnSocket(socketPath) && *Connect(socketPath, Clock::now() + std::chrono::seconds(1)) >= 0;
}

CRequestSender::Result CRequestSender::Send(const wxString& socketPath, const wxString& topic,
                                            const std::vector<wxString>& texts, int waitMs, bool waitForListener)
{
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs > 0 ? waitMs : 0);
  FdPtr fd(new int(-1));
  // A socket of someone else's is never spoken to; a missing one may come.
  while (*(fd = CRuntimeDir::IsOwnSocket(socketPath) ? Connect(socketPath, deadline) : FdPtr(new int(-1))) < 0)
  {
    if (!waitForListener)
      return NOT_LISTENING;
    if (RemainingMs(deadline) == 0)
      return TIMED_OUT;
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(c_RetryMs, RemainingMs(deadline))));
  }

  const wxScopedCharBuffer topicText = topic.utf8_str();
  std::string hello(1, static_cast<char>(c_CodeConnect));
  AppendLength(hello, topicText.length());
  hello.append(topicText.data(), topicText.length());
  if (!WriteAll(*fd, hello, deadline))
    return REFUSED;

  // The answer comes once the running instance's event loop turns.
  uint8_t answer = 0;
  for (;;)
  {
    pollfd wait{*fd, POLLIN, 0};
    const int ready = ::poll(&wait, 1, RemainingMs(deadline));
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready == 0)
      return TIMED_OUT;
    const ssize_t got = ::recv(*fd, &answer, 1, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    if (got != 1 || answer != c_CodeConnect)
      return REFUSED;
    break;
  }

  std::string requests;
  for (const wxString& text : texts)
  {
    // The text goes with its terminating zero, as the toolkit sends it.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    requests += static_cast<char>(c_CodeExecute);
    requests += static_cast<char>(c_FormatUtf8Text);
    AppendLength(requests, utf8.length() + 1);
    requests.append(utf8.data(), utf8.length());
    requests += '\0';
  }
  requests += static_cast<char>(c_CodeDisconnect);
  // Accepted requests are written in one go; the bound only covers waiting
  // for the answer.
  if (!WriteAll(*fd, requests, Clock::now() + std::chrono::seconds(5)))
    return REFUSED;
  return SENT;
}
