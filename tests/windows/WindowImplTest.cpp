// The platform window against real X servers of the tests' own: where it
// appears, what reaches the screen with and without a compositing manager,
// the stacking and desktop hints a window manager sees, click-through, and
// the input events its owner receives.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/menu.h>

#include "PrivateDesktop.h"
#include "common/TestSeams.h"
#include "handlers/HostFunctions.h"
#include "platform/DesktopGtk.h"
#include "platform/DesktopNotices.h"
#include "platform/WindowBackend.h"
#include "util/Log.h"
#include "windows/WindowImplOSX.h"

namespace
{
using namespace desktop_test;

// Counts the desktop's notices while registered.
class RecordingNotices : public CDesktopNotices
{
 public:
  void OnComputerWoke() override { ++m_Woke; }
  void OnScreensChanged() override { ++m_Screens; }
  void OnApplicationActivated() override { ++m_Activated; }
  void OnFileDropped(const wxString& path) override { m_Dropped.Add(path); }

  int m_Woke = 0;
  int m_Screens = 0;
  int m_Activated = 0;
  wxArrayString m_Dropped;
};

// What the process writes to its standard error while one lives: the
// toolkit's warnings go there.
class StandardError
{
 public:
  StandardError() : m_File(std::tmpfile())
  {
    std::fflush(stderr);
    m_Saved = dup(STDERR_FILENO);
    if (m_File)
      dup2(fileno(m_File), STDERR_FILENO);
  }
  ~StandardError()
  {
    Restore();
    if (m_File)
      std::fclose(m_File);
  }
  // Ends the capture.
  std::string Text()
  {
    Restore();
    std::string text;
    if (!m_File)
      return text;
    std::rewind(m_File);
    char buffer[4096];
    for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, m_File)) > 0;) text.append(buffer, read);
    return text;
  }

 private:
  void Restore()
  {
    if (m_Saved < 0)
      return;
    std::fflush(stderr);
    dup2(m_Saved, STDERR_FILENO);
    close(m_Saved);
    m_Saved = -1;
  }

  std::FILE* m_File;
  int m_Saved = -1;
};

// ---- Appearance ----

TEST_F(ManagedDesktop, WindowAppearsBorderlessWhereAskedAndOutOfTheTaskbar)
{
  RecordingWindow& window = NewWindow<RecordingWindow>(L"Borderless");
  window.Place(wxRect(200, 150, 120, 80), *wxBLUE);
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Mapped("Borderless"); }));
  Pump(200);

  const std::string info = Desktop().Run("xwininfo -id " + Desktop().WindowId("Borderless"));
  EXPECT_NE(std::string::npos, info.find("Absolute upper-left X:  200")) << info;
  EXPECT_NE(std::string::npos, info.find("Absolute upper-left Y:  150")) << info;
  EXPECT_NE(std::string::npos, info.find("Width: 120")) << info;
  EXPECT_NE(std::string::npos, info.find("Height: 80")) << info;
  EXPECT_EQ("_NET_FRAME_EXTENTS(CARDINAL) = 0, 0, 0, 0\n", Desktop().Property("Borderless", "_NET_FRAME_EXTENTS"));
  const std::string state = Desktop().Property("Borderless", "_NET_WM_STATE");
  EXPECT_NE(std::string::npos, state.find("_NET_WM_STATE_SKIP_TASKBAR")) << state;
  EXPECT_NE(std::string::npos, state.find("_NET_WM_STATE_SKIP_PAGER")) << state;
}

TEST_F(BareDesktop, ShowAndHideReportOnlyChanges)
{
  RecordingWindow& window = NewWindow<RecordingWindow>(L"Toggle");
  EXPECT_FALSE(window.m_Impl.Show(true)) << "no window exists before Create";
  window.Place(wxRect(10, 10, 20, 20), *wxGREEN);  // the first Show
  EXPECT_TRUE(window.m_Impl.IsShown());
  EXPECT_FALSE(window.m_Impl.Show(true));
  EXPECT_TRUE(window.m_Impl.Show(false));
  EXPECT_FALSE(window.m_Impl.IsShown());
  EXPECT_FALSE(window.m_Impl.Show(false));
  EXPECT_TRUE(window.m_Impl.Show(true));
}

TEST_F(BareDesktop, MovingReportsTheNewPositionToTheOwner)
{
  RecordingWindow& window = NewWindow<RecordingWindow>(L"Mover");
  window.Place(wxRect(30, 40, 50, 50), *wxRED);
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Mapped("Mover"); }));
  Pump(100);
  window.m_Events.clear();

  EXPECT_EQ(wxPoint(300, 200), window.m_Impl.Move(wxPoint(300, 200)));
  ASSERT_TRUE(PumpUntil([&] { return window.Count(wxEVT_MOVE) > 0; }));
  EXPECT_EQ(wxPoint(300, 200), window.m_Events.back().point);
  EXPECT_EQ(wxPoint(5, 7), window.m_Impl.ScreenToClient(wxPoint(305, 207)));
  EXPECT_EQ(wxPoint(305, 207), window.m_Impl.ClientToScreen(wxPoint(5, 7)));
}

TEST_F(BareDesktop, OpaqueImageReachesTheScreenAndCopyModeIsOffered)
{
  const int flags = CWindowImplOSX::GetSupportFlags();
  EXPECT_EQ(CWindowImplOSX::SUPPORT_COPY_TRANSPARENCY,
            flags & (CWindowImplOSX::SUPPORT_COPY_TRANSPARENCY | CWindowImplOSX::SUPPORT_NATIVE_TRANSPARENCY |
                     CWindowImplOSX::SUPPORT_FADING));
  EXPECT_FALSE(CWindowImplOSX::DoesDesktopSupportNativeTransparency());

  RecordingWindow& window = NewWindow<RecordingWindow>(L"Opaque");
  window.Place(wxRect(100, 100, 40, 20), wxColour(200, 30, 60));
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Mapped("Opaque"); }));
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Screen(wxRect(100, 100, 40, 20)).GetRed(5, 5) == 200; }));
  const wxImage screen = Desktop().Screen(wxRect(100, 100, 40, 20));
  ExpectColour(screen, wxPoint(0, 0), 200, 30, 60);
  ExpectColour(screen, wxPoint(39, 19), 200, 30, 60);
}

TEST_F(CompositedDesktop, PerPixelAndWholeWindowAlphaReachTheScreen)
{
  const int flags = CWindowImplOSX::GetSupportFlags();
  EXPECT_EQ(CWindowImplOSX::SUPPORT_NATIVE_TRANSPARENCY | CWindowImplOSX::SUPPORT_FADING,
            flags & (CWindowImplOSX::SUPPORT_COPY_TRANSPARENCY | CWindowImplOSX::SUPPORT_NATIVE_TRANSPARENCY |
                     CWindowImplOSX::SUPPORT_FADING));

  const wxRect rect(150, 120, 30, 10);
  // Left third opaque red, middle third half-transparent red, right third
  // fully transparent.
  RecordingWindow& window = NewWindow<RecordingWindow>(L"Alpha");
  window.m_Impl.Create(POSITION_NORMAL);
  window.m_Impl.SetSize(rect.GetSize());
  window.m_Impl.Move(rect.GetPosition());
  wxImage image(rect.GetSize());
  image.SetRGB(wxRect(rect.GetSize()), 255, 0, 0);
  image.InitAlpha();
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 30; x++) image.SetAlpha(x, y, x < 10 ? 255 : x < 20 ? 128 : 0);
  window.m_Impl.SetImage(image);
  window.m_Impl.Show(true);
  window.m_Impl.Refresh(true, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Screen(rect).GetRed(5, 5) == 255; }));
  Pump(200);

  // The compositor paints its own root background where the window is
  // transparent: grey, with no trace of the red image.
  const wxImage screen = Desktop().Screen(rect);
  const int background = screen.GetRed(25, 5);
  ExpectColour(screen, wxPoint(25, 5), background, background, background);
  ExpectColour(screen, wxPoint(5, 5), 255, 0, 0);
  ExpectColour(screen, wxPoint(15, 5), (255 * 128 + background * 127) / 255, background * 127 / 255,
               background * 127 / 255);

  // A fade only changes the whole window's alpha.
  window.m_Impl.SetTrueTransparency(true, 0);
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Screen(rect).GetRed(5, 5) == background; }));
  ExpectColour(Desktop().Screen(rect), wxPoint(5, 5), background, background, background);
}

// ---- Input ----

TEST_F(BareDesktop, ClickThroughSendsClicksToTheWindowBelow)
{
  RecordingWindow& below = NewWindow<RecordingWindow>(L"Below");
  below.Place(wxRect(400, 300, 60, 60), *wxBLUE);
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Mapped("Below"); }));
  RecordingWindow& above = NewWindow<RecordingWindow>(L"Above");
  above.Place(wxRect(400, 300, 60, 60), *wxRED);
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Mapped("Above"); }));
  Pump(100);

  struct Step
  {
    const char* name;
    bool clickThrough;
    int aboveClicks, belowClicks;
  } steps[] = {
      {"clickable", false, 1, 0},
      {"click-through", true, 0, 1},
      {"clickable again", false, 1, 0},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.name);
    above.m_Events.clear();
    below.m_Events.clear();
    above.m_Impl.SetClickThrough(step.clickThrough);
    Pump(100);
    Xdotool("mousemove 420 320 click 1");
    EXPECT_EQ(step.aboveClicks, above.Count(wxEVT_LEFT_DOWN));
    EXPECT_EQ(step.belowClicks, below.Count(wxEVT_LEFT_DOWN));
  }
}

TEST_F(BareDesktop, EveryWheelNotchIsDeliveredOnce)
{
  RecordingWindow& window = NewWindow<RecordingWindow>(L"Wheel");
  window.Place(wxRect(500, 100, 50, 50), *wxBLUE);
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Mapped("Wheel"); }));
  Xdotool("mousemove 520 120");

  // Up, down, up, down: four steps, each turning its own way.
  Xdotool("click 4 click 5 click 4 click 5");
  std::vector<int> rotations;
  for (const Received& event : window.m_Events)
    if (event.type == wxEVT_MOUSEWHEEL)
      rotations.push_back(event.rotation);
  EXPECT_EQ(std::vector<int>({120, -120, 120, -120}), rotations);
  EXPECT_EQ(wxPoint(20, 20), window.m_Events.back().point);
}

TEST_F(BareDesktop, RightButtonReleaseIsFollowedByAContextMenuEvent)
{
  RecordingWindow& window = NewWindow<RecordingWindow>(L"Menu");
  window.Place(wxRect(600, 400, 50, 50), *wxGREEN);
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Mapped("Menu"); }));
  Xdotool("mousemove 610 420");
  window.m_Events.clear();

  Xdotool("click 3");
  std::vector<Received> clicks;
  for (const Received& event : window.m_Events)
    if (event.type != wxEVT_MOVE)
      clicks.push_back(event);
  ASSERT_EQ(3u, clicks.size());
  EXPECT_EQ(wxEVT_RIGHT_DOWN, clicks[0].type);
  EXPECT_EQ(wxEVT_RIGHT_UP, clicks[1].type);
  EXPECT_EQ(wxPoint(10, 20), clicks[1].point);
  EXPECT_EQ(wxEVT_CONTEXT_MENU, clicks[2].type) << "after the release, so items can keep it away";
  EXPECT_EQ(wxPoint(610, 420), clicks[2].point) << "in screen coordinates";
}

// Fault pinned: the alarm window's snooze-time menu, asked for by a
// button's action once the click had been handled, had GTK warn "no trigger
// event for menu popup".
TEST_F(BareDesktop, AMenuAskedForAfterAClickPopsUpFromThatClick)
{
  RecordingWindow& window = NewWindow<RecordingWindow>(L"Snooze");
  window.Place(wxRect(300, 200, 80, 40), *wxBLUE);
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Mapped("Snooze"); }));
  Xdotool("mousemove 320 220 click 1");
  ASSERT_EQ(1, window.Count(wxEVT_LEFT_UP));

  // Here no event is being handled, as in the action queued after the click.
  wxFrame invoker(nullptr, wxID_ANY, L"Commands");
  wxMenu menu;
  menu.Append(1, L"Snooze 5 minutes");
  // Closed from the toolkit's loop once it is up, as a person leaving it would.
  g_timeout_add(300, +[](gpointer shown) -> gboolean {
    gtk_menu_popdown(GTK_MENU(shown));
    return G_SOURCE_REMOVE;
  }, menu.m_menu);
  StandardError error;
  EXPECT_TRUE(window.m_Impl.PopupMenu(&menu, wxPoint(330, 230), &invoker));
  const std::string said = error.Text();
  EXPECT_EQ(std::string::npos, said.find("no trigger event")) << said;
}

TEST_F(BareDesktop, KeysReachTheOwnerWithCodeCharacterAndModifiers)
{
  RecordingWindow& window = NewWindow<RecordingWindow>(L"Keys");
  window.Place(wxRect(650, 50, 50, 50), *wxBLUE);
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Mapped("Keys"); }));
  // Without a window manager the keyboard follows the pointer.
  Xdotool("mousemove 670 70");
  struct Key
  {
    wxEventType type;
    int code;
    wxChar character;
    bool shift;
  };
  std::vector<Key> keys;
  auto record = [&](wxKeyEvent& event) {
    keys.push_back({event.GetEventType(), event.GetKeyCode(), event.GetUnicodeKey(), event.ShiftDown()});
  };
  window.Bind(wxEVT_KEY_DOWN, record);
  window.Bind(wxEVT_KEY_UP, record);

  struct Row
  {
    const char* key;
    int code;
    wxChar character;
    bool shift;
  } rows[] = {
      {"a", 'A', L'a', false},
      {"shift+b", 'B', L'B', true},
      {"Return", WXK_RETURN, L'\r', false},
      {"Left", WXK_LEFT, 0, false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.key);
    keys.clear();
    Xdotool(std::string("key ") + row.key);
    // The Shift key alone reaches nobody; the letter comes down and up.
    ASSERT_EQ(2u, keys.size());
    EXPECT_EQ(wxEVT_KEY_DOWN, keys[0].type);
    EXPECT_EQ(wxEVT_KEY_UP, keys[1].type);
    EXPECT_EQ(row.code, keys[0].code);
    EXPECT_EQ(row.character, keys[0].character);
    EXPECT_EQ(row.shift, keys[0].shift);
  }
}

// ---- Levels and desktops ----

TEST_F(ManagedDesktop, StackingLevelsAndAllDesktopsReachTheWindowManager)
{
  RecordingWindow& window = NewWindow<RecordingWindow>(L"Levels");
  window.Place(wxRect(50, 300, 40, 40), *wxBLUE);
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Mapped("Levels"); }));

  struct Row
  {
    ePosition position;
    bool above, below;
  } rows[] = {
      {POSITION_ON_TOP, true, false},
      {POSITION_ON_DESKTOP, false, true},
      {POSITION_NORMAL, false, false},
      {POSITION_ON_BOTTOM, false, true},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.position);
    window.m_Impl.SetZPosition(row.position);
    auto matches = [&] {
      const std::string state = Desktop().Property("Levels", "_NET_WM_STATE");
      return (state.find("_NET_WM_STATE_ABOVE") != std::string::npos) == row.above &&
             (state.find("_NET_WM_STATE_BELOW") != std::string::npos) == row.below;
    };
    EXPECT_TRUE(PumpUntil(matches)) << Desktop().Property("Levels", "_NET_WM_STATE");
  }

  window.m_Impl.SetInAllDesktops();
  EXPECT_TRUE(PumpUntil([&] {
    return Desktop().Property("Levels", "_NET_WM_DESKTOP") == "_NET_WM_DESKTOP(CARDINAL) = 4294967295\n";
  })) << Desktop().Property("Levels", "_NET_WM_DESKTOP");
}

TEST_F(ManagedDesktop, TooltipsStayAboveAlarmsAndAlarmsAboveSkinWindows)
{
  // Three windows over the same spot; the one that gets the click is on top.
  const wxRect spot(300, 300, 50, 50);
  RecordingWindow& tooltip = NewWindow<RecordingWindow>(L"Tooltip");
  RecordingWindow& alarm = NewWindow<RecordingWindow>(L"Alarm");
  RecordingWindow& skin = NewWindow<RecordingWindow>(L"Skin");
  for (RecordingWindow* window : {&tooltip, &alarm, &skin})
  {
    window->Place(spot, *wxBLUE);
    window->m_Impl.SetZPosition(POSITION_ON_TOP);
    ASSERT_TRUE(PumpUntil([&] { return Desktop().Mapped(window->m_Name.ToStdString()); }));
  }
  Pump(300);

  auto clicked = [&]() -> RecordingWindow* {
    for (RecordingWindow* window : {&tooltip, &alarm, &skin}) window->m_Events.clear();
    Xdotool("mousemove 320 320 click 1");
    for (RecordingWindow* window : {&tooltip, &alarm, &skin})
      if (window->Count(wxEVT_LEFT_DOWN))
        return window;
    return nullptr;
  };
  EXPECT_EQ(&tooltip, clicked());

  skin.m_Impl.KeepAbove(nullptr);
  Pump(300);
  EXPECT_EQ(&tooltip, clicked()) << "a raised skin window stays below the tooltip";

  tooltip.m_Impl.Show(false);
  Pump(300);
  EXPECT_EQ(&alarm, clicked()) << "without the tooltip the alarm is on top";
}

// A box open and modal, and an alarm window first shown over it while the
// box runs, as a reminder falls due while the user answers the box.
template <bool WindowManager>
class AlarmOverBox : public DesktopTest<WindowManager, false>
{
 protected:
  struct Seen
  {
    bool alarmOnTop = true;  // the spot both cover shows the alarm
    std::string active;        // the active window, where a window manager keeps one
    std::string box;
  };

  Seen ShowAlarmOverBox()
  {
    PrivateDesktop& desktop = this->Desktop();
    wxDialog box(nullptr, wxID_ANY, L"Box", wxPoint(250, 250), wxSize(200, 150));
    // On the desktop under test, where the desktop windows are.
    gtk_window_set_screen(GTK_WINDOW(box.GetHandle()), gdk_display_get_default_screen(desktop_gtk::DesktopDisplay()));
    // Made hidden before the box opens, as the skin makes it.
    RecordingWindow& alarm = this->template NewWindow<RecordingWindow>(L"Alarm");
    alarm.m_Impl.Create(POSITION_NORMAL);
    Seen seen;
    box.CallAfter([&] {
      if (PumpUntil([&] { return desktop.Mapped("Box"); }))
      {
        Pump(300);
        // The middle of the box, wherever a window manager put it.
        const std::string info = desktop.Run("xwininfo -id " + desktop.WindowId("Box"));
        auto number = [&info](const char* label) {
          const size_t at = info.find(label);
          return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + std::strlen(label));
        };
        const wxPoint middle(number("Absolute upper-left X:") + number("Width:") / 2,
                             number("Absolute upper-left Y:") + number("Height:") / 2);
        // As the alarm window shows itself: its level is set before it maps.
        alarm.m_Impl.SetZPosition(POSITION_ON_TOP);
        alarm.Place(wxRect(middle - wxPoint(25, 25), wxSize(50, 50)), *wxBLUE);
        if (PumpUntil([&] { return desktop.Mapped("Alarm"); }))
        {
          Pump(300);
          // The alarm is plain blue; the box is drawn by the toolkit.
          const wxImage spot = desktop.Screen(wxRect(middle, wxSize(1, 1)));
          seen.alarmOnTop = spot.IsOk() && spot.GetRed(0, 0) < 40 && spot.GetGreen(0, 0) < 40 && spot.GetBlue(0, 0) > 215;
          const std::string active = desktop.Run("xdotool getactivewindow 2>/dev/null");
          seen.active = active.substr(0, active.find('\n'));
        }
      }
      box.EndModal(wxID_OK);
    });
    box.ShowModal();
    seen.box = desktop.WindowId("Box");
    return seen;
  }
};
using AlarmOverBoxManaged = AlarmOverBox<true>;
using AlarmOverBoxBare = AlarmOverBox<false>;

// Fault pinned: an alarm that first showed while a box was open mapped over
// the box and hid it.
TEST_F(AlarmOverBoxBare, AnAlarmFirstShownWhileABoxIsOpenStaysBelowTheBox)
{
  EXPECT_FALSE(ShowAlarmOverBox().alarmOnTop) << "the box stays on top";
}

TEST_F(AlarmOverBoxManaged, AnAlarmFirstShownWhileABoxIsOpenStaysBelowItAndTakesNoFocus)
{
  const Seen seen = ShowAlarmOverBox();
  EXPECT_FALSE(seen.alarmOnTop) << "the box stays on top";
  EXPECT_EQ(seen.box, seen.active) << "the box keeps the focus";
}

// ---- Process-wide answers ----

TEST(WindowImpl, MachineIdIsTheCredentialStoresKey)
{
  const wxMemoryBuffer id = CWindowImplOSX::GetMachineID();
  const wxMemoryBuffer& stored = Plumetra_GetMachineID();
  ASSERT_EQ(8u, id.GetDataLen());
  ASSERT_EQ(stored.GetDataLen(), id.GetDataLen());
  EXPECT_EQ(0, memcmp(stored.GetData(), id.GetData(), 8));
  // Changing the copy must not change what the credential store reads.
  static_cast<char*>(CWindowImplOSX::GetMachineID().GetData())[0] ^= 1;
  EXPECT_EQ(0, memcmp(stored.GetData(), CWindowImplOSX::GetMachineID().GetData(), 8));
}

TEST(WindowImpl, SleepAndWakeNoticesAreFollowed)
{
  if (!HaveProgram("dbus-daemon") || !HaveProgram("gdbus"))
    GTEST_SKIP() << "dbus-daemon or gdbus is not installed";
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  Child bus;
  const bool started = bus.Start({"dbus-daemon", "--session", "--nofork", "--print-address=" + std::to_string(fds[1])}, "");
  close(fds[1]);
  const std::string address = started ? ReadLine(fds[0], 10000) : std::string();
  close(fds[0]);
  ASSERT_FALSE(address.empty()) << "dbus-daemon did not start";
  CLog::c_Mask |= CLog::LOG_DEBUG;
  ASSERT_TRUE(platform::WatchSleepOnBus(wxString::FromUTF8(address)));
  RecordingNotices notices;
  CDesktopNotices::CRegistration registration(&notices);

  struct Row
  {
    const char* argument;
    const wchar_t* logged;
    bool woken;  // the resume has run by now
  } rows[] = {{"true", L"goes to sleep", false}, {"false", L"woke up", true}};
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.argument);
    // As a session bus, so that the sender registers with the bus and the
    // bus passes its signal on.
    const std::string command = "DBUS_SESSION_BUS_ADDRESS='" + address +
                                "' gdbus emit --session --object-path /org/freedesktop/login1 --signal "
                                "org.freedesktop.login1.Manager.PrepareForSleep " +
                                row.argument + " >/dev/null 2>&1";
    ASSERT_EQ(0, std::system(command.c_str()));
    EXPECT_TRUE(PumpUntil([&] { return testing_seams::LogContains(row.logged); }));
    EXPECT_EQ(row.woken, testing_seams::LogContains(L"woke up"));
    EXPECT_EQ(row.woken ? 1 : 0, notices.m_Woke);
  }
  platform::WatchSleepOnBus(wxString());
}

TEST(DesktopNotices, ReachOnlyTheReceiversRegisteredWhenTheyArrive)
{
  RecordingNotices kept;
  CDesktopNotices::CRegistration keptRegistration(&kept);
  RecordingNotices gone;
  {
    CDesktopNotices::CRegistration goneRegistration(&gone);
    CDesktopNotices::FileDropped(L"/tmp/a.zip");
  }
  CDesktopNotices::FileDropped(L"/tmp/b.zip");
  CDesktopNotices::ScreensChanged();
  CDesktopNotices::ApplicationActivated();
  EXPECT_EQ(wxArrayString(1, L"/tmp/a.zip"), gone.m_Dropped);
  EXPECT_EQ(0, gone.m_Screens) << "a receiver whose registration ended hears nothing more";
  ASSERT_EQ(2u, kept.m_Dropped.size());
  EXPECT_EQ(L"/tmp/b.zip", kept.m_Dropped[1]);
  EXPECT_EQ(1, kept.m_Screens);
  EXPECT_EQ(1, kept.m_Activated);

  // A receiver that ends another's registration while being told: the other
  // is not told any more.
  struct Ending : RecordingNotices
  {
    std::unique_ptr<CDesktopNotices::CRegistration> other;
    void OnComputerWoke() override
    {
      RecordingNotices::OnComputerWoke();
      other.reset();
    }
  } ending;
  RecordingNotices ended;
  CDesktopNotices::CRegistration endingRegistration(&ending);
  ending.other = std::make_unique<CDesktopNotices::CRegistration>(&ended);
  CDesktopNotices::ComputerWoke();
  EXPECT_EQ(1, ending.m_Woke);
  EXPECT_EQ(0, ended.m_Woke);
}
}  // namespace
