// CAlarmManager: per component UID, the time up to which its alarms were
// dismissed and the time until which its alarm is snoozed, kept in memory and
// in "alarms.ini" in the configuration directory (every change is written at
// once). It also keeps count of which items' pending alarms may have
// changed since the alarm window last brought its entries up to date, so
// that a change to one item costs that item's entries, not a walk over the
// whole store. Owned by the application object, which also hands it the
// settings it reads; GUI thread only.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include <wx/datetime.h>
#include <wx/string.h>

#include "util/IcalHandles.h"
#include "util/Collections.h"

class CalendarComponent;
class CConfig;
class wxFileConfig;

class CAlarmManager
{
public:
  CAlarmManager();
  virtual ~CAlarmManager();

  CAlarmManager(const CAlarmManager&) = delete;
  CAlarmManager& operator=(const CAlarmManager&) = delete;

  // Whether the marks of other programs' alarms ("AlarmSupportMozillaAlarms")
  // are read and written too; null reads as off. Must outlive the manager or
  // be set again.
  void SetSettings(const CConfig* settings) { m_Settings = settings; }

  // Empties both maps and closes the file (unsaved changes are written).
  void Clear();
  // Reads "alarms.ini" afresh; must run before the first setter.
  void ReloadAlarms();

  // The later of the time the component carries and the stored one; invalid for none.
  wxDateTime GetAlarmDismissTime(CalendarComponent* record);
  // An invalid time clears it. Changes `component` in place (and its
  // LAST-MODIFIED); writing it back is the caller's work. `zone` may be null.
  void SetAlarmDismissTime(const wxDateTime& time, icalcomponent* component, icaltimezone* zone);
  wxDateTime GetAlarmSnoozeTime(const wxString& uid);
  // An invalid time clears the snooze.
  void SetAlarmSnoozeTime(const wxDateTime& time, const wxString& uid);

  wxDateTime GetAlarmTime(const wxString& uid, CDateTimeMap& map);
  void SetAlarmTime(const wxDateTime& time, const wxString& uid, CDateTimeMap& map, const wxString& section);

  // While one lives, the setters write "alarms.ini" once, when the last one
  // ends, instead of at each change: dismissing hundreds of alarms at once
  // rewrote the file hundreds of times. Scopes nest.
  class CWriteBatch
  {
  public:
    // A null manager makes a batch that does nothing.
    explicit CWriteBatch(CAlarmManager* alarms);
    ~CWriteBatch();
    CWriteBatch(const CWriteBatch&) = delete;
    CWriteBatch& operator=(const CWriteBatch&) = delete;

  private:
    CAlarmManager* m_Alarms;
  };

  // ---- Which items' pending alarms changed ----
  // The store notes each item whose alarms it computes again (by its UID,
  // the key it files the item under) and everything when items leave it
  // without a notice of their own; a snooze change here notes its item, a
  // reload or a clear everything. Past c_MostNotedItems items counting stops
  // and everything counts as changed: rebuilding then costs less than the
  // notes would.
  static constexpr size_t c_MostNotedItems = 1000;
  void NoteAlarmsChanged(const wxString& uid);
  // Reads the record's UID only when it is counted.
  void NoteAlarmsChanged(CalendarComponent* record);
  void NoteAllAlarmsChanged();
  // Hands over what was noted since the last call and counts afresh from
  // here. True when everything may have changed (as before the first call);
  // otherwise `uids` holds the noted items, each once, in no set order.
  bool TakeAlarmChanges(std::vector<wxString>& uids);

  CDateTimeMap m_DismissTimes;             // keys without trailing white space
  CDateTimeMap m_SnoozeTimes;              // keys as the callers pass them
  std::unique_ptr<wxFileConfig> m_Config;  // null before the first reload

private:
  const CConfig* m_Settings = nullptr;
  int m_Batches = 0;              // CWriteBatch scopes alive
  bool m_AllChanged = true;
  std::unordered_set<wxString> m_Changed;
};
