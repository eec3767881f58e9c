// The network calendar kind's settings, rows and names.
#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "NetworkTestSupport.h"
#include "handlers/ThreadHelper.h"

namespace
{
// Gives each test its own empty configuration, which handlers created one after another in that
// test share.
class NetworkHandlerTest : public NetworkTest
{
protected:
  // With empty names and neither the local nor the global file flag, wxFileConfig keeps its
  // entries in memory and touches no file.
  wxFileConfig m_File{wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, wxCONFIG_USE_RELATIVE_PATH};
};
}  // namespace

TEST_F(NetworkHandlerTest, RowsAreWrittenToTheGroupAndReadBack)
{
  {
    // The block ends this handler before the second one is created, so the values read back below
    // can come only from the configuration.
    CNetworkHandler fresh(&m_File, L"Team", L"Network Shared Calendar");
    // No group yet: the defaults, backup on.
    EXPECT_TRUE(fresh.m_KindSettings.m_Backup);
    EXPECT_TRUE(fresh.m_KindSettings.m_Url.empty());
    CalendarHandlerSetting** rows = fresh.GetSettings(false);
    EXPECT_EQ(L"", rows[2]->m_StringValue);  // no stored password, nothing decoded
    ASSERT_EQ(4u, rows[8]->m_Choices.GetCount());
    // Called for its effect on the rows already held: the pointer from the first call stays in
    // use.
    fresh.GetSettings(false);
    EXPECT_EQ(4u, rows[8]->m_Choices.GetCount());  // refilled, not grown

    // Rows are addressed by position, here and in the read-back below, so a row inserted among
    // them shifts both lists.
    rows[0]->m_StringValue = L"https://cal.test/team.ics";
    rows[1]->m_StringValue = L"anna";
    rows[2]->m_StringValue = L"s3cret";
    rows[3]->m_IntValue = 15;
    rows[4]->m_BoolValue = false;
    rows[7]->m_BoolValue = true;
    rows[8]->m_IntValue = 1;
    fresh.SetSettings(rows);
  }
  wxString stored;
  EXPECT_TRUE(m_File.Read(L"/Network Shared Calendar/Team/Password", &stored));
  EXPECT_FALSE(stored.empty());
  EXPECT_NE(L"s3cret", stored);  // only the stored form reaches the file
  // Saving the settings must not invent a time of synchronization.
  EXPECT_FALSE(m_File.Exists(L"/Network Shared Calendar/Team/LastSync"));

  CNetworkHandler again(&m_File, L"Team", L"Network Shared Calendar");
  CalendarHandlerSetting** rows = again.GetSettings(false);
  EXPECT_EQ(L"https://cal.test/team.ics", rows[0]->m_StringValue);
  EXPECT_EQ(L"anna", rows[1]->m_StringValue);
  EXPECT_EQ(L"s3cret", rows[2]->m_StringValue);
  EXPECT_EQ(15, rows[3]->m_IntValue);
  EXPECT_FALSE(rows[4]->m_BoolValue);
  EXPECT_TRUE(rows[7]->m_BoolValue);
  EXPECT_EQ(1, rows[8]->m_IntValue);
  // The name comes from "team.ics" in the address, not from the calendar's own name "Team".
  EXPECT_EQ(L"team", again.GetSuggestedName());
}

TEST_F(NetworkHandlerTest, WizardCalendarWritesNothing)
{
  CNetworkHandler dummy(&m_File, L"Dummy", L"Network Shared Calendar");
  // The address is set through one call and the rows are fetched again for saving, so there is a
  // changed value that could have been written.
  dummy.GetSettings(true)[0]->m_StringValue = L"https://cal.test/team.ics";
  dummy.SetSettings(dummy.GetSettings(true));
  // Null rows must be accepted and change nothing.
  dummy.SetSettings(nullptr);
  // The group of the whole kind is checked, so an entry under any calendar name would fail this.
  EXPECT_FALSE(m_File.HasGroup(L"/Network Shared Calendar"));
}

TEST_F(NetworkHandlerTest, SuggestedNameAndOfflineCopyComeFromTheAddress)
{
  struct Row
  {
    const char* url;
    const wchar_t* name;
    const wchar_t* offline;
  };
  // The last part of the path decides both names: "work.ics" gives "work" and ends the offline
  // name. An address that ends in a slash has no such part, so the suggestion is empty and the
  // offline name stops at its hyphen.
  const Row rows[] = {
      {"webcals://cal.test/w/work.ics", L"work", L"Network Shared Calendar-Team-Offline-work.ics"},
      {"https://cal.test/w/", L"", L"Network Shared Calendar-Team-Offline-"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.url);
    std::unique_ptr<CNetworkHandler> handler = MakeHandler(L"Team", row.url);
    EXPECT_EQ(wxString(row.name), handler->GetSuggestedName());
    EXPECT_EQ(CThreadHelper::CreateOfflineFilePath(m_Folder + L"/backups", row.offline).GetFullPath(),
              handler->GetOfflineCopy());
  }
}

TEST_F(NetworkHandlerTest, DisablingACalendarThatNeverStartedReportsItIdle)
{
  std::unique_ptr<CNetworkHandler> handler = MakeHandler(L"Team", "https://cal.test/team.ics");
  handler->SetEnabled(false);
  // The whole list is compared, so a second report would fail as well as a missing one.
  EXPECT_EQ(std::vector<int>{0}, Statuses(L"Team"));
  handler->Initialize(nullptr);  // disabled: no thread
  EXPECT_EQ(nullptr, handler->GetThread());
}
