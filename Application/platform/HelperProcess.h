// CHelperProcess: one child program that answers requests one line each,
// over a socket on its stdin and stdout. Every exchange has a deadline; a
// child that misses it, or that has ended, is stopped (killed and reaped),
// and Start() may run a new one. Closing the socket (Stop(), destruction)
// ends the input, which a well-behaved child takes as its cue to end.
// Owned by one caller; not thread-safe, so the owner serialises the calls.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

class CHelperProcess
{
public:
  using Deadline = std::chrono::steady_clock::time_point;

  CHelperProcess() = default;
  ~CHelperProcess();
  CHelperProcess(const CHelperProcess&) = delete;
  CHelperProcess& operator=(const CHelperProcess&) = delete;

  // Runs `path` with no arguments and the program's environment; false,
  // with the reason, when it cannot be started. A running child is stopped
  // first.
  bool Start(const std::string& path, std::string& error);
  // True while the child runs; a child found ended is reaped here.
  bool Running();
  // The running child's process id, or -1.
  pid_t Pid() const { return m_Pid; }

  // Sends `line` (with no line feed in it) and reads one line back. False,
  // with the reason, when the child does not take or answer it before
  // `deadline` or has ended; the child is then stopped.
  bool Exchange(const std::string& line, Deadline deadline, std::string& reply, std::string& error);
  // Reads one line the child sends on its own (its greeting).
  bool ReadLine(Deadline deadline, std::string& line, std::string& error);

  // Kills and reaps the child; nothing when none runs.
  void Stop();

private:
  bool WriteAll(const std::string& data, Deadline deadline, std::string& error);

  int m_Socket = -1;
  pid_t m_Pid = -1;
  std::string m_Buffer;  // read past the last line
};
