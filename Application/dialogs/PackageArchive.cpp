/*
 * Reads zip packages into memory, writes their entries below a folder and zips a folder tree up
 * again. Read walks the raw central directory first and then unpacks through the toolkit's zip
 * stream, without writing to disk. WriteEntry checks each name again and looks at the target
 * folder as it is at that moment, since links there are unknown to the archive. Nothing is kept
 * between calls, and failures come back as false or an empty list, not as exceptions from the file
 * system calls.
 */
#include "dialogs/PackageArchive.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "util/AtomicFile.h"
#include "util/Log.h"

namespace
{
namespace fs = std::filesystem;

// Entry names are UTF-8, as the program's other archives write them.
wxMBConv& ZipEncoding()
{
  return wxConvUTF8;
}

fs::path ToPath(const wxString& text)
{
  return fs::path(text.utf8_string());
}

wxString FromPath(const fs::path& path)
{
  return wxString::FromUTF8(path.string());
}

// Low byte first: the bytes 2E 00 give 46. The casts keep a byte above 7F from turning negative.
// The caller makes sure that at + 1 lies within `bytes`.
unsigned Get16(const std::string& bytes, size_t at)
{
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}

unsigned long Get32(const std::string& bytes, size_t at)
{
  return Get16(bytes, at) | static_cast<unsigned long>(Get16(bytes, at + 2)) << 16;
}

// Checks every name and kind the archive's central directory stores, before
// the toolkit reads it: its reader drops a leading "/" from a name and
// reports a stored link as a plain file, so neither would show later.
// False for an absolute or climbing name, a link, or a directory that
// cannot be read.
bool CheckDirectory(const wxString& archive)
{
  wxFFile file(archive, L"rb");
  if (!file.IsOpened())
    return false;
  const wxFileOffset length = file.Length();
  // The end record sits in the last 64 KiB and 22 bytes (its comment).
  const wxFileOffset tail = std::min<wxFileOffset>(length, 65536 + 22);
  std::string end(static_cast<size_t>(tail), '\0');
  if (tail < 22 || !file.Seek(length - tail) || file.Read(end.data(), end.size()) != end.size())
    return false;
  // Searched from the back, since only the archive's comment follows this record. The check for 22
  // bytes covers the fields read at 12 and 16.
  const size_t record = end.rfind(std::string("PK\5\6", 4));
  if (record == std::string::npos || record + 22 > end.size())
    return false;
  const unsigned long size = Get32(end, record + 12), offset = Get32(end, record + 16);
  // Both numbers come from the file, so they are held against its length before one of them sizes
  // a buffer. The limit for one entry also caps the directory.
  if (offset + size > static_cast<unsigned long>(length) || size > CPackageArchive::c_MaxEntry)
    return false;
  std::string directory(size, '\0');
  if (!file.Seek(offset) || file.Read(directory.data(), size) != size)
    return false;
  for (size_t at = 0; at + 46 <= directory.size();)
  {
    if (directory.compare(at, 4, "PK\1\2") != 0)
      return false;
    const unsigned system = Get16(directory, at + 4) >> 8;
    const unsigned nameLength = Get16(directory, at + 28), extra = Get16(directory, at + 30),
                   comment = Get16(directory, at + 32);
    // For an entry made on Unix (system 3) the upper half is the file mode: 0xA1FF0000 gives
    // 0xA1FF, whose type bits 0xA000 are S_IFLNK.
    const unsigned mode = Get32(directory, at + 38) >> 16;
    if (at + 46 + nameLength > directory.size())
      return false;
    // A name that is not valid UTF-8 decodes to an empty string, which RelativePath refuses, and
    // the whole archive with it.
    const wxString name = wxString::FromUTF8(directory.data() + at + 46, nameLength);
    wxString relative;
    const bool folder = name.EndsWith(L"/");
    if ((system == 3 && (mode & S_IFMT) == S_IFLNK) ||
        !CPackageArchive::RelativePath(folder ? name.Left(name.length() - 1) : name, relative))
    {
      CLog::WarningArgs(L"CPackageArchive::Read(): \"%s\" in \"%s\" is refused", name, archive);
      return false;
    }
    // The fixed part is 46 bytes: a ten-letter name without extra field or comment puts the next
    // record 56 bytes on.
    at += 46 + nameLength + extra + comment;
  }
  return true;
}

// Reads the entry the stream stands at to its end; false on a read error (a
// checksum that does not match reports one at the end) or past the limit.
bool ReadWhole(wxZipInputStream& zip, std::string& data, size_t limit)
{
  char buffer[64 * 1024];
  while (true)
  {
    zip.Read(buffer, sizeof buffer);
    const size_t count = zip.LastRead();
    // Tested before the append, so `data` never grows past the limit here; what it held on entry
    // counts too.
    if (data.size() + count > limit)
      return false;
    data.append(buffer, count);
    // The last bytes can arrive together with the end-of-file state, so they are appended before
    // the state is looked at.
    const wxStreamError state = zip.GetLastError();
    if (state == wxSTREAM_EOF)
      return true;
    if (state != wxSTREAM_NO_ERROR)
      return false;
    if (count == 0)
      return true;
  }
}

// Looks at the path itself, not at what it points to, so a dangling link counts. A missing path is
// no link, which lets IsInside accept places not made yet.
bool IsLink(const fs::path& path)
{
  std::error_code error;
  return fs::is_symlink(fs::symlink_status(path, error));
}
}  // namespace

// Appends to `entries`; the entry that fails a check is not added.
bool CPackageArchive::Read(const wxString& archive, std::vector<Entry>& entries)
{
  if (!CheckDirectory(archive))
  {
    CLog::WarningArgs(L"CPackageArchive::Read(): Unable to read \"%s\"", archive);
    return false;
  }
  wxFFileInputStream file(archive, L"rb");
  if (!file.IsOk())
    return false;
  wxZipInputStream zip(file, ZipEncoding());
  size_t total = 0;
  for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()))
  {
    Entry read;
    read.name = entry->GetName(wxPATH_UNIX);
    read.folder = entry->IsDir();
    if (!read.folder && !ReadWhole(zip, read.data, c_MaxEntry))
    {
      CLog::WarningArgs(L"CPackageArchive::Read(): \"%s\" in \"%s\" is damaged or too large", read.name, archive);
      return false;
    }
    total += read.data.size();
    // Eight entries of 64 MiB make exactly 512 MiB and pass; one byte more fails.
    if (total > c_MaxTotal)
    {
      CLog::WarningArgs(L"CPackageArchive::Read(): \"%s\" unpacks to too much", archive);
      return false;
    }
    entries.push_back(std::move(read));
  }
  // An archive cut short ends its listing early without an entry error.
  if (zip.GetLastError() != wxSTREAM_EOF && zip.GetLastError() != wxSTREAM_NO_ERROR)
  {
    CLog::WarningArgs(L"CPackageArchive::Read(): \"%s\" is damaged", archive);
    return false;
  }
  return true;
}

// Stops at the first match: if that one is damaged or too large the result is false, and no later
// entry of the same name is tried.
bool CPackageArchive::Find(const wxString& archive, const wxString& name, Entry& found)
{
  wxFFileInputStream file(archive, L"rb");
  if (!file.IsOk())
    return false;
  wxZipInputStream zip(file, ZipEncoding());
  for (std::unique_ptr<wxZipEntry> entry(zip.GetNextEntry()); entry; entry.reset(zip.GetNextEntry()))
  {
    if (entry->IsDir() || entry->GetInternalName().CmpNoCase(name) != 0)
      continue;
    found.name = entry->GetInternalName();
    found.folder = false;
    return ReadWhole(zip, found.data, c_MaxEntry);
  }
  return false;
}

// "a/./b//c" gives "a/b/c"; "a/../b", "/a" and "C:a" fail. After a failure `relative` may hold the
// parts before the refused one, so it counts only on true.
bool CPackageArchive::RelativePath(const wxString& name, wxString& relative)
{
  relative.clear();
  if (name.empty() || name.StartsWith(L"/") || name.StartsWith(L"\\") || name.Contains(L"\\") ||
      (name.length() > 1 && name[1] == L':'))
    return false;
  for (const wxString& part : wxSplit(name, L'/', L'\0'))
  {
    if (part.empty() || part == L".")
      continue;
    if (part == L".." || part.Find(L'\0') != wxNOT_FOUND)
      return false;
    if (!relative.empty())
      relative += L"/";
    relative += part;
  }
  return !relative.empty();
}

// Takes only the form RelativePath gives back, so "a/./b" fails. For "a/b" it tests folder/a, then
// folder/a/b; `folder` itself may be a link.
bool CPackageArchive::IsInside(const wxString& folder, const wxString& relative)
{
  wxString checked;
  if (!RelativePath(relative, checked) || checked != relative)
    return false;
  fs::path way = ToPath(folder);
  for (const wxString& part : wxSplit(relative, L'/', L'\0'))
  {
    way /= ToPath(part);
    if (IsLink(way))
      return false;
  }
  return true;
}

bool CPackageArchive::WriteEntry(const wxString& folder, const Entry& entry)
{
  wxString relative;
  if (!RelativePath(entry.name, relative) || !IsInside(folder, relative))
  {
    CLog::WarningArgs(L"CPackageArchive::WriteEntry(): \"%s\" would leave \"%s\"", entry.name, folder);
    return false;
  }
  const fs::path place = ToPath(folder) / ToPath(relative);
  std::error_code error;
  // Must follow the link check, as create_directories would go through a link and make folders
  // elsewhere. A failure here shows below, in is_directory or in Replace.
  fs::create_directories(entry.folder ? place : place.parent_path(), error);
  if (entry.folder)
    return fs::is_directory(place, error);
  if (!CAtomicFile::Replace(FromPath(place), entry.data, 0644))
  {
    CLog::WarningArgs(L"CPackageArchive::WriteEntry(): Unable to write \"%s\"", FromPath(place));
    return false;
  }
  return true;
}

wxArrayString CPackageArchive::ListFiles(const wxString& folder)
{
  wxArrayString files;
  std::error_code error;
  const fs::path top = ToPath(folder);
  // By default the iterator does not descend into linked folders. An error ends the walk, so a
  // missing folder gives an empty list.
  for (fs::recursive_directory_iterator it(top, error), end; !error && it != end; it.increment(error))
  {
    // is_regular_file follows a link to its target, so a link to a file needs the second test.
    if (it->is_regular_file(error) && !it->is_symlink(error))
      files.Add(FromPath(it->path().lexically_relative(top).generic_string()));
  }
  files.Sort();
  return files;
}

bool CPackageArchive::Pack(const wxString& folder, const wxString& destination)
{
  // Listed before the output is opened, so files that the write itself creates are not packed.
  const wxArrayString files = ListFiles(folder);
  const bool written = CAtomicFile::ReplaceStream(
      destination,
      [&](wxOutputStream& out)
      {
        wxZipOutputStream zip(out, -1, ZipEncoding());
        const wxDateTime now = wxDateTime::Now();
        for (const wxString& file : files)
        {
          CLog::DebugArgs(L"Merge: Zipping: %s", file);
          wxFFileInputStream in(FromPath(ToPath(folder) / ToPath(file)), L"rb");
          if (!in.IsOk() || !zip.PutNextEntry(file, now))
            return false;
          zip.Write(in);
          // A read error would otherwise pass for the end of the file and leave a shortened entry
          // in the archive.
          if (!zip.IsOk() || (in.GetLastError() != wxSTREAM_EOF && in.GetLastError() != wxSTREAM_NO_ERROR))
            return false;
        }
        // Close writes the central directory, so its result decides whether the archive is whole.
        return zip.Close();
      },
      0644);
  if (!written)
    CLog::WarningArgs(L"Merge: Unable to create the skin archive! (%s)", destination);
  return written;
}

void CPackageArchive::RemoveTree(const wxString& folder)
{
  std::error_code error;
  // Removes a link without touching its target; a folder that does not exist is no error.
  fs::remove_all(ToPath(folder), error);
  if (error)
    CLog::WarningArgs(L"CPackageArchive::RemoveTree(): Unable to remove \"%s\"", folder);
}
