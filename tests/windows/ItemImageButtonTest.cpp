// The image item (size from its picture, unscaled drawing when large
// enough, margins, tooltips) and the button (its looks, its click,
// double-click and hold actions, and a hold that outlives nothing it
// points at).
#include <gtest/gtest.h>

#include "PrivateDesktop.h"
#include "SkinItemsSupport.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "skin/ElementGradient.h"
#include "skin/ElementSolid.h"
#include "windows/ItemButton.h"
#include "windows/ItemImage.h"

namespace
{
using namespace skin_items_test;
using testing_seams::LogContains;

// The strip holds these three colours as frames 0, 1 and 2, so a colour read back from the window
// tells which frame was drawn.
const wxColour kRed(255, 0, 0);
const wxColour kGreen(0, 255, 0);
const wxColour kBlue(0, 0, 255);

// Gives the image and button tests a shown 100 by 40 window with two pictures. A test adds items,
// calls Initialize to lay them out, then RedrawWindow to paint them into m_Composite, where At
// reads single pixels. Pixels are meaningful after the redraw, and item rectangles after
// Initialize.
class ItemImageTest : public testing::Test
{
 protected:
  ItemImageTest() : m_Window(L"Items", &m_Skin)
  {
    CConfig::Current()->m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_NATIVE);
    m_Window.m_State = CWindowBase::STATE_SHOWN;
    m_Window.m_SkinSize = wxSize(100, 40);
    // The two elements behave differently when a frame is missing: "whole" asked for frame 7 still
    // measures 16 by 16, while "strip" asked for frame 9 draws nothing.
    m_Skin.Add<CFramesBitmap>(L"whole", std::vector<wxImage>{Solid(16, 16, kRed)}, true);
    m_Skin.Add<CFramesBitmap>(
        L"strip", std::vector<wxImage>{Solid(30, 10, kRed), Solid(30, 10, kGreen), Solid(30, 10, kBlue)},
        false);
  }

  // Builds an item, applies the keys in the order given and hands ownership to the window. The
  // returned reference is taken before the move and dangles once m_Items is cleared, so the tests
  // fetch a new one for each case.
  template <typename Item>
  Item& Add(const wxString& element, std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> keys)
  {
    auto item = std::make_unique<Item>(&m_Skin, &m_Window);
    Item& added = *item;
    // The log message expected for an unknown key names the item by this ID.
    item->m_ID = L"item";
    item->m_Element = element;
    for (const auto& key : keys) item->Set(key.first, key.second);
    m_Window.AddItem(std::move(item));
    return added;
  }

  // Alpha is part of the result, so comparing whole colours also demands the right opacity. An
  // alpha of 0 means nothing was painted there.
  wxColour At(int x, int y) const
  {
    const wxImage& image = m_Window.m_Composite;
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y), image.GetAlpha(x, y));
  }

  CRecordingHost m_Host;  // made first: the window is handed it
  // Members are destroyed in reverse order, so the window and its items go before the skin whose
  // address they were given.
  CItemsSkin m_Skin;
  CCompositeWindow m_Window;
};

// ---- Image item ----

TEST_F(ItemImageTest, MissingSidesComeFromThePicture)
{
  const struct
  {
    const char* name;
    const wchar_t* element;
    // An initializer_list is only a view of its array. The arrays live as long as this table
    // because it is brace-initialised here; a copy of the list kept beyond the test would dangle.
    std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> keys;
    // Sides the keys leave open are filled from the 16 by 16 picture: with w 40 and no height the
    // result is 40 by 16. With minsizefromimage 0 they are not, and two missing edges give 0 by 0.
    wxSize size;
  } cases[] = {
      {"both from the picture", L"whole", {{L"x1", L"0"}, {L"y1", L"0"}}, wxSize(16, 16)},
      {"only the height", L"whole", {{L"x1", L"0"}, {L"y1", L"0"}, {L"w", L"40"}}, wxSize(40, 16)},
      {"switched off, edges given",
       L"whole",
       {{L"x1", L"0"}, {L"y1", L"0"}, {L"x2", L"5"}, {L"y2", L"7"}, {L"minsizefromimage", L"0"}},
       wxSize(5, 7)},
      {"switched off, no edges",
       L"whole",
       {{L"x1", L"0"}, {L"y1", L"0"}, {L"minsizefromimage", L"0"}},
       wxSize(0, 0)},
      {"a missing frame measures frame 0",
       L"whole",
       {{L"x1", L"0"}, {L"y1", L"0"}, {L"frame", L"7"}},
       wxSize(16, 16)},
      {"a strip measures its frame",
       L"strip",
       {{L"x1", L"0"}, {L"y1", L"0"}, {L"frame", L"2"}},
       wxSize(30, 10)},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    // Items of the case before would otherwise be laid out and painted along with the new one.
    m_Window.m_Items.clear();
    CItemImage& image = Add<CItemImage>(test.element, test.keys);
    ASSERT_TRUE(m_Window.Initialize(false));
    EXPECT_EQ(test.size, image.m_Rect.GetSize());
  }
}

TEST_F(ItemImageTest, LargeEnoughItemsDrawTheirPictureUnscaled)
{
  // 16 x 16 in 100 x 20 stays 16 wide; in 100 x 10 it must be stretched.
  const struct
  {
    const char* name;
    const wchar_t* height;
    bool stretched;
  } cases[] = {{"room to spare", L"20", false}, {"too low", L"10", true}};
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    m_Window.m_Items.clear();
    Add<CItemImage>(L"whole", {{L"x1", L"0"},
                               {L"y1", L"0"},
                               {L"w", L"100"},
                               {L"h", test.height},
                               {L"scaling", L"STRETCH"},
                               {L"maxsizefromimage", L"1"}});
    ASSERT_TRUE(m_Window.Initialize(false));
    m_Window.RedrawWindow(true, false);
    // This point lies inside the picture in both cases, which proves that something was drawn
    // before the next check expects an empty pixel.
    EXPECT_EQ(255, At(5, 5).Alpha());
    // Column 90 is past the 16 columns of the unscaled picture but inside the item's 100, so it is
    // painted only when the picture was stretched.
    EXPECT_EQ(test.stretched ? 255 : 0, At(90, 5).Alpha());
  }
}

// Solids and gradients keep no frames but build a picture for any frame:
// skins paint their panels with them.
TEST_F(ItemImageTest, SolidAndGradientElementsFillTheItem)
{
  CElementSolid& solid = m_Skin.Add<CElementSolid>(L"fill");
  solid.Set(L"color", L"0,0,255");
  CElementGradient& gradient = m_Skin.Add<CElementGradient>(L"ramp");
  // Both ends have the same colour, so the expected pixel is red wherever the gradient is sampled
  // and whichever way it runs.
  gradient.Set(L"color1", L"255,0,0");
  gradient.Set(L"color2", L"255,0,0");
  for (const wchar_t* element : {L"fill", L"ramp"})
  {
    SCOPED_TRACE(wxString(element).utf8_str().data());
    m_Window.m_Items.clear();
    // A second corner of 0,0 measured from BOTTOM-RIGHT is the window's own corner, so the item
    // spans all 100 by 40 pixels and the sample at 98,38 is still inside it.
    Add<CItemImage>(element, {{L"x1", L"0"}, {L"y1", L"0"}, {L"x2", L"0"}, {L"y2", L"0"}, {L"origin2", L"BOTTOM-RIGHT"},
                              {L"minsizefromimage", L"0"}, {L"scaling", L"STRETCH"}});
    ASSERT_TRUE(m_Window.Initialize(false));
    m_Window.RedrawWindow(true, false);
    const wxColour expected = wxString(element) == L"fill" ? kBlue : kRed;
    for (const wxPoint& point : {wxPoint(1, 1), wxPoint(50, 20), wxPoint(98, 38)})
    {
      // GetRGB leaves alpha out, which is why opacity is checked separately below.
      EXPECT_EQ(expected.GetRGB(), At(point.x, point.y).GetRGB()) << point.x << "," << point.y;
      EXPECT_EQ(255, At(point.x, point.y).Alpha());
    }
  }
  EXPECT_FALSE(testing_seams::LogContains(L"Unsupported element"));
}

TEST_F(ItemImageTest, NineSliceMarginsAreOnlyTakenAsFour)
{
  CItemImage& image = Add<CItemImage>(L"whole", {{L"x1", L"0"}, {L"y1", L"0"}});
  ASSERT_TRUE(m_Window.Initialize(false));
  m_Window.RedrawWindow(true, false);
  // Cleared by hand after the redraw, so a set flag later on can only come from a Set call.
  image.m_Layer->dirty = false;

  image.Set(L"margins", L"1,2,3");
  EXPECT_EQ(L"0,0,0,0", image.Get(L"margins")) << "three numbers would make the drawing read a fourth";
  // The upper-case key reaches the same field as the lower-case one read back next.
  image.Set(L"MARGINS", L"4,4,4,4");
  EXPECT_EQ(L"4,4,4,4", image.Get(L"margins"));
  EXPECT_TRUE(image.m_Layer->dirty);

  // An unknown key is logged but must not cause a repaint.
  image.m_Layer->dirty = false;
  image.Set(L"nosuchkey", L"1");
  EXPECT_FALSE(image.m_Layer->dirty);
  EXPECT_TRUE(LogContains(L"Unknown field (nosuchkey) for item (item)."));
  EXPECT_EQ(L"NONE", image.Get(L"scaling")) << "an item made in code does not scale";
}

TEST_F(ItemImageTest, TooltipsCoverTheItemInWindowCoordinates)
{
  CItemImage& image = Add<CItemImage>(L"whole", {{L"x1", L"10"}, {L"y1", L"5"}, {L"tooltip", L"Plain"}});
  // The two keys feed different tooltips: "tooltip" is the text the window returns for a point,
  // "tooltipText" the body of the client that AddTooltips registers.
  image.Set(L"tooltipText", L"Body");
  ASSERT_TRUE(m_Window.Initialize(false));
  EXPECT_EQ(L"Plain", m_Window.GetStandardTooltipText(wxPoint(12, 7)));
  // The item starts at column 10, so 9 is the first column outside it.
  EXPECT_EQ(L"", m_Window.GetStandardTooltipText(wxPoint(9, 7)));

  image.AddTooltips();
  // The last pixel of the item: 10 + 16 - 1 is 25 and 5 + 16 - 1 is 20.
  TooltipClient* client = image.GetToolTip(wxPoint(25, 20));
  ASSERT_NE(nullptr, client);
  EXPECT_EQ(wxRect(10, 5, 16, 16), client->rect);
  ASSERT_EQ(1u, client->texts.size());
  EXPECT_EQ(L"", client->texts[0]->header);
  EXPECT_EQ(L"Body", client->texts[0]->text);
}

TEST_F(ItemImageTest, AMissingPictureDrawsNothingAndSaysWhy)
{
  // Two different failures: the strip exists but has frames 0 to 2 and no 9, while "nothing" was
  // never added to the skin. Width and height are given because no picture can supply them.
  Add<CItemImage>(L"strip", {{L"x1", L"0"}, {L"y1", L"0"}, {L"w", L"10"}, {L"h", L"10"}, {L"frame", L"9"}});
  Add<CItemImage>(L"nothing", {{L"x1", L"20"}, {L"y1", L"0"}, {L"w", L"10"}, {L"h", L"10"}});
  ASSERT_TRUE(m_Window.Initialize(false));
  m_Window.RedrawWindow(true, false);
  EXPECT_EQ(0, At(5, 5).Alpha());
  EXPECT_TRUE(LogContains(L"CItemImage::GetImage(): Unsupported element \"strip\""));
  EXPECT_TRUE(LogContains(L"CItemImage::GetImage(): Unable to find the element \"nothing\""));
}

// ---- Button ----

class ItemButtonTest : public ItemImageTest
{
 protected:
  // Lays out and paints a button over columns 10 to 39 and rows 10 to 19, with a different action
  // for each gesture so that a recorded name tells which one ran. The layout has to come before
  // any mouse event, since the handlers tell inside from outside by it.
  CItemButton& Button(const wxString& element = L"strip")
  {
    CItemButton& button =
        Add<CItemButton>(element, {{L"x1", L"10"}, {L"y1", L"10"}, {L"w", L"30"}, {L"h", L"10"}});
    button.Set(L"action", L"Click()");
    button.Set(L"rightaction", L"RightClick()");
    button.Set(L"dblclkaction", L"Double()");
    button.Set(L"holdaction", L"Hold()");
    // ASSERT_TRUE returns without a value and so cannot be used in a function that returns a
    // reference.
    EXPECT_TRUE(m_Window.Initialize(false));
    m_Window.RedrawWindow(true, false);
    return button;
  }
};

TEST_F(ItemButtonTest, GesturesChangeTheLookAndQueueTheirActions)
{
  enum Kind
  {
    MOVE,
    LEFT_DOWN,
    LEFT_UP,
    RIGHT_UP,
    LEFT_DOUBLE
  };
  struct Step
  {
    Kind kind;
    int x;  // the button covers 10 .. 39, 10 .. 19
    // In the rows with a picture this is 4 exactly where the state changes and 0 where it stays.
    // Without a picture it is 0 throughout.
    int result;
    // 1 while pressed, 2 while hovered, otherwise 0. A press is remembered while the pointer is
    // away: down at 15 gives 1, moving to 60 gives 0, and back at 20 gives 1 rather than 2, so the
    // release there still clicks.
    int state;
  };
  const struct
  {
    const char* name;
    const wchar_t* element;
    std::vector<Step> steps;
    std::vector<wxString> runs;
  } cases[] = {
      {"press and release inside", L"strip", {{LEFT_DOWN, 15, 4, 1}, {LEFT_UP, 15, 4, 0}}, {L"Click"}},
      {"released outside", L"strip", {{LEFT_DOWN, 15, 4, 1}, {MOVE, 60, 4, 0}, {LEFT_UP, 60, 0, 0}}, {}},
      {"out and back in",
       L"strip",
       {{LEFT_DOWN, 15, 4, 1}, {MOVE, 60, 4, 0}, {MOVE, 20, 4, 1}, {LEFT_UP, 20, 4, 0}},
       {L"Click"}},
      {"another button's release ends the press",
       L"strip",
       {{LEFT_DOWN, 15, 4, 1}, {RIGHT_UP, 15, 4, 0}},
       {L"RightClick"}},
      {"hover once, leave once",
       L"strip",
       {{MOVE, 15, 4, 2}, {MOVE, 16, 0, 2}, {MOVE, 60, 4, 0}, {MOVE, 61, 0, 0}},
       {}},
      {"a press from hover",
       L"strip",
       {{MOVE, 15, 4, 2}, {LEFT_DOWN, 15, 4, 1}, {LEFT_UP, 15, 4, 0}},
       {L"Click"}},
      {"press outside", L"strip", {{LEFT_DOWN, 60, 0, 0}, {LEFT_UP, 15, 0, 0}}, {}},
      {"double click", L"strip", {{LEFT_DOUBLE, 15, 0, 0}}, {L"Double"}},
      {"no picture: no redraws, still clicks",
       L"nothing",
       {{LEFT_DOWN, 15, 0, 1}, {LEFT_UP, 15, 0, 0}},
       {L"Click"}},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    m_Window.m_Items.clear();
    m_Host.m_Runs.clear();
    CItemButton& button = Button(test.element);
    for (const Step& step : test.steps)
    {
      SCOPED_TRACE(step.x);
      // The event supplies just the position; the switch picks the handler. Row 15 is inside the
      // button, so x alone decides whether the pointer is over it.
      wxMouseEvent event = Mouse(wxEVT_MOTION, step.x, 15);
      int result = 0;
      switch (step.kind)
      {
        case MOVE: result = button.OnMouseMove(event); break;
        case LEFT_DOWN: result = button.OnLeftDown(event); break;
        case LEFT_UP: result = button.OnLeftUp(event); break;
        case RIGHT_UP: result = button.OnRightUp(event); break;
        case LEFT_DOUBLE: result = button.OnLeftDoubleClick(event); break;
      }
      EXPECT_EQ(step.result, result);
      EXPECT_EQ(step.state, button.m_State);
    }
    EXPECT_TRUE(m_Host.m_Runs.empty()) << "actions wait until the mouse event is over";
    RunQueued();
    EXPECT_EQ(test.runs, m_Host.Names());
    // A press starts the hold timer. It is stopped here so that a late hold cannot add a run to
    // the next case.
    m_Window.StopMouseHoldTimer();
  }
}

TEST_F(ItemButtonTest, EachStateShowsItsFrameOrTheNextLowerOne)
{
  // With two frames the hover look has no frame of its own and falls back to the pressed one,
  // green. "whole" has a single frame and stays red in every state.
  m_Skin.Add<CFramesBitmap>(L"two", std::vector<wxImage>{Solid(30, 10, kRed), Solid(30, 10, kGreen)}, false);
  const struct
  {
    const wchar_t* element;
    wxColour normal, pressed, hover;
  } cases[] = {
      {L"strip", kRed, kGreen, kBlue},
      {L"two", kRed, kGreen, kGreen},
      {L"whole", kRed, kRed, kRed},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.element);
    m_Window.m_Items.clear();
    CItemButton& button = Button(test.element);
    const std::pair<int, wxColour> looks[] = {{CItemButton::STATE_NORMAL, test.normal},
                                              {CItemButton::STATE_PRESSED, test.pressed},
                                              {CItemButton::STATE_HOVER, test.hover}};
    for (const auto& look : looks)
    {
      // Set directly, so the look is tested apart from the mouse handling that normally changes
      // the state.
      button.m_State = look.first;
      m_Window.RedrawWindow(true, false);
      EXPECT_EQ(look.second, At(15, 15)) << "state " << look.first;
    }
  }
}

TEST_F(ItemButtonTest, ActionKeysShareSlotsAndAnEmptyValueRemovesTheAction)
{
  CItemButton& button = Button();
  EXPECT_EQ(button.Get(L"dblclkaction"), button.Get(L"LeftDblClkAction"));
  EXPECT_NE(L"", button.Get(L"leftdblclkaction"));
  EXPECT_EQ(L"", button.Get(L"middleaction")) << "never set";

  button.Set(L"rightaction", L"");
  EXPECT_EQ(nullptr, button.m_RightAction);
  // The same press and right release queue "RightClick" while the action is set, so an empty
  // record shows that the removal worked.
  Send(button, &CItem::OnLeftDown, 15, 15);
  Send(button, &CItem::OnRightUp, 15, 15);
  RunQueued();
  EXPECT_TRUE(m_Host.m_Runs.empty());
}

// ---- Holding ----

TEST_F(ItemButtonTest, HoldRunsOnceAfterHalfASecondAndTheClickStillCounts)
{
  CItemButton& button = Button();
  Send(button, &CItem::OnLeftDown, 15, 15);
  // Shorter than the half second a hold takes. The 600 pumped after the release carry the total
  // past it, so a timer still running would show up as "Hold".
  desktop_test::Pump(200);
  Send(button, &CItem::OnLeftUp, 15, 15);
  desktop_test::Pump(600);
  EXPECT_EQ(std::vector<wxString>{L"Click"}, m_Host.Names()) << "released before the hold";

  m_Host.m_Runs.clear();
  Send(button, &CItem::OnLeftDown, 15, 15);
  desktop_test::PumpUntil([&] { return !m_Host.m_Runs.empty(); }, 2000);
  // Longer than another hold period while the button is still down, so a repeating timer would
  // record "Hold" twice.
  desktop_test::Pump(600);
  Send(button, &CItem::OnLeftUp, 15, 15);
  RunQueued();
  EXPECT_EQ((std::vector<wxString>{L"Hold", L"Click"}), m_Host.Names());
}

TEST_F(ItemButtonTest, AHoldEndsWithItsButtonOrItsAction)
{
  // Fault: the window ran the button's own action after the button or the
  // action was gone.
  const struct
  {
    const char* name;
    // Plain function pointers, so the lambdas capture nothing and receive the window and the
    // button as arguments.
    void (*during)(CCompositeWindow& window, CItemButton& button);
  } cases[] = {
      {"button destroyed", [](CCompositeWindow& window, CItemButton&) { window.m_Items.clear(); }},
      {"hold action replaced",
       [](CCompositeWindow&, CItemButton& button) { button.Set(L"holdaction", L"Other()"); }},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    m_Window.m_Items.clear();
    m_Host.m_Runs.clear();
    CItemButton& button = Button();
    Send(button, &CItem::OnLeftDown, 15, 15);
    // Without a running timer here, the check that it has stopped would prove nothing.
    ASSERT_TRUE(m_Window.m_ButtonHoldTimer.IsRunning());
    // In the first case this destroys the button, so the reference must not be used from here on.
    test.during(m_Window, button);
    EXPECT_FALSE(m_Window.m_ButtonHoldTimer.IsRunning());
    desktop_test::Pump(700);
    EXPECT_TRUE(m_Host.m_Runs.empty());
  }
}

TEST_F(ItemButtonTest, TheWindowRunsItsOwnCopyOfTheHoldAction)
{
  // Fault: the window kept the caller's pointer, which a script may delete
  // inside the wait.
  auto action = std::make_unique<Action>();
  action->name = L"Held";
  action->runtimeArguments.Add(L"one");
  m_Window.StartMouseHoldTimer(action.get());
  // The original is gone before the timer fires, so the right name and argument can only come from
  // a copy that includes the runtime arguments.
  action.reset();
  desktop_test::PumpUntil([&] { return !m_Host.m_Runs.empty(); }, 2000);
  ASSERT_EQ(1u, m_Host.m_Runs.size());
  EXPECT_EQ(L"Held", m_Host.m_Runs[0].name);
  ASSERT_EQ(1u, m_Host.m_Runs[0].arguments.size());
  EXPECT_EQ(L"one", m_Host.m_Runs[0].arguments[0]);
}
}  // namespace
