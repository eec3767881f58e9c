#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include <wx/filename.h>

// A private folder under /tmp for one test, removed with everything in it
// (read-only subfolders included) when the object goes.
class TempFolder
{
public:
  explicit TempFolder(const char* prefix = "plumetra-test")
  {
    std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
    if (mkdtemp(&pattern[0]))
      m_Path = wxString(pattern) + L"/";
  }
  ~TempFolder()
  {
    if (m_Path.empty())
      return;
    chmod(m_Path.fn_str(), 0700);
    wxFileName::Rmdir(m_Path, wxPATH_RMDIR_RECURSIVE);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // Ends with a separator; empty when the folder could not be made.
  const wxString& Path() const { return m_Path; }

private:
  wxString m_Path;
};
