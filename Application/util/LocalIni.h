// CLocalIni: opens one of the program's side settings files (alarms,
// categories, task states, window places) as exactly that file. On Unix
// wxFileConfig would also merge a global file from /etc into what it reads;
// these files never take values from anywhere else. The caller owns the
// object and uses it on one thread.
#pragma once

#include <memory>

#include <wx/string.h>

class wxFileConfig;

class CLocalIni
{
public:
  CLocalIni() = delete;

  // Whether "$NAME" and "${NAME}" in values are replaced by the environment
  // when read.
  enum Values
  {
    EXPAND_ENVIRONMENT,
    AS_WRITTEN
  };

  // Never null: a missing or unreadable file reads as empty and is created,
  // readable by the user only, by the first flush that has something to write.
  static std::unique_ptr<wxFileConfig> Open(const wxString& path, Values values);
};
