// CAlarmProgramRecords: which alarm programs the user set in this program's
// alarm editor. The editor's parameter on an ATTACH is part of the calendar
// file, which others may write (a shared folder, a file another tool keeps
// in sync), so it alone never lets an alarm start a program. The editor also
// records the item's UID, the alarm's trigger and the exact command here, in
// the configuration folder, where only this program writes: an HMAC-SHA256
// of the three under a per-user secret. Neither file joins a backup, so a
// restored or copied configuration brings no permission either.
//   "alarmprograms.key"  the secret: random bytes, 0600, made on first use
//   "alarmprograms.dat"  one record (hex) a line, 0600, replaced whole
// Both live in CAppPaths::Get(PATH_CONFIG); without a configuration folder
// nothing is recorded and nothing holds. Static; any thread (one lock).
#pragma once

#include <wx/string.h>

class CAlarmProgramRecords
{
public:
  CAlarmProgramRecords() = delete;

  static constexpr const wchar_t* c_SecretName = L"alarmprograms.key";
  static constexpr const wchar_t* c_RecordsName = L"alarmprograms.dat";
  // Bytes of the secret.
  static constexpr size_t c_SecretLength = 32;
  // Records beyond this many are not read: the program writes one per
  // program alarm set, far fewer.
  static constexpr size_t c_MostRecords = 100000;

  // Notes that the user set `command` as the program of the alarm with
  // trigger `alarm` (CAlarmProgram::AlarmKey) of the item `uid`. Makes the
  // secret on first use. False when it could not be written (logged).
  static bool Record(const wxString& uid, const wxString& alarm, const wxString& command);
  // Whether exactly that was recorded.
  static bool Holds(const wxString& uid, const wxString& alarm, const wxString& command);

  // True the first time in this run that the refused program `command` of
  // the item `uid` is asked about: the user hears of it once.
  static bool FirstRefusal(const wxString& uid, const wxString& command);

  // Forgets what was read, so the next call reads the folder again (tests
  // change the configuration folder and its files).
  static void Forget();
};
