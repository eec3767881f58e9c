// The text of one entry of a zip archive (a backup), for tests that check
// what an archive holds.
#pragma once

#include <memory>

#include <wx/sstream.h>
#include <wx/string.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace testing_seams
{
// The entry's bytes read as UTF-8; "" when the archive has no entry of
// that name (as stored, "calendar id/file name" for a calendar's file).
inline wxString ArchiveText(const wxString& archive, const wxString& name)
{
  wxFFileInputStream file(archive);
  if (!file.IsOk())
    return wxString();
  wxZipInputStream zip(file);
  while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()})
    if (entry->GetInternalName() == name)
    {
      wxStringOutputStream text;
      zip.Read(text);
      return text.GetString();
    }
  return wxString();
}
}  // namespace testing_seams
