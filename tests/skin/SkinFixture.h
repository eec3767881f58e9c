// A scratch configuration folder per test, holding the user's skin and
// script folders and the settings file (installed as the settings store),
// with debug lines logged so the manager's findings can be checked.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <memory>

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include "common/TestSeams.h"
#include "common/TextHelpers.h"
#include "util/AppPaths.h"
#include "config/Config.h"
#include "util/Log.h"
#include "shell/Plumetra.h"
#include "shell/TestFiles.h"

using testing_text::Names;

class CSkinFixture : public testing::Test
{
 protected:
  void SetUp() override
  {
    char folder[] = "/tmp/plumetra-skin-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    m_Dir = wxString::FromUTF8(folder) + L"/";
    m_SavedConfigPath = CAppPaths::Get(PATH_CONFIG);
    CAppPaths::SetConfig(m_Dir);
    m_Previous = wxConfigBase::Set(nullptr);
    m_Store = CConfig::CreateStore(m_Dir + L"plumetra2.ini");
    wxConfigBase::Set(m_Store.get());
    CLog::c_Mask |= CLog::LOG_DEBUG;
  }

  void TearDown() override
  {
    wxConfigBase::Set(m_Previous);
    m_Store->DisableAutoSave();
    m_Store.reset();
    CAppPaths::SetConfig(m_SavedConfigPath);
    wxFileName::Rmdir(m_Dir, wxPATH_RMDIR_RECURSIVE);
  }

  // Paths below the scratch folder.
  wxString Path(const wxString& relative) const { return m_Dir + relative; }
  void Write(const wxString& relative, const wxString& text = L"x") const { WriteTextFile(Path(relative), text); }
  void MakeFolder(const wxString& relative) const
  {
    wxFileName::Mkdir(Path(relative), 0700, wxPATH_MKDIR_FULL);
  }

  // Captured lines containing the fragment.
  static int CountLog(const wxString& fragment)
  {
    int count = 0;
    for (const wxString& line : testing_seams::LogLines())
      count += line.Contains(fragment) ? 1 : 0;
    return count;
  }

  wxString m_Dir;  // ends with "/"

 private:
  wxString m_SavedConfigPath;
  wxConfigBase* m_Previous = nullptr;
  std::unique_ptr<wxFileConfig> m_Store;
};
