// A running instance of a test's own, for starts that hand their requests
// on: a socket that takes one connection and answers late, never or at once.
#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

// A running instance of the test's own on `path`: takes one connection,
// reads the hello, answers `answer` after `delayMs` (never when negative)
// and keeps what comes after its answer until the peer hangs up.
class FakeInstance
{
public:
  FakeInstance(const std::string& path, int delayMs, char answer) : m_Path(path)
  {
    m_Listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, path.c_str());
    EXPECT_EQ(0, bind(m_Listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
    EXPECT_EQ(0, listen(m_Listener, 4));
    m_Thread = std::thread([this, delayMs, answer] { Serve(delayMs, answer); });
  }
  ~FakeInstance()
  {
    m_Stop = true;
    Finish();
    close(m_Listener);
    unlink(m_Path.c_str());
  }
  // Waits for the peer to hang up (thirty seconds at most); what the fake
  // read is complete afterwards.
  void Finish()
  {
    if (m_Thread.joinable())
      m_Thread.join();
  }

  // True once the peer has sent anything.
  bool HelloSeen() const { return m_HelloSeen; }

  std::string m_Hello;         // what came before the answer
  std::string m_AfterAnswer;   // what came after it
  bool m_Answered = false;

private:
  bool WaitReadable(int fd, int ms)
  {
    pollfd wait{fd, POLLIN, 0};
    return poll(&wait, 1, ms) > 0;
  }
  void Serve(int delayMs, char answer)
  {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const auto going = [&] { return !m_Stop && std::chrono::steady_clock::now() < giveUp; };
    while (going() && !WaitReadable(m_Listener, 20))
      ;
    if (!going())
      return;
    const int peer = accept(m_Listener, nullptr, nullptr);
    char buffer[512];
    const auto answerAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(delayMs);
    bool open = true;
    while (open && going())
    {
      if (delayMs >= 0 && !m_Answered && m_HelloSeen && std::chrono::steady_clock::now() >= answerAt)
      {
        m_Answered = send(peer, &answer, 1, MSG_NOSIGNAL) == 1;
      }
      if (!WaitReadable(peer, 10))
        continue;
      const ssize_t got = recv(peer, buffer, sizeof buffer, 0);
      if (got <= 0)
        open = false;
      else
      {
        (m_Answered ? m_AfterAnswer : m_Hello).append(buffer, static_cast<size_t>(got));
        m_HelloSeen = true;
      }
    }
    close(peer);
  }

  std::string m_Path;
  int m_Listener = -1;
  std::atomic<bool> m_Stop{false};
  std::atomic<bool> m_HelloSeen{false};
  std::thread m_Thread;
};

