// CLauncher: the one way the program hands things to the desktop (web
// addresses, files, programs). Tests install a handler that captures the
// requests instead of opening anything.
#pragma once

#include <functional>

#include <wx/arrstr.h>
#include <wx/string.h>

class CLauncher
{
public:
  enum eKind
  {
    LAUNCH_BROWSER,  // a web address, or a file handed to the browser launcher
    LAUNCH_FILE,     // a file opened with its default application
    LAUNCH_PROGRAM   // a program run from an argument vector, never a shell
  };

  // Returns whether the request was accepted.
  using Handler = std::function<bool(eKind kind, const wxArrayString& arguments)>;

  CLauncher() = delete;

  static bool OpenUrl(const wxString& target);
  static bool OpenFile(const wxString& path);
  static bool RunProgram(const wxArrayString& argv);
  // A link's target (a URL, file or folder) handed to the browser launcher;
  // a missing file in an existing folder is first offered for creation
  // through the message presenter. An empty target does nothing. GUI thread.
  static void OpenLink(const wxString& target);

  // Replaces the desktop with `handler`; an empty handler restores it.
  static void SetHandler(Handler handler);

private:
  static bool Dispatch(eKind kind, const wxArrayString& arguments);
};
