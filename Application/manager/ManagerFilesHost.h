// CManagerFilesHost: what the manager window's backup and restore need of
// the application: the settings file in use, the files of the calendars
// that keep one, and, after a restore, the settings read again from the
// restored file with the full refresh queued. Implemented by whoever opens
// the manager (the control window); tests give their own. GUI thread only.
#pragma once

#include <wx/string.h>

#include "config/BackupHelper.h"

class CManagerFilesHost
{
 public:
  virtual ~CManagerFilesHost() = default;

  // Full path of the settings file; "" for the configuration directory's.
  virtual wxString GetSettingsFile() = 0;
  // (calendar id, file) of every calendar that keeps a file.
  virtual CBackupCalendarFiles GetBackupCalendarFiles() = 0;
  // Replaces the settings in memory by the file's contents before anything
  // can save the old ones over it, and queues the full refresh, which runs
  // on a later pass of the event loop.
  virtual void ReloadSettingsAndRefresh() = 0;
};
