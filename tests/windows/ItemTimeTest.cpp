// The time item: zone texts and their offsets, the redraw interval a format
// asks for, the texts of formats in zones and weeks, hands turned with the
// clock, frames picked by the formatted number, and a clock window whose
// tick redraws only its seconds layer.
#include <gtest/gtest.h>

#include "SkinItemsSupport.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "skin/ElementBitmapFont.h"
#include "util/Clock.h"
#include "windows/ItemImage.h"
#include "windows/ItemMonth.h"
#include "windows/ItemTime.h"
#include "windows/ItemYear.h"

namespace
{
using namespace skin_items_test;
using testing_seams::LogContains;

// A bitmap font that only records what it is asked to draw.
class CRecordingBitmapFont : public CElementBitmapFont
{
 public:
  explicit CRecordingBitmapFont(const wxString& id) : CElementBitmapFont(id, *CConfig::Current()) {}
  // The text arrives here already formatted. The empty rectangle says that nothing was drawn.
  wxRect DrawText(CSkin*, wxString text, wxImage&, const wxRect&, AppearanceItem*, eLinkState, bool) override
  {
    m_Texts.push_back(text);
    return wxRect();
  }
  std::vector<wxString> m_Texts;
};

// Fixture for time items in a shown window of 100 by 100. The host is declared before the window
// for the window's sake, and the font is a reference into the skin that records each text it
// draws.
class ItemTimeTest : public testing::Test
{
 protected:
  // The window's name is also the key under which the week test stores its week number shift.
  ItemTimeTest() : m_Window(L"Clock", &m_Skin), m_Font(m_Skin.Add<CBlockFont>(L"font"))
  {
    CConfig::Current()->m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_NATIVE);
    m_Window.m_State = CWindowBase::STATE_SHOWN;
    m_Window.m_SkinSize = wxSize(100, 100);
  }

  // A time item of the window at (x, y), from its format as the skin
  // reader sets it.
  CItemTime& AddTime(const wxString& element, const wxString& format, int x = 0, int y = 0)
  {
    // The item is complete before the window gets it, but no layout happens here: tests that look
    // at rectangles or the composite call Initialize themselves.
    auto item = std::make_unique<CItemTime>(&m_Skin, &m_Window);
    CItemTime& added = *item;
    item->Set(L"element", element);
    // SetFormat does more than store the text: it also derives the redraw interval.
    item->SetFormat(format);
    item->Set(L"x1", wxString::Format(L"%i", x));
    item->Set(L"y1", wxString::Format(L"%i", y));
    m_Window.AddItem(std::move(item));
    return added;
  }

  // The text the item draws now.
  wxString TextOf(CItemTime& item)
  {
    // Emptied first, so the last recorded text can only come from this draw.
    m_Font.m_Drawn.clear();
    wxImage target = CImageTools::CreateImage(100, 100, 0);
    item.Draw(target, false);
    // The marker makes a missing draw fail as a readable mismatch and avoids reading the end of an
    // empty list.
    return m_Font.m_Drawn.empty() ? wxString(L"<nothing>") : m_Font.m_Drawn.back().text;
  }

  CRecordingHost m_Host;  // made first: the window is handed it
  CItemsSkin m_Skin;
  CCompositeWindow m_Window;
  CBlockFont& m_Font;
};

TEST_F(ItemTimeTest, ZoneTextsGiveTheirOffsets)
{
  // 25200 seconds, an offset none of the valid texts below gives, so it can only mean that the
  // earlier zone is still there.
  const int kKept = 3600 * 7;
  const struct
  {
    const wchar_t* text;
    // Hours and minutes share the sign: +05:30 is 5 * 3600 + 30 * 60 = 19800, and -3:15 is -(10800
    // + 900) = -11700. Minutes may be left out, and names ignore case.
    int offset;  // seconds east of UTC; kKept: the zone before stays
    bool local;
    const wchar_t* warning;
  } cases[] = {
      {L"+05:30", 19800, false, nullptr},   {L"-3:15", -11700, false, nullptr},
      {L"GMT+02:30", 9000, false, nullptr}, {L"CET", 3600, false, nullptr},
      {L"cet", 3600, false, nullptr},       {L"A_CST", 34200, false, nullptr},
      {L"+3", 10800, false, nullptr},       {L"-12", -43200, false, nullptr},
      {L"Local", 0, true, nullptr},         {L"Mars", kKept, false, L"Unknown timezone: Mars"},
      {L"", kKept, false, nullptr},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.text);
    testing_seams::Reset();
    CItemTime item(&m_Skin, &m_Window);
    // A known zone is set first, so a refused text shows by leaving this one in place.
    item.Set(L"timezone", L"+7");
    item.Set(L"timezone", test.text);
    // Local time has no fixed offset to compare, since daylight saving moves it.
    if (test.local)
      EXPECT_TRUE(item.m_Zone.IsLocal());
    else
      EXPECT_EQ(test.offset, item.m_Zone.GetOffset());
    // The text is read back as it was written, "cet" included. A refused text leaves the earlier
    // "+7" here too, so offset and text never disagree.
    EXPECT_EQ(test.offset == kKept ? wxString(L"+7") : wxString(test.text), item.Get(L"timezone"));
    // An empty text is ignored silently, while an unknown name is reported.
    if (test.warning)
      EXPECT_TRUE(LogContains(test.warning));
    else
      EXPECT_FALSE(LogContains(L"Unknown timezone"));
  }
}

TEST_F(ItemTimeTest, FormatsWithoutSecondsOrMinutesRedrawOnceAMinute)
{
  const struct
  {
    const wchar_t* format;
    // Milliseconds. Minutes already count as fast, so "%H:%M" is redrawn each second and only
    // formats without any time of day wait a minute.
    int interval;
    // The "#" flag is taken out of the stored format, and the interval is the same as without it:
    // "%#S" still gives 1000.
    const wchar_t* stored;
  } cases[] = {
      {L"%H:%M", 1000, L"%H:%M"}, {L"%X", 1000, L"%X"},  {L"%A, %d %B", 60000, L"%A, %d %B"},
      {L"%#d", 60000, L"%d"},     {L"%#S", 1000, L"%S"},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.format);
    CItemTime item(&m_Skin, &m_Window);
    item.SetFormat(test.format);
    EXPECT_EQ(test.interval, item.m_UpdateInterval);
    EXPECT_EQ(test.stored, item.Get(L"format"));
  }
}

TEST_F(ItemTimeTest, TextsFollowFormatZoneDaylightSavingAndWeekStart)
{
  // Local time is Europe/Berlin: +1 in January, +2 in July.
  const wxDateTime winter(8, wxDateTime::Jan, 2024, 12, 34, 56);  // a Monday
  const wxDateTime summer(1, wxDateTime::Jul, 2024, 12, 0, 0);
  const struct
  {
    const char* name;
    wxDateTime now;
    const wchar_t* format;
    // From 12:34 in Berlin, UTC is an hour back at 11:34, +05:30 gives 17:04 and EST gives 06:34.
    const wchar_t* zone;
    // At noon in Berlin in July it is 10:00 UTC. CET adds one hour, 11:00, and daylight saving, if
    // kept, another, 12:00.
    const wchar_t* dst;
    // 0 starts weeks on Sunday and 1 on Monday. The first Sunday of 2024 is 7 January, so the 8th
    // is in week 1; the first Monday is the 1st, so the 8th opens week 2.
    int firstWeekday;
    // Added to the week number, so 2 becomes 3.
    int weekDelta;
    const wchar_t* text;
  } cases[] = {
      {"local", winter, L"%H:%M:%S", L"Local", L"1", 1, 0, L"12:34:56"},
      {"UTC", winter, L"%H:%M:%S", L"UTC", L"1", 1, 0, L"11:34:56"},
      {"half an hour east", winter, L"%H:%M", L"+05:30", L"1", 1, 0, L"17:04"},
      {"west", winter, L"%H:%M", L"EST", L"1", 1, 0, L"06:34"},
      {"summer, daylight saving kept", summer, L"%H:%M", L"CET", L"1", 1, 0, L"12:00"},
      {"summer, daylight saving taken out", summer, L"%H:%M", L"CET", L"0", 1, 0, L"11:00"},
      {"week from Sunday", winter, L"%W", L"Local", L"1", 0, 0, L"1"},
      {"week from Monday", winter, L"%W", L"Local", L"1", 1, 0, L"2"},
      {"week moved by the window", winter, L"week %#W", L"Local", L"1", 1, 1, L"week 3"},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    CClock::Set(test.now);
    // Configuration outlasts a case, so each one writes both week settings, the plain values too.
    CConfig::Current()->m_FirstWeekday.m_Value = test.firstWeekday;
    CConfig::Current()->m_WeekNumberDelta.Set(L"Items", L"Clock", test.weekDelta);
    m_Window.m_Items.clear();
    CItemTime& item = AddTime(L"font", test.format);
    item.Set(L"dst", test.dst);
    item.Set(L"timezone", test.zone);
    EXPECT_EQ(test.text, TextOf(item));
  }
}

TEST_F(ItemTimeTest, DatesOfTheDisplayedMonthAndGivenTimesReplaceTheClock)
{
  CItemTime& item = AddTime(L"font", L"%B %Y");
  // Without showmonth the item follows the clock and has no reason to redraw when the displayed
  // month changes.
  EXPECT_FALSE(item.RedrawOnMonthChange());
  // The sign makes this a distance from the displayed month: December 2014 and one more is January
  // 2015.
  item.Set(L"showmonth", L"+1");
  EXPECT_TRUE(item.RedrawOnMonthChange());
  ASSERT_TRUE(m_Window.Initialize(false));
  EXPECT_EQ(L"January 2015", TextOf(item)) << "December 2014 is displayed";
  // A valid time on the item wins over both the clock and showmonth, which is still set here.
  item.m_Time = wxDateTime(3, wxDateTime::Mar, 2020, 9, 0, 0);
  EXPECT_EQ(L"March 2020", TextOf(item));
}

TEST_F(ItemTimeTest, ABitmapFontGetsEnglishDayHalves)
{
  auto& font = m_Skin.Add<CRecordingBitmapFont>(L"digits");
  // An afternoon hour is needed to show the conversion: 14:05 becomes 02:05 with PM.
  CClock::Set(wxDateTime(8, wxDateTime::Jan, 2024, 14, 5, 0));
  CItemTime& item = AddTime(L"digits", L"%I:%M %p");
  wxImage target = CImageTools::CreateImage(10, 10, 0);
  item.Draw(target, false);
  EXPECT_EQ(std::vector<wxString>{L"02:05 PM"}, font.m_Texts);
}

// ---- Pictures ----

// A vertical bar 3 wide and 21 high, turned about the middle of its foot.
wxImage Hand()
{
  return Solid(3, 21, *wxWHITE);
}

TEST_F(ItemTimeTest, HandsTurnClockwiseAboutTheirPivot)
{
  m_Skin.Add<CFramesBitmap>(L"hand", std::vector<wxImage>{Hand()}, true);
  const struct
  {
    const char* name;
    // The seconds in a full turn. The time of day modulo this, divided by it, is the part of the
    // turn: 15:00 is 54000 seconds, 54000 mod 43200 = 10800, a quarter, so the hour hand points
    // right.
    int remainder;
    wxDateTime time;
    wxPoint tip;  // 15 pixels along the hand from the anchor (50, 50)
  } cases[] = {
      {"second hand at 0", 60, wxDateTime(1, wxDateTime::Feb, 2024, 12, 0, 0), wxPoint(50, 35)},
      {"second hand at 15", 60, wxDateTime(1, wxDateTime::Feb, 2024, 12, 0, 15), wxPoint(65, 50)},
      {"second hand at 30", 60, wxDateTime(1, wxDateTime::Feb, 2024, 12, 0, 30), wxPoint(50, 65)},
      {"minute hand at 45", 3600, wxDateTime(1, wxDateTime::Feb, 2024, 10, 45, 0), wxPoint(35, 50)},
      {"hour hand at 3", 43200, wxDateTime(1, wxDateTime::Feb, 2024, 15, 0, 0), wxPoint(65, 50)},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    m_Window.m_Items.clear();
    CItemTime& hand = AddTime(L"hand", L"%X", 50, 50);
    hand.Set(L"remainder", wxString::Format(L"%i", test.remainder));
    // The pivot is counted in the picture's own pixels: the middle of its three columns and the
    // lowest of its 21 rows. That point lands on the item's anchor.
    hand.Set(L"cx", L"1");
    hand.Set(L"cy", L"20");
    hand.m_Time = test.time;
    ASSERT_TRUE(m_Window.Initialize(false));
    // The rectangle stays empty because the area a hand covers changes with the time.
    EXPECT_EQ(wxSize(0, 0), hand.m_Rect.GetSize()) << "a hand hangs from a point";
    m_Window.RedrawWindow(true, false);
    const wxImage& image = m_Window.m_Composite;
    // Not compared with 255, as turning a picture may soften its edges. The point is 15 pixels out
    // on a hand 20 long, so it is clear of the end.
    EXPECT_GT(image.GetAlpha(test.tip.x, test.tip.y), 128);
    // The opposite side of the anchor stays empty.
    EXPECT_EQ(0, image.GetAlpha(100 - test.tip.x, 100 - test.tip.y));
  }
}

TEST_F(ItemTimeTest, TheFormattedNumberPicksTheFrame)
{
  std::vector<wxImage> frames;
  // Frame k carries the red value 20 * k, so a single pixel tells which frame was drawn.
  for (int k = 1; k <= 10; ++k) frames.push_back(Solid(8, 8, wxColour(k * 20, 0, 0)));
  m_Skin.Add<CFramesBitmap>(L"digits", frames, false);
  const struct
  {
    int second;
    // Frames are counted from 1: second 3 takes the third, red 60. Second 0 and numbers past the
    // tenth draw nothing and do not wrap around.
    int red;  // -1: nothing drawn
  } cases[] = {{1, 20}, {3, 60}, {10, 200}, {0, -1}, {11, -1}, {42, -1}};
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.second);
    m_Window.m_Items.clear();
    CItemTime& item = AddTime(L"digits", L"%S", 10, 10);
    // With no full turn to measure against, the picture is not rotated and the formatted number
    // picks the frame.
    item.Set(L"remainder", L"0");
    item.m_Time =
        wxDateTime(1, wxDateTime::Feb, 2024, 12, 0, static_cast<wxDateTime::wxDateTime_t>(test.second));
    ASSERT_TRUE(m_Window.Initialize(false));
    m_Window.RedrawWindow(true, false);
    // The item covers 10 to 17 in both directions, so the pixel at 12 lies inside it whenever a
    // frame is drawn.
    const wxImage& image = m_Window.m_Composite;
    if (test.red < 0)
      EXPECT_EQ(0, image.GetAlpha(12, 12));
    else
      EXPECT_EQ(test.red, image.GetRed(12, 12));
  }
}

// ---- A clock window ----

TEST_F(ItemTimeTest, TheTickOfAClockWindowRedrawsOnlyItsSecondsLayer)
{
  // The elements are kept as references because their counters are the evidence: each tells how
  // often its items were drawn.
  auto& background =
      m_Skin.Add<CFramesBitmap>(L"background", std::vector<wxImage>{Solid(100, 100, *wxBLUE)}, true);
  auto& hands = m_Skin.Add<CFramesBitmap>(L"hand", std::vector<wxImage>{Hand()}, true);
  // A font apart from the clock's own, so slow captions and the ticking text are counted
  // separately.
  auto& captions = m_Skin.Add<CBlockFont>(L"captions");
  auto image = std::make_unique<CItemImage>(&m_Skin, &m_Window);
  image->m_Element = L"background";
  m_Window.AddItem(std::move(image));
  auto month = std::make_unique<CItemMonth>(&m_Skin, &m_Window);
  month->Set(L"element", L"captions");
  m_Window.AddItem(std::move(month));
  auto year = std::make_unique<CItemYear>(&m_Skin, &m_Window);
  year->Set(L"element", L"captions");
  year->Set(L"y1", L"20");
  m_Window.AddItem(std::move(year));
  // This format has no time of day, so it belongs with the slow items although it is a time item
  // like the ones after it.
  AddTime(L"captions", L"%A %d", 0, 40);  // once a minute
  AddTime(L"font", L"%H:%M:%S", 0, 60);   // every second from here on
  // One picture serves as hour, minute and second hand; only the length of a full turn differs.
  for (int remainder : {43200, 3600, 60})
    AddTime(L"hand", L"%X", 50, 50).Set(L"remainder", wxString::Format(L"%i", remainder));

  ASSERT_TRUE(m_Window.Initialize(false));
  ASSERT_EQ(3u, m_Window.m_Layers.size());
  // Everything is drawn once before the counters are read, so what follows is the work of the tick
  // alone.
  m_Window.RedrawWindow(true, false);
  const int backgroundDraws = background.m_Asked;
  const size_t captionDraws = captions.m_Drawn.size();
  const size_t clockDraws = m_Font.m_Drawn.size();
  const int handDraws = hands.m_Asked;

  wxTimerEvent tick(m_Window.m_PaintTimer);
  // The clock moves by exactly one second and the handler is called directly, so the test waits
  // for no real timer.
  CClock::Set(CClock::Now() + wxTimeSpan::Seconds(1));
  m_Window.OnPaintTimer(tick);
  // Background and captions must come from their stored layers; a change in either count means
  // that a tick repaints the whole window.
  EXPECT_EQ(backgroundDraws, background.m_Asked);
  EXPECT_EQ(captionDraws, captions.m_Drawn.size());
  // Exactly one more, as a single item uses this font.
  EXPECT_EQ(clockDraws + 1, m_Font.m_Drawn.size());
  // Three items share this picture, so only growth is required and not a number of requests.
  EXPECT_GT(hands.m_Asked, handDraws);
  // One for the full redraw before and one for the tick.
  EXPECT_EQ(2, m_Window.m_Shown) << "one composite per tick";
}
}  // namespace
