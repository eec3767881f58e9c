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

  // INI text as the toolkit can take it and write back. Its parser asserts
  // on a group header that names a group met before (also spelled
  // otherwise: "[/a]", "[a/./b/..]", "[A]" after "[a]"), on a key that is
  // empty and on a quoted value holding a stray quote ("\"\"x\"", or
  // "\"abc\" " with a blank after it); the program never writes any of them,
  // so they mean a damaged or hand-made file. The sections of a repeated
  // group join its first one, in order, and stray quotes go, so every value
  // reads as the toolkit would have read it; lines with an empty key go (no
  // name could read them). Characters the toolkit reads from invalid UTF-8
  // but cannot write become U+FFFD, so the file can be saved again.
  // `changed` (may be null) tells whether anything did.
  static wxString Checked(const wxString& text, bool* changed = nullptr);
  // Rewrites the file with its Checked() text when that differs (logged as
  // a warning). False only when a damaged file could not be rewritten.
  static bool RepairFile(const wxString& path);

  // After a save of one of the program's own files (the settings file or a
  // side file; Open's files call it from their Flush): a failure is logged
  // and told to the person on the GUI thread's next turn, once until a save
  // of that file succeeds again. At the end of the program no turn comes, so
  // nothing is shown then (the log keeps it). Any thread.
  static void NoteSave(const wxString& path, bool written);
};
