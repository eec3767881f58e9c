// COAuthLoopback: the listener an installed program's OAuth sign-in is
// redirected to (RFC 8252): bound to 127.0.0.1 only, on a port the system
// picks, for one sign-in. It takes the first request to "/" whose "state"
// is the expected one, answers it with a short page and ends; requests with
// another state or path are refused and it waits on. It also ends at the
// time-out or when closed. Made and closed on the GUI thread by the sign-in
// (COAuthSignIn); it listens on a thread of its own, and its result may be
// read from any thread.
#pragma once

#include <mutex>
#include <string>
#include <thread>

class COAuthLoopback
{
public:
  // How long a sign-in may take before the listener gives up; tests shorten it.
  static int c_TimeoutMs;

  // `state`: the value the redirect must carry; `page` and `refused`: the
  // UTF-8 HTML bodies answered to the accepted request and to a refused one.
  COAuthLoopback(std::string state, std::string page, std::string refused);
  ~COAuthLoopback();
  COAuthLoopback(const COAuthLoopback&) = delete;
  COAuthLoopback& operator=(const COAuthLoopback&) = delete;

  // Opens the listener and starts waiting. False (logged) when no socket
  // could be bound: the caller falls back to another route.
  bool Open();
  // Stops waiting and closes the socket; the thread is joined. Harmless twice.
  void Close();

  // 0 before Open() succeeded.
  int Port() const { return m_Port; }
  // Whether the listener has ended: a request was accepted, it timed out or
  // it was closed.
  bool Ended() const;
  // The accepted request's "code" (percent-decoded), or its "error" when the
  // provider refused; both empty until one was accepted.
  std::string Code() const;
  std::string Error() const;

  // The decoded value of parameter `name` in the query `query` (without
  // "?"), or empty. "+" stays "+": providers percent-encode their codes.
  static std::string QueryValue(const std::string& query, const std::string& name);

private:
  void Run();
  // Answers one connection; true when it was the accepted request.
  bool Serve(int connection);

  std::string m_State, m_Page, m_Refused;
  int m_Socket = -1;
  int m_Wake[2] = {-1, -1};  // a pipe: Close() writes, the thread's poll wakes
  int m_Port = 0;
  std::thread m_Thread;
  mutable std::mutex m_Mutex;
  bool m_Ended = false;  // under m_Mutex, as are the two below
  std::string m_Code, m_Error;
};
