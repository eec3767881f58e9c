// Windows built by the XML reader from data/Trees/skin.xml, dumped and
// compared with the trees they must give (data/Trees/*.tree; run with
// PLUMETRA_UPDATE_GOLDEN set to write them after a deliberate change).
#include <gtest/gtest.h>
#include <wx/ffile.h>

#include "SkinTreeDump.h"
#include "SkinXMLFolder.h"
#include "lists/ItemListTooltip.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"

namespace
{
const wxString c_Trees = PLUMETRA_TEST_DATA_DIR "/Trees/";

class SkinXMLTrees : public CSkinXMLFolderFixture
{
 protected:
  std::unique_ptr<COpenSkinXML> LoadTrees()
  {
    wxFFile file(c_Trees + L"skin.xml", L"r");
    wxString text;
    EXPECT_TRUE(file.IsOpened() && file.ReadAll(&text, wxConvUTF8)) << c_Trees;
    return Load({{L"skin.xml", text}});
  }
};

TEST_F(SkinXMLTrees, AWindowInstanceGivesItsTree)
{
  auto skin = LoadTrees();
  std::unique_ptr<CWindowContainer> window = skin->CreateWindow(L"Clock.1");
  ASSERT_TRUE(window);
  skin_tree::ExpectGolden(c_Trees + L"Clock.1.tree", skin_tree::Dump(*window));

  // The designed warnings, once each; "header" and "appearance" pass
  // silently in an ordinary window, a nameless image without a message.
  EXPECT_EQ(1, CountLog(L"Unknown item \"sparkle\"."));
  EXPECT_EQ(0, CountLog(L"Unknown item \"header\"."));
  EXPECT_EQ(0, CountLog(L"Unknown item \"appearance\"."));
  EXPECT_EQ(1, CountLog(L"The text with id \"mute\" doesn't have an element."));
  EXPECT_EQ(1, CountLog(L"Unable to parse the margins for the bar \"scroll\"."));
  EXPECT_EQ(0, CountLog(L"Unable to parse the margins for the thumb"));
  EXPECT_EQ(1, CountLog(L"Parse error in action \"no action\"."));
  // The current window id is cleared when the build returns.
  EXPECT_EQ(L"40", skin->GetPropertyValue(nullptr, L"x", L"%size%", false));
}

TEST_F(SkinXMLTrees, TheTooltipWindowGivesItsTree)
{
  auto skin = LoadTrees();
  std::unique_ptr<CWindowTooltip> window = skin->CreateTooltip();
  ASSERT_TRUE(window);
  skin_tree::ExpectGolden(c_Trees + L"Tooltip.tree", skin_tree::Dump(*window));
  // The list is placed where the header stands, between the two images.
  ASSERT_EQ(4u, window->m_Items.size());
  EXPECT_EQ(window->m_Background, window->m_Items[0].get());
  EXPECT_EQ(static_cast<CItem*>(window->m_TooltipList), window->m_Items[2].get());
  // Each build warns about the category child, which is no item.
  EXPECT_EQ(1, CountLog(L"Unknown item \"category\"."));
  EXPECT_TRUE(skin->m_Categories.HasAppearance(L"Work"));
}

TEST_F(SkinXMLTrees, TheAlarmWindowGivesItsTree)
{
  auto skin = LoadTrees();
  std::unique_ptr<CWindowAlarm> window = skin->CreateAlarm();
  ASSERT_TRUE(window);
  skin_tree::ExpectGolden(c_Trees + L"Alarm.tree", skin_tree::Dump(*window));
}
}  // namespace
