// The category sections of an XML skin: the custom settings its templates
// declare to the category manager, and where the icon of a custom category
// is looked for when the skin itself has no element of that name.
#include <map>

#include <gtest/gtest.h>

#include "SkinXMLFolder.h"
#include "model/CategoryManager.h"
#include "skin/ElementBitmap.h"
#include "skin/ElementSolid.h"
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

// Reads each "appearance" child as one layer of its "element", where
// "#icon#" stands for the category's icon value, as the appearance parser
// would; children without an element are dropped unless kept.
class CCategorySkin : public COpenSkinXML
{
 public:
  using COpenSkinXML::COpenSkinXML;
  CAppearanceItemArray ParseAppearance(wxXmlNode* node, wxString category, const wxString& /*defaultWindow*/,
                                       bool keepWithoutElement) override
  {
    CAppearanceItemArray items;
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
    {
      if (!child->GetName().IsSameAs(L"appearance", false))
        continue;
      wxString element = child->GetAttribute(L"element");
      element.Replace(L"#icon#", m_Icons[category]);
      if (element.empty() && !keepWithoutElement)
        continue;
      auto* item = new AppearanceItem;
      item->element = element;
      items.Add(item);
    }
    return items;
  }

  std::map<wxString, wxString> m_Icons;  // category -> icon value
};

class SkinXMLCategoryAppearances : public SkinXMLCategories
{
 protected:
  std::unique_ptr<CCategorySkin> LoadCategories(const CSkinFiles& files)
  {
    MakeFolder(L"Folder");
    for (const auto& file : files)
      Write(L"Folder/" + file.first, file.second);
    auto skin = std::make_unique<CCategorySkin>(Path(L"Folder/skin.xml"), L"Folder", false);
    EXPECT_TRUE(skin->LoadSkin(false));
    skin->ReadElements();
    return skin;
  }
  static wxArrayString Layers(CSkin& skin, const wxString& category)
  {
    wxArrayString elements;
    for (AppearanceItem* item : skin.m_Categories.GetAppearances(category))
      elements.Add(item->element);
    return elements;
  }
};

TEST_F(SkinXMLCategoryAppearances, CategoryNodesOfOneIdAddUp)
{
  auto skin = LoadCategories({
      {L"skin.xml",
       L"<skin version='1.0'><categories><category id='Birthday'><appearance element='cake'/></category>"
       L"<category id='Empty'><appearance/></category><!-- note --></categories></skin>"},
      {L"more-addon.xml",
       L"<skin version='1.0'><categories><category id='Birthday'><appearance element='candle'/>"
       L"<appearance element='balloon'/></category></categories></skin>"},
  });
  // Loading reads templates only.
  EXPECT_FALSE(skin->m_Categories.HasAppearance(L"Birthday"));
  skin->ReadCategories(false);
  EXPECT_EQ(Names({L"cake", L"candle", L"balloon"}), Layers(*skin, L"Birthday"));
  EXPECT_FALSE(skin->m_Categories.HasAppearance(L"Empty"));
}

TEST_F(SkinXMLCategoryAppearances, ATemplateGivesEachCustomCategoryItsLookAndIcon)
{
  Write(L"Folder/party.png");
  wxGetApp().m_Config->m_CustomCategoryIconPath.m_Value = Path(L"icons");
  m_Host.m_Manager.m_CustomCategories[L"Folder"] = Names({L"Party", L"Cake", L"Own", L"Zipped", L"Bare"});
  auto skin = LoadCategories({
      {L"skin.xml",
       L"<skin version='1.0'><elements><solid id='own.icon'/></elements><categories>"
       L"<category id='Party'><appearance element='before'/></category>"
       L"<template><setting name='icon'/><appearance element='frame'/><appearance element='#icon#'/></template>"
       L"<category id='Party'><appearance element='after'/></category></categories></skin>"},
  });
  skin->m_Icons = {{L"Party", L"party.png"}, {L"Cake", L"cake.png"}, {L"Own", L"own.icon"},
                   {L"Zipped", L"#zip:/icons/z.png"}, {L"Bare", L""}};
  const size_t elements = skin->ElementCount();
  skin->ReadCategories(false);

  // The template replaces what came before it; later nodes add to it.
  EXPECT_EQ(Names({L"frame", L"party.png", L"after"}), Layers(*skin, L"Party"));
  EXPECT_EQ(Names({L"frame", L"own.icon"}), Layers(*skin, L"Own"));
  EXPECT_EQ(Names({L"frame", L""}), Layers(*skin, L"Bare"));  // kept without an element

  // Missing icons become bitmaps; "frame" is missing too and is looked for
  // the same way. The skin's own element is used as it is.
  const struct
  {
    const wchar_t* id;
    wxString file;
  } icons[] = {
      {L"party.png", Path(L"Folder/party.png")},
      {L"cake.png", Path(L"icons/cake.png")},
      {L"frame", Path(L"icons/frame")},
      {L"#zip:/icons/z.png", L"file:" + CUtil::EncodePath(Path(L"Folder/skin.xml")) + L"#zip:/icons/z.png"},
  };
  for (const auto& c : icons)
  {
    CElementBitmap* icon = skin->Element<CElementBitmap>(c.id);
    ASSERT_TRUE(icon) << c.id;
    EXPECT_EQ(c.file, icon->m_FileName) << c.id;
  }
  EXPECT_EQ(elements + 4, skin->ElementCount());
  EXPECT_TRUE(skin->Element<CElementSolid>(L"own.icon"));
  EXPECT_EQ(1, CountLog(L"The element cannot be found \"party.png\"."));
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
