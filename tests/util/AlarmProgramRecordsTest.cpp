// The records of alarm programs set in the editor: exactly the recorded
// item, alarm and command hold, across a restart; nothing that a writer of
// files without the per-user secret can make holds; both files stay the
// user's own.
#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "common/TextFiles.h"
#include "util/AlarmProgramRecords.h"
#include "util/AppPaths.h"

namespace
{
class AlarmProgramRecordsTest : public testing::Test
{
 protected:
  AlarmProgramRecordsTest()
  {
    char folder[] = "/tmp/plumetra-programs-XXXXXX";
    m_Folder = wxString::FromUTF8(mkdtemp(folder)) + L"/";
    CAppPaths::SetConfig(m_Folder);
  }
  ~AlarmProgramRecordsTest() override { wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE); }

  static int Mode(const wxString& path)
  {
    struct stat info;
    return stat(path.fn_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
  }

  CAppPaths::CScopedRestore m_Paths;
  wxString m_Folder;
};
}  // namespace

TEST_F(AlarmProgramRecordsTest, OnlyTheRecordedItemAlarmAndCommandHold)
{
  ASSERT_TRUE(CAlarmProgramRecords::Record(L"item-1", L"-PT15M", L"notify-send 'Due: [summary]'"));
  const struct
  {
    const char* name;
    const wchar_t* uid;
    const wchar_t* alarm;
    const wchar_t* command;
    bool holds;
  } rows[] = {
      {"as recorded", L"item-1", L"-PT15M", L"notify-send 'Due: [summary]'", true},
      {"another item", L"item-2", L"-PT15M", L"notify-send 'Due: [summary]'", false},
      {"another alarm", L"item-1", L"-PT30M", L"notify-send 'Due: [summary]'", false},
      {"another command", L"item-1", L"-PT15M", L"notify-send 'Due: [summary]'; rm -rf ~", false},
      {"the command with a blank more", L"item-1", L"-PT15M", L"notify-send 'Due: [summary]' ", false},
      // The parts are kept apart: moving text from one to the next is no match.
      {"parts shifted", L"item-1-PT15M", L"", L"notify-send 'Due: [summary]'", false},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.holds, CAlarmProgramRecords::Holds(row.uid, row.alarm, row.command));
  }

  // A restart reads them back from the folder.
  CAlarmProgramRecords::Forget();
  EXPECT_TRUE(CAlarmProgramRecords::Holds(L"item-1", L"-PT15M", L"notify-send 'Due: [summary]'"));
  EXPECT_EQ(0600, Mode(m_Folder + CAlarmProgramRecords::c_SecretName));
  EXPECT_EQ(0600, Mode(m_Folder + CAlarmProgramRecords::c_RecordsName));
}

TEST_F(AlarmProgramRecordsTest, NothingHoldsWithoutTheSecretItWasMadeUnder)
{
  ASSERT_TRUE(CAlarmProgramRecords::Record(L"item-1", L"-PT15M", L"xterm"));
  const wxString records = m_Folder + CAlarmProgramRecords::c_RecordsName;
  const wxString kept = testing_files::ReadText(records);

  // Another user's folder, records and all: made under another secret.
  char other[] = "/tmp/plumetra-programs-other-XXXXXX";
  const wxString otherFolder = wxString::FromUTF8(mkdtemp(other)) + L"/";
  CAppPaths::SetConfig(otherFolder);
  EXPECT_FALSE(CAlarmProgramRecords::Holds(L"item-1", L"-PT15M", L"xterm"));
  ASSERT_TRUE(CAlarmProgramRecords::Record(L"item-2", L"-PT15M", L"true"));
  testing_files::WriteText(otherFolder + CAlarmProgramRecords::c_RecordsName, kept.utf8_string());
  CAlarmProgramRecords::Forget();
  EXPECT_FALSE(CAlarmProgramRecords::Holds(L"item-1", L"-PT15M", L"xterm"));
  wxFileName::Rmdir(otherFolder, wxPATH_RMDIR_RECURSIVE);

  // A secret that is gone or cut short voids every record.
  CAppPaths::SetConfig(m_Folder);
  CAlarmProgramRecords::Forget();
  ASSERT_TRUE(CAlarmProgramRecords::Holds(L"item-1", L"-PT15M", L"xterm"));
  testing_files::WriteText(m_Folder + CAlarmProgramRecords::c_SecretName, "short");
  CAlarmProgramRecords::Forget();
  EXPECT_FALSE(CAlarmProgramRecords::Holds(L"item-1", L"-PT15M", L"xterm"));
  wxRemoveFile(m_Folder + CAlarmProgramRecords::c_SecretName);
  CAlarmProgramRecords::Forget();
  EXPECT_FALSE(CAlarmProgramRecords::Holds(L"item-1", L"-PT15M", L"xterm"));
}

TEST_F(AlarmProgramRecordsTest, WithoutAConfigurationFolderNothingIsRecorded)
{
  CAppPaths::SetConfig(wxString());
  EXPECT_FALSE(CAlarmProgramRecords::Record(L"item-1", L"-PT15M", L"xterm"));
  EXPECT_FALSE(CAlarmProgramRecords::Holds(L"item-1", L"-PT15M", L"xterm"));
}

TEST_F(AlarmProgramRecordsTest, ARefusalIsToldOncePerItemAndCommand)
{
  EXPECT_TRUE(CAlarmProgramRecords::FirstRefusal(L"item-1", L"xterm"));
  EXPECT_FALSE(CAlarmProgramRecords::FirstRefusal(L"item-1", L"xterm"));
  EXPECT_TRUE(CAlarmProgramRecords::FirstRefusal(L"item-1", L"true"));
  EXPECT_TRUE(CAlarmProgramRecords::FirstRefusal(L"item-2", L"xterm"));
}
