// A long list in a scrolling group fits, at its layout, only the rows down to
// a height below its top; the rows farther down get guessed sizes and are
// fitted afterwards, or at once wherever a place down there is read. Every
// way of finishing must leave the list exactly as a layout that fitted every
// row: the same rows, texts, sizes and places, and the same contents height.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "lists/ItemList.h"
#include "windows/ItemGroupItem.h"
#include "windows/ItemGroupScroll.h"
#include "windows/ItemImage.h"
#include "windows/SkinItemsSupport.h"

namespace
{
using skin_items_test::CBlockFont;
using skin_items_test::CCompositeWindow;
using skin_items_test::CItemsSkin;

// A list whose build makes one row per text, kept as models past the first
// rows as the event and task lists keep theirs.
class CTextsList : public CItemList
{
 public:
  CTextsList(CSkin* skin, CWindowContainer* window, const std::vector<wxString>* texts)
      : CItemList(skin, window), m_Texts(texts)
  {
    m_RowsOnDemand = true;
  }
  void Create(bool reload) override
  {
    ResetGroups();
    m_Components.Clear();
    for (size_t i = 0; i < m_Texts->size(); ++i)
    {
      std::unique_ptr<CItemGroupItem> row = CreateGroupItem(0, wxString::Format(L"row%zu", i));
      row->m_GUID = wxString::Format(L"row%zu", i);
      row->SetText((*m_Texts)[i]);
      AddGroupItem(std::move(row));
      m_Components.Add(nullptr);
    }
    CItemList::Create(reload);
  }

  const std::vector<wxString>* m_Texts;
};

// Texts of words of uneven lengths: most wrap to two to five lines of the
// list's width at word ends, where a guess from their length alone is off.
std::vector<wxString> Texts(size_t count)
{
  static const wchar_t* const words[] = {L"a", L"tidy", L"meeting", L"about", L"extraordinarily", L"long",
                                         L"plans", L"of", L"the", L"quarter", L"re", L"budgets"};
  std::vector<wxString> texts;
  for (size_t i = 0; i < count; ++i)
  {
    wxString text = wxString::Format(L"Item %zu", i);
    const size_t length = 2 + (i * 7) % 19;
    for (size_t w = 0; w < length; ++w) text += L" " + wxString(words[(i + w * 5) % 12]);
    texts.push_back(text);
  }
  return texts;
}

// A window 300 x 240 holding a scrolling group with the list in it; the
// list's rows are in the block font (10 pixels a letter, 20 a line).
struct ListWindow
{
  CItemsSkin skin;
  CCompositeWindow window{L"List", &skin};
  CItemGroupScroll* group = nullptr;
  CTextsList* list = nullptr;

  ListWindow(const std::vector<wxString>* texts, int eagerHeight)
  {
    skin.Add<CBlockFont>(L"font");
    window.m_SkinSize = wxSize(300, 240);
    auto made = std::make_unique<CTextsList>(&skin, &window, texts);
    list = made.get();
    list->m_ID = L"list";
    list->m_EagerHeight = eagerHeight;
    list->m_GroupItems.resize(1);
    list->SetGroupItem(0, std::make_unique<CItemGroupItem>(&skin, &window, 0));
    auto* look = new AppearanceItem();
    look->element = L"font";
    look->align = ALIGN_TOP_LEFT;
    look->padding = CUtil::ParseInts(L"4,2,6,3", L',');
    list->m_Appearances.AddAppearanceItem(0, look);
    group = skin_items_test::AddInScrollGroup(skin, window, std::move(made));
  }

  void Lay()
  {
    window.Create();
    window.Initialize(false);
  }
};

class ItemListLateFit : public testing::Test
{
 protected:
  void SetUp() override { testing_seams::Reset(); }

  // The row as the layout left it, and its text fitted.
  struct RowSeen
  {
    wxString text;
    wxRect rect;
    wxSize item;
    int top = 0, bottom = 0;
  };
  static RowSeen See(CItemList& list, size_t index)
  {
    CItemGroupItem* row = list.Row(index);
    row->EnsureFitted();
    return RowSeen{row->m_Text, row->m_Rect, wxSize(row->m_ItemWidth, row->m_ItemHeight),
                   row->m_Values[CItem::COORD_Y1], row->m_Values[CItem::COORD_Y2]};
  }

  // Every row of `lazy` as in `eager`, and the list and its group.
  static void ExpectSame(ListWindow& eager, ListWindow& lazy)
  {
    ASSERT_EQ(eager.list->m_Groups.size(), lazy.list->m_Groups.size());
    // Where the rows lie as hit tests and the drawing find them, before
    // any is made again from what was kept of it.
    for (size_t i = 0; i < eager.list->m_Groups.size(); ++i)
    {
      lazy.list->FitRowsThrough(i);
      ASSERT_EQ(eager.list->RowRect(i), lazy.list->RowRect(i)) << "row " << i;
    }
    for (size_t i = 0; i < eager.list->m_Groups.size(); ++i)
    {
      const RowSeen want = See(*eager.list, i), got = See(*lazy.list, i);
      ASSERT_EQ(want.text, got.text) << "row " << i;
      ASSERT_EQ(want.item, got.item) << "row " << i;
      ASSERT_EQ(want.rect, got.rect) << "row " << i << " at " << got.rect.y << " not " << want.rect.y;
      ASSERT_EQ(want.top, got.top) << "row " << i;
      ASSERT_EQ(want.bottom, got.bottom) << "row " << i;
    }
    // Read after the rows: asking for the last one fits what was left.
    EXPECT_EQ(eager.list->m_Rect, lazy.list->m_Rect);
    EXPECT_EQ(eager.list->m_RowsHeight, lazy.list->m_RowsHeight);
    EXPECT_EQ(eager.group->m_ContentsHeight, lazy.group->m_ContentsHeight);
  }

  std::vector<wxString> m_Texts = Texts(600);
};

TEST_F(ItemListLateFit, EveryWayOfFinishingEqualsTheFullLayout)
{
  const struct
  {
    const char* name;
    std::function<void(ListWindow&)> finish;
  } cases[] = {
      {"slices until none is left",
       [](ListWindow& lazy) {
         while (!lazy.list->FitEstimatedRows(1))
         {
         }
       }},
      {"rows asked for by index, from the last", [](ListWindow& lazy) { lazy.list->Row(lazy.list->m_Groups.size() - 1); }},
      {"rows asked for by index, in steps",
       [](ListWindow& lazy) {
         for (size_t i = 0; i < lazy.list->m_Groups.size(); i += 37)
           lazy.list->Row(i);
       }},
      {"the group scrolled to its end and drawn",
       [](ListWindow& lazy) {
         lazy.group->SetScrollOffset(INT_MAX / 2, false);
         lazy.window.RedrawContents(true);
       }},
      {"the thumb pressed", [](ListWindow& lazy) {
         lazy.window.RedrawContents(true);
         const wxRect thumb = lazy.group->m_ThumbRect;
         wxMouseEvent press = skin_items_test::Mouse(wxEVT_LEFT_DOWN, thumb.x + 1, thumb.y + 1);
         lazy.window.OnLeftDown(press);
         wxMouseEvent release = skin_items_test::Mouse(wxEVT_LEFT_UP, thumb.x + 1, thumb.y + 1);
         lazy.window.OnLeftUp(release);
       }},
      {"a second layout, then slices", [](ListWindow& lazy) {
         lazy.Lay();
         while (!lazy.list->FitEstimatedRows(0))
         {
         }
       }},
  };
  ListWindow eager(&m_Texts, INT_MAX);
  eager.Lay();
  ASSERT_EQ(0u, eager.list->EstimatedRows());
  eager.window.RedrawContents(true);
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    ListWindow lazy(&m_Texts, 300);
    lazy.Lay();
    // Guessed, and off: otherwise nothing here would be tested.
    ASSERT_GT(lazy.list->EstimatedRows(), 100u);
    ASSERT_NE(eager.list->m_Rect.height, lazy.list->m_Rect.height);
    ASSERT_TRUE(lazy.group->m_FitContents);
    c.finish(lazy);
    ExpectSame(eager, lazy);
    EXPECT_EQ(0u, lazy.list->EstimatedRows());
    EXPECT_FALSE(lazy.group->m_FitContents) << "the group still asks a finished list";
  }
}

TEST_F(ItemListLateFit, WhatIsReadDownTheListIsExactBeforeTheRestIsFitted)
{
  ListWindow eager(&m_Texts, INT_MAX);
  eager.Lay();
  ListWindow lazy(&m_Texts, 300);
  lazy.Lay();
  const size_t middle = eager.list->m_Groups.size() / 2;
  const wxRect want = eager.list->RowRect(middle);
  const wxPoint inside(want.x + 5, want.y + want.height / 2);

  // A hit test in the middle finds the same row, and leaves rows below it
  // to the slices.
  CItemGroupItem* hit = lazy.list->HitTest(inside);
  ASSERT_TRUE(hit);
  EXPECT_EQ(eager.list->HitTest(inside)->m_Text, hit->m_Text);
  EXPECT_GT(lazy.list->EstimatedRows(), 0u);

  // Scrolled there and drawn, the group shows what the full layout shows,
  // with its bar, once the slices are done.
  for (ListWindow* shown : {&eager, &lazy})
  {
    shown->group->SetScrollOffset(want.y, false);
    shown->window.RedrawContents(true);
  }
  EXPECT_EQ(eager.group->GetContentOffset(), lazy.group->GetContentOffset());
  // The bar aside: its thumb follows the contents' height.
  const wxRect rows(lazy.group->m_Rect.GetTopLeft(),
                    wxSize(lazy.group->m_Rect.width - lazy.group->m_BarWidth, lazy.group->m_Rect.height));
  const wxImage rowsShown = eager.window.m_Composite.GetSubImage(rows);
  const wxImage lazyShown = lazy.window.m_Composite.GetSubImage(rows);
  EXPECT_EQ(0, memcmp(rowsShown.GetData(), lazyShown.GetData(), rowsShown.GetWidth() * rowsShown.GetHeight() * 3));
  while (!lazy.list->FitEstimatedRows(0))
  {
  }
  lazy.window.RedrawContents(true);
  EXPECT_EQ(eager.group->m_ThumbRect, lazy.group->m_ThumbRect);
  EXPECT_EQ(0, memcmp(eager.window.m_Composite.GetData(), lazy.window.m_Composite.GetData(),
                      eager.window.m_Composite.GetWidth() * eager.window.m_Composite.GetHeight() * 3));
}

TEST_F(ItemListLateFit, ARebuildOrAnEndDropsWhatWasLeftToFit)
{
  ListWindow lazy(&m_Texts, 300);
  lazy.Lay();
  ASSERT_GT(lazy.list->EstimatedRows(), 0u);
  // Rebuilt over fewer, shorter rows: nothing of the old guesses is fitted
  // into the new rows.
  std::vector<wxString> fewer(m_Texts.begin(), m_Texts.begin() + 40);
  lazy.list->m_Texts = &fewer;
  lazy.Lay();
  EXPECT_EQ(0u, lazy.list->EstimatedRows());
  EXPECT_TRUE(lazy.list->FitEstimatedRows(0));
  EXPECT_FALSE(lazy.group->m_FitContents);
  ListWindow eager(&fewer, INT_MAX);
  eager.Lay();
  ExpectSame(eager, lazy);

  // A window that goes with rows still to fit leaves its group nothing to
  // call.
  {
    ListWindow gone(&m_Texts, 300);
    gone.Lay();
    ASSERT_TRUE(gone.group->m_FitContents);
  }
}

TEST_F(ItemListLateFit, AShortListOrOneOutsideAScrollingGroupIsFittedWhole)
{
  // 30 rows stand well within the height fitted at once.
  std::vector<wxString> few(m_Texts.begin(), m_Texts.begin() + 30);
  ListWindow shortList(&few, 2048);
  shortList.Lay();
  EXPECT_EQ(0u, shortList.list->EstimatedRows());

  // A list with an item after it in its group would move that item too.
  ListWindow followed(&m_Texts, 300);
  auto after = std::make_unique<CItemImage>(&followed.skin, &followed.window);
  for (const wchar_t* key : {L"x1", L"y1", L"w", L"h"})
    after->Set(key, L"1");
  followed.group->AddItem(std::move(after));
  followed.Lay();
  EXPECT_EQ(0u, followed.list->EstimatedRows());
}
}  // namespace
