// The script-filled list: the row records its keys make and read, the rows
// and tooltips a build makes of them, refused row numbers and the width of
// the progress bar.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "common/TestSeams.h"
#include "config/Config.h"
#include "lists/ItemListGeneral.h"
#include "skin/AppearanceItem.h"
#include "skin/FittedText.h"
#include "windows/SkinItemsSupport.h"

namespace
{
using Rows = std::vector<std::string>;

// Drives a list as a script would: tests write row records by key, read them back, or lay the
// window out and look at the rows made. The constructor sets up a list 300 wide with a row pattern
// and a look for kinds 0 to 2, plus a separator. Writing a record doesn't touch the rows; Build()
// has to run before m_Groups or m_Tooltips reflect it.
class ScriptList : public testing::Test
{
 protected:
  ScriptList()
  {
    testing_seams::Reset();
    m_Skin.Add<skin_items_test::CBlockFont>(L"font");
    m_Skin.Add<CElementBitmap>(L"rule");
    m_Window = std::make_unique<skin_items_test::CCompositeWindow>(L"Script", &m_Skin);
    m_Window->m_SkinSize = wxSize(300, 400);
    auto list = std::make_unique<CItemListGeneral>(&m_Skin, m_Window.get());
    // Taken before the list is moved into the window below, which then owns it; the pointer serves
    // only while m_Window lives.
    m_List = list.get();
    m_List->Set(L"x1", L"0");
    m_List->Set(L"y1", L"0");
    m_List->Set(L"x2", L"300");
    for (unsigned long kind : {0UL, 1UL, 2UL})
    {
      m_List->SetGroupItem(kind, std::make_unique<CItemGroupItem>(&m_Skin, m_Window.get(), kind));
      auto* look = new AppearanceItem();
      look->element = L"font";
      look->align = ALIGN_TOP_LEFT;
      m_List->m_Appearances.AddAppearanceItem(kind, look);
    }
    auto image = std::make_unique<CItemImage>(&m_Skin, m_Window.get());
    image->m_Element = L"rule";
    wxArrayInt padding;
    // Add takes a value and a count, so this is four zeros, not a 0 and a 4.
    padding.Add(0, 4);
    m_List->SetSeparator(std::move(image), padding);
    m_Window->AddItem(std::move(list));
  }

  // Gives one string per row, in order: a prefix for its kind and its text, or a bare "S" for a
  // separator. It can be called again after the records change.
  Rows Build()
  {
    m_Window->Create();
    m_Window->Initialize(false);
    // The window gathers the tooltips when it draws.
    m_List->ClearTooltips();
    // Cleared just before, so tooltips gathered during the layout aren't counted twice.
    m_List->AddTooltips();
    static const char* const kinds[] = {"H:", "I:", "E:"};
    Rows rows;
    for (const auto& row : m_List->m_Groups)
      rows.push_back(row->m_Separator ? std::string("S") : kinds[row->m_Kind % 3] + row->m_Text.utf8_string());
    return rows;
  }

  // Declared before the window, so destroyed after it: the window and its items were given this
  // skin's address.
  skin_items_test::CItemsSkin m_Skin;
  std::unique_ptr<skin_items_test::CCompositeWindow> m_Window;
  CItemListGeneral* m_List = nullptr;
};

TEST_F(ScriptList, RowKeysMakeAndReadRecords)
{
  // Writing row 3 of an empty list makes rows 1 and 2 as well, with empty text and type 0.
  m_List->Set(L"list.3.text", L"c");
  EXPECT_EQ(L"3", m_List->Get(L"list"));
  EXPECT_EQ(L"3", m_List->Get(L"COUNT"));
  EXPECT_EQ(L"c", m_List->Get(L"List.3.Text"));
  EXPECT_EQ(L"", m_List->Get(L"list.1.text"));
  EXPECT_EQ(L"0", m_List->Get(L"list.1.type"));
  m_List->Set(L"list.2.progress", L"50");
  m_List->Set(L"list.2.tooltipHeader", L"h");
  m_List->Set(L"list.2.link", L"https://127.0.0.1/");
  EXPECT_EQ(L"50", m_List->Get(L"list.2.progress"));
  EXPECT_EQ(L"h", m_List->Get(L"list.2.tooltipheader"));
  EXPECT_EQ(L"https://127.0.0.1/", m_List->Get(L"list.2.link"));
  // A type that isn't a number leaves the record at 0, without a warning.
  m_List->Set(L"list.1.type", L"header");
  EXPECT_EQ(L"0", m_List->Get(L"list.1.type"));
  // The callback can be set but reads back empty, also without a warning.
  m_List->Set(L"list.1.callback", L"OnRow");
  EXPECT_EQ(L"", m_List->Get(L"list.1.callback"));
  EXPECT_TRUE(testing_seams::LogLines().IsEmpty());

  m_List->Set(L"list.2.colour", L"red");
  EXPECT_TRUE(testing_seams::LogContains(L"Unknown item (colour) in field: list.2.colour"));
  m_List->Set(L"multiline", L"1");
  EXPECT_EQ(L"1", m_List->Get(L"multiline"));
  // An empty value for the bare key drops all the records.
  m_List->Set(L"list", L"");
  EXPECT_EQ(L"0", m_List->Get(L"list"));
}

TEST_F(ScriptList, BadRowNumbersChangeNothing)
{
  // Three rows first, so that a refused write that grew or emptied the list would show in the
  // count.
  m_List->Set(L"list.3.text", L"c");
  struct Case
  {
    const wchar_t* key;
    const wchar_t* warning;
  };
  // Far rows are refused too: a typo must not make millions of records.
  const Case cases[] = {
      {L"list.0.text", L"Incorrect position in field: list.0.text"},
      {L"list.-2.text", L"Incorrect position in field: list.-2.text"},
      {L"list.x.text", L"Incorrect position in field: list.x.text"},
      {L"list.10001.text", L"Incorrect position in field: list.10001.text"},
      {L"list.99999999999.text", L"Incorrect position in field: list.99999999999.text"},
  };
  for (const Case& c : cases)
  {
    testing_seams::Reset();
    m_List->Set(c.key, L"z");
    EXPECT_TRUE(testing_seams::LogContains(c.warning)) << c.key;
    EXPECT_EQ(L"3", m_List->Get(L"list")) << c.key;
    EXPECT_EQ(L"", m_List->Get(c.key)) << c.key;
  }
  testing_seams::Reset();
  // Row 4 is a valid number but lies past the three records: reading it gives a warning of its
  // own, where writing it would add the row.
  EXPECT_EQ(L"", m_List->Get(L"list.4.text"));
  EXPECT_TRUE(testing_seams::LogContains(L"Too large position in field: list.4.text"));
  // The highest row accepted; 10001 was refused above.
  m_List->Set(L"list.10000.text", L"last");
  EXPECT_EQ(L"10000", m_List->Get(L"list"));
}

TEST_F(ScriptList, RecordsBecomeRowsAndTooltips)
{
  // Type numbers differ from row kinds: type 1 gives an "H:" row, the default 0 an "I:" row and 2
  // a separator.
  m_List->Set(L"list.1.type", L"1");
  m_List->Set(L"list.1.text", L"Head");
  m_List->Set(L"list.2.text", L"One");
  m_List->Set(L"list.3.type", L"2");
  m_List->Set(L"list.4.text", L"Two");
  m_List->Set(L"list.4.tooltipText", L"More about two");
  EXPECT_EQ((Rows{"H:Head", "I:One", "S", "I:Two"}), Build());
  ASSERT_EQ(1u, m_List->m_Tooltips.size());
  const TooltipClient& tip = *m_List->m_Tooltips[0];
  // Record 4 is at index 3, as the separator takes up a row too.
  EXPECT_EQ(m_List->m_Groups[3]->GetTextRect(), tip.rect);
  ASSERT_EQ(1u, tip.texts.size());
  EXPECT_EQ(L"", tip.texts[0]->header);
  EXPECT_EQ(L"More about two", tip.texts[0]->text);

  // Cleared: the rows follow at the next build, the empty row only when
  // the settings ask for it.
  m_List->Set(L"list", L"");
  m_List->Set(L"empty.text", L"Nothing here");
  // The setting is kept by skin and window name, so "Script" must match the name the fixture gave
  // its window.
  CConfig::Current()->m_ShowEmptyListText.Set(m_Window->GetSkinName(), L"Script", false);
  EXPECT_EQ(Rows(), Build());
  CConfig::Current()->m_ShowEmptyListText.Set(m_Window->GetSkinName(), L"Script", true);
  EXPECT_EQ((Rows{"E:Nothing here"}), Build());
  EXPECT_TRUE(m_List->m_Tooltips.empty());
}

// The width is width * progress / 100, rounded down and capped at INT_MAX: 99 * 33 = 3267 gives
// 32. Progress over 100 isn't cut off, so 200 at 150 gives 300. INT_MAX / 2 at 1000 would be about
// ten billion and gives INT_MAX.
TEST(ScriptListProgress, BarWidthScalesWithoutOverflow)
{
  struct Case
  {
    int width, progress, expected;
  };
  const Case cases[] = {
      {200, 50, 100},        {200, 150, 300},          {200, 0, 0},           {99, 33, 32},
      {INT_MAX / 2, 1000, INT_MAX}, {100, INT_MAX, INT_MAX}, {1920, 100, 1920},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, CItemListGeneral::ProgressWidth(c.width, c.progress)) << c.width << " " << c.progress;
}
}  // namespace
