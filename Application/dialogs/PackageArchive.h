// CPackageArchive: the zip packages the installer handles (skins, add-ons,
// language packages) as lists of entries read whole, and the folder trees
// they are unpacked into and packed from. An archive is outside data: no
// entry may land outside its folder, whatever its name or the links on its
// way, and an entry counts only once it was read to its end with a matching
// checksum. Static only; GUI thread.
#pragma once

#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class CPackageArchive
{
 public:
  CPackageArchive() = delete;

  struct Entry
  {
    wxString name;  // as stored
    bool folder = false;
    std::string data;
  };

  // The most one entry, and one archive, may unpack to; more is damage or a trap.
  static constexpr size_t c_MaxEntry = 64 * 1024 * 1024;
  static constexpr size_t c_MaxTotal = 512 * 1024 * 1024;

  // Every entry of the archive, in archive order. False (logged) when the
  // file cannot be read, an entry is damaged or too large, or an entry is a
  // link; `entries` then holds what was read before.
  static bool Read(const wxString& archive, std::vector<Entry>& entries);
  // The first entry whose stored name equals `name` without regard to case;
  // false when there is none or the archive cannot be read.
  static bool Find(const wxString& archive, const wxString& name, Entry& found);

  // The entry's name as a path relative to a folder, "/" between parts, "."
  // parts dropped; false for an empty, absolute or climbing ("..") name.
  static bool RelativePath(const wxString& name, wxString& relative);
  // True when `relative` (checked by RelativePath) names a place inside
  // `folder` that no link leads out of: no existing part of its way below
  // the folder is a symbolic link.
  static bool IsInside(const wxString& folder, const wxString& relative);
  // Writes one entry below `folder` (made when missing), its folders made
  // as needed; false (logged) on an unsafe place or a failed write. A file
  // is written beside its place and renamed over it once whole.
  static bool WriteEntry(const wxString& folder, const Entry& entry);

  // The files below `folder` (hidden ones too), relative, "/" between parts,
  // sorted. Links are not followed.
  static wxArrayString ListFiles(const wxString& folder);
  // Packs every file below `folder` into a new archive that replaces
  // `destination` only once written whole; false (logged) otherwise, and
  // `destination` is as it was.
  static bool Pack(const wxString& folder, const wxString& destination);
  // Removes the folder and everything below it, links themselves only.
  static void RemoveTree(const wxString& folder);
};
