#include "platform/Launcher.h"

#include <mutex>
#include <vector>

#include <gio/gio.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/uri.h>
#include <wx/utils.h>

#include "util/MessagePresenter.h"

namespace
{
std::mutex g_Guard;
CLauncher::Handler g_Handler;

// The desktop's handler of the address, through GIO as GTK itself asks;
// where that finds none, xdg-open, which knows the desktop's own settings.
// Neither needs the toolkit's GUI library, which code below the windows
// must not link.
bool OpenWithDesktop(const wxString& uri)
{
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.utf8_str(), nullptr, &error))
    return true;
  g_clear_error(&error);
  const wchar_t* argv[] = {L"xdg-open", uri.wc_str(), nullptr};
  return wxExecute(argv, wxEXEC_ASYNC) > 0;
}

bool OpenFileWithDesktop(const wxString& path)
{
  wxFileName name(path);
  name.MakeAbsolute();
  gchar* uri = g_filename_to_uri(name.GetFullPath().fn_str(), nullptr, nullptr);
  if (!uri)
    return false;
  const bool opened = OpenWithDesktop(wxString::FromUTF8(uri));
  g_free(uri);
  return opened;
}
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
  {
    if (arguments.IsEmpty())
      return false;
    // Links may name a local file by its path: it opens as its file
    // address. Anything else without a scheme is taken for a web address.
    const wxString& target = arguments[0];
    if (target.StartsWith(L"/") || wxFileName::Exists(target))
      return OpenFileWithDesktop(target);
    return OpenWithDesktop(wxURI(target).HasScheme() ? target : L"http://" + target);
  }
  case LAUNCH_FILE:
    return !arguments.IsEmpty() && OpenFileWithDesktop(arguments[0]);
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

void CLauncher::OpenLink(const wxString& target)
{
  if (target.empty())
    return;

  // An existing folder counts as existing too: offering to create it as a
  // file could only end in a false "no write permission" error.
  if (target.Contains(L"://") || wxFileName::Exists(target))
  {
    OpenUrl(target);
    return;
  }

  wxFileName file(target);
  wxString folder = file.GetPath();
  if (folder.empty() || !wxFileName::DirExists(folder))
  {
    OpenUrl(target);
    return;
  }

  wxString question = _("The file does not exist:\n%s");
  question.Replace(L"%s", target, false);
  if (CMessagePresenter::Question(nullptr, _("Do you want to create the file?"), question) == wxID_YES)
  {
    {
      // The error box below is the report; the toolkit's own line would be
      // a second one.
      wxLogNull quiet;
      wxFile created;
      // No overwrite: a file that appeared meanwhile is not emptied.
      created.Create(target, false);
    }
    if (!wxFileName::FileExists(target))
    {
      wxString headline = _("Unable to create the file \"%s\".");
      headline.Replace(L"%s", file.GetFullPath(), false);
      CMessagePresenter::Error(nullptr, headline, _("The folder does not have write permissions."));
      return;
    }
  }
  OpenUrl(target);
}
