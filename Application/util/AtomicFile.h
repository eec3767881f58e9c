// CAtomicFile: replaces a file whole. The new content goes to a temporary
// file in the target's folder (so the rename stays on one file system),
// reaches the disk, and only then is renamed over the target: readers and a
// crash see the old file or the new one, never a part of either. Any thread;
// each call works on a temporary file of its own.
#pragma once

#include <functional>
#include <string>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxOutputStream;

class CAtomicFile
{
public:
  CAtomicFile() = delete;

  // For files that may hold secrets or private items.
  static constexpr int c_PrivateMode = 0600;

  // For every call: an existing target keeps its permission bits; a new one
  // gets `newMode` less the process umask, as open() would give it. The
  // folder is not created. The result is false when anything failed; the
  // failure is logged with the target's path, the target is then as it was
  // and the temporary file is gone.

  static bool Replace(const wxString& target, const std::string& bytes, int newMode);
  // `write` returns false to give up; a stream error counts as failure too.
  static bool ReplaceStream(const wxString& target, const std::function<bool(wxOutputStream& out)>& write,
                            int newMode);
  // For writers that only take a path: `fill` gets the temporary file's path
  // (the file exists, empty) and returns whether it wrote everything. It may
  // rewrite the file in place, but must neither remove nor rename it.
  // `current`, when given, is asked once the new content is on the disk,
  // right before the rename, whether `target` is still the file that
  // content was made from: false leaves `target` as it is and returns false
  // without logging a failure, as nothing failed.
  static bool ReplaceFilled(const wxString& target, const std::function<bool(const wxString& temporary)>& fill,
                            int newMode, const std::function<bool()>& current = nullptr);

  // A temporary file nobody wrote to for this long (seconds) belongs to a
  // write that was cut short: no write takes that long.
  static constexpr int c_StaleSeconds = 600;

  // Removes from `folder` what writes cut short by a crash, a kill or a
  // power cut left there: the temporary files of this class and, for each
  // file name in `flushedNames` ("alarms.ini"), the toolkit's temporary
  // files of that file (wxFileConfig::Flush names them "alarms" and six
  // letters or digits).
  // Only stale regular files of this user go, so a write another instance
  // does right now keeps its file; nothing else in the folder is touched.
  // Returns how many files were removed.
  static int RemoveStaleTemporaries(const wxString& folder, const wxArrayString& flushedNames = wxArrayString());
};
