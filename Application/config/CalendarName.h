// calendar_name: which names a calendar may have. A calendar's name is its
// id: it becomes a group of the settings file, ids are joined with ";" in
// lists, and the online kinds name their offline copy after it, where
// "\ : * ? \" < > |" all become "_" and other characters are escaped. A
// name the settings store cannot keep would make the calendar vanish at the
// next start; two names that give one offline copy file would mix their
// calendars' items. One check for the wizard, Duplicate and the store.
// Window-free free functions; any thread.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

namespace calendar_name
{
enum class Problem
{
  None,
  Empty,
  Reserved,           // "." or "..": no settings group can be named so
  ControlCharacter,   // tab, line feed, DEL, ...: ends or breaks a settings line
  Separator,          // "/" or ";": splits ids and settings paths
  InUse,              // another calendar has the name, case ignored
  SharesOfflineCopy,  // another calendar's offline copy would be the same file
};

struct Verdict
{
  Problem problem = Problem::None;
  // The character refused (as the user reads it: "tab", "DEL", "'/'"), the
  // name itself when it is reserved or taken, or the other calendar's name
  // when their offline copies clash; "" otherwise.
  wxString detail;

  bool Accepted() const { return problem == Problem::None; }
  // For the box that refuses the name.
  wxString Headline() const;
  wxString Message() const;
};

// What an online calendar's offline copy is named after:
// "<kind>-<calendar id>-Offline", to which a kind may add a tail of its own
// (the network kind "-" and its address's file name, the Outlook.com kind
// ".ics").
wxString OfflineName(const wxString& kind, const wxString& calendarId);

// The network kind's offline name: OfflineName with "-" and the file name of
// the calendar's address appended. Appended as it stands, the address could
// move the boundary between id and file name ("a" at ".../x-Offline-y" and
// "a-Offline-x" at ".../y" would meet in one file), so an id that would
// itself put "-Offline-" before the boundary is named by a digest of id and
// file name instead ("<kind>-<32 hex digits>-Offline"): no two calendars
// share a copy whatever their ids and addresses, and every other calendar
// keeps the name its copy was written under.
wxString OfflineNameWithFile(const wxString& kind, const wxString& calendarId, const wxString& file);

// The offline copy's file name, without folder, of `name` as the kinds
// make it (OfflineName): "\\ / : * ? \" < > |" become "_", what a URI path
// cannot hold is %-escaped (blanks kept), and ".ics" is appended unless the
// name ends in ".ics" already (any case; lower-cased then, as copies written
// before have it). CThreadHelper::CreateOfflineFilePath and the check
// below both go by it.
wxString OfflineFileName(const wxString& name);

// What the settings store can keep as a calendar's id; the store drops a
// calendar whose stored name fails this at a load.
Verdict CheckStorable(const wxString& name);

// Everything a new name must pass: storable, no separator, and neither the
// name nor its offline copy taken by one of `taken` (the other calendars,
// also those whose kind could not be made).
Verdict Check(const wxString& name, const wxArrayString& taken);
}  // namespace calendar_name
