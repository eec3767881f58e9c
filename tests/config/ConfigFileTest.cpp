// The settings file: its content after a save, load and save round trips,
// legacy keys, deferred saving, flushing, the refresh step and language
// entries, the store the application installs, and the copy of the
// values worker threads read.
#include "ConfigFixture.h"

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <tuple>

#include <sys/stat.h>

#include <wx/intl.h>

#include "common/TestSeams.h"
#include "util/Log.h"

namespace
{
using SettingEntry = std::tuple<std::string, std::string, std::string>;  // group path, key, value

// The entries of the settings sections, in no particular order.
std::set<SettingEntry> SettingEntries(const wxString& file)
{
  // Reads the file directly with a separate wxFileConfig instead of through CConfig, so a value
  // the application's own load would alter still shows up here as stored.
  wxFileConfig store(wxEmptyString, wxEmptyString, file, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
  // wxConfig expands $NAME in strings it reads by default. Without this, values such as "%H:%M $X"
  // would be compared after expansion, not as written.
  store.SetExpandEnvVars(false);
  std::set<SettingEntry> entries;
  // Work list of absolute group paths still to visit. Groups outside these three sections are left
  // out of the comparison.
  std::vector<wxString> pending = {L"/DefaultSettings", L"/OverriddenSettings", L"/GlobalSettings"};
  while (!pending.empty())
  {
    wxString path = pending.back();
    pending.pop_back();
    // The enumeration and Read calls below work on the current path, so it has to be set before
    // either loop. Subgroups go back on the list with their full path, which gives any nesting
    // depth without recursion.
    store.SetPath(path);
    wxString name;
    long cookie = 0;
    for (bool more = store.GetFirstEntry(name, cookie); more; more = store.GetNextEntry(name, cookie))
      entries.insert({path.utf8_string(), name.utf8_string(), store.Read(name, wxString()).utf8_string()});
    for (bool more = store.GetFirstGroup(name, cookie); more; more = store.GetNextGroup(name, cookie))
      pending.push_back(path + L"/" + name);
  }
  return entries;
}
}  // namespace

using CConfigFileTest = CConfigFixture;

// data/defaults.ini was written by hand from the settings table: every key
// with its type and default, FirstRun turned off by the save.
TEST_F(CConfigFileTest, SavedFileHoldsEverySettingWithItsDefault)
{
  const wxString golden = wxString(PLUMETRA_TEST_DATA_DIR) + L"/defaults.ini";
  // Stops here when the golden file is missing, so the failure names its path instead of showing
  // up as a content mismatch.
  ASSERT_TRUE(wxFileName::FileExists(golden)) << golden;
  ASSERT_TRUE(Config().Save(true));
  EXPECT_EQ(ReadFile(golden), ReadFile());
}

TEST_F(CConfigFileTest, LoadAndSaveChangeNothing)
{
  CConfig& config = Config();
  // The values are picked for what an ini file or the store could mangle: a slash inside a skin
  // name, percent and dollar signs, outer blanks, quotes, separators, backslashes and non-ASCII
  // letters.
  config.m_WindowScale.Set(L"Skin one", L"Month.2", 150);
  config.m_WindowScale.Set(L"Skin/with slash", L"Main", 80);
  config.m_WindowVisible.Set(L"Skin one", L"Month.2", false);
  config.SetDialogPosition(L"Dialog", L"Options", wxPoint(10, 20));
  config.SetDefaultPath(L"AlarmFile", L"/home/user/sounds dir");
  config.m_DoNotShowDialogs.Set(L"DoNotShowDialog", L"HiddenWindows", true);
  config.m_TodoListHeaderFormat.Set(L"Skin one", L"Tasks", L"%A, %d $HOME");
  config.m_FontFace.Set(L"", L"", L" leading and trailing ");
  config.m_DefaultCategories.m_Value = L"Work;Öffentlich;\"quoted\";a=b;#hash;back\\slash";
  config.m_ProxyPassword.m_Value = L"rs:AbC+/=";
  config.m_TimeFormat.m_Value = L"%H:%M $X";
  config.m_StartupDelaySecs.m_Value = 12;
  ASSERT_TRUE(config.Save(true));
  CSkinConfigArray windows = {{L"Skin one", L"Month.2"}, {L"Skin/with slash", L"Main"}};
  ASSERT_TRUE(config.SaveActiveSkins(windows));
  // Taken after both saves, so the reference text includes what SaveActiveSkins wrote as well as
  // the settings.
  const std::string written = ReadFile();

  // The restart reads the values back from the file, and saving them unchanged must give the same
  // text byte for byte.
  ASSERT_TRUE(Restart().Save(true));
  EXPECT_EQ(written, ReadFile());

  // The same content also comes out of a store that starts empty, so the
  // load lost or changed nothing that an unchanged file would hide.
  const wxString copy = m_Folder + L"/copy.ini";
  CloseStore();
  m_Store = CConfig::CreateStore(copy);
  // m_Store keeps ownership; Set only makes the new store the one wxConfigBase hands out. It has
  // to follow the assignment above, or the global pointer would still refer to the closed store.
  wxConfigBase::Set(m_Store.get());
  ASSERT_TRUE(Config().Save(true));
  // Compared as sets because a store filled from nothing may order its groups and entries
  // differently from one that was loaded.
  EXPECT_EQ(SettingEntries(m_File), SettingEntries(copy));
}

TEST_F(CConfigFileTest, LegacyMillisecondKeysAreReadOnceAndDropped)
{
  struct Case
  {
    const char* label;
    const char* global;
    int tray;
    int resume;
    int startup;
  };
  // The last three columns are the expected seconds. 45000 gives 45, 999 gives 0, and -1999 gives
  // -1 rather than the -2 that rounding down would give. Settings a row does not mention keep
  // their defaults of 30, 3 and 5.
  const Case cases[] = {
      {"legacy only", "TrayShowDuration=45000", 45, 3, 5},
      {"legacy wins over the seconds key", "TrayShowDuration=45000\nTrayShowDurationSecs=10", 45, 3, 5},
      {"truncated toward zero", "TrayShowDuration=999\nResumeDelay=-1999", 0, -1, 5},
      {"seconds key without legacy", "StartupDelaySecs=9\nResumeDelaySecs=7", 30, 7, 9},
      // An unreadable legacy value once turned the seconds value into
      // itself divided by 1000.
      {"unreadable legacy value", "StartupDelay=soon\nStartupDelaySecs=9", 30, 3, 9},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    WriteFile(std::string("[GlobalSettings]\n") + c.global + "\n");
    CConfig& config = Restart();
    EXPECT_EQ(c.tray, config.m_TrayShowDurationSecs.m_Value);
    EXPECT_EQ(c.resume, config.m_ResumeDelaySecs.m_Value);
    EXPECT_EQ(c.startup, config.m_StartupDelaySecs.m_Value);

    ASSERT_TRUE(config.Save(true));
    const std::string file = ReadFile();
    // The newline in front and the "=" behind pin the whole key name, so "ResumeDelay=" is not
    // found inside "ResumeDelaySecs=".
    for (const char* legacy : {"TrayShowDuration=", "ResumeDelay=", "StartupDelay="})
      EXPECT_EQ(std::string::npos, file.find(std::string("\n") + legacy)) << legacy;
    EXPECT_NE(std::string::npos, file.find("\nTrayShowDurationSecs=" + std::to_string(c.tray) + "\n"));
    EXPECT_NE(std::string::npos, file.find("\nFirstRun=0\n"));
  }
}

TEST_F(CConfigFileTest, OnlySecondLevelGroupsHoldOverrides)
{
  // Every depth holds its own number, so a wrong result tells which group it was taken from.
  // FontScale appears only at the third level.
  WriteFile("[DefaultSettings]\n"
            "WindowScale=110\n"
            "[OverriddenSettings]\n"
            "WindowScale=1\n"
            "[OverriddenSettings/A]\n"
            "WindowScale=2\n"
            "[OverriddenSettings/A/B]\n"
            "WindowScale=150\n"
            "[OverriddenSettings/A/B/C]\n"
            "FontScale=3\n");
  CConfig& config = Restart();
  EXPECT_EQ(110, config.m_WindowScale.Get(L"", L""));
  EXPECT_EQ(150, config.m_WindowScale.Get(L"A", L"B"));
  // A second-level name without a group falls back to the 110 of DefaultSettings, not to the 2
  // stored one level up in A.
  EXPECT_EQ(110, config.m_WindowScale.Get(L"A", L"X"));
  // Would return 2 if the section name itself were counted as the first level.
  EXPECT_EQ(110, config.m_WindowScale.Get(L"OverriddenSettings", L"A"));
  // B and C are the last two parts of the too-deep path, A and B the first two. Neither pair may
  // pick up its FontScale.
  EXPECT_FALSE(config.m_FontScale.HasValue(L"B", L"C"));
  EXPECT_FALSE(config.m_FontScale.HasValue(L"A", L"B"));
}

TEST_F(CConfigFileTest, DeferredSavesBecomeOneWriteOnceTheCounterSettles)
{
  CConfig& config = Config();
  for (int i = 0; i < 10; ++i) config.Save(false);
  EXPECT_EQ(10, config.m_PendingSaves);

  // The caller keeps the counter value seen at the previous tick. SaveIfSettled writes once the
  // two agree: here 0 against 10, then 10 against 11, then 11 against 11.
  int noted = 0;
  EXPECT_FALSE(config.SaveIfSettled(noted)) << "the first tick only notes the counter";
  EXPECT_FALSE(wxFileName::FileExists(m_File));

  config.Save(false);
  EXPECT_FALSE(config.SaveIfSettled(noted)) << "a change since the last tick postpones the save";
  EXPECT_FALSE(wxFileName::FileExists(m_File));

  EXPECT_TRUE(config.SaveIfSettled(noted));
  EXPECT_TRUE(wxFileName::FileExists(m_File));
  EXPECT_EQ(0, config.m_PendingSaves);
  EXPECT_EQ(0, noted);

  // With the file gone, any further write would recreate it. Both counters are now 0 and therefore
  // equal, which must not count as settled.
  wxRemoveFile(m_File);
  EXPECT_FALSE(config.SaveIfSettled(noted));
  EXPECT_FALSE(config.SaveIfSettled(noted));
  EXPECT_FALSE(wxFileName::FileExists(m_File)) << "nothing pending, nothing written";
}

TEST_F(CConfigFileTest, RefreshStepIsOnDiskBeforeTheSetterReturns)
{
  CLog::c_Mask |= CLog::LOG_DEBUG;
  EXPECT_EQ(0, Config().GetRefreshStep());
  Config().SetRefreshStep(2);
  // Compares the whole file: the setter writes its own key at once without saving the other
  // settings along with it.
  EXPECT_EQ("[GlobalSettings]\nRefreshStep=2\n", ReadFile());
  EXPECT_TRUE(testing_seams::LogContains(L"Refresh step 2"));
  EXPECT_EQ(2, Restart().GetRefreshStep());
}

TEST_F(CConfigFileTest, StoredLanguageNameWinsOverTheNumber)
{
  struct Case
  {
    const char* label;
    std::string entries;
    int expected;
  };
  const std::string french = std::to_string(wxLANGUAGE_FRENCH);
  const std::string german = wxLocale::GetLanguageCanonicalName(wxLANGUAGE_GERMAN).utf8_string();
  // French as the number and German as the name make it visible which entry decided. An unknown
  // name falls back to the number, and with neither entry the default language is returned.
  const Case cases[] = {
      {"neither entry", "", wxLANGUAGE_DEFAULT},
      {"known name", "LanguageName=" + german + "\nLanguage=" + french, wxLANGUAGE_GERMAN},
      {"unknown name", "LanguageName=xx_Nowhere\nLanguage=" + french, wxLANGUAGE_FRENCH},
      {"number only", "Language=" + french, wxLANGUAGE_FRENCH},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    WriteFile("[GlobalSettings]\n" + c.entries + "\n");
    EXPECT_EQ(c.expected, Restart().GetLanguage());
  }

  WriteFile("");
  Config().SetLanguage(wxLANGUAGE_GERMAN);
  EXPECT_EQ(wxLANGUAGE_GERMAN, Config().GetLanguage());
  // The toolkit names the system's language for the default one; stored,
  // that name would win over the 0.
  Config().SetLanguage(wxLANGUAGE_DEFAULT);
  EXPECT_EQ(wxLANGUAGE_DEFAULT, Config().GetLanguage());
  ASSERT_TRUE(CConfig::Flush());
  // Both entries are rewritten, so the German name stored before cannot survive beside the 0 and
  // win at the next load.
  EXPECT_EQ("[GlobalSettings]\nLanguageName=\nLanguage=0\n", ReadFile());
}

TEST_F(CConfigFileTest, FailedFlushIsRetriedOnceThenReported)
{
  CLog::c_Mask |= CLog::LOG_DEBUG;
  CConfig::c_FlushRetryDelayMs = 100;
  // Without its folder the file cannot be created, so both the first attempt and the retry fail.
  wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  Config().Save(false);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Config().Save(true));
  // The elapsed time shows that the retry really waited for the configured delay.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));

  // A failed flush clears the counter too, so the pending save is not tried again at later ticks.
  EXPECT_EQ(0, Config().m_PendingSaves);
  // wxWidgets logs this message once per failed attempt: the first try and one retry make 2.
  EXPECT_EQ(2, testing_seams::CountLogLines(L"can't open user configuration file")) << "exactly one retry";
  EXPECT_EQ(1, testing_seams::CountLogLines(L"Flushing failed. Waiting a while and trying again."));
  EXPECT_EQ(1, testing_seams::CountLogLines(L"Flushing failed again."));
  EXPECT_EQ(1, testing_seams::CountLogLines(L"Flushed the config to disk (time: "));
  EXPECT_EQ(1, testing_seams::CountLogLines(L"ERROR: CConfig::Flush(): unable to write the settings file \"" + m_File + L"\""));
}

TEST_F(CConfigFileTest, FlushRetrySucceedsWhenTheFolderIsBack)
{
  CLog::c_Mask |= CLog::LOG_DEBUG;
  // Must be well above the 200 ms after which the folder returns: the first attempt fails at about
  // 0 ms, and the retry at about 1000 ms finds the folder.
  CConfig::c_FlushRetryDelayMs = 1000;
  wxFileName::Rmdir(m_Folder, wxPATH_RMDIR_RECURSIVE);
  // Gives the store an unsaved change; wxFileConfig skips the write when nothing has changed, and
  // then no attempt would fail.
  Config().SetLanguage(wxLANGUAGE_GERMAN);

  // Flush blocks this thread while it waits, so the folder has to be recreated from another one.
  std::thread restore([this] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    wxFileName::Mkdir(m_Folder, 0700);
  });
  const bool written = CConfig::Flush();
  // Joined before the checks, since destroying a thread that is still joinable ends the program.
  restore.join();

  EXPECT_TRUE(written);
  EXPECT_NE(std::string::npos, ReadFile().find("Language=" + std::to_string(wxLANGUAGE_GERMAN)));
  EXPECT_EQ(1, testing_seams::CountLogLines(L"Flushing failed. Waiting a while and trying again."));
  EXPECT_EQ(0, testing_seams::CountLogLines(L"Flushing failed again."));
  EXPECT_EQ(0, testing_seams::CountLogLines(L"unable to write the settings file"));
}

TEST_F(CConfigFileTest, StoreWritesOwnerOnlyFilesByRenaming)
{
  // Under this mask, files and folders created with the usual modes would come out as 0644 and
  // 0755, so the 0600 and 0700 below must be asked for by the store. The mask belongs to the whole
  // process and is put back at the end.
  const mode_t previousMask = umask(022);
  // Neither "new" nor "folder" exists yet, so the store has to create both levels.
  const wxString nested = m_Folder + L"/new/folder/plumetra2.ini";
  CloseStore();
  m_Store = CConfig::CreateStore(nested);
  wxConfigBase::Set(m_Store.get());
  ASSERT_TRUE(Config().Save(true));

  struct stat info;
  ASSERT_EQ(0, stat(nested.fn_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 0777u) << "a new settings file";
  ASSERT_EQ(0, stat((m_Folder + L"/new/folder").fn_str(), &info));
  EXPECT_EQ(0700u, info.st_mode & 0777u);
  ASSERT_EQ(0, stat((m_Folder + L"/new").fn_str(), &info));
  EXPECT_EQ(0700u, info.st_mode & 0777u);

  // An existing file keeps its mode, and a rewrite replaces it whole.
  WriteFile("[GlobalSettings]\nFirstRun=1\n");
  // Differs from the 0600 of a new file, so a replacement that did not copy the old mode would be
  // noticed.
  ASSERT_EQ(0, chmod(m_File.fn_str(), 0644));
  ASSERT_EQ(0, stat(m_File.fn_str(), &info));
  const ino_t before = info.st_ino;
  ASSERT_TRUE(Restart().Save(true));
  ASSERT_EQ(0, stat(m_File.fn_str(), &info));
  EXPECT_EQ(0644u, info.st_mode & 0777u);
  EXPECT_NE(before, info.st_ino) << "written to a temporary file and renamed";
  umask(previousMask);
}

TEST_F(CConfigFileTest, WorkerThreadsReadAPublishedCopy)
{
  WriteFile("[GlobalSettings]\n"
            "ProxyServer=proxy.example:3128\n"
            "ProxyUser=alice\n"
            "ProxyPassword=rs:c2VjcmV0\n"
            "ProxyType=2\n"
            "RetryIfProxyFails=1\n"
            "SimultaneousTransfer=1\n"
            "StartupDelaySecs=9\n");
  CConfig& config = Restart();
  // Changed after the load but not published, so the worker must still see the server from the
  // file.
  config.m_ProxyServer.m_Value = L"not yet published";

  WorkerSettings seen;
  // The join makes it safe to read seen on this thread afterwards.
  std::thread([&seen] { seen = CConfig::GetWorkerSettings(); }).join();
  EXPECT_EQ(L"proxy.example:3128", seen.m_ProxyServer);
  EXPECT_EQ(L"alice", seen.m_ProxyUser);
  EXPECT_EQ(L"rs:c2VjcmV0", seen.m_ProxyPassword);
  EXPECT_EQ(2, seen.m_ProxyType);
  EXPECT_TRUE(seen.m_RetryIfProxyFails);
  EXPECT_TRUE(seen.m_SimultaneousTransfer);
  EXPECT_EQ(9, seen.m_StartupDelaySecs);

  // While the GUI thread keeps changing them, a reader always gets one
  // whole set.
  // A consistent set is published before the reader starts: the one read
  // from the file does not follow the pattern checked below.
  config.m_ProxyUser.m_Value = L"u";
  // The pattern: the server is the user plus ".example" and the delay is the user's length, here
  // "u", "u.example" and 1.
  config.m_ProxyServer.m_Value = L"u.example";
  config.m_StartupDelaySecs.m_Value = 1;
  config.PublishWorkerSettings();
  std::atomic<bool> stop{false};
  std::atomic<int> torn{0};
  std::thread reader([&] {
    while (!stop)
    {
      WorkerSettings values = CConfig::GetWorkerSettings();
      // A set mixed from two publications breaks the pattern, for example user "uu" with a delay
      // of 3. The reader only counts such sets, and the total is checked after the join.
      if (values.m_ProxyServer != values.m_ProxyUser + L".example" ||
          values.m_StartupDelaySecs != static_cast<int>(values.m_ProxyUser.length()))
        ++torn;
    }
  });
  for (int i = 0; i < 5000; ++i)
  {
    // The length runs from 1 to 40 and starts over, so two successive sets always differ in all
    // three fields.
    const wxString user = wxString(L'u', 1 + i % 40);
    config.m_ProxyUser.m_Value = user;
    config.m_ProxyServer.m_Value = user + L".example";
    config.m_StartupDelaySecs.m_Value = static_cast<int>(user.length());
    config.PublishWorkerSettings();
  }
  // Has to come before the join, because the reader loops until it sees the flag.
  stop = true;
  reader.join();
  EXPECT_EQ(0, torn.load());
}
