// CWindowAlarm: the skin window named "Alarm" that pops alarms up on time.
// It keeps its own sorted list of pending alarms extracted from the calendar
// model; once a second it decides which are due, shows, places, refreshes or
// hides itself, and plays the alarm sounds or runs alarm commands. It carries
// out dismiss, snooze and snooze-reset requests. Created by a skin reader,
// owned by the loaded skin set. GUI thread only.
#pragma once

#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "windows/WindowContainer.h"

class CSoundPlayer;
class CCalendarManager;
class CAlarmManager;

// One pending alarm of one component.
struct AlarmComponent
{
  wxDateTime time;  // when the alarm is due; a snooze raises it
  wxString guid;    // UID of the component
  wxString sound;   // sound file or command line; "" = the default sound
  bool noSound = false;
  bool soundMarked = false;  // the alarm editor wrote `sound` (CAlarmProgram::IsMarked)
};

// -1, 0 or 1 by time only; alarms of equal time have no defined order.
int CompareAlarms(const AlarmComponent& first, const AlarmComponent& second);

class CWindowAlarm : public CWindowContainer
{
 public:
  enum
  {
    ALARM_TIMER_ID = 300
  };

  CWindowAlarm(CSkin* skin, const ViewContext& context);
  // Deletes every entry and stops any sound.
  ~CWindowAlarm() override;

  // Sets the stacking position from "KeepAlarmOnTop", then the base Create.
  void Create() override;

  // Rebuilds the pending alarms from the live components.
  void ExtractAlarmsFromComponents();
  // UIDs of the components whose alarms are due and shown; the live list.
  wxArrayString& GetVisibleAlarmGUIDs();
  // An empty UID dismisses every shown alarm; record stores the dismissal.
  // True when an alarm was found.
  bool Dismiss(const wxString& guid, bool record);
  // To now + span, or with beforeStart to the occurrence start - span.
  void Snooze(const wxString& guid, wxTimeSpan span, bool beforeStart);
  void ResetSnooze(const wxString& guid);
  void RemoveAlarm(const wxString& guid);
  // True when the window was displayed anew.
  bool ShowWindowIfNecessary(bool force);
  void OnTimer(wxTimerEvent& event);
  // What the window plays: tests read it.
  CSoundPlayer& GetSoundPlayer() { return *m_Sound; }

  std::vector<std::unique_ptr<AlarmComponent>> m_Alarms;  // sorted by CompareAlarms
  wxArrayString m_VisibleAlarms;
  wxTimer m_AlarmTimer;
  wxString m_DefaultSound;  // full path; empty until the first extraction
  bool m_RedisplayRequested = false;
  wxDateTime m_NextRefreshTime;
  wxDateTime m_SoundStopTime;
  bool m_RefreshEachMinute = true;

 private:
  // Plays, runs or falls back to the default sound for one due alarm.
  void SoundAlarm(const AlarmComponent& alarm, const wxDateTime& now);
  // A file that does not play gives way to the default sound.
  void PlayFile(const wxString& file, const wxDateTime& now);
  void StopSound();
  CCalendarManager* Calendars();
  CAlarmManager* AlarmStore();

  std::unique_ptr<CSoundPlayer> m_Sound;
};
