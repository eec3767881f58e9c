// The category settings dialog over the fixture skin package's template
// (every kind of setting once) and a temporary "categories.ini": the list,
// the property each setting becomes, the texts a change stores, add,
// remove, clear, and what OK and Cancel hand back; then the options
// dialog's keeping and storing of what the category dialog handed back.
#include "options/OptionsConfigFixture.h"

#include <functional>
#include <iterator>
#include <vector>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/propgrid/advprops.h>
#include <wx/propgrid/propgrid.h>

#include "common/Catalogue.h"
#include "common/TestProgram.h"
#include "common/TestSeams.h"
#include "manager/ResourceLoading.h"
#include "model/CalendarManager.h"
#include "model/CategoryManager.h"
#include "options/DialogCategories.h"
#include "options/DialogOptions.h"
#include "options/OptionsSkinsPage.h"
#include "windows/skinset/SkinXML.h"
#include "util/AppPaths.h"

namespace
{
// The key under which the manager keeps this skin's settings, values and removed categories;
// Reload, Store and the dialog have to use the same one.
const wxString c_Skin = L"CategorySkin";
const wxString c_Package = wxString(PLUMETRA_TEST_DATA_DIR) + L"/CategorySkin.p2skin";

// Runs the dialog against the program's real category manager. m_Values and m_Removed play the
// part of the caller's maps: a test fills them before Open, and the dialog writes into them on OK.
class DialogCategoriesTest : public COptionsConfigFixture
{
 protected:
  void SetUp() override
  {
    CConfigFixture::SetUp();
    testing_seams::Reset();
    // The configuration path is shared by the whole process, so it is remembered before it is
    // changed and put back in TearDown. It has to point to the temporary folder before Reload,
    // which reads the categories from there.
    m_PreviousConfigPath = CAppPaths::Get(PATH_CONFIG);
    CAppPaths::SetConfig(m_Folder + L"/");
    Reload();
    // The three rows each test starts from unless it stores, hands over or removes others; the row
    // numbers and counts below depend on them.
    Config().m_DefaultCategories.m_Value = L"Birthday;Sport;Work";
    Config().m_CustomCategoryIconPath.m_Value = wxString();
    m_PreviousPrompt = CDialogCategories::c_NamePrompt;
    // Stands in for the modal name prompt and answers with m_Answer as it is at the time of the
    // click. The function captures this fixture, so the previous prompt has to be put back before
    // the fixture goes.
    CDialogCategories::c_NamePrompt = [this](wxWindow*, const wxString&, const wxString&) { return m_Answer; };
  }

  void TearDown() override
  {
    // A closed dialog waits in wxPendingDelete and must not be destroyed again. The check compares
    // only the address, so a test that pumps events after closing the dialog has to set m_Dialog
    // to null first.
    if (m_Dialog && !wxPendingDelete.Member(m_Dialog))
      m_Dialog->Destroy();
    // The condition never holds, so the pump runs for its full time and gives closed windows the
    // chance to go while the prompt and the path are still the test's.
    testing_seams::PumpUntil(50, [] { return false; });
    CDialogCategories::c_NamePrompt = m_PreviousPrompt;
    CAppPaths::SetConfig(m_PreviousConfigPath);
    CConfigFixture::TearDown();
  }

  // The file read again and the skin's template declared again, as the
  // program's full refresh does.
  void Reload()
  {
    // The values come first, then the template: loading the skin declares its settings to the
    // manager passed in the view context. The skin object ends with this method, while the
    // declared settings stay with the manager for Open to use.
    m_Manager.ReloadCustomCategories();
    const ViewContext views{m_Program.store, m_Program.alarms, m_Program.tasks, m_Manager, m_Program.settings,
                            m_Program.Context().windows};
    CSkinXML skin(c_Package, c_Skin, true, views);
    ASSERT_TRUE(skin.LoadSkin(false));
    // The number of settings in the fixture's template, the same seven that
    // EachDeclaredSettingBecomesItsProperty lists. A setting added to the template has to be added
    // there as well.
    ASSERT_EQ(7u, m_Manager.GetAllCategorySettings(c_Skin).size());
  }

  // Puts values and removed categories of the skin into the file.
  void Store(const CStringMapMap& values, const CStringSet& removed = CStringSet())
  {
    // Goes through the file on purpose: the values are set, then Reload reads them back, so the
    // dialog meets them as it would after a program start.
    m_Manager.SetAllCategoryValues(c_Skin, values);
    m_Manager.SetRemovedCategories(c_Skin, removed);
    Reload();
  }

  // The dialog receives the addresses of m_Values and m_Removed, so both have to be filled before
  // this call and have to outlive the dialog. It edits working copies and leaves the two maps
  // alone until OK.
  CDialogCategories* Open()
  {
    CategoriesContext context(m_Program.Context());
    context.skinPath = c_Package;
    context.applicationTitle = L"Plumetra";
    m_Dialog = new CDialogCategories(nullptr, wxString(), c_Skin, context);
    m_Dialog->Show();
    m_Dialog->SetCategoryValues(&m_Values, &m_Removed);
    return m_Dialog;
  }

  wxListCtrl* List() { return wxDynamicCast(m_Dialog->FindWindow(CDialogCategories::ID_LIST), wxListCtrl); }
  wxPropertyGrid* Grid() { return wxDynamicCast(m_Dialog->FindWindow(CDialogCategories::ID_GRID), wxPropertyGrid); }
  bool Enabled(int id) { return m_Dialog->FindWindow(id)->IsEnabled(); }

  std::vector<wxString> Rows()
  {
    std::vector<wxString> rows;
    for (int i = 0; i < List()->GetItemCount(); i++) rows.push_back(List()->GetItemText(i));
    return rows;
  }
  // Bold is how the list marks a category that has values of its own; the "CustomCategory" mark
  // alone does not count as one.
  bool Bold(long row) { return List()->GetItemFont(row).GetWeight() == wxFONTWEIGHT_BOLD; }
  long Row(const wxString& text) { return List()->FindItem(-1, text); }
  // Starting from -1 the search covers the list from its first row, and the result is -1 when no
  // row is selected.
  long Selected() { return List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); }

  // Hands the event straight to the dialog, past the button itself. A disabled button would
  // therefore still act, which is why the tests check Enabled separately.
  void Click(int id)
  {
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(m_Dialog);
    m_Dialog->GetEventHandler()->ProcessEvent(click);
  }

  // Changes a property as the user would; the grid sends its change event.
  void Change(const wxString& setting, const wxVariant& value)
  {
    ASSERT_NE(nullptr, Grid()->GetProperty(setting)) << setting;
    // Unlike SetPropertyValue, this validates the value and sends the change event through which
    // the dialog stores the text.
    Grid()->ChangePropertyValue(setting, value);
  }
  // Chooses the entry of an enumeration row that shows `label`.
  void Choose(const wxString& setting, const wxString& label)
  {
    auto* property = Grid()->GetProperty(setting);
    ASSERT_NE(nullptr, property);
    // An enumeration property is set by the value of a choice, not by its position or label, so
    // the label is turned into an index and the index into that value.
    const int index = property->GetChoices().Index(label);
    ASSERT_NE(wxNOT_FOUND, index) << label;
    Change(setting, wxVariant(long(property->GetChoices().GetValue(index))));
  }

  wxString Value(const wxString& category, const wxString& setting)
  {
    return m_Dialog->GetValue(category, setting, L"<none>");
  }

  CCategoryManager& m_Manager = m_Program.categories;
  // Input before Open and output after OK; the dialog holds pointers to both this map and the set
  // below.
  CStringMapMap m_Values;
  CStringSet m_Removed;
  wxString m_Answer;
  CDialogCategories* m_Dialog = nullptr;
  wxString m_PreviousConfigPath;
  std::function<wxString(wxWindow*, const wxString&, const wxString&)> m_PreviousPrompt;
};

// Configured are Birthday, Sport and Work, stored are Gym and Old, handed over is Sport again.
// Without the removed Old and Work three rows remain, with Sport listed once.
TEST_F(DialogCategoriesTest, TheListJoinsConfiguredStoredAndHandedCategories)
{
  Store({{L"Gym", {{L"Note", L"early"}}}, {L"Old", {{L"Note", L"x"}}}});
  m_Values = {{L"Sport", {{L"Mood", L"busy"}}}};
  // Removed earlier in this options session, not yet stored: it stays gone.
  m_Removed = {L"Old", L"Work"};
  Open();
  EXPECT_EQ(std::vector<wxString>({L"Birthday", L"Gym", L"Sport"}), Rows());
  EXPECT_FALSE(Bold(Row(L"Birthday")));
  EXPECT_TRUE(Bold(Row(L"Gym")));
  EXPECT_TRUE(Bold(Row(L"Sport")));
  // Nothing is selected on opening, so the grid has no properties and neither Remove nor Clear has
  // a category to work on.
  EXPECT_EQ(-1, Selected());
  EXPECT_EQ(0u, Grid()->GetRoot()->GetChildCount());
  EXPECT_FALSE(Enabled(CDialogCategories::ID_REMOVE));
  EXPECT_FALSE(Enabled(CDialogCategories::ID_CLEAR));
  // One value comes from the handed map and one from the file, so the working copy has to hold
  // both sources.
  EXPECT_EQ(L"busy", Value(L"Sport", L"Mood"));
  EXPECT_EQ(L"early", Value(L"Gym", L"Note"));
}

TEST_F(DialogCategoriesTest, EachDeclaredSettingBecomesItsProperty)
{
  // Each value tests a conversion: the colour has an alpha part to drop, "wide" is no number and
  // shows as 0, "2" is the value part of the entry High, and the picture path shows as its bare
  // file name.
  m_Values = {{L"Sport", {{L"Text_colour", L"1,2,3,4"}, {L"Border_width", L"wide"}, {L"Priority", L"2"},
                          {L"Icon", L"#zip:/icons/wide24x10.png"}}}};
  Open();
  m_Dialog->SelectItem(Row(L"Sport"));
  const struct
  {
    const wchar_t* name;
    const wchar_t* label;
    wxClassInfo* kind;
    // Null skips the comparison; the colour's text is checked by itself after the loop.
    const wchar_t* shown;
  } rows[] = {
      {L"Text_colour", L"Text colour", wxCLASSINFO(wxColourProperty), nullptr},
      {L"Border_width", L"Border width", wxCLASSINFO(wxIntProperty), L"0"},
      {L"Icon", L"Icon", wxCLASSINFO(wxEnumProperty), L"wide24x10.png"},
      {L"Badge", L"Badge", wxCLASSINFO(wxEnumProperty), L""},
      {L"Priority", L"Priority", wxCLASSINFO(wxEnumProperty), L"High"},
      {L"Mood", L"Mood", wxCLASSINFO(wxEnumProperty), L"calm"},
      {L"Note", L"Note", wxCLASSINFO(wxStringProperty), L""},
  };
  ASSERT_EQ(std::size(rows), Grid()->GetRoot()->GetChildCount());
  for (size_t i = 0; i < std::size(rows); i++)
  {
    SCOPED_TRACE(rows[i].name);
    wxPGProperty* property = Grid()->GetRoot()->Item(i);
    // The name stays as declared, underscores included, because it is the key for storing; only
    // the label is made readable.
    EXPECT_EQ(rows[i].name, property->GetName());
    EXPECT_EQ(rows[i].label, property->GetLabel());
    EXPECT_TRUE(property->IsKindOf(rows[i].kind)) << property->GetClassInfo()->GetClassName();
    if (rows[i].shown)
    {
      EXPECT_EQ(rows[i].shown, property->GetValueAsString());
    }
  }
  // Opaque: the stored alpha part is not shown.
  EXPECT_EQ(L"(1,2,3)", Grid()->GetProperty(L"Text_colour")->GetValueAsString());
  // Icon offers the package's pictures under "icons/" and the empty entry
  // last; Badge its one match.
  const wxPGChoices& icons = Grid()->GetProperty(L"Icon")->GetChoices();
  // Five pictures and the empty entry, which is therefore at index 5. Without that entry a chosen
  // picture could not be taken back.
  EXPECT_EQ(6u, icons.GetCount());
  EXPECT_EQ(L"square16.png", icons.GetLabel(0));
  EXPECT_EQ(L"", icons.GetLabel(5));
  EXPECT_TRUE(icons.Item(0).GetBitmap().IsOk());
  EXPECT_EQ(2u, Grid()->GetProperty(L"Badge")->GetChoices().GetCount());
  EXPECT_EQ(L"Colour of the event's text", Grid()->GetProperty(L"Text_colour")->GetHelpString());
  EXPECT_TRUE(Enabled(CDialogCategories::ID_REMOVE));
  EXPECT_TRUE(Enabled(CDialogCategories::ID_CLEAR));
}

TEST_F(DialogCategoriesTest, AChangedPropertyStoresItsValueText)
{
  Open();
  m_Dialog->SelectItem(Row(L"Work"));
  EXPECT_FALSE(Bold(Row(L"Work")));
  const struct
  {
    const wchar_t* setting;
    // The changes run in the order of the rows on one open dialog, so Work collects the values one
    // after the other.
    std::function<void()> change;
    const wchar_t* stored;
  } rows[] = {
      {L"Text_colour", [&] {
         wxVariant colour;
         // wxVariant takes a colour through this operator, not through a constructor. The stored
         // text then has four parts, with 255 as the alpha of an opaque colour.
         colour << wxColour(10, 20, 30);
         Change(L"Text_colour", colour);
       }, L"10,20,30,255"},
      {L"Border_width", [&] { Change(L"Border_width", wxVariant(7L)); }, L"7"},
      {L"Icon", [&] { Choose(L"Icon", L"tall30x100.png"); }, L"#zip:/icons/tall30x100.png"},
      {L"Badge", [&] { Choose(L"Badge", L"badge-star.png"); }, L"#zip:/badge-star.png"},
      {L"Priority", [&] { Choose(L"Priority", L"Low"); }, L"1"},
      {L"Mood", [&] { Choose(L"Mood", L"busy"); }, L"busy"},
      {L"Note", [&] { Change(L"Note", wxVariant(L"at the gym")); }, L"at the gym"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.setting);
    row.change();
    EXPECT_EQ(row.stored, Value(L"Work", row.setting));
  }
  EXPECT_TRUE(Bold(Row(L"Work")));
  // Only the selection step updates Clear.
  EXPECT_FALSE(Enabled(CDialogCategories::ID_CLEAR));

  // The empty entry of an image setting stores an empty value.
  Choose(L"Icon", L"");
  EXPECT_EQ(L"", Value(L"Work", L"Icon"));
  EXPECT_TRUE(m_Values.empty());  // nothing handed back before OK
}

// A refused name ends in one message and an unchanged list. "sPORT" is refused because of Sport,
// so names are compared without regard to case, while the message quotes the name as typed.
TEST_F(DialogCategoriesTest, AddingRefusesEmptySlashedAndExistingNames)
{
  const struct
  {
    const wchar_t* answer;
    const wchar_t* message;
  } rows[] = {
      {L"", L"You must give a name for the category."},
      {L"Gym/Pool", L"It's not allowed to use the '/'-character in the name."},
      {L"sPORT", L"A category called \"sPORT\" already exists."},
  };
  Open();
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.answer);
    // Forgets the message of the previous row, so that exactly one is expected each time. The
    // answer is prepared before the click because the message box opens during it.
    testing_seams::Reset();
    testing_seams::PrepareAnswer(wxID_OK);
    m_Answer = row.answer;
    Click(CDialogCategories::ID_ADD);
    ASSERT_EQ(1u, testing_seams::ShownMessages().size());
    EXPECT_EQ(L"Unable to create the category!", testing_seams::ShownMessages()[0].headline);
    EXPECT_EQ(row.message, testing_seams::ShownMessages()[0].text);
    EXPECT_EQ(3, List()->GetItemCount());
  }
}

TEST_F(DialogCategoriesTest, AnAddedCategoryIsSelectedPlainWithItsMark)
{
  m_Removed = {L"Work"};
  Open();
  EXPECT_EQ(std::vector<wxString>({L"Birthday", L"Sport"}), Rows());
  // A removed configured category added again leaves the removed set.
  m_Answer = L"Work";
  Click(CDialogCategories::ID_ADD);
  m_Answer = L"Gym";
  Click(CDialogCategories::ID_ADD);
  EXPECT_TRUE(testing_seams::ShownMessages().empty());
  const long row = Row(L"Gym");
  ASSERT_NE(-1, row);
  EXPECT_EQ(row, Selected());
  // The new category already has an entry in the working values, but only with its mark. That is
  // not a value to show or clear, so the row stays plain and Clear stays off.
  EXPECT_FALSE(Bold(row));
  EXPECT_TRUE(Enabled(CDialogCategories::ID_REMOVE));
  EXPECT_FALSE(Enabled(CDialogCategories::ID_CLEAR));
  // The default from the template; nothing is stored for this setting yet.
  EXPECT_EQ(L"1", Grid()->GetProperty(L"Border_width")->GetValueAsString());
  EXPECT_EQ((CStringMap{{L"CustomCategory", L"true"}}), m_Dialog->GetWorkingValues().at(L"Gym"));
  EXPECT_EQ(0u, m_Dialog->GetWorkingRemoved().count(L"Work"));

  Click(wxID_OK);
  EXPECT_EQ(1u, m_Values.count(L"Gym"));
  // Adding Work again does both: it takes the name out of the removed set and gives it an entry
  // with the mark, as for a new name.
  EXPECT_EQ(1u, m_Values.count(L"Work"));
  EXPECT_TRUE(m_Removed.empty());
}

// From Birthday, Sport, Work, removing row 1 moves Work up into row 1, which is selected. Removing
// that leaves no row 1, so the selection falls back to row 0, and the last removal empties list
// and grid.
TEST_F(DialogCategoriesTest, RemovingSelectsTheNextRowAndEndsEmpty)
{
  Open();
  m_Dialog->SelectItem(1);
  Click(CDialogCategories::ID_REMOVE);
  EXPECT_EQ(std::vector<wxString>({L"Birthday", L"Work"}), Rows());
  EXPECT_EQ(1, Selected());
  Click(CDialogCategories::ID_REMOVE);
  EXPECT_EQ(0, Selected());  // the last row went: the one before it
  Click(CDialogCategories::ID_REMOVE);
  EXPECT_EQ(0, List()->GetItemCount());
  EXPECT_EQ(0u, Grid()->GetRoot()->GetChildCount());
  EXPECT_FALSE(Enabled(CDialogCategories::ID_REMOVE));
  EXPECT_FALSE(Enabled(CDialogCategories::ID_CLEAR));
  // Configured names have to be remembered as removed, since the configuration would otherwise
  // list them again at the next opening.
  EXPECT_EQ((CStringSet{L"Birthday", L"Sport", L"Work"}), m_Dialog->GetWorkingRemoved());
  EXPECT_TRUE(m_Dialog->GetWorkingValues().empty());
}

TEST_F(DialogCategoriesTest, ClearingDropsEveryValueAndShowsTheDefaults)
{
  m_Values = {{L"Sport", {{L"Border_width", L"9"}, {L"CustomCategory", L"true"}}}};
  Open();
  m_Dialog->SelectItem(Row(L"Sport"));
  EXPECT_EQ(L"9", Grid()->GetProperty(L"Border_width")->GetValueAsString());
  ASSERT_TRUE(Enabled(CDialogCategories::ID_CLEAR));
  Click(CDialogCategories::ID_CLEAR);
  EXPECT_FALSE(Bold(Row(L"Sport")));
  EXPECT_FALSE(Enabled(CDialogCategories::ID_CLEAR));
  EXPECT_EQ(L"1", Grid()->GetProperty(L"Border_width")->GetValueAsString());
  // Clearing drops the mark too but keeps the category's entry as an empty map; at() would throw
  // if the entry itself were gone.
  EXPECT_TRUE(m_Dialog->GetWorkingValues().at(L"Sport").empty());
}

TEST_F(DialogCategoriesTest, CancelHandsNothingBackAndOKHandsBothCopies)
{
  for (const int button : {wxID_CANCEL, wxID_OK})
  {
    SCOPED_TRACE(button);
    // Set afresh in each round, so both buttons start from the same state and face the same edit
    // and removal.
    m_Values = {{L"Sport", {{L"Note", L"kept"}}}};
    m_Removed = {L"Old"};
    Open();
    m_Dialog->SelectItem(Row(L"Sport"));
    Change(L"Note", wxVariant(L"edited"));
    m_Dialog->SelectItem(Row(L"Birthday"));
    Click(CDialogCategories::ID_REMOVE);
    Click(button);
    EXPECT_TRUE(wxPendingDelete.Member(m_Dialog));
    // Set to null before the pump below may delete the dialog; TearDown would otherwise call
    // Destroy through a dangling pointer.
    m_Dialog = nullptr;
    if (button == wxID_CANCEL)
    {
      EXPECT_EQ((CStringMapMap{{L"Sport", {{L"Note", L"kept"}}}}), m_Values);
      EXPECT_EQ((CStringSet{L"Old"}), m_Removed);
    }
    else
    {
      EXPECT_EQ(L"edited", m_Values.at(L"Sport").at(L"Note"));
      EXPECT_EQ(0u, m_Values.count(L"Birthday"));
      EXPECT_EQ((CStringSet{L"Old", L"Birthday"}), m_Removed);
    }
    testing_seams::PumpUntil(50, [] { return false; });
  }
  EXPECT_TRUE(Config().m_WindowPositionX.HasValue(L"Dialog", L"Categories"));
}

TEST_F(DialogCategoriesTest, ATranslatedCategoryIsEditedUnderItsStoredName)
{
  // Has to exist before Open, because the list and the property labels are translated while the
  // dialog builds them.
  CCatalogue catalogue({{"Swimming", "Schwimmen"}, {"Mood", "Stimmung"}});
  m_Values = {{L"Swimming", {{L"Note", L"x"}}}};
  Open();
  const long row = Row(L"Schwimmen");
  ASSERT_NE(-1, row);
  m_Dialog->SelectItem(row);
  // The label is translated, the property's name is not, so "Mood" still finds it and the value is
  // stored under "Mood".
  EXPECT_EQ(L"Stimmung", Grid()->GetProperty(L"Mood")->GetLabel());
  Choose(L"Mood", L"busy");
  EXPECT_EQ(L"busy", Value(L"Swimming", L"Mood"));
  Click(CDialogCategories::ID_CLEAR);
  EXPECT_TRUE(m_Dialog->GetWorkingValues().at(L"Swimming").empty());
  Click(CDialogCategories::ID_REMOVE);
  Click(wxID_OK);
  m_Dialog = nullptr;
  EXPECT_EQ(0u, m_Values.count(L"Swimming"));
  // Also rules out the shown text as a key: edits, clearing and removal all have to go to
  // "Swimming".
  EXPECT_EQ(0u, m_Values.count(L"Schwimmen"));
  EXPECT_EQ((CStringSet{L"Swimming"}), m_Removed);
}

// The options dialog's side: one category dialog at a time, what it hands
// back kept per skin and stored only by the options dialog's own OK.
class OptionsCategoriesTest : public DialogCategoriesTest
{
 protected:
  void SetUp() override
  {
    DialogCategoriesTest::SetUp();
    ASSERT_TRUE(LoadStagedResource(L"options.xrs"));
    // Connected before the options dialog is made, so that the dialog works with the manager the
    // fixture reads and reloads.
    m_Calendars.SetCategoryManager(&m_Manager);
    m_Options = new CDialogOptions(testing_seams::OptionsOf(m_Program));
  }

  void TearDown() override
  {
    if (m_Options && !wxPendingDelete.Member(m_Options))
      m_Options->Destroy();
    // Cleared before the base class runs its own teardown, which would destroy the category dialog
    // a second time.
    m_Dialog = nullptr;  // went with the options dialog
    DialogCategoriesTest::TearDown();
  }

  CCalendarManager& m_Calendars = m_Program.store;
  CDialogOptions* m_Options = nullptr;
};

TEST_F(OptionsCategoriesTest, OKOfBothDialogsStoresTheCategories)
{
  Store({{L"Old", {{L"Note", L"x"}}}});
  // A skin that declares no category settings gets no dialog, and the return value says so.
  EXPECT_FALSE(m_Options->SkinsPage().ShowCategories(L"PlainSkin", wxString()));
  ASSERT_TRUE(m_Options->SkinsPage().ShowCategories(c_Skin, c_Package));
  m_Dialog = m_Options->SkinsPage().CategoriesDialog();
  ASSERT_NE(nullptr, m_Dialog);
  // A second request raises the open one.
  EXPECT_TRUE(m_Options->SkinsPage().ShowCategories(c_Skin, c_Package));
  EXPECT_EQ(m_Dialog, m_Options->SkinsPage().CategoriesDialog());

  m_Dialog->SelectItem(Row(L"Old"));
  Click(CDialogCategories::ID_REMOVE);
  m_Answer = L"Gym";
  Click(CDialogCategories::ID_ADD);
  // No row is selected first: adding Gym has selected it, so the grid already shows its settings.
  Change(L"Note", wxVariant(L"pool"));
  Click(wxID_OK);
  m_Dialog = nullptr;
  // Reads the file again after the category dialog's OK. Old is still in it, so that OK has only
  // handed the changes to the options dialog.
  Reload();
  EXPECT_EQ(1u, m_Manager.GetAllCategoryValues(c_Skin).count(L"Old"));

  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  m_Options->GetEventHandler()->ProcessEvent(ok);
  // A second manager knows only what is in the file, so the checks below concern the stored result
  // and not what m_Manager holds in memory.
  CCategoryManager stored;
  stored.ReloadCustomCategories();
  const CStringMapMap values = stored.GetAllCategoryValues(c_Skin);
  EXPECT_EQ(0u, values.count(L"Old"));
  ASSERT_EQ(1u, values.count(L"Gym"));
  EXPECT_EQ(L"pool", values.at(L"Gym").at(L"Note"));
  EXPECT_EQ(L"true", values.at(L"Gym").at(L"CustomCategory"));
  EXPECT_EQ((CStringSet{L"Old"}), stored.GetRemovedCategories(c_Skin));
}

TEST_F(OptionsCategoriesTest, CancelOfTheCategoryDialogChangesNothingStored)
{
  // Starts with a value and a removed category in the file, because the later OK of the options
  // dialog has to leave both as they are, not only skip the cancelled removal.
  Store({{L"Old", {{L"Note", L"x"}}}}, {L"Work"});
  ASSERT_TRUE(m_Options->SkinsPage().ShowCategories(c_Skin, c_Package));
  m_Dialog = m_Options->SkinsPage().CategoriesDialog();
  m_Dialog->SelectItem(Row(L"Old"));
  Click(CDialogCategories::ID_REMOVE);
  Click(wxID_CANCEL);
  m_Dialog = nullptr;

  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  m_Options->GetEventHandler()->ProcessEvent(ok);
  CCategoryManager stored;
  stored.ReloadCustomCategories();
  EXPECT_EQ(L"x", stored.GetAllCategoryValues(c_Skin).at(L"Old").at(L"Note"));
  EXPECT_EQ((CStringSet{L"Work"}), stored.GetRemovedCategories(c_Skin));
}

TEST_F(OptionsCategoriesTest, TheCategoryDialogGoesBeforeTheMapsItWritesInto)
{
  ASSERT_TRUE(m_Options->SkinsPage().ShowCategories(c_Skin, c_Package));
  // The weak reference becomes null when the window is deleted, so the check below works whether
  // the dialog has gone already or still waits for deletion.
  wxWeakRef<CDialogCategories> dialog = m_Options->SkinsPage().CategoriesDialog();
  m_Options->Destroy();
  EXPECT_TRUE(!dialog || wxPendingDelete.Member(dialog.get()));
}
}  // namespace
