// The to-do service's calendar kind: settings, rows, the account's shared
// keys, the wizard's borrowed credentials, and starting and stopping.
#include <gtest/gtest.h>
#include <wx/sstream.h>

#include "ToodledoTestSupport.h"
#include "tasks/ToodledoHandler.h"
#include "tasks/ToodledoThread.h"

namespace
{
// Looks at the prefix alone, so a made-up value such as "rs:stored" passes too; tests that need
// more decode the value as well.
bool IsStoredForm(const wxString& value)
{
  return value.StartsWith(L"os:") || value.StartsWith(L"rs:");
}

// Separates the two ways a setting is kept: the calendar's own keys are written straight to m_File
// and seen through Saved, while the account's user id and session are posted to the host and seen
// through Settings.
class ToodledoHandlerTest : public ToodledoTest
{
protected:
  // The whole configuration as it would be written to disk, groups and key order included, so that
  // one comparison also catches a key too many.
  std::string Saved()
  {
    wxStringOutputStream output;
    m_File.Save(output);
    return std::string(output.GetString().utf8_str());
  }
  std::vector<PostedRequest> Settings() { return Of(CHostServices::REQUEST_WRITE_SETTING); }
};
}  // namespace

TEST_F(ToodledoHandlerTest, ANewCalendarHasTheDefaultsAndWritesItsKeysInOrder)
{
  {
    CToodledoHandler handler(&m_File, L"Work", c_ToodledoKind);
    const ToodledoSettings& s = handler.m_KindSettings;
    EXPECT_TRUE(s.m_PollForChanges);
    EXPECT_FALSE(s.m_SuppressErrors || s.m_KeepOfflineCopy || handler.m_KeepOffline);
    EXPECT_EQ(0, s.m_LastSync);
    EXPECT_TRUE(s.m_UserId.empty() && s.m_SessionToken.empty());
    EXPECT_EQ(L"Toodledo", handler.GetSuggestedName());
    EXPECT_EQ(L"Please enter your email address and password for Toodledo.", handler.GetWizardDescription());
  }
  // Written before the next handler exists, so it is loaded with the settings and shows that
  // WriteSettings leaves this key as it was.
  m_File.Write(L"/Toodledo/Work/LastSync", 77L);
  {
    CToodledoHandler handler(&m_File, L"Work", c_ToodledoKind);
    ToodledoSettings& s = handler.m_KindSettings;
    s.m_Email = L"anna@mail.test";
    // Already in stored form; WriteSettings puts the field into the file as it stands.
    s.m_Password = L"rs:stored";
    s.m_Folder = L"Work";
    s.m_PollForChanges = false;
    s.m_SuppressErrors = true;
    s.m_KeepOfflineCopy = true;
    s.m_UserId = L"u1";
    s.m_SessionToken = L"t1";
    handler.WriteSettings();
  }
  // The user id and session set above are missing on purpose: they belong to the account and not
  // to this calendar's group.
  EXPECT_EQ("[Toodledo]\n[Toodledo/Work]\nLastSync=77\nEmail=anna@mail.test\nPassword=rs:stored\nFolder=Work\n"
            "PollForChanges=0\nSuppressErrors=1\nKeepOfflineCopy=1\n",
            Saved());
  CToodledoHandler again(&m_File, L"Work", c_ToodledoKind);
  EXPECT_EQ(77, again.m_KindSettings.m_LastSync);
  EXPECT_TRUE(again.m_KeepOffline);
  EXPECT_FALSE(again.m_KindSettings.m_PollForChanges);
}

TEST_F(ToodledoHandlerTest, ThePasswordIsKeptInItsStoredFormAndShownPlainInTheRows)
{
  CToodledoHandler handler(&m_File, L"Work", c_ToodledoKind);
  CalendarHandlerSetting** rows = handler.GetSettings(false);
  // The expected row types in order. The tests reach rows by position (0 address, 1 password, 2
  // folder, 3 polling), so reordering them breaks more than this check.
  const int types[] = {2, 7, 1, 6, 6, 6};
  for (int i = 0; i < 6; ++i)
  {
    ASSERT_NE(nullptr, rows[i]);
    EXPECT_EQ(types[i], rows[i]->m_Type) << i;
    EXPECT_EQ(i < 3, rows[i]->m_ShowInWizard) << i;
  }
  // The array ends with a null entry after its six rows.
  EXPECT_EQ(nullptr, rows[6]);

  rows[0]->m_StringValue = L"anna@mail.test";
  rows[1]->m_StringValue = wxString::FromUTF8(c_ToodledoPassword);
  rows[2]->m_StringValue = L"Errands";
  rows[3]->m_BoolValue = false;
  handler.SetSettings(rows);
  wxString stored;
  ASSERT_TRUE(m_File.Read(L"/Toodledo/Work/Password", &stored));
  // The row held the plain password, so the encoding must have happened inside SetSettings.
  EXPECT_TRUE(IsStoredForm(stored)) << stored;
  EXPECT_FALSE(wxString::FromUTF8(Saved().c_str()).Contains(L"pa ss"));
  // A second handler on the same file shows that the values come from the configuration and not
  // from the first handler's memory.
  CToodledoHandler again(&m_File, L"Work", c_ToodledoKind);
  rows = again.GetSettings(false);
  EXPECT_EQ(wxString::FromUTF8(c_ToodledoPassword), rows[1]->m_StringValue);
  EXPECT_EQ(L"Errands", rows[2]->m_StringValue);
  EXPECT_FALSE(rows[3]->m_BoolValue);
  EXPECT_EQ(L"Errands", again.Duplicate()->GetSettings(false)[2]->m_StringValue);

  rows[1]->m_StringValue.clear();
  again.SetSettings(rows);
  ASSERT_TRUE(m_File.Read(L"/Toodledo/Work/Password", &stored));
  // A cleared password is stored as an empty value, without a prefix.
  EXPECT_EQ(L"", stored);
}

TEST_F(ToodledoHandlerTest, CalendarsOfOneAccountShareItsUserIdAndSession)
{
  wxString token = L"s3ss-shared";
  // Encodes in place under a name made from the account's address. That name keeps the bare "/",
  // while the group name below has it escaped.
  Plumetra_Encode(token, L"Toodledo-a/b@mail.test-SessionToken");
  ASSERT_TRUE(IsStoredForm(token));
  for (const wchar_t* id : {L"One", L"Two"}) m_File.Write(wxString(L"/Toodledo/") + id + L"/Email", L"a/b@mail.test");
  // "/" in the address is escaped, so the account is one group.
  m_File.Write(L"/Toodledo/a_#FS#_b@mail.test/UserId", L"u77");
  m_File.Write(L"/Toodledo/a_#FS#_b@mail.test/SessionToken", token);
  for (const wchar_t* id : {L"One", L"Two"})
  {
    CToodledoHandler handler(&m_File, id, c_ToodledoKind);
    EXPECT_EQ(L"u77", handler.m_KindSettings.m_UserId);
    EXPECT_EQ(L"s3ss-shared", handler.m_KindSettings.m_SessionToken);
  }
  CToodledoHandler handler(&m_File, L"One", c_ToodledoKind);
  handler.SetUserId(L"u78");
  handler.SetSessionToken(L"s3ss-new");
  // A posted setting is one text of group, key and value with semicolons between them; the user id
  // comes first because it was set first.
  const auto posted = Settings();
  ASSERT_EQ(2u, posted.size());
  EXPECT_EQ(L"Toodledo/a_#FS#_b@mail.test;UserId;u78", posted[0].text);
  EXPECT_TRUE(posted[1].text.StartsWith(L"Toodledo/a_#FS#_b@mail.test;SessionToken;")) << posted[1].text;
  // Takes the value as the part after the last semicolon, so a stored form must not contain one.
  wxString sent = posted[1].text.AfterLast(L';');
  EXPECT_TRUE(IsStoredForm(sent)) << sent;
  Plumetra_Decode(sent, handler.TokenSecretName());
  EXPECT_EQ(L"s3ss-new", sent);
  // The setters change the handler's own copy too, so a worker that is given a duplicate has the
  // new values without reading the file again.
  EXPECT_EQ(L"u78", handler.DuplicateSettings()->m_UserId);
  EXPECT_EQ(L"s3ss-new", handler.DuplicateSettings()->m_SessionToken);
}

TEST_F(ToodledoHandlerTest, AnAddressThatCannotNameAGroupPostsNothing)
{
  // A semicolon would be taken for the separator in the posted text, a line break does not fit
  // into a group name, and an empty address names no account.
  for (const wchar_t* email : {L"a;b@mail.test", L"a\nb@mail.test", L""})
  {
    m_File.Write(L"/Toodledo/Work/Email", wxString(email));
    CToodledoHandler handler(&m_File, L"Work", c_ToodledoKind);
    handler.SetUserId(L"u1");
    handler.SetSessionToken(L"t1");
  }
  EXPECT_TRUE(Settings().empty());
}

TEST_F(ToodledoHandlerTest, TheWizardsCalendarBorrowsTheFirstCredentialsAndWritesNothing)
{
  // This group has no address, so the search for credentials has to pass over it.
  m_File.Write(L"/Toodledo/Empty/Folder", L"Inbox");
  m_File.Write(L"/Toodledo/First/Email", L"first@mail.test");
  m_File.Write(L"/Toodledo/First/Password", L"rs:first");
  m_File.Write(L"/Toodledo/Second/Email", L"second@mail.test");
  const std::string before = Saved();
  CToodledoHandler dummy(&m_File, L"Dummy", c_ToodledoKind);
  EXPECT_EQ(L"first@mail.test", dummy.m_KindSettings.m_Email);
  // Borrowed in stored form, exactly as the other calendar keeps it.
  EXPECT_EQ(L"rs:first", dummy.m_KindSettings.m_Password);
  dummy.SetSettings(dummy.GetSettings(true));
  dummy.SetUserId(L"u1");
  dummy.SetSessionToken(L"t1");
  // Comparing the whole file shows that neither SetSettings nor the two setters left a trace, and
  // the next check that nothing was posted either.
  EXPECT_EQ(before, Saved());
  EXPECT_TRUE(Settings().empty());
}

TEST_F(ToodledoHandlerTest, EnablingStartsNothingAndDisablingPostsTheIdleStatus)
{
  CToodledoHandler handler(&m_File, L"Work", c_ToodledoKind);
  handler.SetEnabled(true);
  EXPECT_EQ(nullptr, handler.GetThread());
  handler.SetEnabled(false);
  const auto status = Of(CHostServices::REQUEST_CALENDAR_STATUS);
  // Exactly one status, so enabling posted none.
  ASSERT_EQ(1u, status.size());
  EXPECT_EQ(0, status[0].number);
  EXPECT_EQ(L"Work", status[0].text);
  handler.Initialize(nullptr);  // disabled: no worker
  EXPECT_EQ(nullptr, handler.GetThread());
}

TEST_F(ToodledoHandlerTest, TheWorkerPollsHourlyOnlyWhenAskedAndHoldsThePlainPassword)
{
  for (bool poll : {true, false})
  {
    m_File.Write(L"/Toodledo/Work/PollForChanges", poll);
    CToodledoHandler handler(&m_File, L"Work", c_ToodledoKind);
    CalendarHandlerSetting** rows = handler.GetSettings(false);
    rows[1]->m_StringValue = L"secret pass";
    handler.SetSettings(rows);
    CToodledoThread worker(&handler, handler.DuplicateSettings());
    // One hour in minutes, or 0 when polling is switched off.
    EXPECT_EQ(poll ? 60 : 0, worker.PollMinutes());
    // The service needs the plain password, so the worker's copy holds it decoded while the
    // handler's own field stays encoded.
    EXPECT_EQ(L"secret pass", worker.GetSettings().m_Password);
    EXPECT_TRUE(IsStoredForm(handler.m_KindSettings.m_Password));
  }
}
