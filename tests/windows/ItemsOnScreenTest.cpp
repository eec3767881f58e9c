// A skin window of our own on a private desktop, driven with the real
// pointer: a digital and an analog clock, a month and a year that step with
// the wheel, images aligned, stretched, tiled and nine-sliced, a text whose
// link opens through the launcher, and a button that changes its look on
// hover and press and runs its action. The window passes the mouse to its
// items itself, the least routing these items need.
#include <gtest/gtest.h>

#include <cstdlib>

#include <wx/filename.h>

#include "PrivateDesktop.h"
#include "SkinItemsSupport.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "skin/ElementFont.h"
#include "util/Clock.h"
#include "windows/ItemButton.h"
#include "windows/ItemImage.h"
#include "windows/ItemMonth.h"
#include "windows/ItemText.h"
#include "windows/ItemTime.h"
#include "windows/ItemYear.h"

namespace
{
using namespace skin_items_test;
using desktop_test::CompositedDesktop;

// Hands every mouse event to the visible items and redraws as they ask.
class CRoutingWindow : public CWindowContainer
{
 public:
  // The window binds no leave event, so an item learns that the pointer has gone from a motion
  // elsewhere in the window.
  CRoutingWindow(const wxString& name, CSkin* skin) : CWindowContainer(name, skin, testing_seams::Views())
  {
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) { Route(event, &CItem::OnMouseMove); });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) { Route(event, &CItem::OnLeftDown); });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) { Route(event, &CItem::OnLeftUp); });
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& event) { Route(event, &CItem::OnMouseWheel); });
  }

  // Calls one handler on the visible items and folds their answers into a single result, so an
  // event causes at most one redraw however many items react.
  void Route(wxMouseEvent& event, eEventResult (CItem::*handler)(wxMouseEvent&))
  {
    eEventResult result = EVENT_NOT_HANDLED;
    // The loop does not stop at an item that handled the event. The others see it too, which lets
    // a button the pointer has left return to its normal look.
    for (const auto& item : m_Items)
    {
      if (item->m_Visible)
        result = CItem::CombineEventResult(result, (item.get()->*handler)(event));
    }
    ApplyCursor();
    // The stronger result is tested first, since it passes the second comparison as well and would
    // otherwise get the smaller redraw.
    if (result >= EVENT_REDRAW_WINDOW)
      RedrawWindow(true, false);
    else if (result >= EVENT_REDRAW_DIRTY)
      RedrawWindow(false, false);
  }
};

// A 30 x 30 frame: red corners, green edges, a blue middle.
wxImage NineSlice()
{
  wxImage image = Solid(30, 30, wxColour(0, 0, 200));
  for (int y = 0; y < 30; ++y)
  {
    for (int x = 0; x < 30; ++x)
    {
      // Columns and rows 0 to 9 and 20 to 29 count as edge. Pixel (5, 5) is edge both ways and
      // turns red, (5, 15) one way and turns green, and (15, 15) keeps the blue fill.
      const bool edgeX = x < 10 || x >= 20;
      const bool edgeY = y < 10 || y >= 20;
      if (edgeX && edgeY)
        image.SetRGB(x, y, 200, 0, 0);
      else if (edgeX || edgeY)
        image.SetRGB(x, y, 0, 160, 0);
    }
  }
  return image;
}

// Builds an item, sets its position and keys, and only then gives it to the window, which owns it
// from there on. The returned reference holds as long as the window keeps the item.
template <typename Item>
Item& Place(CWindowContainer& window, CSkin& skin, const wxString& id, const wchar_t* x1, const wchar_t* y1,
            std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> keys)
{
  auto item = std::make_unique<Item>(&skin, &window);
  Item& added = *item;
  item->m_ID = id;
  item->Set(L"x1", x1);
  item->Set(L"y1", y1);
  for (const auto& key : keys) item->Set(key.first, key.second);
  window.AddItem(std::move(item));
  return added;
}

TEST_F(CompositedDesktop, SkinItemsShowAndAnswerTheRealPointer)
{
  CConfig::Current()->m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_NATIVE);
  // Without a fade the screen copies cannot catch the window half shown.
  CConfig::Current()->m_FadeDuration.Set(L"", L"", 0);
  CClock::Set(wxDateTime(12, wxDateTime::Dec, 2026, 10, 8, 15));
  // No call below is given this object, yet the action and month checks read their results from
  // it, so it has to live through the whole test.
  CRecordingHost host;

  // The window and its items keep plain pointers to the skin, so it is declared before them and
  // outlives them.
  CItemsSkin skin;
  auto& font = skin.Add<CElementFont>(L"font");
  font.Set(L"face", L"DejaVu Sans");
  font.Set(L"size", L"13");
  skin.Add<CFramesBitmap>(L"frame", std::vector<wxImage>{NineSlice()}, true);
  skin.Add<CFramesBitmap>(L"panel", std::vector<wxImage>{Solid(8, 8, wxColour(40, 40, 60))}, true);
  skin.Add<CFramesBitmap>(L"dot", std::vector<wxImage>{Solid(12, 12, wxColour(250, 220, 0))}, true);
  skin.Add<CFramesBitmap>(L"tile", std::vector<wxImage>{NineSlice()}, true);
  // The frames are in the order normal, pressed, hover: the checks below expect grey 120 at rest,
  // 30 while the button is down and 220 under the pointer.
  skin.Add<CFramesBitmap>(
      L"button",
      std::vector<wxImage>{Solid(70, 24, wxColour(120, 120, 120)), Solid(70, 24, wxColour(30, 30, 30)),
                           Solid(70, 24, wxColour(220, 220, 220))},
      false);
  skin.Add<CFramesBitmap>(L"hour", std::vector<wxImage>{Solid(5, 26, *wxWHITE)}, true);
  skin.Add<CFramesBitmap>(L"minute", std::vector<wxImage>{Solid(3, 38, *wxWHITE)}, true);
  skin.Add<CFramesBitmap>(L"second", std::vector<wxImage>{Solid(1, 42, *wxRED)}, true);

  auto window = std::make_unique<CRoutingWindow>(L"Showcase", &skin);
  window->m_SkinSize = wxSize(360, 240);
  Place<CItemImage>(*window, skin, L"background", L"0", L"0",
                    {{L"element", L"panel"}, {L"w", L"360"}, {L"h", L"240"}, {L"scaling", L"STRETCH"}});
  // The margins match the 10 pixel border that NineSlice paints. At 110 x 110 the 10 pixel middle
  // has to grow to 90 while the corners keep their size.
  Place<CItemImage>(*window, skin, L"sliced", L"10", L"10",
                    {{L"element", L"frame"},
                     {L"w", L"110"},
                     {L"h", L"110"},
                     {L"scaling", L"STRETCH"},
                     {L"margins", L"10,10,10,10"}});
  Place<CItemImage>(*window, skin, L"centred", L"130", L"10",
                    {{L"element", L"dot"}, {L"w", L"60"}, {L"h", L"40"}, {L"align", L"CENTER"}});
  Place<CItemImage>(*window, skin, L"tiled", L"130", L"60",
                    {{L"element", L"tile"},
                     {L"w", L"75"},
                     {L"h", L"60"},
                     {L"scaling", L"TILE"},
                     {L"margins", L"10,10,10,10"}});
  Place<CItemMonth>(*window, skin, L"month", L"220", L"10",
                    {{L"element", L"font"}, {L"color", L"255,255,255,255"}});
  Place<CItemYear>(*window, skin, L"year", L"300", L"10",
                   {{L"element", L"font"}, {L"color", L"255,255,255,255"}});
  Place<CItemText>(*window, skin, L"text", L"220", L"40",
                   {{L"element", L"font"},
                    {L"w", L"130"},
                    {L"color", L"255,255,255,255"},
                    {L"text", L"Visit [[http://example.org/][our site]] today"}});
  auto& button = Place<CItemButton>(*window, skin, L"button", L"220", L"150", {{L"element", L"button"}});
  button.Set(L"action", L"Clicked()");
  Place<CItemTime>(*window, skin, L"digital", L"10", L"200",
                   {{L"element", L"font"}, {L"color", L"255,255,255,255"}, {L"format", L"%H:%M:%S"}});
  // Each hand turns about a point near its foot, hung at the dial's centre.
  const struct
  {
    const wchar_t* element;
    // The seconds in twelve hours, an hour and a minute. The time set above, 10:08:15, is 36495
    // seconds into the day, which leaves 36495, 495 and 15 by these divisors.
    const wchar_t* remainder;
    // The turning point is the middle column of the hand's bitmap, 4 pixels short of its height:
    // the 5 x 26 hour hand gets (2, 22), the 3 x 38 minute hand (1, 34).
    const wchar_t* cx;
    const wchar_t* cy;
  } hands[] = {
      {L"hour", L"43200", L"2", L"22"}, {L"minute", L"3600", L"1", L"34"}, {L"second", L"60", L"0", L"38"}};
  for (const auto& hand : hands)
  {
    // The centre of the sliced image, which starts at 10 and is 110 wide and high: 10 + 55 = 65.
    Place<CItemTime>(
        *window, skin, hand.element, L"65", L"65",
        {{L"element", hand.element}, {L"remainder", hand.remainder}, {L"cx", hand.cx}, {L"cy", hand.cy}});
  }

  // Items are placed relative to the window but the pointer moves in screen coordinates, so each
  // pointer target below adds this origin. The screen copy starts here too, so its pixels have
  // window coordinates.
  const wxPoint origin(100, 100);
  window->Create();
  ASSERT_TRUE(window->Initialize(false));
  window->Move(origin, false);
  window->ShowWindow(false);
  window->RedrawWindow(true, false);
  desktop_test::Pump(400);

  const std::string folder = wxFileName::GetTempDir().ToStdString() + "/plumetra-skin-items";
  // The pictures are for looking at. No check depends on them, so the test also passes where the
  // import program is absent.
  Desktop().Run("mkdir -p " + folder + " && import -window root " + folder + "/showcase.png");

  const wxRect area(origin, wxSize(360, 240));
  wxImage screen = Desktop().Screen(area);
  ASSERT_TRUE(screen.IsOk());
  // Nine-slice: corners stay 10 x 10, edges and middle stretch.
  desktop_test::ExpectColour(screen, wxPoint(12, 12), 200, 0, 0);
  desktop_test::ExpectColour(screen, wxPoint(65, 12), 0, 160, 0);
  // This point tells slicing from plain stretching: it lies 30 rows into the image, which a plain
  // stretch would take from source row 8, still green. It is also straight above the dial's
  // centre, where no hand points at the set time.
  desktop_test::ExpectColour(screen, wxPoint(65, 40), 0, 0, 200);
  desktop_test::ExpectColour(screen, wxPoint(117, 117), 200, 0, 0);
  // The dot sits in the middle of its 60 x 40 item, unscaled.
  desktop_test::ExpectColour(screen, wxPoint(160, 30), 250, 220, 0);
  // Centred in an item that starts at (130, 10), the 12 x 12 dot covers x 154 to 165 and y 24 to
  // 35. A stretched dot would reach this point, where the panel must show.
  desktop_test::ExpectColour(screen, wxPoint(140, 30), 40, 40, 60);
  // The normal frame of the button.
  desktop_test::ExpectColour(screen, wxPoint(255, 162), 120, 120, 120);

  // The compositor may show a new frame a little later.
  auto expectButton = [&](int red, int green, int blue)
  {
    // The result of the wait is not used: the check after it takes a fresh copy and reports the
    // actual colour if the time ran out.
    desktop_test::PumpUntil(
        [&]
        {
          const wxImage now = Desktop().Screen(area);
          return now.IsOk() && std::abs(now.GetRed(255, 162) - red) <= 3 &&
                 std::abs(now.GetGreen(255, 162) - green) <= 3 && std::abs(now.GetBlue(255, 162) - blue) <= 3;
        },
        2000);
    desktop_test::ExpectColour(Desktop().Screen(area), wxPoint(255, 162), red, green, blue);
  };

  // Hover, press and release on the button.
  const wxPoint buttonPoint = origin + wxPoint(255, 162);
  // The button has no size of its own set, so the 70 x 24 frame at (220, 150) puts (255, 162) in
  // its middle.
  Xdotool("mousemove " + std::to_string(buttonPoint.x) + " " + std::to_string(buttonPoint.y));
  expectButton(220, 220, 220);
  Xdotool("mousedown 1");
  expectButton(30, 30, 30);
  Desktop().Run("import -window root " + folder + "/pressed.png");
  Xdotool("mouseup 1");
  desktop_test::PumpUntil([&] { return !host.m_Runs.empty(); });
  // Comparing the whole list also catches an action that ran twice.
  EXPECT_EQ(std::vector<wxString>{L"Clicked"}, host.Names());
  // This point is off the button but still inside the 360 x 240 window, so the window gets the
  // motion that ends the hover.
  Xdotool("mousemove " + std::to_string(origin.x + 300) + " " + std::to_string(origin.y + 230));
  expectButton(120, 120, 120);

  // The link: its words follow "Visit " on the text's first line.
  auto* text = static_cast<CItemText*>(window->FindItem(L"text"));
  ASSERT_NE(nullptr, text);
  wxPoint linkPoint;
  for (FittedText* piece = text->m_FittedText.get(); piece; piece = piece->next.get())
  {
    if (piece->link)
    {
      // A piece's rectangle is relative to the item and the item's to the window, so both corners
      // are added. The point lies 5 pixels in and halfway down, clear of the piece's border.
      linkPoint = text->m_Rect.GetTopLeft() + piece->rect.GetTopLeft() + wxPoint(5, piece->rect.height / 2);
      break;
    }
  }
  // The point is still (0, 0) if no piece carries a link; a real one cannot be there, as the item
  // starts at (220, 40).
  ASSERT_NE(wxPoint(), linkPoint);
  Xdotool("mousemove " + std::to_string(origin.x + linkPoint.x) + " " +
          std::to_string(origin.y + linkPoint.y));
  Desktop().Run("import -window root " + folder + "/link.png");
  EXPECT_EQ(LINK_HOVER, text->m_Links.at(0)->state);
  Xdotool("click 1");
  // The size is asserted first because the next line indexes the list.
  ASSERT_EQ(1u, testing_seams::Launches().size());
  EXPECT_EQ(L"http://example.org/", testing_seams::Launches()[0].arguments[0]);

  // One notch of the wheel up over the month shows the month before.
  Xdotool("mousemove " + std::to_string(origin.x + 230) + " " + std::to_string(origin.y + 15) + " click 4");
  // X reports a wheel notch up as a click of button 4.
  EXPECT_EQ(wxDateTime(1, wxDateTime::Nov, 2014), host.m_Month);
  Desktop().Run("import -window root " + folder + "/wheel.png");

  // The fixture's own window list does not hold this window, so it is destroyed here, before
  // TearDown pumps the last events.
  window.reset();
}
}  // namespace
