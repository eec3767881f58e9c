// CAlarmProgram: which alarm attachments may run as a program. A due AUDIO
// alarm whose attachment is neither a sound file nor an address is a command
// line; calendar data is outside input, so such a command runs only when this
// program's own alarm editor wrote it, which it marks with a parameter on
// the ATTACH property and records where only this program writes
// (CAlarmProgramRecords): the mark alone, which any file may carry, never
// suffices. Every path that brings items in from outside (import,
// file drops, backup restore, downloads) strips that parameter and every
// program attachment first, so a received invitation can neither carry a
// command nor forge the record. Static and window-free; any thread.
#pragma once

#include <string>

#include <wx/string.h>

#include "util/IcalHandles.h"

class CAlarmProgram
{
public:
  CAlarmProgram() = delete;

  // The parameter the editor adds to a program's ATTACH.
  static constexpr const char* c_MarkParameter = "X-PLUMETRA-PROGRAM";

  // The value names a sound file by its ending (without regard to case:
  // "wav", "mp3", "aac", "aif", "iff", "mid", "idi", "mpa", ".ra", ".wma").
  static bool IsSoundFileName(const wxString& sound);
  // "scheme:" at the start ("file:", "http:", ...).
  static bool HasUrlScheme(const wxString& sound);
  // Neither empty, nor a sound file, nor an address: a due alarm would take
  // the value for a command line.
  static bool IsProgram(const wxString& sound);

  // Whether the alarm's first ATTACH (the one an alarm plays) carries the
  // editor's record. False for null.
  static bool IsMarked(icalcomponent* valarm);
  // Records on the alarm's first ATTACH that the editor wrote it; no-op
  // without one.
  static void Mark(icalcomponent* valarm);
  // What tells the alarm apart from the item's others where its program is
  // recorded (CAlarmProgramRecords): its TRIGGER as libical writes the
  // value ("-PT15M"); "" without one or for null.
  static wxString AlarmKey(icalcomponent* valarm);

  // Walks `component` and everything below it (a VCALENDAR, an item or a
  // single VALARM): takes the record off every alarm attachment and removes
  // every attachment that is a program, except from EMAIL alarms, whose
  // attachments are mail content. Returns how many properties it changed or
  // removed; null gives 0.
  static int StripForeign(icalcomponent* component);
  // The same over iCalendar text: `text` is rewritten only when something
  // was stripped. False when the text holds an alarm but cannot be parsed
  // (it is then left as it was, for the caller to refuse).
  static bool StripForeignText(std::string& text);
};
