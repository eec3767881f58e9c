// Backup archives: taking the settings file out of one, and a full restore
// into the configuration folder.
#include <cstdint>
#include <memory>

#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "FuzzSupport.h"
#include "config/BackupHelper.h"

namespace
{
// A restore writes where the entries' comments say: into the configuration
// folder, or onto an absolute calendar file the archive's own settings name.
// The second kind must stay inside the scratch folder too, so archives that
// name another place are not run.
bool StaysInside(const wxString& archive, const wxString& folder)
{
  wxFFileInputStream file(archive, L"rb");
  wxZipInputStream zip(file, wxConvUTF8);  // as the backup reader decodes names
  for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()))
  {
    const wxString comment = entry->GetComment();
    if (!comment.StartsWith(L"P2:"))
      continue;
    const wxString origin = comment.Mid(3);
    if (origin.StartsWith(L"%P2CONFIG%"))
      continue;
    if (!origin.StartsWith(folder) || origin.Contains(L".."))
      return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  fuzz_support::Start(fuzz_support::CONSOLE);
  const wxString folder = fuzz_support::NewInput();
  const wxString archive = fuzz_support::WriteFile(L"backup/20260217.zip", data, size);

  CBackupHelper::ExtractBackedUpSettings(nullptr, archive, folder + L"extracted.ini");

  if (!StaysInside(archive, folder))
    return 0;
  // One calendar of the program's own, in the scratch folder.
  const CBackupCalendarFiles calendars = {{L"Home", folder + L"calendars/home.ics"}};
  wxString unplaced;
  CBackupHelper::RestoreBackup(nullptr, archive, calendars, unplaced);
  return 0;
}
