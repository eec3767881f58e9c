// CRuntimeDir: the private per-user directory that holds the single-instance
// lock and the IPC socket, so that no other user can block, spoof or read
// the program's requests. $XDG_RUNTIME_DIR when it is safe, else a 0700
// directory of the user's own under /tmp.
#pragma once

#include <wx/string.h>

class CRuntimeDir
{
public:
  CRuntimeDir() = delete;

  // The directory, ending with "/"; empty when no safe one can be had.
  static wxString Get();

  // True when `path` is a directory owned by this user, not a symbolic link,
  // and closed to everyone else.
  static bool IsPrivateDirectory(const wxString& path);

  // True when `path` is a socket owned by this user.
  static bool IsOwnSocket(const wxString& path);
};
