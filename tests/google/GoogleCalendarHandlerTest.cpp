// The Google Calendar kind's settings, rows, tokens and wizard actions.
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <wx/sstream.h>

#include "GoogleTestSupport.h"
#include "config/ServiceAddresses.h"
#include "google/GoogleCalendarHandler.h"
#include "google/GoogleCalendarThread.h"
#include "handlers/HostFunctions.h"
#include "network/AccountTokens.h"
#include "network/OAuthSignIn.h"

namespace
{
// Adds nothing to GoogleTest. The class exists so that these cases run under a suite name of their
// own while sharing m_File, m_Host and the test service of the base fixture.
class GoogleCalendarHandlerTest : public GoogleTest
{
};

// `text` as a form value: what the token request sends.
std::string FormEscaped(const std::string& text)
{
  // curl_easy_escape returns null when it fails, and a std::string may not be built from null,
  // hence the fallback to an empty string. The text is copied before curl_free releases curl's
  // buffer.
  char* escaped = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
  const std::string out = escaped ? escaped : "";
  curl_free(escaped);
  return out;
}
}  // namespace

// Nothing is written to m_File beforehand, so what the handler holds are its own fallbacks for
// absent keys.
TEST_F(GoogleCalendarHandlerTest, MissingKeysGiveDefaultsAndElevenEmptyColours)
{
  CGoogleCalendarHandler handler(&m_File, L"Work", c_GoogleCalendarKind);
  const GoogleCalendarSettings& s = handler.m_KindSettings;
  EXPECT_TRUE(s.m_Calendar.empty() && s.m_UID.empty() && s.m_Email.empty());
  EXPECT_EQ(0, s.m_PollFrequency);
  EXPECT_FALSE(s.m_SuppressErrors || s.m_IgnorePrivate || s.m_KeepOfflineCopy);
  EXPECT_EQ(0, s.m_ImportLimit);
  // ASSERT stops here on a wrong size. The loop then uses at(), which throws for a missing name,
  // where operator[] would quietly insert an empty entry and hide the gap.
  ASSERT_EQ(11u, s.m_ColorMap.size());
  for (const wchar_t* name : CGoogleCalendarHandler::c_ColorNames) EXPECT_EQ(L"", s.m_ColorMap.at(name)) << name;
  // With no calendar chosen the suggestion is the general name; RowsAreWrittenAndReadBack shows
  // the calendar's own name being suggested once m_Calendar is set.
  EXPECT_EQ(L"Google Calendar", handler.GetSuggestedName());
}

// Key names, their order and value forms must not drift, or a settings file
// written by an older build reads back differently.
TEST_F(GoogleCalendarHandlerTest, StoredKeysKeepTheirOrderAndForms)
{
  // The sync time is the worker's to write; the handler only reads it.
  m_File.Write(L"/Kind/Work/LastSync", 77L);
  {
    // The third argument is the group that holds the calendars, so the settings land under
    // /Kind/Work. The token group does not follow it and stays "Google Calendar Auth", as the
    // expected text shows.
    CGoogleCalendarHandler handler(&m_File, L"Work", L"Kind");
    GoogleCalendarSettings& s = handler.m_KindSettings;
    s.m_Calendar = L"Team";
    s.m_UID = L"team@group.test";
    s.m_Email = L"anna@mail.test";
    s.m_PollFrequency = 60;
    s.m_SuppressErrors = true;
    s.m_IgnorePrivate = true;
    s.m_KeepOfflineCopy = true;
    s.m_ImportLimit = 4;
    s.m_ColorMap[L"Red"] = L"Holiday";
    handler.WriteSettings();
  }
  wxStringOutputStream output;
  // Saving to a stream exposes the raw text, which reading keys back one by one could not: the
  // order of lines, the escaped spaces and the exact key spelling.
  m_File.Save(output);
  // LastSync comes first because it was in the group before the handler wrote. Colours with no
  // category are stored as empty keys, and so is the absent AuthCode, while no RefreshToken line
  // appears. The key importLimit starts with a small letter unlike its neighbours, and the exact
  // comparison holds it to that.
  EXPECT_EQ("[Kind]\n[Kind/Work]\nLastSync=77\nCalendar=Team\nUID=team@group.test\nEmail=anna@mail.test\n"
            "PollFrequency=60\nSuppressErrors=1\nIgnorePrivate=1\nKeepOfflineCopy=1\nimportLimit=4\n"
            "[Kind/Work/ColorMap]\nPurple=\nRed=Holiday\nOrange=\nBold\\ red=\nYellow=\nBold\\ green=\nGreen=\n"
            "Gray=\nTurquoise=\nBlue=\nBold\\ blue=\n[Google\\ Calendar\\ Auth]\n"
            "[Google\\ Calendar\\ Auth/anna@mail.test]\nAuthCode=\n",
            std::string(output.GetString().utf8_str()));

  // A second handler on the same m_File has to take its values from the stored keys, so this half
  // checks reading apart from writing. It also picks up the LastSync of 77 that the first handler
  // left untouched.
  CGoogleCalendarHandler again(&m_File, L"Work", L"Kind");
  const GoogleCalendarSettings& s = again.m_KindSettings;
  EXPECT_EQ(L"Team", s.m_Calendar);
  EXPECT_EQ(L"team@group.test", s.m_UID);
  EXPECT_EQ(L"anna@mail.test", s.m_Email);
  EXPECT_EQ(60, s.m_PollFrequency);
  EXPECT_TRUE(s.m_SuppressErrors && s.m_IgnorePrivate && s.m_KeepOfflineCopy);
  EXPECT_EQ(4, s.m_ImportLimit);
  EXPECT_EQ(77, s.m_LastSync);
  EXPECT_EQ(L"Holiday", s.m_ColorMap.at(L"Red"));
  EXPECT_EQ(L"", s.m_ColorMap.at(L"Blue"));
}

TEST_F(GoogleCalendarHandlerTest, RowsAreWrittenAndReadBack)
{
  m_File.Write(L"/Google Calendar (v3)/Work/PollFrequency", 45L);
  m_File.Write(L"/Google Calendar (v3)/Work/ColorMap/Red", L"Gone category");
  {
    // Scoped so that the first handler is gone before another one reads the same group.
    CGoogleCalendarHandler handler(&m_File, L"Work", c_GoogleCalendarKind);
    CalendarHandlerSetting** rows = handler.GetSettings(false);
    // 45 minutes is no offered choice: it becomes a sixth.
    EXPECT_EQ(5, rows[3]->m_IntValue);
    // ASSERT guards the index below: with five offered choices the added one is at index 5, and
    // m_IntValue holds that index rather than the 45 minutes.
    ASSERT_EQ(6u, rows[3]->m_Choices.GetCount());
    EXPECT_EQ(L"45", rows[3]->m_Choices[5]);
    // The rows are read through the pointers of the first call, so GetSettings has to refill the
    // handler's rows in place and clear their choices first. Appending would leave more than six
    // entries here.
    handler.GetSettings(false);
    EXPECT_EQ(6u, rows[3]->m_Choices.GetCount());  // refilled, not grown
    // A mapped category that no longer exists stays selected, after the list.
    int red = -1;
    // Rows 9 to 19 are eleven, one for each colour. Searching by label keeps the test free of the
    // order of the colours.
    for (int row = 9; row < 20; ++row)
      if (rows[row]->m_Label == L"Red")
        red = row;
    ASSERT_NE(-1, red);
    // A colour row also stores an index into its choices. Index 0 is the empty entry, meaning no
    // category, which is what the test selects further down.
    EXPECT_EQ(L"Gone category", rows[red]->m_Choices[rows[red]->m_IntValue]);
    EXPECT_EQ(L"", rows[red]->m_Choices[0]);

    // SetSettings reads the rows by position: 0 is the account, 1 the calendar, 3 the poll
    // interval, 4 the suppressed errors and 7 the import limit. Moving a row in GetSettings means
    // moving it there and here too.
    rows[0]->m_StringValue = L"anna@mail.test";
    rows[1]->m_StringValue = L"Work";
    rows[3]->m_IntValue = 0;  // "Never"
    rows[4]->m_BoolValue = true;
    rows[7]->m_IntValue = 2;
    rows[red]->m_IntValue = 0;  // no category any more
    handler.SetSettings(rows);
  }
  // No WriteSettings was called, so these values can reach a new handler only if SetSettings
  // stored them itself.
  CGoogleCalendarHandler again(&m_File, L"Work", c_GoogleCalendarKind);
  const GoogleCalendarSettings& s = again.m_KindSettings;
  EXPECT_EQ(L"anna@mail.test", s.m_Email);
  EXPECT_EQ(L"Work", s.m_Calendar);
  EXPECT_EQ(0, s.m_PollFrequency);
  EXPECT_TRUE(s.m_SuppressErrors);
  EXPECT_EQ(2, s.m_ImportLimit);
  EXPECT_EQ(L"", s.m_ColorMap.at(L"Red"));
  EXPECT_EQ(L"Work", again.GetSuggestedName());
  // LastSync belongs to the worker; had the handler saved it along with the rows, it could
  // overwrite a newer time.
  EXPECT_FALSE(m_File.Exists(L"/Google Calendar (v3)/Work/LastSync"));
}

TEST_F(GoogleCalendarHandlerTest, ChosenCalendarEntrySplitsIntoNameAndId)
{
  struct Row
  {
    const char* name;
    const wchar_t* entry;
    int index;
    const wchar_t* calendar;
    const wchar_t* uid;
  };
  const Row rows[] = {
      {"name and id", L"Work||work@group.test", 0, L"Work", L"work@group.test"},
      {"a bar in the name", L"A|B||id@group.test", 0, L"A|B", L"id@group.test"},
      {"no id after the bars", L"Work||", 0, L"Work||", L"typed-id"},
      {"index out of range", L"Work||work@group.test", 3, L"typed name", L"typed-id"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    CGoogleCalendarHandler handler(&m_File, L"Pick", c_GoogleCalendarKind);
    CalendarHandlerSetting** settings = handler.GetSettings(false);
    // Both typed values are set again for each row, because all rows save under the same calendar
    // "Pick" and an earlier result could otherwise be read back from m_File.
    settings[1]->m_StringValue = L"typed name";
    settings[2]->m_StringValue = L"typed-id";
    // This is the type that RunSettingsAction gives the calendar row after listing the calendars;
    // for it the choice at m_IntValue counts instead of the typed text.
    settings[1]->m_Type = CalendarHandlerSetting::TYPE_LABELLED_CHOICE;
    settings[1]->m_Choices.Clear();
    settings[1]->m_Choices.Add(row.entry);
    settings[1]->m_IntValue = row.index;
    handler.SetSettings(settings);
    EXPECT_EQ(row.calendar, handler.m_KindSettings.m_Calendar);
    EXPECT_EQ(row.uid, handler.m_KindSettings.m_UID);
  }
}

TEST_F(GoogleCalendarHandlerTest, WizardCalendarWritesNothingStartsNothingAndSuggestsAnAccount)
{
  m_File.Write(L"/Google Calendar (v3)/Home/Email", L"bob@mail.test");
  CGoogleCalendarHandler dummy(&m_File, L"Dummy", c_GoogleCalendarKind);
  // The new calendar has no account of its own in the file, so the address comes from the other
  // calendar, "Home".
  EXPECT_EQ(L"bob@mail.test", dummy.m_KindSettings.m_Email);
  // Passing the rows straight back would save a normal calendar; here it must leave no group
  // behind, or an abandoned wizard would leave a calendar in the settings.
  dummy.SetSettings(dummy.GetSettings(true));
  EXPECT_FALSE(m_File.HasGroup(L"/Google Calendar (v3)/Dummy"));
  dummy.Initialize(nullptr);
  EXPECT_EQ(nullptr, dummy.GetThread());
}

// Tokens keep their keys but only ever hold the credential store's form.
TEST_F(GoogleCalendarHandlerTest, TokensAreStoredEncodedUnderTheEscapedAccount)
{
  // An older file with plain tokens, and an address with "/" in it.
  m_File.Write(L"/Google Calendar (v3)/Work/Email", L"a/b@mail.test");
  m_File.Write(L"/Google Calendar Auth/a_#FS#_b@mail.test/AuthCode", L"plain-code");
  m_File.Write(L"/Google Calendar Auth/a_#FS#_b@mail.test/RefreshToken", L"plain-refresh");
  // Constructing the handler is enough to convert old tokens: it hands out the plain text in
  // memory and at once replaces both stored values, as the reads below show.
  CGoogleCalendarHandler handler(&m_File, L"Work", c_GoogleCalendarKind);
  EXPECT_EQ(L"plain-code", handler.m_KindSettings.m_AuthCode);
  EXPECT_EQ(L"plain-refresh", handler.m_KindSettings.m_RefreshToken);
  wxString code, refresh;
  m_File.Read(L"/Google Calendar Auth/a_#FS#_b@mail.test/AuthCode", &code);
  m_File.Read(L"/Google Calendar Auth/a_#FS#_b@mail.test/RefreshToken", &refresh);
  EXPECT_TRUE(IsStored(code)) << code;
  EXPECT_TRUE(IsStored(refresh)) << refresh;
  EXPECT_FALSE(m_File.HasGroup(L"/Google Calendar Auth/a"));  // no group made from the "/"

  handler.m_KindSettings.m_AuthCode = L"newer-code";
  handler.WriteSettings();
  m_File.Read(L"/Google Calendar Auth/a_#FS#_b@mail.test/AuthCode", &code);
  EXPECT_TRUE(IsStored(code)) << code;
  wxString plain = code;
  // Decoding works in place and needs the same key text as encoding. That text holds the account
  // as typed, with "/", not the escaped group name.
  Plumetra_Decode(plain, L"Google Calendar Auth-a/b@mail.test-AuthCode");
  EXPECT_EQ(L"newer-code", plain);
}

TEST_F(GoogleCalendarHandlerTest, SignInStoresTheCodeEncodedAndAnEmptyCodeDeletesIt)
{
  m_File.Write(L"/Google Calendar (v3)/Work/Email", L"anna@mail.test");
  CGoogleCalendarHandler handler(&m_File, L"Work", c_GoogleCalendarKind);
  m_Host.m_Code = L"4/secret-code";
  // Not forced, but no code is stored for this account, so the sign-in has to run.
  handler.RunPreSettingsAction(false);
  ASSERT_EQ(1u, m_Host.m_SignIns.size());
  EXPECT_EQ(L"https://127.0.0.1:9/o/oauth2/auth", m_Host.m_SignIns[0][0]);
  EXPECT_EQ(L"https%3A%2F%2F127.0.0.1%2Fauth%2Fcalendar", m_Host.m_SignIns[0][1]);
  EXPECT_EQ(L"anna@mail.test", m_Host.m_SignIns[0][2]);
  EXPECT_EQ(L"4/secret-code", handler.m_KindSettings.m_AuthCode);
  const wxString verifier = handler.m_KindSettings.m_CodeVerifier;
  // 43 characters is the shortest verifier that PKCE (RFC 7636) allows.
  EXPECT_EQ(43u, verifier.length());
  std::vector<wxString> writes = Writes();
  // The code with its verifier and redirect address, none of them plainly.
  ASSERT_EQ(3u, writes.size());
  // Each request reads group, key and value separated by semicolons, which is why AfterLast below
  // yields the stored value.
  EXPECT_TRUE(writes[0].StartsWith(L"Google Calendar Auth/anna@mail.test;AuthCode;")) << writes[0];
  EXPECT_TRUE(writes[1].StartsWith(L"Google Calendar Auth/anna@mail.test;CodeVerifier;")) << writes[1];
  EXPECT_TRUE(writes[2].StartsWith(L"Google Calendar Auth/anna@mail.test;RedirectUri;")) << writes[2];
  for (const wxString& write : writes)
  {
    EXPECT_TRUE(IsStored(write.AfterLast(L';'))) << write;
    EXPECT_FALSE(write.Contains(L"secret-code") || write.Contains(verifier)) << write;
  }

  // A stored code is not asked for again unless forced; its verifier and
  // redirect address are read back with it for the token exchange.
  const wxString redirect = handler.m_KindSettings.m_RedirectUri;
  // Until now the three values were just requests to the host. Applying them puts them into
  // m_File, where the next call must find them.
  ApplyWrites();
  handler.RunPreSettingsAction(false);
  EXPECT_EQ(1u, m_Host.m_SignIns.size());
  EXPECT_EQ(verifier, handler.m_KindSettings.m_CodeVerifier);
  EXPECT_EQ(redirect, handler.m_KindSettings.m_RedirectUri);
  // An empty code stands for a sign-in that brought none. Being forced, the action asks despite
  // the stored code, and the old code must not survive the failed attempt.
  m_Host.m_Code.clear();
  handler.RunPreSettingsAction(true);
  EXPECT_EQ(2u, m_Host.m_SignIns.size());
  EXPECT_EQ(L"", handler.m_KindSettings.m_AuthCode);
  EXPECT_EQ(L"", handler.m_KindSettings.m_CodeVerifier);
  writes = Writes();
  // Nothing after the last semicolon asks for the key to be deleted. Verifier and redirect address
  // go with the code, since they are of use for that one code alone.
  EXPECT_EQ((std::vector<wxString>{L"Google Calendar Auth/anna@mail.test;AuthCode;",
                                   L"Google Calendar Auth/anna@mail.test;CodeVerifier;",
                                   L"Google Calendar Auth/anna@mail.test;RedirectUri;"}),
            writes);
}

TEST_F(GoogleCalendarHandlerTest, SignInThroughTheLoopbackHandsVerifierAndRedirectToTheTokenExchange)
{
  ASSERT_TRUE(StartService());
  m_File.Write(L"/Google Calendar (v3)/Work/Email", L"anna@mail.test");
  CGoogleCalendarHandler handler(&m_File, L"Work", c_GoogleCalendarKind);
  // The host now fetches the authorise address as a browser would and follows it to the listener,
  // instead of answering with m_Code.
  m_Host.m_Browse = true;
  handler.RunPreSettingsAction(true);

  // The authorise page sent the browser on to the listener, with the code
  // and the sign-in's state.
  const GoogleCalendarSettings& s = handler.m_KindSettings;
  ASSERT_TRUE(s.m_RedirectUri.StartsWith(L"http://127.0.0.1:")) << s.m_RedirectUri;
  const std::string redirect(s.m_RedirectUri.utf8_str());
  // rfind with position 0 tests for a prefix. The address carries the code percent-encoded, while
  // m_AuthCode below must hold it decoded.
  EXPECT_EQ(0u, m_Host.m_Landed.rfind(redirect + "/?code=4%2F0Ab%2Bcd%2Fef%3Dgh&", 0)) << m_Host.m_Landed;
  EXPECT_NE(std::string::npos, m_Host.m_Landed.find("&state=")) << m_Host.m_Landed;
  EXPECT_NE(std::string::npos, m_Host.m_Landed.find("You can close this window")) << m_Host.m_Landed;
  EXPECT_EQ(wxString::FromUTF8(c_ServiceCode), s.m_AuthCode);
  EXPECT_EQ(43u, s.m_CodeVerifier.length());
  const std::vector<std::string> requests = m_Service->Requests();
  std::string authorise;
  // Picks the authorise request out of the service's log; if there were several, the last one
  // would count.
  for (const std::string& line : requests)
    if (line.rfind("GET /o/oauth2/auth?", 0) == 0)
      authorise = line;
  EXPECT_NE(std::string::npos, authorise.find("&redirect_uri=" + redirect + "&")) << authorise;
  EXPECT_NE(std::string::npos, authorise.find("&code_challenge_method=S256")) << authorise;

  // The listener is gone with the sign-in.
  {
    std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), &curl_easy_cleanup);
    curl_easy_setopt(curl.get(), CURLOPT_URL, redirect.c_str());
    // A refused connection, unlike a bad reply, shows that nothing listens on that port any more.
    EXPECT_EQ(CURLE_COULDNT_CONNECT, curl_easy_perform(curl.get()));
  }

  // The exchange names the same redirect address and the verifier; the
  // service refuses the code with any other verifier.
  struct Row
  {
    const char* name;
    wxString verifier;
    unsigned int result;
  };
  // The wrong verifier has the right length, so it is refused for its content. It runs first, and
  // the second row then succeeds with the same code, so the refusal has not used the code up.
  const Row rows[] = {
      {"another verifier", wxString(L'A', 43), CThreadHelper::SYNC_FAILED},
      {"the sign-in's verifier", s.m_CodeVerifier, CThreadHelper::SYNC_DONE},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Each worker gets its own copy, so the changed verifier does not reach the handler's
    // settings, to which s still refers.
    std::unique_ptr<GoogleCalendarSettings> copy = handler.DuplicateSettings();
    copy->m_SuppressErrors = true;
    copy->m_CodeVerifier = row.verifier;
    CGoogleCalendarThread worker(&handler, std::move(copy), true);
    EXPECT_EQ(row.result, worker.Authenticate());
    const std::string form = m_Service->Get("/control/body");
    EXPECT_NE(std::string::npos, form.find("&redirect_uri=" + std::string(FormEscaped(redirect)) + "&")) << form;
    // The verifier is compared without escaping because PKCE limits it to characters that
    // percent-encoding leaves as they are; the redirect address above has ":" and "/" and needs
    // FormEscaped.
    EXPECT_NE(std::string::npos, form.find("&code_verifier=" + std::string(row.verifier.utf8_str()))) << form;
  }
}

TEST_F(GoogleCalendarHandlerTest, ASecondSignInWhileOneRunsIsRefused)
{
  m_File.Write(L"/Google Calendar (v3)/Work/Email", L"anna@mail.test");
  CAccountTokens::Write(&m_File, L"Google Calendar Auth", L"anna@mail.test", L"AuthCode", L"kept-code");
  CGoogleCalendarHandler handler(&m_File, L"Work", c_GoogleCalendarKind);
  m_Host.m_Code = L"other-code";
  // Held until the end of the test, so that this sign-in is still running when the handler asks
  // for its own.
  const std::shared_ptr<COAuthSignIn> running = COAuthSignIn::Begin(false);
  ASSERT_TRUE(running);
  // Even a forced action has to give way, without opening a page and without touching the stored
  // code, which an empty or foreign result would otherwise replace.
  handler.RunPreSettingsAction(true);
  EXPECT_TRUE(m_Host.m_SignIns.empty());
  EXPECT_EQ(L"kept-code", handler.m_KindSettings.m_AuthCode);
  EXPECT_TRUE(Writes().empty());
}
