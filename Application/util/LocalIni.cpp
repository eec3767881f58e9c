#include "util/LocalIni.h"

#include <wx/convauto.h>
#include <wx/fileconf.h>

std::unique_ptr<wxFileConfig> CLocalIni::Open(const wxString& path, Values values)
{
  // Without wxCONFIG_USE_GLOBAL_FILE no global file is looked for at all.
  auto file = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, path, wxEmptyString,
                                             wxCONFIG_USE_LOCAL_FILE, wxConvAuto());
  file->SetExpandEnvVars(values == EXPAND_ENVIRONMENT);
  // The files hold the user's alarms, categories and tasks: one the flush
  // creates is the owner's only, whatever the process umask. An existing
  // file keeps its mode.
  file->SetUmask(0077);
  return file;
}
