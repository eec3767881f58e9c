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
  // readable by the user only, by the first flush that has something to
  // write. A damaged file is mended first (RepairFile).
  static std::unique_ptr<wxFileConfig> Open(const wxString& path, Values values);

  // INI text as the toolkit can take it. Its parser asserts on a group
  // header that names a group met before (also spelled otherwise: "[/a]",
  // "[a/./b/..]") and on a key that is empty; the program never writes
  // either, so both mean a damaged or hand-made file. The sections of a
  // repeated group join its first one, in order, so every value reads as
  // the toolkit would have read it; lines with an empty key go (no name
  // could read them). `changed` (may be null) tells whether anything did.
  static wxString Checked(const wxString& text, bool* changed = nullptr);
  // Rewrites the file with its Checked() text when that differs (logged as
  // a warning). False only when a damaged file could not be rewritten.
  static bool RepairFile(const wxString& path);
};
