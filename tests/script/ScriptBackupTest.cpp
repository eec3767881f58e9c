// The backup and restore functions of the scripts over real local calendars
// saved as the program saves them, on the store's worker: an archive holds
// the change a script made just before, and a restore is not undone by a
// change that was still on its way to the file.
#include <memory>
#include <string>

#include "common/ArchiveText.h"
#include "common/BusyWriter.h"
#include "script/ScriptFixture.h"

namespace
{
const char* const c_BackedUpMeeting =
    "BEGIN:VEVENT\nUID:meeting\nDTSTAMP:20260101T080000Z\nDTSTART:20260217T090000Z\nSUMMARY:Meeting\nEND:VEVENT\n";
const char* const c_MeetingMoved =
    "Plumetra_UpdateComponent([==[BEGIN:VEVENT\nUID:meeting\nDTSTAMP:20260101T080000Z\n"
    "DTSTART:20260217T100000Z\nSUMMARY:Moved\nEND:VEVENT\n]==])\n";

struct ScriptBackup : script_test::ScriptFixture
{
  void SetUp() override
  {
    ScriptFixture::SetUp();
    Register("Backup", Lua_Backup);
    Register("Restore", Lua_Restore);
    Register("UpdateComponent", Lua_UpdateComponent);
    Register("FlushComponents", Lua_FlushComponents);
    wxFFile settings(m_Folder + L"plumetra2.ini", L"wb");
    settings.Write(wxString(L"[GlobalSettings]\nFirstRun=0\n"));
  }

  // A fresh "Home" calendar holding the meeting.
  void StartOver()
  {
    Store().Clear(wxEmptyString, true);
    m_Program.settings.m_Calendars.Clear();
    ASSERT_NE(nullptr, AddCalendar(L"Home", c_BackedUpMeeting));
  }

  std::string Path(const char* name) const { return (m_Folder + name).ToStdString(); }
};
}  // namespace

// Regression: the archive held the calendar without the change made just
// before the backup, which was waiting for the next tick or for its save on
// the store's worker.
TEST_F(ScriptBackup, TheArchiveHoldsTheChangeMadeJustBefore)
{
  const struct
  {
    const char* name;
    const char* before;
    bool saveQueued;
  } rows[] = {
      {"the change waits for the next tick", "", false},
      {"the change's save is queued", "Plumetra_FlushComponents()\n", true},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    StartOver();
    const std::string archive = Path("backup.zip");
    {
      std::unique_ptr<testing_seams::CBusyWriter> busy;
      if (row.saveQueued)
        busy = std::make_unique<testing_seams::CBusyWriter>(Store());
      Run(std::string(c_MeetingMoved) + row.before + "Plumetra_Backup('" + archive + "')");
    }
    const wxString calendar = testing_seams::ArchiveText(wxString::FromUTF8(archive), L"Home/Home.ics");
    EXPECT_TRUE(calendar.Contains(L"SUMMARY:Moved")) << calendar;
    EXPECT_FALSE(calendar.Contains(L"SUMMARY:Meeting")) << calendar;
  }
}

// Regression: a change still waiting for the next tick was saved after the
// restore had unpacked, into the restored file. It is saved first, and the
// restore puts the archive's version over it.
TEST_F(ScriptBackup, ARestoreIsNotUndoneByAChangeOnItsWayToTheFile)
{
  StartOver();
  const std::string archive = Path("backup.zip");
  Run("Plumetra_Backup('" + archive + "')");
  testing_seams::PrepareAnswer(wxID_YES);  // overwrite the settings file
  testing_seams::PrepareAnswer(wxID_YES);  // and the calendar's
  Run(std::string(c_MeetingMoved) + "Plumetra_Restore('" + archive + "')");
  ASSERT_TRUE(testing_seams::WaitForEvents([this] { return m_WindowHost.m_Reloads > 0; }, 20000));
  // The next tick finds nothing left to save.
  bool allWritten = true;
  Store().FlushComponents(allWritten);
  const wxString text = Saved(L"Home");
  EXPECT_TRUE(text.Contains(L"SUMMARY:Meeting")) << text;
  EXPECT_FALSE(text.Contains(L"SUMMARY:Moved")) << text;
}
