// unsaved_recovery: what the store's calendars did not take after every try
// (their files could not be written), kept for the person in a calendar
// file of its own in the configuration folder, which they can import once
// the calendar takes changes again. Free functions; any thread, though the
// owner runs them on the GUI thread at the end, while the zone table the
// items' times name is still there.
#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

#include "util/IcalHandles.h"

namespace unsaved_recovery
{
// The changes of one save a calendar refused: items written (their whole
// new versions) or removed (only their UID and RECURRENCE-ID count).
struct UnsavedSave
{
  // Moved only: a vector that may copy what it holds would try to copy the items.
  UnsavedSave(const UnsavedSave&) = delete;
  UnsavedSave& operator=(const UnsavedSave&) = delete;
  UnsavedSave(UnsavedSave&&) = default;
  UnsavedSave& operator=(UnsavedSave&&) = default;

  wxString calendarId;
  bool removal = false;
  std::vector<IcalComponentPtr> items;
};

// What was kept, per calendar in the order first met: the names of the
// items (summary, else UID, else words for an item with neither) whose last
// unsaved change is a new version (which the file holds) and of those whose
// last one is a deletion.
struct Kept
{
  struct Calendar
  {
    wxString calendarId;
    wxArrayString changed;
    wxArrayString deleted;
  };
  std::vector<Calendar> calendars;
  wxString file;        // the recovery file's full path; empty when no item needed one
  bool written = true;  // false when `file` could not be written
};

// Writes the last version of every changed item of `saves` (taken in
// order: a later save of an item, or its deletion, replaces an earlier
// one; an item without a UID is one of its own), with the definitions of
// the zones their times name, into a new file in `folder` named after
// `now` (local time); an existing file is never replaced.
Kept Keep(const std::vector<UnsavedSave>& saves, const wxString& folder, const wxDateTime& now);
}  // namespace unsaved_recovery
