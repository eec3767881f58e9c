// Loads one of the staged dialog resource files once per test run, with
// the archive handler the compiled files need.
#pragma once

#include <set>

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/xrc/xmlres.h>

inline bool LoadStagedResource(const wxString& file)
{
  static std::set<wxString> loaded;
  if (loaded.empty())
  {
    if (!wxFileSystem::HasHandlerForPath(L"file:/a.xrs#zip:b"))
      wxFileSystem::AddHandler(new wxArchiveFSHandler);
    wxXmlResource::Get()->InitAllHandlers();
  }
  if (loaded.count(file))
    return true;
  loaded.insert(file);
  return wxXmlResource::Get()->Load(wxString(PLUMETRA_STAGE_DIR) + L"/resources/" + file);
}
