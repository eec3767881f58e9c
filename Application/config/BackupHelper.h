// CBackupHelper: the program's backup archives (zip files holding the
// settings file, the state files beside it and every local calendar file,
// each entry commented with "P2:" and its origin path): daily rotation,
// lookup of the newest archive, extraction of the settings file and full
// restore. Static only; GUI thread, but for the backup's writing and a
// restore's unpacking (UnpackRestore), which run on any thread.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

class CConfig;
class wxWindow;

// Date number (the leading digits of a file name) -> full path of the file.
using CBackupMap = std::unordered_map<int, wxString>;
// (calendar id, the calendar's file as its handler names it for the backup)
// of every calendar that has one; the calendar model lies above the backup,
// so its owner hands the list in.
using CBackupCalendarFiles = std::vector<std::pair<wxString, wxString>>;

class CBackupHelper
{
public:
  CBackupHelper() = delete;

  // The most an entry may unpack to: the settings and state files are small
  // text; a calendar file may be large. A larger entry is taken for damage
  // or a trap and is not unpacked.
  static constexpr size_t c_MaxStateEntry = 8 * 1024 * 1024;
  static constexpr size_t c_MaxCalendarEntry = 256 * 1024 * 1024;

  // Creates the folder when missing, deletes the oldest dated archives beyond
  // `keep`, then writes today's archive (see CreateBackup).
  static void OrganizeBackups(wxString folder, int keep, const wxString& settingsFile,
                              const CBackupCalendarFiles& calendars);
  // Lists the archives of a folder, numbers sorted ascending. Returns the
  // archives' base name, or "" when the folder cannot be opened.
  static wxString ScanBackups(wxString folder, wxArrayInt& numbers, CBackupMap& paths);
  // Writes an archive of the settings file in use (its full path; "" for
  // the configuration directory's), the state files beside it and the
  // calendars' files; returns the names of the files it holds.
  static wxArrayString CreateBackup(wxString path, const wxString& settingsFile,
                                    const CBackupCalendarFiles& calendars);
  // The newest dated archive's full path; "" when there is none.
  static wxString GetLatestBackup(wxString folder);
  // Copies the archive's settings entry onto `target`; false (after an
  // information box on `parent`, which may be null) when the archive has none.
  static bool ExtractBackedUpSettings(wxWindow* parent, wxString archive, wxString target);
  // Lets the user pick an archive of the backup folder (listed by date in
  // the "DateFormat" of `settings`, which may be null) and restores the
  // settings file in use (as for CreateBackup) from it; false when there is
  // none or the user cancelled.
  static bool ExtractBackedUpSettings(wxWindow* parent, const wxString& settingsFile, const CConfig* settings);
  // toPlaceholder: a leading configuration directory becomes "%P2CONFIG%";
  // otherwise every "%P2CONFIG%" becomes the configuration directory.
  static wxString FixString(const wxString& text, bool toPlaceholder);
  // Restores every entry to its recorded path, when that is a file a backup
  // makes: the settings or a state file of the configuration directory, or
  // the file of one of `calendars` or of a calendar the archive's own
  // settings name (an ".ics" file), never one in the scripts, skins or
  // add-on folders. Calendar files lose every alarm program on the way
  // (CAlarmProgram). `parent` null: nothing is asked or shown. Entries
  // without a place are appended to `unplaced`, one per line.
  static bool RestoreBackup(wxWindow* parent, wxString archive, const CBackupCalendarFiles& calendars,
                            wxString& unplaced);

  // RestoreBackup in three steps, so that the unpacking can run on another
  // thread: PlanRestore reads the archive's listing and decides where each
  // entry goes, asking every overwrite question first (GUI thread);
  // UnpackRestore writes the planned entries and asks or shows nothing
  // (any thread); ReportRestore shows what could not be written and gives
  // RestoreBackup's answer (GUI thread).
  struct RestoreStep
  {
    size_t entry = 0;  // the entry's place in the archive, from 0
    wxString name;     // its name there
    wxString target;   // a place RestoreTarget allowed
    size_t limit = 0;  // what it may unpack to; c_MaxCalendarEntry for a calendar file
  };
  struct RestorePlan
  {
    wxString archive;
    bool opened = true;    // false: the archive could not be read
    bool refused = false;  // an entry named a place a restore never writes
    wxString unplaced;     // entries without a place, one per line
    std::vector<RestoreStep> steps;  // in archive order
  };
  struct RestoreResult
  {
    int restored = 0;
    wxArrayString failed;  // targets not written
  };
  static RestorePlan PlanRestore(wxWindow* parent, wxString archive, const CBackupCalendarFiles& calendars);
  static RestoreResult UnpackRestore(const RestorePlan& plan);
  static bool ReportRestore(wxWindow* parent, const RestorePlan& plan, const RestoreResult& result);
  // Ascending order of date numbers.
  static int SortInts(int* a, int* b);
};
