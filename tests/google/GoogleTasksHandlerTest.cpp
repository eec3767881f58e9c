// The Google Tasks kind's settings, rows, shared account codes and the
// wizard's "Select task list".
#include <gtest/gtest.h>
#include <wx/sstream.h>

#include "GoogleTestSupport.h"
#include "config/ServiceAddresses.h"
#include "google/GoogleTasksHandler.h"
#include "google/GoogleTasksThread.h"

namespace
{
// These tests drive CGoogleTasksHandler over the fixture's in-memory settings object. Values go in
// through m_KindSettings and WriteSettings, or through the rows that GetSettings hands out and
// SetSettings takes back, and a second handler built on the same settings then shows what was
// really stored. The last test runs the wizard's path instead: RunPreSettingsAction signs in
// through the host, then RunSettingsAction turns the list row into a choice of titles from the
// local service. Sign-in must come first, since reading the lists needs the account's code.
class GoogleTasksHandlerTest : public GoogleTest
{
protected:
  // The session id is static in the worker class and outlives the fixture, so it is cleared here
  // or the next test's requests would start with it.
  void TearDown() override
  {
    CGoogleTasksThread::ResetSessionId();
    GoogleTest::TearDown();
  }
};
}  // namespace

// Key names, their order and value forms must not drift, or a settings file
// written by an older build reads back differently.
TEST_F(GoogleTasksHandlerTest, StoredKeysKeepTheirOrderAndCodesTheirStoredForm)
{
  // Written before the handler exists, so LastSync becomes the first key of the group and the keys
  // from WriteSettings follow it in the text expected below.
  m_File.Write(L"/Google Tasks/Work/LastSync", 77L);
  {
    CGoogleTasksHandler handler(&m_File, L"Work", c_GoogleTasksKind);
    GoogleTasksSettings& s = handler.m_KindSettings;
    s.m_TaskList = L"Chores";
    s.m_Email = L"anna@mail.test";
    s.m_PollFrequency = 45;
    s.m_SuppressErrors = true;
    s.m_KeepOfflineCopy = true;
    s.m_AuthCode = L"4/secret-code";
    handler.WriteSettings();
  }
  wxStringOutputStream output;
  m_File.Save(output);
  const std::string text(output.GetString().utf8_str());
  // Position 0 pins the start of the file, groups and keys in order. The text stops at "AuthCode="
  // because the stored value is checked separately.
  EXPECT_EQ(0u, text.find("[Google\\ Tasks]\n[Google\\ Tasks/Work]\nLastSync=77\nTaskList=Chores\n"
                          "Email=anna@mail.test\nPollFrequency=45\nSuppressErrors=1\nKeepOfflineCopy=1\n"
                          "[Google\\ Tasks\\ Auth]\n[Google\\ Tasks\\ Auth/anna@mail.test]\nAuthCode="))
      << text;
  EXPECT_EQ(std::string::npos, text.find("secret-code")) << text;
  wxString stored;
  m_File.Read(L"/Google Tasks Auth/anna@mail.test/AuthCode", &stored);
  EXPECT_TRUE(IsStored(stored)) << stored;

  // A second calendar of the same account shares the code.
  m_File.Write(L"/Google Tasks/Home/Email", L"anna@mail.test");
  CGoogleTasksHandler other(&m_File, L"Home", c_GoogleTasksKind);
  EXPECT_EQ(L"4/secret-code", other.m_KindSettings.m_AuthCode);
  // WriteSettings must leave the earlier read time in place: the test never set m_LastSync on the
  // first handler.
  EXPECT_EQ(77, CGoogleTasksHandler(&m_File, L"Work", c_GoogleTasksKind).m_KindSettings.m_LastSync);

  // The wizard starts with the account of an existing calendar and writes no group of its own.
  CGoogleTasksHandler dummy(&m_File, L"Dummy", c_GoogleTasksKind);
  EXPECT_EQ(L"anna@mail.test", dummy.m_KindSettings.m_Email);
  dummy.SetSettings(dummy.GetSettings(true));
  EXPECT_FALSE(m_File.HasGroup(L"/Google Tasks/Dummy"));
}

TEST_F(GoogleTasksHandlerTest, RowsOfferThePollChoicesAndReadBack)
{
  struct Row
  {
    int minutes;
    int index;
    size_t choices;
  };
  // 0 and 60 minutes are among the five standard choices, at index 0 and 3. 45 is not, so it is
  // appended as a sixth choice at index 5 and the user's value is kept when the rows are saved.
  for (const Row& row : {Row{0, 0, 5}, Row{60, 3, 5}, Row{45, 5, 6}})
  {
    SCOPED_TRACE(row.minutes);
    CGoogleTasksHandler handler(&m_File, L"Work", c_GoogleTasksKind);
    handler.m_KindSettings.m_PollFrequency = row.minutes;
    CalendarHandlerSetting** rows = handler.GetSettings(false);
    // The row array ends with a null pointer. Five rows are needed before the fixed indices below
    // may be used.
    ASSERT_NE(nullptr, rows[4]);
    EXPECT_EQ(nullptr, rows[5]);
    EXPECT_EQ(row.index, rows[2]->m_IntValue);
    EXPECT_EQ(row.choices, rows[2]->m_Choices.GetCount());
  }
  CGoogleTasksHandler handler(&m_File, L"Work", c_GoogleTasksKind);
  EXPECT_EQ(L"Google Tasks", handler.GetSuggestedName());
  CalendarHandlerSetting** rows = handler.GetSettings(false);
  rows[0]->m_StringValue = L"bob@mail.test";
  rows[1]->m_StringValue = L"Chores";
  rows[2]->m_IntValue = 0;  // "Never"
  rows[4]->m_BoolValue = true;
  handler.SetSettings(rows);
  CGoogleTasksHandler again(&m_File, L"Work", c_GoogleTasksKind);
  EXPECT_EQ(L"bob@mail.test", again.m_KindSettings.m_Email);
  // The suggested name follows the chosen list; with no list chosen, as above, it was the kind's
  // own name.
  EXPECT_EQ(L"Chores", again.GetSuggestedName());
  EXPECT_EQ(0, again.m_KindSettings.m_PollFrequency);
  EXPECT_TRUE(again.m_KindSettings.m_KeepOfflineCopy);
}

TEST_F(GoogleTasksHandlerTest, SelectTaskListSignsInOnceAndOffersTheListsTitles)
{
  ASSERT_TRUE(StartService());
  m_Service->Control("tasklists", R"([{"id":"a","title":"Home"},{"id":"b","title":"Work"}])");
  m_Host.m_Code = wxString::FromUTF8(c_ServiceCode);
  CGoogleTasksHandler handler(&m_File, L"Dummy", c_GoogleTasksKind);
  handler.m_KindSettings.m_Email = L"anna@mail.test";

  handler.RunPreSettingsAction(false);
  ASSERT_EQ(1u, m_Host.m_SignIns.size());
  EXPECT_EQ(CServiceAddresses::Get(CServiceAddresses::GOOGLE_ACCOUNTS) + L"/o/oauth2/auth", m_Host.m_SignIns[0][0]);
  EXPECT_EQ(L"https%3A%2F%2F127.0.0.1%2Fauth%2Ftasks", m_Host.m_SignIns[0][1]);
  EXPECT_EQ(L"anna@mail.test", m_Host.m_SignIns[0][2]);
  wxString error;
  const wxArrayInt refreshed = handler.RunSettingsAction(error);
  EXPECT_EQ(L"", error);
  ASSERT_EQ(1u, refreshed.GetCount());
  // The returned numbers name the rows to redraw: row 1, the task list.
  EXPECT_EQ(1, refreshed[0]);
  const CalendarHandlerSetting& row = handler.m_Settings[1];
  EXPECT_EQ(CalendarHandlerSetting::TYPE_CHOICE, row.m_Type);
  EXPECT_TRUE(row.m_ShowInWizard);
  ASSERT_EQ(2u, row.m_Choices.GetCount());
  EXPECT_EQ(L"Work", row.m_Choices[1]);
  // Pressed again, the button offers each list once.
  EXPECT_EQ(1u, handler.RunSettingsAction(error).GetCount());
  EXPECT_EQ(2u, row.m_Choices.GetCount());

  // The code is stored for the account: no dialog again, unless forced.
  ApplyWrites();
  handler.RunPreSettingsAction(false);
  EXPECT_EQ(1u, m_Host.m_SignIns.size());
  handler.RunPreSettingsAction(true);
  EXPECT_EQ(2u, m_Host.m_SignIns.size());

  // An account without lists: the wizard is told so.
  m_Service->Control("tasklists", "[]");
  wxString none;
  // No row to redraw means failure here, and the reason comes back through the argument.
  EXPECT_TRUE(handler.RunSettingsAction(none).IsEmpty());
  EXPECT_EQ(L"Unable to read the task lists.", none);
}
