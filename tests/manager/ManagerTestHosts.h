// Hosts for a manager window whose test does not watch what the window asks
// of the program around it: no editor opens, there is no alarm window, the
// bulk change is cancelled, and backup and restore find no settings file of
// the application's own and no calendar files.
#pragma once

#include <wx/defs.h>

#include "manager/ManagerFilesHost.h"
#include "manager/ManagerHost.h"

namespace manager_testing
{
class CQuietManagerHost : public CManagerHost
{
 public:
  void ResetSnooze(const wxString& /*uid*/) override {}
  void ExtractAlarms() override {}
  void OpenEventEditor(CalendarComponent* /*component*/, const wxDateTime& /*date*/) override {}
  void OpenTodoEditor(CalendarComponent* /*component*/) override {}
  int ChangeFields(wxWindow* /*parent*/, const CComponentArray& /*components*/, bool /*events*/) override
  {
    return wxID_CANCEL;
  }
};

class CQuietFilesHost : public CManagerFilesHost
{
 public:
  wxString GetSettingsFile() override { return wxString(); }
  CBackupCalendarFiles GetBackupCalendarFiles() override { return CBackupCalendarFiles(); }
  void ReloadSettingsAndRefresh() override {}
};
}  // namespace manager_testing
