// The staged program's windows on a desktop of the test's own, with a
// window manager and a panel: a home carried to a screen of another size,
// the line that says the start's windows are up, and the help window asked
// from the options dialog.
#include <signal.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include "TestFiles.h"

#include "StartedProgram.h"

using namespace started_program;

namespace
{
// A home set up on one screen and started on another: the windows turned
// on later were turned on at the first size.
struct ScreenChange
{
  const char* name;
  wxSize first, second;
  bool compositor;  // the first start's skin is Nivelle4 where windows can be see-through, else Tintabria
};

class AnotherScreenSize : public ProgramOnDesktop, public testing::WithParamInterface<ScreenChange>
{
 protected:
  // The windows a start on a new desktop of `size` shows, and its work area.
  std::vector<Shown> StartOn(const wxSize& size, wxRect& area)
  {
    EndServer();
    std::string why;
    if (!StartDesktop(size, "top", GetParam().compositor, why))
    {
      ADD_FAILURE() << why;
      return {};
    }
    area = WorkArea();
    const pid_t pid = StartUp({"--debug"});
    if (pid <= 0)
    {
      ADD_FAILURE() << "no start at " << size.x << "x" << size.y << "\n" << ReadTextFile(m_LogFile);
      return {};
    }
    const std::vector<Shown> shown = Frames(pid);
    kill(pid, SIGTERM);
    EXPECT_EQ(0, WaitForEnd(pid)) << ReadTextFile(m_LogFile);
    return shown;
  }

  static std::map<std::string, wxPoint> Places(const std::vector<Shown>& shown)
  {
    std::map<std::string, wxPoint> places;
    for (const Shown& window : shown) places[window.title] = window.rect.GetPosition();
    return places;
  }
};
}  // namespace

// Fault pinned: a home set up at 1920x1080 and started at 1366x768 had every
// window pushed against the right edge on top of the others and under the
// panel, from the places kept for the larger screen.
TEST_P(AnotherScreenSize, PlacesTheWindowsAsNewAndKeepsTheOtherSizesPlacesForItsReturn)
{
  const ScreenChange& change = GetParam();
  std::string why;
  if (!StartDesktop(change.first, "top", change.compositor, why))
    GTEST_SKIP() << why;
  ASSERT_TRUE(StartOnce()) << ReadTextFile(m_LogFile);
  TurnOnWindows({L"Day", L"Large Calendar", L"Week"});

  wxRect area;
  const std::vector<Shown> first = StartOn(change.first, area);
  ASSERT_GE(first.size(), 7u) << "the first start's windows and the three turned on";

  const std::vector<Shown> second = StartOn(change.second, area);
  ASSERT_EQ(first.size(), second.size());
  // All of them fit apart only on the larger screen.
  ExpectInSight(second, area, change.second.x > change.first.x);

  const std::vector<Shown> back = StartOn(change.first, area);
  EXPECT_EQ(Places(first), Places(back)) << "where they stood at that size";
}

INSTANTIATE_TEST_SUITE_P(
    Screens, AnotherScreenSize,
    testing::Values(ScreenChange{"Tintabria_1920x1080_To_1366x768", {1920, 1080}, {1366, 768}, false},
                    ScreenChange{"Tintabria_1366x768_To_1920x1080", {1366, 768}, {1920, 1080}, false},
                    ScreenChange{"Nivelle4_1920x1080_To_1366x768", {1920, 1080}, {1366, 768}, true},
                    ScreenChange{"Nivelle4_1366x768_To_1920x1080", {1366, 768}, {1920, 1080}, true}),
    [](const testing::TestParamInfo<ScreenChange>& info) { return info.param.name; });

// The layout tests read the windows once the picture had held for a while,
// and missed a window that mapped later on a loaded machine: the program
// says when the start's windows are up, the today window (which waits for
// the calendars) among them.
TEST_F(ProgramOnDesktop, SaysTheStartsWindowsAreShownOnceTheLastIsUp)
{
  std::string why;
  if (!StartDesktop({1920, 1080}, "top", false, why))
    GTEST_SKIP() << why;
  ASSERT_TRUE(StartOnce()) << ReadTextFile(m_LogFile);
  // Seconds of loading, while the first windows stand.
  ASSERT_TRUE(WriteBytes(m_ConfigDir + L"Default.ics", LargeCalendar()));
  const pid_t pid = StartUp({"--debug"});
  ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
  const std::vector<Shown> shown = Frames(pid);

  const wxString log = ReadTextFile(m_LogFile);
  const int told = log.Find(L"The start's windows are shown");
  ASSERT_NE(wxNOT_FOUND, told) << log;
  for (const wchar_t* line : {L"Every calendar is in", L"Window Today shown ("})
  {
    const int at = log.Find(line);
    EXPECT_TRUE(at != wxNOT_FOUND && at < told) << line << " before the line\n" << log;
  }
  EXPECT_EQ(ShownInLog().size(), shown.size()) << "each window the log says is up, read once\n" << log;
  kill(pid, SIGTERM);
  EXPECT_EQ(0, WaitForEnd(pid)) << ReadTextFile(m_LogFile);
}

// Fault pinned: help asked from the options dialog opened under the dialog,
// could not be raised, and GTK printed two Gtk-CRITICAL lines.
TEST_F(ProgramOnDesktop, HelpAskedFromTheOptionsOpensAboveThemWithNothingOnStandardError)
{
  std::string why;
  if (!StartDesktop({1366, 768}, "top", false, why))
    GTEST_SKIP() << why;
  m_OutputBase = (m_Root + L"program").ToStdString();
  const pid_t pid = StartUp({"--debug"});
  ASSERT_GT(pid, 0) << ReadTextFile(m_LogFile);
  Frames(pid);

  // A second start hands the request to the running one.
  const pid_t request = Start({"-e", "Plumetra_OpenDialog('Options')"});
  ASSERT_EQ(0, WaitForEnd(request)) << ReadTextFile(m_LogFile);
  const auto window = [&](const std::string& title) {
    for (const std::string& id : OnDesktopWindows(pid))
      if (Title(id).rfind(title, 0) == 0)
        return id;
    return std::string();
  };
  std::string options, help;
  ASSERT_TRUE(WaitFor(30, [&] { return !(options = window("Options")).empty(); })) << ReadTextFile(m_LogFile);

  // The help button sits in the page bar's bottom-left corner.
  const std::string geometry = OnDesktop("xwininfo -id " + options);
  const auto field = [&](const char* name) { return atoi(geometry.c_str() + geometry.find(name) + strlen(name)); };
  OnDesktop(wxString::Format("xdotool mousemove --sync %d %d click 1", field("Absolute upper-left X:") + 40,
                             field("Absolute upper-left Y:") + field("Height:") - 27)
                .ToStdString());
  ASSERT_TRUE(WaitFor(30, [&] { return !(help = window("Help")).empty(); })) << ReadTextFile(m_LogFile);

  // Bottom to top, as the window manager stacks them.
  const auto above = [&] {
    const std::string order = wxString(OnDesktop("xprop -root _NET_CLIENT_LIST_STACKING")).Trim().ToStdString() + ",";
    const auto at = [&](const std::string& id) {
      char hex[32];
      snprintf(hex, sizeof hex, "0x%lx,", std::stoul(id));
      return order.find(hex);
    };
    return at(options) != npos && at(help) != npos && at(options) < at(help);
  };
  EXPECT_TRUE(WaitFor(10, above)) << OnDesktop("xprop -root _NET_CLIENT_LIST_STACKING") << " options " << options
                                  << " help " << help;
  const wxString errors = ReadTextFile(wxString(m_OutputBase) + L".err");
  EXPECT_FALSE(errors.Contains(L"Gtk-")) << errors;
  kill(pid, SIGTERM);
  EXPECT_EQ(0, WaitForEnd(pid)) << ReadTextFile(m_LogFile);
}
