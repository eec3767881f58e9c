// The list tests' own skin (data/ScriptList): the list its XML describes
// takes the rows its script sets through the list's keys, draws the
// progress bar under a row's text at the row's share of its width (wider
// above 100 %), gives a row its tooltip, and shows its empty text once the
// script clears it.
#include <gtest/gtest.h>

#include <memory>

#include "common/TestSeams.h"
#include "config/Config.h"
#include "lists/ItemListGeneral.h"
#include "lists/ListItemMaker.h"
#include "windows/skinset/SkinXML.h"
#include "skin/FittedText.h"
#include "windows/SkinItemsSupport.h"
#include "common/TestViews.h"

namespace
{
class ScriptListSkin : public testing::Test
{
 protected:
  ScriptListSkin()
      : m_Skin(wxString(PLUMETRA_TEST_DATA_DIR) + L"/ScriptList/skin.xml", L"ScriptList", false, testing_seams::Views())
  {
    testing_seams::Reset();
    m_Previous = CSkinListItems::Install(&m_Maker);
  }
  ~ScriptListSkin() override { CSkinListItems::Install(m_Previous); }

  // The panel laid out and drawn in a window that keeps its image.
  void Draw()
  {
    if (!m_Window)
    {
      ASSERT_TRUE(m_Skin.LoadSkin(false));
      ASSERT_TRUE(m_Skin.ReadElements());
      ASSERT_TRUE(m_Skin.ReadColors());
      std::unique_ptr<CWindowContainer> built = m_Skin.CreateWindow(L"Panel");
      ASSERT_TRUE(built);
      m_Window = std::make_unique<skin_items_test::CCompositeWindow>(L"Panel", &m_Skin);
      m_Window->m_SkinSize = built->m_SkinSize;
      for (auto& item : built->m_Items)
      {
        item->SetWindow(m_Window.get());
        if (auto* list = dynamic_cast<CItemListGeneral*>(item.get()))
          m_List = list;
        m_Window->AddItem(std::move(item));
      }
      built->m_Items.clear();
      ASSERT_TRUE(m_List);
      m_Window->Create();
    }
    ASSERT_TRUE(m_Window->Initialize(false));
    m_Window->RedrawContents(true);
    // Gathered as a window that shows tooltips does when it draws.
    m_List->ClearTooltips();
    m_List->AddTooltips();
  }
  // What the skin's script sets.
  void Fill()
  {
    const wchar_t* const keys[][2] = {
        {L"list.1.type", L"1"},          {L"list.1.text", L"Downloads"},
        {L"list.2.text", L"First file"}, {L"list.2.progress", L"50"},
        {L"list.3.text", L"Second file"}, {L"list.3.tooltipHeader", L"Second file"},
        {L"list.3.tooltipText", L"Waiting for the first one"}, {L"list.4.text", L"Third file"},
    };
    for (const auto& key : keys)
      m_List->Set(key[0], key[1]);
  }
  // Green bar pixels along the bottom line of a row.
  int BarPixels(size_t row)
  {
    const wxImage& image = m_Window->m_Composite;
    const wxRect rect = m_List->m_Groups.at(row)->m_Rect;
    int count = 0;
    for (int x = 0; x < image.GetWidth(); ++x)
      if (image.GetGreen(x, rect.GetBottom()) == 160 && image.GetRed(x, rect.GetBottom()) == 0)
        ++count;
    return count;
  }

  CListItemMaker m_Maker;
  CSkinListItems* m_Previous = nullptr;
  CSkinXML m_Skin;
  std::unique_ptr<skin_items_test::CCompositeWindow> m_Window;
  CItemListGeneral* m_List = nullptr;
};

TEST_F(ScriptListSkin, TheScriptsRowsDrawWithTheirBarAndTooltip)
{
  Draw();
  ASSERT_TRUE(m_List);
  ASSERT_TRUE(m_List->m_ProgressImage);
  Fill();
  Draw();
  ASSERT_EQ(4u, m_List->m_Groups.size());
  EXPECT_EQ(CItemListGeneral::ROW_HEADER, m_List->m_Groups[0]->m_Kind);
  EXPECT_EQ(L"Third file", m_List->m_Groups[3]->m_Text);
  const int width = m_List->m_Groups[1]->m_Rect.width;
  EXPECT_NEAR(width / 2, BarPixels(1), 1);
  EXPECT_EQ(0, BarPixels(2));
  ASSERT_EQ(1u, m_List->m_Tooltips.size());
  EXPECT_EQ(m_List->m_Groups[2]->GetTextRect(), m_List->m_Tooltips[0]->rect);
  EXPECT_EQ(L"Waiting for the first one", m_List->m_Tooltips[0]->texts.at(0)->text);

  // Over 100 % the bar runs on past the row, as far as the window lets it.
  m_List->Set(L"list.2.progress", L"150");
  Draw();
  EXPECT_EQ(std::min(width * 3 / 2, m_Window->m_Composite.GetWidth() - m_List->m_Groups[1]->m_Rect.x),
            BarPixels(1));

  m_List->Set(L"list", L"");
  Draw();
  ASSERT_EQ(1u, m_List->m_Groups.size());
  EXPECT_EQ(L"Nothing yet", m_List->m_Groups[0]->m_Text);
  EXPECT_TRUE(m_List->m_Tooltips.empty());
}
}  // namespace
