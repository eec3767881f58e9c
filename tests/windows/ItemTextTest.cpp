// The text item: fitting to the width the skin leaves it, links that are
// hit where they are drawn, their states under the mouse and opening them,
// copies with links of their own, and its property keys.
#include <gtest/gtest.h>

#include "SkinItemsSupport.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "windows/ItemText.h"

namespace
{
using namespace skin_items_test;
using testing_seams::LogContains;

using Keys = std::initializer_list<std::pair<const wchar_t*, const wchar_t*>>;

// Fixture with one real text item in a real window. The host comes before the window that uses it,
// and the font is a reference to an element living in the skin, so the tests can read what was
// drawn.
class ItemTextTest : public testing::Test
{
 protected:
  // Members are initialised in declaration order, so the skin already exists when the font is
  // added to it.
  ItemTextTest() : m_Window(L"Texts", &m_Skin), m_Font(m_Skin.Add<CBlockFont>(L"font"))
  {
    CConfig::Current()->m_TransparencyType.Set(L"", L"", CWindowBase::TRANSPARENCY_NATIVE);
    m_Window.m_State = CWindowBase::STATE_SHOWN;
    // Edges anchored to the right are measured from this width of 200.
    m_Window.m_SkinSize = wxSize(200, 100);
  }

  // Each call replaces the window's only item and lays it out, so links and fitted pieces are
  // ready on return. The reference is good until the next call, which destroys the item.
  CItemText& Add(const wxString& text, Keys keys)
  {
    m_Window.m_Items.clear();
    auto item = std::make_unique<CItemText>(&m_Skin, &m_Window);
    // Taken before the pointer is moved into the window, which owns the item from then on.
    CItemText& added = *item;
    item->m_ID = L"text";
    item->Set(L"element", L"font");
    item->Set(L"text", text);
    for (const auto& key : keys) item->Set(key.first, key.second);
    m_Window.AddItem(std::move(item));
    // An ASSERT cannot stand here because the function returns a value.
    EXPECT_TRUE(m_Window.Initialize(false));
    return added;
  }

  CRecordingHost m_Host;  // made first: the window is handed it
  CItemsSkin m_Skin;
  CCompositeWindow m_Window;
  CBlockFont& m_Font;
};

TEST_F(ItemTextTest, TheTextIsFittedToTheWidthTheSkinLeavesIt)
{
  // Each character is 10 wide and a line 20 high; the window is 200 wide.
  const struct
  {
    const char* name;
    const wchar_t* text;
    Keys keys;
    // The limited cases all leave 50 pixels: 60 - 10, (200 - 140) - 10 and 100 - (200 - 150). The
    // nine characters need 90, so the text breaks at the space into two lines of four characters,
    // 40 by 40, and the space at the break is not counted.
    wxSize fitted;
  } cases[] = {
      {"empty", L"", {{L"x1", L"0"}, {L"y1", L"0"}}, wxSize(0, 0)},
      {"no limit", L"a\nb\nc\nd", {{L"x1", L"0"}, {L"y1", L"0"}}, wxSize(10, 80)},
      {"two lines at most", L"a\nb\nc\nd", {{L"x1", L"0"}, {L"y1", L"0"}, {L"lines", L"2"}}, wxSize(10, 40)},
      {"the window's width", L"aaaa bbbb", {{L"x1", L"0"}, {L"y1", L"0"}}, wxSize(90, 20)},
      {"a width", L"aaaa bbbb", {{L"x1", L"0"}, {L"y1", L"0"}, {L"w", L"50"}}, wxSize(40, 40)},
      {"both edges from the left",
       L"aaaa bbbb",
       {{L"x1", L"10"}, {L"y1", L"0"}, {L"x2", L"60"}},
       wxSize(40, 40)},
      {"the far edge from the right",
       L"aaaa bbbb",
       {{L"x1", L"10"}, {L"y1", L"0"}, {L"x2", L"-140"}, {L"origin2", L"TOP-RIGHT"}},
       wxSize(40, 40)},
      {"the near edge from the right",
       L"aaaa bbbb",
       {{L"x1", L"-150"}, {L"y1", L"0"}, {L"x2", L"100"}, {L"origin1", L"TOP-RIGHT"}},
       wxSize(40, 40)},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    CItemText& text = Add(test.text, test.keys);
    EXPECT_EQ(test.fitted, wxSize(text.m_FittedWidth, text.m_FittedHeight));
    // Empty text has no pieces at all, so code walking the list must accept a null head.
    EXPECT_EQ(test.fitted == wxSize(0, 0), text.m_FittedText == nullptr);
  }
}

TEST_F(ItemTextTest, LinksAreHitWhereTheyAreDrawn)
{
  // Fault: the hit test took the item's corner as an anchor, so a text
  // drawn inside a sized item answered where nothing was drawn.
  const struct
  {
    const char* name;
    const wchar_t* text;
    Keys keys;
    // An item without a size hangs from its anchor: 100 - 40 = 60 and 50 - 20 = 30. Centred in 100
    // by 40 the link starts at 20 + 30 = 50 and 10 + 10 = 20. After "go " it starts at 20 + 30 =
    // 50, and on the second line at 10 + 20 = 30.
    wxRect expected;  // where the link's four characters land
  } cases[] = {
      {"anchored bottom-right",
       L"[[http://a.example][link]]",
       {{L"x1", L"100"}, {L"y1", L"50"}, {L"align", L"BOTTOM-RIGHT"}},
       wxRect(60, 30, 40, 20)},
      {"centred in a sized item",
       L"[[http://a.example][link]]",
       {{L"x1", L"20"}, {L"y1", L"10"}, {L"w", L"100"}, {L"h", L"40"}, {L"align", L"CENTER"}},
       wxRect(50, 20, 40, 20)},
      {"between words",
       L"go [[http://a.example][link]] now",
       {{L"x1", L"20"}, {L"y1", L"10"}, {L"w", L"150"}, {L"h", L"40"}, {L"align", L"CENTER-LEFT"}},
       wxRect(50, 10, 40, 20)},
      {"on a second line",
       L"first line here\n[[http://a.example][link]]",
       {{L"x1", L"20"}, {L"y1", L"10"}, {L"w", L"150"}, {L"h", L"60"}, {L"align", L"BOTTOM-LEFT"}},
       wxRect(20, 30, 40, 20)},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    CItemText& text = Add(test.text, test.keys);
    // Only the calls of the coming redraw may be searched for the link.
    m_Font.m_Drawn.clear();
    m_Window.RedrawWindow(true, false);
    wxRect drawn;
    for (const auto& call : m_Font.m_Drawn)
    {
      // The recorded call holds a rectangle and an alignment; aligning the 40 by 20 link in it
      // gives the pixels really covered, independent of the item's own hit test.
      if (call.text == L"link")
        drawn = wxRect(CItem::AlignCoords(call.align, call.rect, wxSize(40, 20)), wxSize(40, 20));
    }
    // Checked first and fatally, since the points tried below are taken from this rectangle.
    ASSERT_EQ(test.expected, drawn) << "the drawing itself moved";
    ASSERT_EQ(1u, text.m_Links.size());
    LinkItem& link = *text.m_Links[0];

    // The bottom right of a wxRect is its last pixel inside, so both corners must hit.
    const wxPoint inside[] = {drawn.GetTopLeft(), drawn.GetBottomRight()};
    for (const wxPoint& point : inside)
    {
      EXPECT_EQ(EVENT_REDRAW_CHANGED, Send(text, &CItem::OnMouseMove, point.x, point.y))
          << point.x << "," << point.y;
      EXPECT_EQ(LINK_HOVER, link.state);
      // The mouse leaves before the next point, otherwise the link would already be in its hover
      // state and the next move would report no change.
      Send(text, &CItem::OnMouseMove, 0, 99);
    }
    // One pixel to the left and one below are the nearest misses, which catches an edge that is
    // off by one.
    const wxPoint outside[] = {drawn.GetTopLeft() - wxPoint(1, 0), drawn.GetBottomRight() + wxPoint(0, 1)};
    for (const wxPoint& point : outside)
    {
      EXPECT_EQ(0, Send(text, &CItem::OnMouseMove, point.x, point.y)) << point.x << "," << point.y;
      EXPECT_EQ(LINK_NORMAL, link.state);
    }
  }
}

TEST_F(ItemTextTest, LinkStatesFollowTheMouseAndAReleaseOnTheLinkOpensIt)
{
  CItemText& text = Add(L"see [[http://a.example/x][here]]", {{L"x1", L"0"}, {L"y1", L"0"}});
  // "see " takes four characters of 10 pixels, so the link starts at 40.
  LinkItem& link = *text.m_Links.at(0);
  const struct
  {
    const char* name;
    int (*send)(CItemText& text, int x);
    int x;  // the link covers 40 .. 79
    // In these steps 4 comes back whenever the link's state changes and 0 when it stays, so a move
    // inside the link asks for no redraw.
    int result;
    // Releasing outside the link keeps it pressed and opens nothing; it is the following move that
    // returns it to normal.
    eLinkState state;
    // The total so far, not the number for this step. Only the release on the link raises it.
    size_t launches;
  } steps[] = {
      {"over the link", [](CItemText& t, int x) { return Send(t, &CItem::OnMouseMove, x, 5); }, 45, 4,
       LINK_HOVER, 0},
      {"still over it", [](CItemText& t, int x) { return Send(t, &CItem::OnMouseMove, x, 5); }, 50, 0,
       LINK_HOVER, 0},
      {"pressed", [](CItemText& t, int x) { return Send(t, &CItem::OnLeftDown, x, 5); }, 50, 4, LINK_PRESSED,
       0},
      {"moving on it", [](CItemText& t, int x) { return Send(t, &CItem::OnMouseMove, x, 5); }, 55, 0,
       LINK_PRESSED, 0},
      {"released on it", [](CItemText& t, int x) { return Send(t, &CItem::OnLeftUp, x, 5); }, 55, 4,
       LINK_HOVER, 1},
      {"off it", [](CItemText& t, int x) { return Send(t, &CItem::OnMouseMove, x, 5); }, 10, 4, LINK_NORMAL,
       1},
      {"pressed again", [](CItemText& t, int x) { return Send(t, &CItem::OnLeftDown, x, 5); }, 60, 4,
       LINK_PRESSED, 1},
      {"released on plain text", [](CItemText& t, int x) { return Send(t, &CItem::OnLeftUp, x, 5); }, 10, 0,
       LINK_PRESSED, 1},
      {"the next move", [](CItemText& t, int x) { return Send(t, &CItem::OnMouseMove, x, 5); }, 10, 4,
       LINK_NORMAL, 1},
  };
  // The steps are one continuous story on the same link; each starts from the state the one before
  // left.
  for (const auto& step : steps)
  {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(step.result, step.send(text, step.x));
    EXPECT_EQ(step.state, link.state);
    // A wrong count ends the test here, which also keeps the index below within range.
    ASSERT_EQ(step.launches, testing_seams::Launches().size());
  }
  EXPECT_EQ(L"http://a.example/x", testing_seams::Launches()[0].arguments[0]);
}

TEST_F(ItemTextTest, ACopyDrawsTheSamePiecesWithLinksOfItsOwn)
{
  CItemText& text = Add(L"go [[http://a.example][link]] now", {{L"x1", L"0"}, {L"y1", L"0"}});
  // Set directly, without a mouse event, to show that the copy takes the current state over.
  text.m_Links[0]->state = LINK_HOVER;
  std::unique_ptr<CItem> copy = text.Duplicate();
  auto& copied = static_cast<CItemText&>(*copy);
  // With the original destroyed, a piece of the copy still pointing at the old links would now
  // dangle. The reference to the original is dead as well.
  m_Window.m_Items.clear();  // the original goes with its links

  ASSERT_EQ(1u, copied.m_Links.size());
  EXPECT_EQ(LINK_HOVER, copied.m_Links[0]->state);
  int linkPieces = 0;
  for (FittedText* piece = copied.m_FittedText.get(); piece; piece = piece->next.get())
  {
    if (piece->link)
    {
      ++linkPieces;
      // Pieces only borrow their link, so copying has to redirect each pointer to the new item's
      // own entry.
      EXPECT_EQ(copied.m_Links[0].get(), piece->link);
    }
  }
  EXPECT_EQ(1, linkPieces);
  EXPECT_EQ(0, copied.m_FittedWidth) << "the copy fits again at its first layout";

  m_Font.m_Drawn.clear();
  wxImage target = CImageTools::CreateImage(200, 100, 0);
  // Drawn without a layout in between, so the text comes from the copied pieces and not from a new
  // fit.
  copied.Draw(target, true);
  // The spaces stay with the plain pieces on either side, so the link alone is what is underlined
  // by its state.
  EXPECT_EQ((std::vector<wxString>{L"go ", L"link", L" now"}), m_Font.Texts());
  EXPECT_EQ(LINK_HOVER, m_Font.m_Drawn[1].state);
}

TEST_F(ItemTextTest, KeysReadBackAsTheScriptsExpect)
{
  CItemText& text = Add(L"x", {{L"x1", L"0"}, {L"y1", L"0"}});
  EXPECT_EQ(L"0", text.Get(L"lines"));
  EXPECT_EQ(L"TOP-LEFT", text.Get(L"Align"));
  text.Set(L"effectoffset", L"3");
  // A single number fills the first part and leaves the second at 0.
  EXPECT_EQ(L"3,0", text.Get(L"EFFECTOFFSET"));
  text.Set(L"effectblur", L"soft");
  // Text that is no number is read as 0 and not kept.
  EXPECT_EQ(L"0", text.Get(L"effectblur"));

  // A changed element shows at the next layout, which fits the text again.
  text.Set(L"element", L"missing");
  m_Window.RedrawWindow(true, false);
  EXPECT_TRUE(LogContains(L"CItemText::Draw(): Unable to find the element \"missing\""));
  // This element exists but holds images and cannot draw text, which is a different message from a
  // name that is not found.
  m_Skin.Add<CFramesBitmap>(L"picture", std::vector<wxImage>{Solid(4, 4, *wxRED)}, true);
  text.Set(L"element", L"picture");
  m_Window.RedrawWindow(true, false);
  EXPECT_TRUE(LogContains(L"CItemText::Draw(): Unsupported element \"picture\""));
}
}  // namespace
