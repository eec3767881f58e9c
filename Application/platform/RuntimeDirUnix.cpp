/*
 * Picks the per-user directory: the environment's one if it passes the private check, else one
 * under /tmp that is created on demand and put through the same check.
 */
#include "platform/RuntimeDir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "util/Log.h"

bool CRuntimeDir::IsPrivateDirectory(const wxString& path)
{
  struct stat info;
  // lstat does not follow a symbolic link, so a link fails the type test below even when its
  // target would pass.
  if (::lstat(path.fn_str(), &info) != 0)
    return false;
  // The mask 077 covers all group and other bits: mode 0700 passes, 0750 leaves 050 and fails.
  return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

bool CRuntimeDir::IsOwnSocket(const wxString& path)
{
  struct stat info;
  if (::lstat(path.fn_str(), &info) != 0)
    return false;
  return S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

wxString CRuntimeDir::Get()
{
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime)
  {
    wxString dir = wxString::FromUTF8(runtime);
    if (IsPrivateDirectory(dir))
      return dir.EndsWith(L"/") ? dir : dir + L"/";
  }

  // /tmp is shared: the directory must be ours and closed, or someone else
  // could have prepared it to catch our socket.
  wxString dir = wxString::Format(L"/tmp/plumetra-%u", static_cast<unsigned>(::getuid()));
  // EEXIST is no failure, as an earlier run may have made it; the check below decides.
  if (::mkdir(dir.fn_str(), 0700) != 0 && errno != EEXIST)
  {
    CLog::ErrorArgs(L"CRuntimeDir::Get(): Unable to create %s", dir);
    return wxString();
  }
  if (!IsPrivateDirectory(dir))
  {
    CLog::ErrorArgs(L"CRuntimeDir::Get(): %s is not a private directory of this user", dir);
    return wxString();
  }
  return dir + L"/";
}
