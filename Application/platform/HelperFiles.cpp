/*
 * Resolves a helper file's path: a non-empty environment variable is returned unchecked, otherwise
 * the first candidate that access() accepts.
 */
#include "platform/HelperFiles.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include <unistd.h>

namespace helper_files
{
std::string Find(const char* name, const char* variable, int mode)
{
  const char* named = variable ? getenv(variable) : nullptr;
  if (named && named[0])
    return named;
  std::vector<std::string> candidates;
  char self[PATH_MAX];
  // readlink() adds no terminator, hence the explicit length below.
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (length > 0)
  {
    std::string folder(self, static_cast<size_t>(length));
    // Keeps the slash: "/opt/x/prog" becomes "/opt/x/".
    folder.erase(folder.rfind('/') + 1);
    candidates.push_back(folder + name);
  }
  candidates.push_back(std::string(PLUMETRA_HELPER_DIR "/") + name);
  for (const std::string& candidate : candidates)
    if (access(candidate.c_str(), mode) == 0)
      return candidate;
  return "";
}
}  // namespace helper_files
