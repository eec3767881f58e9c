// The test main shared by every test binary: starts the toolkit (without
// running the program's start-up), turns toolkit assertions into test
// failures and installs the seams. The tests of the lower layers build it
// without the application object and without a display: their code may
// not need either; only their screen tests get a display.
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/filename.h>
#include <wx/image.h>

#include "common/TestSeams.h"
#include "config/Config.h"

#ifdef PLUMETRA_TEST_WITH_APPLICATION
#include "common/TestViews.h"
#include "shell/Plumetra.h"
#include "shell/ProgramHost.h"
wxIMPLEMENT_APP_NO_MAIN(CPlumetra);
#endif

namespace
{
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
  ADD_FAILURE_AT(file.utf8_str(), line)
      << "wx assertion in " << func.utf8_str() << ": " << cond.utf8_str() << " " << msg.utf8_str();
}

// A fixed zone unless the caller chose one, set before any other static
// object is made: test files keep local times in globals, and a time made
// in the machine's zone compared with one made after a later switch is off
// by the zones' difference.
struct CFixedTestZone
{
  CFixedTestZone()
  {
    setenv("TZ", "Europe/Berlin", 0);
    tzset();
  }
};
CFixedTestZone s_FixedTestZone __attribute__((init_priority(101)));

// Each test starts from the same clock, answers and captured output.
class CSeamsListener : public testing::EmptyTestEventListener
{
  void OnTestStart(const testing::TestInfo&) override
  {
    testing_seams::Reset();
#ifdef PLUMETRA_TEST_WITH_APPLICATION
    // Made now, while the application's window host is the current one and
    // before the test sets anything up: new settings clear the calendar
    // list the application's settings keep.
    testing_seams::RunningTestsProgram();
#endif
  }
};
}  // namespace

int main(int argc, char** argv)
{
  testing::InitGoogleTest(&argc, argv);

  // Nothing a test does may touch the user's own settings or data.
  char home[] = "/tmp/plumetra-test-home-XXXXXX";
  if (!mkdtemp(home))
    return 1;
  setenv("HOME", home, 1);
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DATA_HOME");

  setenv("GDK_BACKEND", "x11", 1);

#if defined(PLUMETRA_TEST_WITH_SCREEN)
  // The screen and window tests of a lower layer: the toolkit's own
  // application, still without the program's.
  wxApp::SetInstance(new wxApp);
#elif !defined(PLUMETRA_TEST_WITH_APPLICATION)
  // A console application: the toolkit's base and image code without GTK,
  // so these tests run where no display exists.
  wxApp::SetInstance(new wxAppConsole);
  unsetenv("DISPLAY");
#endif
  if (!wxEntryStart(argc, argv))
  {
    fprintf(stderr, "The toolkit could not start (is DISPLAY set?)\n");
    return 1;
  }
  wxSetAssertHandler(FailOnAssert);
#ifndef PLUMETRA_TEST_WITHOUT_PICTURES
  wxInitAllImageHandlers();
#endif
  testing_seams::Install();
#ifdef PLUMETRA_TEST_WITH_APPLICATION
  // The views a test makes without a context under the application's window
  // host get its services, as the program's views do.
  testing_seams::OtherHostsServices() = [](CWindowHost& host) {
    CPlumetra& app = wxGetApp();
    testing_seams::HostViewServices services;
    if (&host == static_cast<CWindowHost*>(app.m_Host.get()))
      services = {app.m_CalendarManager.get(), app.m_AlarmManager.get(), app.m_TaskManager.get()};
    return services;
  };
  // The settings belong to the application object, as in the program.
  testing_seams::SetConfigOwner([](std::unique_ptr<CConfig> config) {
    wxGetApp().m_Config = std::move(config);
    CConfig::SetCurrent(wxGetApp().m_Config.get());
    wxGetApp().HandSettings();
  });
#endif
  testing::UnitTest::GetInstance()->listeners().Append(new CSeamsListener);

  int result = RUN_ALL_TESTS();
  wxEntryCleanup();
  wxFileName::Rmdir(home, wxPATH_RMDIR_RECURSIVE);
  return result;
}
