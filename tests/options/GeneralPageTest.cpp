// The General page's rules without a window: the language list, the
// category picker's names, the transparency labels and what a desktop
// offers.
#include <stdlib.h>

#include <gtest/gtest.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/intl.h>

#include "common/TextHelpers.h"
#include "options/GeneralPage.h"
#include "platform/DesktopWindow.h"

namespace
{
using general_page::Language;
using general_page::LanguageList;

using testing_text::Names;

// Reducing the list to its ids, in list order, lets one comparison check which languages are
// present, where they stand and that none is doubled.
std::vector<int> Ids(const LanguageList& list)
{
  std::vector<int> ids;
  for (const Language& language : list) ids.push_back(language.id);
  return ids;
}

// The order given is kept, so a case can pass a selection that is not ascending, such as {2, 1}.
wxArrayInt Indices(std::initializer_list<int> indices)
{
  wxArrayInt list;
  for (int index : indices) list.Add(index);
  return list;
}
}  // namespace

TEST(GeneralPageLanguages, EachLanguageIsListedOnceWhereItWasFirstFound)
{
  struct Case
  {
    const char* name;
    std::vector<wxArrayString> folders;  // the program's first, then the user's
    std::vector<int> added;              // after "Default" and "English"
    // The names expected in the report, gathered over all the case's folders.
    wxArrayString unknown;
  };
  const int german = wxLANGUAGE_GERMAN;
  const int french = wxLANGUAGE_FRENCH;
  const int italian = wxLANGUAGE_ITALIAN;
  const Case cases[] = {
      {"two names of one language", {Names({L"de", L"German"})}, {german}, {}},
      {"zh_TW in any case is traditional Chinese once",
       {Names({L"zh_tw", L"ZH_TW"})},
       {wxLANGUAGE_CHINESE_TRADITIONAL},
       {}},
      {"the program folder's place wins",
       {Names({L"fr", L"de"}), Names({L"de", L"it"})},
       {french, german, italian},
       {}},
      {"English is there already", {Names({L"en"})}, {}, {}},
      {"an unknown name is reported and skipped", {Names({L"xx_Nowhere", L"fr"})}, {french}, Names({L"xx_Nowhere"})},
      {"no folders", {}, {}, {}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // AddLanguages extends the list it is given, so each case needs a fresh one holding just the
    // base entries.
    LanguageList list = general_page::BaseLanguages();
    wxArrayString unknown;
    // Every folder goes into the same list and the same report, which is how a later folder's
    // repeat is noticed: {fr, de} then {de, it} ends as fr, de, it.
    for (const wxArrayString& folder : c.folders) general_page::AddLanguages(folder, list, &unknown);
    // The two base entries lead every expected list, so a case that adds nothing, such as "en"
    // alone, expects exactly these two.
    std::vector<int> expected{wxLANGUAGE_DEFAULT, wxLANGUAGE_ENGLISH};
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(expected, Ids(list));
    EXPECT_EQ(c.unknown, unknown);
  }
}

// Passing nullptr shows that the report of unknown names is optional. The labels follow the order
// of the names given, so zh_TW comes at index 2, right after the two base entries.
TEST(GeneralPageLanguages, EntriesShowTheUntranslatedNames)
{
  LanguageList list = general_page::BaseLanguages();
  general_page::AddLanguages(Names({L"zh_TW", L"de"}), list, nullptr);
  // The indexing below would run past the end of a shorter list, so a wrong size stops the test
  // here.
  ASSERT_EQ(4u, list.size());
  EXPECT_EQ(L"English", list[1].label);
  EXPECT_EQ(L"Chinese (Traditional)", list[2].label);
  EXPECT_EQ(L"German", list[3].label);
}

// Rows are Default 0, English 1, German 2. Japanese was never added, so the lookup answers 0, a
// row that can be selected, rather than a not-found value such as -1.
TEST(GeneralPageLanguages, ARunningLanguageMissingFromTheListSelectsDefault)
{
  LanguageList list = general_page::BaseLanguages();
  general_page::AddLanguages(Names({L"de"}), list, nullptr);
  EXPECT_EQ(2, general_page::IndexOfLanguage(list, wxLANGUAGE_GERMAN));
  EXPECT_EQ(1, general_page::IndexOfLanguage(list, wxLANGUAGE_ENGLISH));
  EXPECT_EQ(0, general_page::IndexOfLanguage(list, wxLANGUAGE_JAPANESE));
}

TEST(GeneralPageLanguages, OnlyVisibleSubFoldersAreCatalogues)
{
  // mkdtemp writes the generated name over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char folder[] = "/tmp/plumetra-locale-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  const wxString root = wxString::FromUTF8(folder);
  ASSERT_TRUE(wxFileName::Mkdir(root + L"/de"));
  ASSERT_TRUE(wxFileName::Mkdir(root + L"/.fr"));
  // The temporary wxFFile closes at the end of this statement, so the plain file is complete on
  // disk before the folder is listed.
  wxFFile(root + L"/it", L"w").Write(L"not a folder");
  EXPECT_EQ(Names({L"de"}), general_page::ListCatalogueFolders(root));
  // A folder that does not exist and an empty path both give an empty list, so a caller needs no
  // check of its own beforehand.
  EXPECT_TRUE(general_page::ListCatalogueFolders(root + L"/missing").empty());
  EXPECT_TRUE(general_page::ListCatalogueFolders(wxString()).empty());
  wxFileName::Rmdir(root, wxPATH_RMDIR_RECURSIVE);
}

TEST(GeneralPageCategories, AmpersandsAreDoubledForTheListAndStoredSingle)
{
  // Translated name -> stored name; "Geburtstag" stands for a translation.
  const CStringMap categories{{L"R&D", L"R&D"}, {L"Geburtstag", L"Birthday"}, {L"Anniversary", L"Anniversary"}};
  // The choices come out in alphabetical order of the translated name, not in the order written
  // above. "Geburtstag" therefore takes index 1, and "R&D" becomes "R&&D" at index 2, since a
  // single ampersand in a control's label marks a mnemonic.
  const wxArrayString choices = general_page::CategoryChoices(categories);
  EXPECT_EQ(Names({L"Anniversary", L"Geburtstag", L"R&&D"}), choices);

  struct Case
  {
    const char* name;
    wxArrayInt chosen;
    wxString stored;
  };
  const Case cases[] = {
      {"translated names go back to their stored names", Indices({2, 1}), L"Birthday;R&D"},
      {"nothing chosen empties the list", Indices({}), L""},
      {"an index past the list is ignored", Indices({0, 7}), L"Anniversary"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each index leads to a choice, whose doubled ampersand is undone before the stored name is
    // found. {2, 1} picks R&&D and Geburtstag yet stores "Birthday;R&D", so the order of choosing
    // does not show. Only 0 to 2 are valid here, which is why 7 drops out of {0, 7}.
    EXPECT_EQ(c.stored, general_page::StoredCategories(choices, c.chosen, categories));
  }
}

TEST(GeneralPageCategories, TheStoredListPreselectsItsEntries)
{
  const CStringMap categories{{L"R&D", L"R&D"}, {L"Holiday", L"Holiday"}, {L"Anniversary", L"Anniversary"}};
  const wxArrayString choices = general_page::CategoryChoices(categories);
  // With Anniversary 0, Holiday 1 and R&&D 2, the stored text matches 2 and 0, reported in
  // ascending order. "Gone" and the empty piece between the two semicolons match nothing and are
  // skipped.
  EXPECT_EQ(Indices({0, 2}), general_page::PreselectedCategories(L"R&D;Gone;;Anniversary", choices));
  EXPECT_EQ(Indices({}), general_page::PreselectedCategories(L"", choices));
  // Names match exactly, letter case included.
  EXPECT_EQ(Indices({}), general_page::PreselectedCategories(L"holiday", choices));
  // Preselecting and storing again without a change must give back the same text. The names are
  // written in the order of the choices, so the comparison can be exact.
  const wxString stored = L"Anniversary;Holiday;R&D";
  EXPECT_EQ(stored, general_page::StoredCategories(
                        choices, general_page::PreselectedCategories(stored, choices), categories));
}

TEST(GeneralPageTransparency, LabelsAreWholePercentages)
{
  // The scale is 0 to 255: 64 is 25.1 percent and 128 is 50.2, shown as 25% and 50%, while 1 is
  // 0.4 percent and shows as 0%.
  const std::pair<int, const wchar_t*> cases[] = {{0, L"0%"}, {1, L"0%"}, {64, L"25%"}, {128, L"50%"}, {255, L"100%"}};
  for (const auto& [value, label] : cases)
  {
    SCOPED_TRACE(value);
    EXPECT_EQ(label, general_page::PercentLabel(value));
  }
}

TEST(GeneralPageAvailability, TheDesktopDecidesWhatThePageOffers)
{
  using W = CDesktopWindow;
  // These flags are in every case but the last, so click-through support is present even where the
  // page must not offer it.
  const int base = W::SUPPORT_ALL_DESKTOPS | W::SUPPORT_CLICK_THROUGH | W::SUPPORT_ON_DESKTOP | W::SUPPORT_ALPHA_TEXT;
  const int composited = base | W::SUPPORT_NATIVE_TRANSPARENCY | W::SUPPORT_FADING;
  const int plain = base | W::SUPPORT_COPY_TRANSPARENCY;
  struct Case
  {
    const char* name;
    // The transparency type asked for; as the cases name them, 2 is native, 1 region and 0 copied.
    int type;
    int flags;
    bool clickThrough, transparency, onBottom, onDesktop;
  };
  const Case cases[] = {
      {"compositor, native type", 2, composited, true, true, false, true},
      {"no compositor: neither click-through nor transparency", 2, plain, false, false, false, true},
      {"compositor but copied transparency", 0, composited, false, false, false, true},
      {"region transparency", 1, composited, false, false, false, true},
      {"a desktop with the bottom level", 2, composited | W::SUPPORT_ON_BOTTOM, true, true, true, true},
      {"nothing supported", 2, 0, false, false, false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Click-through and transparency are offered together, and only when type 2 meets native
    // support: the composited flags with type 0 or 1 give neither, nor does type 2 with the plain
    // flags. The bottom and desktop levels follow their own flags whatever the type.
    const general_page::Availability a = general_page::GetAvailability(c.type, c.flags);
    EXPECT_EQ(c.clickThrough, a.clickThrough);
    EXPECT_EQ(c.transparency, a.transparency);
    EXPECT_EQ(c.onBottom, a.onBottom);
    EXPECT_EQ(c.onDesktop, a.onDesktop);
  }
}
