// The task service's REST client: request signing and encoding, the reply
// checks, the shared call interval and transfers that fail.
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include "TasksTestSupport.h"
#include "common/TestSeams.h"
#include "handlers/ThreadHelper.h"
#include "tasks/RTMAPI.h"
#include "tasks/RTMHandler.h"
#include "tasks/XmlReply.h"
#include "util/Log.h"

namespace
{
// Gives the client tests a handler for the list "Work" and a separate set of settings. Clients are
// made with pointers to both, so they must be destroyed before the fixture; the tests hold them as
// locals.
class RTMAPITest : public TasksTest
{
protected:
  void SetUp() override
  {
    TasksTest::SetUp();
    m_Handler = MakeHandler(L"Work");
    // A copy, so a test can change the proxy or the error switch without touching the handler's
    // own settings.
    m_Settings = m_Handler->m_KindSettings;
  }
  std::unique_ptr<CRTMAPI> MakeClient() { return std::make_unique<CRTMAPI>(m_Handler.get(), &m_Settings, false); }
  // Parameters of a simple read call, without a signature. The token is passed in so that a test
  // can leave it empty or give a wrong one.
  CStringMap ListCall(const wxString& token)
  {
    CStringMap params;
    params[L"api_key"] = CRTMAPI::c_ApiKey;
    params[L"auth_token"] = token;
    params[L"method"] = L"rtm.lists.getList";
    return params;
  }
  std::vector<PostedRequest> Messages() { return Of(CHostServices::REQUEST_SHOW_MESSAGE); }

  std::unique_ptr<CRTMHandler> m_Handler;
  RTMSettings m_Settings;
};
}  // namespace

TEST(RTMRequest, ParametersAreSortedEncodedAndSignedUnencoded)
{
  // Filled in an order that is not alphabetical, so the query below also shows the sorting. The
  // signature itself is appended after the sorted parameters.
  CStringMap params;
  params[L"method"] = L"rtm.test-x";
  params[L"list_id"] = L"42";
  params[L"auth_token"] = L"t k";
  params[L"api_key"] = L"abc";
  // Signed over "api_keyabcauth_tokent klist_id42methodrtm.test-x": the space
  // and the hyphen as they are, only the sent values encoded.
  EXPECT_EQ(L"?api_key=abc&auth_token=t%20k&list_id=42&method=rtm.test%2Dx&api_sig=dbb06508b91285f76820858cc297872b",
            CRTMAPI::BuildQuery(params));
  // A character outside ASCII pins down the text encoding used before hashing, which the plain
  // parameters above would not reveal.
  EXPECT_EQ(L"bfe7f3309a18c7010364c66e35201f9e", CRTMAPI::SignParams(wxString::FromUTF8("method\xC3\xA4")));
}

// Encoding works on UTF-8 bytes, so one umlaut gives two escapes, C3 and A4, in capital hex
// digits. Hyphen and tilde are escaped as well, although general URL rules would let them stand.
TEST(RTMRequest, OnlyLettersDigitsDotAndUnderscoreStayUnencoded)
{
  struct Row
  {
    const char* value;  // UTF-8
    const wchar_t* sent;
  };
  const Row rows[] = {
      {"a.b_C9", L"a.b_C9"},      {"a b", L"a%20b"},        {"-", L"%2D"},        {"~", L"%7E"},
      {"a&b=c", L"a%26b%3Dc"},    {"\xC3\xA4", L"%C3%A4"},  {"+/", L"%2B%2F"},    {"", L""},
  };
  for (const Row& row : rows) EXPECT_EQ(row.sent, CRTMAPI::EncodeUrl(wxString::FromUTF8(row.value))) << row.value;
}

TEST(RTMRequest, SignInAddressIsSignedOverItsSortedParameters)
{
  const wxString url = CRTMAPI::AuthorisationUrl(L"F1");
  EXPECT_TRUE(url.EndsWith(L"/services/auth/?api_key=4f278c0ca608215e10154810f58b8bdb&frob=F1&perms=delete"
                           L"&api_sig=6f65013362d4c5e9ba7b2309076afce0"))
      << url;
  // The default address is the service's own, over https.
  EXPECT_TRUE(url.StartsWith(L"https://")) << url;
}

// The value is cut out of the text by its tags without parsing XML, so it works on fragments with
// no root element. Without a complete pair in the right order the result is empty.
TEST(RTMReply, ExtractTakesTheFirstElementsRawText)
{
  struct Row
  {
    const wchar_t* reply;
    const wchar_t* token;
  };
  const Row rows[] = {
      {L"<rsp stat=\"ok\"><auth><token>abc</token></auth></rsp>", L"abc"},
      {L"<token>one</token><token>two</token>", L"one"},
      {L"<token>no end", L""},
      {L"</token>before<token>", L""},  // the end comes first: nothing, no negative length
      {L"<rsp stat=\"fail\"><err code=\"98\" msg=\"Login failed\"/></rsp>", L""},
  };
  for (const Row& row : rows) EXPECT_EQ(row.token, CRTMAPI::ExtractFromResponse(row.reply, L"token")) << row.reply;
}

TEST(RTMReply, XmlReplyRefusesOversizedRepliesAndDocumentTypes)
{
  CXmlReply reply;
  EXPECT_TRUE(reply.Load(std::string("<rsp stat=\"ok\"><Lists><list id=\"1\"/></Lists></rsp>")));
  // The last argument makes the name comparison ignore case: "Lists" is found as "lists" here and
  // not in the next line.
  EXPECT_NE(nullptr, CXmlReply::FindChild(reply.GetRoot(), L"lists", true));
  EXPECT_EQ(nullptr, CXmlReply::FindChild(reply.GetRoot(), L"lists", false));
  // An external entity would read a local file into the reply.
  EXPECT_FALSE(reply.Load(std::string("<?xml version=\"1.0\"?><!DOCTYPE rsp [<!ENTITY x SYSTEM "
                                      "\"file:///etc/passwd\">]><rsp stat=\"ok\">&x;</rsp>")));
  // A refused reply must also drop the tree of the earlier good one, or a caller would go on
  // reading old data.
  EXPECT_EQ(nullptr, reply.GetRoot());
  const size_t saved = CXmlReply::c_MaxBytes;
  // The limit is shared by all replies, so it is lowered only for one load. That reply has 25
  // bytes and is well-formed, so only its size can make it fail. The saved value goes back before
  // the next checks, which must fail for other reasons.
  CXmlReply::c_MaxBytes = 16;
  EXPECT_FALSE(reply.Load(std::string("<rsp stat=\"ok\"><a/></rsp>")));
  CXmlReply::c_MaxBytes = saved;
  EXPECT_FALSE(reply.Load(std::string("<rsp><unclosed></rsp>")));
  EXPECT_FALSE(reply.Load(std::string()));
  // Nested this deep the reply overflowed the stack when its tree was freed.
  std::string deep;
  for (int i = 0; i < 150000; ++i)
    deep += "<a>";
  EXPECT_FALSE(reply.Load(deep));
  EXPECT_EQ(nullptr, reply.GetRoot());
}

// A null node has several causes, and only some show a message: a good reply without children is
// silent, a root other than a lower-case "rsp" is reported, and so is a failure that carries an
// err element. The "unreachable" code stays silent here because CallMethod has already reported
// it, as TransfersStayVerifiedAndNeverHang shows.
TEST_F(RTMAPITest, CheckMethodResultGivesTheFirstChildOfAGoodReplyOnly)
{
  struct Row
  {
    const char* name;
    unsigned int code;
    const wchar_t* reply;
    const wchar_t* child;   // null: no node
    const wchar_t* report;  // null: nothing shown
  };
  const Row rows[] = {
      {"good reply", 0, L"<rsp stat=\"ok\"><lists/><other/></rsp>", L"lists", nullptr},
      {"good but empty", 0, L"<rsp stat=\"ok\"></rsp>", nullptr, nullptr},
      {"failure, capital ERR", 0, L"<rsp stat=\"fail\"><ERR code=\"98\" msg=\"Bad token\"/></rsp>", nullptr,
       L"Call \"m\" failed:\nBad token"},
      {"failure without err", 0, L"<rsp stat=\"fail\"/>", nullptr, nullptr},
      {"another root", 0, L"<html><body/></html>", nullptr, L"Unknown response for call \"m\"."},
      {"root in another case", 0, L"<RSP stat=\"ok\"><a/></RSP>", nullptr, L"Unknown response for call \"m\"."},
      {"no XML", 0, L"Bad gateway", nullptr, nullptr},
      {"entity declared", 0, L"<!DOCTYPE rsp [<!ENTITY x \"y\">]><rsp stat=\"ok\"><a>&x;</a></rsp>", nullptr, nullptr},
      {"unavailable page", 7, L"", nullptr, L"Call to method \"m\" failed."},
      {"unreachable", CThreadHelper::SYNC_UNREACHABLE, L"", nullptr, nullptr},
  };
  auto api = MakeClient();
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Messages pile up in the host, so they are cleared for each row to let the count below speak
    // for that row alone.
    m_Host.Clear();
    // One client serves all rows, so "good but empty" right after "good reply" also shows that no
    // node of the earlier reply is given out again.
    wxXmlNode* node = api->CheckMethodResult(row.code, L"m", row.reply);
    if (row.child)
    {
      ASSERT_NE(nullptr, node);
      EXPECT_EQ(row.child, node->GetName());
    }
    else
      EXPECT_EQ(nullptr, node);
    const std::vector<PostedRequest> shown = Messages();
    if (row.report)
    {
      ASSERT_EQ(1u, shown.size());
      EXPECT_TRUE(shown[0].text.Contains(L"Remember The Milk Error (Work)!\n")) << shown[0].text;
      EXPECT_TRUE(shown[0].text.Contains(row.report)) << shown[0].text;
      EXPECT_EQ(0x104, shown[0].extra);
    }
    else
      EXPECT_TRUE(shown.empty());
  }
}

TEST_F(RTMAPITest, SuppressedErrorsGoToTheLogInstead)
{
  m_Settings.m_SuppressErrors = true;
  auto api = MakeClient();
  // The second argument appears in brackets in the log line and the third after them, as "(7)
  // 503".
  api->ShowError(L"Something broke", 7, 503);
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(testing_seams::LogContains(L"Something broke"));
  EXPECT_TRUE(testing_seams::LogContains(L"Server returned result: (7) 503"));
}

// The service is started although nothing may be sent, so that a request made by mistake would be
// received and counted.
TEST_F(RTMAPITest, AnEmptyTokenSendsNothing)
{
  ASSERT_TRUE(StartService());
  auto api = MakeClient();
  wxString reply = L"untouched";
  // The result is 0 although there was no call. A caller can't take 0 as proof of a reply and has
  // to check the reply as well.
  EXPECT_EQ(0u, api->CallMethod(ListCall(wxString()), reply));
  EXPECT_EQ(L"untouched", reply);
  EXPECT_EQ(0, Count(""));
  EXPECT_TRUE(testing_seams::LogContains(L"The auth_token is missing for the method."));
}

TEST_F(RTMAPITest, ListLookupFindsTheNameInAnyCaseAndNamesTheOthersWhenMissing)
{
  ASSERT_TRUE(StartService());
  auto api = MakeClient();
  const wxString token = wxString::FromUTF8(ServiceToken().c_str());
  wxString id = L"kept";
  EXPECT_EQ(0u, api->ReadListId(token, L"wORK", id));
  EXPECT_EQ(L"101", id);
  EXPECT_TRUE(Messages().empty());

  id = L"kept";
  // On failure the id variable keeps its old content, which the marker "kept" makes visible. The
  // message names the lists in the order the service gave them.
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, api->ReadListId(token, L"Holidays", id));
  EXPECT_EQ(L"kept", id);
  std::vector<PostedRequest> shown = Messages();
  ASSERT_EQ(1u, shown.size());
  EXPECT_EQ(0x804, shown[0].extra);
  EXPECT_TRUE(shown[0].text.StartsWith(L"Unable to find the Remember The Milk task list!\n"
                                       L"The list \"Holidays\" could not be found. Available lists are:\n\n"
                                       L"Inbox\nWork\nSent\n\nPlease write"))
      << shown[0].text;

  // An account without lists, or a refused token: no success, nothing to pick.
  m_Host.Clear();
  m_Service->Control("lists", "");
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, api->ReadListId(token, L"Work", id));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, api->ReadListId(L"not-the-token", L"Work", id));
  EXPECT_EQ(L"kept", id);
}

TEST_F(RTMAPITest, RepliesThatAreNoServiceRepliesFailWithoutACrash)
{
  ASSERT_TRUE(StartService());
  const wxString token = wxString::FromUTF8(ServiceToken().c_str());
  struct Row
  {
    const char* name;
    const char* field;
    const char* value;
    unsigned int code;
    const wchar_t* report;
  };
  const Row rows[] = {
      {"page without rsp", "nonrsp", "2", 0, L"Unknown response for call \"rtm.lists.getList\"."},
      {"temporarily unavailable", "unavailable", "1", 7, L"The service is temporarily unavailable."},
      {"entity in the reply", "doctype", "1", 0, nullptr},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Service->Control(row.field, row.value);
    m_Host.Clear();
    auto api = MakeClient();
    wxString reply;
    const unsigned int code = api->CallMethod(ListCall(token), reply);
    EXPECT_EQ(row.code, code);
    EXPECT_EQ(nullptr, api->CheckMethodResult(code, L"rtm.lists.getList", reply));
    wxString id = L"kept";
    // ReadListId makes a call of its own, so the bad answer is met a second time, now through the
    // whole lookup.
    EXPECT_NE(0u, api->ReadListId(token, L"Work", id));
    EXPECT_EQ(L"kept", id);
    // A null report means that the messages are not checked for this row, not that there must be
    // none.
    if (row.report)
    {
      const std::vector<PostedRequest> shown = Messages();
      // Both calls may have shown a message, so the number is left open and only the first text is
      // compared.
      ASSERT_FALSE(shown.empty());
      EXPECT_TRUE(shown[0].text.Contains(row.report)) << shown[0].text;
    }
    // Switched off again, or the next row would meet two faults at once.
    m_Service->Control(row.field, "0");
  }
  {
    SCOPED_TRACE("reply larger than the cap");
    const size_t saved = CRTMAPI::c_MaxReplyBytes;
    // 64 bytes is less than the list reply needs. The limit is shared by all clients and is put
    // back straight after the call. The code is not compared; what counts is that a cut-off reply
    // never yields a node.
    CRTMAPI::c_MaxReplyBytes = 64;
    auto api = MakeClient();
    wxString reply;
    const unsigned int code = api->CallMethod(ListCall(token), reply);
    CRTMAPI::c_MaxReplyBytes = saved;
    EXPECT_EQ(nullptr, api->CheckMethodResult(code, L"rtm.lists.getList", reply));
  }
}

// The order of the blocks matters: the certificate variable is restored before the second block
// needs a working connection, and the service is stopped only in the last.
TEST_F(RTMAPITest, TransfersStayVerifiedAndNeverHang)
{
  ASSERT_TRUE(StartService());
  const wxString token = wxString::FromUTF8(ServiceToken().c_str());
  {
    // The stand-in's certificate is trusted only through the added CA file.
    unsetenv(CThreadHelper::c_CaFileVariable);
    auto api = MakeClient();
    wxString reply;
    // A transfer that fails after the server was reached still returns 0. The failure shows in the
    // message and in the unusable reply, not in the code.
    EXPECT_EQ(0u, api->CallMethod(ListCall(token), reply));
    EXPECT_EQ(0, Count(""));
    const std::vector<PostedRequest> shown = Messages();
    ASSERT_EQ(1u, shown.size());
    // 60 is libcurl's code for a peer certificate that could not be verified. The zero count above
    // shows that the request was not sent before that check.
    EXPECT_TRUE(shown[0].text.Contains(L"Server returned result: (60)")) << shown[0].text;
    setenv(CThreadHelper::c_CaFileVariable, m_Certificates->CaFile().c_str(), 1);
  }
  {
    // A reply that stops flowing ends by the low-speed limit, not never.
    m_Service->Control("stall", "1");
    CThreadHelper::c_Timing.m_LowSpeedSeconds = 1;
    m_Host.Clear();
    auto api = MakeClient();
    wxString reply;
    EXPECT_EQ(0u, api->CallMethod(ListCall(token), reply));
    // 28 is libcurl's "timed out"; without the limit the stand-in would hang
    // up after its own stall and the transfer would end otherwise.
    const std::vector<PostedRequest> shown = Messages();
    ASSERT_EQ(1u, shown.size());
    EXPECT_TRUE(shown[0].text.Contains(L"Server returned result: (28) ")) << shown[0].text;
    m_Service->Control("stall", "0");
  }
  {
    // Nothing listens: unreachable, reported once.
    m_Service->Stop();
    m_Host.Clear();
    auto api = MakeClient();
    wxString reply;
    // With no connection at all the code is SYNC_UNREACHABLE, unlike the two failures above, which
    // return 0.
    EXPECT_EQ(CThreadHelper::SYNC_UNREACHABLE, api->CallMethod(ListCall(token), reply));
    EXPECT_EQ(1u, Messages().size());
  }
}

TEST_F(RTMAPITest, RedirectsStayOnHttps)
{
  ASSERT_TRUE(StartService());
  // The same stand-in over plain HTTP: a followed redirect would reach it.
  CLoopbackServer plain({access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3", PLUMETRA_RTM_SERVER},
                        0, "http", SIGTERM);
  // Without a running plain server the empty request list below would prove nothing.
  ASSERT_TRUE(plain.Running());
  m_Service->Control("redirect", plain.Url(""));
  auto api = MakeClient();
  wxString reply;
  EXPECT_EQ(0u, api->CallMethod(ListCall(wxString::FromUTF8(ServiceToken().c_str())), reply));
  // The secure service got the call once, so the client neither follows the redirect nor repeats
  // the call.
  EXPECT_EQ(1, Count("rtm.lists.getList"));
  EXPECT_TRUE(plain.Requests().empty());
  EXPECT_EQ(1u, Messages().size());
}

TEST_F(RTMAPITest, AProxyThatCannotBeReachedIsBypassedOnceWhenAllowed)
{
  ASSERT_TRUE(StartService());
  m_Settings.m_Proxy.m_Server = L"127.0.0.1:9";  // nothing listens
  const wxString token = wxString::FromUTF8(ServiceToken().c_str());
  {
    auto api = MakeClient();
    wxString reply;
    // Without permission to go around the proxy, the failed connection is final and reported once.
    EXPECT_EQ(CThreadHelper::SYNC_UNREACHABLE, api->CallMethod(ListCall(token), reply));
    EXPECT_FALSE(api->IsProxyBypassed());
    EXPECT_EQ(1u, Messages().size());
  }
  m_Host.Clear();
  m_Settings.m_Proxy.m_RetryWithoutProxy = true;
  // A new client, because the bypass is remembered per client, and this one has to meet the dead
  // proxy itself.
  auto api = MakeClient();
  wxString reply;
  EXPECT_EQ(0u, api->CallMethod(ListCall(token), reply));
  EXPECT_TRUE(api->IsProxyBypassed());  // and stays so for the client's later calls
  // One call over both halves of the test: the first client never got past the proxy. The
  // successful bypass shows no message either.
  EXPECT_EQ(1, Count("rtm.lists.getList"));
  EXPECT_TRUE(Messages().empty());
}

// The time of the last call is shared by all clients, so the second client has to wait for the
// first one's call. Alternating between the two would reveal an interval kept per client.
TEST_F(RTMAPITest, CallsOfAllClientsKeepTheIntervalFromTheEndOfTheLastCall)
{
  ASSERT_TRUE(StartService());
  CRTMAPI::c_CallIntervalMs = 1000;
  CLog::c_Mask |= 16;
  const wxString token = wxString::FromUTF8(ServiceToken().c_str());
  auto first = MakeClient();
  auto second = MakeClient();
  wxString reply;
  first->CallMethod(ListCall(token), reply);
  second->CallMethod(ListCall(token), reply);
  first->CallMethod(ListCall(token), reply);
  const std::vector<std::string> calls = Calls("rtm.lists.getList");
  ASSERT_EQ(3u, calls.size());
  // Each recorded call begins with its arrival time in milliseconds, which stol reads up to the
  // first character that is no digit. Waiting from the end of a call makes the gap between two
  // arrivals at least the full interval.
  for (size_t i = 1; i < calls.size(); ++i)
    EXPECT_GE(std::stol(calls[i]) - std::stol(calls[i - 1]), 1000) << calls[i - 1] << "\n" << calls[i];
  EXPECT_TRUE(testing_seams::LogContains(L"millisecs before the next method call."));
}
