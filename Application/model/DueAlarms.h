// CDueAlarms: which of the alarm window's pending alarms are due, kept from
// one tick to the next so that a tick reads only the alarms that fell due
// since the one before, not every pending alarm of the calendars. The
// entries themselves (sorted by CompareAlarms) belong to the alarm window;
// this keeps the due part of them. Window-free; GUI thread, like the window.
#pragma once

#include <cstddef>
#include <memory>
#include <unordered_set>
#include <vector>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>

// One pending alarm of one component.
struct AlarmComponent
{
  wxDateTime time;  // when the alarm is due; a snooze raises it
  wxString guid;    // UID of the component
  wxString sound;   // sound file or command line; "" = the default sound
  bool noSound = false;
  bool soundMarked = false;  // the alarm editor wrote and recorded `sound` (CAlarmProgramRecords)
};

// -1, 0 or 1 by time, then by UID, so that the order does not hang on the
// order the store's items were read in and an update of one item's entries
// gives what a whole extraction gives. One item's alarms of one time compare
// equal.
int CompareAlarms(const AlarmComponent& first, const AlarmComponent& second);

using AlarmEntries = std::vector<std::unique_ptr<AlarmComponent>>;

// The start of the minute after `now`: when the due texts the alarm window
// shows ("Due in 5 minutes") next change.
wxDateTime NextDueTextChange(const wxDateTime& now);

class CalendarComponent;
// The occurrence an item's next alarm belongs to, as the alarm window shows
// it: the record's alarm base time, else the item's start (events) or due
// (tasks), in local time; invalid for none. Never the occurrence a day
// query last matched on the record, which may be any other one of a
// recurring item.
wxDateTime AlarmOccurrence(const CalendarComponent* record);
// CompareAlarms as the "less" of the sorts and merges of the entries.
bool EarlierAlarm(const std::unique_ptr<AlarmComponent>& first, const std::unique_ptr<AlarmComponent>& second);

class CDueAlarms
{
public:
  // The entries were rebuilt, re-sorted or edited: the next Update reads
  // every due entry again.
  void Invalidate() { m_Valid = false; }

  // Brings the due part up to `now` (an entry due at `now` is due). Reads
  // only the entries that fell due since the last call, unless the
  // entries changed (Invalidate, another count) or the clock went back.
  // `entries` must be sorted by CompareAlarms. True when the due UIDs changed.
  bool Update(const AlarmEntries& entries, const wxDateTime& now);

  // One UID per component with a due alarm, in entry order: the earliest
  // due alarm of a component stands for it.
  const wxArrayString& Uids() const { return m_Uids; }
  // Those earliest due alarms that are not silent, in entry order. Point
  // into the entries: valid until they change.
  const std::vector<const AlarmComponent*>& Sounding() const { return m_Sounding; }
  // How many entries the last Update read.
  size_t LastRead() const { return m_LastRead; }

private:
  void Reset();
  // Counts one read entry; true when it brought a component not yet due.
  bool Take(const AlarmComponent& entry);

  bool m_Valid = false;
  size_t m_DueCount = 0;    // entries [0, m_DueCount) are due
  size_t m_EntryCount = 0;  // the entries' count at the last Update
  wxArrayString m_Uids;
  std::unordered_set<wxString> m_Seen;
  std::vector<const AlarmComponent*> m_Sounding;
  size_t m_LastRead = 0;
};
