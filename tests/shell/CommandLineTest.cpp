/*
 * Runs the program's command line handling in process, on the one application object that
 * wxGetApp() returns. Run carries a list of arguments through parsing, OnCmdLineParsed and
 * RouteRequests, and the tests then read the paths, log mask, startup event or request list left
 * behind. That object outlives each test, so the fixture gives every test its own home and runtime
 * folder and clears the startup state afterwards.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdline.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/snglinst.h>

#include "common/TestSeams.h"
#include "util/AppPaths.h"
#include "windows/CustomEvent.h"
#include "shell/IPCServer.h"
#include "util/Log.h"
#include "shell/Plumetra.h"
#include "util/Util.h"

using testing_seams::LogContains;

namespace
{
wxString MakeTempDir()
{
  // mkdtemp writes the final name over the X's, so this has to be a writable array. On failure the
  // result is an empty string, which SetUp asserts against for the home folder.
  char pattern[] = "/tmp/plumetra-cl-XXXXXX";
  return mkdtemp(pattern) ? wxString(pattern) : wxString();
}

mode_t ModeOf(const wxString& path)
{
  struct stat info;
  // The mask drops the file type bits. A path that can't be read gives 0, so a missing folder
  // fails a comparison with 0700.
  return stat(path.fn_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

class CommandLine : public testing::Test
{
protected:
  void SetUp() override
  {
    m_Home = MakeTempDir();
    ASSERT_FALSE(m_Home.empty());
    m_PreviousHome = wxGetenv("HOME");
    wxSetEnv("HOME", m_Home);
    m_Runtime = MakeTempDir();
    chmod(m_Runtime.fn_str(), 0700);
    m_PreviousRuntime = wxGetenv("XDG_RUNTIME_DIR");
    wxSetEnv("XDG_RUNTIME_DIR", m_Runtime);
    m_Target = wxLog::GetActiveTarget();
  }

  void TearDown() override
  {
    wxSetEnv("HOME", m_PreviousHome);
    // An empty saved value is taken as unset, so the variable is removed again instead of being
    // left set to nothing.
    if (m_PreviousRuntime.empty())
      wxUnsetEnv("XDG_RUNTIME_DIR");
    else
      wxSetEnv("XDG_RUNTIME_DIR", m_PreviousRuntime);
    // --nolog replaces (and deletes) the log target; the seams come back.
    if (wxLog::GetActiveTarget() != m_Target)
      testing_seams::Install();
    CPlumetra& app = wxGetApp();
    app.m_StartupEvent.reset();
    // Dropped while the runtime folder still exists, since the instance lock lies in it.
    app.m_InstanceChecker.reset();
    app.m_Requests.clear();
    app.m_ForwardResult = -1;
    wxUnsetEnv("PLUMETRA_FORWARD_WAIT_MS");
    wxFileName::Rmdir(m_Home, wxPATH_RMDIR_RECURSIVE);
    wxFileName::Rmdir(m_Runtime, wxPATH_RMDIR_RECURSIVE);
  }

  // 1 when the start goes on, 0 when it ends (its requests routed), -1 for
  // a parse error.
  int Run(std::initializer_list<const char*> arguments)
  {
    std::vector<std::wstring> texts{L"plumetra"};
    for (const char* argument : arguments)
      texts.push_back(wxString::FromUTF8(argument).ToStdWstring());
    // Holds pointers into the strings of texts, so it is filled only after the last push_back:
    // growing texts could move the characters. The closing null is not part of the count given to
    // the parser.
    std::vector<wxChar*> argv;
    for (std::wstring& text : texts)
      argv.push_back(&text[0]);
    argv.push_back(nullptr);
    wxCmdLineParser parser;
    parser.SetCmdLine(static_cast<int>(texts.size()), argv.data());
    wxGetApp().OnInitCmdLine(parser);
    // Stays in force until Run returns, so wx log messages from the two later steps are dropped as
    // well.
    wxLogNull noUsageText;
    if (parser.Parse(false) != 0)
      return -1;
    if (!wxGetApp().OnCmdLineParsed(parser))
      return 0;
    return wxGetApp().RouteRequests() ? 1 : 0;
  }

  wxString m_Home, m_PreviousHome, m_Runtime, m_PreviousRuntime;
  wxLog* m_Target = nullptr;
};
}  // namespace

TEST_F(CommandLine, DirectoriesFollowTheOptions)
{
  CPlumetra& app = wxGetApp();
  // The log folder follows -c unless -l is given, and backups go in a folder below it unless -b is
  // given. With -c /x and -b /b, the configuration and the log are in /x/ and backups in /b/.
  const struct
  {
    const char* name;
    std::initializer_list<const char*> arguments;
    wxString config, log, backup;
  } rows[] = {
      {"-c with a value", {"-c", "/x/y"}, L"/x/y/", L"/x/y/", L"/x/y/backups/"},
      {"-l without separator", {"-c", "/x", "-l", "/tmp/logs"}, L"/x/", L"/tmp/logs/", L"/x/backups/"},
      {"-l with separator", {"-c", "/x", "-l", "/tmp/logs/"}, L"/x/", L"/tmp/logs/", L"/x/backups/"},
      {"-b", {"-c", "/x", "-b", "/b"}, L"/x/", L"/x/", L"/b/"},
      {"-c empty is absent", {"-c", ""}, m_Home + L"/.plumetra2/", m_Home + L"/.plumetra2/",
       m_Home + L"/.plumetra2/backups/"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    ASSERT_EQ(1, Run(row.arguments));
    EXPECT_EQ(row.config, app.GetPath(PATH_CONFIG));
    EXPECT_EQ(row.log, app.GetPath(PATH_LOG));
    EXPECT_EQ(row.backup, app.GetPath(PATH_BACKUP));
    EXPECT_EQ(row.config + L"plumetra2.ini", app.m_ConfigFile);
    EXPECT_FALSE(app.m_Portable);
    EXPECT_FALSE(app.m_Multiple);
  }
  ASSERT_EQ(1, Run({"-m"}));
  EXPECT_TRUE(app.m_Multiple);
  // An unknown option and a stray word both end in Parse, before OnCmdLineParsed is reached.
  EXPECT_EQ(-1, Run({"-x"}));
  EXPECT_EQ(-1, Run({"stray"}));
}

TEST_F(CommandLine, HomeConfigurationRule)
{
  // No ~/.config: the home folder itself.
  ASSERT_EQ(1, Run({}));
  EXPECT_EQ(m_Home + L"/.plumetra2/", CAppPaths::Get(PATH_CONFIG));
  EXPECT_EQ(0700u, ModeOf(m_Home + L"/.plumetra2"));

  // ~/.config exists too, and the old place has the configuration: it stays.
  ASSERT_TRUE(wxFileName::Mkdir(m_Home + L"/.config"));
  ASSERT_EQ(1, Run({}));
  EXPECT_EQ(m_Home + L"/.plumetra2/", CAppPaths::Get(PATH_CONFIG));

  // Without the old one, ~/.config/.plumetra2 is made, owner-only.
  wxFileName::Rmdir(m_Home + L"/.plumetra2");
  // With no umask, the 0700 checked below must come from the mode the program itself sets; a umask
  // of 077 would give the same result for a folder made with 0777.
  mode_t previous = umask(0);
  ASSERT_EQ(1, Run({}));
  umask(previous);
  EXPECT_EQ(m_Home + L"/.config/.plumetra2/", CAppPaths::Get(PATH_CONFIG));
  EXPECT_EQ(0700u, ModeOf(m_Home + L"/.config/.plumetra2"));
}

TEST_F(CommandLine, PortableWhenTheSettingsFileLiesBesideTheProgram)
{
  wxFileName beside(CUtil::GetExecutablePath());
  beside.SetFullName(L"plumetra2.ini");
  // The test creates and then deletes this file, so one that was already there would be lost.
  ASSERT_FALSE(beside.FileExists()) << "leftover " << beside.GetFullPath();
  wxFFile(beside.GetFullPath(), "w").Close();
  int result = Run({});
  // Removed before the result is asserted, because a failing ASSERT leaves the test at once and
  // the leftover file would make later starts portable.
  wxRemoveFile(beside.GetFullPath());
  ASSERT_EQ(1, result);
  EXPECT_TRUE(wxGetApp().m_Portable);
  EXPECT_EQ(beside.GetPath() + L"/", CAppPaths::Get(PATH_CONFIG));
  EXPECT_EQ(beside.GetPath() + L"/backups/", CAppPaths::Get(PATH_BACKUP));
  EXPECT_EQ(wxGetApp().GetPath(PATH_PROGRAM), wxGetApp().GetPath(PATH_CONFIG));
}

TEST_F(CommandLine, LogLevels)
{
  const struct
  {
    const char* name;
    std::initializer_list<const char*> arguments;
    int mask;
  } rows[] = {
      {"default", {}, 0x8007},
      {"verbose", {"--verbose"}, 0x800F},
      {"debug", {"--debug"}, 0x801F},
      {"nolog wins", {"--debug", "--nolog"}, 0},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // The mask is static and Run changes it, so each row starts from the default: --verbose adds
    // 0x8 to 0x8007, and --debug adds 0x10 on top.
    CLog::c_Mask = 0x8007;
    ASSERT_EQ(1, Run(row.arguments));
    EXPECT_EQ(row.mask, CLog::c_Mask);
  }
  // TearDown doesn't restore the mask, and the last row leaves it at 0.
  CLog::c_Mask = 0x8007;
}

TEST_F(CommandLine, RequestsWaitForThisInstanceWhenNoneRuns)
{
  CPlumetra& app = wxGetApp();
  wxString cwd = wxGetCwd();
  // Only one request is kept for the start: -i wins over -a, and its relative name is completed
  // with the working directory.
  ASSERT_EQ(1, Run({"-i", "a.p2skin", "-a", "Lunch"}));
  ASSERT_NE(nullptr, app.m_StartupEvent);
  EXPECT_EQ(CUSTOM_EVENT_INSTALL_FILE, app.m_StartupEvent->GetId());
  EXPECT_EQ(cwd + L"/a.p2skin", app.m_StartupEvent->GetString());
  EXPECT_EQ(0, app.m_StartupEvent->GetInt());

  ASSERT_EQ(1, Run({"--quiet", "-a", "Lunch tomorrow"}));
  EXPECT_EQ(CUSTOM_EVENT_ADD_ITEM, app.m_StartupEvent->GetId());
  EXPECT_EQ(L"Lunch tomorrow", app.m_StartupEvent->GetString());
  EXPECT_EQ(1, app.m_StartupEvent->GetInt());

  ASSERT_EQ(1, Run({"-e", "Show('x', 2)"}));
  ASSERT_EQ(CUSTOM_EVENT_EXECUTE_ACTION, app.m_StartupEvent->GetId());
  // The event carries the action as a plain pointer; the test takes ownership here and frees it.
  std::unique_ptr<Action> action(static_cast<Action*>(app.m_StartupEvent->GetClientData()));
  ASSERT_NE(nullptr, action);
  EXPECT_EQ(L"Show", action->name);
  // The arguments given on the command line are the ones the call gets.
  EXPECT_EQ(2u, action->runtimeArguments.size());

  // Not an action: nothing is stored, and the later -a does not step in.
  app.m_StartupEvent.reset();
  ASSERT_EQ(1, Run({"-e", "not an action", "-a", "text"}));
  EXPECT_EQ(nullptr, app.m_StartupEvent);
}

// The requests keep the order a running instance reads them in; while
// another process holds the lock this start never becomes a second
// instance, not even when nothing takes its requests.
TEST_F(CommandLine, RequestsGoToTheInstanceThatHoldsTheLock)
{
  CPlumetra& app = wxGetApp();
  const wxString cwd = wxGetCwd();
  const wxString lock = m_Runtime + L"/" + CPlumetra::GetInstanceLockName();
  // The parent is a live process other than this one, so the lock counts as held.
  const wxString holder = wxString::Format(L"%d\n", static_cast<int>(getppid()));
  {
    wxFFile file(lock, L"w");
    ASSERT_TRUE(file.IsOpened());
    file.Write(holder);
  }
  // wxSingleInstanceChecker accepts an existing lock file only with mode 0600.
  chmod(lock.fn_str(), 0600);
  wxSetEnv("PLUMETRA_FORWARD_WAIT_MS", L"100");

  EXPECT_EQ(0, Run({"--quiet", "-a", "Lunch", "-e", "Go()", "-I", "/tmp/x.ics", "-i", "s.p2skin"}));
  // Each request is "q" for --quiet, the option's letter and its text. The order is fixed at i, I,
  // e, a, whatever the order of the arguments.
  EXPECT_EQ((std::vector<wxString>{L"qi" + cwd + L"/s.p2skin", L"qI/tmp/x.ics", L"qeGo()", L"qaLunch"}),
            app.m_Requests);
  EXPECT_EQ(1, app.m_ForwardResult) << "nothing listens: a failure";
  EXPECT_EQ(nullptr, app.m_StartupEvent);
  EXPECT_EQ(nullptr, app.m_InstanceChecker);
  wxString text;
  // The lock must still name its holder: the failed start neither removed nor rewrote it.
  wxFFile(lock).ReadAll(&text);
  EXPECT_EQ(holder, text);
}
