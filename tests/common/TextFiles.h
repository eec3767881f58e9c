// Whole files as text for the tests: what the program left on disk, and a
// file a test prepares.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <wx/ffile.h>
#include <wx/string.h>

namespace testing_files
{
// The file read as UTF-8; "" when it can't be opened. Read to its end
// rather than to a length taken first: the tests read logs the running
// program is still writing, where the toolkit's whole-file read asserts.
inline wxString ReadText(const wxString& path)
{
  std::ifstream file(path.fn_str(), std::ios::binary);
  if (!file)
    return wxString();
  std::ostringstream text;
  text << file.rdbuf();
  return wxString::FromUTF8(text.str());
}

// Replaces the file with `text` as it stands.
inline void WriteText(const wxString& path, const std::string& text)
{
  wxFFile file(path, "wb");
  file.Write(text.data(), text.size());
}
}  // namespace testing_files
