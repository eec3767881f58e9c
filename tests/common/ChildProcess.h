// Starting a helper program of a test (an X server, a window manager, a
// panel) with its output discarded and DISPLAY set for it alone.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace testing_child
{
// The child's id, 0 when it could not be started. `display`: the DISPLAY
// the child sees; "" leaves it out. Other open descriptors are inherited.
inline pid_t Spawn(const std::vector<std::string>& arguments, const std::string& display)
{
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; entry++)
    if (strncmp(*entry, "DISPLAY=", 8) != 0)
      environment.emplace_back(*entry);
  if (!display.empty())
    environment.push_back("DISPLAY=" + display);
  std::vector<char*> argv, envp;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
    pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}
}  // namespace testing_child
