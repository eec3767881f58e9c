// Small file helpers shared by the shell tests.
#pragma once

#include "common/TextFiles.h"

#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/string.h>

// The whole file as UTF-8 text; empty when it cannot be read.
inline wxString ReadTextFile(const wxString& path)
{
  return testing_files::ReadText(path);
}

// Writes the text, making the folders on the way.
inline void WriteTextFile(const wxString& path, const wxString& content)
{
  wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
  wxFFile file(path, "wb");
  file.Write(content, wxConvUTF8);
}
