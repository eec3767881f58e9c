// A fresh configuration folder for the scope: the application's
// configuration path points at it, and it is removed with its files at the end.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/filename.h>

#include "util/AppPaths.h"

class ScopedConfigFolder
{
public:
  ScopedConfigFolder()
  {
    char pattern[] = "/tmp/plumetra-config-XXXXXX";
    if (!mkdtemp(pattern))
      ADD_FAILURE() << "no scratch folder";
    m_Path = wxString(pattern) + L"/";
    CAppPaths::SetConfig(m_Path);
  }
  ~ScopedConfigFolder()
  {
    CAppPaths::SetConfig(wxString());
    wxFileName::Rmdir(m_Path, wxPATH_RMDIR_RECURSIVE);
  }

  wxString File(const wxString& name) const { return m_Path + name; }
  std::string Text(const wxString& name) const
  {
    std::ifstream in(File(name).fn_str());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void SetText(const wxString& name, const std::string& text) const
  {
    std::ofstream(File(name).fn_str()) << text;
  }

private:
  wxString m_Path;
};
