// The desktop's calendar store in the tests: whether it is installed,
// whether this run has it on a private bus of its own (eds-session.sh), and
// another program writing to it from a process of its own. Test binaries
// that use it define PLUMETRA_EDS_OUTSIDE as the path of that program.
#pragma once

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/calendarstore/StoreProtocol.h"

extern char** environ;

namespace desktop_store_test
{
// The built-in sources of a fresh store home: a calendar and a task list
// both called "Personal" under "On This Computer".
inline const char c_Personal[] = "Personal (On This Computer, Calendar)";
inline const char c_PersonalUid[] = "system-calendar";

inline bool HaveStore()
{
  return access("/usr/libexec/evolution-source-registry", X_OK) == 0 &&
         access("/usr/libexec/evolution-calendar-factory", X_OK) == 0;
}

inline bool PrivateStore()
{
  const char* mode = getenv("PLUMETRA_TEST_EDS");
  return mode && strcmp(mode, "private") == 0;
}


// Runs `argv` and returns its exit status (-1 when it cannot run), with
// its standard output in `output`.
inline int RunProgram(const std::vector<std::string>& argv, std::string& output)
{
  int pipeFds[2];
  if (pipe(pipeFds) != 0)
    return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  output.clear();
  char chunk[4096];
  ssize_t count;
  while (spawned == 0 && (count = read(pipeFds[0], chunk, sizeof(chunk))) > 0)
    output.append(chunk, static_cast<size_t>(count));
  close(pipeFds[0]);
  int status = 0;
  if (spawned != 0 || waitpid(pid, &status, 0) != pid)
    return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Another program on the same store: plain client-library calls, as a
// calendar application of the desktop makes them, from a process of its own
// (EdsOutside.cpp).
class OutsideProgram
{
public:
  void Create(const char* sourceUid, const std::string& text) { Run({"create", sourceUid, text}); }
  void Modify(const char* sourceUid, const std::string& text) { Run({"modify", sourceUid, text}); }

  // Every component the store holds under the UID, as iCalendar text.
  std::vector<std::string> Items(const char* sourceUid, const std::string& uid)
  {
    std::string output = Run({"items", sourceUid, uid});
    if (!output.empty() && output.back() == '\n')
      output.pop_back();
    return output.empty() ? std::vector<std::string>{} : calendar_store::protocol::Split(output);
  }

  // A source of our own under "On This Computer".
  void AddSource(const char* uid, const char* name, const char* kind, bool enabled)
  {
    Run({"add-source", uid, name, kind, enabled ? "1" : "0"});
  }

  // The calendar factory's processes on the test's private bus.
  std::vector<pid_t> FactoryPids()
  {
    std::vector<pid_t> pids;
    std::istringstream lines(Run({"factory-pids"}));
    long pid;
    while (lines >> pid)
      if (pid > 1)
        pids.push_back(static_cast<pid_t>(pid));
    return pids;
  }

private:
  std::string Run(std::vector<std::string> argv)
  {
    argv.insert(argv.begin(), PLUMETRA_EDS_OUTSIDE);
    std::string output;
    EXPECT_EQ(0, RunProgram(argv, output)) << argv[1] << " " << (argv.size() > 2 ? argv[2] : "");
    return output;
  }
};
}  // namespace desktop_store_test
