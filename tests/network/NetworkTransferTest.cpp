// The network calendar's transfers: address handling, the manual redirect
// hop, compressed replies, the size cap and the trace, against the tests'
// calendar service on 127.0.0.1 (driven batch by batch on the test thread).
#include <zlib.h>

#include <string>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/buffer.h>

#include "NetworkTestSupport.h"
#include "common/TestSeams.h"
#include "handlers/ThreadHelper.h"
#include "network/CurlTransfer.h"
#include "network/NetworkThread.h"
#include "util/Log.h"

namespace
{
wxMemoryBuffer Bytes(const std::string& text)
{
  // The string's closing null is not copied, so the buffer's length equals text.size(), which the
  // length checks below depend on.
  wxMemoryBuffer buffer;
  buffer.AppendData(text.data(), text.size());
  return buffer;
}

// Runs the calendar service and a handler for one test at a time. A batch is executed directly on
// the test thread, so its outcome can be checked as soon as ReadBatch returns, without waiting for
// events.
class NetworkTransferTest : public NetworkTest
{
protected:
  void StartServer()
  {
    m_Server = CLoopbackServer::SyncServer(PLUMETRA_SYNC_SERVER);
    ASSERT_TRUE(m_Server->Running()) << "the calendar service did not start";
    // These two events, "a" and "b", are what a successful read must leave pending in the store.
    m_Server->Control("items", Vevent("a", "First") + Vevent("b", "Second"));
  }
  // A thread for `path` of the service, not started; its batches run here.
  std::unique_ptr<CNetworkThread> Thread(const std::string& url, const std::string& user = "",
                                         const std::string& password = "")
  {
    // The handler is kept in the fixture because the thread gets a plain pointer to it. Another
    // call frees the previous handler, so a thread from an earlier call must not be used after
    // that; the loops below create theirs inside the body for each row.
    m_Handler = MakeHandler(L"Team", url, user, password);
    // The thread works on its own copy of the settings, so a later change to the handler's does
    // not reach it.
    return std::make_unique<CNetworkThread>(m_Handler.get(),
                                            std::make_unique<NetworkSettings>(m_Handler->m_KindSettings));
  }
  // One batch with a read: the result of the read.
  unsigned int ReadBatch(CNetworkThread& thread)
  {
    // The three calls form one batch and must stay in this order. The result of Initialize is
    // dropped here; FailedDownloadsAreReportedByKind makes the calls itself in order to see it.
    thread.Initialize(nullptr);
    const unsigned int result = thread.ReadItems(nullptr, icaltime_null_time());
    thread.Finalize();
    return result;
  }

  std::unique_ptr<CLoopbackServer> m_Server;
  std::unique_ptr<CNetworkHandler> m_Handler;
};
}  // namespace

TEST(NetworkAddressTest, ProtocolIsRecognisedAndWebAddressesRewritten)
{
  struct Row
  {
    const wchar_t* url;
    PROTOCOL_TYPE protocol;
    const wchar_t* fetched;
  };
  const Row rows[] = {
      {L"webcal://host/a.ics", PROTOCOL_WEBCAL, L"http://host/a.ics"},
      {L"webcals://host/a.ics", PROTOCOL_WEBCAL, L"https://host/a.ics"},
      {L"webdavs://host/a.ics", PROTOCOL_WEBCAL, L"https://host/a.ics"},
      {L"https://host/a.ics", PROTOCOL_HTTP, L"https://host/a.ics"},
      // "ftp://" anywhere decides, even after an http scheme.
      {L"http://host/?u=ftp://x", PROTOCOL_FTP, L"http://host/?u=ftp://x"},
      {L"ftps://host/a.ics", PROTOCOL_FTP, L"ftps://host/a.ics"},
      {L"file:///etc/a.ics", PROTOCOL_NONE, L"file:///etc/a.ics"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.url);
    wxString url = row.url;
    EXPECT_EQ(row.protocol, CNetworkThread::RecogniseProtocol(url));
    EXPECT_EQ(wxString(row.fetched), url);
  }
}

TEST(NetworkAddressTest, RedirectTargetIsFoundAndMadeAbsolute)
{
  // The port, the folder /team/ and the query each matter to the rows: "new.ics" resolves to
  // /team/new.ics on port 8443, "../e.ics" to /e.ics, and the query ?x=1 is dropped in both.
  const wxString base = L"https://cal.test:8443/team/cal.ics?x=1";
  struct Row
  {
    const char* name;
    std::string body;
    std::string headers;
    const wchar_t* expected;
  };
  // An empty expected value means that no target was found. An HREF that lacks its closing quote
  // gives none at all: the Location header beside it is not used as a fallback.
  const Row rows[] = {
      {"HREF in the body wins", "<a HREF=\"https://b.test/x.ics\">", "HTTP/1.1 302 Found\r\nLocation: /other\r\n",
       L"https://b.test/x.ics"},
      {"HREF relative", "<a HREF=\"new.ics\">", "", L"https://cal.test:8443/team/new.ics"},
      {"HREF without its closing quote", "<a HREF=\"new.ics", "Location: /other\r\n", L""},
      {"Location from the root", "", "HTTP/1.1 302 Found\r\nLocation: /b/c.ics\r\n", L"https://cal.test:8443/b/c.ics"},
      {"location in lower case", "", "HTTP/2 302\r\nlocation: d.ics\r\n", L"https://cal.test:8443/team/d.ics"},
      {"Location up a folder", "", "Location: ../e.ics\r\n", L"https://cal.test:8443/e.ics"},
      {"Location without scheme", "", "Location: //f.test/g.ics\r\n", L"https://f.test/g.ics"},
      {"nothing named", "moved", "HTTP/1.1 302 Found\r\n", L""},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(wxString(row.expected), CNetworkThread::FindRedirectTarget(base, Bytes(row.body), Bytes(row.headers)));
  }
}

TEST(NetworkAddressTest, CredentialsFollowOnlyToTheSameSchemeHostAndPort)
{
  struct Row
  {
    const wchar_t* target;
    bool same;
  };
  const Row rows[] = {
      {L"https://Cal.Test/other.ics", true},  {L"https://cal.test:443/x", true},
      {L"http://cal.test/x", false},          {L"https://cal.test:8443/x", false},
      {L"https://evil.test/x", false},        {L"https://cal.test@evil.test/x", false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.target);
    EXPECT_EQ(row.same, CNetworkThread::SameOrigin(L"https://user@cal.test/team.ics", row.target));
  }
  // The scheme is matched in any case. An address without a scheme is refused too, so a relative
  // target has to be made absolute before it is checked.
  EXPECT_TRUE(CNetworkThread::IsAllowedScheme(L"FTPS://host/x"));
  EXPECT_FALSE(CNetworkThread::IsAllowedScheme(L"file:///etc/passwd"));
  EXPECT_FALSE(CNetworkThread::IsAllowedScheme(L"/relative"));
}

TEST(NetworkAddressTest, HeadersMatchInAnyCaseInTheLastReplyOnly)
{
  // Two header blocks in one buffer, as they pile up when a redirect is followed. The lookup must
  // see just the second one, and spaces around a value, as in "  12 ", are trimmed.
  const wxMemoryBuffer headers = Bytes(
      "HTTP/1.1 302 Found\r\nContent-Encoding: gzip\r\nLocation: /x\r\n\r\n"
      "HTTP/1.1 200 OK\r\ncontent-type: text/calendar\r\nCONTENT-LENGTH:  12 \r\n\r\n");
  wxString value;
  EXPECT_TRUE(CThreadHelper::FindHeader(headers, L"Content-Type", value));
  EXPECT_EQ(L"text/calendar", value);
  EXPECT_TRUE(CThreadHelper::FindHeader(headers, L"content-length", value));
  EXPECT_EQ(L"12", value);
  // The first reply's encoding is not the body's.
  EXPECT_FALSE(CThreadHelper::FindHeader(headers, L"Content-Encoding", value));
}

TEST(NetworkAddressTest, InflatedBodiesAndReceivedBytesStopAtTheCap)
{
  const std::string text(100000, 'x');
  // `size` goes in as the room available and comes back as the bytes written, so the string is cut
  // to it afterwards. A run of 100000 equal characters packs to a tiny fraction of that.
  uLongf size = compressBound(text.size());
  std::string packed(size, '\0');
  ASSERT_EQ(Z_OK, compress(reinterpret_cast<Bytef*>(&packed[0]), &size,
                           reinterpret_cast<const Bytef*>(text.data()), text.size()));
  packed.resize(size);

  wxMemoryBuffer body = Bytes(packed);
  // Inflate replaces the buffer's content with the unpacked bytes, so the length checked next is
  // that of the text.
  ASSERT_TRUE(CThreadHelper::Inflate(body));
  EXPECT_EQ(text.size(), body.GetDataLen());

  // The cap is a static that other tests share, so it is saved here and put back below. At 50000
  // the packed bytes fit easily, but the 100000 bytes they unpack to do not.
  const size_t saved = CThreadHelper::c_MaxTransferBytes;
  CThreadHelper::c_MaxTransferBytes = 50000;
  // A small reply that inflates past the cap is refused whole.
  wxMemoryBuffer bomb = Bytes(packed);
  // On refusal the buffer keeps its packed content, as the unchanged length shows.
  EXPECT_FALSE(CThreadHelper::Inflate(bomb));
  EXPECT_EQ(packed.size(), bomb.GetDataLen());
  wxMemoryBuffer received;
  char chunk[30000] = {};
  // The first 30000 bytes fit under the cap; the second would make 60000, so nothing is added and
  // 0 is returned. libcurl takes a count other than the one it offered as an error and aborts the
  // transfer.
  EXPECT_EQ(sizeof(chunk), CThreadHelper::MemWrite(chunk, 1, sizeof(chunk), &received));
  EXPECT_EQ(0u, CThreadHelper::MemWrite(chunk, 1, sizeof(chunk), &received));
  EXPECT_EQ(sizeof(chunk), received.GetDataLen());
  CThreadHelper::c_MaxTransferBytes = saved;

  // The cap is back at its normal value by now, so this refusal comes from the stream ending
  // half-way and not from its size.
  wxMemoryBuffer broken = Bytes(packed.substr(0, packed.size() / 2));
  EXPECT_FALSE(CThreadHelper::Inflate(broken));
}

TEST(NetworkAddressTest, FtpPasswordCommandsAreHiddenInTheTrace)
{
  // Covers a command behind curl's trace prefix as well as a bare one, and both line endings. The
  // user name must survive, so that the trace remains useful.
  wxString trace = L"CURLINFO_HEADER_OUT: USER anna\nCURLINFO_HEADER_OUT: PASS hunter2\nPASS s3cret\r\n";
  CThreadHelper::HideCredentials(trace);
  EXPECT_EQ(wxString::npos, trace.find(L"hunter2"));
  EXPECT_EQ(wxString::npos, trace.find(L"s3cret"));
  EXPECT_NE(wxString::npos, trace.find(L"USER anna"));
  EXPECT_NE(wxString::npos, trace.find(L"PASS <REMOVED FROM LOG>"));
}

// Every service's reply is read by this one rule, as text and as the bytes
// its JSON parser takes.
TEST(NetworkAddressTest, RepliesReadAsUtf8ElseLatin1)
{
  // One invalid sequence makes the whole body Latin-1. In "K\xFChl" the byte FC starts no valid
  // UTF-8, so it becomes U+00FC, written C3 BC; in the last row 80 becomes C2 80 and C3 becomes C3
  // 83.
  const std::pair<std::string, std::string> rows[] = {
      {"", ""},
      {"{\"a\":1}", "{\"a\":1}"},
      {"K\xC3\xBChl \xE2\x82\xAC", "K\xC3\xBChl \xE2\x82\xAC"},  // UTF-8 as it is
      {"K\xFChl", "K\xC3\xBChl"},                                // Latin-1
      {"\x80 \xC3", "\xC2\x80 \xC3\x83"},                        // no byte is lost
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.first);
    EXPECT_EQ(row.second, curl_transfer::BodyUtf8(Bytes(row.first)));
    EXPECT_EQ(row.second, curl_transfer::BodyText(Bytes(row.first)).utf8_string());
  }
  // A buffer that never received data must read as empty text as well.
  EXPECT_EQ("", curl_transfer::BodyUtf8(wxMemoryBuffer()));
}

TEST_F(NetworkTransferTest, CompressedRepliesAreInflatedWhateverTheHeaderCase)
{
  StartServer();
  for (const char* header : {"Content-Encoding", "content-encoding"})
  {
    SCOPED_TRACE(header);
    // Emptied for each spelling, or the items left by the first round would let the second pass
    // without a read.
    m_Store->m_PendingComponents.clear();
    std::unique_ptr<CNetworkThread> thread = Thread(m_Server->Url(std::string("/gzip?header=") + header));
    EXPECT_EQ(CThreadHelper::SYNC_DONE, ReadBatch(*thread));
    // Finding both items shows that the body was unpacked and parsed, not merely received.
    EXPECT_TRUE(Pending(L"a") && Pending(L"b"));
  }
}

TEST_F(NetworkTransferTest, ManualRedirectKeepsCredentialsOnlyAtHome)
{
  StartServer();
  const std::string port = std::to_string(m_Server->Port());
  // Another name for the same service, resolved without DNS.
  CThreadHelper::PinHostNames({"elsewhere.test:" + port + ":127.0.0.1"});
  struct Row
  {
    const char* name;
    std::string target;
    std::string expected;  // the request the hop made, with its credential flag
  };
  // The last digit of a recorded request tells whether it carried credentials. The same user and
  // password are configured for both rows; they are sent on to /calendar on the original host and
  // withheld from elsewhere.test.
  const Row rows[] = {
      {"relative on the same server", "/calendar", "GET /calendar 1"},
      {"another host", "http://elsewhere.test:" + port + "/calendar", "GET /calendar 0"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Store->m_PendingComponents.clear();
    std::unique_ptr<CNetworkThread> thread =
        Thread(m_Server->Url("/hop?href=" + row.target), "anna", "secret");
    EXPECT_EQ(CThreadHelper::SYNC_DONE, ReadBatch(*thread));
    EXPECT_TRUE(Pending(L"a"));
    // The batch requests /hop first and the target second, so the last recorded request is the one
    // made by the hop.
    EXPECT_EQ(row.expected, m_Server->Requests().back());
  }

  // A hop to a local file is never taken.
  std::unique_ptr<CNetworkThread> thread = Thread(m_Server->Url("/hop?href=file:///etc/hostname"));
  // A failed read alone could have other causes; the log line checked next proves that the
  // redirect itself was refused.
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, ReadBatch(*thread));
  EXPECT_TRUE(testing_seams::LogContains(L"The redirect to file:///etc/hostname was not followed."));
}

// An https start never continues in clear text, neither through libcurl's
// redirects (Location) nor through the calendar's own hop (an HREF body):
// the clear-text service then sees no request at all. Other steps still go.
TEST_F(NetworkTransferTest, RedirectsNeverLowerHttpsToHttp)
{
  StartServer();
  // Certificates() also makes the test CA trusted, so the https rows can connect. It is called
  // here, before the first batch runs.
  std::unique_ptr<CLoopbackServer> secure = CLoopbackServer::SyncServer(PLUMETRA_SYNC_SERVER, "", &Certificates());
  ASSERT_TRUE(secure->Running()) << "the https calendar service did not start";
  // This service has its own items; "a" alone is enough, as that is the item each row looks for.
  secure->Control("items", Vevent("a", "First"));
  const std::string clear = m_Server->Url("/calendar"), encrypted = secure->Url("/calendar");
  struct Row
  {
    const char* name;
    std::string url;
    bool followed;
  };
  // "location" makes the service answer with a Location header, which libcurl follows, and "href"
  // with a body link, which the calendar follows itself. The two paths are separate, so the
  // refusal has to be shown for each.
  const Row rows[] = {
      {"https to http by Location", secure->Url("/hop?location=" + clear), false},
      {"https to http by HREF", secure->Url("/hop?href=" + clear), false},
      {"https to https by Location", secure->Url("/hop?location=" + encrypted), true},
      {"https to https by HREF", secure->Url("/hop?href=" + encrypted), true},
      {"http to https by Location", m_Server->Url("/hop?location=" + encrypted), true},
      {"http to http by Location", m_Server->Url("/hop?location=/calendar"), true},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Store->m_PendingComponents.clear();
    // Taken before the batch and compared afterwards, so that reads caused by other rows do not
    // count.
    const int clearReads = m_Server->Count("GET /calendar 0");
    std::unique_ptr<CNetworkThread> thread = Thread(row.url);
    EXPECT_EQ(row.followed ? CThreadHelper::SYNC_DONE : CThreadHelper::SYNC_FAILED, ReadBatch(*thread));
    EXPECT_EQ(row.followed, Pending(L"a"));
    // The last row reads the clear-text calendar on purpose, so the count is compared just for the
    // refused ones.
    if (!row.followed)
    {
      EXPECT_EQ(clearReads, m_Server->Count("GET /calendar 0"));
    }
  }
}

TEST_F(NetworkTransferTest, FailedDownloadsAreReportedByKind)
{
  StartServer();
  struct Row
  {
    const char* name;
    std::string url;
    unsigned int initialize;
    unsigned int read;
  };
  // The small cap is meant for the first row alone; the end of the loop body restores the saved
  // value before the next row runs.
  const size_t saved = CThreadHelper::c_MaxTransferBytes;
  CThreadHelper::c_MaxTransferBytes = 100;  // the calendar is larger
  // The two results are listed separately because they can differ: for a missing file Initialize
  // succeeds although there is nothing to read. A refused connection and a redirect without a
  // target both count as unreachable, while a reply over the cap is a plain failure.
  const Row rows[] = {
      {"larger than the cap", m_Server->Url("/calendar"), CThreadHelper::SYNC_FAILED, CThreadHelper::SYNC_FAILED},
      // No file yet: the batch counts as downloaded, so writes create it.
      {"no such file", m_Server->Url("/missing.ics"), CThreadHelper::SYNC_DONE, CThreadHelper::SYNC_FAILED},
      {"nobody listening", "http://127.0.0.1:1/team.ics", CThreadHelper::SYNC_UNREACHABLE,
       CThreadHelper::SYNC_FAILED},
      {"a 302 naming nothing", m_Server->Url("/hop?href="), CThreadHelper::SYNC_UNREACHABLE,
       CThreadHelper::SYNC_FAILED},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    std::unique_ptr<CNetworkThread> thread = Thread(row.url);
    // EXPECT does not leave the loop on a mismatch, so Finalize and the restoring of the cap below
    // are still reached.
    EXPECT_EQ(row.initialize, thread->Initialize(nullptr));
    EXPECT_EQ(row.read, thread->ReadItems(nullptr, icaltime_null_time()));
    thread->Finalize();
    CThreadHelper::c_MaxTransferBytes = saved;
  }
}
