// The task service's desktop sign-in against the stand-in: the stored token
// and frob, the two boxes and the browser, and what reaches the log.
#include <gtest/gtest.h>
#include <wx/sstream.h>

#include "TasksTestSupport.h"
#include "common/TestSeams.h"
#include "handlers/HostFunctions.h"
#include "tasks/RTMAPI.h"
#include "tasks/RTMHandler.h"
#include "util/Log.h"

namespace
{
// SignIn runs one whole authentication; the tests prepare the file and the service beforehand and
// judge the outcome by the stored keys, the service's call list, the boxes and the log.
class RTMSignInTest : public TasksTest
{
protected:
  // Builds a new handler on each call, so whatever is in the file at that moment decides the path
  // taken. The settings are a copy, which limits suppressErrors to this one run. True means the
  // exchange was carried out, not that a token came back.
  bool SignIn(bool suppressErrors = false)
  {
    auto handler = MakeHandler(L"Work");
    RTMSettings settings = handler->m_KindSettings;
    settings.m_SuppressErrors = suppressErrors;
    CRTMAPI api(handler.get(), &settings, false);
    return api.CheckAuthentication();
  }
  void StoreToken(const std::string& token) { CRTMAPI::WriteAuthKey(&m_File, c_RTMKind, L"AuthToken", wxString::FromUTF8(token.c_str())); }
  void StoreFrob(const std::string& frob) { CRTMAPI::WriteAuthKey(&m_File, c_RTMKind, L"AuthFrob", wxString::FromUTF8(frob.c_str())); }
  // Returns the value exactly as it stands in the file, with its "os:" or "rs:" prefix, where
  // StoredKey gives the readable key.
  wxString Raw(const wchar_t* key)
  {
    wxString value;
    m_File.Read(wxString(L"/") + c_RTMKind + L"/" + key, &value);
    return value;
  }
  // Takes the second word of each call entry. In "5000 rtm.auth.getFrob sig=ok" the first space
  // puts from at 5 and the next is at 21, so 16 characters are copied. If there is no second
  // space, substr stops at the end of the entry.
  std::vector<std::string> CalledMethods()
  {
    std::vector<std::string> methods;
    for (const std::string& call : Calls())
    {
      const size_t from = call.find(' ') + 1;
      methods.push_back(call.substr(from, call.find(' ', from) - from));
    }
    return methods;
  }
};

}  // namespace

using Methods = std::vector<std::string>;

TEST_F(RTMSignInTest, ANewSignInOpensTheSignedPageBetweenTwoBoxesAndStoresTheToken)
{
  ASSERT_TRUE(StartService());
  wxString pendingFrob;
  // The frob is in the file only while the sign-in is pending and is emptied once it is done, so
  // it has to be captured while the second box is open.
  m_WhileContinueBoxIsShown = [&] {
    pendingFrob = Raw(L"AuthFrob");
    EXPECT_EQ(wxString::FromUTF8(LastFrob().c_str()), StoredKey(L"AuthFrob"));
  };
  AnswerSignIn();
  EXPECT_TRUE(SignIn());
  // A sign-in cut short resumes from the stored frob, which is kept like the token.
  EXPECT_TRUE(pendingFrob.StartsWith(L"os:") || pendingFrob.StartsWith(L"rs:")) << pendingFrob;
  // No token was stored, so there is nothing to check and checkToken is not called.
  EXPECT_EQ((Methods{"rtm.auth.getFrob", "rtm.auth.getToken"}), CalledMethods());
  for (const std::string& call : Calls()) EXPECT_NE(std::string::npos, call.find("sig=ok")) << call;
  const std::vector<PresentedMessage>& boxes = testing_seams::ShownMessages();
  ASSERT_EQ(2u, boxes.size());
  EXPECT_EQ(L"Please log in to Remember The Milk.", boxes[0].headline);
  EXPECT_EQ(L"Continue after authorization.", boxes[1].headline);
  EXPECT_EQ(PresentedMessage::ICON_INFORMATION, boxes[1].icon);
  ASSERT_EQ(1u, testing_seams::Launches().size());
  EXPECT_NE(std::string::npos, m_Service->Requests().back().find("sig=ok"));  // the page accepted the signature

  EXPECT_EQ(wxString::FromUTF8(ServiceToken().c_str()), StoredKey(L"AuthToken"));
  // The used frob is cleared; the next sign-in must not try to resume from it.
  EXPECT_EQ(L"", StoredKey(L"AuthFrob"));
  // Only the credential store's form stands in the file.
  EXPECT_TRUE(Raw(L"AuthToken").StartsWith(L"os:") || Raw(L"AuthToken").StartsWith(L"rs:")) << Raw(L"AuthToken");
  EXPECT_FALSE(Raw(L"AuthToken").Contains(wxString::FromUTF8(ServiceToken().c_str())));
}

TEST_F(RTMSignInTest, StoredStateDecidesTheCalls)
{
  // The first five fields set up the stored state and the service; the last three are what SignIn
  // must then do. With nonService at 1 only the first call gets the foreign page, so checkToken
  // fails while the getFrob after it is answered normally.
  struct Row
  {
    const char* name;
    bool token;        // a valid token stored
    bool frob;         // a frob stored
    bool authorised;   // that frob was authorised in the browser
    bool reject;       // the service refuses tokens
    int nonService;    // REST calls answered by a page that is no reply
    bool boxes;        // a new sign-in runs
    Methods methods;
    bool tokenAfter;
  };
  // A good token wins over a leftover frob. A frob that was already authorised is exchanged at
  // once, without boxes. A refused token and an unreadable check both lead to a complete new
  // sign-in.
  const Row rows[] = {
      {"valid token", true, false, false, false, 0, false, {"rtm.auth.checkToken"}, true},
      {"valid token, leftover frob", true, true, false, false, 0, false, {"rtm.auth.checkToken"}, true},
      {"refused token", true, false, false, true, 0, true,
       {"rtm.auth.checkToken", "rtm.auth.getFrob", "rtm.auth.getToken"}, true},
      {"authorised frob, no token", false, true, true, false, 0, false, {"rtm.auth.getToken"}, true},
      {"check answered by a portal page", true, false, false, false, 1, true,
       {"rtm.auth.checkToken", "rtm.auth.getFrob", "rtm.auth.getToken"}, true},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(StartService());
    testing_seams::Reset();
    m_File.DeleteAll();
    std::string frob;
    if (row.frob)
    {
      // A frob the service issued; authorised as the browser would.
      CRTMAPI api(nullptr, nullptr, false);
      frob = "a7f3e2frob-none";
      wxString reply;
      CStringMap params;
      params[L"api_key"] = CRTMAPI::c_ApiKey;
      params[L"method"] = L"rtm.auth.getFrob";
      ASSERT_EQ(0u, api.CallMethod(params, reply));
      frob = std::string(CRTMAPI::ExtractFromResponse(reply, L"frob").utf8_str());
      if (row.authorised)
      {
        // Get takes the address without the server part, so the length of Url("") is cut off the
        // front. If that is 22 characters, the path starts at index 22.
        const std::string url(CRTMAPI::AuthorisationUrl(wxString::FromUTF8(frob.c_str())).utf8_str());
        m_Service->Get(url.substr(m_Service->Url("").size()));
      }
      StoreFrob(frob);
    }
    if (row.token)
      StoreToken(ServiceToken());
    // Set only after the frob has been prepared; otherwise the preparing getFrob call could use up
    // the one foreign page meant for SignIn.
    m_Service->Control("reject", row.reject ? "1" : "0");
    m_Service->Control("nonrsp", std::to_string(row.nonService));
    // Preparing a frob already makes a call. In the authorised frob row this list has one entry,
    // getFrob, which is erased below so that only getToken is left to compare.
    const std::vector<std::string> before = Calls();
    if (row.boxes)
      AnswerSignIn();
    EXPECT_TRUE(SignIn());
    Methods methods = CalledMethods();
    methods.erase(methods.begin(), methods.begin() + before.size());
    EXPECT_EQ(row.methods, methods);
    EXPECT_EQ(row.boxes ? 2u : 0u, testing_seams::ShownMessages().size());
    EXPECT_EQ(row.tokenAfter, !StoredKey(L"AuthToken").empty());
    if (row.token && row.frob && !row.boxes)
    {
      EXPECT_EQ(wxString::FromUTF8(frob.c_str()), StoredKey(L"AuthFrob"));  // a good check leaves the frob alone
    }
    // Ends this row's service before the next row starts its own.
    m_Service.reset();
  }
}

TEST_F(RTMSignInTest, FailuresLeaveTheStoredStateAndSayWhy)
{
  ASSERT_TRUE(StartService());
  {
    SCOPED_TRACE("the user did not authorise");
    AnswerSignIn(false);
    EXPECT_TRUE(SignIn());  // the exchange ran; it brought no token
    EXPECT_EQ(L"", StoredKey(L"AuthToken"));
    // The frob goes even though no token came, so the next attempt starts with a new one instead
    // of repeating a failed exchange.
    EXPECT_EQ(L"", StoredKey(L"AuthFrob"));
  }
  {
    SCOPED_TRACE("a frob reply without a frob, errors suppressed");
    testing_seams::Reset();
    m_Host.Clear();
    // Stays in force until it is set back to 0 below, so both sign-ins here get a reply with no
    // frob in it.
    m_Service->Control("doctype", "1");
    // False this time: without a frob the exchange can't even begin, unlike in the case above.
    EXPECT_FALSE(SignIn(true));
    EXPECT_TRUE(Of(CHostServices::REQUEST_SHOW_MESSAGE).empty());
    EXPECT_TRUE(testing_seams::ShownMessages().empty());
    EXPECT_FALSE(SignIn(false));
    bool parseReported = false;
    // Other messages may be posted as well, so one with the parse error is enough.
    for (const PostedRequest& shown : Of(CHostServices::REQUEST_SHOW_MESSAGE))
      parseReported |= shown.text.Contains(L"Unable to parse the output.");
    EXPECT_TRUE(parseReported);
    m_Service->Control("doctype", "0");
  }
  {
    SCOPED_TRACE("service unreachable");
    StoreToken("kept-token");
    m_Service->Stop();
    m_Host.Clear();
    // No answer is not a refusal. The token can't be judged, so it stays stored, the calendar is
    // shown as offline with status 1, and no new sign-in is started.
    EXPECT_FALSE(SignIn());
    const std::vector<PostedRequest> status = Of(CHostServices::REQUEST_CALENDAR_STATUS);
    ASSERT_EQ(1u, status.size());
    EXPECT_EQ(1, status[0].number);
    EXPECT_EQ(L"Work", status[0].text);
    EXPECT_EQ(L"kept-token", StoredKey(L"AuthToken"));
  }
}

TEST_F(RTMSignInTest, NoTokenFrobOrSignatureReachesTheLog)
{
  ASSERT_TRUE(StartService());
  CLog::c_Mask |= 4 | 8 | 16;  // with the transfer traced and the replies logged
  AnswerSignIn();
  ASSERT_TRUE(SignIn());
  // From here the stored token is refused, which forces the next SignIn through the full exchange
  // again with the replies being logged.
  m_Service->Control("reject", "1");
  AnswerSignIn();
  ASSERT_TRUE(SignIn());  // checkToken refused, then a second full sign-in
  const std::string token = ServiceToken();
  const std::string frob = LastFrob();
  // Every string contains the empty one, so an empty frob would make the search below fail on each
  // line.
  ASSERT_FALSE(frob.empty());
  wxArrayString scanned = testing_seams::LogLines();
  // These three lines prove that the log really holds the requests, the trace and the replies.
  // With an empty log the search below would pass without having tested anything.
  ASSERT_TRUE(testing_seams::LogContains(L"Url: "));
  EXPECT_TRUE(testing_seams::LogContains(L"CURLINFO_HEADER_OUT"));  // the trace is there
  EXPECT_TRUE(testing_seams::LogContains(L"<rsp stat="));           // and the replies
  wxStringOutputStream settings;
  m_File.Save(settings);
  // The saved settings are searched along with the log, as one more entry.
  scanned.Add(settings.GetString());
  std::vector<wxString> secrets = {wxString::FromUTF8(token.c_str()), wxString::FromUTF8(frob.c_str()),
                                   CRTMAPI::c_SharedSecret};
  // Every signature the stand-in saw.
  for (const std::string& line : m_Service->Requests())
  {
    // The 8 skips "api_sig=" itself and the next 32 characters are the signature: found at 40, it
    // runs from 48 to 79. Requests without one are passed over.
    const size_t at = line.find("api_sig=");
    if (at != std::string::npos)
      secrets.push_back(wxString::FromUTF8(line.substr(at + 8, 32).c_str()));
  }
  for (const wxString& secret : secrets)
    for (const wxString& line : scanned) EXPECT_FALSE(line.Contains(secret)) << secret << " in " << line;
}
