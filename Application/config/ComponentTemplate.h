// ComponentTemplate: the presets of a new event or task: texts, times of
// day, flags, calendars, categories, the repeat rule and up to five alarms.
// The editors make and apply them; the settings object stores them and owns
// the records it holds. Plain record; GUI thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

struct ComponentTemplate
{
  // Each field is stored in the settings file under the key in quotes; the
  // initial values are the ones used for a missing key.
  wxString m_Name;         // "Name": as the user typed it
  wxString m_Summary;      // "Summary"
  wxString m_Location;     // "Location"
  wxString m_Url;          // "Url"
  wxString m_Description;  // "Description"
  int m_StartTime = -1;    // "StartTime": minutes after midnight; -1 = none
  int m_EndTime = -1;      // "EndTime": end (events) or due (tasks) time; -1 = none
  bool m_Private = true;   // "Private"
  bool m_Busy = true;      // "Busy"
  // The five alarm lists run in parallel: entry i of each is alarm i.
  wxArrayInt m_AlarmTime;        // "AlarmTime": units before the start or due
  wxArrayInt m_AlarmChoice;      // "AlarmChoise": 0 minutes, 1 hours, 2 days
  wxArrayInt m_AlarmMethod;      // "AlarmMethod": 0 alert, 1 e-mail, 2 SMS
  wxArrayString m_AlarmFile;     // "AlarmFile": the sound file
  wxArrayInt m_AlarmNoSound;     // "AlarmNoSound": 1 = silent
  wxString m_Calendars;          // "Calendars": ids joined by ";"
  wxString m_Categories;         // "Categories": names joined by ";"
  bool m_AllDayEvent = true;     // "AllDayEvent"
  bool m_StartDefined = false;   // "StartDefined" (tasks)
  bool m_DueDefined = false;     // "DueDefined" (tasks)
  bool m_ShowInCalendar = true;  // "ShowInCalendar" (tasks)
  int m_Priority = 0;            // "Priority": 0 none, 1 low, 2 medium, 3 high
  int m_Status = 0;              // "Status": 0 needs action .. 3 cancelled
  int m_Progress = 0;            // "Progress": percent complete
  bool m_Repeat = false;         // "Repeat"
  int m_RepeatCount = 1;         // "RepeatCount": the interval
  int m_RepeatType = 2;          // "RepeatType": 0 daily .. 3 yearly
  int m_WeeklyDays = 0;          // "WeeklyDays": bit 0 Sunday .. bit 6 Saturday
  int m_MonthlySelection = 0;    // "MonthlySelection": 0 .. 5
  int m_RepeatEnd = 0;           // "RepeatEnd": 0 never, 1 count, 2 until
  int m_RepeatTimes = 1;         // "RepeatTimes": number of occurrences
};
