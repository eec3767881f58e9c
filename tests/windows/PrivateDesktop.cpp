/*
 * Runs a private X server and its helpers as child processes, moves the toolkit onto that display
 * and looks at the result through command-line tools and screen copies. Start brings up the
 * server, the window manager, the toolkit's connection and the compositor in that order, and
 * returns at the first failure with the reason in why. It leaves what already runs to Stop, which
 * therefore has to cope with a half-started desktop. RecordingWindow and ExpectColour give tests a
 * window to act on and a way to check its pixels.
 */
#include "PrivateDesktop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wx/string.h>

#include "platform/ScreenCopy.h"
#include "platform/WindowBackend.h"
#include "windows/WindowImplOSX.h"
#include "common/ChildProcess.h"
#include "common/TestViews.h"


namespace desktop_test
{
namespace
{
// Polls 200 times, 25 ms apart, so about 5 seconds plus the condition's own time. It does not run
// the toolkit's events, so it suits the stage before the toolkit is on the display.
template <typename Condition>
bool Wait(Condition condition)
{
  for (int i = 0; i < 200; i++)
  {
    if (condition())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return false;
}
}  // namespace

bool HaveProgram(const char* name)
{
  const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

bool Child::Start(const std::vector<std::string>& arguments, const std::string& display)
{
  // A pid of 0 means no child. Stop a running child before starting again, or its pid is
  // overwritten and nothing ends it.
  m_Pid = testing_child::Spawn(arguments, display);
  return m_Pid != 0;
}

// Asks the child to end, gives it about 2 seconds (100 waits of 20 ms), then kills it. Either way
// the child is reaped, so no zombie stays behind.
void Child::Stop()
{
  if (m_Pid == 0)
    return;
  kill(m_Pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100 && waitpid(m_Pid, &status, WNOHANG) == 0; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // If the loop has already reaped the child, this call returns -1 rather than 0, and no signal
  // goes to a pid that may since belong to another process.
  if (waitpid(m_Pid, &status, WNOHANG) == 0)
  {
    kill(m_Pid, SIGKILL);
    waitpid(m_Pid, &status, 0);
  }
  m_Pid = 0;
}

std::string ReadLine(int fd, int milliseconds)
{
  std::string line;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < end)
  {
    // Short waits of 100 ms let the loop look at its deadline again. Reading one byte at a time
    // takes nothing beyond the newline.
    pollfd wait = {fd, POLLIN, 0};
    if (poll(&wait, 1, 100) <= 0)
      continue;
    char c = 0;
    // The writer has closed its end, so waiting longer is useless. As on a timeout, the caller
    // gets what was read so far, perhaps nothing.
    if (read(fd, &c, 1) != 1)
      break;
    if (c == '\n')
      return line;
    line += c;
  }
  return line;
}

void Pump(int milliseconds)
{
  PumpUntil([] { return false; }, milliseconds);
}

bool PrivateDesktop::Start(bool windowManager, bool compositor, std::string& why)
{
  // The comma in these returns stores the reason in why and then returns false.
  for (const char* program : {"Xvfb", "xdotool", "xprop", "xwininfo"})
    if (!HaveProgram(program))
      return why = std::string(program) + " is not installed", false;
  if (windowManager && !HaveProgram("openbox"))
    return why = "openbox is not installed", false;
  if (compositor && !HaveProgram("xcompmgr"))
    return why = "xcompmgr is not installed", false;

  // Xvfb picks a free display number itself and writes it to the pipe once
  // it accepts connections.
  int fds[2];
  if (pipe(fds) != 0)
    return why = "no pipe", false;
  const bool started = m_Server.Start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24",
                                       "-dpi", "96", "-nolisten", "tcp", "-wr", "-noreset"},
                                      "");
  // With the parent's copy of the write end closed, a server that dies gives end of file at once;
  // otherwise ReadLine would wait its full 10 seconds.
  close(fds[1]);
  const std::string number = started ? ReadLine(fds[0], 10000) : std::string();
  close(fds[0]);
  if (number.empty())
    return why = "Xvfb did not start", false;
  m_Display = ":" + number;

  if (windowManager)
  {
    m_WindowManager.Start({"openbox", "--sm-disable"}, m_Display);
    // A window manager sets this root property once it is running; until then xprop's answer
    // contains no window id.
    if (!Wait([this] { return Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos; }))
      return why = "openbox did not start", false;
  }
  if (!platform::SetDesktopDisplay(wxString::FromUTF8(m_Display)))
    return why = "the display could not be opened", false;
  m_Opened = true;
  // Desktop copies read the display the environment names.
  if (const char* saved = getenv("DISPLAY"))
    m_SavedDisplay = saved;
  setenv("DISPLAY", m_Display.c_str(), 1);
  if (compositor)
  {
    m_Compositor.Start({"xcompmgr"}, m_Display);
    // The toolkit itself is asked here, so its events must be pumped, and it must already be on
    // the display.
    if (!PumpUntil([] { return CWindowImplOSX::DoesDesktopSupportNativeTransparency(); }, 10000))
      return why = "xcompmgr did not start", false;
  }
  return true;
}

void PrivateDesktop::Stop()
{
  m_Compositor.Stop();
  m_WindowManager.Stop();
  if (m_Opened)
  {
    // Handles the last events of the closed windows. The toolkit then changes display before the
    // server ends, since a broken X connection normally ends the client.
    Pump(50);
    platform::SetDesktopDisplay(wxString());
    setenv("DISPLAY", m_SavedDisplay.c_str(), 1);
  }
  m_Opened = false;
  m_Server.Stop();
}

std::string PrivateDesktop::Run(const std::string& command) const
{
  std::string output;
  // In a chain joined by && the prefix reaches just the first command; later ones take DISPLAY
  // from the environment, which Start has set.
  FILE* pipe = popen(("DISPLAY=" + m_Display + " " + command + " 2>/dev/null").c_str(), "r");
  if (!pipe)
    return output;
  char buffer[512];
  while (size_t n = fread(buffer, 1, sizeof(buffer), pipe)) output.append(buffer, n);
  pclose(pipe);
  return output;
}

std::string PrivateDesktop::WindowId(const std::string& title) const
{
  // The title goes into a regular expression, so special characters in it act as a pattern.
  const std::string out = Run("xdotool search --name '^" + title + "$'");
  return out.substr(0, out.find('\n'));
}

std::string PrivateDesktop::Property(const std::string& title, const std::string& property) const
{
  const std::string id = WindowId(title);
  return id.empty() ? std::string() : Run("xprop -id " + id + " " + property);
}

bool PrivateDesktop::Mapped(const std::string& title) const
{
  const std::string id = WindowId(title);
  return !id.empty() && Run("xwininfo -id " + id).find("IsViewable") != std::string::npos;
}

wxImage PrivateDesktop::Screen(const wxRect& rect) const
{
  return platform::CopyScreenArea(rect, wxString::FromUTF8(m_Display));
}

RecordingWindow::RecordingWindow(const wxString& name) : CWindowBase(name, nullptr, testing_seams::Views())
{
  // The handlers do not call Skip, so an event ends here after it is recorded.
  auto mouse = [this](wxMouseEvent& event) {
    m_Events.push_back({event.GetEventType(), event.GetPosition(), event.GetWheelRotation()});
  };
  // Each with its own typed tag: the toolkit needs the event class per type.
  Bind(wxEVT_LEFT_DOWN, mouse);
  Bind(wxEVT_LEFT_UP, mouse);
  Bind(wxEVT_RIGHT_DOWN, mouse);
  Bind(wxEVT_RIGHT_UP, mouse);
  Bind(wxEVT_MOUSEWHEEL, mouse);
  Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
    m_Events.push_back({event.GetEventType(), event.GetPosition(), 0});
  });
  Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
    m_Events.push_back({event.GetEventType(), event.GetRect().GetPosition(), 0});
  });
}

void RecordingWindow::Place(const wxRect& rect, const wxColour& colour)
{
  m_Impl.Create(POSITION_NORMAL);
  m_Impl.SetSize(rect.GetSize());
  m_Impl.Move(rect.GetPosition());
  wxImage image(rect.GetSize());
  image.SetRGB(wxRect(rect.GetSize()), colour.Red(), colour.Green(), colour.Blue());
  // Adds an opaque alpha channel, so the colour shows unmixed.
  image.InitAlpha();
  m_Impl.SetImage(image);
  m_Impl.Show(true);
  m_Impl.Refresh(true, nullptr);
}

int RecordingWindow::Count(wxEventType type) const
{
  int count = 0;
  for (const Received& event : m_Events) count += event.type == type;
  return count;
}

void ExpectColour(const wxImage& screen, wxPoint at, int red, int green, int blue)
{
  // A failed ASSERT leaves this function but not the calling test, which goes on.
  ASSERT_TRUE(screen.IsOk());
  SCOPED_TRACE(testing::Message() << "pixel " << at.x << "," << at.y);
  EXPECT_NEAR(red, screen.GetRed(at.x, at.y), 3);
  EXPECT_NEAR(green, screen.GetGreen(at.x, at.y), 3);
  EXPECT_NEAR(blue, screen.GetBlue(at.x, at.y), 3);
}
}  // namespace desktop_test
