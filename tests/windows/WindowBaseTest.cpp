// The window base on private X servers: fades that follow the wall clock and
// reach the screen, hover fades, click-through while the pointer is over a
// window, the three transparency modes, and the button hold timer.
#include <lua5.2/lua.hpp>

#include <chrono>

#include <gtest/gtest.h>

#include "AppConfig.h"
#include "PrivateDesktop.h"
#include "common/AppSession.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "platform/WindowBackend.h"
#include "shell/Plumetra.h"
#include "util/Log.h"
#include "util/Util.h"
#include "windows/WindowBase.h"

namespace
{
using namespace desktop_test;

// Counts redraws, since showing must redraw whatever path it takes.
class CountingWindow : public RecordingWindow
{
 public:
  using RecordingWindow::RecordingWindow;
  // Only counts and does not call the base, so no redraw asked for during a test paints over the
  // image that Prepare() handed over.
  void RedrawWindow(bool, bool) override { m_Redraws++; }
  void RedrawContents(bool) override { m_ContentRedraws++; }
  int m_Redraws = 0;
  int m_ContentRedraws = 0;
};

using window_test::Config;

// Created at `rect` with an image of one colour and alpha, handed over in the
// mode the settings choose; not yet shown.
void Prepare(CWindowBase& window, const wxRect& rect, const wxColour& colour, int alpha)
{
  window.Create();
  // The size and position are set before the image goes in: the image has exactly the window's
  // size, and copy mode reads the desktop at the window's position while SetTransparency() runs.
  window.m_ImageSize = rect.GetSize();
  window.SetSize(rect.GetSize());
  window.Move(rect.GetPosition(), false);
  wxImage image(rect.GetSize());
  image.SetRGB(wxRect(rect.GetSize()), colour.Red(), colour.Green(), colour.Blue());
  image.InitAlpha();
  // A wxImage keeps alpha in a plane of its own, one byte per pixel, so width times height bytes
  // fill it. InitAlpha() has to come first, as GetAlpha() is null without that plane.
  memset(image.GetAlpha(), alpha, static_cast<size_t>(rect.width) * rect.height);
  window.SetTransparency(image);
}

// The expected value of one colour channel after `top` is laid over `below`, rounded down. With
// alpha 200, 255 over 51 gives (51000 + 2805) / 255 = 211, and 0 over 51 gives 11.
int Blend(int top, int alpha, int below)
{
  return (top * alpha + below * (255 - alpha)) / 255;
}

// ---- Showing and hiding ----

TEST_F(CompositedDesktop, FadesFollowTheClockReachTheScreenAndCanBeReversed)
{
  Config().m_FadeDuration.Set(L"", L"", 300);
  Config().m_TransparencyNormal.Set(L"", L"", 200);
  CLog::c_Mask |= CLog::LOG_DEBUG;
  const wxRect rect(100, 100, 30, 10);
  CountingWindow& window = NewWindow<CountingWindow>(L"Fading");
  Prepare(window, rect, *wxRED, 255);

  // Taken before the fade starts, so the measured time can only be too long. The check below
  // allows 10 ms less than the 300 set and has no upper limit, so a slow machine does not fail it.
  const auto start = std::chrono::steady_clock::now();
  window.ShowWindow(false);
  EXPECT_EQ(CWindowBase::STATE_SHOWN, window.m_State);
  // The fade timer needs the event loop, which has not run since ShowWindow(), so the alpha is
  // still exactly at its start.
  EXPECT_EQ(0, window.m_Alpha);
  EXPECT_EQ(1, window.m_Redraws);
  ASSERT_TRUE(PumpUntil([&] { return !window.m_FadeTimer.IsRunning(); }));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(290));
  EXPECT_EQ(200, window.m_Alpha);
  // The timer stops when the last alpha is set, and the compositor still needs time to draw it.
  // The picture is compared at the end of the test, because the background is known only once the
  // window is gone.
  Pump(200);
  const wxImage faded = Desktop().Screen(rect);

  // Halfway through a fade-out the window is still there; showing it again
  // starts over from transparent.
  window.HideWindow(false);
  EXPECT_TRUE(testing_seams::LogContains(L"Window Fading will be hidden after the fade"));
  // 120 ms into a 300 ms fade leaves a wide margin on both sides. How far the alpha has come
  // depends on the timing, so only the open range between 0 and 200 is checked.
  Pump(120);
  EXPECT_EQ(CWindowBase::STATE_SHOWN, window.m_State);
  EXPECT_TRUE(window.m_Impl.IsShown());
  EXPECT_GT(window.m_Alpha, 0);
  EXPECT_LT(window.m_Alpha, 200);
  window.ShowWindow(false);
  EXPECT_EQ(0, window.m_Alpha);
  ASSERT_TRUE(PumpUntil([&] { return !window.m_FadeTimer.IsRunning(); }));
  EXPECT_EQ(200, window.m_Alpha);

  window.HideWindow(false);
  ASSERT_TRUE(PumpUntil([&] { return !window.m_FadeTimer.IsRunning(); }));
  EXPECT_EQ(CWindowBase::STATE_HIDDEN, window.m_State);
  EXPECT_EQ(0, window.m_Alpha);
  EXPECT_FALSE(window.m_Impl.IsShown());

  // The compositor paints its own background where the window was.
  Pump(200);
  const wxImage background = Desktop().Screen(rect);
  ASSERT_TRUE(background.IsOk());
  // The image is opaque red, so the mix comes from the window's alpha of 200 alone. Each channel
  // is blended with the real background pixel, so the test does not depend on the colour the
  // compositor paints.
  ExpectColour(faded, wxPoint(5, 5), Blend(255, 200, background.GetRed(5, 5)),
               Blend(0, 200, background.GetGreen(5, 5)), Blend(0, 200, background.GetBlue(5, 5)));
}

TEST_F(BareDesktop, WithoutCompositorShowingAndHidingAreImmediate)
{
  CLog::c_Mask |= CLog::LOG_DEBUG;
  // A fade time and a translucent alpha are asked for on purpose: the 0 and 255 found in the
  // window below can then only come from the missing compositor.
  Config().m_FadeDuration.Set(L"", L"", 500);
  Config().m_TransparencyNormal.Set(L"", L"", 100);
  CountingWindow& window = NewWindow<CountingWindow>(L"Plain");
  EXPECT_EQ(0, window.m_FadeDuration) << "fading needs a compositor";
  EXPECT_EQ(255, window.m_AlphaNormal);
  Prepare(window, wxRect(10, 20, 30, 40), *wxBLUE, 255);

  window.ShowWindow(true);
  EXPECT_EQ(255, window.m_Alpha);
  EXPECT_TRUE(window.m_Impl.IsShown());
  EXPECT_TRUE(testing_seams::LogContains(L"Window Plain shown (10, 20, 30, 40)"));

  struct Row
  {
    const char* name;
    int state;
    bool immediately;
    const wchar_t* logged;  // null: nothing about hiding is logged
  } rows[] = {
      {"immediately", CWindowBase::STATE_SHOWN, true, nullptr},
      {"smart-hidden", CWindowBase::STATE_SMART_HIDDEN, false, L"Window Plain hidden (was already though...)"},
      {"shown", CWindowBase::STATE_SHOWN, false, L"Window Plain hidden"},
      {"already hidden", CWindowBase::STATE_HIDDEN, false, nullptr},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Shows the native window directly, past ShowWindow(), so that m_State can be set to a value
    // that need not match what is on screen. The last row skips this and relies on the row before
    // having left the window hidden.
    if (row.state != CWindowBase::STATE_HIDDEN)
      window.m_Impl.Show(true);
    window.m_State = row.state;
    // Drops the lines of the rows before; otherwise their "hidden" messages would fail the rows
    // that expect none. The debug mask is set again after it, as these messages are needed in each
    // row.
    testing_seams::Reset();
    CLog::c_Mask |= CLog::LOG_DEBUG;
    window.HideWindow(row.immediately);
    EXPECT_EQ(CWindowBase::STATE_HIDDEN, window.m_State);
    EXPECT_FALSE(window.m_Impl.IsShown());
    EXPECT_FALSE(window.m_FadeTimer.IsRunning());
    if (row.logged)
      EXPECT_TRUE(testing_seams::LogContains(row.logged));
    else
      EXPECT_FALSE(testing_seams::LogContains(L"hidden"));
  }
}

// ---- Hover fades ----

TEST_F(CompositedDesktop, HoverFadesStartAfterTheDelayAndNeverHide)
{
  struct Row
  {
    const char* name;
    int normal, mouseOver, delay;
    bool shift;        // held while entering
    int stateAtDelay;  // the window's state when the delay runs out
    int alphaAfter;
  } rows[] = {
      {"toward mouse-over", 255, 100, 20, false, CWindowBase::STATE_SHOWN, 100},
      {"no delay still waits a moment", 255, 100, 0, false, CWindowBase::STATE_SHOWN, 100},
      {"mouse-over 0 stops at 1", 255, 0, -5, false, CWindowBase::STATE_SHOWN, 1},
      {"equal alphas never fade", 150, 150, 0, false, CWindowBase::STATE_SHOWN, 150},
      {"a held modifier keeps the alpha", 255, 100, 0, true, CWindowBase::STATE_SHOWN, 255},
      {"a window that is not shown keeps it", 255, 100, 20, false, CWindowBase::STATE_SMART_HIDDEN, 255},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    Config().m_FadeDuration.Set(L"", L"", 50);
    Config().m_TransparencyNormal.Set(L"", L"", row.normal);
    Config().m_TransparencyMouseOver.Set(L"", L"", row.mouseOver);
    Config().m_FadeDelay.Set(L"", L"", row.delay);
    // A local window, so each row has one constructed after its own settings are in place and
    // destroyed before the next row changes them.
    CountingWindow window(L"Hover");
    Prepare(window, wxRect(500, 400, 20, 20), *wxGREEN, 255);
    window.ShowWindow(false);
    // Showing fades in as well. The hover must start from the settled normal alpha, not in the
    // middle of that first fade.
    ASSERT_TRUE(PumpUntil([&] { return !window.m_FadeTimer.IsRunning(); }));

    // The event is made by hand and handled before ProcessEvent() returns, so the start timer can
    // be checked on the next line without moving the pointer or running the event loop.
    wxMouseEvent enter(wxEVT_ENTER_WINDOW);
    enter.SetShiftDown(row.shift);
    window.ProcessEvent(enter);
    // The delay plays no part in whether the timer starts: with 0 and -5 it must run too. With 150
    // and 150 there is nothing to fade to, and with Shift held it must stay off.
    EXPECT_EQ(row.normal != row.mouseOver && !row.shift, window.m_FadeStartTimer.IsRunning());
    // Changed only after the timer was started, so the last row tests that the state is looked at
    // when the delay runs out, not just on entering.
    window.m_State = row.stateAtDelay;
    // Long enough for the longest delay of 20 ms and the fade of 50 ms together, with room to
    // spare.
    Pump(200);
    EXPECT_EQ(row.alphaAfter, window.m_Alpha);
    EXPECT_EQ(row.stateAtDelay, window.m_State) << "a hover fade never hides the window";

    // Leaving fades back to the normal alpha.
    if (row.stateAtDelay == CWindowBase::STATE_SHOWN)
    {
      // This also runs for the rows whose alpha never moved; there it checks that leaving changes
      // nothing. After a mouse-over alpha of 0 the way back is from 1 to 255.
      wxMouseEvent leave(wxEVT_LEAVE_WINDOW);
      window.ProcessEvent(leave);
      Pump(200);
      EXPECT_EQ(row.normal, window.m_Alpha);
    }
  }
}

// ---- Click-through ----

TEST_F(CompositedDesktop, ClickThroughWhileOverUntilAModifierIsHeld)
{
  // Names the upper window only; the one below has to stay clickable to catch what falls through.
  Config().m_ClickThrough.Set(L"", L"Through", true);
  Config().m_FadeDuration.Set(L"", L"", 0);
  const wxRect spot(300, 200, 60, 60);
  RecordingWindow& below = NewWindow<RecordingWindow>(L"Under");
  below.Place(spot, *wxBLUE);
  // The lower window is on screen before the upper one is created, which puts the upper one on top
  // of it. Both cover the same rectangle, so each click can reach either of them.
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Mapped("Under"); }));
  RecordingWindow& window = NewWindow<RecordingWindow>(L"Through");
  Prepare(window, spot, *wxRED, 255);
  window.ShowWindow(false);
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Mapped("Through"); }));
  Pump(100);

  // The real enter event of the pointer turns click-through on.
  Xdotool("mousemove 320 220");
  // The running timer is the sign that the enter event was handled. A click sent earlier could
  // still land on the upper window.
  ASSERT_TRUE(PumpUntil([&] { return window.m_ClickThroughTimer.IsRunning(); }));
  Xdotool("click 1");
  EXPECT_EQ(1, below.Count(wxEVT_LEFT_DOWN));
  EXPECT_EQ(0, window.Count(wxEVT_LEFT_DOWN));

  // Holding Shift makes it clickable within the watch's period.
  Xdotool("keydown shift");
  Pump(250);

  Xdotool("click 1");
  Xdotool("keyup shift");
  // The counts add up over the test: the lower window still has only its first click, and the
  // second one went to the upper window.
  EXPECT_EQ(1, below.Count(wxEVT_LEFT_DOWN));
  EXPECT_EQ(1, window.Count(wxEVT_LEFT_DOWN));

  // Leaving ends the watch and makes the window clickable again: entering
  // with Shift held (which does not turn click-through on) clicks it.
  Xdotool("mousemove 600 500");
  ASSERT_TRUE(PumpUntil([&] { return !window.m_ClickThroughTimer.IsRunning(); }));
  window.m_Events.clear();
  below.m_Events.clear();
  // The order matters: Shift is down before the pointer enters, so the enter event already carries
  // the modifier. Were the pointer moved first, click-through would come on and the click could go
  // to the window below.
  for (const char* step : {"keydown shift", "mousemove 320 220", "click 1", "keyup shift"}) Xdotool(step);
  EXPECT_EQ(1, window.Count(wxEVT_LEFT_DOWN));
  EXPECT_EQ(0, below.Count(wxEVT_LEFT_DOWN));
}

// A start offers to reset the settings only while both are held.
TEST_F(BareDesktop, HeldModifierKeysTellShiftFromControl)
{
  const struct
  {
    const char* keys;  // as xdotool names them
    bool shift;
    bool control;
  } rows[] = {
      {"", false, false},         {"shift", true, false}, {"ctrl", false, true},
      {"shift+ctrl", true, true}, {"alt", false, false},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.keys);
    const std::string keys = row.keys;
    if (!keys.empty())
      Xdotool("keydown " + keys);
    // Read while the keys are down. They are released before the checks, so the next row starts
    // with none held.
    const platform::HeldKeys held = platform::HeldModifierKeys();
    if (!keys.empty())
      Xdotool("keyup " + keys);
    EXPECT_EQ(row.shift, held.shift);
    EXPECT_EQ(row.control, held.control);
  }
}

// ---- Transparency modes ----

TEST_F(BareDesktop, CopyModeBlendsTheImageOverACopyOfTheDesktop)
{
  CLog::c_Mask |= CLog::LOG_DEBUG;
  Config().m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_COPY);
  const wxRect rect(200, 300, 20, 10);
  // Taken before the window exists, as afterwards the window covers these pixels.
  const wxImage before = Desktop().Screen(rect);
  ASSERT_TRUE(before.IsOk());
  RecordingWindow& window = NewWindow<RecordingWindow>(L"Copy");
  Prepare(window, rect, *wxRED, 128);
  // The copy is made inside SetTransparency(), while the window is not yet shown; once shown, it
  // would be copied along with the desktop.
  EXPECT_TRUE(testing_seams::LogContains(L"CWindowBase::SetTransparency() Background copied (200, 300, 20, 10)"));
  window.ShowWindow(false);
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Mapped("Copy"); }));
  Pump(200);
  // Without a compositor the blend must already be in the window's own pixels. Over a desktop
  // value of 100, alpha 128 gives 177 for red and 49 for green and blue.
  ExpectColour(Desktop().Screen(rect), wxPoint(3, 3), Blend(255, 128, before.GetRed(3, 3)),
               Blend(0, 128, before.GetGreen(3, 3)), Blend(0, 128, before.GetBlue(3, 3)));
}

// Windows cut to their image by a region, as without a compositor.
class RegionDesktop : public BareDesktop
{
 protected:
  // Shown at the rectangle, red; the desktop under it is kept in m_Before.
  RecordingWindow& ShowRegionWindow(const wxString& name, const wxRect& rect)
  {
    Config().m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_REGION);
    m_Before = Desktop().Screen(rect);
    RecordingWindow& window = NewWindow<RecordingWindow>(name);
    Prepare(window, rect, *wxRED, 255);
    window.ShowWindow(false);
    // A fatal ASSERT needs a function that returns void, so this one only records a failure and
    // the window is returned either way.
    EXPECT_TRUE(PumpUntil([&] { return Desktop().Mapped(name.utf8_string()); }));
    return window;
  }
  wxImage m_Before;
};

TEST_F(RegionDesktop, RegionModeCutsTheWindowToTheImageAndScales)
{
  const wxRect rect(400, 100, 40, 20);
  RecordingWindow& window = ShowRegionWindow(L"Region", rect);
  const wxImage& before = m_Before;

  // Left half opaque, right half transparent: the right half must show the
  // desktop, not black.
  wxImage image(40, 20);
  image.SetRGB(wxRect(0, 0, 40, 20), 255, 0, 0);
  image.InitAlpha();
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 40; x++) image.SetAlpha(x, y, x < 20 ? 255 : 0);
  window.SetTransparency(image);
  EXPECT_EQ(wxSize(40, 20), image.GetSize()) << "at scale 100 the caller keeps its image";
  ASSERT_TRUE(PumpUntil([&] { return Desktop().Screen(rect).GetRed(5, 5) == 255; }));
  Pump(100);
  const wxImage screen = Desktop().Screen(rect);
  // Column 5 lies in the opaque half, columns 0 to 19, and column 35 in the transparent one,
  // columns 20 to 39.
  ExpectColour(screen, wxPoint(5, 5), 255, 0, 0);
  ExpectColour(screen, wxPoint(35, 5), before.GetRed(35, 5), before.GetGreen(35, 5), before.GetBlue(35, 5));

  // Scaled windows get an image of their screen size.
  Config().m_WindowScale.Set(L"", L"", 200);
  // At scale 200 the 40 by 20 image belongs to a window of 80 by 40 on screen. SetTransparency()
  // resizes the caller's image in place, which is why `small` itself is measured afterwards.
  window.m_Size = wxSize(80, 40);
  wxImage small(40, 20);
  small.InitAlpha();
  window.SetTransparency(small);
  EXPECT_EQ(wxSize(80, 40), small.GetSize());
}

// A clock redraws every second with the same outline: the shape is kept
// then, and must still follow an outline that changes.
TEST_F(RegionDesktop, RegionModeShapeFollowsTheOutlineNotTheColours)
{
  const wxRect rect(400, 300, 40, 20);
  RecordingWindow& window = ShowRegionWindow(L"Outline", rect);
  const wxImage& before = m_Before;

  // The opaque half in the colour.
  const auto half = [](bool left, const wxColour& colour) {
    wxImage image(40, 20);
    image.SetRGB(wxRect(0, 0, 40, 20), colour.Red(), colour.Green(), colour.Blue());
    image.InitAlpha();
    // With `left` true the columns 0 to 19 are opaque, with false the columns 20 to 39, so the two
    // outlines share no pixel.
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 40; x++) image.SetAlpha(x, y, (x < 20) == left ? 255 : 0);
    return image;
  };
  // The order of the steps is the test: the second keeps the outline and changes the colour, so a
  // kept shape must not keep old pixels, and the third needs a new shape after one was kept.
  const struct
  {
    const char* what;
    bool left;
    wxColour colour;
  } steps[] = {
      {"the left half", true, *wxRED},
      {"the same outline in another colour", true, *wxBLUE},
      {"the other half", false, *wxGREEN},
  };
  for (const auto& step : steps)
  {
    SCOPED_TRACE(step.what);
    wxImage image = half(step.left, step.colour);
    window.SetTransparency(image);
    const wxPoint shown = step.left ? wxPoint(5, 5) : wxPoint(35, 5);
    const wxPoint through = step.left ? wxPoint(35, 5) : wxPoint(5, 5);
    EXPECT_TRUE(PumpUntil([&] { return Desktop().Screen(rect).GetBlue(shown.x, shown.y) == step.colour.Blue(); }));
    Pump(100);
    const wxImage screen = Desktop().Screen(rect);
    ExpectColour(screen, shown, step.colour.Red(), step.colour.Green(), step.colour.Blue());
    ExpectColour(screen, through, before.GetRed(through.x, through.y), before.GetGreen(through.x, through.y),
                 before.GetBlue(through.x, through.y));
  }
}

// A delayed redraw has two stages. The first hides the window at once, the second comes through
// the event loop, redraws the contents and shows the window again only if its state and the
// visibility setting allow it.
TEST_F(BareDesktop, DelayedRedrawHidesFirstThenRedrawsAndShowsWhenItShould)
{
  struct Row
  {
    const char* name;
    int state;
    bool visibleSetting;
    bool shownAfter;
  } rows[] = {
      {"shown", CWindowBase::STATE_SHOWN, true, true},
      {"smart-hidden stays hidden", CWindowBase::STATE_SMART_HIDDEN, true, false},
      {"switched off stays hidden", CWindowBase::STATE_SHOWN, false, false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    CLog::c_Mask |= CLog::LOG_DEBUG;
    Config().m_CopyTransparencySleepTime.m_Value = 10;
    Config().m_WindowVisible.Set(L"", L"", row.visibleSetting);
    CountingWindow window(L"Delayed");
    Prepare(window, wxRect(50, 60, 20, 20), *wxBLUE, 255);
    window.ShowWindow(false);
    // Overwritten after showing, so the window is really on screen in each row and the first stage
    // has something to hide, whatever the state says.
    window.m_State = row.state;

    // The number in the event picks the stage: 1 is sent here, and the window itself brings about
    // stage 2, seen in the log below.
    wxCommandEvent first(wxEVT_DELAYED_REDRAW, 0);
    first.SetInt(1);
    window.ProcessEvent(first);
    EXPECT_FALSE(window.m_Impl.IsShown()) << "hidden while the desktop is copied";
    EXPECT_TRUE(testing_seams::LogContains(L"Window Delayed hidden for delayed redraw."));
    EXPECT_EQ(0, window.m_ContentRedraws) << "the second stage waits for the event loop";

    ASSERT_TRUE(PumpUntil([&] { return window.m_ContentRedraws > 0; }));
    // Some extra time after the first redraw, so that a second one would be noticed by the exact
    // count.
    Pump(50);
    EXPECT_EQ(1, window.m_ContentRedraws);
    EXPECT_TRUE(testing_seams::LogContains(L"OnDelayedRedraw(2) : Delayed"));
    EXPECT_EQ(row.shownAfter, window.m_Impl.IsShown());
    EXPECT_EQ(wxPoint(50, 60), window.GetPosition());
    testing_seams::Reset();
  }
}

// ---- Button hold ----

TEST(WindowBase, HoldActionRunsOnceAfterHalfASecondUnlessStopped)
{
  // A function that does not exist: running it leaves one error line.
  CPlumetra& app = wxGetApp();
  // The application object is shared with other tests, so its session is set aside and put back at
  // the end.
  auto saved = std::move(app.m_Session);
  test_app::InstallSession(app);
  // The timer is given a pointer to this action. It is declared before the window and so outlives
  // it.
  Action action;
  action.name = L"HoldActionForTest";
  auto runs = [] {
    int count = 0;
    // Counts the lines instead of asking whether there is one, since a hold that fired twice has
    // to be told from one that fired once.
    for (const wxString& line : testing_seams::LogLines())
      count += line.Contains(L"Running function \"HoldActionForTest\" failed");
    return count;
  };

  CountingWindow window(L"Hold");
  window.StartMouseHoldTimer(&action);
  Pump(200);
  window.StopMouseHoldTimer();
  // Together with the 200 ms before the stop this goes well past 500 ms, so a timer that was not
  // really stopped would have fired by now.
  Pump(600);
  EXPECT_EQ(0, runs()) << "stopped before 500 ms";

  window.StartMouseHoldTimer(&action);
  PumpUntil([&] { return runs() > 0; }, 2000);
  // Longer than one more hold period, so a timer that repeats would leave a second line.
  Pump(700);
  EXPECT_EQ(1, runs());
  app.m_Session = std::move(saved);
}
}  // namespace
