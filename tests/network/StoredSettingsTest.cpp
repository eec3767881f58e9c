// The network and CalDAV kinds' settings as they stand in the settings file:
// key names, their order and value forms must not drift, or a settings file
// written by an older build reads back differently.
#include <gtest/gtest.h>
#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "NetworkTestSupport.h"

namespace
{
class StoredSettingsTest : public NetworkTest
{
protected:
  // A settings file holding only the sync time, which the sync thread
  // writes and the handlers only read.
  void SetUp() override
  {
    NetworkTest::SetUp();
    // LastSync is in the file before any handler writes, which is why it leads both expected
    // texts: wxFileConfig adds new entries after the existing ones.
    wxStringInputStream input(L"[Kind]\n[Kind/Team]\nLastSync=77\n");
    m_File = std::make_unique<wxFileConfig>(input);
  }
  // Saves into a string, so the test sees the exact lines and their order without a file on disk.
  wxString Text()
  {
    wxStringOutputStream output;
    m_File->Save(output);
    return output.GetString();
  }

  std::unique_ptr<wxFileConfig> m_File;
};
}  // namespace

TEST_F(StoredSettingsTest, NetworkKeysKeepTheirOrderAndForms)
{
  {
    // This handler lives only inside the block, so `again` below can have its values from nowhere
    // but m_File.
    CNetworkHandler handler(m_File.get(), L"Team", L"Kind");
    NetworkSettings& s = handler.m_KindSettings;
    s.m_Url = L"https://cal.test/team.ics";
    s.m_Username = L"anna";
    // Already in stored form. It must reach the file and come back letter for letter, not encoded
    // a second time.
    s.m_Password = L"rs:c2VjcmV0";
    s.m_PollFrequency = 15;
    s.m_Backup = false;
    s.m_SuppressErrors = true;
    s.m_KeepOfflineCopy = true;
    s.m_SafeUpload = true;
    s.m_DontSendContinue = true;
    s.m_DisableCookies = true;
    s.m_UseFTPS = 2;
    s.m_AuthType = 3;
    handler.WriteSettings();
  }
  // Flags are written as 0 or 1, and key names keep their mixed capitals ("KeepOfflineCopy" but
  // "safeUpload").
  EXPECT_EQ(L"[Kind]\n[Kind/Team]\nLastSync=77\nUrl=https://cal.test/team.ics\nUsername=anna\n"
            L"Password=rs:c2VjcmV0\nPollFrequency=15\nBackup=0\nSuppressErrors=1\nKeepOfflineCopy=1\n"
            L"safeUpload=1\ndontSendContinue=1\ndisableCookies=1\nuseFTPS=2\nauthType=3\n",
            Text());

  // The constructor alone reads the settings; no separate call is needed.
  CNetworkHandler again(m_File.get(), L"Team", L"Kind");
  const NetworkSettings& s = again.m_KindSettings;
  EXPECT_EQ(L"https://cal.test/team.ics", s.m_Url);
  EXPECT_EQ(L"anna", s.m_Username);
  EXPECT_EQ(L"rs:c2VjcmV0", s.m_Password);
  EXPECT_EQ(15, s.m_PollFrequency);
  EXPECT_FALSE(s.m_Backup);
  EXPECT_TRUE(s.m_SuppressErrors && s.m_KeepOfflineCopy && s.m_SafeUpload && s.m_DontSendContinue &&
              s.m_DisableCookies);
  // Not set through the first handler: 77 comes from SetUp's text, so writing the other keys left
  // it alone.
  EXPECT_EQ(77, s.m_LastSync);
  EXPECT_EQ(2, s.m_UseFTPS);
  EXPECT_EQ(3, s.m_AuthType);
}

TEST_F(StoredSettingsTest, CalDAVKeysKeepTheirOrderAndForms)
{
  {
    CCalDAVHandler handler(m_File.get(), L"Team", L"Kind");
    CalDAVSettings& s = handler.m_KindSettings;
    s.m_Url = L"https://dav.test/cal/";
    s.m_Username = L"anna";
    s.m_Password = L"rs:c2VjcmV0";
    s.m_Calendar = L"Work";
    s.m_PollFrequency = 30;
    s.m_SuppressErrors = true;
    s.m_KeepOfflineCopy = true;
    s.m_DontSendContinue = true;
    s.m_DisableCookies = true;
    s.m_AuthType = 1;
    s.m_Support = 2;
    handler.WriteSettings();
  }
  // Differs from the network kind's list: Calendar stands between Password and PollFrequency,
  // support comes last, and there is no Backup, safeUpload or useFTPS.
  EXPECT_EQ(L"[Kind]\n[Kind/Team]\nLastSync=77\nUrl=https://dav.test/cal/\nUsername=anna\n"
            L"Password=rs:c2VjcmV0\nCalendar=Work\nPollFrequency=30\nSuppressErrors=1\nKeepOfflineCopy=1\n"
            L"dontSendContinue=1\ndisableCookies=1\nauthType=1\nsupport=2\n",
            Text());

  CCalDAVHandler again(m_File.get(), L"Team", L"Kind");
  const CalDAVSettings& s = again.m_KindSettings;
  EXPECT_EQ(L"https://dav.test/cal/", s.m_Url);
  EXPECT_EQ(L"anna", s.m_Username);
  EXPECT_EQ(L"rs:c2VjcmV0", s.m_Password);
  EXPECT_EQ(L"Work", s.m_Calendar);
  EXPECT_EQ(30, s.m_PollFrequency);
  EXPECT_TRUE(s.m_SuppressErrors && s.m_KeepOfflineCopy && s.m_DontSendContinue && s.m_DisableCookies);
  // Again the value from SetUp, which WriteSettings must leave as it was.
  EXPECT_EQ(77, s.m_LastSync);
  EXPECT_EQ(1, s.m_AuthType);
  EXPECT_EQ(2, s.m_Support);
}
