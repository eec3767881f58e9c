// X servers of the tests' own for window tests: a private Xvfb, optionally
// with a window manager and a compositing manager, on which the platform
// windows are created, and the tools to look at it from outside.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/colour.h>
#include <wx/image.h>

#include "windows/WindowBase.h"


namespace desktop_test
{
bool HaveProgram(const char* name);

// A child process that the test ends itself.
class Child
{
 public:
  // display: the DISPLAY the child sees; "" leaves it out.
  bool Start(const std::vector<std::string>& arguments, const std::string& display);
  void Stop();
  ~Child() { Stop(); }

 private:
  pid_t m_Pid = 0;
};

// One line a child writes to the pipe, within the time limit.
std::string ReadLine(int fd, int milliseconds);

// Lets the toolkit handle what the X servers sent until the condition holds
// or the time is up.
template <typename Condition>
// Generous: it waits only as long as the condition takes, and a loaded
// machine maps windows slowly.
bool PumpUntil(Condition condition, int milliseconds = 15000)
{
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end)
  {
    wxYield();
    if (condition())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  wxYield();
  return condition();
}

void Pump(int milliseconds);

class PrivateDesktop
{
 public:
  // why: the reason when it fails (a missing program, a server that did not
  // come up).
  bool Start(bool windowManager, bool compositor, std::string& why);
  // The windows on the display must be gone by now.
  void Stop();

  // A command run against this display; its standard output.
  std::string Run(const std::string& command) const;
  // The X window titled exactly `title`, as a decimal id; "" if none.
  std::string WindowId(const std::string& title) const;
  // xprop's line for one property of that window.
  std::string Property(const std::string& title, const std::string& property) const;
  bool Mapped(const std::string& title) const;
  wxImage Screen(const wxRect& rect) const;

 private:
  Child m_Server, m_WindowManager, m_Compositor;
  std::string m_Display;
  std::string m_SavedDisplay;
  bool m_Opened = false;
};

struct Received
{
  wxEventType type;
  wxPoint point;  // window coordinates; screen coordinates for menus and moves
  int rotation;
};

// An owner that only records what its platform window hands it.
class RecordingWindow : public CWindowBase
{
 public:
  explicit RecordingWindow(const wxString& name);

  void RedrawWindow(bool, bool) override {}
  void RedrawContents(bool) override {}

  // Created, sized, placed and shown with a solid image.
  void Place(const wxRect& rect, const wxColour& colour);
  int Count(wxEventType type) const;

  std::vector<Received> m_Events;
};

// Hold the expected colour within a small tolerance: the server's depth and
// the compositor's rounding differ by a unit or two.
void ExpectColour(const wxImage& screen, wxPoint at, int red, int green, int blue);

// One desktop per suite, since starting X servers is the slow part; the
// windows a test makes are destroyed before the next one.
template <bool WindowManager, bool Compositor>
class DesktopTest : public testing::Test
{
 protected:
  static void SetUpTestSuite()
  {
    c_Desktop = new PrivateDesktop;
    if (!c_Desktop->Start(WindowManager, Compositor, c_Why))
    {
      c_Desktop->Stop();
      delete c_Desktop;
      c_Desktop = nullptr;
    }
  }
  static void TearDownTestSuite()
  {
    if (c_Desktop)
      c_Desktop->Stop();
    delete c_Desktop;
    c_Desktop = nullptr;
  }
  void SetUp() override
  {
    if (!c_Desktop)
      GTEST_SKIP() << "no private desktop: " << c_Why;
  }
  void TearDown() override
  {
    m_Windows.clear();
    Pump(50);
  }

  template <typename Window>
  Window& NewWindow(const wxString& name)
  {
    auto window = std::make_unique<Window>(name);
    Window& result = *window;
    m_Windows.push_back(std::move(window));
    return result;
  }

  // xdotool against the private display, then time for the events to come.
  void Xdotool(const std::string& arguments)
  {
    c_Desktop->Run("xdotool " + arguments);
    Pump(200);
  }

  PrivateDesktop& Desktop() { return *c_Desktop; }

  static PrivateDesktop* c_Desktop;
  static std::string c_Why;
  std::vector<std::unique_ptr<CWindowBase>> m_Windows;
};
template <bool W, bool C>
PrivateDesktop* DesktopTest<W, C>::c_Desktop = nullptr;
template <bool W, bool C>
std::string DesktopTest<W, C>::c_Why;

using BareDesktop = DesktopTest<false, false>;
using ManagedDesktop = DesktopTest<true, false>;
using CompositedDesktop = DesktopTest<false, true>;
}  // namespace desktop_test
