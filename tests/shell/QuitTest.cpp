// The ways a run ends right after the program took a change: a quit
// signal, the desktop session's end (the display goes), a save still queued
// at quit. The program runs as a user starts it, saving in the background,
// on an X server of the test's own; afterwards the calendar file holds the
// change.
#include <signal.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/fileconf.h>
#include <wx/filename.h>

#include "StartedProgram.h"

using namespace started_program;

namespace
{
class QuitAfterChange : public ProgramStartedOnce
{
protected:
  void SetUp() override
  {
    ProgramStartedOnce::SetUp();
    m_Calendar = m_ConfigDir + L"Default.ics";
  }

  bool CalendarHolds(const wxString& text) { return ReadTextFile(m_Calendar).Contains(text); }
  // Points the default calendar at `file`.
  void MoveCalendar(const wxString& file)
  {
    wxFileConfig settings(wxEmptyString, wxEmptyString, m_ConfigDir + L"plumetra2.ini", wxEmptyString,
                          wxCONFIG_USE_LOCAL_FILE);
    ASSERT_TRUE(settings.Write(L"iCalendar Format/Default/Filename", file));
    ASSERT_TRUE(settings.Flush());
  }
  // The calendar files the program kept what it could not save in.
  std::vector<wxString> RecoveryFiles()
  {
    std::vector<wxString> found;
    wxArrayString names;
    wxDir::GetAllFiles(m_ConfigDir, &names, L"unsaved-*.ics", wxDIR_FILES);
    for (const wxString& name : names) found.push_back(name);
    return found;
  }

  wxString m_Calendar;
};
}  // namespace

// A quick entry waits in the store for the next tick; a quit signal that
// came first ended the run without it, after its sender had been told it
// was taken (and SIGHUP was not handled at all).
TEST_F(QuitAfterChange, AnEntryJustBeforeAQuitSignalIsInTheFile)
{
  const struct
  {
    const char* name;
    int signal;
  } rows[] = {{"Terminate", SIGTERM}, {"Interrupt", SIGINT}, {"Hangup", SIGHUP}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    const pid_t pid = StartWithCalendars();
    ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
    const std::string summary = std::string(row.name) + " review";
    ASSERT_TRUE(Send({"-a", summary + " tomorrow 10:00"})) << ReadTextFile(m_LogFile);
    kill(pid, row.signal);
    EXPECT_EQ(0, WaitForEnd(pid)) << ReadTextFile(m_LogFile);
    EXPECT_TRUE(CalendarHolds(L"SUMMARY:" + summary)) << ReadTextFile(m_LogFile);
  }
}

// The toolkit ended the process the moment its display went, with an entry
// still waiting for its tick or its save under way: the file lacked it.
TEST_F(QuitAfterChange, AnEntryJustBeforeTheDisplayGoesIsInTheFile)
{
  const struct
  {
    const char* name;
    bool large;  // a calendar whose save takes a while
  } rows[] = {{"WaitingForItsTick", false}, {"BeingSaved", true}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    if (row.large)
    {
      ASSERT_TRUE(WriteBytes(m_Calendar, LargeCalendar()));
    }
    std::string why;
    ASSERT_TRUE(!m_Display.empty() || StartServer({1024, 768}, why)) << why;
    const pid_t pid = StartWithCalendars();
    ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
    const std::string summary = std::string(row.name) + " review";
    ASSERT_TRUE(Send({"-a", summary + " tomorrow 10:00"})) << ReadTextFile(m_LogFile);
    if (row.large)
    {
      ASSERT_TRUE(WaitFor(30, [&] { return LogContains(m_LogFile, L"Writing 1 components"); }))
          << ReadTextFile(m_LogFile);
    }
    EndServer();
    EXPECT_EQ(1, WaitForEnd(pid)) << "ended as the toolkit ends it, not by a crash\n" << ReadTextFile(m_LogFile);
    EXPECT_TRUE(CalendarHolds(L"SUMMARY:" + summary)) << ReadTextFile(m_LogFile);
    if (row.large)
    {
      EXPECT_TRUE(CalendarHolds(L"UID:load-59999")) << "the calendar is whole";
    }
  }
}

// The time-zone table was emptied before the store waited for its saves: an
// item whose save waited behind another calendar's was written without its
// zone's definition.
TEST_F(QuitAfterChange, ASaveQueuedBehindAnotherAtQuitKeepsItsZone)
{
  ASSERT_TRUE(WriteBytes(m_Calendar, LargeCalendar()));
  const wxString zoned = m_ConfigDir + L"Zoned.ics";
  WriteTextFile(zoned, L"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nEND:VCALENDAR\r\n");
  AddSecondCalendar(L"Zoned", L"iCalendar Format", {{L"Filename", zoned}});
  // Each item saved at once: the large calendar's save is under way when
  // the zoned one is queued behind it.
  WriteTextFile(m_ConfigDir + L"scripts/queue.lua",
                L"function QueueTwoSaves()\n"
                L"  Plumetra_CreateComponent('BEGIN:VEVENT\\r\\nUID:first-save\\r\\nDTSTAMP:20260101T000000Z\\r\\n"
                L"DTSTART:20260610T070000Z\\r\\nSUMMARY:First\\r\\nEND:VEVENT\\r\\n', 'Default')\n"
                L"  Plumetra_FlushComponents()\n"
                L"  Plumetra_CreateComponent('BEGIN:VEVENT\\r\\nUID:zoned-save\\r\\nDTSTAMP:20260101T000000Z\\r\\n"
                L"DTSTART;TZID=Europe/Helsinki:20260610T090000\\r\\nSUMMARY:Zoned\\r\\nEND:VEVENT\\r\\n', 'Zoned')\n"
                L"  Plumetra_FlushComponents()\n"
                L"end\n");
  const pid_t pid = StartWithCalendars();
  ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
  ASSERT_TRUE(Send({"-e", "QueueTwoSaves()"})) << ReadTextFile(m_LogFile);
  kill(pid, SIGTERM);
  EXPECT_EQ(0, WaitForEnd(pid)) << ReadTextFile(m_LogFile);

  const wxString text = ReadTextFile(zoned);
  EXPECT_TRUE(text.Contains(L"UID:zoned-save")) << text << ReadTextFile(m_LogFile);
  EXPECT_TRUE(text.Contains(L"BEGIN:VTIMEZONE")) << text << ReadTextFile(m_LogFile);
  EXPECT_TRUE(text.Contains(L"TZID:Europe/Helsinki")) << text;
  EXPECT_TRUE(CalendarHolds(L"UID:first-save"));
}

// A save that failed at the end of the run (the calendar's folder is gone)
// was lost with it, and the box the writer queued was never shown: the
// change is kept in a calendar of its own in the configuration folder, and
// the next start tells which items and where they are.
TEST_F(QuitAfterChange, AnEntryNoSaveCouldKeepIsInARecoveryCalendar)
{
  const struct
  {
    const char* name;
    bool displayGoes;  // else SIGTERM
  } rows[] = {{"Terminate", false}, {"DisplayGone", true}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    std::string why;
    ASSERT_TRUE(!m_Display.empty() || StartServer({1024, 768}, why)) << why;
    for (const wxString& old : RecoveryFiles()) wxRemoveFile(old);
    wxRemoveFile(m_ConfigDir + L"unsaved-changes.txt");
    MoveCalendar(m_ConfigDir + L"gone/Default.ics");
    const pid_t pid = StartWithCalendars();
    ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
    const std::string summary = std::string(row.name) + " review";
    ASSERT_TRUE(Send({"-a", summary + " tomorrow 10:00"})) << ReadTextFile(m_LogFile);
    ASSERT_TRUE(WaitFor(30, [&] { return LogContains(m_LogFile, L"Writing 1 components"); }))
        << ReadTextFile(m_LogFile);
    if (row.displayGoes)
      EndServer();
    else
      kill(pid, SIGTERM);
    WaitForEnd(pid);

    const std::vector<wxString> kept = RecoveryFiles();
    ASSERT_EQ(1u, kept.size()) << ReadTextFile(m_LogFile);
    EXPECT_TRUE(ReadTextFile(kept[0]).Contains(L"SUMMARY:" + summary)) << ReadTextFile(kept[0]);
    const wxString notice = ReadTextFile(m_ConfigDir + L"unsaved-changes.txt");
    EXPECT_TRUE(notice.Contains(L"\"Default\"")) << notice;
    EXPECT_TRUE(notice.Contains(wxString::FromUTF8(summary))) << notice;
    EXPECT_TRUE(notice.Contains(kept[0])) << notice;
  }
}
