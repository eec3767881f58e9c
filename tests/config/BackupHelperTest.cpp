// Backup archives: their entries as another zip tool sees them, the daily
// rotation, extraction of the settings file, and restores that stay where
// they belong.
#include "ConfigFixture.h"
#include "util/AppPaths.h"

#include <cstdio>
#include <map>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/dir.h>
#include <wx/window.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "common/TestSeams.h"
#include "config/BackupHelper.h"
#include "util/Clock.h"

namespace
{
// Entry name -> file comment, as `zipinfo -v` lists them.
std::map<std::string, std::string> ZipInfo(const wxString& archive)
{
  // Reads the listing with a small state machine. A "Central directory entry #" line announces an
  // entry, and the next line indented by two spaces is its name; kName then keeps later indented
  // lines from being taken for names. Comment lines are joined without their line ends, and an
  // entry with no comment keeps "".
  std::map<std::string, std::string> entries;
  // Error output joins the listing, but it has no entry header to match, so an archive that can't
  // be read gives an empty map, as a failed popen does.
  const std::string command = "zipinfo -v '" + archive.utf8_string() + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return entries;
  std::string name, line;
  enum { kOther, kHeader, kName, kComment } state = kOther;
  char buffer[4096];
  while (fgets(buffer, sizeof buffer, pipe))
  {
    line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.rfind("Central directory entry #", 0) == 0)
      state = kHeader;
    else if (state == kHeader && line.size() > 2 && line.rfind("  ", 0) == 0)
    {
      name = line.substr(2);
      entries[name] = "";
      state = kName;
    }
    else if (line.find("file comment begins") != std::string::npos)
      state = kComment;
    else if (line.find("file comment ends") != std::string::npos)
      state = kOther;
    else if (state == kComment)
      entries[name] += line;
  }
  pclose(pipe);
  return entries;
}

// One entry for WriteArchive. The comment holds the origin, "P2:" and a path, that a restore goes
// by, so a test can give an entry a place that has nothing to do with its name.
struct Entry
{
  std::string name;
  std::string comment;
  std::string data;
  wxUint32 unixType = 0;  // 0: a plain file
};

// Builds an archive by hand, in the order given. The zip stream is declared after the file stream
// and so is destroyed first, which writes the central directory while the file is still open.
// PutNextEntry takes ownership of the entry.
void WriteArchive(const wxString& path, const std::vector<Entry>& entries)
{
  wxFFileOutputStream file(path, L"wb");
  wxZipOutputStream zip(file, -1, wxConvUTF8);
  for (const Entry& e : entries)
  {
    auto* entry = new wxZipEntry(wxString::FromUTF8(e.name));
    entry->SetComment(wxString::FromUTF8(e.comment));
    if (e.unixType)
    {
      // Unix tools keep the file mode in the upper 16 bits of the external attributes, and it
      // counts only in an entry marked as made on Unix. A link, 0120000, becomes 0120777, and is
      // stored as 0xA1FF0000.
      entry->SetSystemMadeBy(wxZIP_SYSTEM_UNIX);
      entry->SetExternalAttributes((e.unixType | 0777) << 16);
    }
    zip.PutNextEntry(entry);
    zip.Write(e.data.data(), e.data.size());
  }
}

// Replaces the whole file. The temporary stream closes at the end of the statement, so the text is
// on disk on return. The folder must exist: a stream that failed to open drops the text without a
// word.
void Put(const wxString& path, const std::string& text)
{
  std::ofstream(path.utf8_string(), std::ios::binary) << text;
}

// The permission bits alone, without the file type, or -1 when there is no such file. Links are
// followed.
int FileMode(const wxString& path)
{
  struct stat info;
  return stat(path.utf8_str(), &info) == 0 ? static_cast<int>(info.st_mode & 0777) : -1;
}
}  // namespace

// Gives each test a configuration directory and, beside it, an unrelated folder, so that files can
// lie inside or outside the place a restore may write to. The application's paths are set through
// static calls and outlast the test object, so SetUp notes the former ones before it changes them
// and TearDown puts them back.
class CBackupHelperTest : public CConfigFixture
{
protected:
  void SetUp() override
  {
    CConfigFixture::SetUp();
    m_Previous[0] = CAppPaths::Get(PATH_CONFIG);
    m_Previous[1] = CAppPaths::Get(PATH_BACKUP);
    m_Config = m_Folder + L"/config/";
    wxFileName::Mkdir(m_Config, 0700);
    m_Outside = m_Folder + L"/elsewhere/";
    wxFileName::Mkdir(m_Outside, 0700);
    CAppPaths::SetConfig(m_Config);
    CAppPaths::SetBackup(m_Config + L"backups/");
    m_File = m_Config + L"plumetra2.ini";
    OpenStore();
  }

  void TearDown() override
  {
    CAppPaths::SetConfig(m_Previous[0]);
    CAppPaths::SetBackup(m_Previous[1]);
    CConfigFixture::TearDown();
  }

  // A local calendar kept in `file` (as its settings store it).
  void AddCalendar(const wxString& id, const wxString& file) { m_Calendars.emplace_back(id, file); }

  // Backs up the fixture's settings file and calendars. The result holds one name for each entry
  // written, and is empty when the backup failed.
  wxArrayString CreateBackup(const wxString& archive)
  {
    return CBackupHelper::CreateBackup(archive, m_File, m_Calendars);
  }

  wxString m_Config;
  wxString m_Outside;
  wxString m_Previous[2];
  // Serves both directions: the calendars a backup collects, and the calendar files of the current
  // settings that a restore may write to. A relative file name counts from the configuration
  // directory.
  CBackupCalendarFiles m_Calendars;
};

TEST_F(CBackupHelperTest, EveryEntryIsNamedAndCommentedWithItsOrigin)
{
  Put(m_File, "[GlobalSettings]\nFirstRun=0\n");
  Put(m_Config + L"alarms.ini", "[Alarms]\n");
  Put(m_Config + L"categories.ini", "[Categories]\n");
  wxFileName::Mkdir(m_Config + L"cals", 0700);
  Put(m_Config + L"cals/work.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
  Put(m_Outside + L"home.ics", "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
  AddCalendar(L"Work", L"cals/work.ics");
  AddCalendar(L"Home", m_Outside + L"home.ics");
  AddCalendar(L"Lost", m_Outside + L"missing.ics");

  const wxString archive = m_Folder + L"/manual.zip";
  const wxArrayString names = CreateBackup(archive);
  // Three settings files and two calendars. The missing third calendar is logged and left out; it
  // does not fail the backup.
  EXPECT_EQ(5u, names.size());
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to open file: " + m_Outside + L"missing.ics"));
  EXPECT_EQ(0600, FileMode(archive)) << "the archive holds the settings file";

  // An origin inside the configuration directory is recorded behind %P2CONFIG%, so it can be
  // restored where that directory lies elsewhere; any other keeps its full path. A calendar's
  // entry is its id and the bare file name, which keeps two calendars with equal file names apart.
  const std::map<std::string, std::string> expected = {
      {"plumetra2.ini", "P2:%P2CONFIG%plumetra2.ini"},
      {"alarms.ini", "P2:%P2CONFIG%alarms.ini"},
      {"categories.ini", "P2:%P2CONFIG%categories.ini"},
      {"Work/work.ics", "P2:%P2CONFIG%cals/work.ics"},
      {"Home/home.ics", "P2:" + (m_Outside + L"home.ics").utf8_string()}};
  EXPECT_EQ(expected, ZipInfo(archive));
}

TEST_F(CBackupHelperTest, SettingsEntryIsThereEvenWhenTheFileIsNot)
{
  const wxString archive = m_Folder + L"/empty.zip";
  ASSERT_EQ(1u, CreateBackup(archive).size());
  EXPECT_EQ(1u, ZipInfo(archive).count("plumetra2.ini"));
}

TEST_F(CBackupHelperTest, FailedBackupLeavesNoArchive)
{
  const wxString archive = m_Folder + L"/no/such/folder/b.zip";
  EXPECT_TRUE(CreateBackup(archive).empty());
  EXPECT_FALSE(wxFileExists(archive));
  wxArrayString left;
  // Hidden files have to be asked for, as the name looked for begins with a dot.
  wxDir::GetAllFiles(m_Folder, &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
  for (const wxString& file : left) EXPECT_FALSE(file.Contains(L".b.zip")) << file;
}

TEST_F(CBackupHelperTest, RotationKeepsTheNewestAndAddsToday)
{
  const wxString folder = CAppPaths::Get(PATH_BACKUP);
  wxFileName::Mkdir(folder, 0700);
  // Two digits for the day keep every number eight digits long, so that the order of the numbers
  // is the order of the dates.
  for (int day = 1; day <= 12; ++day)
    Put(folder + wxString::Format(L"202601%02d-Plumetra2Backup.zip", day), "old");
  // No leading number: counts as 0 and goes first.
  Put(folder + L"copy-Plumetra2Backup.zip", "old");
  Put(folder + L"notes.txt", "not an archive");

  // Thirteen archives are there: twelve dated ones and the copy. Pruning comes before today's
  // backup is added, so 13 go down to 10, from 3 to 12 January, and today's makes 11. Today is 17
  // February 2026, the pinned date.
  CBackupHelper::OrganizeBackups(folder, 10, m_File, m_Calendars);
  wxArrayInt numbers;
  CBackupMap paths;
  EXPECT_EQ(L"Plumetra2Backup", CBackupHelper::ScanBackups(folder, numbers, paths));
  ASSERT_EQ(11u, numbers.size());
  EXPECT_EQ(20260103, numbers[0]) << "the undated copy, 1 and 2 January were pruned";
  EXPECT_EQ(20260217, numbers.Last());
  EXPECT_TRUE(testing_seams::LogContains(L"Created backup file \"" + folder + L"20260217-Plumetra2Backup.zip\""));
  EXPECT_TRUE(wxFileExists(folder + L"notes.txt"));
  EXPECT_EQ(folder + L"20260217-Plumetra2Backup.zip", CBackupHelper::GetLatestBackup(folder));

  // On the same day again, today's archive is already among the 11. Pruning to 10 drops 3 January,
  // and today's file is not added a second time. The scan fills the same arrays as before, and 10
  // numbers rather than 21 show that it empties them first.
  CBackupHelper::OrganizeBackups(folder, 10, m_File, m_Calendars);
  CBackupHelper::ScanBackups(folder, numbers, paths);
  EXPECT_EQ(10u, numbers.size());
  EXPECT_EQ(20260104, numbers[0]);
}

TEST_F(CBackupHelperTest, MissingFolderIsCreatedPrivateAndScanOfNothingIsEmpty)
{
  const wxString folder = m_Folder + L"/new-backups/";
  // Looking for the latest backup does not create the folder; it logs the failure and returns an
  // empty name. Only OrganizeBackups makes the folder, open to its owner alone.
  EXPECT_EQ(L"", CBackupHelper::GetLatestBackup(folder));
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to open the backup folder: " + folder));
  CBackupHelper::OrganizeBackups(folder, 3, m_File, m_Calendars);
  EXPECT_EQ(0700, FileMode(folder));
  EXPECT_EQ(folder + L"20260217-Plumetra2Backup.zip", CBackupHelper::GetLatestBackup(folder));
}

TEST_F(CBackupHelperTest, SettingsAreExtractedOnlyFromTheExactEntry)
{
  const wxString archive = m_Folder + L"/a.zip";
  const wxString target = m_Outside + L"restored.ini";
  // The entry in the wrong case comes first, so a search that ignored case would extract it. The
  // right one has no comment, which shows that extraction goes by the name and needs no origin.
  WriteArchive(archive, {{"Plumetra2.ini", "P2:x", "wrong case"}, {"plumetra2.ini", "", "[A]\nB=1\n"}});
  EXPECT_TRUE(CBackupHelper::ExtractBackedUpSettings(nullptr, archive, target));
  EXPECT_EQ("[A]\nB=1\n", ReadFile(target));

  WriteArchive(archive, {{"alarms.ini", "P2:%P2CONFIG%alarms.ini", "x"}});
  // The box is shown even without a parent window, and a box with no prepared answer would fail
  // the test.
  testing_seams::PrepareAnswer(wxID_OK);
  EXPECT_FALSE(CBackupHelper::ExtractBackedUpSettings(nullptr, archive, target));
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(L"The settings do not exist!", testing_seams::ShownMessages()[0].headline);
  EXPECT_EQ("[A]\nB=1\n", ReadFile(target)) << "the old file is untouched";
}

TEST_F(CBackupHelperTest, ExtractionThatCannotWriteReportsFailure)
{
  const wxString archive = m_Folder + L"/a.zip";
  WriteArchive(archive, {{"plumetra2.ini", "", "[A]\n"}});
  const wxString target = m_Folder + L"/missing/plumetra2.ini";
  // No answer is prepared here, so this also checks that a failed write is reported by the return
  // value without a box.
  EXPECT_FALSE(CBackupHelper::ExtractBackedUpSettings(nullptr, archive, target));
}

// A damaged entry must not replace a good settings file with half of one.
TEST_F(CBackupHelperTest, DamagedEntryLeavesTheTargetWhole)
{
  const wxString archive = m_Folder + L"/damaged.zip";
  WriteArchive(archive, {{"plumetra2.ini", "", std::string(4000, 'x') + "[A]\nB=1\n"}});
  std::string bytes = ReadFile(archive);
  // A local header has 30 fixed bytes, then the name: 30 + 13 = 43, so the byte changed is at 45,
  // inside the packed data. The name and the central directory stay whole, so the entry is still
  // found and the failure comes only while unpacking, after the target could already have been
  // touched.
  const size_t data = 30 + std::string("plumetra2.ini").size();  // after the local header
  ASSERT_GT(bytes.size(), data + 4);
  bytes[data + 2] ^= 0x55;
  Put(archive, bytes);

  const wxString target = m_Outside + L"plumetra2.ini";
  Put(target, "good");
  EXPECT_FALSE(CBackupHelper::ExtractBackedUpSettings(nullptr, archive, target));
  EXPECT_EQ("good", ReadFile(target));
  EXPECT_TRUE(testing_seams::LogContains(L"unable to write \"" + target + L"\""));
  wxArrayString left;
  // Lists hidden files too, so a temporary file with a leading dot would be counted beside the
  // target.
  wxDir::GetAllFiles(m_Outside, &left, wxEmptyString, wxDIR_FILES | wxDIR_HIDDEN);
  EXPECT_EQ(1u, left.size()) << "no temporary file is left behind";
}

TEST_F(CBackupHelperTest, NoBackupsToChooseFromIsSaid)
{
  testing_seams::PrepareAnswer(wxID_OK);
  // This overload looks for the backups itself, and the test made none, so the one box is the
  // notice and not a choice.
  EXPECT_FALSE(CBackupHelper::ExtractBackedUpSettings(nullptr, m_File, CConfig::Current()));
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(L"No backups found!", testing_seams::ShownMessages()[0].headline);
}

TEST_F(CBackupHelperTest, FixStringSwapsTheConfigurationDirectory)
{
  wxString upper = m_Config;
  upper.MakeUpper();
  // The configuration directory ends in a slash, so the placeholder stands directly before the
  // file name. Towards the placeholder, case is ignored and a path outside the directory stays as
  // it is; the other way, every placeholder in the text is replaced, as the row with two shows.
  const struct
  {
    wxString text;
    bool toPlaceholder;
    wxString result;
  } cases[] = {{m_Config + L"alarms.ini", true, L"%P2CONFIG%alarms.ini"},
               {upper + L"alarms.ini", true, L"%P2CONFIG%alarms.ini"},
               {m_Outside + L"home.ics", true, m_Outside + L"home.ics"},
               {L"%P2CONFIG%a;%P2CONFIG%b", false, m_Config + L"a;" + m_Config + L"b"}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.result, CBackupHelper::FixString(c.text, c.toPlaceholder));
  }
}

TEST_F(CBackupHelperTest, RestoreBringsEveryFileBack)
{
  Put(m_File, "[GlobalSettings]\nFirstRun=0\n");
  Put(m_Config + L"alarms.ini", "[Alarms]\nA=1\n");
  Put(m_Outside + L"home.ics", "home calendar");
  AddCalendar(L"Home", m_Outside + L"home.ics");
  const wxString archive = m_Folder + L"/full.zip";
  ASSERT_EQ(3u, CreateBackup(archive).size());

  Put(m_File, "changed");
  wxRemoveFile(m_Config + L"alarms.ini");
  Put(m_Outside + L"home.ics", "changed");
  // Set after the backup was made, so 0640 can come only from the file being replaced, neither
  // from the archive nor from the defaults for a new file.
  chmod((m_Outside + L"home.ics").utf8_str(), 0640);

  wxString unplaced;
  // Without a window there is no one to ask and existing files are overwritten. No answer is
  // prepared, so a question would fail the test.
  EXPECT_TRUE(CBackupHelper::RestoreBackup(nullptr, archive, m_Calendars, unplaced));
  EXPECT_EQ(L"", unplaced);
  EXPECT_EQ("[GlobalSettings]\nFirstRun=0\n", ReadFile(m_File));
  EXPECT_EQ("[Alarms]\nA=1\n", ReadFile(m_Config + L"alarms.ini"));
  EXPECT_EQ("home calendar", ReadFile(m_Outside + L"home.ics"));
  EXPECT_EQ(0640, FileMode(m_Outside + L"home.ics")) << "a restored file keeps its mode";
}

TEST_F(CBackupHelperTest, RestoreAsksBeforeOverwritingWhenItHasAWindow)
{
  Put(m_Config + L"alarms.ini", "current");
  const wxString archive = m_Folder + L"/a.zip";
  WriteArchive(archive, {{"alarms.ini", "P2:%P2CONFIG%alarms.ini", "backed up"},
                         {"windows.ini", "P2:%P2CONFIG%windows.ini", "windows"}});
  // Only stands for "someone to ask": the prepared answer means no box is
  // ever shown over it, so it needs no display.
  wxWindow parent;
  testing_seams::PrepareAnswer(wxID_NO);
  wxString unplaced;
  // A file the user chose to keep is no failure: the restore still returns true, and the file is
  // not listed as unplaced.
  EXPECT_TRUE(CBackupHelper::RestoreBackup(&parent, archive, m_Calendars, unplaced));
  EXPECT_EQ("current", ReadFile(m_Config + L"alarms.ini")) << "the user said no";
  EXPECT_EQ("windows", ReadFile(m_Config + L"windows.ini"));
  ASSERT_EQ(1u, testing_seams::ShownMessages().size()) << "no question for a new file";
  EXPECT_EQ(L"Do you want to overwrite the file?", testing_seams::ShownMessages()[0].headline);
}

// The manager asks every question from the archive's listing, then unpacks
// on another thread: nothing is written before the last answer, the
// unpacking writes exactly what was planned and answered, and an archive
// swapped in between lands nothing.
TEST_F(CBackupHelperTest, ARestoreAsksFirstAndUnpacksOnAnotherThreadOnlyWhatItPlanned)
{
  Put(m_Config + L"alarms.ini", "current alarms");
  Put(m_Config + L"windows.ini", "current windows");
  Put(m_Outside + L"home.ics", "current calendar");
  AddCalendar(L"Home", m_Outside + L"home.ics");
  const wxString archive = m_Folder + L"/a.zip";
  WriteArchive(archive, {{"alarms.ini", "P2:%P2CONFIG%alarms.ini", "backed up alarms"},
                         {"escape.txt", "P2:%P2CONFIG%../escape.txt", "outside"},
                         {"windows.ini", "P2:%P2CONFIG%windows.ini", "backed up windows"},
                         {"Home/home.ics", "P2:" + m_Outside.utf8_string() + "home.ics", "backed up calendar"}});
  wxWindow parent;
  // Answers are used up in the order of the archive's entries. The refused escape.txt between the
  // first two raises no question; if it did, it would take the answer meant for windows.ini.
  testing_seams::PrepareAnswer(wxID_YES);  // alarms.ini
  testing_seams::PrepareAnswer(wxID_NO);   // windows.ini
  testing_seams::PrepareAnswer(wxID_YES);  // home.ics
  const CBackupHelper::RestorePlan plan = CBackupHelper::PlanRestore(&parent, archive, m_Calendars);
  EXPECT_EQ(3u, testing_seams::ShownMessages().size());
  EXPECT_EQ("current alarms", ReadFile(m_Config + L"alarms.ini")) << "nothing is written while asking";
  // Refused entries are listed by their name in the archive, each followed by a line end.
  EXPECT_EQ(L"escape.txt\n", plan.unplaced);

  CBackupHelper::RestoreResult result;
  // The thread writes into the local result by reference, so nothing may read it before join().
  std::thread unpacking([&] { result = CBackupHelper::UnpackRestore(plan); });
  unpacking.join();
  // The two files answered with yes. The declined one and the refused one count neither as
  // restored nor as failed, yet the refused one still makes the report below negative.
  EXPECT_EQ(2, result.restored);
  EXPECT_TRUE(result.failed.empty());
  EXPECT_EQ("backed up alarms", ReadFile(m_Config + L"alarms.ini"));
  EXPECT_EQ("current windows", ReadFile(m_Config + L"windows.ini")) << "the user said no";
  EXPECT_EQ("backed up calendar", ReadFile(m_Outside + L"home.ics"));
  EXPECT_FALSE(wxFileExists(m_Folder + L"/escape.txt"));
  EXPECT_FALSE(CBackupHelper::ReportRestore(nullptr, plan, result)) << "an entry was refused";

  // Another archive under the same name, its entries in other places.
  Put(m_Config + L"alarms.ini", "current alarms");
  // The plan still expects alarms.ini and home.ics, and the new archive has neither, so both count
  // as failed. It does hold windows.ini, but the plan has that file as declined, so it is not
  // written. The calendar keeps the text from the first unpacking.
  WriteArchive(archive, {{"windows.ini", "P2:%P2CONFIG%windows.ini", "swapped"},
                         {"escape.txt", "P2:%P2CONFIG%../escape.txt", "outside"}});
  result = CBackupHelper::UnpackRestore(plan);
  EXPECT_EQ(0, result.restored);
  EXPECT_EQ(2u, result.failed.size());
  EXPECT_EQ("current alarms", ReadFile(m_Config + L"alarms.ini"));
  EXPECT_EQ("current windows", ReadFile(m_Config + L"windows.ini"));
  EXPECT_EQ("backed up calendar", ReadFile(m_Outside + L"home.ics"));
}

TEST_F(CBackupHelperTest, ArchiveOfAnotherConfigurationRestoresHere)
{
  const wxString archive = m_Folder + L"/other.zip";
  // The placeholder is resolved against this configuration directory, wherever the archive was
  // made. The second entry has no origin at all: it is listed as unplaced but does not make the
  // restore fail, unlike an entry whose origin is refused.
  WriteArchive(archive, {{"taskstates.ini", "P2:%P2CONFIG%taskstates.ini", "states"},
                         {"extra.txt", "", "added by another tool"}});
  wxString unplaced;
  EXPECT_TRUE(CBackupHelper::RestoreBackup(nullptr, archive, m_Calendars, unplaced));
  EXPECT_EQ("states", ReadFile(m_Config + L"taskstates.ini"));
  EXPECT_EQ(L"extra.txt\n", unplaced);
  EXPECT_FALSE(wxFileExists(m_Config + L"extra.txt"));
}

// An archive is outside data: whatever its comments say, a restore writes
// only into the configuration directory and onto known calendar files.
TEST_F(CBackupHelperTest, RestoreNeverWritesOutsideWhereItBelongs)
{
  const std::string outside = m_Outside.utf8_string();
  // The archive's settings also name a shell start-up file as a calendar.
  const std::string settings = "[Calendars]\nCount=2\n[Calendars/Calendar1]\nName=Trip\nPlugin=iCalendar Format\n"
                               "[Calendars/Calendar2]\nName=Shell\nPlugin=iCalendar Format\n"
                               "[iCalendar Format/Trip]\nFilename=" + outside + "trip.ics\n"
                               "[iCalendar Format/Shell]\nFilename=" + outside + ".profile\n";
  AddCalendar(L"Home", m_Outside + L"home.ics");
  const wxString archive = m_Folder + L"/evil.zip";
  // The entries try one way out each. "sub/../../up2.txt" goes down one folder and up two, and so
  // would land beside the configuration directory; "dots" climbs out of the other folder in the
  // same way. Home is accepted because the current settings name its file, Trip because the
  // archive's own settings do. Shell is named there just like Trip and is refused for the file it
  // points at.
  WriteArchive(archive, {{"plumetra2.ini", "P2:%P2CONFIG%plumetra2.ini", settings},
                         {"up1", "P2:%P2CONFIG%../up1.txt", "x"},
                         {"up2", "P2:%P2CONFIG%sub/../../up2.txt", "x"},
                         {"abs-in-config", "P2:%P2CONFIG%/etc-like", "x"},
                         {"absolute", "P2:" + outside + "evil.txt", "x"},
                         {"relative", "P2:relative.txt", "x"},
                         {"dots", "P2:" + outside + "../escaped.txt", "x"},
                         {"link", "P2:%P2CONFIG%link", "/etc/passwd", 0120000},
                         {"empty", "P2:", "x"},
                         {"Home/home.ics", "P2:" + outside + "home.ics", "home"},
                         {"Trip/trip.ics", "P2:" + outside + "trip.ics", "trip"},
                         {"Shell/.profile", "P2:" + outside + ".profile", "evil"},
                         // Regression: a script of the configuration directory
                         // was restored and ran at the next refresh.
                         {"script", "P2:%P2CONFIG%scripts/x.lua", "os.execute('x')"},
                         {"other file", "P2:%P2CONFIG%notes.txt", "x"},
                         {"alarms.ini", "P2:%P2CONFIG%alarms.ini", "alarms"}});
  wxString unplaced;
  EXPECT_FALSE(CBackupHelper::RestoreBackup(nullptr, archive, m_Calendars, unplaced))
      << "not everything the archive asked for was written";
  // Eleven of the fifteen entries are refused, listed in the archive's order. The other four, the
  // settings, Home, Trip and alarms.ini, are written all the same: a refusal does not stop the
  // restore.
  EXPECT_EQ("up1\nup2\nabs-in-config\nabsolute\nrelative\ndots\nlink\nempty\nShell/.profile\nscript\n"
            "other file\n",
            unplaced.utf8_string());
  EXPECT_FALSE(wxFileExists(m_Config + L"scripts/x.lua"));
  EXPECT_FALSE(wxFileExists(m_Config + L"notes.txt"));
  EXPECT_FALSE(wxFileExists(m_Outside + L".profile"));

  EXPECT_FALSE(wxFileExists(m_Folder + L"/up1.txt"));
  EXPECT_FALSE(wxFileExists(m_Folder + L"/up2.txt"));
  EXPECT_FALSE(wxFileExists(m_Outside + L"evil.txt"));
  EXPECT_FALSE(wxFileExists(m_Folder + L"/escaped.txt"));
  EXPECT_FALSE(wxFileExists(m_Config + L"etc-like"));
  // Looks at the link itself. A check that followed it would answer for the link's target instead.
  EXPECT_FALSE(wxFileName::Exists(m_Config + L"link", wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
  EXPECT_EQ("home", ReadFile(m_Outside + L"home.ics")) << "a calendar of the current settings";
  EXPECT_EQ("trip", ReadFile(m_Outside + L"trip.ics")) << "a calendar of the archive's settings";
  EXPECT_EQ("alarms", ReadFile(m_Config + L"alarms.ini"));
}

TEST_F(CBackupHelperTest, RestoreThatWritesNothingReportsFailure)
{
  const wxString archive = m_Folder + L"/a.zip";
  // The calendar is known, so its place is accepted and nothing is listed as unplaced. Its folder
  // does not exist and the restore does not make it, so the write fails, and with nothing written
  // the result is false.
  AddCalendar(L"Cal", L"missing-folder/cal.ics");
  WriteArchive(archive, {{"cal.ics", "P2:%P2CONFIG%missing-folder/cal.ics", "x"}});
  wxString unplaced;
  EXPECT_FALSE(CBackupHelper::RestoreBackup(nullptr, archive, m_Calendars, unplaced));
  EXPECT_EQ(L"", unplaced);
  EXPECT_FALSE(CBackupHelper::RestoreBackup(nullptr, m_Folder + L"/no-archive.zip", m_Calendars, unplaced));
}

TEST_F(CBackupHelperTest, CalendarFilesOfTheConfigurationDirectoryComeBack)
{
  wxFileName::Mkdir(m_Config + L"cals", 0700);
  AddCalendar(L"Work", L"cals/work.ics");
  const wxString archive = m_Folder + L"/a.zip";
  // Both files would lie in the same folder of the configuration directory, but only the first is
  // a known calendar. Lying inside the directory is not enough for a calendar file, and this
  // archive has no settings entry to name the second.
  WriteArchive(archive, {{"Work/work.ics", "P2:%P2CONFIG%cals/work.ics", "work"},
                         {"Old/old.ics", "P2:%P2CONFIG%cals/old.ics", "no calendar of ours"}});
  wxString unplaced;
  EXPECT_FALSE(CBackupHelper::RestoreBackup(nullptr, archive, m_Calendars, unplaced));
  EXPECT_EQ("work", ReadFile(m_Config + L"cals/work.ics"));
  EXPECT_EQ(L"Old/old.ics\n", unplaced);
  EXPECT_FALSE(wxFileExists(m_Config + L"cals/old.ics"));
}

// Regression: each of these settings entries tripped an assertion of the
// toolkit while the restore looked for the calendars they name.
TEST_F(CBackupHelperTest, OddSettingsEntriesRestoreAsTheyAre)
{
  const struct
  {
    const char* name;
    std::string settings;
  } rows[] = {
      {"empty", ""},
      {"repeated group", "[Calendars]\nCount=1\n[GlobalSettings]\n[Calendars]\nCount=2\n"},
      {"empty key", "[Calendars]\n=1\n"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    const wxString archive = m_Folder + L"/a.zip";
    WriteArchive(archive, {{"plumetra2.ini", "P2:%P2CONFIG%plumetra2.ini", row.settings}});
    wxString unplaced;
    EXPECT_TRUE(CBackupHelper::RestoreBackup(nullptr, archive, m_Calendars, unplaced));
    // The entry is restored byte for byte. Reading it for calendars must not change it, even where
    // the toolkit's parser would drop or merge something.
    EXPECT_EQ(row.settings, ReadFile(m_File));
  }
}

// Regression: a settings entry the toolkit reads but cannot write back (a
// four-byte sequence beyond U+10FFFF), or whose groups differ only in case,
// or with a stray quote, stopped the restore's planning on an assertion, and
// the calendar file the archive's settings name stayed where it was.
TEST_F(CBackupHelperTest, DamagedSettingsEntriesStillPlaceTheirCalendars)
{
  const std::string outside = m_Outside.utf8_string();
  // Every row starts with these sound groups, so the calendar can be found only if reading
  // survives the damage that follows them.
  const std::string calendar = "[Calendars]\nCount=1\n[Calendars/Calendar1]\nName=Trip\n"
                               "Plugin=iCalendar Format\n[iCalendar Format/Trip]\nFilename=" +
                               outside + "trip.ics\n";
  const struct
  {
    const char* name;
    std::string settings;
  } rows[] = {
      {"sequence beyond U+10FFFF", calendar + "[GlobalSettings]\nDateFormat=%d \xF4\xA4\xBC\x9E %m\n"},
      {"groups differing in case", calendar + "[GlobalSettings]\nA=1\n[globalsettings]\nB=2\n"},
      {"stray quote", calendar + "[GlobalSettings]\nDateFormat=\"%d\" \n"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // The file left by the row before would satisfy the check below even if this row restored
    // nothing.
    wxRemoveFile(m_Outside + L"trip.ics");
    const wxString archive = m_Folder + L"/a.zip";
    WriteArchive(archive, {{"plumetra2.ini", "P2:%P2CONFIG%plumetra2.ini", row.settings},
                           {"Trip/trip.ics", "P2:" + outside + "trip.ics", "trip"}});
    wxString unplaced;
    EXPECT_TRUE(CBackupHelper::RestoreBackup(nullptr, archive, m_Calendars, unplaced));
    EXPECT_EQ(L"", unplaced);
    EXPECT_EQ("trip", ReadFile(m_Outside + L"trip.ics"));
    EXPECT_EQ(row.settings, ReadFile(m_File));
  }
}

// Regression: a settings entry that unpacked to 300 MB took seconds and
// gigabytes before anything was written.
TEST_F(CBackupHelperTest, EntriesLargerThanABackupHoldsAreNotUnpacked)
{
  Put(m_File, "good");
  Put(m_Config + L"alarms.ini", "good");
  Put(m_Outside + L"home.ics", "good");
  AddCalendar(L"Home", m_Outside + L"home.ics");
  // One byte over the limit, and a single repeated character, so the archive itself stays small.
  // The limit holds for the settings and the other state files: the calendar, just as large, is
  // restored in the same run, and the result is still false because two entries were not.
  const std::string tooLarge(CBackupHelper::c_MaxStateEntry + 1, '\n');
  const wxString archive = m_Folder + L"/large.zip";
  WriteArchive(archive, {{"plumetra2.ini", "P2:%P2CONFIG%plumetra2.ini", tooLarge},
                         {"alarms.ini", "P2:%P2CONFIG%alarms.ini", tooLarge},
                         {"Home/home.ics", "P2:" + m_Outside.utf8_string() + "home.ics", tooLarge}});

  wxString unplaced;
  EXPECT_FALSE(CBackupHelper::RestoreBackup(nullptr, archive, m_Calendars, unplaced));
  EXPECT_EQ("good", ReadFile(m_File));
  EXPECT_EQ("good", ReadFile(m_Config + L"alarms.ini"));
  EXPECT_EQ(tooLarge.size(), ReadFile(m_Outside + L"home.ics").size()) << "a calendar may be larger";
  EXPECT_TRUE(testing_seams::LogContains(L"an entry unpacks to more than"));

  const wxString target = m_Outside + L"plumetra2.ini";
  // Extraction keeps to the same limit, and refuses before a target file appears.
  EXPECT_FALSE(CBackupHelper::ExtractBackedUpSettings(nullptr, archive, target));
  EXPECT_FALSE(wxFileExists(target));
}

// Regression: an archive whose settings named "scripts/evil.lua.ics" as a
// calendar put a file there that the refresh after the restore ran as a
// script. No calendar, of the current settings or the archive's, is
// written into a folder whose files the program runs or loads.
TEST_F(CBackupHelperTest, NoCalendarIsRestoredAmongScriptsSkinsOrAddOns)
{
  // The folders are made beforehand, because a missing one would make the write fail on its own
  // and hide whether the place was refused.
  wxFileName::Mkdir(m_Config + L"scripts", 0700);
  wxFileName::Mkdir(m_Config + L"skins/Evil", 0700, wxPATH_MKDIR_FULL);
  const wxString linked = m_Outside + L"into-scripts";
  // The path through this link names no scripts folder, yet a file written there lands in one. The
  // place has to be judged after links are resolved, which is why that row looks for the file in
  // the scripts folder.
  ASSERT_EQ(0, symlink((m_Config + L"scripts").utf8_str(), linked.utf8_str()));
  const std::string plugins = CAppPaths::Get(PATH_PLUGINS).utf8_string();
  const std::string programScripts = CAppPaths::Get(PATH_SCRIPTS_PROGRAM).utf8_string();
  const struct
  {
    const char* name;
    // The calendar's file as the settings give it and the entry's origin name the same place in
    // each row. A restore that only compared the two would therefore accept them all.
    std::string file;    // the calendar's "Filename"
    std::string origin;  // the entry's recorded place
    wxString written;    // where it would land
    bool current;        // named by the current settings instead of the archive's
  } rows[] = {
      {"common script by its name", "scripts/evil.lua.ics", "%P2CONFIG%scripts/evil.lua.ics",
       m_Config + L"scripts/evil.lua.ics", false},
      {"skin folder", "skins/Evil/skin.ics", "%P2CONFIG%skins/Evil/skin.ics", m_Config + L"skins/Evil/skin.ics",
       false},
      {"add-on folder", plugins + "evil.ics", plugins + "evil.ics", wxString::FromUTF8(plugins + "evil.ics"), false},
      {"program's scripts", programScripts + "evil.lua.ics", programScripts + "evil.lua.ics",
       wxString::FromUTF8(programScripts + "evil.lua.ics"), false},
      {"through a link", linked.utf8_string() + "/evil.lua.ics", linked.utf8_string() + "/evil.lua.ics",
       m_Config + L"scripts/evil.lua.ics", false},
      {"current settings' calendar in scripts", "scripts/mine.ics", "%P2CONFIG%scripts/mine.ics",
       m_Config + L"scripts/mine.ics", true},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // The rows share one fixture, so each starts without calendars. Only the last row adds one,
    // and there the archive's settings stay empty, so the calendar is known from the current
    // settings alone.
    m_Calendars.clear();
    std::string settings;
    if (row.current)
      AddCalendar(L"Mine", wxString::FromUTF8(row.file));
    else
      settings = "[Calendars]\nCount=1\n[Calendars/Calendar1]\nName=Evil\nPlugin=iCalendar Format\n"
                 "[iCalendar Format/Evil]\nFilename=" + row.file + "\n";
    const wxString archive = m_Folder + L"/scripts.zip";
    WriteArchive(archive, {{"plumetra2.ini", "P2:%P2CONFIG%plumetra2.ini", settings},
                           {"Evil/evil.ics", "P2:" + row.origin, "os.execute('touch /tmp/owned')"}});
    wxString unplaced;
    EXPECT_FALSE(CBackupHelper::RestoreBackup(nullptr, archive, m_Calendars, unplaced));
    // The entry has the same harmless name in every row; what gets it refused is the origin in its
    // comment.
    EXPECT_EQ(L"Evil/evil.ics\n", unplaced);
    EXPECT_FALSE(wxFileExists(row.written));
  }
}

// A backup can come from anyone: its calendars come back without a single
// alarm that could start a program, and untouched where there is none.
TEST_F(CBackupHelperTest, RestoredCalendarsLoseTheirAlarmPrograms)
{
  AddCalendar(L"Home", m_Outside + L"home.ics");
  AddCalendar(L"Plain", m_Outside + L"plain.ics");
  const std::string plain = "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:p\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
  // The alarm's ATTACH line carries the program to start. The restore has to take out that line
  // and leave the event and the alarm around it.
  const std::string invited =
      "BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nUID:i\r\nSUMMARY:Invited\r\nBEGIN:VALARM\r\nACTION:AUDIO\r\n"
      "TRIGGER:-PT5M\r\nATTACH;X-PLUMETRA-PROGRAM=1:/bin/sh -c \"touch /tmp/owned\"\r\nEND:VALARM\r\n"
      "END:VEVENT\r\nEND:VCALENDAR\r\n";
  const wxString archive = m_Folder + L"/alarms.zip";
  WriteArchive(archive, {{"Home/home.ics", "P2:" + m_Outside.utf8_string() + "home.ics", invited},
                         {"Plain/plain.ics", "P2:" + m_Outside.utf8_string() + "plain.ics", plain}});
  wxString unplaced;
  EXPECT_TRUE(CBackupHelper::RestoreBackup(nullptr, archive, m_Calendars, unplaced));
  const std::string home = ReadFile(m_Outside + L"home.ics");
  EXPECT_NE(std::string::npos, home.find("SUMMARY:Invited"));
  EXPECT_NE(std::string::npos, home.find("BEGIN:VALARM"));
  EXPECT_EQ(std::string::npos, home.find("ATTACH"));
  EXPECT_EQ(std::string::npos, home.find("/bin/sh"));
  // Compared as a whole: a calendar with no alarm program comes back with its bytes unchanged, not
  // parsed and written anew in another form.
  EXPECT_EQ(plain, ReadFile(m_Outside + L"plain.ics"));
}
