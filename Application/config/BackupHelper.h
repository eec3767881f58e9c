// CBackupHelper: the program's backup archives (zip files holding the
// settings file, the state files beside it and every local calendar file,
// each entry commented with "P2:" and its origin path): daily rotation,
// lookup of the newest archive, extraction of the settings file and full
// restore. Static only; GUI thread.
#pragma once

#include <unordered_map>

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

class wxWindow;

// Date number (the leading digits of a file name) -> full path of the file.
using CBackupMap = std::unordered_map<int, wxString>;

class CBackupHelper
{
public:
  CBackupHelper() = delete;

  // Creates the folder when missing, deletes the oldest dated archives beyond
  // `keep`, then writes today's archive.
  static void OrganizeBackups(wxString folder, int keep);
  // Lists the archives of a folder, numbers sorted ascending. Returns the
  // archives' base name, or "" when the folder cannot be opened.
  static wxString ScanBackups(wxString folder, wxArrayInt& numbers, CBackupMap& paths);
  // Writes an archive; returns the names of the files it holds.
  static wxArrayString CreateBackup(wxString path);
  // The newest dated archive's full path; "" when there is none.
  static wxString GetLatestBackup(wxString folder);
  // Copies the archive's settings entry onto `target`; false (after an
  // information box) when the archive has none.
  static bool ExtractBackedUpSettings(wxString archive, wxString target);
  // Lets the user pick an archive of the backup folder and restores the
  // settings file from it; false when there is none or the user cancelled.
  static bool ExtractBackedUpSettings();
  // toPlaceholder: a leading configuration directory becomes "%P2CONFIG%";
  // otherwise every "%P2CONFIG%" becomes the configuration directory.
  static wxString FixString(const wxString& text, bool toPlaceholder);
  // Restores every entry to its recorded path. `parent` null: nothing is
  // asked or shown. Entries without a place are appended to `unplaced`, one
  // per line.
  static bool RestoreBackup(wxWindow* parent, wxString archive, wxString& unplaced);
  // Ascending order of date numbers.
  static int SortInts(int* a, int* b);
};
