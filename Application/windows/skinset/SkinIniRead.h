// Reading one value of a skin's INI file: text, or a number with a default.
#pragma once

#include <wx/fileconf.h>
#include <wx/string.h>

namespace skin_ini
{
inline wxString ReadText(wxFileConfig& config, const wxString& key)
{
  return config.Read(key, wxString());
}

inline long ReadNumber(wxFileConfig& config, const wxString& key, long defaultValue)
{
  return config.Read(key, defaultValue);
}
}  // namespace skin_ini
