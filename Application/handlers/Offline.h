// COffline: the offline copy of one online calendar, an iCalendar file on
// disk and its items in memory, and its merge with a download. Created and
// deleted by the calendar's sync loop, which alone uses it (sync thread).
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/filename.h>
#include <wx/hashmap.h>
#include <wx/string.h>

#include "handlers/HandlerLog.h"
#include "util/IcalHandles.h"
#include "handlers/HandlerTypes.h"

class CCalendarHandler;

// Full id -> owned item; an entry may be empty after a merge dropped it.
using COfflineItemMap = std::unordered_map<wxString, IcalComponentPtr, wxStringHash, wxStringEqual>;

class COffline
{
public:
  // Loads the file; a missing or unreadable file gives an empty copy. Run
  // under CThreadHelper::c_AccessCriticalSection.
  explicit COffline(const wxFileName& file);
  // Saves what changed (completed tasks kept) and frees everything.
  ~COffline();

  COffline(const COffline&) = delete;
  COffline& operator=(const COffline&) = delete;

  // The UID, plus "-" and the RECURRENCE-ID in iCalendar text when it has
  // one; empty without a UID.
  static wxString GetFullID(icalcomponent* component);
  // Writes the file when something changed, through a temporary file
  // renamed over it; after a failure the copy stays dirty (the next call
  // tries again) and the old file stays whole.
  void SaveChanges(bool skipCompletedTasks);
  // Hands a clone of every item to the model (MODE_MERGE).
  void AddComponents(CCalendarHandler* handler);
  // Stores a clone; the caller keeps `component`.
  void WriteComponent(icalcomponent* component);
  void RemoveComponent(icalcomponent* component);
  void RemoveComponent(const wxString& fullId);
  // Fills m_Upload and m_Drop. `partial`: the download held only changes.
  // `lastSync` in seconds since 1970. `deleted` items are matched by full
  // id. The arguments stay the caller's.
  void MergeCalendars(const CIcalComponentMap& downloaded, CIcalComponentArray deleted, bool partial,
                      long lastSync);
  // True when a's LAST-MODIFIED (else DTSTAMP) is strictly later than b's.
  static bool CompareComponents(icalcomponent* a, icalcomponent* b);

  // Lines start with the offline file's name and ": ".
  void Log(int level, const wxString& text);
  template <typename... Args>
  void LogArgs(int level, const wchar_t* format, const Args&... args)
  {
    Log(level, handler_log::Format(format, args...));
  }

  COfflineItemMap m_Items;
  // Results of the last merge, owned here until the next one: clones to
  // upload, and the items the merge took out of the copy.
  std::vector<IcalComponentPtr> m_Upload;
  std::vector<IcalComponentPtr> m_Drop;
  wxFileName m_File;
  bool m_Changed = false;
};
