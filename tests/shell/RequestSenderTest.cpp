// A second start hands its requests to the running instance with a bounded
// wait: against the toolkit's own server, and against a fake running
// instance that answers in time, late, never or with a refusal.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/filename.h>

#include "FakeInstance.h"
#include "common/TestSeams.h"
#include "platform/RequestSender.h"
#include "shell/IPCServer.h"

namespace
{
using testing_seams::LogContains;

// The toolkit's framing of a connect and of one UTF-8 request.
std::string Hello(const std::string& topic)
{
  std::string bytes(1, '\x0a');
  for (int shift = 0; shift < 32; shift += 8)
    bytes += static_cast<char>((topic.size() >> shift) & 0xff);
  return bytes + topic;
}

std::string Request(const std::string& text)
{
  std::string bytes = "\x01\x11";
  for (int shift = 0; shift < 32; shift += 8)
    bytes += static_cast<char>(((text.size() + 1) >> shift) & 0xff);
  return bytes + text + std::string(1, '\0');
}

class RequestSender : public testing::Test
{
protected:
  void SetUp() override
  {
    char pattern[] = "/tmp/plumetra-send-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_Dir = pattern;
    m_Socket = m_Dir + "/p2-ipc";
  }
  void TearDown() override { wxFileName::Rmdir(m_Dir, wxPATH_RMDIR_RECURSIVE); }

  std::string m_Dir, m_Socket;
};

const std::vector<wxString> c_Texts = {L"qaLunch 12:00", L"qI/tmp/ä.ics"};
}  // namespace

TEST_F(RequestSender, ARunningInstanceAnswersInTimeLateNeverOrRefuses)
{
  const struct
  {
    const char* name;
    int answerAfterMs;  // negative: never; no fake at all when below -1
    char answer;
    int waitMs;
    CRequestSender::Result result;
    bool requestsArrive;
  } rows[] = {
      {"in time", 50, '\x0a', 5000, CRequestSender::SENT, true},
      // A start that gave up never sends: the instance answering afterwards
      // must not run what this start already reported as not done.
      {"late", 700, '\x0a', 200, CRequestSender::TIMED_OUT, false},
      {"never", -1, '\x0a', 200, CRequestSender::TIMED_OUT, false},
      {"refuses the topic", 0, '\x09', 5000, CRequestSender::REFUSED, false},
      {"nothing listens", -2, 0, 200, CRequestSender::TIMED_OUT, false},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    std::unique_ptr<FakeInstance> fake;
    if (row.answerAfterMs >= -1)
      fake = std::make_unique<FakeInstance>(m_Socket, row.answerAfterMs, row.answer);
    EXPECT_EQ(row.result, CRequestSender::Send(m_Socket, c_IPCTopic, c_Texts, row.waitMs));
    if (!fake)
      continue;
    fake->Finish();
    EXPECT_EQ(Hello("Plumetra2"), fake->m_Hello);
    const std::string requests = Request("qaLunch 12:00") + Request("qI/tmp/\xc3\xa4.ics") + "\x0b";
    EXPECT_EQ(row.requestsArrive ? requests : std::string(), fake->m_AfterAnswer);
  }
}

// A start that found the lock free asks only whether an instance listens
// right now (one started with -m next to another holds no lock): a missing
// or left-over socket lets it start at once, a listener gets the requests.
TEST_F(RequestSender, WithoutWaitingOnlyAListenerThatIsThereNowGetsTheRequests)
{
  EXPECT_FALSE(CRequestSender::IsListening(m_Socket));
  EXPECT_EQ(CRequestSender::NOT_LISTENING, CRequestSender::Send(m_Socket, c_IPCTopic, c_Texts, 60000, false));

  // The socket file of an instance that was killed: nothing listens on it.
  {
    const int left = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, m_Socket.c_str());
    ASSERT_EQ(0, bind(left, reinterpret_cast<sockaddr*>(&address), sizeof address));
    close(left);
  }
  EXPECT_FALSE(CRequestSender::IsListening(m_Socket));
  EXPECT_EQ(CRequestSender::NOT_LISTENING, CRequestSender::Send(m_Socket, c_IPCTopic, c_Texts, 60000, false));
  unlink(m_Socket.c_str());

  FakeInstance fake(m_Socket, 50, '\x0a');
  EXPECT_EQ(CRequestSender::SENT, CRequestSender::Send(m_Socket, c_IPCTopic, c_Texts, 5000, false));
  fake.Finish();
  EXPECT_EQ(Request("qaLunch 12:00") + Request("qI/tmp/\xc3\xa4.ics") + "\x0b", fake.m_AfterAnswer);
}

// Another user's socket (here: a plain file standing in for one) is never
// spoken to, however long the wait.
TEST_F(RequestSender, OnlyASocketOfThisUserIsUsed)
{
  FILE* file = fopen(m_Socket.c_str(), "w");
  ASSERT_NE(nullptr, file);
  fclose(file);
  EXPECT_EQ(CRequestSender::TIMED_OUT, CRequestSender::Send(m_Socket, c_IPCTopic, c_Texts, 150));
}

// The running instance listens with the toolkit's server: the requests come
// out of it whole and in order.
TEST_F(RequestSender, TheToolkitServerReadsTheRequests)
{
  wxEventLoop loop;
  wxEventLoopActivator activate(&loop);
  CIPCServer server;
  ASSERT_TRUE(server.Create(wxString::FromUTF8(m_Socket.c_str())));

  std::atomic<int> result{-1};
  std::thread sender([&] { result = CRequestSender::Send(m_Socket, c_IPCTopic, c_Texts, 10000); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!LogContains(L"Executing: qI/tmp/ä.ics") && std::chrono::steady_clock::now() < deadline)
    loop.DispatchTimeout(20);
  sender.join();
  EXPECT_EQ(CRequestSender::SENT, result);
  wxArrayString executed;
  for (const wxString& line : testing_seams::LogLines())
    if (line.Contains(L"Executing: "))
      executed.Add(line.AfterFirst(L']').AfterFirst(L':').Mid(1));
  EXPECT_EQ((std::vector<wxString>{L"qaLunch 12:00", L"qI/tmp/ä.ics"}),
            std::vector<wxString>(executed.begin(), executed.end()));
}
