// A refresh that stopped after the skins were loaded: the next start offers a
// reset, a backup or keeping the settings, and each does what it says.
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/filename.h>

#include "TestFiles.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "dialogs/DialogMessage.h"
#include "shell/Plumetra.h"

using testing_seams::PrepareAnswer;
using testing_seams::ShownMessages;

namespace
{
const int kReset = wxID_YES;
const int kUseBackup = wxID_OK;
const int kKeep = wxID_NO;

class UnfinishedRefresh : public testing::Test
{
protected:
  void SetUp() override
  {
    testing_seams::Reset();
    CPlumetra& app = wxGetApp();
    m_Saved = {app.m_ConfigPath, app.m_ConfigFile, app.m_BackupPath};
    wxString file = wxFileName::CreateTempFileName(L"plumetra-refresh");
    wxRemoveFile(file);
    ASSERT_TRUE(wxFileName::Mkdir(file, 0700));
    m_Dir = file + L"/";
    app.m_ConfigPath = m_Dir;
    app.m_ConfigFile = m_Dir + L"plumetra2.ini";
    app.m_BackupPath = m_Dir + L"backup/";  // no backups in it
    wxFileName::Mkdir(app.m_BackupPath, 0700);
  }
  void TearDown() override
  {
    delete wxConfigBase::Set(nullptr);
    CPlumetra& app = wxGetApp();
    app.m_ConfigPath = m_Saved[0];
    app.m_ConfigFile = m_Saved[1];
    app.m_BackupPath = m_Saved[2];
    wxFileName::Rmdir(m_Dir, wxPATH_RMDIR_RECURSIVE);
    testing_seams::Reset();
  }

  // Settings as a run left them that ended at the given step.
  void LeaveSettings(int step)
  {
    WriteTextFile(wxGetApp().m_ConfigFile,
                  wxString::Format(L"[GlobalSettings]\nRefreshStep=%i\nFirstRun=0\nLanguage=58\n", step));
    wxGetApp().ReloadConfig();
    wxGetApp().m_Config->Load();
  }

  wxString m_Dir;
  std::array<wxString, 3> m_Saved;
};
}  // namespace

TEST_F(UnfinishedRefresh, OnlyARefreshStoppedAfterTheSkinsLoadedAsks)
{
  for (int step : {0, 1})
  {
    LeaveSettings(step);
    EXPECT_EQ(step, wxGetApp().RecoverUnfinishedRefresh());
  }
  EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(UnfinishedRefresh, EachAnswerDoesWhatItSays)
{
  const struct
  {
    const char* what;
    std::vector<int> answers;
    size_t boxes;
    bool settingsKept;
  } cases[] = {
      {"keep", {kKeep}, 1, true},
      {"closed", {wxID_CANCEL}, 1, true},
      {"reset", {kReset}, 1, false},
      // No backups: told so, then asked again.
      {"backup, none there, then keep", {kUseBackup, wxID_OK, kKeep}, 3, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    testing_seams::Reset();
    LeaveSettings(2);
    for (int answer : c.answers)
      PrepareAnswer(answer);

    EXPECT_EQ(2, wxGetApp().RecoverUnfinishedRefresh());

    ASSERT_EQ(c.boxes, ShownMessages().size());
    EXPECT_EQ(L"Startup error!", ShownMessages().front().headline);
    EXPECT_EQ(CDialogMessage::ICON_QUESTION, ShownMessages().front().icon);
    EXPECT_EQ(L"Startup error!", ShownMessages().back().headline);
    EXPECT_EQ(!c.settingsKept, wxGetApp().m_Config->m_FirstRun.m_Value);
    const wxString onDisk = ReadTextFile(wxGetApp().m_ConfigFile);
    EXPECT_EQ(c.settingsKept, onDisk.Contains(L"Language=58")) << onDisk;
    wxGetApp().m_Config->Load();
    EXPECT_EQ(!c.settingsKept, wxGetApp().m_Config->m_FirstRun.m_Value) << "as the next load sees it";
  }
}
