// The program run as a user would start it, from a program folder of its
// own with a home and a runtime folder of the test's own: the fixtures of
// the tests that start it, send it requests, answer its boxes and end it.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include "TestFiles.h"
#include "common/ChildProcess.h"

namespace started_program
{
// The toolkit's exit status when start-up returns false; a crash on the
// way out would show as 128 + its signal instead.
const int c_FailedStart = 255;

// Waits up to `seconds` for `done` to be true.
template <typename Predicate>
bool WaitFor(double seconds, Predicate done)
{
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline)
  {
    if (done())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

inline std::string RunTool(const std::string& command)
{
  std::string output;
  if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r"))
  {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe))
      output += buffer;
    pclose(pipe);
  }
  return output;
}

// Any kind of file, sockets included.
inline bool Exists(const wxString& path)
{
  struct stat info;
  return lstat(path.fn_str(), &info) == 0;
}

inline mode_t Mode(const wxString& path)
{
  struct stat info;
  return stat(path.fn_str(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

// A program folder, a home and a runtime folder of the test's own, so that
// neither the user's settings nor another running copy are involved. The
// program folder has no skins, so a start ends when it looks for them.
class StartedProgram : public testing::Test
{
protected:
  void SetUp() override
  {
    char pattern[] = "/tmp/plumetra-start-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_Root = wxString(pattern) + L"/";
    m_Home = m_Root + L"home/";
    m_Runtime = m_Root + L"run/";
    m_Program = m_Root + L"program/";
    ASSERT_TRUE(wxFileName::Mkdir(m_Home + L".config", 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(m_Runtime, 0700, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(m_Program + L"skins", 0755, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(m_Program + L"resources", 0755, wxPATH_MKDIR_FULL));

    // The program finds its folder from its own location, so it needs a
    // real file there, not a symbolic link.
    wxString staged = wxString(PLUMETRA_STAGE_DIR) + L"/";
    bool linked = link((staged + L"plumetra").fn_str(), (m_Program + L"plumetra").fn_str()) == 0;
    ASSERT_TRUE(linked || wxCopyFile(staged + L"plumetra", m_Program + L"plumetra"));
    chmod((m_Program + L"plumetra").fn_str(), 0755);
    wxArrayString resources;
    wxDir::GetAllFiles(staged + L"resources", &resources, L"*.xrs", wxDIR_FILES);
    ASSERT_EQ(8u, resources.size());
    for (const wxString& file : resources)
      ASSERT_TRUE(wxCopyFile(file, m_Program + L"resources/" + wxFileName(file).GetFullName()));

    m_ConfigDir = m_Home + L".config/.plumetra2/";
    m_LogFile = m_ConfigDir + L"plumetra2.log";
  }

  void TearDown() override
  {
    for (pid_t pid : m_Pids)
    {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    wxFileName::Rmdir(m_Root, wxPATH_RMDIR_RECURSIVE);
  }

  pid_t Start(std::vector<std::string> arguments = {})
  {
    std::string program = m_Executable.empty() ? (m_Program + L"plumetra").ToStdString() : m_Executable;
    std::string home = m_Home.ToStdString();
    std::string runtime = m_Runtime.ToStdString();
    arguments.insert(arguments.begin(), program);
    std::vector<char*> argv;
    for (std::string& argument : arguments)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0)
    {
      setenv("HOME", home.c_str(), 1);
      setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
      unsetenv("XDG_CONFIG_HOME");
      for (const auto& variable : m_Environment)
        if (variable.second.empty())
          unsetenv(variable.first.c_str());
        else
          setenv(variable.first.c_str(), variable.second.c_str(), 1);
      if (!m_OutputBase.empty())
      {
        if (!freopen((m_OutputBase + ".out").c_str(), "w", stdout) ||
            !freopen((m_OutputBase + ".err").c_str(), "w", stderr))
          _exit(126);
      }
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    if (pid > 0)
      m_Pids.push_back(pid);
    return pid;
  }

  // The visible windows of the process.
  std::vector<std::string> Windows(pid_t pid)
  {
    std::vector<std::string> ids;
    wxString found = RunTool("xdotool search --onlyvisible --pid " + std::to_string(pid));
    for (const wxString& id : wxSplit(found.Trim(), L'\n', 0))
      if (!id.empty())
        ids.push_back(id.ToStdString());
    return ids;
  }

  // Presses Return in the box the process shows; false when none came up or
  // it would not go.
  bool AnswerBox(pid_t pid)
  {
    std::vector<std::string> windows;
    if (!WaitFor(30, [&] { return !(windows = Windows(pid)).empty(); }))
      return false;
    // A box mapped a moment ago may not take keys yet on a busy machine: the
    // key goes again until that box is gone.
    const std::string box = windows.back();
    // Asked of that one window: a search over all of them fails now and then
    // while other tests' windows come and go on the same display, and an
    // empty answer must not pass for a box that went away.
    const auto shown = [&] {
      return RunTool("xwininfo -id " + box).find("Map State: IsViewable") != std::string::npos;
    };
    for (int attempt = 0; attempt < 10; ++attempt)
    {
      RunTool("xdotool windowfocus --sync " + box + " key --clearmodifiers Return");
      if (WaitFor(3, [&] { return !shown(); }))
        return true;
    }
    return false;
  }

  // The exit status, 128 + the signal when it was killed, or -1 when the
  // program did not end in time.
  int WaitForEnd(pid_t pid, double seconds = 30)
  {
    int status = 0;
    if (!WaitFor(seconds, [&] { return waitpid(pid, &status, WNOHANG) == pid; }))
      return -1;
    m_Pids.erase(std::remove(m_Pids.begin(), m_Pids.end(), pid), m_Pids.end());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  bool LogContains(const wxString& file, const wxString& text) { return ReadTextFile(file).Contains(text); }

  wxString LockFile() const { return m_Runtime + L"Plumetra2-" + wxGetUserId(); }
  wxString Socket() const { return m_Runtime + L"p2-ipc"; }

  // Holds the lock as a running instance would, with this process's id.
  void TakeLock()
  {
    wxFFile lock(LockFile(), L"w");
    ASSERT_TRUE(lock.IsOpened());
    lock.Write(wxString::Format(L"%d\n", static_cast<int>(getpid())));
    lock.Close();
    chmod(LockFile().fn_str(), 0600);
  }

  wxString m_Root, m_Home, m_Runtime, m_Program, m_ConfigDir, m_LogFile;
  std::vector<pid_t> m_Pids;
  std::vector<std::pair<std::string, std::string>> m_Environment;  // for the started program; "" unsets
  std::string m_OutputBase;  // when set, the program's stdout and stderr go to it + ".out" / ".err"
  std::string m_Executable;  // when set, started in place of the program folder's copy
};

// The staged program itself, with its skins: a start that comes all the way
// up and shows its windows.
class RunningProgram : public StartedProgram
{
protected:
  void SetUp() override
  {
    StartedProgram::SetUp();
    m_Executable = std::string(PLUMETRA_STAGE_DIR) + "/plumetra";
  }

  // Starts it and waits for its windows; 0 when it did not come up. The
  // log read meanwhile is this start's: the last one's is gone first.
  pid_t StartUp(std::vector<std::string> arguments)
  {
    wxRemoveFile(m_LogFile);
    const pid_t pid = Start(std::move(arguments));
    if (pid <= 0 || !WaitFor(60, [&] { return LogContains(m_LogFile, L"Redrawing all windows"); }))
      return 0;
    return pid;
  }

  // Starts it with a fresh debug log and waits up to `seconds` for `line`
  // in it; 0 when it did not come up or the line never came.
  pid_t StartUntilLogged(const wxString& line, double seconds)
  {
    wxRemoveFile(m_LogFile);
    const pid_t pid = StartUp({"--debug"});
    if (pid <= 0 || !WaitFor(seconds, [&] { return LogContains(m_LogFile, line); }))
      return 0;
    return pid;
  }

  // Starts the program and waits until its calendars are in; 0 when it
  // did not come up.
  pid_t StartWithCalendars() { return StartUntilLogged(L"Every calendar is in", 120); }

  // Hands the request to the running program; true once its sender ended
  // with success, which it does when the program has taken the request.
  bool Send(std::vector<std::string> request)
  {
    const pid_t sender = Start(std::move(request));
    return sender > 0 && WaitForEnd(sender) == 0;
  }

  // Makes `name`, of the kind `kind`, the second calendar of the settings,
  // with its kind's keys (name, value) in its group "<kind>/<name>".
  void AddSecondCalendar(const wxString& name, const wxString& kind,
                         const std::vector<std::pair<wxString, wxString>>& keys)
  {
    wxFileConfig settings(wxEmptyString, wxEmptyString, m_ConfigDir + L"plumetra2.ini", wxEmptyString,
                          wxCONFIG_USE_LOCAL_FILE);
    ASSERT_TRUE(settings.Write(L"Calendars/Count", 2L));
    ASSERT_TRUE(settings.Write(L"Calendars/Calendar2/Name", name));
    ASSERT_TRUE(settings.Write(L"Calendars/Calendar2/Plugin", kind));
    ASSERT_TRUE(settings.Write(L"Calendars/Calendar2/Enabled", 1L));
    for (const auto& key : keys)
      ASSERT_TRUE(settings.Write(kind + L"/" + name + L"/" + key.first, key.second));
    ASSERT_TRUE(settings.Flush());
  }

  // A first start, ended: the settings and the default calendar are there.
  bool StartOnce()
  {
    const pid_t pid = StartUp({"--debug"});
    if (pid <= 0)
      return false;
    kill(pid, SIGTERM);
    return WaitForEnd(pid) == 0;
  }

  // Waits for the entry a request added to reach the calendar file, and
  // checks that it is there once; the file's text, or "" when it never came.
  wxString ExpectAddedOnce(const wxString& calendar, const wxString& summary)
  {
    if (!WaitFor(60, [&] { return ReadTextFile(calendar).Contains(summary); }))
    {
      ADD_FAILURE() << "no " << summary << " in " << calendar << "; log:\n" << ReadTextFile(m_LogFile);
      return wxString();
    }
    const wxString text = ReadTextFile(calendar);
    EXPECT_EQ(text.find(summary), text.rfind(summary)) << "added once";
    return text;
  }

  // A calendar that takes the program some seconds to load.
  static std::string LargeCalendar()
  {
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n";
    for (int i = 0; i < 60000; ++i)
      text += "BEGIN:VEVENT\r\nUID:load-" + std::to_string(i) +
              "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:20260301T090000Z\r\nRRULE:FREQ=WEEKLY;COUNT=" +
              std::to_string(i % 20 + 1) + "\r\nSUMMARY:Item " + std::to_string(i) + "\r\nEND:VEVENT\r\n";
    return text + "END:VCALENDAR\r\n";
  }
  static bool WriteBytes(const wxString& path, const std::string& bytes)
  {
    wxFFile file(path, L"wb");
    return file.IsOpened() && file.Write(bytes.data(), bytes.size()) == bytes.size();
  }

  // Whether the process shows a window whose title starts with `title`.
  bool Shows(pid_t pid, const std::string& title)
  {
    return !RunTool("xdotool search --onlyvisible --pid " + std::to_string(pid) + " --name '^" + title + "'").empty();
  }
};

// A skin window on the screen: its title and its frame.
struct Shown
{
  std::string title;
  wxRect rect;
};

// The staged program on an X server of the test's own of a chosen size,
// with a window manager and a panel along one edge, which the desktop's
// work area (_NET_WORKAREA) leaves out.
class ProgramOnDesktop : public RunningProgram
{
protected:
  void TearDown() override
  {
    RunningProgram::TearDown();
    // The panel and the window manager before their server.
    for (auto pid = m_Desktop.rbegin(); pid != m_Desktop.rend(); ++pid)
    {
      kill(*pid, SIGTERM);
      waitpid(*pid, nullptr, 0);
    }
  }

  // False, with the reason in `why`, when a tool is missing or the desktop
  // did not come up.
  bool StartDesktop(const wxSize& size, const std::string& panelEdge, bool compositor, std::string& why)
  {
    for (const char* tool : {"openbox", "trayer", "xdotool", "xprop", "xwininfo", compositor ? "xcompmgr" : "Xvfb"})
      if (RunTool(std::string("command -v ") + tool).empty())
        return why = std::string(tool) + " is not installed", false;
    if (!StartServer(size, why))
      return false;
    Spawn({"openbox", "--sm-disable"}, m_Display);
    if (!WaitFor(20, [&] { return OnDesktop("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != npos; }))
      return why = "openbox did not start", false;
    Spawn({"trayer", "--edge", panelEdge, "--SetDockType", "true", "--SetPartialStrut", "true", "--height", "30",
           "--widthtype", "percent", "--width", "100", "--transparent", "false"},
          m_Display);
    // One reading per look: two could straddle openbox's first setting of
    // the property, an empty one passing the size test and a whole-screen
    // one the emptiness test, before the panel took its room.
    if (!WaitFor(20,
                 [&]
                 {
                   const wxRect area = WorkArea();
                   return !area.IsEmpty() && area.GetSize() != size;
                 }))
      return why = "the panel took no room from the work area", false;
    if (compositor)
    {
      Spawn({"xcompmgr"}, m_Display);
      if (!WaitFor(20, [&] { return !OnDesktop("xprop -root _NET_WM_CM_S0").empty(); }))
        WaitFor(2, [] { return false; });  // older servers have no selection property; give it a moment
    }
    return true;
  }

  // An X server of the test's own, its display in m_Display and set for
  // the program's starts; false, with the reason in `why`, when it did not
  // come up.
  bool StartServer(const wxSize& size, std::string& why)
  {
    if (RunTool("command -v Xvfb").empty())
      return why = "Xvfb is not installed", false;
    int fds[2];
    if (pipe(fds) != 0)
      return why = "no pipe", false;
    const std::string screen = std::to_string(size.x) + "x" + std::to_string(size.y) + "x24";
    const bool spawned = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-dpi", "96",
                                "-nolisten", "tcp"},
                               "");
    close(fds[1]);
    std::string number;
    pollfd ready = {fds[0], POLLIN, 0};
    for (char c = 0; spawned && poll(&ready, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n';)
      number += c;
    close(fds[0]);
    if (number.empty())
      return why = "Xvfb did not start", false;
    m_Display = ":" + number;
    m_Environment.erase(std::remove_if(m_Environment.begin(), m_Environment.end(),
                                       [](const auto& variable) { return variable.first == "DISPLAY"; }),
                        m_Environment.end());
    m_Environment.push_back({"DISPLAY", m_Display});
    return true;
  }

  // Ends the X server and whatever runs on it, as when the desktop session
  // ends: its clients lose their connection.
  void EndServer()
  {
    for (auto pid = m_Desktop.rbegin(); pid != m_Desktop.rend(); ++pid)
    {
      kill(*pid, SIGKILL);
      waitpid(*pid, nullptr, 0);
    }
    m_Desktop.clear();
    m_Display.clear();
  }

  std::string OnDesktop(const std::string& command) { return RunTool("DISPLAY=" + m_Display + " " + command); }

  wxRect WorkArea()
  {
    // "_NET_WORKAREA(CARDINAL) = x, y, width, height[, ...]"
    int x = 0, y = 0, width = 0, height = 0;
    const std::string line = OnDesktop("xprop -root _NET_WORKAREA");
    const size_t equals = line.find('=');
    if (equals == npos || sscanf(line.c_str() + equals + 1, " %d, %d, %d, %d", &x, &y, &width, &height) != 4)
      return wxRect();
    return wxRect(x, y, width, height);
  }

  // The skin windows the program shows once its start is through, with
  // their frames as the window manager placed them. Read once, when the
  // program has said so ("The start's windows are shown", and "Window <name>
  // shown" for each of `later`, windows that come with ticks of their own,
  // such as a reminder) and the X server shows every window the log says
  // is up: never after a time that a loaded machine may outlast.
  std::vector<Shown> Frames(pid_t pid, const std::vector<std::string>& later = {})
  {
    const auto told = [&] {
      const wxString log = ReadTextFile(m_LogFile);
      return log.Contains(L"The start's windows are shown") &&
             std::all_of(later.begin(), later.end(),
                         [&](const std::string& name) { return log.Contains(L"Window " + name + L" shown ("); });
    };
    if (!WaitFor(60, told))
    {
      ADD_FAILURE() << "the program never said its windows are shown; log:\n" << ReadTextFile(m_LogFile);
      return {};
    }
    const std::set<std::string> up = ShownInLog();
    const auto mapped = [&] {
      std::set<std::string> titles;
      for (const std::string& id : OnDesktopWindows(pid)) titles.insert(Title(id));
      return std::includes(titles.begin(), titles.end(), up.begin(), up.end());
    };
    if (!WaitFor(30, mapped))
      ADD_FAILURE() << "not every window the log says is shown is mapped; log:\n" << ReadTextFile(m_LogFile);
    std::vector<Shown> frames;
    for (const std::string& id : OnDesktopWindows(pid))
    {
      Shown shown;
      shown.title = Title(id);
      // The status item's icon, titled after the program, sits in the
      // panel; a menu is no skin window.
      if (shown.title == "plumetra")
        continue;
      const std::string geometry = OnDesktop("xwininfo -id " + id);
      const auto field = [&](const char* name) {
        const size_t at = geometry.find(name);
        return at == npos ? -1 : atoi(geometry.c_str() + at + strlen(name));
      };
      shown.rect = wxRect(field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"),
                          field("Height:"));
      frames.push_back(shown);
    }
    std::sort(frames.begin(), frames.end(), [](const Shown& a, const Shown& b) { return a.title < b.title; });
    return frames;
  }

  // Turns on more windows of the first start's skin, as the skin's
  // settings page leaves them after they were ticked; the skin's name.
  wxString TurnOnWindows(const std::vector<const wchar_t*>& names)
  {
    wxFileConfig settings(wxEmptyString, wxEmptyString, m_ConfigDir + L"plumetra2.ini", wxEmptyString,
                          wxCONFIG_USE_LOCAL_FILE);
    long count = settings.Read(L"ActiveSkins/Count", 0L);
    const wxString skin = settings.Read(L"ActiveSkins/Window1/Skin", wxString());
    for (const wchar_t* name : names)
    {
      const wxString group = wxString::Format(L"ActiveSkins/Window%li/", ++count);
      settings.Write(group + L"Skin", skin);
      settings.Write(group + L"Name", name);
    }
    settings.Write(L"ActiveSkins/Count", count);
    EXPECT_TRUE(settings.Flush());
    return skin;
  }

  // Each window inside the work area and hiding no other whole; apart from
  // every other where `roomForAll`, else at least half of it in sight.
  static void ExpectInSight(const std::vector<Shown>& shown, const wxRect& area, bool roomForAll)
  {
    std::ostringstream seen;
    for (const Shown& window : shown)
      seen << "\n  " << window.title << " at " << window.rect.x << "," << window.rect.y << " " << window.rect.width
           << "x" << window.rect.height;
    for (const Shown& window : shown)
    {
      SCOPED_TRACE(window.title + seen.str());
      EXPECT_TRUE(area.Contains(window.rect)) << "inside the work area";
      // The pixels of the window no other window lies over.
      long long clear = 0;
      for (int y = window.rect.y; y <= window.rect.GetBottom(); ++y)
        for (int x = window.rect.x; x <= window.rect.GetRight(); ++x)
          clear += std::none_of(shown.begin(), shown.end(), [&](const Shown& other) {
            return &other != &window && other.rect.Contains(x, y);
          });
      const long long whole = static_cast<long long>(window.rect.width) * window.rect.height;
      if (roomForAll)
      {
        EXPECT_EQ(whole, clear) << "apart from every other window";
      }
      else
      {
        EXPECT_GE(2 * clear, whole) << "at least half of it in sight";
      }
      for (const Shown& other : shown)
      {
        if (&other != &window)
        {
          EXPECT_FALSE(window.rect.Contains(other.rect)) << "hides " << other.title << " whole";
        }
      }
    }
  }

  // Whether the process shows a menu (GTK's pop-up menu window is mapped).
  bool ShowsMenu(pid_t pid)
  {
    for (const std::string& id : OnDesktopWindows(pid))
      if (OnDesktop("xprop -id " + id + " _NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_POPUP_MENU") != npos)
        return true;
    return false;
  }

  // The ids of the process's mapped windows.
  std::vector<std::string> OnDesktopWindows(pid_t pid)
  {
    std::vector<std::string> ids;
    for (const wxString& id :
         wxSplit(wxString(OnDesktop("xdotool search --onlyvisible --pid " + std::to_string(pid))).Trim(), L'\n', 0))
      if (!id.empty())
        ids.push_back(id.ToStdString());
    return ids;
  }
  std::string Title(const std::string& id)
  {
    return wxString(OnDesktop("xdotool getwindowname " + id)).Trim().ToStdString();
  }

  // The skin windows the log says are up: shown and not hidden since.
  std::set<std::string> ShownInLog()
  {
    std::set<std::string> up;
    for (const wxString& line : wxSplit(ReadTextFile(m_LogFile), L'\n', 0))
    {
      const int at = line.Find(L"DEBUG: Window ");
      if (at == wxNOT_FOUND)
        continue;
      const wxString rest = line.Mid(at + 14);
      if (rest.Contains(L" shown ("))
        up.insert(rest.BeforeFirst(L'(').BeforeLast(L' ').BeforeLast(L' ').ToStdString());
      else if (rest.EndsWith(L" hidden") || rest.EndsWith(L" hidden (was already though...)"))
        up.erase(rest.BeforeFirst(L'(').Trim().BeforeLast(L' ').ToStdString());
    }
    return up;
  }

  static constexpr size_t npos = std::string::npos;
  std::string m_Display;

private:
  bool Spawn(const std::vector<std::string>& arguments, const std::string& display)
  {
    const pid_t pid = testing_child::Spawn(arguments, display);
    if (pid != 0)
      m_Desktop.push_back(pid);
    return pid != 0;
  }

  std::vector<pid_t> m_Desktop;
};

// The staged program on an X server of the test's own, started and ended
// once: the settings and the default calendar are there. A derived SetUp
// goes on only when this one neither failed nor skipped.
class ProgramStartedOnce : public ProgramOnDesktop
{
protected:
  void SetUp() override
  {
    ProgramOnDesktop::SetUp();
    std::string why;
    if (!StartServer({1024, 768}, why))
      GTEST_SKIP() << why;
    ASSERT_TRUE(StartOnce()) << ReadTextFile(m_LogFile);
  }
  bool Ready() const { return !IsSkipped() && !HasFatalFailure(); }
};
}  // namespace started_program
