// The running program's backups, with a calendar large enough that its save
// takes a while: a script's backup taken right after a change holds it,
// whether the change still waited for the next tick or its save was under
// way, in the same script call or a separate one; the day's backup under
// way when the display goes is finished before the program ends. The
// program runs as a user starts it, saving in the background, on an X
// server of the test's own.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/filename.h>

#include "StartedProgram.h"
#include "common/ArchiveText.h"

using namespace started_program;

namespace
{
class BackupAfterChange : public ProgramStartedOnce
{
protected:
  void SetUp() override
  {
    ProgramStartedOnce::SetUp();
    if (Ready())
    {
      ASSERT_TRUE(WriteBytes(m_ConfigDir + L"Default.ics", LargeCalendar()));
    }
  }

  // The default calendar's file as the archive holds it.
  wxString Archived(const wxString& archive)
  {
    return testing_seams::ArchiveText(archive, L"Default/Default.ics");
  }
};
}  // namespace

// Regression: at tens of thousands of items the archive a script wrote
// right after a change held the calendar without it: the change waited for
// the next tick, or its save on the store's worker, while the backup read
// the file.
TEST_F(BackupAfterChange, AScriptsBackupRightAfterAChangeHoldsIt)
{
  const wxString item = L"BEGIN:VEVENT\\r\\nUID:%s\\r\\nDTSTAMP:20260102T000000Z\\r\\nDTSTART:20260301T090000Z\\r\\n"
                        L"SUMMARY:%s\\r\\nEND:VEVENT\\r\\n";
  WriteTextFile(m_ConfigDir + L"scripts/backup.lua",
                L"function EditAndBackUp(path)\n"
                L"  Plumetra_UpdateComponent('" + wxString::Format(item, L"load-7", L"Edited in the same call") +
                    L"')\n"
                L"  Plumetra_Backup(path)\n"
                L"end\n"
                L"function AddFlushAndBackUp(path)\n"
                L"  Plumetra_CreateComponent('" + wxString::Format(item, L"added", L"Added and flushed") +
                    L"', 'Default')\n"
                L"  Plumetra_FlushComponents()\n"
                L"  Plumetra_Backup(path)\n"
                L"end\n"
                L"function BackUp(path)\n"
                L"  Plumetra_Backup(path)\n"
                L"end\n");
  const pid_t pid = StartWithCalendars();
  ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
  const struct
  {
    const char* name;
    std::vector<std::vector<std::string>> requests;  // each sent in turn; "%s" is the archive's path
    const wchar_t* summary;
  } rows[] = {
      {"an edit waiting for the tick, in the same call", {{"-e", "EditAndBackUp('%s')"}}, L"Edited in the same call"},
      {"an item whose save is under way, in the same call", {{"-e", "AddFlushAndBackUp('%s')"}},
       L"Added and flushed"},
      {"a quick entry, then a separate call", {{"-a", "Quick entry review tomorrow 10:00"}, {"-e", "BackUp('%s')"}},
       L"Quick entry review"},
  };
  int number = 0;
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    const wxString archive = m_Root + wxString::Format(L"backup-%i.zip", ++number);
    for (std::vector<std::string> request : row.requests)
    {
      for (std::string& argument : request)
      {
        const size_t at = argument.find("%s");
        if (at != std::string::npos)
          argument.replace(at, 2, archive.ToStdString());
      }
      ASSERT_TRUE(Send(request)) << ReadTextFile(m_LogFile);
    }
    // Written beside and renamed: whole once it is there.
    ASSERT_TRUE(WaitFor(60, [&] { return wxFileName::FileExists(archive); })) << ReadTextFile(m_LogFile);
    const wxString calendar = Archived(archive);
    EXPECT_TRUE(calendar.Contains(wxString(L"SUMMARY:") + row.summary)) << ReadTextFile(m_LogFile);
    EXPECT_TRUE(calendar.Contains(L"UID:load-59999")) << "the calendar is whole";
  }
  kill(pid, SIGTERM);
  EXPECT_EQ(0, WaitForEnd(pid)) << ReadTextFile(m_LogFile);
}

// Regression: the day's backup runs beside the windows once the start's
// load is done; when the display went meanwhile, the program ended without
// waiting for it, and the day's archive stayed the one written before.
TEST_F(BackupAfterChange, TheDaysBackupUnderWayWhenTheDisplayGoesIsFinished)
{
  const wxString folder = m_ConfigDir + L"backups";
  // The sign of a backup under way: its archive's temporary file beside it.
  auto writing = [&] {
    wxArrayString names;
    wxDir::GetAllFiles(folder, &names, L".plumetra2-*", wxDIR_FILES | wxDIR_HIDDEN);
    return !names.empty();
  };
  auto archives = [&] {
    wxArrayString names;
    wxDir::GetAllFiles(folder, &names, L"*Plumetra2Backup.zip", wxDIR_FILES);
    return names;
  };
  // The backup is caught under way only when it lasts past a look; a start
  // whose backup ended first proves nothing and is made again.
  bool caught = false;
  for (int attempt = 0; attempt < 3 && !caught; ++attempt)
  {
    std::string why;
    ASSERT_TRUE(!m_Display.empty() || StartServer({1024, 768}, why)) << why;
    for (const wxString& old : archives()) wxRemoveFile(old);
    const pid_t pid = StartUp({"--debug"});
    ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
    caught = WaitFor(120, [&] { return writing() || !archives().empty(); }) && writing();
    if (!caught)
    {
      kill(pid, SIGTERM);
      EXPECT_EQ(0, WaitForEnd(pid)) << ReadTextFile(m_LogFile);
      continue;
    }
    EndServer();
    EXPECT_EQ(1, WaitForEnd(pid)) << "ended as the toolkit ends it, not by a crash\n" << ReadTextFile(m_LogFile);
  }
  if (!caught)
    GTEST_SKIP() << "each start's backup ended before it could be seen under way";
  const wxArrayString written = archives();
  ASSERT_EQ(1u, written.size()) << ReadTextFile(m_LogFile);
  EXPECT_TRUE(Archived(written[0]).Contains(L"UID:load-59999")) << "the archive is whole";
}
