#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <wx/app.h>
#include <wx/config.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "config/Config.h"
#include "platform/Launcher.h"
#include "util/AppPaths.h"
#include "util/Clock.h"
#include "util/Log.h"
#include "util/MessagePresenter.h"

namespace fuzz_support
{
namespace
{
wxString g_Scratch;
std::string g_ScratchBytes;  // for the exit handler: the toolkit's text conversions may be gone by then
std::unique_ptr<CConfig> g_Config;

// A toolkit assertion reached from input is a fault of ours: the program
// would only log it and carry on with whatever state the toolkit refused.
void AbortOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg)
{
  fprintf(stderr, "wx assertion at %s:%d in %s: %s %s\n", static_cast<const char*>(file.utf8_str()), line,
          static_cast<const char*>(func.utf8_str()), static_cast<const char*>(cond.utf8_str()),
          static_cast<const char*>(msg.utf8_str()));
  abort();
}

class CSilentLog : public wxLog
{
protected:
  void DoLogText(const wxString&) override {}
};

void RemoveScratch()
{
  std::error_code ignored;
  std::filesystem::remove_all(g_ScratchBytes, ignored);
}
}  // namespace

void Start(eToolkit toolkit)
{
  if (!g_Scratch.empty())
    return;
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/plumetra-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data()))
  {
    perror("mkdtemp");
    abort();
  }
  g_ScratchBytes = pattern;
  g_Scratch = wxString::FromUTF8(pattern.c_str()) + L"/";
  atexit(RemoveScratch);

  // Nothing an input does may reach the user's own settings or data.
  setenv("HOME", pattern.c_str(), 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");
  setenv("TZ", "Europe/Berlin", 1);
  setenv("GDK_BACKEND", "x11", 1);
  tzset();

  if (toolkit == CONSOLE)
  {
    wxApp::SetInstance(new wxAppConsole);
    unsetenv("DISPLAY");
  }
  else
    wxApp::SetInstance(new wxApp);
  int argc = 1;
  char name[] = "fuzz";
  char* argv[] = {name, nullptr};
  if (!wxEntryStart(argc, argv))
  {
    fprintf(stderr, "The toolkit could not start (is DISPLAY set?)\n");
    exit(1);
  }
  wxSetAssertHandler(AbortOnAssert);
  wxInitAllImageHandlers();
  // The settings store is always the driver's own; none is made behind its back.
  wxConfigBase::DontCreateOnDemand();
  delete wxLog::SetActiveTarget(new CSilentLog);

  // No box is ever shown and nothing is ever launched: every question is
  // declined.
  CMessagePresenter::SetHandler([](const PresentedMessage& message) {
    return static_cast<int>(message.choices.empty() ? wxID_CANCEL : wxNOT_FOUND);
  });
  CLauncher::SetHandler([](CLauncher::eKind, const wxArrayString&) { return false; });
}

const wxString& NewInput()
{
  if (g_Scratch.empty())
    abort();
  wxFileName::Rmdir(g_Scratch, wxPATH_RMDIR_RECURSIVE);
  wxFileName::Mkdir(g_Scratch, 0700, wxPATH_MKDIR_FULL);
  CAppPaths::SetConfig(g_Scratch + L"config/");
  CAppPaths::SetLog(g_Scratch + L"log/");
  CAppPaths::SetBackup(g_Scratch + L"backup/");
  wxFileName::Mkdir(g_Scratch + L"config", 0700, wxPATH_MKDIR_FULL);
  CClock::Set(wxDateTime(17, wxDateTime::Feb, 2026, 10, 30, 0));
  CLog::c_Mask = 0x8007;
  CConfig::SetCurrent(nullptr);
  g_Config = std::make_unique<CConfig>(false);
  CConfig::SetCurrent(g_Config.get());
  return g_Scratch;
}

wxString WriteFile(const wxString& name, const uint8_t* data, size_t size)
{
  const wxString path = g_Scratch + name;
  wxFileName::Mkdir(wxFileName(path).GetPath(), 0700, wxPATH_MKDIR_FULL);
  wxFFile file(path, L"wb");
  if (!file.IsOpened() || (size > 0 && file.Write(data, size) != size) || !file.Close())
  {
    fprintf(stderr, "cannot write %s\n", static_cast<const char*>(path.utf8_str()));
    abort();
  }
  return path;
}

wxString WriteFile(const wxString& name, const std::string& text)
{
  return WriteFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

wxString Text(const uint8_t* data, size_t size)
{
  const char* bytes = reinterpret_cast<const char*>(data);
  wxString text = wxString::FromUTF8(bytes, size);
  if (text.empty() && size > 0)
    text = wxString(bytes, wxConvISO8859_1, size);
  return text;
}

void Check(bool condition, const char* what)
{
  if (condition)
    return;
  fprintf(stderr, "fuzz check failed: %s\n", what);
  abort();
}
}  // namespace fuzz_support
