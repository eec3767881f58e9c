// The Outlook.com kind's settings, rows, tokens and sign-in.
#include <gtest/gtest.h>
#include <wx/sstream.h>

#include "LiveTestSupport.h"
#include "common/TestSeams.h"
#include "handlers/HostFunctions.h"
#include "live/MicrosoftLiveHandler.h"
#include "live/MicrosoftLiveThread.h"

namespace
{
class MicrosoftLiveHandlerTest : public LiveTest
{
};

bool IsStored(const wxString& value)
{
  return value.StartsWith(L"os:") || value.StartsWith(L"rs:");
}

std::string FileText(wxFileConfig& file)
{
  wxStringOutputStream output;
  file.Save(output);
  return std::string(output.GetString().utf8_str());
}
}  // namespace

// Key names, their order and value forms must not drift, or a settings file
// written by an older build reads back differently.
TEST_F(MicrosoftLiveHandlerTest, StoredKeysKeepTheirOrderAndForms)
{
  m_File.DeleteAll();
  // The sync time is the worker's to write; the handler only reads it.
  m_File.Write(L"/Outlook.com/Work/LastSync", 77L);
  {
    auto handler = MakeHandler();
    MicrosoftLiveSettings& s = handler->m_KindSettings;
    s.m_Calendar = L"Team";
    s.m_UID = L"calendar.7";
    s.m_Email = L"anna@mail.test";
    s.m_PollFrequency = 60;
    s.m_SuppressErrors = true;
    s.m_KeepOfflineCopy = true;
    handler->WriteSettings();
  }
  EXPECT_EQ("[Outlook.com]\n[Outlook.com/Work]\nLastSync=77\nCalendar=Team\nUID=calendar.7\nEmail=anna@mail.test\n"
            "PollFrequency=60\nSuppressErrors=1\nKeepOfflineCopy=1\n[Microsoft\\ Live\\ Auth]\n"
            "[Microsoft\\ Live\\ Auth/anna@mail.test]\nAuthCode=\n",
            FileText(m_File));

  auto again = MakeHandler();
  const MicrosoftLiveSettings& s = again->m_KindSettings;
  EXPECT_EQ(L"Team", s.m_Calendar);
  EXPECT_EQ(L"calendar.7", s.m_UID);
  EXPECT_EQ(60, s.m_PollFrequency);
  EXPECT_TRUE(s.m_SuppressErrors && s.m_KeepOfflineCopy);
  EXPECT_EQ(77, s.m_LastSync);
  EXPECT_EQ(L"Team", again->GetSuggestedName());
  EXPECT_EQ(L"Outlook.com", MakeHandler(L"Other")->GetSuggestedName());
}

TEST_F(MicrosoftLiveHandlerTest, PollRowOffersFixedChoicesAndKeepsAnyOtherValue)
{
  struct Row
  {
    int stored;
    int index;
    const wchar_t* sixth;  // the added choice, empty when none
  };
  const Row rows[] = {{0, 0, L""},   {15, 1, L""},   {30, 2, L""},  {60, 3, L""},
                      {120, 4, L""}, {45, 5, L"45"}, {-5, 5, L"-5"}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.stored);
    auto handler = MakeHandler();
    handler->m_KindSettings.m_PollFrequency = row.stored;
    CalendarHandlerSetting** settings = handler->GetSettings(false);
    handler->GetSettings(false);  // refilled, not grown
    EXPECT_EQ(row.index, settings[3]->m_IntValue);
    ASSERT_EQ(*row.sixth ? 6u : 5u, settings[3]->m_Choices.GetCount());
    if (*row.sixth)
    {
      EXPECT_EQ(row.sixth, settings[3]->m_Choices[5]);
    }
    // Handed back unchanged, the value stays; "Never" stores 0, and so does
    // a negative interval.
    handler->SetSettings(settings);
    EXPECT_EQ(row.stored < 0 ? 0 : row.stored, handler->m_KindSettings.m_PollFrequency);
  }
}

TEST_F(MicrosoftLiveHandlerTest, ChosenCalendarEntrySplitsIntoNameAndId)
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
      {"name and id", L"Calendar||calendar.1%23main", 0, L"Calendar", L"calendar.1%23main"},
      {"a bar in the name", L"A|B||calendar.2", 0, L"A|B", L"calendar.2"},
      {"no separator", L"Just a name", 0, L"Just a name", L"typed-id"},
      {"index out of range", L"Calendar||calendar.1", 3, L"typed name", L"typed-id"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    auto handler = MakeHandler(L"Pick");
    CalendarHandlerSetting** settings = handler->GetSettings(false);
    settings[1]->m_StringValue = L"typed name";
    settings[2]->m_StringValue = L"typed-id";
    settings[1]->m_Type = CalendarHandlerSetting::TYPE_LABELLED_CHOICE;
    settings[1]->m_Choices.Clear();
    settings[1]->m_Choices.Add(row.entry);
    settings[1]->m_IntValue = row.index;
    handler->SetSettings(settings);
    EXPECT_EQ(row.calendar, handler->m_KindSettings.m_Calendar);
    EXPECT_EQ(row.uid, handler->m_KindSettings.m_UID);
    wxString stored;
    m_File.Read(L"/Outlook.com/Pick/Calendar", &stored);
    EXPECT_EQ(row.calendar, stored);
  }
  EXPECT_TRUE(testing_seams::LogContains(L"Microsoft Live index is incorrect (3)"));
}

// An OK in the options dialog must never cost the offline edits, nor may
// one calendar's worker delete another calendar's offline copy.
TEST_F(MicrosoftLiveHandlerTest, OfflineCopiesSurviveSavingAndOtherCalendars)
{
  m_File.Write(L"/Outlook.com/Work/KeepOfflineCopy", true);
  auto handler = MakeHandler();
  handler->SetSettings(handler->GetSettings(false));
  bool keep = false;
  m_File.Read(L"/Outlook.com/Work/KeepOfflineCopy", &keep);
  EXPECT_TRUE(keep);

  const wxString offline = handler->GetOfflineCopy();
  EXPECT_TRUE(offline.EndsWith(L"/Outlook.com-Work-Offline.ics")) << offline;
  wxFileName::Mkdir(m_Folder + L"/backups", 0700, wxPATH_MKDIR_FULL);
  WriteFile(std::string(offline.utf8_str()), "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
  ASSERT_TRUE(wxFileExists(offline));
  auto next = MakeHandler();
  CMicrosoftLiveThread worker(next.get(), next->DuplicateSettings());
  auto other = MakeHandler(L"Home");  // keeps no copy: its own file goes
  CMicrosoftLiveThread otherWorker(other.get(), other->DuplicateSettings());
  EXPECT_TRUE(wxFileExists(offline)) << offline;
  EXPECT_NE(offline, other->GetOfflineCopy());
}

TEST_F(MicrosoftLiveHandlerTest, WizardCalendarWritesNothingStartsNothingAndSuggestsAnAccount)
{
  m_File.DeleteAll();
  m_File.Write(L"/Outlook.com/Home/Calendar", L"Home");
  m_File.Write(L"/Outlook.com/Second/Email", L"bob@mail.test");
  m_File.Write(L"/Outlook.com/Third/Email", L"carl@mail.test");
  auto dummy = MakeHandler(L"Dummy");
  EXPECT_EQ(L"bob@mail.test", dummy->m_KindSettings.m_Email);
  dummy->SetSettings(dummy->GetSettings(true));
  EXPECT_FALSE(m_File.HasGroup(L"/Outlook.com/Dummy"));
  EXPECT_FALSE(m_File.HasGroup(L"/Microsoft Live Auth"));
  dummy->Initialize(nullptr);
  EXPECT_EQ(nullptr, dummy->GetThread());
}

// Tokens keep their keys but only ever hold the credential store's form.
TEST_F(MicrosoftLiveHandlerTest, TokensAreStoredEncodedUnderTheEscapedAccount)
{
  // An older file with plain tokens, and an address with "/" in it.
  m_File.Write(L"/Outlook.com/Work/Email", L"a/b@mail.test");
  m_File.Write(L"/Microsoft Live Auth/a_#FS#_b@mail.test/AuthCode", L"plain-code");
  m_File.Write(L"/Microsoft Live Auth/a_#FS#_b@mail.test/RefreshToken", L"plain-refresh");
  auto handler = MakeHandler();
  EXPECT_EQ(L"plain-code", handler->m_KindSettings.m_AuthCode);
  EXPECT_EQ(L"plain-refresh", handler->m_KindSettings.m_RefreshToken);
  wxString code, refresh;
  m_File.Read(L"/Microsoft Live Auth/a_#FS#_b@mail.test/AuthCode", &code);
  m_File.Read(L"/Microsoft Live Auth/a_#FS#_b@mail.test/RefreshToken", &refresh);
  EXPECT_TRUE(IsStored(code)) << code;
  EXPECT_TRUE(IsStored(refresh)) << refresh;
  EXPECT_FALSE(m_File.HasGroup(L"/Microsoft Live Auth/a"));  // no group made from the "/"

  handler->m_KindSettings.m_AuthCode = L"newer-code";
  handler->WriteSettings();
  m_File.Read(L"/Microsoft Live Auth/a_#FS#_b@mail.test/AuthCode", &code);
  EXPECT_TRUE(IsStored(code)) << code;
  Plumetra_Decode(code, L"Microsoft Live Auth-a/b@mail.test-AuthCode");
  EXPECT_EQ(L"newer-code", code);
}

TEST_F(MicrosoftLiveHandlerTest, SignInStoresTheCodeAndANewCodeEndsTheOldGrant)
{
  auto handler = MakeHandler();
  m_Host.m_Code = L"M.secret-code";
  handler->RunPreSettingsAction(false);
  ASSERT_EQ(1u, m_Host.m_SignIns.size());
  EXPECT_EQ(L"https://127.0.0.1:9/oauth20_authorize.srf", m_Host.m_SignIns[0][0]);
  EXPECT_EQ(L"wl.calendars_update%20wl.offline_access", m_Host.m_SignIns[0][1]);
  EXPECT_EQ(L"anna@mail.test", m_Host.m_SignIns[0][2]);
  EXPECT_EQ(L"M.secret-code", handler->m_KindSettings.m_AuthCode);
  std::vector<wxString> writes = Writes();
  ASSERT_EQ(1u, writes.size());
  EXPECT_TRUE(writes[0].StartsWith(L"Microsoft Live Auth/anna@mail.test;AuthCode;")) << writes[0];
  EXPECT_FALSE(writes[0].Contains(L"secret-code")) << writes[0];
  ApplyWrites();

  // A stored code is not asked for again unless forced, even without a
  // refresh token.
  handler->RunPreSettingsAction(false);
  EXPECT_EQ(1u, m_Host.m_SignIns.size());

  // Signing in again while a refresh token is stored: the new code must be
  // the one exchanged, so the old token goes.
  handler->m_KindSettings.m_RefreshToken = L"old-refresh";
  CMicrosoftLiveHandler::StoreToken(L"anna@mail.test", L"RefreshToken", L"old-refresh");
  ApplyWrites();
  m_Host.m_Code = L"M.newer-code";
  handler->RunPreSettingsAction(true);
  EXPECT_EQ(2u, m_Host.m_SignIns.size());
  EXPECT_EQ(L"", handler->m_KindSettings.m_RefreshToken);
  writes = Writes();
  ASSERT_EQ(2u, writes.size());
  EXPECT_TRUE(writes[0].StartsWith(L"Microsoft Live Auth/anna@mail.test;AuthCode;")) << writes[0];
  EXPECT_EQ(L"Microsoft Live Auth/anna@mail.test;RefreshToken;", writes[1]);

  // Closed without a code: the code is cleared, a stored token stays.
  ApplyWrites();
  CMicrosoftLiveHandler::StoreToken(L"anna@mail.test", L"RefreshToken", L"kept-refresh");
  ApplyWrites();
  m_Host.m_Code.clear();
  handler->RunPreSettingsAction(true);
  EXPECT_EQ(L"", handler->m_KindSettings.m_AuthCode);
  EXPECT_EQ(L"kept-refresh", handler->m_KindSettings.m_RefreshToken);
  writes = Writes();
  ASSERT_EQ(1u, writes.size());
  EXPECT_EQ(L"Microsoft Live Auth/anna@mail.test;AuthCode;", writes[0]);
}

// The key store may only be asked on the GUI thread: the wizard's worker,
// made on its action thread, gets the password already decoded.
TEST_F(MicrosoftLiveHandlerTest, TheProxyPasswordIsDecodedOnceBeforeTheWorkerGetsIt)
{
  auto handler = MakeHandler();
  wxString stored = L"proxy-secret";
  Plumetra_Encode(stored, L"Proxy");
  ASSERT_NE(L"proxy-secret", stored);
  handler->m_KindSettings.m_Proxy.m_Password = stored;
  CMicrosoftLiveThread running(handler.get(), handler->DuplicateSettings());
  EXPECT_EQ(L"proxy-secret", running.GetSettings().m_Proxy.m_Password);
  CMicrosoftLiveThread wizard(handler.get(), handler->DuplicateSettings(), true);
  EXPECT_EQ(stored, wizard.GetSettings().m_Proxy.m_Password);
}
