// The options dialog's compiled resource, loaded once per test process from
// the staged program folder, as the application loads it.
#pragma once

#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/xrc/xmlres.h>

inline bool LoadOptionsResource()
{
  static bool loaded = false;
  if (loaded)
    return true;
  if (!wxFileSystem::HasHandlerForPath(L"file:/a.xrs#zip:b"))
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
  wxXmlResource::Get()->InitAllHandlers();
  loaded = wxXmlResource::Get()->Load(wxString(PLUMETRA_STAGE_DIR) + L"/resources/options.xrs");
  return loaded;
}
