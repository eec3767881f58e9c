/*
 * Points the application object at a temporary configuration folder and puts its old paths back
 * afterwards. SetUp saves the paths and makes the folder, and a derived test can fill it before
 * calling Start. Start writes the settings file there, loads it, and only then installs the
 * managers and the control window. TearDown removes the window and the managers before it restores
 * the paths and deletes the folder.
 */
#include "AppFolderTest.h"

#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/filename.h>

#include "common/AppManagers.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "control/ControlWindow.h"
#include "handlers/PluginManager.h"
#include "model/AlarmManager.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "model/TaskManager.h"
#include "shell/Plumetra.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinManager.h"
#include "util/AppPaths.h"
#include "windows/WindowManager.h"

namespace script_test
{
// A line counts once, however often it holds the fragment; case matters.
int CountLines(const wxString& fragment)
{
  int count = 0;
  for (const wxString& line : testing_seams::LogLines())
    if (line.Contains(fragment))
      ++count;
  return count;
}

void AppFolderTest::SetUp()
{
  testing_seams::Reset();
  CPlumetra& app = wxGetApp();
  // TearDown reads these back by index, so the order has to match there.
  m_Saved = {CAppPaths::Get(PATH_CONFIG), app.m_ConfigFile, CAppPaths::Get(PATH_BACKUP)};
  wxString folder = wxFileName::CreateTempFileName(L"plumetra-script-app");
  // CreateTempFileName leaves an empty file of that name, which would block making a folder in its
  // place.
  wxRemoveFile(folder);
  ASSERT_TRUE(wxFileName::Mkdir(folder + L"/skins", 0700, wxPATH_MKDIR_FULL));
  ASSERT_TRUE(wxFileName::Mkdir(folder + L"/scripts", 0700, wxPATH_MKDIR_FULL));
  m_Dir = folder + L"/";
}

void AppFolderTest::Start(const wxString& skin, const std::vector<wxString>& windows)
{
  CPlumetra& app = wxGetApp();
  CAppPaths::SetConfig(m_Dir);
  CAppPaths::SetBackup(m_Dir + L"backup/");
  app.m_ConfigFile = m_Dir + L"plumetra2.ini";
  wxString settings = wxString::Format(
      L"[GlobalSettings]\nRefreshStep=0\nFirstRun=0\nLanguage=58\n[ActiveSkins]\nCount=%zu\n", windows.size());
  // The sections count from 1: two windows give Window1 and Window2 under Count=2.
  for (size_t i = 0; i < windows.size(); ++i)
    settings += wxString::Format(L"[ActiveSkins/Window%zu]\nSkin=%s\nName=%s\n", i + 1, skin, windows[i]);
  // The temporary closes the file at the end of the statement, so the reload below reads the
  // complete text.
  wxFFile(app.m_ConfigFile, L"wb").Write(settings, wxConvUTF8);
  app.ReloadConfig();
  app.m_Config->Load();
  test_app::InstallManagers(app);
  app.m_DisplayMonth = wxDateTime(1, wxDateTime::Mar, 2015);
  app.m_ControlWindow = new CControlWindow(m_ControlHost, *app.m_Program);
}

void AppFolderTest::TearDown()
{
  CPlumetra& app = wxGetApp();
  // The refresh switched to the language the settings name (58); the tests
  // after this one read and write numbers in the C locale.
  app.m_Locale.reset();
  delete app.m_ControlWindow;
  app.m_ControlWindow = nullptr;
  app.m_Session.reset();
  test_app::ReleaseManagers(app);
  // Set hands back the previous configuration object, which the caller then has to delete.
  delete wxConfigBase::Set(nullptr);
  CAppPaths::SetConfig(m_Saved[0]);
  app.m_ConfigFile = m_Saved[1];
  CAppPaths::SetBackup(m_Saved[2]);
  wxFileName::Rmdir(m_Dir, wxPATH_RMDIR_RECURSIVE);
  testing_seams::Reset();
}
}  // namespace script_test
