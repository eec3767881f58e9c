#include "platform/HelperProcess.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// A reply larger than this is taken as a child gone wrong, not as data.
const size_t c_MaxLineBytes = 256u << 20;

// Milliseconds left until `deadline`, at least 0, for poll().
int MsLeft(CHelperProcess::Deadline deadline)
{
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on `fd`, across signals; false on time-out.
bool WaitFor(int fd, short events, CHelperProcess::Deadline deadline, short& revents)
{
  for (;;)
  {
    pollfd entry = {fd, events, 0};
    const int ready = poll(&entry, 1, MsLeft(deadline));
    if (ready > 0)
    {
      revents = entry.revents;
      return true;
    }
    if (ready == 0 || errno != EINTR)
      return false;
  }
}
}  // namespace

CHelperProcess::~CHelperProcess()
{
  // The child ends by itself once its input ends; the program does not wait
  // for it at exit. Its remains are reaped here when it has already gone.
  if (m_Socket >= 0)
    close(m_Socket);
  if (m_Pid > 0)
    waitpid(m_Pid, nullptr, WNOHANG);
}

bool CHelperProcess::Start(const std::string& path, std::string& error)
{
  Stop();
  int sockets[2];
  // Close-on-exec, so that no other child of the program holds the
  // helper's input open and keeps it alive. A socket rather than pipes so
  // that writing to an ended helper is an error, not SIGPIPE.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
  {
    error = std::string("no socket: ") + strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // dup2 clears close-on-exec on the child's copies.
  posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, sockets[1], STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child starts with default signal handling, whatever the program
  // ignores or blocks.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  char* const argv[] = {const_cast<char*>(path.c_str()), nullptr};
  pid_t pid = -1;
  const int result = posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(sockets[1]);
  if (result != 0)
  {
    close(sockets[0]);
    error = "cannot run \"" + path + "\": " + strerror(result);
    return false;
  }
  fcntl(sockets[0], F_SETFL, fcntl(sockets[0], F_GETFL) | O_NONBLOCK);
  m_Socket = sockets[0];
  m_Pid = pid;
  m_Buffer.clear();
  return true;
}

bool CHelperProcess::Running()
{
  if (m_Pid <= 0)
    return false;
  if (waitpid(m_Pid, nullptr, WNOHANG) == 0)
    return true;
  // Ended (or reaped by someone else): only the socket is left to close.
  m_Pid = -1;
  Stop();
  return false;
}

void CHelperProcess::Stop()
{
  if (m_Pid > 0)
  {
    kill(m_Pid, SIGKILL);
    while (waitpid(m_Pid, nullptr, 0) < 0 && errno == EINTR)
      ;
    m_Pid = -1;
  }
  if (m_Socket >= 0)
  {
    close(m_Socket);
    m_Socket = -1;
  }
  m_Buffer.clear();
}

bool CHelperProcess::WriteAll(const std::string& data, Deadline deadline, std::string& error)
{
  size_t written = 0;
  while (written < data.size())
  {
    const ssize_t count = send(m_Socket, data.data() + written, data.size() - written, MSG_NOSIGNAL);
    if (count > 0)
    {
      written += static_cast<size_t>(count);
      continue;
    }
    if (count < 0 && errno == EINTR)
      continue;
    const bool wouldBlock = count < 0 && errno == EAGAIN;
    short revents = 0;
    if (wouldBlock && WaitFor(m_Socket, POLLOUT, deadline, revents))
      continue;
    error = wouldBlock ? "did not take the request in time" : "has ended";
    return false;
  }
  return true;
}

bool CHelperProcess::ReadLine(Deadline deadline, std::string& line, std::string& error)
{
  if (m_Socket < 0)
  {
    error = "is not running";
    return false;
  }
  for (;;)
  {
    const size_t end = m_Buffer.find('\n');
    if (end != std::string::npos)
    {
      line.assign(m_Buffer, 0, end);
      m_Buffer.erase(0, end + 1);
      return true;
    }
    if (m_Buffer.size() > c_MaxLineBytes)
    {
      error = "sent a reply beyond " + std::to_string(c_MaxLineBytes) + " bytes";
      Stop();
      return false;
    }
    char chunk[65536];
    const ssize_t count = recv(m_Socket, chunk, sizeof(chunk), 0);
    if (count > 0)
    {
      m_Buffer.append(chunk, static_cast<size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR)
      continue;
    const bool wouldBlock = count < 0 && errno == EAGAIN;
    short revents = 0;
    if (wouldBlock && WaitFor(m_Socket, POLLIN, deadline, revents))
      continue;
    error = wouldBlock ? "did not answer in time" : "has ended";
    Stop();
    return false;
  }
}

bool CHelperProcess::Exchange(const std::string& line, Deadline deadline, std::string& reply, std::string& error)
{
  if (m_Socket < 0)
  {
    error = "is not running";
    return false;
  }
  if (!WriteAll(line + "\n", deadline, error))
  {
    Stop();
    return false;
  }
  return ReadLine(deadline, reply, error);
}
