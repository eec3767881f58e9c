#include <cstring>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/buffer.h>
#include <wx/filename.h>

#include "common/TestSeams.h"
#include "handlers/PluginHandler.h"
#include "handlers/ThreadHelper.h"
#include "util/Log.h"

namespace
{
wxMemoryBuffer Buffer(const char* text)
{
  wxMemoryBuffer buffer;
  buffer.AppendData(text, std::strlen(text));
  return buffer;
}

std::string Text(const wxMemoryBuffer& buffer)
{
  return std::string(static_cast<const char*>(buffer.GetData()), buffer.GetDataLen());
}

IcalComponentPtr BareEvent(const char* uid)
{
  const std::string text = std::string("BEGIN:VEVENT\r\nUID:") + uid + "\r\nEND:VEVENT\r\n";
  return IcalComponentPtr(icalcomponent_new_from_string(text.c_str()));
}
}  // namespace

TEST(TransferText, RemoveFromStringHidesEveryValueWhateverTheCase)
{
  struct Row
  {
    const char* text;
    const char* start;
    const char* end;
    const char* expected;
  } rows[] = {
      {"Email=a%40b&Passwd=secret&service=cl", "Passwd=", "&", "Email=a%40b&Passwd=<REMOVED FROM LOG>&service=cl"},
      {"Email=a%40b&Passwd=secret", "Passwd=", "&", "Email=a%40b&Passwd="},
      {"user=x&PASSWD=one&passwd=two&z=1", "Passwd=", "&",
       "user=x&PASSWD=<REMOVED FROM LOG>&passwd=<REMOVED FROM LOG>&z=1"},
      {"nothing to hide", "Passwd=", "&", "nothing to hide"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.text);
    wxString text(row.text);
    CThreadHelper::RemoveFromString(text, row.start, row.end);
    EXPECT_EQ(wxString(row.expected), text);
  }
}

TEST(TransferText, TraceHidesEveryCredential)
{
  struct Row
  {
    const char* text;
    const char* secret;  // must not survive
    const char* kept;    // must survive
  } rows[] = {
      {"Authorization: Basic dXNlcjpwYXNz\r\nHost: 127.0.0.1", "dXNlcjpwYXNz", "Host: 127.0.0.1"},
      {"proxy-authorization: Basic cHJveHk=\r\nAccept: */*", "cHJveHk=", "Accept: */*"},
      {"AUTHORIZATION: Bearer ya29.abc", "ya29.abc", "AUTHORIZATION:"},
      {"Set-Cookie: SID=abc123; Path=/", "abc123", "Set-Cookie:"},
      {"GET /cal?access_token=tok1&alt=json HTTP/1.1", "tok1", "&alt=json HTTP/1.1"},
      {"grant_type=refresh_token&refresh_token=tok2&client_secret=sec3", "tok2", "grant_type=refresh_token"},
      {"grant_type=refresh_token&refresh_token=tok2&client_secret=sec3", "sec3", "client_secret="},
      {"code=4/abc&client_id=id.apps", "4/abc", "client_id=id.apps"},
      {"/services/rest/?method=rtm.auth.getToken&frob=f00&api_sig=0a1b", "f00", "method=rtm.auth.getToken"},
      {"/services/rest/?method=rtm.auth.getToken&frob=f00&api_sig=0a1b", "0a1b", "api_sig="},
      {"{\"access_token\": \"tok3\", \"expires_in\": 3599}", "tok3", "\"expires_in\": 3599"},
      {"{\"Password\":\"p\\\"w\",\"name\":\"n\"}", "p\\\"w", "\"name\":\"n\""},
      {"GET https://user:pa55@127.0.0.1:8080/cal.ics", "pa55", "@127.0.0.1:8080/cal.ics"},
      {"sessionid=s1; token=t1 and password=p1", "p1", "and password="},
      {"SESSION_TOKEN=s2", "s2", "SESSION_TOKEN="},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.text);
    wxString text(row.text);
    CThreadHelper::HideCredentials(text);
    EXPECT_EQ(wxNOT_FOUND, text.Find(row.secret)) << text;
    EXPECT_NE(wxNOT_FOUND, text.Find(row.kept)) << text;
  }
}

TEST(TransferText, ServerTimeComesFromTheDateHeader)
{
  struct Row
  {
    const char* headers;
    const char* expected;  // "" for a null date
  } rows[] = {
      {"HTTP/1.1 200 OK\r\nDate: Tue, 17 Feb 2026 09:30:05 GMT\r\nServer: x\r\n", "20260217T093005Z"},
      {"HTTP/2 200\r\ndate: Mon, 05 jan 2026 23:59:59 GMT\r\n", "20260105T235959Z"},
      {"HTTP/1.1 200 OK\r\nDate: Tue, 17 Foo 2026 09:30:05 GMT\r\n", ""},
      {"HTTP/1.1 200 OK\r\nDate: Thu, 01 Jan 1970 00:00:00 GMT\r\n", ""},
      {"HTTP/1.1 200 OK\r\nDate: Tue, 31 Feb 2026 09:30:05 GMT\r\n", ""},
      {"HTTP/1.1 200 OK\r\nDate: Tue, 17 Feb 2026 09:30:05 GMT", ""},  // no line end
      {"HTTP/1.1 200 OK\r\n", ""},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.headers);
    wxMemoryBuffer headers = Buffer(row.headers);
    const icaltimetype time = CThreadHelper::GetServerTime(headers);
    EXPECT_EQ(std::strlen(row.headers) + 1, headers.GetDataLen());
    EXPECT_EQ('\0', static_cast<const char*>(headers.GetData())[headers.GetDataLen() - 1]);
    if (!*row.expected)
      EXPECT_EQ(0, time.year);  // libical's null date
    else
    {
      EXPECT_EQ(std::string(row.expected), icaltime_as_ical_string(time));
      EXPECT_TRUE(icaltime_is_utc(time));
    }
  }
}

TEST(TransferText, ErrorTextsByTransferAndReplyCode)
{
  struct Row
  {
    int transfer;
    int reply;
    PROTOCOL_TYPE protocol;
    const char* expected;
  } rows[] = {
      {0, 404, PROTOCOL_HTTP, "Not Found"},
      {0, 302, PROTOCOL_WEBCAL, "Moved temporarily"},
      {0, 404, PROTOCOL_FTP, "Unknown error"},
      {0, 257, PROTOCOL_FTP, "\"PATHNAME\" created"},
      {0, 530, PROTOCOL_FTP, "User not logged in"},
      {0, 200, PROTOCOL_NONE, "Unknown error"},
      {6, 0, PROTOCOL_HTTP,
       "Unable to resolve the host. Make sure that your network is working and that your firewall is not blocking "
       "the connection"},
      {5, 0, PROTOCOL_HTTP, "Unable to resolve the proxy. Verify that your proxy settings are correct."},
      {28, 0, PROTOCOL_HTTP, "The timeout time was reached"},
      {77, 0, PROTOCOL_HTTP, "Could not load CACERT file, missing or wrong format"},
      {78, 0, PROTOCOL_HTTP, "Unknown error"},
      {-1, 0, PROTOCOL_HTTP, "Unknown error"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(wxString::FromUTF8(row.expected), CThreadHelper::GetErrorText(row.transfer, row.reply, row.protocol));
  }
}

TEST(TransferBuffers, ReadGivesWhatIsHeldAndSeekRestarts)
{
  wxMemoryBuffer whole = Buffer("0123456789");
  wxMemoryBuffer reading = whole;  // shares its data, as a caller's copy would
  char out[16] = {};
  EXPECT_EQ(4u, CThreadHelper::MemRead(out, 2, 2, &reading));
  EXPECT_EQ("0123", std::string(out, 4));
  EXPECT_EQ("456789", Text(reading));
  EXPECT_EQ(6u, CThreadHelper::MemRead(out, 1, 16, &reading));
  EXPECT_EQ("456789", std::string(out, 6));
  EXPECT_EQ(0u, reading.GetDataLen());
  EXPECT_EQ(0u, CThreadHelper::MemRead(out, 1, 16, &reading));
  EXPECT_EQ(0u, CThreadHelper::MemRead(out, 1, 16, nullptr));

  EXPECT_EQ("0123456789", Text(whole));
  wxMemoryBuffer* pair[2] = {&reading, &whole};
  EXPECT_EQ(2, CThreadHelper::MemSeek(pair, 3, SEEK_CUR));
  EXPECT_EQ(2, CThreadHelper::MemSeek(pair, 3, SEEK_END));
  EXPECT_EQ(0u, reading.GetDataLen());
  EXPECT_EQ(1, CThreadHelper::MemSeek(pair, 11, SEEK_SET));
  EXPECT_EQ(0, CThreadHelper::MemSeek(pair, 7, SEEK_SET));
  EXPECT_EQ("789", Text(reading));

  wxMemoryBuffer written;
  EXPECT_EQ(6u, CThreadHelper::MemWrite(out, 2, 3, &written));
  EXPECT_EQ(6u, CThreadHelper::MemWrite(out, 2, 3, nullptr));
  EXPECT_EQ(6u, written.GetDataLen());
}

TEST(TransferText, OfflineFileNamesStayInTheirFolder)
{
  const wxString folder = wxFileName::GetHomeDir() + L"/offline";
  struct Row
  {
    const wchar_t* name;
    const wchar_t* expected;
  } rows[] = {
      {L"Network-My/Cal: x-Offline", L"Network-My_Cal_ x-Offline.ics"},
      {L"a\\b*c?d\"e<f>g|h", L"a_b_c_d_e_f_g_h.ics"},
      {L"K-\u00fcber#1-Offline", L"K-%c3%bcber%231-Offline.ics"},
      {L"My Cal-Offline", L"My Cal-Offline.ics"},
      // Ids that differ only after a dot keep their own copies.
      {L"Kind-team.a-Offline", L"Kind-team.a-Offline.ics"},
      {L"Kind-team.b-Offline", L"Kind-team.b-Offline.ics"},
      {L"Kind-ann@mail.example.org", L"Kind-ann@mail.example.org.ics"},
      {L"Kind-ann@mail.example.net", L"Kind-ann@mail.example.net.ics"},
      {L"K-\u00fcber.2", L"K-%c3%bcber.2.ics"},
      {L"x.", L"x..ics"},
      {L"a.ics.bak", L"a.ics.bak.ics"},
      // Dots alone or between slashes never leave the folder.
      {L"..", L"...ics"},
      {L".", L"..ics"},
      {L"a/../../b", L"a_.._.._b.ics"},
      // A name that already ends in ".ics" is used as it is.
      {L"Outlook.com-x-Offline.ics", L"Outlook.com-x-Offline.ics"},
      {L"Net-x-Offline-feed.ICS", L"Net-x-Offline-feed.ics"},
  };
  std::set<wxString> seen;
  for (const Row& row : rows)
  {
    SCOPED_TRACE(wxString(row.name).utf8_str().data());
    const wxFileName file = CThreadHelper::CreateOfflineFilePath(folder, row.name);
    EXPECT_EQ(wxString(row.expected), file.GetFullName());
    EXPECT_EQ(folder, file.GetPath());
    EXPECT_TRUE(seen.insert(file.GetFullPath()).second) << "shared with another name";
  }
}

TEST(OperationQueue, ReadWriteAndRemoveQueueInOrder)
{
  CPluginHandler handler(nullptr, L"Cal", L"Test");
  CIcalComponentArray none;
  EXPECT_TRUE(handler.Write(none));
  EXPECT_EQ(0, handler.GetOperationCount(true));

  IcalComponentPtr a = BareEvent("a");
  IcalComponentPtr b = BareEvent("b");
  CIcalComponentArray both;
  both.Add(a.get());
  both.Add(b.get());
  EXPECT_TRUE(handler.Read());
  EXPECT_TRUE(handler.Read());
  EXPECT_TRUE(handler.Write(both));
  EXPECT_TRUE(handler.Remove(both));
  handler.CreateOperation(true, ASYNC_OPERATION_WRITE, nullptr);  // dropped
  EXPECT_EQ(0, handler.GetOperationCount(false));
  ASSERT_EQ(6, handler.GetOperationCount(true));
  EXPECT_TRUE(handler.HasOperation(true, ASYNC_OPERATION_REMOVE));
  EXPECT_FALSE(handler.HasOperation(false, ASYNC_OPERATION_READ));

  const struct
  {
    ASYNC_OPERATION_TYPE type;
    const char* uid;
  } expected[] = {{ASYNC_OPERATION_READ, nullptr},  {ASYNC_OPERATION_READ, nullptr},
                  {ASYNC_OPERATION_WRITE, "a"},     {ASYNC_OPERATION_WRITE, "b"},
                  {ASYNC_OPERATION_REMOVE, "a"},    {ASYNC_OPERATION_REMOVE, "b"}};
  for (const auto& step : expected)
  {
    std::unique_ptr<AsyncOperation> operation = handler.GetOperation(true);
    ASSERT_NE(nullptr, operation);
    EXPECT_EQ(step.type, operation->m_Type);
    if (step.uid)
    {
      ASSERT_NE(nullptr, operation->m_Component);
      EXPECT_NE(a.get(), operation->m_Component.get());  // a clone
      EXPECT_STREQ(step.uid, icalcomponent_get_uid(operation->m_Component.get()));
    }
    else
      EXPECT_EQ(nullptr, operation->m_Component);
  }
  EXPECT_EQ(nullptr, handler.GetOperation(true));
}

TEST(OperationQueue, OfflineQueueGetsItsOwnClonesAndRetriesGoFirst)
{
  CPluginHandler handler(nullptr, L"Cal", L"Test");
  handler.m_KeepOffline = true;
  IcalComponentPtr a = BareEvent("a");
  CIcalComponentArray one;
  one.Add(a.get());
  handler.Write(one);
  handler.Read();
  ASSERT_EQ(2, handler.GetOperationCount(false));
  std::unique_ptr<AsyncOperation> online = handler.GetOperation(true);
  std::unique_ptr<AsyncOperation> offline = handler.GetOperation(false);
  EXPECT_NE(online->m_Component.get(), offline->m_Component.get());

  AsyncOperation* retried = online.get();
  handler.PrependOperation(true, std::move(online));
  EXPECT_EQ(retried, handler.GetOperation(true).get());
}

TEST(OperationQueue, ReadAsksForAFullDownloadEvenWhenOneWaits)
{
  CPluginHandler handler(nullptr, L"Cal", L"Test");
  handler.Read();
  handler.SetLastReadTime(icaltime_from_string("20260217T093000Z"));
  handler.Read();
  EXPECT_TRUE(icaltime_is_null_time(handler.GetLastReadTime()));
  EXPECT_EQ(2, handler.GetOperationCount(true));
}

TEST(OperationQueue, ReadOnlyMarkIsFoundWhateverItsValue)
{
  IcalComponentPtr a(icalcomponent_new_from_string("BEGIN:VEVENT\r\nUID:a\r\nX-PLUMETRA-READONLY:0\r\nEND:VEVENT\r\n"));
  EXPECT_TRUE(CPluginHandler::IsComponentReadOnly(a.get()));
  IcalComponentPtr b = BareEvent("b");
  EXPECT_FALSE(CPluginHandler::IsComponentReadOnly(b.get()));
  CPluginHandler::SetComponentAsReadOnly(b.get());
  CPluginHandler::SetComponentAsReadOnly(b.get());
  EXPECT_TRUE(CPluginHandler::IsComponentReadOnly(b.get()));
  EXPECT_EQ(2, icalcomponent_count_properties(b.get(), ICAL_X_PROPERTY));
}

TEST(OperationQueue, LogLinesStartWithTheCalendarId)
{
  CPluginHandler handler(nullptr, L"Work", L"Test");
  handler.LogArgs(1, L"%i items from %s and %S at 100%%", 3, wxString(L"server"), "proxy");
  EXPECT_TRUE(testing_seams::LogContains(L"Work: 3 items from server and proxy at 100%"));
}

TEST(TransferText, DebugTraceLogsTextWithItsPrefixAndNeverSslData)
{
  CLog::c_Mask |= 8;
  CPluginHandler handler(nullptr, L"Cal", L"Test");
  char header[] = "Authorization: Basic c2VjcmV0\r\n";
  EXPECT_EQ(0, CThreadHelper::DebugWrite(nullptr, 2, header, sizeof(header) - 1, &handler));
  EXPECT_TRUE(testing_seams::LogContains(L"Cal: CURLINFO_HEADER_OUT: Authorization:<REMOVED FROM LOG>"));
  EXPECT_FALSE(testing_seams::LogContains(L"c2VjcmV0"));

  const size_t before = testing_seams::LogLines().size();
  char binary[] = "\x16\x03\x01\x02\x00password=x";
  EXPECT_EQ(0, CThreadHelper::DebugWrite(nullptr, 5, binary, sizeof(binary) - 1, &handler));  // SSL data in
  EXPECT_EQ(0, CThreadHelper::DebugWrite(nullptr, 6, binary, sizeof(binary) - 1, nullptr));   // SSL data out
  EXPECT_EQ(before, testing_seams::LogLines().size());
}
