/*
 * Receives the browser's redirect at the end of an OAuth sign-in through a small HTTP listener on
 * 127.0.0.1. Open binds a port and starts a thread in Run, which passes connections one at a time
 * to Serve until one brings the expected state with a code or an error, the time runs out, polling
 * fails or Close wakes it. Results reach other threads through m_Code, m_Error and m_Ended under
 * m_Mutex; m_Ended is set last, so a caller that sees it finds the result complete.
 */
#include "network/OAuthLoopback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "util/Log.h"

// Five minutes (300000 ms) for the whole sign-in. Run reads it once as it starts, so a later
// change does not move a running deadline.
int COAuthLoopback::c_TimeoutMs = 5 * 60 * 1000;

namespace
{
// A redirect's request line and headers fit in far less; a bigger request
// is no redirect of ours.
const size_t c_MaxRequestBytes = 16 * 1024;
// A browser sends its request at once; a peer that connects and says
// nothing must not hold the sign-in.
const int c_RequestTimeoutMs = 5000;

int HexValue(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Turns "a%2Fb" into "a/b" (2 * 16 + 15 = 47, the slash). A percent sign without two hex digits
// after it is copied as it stands, and so is a plus sign.
std::string PercentDecoded(const std::string& text)
{
  std::string out;
  for (size_t i = 0; i < text.size(); ++i)
  {
    if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0)
    {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    }
    else
      out += text[i];
  }
  return out;
}

void SendAll(int connection, const std::string& data)
{
  size_t sent = 0;
  while (sent < data.size())
  {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error return; a SIGPIPE would by default end the whole process.
    const ssize_t n = send(connection, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    sent += static_cast<size_t>(n);
  }
}

void Answer(int connection, const char* status, const std::string& page)
{
  SendAll(connection, std::string("HTTP/1.1 ") + status +
                          "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
                          "Connection: close\r\nContent-Length: " +
                          std::to_string(page.size()) + "\r\n\r\n" + page);
}

// The request head up to its blank line, or empty when the peer sent none
// in time.
std::string ReadHead(int connection)
{
  std::string head;
  // One deadline covers the whole head, so a peer that sends a byte now and then cannot extend its
  // time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(c_RequestTimeoutMs);
  char buffer[2048];
  while (head.find("\r\n\r\n") == std::string::npos && head.size() < c_MaxRequestBytes)
  {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    pollfd wait{connection, POLLIN, 0};
    if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0)
      return std::string();
    const ssize_t n = recv(connection, buffer, sizeof(buffer), 0);
    if (n < 0 && errno == EINTR)
      continue;
    // A peer that closes early leaves what it sent so far; Serve then judges the request line
    // alone.
    if (n <= 0)
      break;
    head.append(buffer, static_cast<size_t>(n));
  }
  return head;
}
}  // namespace

COAuthLoopback::COAuthLoopback(std::string state, std::string page, std::string refused)
    : m_State(std::move(state)), m_Page(std::move(page)), m_Refused(std::move(refused))
{
}

COAuthLoopback::~COAuthLoopback()
{
  Close();
}

bool COAuthLoopback::Open()
{
  // An empty state is refused because QueryValue also returns an empty text for a missing
  // parameter, so a redirect without any state would match it.
  if (m_Socket >= 0 || m_State.empty())
    return false;
  m_Socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The loopback address only: nothing on the network may hand us a code.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname below reads the chosen one back for
  // m_Port.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (m_Socket < 0 || bind(m_Socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(m_Socket, 4) != 0 || getsockname(m_Socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe2(m_Wake, O_CLOEXEC) != 0)
  {
    CLog::ErrorArgs(L"COAuthLoopback::Open(): no listener on 127.0.0.1 (error %i).", errno);
    Close();
    return false;
  }
  m_Port = ntohs(address.sin_port);
  // Started last, since Run uses the listener and the wake pipe from its first poll on.
  m_Thread = std::thread(&COAuthLoopback::Run, this);
  return true;
}

void COAuthLoopback::Close()
{
  // The byte in the pipe ends Run's poll. The join has to come before the descriptors are closed,
  // as the thread still polls them and sets m_Socket itself.
  if (m_Thread.joinable())
  {
    const char wake = 1;
    while (write(m_Wake[1], &wake, 1) < 0 && errno == EINTR)
    {
    }
    m_Thread.join();
  }
  for (int* fd : {&m_Socket, &m_Wake[0], &m_Wake[1]})
  {
    if (*fd >= 0)
      close(*fd);
    *fd = -1;
  }
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Ended = true;
}

bool COAuthLoopback::Ended() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Ended;
}

std::string COAuthLoopback::Code() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Code;
}

std::string COAuthLoopback::Error() const
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return m_Error;
}

// Splits at "&" and "=" before decoding, so an encoded separator stays inside its value:
// "state=x&code=4%2F0" gives "4/0" for "code". The first pair of that name wins; no match gives an
// empty text.
std::string COAuthLoopback::QueryValue(const std::string& query, const std::string& name)
{
  size_t start = 0;
  while (start <= query.size())
  {
    size_t end = query.find('&', start);
    if (end == std::string::npos)
      end = query.size();
    const std::string pair = query.substr(start, end - start);
    const size_t equals = pair.find('=');
    if (equals != std::string::npos && PercentDecoded(pair.substr(0, equals)) == name)
      return PercentDecoded(pair.substr(equals + 1));
    start = end + 1;
  }
  return std::string();
}

void COAuthLoopback::Run()
{
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(c_TimeoutMs);
  for (;;)
  {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0)
    {
      CLog::Warning(L"COAuthLoopback::Run(): the sign-in timed out.");
      break;
    }
    pollfd waits[2] = {{m_Socket, POLLIN, 0}, {m_Wake[0], POLLIN, 0}};
    const int ready = poll(waits, 2, static_cast<int>(left));
    // After an interrupted poll both revents are still 0, so the loop goes round again with the
    // time left worked out anew.
    if (ready < 0 && errno != EINTR)
      break;
    if (waits[1].revents != 0)
      break;
    if (ready <= 0 || !(waits[0].revents & POLLIN))
      continue;
    // The listener is non-blocking, so a connection that vanished since the poll gives an error
    // here instead of a wait that the wake pipe could not end.
    const int connection = accept4(m_Socket, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0)
      continue;
    const bool accepted = Serve(connection);
    close(connection);
    if (accepted)
      break;
  }
  // The port is given up at once, so nothing else can reach it after the
  // sign-in; Close() only joins and tidies.
  close(m_Socket);
  // Close() reads this after the join; -1 keeps it from closing the same number again, which may
  // by then belong to another descriptor.
  m_Socket = -1;
  std::lock_guard<std::mutex> lock(m_Mutex);
  m_Ended = true;
}

bool COAuthLoopback::Serve(int connection)
{
  const std::string head = ReadHead(connection);
  const size_t lineEnd = head.find("\r\n");
  const std::string line = head.substr(0, lineEnd);
  // "GET <target> HTTP/1.x"
  const size_t space = line.find(' ');
  const size_t last = line.rfind(' ');
  // Both positions are equal when the line has one space or none, so no target stands between
  // them. In "GET /?code=x HTTP/1.1" they are 3 and 12, which gives the 8 characters "/?code=x".
  if (line.compare(0, 4, "GET ") != 0 || space == last)
  {
    Answer(connection, "400 Bad Request", m_Refused);
    return false;
  }
  const std::string target = line.substr(space + 1, last - space - 1);
  const size_t question = target.find('?');
  const std::string path = target.substr(0, question);
  const std::string query = question == std::string::npos ? std::string() : target.substr(question + 1);
  // Browsers may ask for other paths too, such as an icon; false keeps Run listening for the
  // redirect.
  if (path != "/")
  {
    Answer(connection, "404 Not Found", m_Refused);
    return false;
  }
  // A redirect we did not start (another page, a stale window) is no
  // sign-in of this user's: refused, and the real one may still come.
  if (QueryValue(query, "state") != m_State)
  {
    CLog::Warning(L"COAuthLoopback::Serve(): a redirect with a foreign state was refused.");
    Answer(connection, "400 Bad Request", m_Refused);
    return false;
  }
  const std::string code = QueryValue(query, "code");
  const std::string error = QueryValue(query, "error");
  if (code.empty() && error.empty())
  {
    Answer(connection, "400 Bad Request", m_Refused);
    return false;
  }
  {
    // Just one of the two is filled: a code wins over an error sent with it. They are stored
    // before the page is sent, so a failed answer does not lose the sign-in.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Code = code;
    m_Error = code.empty() ? error : std::string();
  }
  Answer(connection, "200 OK", m_Page);
  return true;
}
