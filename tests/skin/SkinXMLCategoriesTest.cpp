// The category sections of an XML skin: the custom settings its templates
// declare to the category manager, and where the icon of a custom category
// is looked for when the skin itself has no element of that name.
#include <gtest/gtest.h>

#include "SkinXMLFolder.h"
#include "model/CategoryManager.h"
#include "shell/Plumetra.h"
#include "util/Util.h"

namespace
{
class SkinXMLCategories : public CSkinXMLFolderFixture
{
 protected:
  // name, type, default, values, description and path of each setting.
  std::vector<std::vector<wxString>> Settings()
  {
    std::vector<std::vector<wxString>> rows;
    for (const auto& setting : m_Host.m_Manager.GetAllCategorySettings(L"Folder"))
      rows.push_back({setting->m_Name, setting->m_Type, setting->m_Default, setting->m_Values,
                      setting->m_Description, setting->m_Path});
    return rows;
  }

  CCategoryHost m_Host;
};

TEST_F(SkinXMLCategories, TheLastTemplateDeclaresTheSettings)
{
  auto skin = Load({
      {L"skin.xml",
       L"<skin version='1.0'><categories><template><setting name='old'/></template>"
       L"<template><setting name='icon' type='image' default='star.png' values='a;b' description='Icon'"
       L" path='icons'/><setting name='tone'/><setting type='color'/><other name='x'/>"
       L"<setting name='place' path='/tmp/'/><setting name='back' path='c:\\'/></template>"
       L"</categories></skin>"},
  });
  const std::vector<std::vector<wxString>> expected = {
      {L"icon", L"image", L"star.png", L"a;b", L"Icon", L"icons/"},
      {L"tone", L"text", L"", L"", L"", L"/"},
      {L"place", L"text", L"", L"", L"", L"/tmp/"},
      {L"back", L"text", L"", L"", L"", L"c:\\"},
  };
  EXPECT_EQ(expected, Settings());

  // The full refresh registers them again, the same way.
  skin->ReadCategories(false);
  EXPECT_EQ(expected, Settings());
}

TEST_F(SkinXMLCategories, AnAddonsTemplateReplacesTheSkinsOnLoading)
{
  Load({
      {L"skin.xml", L"<skin version='1.0'><categories><template><setting name='one'/></template></categories></skin>"},
      {L"more-addon.xml",
       L"<skin version='1.0'><categories><template><setting name='two'/></template></categories></skin>"},
  });
  ASSERT_EQ(1u, Settings().size());
  EXPECT_EQ(L"two", Settings()[0][0]);
}

TEST_F(SkinXMLCategories, CategoryNodesAloneDeclareNothing)
{
  m_Host.m_Manager.AddCategorySetting(L"Folder", std::make_unique<CustomCategorySetting>());
  auto skin = LoadSections(L"<categories><category id='Birthday'/></categories>");
  skin->ReadCategories(true);
  // Only a template clears what the skin declared before.
  EXPECT_EQ(1u, Settings().size());
  EXPECT_FALSE(skin->m_Categories.HasAppearance(L"Birthday"));
}

TEST_F(SkinXMLCategories, CustomIconsAreLookedForInThePackageTheSkinOrTheIconFolder)
{
  auto skin = LoadSections(L"");
  Write(L"Folder/party.png");
  wxGetApp().m_Config->m_CustomCategoryIconPath.m_Value = Path(L"icons");
  const struct
  {
    const wchar_t* name;
    wxString expected;
  } cases[] = {
      {L"party.png", Path(L"Folder/party.png")},
      {L"cake.png", Path(L"icons/cake.png")},
      {L"#zip:/icons/party.png", L"file:" + CUtil::EncodePath(Path(L"Folder/skin.xml")) + L"#zip:/icons/party.png"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, skin->GetCategoryIconPath(c.name)) << c.name;

  wxGetApp().m_Config->m_CustomCategoryIconPath.m_Value = Path(L"icons/");
  EXPECT_EQ(Path(L"icons/cake.png"), skin->GetCategoryIconPath(L"cake.png"));
}
}  // namespace
