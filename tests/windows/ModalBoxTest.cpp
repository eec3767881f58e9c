// The staged program on a private desktop with a window manager: a box it
// shows while its alarm window stands on top answers the first click on
// its button.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <wx/filename.h>
#include <wx/gdicmn.h>

#include "PrivateDesktop.h"

namespace
{
using desktop_test::Child;
using desktop_test::ManagedDesktop;

std::string UtcStamp(std::time_t when)
{
  char text[32];
  std::strftime(text, sizeof(text), "%Y%m%dT%H%M%SZ", std::gmtime(&when));
  return text;
}

// An event an hour ago whose reminder is due since, so the alarm window
// shows at the start.
std::string OverdueAlarmCalendar()
{
  const std::time_t now = std::time(nullptr);
  return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\nBEGIN:VEVENT\r\nUID:overdue\r\nDTSTAMP:" +
         UtcStamp(now) + "\r\nDTSTART:" + UtcStamp(now - 3600) + "\r\nDTEND:" + UtcStamp(now - 1800) +
         "\r\nSUMMARY:Overdue\r\nBEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Overdue\r\nTRIGGER:-PT15M\r\n"
         "END:VALARM\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// xwininfo's rectangle of a window on the screen.
wxRect Rectangle(const std::string& info)
{
  auto number = [&info](const std::string& label) {
    const size_t at = info.find(label);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
  };
  return wxRect(number("Absolute upper-left X:"), number("Absolute upper-left Y:"), number("Width:"),
                number("Height:"));
}

class ModalBoxTest : public ManagedDesktop
{
 protected:
  void SetUp() override
  {
    ManagedDesktop::SetUp();
    if (IsSkipped())
      return;
    m_Program = std::string(PLUMETRA_STAGE_DIR) + "/plumetra";
    if (access(m_Program.c_str(), X_OK) != 0)
      GTEST_SKIP() << "the program is not staged";
    char pattern[] = "/tmp/plumetra-modal-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    m_Root = pattern;
    ASSERT_EQ(0, mkdir((m_Root + "/run").c_str(), 0700));
    ASSERT_EQ(0, mkdir((m_Root + "/home").c_str(), 0700));
    // The program and its requests run with this home and runtime folder.
    for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CONFIG_HOME"})
      if (const char* value = getenv(name))
        m_Saved.emplace_back(name, value);
    setenv("HOME", (m_Root + "/home").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (m_Root + "/run").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override
  {
    if (!m_Root.empty())
    {
      Quit();
      m_Running.Stop();
      unsetenv("HOME");
      unsetenv("XDG_RUNTIME_DIR");
      for (const auto& [name, value] : m_Saved) setenv(name.c_str(), value.c_str(), 1);
      wxFileName::Rmdir(wxString::FromUTF8(m_Root), wxPATH_RMDIR_RECURSIVE);
    }
    ManagedDesktop::TearDown();
  }

  // A request to the running program (its script call), as a second start.
  void Request(const std::string& script) { Desktop().Run("'" + m_Program + "' -e '" + script + "'"); }
  void Quit() { Request("Plumetra_QuitApplication()"); }
  // The first window shown with exactly that title; "" if none. The
  // program keeps hidden windows of the same titles.
  std::string Shown(const std::string& title)
  {
    const std::string found = Desktop().Run("xdotool search --onlyvisible --name '^" + title + "$'");
    return found.substr(0, found.find('\n'));
  }
  // A start on a loaded machine may take long; a box goes at once.
  bool WaitFor(const std::string& title, bool shown, int milliseconds = 60000)
  {
    return desktop_test::PumpUntil([&] { return Shown(title).empty() != shown; }, milliseconds);
  }

  std::string m_Program;
  std::string m_Root;
  std::vector<std::pair<std::string, std::string>> m_Saved;
  Child m_Running;
};
}  // namespace

// Fault pinned: the alarm window, kept above every window, stood over the
// box in the middle of the screen; the first click on the box's button went
// to the alarm window and the box stayed.
TEST_F(ModalBoxTest, TheFirstClickOnABoxButtonCountsWhileTheAlarmWindowShows)
{
  // A first start writes the settings and the default calendar, which the
  // calendar with the due reminder then replaces. The private desktop is
  // the display the environment names now.
  const std::string display = getenv("DISPLAY");
  ASSERT_TRUE(m_Running.Start({m_Program}, display));
  ASSERT_TRUE(WaitFor("Calendar", true));
  Quit();
  m_Running.Stop();
  std::ofstream(m_Root + "/home/.plumetra2/Default.ics") << OverdueAlarmCalendar();
  ASSERT_TRUE(m_Running.Start({m_Program}, display));
  ASSERT_TRUE(WaitFor("Alarm", true)) << "the reminder is due";

  Request("Plumetra_Message(\"Covered\", 0)");
  ASSERT_TRUE(WaitFor("Plumetra", true));
  desktop_test::Pump(500);
  // The box's one button spans its bottom; the alarm window is moved over
  // it, which changes no stacking.
  const wxRect box = Rectangle(Desktop().Run("xwininfo -id " + Shown("Plumetra")));
  const wxPoint button(box.x + box.width / 2, box.GetBottom() - 15);
  const std::string alarm = Shown("Alarm");
  wxRect covered = Rectangle(Desktop().Run("xwininfo -id " + alarm));
  Xdotool("windowmove " + alarm + " " + std::to_string(button.x - covered.width / 2) + " " +
          std::to_string(button.y - covered.height / 2));
  covered = Rectangle(Desktop().Run("xwininfo -id " + alarm));
  ASSERT_TRUE(covered.Contains(button)) << "the alarm window stands where the button is: alarm " << covered.x << ","
                                        << covered.y << " " << covered.width << "x" << covered.height << ", box "
                                        << box.x << "," << box.y << " " << box.width << "x" << box.height;
  Xdotool("mousemove " + std::to_string(button.x) + " " + std::to_string(button.y) + " click 1");
  EXPECT_TRUE(WaitFor("Plumetra", false, 10000)) << "one click closed the box";
  EXPECT_TRUE(desktop_test::PumpUntil([&] {
    return Desktop().Run("xprop -id " + alarm + " _NET_WM_STATE").find("_NET_WM_STATE_ABOVE") != std::string::npos;
  })) << "the alarm window is kept above again once no box is open";
}
