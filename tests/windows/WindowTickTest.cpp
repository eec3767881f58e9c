// The paint timer of a skin window: set for the next moment one of its
// layers falls due or one of its items' timed changes comes, so that a
// window with nothing due sleeps; and what a tick redraws reaching the
// screen: the clock's own rectangle each second, the rest as it was.
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ItemTestSupport.h"
#include "PrivateDesktop.h"
#include "SkinItemsSupport.h"
#include "common/AppSession.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "shell/Plumetra.h"
#include "windows/skinset/SkinData.h"
#include "util/Clock.h"
#include "windows/ItemTime.h"
#include "windows/TickTiming.h"
#include "windows/WindowContainer.h"

namespace
{
using item_test::CFillItem;
using skin_items_test::CBlockFont;
using skin_items_test::CItemsSkin;

// A window that counts its layouts and keeps the last composite.
class CTickWindow : public CWindowContainer
{
 public:
  CTickWindow(const wxString& name, CSkin* skin) : CWindowContainer(name, skin, testing_seams::Views()) {}

  bool Initialize(bool reload) override
  {
    ++m_Layouts;
    return CWindowContainer::Initialize(reload);
  }
  void ShowComposite(wxImage& composite) override
  {
    m_Composite = composite.Copy();
    CWindowContainer::ShowComposite(composite);
  }

  int m_Layouts = 0;
  wxImage m_Composite;
};

// An item with a timed change, as a list watches the end of its earliest
// event: once the change has passed, its tick asks for a redraw of all
// windows, and it waits for nothing more (as the rebuilt list would).
class CChangingItem : public CFillItem
{
 public:
  using CFillItem::CFillItem;
  eEventResult OnTimer() override
  {
    ++m_Ticks;
    if (!m_NextChange.IsValid() || !(m_NextChange < CClock::Now()))
      return EVENT_NOT_HANDLED;
    m_NextChange = wxDateTime();
    return EVENT_REDRAW_ALL;
  }
  int m_Ticks = 0;
};

// Fills the text's rectangle with a colour of the number the text starts
// with, so that each second of a clock has pixels of its own.
class CNumberFont : public CBlockFont
{
 public:
  using CBlockFont::CBlockFont;
  static wxColour Of(long number) { return wxColour(static_cast<unsigned char>(number * 4), 40, 200); }
  wxRect DrawText(CSkin*, wxString text, wxImage& target, const wxRect& rect, AppearanceItem*, eLinkState,
                  bool) override
  {
    long number = 0;
    text.ToLong(&number);
    const wxColour colour = Of(number);
    const wxRect inside = wxRect(rect).Intersect(wxRect(target.GetSize()));
    for (int y = inside.y; y <= inside.GetBottom(); ++y)
    {
      for (int x = inside.x; x <= inside.GetRight(); ++x)
      {
        target.SetRGB(x, y, colour.Red(), colour.Green(), colour.Blue());
        target.SetAlpha(x, y, 255);
      }
    }
    return inside;
  }
};

const wxDateTime c_Start = wxDateTime(17, wxDateTime::Feb, 2026, 10, 30, 0, 250);

// Milliseconds of the clock at 10:30 plus the offset.
wxLongLong_t At(long offset)
{
  return (wxDateTime(17, wxDateTime::Feb, 2026, 10, 30, 0) + wxTimeSpan::Milliseconds(offset)).GetValue().GetValue();
}

TEST(TickTiming, RhythmsThatDivideAMinuteKeepToTheClocksSecondsAndMinutes)
{
  const struct
  {
    const char* name;
    long now;  // ms from 10:30
    int interval;
    long first;  // ms from 10:30
  } cases[] = {
      {"seconds: the next whole one", 250, 1000, 1000},
      {"on a whole second: the one after", 0, 1000, 1000},
      {"quarter seconds", 250, 250, 500},
      {"five seconds: the next multiple of five", 7250, 5000, 10000},
      {"minutes: the next whole one", 250, 60000, 60000},
      {"seven seconds count from now", 250, 7000, 7250},
      {"hours count from now", 250, 3600000, 3600250},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(At(c.first), CTickTiming::FirstDueAfter(At(c.now), c.interval));
  }
}

TEST(TickTiming, ALateTickStepsPastNowInWholeSteps)
{
  const struct
  {
    const char* name;
    long due, now;  // ms from 10:30
    int interval;
    long next;  // ms from 10:30
  } cases[] = {
      {"not due yet: unchanged", 1000, 250, 1000, 1000},
      {"due now: one step", 1000, 1000, 1000, 2000},
      {"ten seconds late: the next second after now", 1000, 10500, 1000, 11000},
      {"a minute's layer late by two and a half", 60000, 210000, 60000, 240000},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(At(c.next), CTickTiming::NextDueAfter(At(c.due), c.interval, At(c.now)));
  }
  CClock::Set(c_Start);
  EXPECT_EQ(755, CTickTiming::WaitForNextSecond()) << "just after the next whole second";
  CClock::Set(testing_seams::DefaultNow());
}

class PaintTick : public testing::Test
{
 protected:
  PaintTick() : m_Skin()
  {
    testing_seams::Reset();
    CConfig::Current()->m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_NATIVE);
    CClock::Set(c_Start);
  }
  ~PaintTick() override { CClock::Set(testing_seams::DefaultNow()); }

  std::unique_ptr<CTickWindow> NewWindow(const wxString& name)
  {
    auto window = std::make_unique<CTickWindow>(name, &m_Skin);
    window->m_State = CWindowBase::STATE_SHOWN;
    window->m_SkinSize = wxSize(60, 20);
    return window;
  }
  template <class Item = CFillItem>
  Item& Add(CWindowContainer& window, const wxRect& rect, int interval, const wxColour& colour = *wxRED)
  {
    auto item = std::make_unique<Item>(&m_Skin, &window, colour);
    Item& added = *item;
    item->PlaceRect(rect);
    item->m_UpdateInterval = interval;
    window.AddItem(std::move(item));
    return added;
  }

  CItemsSkin m_Skin;
};

TEST_F(PaintTick, TheTimerIsSetForWhatFallsDueFirst)
{
  const long c_None = LONG_MIN;
  const struct
  {
    const char* name;
    std::vector<int> intervals;  // one item each
    long change;                 // ms from the start of an item's timed change
    bool hidden;
    long next;  // ms from the start
  } cases[] = {
      {"a layer of the day only: the next whole minute", {-1}, c_None, false, 59750},
      {"a layer that never falls due: the next whole minute", {0}, c_None, false, 59750},
      {"a clock's seconds: the next whole second", {-1, 1000}, c_None, false, 750},
      {"a minute's layer: the next whole minute", {-1, 60000}, c_None, false, 59750},
      {"five seconds: the next multiple of five", {5000}, c_None, false, 4750},
      {"seven seconds keep their own step", {7000}, c_None, false, 7000},
      {"a hidden window's seconds do not wake it", {1000}, c_None, true, 59750},
      {"an item's change before the minute: the second after it", {60000}, 20000, false, 20750},
      {"a change that passed within the minute: each second", {60000}, -30000, false, 1000},
      {"a change long passed is not looked at again", {60000}, -120000, false, 59750},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    CClock::Set(c_Start);
    std::unique_ptr<CTickWindow> window = NewWindow(L"Timed");
    if (c.hidden)
      window->m_State = CWindowBase::STATE_HIDDEN;
    int x = 0;
    for (int interval : c.intervals)
    {
      CFillItem& item = Add(*window, wxRect(x, 0, 5, 5), interval);
      if (c.change != c_None && x == 0)
        item.m_NextChange = c_Start + wxTimeSpan::Milliseconds(c.change);
      x += 5;
    }
    ASSERT_TRUE(window->Initialize(false));
    EXPECT_EQ(c_Start + wxTimeSpan::Milliseconds(c.next), window->NextTick());
  }

  // The clock goes back half an hour: the minute's layer falls due at the
  // next whole minute, not half an hour later.
  std::unique_ptr<CTickWindow> window = NewWindow(L"Minutes");
  Add(*window, wxRect(0, 0, 5, 5), 60000);
  CClock::Set(c_Start);
  ASSERT_TRUE(window->Initialize(false));
  CClock::Set(c_Start - wxTimeSpan::Minutes(30));
  window->ScheduleTick();
  EXPECT_EQ(wxDateTime(17, wxDateTime::Feb, 2026, 10, 1, 0), window->NextTick());
}

// Ten minutes of a clock window and a list window, each woken only when its
// timer is due, as the event loop would.
TEST_F(PaintTick, WindowsWakeOnlyForWhatFallsDueAndNeverLayOutAgain)
{
  test_app::InstallSession(wxGetApp());
  CLog::c_Mask |= CLog::LOG_DEBUG;
  std::unique_ptr<CTickWindow> clock = NewWindow(L"Clock");
  CFillItem& face = Add(*clock, wxRect(0, 0, 60, 20), -1, *wxBLUE);
  CFillItem& minutes = Add(*clock, wxRect(0, 0, 20, 10), 60000);
  CFillItem& seconds = Add(*clock, wxRect(20, 0, 20, 10), 1000);
  std::unique_ptr<CTickWindow> list = NewWindow(L"List");
  Add(*list, wxRect(0, 0, 60, 10), 60000);
  CChangingItem& rows = Add<CChangingItem>(*list, wxRect(0, 10, 60, 10), -1);
  rows.m_NextChange = wxDateTime(17, wxDateTime::Feb, 2026, 10, 32, 30);
  for (CTickWindow* window : {clock.get(), list.get()})
  {
    ASSERT_TRUE(window->Initialize(false));
    window->RedrawWindow(true, false);
  }
  testing_seams::Reset();  // the log so far
  CLog::c_Mask |= CLog::LOG_DEBUG;
  CConfig::Current()->m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_NATIVE);
  for (CFillItem* item : {&face, &minutes, &seconds}) item->m_Draws = 0;

  int clockTicks = 0, listTicks = 0;
  const wxDateTime end = c_Start + wxTimeSpan::Minutes(10);
  while (true)
  {
    CTickWindow* next = clock->NextTick() <= list->NextTick() ? clock.get() : list.get();
    if (next->NextTick() > end)
      break;
    CClock::Set(next->NextTick());
    wxTimerEvent tick(next->m_PaintTimer);
    next->OnPaintTimer(tick);
    testing_seams::RunQueuedWork();
    ++(next == clock.get() ? clockTicks : listTicks);
  }
  EXPECT_EQ(600, clockTicks);
  EXPECT_EQ(600, seconds.m_Draws);
  EXPECT_EQ(10, minutes.m_Draws);
  EXPECT_EQ(0, face.m_Draws);
  // The ten minutes and the one change.
  EXPECT_EQ(11, listTicks);
  EXPECT_EQ(11, rows.m_Ticks);
  EXPECT_EQ(1, testing_seams::CountLogLines(L"Redrawing all windows"));
  EXPECT_EQ(1, clock->m_Layouts);
  EXPECT_EQ(1, list->m_Layouts);
  EXPECT_EQ(0, testing_seams::CountLogLines(L"Redrawing window")) << "ticks write nothing to the log";
  wxGetApp().m_Session.reset();
}

TEST_F(PaintTick, ATickRecomposesOnlyWhereItsLayersDrew)
{
  std::unique_ptr<CTickWindow> window = NewWindow(L"Clock");
  Add(*window, wxRect(0, 0, 60, 20), -1, *wxBLUE);
  CFillItem& seconds = Add(*window, wxRect(20, 5, 10, 10), 1000, *wxRED);
  ASSERT_TRUE(window->Initialize(false));
  window->RedrawWindow(true, false);

  // The second moves: where it was shows the face again, where it is now
  // the new colour, and nothing else was touched; twice, since a tick must
  // leave the layers as the next one needs them.
  const struct
  {
    wxRect rect;
    wxColour colour;
    wxPoint was;
  } moves[] = {{wxRect(40, 5, 10, 10), *wxGREEN, wxPoint(25, 10)}, {wxRect(5, 5, 10, 10), *wxRED, wxPoint(45, 10)}};
  for (int i = 0; i < 2; ++i)
  {
    SCOPED_TRACE(i);
    seconds.m_Rect = moves[i].rect;
    seconds.m_Colour = moves[i].colour;
    CClock::Set(c_Start + wxTimeSpan::Seconds(i + 1));
    wxTimerEvent tick(window->m_PaintTimer);
    window->OnPaintTimer(tick);
    const wxImage& shown = window->m_Composite;
    ASSERT_TRUE(shown.IsOk());
    const wxPoint now = moves[i].rect.GetPosition() + wxPoint(5, 5);
    const struct
    {
      wxPoint at;
      wxColour colour;
    } pixels[] = {{moves[i].was, *wxBLUE}, {now, moves[i].colour}, {{55, 2}, *wxBLUE}, {{32, 18}, *wxBLUE}};
    for (const auto& pixel : pixels)
    {
      SCOPED_TRACE(testing::Message() << pixel.at.x << "," << pixel.at.y);
      const wxPoint at = pixel.at;
      EXPECT_EQ(pixel.colour,
                wxColour(shown.GetRed(at.x, at.y), shown.GetGreen(at.x, at.y), shown.GetBlue(at.x, at.y), shown.GetAlpha(at.x, at.y)));
    }
  }
}

// ---- On a real screen ----

// A clock window of the seconds over a blue face, shown on the desktop;
// each tick's second must reach the clock's rectangle on the screen while
// the face beside it stays.
void ExpectEachSecondOnTheScreen(desktop_test::PrivateDesktop& desktop, int transparency)
{
  testing_seams::Reset();
  CConfig::Current()->m_TransparencyType.Set(L"", L"", transparency);
  CConfig::Current()->m_FadeDuration.Set(L"", L"", 0);
  CClock::Set(c_Start);
  CItemsSkin skin;
  skin.Add<CNumberFont>(L"digits");
  CTickWindow window(L"Seconds", &skin);
  window.m_SkinSize = wxSize(60, 20);
  auto face = std::make_unique<CFillItem>(&skin, &window, *wxBLUE);
  face->PlaceRect(wxRect(0, 0, 60, 20));
  window.AddItem(std::move(face));
  auto clock = std::make_unique<CItemTime>(&skin, &window);
  clock->Set(L"element", L"digits");
  clock->SetFormat(L"%S");
  for (const auto& coordinate : {std::make_pair(L"x1", L"30"), std::make_pair(L"y1", L"0"),
                                  std::make_pair(L"w", L"30"), std::make_pair(L"h", L"20")})
    clock->Set(coordinate.first, coordinate.second);
  window.AddItem(std::move(clock));

  const wxRect place(80, 60, 60, 20);
  window.Create();
  ASSERT_TRUE(window.Initialize(false));
  window.Move(place.GetPosition(), false);
  window.ShowWindow(false);
  desktop_test::Pump(300);

  for (int second = 1; second <= 3; ++second)
  {
    SCOPED_TRACE(second);
    CClock::Set(window.NextTick());
    ASSERT_EQ(second, CClock::Now().GetSecond());
    wxTimerEvent tick(window.m_PaintTimer);
    window.OnPaintTimer(tick);
    const wxColour expected = CNumberFont::Of(second);
    wxImage screen;
    desktop_test::PumpUntil([&] {
      screen = desktop.Screen(place);
      return screen.IsOk() && screen.GetRed(45, 10) == expected.Red();
    }, 5000);
    ASSERT_TRUE(screen.IsOk());
    desktop_test::ExpectColour(screen, wxPoint(45, 10), expected.Red(), expected.Green(), expected.Blue());
    desktop_test::ExpectColour(screen, wxPoint(10, 10), 0, 0, 255);
  }
  window.HideWindow(true);
  desktop_test::Pump(50);
  CClock::Set(testing_seams::DefaultNow());
}

using desktop_test::BareDesktop;
using desktop_test::CompositedDesktop;

TEST_F(CompositedDesktop, EachSecondOfAClockReachesTheScreen)
{
  ExpectEachSecondOnTheScreen(Desktop(), CWindowBase::TRANSPARENCY_NATIVE);
}

// Without a compositor the window is shaped from the image's alpha.
TEST_F(BareDesktop, EachSecondOfAShapedClockReachesTheScreen)
{
  ExpectEachSecondOnTheScreen(Desktop(), CWindowBase::TRANSPARENCY_REGION);
}
}  // namespace
