// The list base: row re-use between builds, separator rows and keys, the
// row layout with its window keywords, hit tests and item lookup.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "common/TestSeams.h"
#include "lists/ItemList.h"
#include "model/CalendarComponent.h"
#include "windows/ItemGroupItem.h"
#include "windows/ItemImage.h"
#include "windows/ItemTestSupport.h"
#include "common/TestViews.h"

namespace
{
using list_test::CEditorHost;
using list_test::CLocalCalendar;
using list_test::CStoreServices;
using skin_items_test::CItemsSkin;

// Records what the window's keywords read while it is made.
class CProbeItem : public CItem
{
 public:
  // The vector is borrowed, not owned. It has to outlive the template and the copies made from it,
  // since each of them keeps this pointer.
  CProbeItem(CSkin* skin, CWindowContainer* window, std::vector<wxString>* seen)
      : CItem(skin, window), m_Seen(seen)
  {
  }
  // Copies share the template's vector, so the probes of several rows append to one list in the
  // order in which the rows are created.
  explicit CProbeItem(const CProbeItem* other) : CItem(other), m_Seen(other->m_Seen) {}
  std::unique_ptr<CItem> Duplicate() override { return std::make_unique<CProbeItem>(this); }
  wxRect Draw(wxImage&, bool) override { return wxRect(); }
  void Create(bool reload) override
  {
    // The base goes first, so the keywords are read from an item that is already set up. The text
    // appended below is a snapshot of what the window answers at that moment, which lets a test
    // see whose row was current.
    CItem::Create(reload);
    wxString text = L"#COUNT# #GUID# #TEXT# #DATE#";
    if (m_Window)
      m_Window->ReplaceSubstitutes(text);
    m_Seen->push_back(text);
  }

  std::vector<wxString>* m_Seen;
};

// A bare list of three row kinds in a window 300 pixels wide; kind 1 has a
// template whose text look is the block font with 2 pixels above and 3
// below, so every text row is 25 pixels high.
class ItemListBase : public testing::Test
{
 protected:
  // The list stays outside the window, held by m_Owner, so a test can add rows and change
  // templates before anything is laid out. Lay() hands it over.
  void SetUp() override
  {
    testing_seams::Reset();
    m_Skin.Add<skin_items_test::CBlockFont>(L"font");
    m_Skin.Add<CElementBitmap>(L"rule");
    m_Window.m_SkinSize = wxSize(300, 400);
    auto list = std::make_unique<CItemList>(&m_Skin, &m_Window);
    m_List = list.get();
    m_List->m_ID = L"list";
    // Kinds 0 to 2 get a slot, but only slot 1 is filled below. Slot 0 stays empty and a kind such
    // as 7 has no slot at all; both cases are tested.
    m_List->m_GroupItems.resize(3);
    // From x1 5 to x2 295 a row without indent is 290 pixels wide, and the first one starts at y
    // 7. The rectangles expected further down build on these numbers.
    m_List->Set(L"x1", L"5");
    m_List->Set(L"y1", L"7");
    m_List->Set(L"x2", L"295");
    auto row = std::make_unique<CItemGroupItem>(&m_Skin, &m_Window, 1);
    row->m_ID = L"row";
    m_Template = row.get();
    m_List->SetGroupItem(1, std::move(row));
    auto* look = new AppearanceItem();
    look->element = L"font";
    look->align = ALIGN_TOP_LEFT;
    // The order is left, top, right, bottom. With 2 above and 3 below, a 20-pixel line of the
    // block font gives the row height of 25.
    look->padding = CUtil::ParseInts(L"0,2,0,3", L',');
    m_List->m_Appearances.AddAppearanceItem(1, look);
    m_Owner = std::move(list);
  }

  // Moves the list into the window and lays the window out.
  void Lay()
  {
    // This empties m_Owner, so it works once per test. m_List stays valid because the window now
    // owns the same object.
    m_Window.AddItem(std::move(m_Owner));
    m_Window.Create();
    m_Window.Initialize(false);
  }

  // Goes through CreateGroupItem as a real build does, so after ResetGroups it may return a kept
  // row instead of a new one. The returned pointer is not owning: the row belongs to the list.
  CItemGroupItem* Add(const wxString& guid, const wxString& text, int depth = 0)
  {
    std::unique_ptr<CItemGroupItem> row = m_List->CreateGroupItem(1, guid);
    CItemGroupItem* raw = row.get();
    row->m_GUID = guid;
    row->SetText(text);
    row->m_Depth = depth;
    m_List->AddGroupItem(std::move(row));
    // A null entry per row keeps m_Components as long as m_Groups, although these rows stand for
    // no calendar entry.
    m_List->m_Components.Add(nullptr);
    return raw;
  }

  CStoreServices m_Services;  // made before the window, which is handed its store
  CItemsSkin m_Skin;
  CWindowContainer m_Window{L"Window", &m_Skin, testing_seams::Views()};
  // Declared after the window, so in a test that never calls Lay() the list is destroyed before
  // the window and skin it points to.
  std::unique_ptr<CItemList> m_Owner;
  CItemList* m_List = nullptr;
  CItemGroupItem* m_Template = nullptr;
};

// ResetGroups moves rows from m_Groups into m_ExistingGroups, and CreateGroupItem takes them out
// again. A row can therefore be handed out once; the next request for the same key gets a fresh
// copy of the template.
TEST_F(ItemListBase, RowsOfAKeyAreReusedOnceAndOthersAreNew)
{
  CItemGroupItem* first = Add(L"uid", L"first");
  Add(L"uid", L"second");  // same GUID and kind: not kept
  Add(L"", L"no guid");
  m_List->ResetGroups();
  EXPECT_TRUE(m_List->m_Groups.empty());
  ASSERT_EQ(1u, m_List->m_ExistingGroups.size());
  // The key joins GUID and kind, here "uid" and 1. The first row with a key is kept; the second
  // one and the row without a GUID are not.
  EXPECT_EQ(1u, m_List->m_ExistingGroups.count(L"uid-1"));

  std::unique_ptr<CItemGroupItem> again = m_List->CreateGroupItem(1, L"uid");
  EXPECT_EQ(first, again.get());
  EXPECT_EQ(L"first", again->m_Text);
  // The reused row and the new one carry the same ID, so the ID does not tell rows of one kind
  // apart. Lookups add the row's index, as in "row.2.0".
  EXPECT_EQ(L"row.2", again->m_ID);
  std::unique_ptr<CItemGroupItem> another = m_List->CreateGroupItem(1, L"uid");
  EXPECT_NE(first, another.get());
  EXPECT_EQ(L"", another->m_Text);
  EXPECT_EQ(L"row.2", another->m_ID);
  // Each row takes the kind's looks.
  ASSERT_EQ(1u, another->Appearance().size());
  EXPECT_EQ(L"font", another->Appearance()[0]->element);
  EXPECT_EQ(nullptr, m_List->CreateGroupItem(0, L"uid").get()) << "a kind without template makes no row";
  EXPECT_EQ(nullptr, m_List->CreateGroupItem(7, L"uid").get()) << "a kind the list lacks makes no row";
}

// Kept between builds, rows go back to their GUID and kind, the further rows
// of a key and rows without GUID in their order: the same rows whether a
// build asks in the last build's order or leaves it anywhere.
TEST_F(ItemListBase, KeptRowsGoBackToTheirKeysInOrOutOfTheLastOrder)
{
  // With this flag the further rows of a key and the rows without a GUID are kept too, unlike in
  // the test above.
  m_List->m_KeepSpareRows = true;
  // A second kind with a template lets GUID "a" occur under two keys, so a mix-up of kinds would
  // show.
  m_List->SetGroupItem(2, std::make_unique<CItemGroupItem>(&m_Skin, &m_Window, 2));
  struct Ask
  {
    unsigned long kind;
    const wchar_t* guid;
    int from;  // the last build's row it gets, -1 a new one
  };
  // By key this leaves rows 0 and 5 for kind 1 without GUID, 1 and 2 for kind 1 of "a", 3 for kind
  // 2 of "a", and 4 for kind 1 of "b". Each key hands out its rows in that order, so a third
  // request without GUID gets a new row, and so does kind 2 of "b".
  const Ask last[] = {{1, L"", 0}, {1, L"a", 1}, {1, L"a", 2}, {2, L"a", 3}, {1, L"b", 4}, {1, L"", 5}};
  const struct
  {
    const char* name;
    std::vector<Ask> asks;
  } cases[] = {
      {"the same order", {{1, L"", 0}, {1, L"a", 1}, {1, L"a", 2}, {2, L"a", 3}, {1, L"b", 4}, {1, L"", 5}}},
      {"a new row between",
       {{1, L"", 0}, {1, L"a", 1}, {1, L"x", -1}, {1, L"a", 2}, {2, L"a", 3}, {1, L"b", 4}, {1, L"", 5}}},
      {"a kind changed", {{1, L"", 0}, {2, L"a", 3}, {1, L"a", 1}, {1, L"b", 4}, {1, L"", 5}, {1, L"", -1}}},
      {"reversed", {{1, L"", 0}, {1, L"b", 4}, {2, L"a", 3}, {1, L"a", 1}, {1, L"a", 2}, {1, L"", 5}}},
      {"one row fewer", {{1, L"", 0}, {1, L"a", 1}, {2, L"a", 3}, {1, L"b", 4}}},
      {"from the start on", {{2, L"b", -1}, {1, L"a", 1}, {1, L"", 0}, {1, L"a", 2}, {1, L"b", 4}}},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    // Rows the previous case left unclaimed are still held for reuse. Both stores are emptied so
    // that the build below starts with new rows.
    m_List->m_Groups.clear();
    m_List->ClearExistingGroups();
    for (const Ask& ask : last)
    {
      std::unique_ptr<CItemGroupItem> row = m_List->CreateGroupItem(ask.kind, ask.guid);
      ASSERT_TRUE(row);
      row->m_GUID = ask.guid;
      // The text is the row's mark: a reused row still shows its old number, while a new one has
      // empty text.
      row->SetText(wxString::Format(L"last %d", ask.from));
      m_List->AddGroupItem(std::move(row));
    }
    m_List->ResetGroups();
    std::vector<std::unique_ptr<CItemGroupItem>> made;
    for (const Ask& ask : test.asks)
    {
      made.push_back(m_List->CreateGroupItem(ask.kind, ask.guid));
      ASSERT_TRUE(made.back());
      EXPECT_EQ(ask.from < 0 ? wxString() : wxString::Format(L"last %d", ask.from), made.back()->m_Text)
          << "asked for kind " << ask.kind << " of \"" << wxString(ask.guid) << "\"";
      EXPECT_EQ(ask.kind, made.back()->m_Kind);
    }
  }
}

TEST_F(ItemListBase, RowsHeldForReuseAndNotTakenGoWithTheLayout)
{
  Add(L"a", L"A");
  Add(L"b", L"B");
  m_List->ResetGroups();
  // Takes the kept row "b" and overwrites its text, which leaves "a" unclaimed until the layout
  // drops it.
  Add(L"b", L"B again");
  Lay();
  EXPECT_TRUE(m_List->m_ExistingGroups.empty());
  ASSERT_EQ(1u, m_List->m_Groups.size());
}

TEST_F(ItemListBase, SeparatorsAreMadeOnlyWithAnImageAndNeverReused)
{
  EXPECT_EQ(nullptr, m_List->CreateGroupSeparator());
  auto image = std::make_unique<CItemImage>(&m_Skin, &m_Window);
  CItemImage* kept = image.get();
  m_List->SetSeparator(std::move(image), CUtil::ParseInts(L"1,2,3,4", L','));
  // Both arguments are ignored here: an image is already set, and a padding is taken over only
  // with four numbers.
  m_List->SetSeparator(std::make_unique<CItemImage>(&m_Skin, &m_Window), CUtil::ParseInts(L"9,9,9", L','));
  EXPECT_EQ(kept, m_List->m_Separator.get()) << "the first image stays";
  EXPECT_EQ(L"1,2,3,4", m_List->Get(L"separator.padding")) << "three numbers leave the padding";
  // A null image leaves the present one in place, while the four numbers still replace the
  // padding.
  m_List->SetSeparator(nullptr, CUtil::ParseInts(L"4,3,2,1", L','));
  EXPECT_EQ(L"4,3,2,1", m_List->Get(L"Separator.Padding"));

  // Moved to another window, the image goes along: rows made later and the
  // image's own tooltips use its window.
  CWindowContainer other(L"Other", &m_Skin, testing_seams::Views());
  m_List->SetWindow(&other);
  EXPECT_EQ(&other, kept->m_Window);
  // The list has to leave the other window before that local object is destroyed at the end of the
  // test, because m_List lives longer.
  m_List->SetWindow(&m_Window);

  std::unique_ptr<CItemGroupItem> separator = m_List->CreateGroupSeparator();
  ASSERT_TRUE(separator);
  ASSERT_TRUE(separator->m_Separator);
  EXPECT_NE(kept, separator->m_Separator.get());
  ASSERT_EQ(1u, separator->Appearance().size());
  EXPECT_EQ(L"4,3,2,1", CUtil::CreateInts(separator->Appearance()[0]->padding));
  separator->m_GUID.clear();
  m_List->AddGroupItem(std::move(separator));
  m_List->ResetGroups();
  EXPECT_TRUE(m_List->m_ExistingGroups.empty());
}

TEST_F(ItemListBase, SeparatorKeysReachTheImageOrTheItem)
{
  // Setting the key stores the numbers as they come, whereas SetSeparator insists on four. Other
  // separator keys go to the image, with the prefix matched in any case, and fall through to the
  // item while there is no image.
  m_List->Set(L"separator.padding", L"1,2,3");
  EXPECT_EQ(L"1,2,3", m_List->Get(L"separator.padding")) << "the key stores any count";
  m_List->Set(L"separator.h", L"4");
  EXPECT_TRUE(testing_seams::LogContains(L"Unknown field (separator.h)")) << "without an image the item refuses it";
  m_List->SetSeparator(std::make_unique<CItemImage>(&m_Skin, &m_Window), wxArrayInt());
  m_List->Set(L"SEPARATOR.element", L"rule");
  EXPECT_EQ(L"rule", m_List->m_Separator->m_Element);
  EXPECT_EQ(L"rule", m_List->Get(L"separator.element"));
}

TEST_F(ItemListBase, RowsStackDownwardsIndentedByLevel)
{
  const int levels[] = {0, 1, 2, 1};
  for (int level : levels) Add(wxString(), L"row", level);
  Lay();
  // Each x1 is relative to the row before, so it holds the change of level times 10 pixels: from
  // level 2 back to 1 gives -10r. The absolute left edge is 5 plus 10 per level, so the level 2
  // row starts at 25 and is 270 wide.
  const wxString expected[] = {L"0r", L"10r", L"10r", L"-10r"};
  ASSERT_EQ(4u, m_List->m_Groups.size());
  int top = 7;
  for (size_t i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(i);
    const CItemGroupItem& row = *m_List->m_Groups[i];
    EXPECT_EQ(expected[i], row.m_Coordinates[CItem::COORD_X1]);
    EXPECT_EQ(wxRect(5 + 10 * levels[i], top, 290 - 10 * levels[i], 25), row.m_Rect);
    top += 25;
  }
  EXPECT_EQ(100, m_List->m_RowsHeight);
  EXPECT_EQ(wxRect(5, 7, 290, 100), m_List->m_Rect) << "the list is as tall as its rows";
}

TEST_F(ItemListBase, EachRowsChildrenSeeTheirOwnRowsKeywords)
{
  std::vector<wxString> seen;
  m_Template->AddItem(std::make_unique<CProbeItem>(&m_Skin, &m_Window, &seen));
  CItemGroupItem* first = Add(L"a", L"Alpha");
  first->SetDate(wxDateTime(3, wxDateTime::Mar, 2026, 23, 30));
  Add(wxString(), L"Undated");  // keeps the date before
  Add(L"c", L"Gamma")->SetDate(wxDateTime(1, wxDateTime::Apr, 2026));
  // Drops whatever was recorded while the rows were being made, so only the layout's readings are
  // compared.
  seen.clear();
  Lay();
  // The count is the row's index from zero, and the date keeps the day without the time, so 23:30
  // on 3 March reads 20260303. The missing GUID leaves two spaces in the second text.
  const std::vector<wxString> expected = {L"0 a Alpha 20260303", L"1  Undated 20260303", L"2 c Gamma 20260401"};
  EXPECT_EQ(expected, seen);
}

TEST_F(ItemListBase, AShortSeparatorPaddingCountsMissingNumbersAsZero)
{
  m_List->SetSeparator(std::make_unique<CItemImage>(&m_Skin, &m_Window), wxArrayInt());
  m_List->m_Separator->m_Element = L"rule";
  m_List->m_Separator->Set(L"h", L"1");
  // Set through the key because SetSeparator would ignore two numbers. They are read as left 4 and
  // top 6, with right and bottom 0.
  m_List->Set(L"separator.padding", L"4,6");
  Add(wxString(), L"above");
  m_List->AddGroupItem(m_List->CreateGroupSeparator());
  m_List->m_Components.Add(nullptr);
  Add(wxString(), L"below");
  Lay();
  ASSERT_EQ(3u, m_List->m_Groups.size());
  CItemGroupItem& separator = *m_List->m_Groups[1];
  // 6 above the one-pixel line, nothing below it; 4 on the left only.
  EXPECT_EQ(7, separator.GetTextAreaHeight());
  // The line starts at 5 + 4 = 9 and is 290 - 4 = 286 wide. Its top is the list's 7, plus 25 for
  // the row above, plus 6 of padding.
  EXPECT_EQ(wxRect(9, 7 + 25 + 6, 286, 1), separator.m_Separator->m_Rect);
  EXPECT_EQ(7 + 25 + 7, m_List->m_Groups[2]->m_Rect.y);
}

TEST_F(ItemListBase, AnEmptyListDrawsAndAnswersNothing)
{
  Lay();
  wxImage image(300, 400);
  EXPECT_TRUE(m_List->Draw(image, true).IsEmpty());
  wxMouseEvent event(wxEVT_LEFT_DOWN);
  m_List->m_Layer = nullptr;
  for (auto handler : {&CItem::OnMouseMove, &CItem::OnLeftDown, &CItem::OnLeftUp, &CItem::OnLeftDoubleClick,
                       &CItem::OnRightDown, &CItem::OnRightUp})
    EXPECT_EQ(EVENT_NOT_HANDLED, (m_List->*handler)(event));
  wxDateTime date;
  EXPECT_EQ(nullptr, m_List->HitTest(wxPoint(10, 10), date));
  EXPECT_EQ(nullptr, m_List->HitTest(wxPoint(10, 10)));
}

// The number after the last dot picks the row, and the rest of the ID is asked of that row and its
// children. "cell.2" finds the child "cell" of the third row; "row.2.0" finds the first row, whose
// own ID is "row.2". IDs are compared with case.
TEST_F(ItemListBase, FindIdAsksTheRowOfTheIndex)
{
  m_Template->AddItem(std::make_unique<item_test::CFillItem>(&m_Skin, &m_Window));
  m_Template->m_Children.back()->m_ID = L"cell";
  for (const wchar_t* text : {L"a", L"b", L"c"}) Add(wxString(), text);
  Lay();
  const struct
  {
    const wchar_t* id;
    const CItem* expected;
  } cases[] = {
      {L"cell.2", m_List->m_Groups[2]->m_Children[0].get()},
      {L"row.2.0", m_List->m_Groups[0].get()},
      {L"cell.3", nullptr},
      {L"list", m_List},
      {L"List", nullptr},
      {L"cell", nullptr},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, m_List->FindID(c.id)) << c.id;
  // An index past the rows compares the whole id with the list's own.
  m_List->m_ID = L"name.7";
  EXPECT_EQ(m_List, m_List->FindID(L"name.7"));
}

TEST_F(ItemListBase, TheLastRowUnderThePointGivesComponentAndDate)
{
  // Only two of the three rows have an event in the store. Add() leaves the component entries
  // null, so the hit test has to find the component through the row's GUID.
  CLocalCalendar calendar(m_Services.m_Store, L"local",
                          list_test::Event("one@x", "One", "DTSTART:20260302T090000\r\n") +
                              list_test::Event("two@x", "Two", "DTSTART:20260303T090000\r\n"));
  CItemGroupItem* one = Add(L"one@x", L"One");
  CItemGroupItem* two = Add(L"two@x", L"Two");
  CItemGroupItem* gone = Add(L"gone@x", L"Gone");
  Lay();
  one->SetDate(wxDateTime(2, wxDateTime::Mar, 2026));
  two->SetDate(wxDateTime(3, wxDateTime::Mar, 2026));
  // Overlapping rows: the later one decides.
  one->m_Rect = wxRect(0, 0, 100, 30);
  two->m_Rect = wxRect(0, 20, 100, 30);
  gone->m_Rect = wxRect(0, 100, 100, 30);
  wxDateTime date;
  CalendarComponent* hit = m_List->HitTest(wxPoint(5, 25), date);
  ASSERT_TRUE(hit);
  EXPECT_EQ(L"two@x", CUtil::GetGUID(hit->m_Component.get()));
  EXPECT_EQ(3, date.GetDay());
  EXPECT_EQ(one, m_List->HitTest(wxPoint(5, 25))) << "the plain hit test takes the first";
  EXPECT_EQ(nullptr, m_List->HitTest(wxPoint(5, 110), date)) << "a UID the store no longer has";
  // A point outside all rows must leave the caller's date alone, so it starts with a recognisable
  // year.
  wxDateTime untouched(1, wxDateTime::Jan, 2020);
  EXPECT_EQ(nullptr, m_List->HitTest(wxPoint(5, 200), untouched));
  EXPECT_EQ(2020, untouched.GetYear());
}

TEST_F(ItemListBase, ACopyHasTheTemplatesAndLooksButNoRows)
{
  Add(L"a", L"A");
  m_List->m_MaxWidth = 120;
  m_List->m_EmptyText = L"Nothing";
  std::unique_ptr<CItem> copy = m_List->Duplicate();
  auto& list = static_cast<CItemList&>(*copy);
  EXPECT_TRUE(list.m_Groups.empty());
  ASSERT_EQ(3u, list.m_GroupItems.size());
  ASSERT_TRUE(list.m_GroupItems[1]);
  EXPECT_NE(m_Template, list.m_GroupItems[1].get());
  EXPECT_TRUE(list.m_Appearances.HasAppearance(1));
  EXPECT_EQ(120, list.m_MaxWidth);
  EXPECT_EQ(L"Nothing", list.m_EmptyText);
  // The component entries are copied although the rows are not, so in a fresh copy the two counts
  // differ until it is built.
  EXPECT_EQ(1u, list.m_Components.GetCount());
}
}  // namespace
