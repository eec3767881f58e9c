// The application object's start-up steps one by one, inside the test
// process: settings-file check and reload, the single-instance lock, the
// dialog resources, closing dialogs, languages and the displayed month.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include <gtest/gtest.h>
#include <libical/ical.h>
#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/html/helpctrl.h>
#include <wx/intl.h>
#include <wx/snglinst.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/xrc/xmlres.h>
#include <wx/zipstrm.h>

#include "common/ArchiveText.h"
#include "common/BusyWriter.h"
#include "common/TestSeams.h"
#include "util/AppPaths.h"
#include "TestFiles.h"
#include "config/BackupHelper.h"
#include "config/Config.h"
#include "dialogs/DialogMessage.h"
#include "handlers/PluginManager.h"
#include "handlers/iCalendarHandler.h"
#include "model/CalendarManager.h"
#include "util/Log.h"
#include "windows/WindowImplOSX.h"
#include "shell/Plumetra.h"
#include "shell/ProgramHost.h"

using testing_seams::PrepareAnswer;
using testing_seams::ShownMessages;

namespace
{
wxString MakeTempDir(const char* prefix)
{
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data()))
    return wxString();
  return wxString(buffer.data()) + L"/";
}

// A scratch folder that goes with the test.
class ScratchFolder : public testing::Test
{
protected:
  void SetUp() override
  {
    m_Dir = MakeTempDir("plumetra-app");
    ASSERT_FALSE(m_Dir.empty());
  }
  void TearDown() override { wxFileName::Rmdir(m_Dir, wxPATH_RMDIR_RECURSIVE); }

  wxString m_Dir;
};
}  // namespace

// ---- Settings file check ----

using SettingsFileCheck = ScratchFolder;

TEST_F(SettingsFileCheck, CreatesAMissingFileOwnerOnlyWithoutAsking)
{
  wxString file = wxGetApp().VerifyConfigurationFile(wxFileName::DirName(m_Dir), false);
  EXPECT_EQ(m_Dir + L"plumetra2.ini", file);
  struct stat info;
  ASSERT_EQ(0, stat(file.fn_str(), &info));
  EXPECT_EQ(0, info.st_size);
  EXPECT_EQ(0600u, info.st_mode & 0777);
  EXPECT_TRUE(ShownMessages().empty());
}

TEST_F(SettingsFileCheck, ResetOfferDeletesTheSettingsOnlyWhenConfirmed)
{
  const struct
  {
    int answer;
    wxString expected;
  } rows[] = {{wxID_YES, L""}, {wxID_NO, L"[GlobalSettings]\n"}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.answer);
    WriteTextFile(m_Dir + L"plumetra2.ini", L"[GlobalSettings]\n");
    PrepareAnswer(row.answer);
    wxString file = wxGetApp().VerifyConfigurationFile(wxFileName::DirName(m_Dir), true);
    EXPECT_EQ(m_Dir + L"plumetra2.ini", file);
    EXPECT_EQ(row.expected, ReadTextFile(file));
    ASSERT_FALSE(ShownMessages().empty());
    EXPECT_TRUE(ShownMessages().back().text.StartsWith(L"Do you want to reset all settings?\n"));
  }
}

TEST_F(SettingsFileCheck, AFolderThatCannotHoldTheFileEndsWithItsPath)
{
  // A regular file where the folder should be.
  WriteTextFile(m_Dir + L"notafolder", L"x");
  PrepareAnswer(wxID_OK);
  wxString file = wxGetApp().VerifyConfigurationFile(wxFileName::DirName(m_Dir + L"notafolder"), false);
  EXPECT_EQ(L"", file);
  ASSERT_EQ(1u, ShownMessages().size());
  EXPECT_EQ(CDialogMessage::ICON_ERROR, ShownMessages()[0].icon);
  EXPECT_TRUE(ShownMessages()[0].text.Contains(m_Dir + L"notafolder/plumetra2.ini")) << ShownMessages()[0].text;
}

TEST_F(SettingsFileCheck, AReadOnlyFileIsReportedAndStillUsed)
{
  if (geteuid() == 0)
    GTEST_SKIP() << "root writes read-only files";
  WriteTextFile(m_Dir + L"plumetra2.ini", L"[GlobalSettings]\n");
  chmod((m_Dir + L"plumetra2.ini").fn_str(), 0400);
  PrepareAnswer(wxID_OK);
  EXPECT_EQ(m_Dir + L"plumetra2.ini", wxGetApp().VerifyConfigurationFile(wxFileName::DirName(m_Dir), false));
  ASSERT_EQ(1u, ShownMessages().size());
  EXPECT_TRUE(ShownMessages()[0].text.Contains(L"You won't be able to store any settings permanently."));
}

// ---- Reload of the settings ----

// The application's settings file is one of the scratch folder, read by a
// store of its own; both go with the test.
class SettingsReload : public ScratchFolder
{
protected:
  void SetUp() override
  {
    m_SavedFile = wxGetApp().m_ConfigFile;
    ScratchFolder::SetUp();
  }
  void UseSettingsFile(const wxString& text)
  {
    CPlumetra& app = wxGetApp();
    app.m_ConfigFile = m_Dir + L"plumetra2.ini";
    WriteTextFile(app.m_ConfigFile, text);
    delete wxConfigBase::Set(CConfig::CreateStore(app.m_ConfigFile).release());
  }
  // The program's store, which it always has, saving in the background as
  // the program does, with the calendar kinds; gone with the test.
  CCalendarManager& UseStore()
  {
    CPlumetra& app = wxGetApp();
    EXPECT_FALSE(app.m_CalendarManager);
    m_Kinds.RescanPlugins();
    app.m_CalendarManager = std::make_unique<CCalendarManager>();
    app.m_CalendarManager->SetPluginManager(&m_Kinds);
    app.m_CalendarManager->SaveInBackground(true);
    m_OwnStore = true;
    return *app.m_CalendarManager;
  }
  void TearDown() override
  {
    if (m_OwnStore)
      wxGetApp().m_CalendarManager.reset();
    delete wxConfigBase::Set(nullptr);
    wxGetApp().m_ConfigFile = m_SavedFile;
    ScratchFolder::TearDown();
  }

  wxString m_SavedFile;
  CPluginManager m_Kinds;
  bool m_OwnStore = false;
};

TEST_F(SettingsReload, GivesDefaultsOverTheFileAndNeverWritesTheOldStoreOverIt)
{
  CPlumetra& app = wxGetApp();
  UseSettingsFile(L"[GlobalSettings]\nOld=1\n");
  // An unsaved change in the old store, then the file is restored from elsewhere.
  wxConfigBase::Get()->Write(L"GlobalSettings/Unsaved", 1);
  WriteTextFile(app.m_ConfigFile, L"[GlobalSettings]\nRestored=1\n");
  app.m_Config->m_AutomaticBackups.m_Value = 3;

  app.ReloadConfig();

  ASSERT_NE(nullptr, app.m_Config);
  EXPECT_EQ(10, app.m_Config->m_AutomaticBackups.m_Value);
  EXPECT_TRUE(wxConfigBase::Get()->HasEntry(L"GlobalSettings/Restored"));
  EXPECT_EQ(L"[GlobalSettings]\nRestored=1\n", ReadTextFile(app.m_ConfigFile));
}

// The store keeps the settings it was handed: a reload that replaced them
// without handing the new ones on would leave it reading freed settings.
TEST_F(SettingsReload, HandsTheNewSettingsToTheStore)
{
  CPlumetra& app = wxGetApp();
  UseSettingsFile(L"[GlobalSettings]\n");
  app.m_CalendarManager = std::make_unique<CCalendarManager>();
  app.HandSettings();

  app.ReloadConfig();
  app.m_Config->m_ShowTasksInCalendar.Set(wxEmptyString, wxEmptyString, true);
  CCalendarManager& store = *app.m_CalendarManager;
  store.AddComponent(IcalComponentPtr(icalcomponent_new_from_string(
                         "BEGIN:VTODO\r\nUID:t\r\nSUMMARY:Task\r\nDUE:20260310T120000\r\nEND:VTODO\r\n")),
                     CHandlerArray(), 0);
  bool allWritten = false;
  store.FlushComponents(allWritten);
  CComponentArray listed;
  store.GetComponent(listed, wxDateTime(10, wxDateTime::Mar, 2026), CCalendarManager::KIND_CALENDAR_TASKS, nullptr);
  EXPECT_EQ(1u, listed.size());
  app.m_CalendarManager.reset();
}

// ---- Single instance ----

namespace
{
// Points the private runtime folder at a fresh directory for one test.
// ---- Backups ----

// Two backups asked for at once (the start's and the daily one) run one
// after the other on the worker; both read the settings as they were when
// asked, and the archive is whole once the wait returns.
TEST_F(SettingsReload, BackupsRunOneAfterTheOtherAndLeaveAWholeArchive)
{
  CPlumetra& app = wxGetApp();
  CAppPaths::CScopedRestore paths;
  UseSettingsFile(L"[GlobalSettings]\nKept=1\n");
  CAppPaths::SetBackup(m_Dir + L"backup");

  app.m_Host->OrganizeBackups(2);
  app.m_Host->OrganizeBackups(2);
  app.m_Host->WaitForBackup();

  const wxString latest = CBackupHelper::GetLatestBackup(app.GetPath(PATH_BACKUP));
  ASSERT_FALSE(latest.empty());
  wxArrayInt numbers;
  CBackupMap archives;
  CBackupHelper::ScanBackups(app.GetPath(PATH_BACKUP), numbers, archives);
  EXPECT_EQ(1u, numbers.size());
  wxFFileInputStream file(latest);
  wxZipInputStream zip(file);
  std::map<wxString, wxString> entries;
  while (std::unique_ptr<wxZipEntry> entry{zip.GetNextEntry()})
  {
    wxStringOutputStream text;
    zip.Read(text);
    entries[entry->GetName()] = text.GetString();
  }
  ASSERT_EQ(1u, entries.count(L"plumetra2.ini"));
  EXPECT_TRUE(entries[L"plumetra2.ini"].Contains(L"Kept=1"));
}

// A restore's unpacking runs beside the windows: a backup asked for
// meanwhile waits for it and for what follows it (the settings read again),
// so it never archives half-restored files; what follows runs once.
TEST_F(SettingsReload, ABackupWaitsForTheFilesARestoreIsWriting)
{
  CPlumetra& app = wxGetApp();
  CAppPaths::CScopedRestore paths;
  UseSettingsFile(L"[GlobalSettings]\nBefore=1\n");
  CAppPaths::SetBackup(m_Dir + L"backup");
  // The program always has its store, whose writer runs the work in turn
  // with the saves.
  CCalendarManager& store = UseStore();

  int followed = 0;
  app.m_Host->RunFileWork(
      [file = wxString(app.m_ConfigFile.wc_str())] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        WriteTextFile(file, L"[GlobalSettings]\nRestored=1\n");
      },
      [&followed] { ++followed; });
  app.m_Host->OrganizeBackups(2);
  EXPECT_EQ(1, followed) << "what follows the restore ran before the backup began";
  app.m_Host->WaitForBackup();
  // The work's own call back to the GUI thread is queued once the writer
  // is done with it: run, it had its chance to run what follows twice.
  store.SettleWrites(nullptr);
  testing_seams::RunQueuedWork();
  EXPECT_EQ(1, followed);

  const wxString settings =
      testing_seams::ArchiveText(CBackupHelper::GetLatestBackup(app.GetPath(PATH_BACKUP)), L"plumetra2.ini");
  EXPECT_TRUE(settings.Contains(L"Restored=1")) << settings;
}

// Regression: the daily archive lacked a change made just before it, still
// waiting for the next tick or for its save on the store's worker. The
// backup applies it, and its worker waits for the save, the windows not.
TEST_F(SettingsReload, TheDailyBackupHoldsTheLastChange)
{
  CPlumetra& app = wxGetApp();
  CAppPaths::CScopedRestore paths;
  UseSettingsFile(L"[GlobalSettings]\nKept=1\n");
  CAppPaths::SetBackup(m_Dir + L"backup");
  CCalendarManager& store = UseStore();
  const wxString file = m_Dir + L"Home.ics";
  WriteTextFile(file, L"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nEND:VCALENDAR\r\n");
  auto* home = dynamic_cast<CiCalendarHandler*>(store.CreateHandler(L"Home", L"iCalendar Format"));
  ASSERT_NE(nullptr, home);
  home->m_FileName = file;

  const struct
  {
    const char* summary;
    bool saveQueued;
  } rows[] = {{"Waits for the tick", false}, {"Its save is queued", true}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.summary);
    CHandlerArray calendars;
    calendars.Add(home);
    store.AddComponent(IcalComponentPtr(icalcomponent_new_from_string(
                           (std::string("BEGIN:VEVENT\r\nUID:change\r\nDTSTAMP:20260101T000000Z\r\n"
                                        "DTSTART:20260610T070000Z\r\nSUMMARY:") +
                            row.summary + "\r\nEND:VEVENT\r\n")
                               .c_str())),
                       calendars, CCalendarManager::MODE_SAVE);
    {
      std::unique_ptr<testing_seams::CBusyWriter> busy;
      if (row.saveQueued)
      {
        busy = std::make_unique<testing_seams::CBusyWriter>(store);
        bool allWritten = true;
        store.FlushComponents(allWritten);
      }
      app.m_Host->OrganizeBackups(2);
      app.m_Host->WaitForBackup();
    }
    const wxString calendar =
        testing_seams::ArchiveText(CBackupHelper::GetLatestBackup(app.GetPath(PATH_BACKUP)), L"Home/Home.ics");
    EXPECT_TRUE(calendar.Contains(L"SUMMARY:" + wxString(row.summary))) << calendar;
  }
  store.WaitForWrites(nullptr);
}

class RuntimeFolder : public ScratchFolder
{
protected:
  void SetUp() override
  {
    ScratchFolder::SetUp();
    const char* old = getenv("XDG_RUNTIME_DIR");
    m_Saved = old ? old : "";
    m_HadValue = old != nullptr;
    setenv("XDG_RUNTIME_DIR", m_Dir.fn_str(), 1);
  }
  void TearDown() override
  {
    wxGetApp().m_InstanceChecker.reset();
    if (m_HadValue)
      setenv("XDG_RUNTIME_DIR", m_Saved.c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
    ScratchFolder::TearDown();
  }

  std::string m_Saved;
  bool m_HadValue = false;
};
}  // namespace

using SingleInstance = RuntimeFolder;

TEST_F(SingleInstance, TheFirstInstanceHoldsItsLockInThePrivateFolderUntilShutdown)
{
  CPlumetra& app = wxGetApp();
  wxString lock = m_Dir + CPlumetra::GetInstanceLockName();
  ASSERT_TRUE(app.CheckSingleInstance());
  EXPECT_NE(nullptr, app.m_InstanceChecker);
  EXPECT_TRUE(wxFileExists(lock));
  EXPECT_TRUE(ShownMessages().empty());
  app.m_InstanceChecker.reset();
  EXPECT_FALSE(wxFileExists(lock));
}

TEST_F(SingleInstance, ASecondStartAsksAndRunsWithoutALockOnlyWhenWanted)
{
  const struct
  {
    int answer;
    bool runs;
  } rows[] = {{wxID_NO, false}, {wxID_YES, true}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.answer);
    // The lock of another process that still runs: our parent.
    wxString lock = m_Dir + CPlumetra::GetInstanceLockName();
    WriteTextFile(lock, wxString::Format(L"%d", static_cast<int>(getppid())));
    chmod(lock.fn_str(), 0600);
    PrepareAnswer(row.answer);
    EXPECT_EQ(row.runs, wxGetApp().CheckSingleInstance());
    EXPECT_EQ(nullptr, wxGetApp().m_InstanceChecker);
    ASSERT_FALSE(ShownMessages().empty());
    const PresentedMessage& question = ShownMessages().back();
    EXPECT_EQ(L"Do you want to start another instance?", question.headline);
    EXPECT_TRUE(question.text.EndsWith(L"remove this file:\n" + m_Dir + CPlumetra::GetInstanceLockName()))
        << question.text;
    // The other instance's lock is left alone.
    EXPECT_TRUE(wxFileExists(m_Dir + CPlumetra::GetInstanceLockName()));
  }
}

// ---- Dialog resources ----

class DialogResources : public ScratchFolder
{
protected:
  void SetUp() override
  {
    ScratchFolder::SetUp();
    CPlumetra::InitResourceHandlers();
  }
};

TEST_F(DialogResources, EveryFileLoadsAndHoldsTheLayoutItsDialogAsksFor)
{
  wxString staged = wxString(PLUMETRA_STAGE_DIR) + L"/resources/";
  ASSERT_TRUE(CPlumetra::LoadDialogResources(staged));
  wxFrame parent(nullptr, wxID_ANY, L"parent");
  for (const wchar_t* name : {L"EventDialog", L"TodoDialog", L"AlarmSound", L"NewManager", L"GeneralPanel",
                              L"CalendarsPanel", L"SkinsPanel", L"HotkeysPanel", L"About", L"Print", L"BulkChange"})
  {
    SCOPED_TRACE(name);
    wxObject* object = wxXmlResource::Get()->LoadObject(&parent, name, wxEmptyString);
    ASSERT_NE(nullptr, object);
    if (auto* window = wxDynamicCast(object, wxWindow))
      window->Destroy();
  }
  for (const wchar_t* file : CPlumetra::c_DialogResourceFiles)
    wxXmlResource::Get()->Unload(staged + file);
}

TEST_F(DialogResources, AMissingFileIsReportedAfterAllWereTried)
{
  wxString staged = wxString(PLUMETRA_STAGE_DIR) + L"/resources/";
  for (const wchar_t* file : CPlumetra::c_DialogResourceFiles)
  {
    if (wxString(file) == L"print.xrs")
      continue;
    ASSERT_TRUE(wxCopyFile(staged + file, m_Dir + file));
  }
  {
    wxLogNull quiet;  // the toolkit's own complaint about the missing file
    EXPECT_FALSE(CPlumetra::LoadDialogResources(m_Dir));
  }
  // The file after the missing one was still loaded.
  wxFrame parent(nullptr, wxID_ANY, L"parent");
  wxObject* object = wxXmlResource::Get()->LoadObject(&parent, L"BulkChange", wxEmptyString);
  ASSERT_NE(nullptr, object);
  static_cast<wxWindow*>(object)->Destroy();
  for (const wchar_t* file : CPlumetra::c_DialogResourceFiles)
    wxXmlResource::Get()->Unload(m_Dir + file);
}

// ---- Closing dialogs ----

TEST(CloseAllDialogs, DestroysEveryDialogByItsNameAndNothingElse)
{
  auto open = [](const wchar_t* name) {
    return new wxFrame(nullptr, wxID_ANY, name, wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE, name);
  };
  const wchar_t* dialogs[] = {L"About",      L"NewManager", L"DebugWindow", L"Options",     L"EventDialog",
                              L"EventDialog", L"TodoDialog", L"SkinSettings", L"SkinSettings"};
  for (const wchar_t* name : dialogs)
    open(name);
  wxFrame* other = open(L"SomethingElse");

  wxGetApp().CloseAllDialogs();
  // Editors and skin settings are gone at once, before any idle time.
  for (const wchar_t* name : {L"EventDialog", L"TodoDialog", L"SkinSettings"})
    EXPECT_EQ(nullptr, wxWindow::FindWindowByName(name)) << name;
  wxGetApp().ProcessIdle();  // deletes what was only marked
  for (const wchar_t* name : dialogs)
    EXPECT_EQ(nullptr, wxWindow::FindWindowByName(name)) << name;
  EXPECT_EQ(other, wxWindow::FindWindowByName(L"SomethingElse"));
  delete other;
}

// ---- Languages ----

TEST(Languages, TheExtraLanguagesAreKnownByNumberAndName)
{
  wxGetApp().AddLanguages();
  const wxLanguageInfo* leet = wxLocale::FindLanguageInfo(L"l33t");
  ASSERT_NE(nullptr, leet);
  EXPECT_EQ(L"Leet-Speak", leet->Description);
  const wxLanguageInfo* sonnabend = wxLocale::FindLanguageInfo(L"de_DE2");
  ASSERT_NE(nullptr, sonnabend);
  EXPECT_EQ(sonnabend, wxLocale::GetLanguageInfo(sonnabend->Language));
  // The nine follow one another after the toolkit's own, even where the
  // toolkit knows a language of the same name ("bs").
  const wchar_t* names[] = {L"bs", L"ast_ES", L"chr", L"fil", L"l33t", L"de_DE2", L"cv_RU", L"sr_SR", L"fur_IT"};
  for (int i = 0; i < 9; ++i)
  {
    const wxLanguageInfo* info = wxLocale::GetLanguageInfo(wxLANGUAGE_USER_DEFINED + 1 + i);
    ASSERT_NE(nullptr, info) << i;
    EXPECT_EQ(names[i], info->CanonicalName);
  }
}

namespace
{
class OldCatalogues : public ScratchFolder
{
protected:
  void SetUp() override
  {
    ScratchFolder::SetUp();
    m_SavedConfig = CAppPaths::Get(PATH_CONFIG);
    CAppPaths::SetConfig(m_Dir);
    m_User = wxGetApp().GetPath(PATH_LOCALE_CONFIG);
    m_Program = wxGetApp().GetPath(PATH_LOCALE_PROGRAM);
  }
  void TearDown() override
  {
    for (const wxString& name : m_ProgramDirs)
      wxFileName::Rmdir(m_Program + name, wxPATH_RMDIR_RECURSIVE);
    wxFileName::Rmdir(m_Program);  // only when it was ours and is empty now
    CAppPaths::SetConfig(m_SavedConfig);
    ScratchFolder::TearDown();
  }

  void Catalogue(const wxString& root, const wxString& language, int size)
  {
    if (root == m_Program && m_ProgramDirs.Index(language) == wxNOT_FOUND)
      m_ProgramDirs.Add(language);
    WriteTextFile(root + language + L"/plumetra2.mo", wxString(L'x', size));
    WriteTextFile(root + language + L"/plumetra2.po", L"po");
  }

  wxString m_SavedConfig, m_User, m_Program;
  wxArrayString m_ProgramDirs;
};
}  // namespace

TEST_F(OldCatalogues, OnlyASmallerAndOlderUserCatalogueGoes)
{
  // The user's catalogues are written first and the program's a second
  // later, so every user catalogue is the older one.
  Catalogue(m_User, L"zz_smaller", 10);
  Catalogue(m_User, L"zz_kept", 10);
  WriteTextFile(m_User + L"zz_kept/notes.txt", L"mine");
  Catalogue(m_User, L"zz_larger", 500);
  Catalogue(m_User, L"zz_alone", 10);
  WriteTextFile(m_User + L"zz_nomo/plumetra2.po", L"po");
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  Catalogue(m_Program, L"zz_smaller", 100);
  Catalogue(m_Program, L"zz_kept", 100);
  Catalogue(m_Program, L"zz_larger", 100);
  Catalogue(m_Program, L"zz_nomo", 100);

  wxGetApp().CleanOldLanguages();

  EXPECT_FALSE(wxDirExists(m_User + L"zz_smaller"));
  // A folder with other files stays, without the catalogue.
  EXPECT_FALSE(wxFileExists(m_User + L"zz_kept/plumetra2.mo"));
  EXPECT_FALSE(wxFileExists(m_User + L"zz_kept/plumetra2.po"));
  EXPECT_TRUE(wxFileExists(m_User + L"zz_kept/notes.txt"));
  EXPECT_TRUE(wxFileExists(m_User + L"zz_larger/plumetra2.mo"));
  EXPECT_TRUE(wxFileExists(m_User + L"zz_alone/plumetra2.mo"));
  EXPECT_TRUE(wxFileExists(m_User + L"zz_nomo/plumetra2.po"));
  // The program's own are never touched.
  EXPECT_TRUE(wxFileExists(m_Program + L"zz_smaller/plumetra2.mo"));
}

TEST_F(OldCatalogues, ANewerUserCatalogueStaysEvenWhenSmaller)
{
  Catalogue(m_Program, L"zz_newer", 100);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  Catalogue(m_User, L"zz_newer", 10);
  wxGetApp().CleanOldLanguages();
  EXPECT_TRUE(wxFileExists(m_User + L"zz_newer/plumetra2.mo"));
}

namespace
{
// Compiles a catalogue that translates "Yes" as given.
void CompiledCatalogue(const wxString& folder, const wxString& yes)
{
  WriteTextFile(folder + L"plumetra2.po", L"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                          L"msgid \"Yes\"\nmsgstr \"" + yes + L"\"\n");
  wxString command = L"msgfmt -o '" + folder + L"plumetra2.mo' '" + folder + L"plumetra2.po'";
  ASSERT_EQ(0, system(command.utf8_str()));
}
}  // namespace

TEST_F(OldCatalogues, TheUsersCatalogueWinsOverTheProgramsOwn)
{
  CPlumetra& app = wxGetApp();
  WriteTextFile(m_Dir + L"plumetra2.ini", L"[GlobalSettings]\nLanguageName=de_DE\n");
  delete wxConfigBase::Set(CConfig::CreateStore(m_Dir + L"plumetra2.ini").release());
  m_ProgramDirs.Add(L"de");
  CompiledCatalogue(m_Program + L"de/", L"Ja (program)");
  CompiledCatalogue(m_User + L"de/", L"Ja (user)");
  app.AddCatalogLookupPaths();

  app.ApplyLanguage();
  EXPECT_EQ(L"Ja (user)", wxGetTranslation(L"Yes"));
  ASSERT_TRUE(wxFileName::Rmdir(m_User + L"de", wxPATH_RMDIR_RECURSIVE));
  app.ApplyLanguage();
  EXPECT_EQ(L"Ja (program)", wxGetTranslation(L"Yes"));

  app.m_Locale.reset();
  delete wxConfigBase::Set(nullptr);
}

// ---- Settings dump ----

TEST(SettingsDump, CredentialsNeverReachTheLog)
{
  const struct
  {
    const wchar_t* line;
    const wchar_t* logged;
  } rows[] = {
      {L"Password=hunter2", L"Password=<REMOVED FROM LOG>"},
      {L"password=hunter2", L"password=<REMOVED FROM LOG>"},
      {L"RefreshToken=abc", L"RefreshToken=<REMOVED FROM LOG>"},
      {L"AccessToken=abc", L"AccessToken=<REMOVED FROM LOG>"},
      {L"AuthCode=abc", L"AuthCode=<REMOVED FROM LOG>"},
      // Keys the task services store.
      {L"AuthToken=abc", L"AuthToken=<REMOVED FROM LOG>"},
      {L"AuthFrob=abc", L"AuthFrob=<REMOVED FROM LOG>"},
      {L"SessionToken=abc", L"SessionToken=<REMOVED FROM LOG>"},
      {L"Client_Secret=abc", L"Client_Secret=<REMOVED FROM LOG>"},
      {L"Auth_Code=abc", L"Auth_Code=<REMOVED FROM LOG>"},
      // A value that merely mentions a password stays.
      {L"Summary=Password reset", L"Summary=Password reset"},
      {L"Url=https://example.invalid/cal", L"Url=https://example.invalid/cal"},
      {L"[Calendar_Password]", L"[Calendar_Password]"},
      {L"", L""},
  };
  for (const auto& row : rows)
    EXPECT_EQ(row.logged, CPlumetra::RedactSettingsLine(row.line)) << row.line;
}

TEST(SettingsDump, ShowsEveryLineBetweenItsMarkers)
{
  wxString dir = MakeTempDir("plumetra-dump");
  CPlumetra& app = wxGetApp();
  wxString saved = app.m_ConfigFile;
  app.m_ConfigFile = dir + L"plumetra2.ini";
  WriteTextFile(app.m_ConfigFile, L"[Calendars/1]\nName=Work\nPassword=hunter2\n");
  CLog::c_Mask |= CLog::LOG_VERBOSE | CLog::LOG_EXTERNAL;

  app.LogSettingsFile();

  EXPECT_TRUE(testing_seams::LogContains(L"--------SETTINGS--------"));
  EXPECT_TRUE(testing_seams::LogContains(L"Name=Work"));
  EXPECT_TRUE(testing_seams::LogContains(L"Password=<REMOVED FROM LOG>"));
  EXPECT_FALSE(testing_seams::LogContains(L"hunter2"));
  EXPECT_TRUE(CLog::c_Mask & CLog::LOG_EXTERNAL);
  app.m_ConfigFile = saved;
  wxFileName::Rmdir(dir, wxPATH_RMDIR_RECURSIVE);
}

// ---- Title and release notes ----

TEST(ApplicationTitle, NamesTheRealWordSizeOfTheBuild)
{
  wxString expected = sizeof(void*) == 8 ? L"Plumetra 64-Bit 2.13.1" : L"Plumetra 2.13.1";
  EXPECT_EQ(expected, CProgramHost::Title());
}

TEST(HelpController, IsMadeAgainWhenTheLanguageChanges)
{
  CPlumetra& app = wxGetApp();
  wxLogNull quiet;  // no help book is built here
  app.m_Config->m_SkinLanguage.m_Value = L"German";
  wxHtmlHelpController* first = app.m_Host->GetHelpController();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, app.m_Host->GetHelpController());
  EXPECT_EQ(L"German", app.m_Host->m_HelpLanguage);
  app.m_Config->m_SkinLanguage.m_Value = L"French";
  app.m_Host->GetHelpController();
  EXPECT_EQ(L"French", app.m_Host->m_HelpLanguage);
  app.m_Host->m_HelpController.reset();
  app.m_Host->m_HelpLanguage.clear();
}

using ReleaseNotes = ScratchFolder;

TEST_F(ReleaseNotes, TellOnceAboutAnEnabledCalendarOfTheRetiredKind)
{
  const struct
  {
    const char* name;
    const wchar_t* calendars;
    bool notice;
  } rows[] = {
      {"enabled old kind", L"[Calendars]\nCount=2\n[Calendars/Calendar1]\nPlugin=ICS File\n"
                           L"[Calendars/Calendar2]\nPlugin=Google Calendar\n", true},
      {"disabled old kind", L"[Calendars]\nCount=1\n[Calendars/Calendar1]\nPlugin=Google Calendar\nEnabled=0\n",
       false},
      {"new kind", L"[Calendars]\nCount=1\n[Calendars/Calendar1]\nPlugin=Google Calendar (v3)\n", false},
      {"other case", L"[Calendars]\nCount=1\n[Calendars/Calendar1]\nPlugin=google calendar\n", false},
      {"no calendars", L"", false},
  };
  CPlumetra& app = wxGetApp();
  wxString saved = app.m_ConfigFile;
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    testing_seams::Reset();
    app.m_ConfigFile = m_Dir + L"plumetra2.ini";
    WriteTextFile(app.m_ConfigFile, row.calendars);
    delete wxConfigBase::Set(CConfig::CreateStore(app.m_ConfigFile).release());
    if (row.notice)
      PrepareAnswer(wxID_OK);

    app.ShowReleaseNotes();
    EXPECT_EQ(row.notice ? 1u : 0u, ShownMessages().size());
    EXPECT_EQ(wxString(), wxConfigBase::Get()->GetPath()) << "the store is left at its root";
    EXPECT_TRUE(app.m_Config->m_GoogleCalendarCheck.m_Value);
    // A second start reads the flag from the file and shows nothing.
    app.m_Config->Load();
    EXPECT_TRUE(app.m_Config->m_GoogleCalendarCheck.m_Value);
    app.ShowReleaseNotes();
    EXPECT_EQ(row.notice ? 1u : 0u, ShownMessages().size());
  }
  delete wxConfigBase::Set(nullptr);
  app.m_ConfigFile = saved;
}

// ---- First run ----

using FirstRun = ScratchFolder;

TEST_F(FirstRun, TurnsItselfOffInTheFileUnlessOnlyTheSkinIsReplaced)
{
  CPlumetra& app = wxGetApp();
  wxString saved = app.m_ConfigFile;
  app.m_ConfigFile = m_Dir + L"plumetra2.ini";
  for (bool skinOnly : {true, false})
  {
    SCOPED_TRACE(skinOnly);
    WriteTextFile(app.m_ConfigFile, L"");
    delete wxConfigBase::Set(CConfig::CreateStore(app.m_ConfigFile).release());
    app.m_Config->Load();
    ASSERT_TRUE(app.m_Config->m_FirstRun.m_Value);

    app.SetupInitialConfig(skinOnly);  // the 1920-pixel test screen asks nothing

    EXPECT_EQ(CWindowImplOSX::DoesDesktopSupportNativeTransparency() ? 2 : 1,
              app.m_Config->m_TransparencyType.m_Value);
    app.m_Config->Load();
    EXPECT_EQ(skinOnly, app.m_Config->m_FirstRun.m_Value);
  }
  delete wxConfigBase::Set(nullptr);
  app.m_ConfigFile = saved;
}

// ---- Displayed month ----

TEST(DisplayMonth, IsTheFirstOfTheMonthAtMidnight)
{
  wxGetApp().m_Host->SetDisplayMonth(wxDateTime(31, wxDateTime::Mar, 2026, 23, 59, 59));
  EXPECT_EQ(wxDateTime(1, wxDateTime::Mar, 2026), wxGetApp().m_DisplayMonth);
}
