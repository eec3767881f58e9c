// Items that hold items: the plain group (layout inside its rectangle, its
// own cached image, what reaches which child), the copied group's grid, and
// the scrolling group's thumb, content offset and saved position.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "AppConfig.h"
#include "ItemTestSupport.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "shell/Plumetra.h"
#include "skin/ElementBitmap.h"
#include "util/ImageTools.h"
#include "windows/ItemGroup.h"
#include "windows/ItemGroupCopy.h"
#include "windows/ItemGroupScroll.h"
#include "windows/WindowContainer.h"

namespace
{
using item_test::CBareSkin;
using item_test::CFillItem;

using window_test::Config;

// Keeps the image the window would hand to its window base.
class CCapturingWindow : public CWindowContainer
{
 public:
  // Both view and config seams come from the test doubles, so the window takes the skin it is
  // handed and no real views are involved in composing.
  CCapturingWindow(const wxString& name, CSkin* skin) : CWindowContainer(name, skin, testing_seams::Views()) {}
  // wxImage shares its pixel data between copies on assignment, so a deep Copy is taken. Without
  // it, later changes to the caller's image data could show up in what a test reads.
  void ShowComposite(wxImage& composite) override { m_Composite = composite.Copy(); }
  wxImage m_Composite;
};

// A filled item that notes every mouse event and where it saw it.
class CProbe : public CFillItem
{
 public:
  using CFillItem::CFillItem;

  // One recorded call: the handler's short name and the position exactly as the child received it,
  // which is how tests see the translation a group applied.
  struct Seen
  {
    wxString what;
    wxPoint at;
  };

  // Records first and then returns the configurable answer, so a test can make a child refuse
  // events and still see that they arrived.
  eEventResult Note(const wchar_t* what, const wxMouseEvent& event)
  {
    m_Seen.push_back({what, event.GetPosition()});
    return m_Answer;
  }
  eEventResult OnMouseMove(wxMouseEvent& event) override { return Note(L"move", event); }
  eEventResult OnLeftDown(wxMouseEvent& event) override { return Note(L"down", event); }
  eEventResult OnLeftUp(wxMouseEvent& event) override { return Note(L"up", event); }
  eEventResult OnLeftDoubleClick(wxMouseEvent& event) override { return Note(L"double", event); }
  eEventResult OnMouseWheel(wxMouseEvent& event) override { return Note(L"wheel", event); }
  // The timer has no pointer, so the point is just a filler of (0, 0). The answer is fixed here
  // and does not follow m_Answer.
  eEventResult OnTimer() override
  {
    m_Seen.push_back({L"timer", wxPoint()});
    return EVENT_NOT_HANDLED;
  }
  int GetSmartHideStatus() override { return m_SmartHide; }

  // Grows in call order until a test clears it. Tests that check counts clear it first or rely on
  // a fresh probe.
  std::vector<Seen> m_Seen;
  // Handled by default, so a test that expects an event to be ignored has to change this on every
  // child the event reaches.
  eEventResult m_Answer = EVENT_HANDLED;
  int m_SmartHide = SMART_HIDE_NO_OPINION;
};

// Alpha is part of the colour, so an untouched transparent pixel differs from opaque black. The
// image must have an alpha channel, since GetAlpha requires one.
wxColour Pixel(const wxImage& image, int x, int y)
{
  return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y), image.GetAlpha(x, y));
}

// Builds an event for calling a handler directly. leftDown is the button state during the event,
// separate from its type: a motion event needs it set to count as a drag.
wxMouseEvent MouseWithLeft(wxEventType type, int x, int y, bool leftDown = false)
{
  wxMouseEvent event(type);
  event.m_x = x;
  event.m_y = y;
  event.m_leftDown = leftDown;
  return event;
}

// Fixture with one shown 200 x 200 window and a bare skin. Tests add groups, run Initialize for
// the layout and RedrawWindow for the drawing, then read the composite or the items' own state.
class ItemGroupTest : public testing::Test
{
 protected:
  ItemGroupTest() : m_Skin(L"Test"), m_Window(L"Groups", &m_Skin)
  {
    Config().m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_NATIVE);
    m_Window.m_State = CWindowBase::STATE_SHOWN;
    m_Window.m_SkinSize = wxSize(200, 200);
  }

  // Builds a group of the wanted type at rect and gives it to the window. The returned reference
  // stays good as long as the window keeps the item. Every group gets the same ID, so a test that
  // needs to tell two apart by name must rename one.
  template <typename Group>
  Group& AddGroup(const wxRect& rect)
  {
    auto group = std::make_unique<Group>(&m_Skin, &m_Window);
    // Taken before the move below, after which the unique_ptr is empty while the object itself
    // stays where it is.
    Group& added = *group;
    group->m_ID = L"group";
    // The two arrays are read in step: slot i receives value i, so their order must match.
    const int slots[] = {CItem::COORD_X1, CItem::COORD_Y1, CItem::COORD_W, CItem::COORD_H};
    const int values[] = {rect.x, rect.y, rect.width, rect.height};
    // Raw and evaluated text are both filled with the same plain number, so a width of 40 is "40"
    // in each and the layout has a formula to evaluate again.
    for (int i = 0; i < 4; ++i)
      group->m_RawCoordinates[slots[i]] = group->m_Coordinates[slots[i]] = wxString::Format(L"%i", values[i]);
    m_Window.AddItem(std::move(group));
    return added;
  }

  // A probe inside the group at (x, y, w, h) of the group.
  CProbe& AddChild(CItemGroup& group, const wxString& id, const wxRect& rect, const wxColour& colour = *wxRED)
  {
    auto child = std::make_unique<CProbe>(&m_Skin, &m_Window, colour);
    CProbe& added = *child;
    child->m_ID = id;
    child->PlaceRect(rect);
    // The call goes through the base reference, yet a copied group files the child among its
    // templates and not its children, so what AddItem does depends on the real type of the group.
    group.AddItem(std::move(child));
    return added;
  }

  // Must stay declared before the window: members are built in this order and destroyed in
  // reverse, so the window, which holds a pointer to the skin, goes first.
  CBareSkin m_Skin;
  CCapturingWindow m_Window;
};

// ---- Plain group ----

TEST_F(ItemGroupTest, ChildrenDrawAtTheGroupsCornerFromACachedImage)
{
  // The group's corner (20, 30) plus the child's (5, 5) puts the child's first pixel at window
  // (25, 35). The pixel at (24, 34) is one step outside and must stay transparent.
  CItemGroup& group = AddGroup<CItemGroup>(wxRect(20, 30, 40, 40));
  CProbe& child = AddChild(group, L"child", wxRect(5, 5, 10, 10));
  ASSERT_TRUE(m_Window.Initialize(false));
  m_Window.RedrawWindow(true, false);

  EXPECT_EQ(wxRect(5, 5, 10, 10), child.m_Rect) << "relative to the group";
  EXPECT_EQ(wxColour(255, 0, 0, 255), Pixel(m_Window.m_Composite, 25, 35));
  EXPECT_EQ(0, Pixel(m_Window.m_Composite, 24, 34).Alpha());
  // Fixes the starting count that the steps below build on, hence an assert and not an
  // expectation.
  ASSERT_EQ(1, child.m_Draws);

  // Drawn again only when its own layer is marked or everything is asked for.
  wxImage target = CImageTools::CreateImage(200, 200, 0);
  // The target is a new blank image, so the red pixel checked below can come from nowhere but the
  // group's kept image, as the child's draw count stays at 1.
  EXPECT_EQ(group.m_Rect, group.Draw(target, false));
  EXPECT_EQ(1, child.m_Draws);
  EXPECT_EQ(wxColour(255, 0, 0, 255), Pixel(target, 25, 35)) << "the kept image is blended again";
  group.Draw(target, true);
  EXPECT_EQ(2, child.m_Draws);
  // Marks the layer the child is drawn in, without asking for a full draw. That alone must make
  // the group compose its image again.
  child.m_Layer->dirty = true;
  group.Draw(target, false);
  EXPECT_EQ(3, child.m_Draws);
}

TEST_F(ItemGroupTest, EmptyOrFlatGroupDrawsNothingButAnswersItsRectangle)
{
  CItemGroup& empty = AddGroup<CItemGroup>(wxRect(0, 0, 30, 30));
  // Has a child but no height, so there is no area to make an image of. The child must be skipped,
  // while the rectangle is still returned as it was set.
  CItemGroup& flat = AddGroup<CItemGroup>(wxRect(40, 0, 30, 0));
  CProbe& child = AddChild(flat, L"child", wxRect(0, 0, 10, 10));
  ASSERT_TRUE(m_Window.Initialize(false));
  wxImage target = CImageTools::CreateImage(200, 200, 0);
  EXPECT_EQ(wxRect(0, 0, 30, 30), empty.Draw(target, true));
  EXPECT_EQ(wxRect(40, 0, 30, 0), flat.Draw(target, true));
  EXPECT_EQ(0, child.m_Draws);
}

TEST_F(ItemGroupTest, MouseEventsReachTheChildrenTheyBelongTo)
{
  // The pointer at window (115, 65) is (15, 15) inside the group. That lies in "under" (0 to 29)
  // and "over" (10 to 39), not in "away" (40 to 49), and inside "hidden", which is left out for
  // being invisible and not for its place.
  CItemGroup& group = AddGroup<CItemGroup>(wxRect(100, 50, 60, 60));
  CProbe& under = AddChild(group, L"under", wxRect(0, 0, 30, 30));
  CProbe& over = AddChild(group, L"over", wxRect(10, 10, 30, 30));
  CProbe& away = AddChild(group, L"away", wxRect(40, 40, 10, 10));
  CProbe& hidden = AddChild(group, L"hidden", wxRect(0, 0, 50, 50));
  hidden.m_Visible = false;
  ASSERT_TRUE(m_Window.Initialize(false));

  struct Case
  {
    const char* name;
    wxEventType type;
    std::vector<CProbe*> reached;
  } cases[] = {
      {"a press reaches every visible child", wxEVT_LEFT_DOWN, {&under, &over, &away}},
      {"a release too", wxEVT_LEFT_UP, {&under, &over, &away}},
      {"a move too", wxEVT_MOTION, {&under, &over, &away}},
      {"a double click only those under the pointer", wxEVT_LEFT_DCLICK, {&under, &over}},
      {"a wheel turn only those under the pointer", wxEVT_MOUSEWHEEL, {&under, &over}},
  };
  // Every probe answers that it handled the event, yet the table expects several of them to be
  // reached, so a handled answer from one child must not stop the delivery to the next.
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    for (CProbe* probe : {&under, &over, &away, &hidden}) probe->m_Seen.clear();
    // Cleared before each event, so the check after it proves that this very event marked the
    // layer.
    group.m_Layer->dirty = false;
    wxMouseEvent event = MouseWithLeft(c.type, 115, 65);
    eEventResult result = EVENT_NOT_HANDLED;
    if (c.type == wxEVT_LEFT_DOWN)
      result = group.OnLeftDown(event);
    else if (c.type == wxEVT_LEFT_UP)
      result = group.OnLeftUp(event);
    else if (c.type == wxEVT_MOTION)
      result = group.OnMouseMove(event);
    else if (c.type == wxEVT_LEFT_DCLICK)
      result = group.OnLeftDoubleClick(event);
    else
      result = group.OnMouseWheel(event);
    EXPECT_EQ(EVENT_HANDLED, result);
    EXPECT_TRUE(group.m_Layer->dirty) << "a handled event marks the layer the group is drawn in";
    for (CProbe* probe : {&under, &over, &away, &hidden})
    {
      const bool expected = std::find(c.reached.begin(), c.reached.end(), probe) != c.reached.end();
      // Exactly one record, so a child that got the same event twice would fail as well. This is
      // an assert because the next check reads the first record.
      ASSERT_EQ(expected ? 1u : 0u, probe->m_Seen.size()) << probe->m_ID;
      if (expected)
      {
        EXPECT_EQ(wxPoint(15, 15), probe->m_Seen[0].at) << probe->m_ID << ": relative to the group";
      }
    }
    // The group has to translate a copy: with the event itself shifted, whoever handles it next
    // would see 15 in place of 115.
    EXPECT_EQ(115, event.GetX()) << "the window's event is not changed";
  }

  hidden.m_Seen.clear();
  group.OnTimer();
  EXPECT_EQ(1u, hidden.m_Seen.size()) << "the timer reaches invisible children too";

  // With every visible child refusing, the group must pass the refusal on and leave its layer
  // unmarked, or each idle pointer move would cost a redraw.
  for (CProbe* probe : {&under, &over, &away}) probe->m_Answer = EVENT_NOT_HANDLED;
  group.m_Layer->dirty = false;
  wxMouseEvent idle = MouseWithLeft(wxEVT_MOTION, 0, 0);
  EXPECT_EQ(EVENT_NOT_HANDLED, group.OnMouseMove(idle));
  EXPECT_FALSE(group.m_Layer->dirty);
}

TEST_F(ItemGroupTest, TooltipsAreAskedWithPointsInsideTheGroup)
{
  // Window point (107, 57) is (7, 7) in the group and hits the 5 to 9 area of both children.
  // Window point (7, 7) would be (-93, -43) there and must find nothing, which shows that the
  // group's corner is subtracted.
  CItemGroup& group = AddGroup<CItemGroup>(wxRect(100, 50, 60, 60));
  CProbe& hidden = AddChild(group, L"hidden", wxRect(0, 0, 20, 20));
  hidden.m_Visible = false;
  CProbe& shown = AddChild(group, L"shown", wxRect(0, 0, 20, 20));
  ASSERT_TRUE(m_Window.Initialize(false));
  TooltipClient* area = hidden.AddArea(wxRect(5, 5, 5, 5), L"hidden");
  shown.AddArea(wxRect(5, 5, 5, 5), L"shown");
  EXPECT_EQ(area, group.GetToolTip(wxPoint(107, 57))) << "the first child answers, visible or not";
  EXPECT_EQ(nullptr, group.GetToolTip(wxPoint(7, 7)));
}

// The numbers rise in strength from 0 for no opinion through 1 to 2. In {1, 2, 1} the single 2
// wins although two children say 1, so it is the strongest answer that counts and not the
// majority.
TEST_F(ItemGroupTest, SmartHideStatusIsTheStrongestChildsAnswer)
{
  struct Case
  {
    const char* name;
    std::vector<int> children;
    int expected;
  } cases[] = {
      {"one child has something", {1, 2, 1}, CItem::SMART_HIDE_SOMETHING_TO_SHOW},
      {"one child has nothing", {0, 1, 0}, CItem::SMART_HIDE_NOTHING_TO_SHOW},
      {"no opinions", {0, 0}, CItem::SMART_HIDE_NO_OPINION},
      {"no children", {}, CItem::SMART_HIDE_NO_OPINION},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A new group for each case, built outside the window, so no child of an earlier case can
    // influence the result.
    CItemGroup group(&m_Skin, &m_Window);
    for (int status : c.children)
    {
      CProbe& child = AddChild(group, L"child", wxRect(0, 0, 1, 1));
      child.m_SmartHide = status;
    }
    EXPECT_EQ(c.expected, group.GetSmartHideStatus());
  }
}

TEST_F(ItemGroupTest, RemovedChildLivesOnWithoutGroupOrLayer)
{
  CItemGroup& group = AddGroup<CItemGroup>(wxRect(0, 0, 50, 50));
  CProbe& kept = AddChild(group, L"kept", wxRect(0, 0, 10, 10));
  CProbe& child = AddChild(group, L"child", wxRect(0, 0, 10, 10));
  ASSERT_TRUE(m_Window.Initialize(false));
  m_Window.RedrawWindow(true, false);
  // The layer must be clean before the removal, or the check that the removal marks it would prove
  // nothing.
  ASSERT_FALSE(group.m_Layer->dirty);

  // Ownership passes to the caller. This keeps the child alive, so its address can still be
  // compared and passed in again below.
  std::unique_ptr<CItem> removed = group.RemoveItem(&child);
  ASSERT_EQ(&child, removed.get());
  EXPECT_EQ(nullptr, removed->m_Parent);
  EXPECT_EQ(nullptr, removed->m_Layer);
  EXPECT_EQ(1u, group.m_Children.size());
  // The layer lists its items by plain pointer, so an entry left behind would dangle once the
  // caller destroys the child.
  EXPECT_EQ(wxNOT_FOUND, group.m_OwnLayer.items.Index(&child));
  EXPECT_TRUE(group.m_Layer->dirty);
  // Both layers need marking: the group's own, to compose its image without the child, and the one
  // that the group is drawn in, to show the new image.
  EXPECT_TRUE(group.m_OwnLayer.dirty);
  EXPECT_EQ(nullptr, group.RemoveItem(&child)) << "no longer a child";
  EXPECT_EQ(&kept, group.FindID(L"kept"));
  EXPECT_EQ(nullptr, group.FindID(L"child"));
}

// ---- Copied group ----

TEST_F(ItemGroupTest, CopiedGroupFillsItsGridRowByRow)
{
  CItemGroupCopy& grid = AddGroup<CItemGroupCopy>(wxRect(10, 10, 120, 60));
  CProbe& a = AddChild(grid, L"a", wxRect(0, 0, 10, 10));
  // The placeholders count from 0 in the formulas while the copies' IDs count from 1. For a.3.1
  // the x formula is 2*20 = 40 and y is 0*30 = 0; for a.2.2 they give 20 and 30.
  a.Set(L"x1", L"#XCOUNT#*20");
  a.Set(L"y1", L"#YCOUNT#*30");
  AddChild(grid, L"b", wxRect(0, 0, 5, 5));
  EXPECT_TRUE(grid.m_Children.empty()) << "templates are no children";
  // The count is itself a formula, and its name is accepted in either case: it is set here in
  // capitals and read back in small letters.
  grid.Set(L"XCOUNT", L"2+1");
  grid.Set(L"ycount", L"2");
  EXPECT_EQ(L"1", grid.Get(L"xcount")) << "evaluated only by the next layout";

  ASSERT_TRUE(m_Window.Initialize(false));
  EXPECT_EQ(L"3", grid.Get(L"xcount"));
  std::vector<wxString> ids;
  for (const auto& child : grid.m_Children) ids.push_back(child->m_ID);
  // Columns advance before rows, and within one cell the templates keep the order in which they
  // were added.
  const std::vector<wxString> expected = {L"a.1.1", L"b.1.1", L"a.2.1", L"b.2.1", L"a.3.1", L"b.3.1",
                                          L"a.1.2", L"b.1.2", L"a.2.2", L"b.2.2", L"a.3.2", L"b.3.2"};
  EXPECT_EQ(expected, ids);
  EXPECT_EQ(wxPoint(40, 0), grid.FindID(L"a.3.1")->m_Rect.GetTopLeft());
  EXPECT_EQ(wxPoint(20, 30), grid.FindID(L"a.2.2")->m_Rect.GetTopLeft());

  m_Window.RedrawWindow(true, false);
  // Point (45, 35) in the grid lies in a.3.2, which starts at (40, 30) and is 10 x 10, so the last
  // cell is checked on the composite.
  EXPECT_EQ(wxColour(255, 0, 0, 255), Pixel(m_Window.m_Composite, 10 + 45, 10 + 35));
  EXPECT_EQ(0, a.m_Draws) << "a template is never drawn";

  // A refreshing Initialize lays the grid out again. The count must stay at 3 x 2 cells x 2
  // templates = 12; adding to the old copies would give 24.
  ASSERT_TRUE(m_Window.Initialize(true));
  EXPECT_EQ(12u, grid.m_Children.size()) << "copies are made anew, not added to";
  EXPECT_EQ(wxPoint(40, 0), grid.FindID(L"a.3.1")->m_Rect.GetTopLeft());
}

TEST_F(ItemGroupTest, CopiedGroupCountsFromScriptsAreBounded)
{
  CItemGroupCopy& grid = AddGroup<CItemGroupCopy>(wxRect(0, 0, 100, 100));
  AddChild(grid, L"cell", wxRect(0, 0, 1, 1));

  // Zero is a valid count and gives an empty grid, not an error or a fallback to one cell.
  grid.Set(L"xcount", L"0");
  ASSERT_TRUE(m_Window.Initialize(false));
  EXPECT_TRUE(grid.m_Children.empty());

  // A script's count must not make the window copy its templates without
  // end.
  testing_seams::Reset();
  // Together the counts ask for 100000000000000 cells, more than 32 bits can hold, so the limit
  // has to apply to the product as well as to each count.
  grid.Set(L"xcount", L"50000");
  grid.Set(L"ycount", L"2000000000");
  ASSERT_TRUE(m_Window.Initialize(false));
  const long long cells = wxAtol(grid.Get(L"xcount")) * wxAtol(grid.Get(L"ycount"));
  EXPECT_GT(cells, 0);
  EXPECT_LE(cells, 10000);
  // There is one template, so cells and children must agree. The counts read back are therefore
  // the reduced ones that the layout really used.
  EXPECT_EQ(static_cast<size_t>(cells), grid.m_Children.size());
  EXPECT_TRUE(testing_seams::LogContains(L"is cut to")) << "the cap is logged";
}

TEST_F(ItemGroupTest, DuplicatedCopiedGroupOwnsItsTemplates)
{
  CItemGroupCopy grid(&m_Skin, &m_Window);
  AddChild(grid, L"cell", wxRect(0, 0, 1, 1));
  grid.Set(L"xcount", L"2");
  std::unique_ptr<CItem> copy = grid.Duplicate();
  // The cast relies on Duplicate returning the same type as the group it was called on.
  auto& twin = static_cast<CItemGroupCopy&>(*copy);
  ASSERT_EQ(1u, twin.m_Templates.size());
  EXPECT_NE(grid.m_Templates[0].get(), twin.m_Templates[0].get());
  // The duplicated template must point to the twin. A parent pointer to the original would outlive
  // it if the original were destroyed first.
  EXPECT_EQ(&twin, twin.m_Templates[0]->m_Parent);
  // Lays the twin out without the window. Two children from one template show that the count was
  // carried over with the templates.
  twin.Create(false);
  EXPECT_EQ(2u, twin.m_Children.size());
}

// ---- Scrolling group ----

class ScrollGroupTest : public ItemGroupTest
{
 protected:
  // A bar 8 wide and a thumb 6 wide and 10 high; a group 100 high whose one
  // child is `content` high.
  CItemGroupScroll& Scroller(int content)
  {
    // The IDs given here are the names that the group's barelement and thumbelement refer to
    // below, so both elements are in the skin before the window is initialized.
    AddBitmap(L"bar", wxSize(8, 4), *wxLIGHT_GREY);
    AddBitmap(L"thumb", wxSize(6, 10), *wxBLACK);
    CItemGroupScroll& group = AddGroup<CItemGroupScroll>(wxRect(0, 0, 58, 100));
    group.Set(L"barelement", L"bar");
    group.Set(L"thumbelement", L"thumb");
    group.Set(L"barscaling", L"STRETCH");
    group.Set(L"thumbscaling", L"STRETCH");
    // Red covers content rows 0 to 39 and blue the rest down to content - 1, so a pixel's colour
    // tells which part is shown. content must be above 40 for the blue child to have any height.
    m_Top = &AddChild(group, L"top", wxRect(0, 0, 50, 40), *wxRED);
    m_Content = &AddChild(group, L"content", wxRect(0, 40, 50, content - 40), *wxBLUE);
    return group;
  }

  void AddBitmap(const wxString& id, const wxSize& size, const wxColour& colour)
  {
    auto element = new CElementBitmap(id, *CConfig::Current());
    auto* image = new wxImage(size);
    image->SetRGB(wxRect(size), colour.Red(), colour.Green(), colour.Blue());
    // A new wxImage has no alpha channel. This adds one that is fully opaque, so the bar and thumb
    // colours reach the composite unmixed.
    image->InitAlpha();
    element->SetImage(image, 0);
    m_Skin.AddElement(element, true);
  }

  // Both are null until Scroller has run, and then point to children that the group owns.
  CProbe* m_Top = nullptr;
  CProbe* m_Content = nullptr;
};

TEST_F(ScrollGroupTest, ThumbAndContentOffsetFollowTheContentHeight)
{
  CItemGroupScroll& group = Scroller(400);
  ASSERT_TRUE(m_Window.Initialize(false));
  m_Window.RedrawWindow(true, false);
  EXPECT_EQ(400, group.m_ContentsHeight);
  EXPECT_EQ(8, group.m_BarWidth);
  // The group's 58 minus the bar's 8. The thumb's x of 51 is 50 plus half of the 2 pixels by which
  // the bar is wider than the thumb.
  EXPECT_EQ(50, group.m_ContentsWidth);
  EXPECT_EQ(wxRect(51, 0, 6, 25), group.m_ThumbRect) << "100 x 100 / 400, centred in the bar column";

  struct Case
  {
    // The content can move 400 - 100 = 300 and the thumb 100 - 25 = 75, so one thumb pixel stands
    // for 4 content pixels. Offset 250 gives 62.5, cut to 62, yet the content stays at 250 and not
    // at 62 * 4 = 248. Offsets outside 0 to 300 are brought back to the nearer end.
    int offset;
    int thumb;
    int content;
  } cases[] = {{250, 62, 250}, {-30, 0, 0}, {1000, 75, 300}, {0, 0, 0}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.offset);
    group.SetScrollOffset(c.offset, false);
    EXPECT_EQ(c.thumb, group.m_ThumbPosition);
    EXPECT_EQ(c.content, group.GetContentOffset());
  }

  // A wheel step of 10 moves the thumb by 10, the content by 40, and stores
  // where it went.
  Config().m_ListWheelScroll.Set(L"", L"", 10);
  wxMouseEvent wheel = MouseWithLeft(wxEVT_MOUSEWHEEL, 10, 10);
  // One notch towards the user, which scrolls down. The last case above left the offset at 0, so
  // the values below are the whole movement.
  wheel.m_wheelRotation = -120;
  EXPECT_EQ(EVENT_REDRAW_CHANGED, group.OnMouseWheel(wheel));
  EXPECT_EQ(10, group.m_ThumbPosition);
  // What is stored is the content offset of 40, not the thumb position of 10, under the names of
  // the skin and the window.
  EXPECT_EQ(40, Config().m_ScrollGroupPosition.Get(L"Test", L"Groups"));
  EXPECT_TRUE(m_Content->m_Seen.empty()) << "children never see the wheel";

  // The shown part is content 40 to 140: the blue child from its top.
  m_Window.RedrawWindow(false, false);
  // Row 1 of the group is now content row 41, just inside the blue child, which begins at 40.
  EXPECT_EQ(wxColour(0, 0, 255, 255), Pixel(m_Window.m_Composite, 5, 1));
  EXPECT_EQ(wxColour(0, 0, 0, 255), Pixel(m_Window.m_Composite, 53, 12)) << "the thumb at 10";
}

TEST_F(ScrollGroupTest, PositionOutlivesAFullRedraw)
{
  CItemGroupScroll& group = Scroller(400);
  ASSERT_TRUE(m_Window.Initialize(false));
  m_Window.RedrawWindow(true, false);
  // The greatest offset, 400 - 100, so the thumb stands at 75. Neither the second Initialize nor
  // the full redraw may bring it back to the top.
  group.SetScrollOffset(300, false);
  ASSERT_TRUE(m_Window.Initialize(false));
  m_Window.RedrawWindow(true, false);
  EXPECT_EQ(75, group.m_ThumbPosition);
  EXPECT_EQ(wxColour(0, 0, 255, 255), Pixel(m_Window.m_Composite, 5, 99));
  EXPECT_EQ(wxColour(0, 0, 0, 255), Pixel(m_Window.m_Composite, 53, 99)) << "the thumb at the bottom";
}

// A content far taller than the group: only the shown part is drawn, into
// an image no taller than the group, and moving the thumb alone (no full
// redraw) draws the part it moved to.
TEST_F(ScrollGroupTest, OnlyTheShownPartIsDrawn)
{
  CItemGroupScroll& group = Scroller(20000);
  // Begins where the blue child ends and makes the contents 20030 high. Its colour appears at the
  // bottom only if the scrolling really reaches the end.
  CProbe& last = AddChild(group, L"last", wxRect(0, 20000, 50, 30), *wxGREEN);
  ASSERT_TRUE(m_Window.Initialize(false));
  m_Window.RedrawWindow(true, false);
  ASSERT_EQ(20030, group.m_ContentsHeight);
  // The image must be limited by the group's height of 100, not grow with the contents to 20030
  // rows.
  EXPECT_LE(group.m_OwnLayer.image.GetHeight(), group.m_Rect.height);
  EXPECT_EQ(wxColour(255, 0, 0, 255), Pixel(m_Window.m_Composite, 5, 1));

  // Asks for more than is possible and is held at 20030 - 100 = 19930. Group row 99 is then
  // content row 20029 in the green child, and row 60 is 19990, still blue.
  group.SetScrollOffset(20030, false);
  m_Window.RedrawWindow(true, false);
  EXPECT_EQ(wxColour(0, 255, 0, 255), Pixel(m_Window.m_Composite, 5, 99)) << "the last child at the bottom";
  EXPECT_EQ(wxColour(0, 0, 255, 255), Pixel(m_Window.m_Composite, 5, 60));
  // Any shift made for drawing must not stay in the child's rectangle, or hit tests and the next
  // draw would start from a moved position.
  EXPECT_EQ(wxRect(0, 20000, 50, 30), last.m_Rect) << "children keep content coordinates after drawing";
  EXPECT_LE(group.m_OwnLayer.image.GetHeight(), group.m_Rect.height);

  // A click on the top of the bar moves the thumb there; only the changed
  // layer is drawn again.
  wxMouseEvent track = MouseWithLeft(wxEVT_LEFT_DOWN, 53, 0, true);
  ASSERT_EQ(EVENT_REDRAW_CHANGED, group.OnLeftDown(track));
  ASSERT_EQ(0, group.GetContentOffset());
  m_Window.RedrawWindow(false, false);
  EXPECT_EQ(wxColour(255, 0, 0, 255), Pixel(m_Window.m_Composite, 5, 1)) << "back at the top";

  // The wheel walks the whole content down to its end, never jumping past
  // what the group shows: thumb pixels here are 200 content pixels each.
  Config().m_ListWheelScroll.Set(L"", L"", 10);
  // The loop ends at the first notch that moves nothing. The limit of 1000 keeps a group that
  // never comes to rest from hanging the test, and the final offset check then reports it.
  int offset = 0, notches = 0;
  for (; notches < 1000; ++notches)
  {
    wxMouseEvent wheel = MouseWithLeft(wxEVT_MOUSEWHEEL, 10, 10);
    wheel.m_wheelRotation = -120;
    group.OnMouseWheel(wheel);
    const int moved = group.GetContentOffset() - offset;
    if (moved == 0)
      break;
    ASSERT_GT(moved, 0);
    // Ten thumb pixels would be about 2000 content pixels here, so the step has to be held below
    // the group's height of 100. Each notch then leaves at least one row of the earlier view in
    // sight.
    ASSERT_LT(moved, group.m_Rect.height) << "rows were jumped over at " << offset;
    offset = group.GetContentOffset();
  }
  EXPECT_EQ(group.m_ContentsHeight - group.m_Rect.height, offset);
  m_Window.RedrawWindow(false, false);
  EXPECT_EQ(wxColour(0, 255, 0, 255), Pixel(m_Window.m_Composite, 5, 99)) << "the last child at the bottom";
}

TEST_F(ScrollGroupTest, ThumbDragAndTrackClick)
{
  CItemGroupScroll& group = Scroller(400);
  ASSERT_TRUE(m_Window.Initialize(false));
  m_Window.RedrawWindow(true, false);
  group.SetScrollOffset(80, false);  // thumb at 20
  m_Window.RedrawWindow(true, false);

  // The thumb covers rows 20 to 44, so this press at 30 grabs it 10 pixels below its top. That
  // distance is kept while dragging: the pointer at 50 puts the thumb at 40.
  wxMouseEvent press = MouseWithLeft(wxEVT_LEFT_DOWN, 53, 30, true);
  EXPECT_EQ(EVENT_REDRAW_CHANGED, group.OnLeftDown(press));
  EXPECT_EQ(CItemGroupScroll::THUMB_PRESSED, group.m_ThumbState);
  wxMouseEvent drag = MouseWithLeft(wxEVT_MOTION, 53, 50, true);
  EXPECT_EQ(EVENT_REDRAW_CHANGED, group.OnMouseMove(drag));
  EXPECT_EQ(40, group.m_ThumbPosition);
  // The same event again leaves the thumb where it is. It still counts as handled, because the
  // drag goes on, but asks for no redraw.
  EXPECT_EQ(EVENT_HANDLED, group.OnMouseMove(drag)) << "no move, no redraw";
  wxMouseEvent far = MouseWithLeft(wxEVT_MOTION, 53, 500, true);
  group.OnMouseMove(far);
  EXPECT_EQ(75, group.m_ThumbPosition) << "the thumb stays in the bar";
  // The release lies far outside the group and must still end the drag, or the thumb would go on
  // following the pointer.
  wxMouseEvent release = MouseWithLeft(wxEVT_LEFT_UP, 200, 500);
  group.OnLeftUp(release);
  EXPECT_FALSE(group.m_Dragging);
  EXPECT_EQ(CItemGroupScroll::THUMB_NORMAL, group.m_ThumbState);
  m_Window.RedrawWindow(false, false);
  // Drops whatever the earlier events left, so the check at the end speaks for the click on the
  // bar alone.
  m_Content->m_Seen.clear();

  // The thumb stands at 75 to 99 after the drag, so row 10 is bare bar and the click makes the
  // thumb jump there instead of grabbing it.
  wxMouseEvent track = MouseWithLeft(wxEVT_LEFT_DOWN, 53, 10, true);
  EXPECT_EQ(EVENT_REDRAW_CHANGED, group.OnLeftDown(track));
  EXPECT_EQ(0, group.m_ThumbPosition) << "centred on the pointer: 10 - 12, raised to 0";
  EXPECT_TRUE(m_Content->m_Seen.empty());
}

TEST_F(ScrollGroupTest, ChildrenSeeContentCoordinates)
{
  CItemGroupScroll& group = Scroller(400);
  ASSERT_TRUE(m_Window.Initialize(false));
  m_Window.RedrawWindow(true, false);
  group.SetScrollOffset(300, false);

  wxMouseEvent press = MouseWithLeft(wxEVT_LEFT_DOWN, 5, 0, true);
  group.OnLeftDown(press);
  ASSERT_EQ(1u, m_Content->m_Seen.size());
  // Group row 0 plus the offset of 300. The x of 5 is unchanged, as the content scrolls in one
  // direction only.
  EXPECT_EQ(wxPoint(5, 300), m_Content->m_Seen[0].at);
  wxMouseEvent twice = MouseWithLeft(wxEVT_LEFT_DCLICK, 5, 0);
  group.OnLeftDoubleClick(twice);
  EXPECT_EQ(2u, m_Content->m_Seen.size()) << "the content child lies under content y 300";
  // Its one record comes from the press, which goes to every visible child. The double click goes
  // by position, and content row 300 is below the top child's 0 to 39.
  EXPECT_EQ(1u, m_Top->m_Seen.size()) << "the top child does not";
}

TEST_F(ScrollGroupTest, ContentThatDoesNotOverflowNeverScrolls)
{
  // Not laid out yet: the contents height is unknown (-1).
  CItemGroupScroll loose(&m_Skin, &m_Window);
  // The rectangle is set by hand because this group is in no window and gets no layout.
  loose.m_Rect = wxRect(0, 0, 50, 100);
  loose.SetScrollOffset(50, false);
  EXPECT_EQ(0, loose.m_ThumbPosition);
  EXPECT_EQ(0, loose.GetContentOffset());
  wxMouseEvent wheel = MouseWithLeft(wxEVT_MOUSEWHEEL, 1, 1);
  EXPECT_EQ(EVENT_NOT_HANDLED, loose.OnMouseWheel(wheel));

  // A group of no height divides by nothing.
  CItemGroupScroll flat(&m_Skin, &m_Window);
  flat.m_Rect = wxRect(0, 0, 50, 0);
  // Contents and group are both 0 high, so the ratio of the two has a zero divisor. Drawing with
  // the bar forced on takes the thumb through the same case, and it is enough that the call
  // returns.
  flat.m_ContentsHeight = 0;
  flat.SetScrollOffset(50, false);
  EXPECT_EQ(0, flat.GetContentOffset());
  wxImage target = CImageTools::CreateImage(60, 60, 0);
  flat.Set(L"showscrollbaralways", L"1");
  flat.Draw(target, true);

  // Laid out and fitting, even with the bar always shown.
  CItemGroupScroll& group = Scroller(60);
  group.Set(L"showscrollbaralways", L"1");
  ASSERT_TRUE(m_Window.Initialize(false));
  m_Window.RedrawWindow(true, false);
  // Contents of 60 count as 100, so the thumb is 100 * 100 / 100 = 100 high and has no room to
  // move. Offset 30 therefore ends at 0.
  EXPECT_EQ(100, group.m_ContentsHeight) << "raised to the group's height";
  group.SetScrollOffset(30, false);
  EXPECT_EQ(0, group.m_ThumbPosition);
  EXPECT_EQ(EVENT_NOT_HANDLED, group.OnMouseWheel(wheel));
  EXPECT_EQ(100, group.m_ThumbRect.height) << "the thumb fills the bar";
}

TEST_F(ScrollGroupTest, ShrinkToFitAndTheDefaultHeight)
{
  CItemGroupScroll& group = Scroller(60);
  group.Set(L"shrinktofit", L"1");
  ASSERT_TRUE(m_Window.Initialize(false));
  // The group was set to 100 high and takes the 60 of its contents, the reverse of the test above,
  // where the contents are raised to the group.
  EXPECT_EQ(60, group.m_Rect.height);

  CItemGroupScroll& empty = AddGroup<CItemGroupScroll>(wxRect(100, 0, 50, 70));
  // Renamed before the layout because the log message quotes the ID. With no children to measure,
  // the contents height falls back to the group's own 70.
  empty.m_ID = L"empty";
  ASSERT_TRUE(m_Window.Initialize(false));
  EXPECT_EQ(70, empty.m_ContentsHeight);
  EXPECT_TRUE(testing_seams::LogContains(L"ScrollGroup \"empty\" doesn't have any height. Using the default value."));
}
}  // namespace
