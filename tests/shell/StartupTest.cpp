// Runs the program as a user would start it, from a program folder of its
// own, and checks what it sets up, how a start ends and what it leaves
// behind. Boxes the program shows are answered with the keyboard.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/datetime.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/regex.h>
#include <wx/utils.h>

#include "FakeInstance.h"
#include "TestFiles.h"
#include "common/ChildProcess.h"
#include "windows/EdgeLayout.h"

#include "StartedProgram.h"

using namespace started_program;

TEST_F(StartedProgram, FirstStartSetsUpItsFolderAndEndsWhenThereAreNoSkins)
{
  pid_t pid = Start({"--debug"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitFor(30, [&] { return LogContains(m_LogFile, L"There are no skins in"); }))
      << "log at " << m_LogFile << ":\n" << ReadTextFile(m_LogFile);

  // While the box is up the instance holds its lock and listens, in the
  // private runtime folder.
  EXPECT_TRUE(Exists(LockFile()));
  EXPECT_TRUE(Exists(Socket()));
  EXPECT_EQ(0700u, Mode(m_ConfigDir));
  EXPECT_EQ(0600u, Mode(m_ConfigDir + L"plumetra2.ini"));
  EXPECT_EQ(0600u, Mode(m_LogFile));

  ASSERT_TRUE(AnswerBox(pid));
  EXPECT_EQ(c_FailedStart, WaitForEnd(pid)) << "a start without skins must fail; " << Windows(pid).size()
                                            << " window(s) still up, log:\n" << ReadTextFile(m_LogFile);
  EXPECT_FALSE(Exists(LockFile()));
  EXPECT_FALSE(Exists(Socket()));

  wxString log = ReadTextFile(m_LogFile);
  EXPECT_TRUE(log.Contains(wxString::Format(L"Running the %i bit version.", static_cast<int>(sizeof(void*) * 8))))
      << log;
  wxRegEx line(L"^[0-9]{2}:[0-9]{2}:[0-9]{2}: \\[[0-9]+:[0-9]{2}:[0-9]{2}\\.[0-9]{3}\\] ", wxRE_ADVANCED);
  for (const wxString& text : wxSplit(log.BeforeLast(L'\n'), L'\n', 0))
  {
    if (text.StartsWith(L"\t"))
      continue;
    EXPECT_TRUE(line.Matches(text)) << text;
  }
}

TEST_F(StartedProgram, AQuitSignalEndsTheRunAlsoWhileABoxIsOpen)
{
  for (int signal : {SIGTERM, SIGINT})
  {
    SCOPED_TRACE(strsignal(signal));
    wxRemoveFile(m_LogFile);
    pid_t pid = Start();
    ASSERT_GT(pid, 0);
    // The "no skins" box is up and nobody answers it.
    ASSERT_TRUE(WaitFor(30, [&] { return LogContains(m_LogFile, L"There are no skins in") && !Windows(pid).empty(); }))
        << ReadTextFile(m_LogFile);
    kill(pid, signal);
    EXPECT_EQ(0, WaitForEnd(pid, 10)) << ReadTextFile(m_LogFile);
    EXPECT_TRUE(LogContains(m_LogFile, L"Quit requested"));
    EXPECT_FALSE(Exists(LockFile()));
    EXPECT_FALSE(Exists(Socket()));
  }
}

TEST_F(StartedProgram, AMissingDialogResourceEndsTheStartAfterAllWereTried)
{
  ASSERT_TRUE(wxRemoveFile(m_Program + L"resources/print.xrs"));
  pid_t pid = Start();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitFor(30, [&] { return LogContains(m_LogFile, L"print.xrs"); })) << ReadTextFile(m_LogFile);
  ASSERT_TRUE(AnswerBox(pid));
  EXPECT_EQ(c_FailedStart, WaitForEnd(pid));
  wxString log = ReadTextFile(m_LogFile);
  EXPECT_FALSE(log.Contains(L"There are no skins")) << log;
  EXPECT_FALSE(Exists(LockFile()));
  EXPECT_FALSE(Exists(Socket()));
}

TEST_F(StartedProgram, HelpPrintsTheUsageAndEndsWithOrWithoutADisplay)
{
  m_OutputBase = (m_Root + L"help").ToStdString();
  const char* display = getenv("DISPLAY");
  for (const std::string& shown : {std::string(), std::string(display ? display : "")})
    for (const char* option : {"--help", "-h"})
    {
      SCOPED_TRACE(std::string(option) + " DISPLAY=" + shown);
      m_Environment = {{"DISPLAY", shown}};
      const pid_t pid = Start({option});
      ASSERT_GT(pid, 0);
      EXPECT_EQ(0, WaitForEnd(pid));
      const wxString out = ReadTextFile(m_OutputBase + ".out");
      EXPECT_TRUE(out.Contains(L"Usage:")) << out;
      EXPECT_TRUE(out.Contains(L"--add")) << out;
      EXPECT_EQ(L"", ReadTextFile(m_OutputBase + ".err"));
      // Asking for help starts nothing: no folder, no lock.
      EXPECT_FALSE(wxFileName::DirExists(m_ConfigDir));
      EXPECT_FALSE(wxFileName::FileExists(LockFile()));
    }
}

TEST_F(StartedProgram, ASettingsFileBesideTheProgramMakesItPortable)
{
  wxFFile(m_Program + L"plumetra2.ini", "w").Close();
  pid_t pid = Start();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitFor(30, [&] { return LogContains(m_Program + L"plumetra2.log", L"There are no skins"); }));
  ASSERT_TRUE(AnswerBox(pid));
  WaitForEnd(pid);
  EXPECT_FALSE(wxDirExists(m_ConfigDir));
}

TEST_F(StartedProgram, NoLogWritesNoLogFile)
{
  pid_t pid = Start({"--nolog"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(AnswerBox(pid));
  EXPECT_EQ(c_FailedStart, WaitForEnd(pid));
  EXPECT_TRUE(wxFileExists(m_ConfigDir + L"plumetra2.ini"));
  EXPECT_FALSE(wxFileExists(m_LogFile));
}

TEST_F(StartedProgram, ASecondStartHandsItsRequestToTheRunningOneAndEnds)
{
  pid_t first = Start();
  ASSERT_GT(first, 0);
  ASSERT_TRUE(WaitFor(30, [&] { return LogContains(m_LogFile, L"There are no skins"); }));

  pid_t second = Start({"-a", "Dentist tomorrow 10:00"});
  ASSERT_GT(second, 0);
  EXPECT_EQ(0, WaitForEnd(second)) << "the second start ends by itself, its request taken";
  ASSERT_TRUE(WaitFor(10, [&] { return LogContains(m_LogFile, L"Executing: aDentist tomorrow 10:00"); }))
      << ReadTextFile(m_LogFile);
  // The first one is still starting: the request waits for it, and is
  // dropped, saying so, when that start fails.
  EXPECT_TRUE(LogContains(m_LogFile, L"the request waits for it"));

  ASSERT_TRUE(AnswerBox(first));
  WaitForEnd(first);
  EXPECT_TRUE(LogContains(m_LogFile, L"1 requests of other starts dropped"));
}

// A running instance whose event loop is held up (a large calendar's first
// load) takes no connection: the second start waits for its bound, then
// ends with a failure and leaves the running one's log, settings and lock
// alone, never going on as a second instance. One that answers in time
// ends it with success.
TEST_F(StartedProgram, ASecondStartWaitsForTheRunningOneWithABound)
{
  ASSERT_TRUE(wxFileName::Mkdir(m_ConfigDir, 0700, wxPATH_MKDIR_FULL));
  const wxString logText = L"the running instance's log\n";
  {
    wxFFile log(m_LogFile, L"w");
    ASSERT_TRUE(log.IsOpened());
    log.Write(logText);
  }
  TakeLock();
  m_Environment = {{"PLUMETRA_FORWARD_WAIT_MS", "500"}};
  const struct
  {
    const char* name;
    int answerAfterMs;  // negative: never
    int status;
  } rows[] = {
      {"never", -1, 1},
      {"late", 4000, 1},
      {"in time", 100, 0},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    FakeInstance fake(Socket().ToStdString(), row.answerAfterMs, '\x0a');
    pid_t second = Start({"-a", "Planning 14:00"});
    ASSERT_GT(second, 0);
    EXPECT_EQ(row.status, WaitForEnd(second));
    fake.Finish();
    EXPECT_EQ(row.status == 0, fake.m_AfterAnswer.find("aPlanning 14:00") != std::string::npos);
    EXPECT_EQ(logText, ReadTextFile(m_LogFile));
    EXPECT_FALSE(Exists(m_ConfigDir + L"plumetra2.ini"));
    EXPECT_EQ(wxString::Format(L"%d\n", static_cast<int>(getpid())), ReadTextFile(LockFile()));
  }
}

// A start waiting for the running instance ends when asked to.
TEST_F(StartedProgram, AQuitSignalEndsAStartThatWaitsForTheRunningOne)
{
  TakeLock();
  FakeInstance fake(Socket().ToStdString(), -1, '\x0a');
  pid_t second = Start({"-a", "Planning 14:00"});
  ASSERT_GT(second, 0);
  ASSERT_TRUE(WaitFor(30, [&] { return fake.HelloSeen(); }));
  kill(second, SIGTERM);
  EXPECT_EQ(128 + SIGTERM, WaitForEnd(second, 10));
}

// Temporary files of writes a crash or a kill cut short go at the next
// start; a fresh one, of another instance writing right now, stays.
TEST_F(StartedProgram, AStartRemovesTheTemporaryFilesOfCutShortWrites)
{
  ASSERT_TRUE(wxFileName::Mkdir(m_ConfigDir, 0700, wxPATH_MKDIR_FULL));
  const wxString stale[] = {L".plumetra2-0123456789", L"alarmsAb12Cd", L"plumetra2Xy34Zw"};
  const wxString fresh = m_ConfigDir + L".plumetra2-abcdefabcd";
  const timespec longAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
  for (const wxString& name : stale)
  {
    wxFFile(m_ConfigDir + name, "w").Write(wxString(L"left over"));
    ASSERT_EQ(0, utimensat(AT_FDCWD, (m_ConfigDir + name).fn_str(), longAgo, 0));
  }
  wxFFile(fresh, "w").Write(wxString(L"being written"));

  pid_t pid = Start();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(AnswerBox(pid));
  EXPECT_EQ(c_FailedStart, WaitForEnd(pid));
  for (const wxString& name : stale)
    EXPECT_FALSE(Exists(m_ConfigDir + name)) << name;
  EXPECT_TRUE(Exists(fresh));
}

// An instance started with -m took no lock, so a start with a request found
// none, ran as a second instance on the same files, rewrote the first one's
// log and never ended. It hands its request to the running one and ends.
TEST_F(RunningProgram, AStartWithARequestHandsItToAnInstanceStartedWithM)
{
  const pid_t first = StartUp({"-m", "--debug"});
  ASSERT_GT(first, 0) << ReadTextFile(m_LogFile);
  const pid_t second = Start({"-a", "Test tomorrow 10:00"});
  ASSERT_GT(second, 0);
  EXPECT_EQ(0, WaitForEnd(second));
  ASSERT_TRUE(WaitFor(30, [&] { return LogContains(m_LogFile, L"Executing: aTest tomorrow 10:00"); }))
      << ReadTextFile(m_LogFile);
  std::string log;
  {
    wxFFile file(m_LogFile, L"rb");
    char buffer[65536];
    for (size_t read = 0; file.IsOpened() && (read = file.Read(buffer, sizeof buffer)) > 0;)
      log.append(buffer, read);
  }
  EXPECT_EQ(std::string::npos, log.find('\0'));
  EXPECT_EQ(log.find(" started\n"), log.rfind(" started\n")) << "one start in the log";
  // The instance holds the lock and serves the requests until it ends.
  EXPECT_TRUE(Exists(LockFile()));
  EXPECT_TRUE(Exists(Socket()));
  kill(first, SIGTERM);
  EXPECT_EQ(0, WaitForEnd(first));
  EXPECT_FALSE(Exists(LockFile()));
  EXPECT_FALSE(Exists(Socket()));
}

// A quit signal while a message box was open left the main loop from inside
// the box's loop, which does nothing: the instance stayed until killed.
TEST_F(RunningProgram, AQuitSignalEndsTheRunWhileAMessageBoxIsOpen)
{
  const pid_t pid = StartUp({"--debug"});
  ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
  // An install request for a file that is no skin package: its error box
  // stays up, nobody answers it.
  const wxString junk = m_Root + L"junk.p2skin";
  wxFFile(junk, L"w").Write(wxString(L"no archive"));
  const pid_t request = Start({"-i", junk.ToStdString()});
  ASSERT_GT(request, 0);
  EXPECT_EQ(0, WaitForEnd(request));
  ASSERT_TRUE(WaitFor(30, [&] { return Shows(pid, "Error"); })) << ReadTextFile(m_LogFile);
  auto errorWindows = [&] {
    const wxString found = RunTool("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^Error'");
    return wxSplit(wxString(found).Trim(), L'\n', 0).size();
  };
  const size_t firstBox = errorWindows();
  // A second request's box opens inside the first one's loop. Regression:
  // the quit ended both boxes again every 50 ms while the inner loop
  // unwound, the toolkit asserted each time and the run never ended.
  const pid_t second = Start({"-i", junk.ToStdString()});
  ASSERT_GT(second, 0);
  EXPECT_EQ(0, WaitForEnd(second));
  // A fixed wait here let the quit come before the second box on a busy
  // machine, and the test then checked nothing.
  ASSERT_TRUE(WaitFor(30, [&] { return errorWindows() > firstBox; })) << ReadTextFile(m_LogFile);

  kill(pid, SIGTERM);
  EXPECT_EQ(0, WaitForEnd(pid)) << ReadTextFile(m_LogFile);
  EXPECT_FALSE(LogContains(m_LogFile, L"EndModal")) << ReadTextFile(m_LogFile);
  // The normal shutdown ran: its settings, lock and socket are as it leaves them.
  EXPECT_TRUE(LogContains(m_LogFile, L"CPlumetra::OnExit()"));
  const wxString settings = ReadTextFile(m_ConfigDir + L"plumetra2.ini");
  EXPECT_TRUE(settings.Contains(L"[GlobalSettings]")) << settings;
  EXPECT_FALSE(Exists(LockFile()));
  EXPECT_FALSE(Exists(Socket()));
}

// A quit signal while a large calendar still comes in: the load stops where
// it is, the shutdown runs, the calendar file stays as it was, the day's
// backup is written all the same and the next start has no unfinished
// refresh to offer a way out of.
TEST_F(RunningProgram, AQuitDuringTheCalendarsLoadEndsCleanly)
{
  pid_t pid = StartUp({"--debug"});
  ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
  kill(pid, SIGTERM);
  ASSERT_EQ(0, WaitForEnd(pid));

  const std::string text = LargeCalendar();
  const wxString calendar = m_ConfigDir + L"Default.ics";
  ASSERT_TRUE(WriteBytes(calendar, text));
  // The first start may have ended before its backup.
  const wxString backups = m_ConfigDir + L"backups";
  ASSERT_TRUE(!wxFileName::DirExists(backups) || wxFileName::Rmdir(backups, wxPATH_RMDIR_RECURSIVE));
  wxRemoveFile(m_LogFile);

  pid = StartUp({"--debug"});
  ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
  // The start's own steps are through; its backup waits for the calendars.
  ASSERT_TRUE(WaitFor(60, [&] { return LogContains(m_LogFile, L"The start is done"); }));
  ASSERT_FALSE(LogContains(m_LogFile, L"Every calendar is in")) << "the windows came before the calendar";
  kill(pid, SIGTERM);
  EXPECT_EQ(0, WaitForEnd(pid)) << ReadTextFile(m_LogFile);
  EXPECT_TRUE(LogContains(m_LogFile, L"The calendars' load ended before every item was in"));
  EXPECT_TRUE(LogContains(m_LogFile, L"CPlumetra::OnExit()"));
  EXPECT_FALSE(Exists(LockFile()));
  wxFFile file(calendar, L"rb");
  wxString after;
  ASSERT_TRUE(file.ReadAll(&after, wxConvUTF8));
  EXPECT_TRUE(after == wxString::FromUTF8(text.c_str())) << "the calendar file is left as it was";
  const wxString settings = ReadTextFile(m_ConfigDir + L"plumetra2.ini");
  EXPECT_TRUE(settings.Contains(L"RefreshStep=0")) << settings;
  // A worker's log lines may be left unwritten at the end: the archive tells.
  wxArrayString archives;
  wxDir::GetAllFiles(backups, &archives, L"*.zip", wxDIR_FILES);
  EXPECT_EQ(1u, archives.size()) << ReadTextFile(m_LogFile);
}

// The start's backup zips every calendar file, which beside a large
// calendar's load took CPU the load needed: it comes once the calendars are
// in (and on a quit before then, AQuitDuringTheCalendarsLoadEndsCleanly).
TEST_F(RunningProgram, TheStartsBackupComesAfterTheCalendarsLoad)
{
  ASSERT_TRUE(StartOnce()) << ReadTextFile(m_LogFile);
  const wxString calendar = m_ConfigDir + L"Default.ics";
  ASSERT_TRUE(WriteBytes(calendar, LargeCalendar()));
  const wxString created = L"Created backup file";

  wxRemoveFile(m_LogFile);
  const pid_t pid = StartUp({"--debug"});
  ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
  EXPECT_TRUE(WaitFor(60, [&] { return LogContains(m_LogFile, created); })) << ReadTextFile(m_LogFile);
  const wxString log = ReadTextFile(m_LogFile);
  const int loaded = log.Find(L"Every calendar is in");
  ASSERT_NE(wxNOT_FOUND, loaded) << log;
  EXPECT_LT(loaded, log.Find(created)) << log;
  kill(pid, SIGTERM);
  EXPECT_EQ(0, WaitForEnd(pid)) << ReadTextFile(m_LogFile);
}

// The start goes on from the event loop, a step a turn, and its calendars
// come after it: a request that arrives meanwhile waits for all of it and
// then runs, once.
TEST_F(RunningProgram, ARequestThatArrivesWhileTheStartIsUnderWayRunsOnceItIsDone)
{
  pid_t pid = StartUp({"--debug"});
  ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
  kill(pid, SIGTERM);
  ASSERT_EQ(0, WaitForEnd(pid));
  const wxString calendar = m_ConfigDir + L"Default.ics";
  ASSERT_TRUE(WriteBytes(calendar, LargeCalendar()));
  wxRemoveFile(m_LogFile);

  pid = Start({"--debug"});
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(WaitFor(30, [&] { return LogContains(m_LogFile, L"the event loop takes over"); }))
      << ReadTextFile(m_LogFile);
  const pid_t request = Start({"-a", "Dentist tomorrow 10:00"});
  ASSERT_GT(request, 0);
  EXPECT_EQ(0, WaitForEnd(request));
  ASSERT_TRUE(WaitFor(30, [&] { return LogContains(m_LogFile, L"the request waits for it"); }))
      << ReadTextFile(m_LogFile);
  EXPECT_FALSE(LogContains(m_LogFile, L"Every calendar is in")) << "it came before the start was through";

  const wxString text = ExpectAddedOnce(calendar, L"SUMMARY:Dentist");
  ASSERT_FALSE(text.empty());
  EXPECT_TRUE(text.Contains(L"UID:load-59999")) << "added to the whole calendar";
  kill(pid, SIGTERM);
  EXPECT_EQ(0, WaitForEnd(pid)) << ReadTextFile(m_LogFile);
}

// The control window comes a turn after the program listens: a request
// handed over before it exists waits for the start and then runs, once.
// The program is stopped the moment it listens, so the request is in the
// socket before its event loop first turns.
TEST_F(RunningProgram, ARequestSentTheMomentTheProgramListensRunsOnceTheStartIsThrough)
{
  ASSERT_TRUE(StartOnce()) << ReadTextFile(m_LogFile);
  wxRemoveFile(m_LogFile);

  const pid_t pid = Start({"--debug"});
  ASSERT_GT(pid, 0);
  // Looked for more often than WaitFor looks: the first turn follows within milliseconds.
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!Exists(Socket()) && std::chrono::steady_clock::now() < bound)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  ASSERT_TRUE(Exists(Socket())) << ReadTextFile(m_LogFile);
  ASSERT_EQ(0, kill(pid, SIGSTOP));
  const pid_t request = Start({"-a", "Dentist tomorrow 10:00"});
  ASSERT_GT(request, 0);
  // The request connects and waits for its answer in the stopped program.
  WaitFor(1, [] { return false; });
  kill(pid, SIGCONT);
  EXPECT_EQ(0, WaitForEnd(request));
  ExpectAddedOnce(m_ConfigDir + L"Default.ics", L"SUMMARY:Dentist");
  kill(pid, SIGTERM);
  EXPECT_EQ(0, WaitForEnd(pid)) << ReadTextFile(m_LogFile);
}

// "Running function "Initialised" failed: attempt to call a nil value" at
// every start: the windows came up while the calendars loaded, before the
// skin's script that defines their initialise action was read.
TEST_F(RunningProgram, ASkinsScriptIsInBeforeItsWindowsAreFirstLaidOut)
{
  ASSERT_TRUE(StartOnce()) << ReadTextFile(m_LogFile);
  const wxString skin = m_ConfigDir + L"skins/InitSkin/";
  ASSERT_TRUE(wxFileName::Mkdir(skin, 0700, wxPATH_MKDIR_FULL));
  for (const wchar_t* name : {L"skin.xml", L"script.lua"})
    ASSERT_TRUE(wxCopyFile(wxString(PLUMETRA_TEST_DATA_DIR) + L"/InitSkin/" + name, skin + name));
  {
    wxFileConfig settings(wxEmptyString, wxEmptyString, m_ConfigDir + L"plumetra2.ini", wxEmptyString,
                          wxCONFIG_USE_LOCAL_FILE);
    settings.DeleteGroup(L"ActiveSkins");
    settings.Write(L"ActiveSkins/Count", 1L);
    settings.Write(L"ActiveSkins/Window1/Skin", L"InitSkin");
    settings.Write(L"ActiveSkins/Window1/Name", L"Panel");
    ASSERT_TRUE(settings.Flush());
  }
  wxRemoveFile(m_LogFile);

  const pid_t pid = StartUp({"--debug"});
  ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
  ASSERT_TRUE(WaitFor(30, [&] { return LogContains(m_LogFile, L"Every calendar is in"); })) << ReadTextFile(m_LogFile);
  kill(pid, SIGTERM);
  EXPECT_EQ(0, WaitForEnd(pid)) << ReadTextFile(m_LogFile);
  const wxString log = ReadTextFile(m_LogFile);
  const int script = log.Find(L"InitSkin: the script sees");
  const int window = log.Find(L"InitSkin: InitSkin::Panel initialised");
  ASSERT_NE(wxNOT_FOUND, script) << log;
  EXPECT_TRUE(window != wxNOT_FOUND && script < window) << "the script first, then the window\n" << log;
  EXPECT_FALSE(log.Contains(L"Running function")) << log;
}

// The extra languages are taught to the toolkit in a step of the start: a
// stored one is still the language of the start's refresh.
TEST_F(RunningProgram, AStoredExtraLanguageIsTheLanguageFromTheStart)
{
  ASSERT_TRUE(StartOnce()) << ReadTextFile(m_LogFile);
  {
    wxFileConfig settings(wxEmptyString, wxEmptyString, m_ConfigDir + L"plumetra2.ini", wxEmptyString,
                          wxCONFIG_USE_LOCAL_FILE);
    ASSERT_TRUE(settings.Write(L"GlobalSettings/LanguageName", L"l33t"));
    ASSERT_TRUE(settings.Flush());
  }
  wxRemoveFile(m_LogFile);

  const pid_t pid = StartUp({"--debug"});
  ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
  EXPECT_TRUE(LogContains(m_LogFile, L"Language: Leet-Speak")) << ReadTextFile(m_LogFile);
  kill(pid, SIGTERM);
  EXPECT_EQ(0, WaitForEnd(pid)) << ReadTextFile(m_LogFile);
}

// At a first start the windows stood in one column down the middle of the
// screen, the reminder over the event list.
struct FirstStartScreen
{
  const char* name;
  wxSize size;
  const char* panel;  // the edge the panel stands at
};

class FirstStartLayout : public ProgramOnDesktop, public testing::WithParamInterface<FirstStartScreen>
{
};

TEST_P(FirstStartLayout, PutsTheWindowsApartDownTheRightEdgeOfTheWorkArea)
{
  const FirstStartScreen& screen = GetParam();
  std::string why;
  if (!StartDesktop(screen.size, screen.panel, false, why))
    GTEST_SKIP() << why;
  const wxRect area = WorkArea();
  const pid_t pid = StartUp({"--debug"});
  ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
  const std::vector<Shown> shown = Frames(pid);
  ASSERT_GE(shown.size(), 3u) << "the first start's windows";
  int rightmost = 0;
  for (size_t i = 0; i < shown.size(); ++i)
  {
    SCOPED_TRACE(shown[i].title);
    EXPECT_TRUE(area.Contains(shown[i].rect)) << "inside the work area";
    for (size_t j = 0; j < i; ++j)
      EXPECT_FALSE(shown[i].rect.Intersects(shown[j].rect)) << "apart from " << shown[j].title;
    rightmost = std::max(rightmost, shown[i].rect.GetRight());
  }
  std::ostringstream seen;
  for (const Shown& window : shown)
    seen << "\n  " << window.title << " at " << window.rect.x << "," << window.rect.y << " "
         << window.rect.width << "x" << window.rect.height;
  EXPECT_EQ(area.GetRight() - CEdgeLayout::c_Gap, rightmost)
      << "along the right edge of the work area " << area.x << "," << area.y << " " << area.width << "x"
      << area.height << "; the windows:" << seen.str() << "\n"
      << ReadTextFile(m_LogFile);
}

INSTANTIATE_TEST_SUITE_P(Screens, FirstStartLayout,
                         testing::Values(FirstStartScreen{"Small_PanelOnTop", {1024, 768}, "top"},
                                         FirstStartScreen{"Wide_PanelOnTheRight", {1366, 768}, "right"},
                                         FirstStartScreen{"Large_PanelAtTheBottom", {1920, 1080}, "bottom"}),
                         [](const testing::TestParamInfo<FirstStartScreen>& info) { return info.param.name; });

// Windows turned on after the first start stood over each other at
// 1366x768: the week hid the day whole and lay over the large calendar.
struct LaterWindowsScreen
{
  const char* name;
  wxSize size;
  bool compositor;  // the first start's skin is Nivelle4 where windows can be see-through, else Tintabria
  bool roomForAll;  // the work area has a free place for every window
};

class LaterWindows : public ProgramOnDesktop, public testing::WithParamInterface<LaterWindowsScreen>
{
};

TEST_P(LaterWindows, TakeAFreePlaceWhereThereIsOneAndHideNoWindowWhole)
{
  const LaterWindowsScreen& screen = GetParam();
  std::string why;
  if (!StartDesktop(screen.size, "top", screen.compositor, why))
    GTEST_SKIP() << why;
  const wxRect area = WorkArea();
  ASSERT_TRUE(StartOnce()) << ReadTextFile(m_LogFile);
  EXPECT_EQ(screen.compositor ? "Nivelle4" : "Tintabria",
            TurnOnWindows({L"Day", L"Large Calendar", L"Week"}).ToStdString());

  const pid_t pid = StartUp({"--debug"});
  ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
  const std::vector<Shown> shown = Frames(pid);
  ASSERT_GE(shown.size(), 6u) << "the first start's windows and the three turned on";
  ExpectInSight(shown, area, screen.roomForAll);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LaterWindows,
    testing::Values(LaterWindowsScreen{"Tintabria_1366x768", {1366, 768}, false, false},
                    LaterWindowsScreen{"Tintabria_1920x1080", {1920, 1080}, false, true},
                    LaterWindowsScreen{"Nivelle4_1366x768", {1366, 768}, true, false},
                    LaterWindowsScreen{"Nivelle4_1920x1080", {1920, 1080}, true, true}),
    [](const testing::TestParamInfo<LaterWindowsScreen>& info) { return info.param.name; });

TEST_F(ProgramOnDesktop, AWindowTheUserPlacedStaysWhereTheUserPutIt)
{
  std::string why;
  if (!StartDesktop({1366, 768}, "top", false, why))
    GTEST_SKIP() << why;
  pid_t pid = StartUp({"--debug"});
  ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
  const std::vector<Shown> first = Frames(pid);
  ASSERT_GE(first.size(), 3u);
  kill(pid, SIGTERM);
  ASSERT_EQ(0, WaitForEnd(pid));

  // The user dragged the calendar to the left half of the screen.
  {
    wxFileConfig windows(wxEmptyString, wxEmptyString, m_ConfigDir + L"windows.ini", wxEmptyString,
                         wxCONFIG_USE_LOCAL_FILE);
    ASSERT_TRUE(windows.HasGroup(L"/1366x768/Tintabria::Calendar"));
    windows.Write(L"/1366x768/Tintabria::Calendar/X", 200L);
    windows.Write(L"/1366x768/Tintabria::Calendar/Y", 300L);
  }

  pid = StartUp({"--debug"});
  ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
  const std::vector<Shown> second = Frames(pid);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i)
  {
    SCOPED_TRACE(second[i].title);
    const bool moved = wxString(second[i].title).Contains(L"Calendar");
    EXPECT_EQ(moved ? wxPoint(200, 300) : first[i].rect.GetPosition(), second[i].rect.GetPosition());
  }
}

// The reminder had no buttons: nothing told a person to right-click it.
// And each opening of its snooze-time menu had GTK warn "no trigger event
// for menu popup" on the running program's standard error.
struct ReminderButton
{
  const char* name;
  const char* skin;
  bool compositor;     // Nivelle4 is the first start's skin where windows can be see-through
  const char* button;  // "snooze", "choice" or "dismiss"
  const char* keys;    // pressed in the menu the button opens, if any
  const wchar_t* section;  // where "alarms.ini" keeps what the button did
};

class ReminderButtons : public ProgramOnDesktop, public testing::WithParamInterface<ReminderButton>
{
};

TEST_P(ReminderButtons, ClickingTheButtonDoesWhatTheAlarmMenuDoes)
{
  const ReminderButton& c = GetParam();
  std::string why;
  if (!StartDesktop({1024, 768}, "top", c.compositor, why))
    GTEST_SKIP() << why;
  // An event in ten minutes whose reminder was due five minutes ago.
  const wxString start = (wxDateTime::UNow() + wxTimeSpan::Minutes(10)).ToUTC().Format(L"%Y%m%dT%H%M%SZ");
  WriteTextFile(m_ConfigDir + L"Default.ics",
                L"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\nBEGIN:VEVENT\r\nUID:due-reminder\r\n"
                L"DTSTAMP:20260101T000000Z\r\nDTSTART:" + start + L"\r\nDURATION:PT1H\r\nSUMMARY:Printer meeting\r\n"
                L"BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Reminder\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n"
                L"END:VEVENT\r\nEND:VCALENDAR\r\n");
  m_OutputBase = (m_Root + L"program").ToStdString();
  const pid_t pid = StartUp({"--debug"});
  ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
  Shown window;
  for (const Shown& shown : Frames(pid, {"Alarm"}))
    if (shown.title == "Alarm")
      window = shown;
  ASSERT_FALSE(window.title.empty()) << ReadTextFile(m_LogFile);
  EXPECT_TRUE(ReadTextFile(m_LogFile).Contains(c.skin)) << "the first start's skin";

  // The buttons' middles, from the skin: a row 24 high whose bottom is 10
  // above the window's; snooze and its choice at the left, dismiss at the right.
  const wxRect& r = window.rect;
  const int x = std::string(c.button) == "dismiss" ? r.width - 54 : std::string(c.button) == "choice" ? 109 : 54;
  const int y = r.height - 22;
  // The click once the pointer is there, the keys once the menu is.
  OnDesktop(wxString::Format("xdotool mousemove --sync %d %d click 1", r.x + x, r.y + y).ToStdString());
  if (*c.keys)
  {
    ASSERT_TRUE(WaitFor(20, [&] { return ShowsMenu(pid); })) << "the button's menu\n" << ReadTextFile(m_LogFile);
    OnDesktop(std::string("xdotool key --delay 150 ") + c.keys);
  }

  const wxString alarms = m_ConfigDir + L"alarms.ini";
  EXPECT_TRUE(WaitFor(20, [&] {
    const wxString text = ReadTextFile(alarms);
    const int section = text.Find(c.section);
    return section != wxNOT_FOUND && text.Mid(section).Contains(L"due-reminder");
  })) << ReadTextFile(alarms) << ReadTextFile(m_LogFile);
  EXPECT_TRUE(WaitFor(10, [&] {
    const std::vector<std::string> ids = OnDesktopWindows(pid);
    return std::none_of(ids.begin(), ids.end(), [&](const std::string& id) { return Title(id) == "Alarm"; });
  })) << "the reminder went";
  const wxString errors = ReadTextFile(wxString(m_OutputBase) + L".err");
  EXPECT_FALSE(errors.Contains(L"Gtk-")) << errors;
}

INSTANTIATE_TEST_SUITE_P(
    DefaultSkins, ReminderButtons,
    testing::Values(
        ReminderButton{"Tintabria_Snooze", "Tintabria", false, "snooze", "", L"[AlarmSnoozeTimes]"},
        ReminderButton{"Tintabria_ChosenSnooze", "Tintabria", false, "choice", "Down Return", L"[AlarmSnoozeTimes]"},
        ReminderButton{"Tintabria_Dismiss", "Tintabria", false, "dismiss", "", L"[AlarmDismissTimes]"},
        ReminderButton{"Nivelle4_Snooze", "Nivelle4", true, "snooze", "", L"[AlarmSnoozeTimes]"},
        ReminderButton{"Nivelle4_Dismiss", "Nivelle4", true, "dismiss", "", L"[AlarmDismissTimes]"}),
    [](const testing::TestParamInfo<ReminderButton>& info) { return info.param.name; });
