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
#include "handlers/PluginManager.h"
#include "model/CalendarManager.h"
#include "shell/Plumetra.h"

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
    // Handlers hold the store; they go first.
    wxGetApp().m_CalendarManager.reset();
    wxGetApp().m_PluginManager.reset();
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

  CConfig& Config() { return *wxGetApp().m_Config; }

  // A settings object made afresh and loaded from a new store over the file.
  CConfig& Restart()
  {
    OpenStore();
    wxGetApp().m_Config = std::make_unique<CConfig>(false);
    CConfig::SetCurrent(wxGetApp().m_Config.get());
  CConfig::SetCurrent(wxGetApp().m_Config.get());
    wxGetApp().m_Config->Load();
    return Config();
  }

  // The calendar model and the registry of calendar kinds, as the full
  // refresh sets them up before a load.
  void CreateCalendarManagers()
  {
    wxGetApp().m_PluginManager = std::make_unique<CPluginManager>();
    wxGetApp().m_PluginManager->RescanPlugins();
    wxGetApp().m_CalendarManager = std::make_unique<CCalendarManager>();
  }

  wxString m_Folder;
  wxString m_File;
  std::unique_ptr<wxFileConfig> m_Store;
  wxConfigBase* m_Previous = nullptr;
};
