/*
 * Tests of the category manager against a real categories.ini in a scoped folder: values stored
 * per skin, category and setting, the list of categories removed from each skin, and the declared
 * settings that supply defaults. The fixture hands the manager the current configuration and loads
 * the file. Each test then writes through the manager or straight into the file, and reads back
 * from the same manager, from a second one or from the file's text. The last test also joins in
 * the configured categories and those of a fixed set of skins.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "ScopedConfigFolder.h"
#include "common/TestSeams.h"
#include "common/TextHelpers.h"
#include "config/Config.h"
#include "model/CategoryManager.h"

namespace
{
// Loaded skins reduced to their names and declared categories.
class CFixedSkins : public CSkinCategorySource
{
public:
  explicit CFixedSkins(std::vector<SkinCategories> skins) : m_Skins(std::move(skins)) {}
  // With declared false every skin keeps its entry and name, and only its list of declared
  // categories is emptied.
  std::vector<SkinCategories> GetSkinCategories(bool declared) const override
  {
    // Works on a copy, so a call with declared false leaves the full lists for a later call with
    // true; the last test gets its answer both ways.
    std::vector<SkinCategories> skins = m_Skins;
    if (!declared)
      for (SkinCategories& skin : skins) skin.m_Declared.Clear();
    return skins;
  }

private:
  std::vector<SkinCategories> m_Skins;
};

using testing_text::Names;

// The caller owns the new setting and passes it on to AddCategorySetting. Choices go in one string
// separated by semicolons, as in "red;green", and are empty when left out.
std::unique_ptr<CustomCategorySetting> Setting(const wxString& name, const wxString& defaultValue,
                                               const wxString& values = wxString())
{
  auto setting = std::make_unique<CustomCategorySetting>();
  setting->m_Name = name;
  setting->m_Default = defaultValue;
  setting->m_Values = values;
  return setting;
}

class CategoryManagerTest : public testing::Test
{
protected:
  void SetUp() override
  {
    m_Categories.SetSettings(CConfig::Current());
    m_Categories.ReloadCustomCategories();
  }

  std::string FileText() const { return m_Folder.Text(L"categories.ini"); }
  // Changes the file behind the manager's back, so a test calls ReloadCustomCategories before it
  // looks at the result.
  void SetFileText(const std::string& text) const { m_Folder.SetText(L"categories.ini", text); }

  // For comparisons that must not depend on the order in which the categories are listed.
  static std::vector<wxString> Sorted(const wxArrayString& names)
  {
    std::vector<wxString> sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }

  // Declared before the manager, so the folder is set up first and outlives it.
  ScopedConfigFolder m_Folder;
  CCategoryManager m_Categories;
};
}  // namespace

TEST_F(CategoryManagerTest, ValuesAndRemovedCategoriesRoundTripThroughTheFile)
{
  CStringMapMap values;
  values[L"Work"][L"Color"] = L"255,0,0";
  values[L"Work"][L"Image"] = L"work.png";
  // A slash also parts skin from category in the file's group names, so this name, and the skin
  // "a/b" below, must come back whole and not as nested groups.
  values[L"Home/Garden"][L"Color"] = L"0,255,0";
  m_Categories.SetAllCategoryValues(L"Skin A", values);
  m_Categories.SetRemovedCategories(L"Skin A", CStringSet{L"Birthday", L"Holiday"});
  m_Categories.SetAllCategoryValues(L"a/b", {{L"Other", {{L"Color", L"1,2,3"}}}});

  // A second manager shares no memory with the first: what it returns after its reload has been
  // through the file.
  CCategoryManager restarted;
  restarted.ReloadCustomCategories();
  EXPECT_EQ((std::vector<wxString>{L"Home/Garden", L"Work"}), Sorted(restarted.GetCustomCategories(L"Skin A")));
  EXPECT_EQ(values, restarted.GetAllCategoryValues(L"Skin A"));
  EXPECT_EQ((CStringSet{L"Birthday", L"Holiday"}), restarted.GetRemovedCategories(L"Skin A"));
  EXPECT_EQ(wxString(L"1,2,3"), restarted.GetValue(L"a/b", L"Other", L"Color", nullptr));
  EXPECT_TRUE(restarted.GetCustomCategories(L"Unknown").IsEmpty());
  EXPECT_TRUE(testing_seams::LogContains(L"Category file: " + m_Folder.File(L"categories.ini")));
}

TEST_F(CategoryManagerTest, ReplacingAllValuesDropsTheSkinsWholeGroup)
{
  m_Categories.SetAllCategoryValues(L"S", {{L"Old", {{L"Color", L"1"}}}});
  m_Categories.SetRemovedCategories(L"S", CStringSet{L"Gone"});
  // An empty map leaves the skin without values, and its removed list goes with them.
  m_Categories.SetAllCategoryValues(L"S", {});
  EXPECT_TRUE(m_Categories.GetCategoryValues(L"S", L"Old").empty());
  EXPECT_TRUE(m_Categories.GetRemovedCategories(L"S").empty());

  m_Categories.SetRemovedCategories(L"S", CStringSet{L"Gone"});
  // The set given replaces the stored one, so an empty set clears the list.
  m_Categories.SetRemovedCategories(L"S", CStringSet());
  EXPECT_TRUE(m_Categories.GetRemovedCategories(L"S").empty());
}

TEST_F(CategoryManagerTest, ACategoryNamedLikeTheRemovedListIsNeverListed)
{
  // The removed list sits beside the skin's categories as a group of its own, and the listing has
  // to pass over it.
  SetFileText("[S/RemovedCategories]\nGone=1\n[S/Kept]\nColor=1\n");
  m_Categories.ReloadCustomCategories();
  wxArrayString expected;
  expected.Add(L"Kept");
  EXPECT_EQ(expected, m_Categories.GetCustomCategories(L"S"));
}

TEST_F(CategoryManagerTest, ValuesFallBackToTheGivenThenTheFirstDeclaredDefault)
{
  m_Categories.AddCategorySetting(L"S", Setting(L"Color", L"declared", L"red;green"));
  // The same name declared twice: the first declaration wins, for the default and for the choices.
  // "color" below is a separate setting, as names are case-sensitive.
  m_Categories.AddCategorySetting(L"S", Setting(L"Color", L"second", L"blue"));
  m_Categories.AddCategorySetting(L"S", Setting(L"color", L"lower", L"grey"));
  m_Categories.SetCategoryValues(L"S", L"Stored", {{L"Color", L"stored"}});
  const wxString given = L"given";
  struct Row
  {
    const wchar_t* category;
    const wchar_t* setting;
    const wxString* defaultValue;
    const wchar_t* expected;
  } rows[] = {
      {L"Stored", L"Color", nullptr, L"stored"},   {L"Other", L"Color", nullptr, L"declared"},
      {L"Other", L"Color", &given, L"given"},      {L"Other", L"color", nullptr, L"lower"},
      {L"Other", L"Undeclared", nullptr, L""},     {L"Other", L"COLOR", nullptr, L""},
  };
  for (const Row& row : rows)
    EXPECT_EQ(wxString(row.expected), m_Categories.GetValue(L"S", row.category, row.setting, row.defaultValue))
        << row.category << "/" << row.setting;
  EXPECT_EQ(wxString(L"red;green"), m_Categories.GetSettingValues(L"S", L"Color"));
  EXPECT_EQ(wxString(), m_Categories.GetSettingValues(L"S", L"Missing"));

  // Looking a value up adds no category: after a write and a reload only
  // the stored one is listed. A reload also forgets the declarations (the
  // skins declare them again).
  m_Categories.SetRemovedCategories(L"S", CStringSet{L"Gone"});
  m_Categories.ReloadCustomCategories();
  wxArrayString stored;
  stored.Add(L"Stored");
  EXPECT_EQ(stored, m_Categories.GetCustomCategories(L"S"));
  EXPECT_TRUE(m_Categories.GetAllCategorySettings(L"S").empty());
}

// A skin or category name is outside data: it must not address another group.
TEST_F(CategoryManagerTest, NamesThatWouldLeaveTheirGroupAreRefused)
{
  m_Categories.SetAllCategoryValues(L"S", {{L"Kept", {{L"Color", L"1"}}}});
  m_Categories.SetCategoryValues(L"S", L"..", {{L"Color", L"bad"}});
  m_Categories.SetCategoryValues(L"..", L"S", {{L"Color", L"bad"}});
  // An empty map drops a whole group, so a "." that got through could take S's values with it; the
  // value of Kept is checked below.
  m_Categories.SetAllCategoryValues(L".", {});
  // Only the offending name is left out; the rest of the set is still stored.
  m_Categories.SetRemovedCategories(L"S", CStringSet{L"..", L"Fine"});
  EXPECT_EQ(std::string::npos, FileText().find("bad")) << FileText();
  EXPECT_EQ(wxString(L"1"), m_Categories.GetValue(L"S", L"Kept", L"Color", nullptr));
  EXPECT_EQ(CStringSet{L"Fine"}, m_Categories.GetRemovedCategories(L"S"));
}

TEST_F(CategoryManagerTest, AllCategoriesJoinConfiguredAndSkinCategoriesLessTheRemovedOnes)
{
  // A reference into the live configuration, so the assignment below changes what the manager
  // reads.
  CStringSet& configured = CConfig::Current()->GetCategories();
  configured = {L"Work", L"Holiday"};
  EXPECT_EQ((CStringMap{{L"Work", L"Work"}, {L"Holiday", L"Holiday"}}), m_Categories.GetAllCategories());

  m_Categories.SetAllCategoryValues(L"A", {{L"Sport", {{L"Color", L"1"}}}, {L"Music", {{L"Color", L"2"}}}});
  m_Categories.SetRemovedCategories(L"A", CStringSet{L"Music"});
  m_Categories.SetAllCategoryValues(L"B", {{L"Music", {{L"Color", L"3"}}}, {L"Garden", {{L"Color", L"4"}}}});
  // Holiday is a configured category, yet its removal from one skin takes it out of the joined
  // result too.
  m_Categories.SetRemovedCategories(L"B", CStringSet{L"Holiday"});
  m_Categories.ReloadCustomCategories();
  m_Categories.SetSkinCategories(
      std::make_unique<CFixedSkins>(std::vector<CSkinCategorySource::SkinCategories>{
          {L"A", Names({L"Declared"})}, {L"B", Names({L"Music"})}}));

  // Whatever the order of the skins, a category removed from one of them is
  // not offered, not even when another skin declares it.
  const CStringMap expected{{L"Work", L"Work"}, {L"Sport", L"Sport"}, {L"Garden", L"Garden"}};
  CStringMap withDeclared = expected;
  withDeclared[L"Declared"] = L"Declared";
  EXPECT_EQ(withDeclared, m_Categories.GetAllCategories());
  // Without the skins' declarations only "Declared" drops out; Sport and Garden stay because they
  // have stored values.
  CConfig::Current()->m_ReadSkinCategories.m_Value = false;
  EXPECT_EQ(expected, m_Categories.GetAllCategories());
}
