// CAlarmSound: what a due alarm's sound value asks for: a sound file to
// play, a program to run, or the default sound. Calendar data is outside
// input, so a program runs only for items that every one of their calendars
// holds locally (a local iCalendar file, a CSV file or the system store);
// items of web, CalDAV and online calendars get the default sound instead.
// Programs run from an argument vector, never through a shell. Static and
// window-free; GUI thread.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

class CalendarComponent;

struct AlarmSoundChoice
{
  enum eKind
  {
    PLAY_FILE,    // file: a local path
    RUN_PROGRAM,  // arguments: the program and its arguments
    PLAY_DEFAULT  // warning says why, when the value asked for something else
  };

  eKind kind = PLAY_DEFAULT;
  wxString file;
  wxArrayString arguments;
  wxString warning;  // for the log; "" when nothing was refused
};

class CAlarmSound
{
public:
  CAlarmSound() = delete;

  // The value names a sound file by its ending (without regard to case:
  // "wav", "mp3", "aac", "aif", "iff", "mid", "idi", "mpa", ".ra", ".wma").
  static bool IsSoundFileName(const wxString& sound);
  // "scheme:" at the start ("file:", "http:", ...).
  static bool HasUrlScheme(const wxString& sound);
  // Every calendar holding the record is of a local kind; false without any.
  static bool IsLocalItem(const CalendarComponent* record);
  // Splits a command line as a POSIX shell would quote it (no expansion),
  // then replaces "[summary]" and "[id]" inside each argument, so a summary
  // can never add arguments or reach a shell. `record` may be null: the
  // placeholders then stay.
  static wxArrayString BuildArguments(const wxString& command, const CalendarComponent* record);
  // What to do for the sound value (the default sound's value is the
  // caller's). `record` is the alarm's item, null when it is gone.
  static AlarmSoundChoice Choose(const wxString& sound, const CalendarComponent* record);
};
