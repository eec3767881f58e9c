// The Outlook.com worker against the Live stand-in: sign-in and tokens, the
// calendar list and its look-up, replies and their failures.
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/sstream.h>

#include "LiveTestSupport.h"
#include "common/TestSeams.h"
#include "handlers/ThreadHelper.h"
#include "live/MicrosoftLiveHandler.h"
#include "live/MicrosoftLiveThread.h"
#include "util/Log.h"

namespace
{
class MicrosoftLiveThreadTest : public LiveTest
{
protected:
  // A worker that is not started, signed in by the code the stand-in issues.
  std::unique_ptr<CMicrosoftLiveThread> MakeWorker(CMicrosoftLiveHandler& handler)
  {
    // The code must be in the handler's settings before DuplicateSettings runs, since the
    // duplicate is what the worker is given to sign in with.
    handler.m_KindSettings.m_AuthCode = wxString::FromUTF8(c_LiveServiceCode);
    return std::make_unique<CMicrosoftLiveThread>(&handler, handler.DuplicateSettings());
  }
  // Counts the posted item results, whatever their outcome. Signing in and looking up the calendar
  // write no item, so the tests expect 0 even where the sign-in fails.
  size_t Failures() { return m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN).size(); }
};
}  // namespace

TEST_F(MicrosoftLiveThreadTest, CodeExchangeStoresTheRefreshTokenAndResolvesTheCalendar)
{
  ASSERT_TRUE(StartService());
  auto handler = MakeHandler();
  auto worker = MakeWorker(*handler);

  // The code holds "+", "/", "=" and "!": it is accepted only when percent-encoded.
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  // Count matches on a part of the logged request: this longer text pins the grant type, while the
  // bare path further down counts every token request of the test.
  EXPECT_EQ(1, Count("POST /oauth20_token.srf 0 authorization_code"));
  const std::string body = m_Service->Get("/control/body");
  // Position 0 means that the body begins with the client's fields; the check after it only asks
  // that the code and the redirect address occur somewhere.
  EXPECT_EQ(0u, body.find("client_id=7D5B9C2A6F18E4B7&client_secret=")) << body;
  EXPECT_NE(std::string::npos, body.find("&code=M1a%2Bb%2Fc%3Dd%21e&redirect_uri=https%3A%2F%2F127.0.0.1")) << body;
  // The configured name is compared in any case.
  EXPECT_EQ(L"calendar.1%23main", worker->GetCalendar().m_Id);
  EXPECT_EQ(L"Calendar", worker->GetCalendar().m_Name);
  EXPECT_FALSE(worker->GetCalendar().m_ReadOnly);
  EXPECT_EQ(1, Count("GET /v5.0/me/calendars?pretty=false 1"));

  // The refresh token goes to the settings in its stored form only.
  const std::vector<wxString> writes = Writes();
  // A queued write reads as path, key and value with semicolons between them. Just one is
  // expected, and the start of the token in clear text must not show up in it.
  ASSERT_EQ(1u, writes.size());
  EXPECT_TRUE(writes[0].StartsWith(L"Microsoft Live Auth/anna@mail.test;RefreshToken;")) << writes[0];
  EXPECT_FALSE(writes[0].Contains(L"MCr")) << writes[0];
  EXPECT_EQ(0u, Failures());

  // The access token is kept from batch to batch.
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  EXPECT_EQ(1, Count("POST /oauth20_token.srf"));
  // Each Initialize fetches the calendar list anew, so this count rises to 2 while the token count
  // stays at 1.
  EXPECT_EQ(2, Count("GET /v5.0/me/calendars"));
}

TEST_F(MicrosoftLiveThreadTest, ARestartedCalendarSignsInSilentlyWithTheStoredRefreshToken)
{
  ASSERT_TRUE(StartService());
  m_Host.m_Code = wxString::FromUTF8(c_LiveServiceCode);
  {
    // The scope ends the first handler and worker before the second pair is built, so the refresh
    // token can reach the second pair only through the settings.
    auto handler = MakeHandler();
    handler->RunPreSettingsAction(false);  // no code yet: the sign-in window
    ASSERT_EQ(1u, m_Host.m_SignIns.size());
    CMicrosoftLiveThread worker(handler.get(), handler->DuplicateSettings());
    ASSERT_EQ(CThreadHelper::SYNC_DONE, worker.Initialize(nullptr));
  }
  // Without this step the new handler would find no refresh token, and the assertion below would
  // stop the test.
  ApplyWrites();
  auto handler = MakeHandler();
  ASSERT_FALSE(handler->m_KindSettings.m_RefreshToken.empty());
  handler->RunPreSettingsAction(false);
  CMicrosoftLiveThread worker(handler.get(), handler->DuplicateSettings());
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker.Initialize(nullptr));
  EXPECT_EQ(1, Count("POST /oauth20_token.srf 0 refresh_token"));
  const std::string body = m_Service->Get("/control/body");
  // The old code still rides along.
  EXPECT_NE(std::string::npos, body.find("&code=M1a%2Bb%2Fc%3Dd%21e&refresh_token=MCr%21x%2Ay%2Bz%3D")) << body;
  // A refresh request carries no redirect address, unlike the code exchange, whose body must have
  // one.
  EXPECT_EQ(std::string::npos, body.find("redirect_uri")) << body;
  // Still the one window of the first part: with the sign-in stored, the second
  // RunPreSettingsAction(false) opens none.
  EXPECT_EQ(1u, m_Host.m_SignIns.size());
}

TEST_F(MicrosoftLiveThreadTest, ARefusedAccessTokenBringsExactlyOneNewSignIn)
{
  ASSERT_TRUE(StartService());
  auto handler = MakeHandler();
  auto worker = MakeWorker(*handler);
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));

  // "1" refuses a single request. Initialize then fetches a new access token and repeats the list
  // request, so the token requests go from 1 to 2 and the user is told nothing.
  m_Service->Control("unauthorized", "1");
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  EXPECT_EQ(2, Count("POST /oauth20_token.srf"));
  EXPECT_TRUE(Messages().empty());

  // Refused again after the new sign-in: reported, and no third sign-in.
  m_Service->Control("unauthorized", "-1");
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->Initialize(nullptr));
  // The count runs over the whole test: the first sign-in, the renewal after the single refusal
  // and one more here, 1 + 1 + 1 = 3. A worker that kept renewing would go past it.
  EXPECT_EQ(3, Count("POST /oauth20_token.srf"));
  const std::vector<PostedRequest> messages = Messages();
  ASSERT_EQ(1u, messages.size());
  EXPECT_TRUE(messages[0].text.Contains(L"Outlook.com Error (Work)!\nUnable to download the calendars.\n"
                                        L"Server returned result: (0) 401"))
      << messages[0].text;
  // The service's own error text closes the message, on a line of its own after the status.
  EXPECT_TRUE(messages[0].text.EndsWith(L"\nThe provided access token has expired.")) << messages[0].text;
  EXPECT_EQ(0x104, messages[0].extra);
}

// A refused grant can never succeed again: both tokens go even when the box
// is suppressed, and a new sign-in from the options resumes the sync.
TEST_F(MicrosoftLiveThreadTest, ARefusedGrantClearsTheTokensAndANewSignInResumes)
{
  for (const bool suppress : {false, true})
  {
    SCOPED_TRACE(suppress ? "errors suppressed" : "errors shown");
    ASSERT_TRUE(StartService());
    m_File.Write(L"/Outlook.com/Work/SuppressErrors", suppress);
    // An old pair of tokens is stored and settled by ApplyWrites before the worker runs, so the
    // two writes counted later are the worker's own clearing.
    CMicrosoftLiveHandler::StoreToken(L"anna@mail.test", L"RefreshToken", L"MCr-old");
    CMicrosoftLiveHandler::StoreToken(L"anna@mail.test", L"AuthCode", L"M.old");
    ApplyWrites();
    m_Service->Control("revoke", "1");
    {
      auto handler = MakeHandler();
      CMicrosoftLiveThread worker(handler.get(), handler->DuplicateSettings());
      EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker.Initialize(nullptr));
      // The tokens leave the worker's own settings as well as the stored ones, so a later batch of
      // the same worker has nothing refused left to offer.
      EXPECT_EQ(L"", worker.GetSettings().m_AuthCode);
      EXPECT_EQ(L"", worker.GetSettings().m_RefreshToken);
      const std::vector<PostedRequest> messages = Messages();
      ASSERT_EQ(suppress ? 0u : 1u, messages.size());
      if (!suppress)
      {
        EXPECT_TRUE(messages[0].text.Contains(L"might have been revoked")) << messages[0].text;
      }
      // Signing in is no write of an item.
      EXPECT_EQ(0u, Failures());
    }
    const std::vector<wxString> writes = Writes();
    ASSERT_EQ(2u, writes.size());
    // Nothing follows the last semicolon: the token is cleared by writing an empty value.
    EXPECT_EQ(L"Microsoft Live Auth/anna@mail.test;AuthCode;", writes[0]);
    EXPECT_EQ(L"Microsoft Live Auth/anna@mail.test;RefreshToken;", writes[1]);
    ApplyWrites();

    // The options' Authenticate, then the handler built anew by the OK.
    m_Service->Control("revoke", "0");
    m_Host.m_Code = wxString::FromUTF8(c_LiveServiceCode);
    // This handler is a temporary and gone at the end of the statement. The new code outlives it
    // as a queued write, which has to be applied before the next handler is built.
    MakeHandler()->RunPreSettingsAction(true);
    ApplyWrites();
    auto handler = MakeHandler();
    CMicrosoftLiveThread worker(handler.get(), handler->DuplicateSettings());
    EXPECT_EQ(CThreadHelper::SYNC_DONE, worker.Initialize(nullptr));
    EXPECT_EQ(L"calendar.1%23main", worker.GetCalendar().m_Id);
    ApplyWrites();
    m_Service.reset();
  }
}

TEST_F(MicrosoftLiveThreadTest, TokenRepliesWithoutAUsableTokenFail)
{
  ASSERT_TRUE(StartService());
  // The result is what Authenticate must return, the line a text that the log must hold.
  struct Row
  {
    const char* reply;
    unsigned int result;
    const wchar_t* line;
  };
  const Row rows[] = {
      {R"({"token_type":"bearer","refresh_token":"MCr-new"})", CThreadHelper::SYNC_BAD_REPLY,
       L"The access token is missing from the reply."},
      {R"({"access_token":""})", CThreadHelper::SYNC_BAD_REPLY, L"The access token is missing from the reply."},
      {"<html>maintenance</html>", CThreadHelper::SYNC_BAD_REPLY, L"Failed to parse the reply."},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.reply);
    // Messages of the previous row are dropped, as the check below expects one message for each
    // row and not a growing total.
    m_Host.Clear();
    m_Service->Control("tokenreply", row.reply);
    auto handler = MakeHandler();
    auto worker = MakeWorker(*handler);
    // Calling Authenticate directly leaves out the calendar look-up, so the result and the message
    // can only stem from the token reply.
    EXPECT_EQ(row.result, worker->Authenticate());
    EXPECT_TRUE(testing_seams::LogContains(row.line));
    EXPECT_EQ(1u, Messages().size());
    EXPECT_EQ(0u, Failures());
  }
  // A reply without a refresh token leaves the stored one alone.
  m_Service->Control("tokenreply", "");
  // With "refresh" at 0 the reply brings an access token but no refresh token. That is still a
  // success, and no write may be queued: an empty one would wipe the stored token.
  m_Service->Control("refresh", "0");
  m_Host.Clear();
  auto handler = MakeHandler();
  handler->m_KindSettings.m_RefreshToken.clear();
  auto worker = MakeWorker(*handler);
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Authenticate());
  EXPECT_TRUE(Writes().empty());
}

TEST_F(MicrosoftLiveThreadTest, WizardListsTheCalendarsOnceWithTheirIds)
{
  ASSERT_TRUE(StartService());
  auto handler = MakeHandler(L"Dummy");
  m_Host.m_Code = wxString::FromUTF8(c_LiveServiceCode);
  handler->GetSettings(true);
  handler->RunPreSettingsAction(false);
  wxString error;
  // The second press must replace the choices and not add to them: 3 entries are expected
  // afterwards, not 6. Each run returns the indexes of the settings it changed, here just 1, the
  // row examined below.
  for (int press = 0; press < 2; ++press)
  {
    const wxArrayInt refreshed = handler->RunSettingsAction(error);
    EXPECT_EQ(L"", error);
    ASSERT_EQ(1u, refreshed.GetCount());
    EXPECT_EQ(1, refreshed[0]);
  }
  const CalendarHandlerSetting& row = handler->m_Settings[1];
  EXPECT_EQ(CalendarHandlerSetting::TYPE_LABELLED_CHOICE, row.m_Type);
  EXPECT_TRUE(row.m_ShowInWizard);
  // "#" written so that the id can stand in a request path; no id, no entry.
  ASSERT_EQ(3u, row.m_Choices.GetCount());
  // A choice is the label, a double bar and the id. A single bar belongs to the label, so
  // "A|B||calendar.2" comes apart as "A|B" and "calendar.2".
  EXPECT_EQ(L"Calendar||calendar.1%23main", row.m_Choices[0]);
  EXPECT_EQ(L"A|B||calendar.2", row.m_Choices[1]);
  EXPECT_EQ(L"Birthdays||calendar.3", row.m_Choices[2]);

  // The calendar with "|" in its name is stored as name and id.
  CalendarHandlerSetting** settings = handler->GetSettings(false);
  settings[1]->m_Type = CalendarHandlerSetting::TYPE_LABELLED_CHOICE;
  // Index 1 picks the second choice, the one with a bar in its label; SetSettings has to store
  // both halves, as the id alone tells apart calendars whose names change.
  settings[1]->m_IntValue = 1;
  handler->SetSettings(settings);
  EXPECT_EQ(L"A|B", handler->m_KindSettings.m_Calendar);
  EXPECT_EQ(L"calendar.2", handler->m_KindSettings.m_UID);

  // A 401 in the wizard is no reason to sign in again: it fails.
  m_Service->Control("unauthorized", "1");
  auto again = MakeHandler(L"Dummy");
  again->m_KindSettings.m_AuthCode = wxString::FromUTF8(c_LiveServiceCode);
  EXPECT_TRUE(again->RunSettingsAction(error).IsEmpty());
  EXPECT_EQ(L"Unable to read the calendars.", error);
  // Two presses and this handler's single sign-in make 3. A renewal after the 401, as Initialize
  // does it, would make 4.
  EXPECT_EQ(3, Count("POST /oauth20_token.srf"));  // one sign-in per press, one here

  // The last run left its text in here, so it is emptied before the next failure is checked.
  error.clear();
  m_Service->Control("revoke", "1");
  auto refused = MakeHandler(L"Dummy");
  EXPECT_TRUE(refused->RunSettingsAction(error).IsEmpty());
  EXPECT_TRUE(error.StartsWith(L"Unable to authenticate to Microsoft account.\nPlease verify")) << error;
}

TEST_F(MicrosoftLiveThreadTest, TheConfiguredCalendarIsLookedUpInTheAccountsList)
{
  ASSERT_TRUE(StartService());
  // The id decides first, then the name, and with no name the first calendar is taken. For
  // example, id "CALENDAR.2" with the name "Renamed" finds calendar.2, while id "nothing" without
  // a name ends at the first entry. A name that matches nothing chooses no calendar.
  struct Row
  {
    const char* name;
    const wchar_t* calendar;
    const wchar_t* uid;
    const wchar_t* found;    // the chosen id, empty when none
    bool readOnly;
    const wchar_t* message;  // a part of the message, empty when none
  };
  const Row rows[] = {
      {"id in another case, name ignored", L"Renamed", L"CALENDAR.2", L"calendar.2", true, L""},
      {"id with %23", L"", L"calendar.1%23main", L"calendar.1%23main", false, L""},
      {"no name: the first", L"", L"nothing", L"calendar.1%23main", false, L""},
      {"permissions other than exactly read", L"birthdays", L"", L"calendar.3", false, L""},
      {"unknown name", L"Holidays", L"", L"", false, L"Unable to find the chosen calendar (Holidays).\n\n"},
      {"an address as the name", L"https://cal.test/x", L"", L"", false, L"you have entered a URL"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Host.Clear();
    auto handler = MakeHandler();
    handler->m_KindSettings.m_Calendar = row.calendar;
    handler->m_KindSettings.m_UID = row.uid;
    handler->m_KindSettings.m_SuppressErrors = true;  // not for this message
    auto worker = MakeWorker(*handler);
    // A calendar that is not found does not fail the batch: Initialize still returns SYNC_DONE,
    // and the empty id tells that none was chosen.
    EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
    EXPECT_EQ(row.found, worker->GetCalendar().m_Id);
    EXPECT_EQ(row.readOnly, worker->GetCalendar().m_ReadOnly);
    const std::vector<PostedRequest> messages = Messages();
    // Looks at the first character: an empty text means that no message at all may be posted.
    if (*row.message)
    {
      ASSERT_EQ(1u, messages.size());
      EXPECT_TRUE(messages[0].text.Contains(row.message)) << messages[0].text;
      // The message closes with the names of the account's calendars, one to a line, so the user
      // can see what would have matched.
      EXPECT_TRUE(messages[0].text.EndsWith(L"\nCalendar\nA|B\nBirthdays\n")) << messages[0].text;
    }
    else
      EXPECT_TRUE(messages.empty());
  }
}

TEST_F(MicrosoftLiveThreadTest, ListRepliesThatHoldNoCalendarFailQuietly)
{
  ASSERT_TRUE(StartService());
  auto handler = MakeHandler();
  auto worker = MakeWorker(*handler);
  // Compressed under a lower-case header (as HTTP/2 sends it) is read all the same.
  m_Service->Control("gzip", "1");
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  EXPECT_EQ(L"calendar.1%23main", worker->GetCalendar().m_Id);

  // A reply that is no JSON and a well-formed but empty list both count as failures. Neither posts
  // a message; for the first the reason is in the log, checked after the loop.
  for (const auto& control : {std::make_pair("notjson", "1"), std::make_pair("calendars", "[]")})
  {
    SCOPED_TRACE(control.first);
    m_Host.Clear();
    m_Service->Control(control.first, control.second);
    CMicrosoftLiveArray calendars;
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->GetCalendars(calendars, true));
    EXPECT_TRUE(calendars.empty());
    EXPECT_TRUE(Messages().empty());
  }
  EXPECT_TRUE(testing_seams::LogContains(L"Failed to parse the JSON result."));
}

TEST_F(MicrosoftLiveThreadTest, NoCodeTokenOrSecretReachesTheLogTheSettingsRequestsOrTheFile)
{
  ASSERT_TRUE(StartService());
  CLog::c_Mask |= 8 | 16;  // with the transfer traced
  auto handler = MakeHandler();
  auto worker = MakeWorker(*handler);
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  // The refusal forces a second sign-in, so the scanned log covers the renewal as well as the
  // first exchange.
  m_Service->Control("unauthorized", "1");
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  // Records that wxLog still holds back are passed on first; otherwise a token in them would miss
  // the scan.
  wxLog::FlushActive();
  EXPECT_TRUE(testing_seams::LogContains(L"CURLINFO_HEADER_OUT"));  // the trace is there
  wxArrayString scanned = testing_seams::LogLines();
  for (const wxString& write : Writes()) scanned.Add(write);
  ApplyWrites();
  // The stored code is blanked while the handler gets it in clear text, so if WriteSettings wrote
  // it out as it is, the saved file below would show it.
  m_File.Write(L"/Microsoft Live Auth/anna@mail.test/AuthCode", L"");
  handler->m_KindSettings.m_AuthCode = wxString::FromUTF8(c_LiveServiceCode);
  handler->WriteSettings();
  wxStringOutputStream file;
  m_File.Save(file);
  scanned.Add(file.GetString());
  // Codes and tokens are searched for as they are and percent-encoded, "+" as "%2B" and "!" as
  // "%21", since request bodies carry the second form. Short pieces are used so that a partial
  // copy is found too.
  for (const wxString& secret :
       {wxString::FromUTF8(c_LiveServiceCode), wxString(L"M1a%2B"), wxString(L"MCr!x"), wxString(L"MCr%21x"),
        wxString(L"EwA-at-"), wxString(L"Wq7Lm2Zt-Hx9Kc4Vb8Nd3Rf6Yg5Jp1Sa")})
    for (const wxString& line : scanned) EXPECT_FALSE(line.Contains(secret)) << line;
}

TEST_F(MicrosoftLiveThreadTest, TransfersFailSafely)
{
  ASSERT_TRUE(StartService());
  auto handler = MakeHandler();
  {
    // The stand-in's certificate is trusted only through the added CA file.
    unsetenv(CThreadHelper::c_CaFileVariable);
    // The certificate check fails while the connection is being set up, before a request is sent,
    // hence the 0 token requests. The variable is set again for the worker built next.
    auto worker = MakeWorker(*handler);
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->Authenticate());
    EXPECT_EQ(0, Count("POST /oauth20_token.srf"));
    setenv(CThreadHelper::c_CaFileVariable, m_Certificates->CaFile().c_str(), 1);
  }
  // The blocks below share this signed-in worker, which is why switches and caps are put back
  // before the next block relies on a working service.
  auto worker = MakeWorker(*handler);
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->Authenticate());
  {
    // The bearer token is never sent in clear text, redirected or not: a
    // plain-HTTP stand-in as the target sees no request.
    CLoopbackServer plain(std::vector<std::string>{access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3"
                                                                                          : "python3",
                                                   PLUMETRA_LIVE_SERVER},
                          0, "http", SIGTERM);
    ASSERT_TRUE(plain.Running());
    m_Service->Control("redirect", plain.Url("/v5.0/me/calendars"));
    CMicrosoftLiveArray calendars;
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->GetCalendars(calendars, true));
    // One request reached the service, the one answered with the redirect, and the plain server
    // counts 0.
    EXPECT_EQ(1, Count("GET /v5.0/me/calendars"));
    EXPECT_EQ(0, plain.Count("GET"));
    m_Service->Control("redirect", "");
  }
  {
    // A reply past the caps is refused, not held or parsed.
    const size_t transferCap = CThreadHelper::c_MaxTransferBytes;
    // Both caps are static, so their values are kept here and put back. A cap of 64 bytes left
    // behind would also refuse the replies of later steps.
    const size_t jsonCap = CMicrosoftLiveThread::c_MaxJsonBytes;
    CMicrosoftLiveArray calendars;
    CThreadHelper::c_MaxTransferBytes = 64;
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->GetCalendars(calendars, true));
    CThreadHelper::c_MaxTransferBytes = transferCap;
    // The transfer cap is back by now, so the reply arrives whole and it is the JSON cap that
    // refuses it.
    CMicrosoftLiveThread::c_MaxJsonBytes = 64;
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->GetCalendars(calendars, true));
    CMicrosoftLiveThread::c_MaxJsonBytes = jsonCap;
    EXPECT_TRUE(calendars.empty());
    EXPECT_TRUE(testing_seams::LogContains(L"The reply is too large to be parsed"));
    // A refused reply does no lasting harm: with both caps restored, the same call on the same
    // worker succeeds.
    EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->GetCalendars(calendars, true));
  }
  {
    // A reply that stops flowing ends by the low-speed limit, not never.
    m_Service->Control("stall", "1");
    CThreadHelper::c_Timing.m_LowSpeedSeconds = 1;
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->GetCalendarUrl(true));
    // 28, "timed out": not ended by the stand-in hanging up after its stall.
    EXPECT_TRUE(testing_seams::LogContains(L"Result: (28) "));
    m_Service->Control("stall", "0");
  }
  {
    // Nothing listens: unreachable, retried by the loop, not reported.
    m_Service->Stop();
    m_Host.Clear();
    // A service that cannot be reached has a result of its own, distinct from the SYNC_FAILED of
    // the stalled transfer above.
    EXPECT_EQ(CThreadHelper::SYNC_UNREACHABLE, worker->GetCalendarUrl(true));
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(MicrosoftLiveThreadTest, ARunningWorkerSignsInAndResolvesInItsBatch)
{
  ASSERT_TRUE(StartService());
  auto handler = MakeHandler();
  handler->m_KindSettings.m_AuthCode = wxString::FromUTF8(c_LiveServiceCode);
  handler->Initialize(nullptr);
  ASSERT_NE(nullptr, handler->GetThread());
  handler->Read();
  // The list request comes from the worker's thread, so the test has to wait for it before it can
  // count.
  EXPECT_TRUE(WaitFor([this] { return Count("GET /v5.0/me/calendars") == 1; }));
  handler->SetEnabled(false);
  // The worker must be gone before the counts and the posted status are read.
  EXPECT_EQ(nullptr, handler->GetThread());
  EXPECT_EQ(1, Count("POST /oauth20_token.srf 0 authorization_code"));
  const std::vector<PostedRequest> status = m_Host.Of(CHostServices::REQUEST_CALENDAR_STATUS);
  ASSERT_FALSE(status.empty());
  // Only the last status posted is checked; earlier ones may differ.
  EXPECT_EQ(0, status.back().number);
}

// ---- Reply texts ----

TEST(MicrosoftLiveReplies, StripResultTakesTheMessageOfCompactErrors)
{
  struct Row
  {
    const wchar_t* reply;
    const wchar_t* suffix;
  };
  // The message is found only where the key, colon and quote stand together: the second row has a
  // space after the colon and yields nothing. Plain text is taken whole. A result starts with a
  // line break, ready to be appended, and is empty when there is nothing to add.
  const Row rows[] = {
      {LR"({"error":{"code":"x","message":"Not found."}})", L"\nNot found."},
      {LR"({"error":{"code":"x","message": "Not found."}})", L""},
      {L"Service down 100%", L"\nService down 100%"},
      {L"", L""},
      {LR"({"message")", L""},  // nothing past the key: no read beyond the text
  };
  for (const Row& row : rows) EXPECT_EQ(row.suffix, CMicrosoftLiveThread::StripResult(row.reply)) << row.reply;
}

TEST(MicrosoftLiveReplies, FormValuesArePercentEncoded)
{
  // Reserved characters become "%" and two hex digits, such as "+" to %2B and "&" to %26. In a
  // form body a bare "&" would end the field, and a bare "+" would be read as a space.
  EXPECT_EQ("M1a%2Bb%2Fc%3Dd%21e%26x", CMicrosoftLiveThread::FormValue(L"M1a+b/c=d!e&x"));
  // "-", ".", "_" and "~" stay as they are. Other text is encoded byte by byte in UTF-8, so one
  // accented letter gives two groups, %C3%A4, and a space gives %20.
  EXPECT_EQ("a-b._~%C3%A4%20", CMicrosoftLiveThread::FormValue(wxString::FromUTF8("a-b._~\xC3\xA4 ")));
}

TEST(MicrosoftLiveReplies, AnnouncedGzipIsRecognisedInAnyCase)
{
  const char plain[] = "{\"data\":[]}";
  struct Row
  {
    const char* headers;
    bool ok;
  };
  const Row rows[] = {
      {"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n", true},
      {"HTTP/1.1 200 OK\r\ncontent-encoding: gzip\r\n\r\n", false},
      {"HTTP/1.1 200 OK\r\nCONTENT-ENCODING: GZIP\r\n\r\n", false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.headers);
    wxMemoryBuffer body;
    // One less than the array's size leaves out the terminating zero: 12 - 1 = 11 bytes, the
    // length that must still be there after the call.
    body.AppendData(plain, sizeof(plain) - 1);
    wxMemoryBuffer headers;
    headers.AppendData(row.headers, strlen(row.headers));
    // Announced but not gzip: a failure, not garbage; the body stays whole.
    EXPECT_EQ(row.ok, CMicrosoftLiveThread::UncompressResult(body, headers));
    EXPECT_EQ(sizeof(plain) - 1, body.GetDataLen());
  }
}
