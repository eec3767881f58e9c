// What an alarm's sound value asks for: sound files by their ending, file
// addresses as files, other addresses, programs the alarm editor did not
// write and programs of items that did not come from a local calendar
// refused for the default sound, and the editor's programs of local items
// split into arguments before the placeholders are filled in.
#include <gtest/gtest.h>

#include "common/IcalText.h"
#include "handlers/CalendarHandler.h"
#include "model/CalendarComponent.h"
#include "windows/AlarmSound.h"

namespace
{
class AlarmSoundTest : public testing::Test
{
 protected:
  AlarmSoundTest()
      : m_Local(nullptr, L"Home", L"iCalendar Format"),
        m_Csv(nullptr, L"Sheet", L"Comma Separated Values"),
        m_Remote(nullptr, L"Team", L"CalDAV Calendar"),
        // A summary that would add arguments or run a second program if it
        // ever reached a shell or the splitting.
        m_Record(testing_ical::Parse("VEVENT", {"UID:uid-1", "SUMMARY:Stand-up \"now\"; rm -rf ~ $(id)"}))
  {
  }

  void HeldBy(std::initializer_list<CCalendarHandler*> handlers)
  {
    m_Record.m_Handlers.Clear();
    for (CCalendarHandler* handler : handlers) m_Record.m_Handlers.Add(handler);
  }

  CCalendarHandler m_Local, m_Csv, m_Remote;
  CalendarComponent m_Record;
};

TEST_F(AlarmSoundTest, SoundFilesAreKnownByTheirEnding)
{
  HeldBy({&m_Local});
  for (const wchar_t* sound : {L"Bell.WAV", L"/x/chime.aiff", L"tune.midi", L"voice.wma", L"a.mp3", L"radio.ra"})
  {
    SCOPED_TRACE(sound);
    const AlarmSoundChoice choice = CAlarmSound::Choose(sound, &m_Record, true);
    EXPECT_EQ(AlarmSoundChoice::PLAY_FILE, choice.kind);
    EXPECT_EQ(sound, choice.file);
  }
}

TEST_F(AlarmSoundTest, AddressesAreNeverPrograms)
{
  HeldBy({&m_Local});
  const AlarmSoundChoice file = CAlarmSound::Choose(L"file:///home/me/bell%20two.ogg", &m_Record, true);
  EXPECT_EQ(AlarmSoundChoice::PLAY_FILE, file.kind);
  EXPECT_EQ(L"/home/me/bell two.ogg", file.file);
  for (const wchar_t* sound : {L"http://example.org/run.sh", L"https://example.org/a.wav", L"smb://host/x"})
  {
    SCOPED_TRACE(sound);
    const AlarmSoundChoice choice = CAlarmSound::Choose(sound, &m_Record, true);
    EXPECT_EQ(AlarmSoundChoice::PLAY_DEFAULT, choice.kind);
    EXPECT_FALSE(choice.warning.empty());
  }
}

TEST_F(AlarmSoundTest, ProgramsRunOnlyWhenTheEditorWroteThemForItemsOfLocalCalendars)
{
  struct Case
  {
    const char* name;
    std::vector<CCalendarHandler*> handlers;
    bool marked;
    bool runs;
  } cases[] = {
      {"local iCalendar file", {&m_Local}, true, true},
      {"local file and CSV", {&m_Local, &m_Csv}, true, true},
      {"local, but not written by the editor", {&m_Local}, false, false},
      {"CalDAV calendar", {&m_Remote}, true, false},
      {"also held by a CalDAV calendar", {&m_Local, &m_Remote}, true, false},
      {"no calendar at all", {}, true, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_Record.m_Handlers.Clear();
    for (CCalendarHandler* handler : c.handlers) m_Record.m_Handlers.Add(handler);
    const AlarmSoundChoice choice = CAlarmSound::Choose(L"notify-send [summary]", &m_Record, c.marked);
    EXPECT_EQ(c.runs ? AlarmSoundChoice::RUN_PROGRAM : AlarmSoundChoice::PLAY_DEFAULT, choice.kind);
    EXPECT_EQ(c.runs, choice.warning.empty());
  }
  EXPECT_EQ(AlarmSoundChoice::PLAY_DEFAULT, CAlarmSound::Choose(L"notify-send hello", nullptr, true).kind);
}

TEST_F(AlarmSoundTest, PlaceholdersAreFilledInsideSplitArguments)
{
  HeldBy({&m_Local});
  const AlarmSoundChoice choice =
      CAlarmSound::Choose(L"/usr/bin/notify-send 'Due: [summary]' --id=[id] \"two words\"", &m_Record, true);
  ASSERT_EQ(AlarmSoundChoice::RUN_PROGRAM, choice.kind);
  const wxString expected[] = {L"/usr/bin/notify-send", L"Due: Stand-up \"now\"; rm -rf ~ $(id)", L"--id=uid-1",
                               L"two words"};
  ASSERT_EQ(4u, choice.arguments.size());
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(expected[i], choice.arguments[i]);
}
}  // namespace
