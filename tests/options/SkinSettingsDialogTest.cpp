// The skin settings dialog under a display: which rows its sections show,
// how variable rows are made and read back, what OK hands its opener, a
// second request for an open window, and the options dialog taking its
// settings dialogs with it.
#include "options/OptionsConfigFixture.h"

#include <memory>
#include <vector>

#include <wx/propgrid/propgrid.h>
#include <wx/stattext.h>

#include "common/TestSeams.h"
#include "options/DialogOptions.h"
#include "options/DialogSkinSettings.h"
#include "options/OptionsResource.h"
#include "options/TreeData.h"
#include "platform/DesktopWindow.h"
#include "windows/CustomEvent.h"

namespace
{
using W = CDesktopWindow;

// What a handler of the confirmation saw while the dialog still existed.
struct Confirmed
{
  // Counts the reports, so that a test can tell none from one. The member is not reset between
  // dialogs of one test unless the test does it.
  int count = 0;
  wxString skin;
  wxString window;
  SkinWindowValues values;
  wxString trayElement;
  wxArrayString includedCategories;
  std::vector<wxString> variables;  // name=value, window ones then global ones
};

class SkinSettingsDialog : public COptionsConfigFixture
{
 protected:
  void SetUp() override
  {
    CConfigFixture::SetUp();
    // Drops kept dialog places and other settings, so whatever a test finds there was written
    // during that test.
    Config().Clear();
    ASSERT_TRUE(LoadOptionsResource());
  }

  // The order matters: the dialogs go first, then the variables they point at, and the
  // configuration last.
  void TearDown() override
  {
    for (wxWindow* each : wxTopLevelWindows)
    {
      if (dynamic_cast<CDialogSkinSettings*>(each) || dynamic_cast<CDialogOptions*>(each))
        each->Destroy();
    }
    // The condition is never met, so this runs events for the full 50 ms. Destroy queues a
    // top-level window for deletion in idle time, and the queued dialogs have to be gone before
    // their variables are deleted.
    testing_seams::PumpUntil(50, [] { return false; });
    for (Variable* variable : m_Owned) delete variable;
    CConfigFixture::TearDown();
  }

  // Makes a variable that the fixture owns until TearDown. The variable arrays hold plain
  // pointers, so one variable may stand in several lists without being deleted twice.
  Variable* Make(const wxString& name, const wxString& value, const wxString& type = wxString(),
                 const wxString& values = wxString(), const wxString& defaultValue = wxString())
  {
    auto* variable = new Variable;
    variable->skin = L"Nivelle4";
    variable->name = name;
    variable->value = value;
    variable->type = type;
    variable->values = values;
    variable->defaultValue = defaultValue;
    m_Owned.push_back(variable);
    return variable;
  }

  // Opens the dialog through the same static call for all tests and returns null if a dialog for
  // that window is already open. A handler is bound on the dialog itself, as most tests pass no
  // parent that could receive its report.
  CDialogSkinSettings* Open(CTreeData* data, int sections, CVariableArray globals = CVariableArray(),
                            int support = W::SUPPORT_ON_BOTTOM | W::SUPPORT_ON_DESKTOP, wxWindow* parent = nullptr)
  {
    OptionsContext context = testing_seams::OptionsOf(m_Program);
    context.windowSupportFlags = support;
    CDialogSkinSettings* dialog =
        CDialogOptions::ShowSkinSettings(parent, L"Clock", data, globals, sections, false, context);
    if (dialog)
    {
      // Copies everything out of the dialog at once, since OK closes it and the dialog is deleted
      // soon afterwards. Variables are turned into text here for the same reason: the lists hold
      // pointers.
      dialog->Bind(wxEVT_CUSTOM_EVENT, [this](wxCommandEvent& event) {
        auto* from = dynamic_cast<CDialogSkinSettings*>(event.GetEventObject());
        ASSERT_NE(nullptr, from);
        ++m_Confirmed.count;
        m_Confirmed.skin = from->m_SkinName;
        m_Confirmed.window = from->m_WindowId;
        m_Confirmed.values = from->m_Values;
        m_Confirmed.trayElement = from->m_TrayIconElement;
        m_Confirmed.includedCategories = from->m_IncludedCategories;
        for (const CVariableArray* list : {&from->m_WindowVariables, &from->m_GlobalVariables})
          for (const Variable* variable : *list) m_Confirmed.variables.push_back(variable->name + L"=" + variable->value);
      }, CUSTOM_EVENT_SKIN_SETTINGS_CHANGED);
    }
    return dialog;
  }

  // Describes one instance of a window. The defaults stand for "Clock.2"; index 0 gives the plain
  // window name.
  CTreeData Record(const wxString& window = L"Clock", int index = 2)
  {
    CTreeData data;
    data.m_SkinName = L"Nivelle4";
    data.m_WindowName = window;
    data.m_WindowIndex = index;
    return data;
  }

  // Sends the button's event straight to the dialog. When this returns the report has been made,
  // and a closing dialog is merely queued for deletion, so a test may still look at it.
  static void Press(CDialogSkinSettings* dialog, int id)
  {
    wxCommandEvent click(wxEVT_BUTTON, id);
    dialog->GetEventHandler()->ProcessEvent(click);
  }

  // Labels of the grid's categories and rows, in order.
  static wxString Rows(wxPropertyGrid* grid)
  {
    // Visits categories as well as rows and joins their labels with bars, which makes order and
    // grouping part of the comparison.
    wxString rows;
    for (auto it = grid->GetIterator(wxPG_ITERATE_PROPERTIES | wxPG_ITERATE_CATEGORIES); !it.AtEnd(); ++it)
      rows += (rows.empty() ? L"" : L"|") + (*it)->GetLabel();
    return rows;
  }

  // Variables made for the test, deleted in TearDown after the dialogs.
  std::vector<Variable*> m_Owned;
  Confirmed m_Confirmed;
};

TEST_F(SkinSettingsDialog, SectionsChooseTheRows)
{
  const wxString filters = L"Filters|Included calendars|Excluded calendars|Included categories|Excluded categories";
  // Sections are bits and rows come in the dialog's order, not in that of the bits. For 0x0015,
  // bit 0x01 brings Scale, 0x04 Window position and 0x10 the filters, yet the position stands
  // first.
  const struct
  {
    const char* name;
    int sections;
    wxString rows;
  } rows[] = {
      {"heading only", 0x0008, L"General"},
      {"alarm and tooltip", 0x0001, L"General|Scale"},
      {"today", 0x0015, L"General|Window position|Scale|" + filters},
      {"window with both lists", 0x007F,
       L"General|Visible|Grow upwards|Window position|Scale|" + filters +
           L"|Task list|Primary sort order|Secondary sort order|Reverse primary sorting|Reverse secondary "
           L"sorting|Empty at top|Hide completed tasks|Hide canceled tasks|Hide upcoming tasks"
           L"|Event list|Hide dismissed events|Hide past events|Reverse sorting|Show empty days"},
      {"tray icon replaces the rest", 0x807F, L"TrayIcon|Appearance"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    CTreeData data = Record();
    CDialogSkinSettings* dialog = Open(&data, row.sections);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(row.rows, Rows(dialog->m_SettingsGrid));
    // With the tray bit set and no tray elements in the record, a text takes the grid's place. The
    // grid still holds its rows while hidden, so the labels can be compared in this case too.
    const bool tray = row.sections & CDialogSkinSettings::SECTION_TRAY_ICON;
    EXPECT_EQ(!tray, dialog->m_SettingsGrid->IsShown());
    EXPECT_EQ(tray, dialog->m_NoSettingsText->IsShown());
    EXPECT_EQ(L"SkinSettings", dialog->GetName()) << "the close of all dialogs finds it by this";
    EXPECT_EQ(L"Clock .:. Plumetra", dialog->GetTitle());
    // Every round uses the same record, and Open would give null for a window whose dialog is
    // still up.
    dialog->Destroy();
  }
}

TEST_F(SkinSettingsDialog, WithoutRecordOnlyGlobalsAndOkStillReports)
{
  CVariableArray globals;
  globals.Add(Make(L"Accent_colour", L"blue"));
  // Without a record the settings grid is hidden whatever sections are asked for, and a text
  // stands in for it.
  CDialogSkinSettings* dialog = Open(nullptr, 0x001F, globals);
  ASSERT_NE(nullptr, dialog);
  EXPECT_FALSE(dialog->m_SettingsGrid->IsShown());
  EXPECT_TRUE(dialog->m_SingleWindowText->IsShown());
  EXPECT_EQ(L"Global variables|Nivelle4::Accent colour", Rows(dialog->m_VariablesGrid))
      << "skin name, \"::\" and blanks for underscores";
  Press(dialog, CDialogSkinSettings::ID_OK);
  EXPECT_EQ(1, m_Confirmed.count);
  // The report is still sent, since global variables may have changed, but it names no skin and no
  // window.
  EXPECT_EQ(L"", m_Confirmed.skin);
  EXPECT_EQ(L"", m_Confirmed.window);
  EXPECT_TRUE(wxPendingDelete.Member(dialog)) << "OK closes";
}

TEST_F(SkinSettingsDialog, OkHandsBackTheRowsValues)
{
  CTreeData data = Record();
  data.m_Values.m_Scale = 100;
  data.m_Values.m_HasTodoList = true;
  // Section bit 0x20 adds the task list to the rows of 0x1F; the sort order and the hide choice
  // set below need it.
  CDialogSkinSettings* dialog = Open(&data, 0x003F, CVariableArray(), W::SUPPORT_ON_DESKTOP);
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ(4u, dialog->m_SettingsGrid->GetPropertyByName(L"Window position")->GetChoices().GetCount())
      << "no \"On Bottom\" where the platform has none";
  dialog->m_SettingsGrid->SetPropertyValue(L"Window position", 4L);
  // Out of range on purpose: the dialog has to bring -5 up to 1 before it reports.
  dialog->m_SettingsGrid->SetPropertyValue(L"Scale", -5L);
  dialog->m_SettingsGrid->SetPropertyValue(L"Visible", false);
  dialog->m_SettingsGrid->SetPropertyValue(L"Primary sort order", long(TODO_SORT_PRIORITY));
  dialog->m_SettingsGrid->SetPropertyValue(L"Hide upcoming tasks", true);
  Press(dialog, CDialogSkinSettings::ID_OK);
  ASSERT_EQ(1, m_Confirmed.count);
  EXPECT_EQ(L"Nivelle4", m_Confirmed.skin);
  // Joined from the record's window name and index: "Clock" and 2 give "Clock.2".
  EXPECT_EQ(L"Clock.2", m_Confirmed.window);
  EXPECT_EQ(4, m_Confirmed.values.m_WindowPosition) << "\"On Desktop\", stored as 3";
  EXPECT_EQ(1, m_Confirmed.values.m_Scale) << "raised to 1";
  EXPECT_FALSE(m_Confirmed.values.m_Visible);
  EXPECT_EQ(TODO_SORT_PRIORITY, m_Confirmed.values.m_TodoSorting);
  EXPECT_TRUE(m_Confirmed.values.m_HideComing);
}

TEST_F(SkinSettingsDialog, CancelReportsNothing)
{
  CTreeData data = Record();
  CDialogSkinSettings* dialog = Open(&data, 0x001F);
  Press(dialog, CDialogSkinSettings::ID_CANCEL);
  EXPECT_EQ(0, m_Confirmed.count);
  EXPECT_TRUE(wxPendingDelete.Member(dialog));
  // The configuration was emptied in SetUp, so this entry can only come from the dialog just
  // opened and cancelled.
  EXPECT_TRUE(Config().m_WindowPositionX.HasValue(L"Dialog", L"SkinSettings")) << "its place is kept";
}

TEST_F(SkinSettingsDialog, VariableRowsAndWhatTheyStore)
{
  CTreeData data = Record();
  // One variable for each kind of row: two switches, a choice, a list and free text. They are
  // added out of order to show the sorting.
  data.m_Variables.Add(Make(L"Shadow", L"1", L"BOOLEAN"));
  data.m_Variables.Add(Make(L"Glow", L"TRUE", L"boolean"));
  // The choices are label:value pairs parted by semicolons. The stored "l" is shown as "Large",
  // and picking "Small" stores "s".
  data.m_Variables.Add(Make(L"Size", L"l", wxString(), L"Small:s;Large:l"));
  data.m_Variables.Add(Make(L"Days", L"Mon;Tue", wxString(), L"Mon;Tue;Wed", L"Mon;Tue"));
  data.m_Variables.Add(Make(L"Title", L"Hello"));
  CDialogSkinSettings* dialog = Open(&data, 0x0001);
  ASSERT_NE(nullptr, dialog);
  wxPropertyGrid* grid = dialog->m_VariablesGrid;
  EXPECT_EQ(L"Window variables|Days|Glow|Shadow|Size|Title", Rows(grid)) << "sorted by name";
  EXPECT_TRUE(grid->GetPropertyByName(L"Shadow")->GetValue().GetBool()) << "the type ignores case";
  EXPECT_FALSE(grid->GetPropertyByName(L"Glow")->GetValue().GetBool()) << "the value does not";
  wxPGProperty* size = grid->GetPropertyByName(L"Size");
  EXPECT_EQ(L"Large", size->GetValueAsString()) << "starts on the label of the matching value";
  ASSERT_EQ(2u, size->GetChoices().GetCount());
  EXPECT_EQ(L"Small", size->GetChoices().GetLabel(0));

  // Picks the first choice, "Small", which must come back as its value "s" and not as its label or
  // number.
  grid->SetPropertyValue(L"Size", 0L);
  grid->SetPropertyValue(L"Glow", true);
  // A list row takes an array of strings; OK joins it with semicolons again, giving "Tue;Wed".
  grid->SetPropertyValue(L"Days", wxSplit(L"Tue;Wed", L';'));
  grid->SetPropertyValue(L"Title", L"Bye");
  Press(dialog, CDialogSkinSettings::ID_OK);
  // In name order, like the rows. Glow was "TRUE" and comes back as "1" once switched on; Shadow
  // was not touched and stays "1".
  const std::vector<wxString> expected = {L"Days=Tue;Wed", L"Glow=1", L"Shadow=1", L"Size=s", L"Title=Bye"};
  EXPECT_EQ(expected, m_Confirmed.variables);
}

TEST_F(SkinSettingsDialog, TrayIconKeepsTheChosenElementOrDefault)
{
  const struct
  {
    const char* name;
    const wchar_t* current;
    const wchar_t* expected;
  } rows[] = {{"known", L"Square", L"Square"}, {"unknown", L"Gone", L"Default"}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Clears the last round's report, so an element left over from "known" cannot pass for the
    // result of "unknown".
    m_Confirmed = Confirmed();
    CTreeData data = Record(L"TrayIcon", 0);
    data.m_TrayElements = wxSplit(L"Round;Square", L';');
    data.m_TrayIconElement = row.current;
    // No Destroy is needed between the rounds: OK has closed the first dialog, and one that is
    // closing does not stop a new one for the same window.
    CDialogSkinSettings* dialog = Open(&data, 0x8000);
    ASSERT_NE(nullptr, dialog);
    Press(dialog, CDialogSkinSettings::ID_OK);
    EXPECT_EQ(row.expected, m_Confirmed.trayElement);
  }
}

TEST_F(SkinSettingsDialog, ChosenCategoriesGoBackToTheirStoredNames)
{
  CTreeData data = Record();
  CDialogSkinSettings* dialog = Open(&data, 0x0010);
  ASSERT_NE(nullptr, dialog);
  // Maps the name shown to the name stored. "Geburtstag" goes back as "Birthday", while "Gym" has
  // no entry and passes unchanged.
  dialog->m_CategoryNames[L"Geburtstag"] = L"Birthday";
  dialog->m_SettingsGrid->SetPropertyValue(L"Included categories", wxSplit(L"Geburtstag;Gym", L';'));
  Press(dialog, CDialogSkinSettings::ID_OK);
  EXPECT_EQ(wxSplit(L"Birthday;Gym", L';'), m_Confirmed.includedCategories) << "a typed text stays as typed";
}

TEST_F(SkinSettingsDialog, SecondRequestForAnOpenWindowRaisesIt)
{
  CTreeData data = Record();
  CDialogSkinSettings* first = Open(&data, 0x001F);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(nullptr, Open(&data, 0x001F)) << "the same window again";
  // Skin and window name are the same and just the index differs, which is enough to count as
  // another window.
  CTreeData other = Record(L"Clock", 3);
  CDialogSkinSettings* second = Open(&other, 0x001F);
  EXPECT_NE(nullptr, second) << "another instance gets its own";
  first->Destroy();
  // No events have run since Destroy, so the first dialog still exists here and must be passed
  // over by the search for an open one.
  CDialogSkinSettings* again = Open(&data, 0x001F);
  EXPECT_NE(nullptr, again) << "a dialog on its way out is not raised";
}

// The settings dialog points at variables the options dialog's page owns; it
// must not outlive them.
TEST_F(SkinSettingsDialog, OptionsDialogTakesItsSettingsDialogsWithIt)
{
  // Made with new, as wx deletes a top-level window itself after Destroy; should an ASSERT end the
  // test early, TearDown destroys it.
  auto* options = new CDialogOptions(testing_seams::OptionsOf(m_Program));
  auto* variable = new Variable;
  variable->skin = L"Nivelle4";
  variable->name = L"Accent";
  m_Owned.push_back(variable);
  CVariableArray globals;
  globals.Add(variable);
  CTreeData data = Record();
  data.m_Variables.Add(variable);
  // The options dialog is the parent here, which ties this dialog to it. The next one is opened
  // without a parent and has to survive.
  CDialogSkinSettings* dialog = Open(&data, 0x001F, globals, 0, options);
  CTreeData elsewhere = Record(L"Date", 0);
  CDialogSkinSettings* unrelated = Open(&elsewhere, 0x001F);
  ASSERT_NE(nullptr, dialog);
  ASSERT_NE(nullptr, unrelated);

  options->Destroy();
  // Checked before any events run, so the dialog object still exists and its members can be read,
  // whether it is queued or already on its way out.
  EXPECT_TRUE(wxPendingDelete.Member(dialog) || dialog->IsBeingDeleted());
  // Both lists must be empty by now: with no pointers left, the dialog cannot touch variables that
  // go away with the options dialog's page.
  EXPECT_TRUE(dialog->m_GlobalVariables.empty());
  EXPECT_TRUE(dialog->m_WindowVariables.empty());
  EXPECT_FALSE(wxPendingDelete.Member(unrelated)) << "a dialog of another opener stays";
}
}  // namespace
