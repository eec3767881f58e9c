// A temporary configuration folder per test with the settings store over
// "plumetra2.ini" in it, installed as the toolkit's global store the way the
// application object installs it.
#pragma once

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/filename.h>

#include "config/Config.h"

class CConfigFixture : public testing::Test
{
protected:
  void SetUp() override
  {
    char folder[] = "/tmp/plumetra-config-XXXXXX";
    ASSERT_TRUE(mkdtemp(folder));
    m_Folder = wxString::FromUTF8(folder);
    m_File = m_Folder + L"/plumetra2.ini";
    m_Previous = wxConfigBase::Set(nullptr);
    OpenStore();
  }

  void TearDown() override
  {
    m_Restarted.reset();
    CloseStore();
    wxConfigBase::Set(m_Previous);
    CConfig::c_FlushRetryDelayMs = 500;
    wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  }

  // A new store over the file, as after a restart.
  void OpenStore()
  {
    CloseStore();
    m_Store = CConfig::CreateStore(m_File);
    wxConfigBase::Set(m_Store.get());
  }

  // Drops the store without writing what it holds in memory.
  void CloseStore()
  {
    if (!m_Store)
      return;
    wxConfigBase::Set(nullptr);
    m_Store->DisableAutoSave();
    m_Store.reset();
  }

  // Puts `text` on disk as the settings file and opens a store over it.
  void WriteFile(const std::string& text)
  {
    CloseStore();
    std::ofstream(m_File.utf8_string(), std::ios::binary) << text;
    OpenStore();
  }

  std::string ReadFile() const { return ReadFile(m_File); }

  static std::string ReadFile(const wxString& path)
  {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  CConfig& Config() { return *CConfig::Current(); }

  // A settings object made afresh, made the current one and loaded from a
  // new store over the file.
  CConfig& Restart()
  {
    OpenStore();
    auto config = std::make_unique<CConfig>(false);
    CConfig::SetCurrent(config.get());
    m_Restarted = std::move(config);
    m_Restarted->Load();
    return *m_Restarted;
  }

  wxString m_Folder;
  wxString m_File;
  std::unique_ptr<wxFileConfig> m_Store;
  std::unique_ptr<CConfig> m_Restarted;  // the settings of the last Restart
  wxConfigBase* m_Previous = nullptr;
};
