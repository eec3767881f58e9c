// Text fitted into a width: hard and soft breaks, line limits with an
// ellipsis, list and quote markers, links, and drawing the fitted pieces.
#include <pthread.h>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "ItemTestSupport.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "shell/Plumetra.h"
#include "skin/AppearanceItem.h"
#include "skin/ElementTextable.h"
#include "skin/FittedText.h"
#include "windows/Item.h"
#include "common/TestViews.h"

namespace
{
// Every character is 10 pixels wide, every line 12 high; records what is
// drawn.
class CFixedTextable : public IElementTextable
{
 public:
  struct Drawn
  {
    wxString text;
    wxRect rect;
    // Copied at the time of the call, so a change that the drawing code makes to the appearance
    // only while it draws still shows up here.
    eAlign align;
    eLinkState state;
  };

  wxSize CalculateTextSize(const wxString& text, AppearanceItem*) override
  {
    // The count runs on for the whole test and is not reset, so a limit on it has to be checked
    // before the next call that measures.
    ++m_Measures;
    return wxSize(static_cast<int>(text.length()) * 10, 12);
  }
  int GetHeight() override { return 12; }
  // Reads `item->align`, so unlike the measuring method it needs a real appearance.
  wxRect DrawText(CSkin*, wxString text, wxImage&, const wxRect& rect, AppearanceItem* item, eLinkState state,
                  bool) override
  {
    m_Drawn.push_back({text, rect, item->align, state});
    // The returned rectangle starts at the corner of `rect` whatever the alignment is. That keeps
    // the united rectangle of several pieces easy to work out by hand.
    return text.empty() ? wxRect() : wxRect(rect.x, rect.y, static_cast<int>(text.length()) * 10, 12);
  }

  int m_Measures = 0;
  std::vector<Drawn> m_Drawn;
};

// A flat copy of one link of the chain. Since it holds its own strings, it stays valid when the
// next fit replaces the chain.
struct Piece
{
  wxString text;
  int x;
  int y;
  bool lineEnd;
  wxString link;  // target, empty without a link
};

// Pieces refer to their links by plain pointers into `m_Links`, so `m_First` and `m_Links` belong
// together and must come from the same fit.
class FittedTextTest : public testing::Test
{
 protected:
  // One test switches text formatting off and does not switch it on again, so tests that run after
  // it in the same process depend on this reset.
  void SetUp() override { testing_seams::Reset(); }

  // Replaces the chain in `m_First` and returns the size of the fitted text. A `maxLines` of 0
  // sets no limit. The formatting setting is read anew on each call and passed on inverted, since
  // the setting says "disable" and the parameter "enable".
  wxSize Fit(const wxString& text, int width, int maxLines = 0, int firstOffset = 0, int indent = 0)
  {
    return CItem::FitMultilineString(text, maxLines, &m_Element, width, firstOffset, indent, m_First, m_Links, !CConfig::Current()->m_DisableTextFormatting.m_Value);
  }

  std::vector<Piece> Pieces() const
  {
    std::vector<Piece> pieces;
    for (FittedText* piece = m_First.get(); piece; piece = piece->next.get())
      pieces.push_back({piece->text, piece->rect.x, piece->rect.y, piece->lineEnd,
                        piece->link ? piece->link->target : wxString()});
    return pieces;
  }

  // The visual lines as texts.
  std::vector<wxString> Lines() const
  {
    // Starts with one empty line, so a chain whose only piece is empty gives one empty line and
    // not an empty list.
    std::vector<wxString> lines(1);
    // Pieces that a link has split are joined again. A new line is opened only if another piece
    // follows the line end, otherwise the last piece would leave an empty line too many.
    for (FittedText* piece = m_First.get(); piece; piece = piece->next.get())
    {
      lines.back() += piece->text;
      if (piece->lineEnd && piece->next)
        lines.emplace_back();
    }
    return lines;
  }

  CFixedTextable m_Element;
  std::unique_ptr<FittedText> m_First;
  CLinkArray m_Links;
};

using TextLines = std::vector<wxString>;

// The limit works on hard lines first: dots appear when the last hard line allowed is too wide,
// and they count towards the width, so "two wor..." fills 100 exactly. If an earlier hard line
// wraps and uses up the limit, the rest is dropped without dots. Tabs turn into spaces and
// carriage returns vanish.
TEST_F(FittedTextTest, BreaksAndLimitsLines)
{
  struct Case
  {
    const wchar_t* text;
    int width;
    int maxLines;
    TextLines lines;
    // The widest line by the number of lines: "two three" has 9 characters and is the second line,
    // which gives 90 x 24. A space dropped at a break is not counted, nor are dots that do not
    // fit.
    wxSize size;
  } const cases[] = {
      {L"", 100, 0, {L" "}, {10, 12}},
      {L"one\\ntwo\tthree\r", 200, 0, {L"one", L"two three"}, {90, 24}},
      {L"aaa bbb ccc", 80, 0, {L"aaa bbb", L"ccc"}, {70, 24}},
      // A word ending exactly at the edge has no room for its space.
      {L"aaa bbb ccc", 75, 0, {L"aaa", L"bbb ccc"}, {70, 24}},
      {L"abcdefghij", 40, 0, {L"abcd", L"efgh", L"ij"}, {40, 36}},
      {L"one\ntwo\nthree", 200, 2, {L"one", L"two"}, {30, 24}},
      {L"one\ntwo words here", 100, 2, {L"one", L"two wor..."}, {100, 24}},
      {L"aaa bbb ccc\nddd", 80, 1, {L"aaa b..."}, {80, 12}},
      // More visual lines than allowed: the later ones are dropped.
      {L"aaa bbb ccc\nddd", 80, 2, {L"aaa bbb", L"ccc"}, {70, 24}},
      // Not one character fits.
      {L"abc", 5, 0, {L""}, {0, 12}},
      {L"abc", 0, 0, {L""}, {0, 12}},
      {L"abc\nxyz", -10, 0, {L"", L""}, {0, 24}},
      {L"abc", 5, 1, {L"..."}, {0, 12}},
      // A cut at a trailing space leaves no empty line behind.
      {L"aaaa ", 40, 0, {L"aaaa"}, {40, 12}},
      // A cut right after a word leaves no blank before the dots.
      {L"Overlap meeting", 110, 1, {L"Overlap..."}, {100, 12}},
      {L"one\nParty at noon", 90, 2, {L"one", L"Party..."}, {80, 24}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    // The fit has to come first, because `Lines()` reads the chain that it leaves behind.
    EXPECT_EQ(c.size, Fit(c.text, c.width, c.maxLines));
    EXPECT_EQ(c.lines, Lines());
  }
}

// A negative indent moves the lines after the first, a positive one only the first. Either way the
// indent takes room from the line it moves.
TEST_F(FittedTextTest, PlacesLinesByIndentAndOffset)
{
  // The first line starts at 5. The others start at 20 and have 55 pixels left, too few for the 70
  // of "bbb ccc", so there are three lines where the same text at width 75 without an indent takes
  // two.
  Fit(L"aaa bbb ccc", 75, 0, 5, -20);
  auto pieces = Pieces();
  ASSERT_EQ(3u, pieces.size());
  EXPECT_EQ(5, pieces[0].x);
  EXPECT_EQ(20, pieces[1].x);
  EXPECT_EQ(12, pieces[1].y);
  EXPECT_EQ(20, pieces[2].x);
  EXPECT_EQ(24, pieces[2].y);

  // The first line has 55 - 15 = 40 pixels, just enough for "aaa" and its space. The second starts
  // at the left edge again.
  Fit(L"aaa bbb", 55, 0, 0, 15);
  pieces = Pieces();
  ASSERT_EQ(2u, pieces.size());
  EXPECT_EQ(15, pieces[0].x);
  EXPECT_EQ(0, pieces[1].x);
}

// Each deeper list level moves the text by 12 pixels, with the first level at 0, while a quote is
// already moved by 12 at its first level. Numbers are counted per level: a nested list or an empty
// line leaves the outer count alone, but a plain line or another kind of marker starts it again at
// 1.
TEST_F(FittedTextTest, AppliesListAndQuoteMarkers)
{
  struct Case
  {
    const wchar_t* text;
    TextLines lines;
    std::vector<int> indents;
  } const cases[] = {
      {L"* a\n** b", {L"\u25AA a", L"\u25AB b"}, {0, 12}},
      {L"# a\n## b\n## c\n# d", {L"1. a", L"1. b", L"2. c", L"2. d"}, {0, 12, 12, 0}},
      {L"# a\n\n# b", {L"1. a", L" ", L"2. b"}, {0, 0, 0}},
      {L"# a\nx\n# b", {L"1. a", L"x", L"1. b"}, {0, 0, 0}},
      {L"# a\n* x\n# b", {L"1. a", L"\u25AA x", L"1. b"}, {0, 0, 0}},
      {L">  quoted\n>> deeper", {L"quoted", L"deeper"}, {12, 24}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    // Wide enough that nothing wraps, so each line comes from a marker or a hard break.
    Fit(c.text, 1000);
    EXPECT_EQ(c.lines, Lines());
    std::vector<int> indents;
    // One indent per piece equals one per line here only because none of these texts holds a link.
    for (const Piece& piece : Pieces()) indents.push_back(piece.x);
    EXPECT_EQ(c.indents, indents);
  }
}

TEST_F(FittedTextTest, FormattingCanBeSwitchedOff)
{
  // Set through the application's configuration but read by `Fit` through `CConfig::Current()`, so
  // both have to be the same object.
  wxGetApp().m_Config->m_DisableTextFormatting.Set(wxEmptyString, wxEmptyString, true);
  Fit(L"* a http://x.org [[t][s]]", 1000);
  EXPECT_EQ(TextLines{L"* a http://x.org [[t][s]]"}, Lines());
  EXPECT_EQ(0u, m_Links.size());
}

// A bare address needs a scheme before "://" and ends at a character such as "~" or "%", after
// which plain text goes on. In double brackets the label is shown if there is one, otherwise the
// target; single brackets may occur inside, and without the closing pair all of it stays text. A
// mail address needs text before the "@" and a dot in what follows it.
TEST_F(FittedTextTest, FindsLinks)
{
  struct Case
  {
    const wchar_t* text;
    std::vector<std::pair<wxString, wxString>> pieces;  // text, link target
  } const cases[] = {
      {L"see http://a.org/x?y=1 now", {{L"see ", L""}, {L"http://a.org/x?y=1", L"http://a.org/x?y=1"}, {L" now", L""}}},
      {L"http://a.org/b~c", {{L"http://a.org/b", L"http://a.org/b"}, {L"~c", L""}}},
      {L"x http://a.org/b%20", {{L"x ", L""}, {L"http://a.org/b", L"http://a.org/b"}, {L"%20", L""}}},
      {L"a ://b.org", {{L"a ://b.org", L""}}},
      {L"go [[http://t.org][there]]!", {{L"go ", L""}, {L"there", L"http://t.org"}, {L"!", L""}}},
      {L"[[file.txt]]", {{L"file.txt", L"file.txt"}}},
      {L"a [[open", {{L"a [[open", L""}}},
      {L"[[a [b] c]] d", {{L"a [b] c", L"a [b] c"}, {L" d", L""}}},
      {L"mail me@x.org.", {{L"mail ", L""}, {L"me@x.org.", L"mailto:me@x.org."}}},
      {L"me@host or @ or x@ y", {{L"me@host or @ or x@ y", L""}}},
      {L"[[http://a.org]] and b@c.de",
       {{L"http://a.org", L"http://a.org"}, {L" and ", L""}, {L"b@c.de", L"mailto:b@c.de"}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.text);
    Fit(c.text, 1000);
    std::vector<std::pair<wxString, wxString>> pieces;
    for (const Piece& piece : Pieces()) pieces.emplace_back(piece.text, piece.link);
    EXPECT_EQ(c.pieces, pieces);
    for (const auto& link : m_Links) EXPECT_EQ(LINK_NORMAL, link->state);
  }
}

// The text has no space to break at, so it is cut after 12 characters: the bracket and 11
// characters of the address. The remaining 9 go to the second line, and both parts point to one
// record, which holds the full target.
TEST_F(FittedTextTest, WrappedLinkSharesItsRecordAndIsHit)
{
  Fit(L"(http://xy.org/abcdef", 120);
  EXPECT_EQ((TextLines{L"(http://xy.o", L"rg/abcdef"}), Lines());
  ASSERT_EQ(1u, m_Links.size());
  const auto pieces = Pieces();
  ASSERT_EQ(3u, pieces.size());
  EXPECT_EQ(L"http://xy.org/abcdef", pieces[1].link);
  EXPECT_EQ(L"http://xy.org/abcdef", pieces[2].link);
  EXPECT_EQ(10, pieces[1].x);
  EXPECT_EQ(0, pieces[2].x);
  EXPECT_EQ(12, pieces[2].y);

  item_test::CBareSkin skin(L"Test");
  item_test::CFillItem item(&skin, testing_seams::DetachedWindow());
  // The link covers x from 10 to 120 on the first line and from 0 to 90 on the second. The two
  // misses below therefore lie on the bracket and just past the end of the address.
  EXPECT_EQ(m_Links[0].get(), item.LinkHitTest(wxPoint(15, 5), m_First.get()));
  EXPECT_EQ(m_Links[0].get(), item.LinkHitTest(wxPoint(5, 15), m_First.get()));
  EXPECT_EQ(nullptr, item.LinkHitTest(wxPoint(5, 5), m_First.get()));
  EXPECT_EQ(nullptr, item.LinkHitTest(wxPoint(100, 15), m_First.get()));
}

TEST_F(FittedTextTest, FindStringLengthHalvesAndAddsPieces)
{
  wxString whole = L"abcdefghijklmnopqrstuvwxyz";
  wxString part = whole;
  // `part` goes in as the whole text and comes back as the longest beginning that fits: 17
  // characters take 170 pixels, an 18th would need 180.
  EXPECT_EQ(wxSize(170, 12), CItem::FindStringLength(whole, part, &m_Element, 175));
  EXPECT_EQ(L"abcdefghijklmnopq", part);
  // Halving takes far fewer measurements than trying every length.
  EXPECT_LT(m_Element.m_Measures, 20);

  // The call above has shortened `part`, so it is filled again before the next one.
  part = whole;
  EXPECT_EQ(wxSize(0, 12), CItem::FindStringLength(whole, part, &m_Element, 0));
  EXPECT_EQ(L"", part);
}

TEST_F(FittedTextTest, SplitAndCopyKeepTheChain)
{
  // Lives on the stack and before the pieces, so they may only borrow it: a piece that deleted its
  // link would crash here.
  LinkItem link;
  FittedText first(L"hello world");
  first.rect = wxRect(7, 9, 100, 12);
  first.indent = 4;
  first.link = &link;
  // The first piece keeps 5 characters and the rest moves into a new piece behind it, which takes
  // over the line end. The new piece keeps position, indent and link, but its size is zero until
  // it is measured.
  first.Split(5);
  ASSERT_NE(nullptr, first.next.get());
  EXPECT_EQ(L"hello", first.text);
  EXPECT_FALSE(first.lineEnd);
  EXPECT_EQ(L" world", first.next->text);
  EXPECT_TRUE(first.next->lineEnd);
  EXPECT_EQ(wxRect(7, 9, 0, 0), first.next->rect);
  EXPECT_EQ(4, first.next->indent);
  EXPECT_EQ(&link, first.next->link);

  // Copies the pieces behind the first as well. The links stay shared, so whoever copies a text
  // together with its links has to redirect the pointers.
  FittedText copy(&first);
  ASSERT_NE(nullptr, copy.next.get());
  EXPECT_NE(first.next.get(), copy.next.get());
  EXPECT_EQ(L" world", copy.next->text);
  EXPECT_EQ(&link, copy.next->link);
}

// A chain is copied and destroyed piece by piece: done by recursion, a long
// text would exhaust the stack. The work runs on a small stack of its own so
// that a chain of modest length shows it.
TEST_F(FittedTextTest, LongChainsAreCopiedAndDestroyedWithoutRecursion)
{
  struct Work
  {
    // With 256 KB of stack this leaves fewer than 3 bytes for each piece, so one nested call per
    // piece cannot fit. An overflow ends the whole program instead of failing an expectation.
    int length = 100000;
    int copied = 0;
    // Static, because `pthread_create` takes a plain function with one untyped argument.
    static void* Run(void* data)
    {
      auto* work = static_cast<Work*>(data);
      auto first = std::make_unique<FittedText>(L"x");
      FittedText* tail = first.get();
      for (int i = 1; i < work->length; ++i)
      {
        tail->next = std::make_unique<FittedText>(L"x");
        tail = tail->next.get();
      }
      auto copy = std::make_unique<FittedText>(first.get());
      for (const FittedText* piece = copy.get(); piece; piece = piece->next.get()) ++work->copied;
      // Both chains are destroyed here on the small stack, the original first, so the copy has to
      // manage without it.
      first.reset();
      copy.reset();
      return nullptr;
    }
  } work;
  pthread_attr_t attributes;
  ASSERT_EQ(0, pthread_attr_init(&attributes));
  ASSERT_EQ(0, pthread_attr_setstacksize(&attributes, 256 * 1024));
  pthread_t thread;
  ASSERT_EQ(0, pthread_create(&thread, &attributes, &Work::Run, &work));
  // `work` lives on this test's stack and the thread writes to it, so the join must come before
  // `copied` is read and before the test returns.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(work.length, work.copied);
}

TEST_F(FittedTextTest, DrawsPiecesAtTheirPlaces)
{
  Fit(L"aaa http://b.org", 200);
  AppearanceItem appearance;
  appearance.align = ALIGN_BOTTOM_RIGHT;
  // Fitting leaves links in the normal state, so the hover state is set afterwards to see it
  // passed on to the link's piece alone.
  m_Links[0]->state = LINK_HOVER;
  wxImage target(300, 100);
  const wxRect drawn =
      CItem::DrawMultilineText(nullptr, m_First.get(), target, &m_Element, wxRect(10, 20, 200, 50), &appearance, false);
  ASSERT_EQ(2u, m_Element.m_Drawn.size());
  EXPECT_EQ(wxRect(10, 20, 200, 50), m_Element.m_Drawn[0].rect);
  // Moved by the 40 pixels of "aaa " with the size left as it was.
  EXPECT_EQ(wxRect(50, 20, 200, 50), m_Element.m_Drawn[1].rect);
  // With several pieces the vertical part of the alignment turns to top, as each piece already has
  // its own line position. The horizontal part stays, and the caller's appearance has its old
  // value again afterwards.
  EXPECT_EQ(ALIGN_TOP_RIGHT, m_Element.m_Drawn[0].align);
  EXPECT_EQ(LINK_NONE, m_Element.m_Drawn[0].state);
  EXPECT_EQ(LINK_HOVER, m_Element.m_Drawn[1].state);
  EXPECT_EQ(ALIGN_BOTTOM_RIGHT, appearance.align);
  // 40 pixels of plain text and 120 of address, united from what the element returned for each
  // piece.
  EXPECT_EQ(wxRect(10, 20, 160, 12), drawn);

  // A single piece keeps the alignment; an empty drawing still has its corner.
  Fit(L"", 200);
  m_Element.m_Drawn.clear();
  const wxRect single =
      CItem::DrawMultilineText(nullptr, m_First.get(), target, &m_Element, wxRect(10, 20, 200, 50), &appearance, false);
  EXPECT_EQ(ALIGN_BOTTOM_RIGHT, m_Element.m_Drawn[0].align);
  // Empty text is fitted as a single space, hence the 10 pixels.
  EXPECT_EQ(wxRect(10, 20, 10, 12), single);

  // Without an appearance nothing may reach the element, which would read the alignment through
  // the null pointer.
  EXPECT_EQ(wxRect(3, 4, 0, 0),
            CItem::DrawMultilineText(nullptr, m_First.get(), target, &m_Element, wxRect(3, 4, 9, 9), nullptr, false));
}
}  // namespace
