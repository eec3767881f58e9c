/*
 * Runs one test in a copy of the current test binary: it builds a temporary folder with the
 * archive, starts the copy there with its output sent to a log file, waits for it, and judges it
 * by exit code and log.
 */
#include "ResourceChild.h"

#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/stdpaths.h>

void RunInFolderWithResources(const wxString& folderTail,
                              const std::function<bool(const wxString& archive)>& writeArchive,
                              const char* marker, const char* filter)
{
  wxString base = wxFileName::CreateTempFileName(wxFileName::GetTempDir() + L"/plumetra-res");
  ASSERT_FALSE(base.empty());
  // CreateTempFileName has created a file to reserve the name; it has to go before a folder can
  // take that name.
  wxRemoveFile(base);
  wxString folder = base + folderTail + L"/";
  ASSERT_TRUE(wxFileName::Mkdir(folder + L"resources", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
  // A destructor, because a failing ASSERT returns from the function at once.
  struct Cleanup
  {
    wxString folder;
    ~Cleanup() { wxFileName::Rmdir(folder, wxPATH_RMDIR_RECURSIVE); }
  } cleanup{folder};
  ASSERT_TRUE(writeArchive(folder + L"resources/resources.zrc"));
  wxString exe = folder + L"test_util";
  ASSERT_TRUE(wxCopyFile(wxStandardPaths::Get().GetExecutablePath(), exe));
  ASSERT_TRUE(wxFileName(exe).SetPermissions(wxPOSIX_USER_READ | wxPOSIX_USER_WRITE | wxPOSIX_USER_EXECUTE));

  std::string exePath = exe.utf8_string(), logPath = (folder + L"child.log").utf8_string();
  std::string filterOption = std::string("--gtest_filter=") + filter;
  std::vector<char*> argv = {exePath.data(), filterOption.data(), nullptr};
  std::vector<std::string> env;
  for (char** entry = environ; *entry; entry++) env.push_back(*entry);
  env.push_back(std::string(marker) + "=1");
  // Pointers are collected only after env is complete: a later push_back could move the strings
  // and leave them dangling.
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in this order: output goes to the log first, then the error stream is joined
  // to it.
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, exePath.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself instead of setting errno.
  ASSERT_EQ(0, spawned) << strerror(spawned);
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  wxString childLog;
  wxFFile(folder + L"child.log").ReadAll(&childLog, wxConvUTF8);
  // The exit code has a meaning only if the child was not ended by a signal.
  ASSERT_TRUE(WIFEXITED(status)) << childLog.utf8_string();
  EXPECT_EQ(0, WEXITSTATUS(status)) << childLog.utf8_string();
  // A filter that matches no test also exits with 0, so the log must name one passed test.
  EXPECT_TRUE(childLog.Contains(L"[  PASSED  ] 1 test")) << childLog.utf8_string();
}
