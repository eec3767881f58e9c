// The one-shot download thread against the tests' calendar service.
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/event.h>

#include "NetworkTestSupport.h"
#include "common/TestSeams.h"
#include "network/DownloadThread.h"
#include "util/Clock.h"
#include "util/Log.h"

namespace
{
wxDEFINE_EVENT(TEST_DOWNLOAD_EVENT, wxCommandEvent);
const int c_EventId = 2007;

// Stands for the control window: keeps what each event carried.
class CReceiver : public wxEvtHandler
{
public:
  struct Received
  {
    int id;
    int result;
    CDownloadThread* thread;
  };
  CReceiver() { Bind(TEST_DOWNLOAD_EVENT, &CReceiver::OnDownloaded, this); }
  void OnDownloaded(wxCommandEvent& event)
  {
    m_Received.push_back({event.GetId(), event.GetInt(), static_cast<CDownloadThread*>(event.GetClientData())});
  }
  std::vector<Received> m_Received;
};

class DownloadThreadTest : public NetworkTest
{
protected:
  void StartServer()
  {
    m_Server = CLoopbackServer::SyncServer(PLUMETRA_SYNC_SERVER);
    ASSERT_TRUE(m_Server->Running()) << "the calendar service did not start";
    m_Server->Control("items", Vevent("a", "First"));
  }
  CDownloadThread* Start(const std::string& url, wxEvtHandler* receiver)
  {
    auto* thread = new CDownloadThread(receiver, wxString::FromUTF8(url.c_str()), 42, L"element", L"skin", L"extra",
                                       TEST_DOWNLOAD_EVENT, c_EventId);
    EXPECT_TRUE(thread->Start());
    return thread;
  }

  std::unique_ptr<CLoopbackServer> m_Server;
  CReceiver m_Receiver;
};
}  // namespace

TEST(DownloadThreadAddressTest, OnlyUpperCaseAmpersandAndColonAreDecoded)
{
  EXPECT_EQ(L"http://h/a?x=1&y=http://z", CDownloadThread::DecodeUrl(L"http://h/a?x=1%26y=http%3A//z"));
  EXPECT_EQ(L"http://h/a%3a%20b", CDownloadThread::DecodeUrl(L"http://h/a%3a%20b"));
}

TEST_F(DownloadThreadTest, ResultReachesTheReceiverWithTheThreadAndItsFields)
{
  StartServer();
  struct Row
  {
    const char* path;
    int result;
    bool closingZero;  // only a successful download is closed with a 0 byte
  };
  for (const Row& row : {Row{"/calendar", 200, true}, Row{"/missing", 404, false}})
  {
    SCOPED_TRACE(row.path);
    m_Receiver.m_Received.clear();
    CDownloadThread* thread = Start(m_Server->Url(row.path), &m_Receiver);
    ASSERT_TRUE(WaitFor([&] { return !m_Receiver.m_Received.empty(); }));
    const CReceiver::Received& received = m_Receiver.m_Received.front();
    EXPECT_EQ(c_EventId, received.id);
    EXPECT_EQ(row.result, received.result);
    ASSERT_EQ(thread, received.thread);
    EXPECT_EQ(42, thread->GetTag());
    EXPECT_EQ(L"element", thread->GetFirstText());
    EXPECT_EQ(L"skin", thread->GetSecondText());
    EXPECT_EQ(L"extra", thread->GetExtraText());
    const wxMemoryBuffer& data = thread->GetData();
    const std::string body = m_Server->Get(row.path);
    ASSERT_EQ(body.size() + (row.closingZero ? 1 : 0), data.GetDataLen());
    EXPECT_EQ(body, std::string(static_cast<const char*>(data.GetData()), body.size()));
    EXPECT_EQ(wxString::FromUTF8(body.c_str()), thread->GetText());
    CDownloadThread::Dispose(thread);
  }
}

TEST_F(DownloadThreadTest, TransfersKeepTheSyncThreadsRules)
{
  const CTestCertificates& certificates = Certificates();
  std::unique_ptr<CLoopbackServer> secure = CLoopbackServer::SyncServer(PLUMETRA_SYNC_SERVER, "", &certificates);
  ASSERT_TRUE(secure->Running());
  struct Row
  {
    const char* name;
    std::string url;
    bool trusted;
    int result;
  };
  const Row rows[] = {
      {"test CA trusted", secure->Url("/calendar"), true, 200},
      {"test CA not trusted", secure->Url("/calendar"), false, 0},
      {"a local file", "file:///etc/hostname", true, 0},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    if (row.trusted)
      setenv(CThreadHelper::c_CaFileVariable, certificates.CaFile().c_str(), 1);
    else
      unsetenv(CThreadHelper::c_CaFileVariable);
    m_Receiver.m_Received.clear();
    CDownloadThread* thread = Start(row.url, &m_Receiver);
    ASSERT_TRUE(WaitFor([&] { return !m_Receiver.m_Received.empty(); }));
    EXPECT_EQ(row.result, m_Receiver.m_Received.front().result);
    if (row.result == 0)
    {
      EXPECT_EQ(0u, thread->GetData().GetDataLen());
    }
    CDownloadThread::Dispose(thread);
  }
}

TEST_F(DownloadThreadTest, StartupDelayHoldsTheTransferAndDisposeEndsTheWait)
{
  StartServer();
  const long long started = m_Host.m_StartTime;
  m_Host.m_StartTime = CClock::Now().GetTicks();  // "StartupDelaySecs" is 5
  CDownloadThread* thread = Start(m_Server->Url("/calendar"), &m_Receiver);
  // Regression: a fixed wait passed whatever the thread did when it had
  // not run yet. Asked twice, the thread is in its wait.
  ASSERT_TRUE(WaitForStartupAsks(m_Host));
  EXPECT_EQ(0, m_Server->Count("GET /calendar"));

  // Stopped while waiting: the wait ends on the stop, nothing fetched,
  // nothing posted. The pinned clock never ends the delay by itself, so a
  // wait deaf to the stop is let go after a while, to fail below.
  CLog::c_Mask |= CLog::LOG_DEBUG;
  auto disposed = std::async(std::launch::async, [thread] { CDownloadThread::Dispose(thread); });
  if (disposed.wait_for(std::chrono::seconds(15)) != std::future_status::ready)
    m_Host.m_StartTime = started;
  disposed.get();
  EXPECT_TRUE(testing_seams::LogContains(L"CDownloadThread::Entry(): Stopped during the start-up delay."));
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  EXPECT_TRUE(m_Receiver.m_Received.empty());
  EXPECT_EQ(0, m_Server->Count("GET /calendar"));

  thread = Start(m_Server->Url("/calendar"), &m_Receiver);
  m_Host.m_StartTime = started;  // the delay has passed now
  EXPECT_TRUE(WaitFor([&] { return !m_Receiver.m_Received.empty(); }));
  EXPECT_EQ(1, m_Server->Count("GET /calendar"));
  CDownloadThread::Dispose(thread);
}

TEST_F(DownloadThreadTest, DisposeDuringAStalledTransferAbortsIt)
{
  // Aborted by the stop (42); a transfer deaf to it would run on to the
  // low-speed limit (28), which comes well before the server hangs up.
  CThreadHelper::c_Timing.m_LowSpeedSeconds = 20;
  CLog::c_Mask |= CLog::LOG_DEBUG;
  StartServer();
  const std::string url = m_Server->Url("/slow");
  const wxString finished = L"Download finished: " + wxString::FromUTF8(url.c_str());
  CDownloadThread* thread = Start(url, &m_Receiver);
  ASSERT_TRUE(WaitFor([&] { return m_Server->Count("GET /slow") == 1; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  CDownloadThread::Dispose(thread);
  EXPECT_TRUE(testing_seams::LogContains(finished + L" (42) "));
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  EXPECT_TRUE(m_Receiver.m_Received.empty());
}

TEST_F(DownloadThreadTest, WithoutReceiverNothingIsPosted)
{
  StartServer();
  CDownloadThread* thread = Start(m_Server->Url("/calendar"), nullptr);
  ASSERT_TRUE(WaitFor([&] { return thread->GetResult() == 200; }));
  // Ended, the thread has posted whatever it was going to post.
  CDownloadThread::Dispose(thread);
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  EXPECT_TRUE(m_Receiver.m_Received.empty());
}
