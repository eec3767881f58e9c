// CAlarmManager: per component UID, the time up to which its alarms were
// dismissed and the time until which its alarm is snoozed, kept in memory and
// in "alarms.ini" in the configuration directory (every change is written at
// once). Owned by the application object, which also hands it the settings
// it reads; GUI thread only.
#pragma once

#include <memory>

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

  CDateTimeMap m_DismissTimes;             // keys without trailing white space
  CDateTimeMap m_SnoozeTimes;              // keys as the callers pass them
  std::unique_ptr<wxFileConfig> m_Config;  // null before the first reload

private:
  const CConfig* m_Settings = nullptr;
};
