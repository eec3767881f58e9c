// CWindowAlarm: the skin window named "Alarm" that pops alarms up on time.
// It keeps its own sorted list of pending alarms extracted from the calendar
// model; once a second it decides which are due, shows, places, refreshes or
// hides itself, and plays the alarm sounds or runs alarm commands. It carries
// out dismiss, snooze and snooze-reset requests. Created by a skin reader,
// owned by the loaded skin set. GUI thread only.
#pragma once

#include <future>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/datetime.h>
#include <wx/string.h>
#include <wx/timer.h>

#include "model/DueAlarms.h"
#include "windows/WindowContainer.h"

class CSoundPlayer;
class CCalendarManager;
class CAlarmManager;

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

  // Sets the stacking position from "KeepAlarmOnTop", then the base Create,
  // and starts GStreamer on a worker (CSoundPlayer::StartSystem).
  void Create() override;
  // The base layout; notes the shown alarms it was made for.
  bool Initialize(bool reload) override;
  // Whether the last layout still shows what a new one would: the shown
  // alarms and their items are the same (IsLayoutCurrent covers the day,
  // the settings, the size and the list's due texts). At 100,000 items
  // hundreds of alarms are due after days away, and laying them out again
  // at every redraw of all windows kept the GUI thread for tens of
  // milliseconds each time.
  bool IsAlarmLayoutCurrent();

  // Brings the pending alarms up to the live components: all of them the
  // first time, afterwards the items the alarm bookkeeping noted as changed
  // (every item when it lost count).
  void ExtractAlarmsFromComponents();
  // UIDs of the components whose alarms are due and shown; the live list.
  wxArrayString& GetVisibleAlarmGUIDs();
  // An empty UID dismisses every shown alarm; record stores the dismissal.
  // True when an alarm was found.
  bool Dismiss(const wxString& guid, bool record);
  // To now + span, or with beforeStart to the start (due) of the
  // occurrence the item's row shows - span.
  void Snooze(const wxString& guid, wxTimeSpan span, bool beforeStart);
  void ResetSnooze(const wxString& guid);
  void RemoveAlarm(const wxString& guid);
  // True when the window was displayed anew.
  bool ShowWindowIfNecessary(bool force);
  void OnTimer(wxTimerEvent& event);
  // The ticks stop for good (tests drive OnTimer themselves).
  void StopTicking();
  // What the window plays: tests read it.
  CSoundPlayer& GetSoundPlayer() { return *m_Sound; }

  AlarmEntries m_Alarms;  // sorted by CompareAlarms
  wxArrayString m_VisibleAlarms;
  // The due part of m_Alarms; whoever changes the entries invalidates it.
  CDueAlarms m_Due;
  wxTimer m_AlarmTimer;  // one shot, armed again by each tick
  bool m_Ticking = true;
  wxString m_DefaultSound;  // full path; empty until Create or the first extraction
  bool m_Extracted = false;  // m_Alarms were read from the store once
  bool m_RedisplayRequested = false;
  // The tick looks at the layout once a minute, at the first tick after it.
  wxDateTime m_NextRefreshTime;
  wxDateTime m_SoundStopTime;

 private:
  // Something the rows show moved: the next layout check fails.
  void ShownAlarmsMoved() { ++m_ShownGeneration; }
  // Sounds the due alarms in their order: each program runs; of the sound
  // files only the last one is played, since each would stop the one
  // before it (a file that does not play falls back to the default sound).
  void SoundAlarms(const std::vector<const AlarmComponent*>& alarms, const wxDateTime& now);
  // Sorts the entries again after their times were raised or lowered.
  void ResortAlarms();
  // Once per window, at the first extraction: sets m_DefaultSound from the
  // settings and loads the elements that play it on a worker
  // (CSoundPlayer::Prepare).
  void PrepareSound();
  // A file that does not play gives way to the default sound.
  void PlayFile(const wxString& file, const wxDateTime& now);
  void StopSound();
  CCalendarManager& Calendars();
  CAlarmManager& AlarmStore();

  std::unique_ptr<CSoundPlayer> m_Sound;
  // GStreamer starting (from Create) or loading the default sound's
  // elements (from the first extraction) on a worker; waited for when the
  // window goes.
  std::future<void> m_SoundPrepared;
  // Counts the moves of the shown alarms; the layout was made at the
  // second.
  unsigned long long m_ShownGeneration = 1;
  unsigned long long m_LaidOutGeneration = 0;
};
