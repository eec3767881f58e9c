// The item base: coordinate expressions solved against the window and the
// previous item, the common properties scripts read and write, copies,
// tooltip areas, the displayed date and element sizes.
#include <memory>

#include <gtest/gtest.h>

#include "ItemTestSupport.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "shell/Plumetra.h"
#include "skin/AppearanceItem.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementTextable.h"
#include "windows/ItemGroup.h"
#include "windows/ItemGroupCopy.h"
#include "windows/WindowContainer.h"

namespace
{
using item_test::CBareSkin;
using item_test::CFillItem;

using Placement = std::initializer_list<std::pair<const wchar_t*, const wchar_t*>>;

// Skin and window are members so that items can hold plain pointers to them. The skin is declared
// first because the window is built with its address, and members are destroyed in reverse order,
// so the window goes before the skin it points to.
class ItemLayout : public testing::Test
{
 protected:
  // The window's name matters beyond its label: the reload test creates its skin variable under
  // the same "Calendar".
  ItemLayout() : m_Skin(L"Test"), m_Window(L"Calendar", &m_Skin, testing_seams::Views()) {}

  // The caller owns the item; it is never added to the window, so a test decides itself which
  // items are laid out and in which order. Place writes coordinates into the raw and the current
  // text alike and passes other keys through Set.
  std::unique_ptr<CFillItem> NewItem(const wxString& id, Placement placement)
  {
    auto item = std::make_unique<CFillItem>(&m_Skin, &m_Window);
    item->m_ID = id;
    item->Place(placement);
    return item;
  }

  // The window's order of layout for a window of known size.
  static void LayOut(const std::vector<CItem*>& items, const wxSize& size)
  {
    // Create runs for every item before anything is measured, and all sizes are computed before
    // any position, because a relative coordinate needs the solved edges of the item before it.
    for (CItem* item : items) item->Create(false);
    for (CItem* item : items)
    {
      item->CalculateWidth();
      item->CalculateHeight();
    }
    // Horizontal positions are solved in the first pass only, vertical ones in both. The expected
    // rectangles therefore also require that a second CalculateY leaves an already solved item
    // where it is.
    for (int pass = 0; pass < 2; ++pass)
    {
      // Each pass starts again with no previous item, so the first item never sees the last one of
      // the pass before.
      CItem* previous = nullptr;
      for (CItem* item : items)
      {
        if (pass == 0)
          item->CalculateX(size.x, previous);
        item->CalculateY(size.y, previous);
        previous = item;
      }
    }
    // Initialize turns the solved values into m_Rect, so a test may read the rectangle only after
    // this step.
    for (CItem* item : items) item->Initialize(size);
  }

  CBareSkin m_Skin;
  CWindowContainer m_Window;
};

TEST_F(ItemLayout, CoordinatesSolveAgainstTheWindowAndThePreviousItem)
{
  // This equals the width handed to LayOut below but is independent of it: the expression case
  // reads the substitute, (200 - 50) / 2 = 75, while anchored edges use the size argument.
  m_Window.SetSubstitute(L"WIDTH", L"200");
  struct Case
  {
    const char* name;
    // With an "r" value the item is placed from the previous item's edge widened by its extra
    // area. Left: 20 - 4 + 5 = 21. Right: 50 + 6 + 2 = 58. Centre: the outer edges -10 and 110
    // meet at 50, and -5 gives 45. Below: 10 + 20 + 2 + 3 = 35.
    Placement previous;  // empty: the item comes first
    Placement item;
    // Anchored values are added to the chosen side or middle of the 200 by 100 window: -60 from
    // the right is 140, -25 from the centre is 75. With an origin for each corner, y runs from 100
    // - 30 = 70 to 100 - 5 = 95, a height of 25. An item without coordinates, or an invisible one,
    // shrinks to nothing at its extra area's left and top margins.
    wxRect expected;
    const wchar_t* warning;  // null: nothing may be logged
  } cases[] = {
      {"no coordinates: empty at the extra area's corner", {}, {{L"extraarea", L"3,4,0,0"}}, wxRect(3, 4, 0, 0),
       nullptr},
      {"position and size", {}, {{L"x1", L"10"}, {L"w", L"50"}, {L"y1", L"5"}, {L"h", L"20"}},
       wxRect(10, 5, 50, 20), nullptr},
      {"two edges give the size", {}, {{L"x1", L"10"}, {L"x2", L"70"}, {L"y1", L"0"}, {L"y2", L"8"}},
       wxRect(10, 0, 60, 8), nullptr},
      {"edges the wrong way round give no size", {}, {{L"x1", L"50"}, {L"x2", L"20"}}, wxRect(50, 0, 0, 0),
       nullptr},
      {"anchored right", {}, {{L"origin1", L"TOP-RIGHT"}, {L"x1", L"-60"}, {L"w", L"50"}, {L"h", L"10"}},
       wxRect(140, 0, 50, 10), nullptr},
      {"centred", {}, {{L"origin1", L"CENTER"}, {L"x1", L"-25"}, {L"w", L"50"}, {L"y1", L"-5"}, {L"h", L"10"}},
       wxRect(75, 45, 50, 10), nullptr},
      {"each edge to its own side",
       {},
       {{L"origin1", L"BOTTOM-LEFT"},
        {L"origin2", L"BOTTOM-RIGHT"},
        {L"x1", L"0"},
        {L"y1", L"-30"},
        {L"x2", L"-10"},
        {L"y2", L"-5"}},
       wxRect(0, 70, 190, 25), nullptr},
      {"expression with a window substitute", {}, {{L"x1", L"(#WIDTH# - 50) / 2"}, {L"w", L"50"}},
       wxRect(75, 0, 50, 0), nullptr},
      {"relative to the previous left edge, its extra area included",
       {{L"x1", L"20"}, {L"w", L"10"}, {L"extraarea", L"4,0,0,0"}},
       {{L"x1", L"5r"}, {L"w", L"10"}, {L"h", L"5"}},
       wxRect(21, 0, 10, 5), nullptr},
      {"relative to the previous right edge",
       {{L"x1", L"20"}, {L"x2", L"50"}, {L"extraarea", L"0,0,6,0"}},
       {{L"origin1", L"TOP-RIGHT"}, {L"x1", L"2r"}, {L"w", L"10"}, {L"h", L"5"}},
       wxRect(58, 0, 10, 5), nullptr},
      {"relative to the previous outer centre",
       {{L"x1", L"0"}, {L"x2", L"100"}, {L"extraarea", L"10,0,10,0"}},
       {{L"origin1", L"TOP-CENTER"}, {L"x1", L"-5r"}, {L"w", L"10"}},
       wxRect(45, 0, 10, 0), nullptr},
      {"below the previous item",
       {{L"y1", L"10"}, {L"h", L"20"}, {L"extraarea", L"0,0,0,2"}},
       {{L"origin1", L"BOTTOM-LEFT"}, {L"y1", L"3r"}, {L"h", L"10"}, {L"w", L"5"}},
       wxRect(0, 35, 5, 10), nullptr},
      {"centred on a previous item without a right edge",
       {{L"x1", L"0"}},
       {{L"origin1", L"TOP-CENTER"}, {L"x1", L"0r"}, {L"y1", L"0"}},
       wxRect(0, 0, 0, 0), L"The item \"b\" has invalid x1 (0r)."},
      {"invisible", {}, {{L"visible", L"0"}, {L"x1", L"10"}, {L"w", L"50"}, {L"extraarea", L"3,4,0,0"}},
       wxRect(3, 4, 0, 0), nullptr},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The log is emptied before the items are built, so a warning from the case before cannot fail
    // a silent one, while messages raised during Place still count.
    testing_seams::Reset();
    auto previous = NewItem(L"a", c.previous);
    auto item = NewItem(L"b", c.item);
    std::vector<CItem*> items;
    // An item with an empty placement must stay out of the list. Were it laid out, the item under
    // test would get it as its previous item instead of null.
    if (c.previous.size() > 0)
      items.push_back(previous.get());
    items.push_back(item.get());
    LayOut(items, wxSize(200, 100));
    EXPECT_EQ(c.expected, item->m_Rect);
    if (c.warning)
    {
      EXPECT_TRUE(testing_seams::LogContains(c.warning));
    }
    else
    {
      // The first logged line is printed on failure; the stream is evaluated only then, so an
      // empty log is never indexed.
      EXPECT_TRUE(testing_seams::LogLines().empty()) << testing_seams::LogLines()[0];
    }
  }
}

// A width of -1 stands for a window whose size is not known yet. CalculateX then returns the
// window width the item needs, and once the width is known it solves the edges that had to wait.
TEST_F(ItemLayout, UnknownWindowWidthLeavesRoomForRightAnchoredEdges)
{
  auto right = NewItem(L"right", {{L"origin1", L"TOP-RIGHT"}, {L"x1", L"-60"}, {L"w", L"50"}});
  // This item has a right edge and a width as well. The width carries it while the window's right
  // side is unknown, giving 0 + 50 plus the gap of 10.
  auto stretched = NewItem(L"stretched", {{L"origin2", L"TOP-RIGHT"}, {L"x1", L"0"}, {L"x2", L"-10"}, {L"w", L"50"}});
  for (CItem* item : {static_cast<CItem*>(right.get()), static_cast<CItem*>(stretched.get())})
  {
    // Widths have to be there first, since the answer for an unknown window is built from them.
    item->Create(false);
    item->CalculateWidth();
  }

  // x1 cannot be placed yet, so the item asks for nothing.
  EXPECT_EQ(0, right->CalculateX(-1, nullptr));
  // Its right edge sits 10 inside the window: x1 + w + 10.
  EXPECT_EQ(60, stretched->CalculateX(-1, right.get()));
  // The held edge is x1 + w. Once the window is 60 wide the real edge is 60 - 10, again 50, so
  // here the guess and the solution agree.
  EXPECT_EQ(50, stretched->m_Values[CItem::COORD_X2]) << "held provisionally";

  // The left edge becomes 60 - 60 = 0 and the returned extent is its right edge, 0 + 50.
  EXPECT_EQ(50, right->CalculateX(60, nullptr));
  // A repeated call on a solved item answers 0, so it adds nothing to the size a caller is
  // collecting.
  EXPECT_EQ(0, right->CalculateX(60, nullptr)) << "already solved";
  EXPECT_EQ(50, stretched->CalculateX(60, right.get()));
  // The item has no vertical coordinates and CalculateY was not called, hence the rectangle
  // without height.
  right->Initialize(wxSize(60, 0));
  EXPECT_EQ(wxRect(0, 0, 50, 0), right->m_Rect);
}

TEST_F(ItemLayout, CreateNamesTheItemForTheWindowsSubstitutes)
{
  auto item = NewItem(L"Clock", {});
  // The id reaches the window's substitutes through Create; setting m_ID alone is not what this
  // test relies on.
  item->Create(false);
  wxString text = L"##ID##";
  m_Window.ReplaceSubstitutes(text);
  EXPECT_EQ(L"Clock", text);
}

// ---- Properties ----

TEST_F(ItemLayout, CommonPropertiesIgnoreCaseAndMarkTheLayerDirty)
{
  // One item runs through all the rows, so their order counts: a key that appears twice starts
  // from what its earlier row left.
  auto item = NewItem(L"item", {});
  struct Case
  {
    const wchar_t* key;
    // For a repeated key this is the earlier row's result: VISIBLE starts at 0 because "0 please"
    // was read by its leading number, and extraArea starts at the four numbers set just before.
    const wchar_t* fresh;  // what a new item answers
    const wchar_t* value;
    // Values come back in a settled form: origins in upper case, and a visible of 12 as 1.
    // Coordinates keep their text unsolved, so "10+2" is not turned into 12.
    const wchar_t* read;  // what it answers afterwards
  } cases[] = {
      {L"X1", L"", L"10+2", L"10+2"},
      {L"y1", L"", L"3r", L"3r"},
      {L"x2", L"", L"-5", L"-5"},
      {L"Y2", L"", L"#HEIGHT#", L"#HEIGHT#"},
      {L"w", L"", L"40", L"40"},
      {L"H", L"", L"7", L"7"},
      {L"origin1", L"TOP-LEFT", L"bottom-right", L"BOTTOM-RIGHT"},
      {L"Origin2", L"TOP-LEFT", L"CENTER", L"CENTER"},
      {L"visible", L"1", L"0 please", L"0"},
      {L"VISIBLE", L"0", L"12", L"1"},
      {L"extraarea", L"0,0,0,0", L"1,2,3,4", L"1,2,3,4"},
      {L"extraArea", L"1,2,3,4", L"5,6", L"1,2,3,4"},  // not four numbers: unchanged
  };
  DrawLayer layer;
  item->SetLayer(&layer);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.fresh, item->Get(c.key));
    // Cleared for each row, so every Set has to mark the layer by itself. That includes the
    // malformed extra area, which changes nothing and still marks it.
    layer.dirty = false;
    item->Set(c.key, c.value);
    EXPECT_TRUE(layer.dirty);
    EXPECT_EQ(c.read, item->Get(c.key));
  }
  // Even the refused extra area is dropped without a message.
  EXPECT_TRUE(testing_seams::LogLines().empty());
}

TEST_F(ItemLayout, UnknownKeysWarnButShowmonthReadsQuietly)
{
  auto item = NewItem(L"Clock", {});
  DrawLayer layer;
  // Cleared by hand so that the check after Set does not depend on how a new layer starts.
  layer.dirty = false;
  item->SetLayer(&layer);

  EXPECT_EQ(L"", item->Get(L"showmonth"));
  EXPECT_TRUE(testing_seams::LogLines().empty());

  // Reading showmonth is tolerated, but writing it to an item without that property is treated
  // like any unknown key: a warning, and no redraw since nothing changed.
  item->Set(L"showmonth", L"1");
  EXPECT_TRUE(testing_seams::LogContains(L"Unknown field (showmonth) for item (Clock)."));
  EXPECT_FALSE(layer.dirty);
  // Without this the log would still hold the message from the write when the read is checked.
  testing_seams::Reset();
  EXPECT_EQ(L"", item->Get(L"colour"));
  EXPECT_TRUE(testing_seams::LogContains(L"Unknown field (colour) for item (Clock)."));
}

TEST_F(ItemLayout, ReloadUndoesScriptSizesButKeepsScriptPositions)
{
  // The variable has to exist before Create(true), which replaces it while taking the raw texts
  // over: "%margin%+5" becomes 10 + 5 = 15.
  m_Skin.CreateVariableValue(L"Calendar", L"margin", L"10", wxString(), wxString(), wxString(), false);
  auto item = NewItem(L"item", {{L"x1", L"%margin%+5"}, {L"w", L"20"}});
  item->Create(true);
  item->CalculateWidth();
  item->CalculateX(200, nullptr);
  item->Initialize(wxSize(200, 100));
  EXPECT_EQ(15, item->m_Rect.x) << "skin variables are replaced on reload";

  // The two writes are treated differently by a reload. The width goes back to the raw text, 20,
  // while the position given by a script survives as 30.
  item->Set(L"W", L"40");
  item->Set(L"x1", L"30");
  // Reloading only restores texts, so the size, position and rectangle have to be worked out again
  // in this order.
  item->Create(true);
  item->CalculateWidth();
  item->CalculateX(200, nullptr);
  item->Initialize(wxSize(200, 100));
  EXPECT_EQ(wxRect(30, 0, 20, 0), item->m_Rect);
  EXPECT_EQ(L"20", item->Get(L"w"));
}

TEST_F(ItemLayout, CopyToRawKeepsComputedPositionsAcrossReloads)
{
  auto item = NewItem(L"row", {{L"x1", L"0"}, {L"w", L"5"}});
  // Writing the array directly changes the current text only and goes past Set, so the raw text
  // still says 0 and would win at the next reload.
  item->m_Coordinates[CItem::COORD_X1] = L"12";
  item->m_Coordinates[CItem::COORD_W] = L"9";
  // Positions move into the raw texts here and sizes do not, so after the reload x1 is 12 and w is
  // back at 5.
  item->CopyToRaw();
  item->Create(true);
  EXPECT_EQ(L"12", item->Get(L"x1"));
  EXPECT_EQ(L"5", item->Get(L"w")) << "sizes are not copied";
}

// ---- Identity, copies, tooltips ----

TEST_F(ItemLayout, CopiesKeepTheIdButNotTheInstanceKeyOrTooltips)
{
  auto item = NewItem(L"Clock", {{L"x1", L"4"}});
  item->m_ZOrder = 3;
  item->AddArea(wxRect(0, 0, 10, 10), L"tip");
  // Duplicate builds the copy from the item itself, so what is kept and what is made anew is
  // decided by the copying constructor of the base.
  std::unique_ptr<CItem> copy = item->Duplicate();

  EXPECT_EQ(L"Clock", copy->m_ID);
  EXPECT_EQ(3, copy->m_ZOrder);
  EXPECT_EQ(L"4", copy->Get(L"x1"));
  EXPECT_FALSE(item->m_InstanceKey.empty());
  // Two living items must never share a key, even though they share the id.
  EXPECT_NE(item->m_InstanceKey, copy->m_InstanceKey);
  EXPECT_TRUE(copy->m_Tooltips.empty()) << "both would delete the same areas";
  EXPECT_EQ(1u, item->m_Tooltips.size());
}

TEST_F(ItemLayout, FindIdRespectsCase)
{
  auto item = NewItem(L"Clock", {});
  // Ids are compared exactly, unlike property keys, whose case is ignored.
  EXPECT_EQ(item.get(), item->FindID(L"Clock"));
  EXPECT_EQ(nullptr, item->FindID(L"clock"));
}

TEST_F(ItemLayout, TooltipAreasAreFoundInOrderAndCleared)
{
  auto item = NewItem(L"list", {});
  TooltipClient* first = item->AddArea(wxRect(0, 0, 20, 20), L"first");
  TooltipClient* second = item->AddArea(wxRect(10, 10, 20, 20), L"second");
  // The point lies in both areas, which overlap from 10 to 19 in each direction; the one added
  // first answers. The next point, at 25, is past the first area's last pixel, 19.
  EXPECT_EQ(first, item->GetToolTip(wxPoint(15, 15)));
  EXPECT_EQ(second, item->GetToolTip(wxPoint(25, 25)));
  EXPECT_EQ(nullptr, item->GetToolTip(wxPoint(40, 5)));
  // The item owns its areas, so both pointers above are dead after this call and must not be used
  // again.
  item->ClearTooltips();
  EXPECT_TRUE(item->m_Tooltips.empty());
  EXPECT_EQ(nullptr, item->GetToolTip(wxPoint(5, 5)));
}

TEST_F(ItemLayout, PointsOfGroupedItemsConvertThroughEveryGroup)
{
  CItemGroup outer(&m_Skin, &m_Window);
  CItemGroup inner(&m_Skin, &m_Window);
  auto item = NewItem(L"child", {});
  outer.m_Rect = wxRect(100, 50, 200, 200);
  inner.m_Rect = wxRect(10, 5, 50, 50);
  // The chain is wired by hand from the inside out; these parent pointers own nothing, and the
  // groups outlive their use on the stack.
  inner.m_Parent = &outer;
  item->m_Parent = &inner;
  // Each group on the way up adds its corner: 3 + 10 + 100 = 113 and 2 + 5 + 50 = 57.
  EXPECT_EQ(wxPoint(113, 57), item->ConvertToWindow(wxPoint(3, 2)));
  // A group's own rectangle is not added to its own points. Without a parent they are already in
  // window coordinates.
  EXPECT_EQ(wxPoint(3, 2), outer.ConvertToWindow(wxPoint(3, 2)));
}

TEST_F(ItemLayout, CopiedGroupsOwnCopiesOfTheirChildrenAndTemplates)
{
  CItemGroup group(&m_Skin, &m_Window);
  group.AddItem(NewItem(L"child", {}));
  CItemGroupCopy grid(&m_Skin, &m_Window);
  grid.AddItem(NewItem(L"cell", {}));
  EXPECT_TRUE(grid.m_Children.empty()) << "an item added to a copied group is a template";

  std::unique_ptr<CItem> groupCopy = group.Duplicate();
  std::unique_ptr<CItem> gridCopy = grid.Duplicate();
  // The cast checks that Duplicate keeps the real class and did not fall back to a plain base
  // item.
  auto* copiedGroup = dynamic_cast<CItemGroup*>(groupCopy.get());
  auto* copiedGrid = dynamic_cast<CItemGroupCopy*>(gridCopy.get());
  ASSERT_NE(nullptr, copiedGroup);
  ASSERT_NE(nullptr, copiedGrid);
  // These counts stop the test on a mismatch, because the lines below index the first element.
  ASSERT_EQ(1u, copiedGroup->m_Children.size());
  ASSERT_EQ(1u, copiedGrid->m_Templates.size());
  const CItem* child = copiedGroup->m_Children[0].get();
  EXPECT_NE(group.m_Children[0].get(), child);
  EXPECT_EQ(L"child", child->m_ID);
  // Parent and layer have to be turned to the new group. A child still pointing at the old one
  // would convert points and mark layers there, and be left dangling once the original is gone.
  EXPECT_EQ(copiedGroup, child->m_Parent);
  EXPECT_EQ(&copiedGroup->m_OwnLayer, child->m_Layer);
  EXPECT_NE(grid.m_Templates[0].get(), copiedGrid->m_Templates[0].get());
  EXPECT_EQ(copiedGrid, copiedGrid->m_Templates[0]->m_Parent);
}

// ---- Static helpers ----

TEST(ItemHelpers, EventResultsCombineToTheStronger)
{
  struct Case
  {
    eEventResult first, second, combined;
  } cases[] = {
      {EVENT_REDRAW_DIRTY, EVENT_REDRAW_WINDOW, EVENT_REDRAW_WINDOW},
      {EVENT_REDRAW_ALL, EVENT_HANDLED, EVENT_REDRAW_ALL},
      {EVENT_NOT_HANDLED, EVENT_NOT_HANDLED, EVENT_NOT_HANDLED},
  };
  for (const Case& c : cases)
  {
    // Both argument orders are tried, so the result may depend only on the two values and not on
    // which handler answered first.
    EXPECT_EQ(c.combined, CItem::CombineEventResult(c.first, c.second));
    EXPECT_EQ(c.combined, CItem::CombineEventResult(c.second, c.first));
  }
}

TEST(ItemHelpers, DisplayDateMovesFromTheShownMonth)
{
  CPlumetra& app = wxGetApp();
  // The displayed month belongs to the application and outlives this test, so it is put back at
  // the end. The loop uses no assertion that returns early, which would skip that.
  const wxDateTime saved = app.m_DisplayMonth;
  struct Case
  {
    const char* name;
    wxDateTime shown;
    // Counted from January this is a month number, so 1 is January and 12 December of the shown
    // year. Otherwise it is a distance from the shown month and may cross the year: January 2026
    // with -1 is December 2025.
    int offset;
    bool fromJanuary;
    wxDateTime expected;
  } cases[] = {
      {"January of the shown year", wxDateTime(1, wxDateTime::Jun, 2026), 1, true,
       wxDateTime(1, wxDateTime::Jan, 2026)},
      {"December of the shown year", wxDateTime(1, wxDateTime::Jun, 2026), 12, true,
       wxDateTime(1, wxDateTime::Dec, 2026)},
      {"previous month", wxDateTime(1, wxDateTime::Jan, 2026), -1, false, wxDateTime(1, wxDateTime::Dec, 2025)},
      {"across the spring change", wxDateTime(1, wxDateTime::Mar, 2026), 1, false,
       wxDateTime(1, wxDateTime::Apr, 2026)},
      {"an evening stands for the next midnight", wxDateTime(31, wxDateTime::May, 2026, 23), 0, false,
       wxDateTime(1, wxDateTime::Jun, 2026, 23)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    app.m_DisplayMonth = c.shown;
    // Comparing the ISO texts covers date and time to the second and makes a mismatch readable.
    EXPECT_EQ(c.expected.FormatISOCombined(), CItem::DisplayDate(*CWindowHost::Current(), c.offset, c.fromJanuary).FormatISOCombined());
  }
  app.m_DisplayMonth = saved;
}

// A text element whose line is 7 pixels per character and 12 high.
class CFixedTextElement : public CElement, public IElementTextable
{
 public:
  using CElement::CElement;
  // Three characters give 3 * 7 = 21, the width expected for "abc" below.
  wxSize CalculateTextSize(const wxString& text, AppearanceItem*) override
  {
    return wxSize(7 * static_cast<int>(text.length()), 12);
  }
  int GetHeight() override { return 12; }
  wxRect DrawText(CSkin*, wxString, wxImage&, const wxRect&, AppearanceItem*, eLinkState, bool) override
  {
    return wxRect();
  }
};

TEST(ItemHelpers, ElementSizesComeFromTextOrBitmapFrames)
{
  CBareSkin skin(L"Test");
  skin.AddElement(new CFixedTextElement(L"font"), true);
  auto* single = new CElementBitmap(L"single", *CConfig::Current());
  // An image in slot 0 is the whole bitmap, so the text "2" does not matter and the size stays 8
  // by 6.
  single->SetImage(new wxImage(8, 6), 0);
  skin.AddElement(single, true);
  // A strip of frames keeps slot 0 empty; the text names the frame.
  auto* strip = new CElementBitmap(L"strip", *CConfig::Current());
  strip->SetImage(new wxImage(4, 3), 1);
  // The text "2" selects this slot and answers 5 by 9. A text of "7" names no frame and answers an
  // empty size.
  strip->SetImage(new wxImage(5, 9), 2);
  skin.AddElement(strip, true);
  // The bare base class can neither measure text nor hold images, which leads to the second error
  // message.
  skin.AddElement(new CElement(L"plain"), true);

  struct Case
  {
    // Null and empty differ: null passes no appearance, while an empty string passes one that
    // names no element. Both give an empty size.
    const wchar_t* element;  // null: no appearance at all
    const wchar_t* text;
    wxSize expected;
    // Null leaves the log unchecked for that row.
    const wchar_t* logged;
  } cases[] = {
      {nullptr, L"abc", wxSize(0, 0), nullptr},
      {L"", L"abc", wxSize(0, 0), nullptr},
      {L"font", L"abc", wxSize(21, 12), nullptr},
      {L"single", L"2", wxSize(8, 6), nullptr},
      {L"strip", L"2", wxSize(5, 9), nullptr},
      {L"strip", L"7", wxSize(0, 0), nullptr},
      {L"missing", L"", wxSize(0, 0), L"CItem::GetItemSize(): Unable to find the element \"missing\""},
      {L"plain", L"", wxSize(0, 0), L"CItem::GetItemSize(): Unsupported element \"plain\""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.element ? c.element : L"(none)");
    testing_seams::Reset();
    AppearanceItem appearance;
    if (c.element)
      appearance.element = c.element;
    EXPECT_EQ(c.expected, CItem::GetElementSize(&skin, c.element ? &appearance : nullptr, c.text));
    if (c.logged)
    {
      EXPECT_TRUE(testing_seams::LogContains(c.logged));
    }
  }
}
}  // namespace
