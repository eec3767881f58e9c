// CAlarmSound: what a due alarm's sound value asks for: a sound file to
// play, a program to run, or the default sound. Calendar data is outside
// input, so a program runs only when this program's alarm editor wrote it
// (see CAlarmProgram) and only for items that every one of their calendars
// holds locally (a local iCalendar file, a CSV file or the system store);
// anything else gets the default sound instead. Programs run from an
// argument vector, never through a shell. Static and window-free; GUI thread.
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
  // A program that was not set in this program's alarm editor (or whose
  // record is gone): the one refusal the user is told of, not only the log.
  bool notRecorded = false;
};

class CAlarmSound
{
public:
  CAlarmSound() = delete;

  // Every calendar holding the record is of a local kind; false without any.
  static bool IsLocalItem(const CalendarComponent* record);
  // Splits a command line as a POSIX shell would quote it (no expansion),
  // then replaces "[summary]" and "[id]" inside each argument, so a summary
  // can never add arguments or reach a shell. `record` may be null: the
  // placeholders then stay.
  static wxArrayString BuildArguments(const wxString& command, const CalendarComponent* record);
  // What to do for the sound value (the default sound's value is the
  // caller's). `record` is the alarm's item, null when it is gone; `marked`:
  // the alarm editor wrote and recorded the value (false for the settings'
  // default sound, which never runs as a program).
  static AlarmSoundChoice Choose(const wxString& sound, const CalendarComponent* record, bool marked);
};
