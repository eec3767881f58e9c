#include "platform/Launcher.h"

#include <mutex>
#include <vector>

#include <wx/utils.h>

namespace
{
std::mutex g_Guard;
CLauncher::Handler g_Handler;
}  // namespace

void CLauncher::SetHandler(Handler handler)
{
  std::lock_guard<std::mutex> lock(g_Guard);
  g_Handler = std::move(handler);
}

bool CLauncher::Dispatch(eKind kind, const wxArrayString& arguments)
{
  Handler handler;
  {
    std::lock_guard<std::mutex> lock(g_Guard);
    handler = g_Handler;
  }
  if (handler)
    return handler(kind, arguments);

  switch (kind)
  {
  case LAUNCH_BROWSER:
    return wxLaunchDefaultBrowser(arguments[0]);
  case LAUNCH_FILE:
    return wxLaunchDefaultApplication(arguments[0]);
  case LAUNCH_PROGRAM:
  {
    if (arguments.IsEmpty())
      return false;
    std::vector<const wchar_t*> argv;
    for (const wxString& argument : arguments)
      argv.push_back(argument.wc_str());
    argv.push_back(nullptr);
    return wxExecute(argv.data(), wxEXEC_ASYNC) > 0;
  }
  }
  return false;
}

bool CLauncher::OpenUrl(const wxString& target)
{
  return Dispatch(LAUNCH_BROWSER, wxArrayString(1, &target));
}

bool CLauncher::OpenFile(const wxString& path)
{
  return Dispatch(LAUNCH_FILE, wxArrayString(1, &path));
}

bool CLauncher::RunProgram(const wxArrayString& argv)
{
  return Dispatch(LAUNCH_PROGRAM, argv);
}
