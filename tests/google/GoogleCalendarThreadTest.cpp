// The Google Calendar worker against the Google stand-in: sign-in and
// tokens, the calendar list and palette, replies and their failures.
#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/app.h>

#include "GoogleTestSupport.h"
#include "common/TestSeams.h"
#include "common/WriteNotices.h"
#include "google/GoogleCalendarHandler.h"
#include "google/GoogleCalendarThread.h"
#include "handlers/ThreadHelper.h"
#include "util/Log.h"

namespace
{
// Most tests call the worker's methods directly on the test's own thread, so results and requests
// can be checked without waiting; ARunningWorkerSignsInAndResolvesInItsBatch is the one that
// starts a real thread.
class GoogleCalendarThreadTest : public GoogleTest
{
protected:
  void SetUp() override
  {
    GoogleTest::SetUp();
    m_File.Write(L"/Google Calendar (v3)/Work/Email", L"anna@mail.test");
    // Written in small letters on purpose: the service lists the calendar as "Work", so finding it
    // needs a comparison that ignores case.
    m_File.Write(L"/Google Calendar (v3)/Work/Calendar", L"work");
  }

  std::unique_ptr<CGoogleCalendarHandler> MakeHandler()
  {
    auto handler = std::make_unique<CGoogleCalendarHandler>(&m_File, L"Work", c_GoogleCalendarKind);
    // Puts offline copies below the test's own folder, away from any real one.
    handler->m_KindSettings.m_OfflineFolder = wxFileName::DirName(m_Folder + L"/backups");
    return handler;
  }
  // A worker that is not started, signed in by the code the stand-in issues.
  std::unique_ptr<CGoogleCalendarThread> MakeWorker(CGoogleCalendarHandler& handler)
  {
    // The code has to be set before DuplicateSettings, since the worker signs in from its copy and
    // would not see a later change in the handler.
    handler.m_KindSettings.m_AuthCode = wxString::FromUTF8(c_ServiceCode);
    // The worker is given a bare pointer to the handler. The tests therefore declare the handler
    // first, so that it is destroyed after the worker.
    return std::make_unique<CGoogleCalendarThread>(&handler, handler.DuplicateSettings());
  }
  // Returns a fresh list at each call, filtered to message requests, so settings writes do not
  // disturb the counts.
  std::vector<PostedRequest> Messages() { return m_Host.Of(CHostServices::REQUEST_SHOW_MESSAGE); }
};
}  // namespace

TEST_F(GoogleCalendarThreadTest, CodeExchangeStoresTheRefreshTokenAndResolvesCalendarAndPalette)
{
  ASSERT_TRUE(StartService());
  m_File.Write(L"/Google Calendar (v3)/Work/ColorMap/Blue", L"Business");
  // The palette leads from a colour's name to Google's id for it: "#a4bdfc" is Blue with id 1,
  // "#5484ED" is Bold blue with id 9. The differing letter case of the two values must not matter.
  m_Service->Control("colors", R"({"event":{"1":{"background":"#a4bdfc"},"9":{"background":"#5484ED"}}})");
  auto handler = MakeHandler();
  auto worker = MakeWorker(*handler);

  // The code holds "/", "+" and "=": it is accepted only when percent-encoded.
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  EXPECT_EQ(1, Count("POST /o/oauth2/token 0 authorization_code"));
  EXPECT_EQ(L"work@group.test", worker->GetCalendar().m_Id);  // the name compared in any case
  EXPECT_EQ(L"Europe/Berlin", worker->GetCalendar().m_TimeZone);
  EXPECT_EQ(L"1", worker->GetSettings().m_Palette.at(L"Blue"));
  EXPECT_EQ(L"9", worker->GetSettings().m_Palette.at(L"Bold blue"));

  // The refresh token goes to the settings in its stored form only.
  const std::vector<wxString> writes = Writes();
  // One write, the refresh token. The authorisation code has been exchanged and is not stored
  // again.
  ASSERT_EQ(1u, writes.size());
  EXPECT_TRUE(writes[0].StartsWith(L"Google Calendar Auth/anna@mail.test;RefreshToken;")) << writes[0];
  // "1//rt-" starts the service's refresh tokens, so finding it would mean the token was posted in
  // plain form.
  EXPECT_FALSE(writes[0].Contains(L"1//rt-")) << writes[0];
  EXPECT_TRUE(m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN).empty());

  // The palette is known now: the next batch does not ask again.
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  EXPECT_EQ(1, Count("GET /calendar/v3/colors"));
  // Still one token request after two batches: the access token of the first is kept and used
  // again.
  EXPECT_EQ(1, Count("POST /o/oauth2/token"));
}

TEST_F(GoogleCalendarThreadTest, ARestartedCalendarSignsInSilentlyWithTheStoredRefreshToken)
{
  ASSERT_TRUE(StartService());
  {
    auto handler = MakeHandler();
    auto worker = MakeWorker(*handler);
    ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  }
  // The first worker only posted its refresh token to the host. This puts it into m_File, without
  // which the new handler would have nothing to sign in with.
  ApplyWrites();
  auto handler = MakeHandler();
  ASSERT_FALSE(handler->m_KindSettings.m_RefreshToken.empty());
  // Built directly, because MakeWorker would supply an authorisation code and hide whether the
  // refresh token alone is enough.
  CGoogleCalendarThread worker(handler.get(), handler->DuplicateSettings());
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker.Initialize(nullptr));
  EXPECT_EQ(1, Count("POST /o/oauth2/token 0 refresh_token"));
  const std::string body = m_Service->Get("/control/body");
  // The body of the last token request: a refresh names no code, and the slashes of the token
  // arrive as "%2F".
  EXPECT_EQ(std::string::npos, body.find("code=")) << body;
  EXPECT_NE(std::string::npos, body.find("refresh_token=1%2F%2Frt-")) << body;
  EXPECT_TRUE(m_Host.m_SignIns.empty());
}

TEST_F(GoogleCalendarThreadTest, ARefusedTokenBringsExactlyOneNewSignIn)
{
  ASSERT_TRUE(StartService());
  auto handler = MakeHandler();
  auto worker = MakeWorker(*handler);
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));

  // One refusal for the next request: the worker gets a new token and repeats the request, so the
  // batch succeeds with two token requests in all and the user hears nothing.
  m_Service->Control("unauthorized", "1");
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  EXPECT_EQ(2, Count("POST /o/oauth2/token"));
  EXPECT_TRUE(Messages().empty());

  // Refused again after the new sign-in: reported, and no third sign-in.
  m_Service->Control("unauthorized", "2");
  // Two refusals use up the single retry: the first brings token request number three, the second
  // hits the repeated request and ends the batch. Without that limit a lasting refusal would loop.
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->Initialize(nullptr));
  EXPECT_EQ(3, Count("POST /o/oauth2/token"));
  // The message is queued as an event for the main thread, which is this one, and has to be
  // delivered before it can be counted.
  wxAppConsole::GetInstance()->ProcessPendingEvents();
  ASSERT_EQ(1u, Messages().size());
  EXPECT_TRUE(Messages()[0].text.Contains(L"Unable to download the calendars.")) << Messages()[0].text;
  // The last line is the service's own reason, cut from its error reply.
  EXPECT_TRUE(Messages()[0].text.EndsWith(L"\nInvalid Credentials")) << Messages()[0].text;
}

TEST_F(GoogleCalendarThreadTest, ARevokedGrantGivesOneMessageAndClearsTheAccountsCodes)
{
  ASSERT_TRUE(StartService());
  m_Service->Control("revoke", "1");
  auto handler = MakeHandler();
  // The account has both a refresh token and, through MakeWorker, a code, so clearing can be
  // checked for each of them.
  handler->m_KindSettings.m_RefreshToken = L"1//old";
  auto worker = MakeWorker(*handler);
  EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->Initialize(nullptr));
  ASSERT_EQ(1u, Messages().size());
  EXPECT_TRUE(Messages()[0].text.Contains(L"might have been revoked")) << Messages()[0].text;
  // The worker's copy is cleared as well as the stored keys; otherwise the next batch would offer
  // the refused grant again and repeat the message.
  EXPECT_EQ(L"", worker->GetSettings().m_AuthCode);
  EXPECT_EQ(L"", worker->GetSettings().m_RefreshToken);
  const std::vector<wxString> writes = Writes();
  ASSERT_EQ(2u, writes.size());
  // An empty value after the last semicolon deletes the key.
  EXPECT_EQ(L"Google Calendar Auth/anna@mail.test;AuthCode;", writes[0]);
  EXPECT_EQ(L"Google Calendar Auth/anna@mail.test;RefreshToken;", writes[1]);
  // Signing in is no write of an item.
  EXPECT_TRUE(m_Host.Of(CHostServices::REQUEST_ITEM_WRITTEN).empty());
}

TEST_F(GoogleCalendarThreadTest, EveryWriteOfABatchThatCouldNotStartIsToldAsFailed)
{
  ASSERT_TRUE(StartService());
  // The edit property holds the calendar id and the event's address, joined by a bar. The address
  // is built at run time because it depends on where the service listens.
  const std::string text = "BEGIN:VEVENT\r\nUID:GOOGLE-EVENT-a1\r\nSUMMARY:A\r\nX-PLUMETRA-GOOGLE-EDIT:work@group.test|" +
                           m_Service->Url("/calendar/v3/calendars/work@group.test/events/a1") + "\r\nEND:VEVENT\r\n";
  IcalComponentPtr event(icalcomponent_new_from_string(text.c_str()));
  // The two cases fail at different steps: "revoke" at the token request, "unauthorized" at the
  // calendar list. The count of 100 outlasts the retry after a new sign-in, where a count of 1
  // would be recovered from.
  write_notices::ExpectEachWriteToldAsFailed(
      *m_Service, {{"the sign-in is refused", "revoke", "1"}, {"the calendar list is refused", "unauthorized", "100"}},
      [&]
      {
        // Handler and worker are made anew for each case, so tokens from one cannot help the next.
        auto handler = MakeHandler();
        auto worker = MakeWorker(*handler);
        return write_notices::AfterAFailedStart(*worker, event.get(), m_Host);
      });
}

TEST_F(GoogleCalendarThreadTest, WizardListsTheVisibleCalendars)
{
  ASSERT_TRUE(StartService());
  auto handler = MakeHandler();
  handler->m_KindSettings.m_AuthCode = wxString::FromUTF8(c_ServiceCode);
  wxString error;
  // Returns the indexes of the rows whose look has changed, here just the calendar row, and
  // reports trouble through the string argument.
  const wxArrayInt refreshed = handler->RunSettingsAction(error);
  EXPECT_EQ(L"", error);
  ASSERT_EQ(1u, refreshed.GetCount());
  const CalendarHandlerSetting& row = handler->m_Settings[1];
  EXPECT_EQ(CalendarHandlerSetting::TYPE_LABELLED_CHOICE, row.m_Type);
  // The service also has a hidden calendar, which must not be offered, so two entries remain. Each
  // joins name and id with "||", the form that SetSettings splits again.
  ASSERT_EQ(2u, row.m_Choices.GetCount());
  EXPECT_EQ(L"Work||work@group.test", row.m_Choices[0]);
  // "#" written so that the id can stand in a request path.
  EXPECT_EQ(L"Holidays||en.finnish%23holiday@group.v.test", row.m_Choices[1]);

  m_Service->Control("revoke", "1");
  auto again = MakeHandler();
  // A failed action returns no rows to refresh and leaves its reason in error, which the
  // successful call before had left empty.
  EXPECT_TRUE(again->RunSettingsAction(error).IsEmpty());
  EXPECT_TRUE(error.StartsWith(L"Unable to authenticate to Google.")) << error;
}

TEST_F(GoogleCalendarThreadTest, ACalendarThatIsNotFoundIsReportedWithTheVisibleNames)
{
  ASSERT_TRUE(StartService());
  struct Row
  {
    const char* name;
    const wchar_t* calendar;
    const wchar_t* uid;
    const wchar_t* found;    // the chosen id, empty when none
    const wchar_t* message;  // a part of the message, empty when none
  };
  const Row rows[] = {
      {"id in another case", L"anything", L"WORK@GROUP.TEST", L"work@group.test", L""},
      {"no name: the first", L"", L"nothing", L"work@group.test", L""},
      {"hidden is never chosen", L"Hidden one", L"", L"", L"Unable to find the chosen calendar (Hidden one)."},
      {"an address as the name", L"https://cal.test/x", L"", L"", L"you have entered a URL"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Drops the messages of the previous row, which would otherwise be counted again.
    m_Host.Clear();
    auto handler = MakeHandler();
    handler->m_KindSettings.m_Calendar = row.calendar;
    handler->m_KindSettings.m_UID = row.uid;
    handler->m_KindSettings.m_SuppressErrors = true;  // not for this message
    auto worker = MakeWorker(*handler);
    // A missing calendar does not fail the start: the sign-in and the list worked, so the result
    // is SYNC_DONE with an empty calendar id and, where expected, a message.
    EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
    EXPECT_EQ(row.found, worker->GetCalendar().m_Id);
    const std::vector<PostedRequest> messages = Messages();
    // Tests the first character, which is the terminator for an empty text.
    if (*row.message)
    {
      ASSERT_EQ(1u, messages.size());
      EXPECT_TRUE(messages[0].text.Contains(row.message)) << messages[0].text;
      // The visible names close the message so that the user can pick one; the exact ending shows
      // that the hidden calendar is not given away.
      EXPECT_TRUE(messages[0].text.EndsWith(L"\nWork\nHolidays\n")) << messages[0].text;
      EXPECT_EQ(0x104, messages[0].extra);
    }
    else
      EXPECT_TRUE(messages.empty());
  }
}

TEST_F(GoogleCalendarThreadTest, RepliesArriveThroughSessionRedirectsAndGzip)
{
  ASSERT_TRUE(StartService());
  m_Service->Control("gsessionid", "S3ss-ion");
  m_Service->Control("gzip", "1");
  auto handler = MakeHandler();
  auto worker = MakeWorker(*handler);
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  EXPECT_EQ(L"work@group.test", worker->GetCalendar().m_Id);
  // The session id is read from the class, not from this worker, so it is shared state and not
  // part of the settings copy.
  EXPECT_EQ(L"gsessionid=S3ss-ion", CGoogleCalendarThread::GetSessionId());
  // Every later request carries it: no further redirect.
  EXPECT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  // The first batch asks twice, once to be redirected and once with the session id; the second
  // asks once with the id already in place. That makes three; losing the id would make it four.
  EXPECT_EQ(3, Count("GET /calendar/v3/users/me/calendarList"));
  const std::vector<std::string> requests = m_Service->Requests();
  EXPECT_NE(std::string::npos, requests.back().find("&pp=0&gsessionid=S3ss-ion")) << requests.back();
}

TEST_F(GoogleCalendarThreadTest, NoCodeTokenSecretOrKeyReachesTheLogOrTheSettingsRequests)
{
  ASSERT_TRUE(StartService());
  CLog::c_Mask |= 8 | 16;  // with the transfer traced
  auto handler = MakeHandler();
  auto worker = MakeWorker(*handler);
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  // A refusal in the second batch sends the worker through a new sign-in, so the log also covers
  // the error path and a repeated token request.
  m_Service->Control("unauthorized", "1");
  ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->Initialize(nullptr));
  // wxLog can hold lines back, so they are flushed before the log is searched.
  wxLog::FlushActive();
  // Without lines to search, the loops below would pass while proving nothing; the check for the
  // transfer trace serves the same end.
  ASSERT_FALSE(testing_seams::LogLines().IsEmpty());
  EXPECT_TRUE(testing_seams::LogContains(L"CURLINFO_HEADER_OUT"));  // the trace is there
  wxArrayString scanned = testing_seams::LogLines();
  for (const wxString& write : Writes()) scanned.Add(write);
  // Code and refresh token are searched for both as they are and percent-encoded, since a traced
  // request body would show the encoded form.
  for (const wxString& secret : {wxString::FromUTF8(c_ServiceCode), wxString(L"4%2F0Ab"), wxString(L"1//rt-"),
                                 wxString(L"1%2F%2Frt-"), wxString(L"ya29.at-"), wxString(L"Tb7kWm-Rp2NcYv5LdJf8GsQu"),
                                 wxString(L"Qm3vTr8yLp-KdW2nXc_7HbZj5Ft9Rg4Ks6VeJ1a")})
    for (const wxString& line : scanned) EXPECT_FALSE(line.Contains(secret)) << line;
}

TEST_F(GoogleCalendarThreadTest, TransfersFailSafely)
{
  ASSERT_TRUE(StartService());
  auto handler = MakeHandler();
  {
    // The stand-in's certificate is trusted only through the added CA file.
    unsetenv(CThreadHelper::c_CaFileVariable);
    auto worker = MakeWorker(*handler);
    // The certificate check fails during the TLS handshake, before any request is sent, hence the
    // count of zero token requests.
    EXPECT_EQ(CThreadHelper::SYNC_FAILED, worker->Authenticate());
    EXPECT_EQ(0, Count("POST /o/oauth2/token"));
    // Restored at once, because the blocks below connect to the same service and need its CA file.
    setenv(CThreadHelper::c_CaFileVariable, m_Certificates->CaFile().c_str(), 1);
  }
  {
    // A reply that stops flowing ends by the low-speed limit, not never.
    auto worker = MakeWorker(*handler);
    // Signing in comes before the stall is switched on, so that the calendar list is the transfer
    // that hangs.
    ASSERT_EQ(CThreadHelper::SYNC_DONE, worker->Authenticate());
    m_Service->Control("stall", "1");
    // Lowered to one second so that the limit ends the transfer before the service gives up its
    // stall.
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
    auto worker = MakeWorker(*handler);
    // Unreachable is a result of its own, apart from SYNC_FAILED: a lost connection may pass by
    // itself, so the user gets no message.
    EXPECT_EQ(CThreadHelper::SYNC_UNREACHABLE, worker->GetCalendarUrl(true));
    EXPECT_TRUE(Messages().empty());
  }
}

TEST_F(GoogleCalendarThreadTest, ARunningWorkerSignsInAndResolvesInItsBatch)
{
  ASSERT_TRUE(StartService());
  auto handler = MakeHandler();
  handler->m_KindSettings.m_AuthCode = wxString::FromUTF8(c_ServiceCode);
  handler->Initialize(nullptr);
  ASSERT_NE(nullptr, handler->GetThread());
  handler->Read();
  // The worker now runs on its own thread, so the test has to wait for the request to show up
  // instead of checking at once.
  EXPECT_TRUE(WaitFor([this] { return Count("GET /calendar/v3/users/me/calendarList") == 1; }));
  // Disabling ends the thread and drops it from the handler. The token count is read after that,
  // when the worker can no longer add to it.
  handler->SetEnabled(false);
  EXPECT_EQ(nullptr, handler->GetThread());
  EXPECT_EQ(1, Count("POST /o/oauth2/token 0 authorization_code"));
}

// ---- Reply texts ----

TEST(GoogleCalendarReplies, StripResultTakesTheMessageOfCompactErrors)
{
  struct Row
  {
    const wchar_t* reply;
    const wchar_t* suffix;
  };
  // The message is found by its compact form, with no space after the colon; the same error with a
  // space yields nothing. A reply that is not JSON is returned whole, and an empty one adds no
  // blank line.
  const Row rows[] = {
      {LR"({"error":{"code":404,"message":"Not Found"}})", L"\nNot Found"},
      {LR"({"error":{"code":404,"message": "Not Found"}})", L""},
      {L"Service down", L"\nService down"},
      {L"", L""},
      {LR"({"message")", L""},  // nothing past the key: no read beyond the text
  };
  for (const Row& row : rows) EXPECT_EQ(row.suffix, CGoogleCalendarThread::StripResult(row.reply)) << row.reply;
}

TEST(GoogleCalendarReplies, FormValuesArePercentEncoded)
{
  // In a form "+" means a space and "&" starts the next field, so an unescaped code would arrive
  // changed or cut short.
  EXPECT_EQ("4%2F0Ab%2Bcd%2Fef%3Dgh%26x", CGoogleCalendarThread::FormValue(L"4/0Ab+cd/ef=gh&x"));
  // Escaping works on UTF-8 bytes, so one "ä" becomes "%C3%A4". A space becomes "%20" rather than
  // "+", and the unreserved marks "-", ".", "_" and "~" stay.
  EXPECT_EQ("a-b._~%C3%A4%20", CGoogleCalendarThread::FormValue(wxString::FromUTF8("a-b._~\xC3\xA4 ")));
}

TEST(GoogleCalendarReplies, OnlyAnnouncedGzipIsInflated)
{
  const char plain[] = "{\"items\":[]}";
  wxMemoryBuffer body;
  // sizeof counts the closing zero of the literal, which is no part of the reply, so it is taken
  // off.
  body.AppendData(plain, sizeof(plain) - 1);
  wxMemoryBuffer headers;
  const char noEncoding[] = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n";
  headers.AppendData(noEncoding, sizeof(noEncoding) - 1);
  // Without a Content-Encoding header the body counts as plain: the call succeeds and leaves its
  // 12 bytes as they were.
  EXPECT_TRUE(CGoogleCalendarThread::UncompressResult(body, headers));
  EXPECT_EQ(sizeof(plain) - 1, body.GetDataLen());
  // Announced (in lower case, as HTTP/2 sends it) but not gzip: a failure, not garbage.
  wxMemoryBuffer announced;
  const char gzipHeader[] = "HTTP/1.1 200 OK\r\ncontent-encoding: gzip\r\n\r\n";
  announced.AppendData(gzipHeader, sizeof(gzipHeader) - 1);
  // The same plain body now contradicts its header. Returning false lets the caller fail the
  // transfer instead of parsing text that was never unpacked.
  EXPECT_FALSE(CGoogleCalendarThread::UncompressResult(body, announced));
}

TEST_F(GoogleCalendarThreadTest, PaletteTakesTheLastOfEqualColoursAndIgnoresOtherRoots)
{
  // Set before the worker parses anything, because the test reads the lines that parsing logs.
  CLog::c_Mask |= 16;
  auto handler = MakeHandler();
  CGoogleCalendarThread worker(handler.get(), handler->DuplicateSettings());
  const auto parse = [&worker](const char* text) {
    wxMemoryBuffer body;
    body.AppendData(text, strlen(text));
    worker.ParseColors(body);
  };
  // Ids 7 and 2 both carry the colour of Blue in different letter case; the later entry wins, so
  // the result is 2 and not the higher id. Black matches no known colour and is logged and left
  // out, which keeps the size at 1.
  parse(R"({"kind":"x","event":{"7":{"background":"#a4bdfc"},"2":{"background":"#A4BDFC"},"3":{"background":"#000000"}}})");
  EXPECT_EQ(L"2", worker.GetSettings().m_Palette.at(L"Blue"));
  EXPECT_EQ(1u, worker.GetSettings().m_Palette.size());
  EXPECT_TRUE(testing_seams::LogContains(L"Unknown color definition: #000000"));

  // A second worker starts with an empty palette, so an entry taken from the array could not be
  // mistaken for the one parsed above.
  CGoogleCalendarThread other(handler.get(), handler->DuplicateSettings());
  wxMemoryBuffer body;
  // The same palette wrapped in an array: the reply has to be an object at its root, so nothing is
  // taken from it.
  const char array[] = R"([{"event":{"1":{"background":"#a4bdfc"}}}])";
  body.AppendData(array, sizeof(array) - 1);
  other.ParseColors(body);
  EXPECT_TRUE(other.GetSettings().m_Palette.empty());
  EXPECT_TRUE(testing_seams::LogContains(L"The reply contains more than one root element"));
}
