// Whole files as text for the tests: what the program left on disk, and a
// file a test prepares.
#pragma once

#include <string>

#include <wx/ffile.h>
#include <wx/string.h>

namespace testing_files
{
// The file read as UTF-8; "" when it can't be opened.
inline wxString ReadText(const wxString& path)
{
  wxString text;
  wxFFile file(path, "rb");
  if (file.IsOpened())
    file.ReadAll(&text, wxConvUTF8);
  return text;
}

// Replaces the file with `text` as it stands.
inline void WriteText(const wxString& path, const std::string& text)
{
  wxFFile file(path, "wb");
  file.Write(text.data(), text.size());
}
}  // namespace testing_files
