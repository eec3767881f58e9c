// Which alarm attachments may run a program: the editor's record on an
// ATTACH, and what a received calendar keeps of its alarms once stripped
// (no record, no program, everything else as it was).
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "common/HostileAlarms.h"
#include "common/IcalText.h"
#include "util/AlarmProgram.h"

namespace
{
// Wraps the given lines in the one alarm of the one event of a calendar. The lines come without
// line ends, and TRIGGER is already there, so a row supplies only ACTION, ATTACH and the like.
std::string Event(const std::vector<std::string>& alarm)
{
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:x\r\nDTSTART:20260601T090000Z\r\n"
                     "BEGIN:VALARM\r\nTRIGGER:-PT15M\r\n";
  for (const std::string& line : alarm) text += line + "\r\n";
  return text + "END:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The alarm belongs to the component tree under root, so it is valid only as long as root lives.
// Null if there is no event or the event has no alarm.
icalcomponent* FirstAlarm(icalcomponent* root)
{
  icalcomponent* event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
  return event ? icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT) : nullptr;
}

// Neither a program nor the editor's record on any attachment of the alarm.
void ExpectHarmless(icalcomponent* valarm)
{
  // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
  ASSERT_NE(nullptr, valarm);
  EXPECT_FALSE(CAlarmProgram::IsMarked(valarm));
  // Walks all attachments, since a program left on a second ATTACH would be missed by looking at
  // the first alone.
  for (icalproperty* attach = icalcomponent_get_first_property(valarm, ICAL_ATTACH_PROPERTY); attach;
       attach = icalcomponent_get_next_property(valarm, ICAL_ATTACH_PROPERTY))
  {
    icalattach* value = icalproperty_get_attach(attach);
    // Inline data has no address and is checked as an empty value, which does not count as a
    // program.
    const char* url = value && icalattach_get_is_url(value) ? icalattach_get_url(value) : "";
    EXPECT_FALSE(CAlarmProgram::IsProgram(wxString::FromUTF8(url))) << url;
    // Searches the serialized property, so the record is found wherever it stands in the line,
    // even where IsMarked does not report it.
    EXPECT_EQ(nullptr, strstr(icalproperty_as_ical_string(attach), "PLUMETRA-PROGRAM"));
  }
}
}  // namespace

// The rows pin the edges: a sound ending counts in either case, an https address is no program
// even when it names a script, and ".wav " at the end of a shell command does not make it a sound.
// "C:\bin\run.exe" is a program although "C:" looks like the start of an address.
TEST(AlarmProgram, ValuesAreSoundsAddressesOrPrograms)
{
  const struct
  {
    const wchar_t* value;
    bool program;
  } rows[] = {{L"/home/u/Bell.WAV", false},       {L"tune.midi", false},
              {L"file:///home/u/a%20b.ogg", false}, {L"https://example.org/run.sh", false},
              {L"", false},                         {L"notify-send [summary]", true},
              {L"/bin/sh -c \"x\" #.wav ", true},    {L"C:\\bin\\run.exe", true}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(wxString(row.value).utf8_string());
    EXPECT_EQ(row.program, CAlarmProgram::IsProgram(row.value));
  }
}

// Each alarm goes through both ways of stripping, the parsed component and the raw text, and must
// come out equally harmless.
TEST(AlarmProgram, EveryHostileAlarmLosesItsProgramAndTheRecord)
{
  for (const auto& row : testing_alarms::HostileAlarms())
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr root(icalcomponent_new_from_string(Event(row.lines).c_str()));
    ASSERT_NE(nullptr, root);
    // The result counts what was stripped, so zero would mean the alarm went unnoticed.
    EXPECT_GT(CAlarmProgram::StripForeign(root.get()), 0);
    ExpectHarmless(FirstAlarm(root.get()));

    std::string text = Event(row.lines);
    ASSERT_TRUE(CAlarmProgram::StripForeignText(text));
    // Parsed anew, so that the check covers what a later reader of the stripped text would see.
    IcalComponentPtr reread(icalparser_parse_string(text.c_str()));
    ExpectHarmless(FirstAlarm(reread.get()));
  }
}

TEST(AlarmProgram, WhatCannotRunIsKept)
{
  const struct
  {
    const char* name;
    std::vector<std::string> lines;
    const char* kept;  // the ATTACH line after the strip
  } rows[] = {
      {"sound file, its forged record dropped", {"ACTION:AUDIO", "ATTACH;X-PLUMETRA-PROGRAM=1:/s/bell.wav"},
       "ATTACH:/s/bell.wav"},
      {"address", {"ACTION:AUDIO", "ATTACH:http://example.org/run.sh"}, "ATTACH:http://example.org/run.sh"},
      // Mail content, never started.
      {"e-mail attachment", {"ACTION:EMAIL", "ATTACH:report draft"}, "ATTACH:report draft"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    IcalComponentPtr root(icalcomponent_new_from_string(Event(row.lines).c_str()));
    CAlarmProgram::StripForeign(root.get());
    // Compares the whole ATTACH line, so a lost value and a leftover parameter both show. In the
    // first row only the parameter goes and the path stays.
    EXPECT_EQ(row.kept, testing_ical::Line(FirstAlarm(root.get()), ICAL_ATTACH_PROPERTY));
  }
}

// True from StripForeignText does not mean that something was removed: it is also the answer for
// untouched and for empty text.
TEST(AlarmProgram, TextWithoutAnythingToStripKeepsItsBytes)
{
  // Folded and oddly spaced on purpose: a rewrite would show.
  const std::string calendars[] = {
      "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:a\r\nSUMMARY:long \r\n line\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
      Event({"ACTION:AUDIO", "ATTACH:/s/bell.wav"}), std::string()};
  for (const std::string& calendar : calendars)
  {
    // The strip works in place, so it gets a copy and the original remains for the comparison.
    std::string text = calendar;
    EXPECT_TRUE(CAlarmProgram::StripForeignText(text));
    EXPECT_EQ(calendar, text);
  }
}

TEST(AlarmProgram, TheEditorsRecordIsOnTheAttachmentAnAlarmPlays)
{
  IcalComponentPtr root(icalcomponent_new_from_string(Event({"ACTION:AUDIO", "ATTACH:notify-send hi"}).c_str()));
  icalcomponent* valarm = FirstAlarm(root.get());
  // Having a program as its value does not mark an attachment; only Mark does.
  EXPECT_FALSE(CAlarmProgram::IsMarked(valarm));
  CAlarmProgram::Mark(valarm);
  EXPECT_TRUE(CAlarmProgram::IsMarked(valarm));
  // Mark adds a parameter to the existing ATTACH and leaves the command itself unchanged.
  EXPECT_EQ("ATTACH;X-PLUMETRA-PROGRAM=1:notify-send hi", testing_ical::Line(valarm, ICAL_ATTACH_PROPERTY));
  EXPECT_FALSE(CAlarmProgram::IsMarked(nullptr));
}
