// Runs the staged program as a user would start it and checks what it
// leaves behind.
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/regex.h>

namespace
{
wxString ReadFile(const wxString& path)
{
  wxFFile file(path, "rb");
  wxString content;
  if (file.IsOpened())
    file.ReadAll(&content, wxConvUTF8);
  return content;
}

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

class StartedProgram : public testing::Test
{
protected:
  void SetUp() override
  {
    char pattern[] = "/tmp/plumetra-home-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_Home = pattern;
    // A desktop user's home has ~/.config; the configuration goes there.
    ASSERT_EQ(0, mkdir((m_Home + L"/.config").fn_str(), 0700));
    m_LogFile = m_Home + L"/.config/.plumetra2/plumetra2.log";
  }

  void TearDown() override
  {
    if (m_Pid > 0)
    {
      kill(m_Pid, SIGKILL);
      waitpid(m_Pid, nullptr, 0);
    }
    wxFileName::Rmdir(m_Home, wxPATH_RMDIR_RECURSIVE);
  }

  void Start()
  {
    std::string program = std::string(PLUMETRA_STAGE_DIR) + "/plumetra";
    std::string home = m_Home.ToStdString();
    m_Pid = fork();
    ASSERT_GE(m_Pid, 0);
    if (m_Pid == 0)
    {
      setenv("HOME", home.c_str(), 1);
      unsetenv("XDG_CONFIG_HOME");
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }

  // The exit status after a signal, or -1 when the program did not end.
  int StopWith(int signal)
  {
    kill(m_Pid, signal);
    int status = 0;
    bool ended = WaitFor(20, [&] { return waitpid(m_Pid, &status, WNOHANG) == m_Pid; });
    if (!ended)
      return -1;
    m_Pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  wxString m_Home;
  wxString m_LogFile;
  pid_t m_Pid = -1;
};
}  // namespace

TEST_F(StartedProgram, WritesItsLogAndQuitsCleanlyOnQuitSignals)
{
  for (int signal : {SIGTERM, SIGINT})
  {
    SCOPED_TRACE(strsignal(signal));
    wxRemoveFile(m_LogFile);
    Start();
    ASSERT_TRUE(WaitFor(30, [&] { return ReadFile(m_LogFile).Contains(L"started"); }))
        << "no log at " << m_LogFile;
    EXPECT_EQ(0, StopWith(signal));

    wxString log = ReadFile(m_LogFile);
    EXPECT_TRUE(log.Contains(L"Shutting down")) << log;
    wxRegEx line(L"^[0-9]{2}:[0-9]{2}:[0-9]{2}: \\[[0-9]+:[0-9]{2}:[0-9]{2}\\.[0-9]{3}\\] ", wxRE_ADVANCED);
    for (const wxString& text : wxSplit(log.BeforeLast(L'\n'), L'\n', 0))
      EXPECT_TRUE(line.Matches(text)) << text;

    struct stat info;
    ASSERT_EQ(0, stat(m_LogFile.fn_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    ASSERT_EQ(0, stat((m_Home + L"/.config/.plumetra2").fn_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);
  }
}
