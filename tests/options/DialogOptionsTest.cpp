// The options dialog over a temporary settings file: what it shows, what OK
// writes (and what it must not), Cancel, help, the reset, the advanced
// search and the hotkey page's list operations.
#include "options/OptionsConfigFixture.h"

#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/listctrl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/radiobox.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "common/TestSeams.h"
#include "options/AdvancedSettings.h"
#include "options/DialogOptions.h"
#include "options/HotkeyControl.h"
#include "options/OptionsAdvancedPage.h"
#include "options/OptionsGeneralPage.h"
#include "options/OptionsHotkeysPage.h"
#include "options/OptionsResource.h"
#include "platform/DesktopWindow.h"
#include "util/AppPaths.h"

namespace
{
using W = CDesktopWindow;
// A desktop with a compositing manager, as this platform reports it.
const int c_Composited = W::SUPPORT_ALL_DESKTOPS | W::SUPPORT_CLICK_THROUGH | W::SUPPORT_ON_DESKTOP |
                         W::SUPPORT_ALPHA_TEXT | W::SUPPORT_NATIVE_TRANSPARENCY | W::SUPPORT_FADING;
// The same desktop without one.
const int c_Plain = W::SUPPORT_ALL_DESKTOPS | W::SUPPORT_CLICK_THROUGH | W::SUPPORT_ON_DESKTOP |
                    W::SUPPORT_ALPHA_TEXT | W::SUPPORT_COPY_TRANSPARENCY;

// What the dialog asked of its opener.
struct RecordingHost : COptionsHost
{
  // Only counted: one refresh is expected after OK or a confirmed reset, none after Cancel, a
  // refused reset or a failed save.
  void RequestRefresh() override { ++refreshes; }
  void ShowHelp(const wxString& page, wxTopLevelWindow& over) override
  {
    help.push_back(page);
    helpOver.push_back(&over);
  }
  // Keeps the order of the calls, since the test of activation expects off before on.
  void EnableMenuBar(bool enable) override { menuBar.push_back(enable); }
  int refreshes = 0;
  std::vector<wxString> help;
  std::vector<wxTopLevelWindow*> helpOver;
  std::vector<bool> menuBar;
};

// Each test sets Config() first, then calls Open, works on the controls and reads the result
// either from Config() or, for what reached the file, through Restart().
class DialogOptionsTest : public COptionsConfigFixture
{
 protected:
  void SetUp() override
  {
    CConfigFixture::SetUp();
    // The dialog is built from this resource, so it has to be loaded before Open. A failure here
    // keeps the test's body from running.
    ASSERT_TRUE(LoadOptionsResource());
    m_PreviousConfigPath = CAppPaths::Get(PATH_CONFIG);
    CAppPaths::SetConfig(m_Folder + L"/");
    Config().m_UseCustomPasswordEncoding.m_Value = true;
  }

  void TearDown() override
  {
    if (m_Dialog && !Closed())
      m_Dialog->Destroy();
    // The condition never holds, so events are pumped for the full time and closed windows can go
    // before the settings they use are taken down.
    testing_seams::PumpUntil(50, [] { return false; });
    CAppPaths::SetConfig(m_PreviousConfigPath);
    CConfigFixture::TearDown();
  }

  // `everyPage`: every page built at once, as the page tests need them; else
  // only the first, as a user meets the dialog.
  CDialogOptions* Open(int supportFlags = c_Composited, bool everyPage = true)
  {
    // The context is put together anew for each Open from the members, so changes to
    // m_HotkeyFunctions or Config() have to come before it. The dialog calls back into m_Host,
    // which therefore has to outlive it.
    OptionsContext context = testing_seams::OptionsOf(m_Program, m_Host);
    context.windowSupportFlags = supportFlags;
    context.currentLanguage = wxLANGUAGE_ENGLISH;
    context.hotkeyFunctions = m_HotkeyFunctions;
    m_Dialog = new CDialogOptions(context);
    if (everyPage)
      m_Dialog->EnsureAllPages();
    m_Dialog->Show();
    return m_Dialog;
  }

  template <class Control>
  Control* Find(int id)
  {
    // An unknown id or a control of another class gives null; the expectation then names the id in
    // the failure.
    auto* control = wxDynamicCast(m_Dialog->FindWindow(id), Control);
    EXPECT_NE(nullptr, control) << id;
    return control;
  }

  void Click(int id)
  {
    // Goes to the dialog's handler directly, so ids can be used without a visible or enabled
    // button, as with the hotkey page's.
    wxCommandEvent click(wxEVT_BUTTON, id);
    m_Dialog->GetEventHandler()->ProcessEvent(click);
  }

  // SetValue sends the text event that starts the search, as typing would; ChangeValue would
  // change the field silently.
  void Type(const wxString& text) { Find<wxTextCtrl>(CDialogOptions::ID_SEARCH_TEXT)->SetValue(text); }

  // The dialog has gone (or is going) away.
  bool Closed() const { return wxPendingDelete.Member(m_Dialog); }

  // The position is written under the dialog's name when it closes, so this also tells which ways
  // of closing store it.
  bool PlaceStored() { return Config().m_WindowPositionX.HasValue(L"Dialog", L"Options"); }

  wxString m_PreviousConfigPath;
  RecordingHost m_Host;
  wxArrayString m_HotkeyFunctions;
  CDialogOptions* m_Dialog = nullptr;
};
}  // namespace

TEST_F(DialogOptionsTest, OpensOnTheGeneralPageWithTheStoredValues)
{
  Config().m_FirstWeekday.m_Value = 3;
  Config().m_AddYears.m_Value = false;
  Config().m_WindowPosition.m_Value = 2;
  Config().m_TransparencyNormal.m_Value = 128;
  Open();
  EXPECT_EQ(L"Options", m_Dialog->GetName());
  EXPECT_EQ(L"Options .:. Plumetra", m_Dialog->GetTitle());
  EXPECT_EQ(wxSize(650, 610), m_Dialog->GetMinSize());
  EXPECT_TRUE(m_Dialog->m_GeneralPanel->IsShown());
  // All pages are built here, yet only the general one may show.
  for (wxWindow* page : {m_Dialog->m_CalendarsPanel, m_Dialog->m_SkinsPanel, m_Dialog->m_AdvancedPanel})
    EXPECT_FALSE(page->IsShown());
  // These controls exist in the resource but start hidden, so looking them up by id has to work
  // all the same.
  for (int hidden : {int(CDialogOptions::ID_RESET_OFFLINE), int(CDialogOptions::ID_AUTHENTICATE), 1006})
    EXPECT_FALSE(m_Dialog->FindWindow(hidden)->IsShown()) << hidden;

  EXPECT_EQ(7u, Find<wxChoice>(1001)->GetCount());
  EXPECT_EQ(3, Find<wxChoice>(1001)->GetSelection());
  // Follows m_AddYears, which is off in this test: its dependent control is there but cannot be
  // used.
  EXPECT_FALSE(m_Dialog->FindWindow(1011)->IsEnabled());
  // The stored position is still shown as selected although the next check finds the same entry
  // disabled. The desktop's abilities limit what can be chosen, not what is displayed.
  EXPECT_EQ(2, Find<wxRadioBox>(1008)->GetSelection());
  // This desktop has no bottom level; the desktop level is there.
  EXPECT_FALSE(Find<wxRadioBox>(1008)->IsItemEnabled(2));
  EXPECT_TRUE(Find<wxRadioBox>(1008)->IsItemEnabled(3));
  EXPECT_EQ(128, Find<wxSlider>(1101)->GetValue());
  // 128 of 255 is 50.2 percent, shown without decimals.
  EXPECT_EQ(L"50%", Find<wxStaticText>(1102)->GetLabel());
  // The two sliders differ in their lower end: the normal value stops at 1, the mouse-over value
  // may go down to 0, which the OK test below stores.
  EXPECT_EQ(1, Find<wxSlider>(1101)->GetMin());
  EXPECT_EQ(0, Find<wxSlider>(1103)->GetMin());
  ASSERT_GE(Find<wxChoice>(1007)->GetCount(), 2u);
  EXPECT_EQ(1, Find<wxChoice>(1007)->GetSelection()) << "English is the running language";
  // The ids run parallel to the entries of the choice, so entry 1 and id 1 both stand for English.
  EXPECT_EQ(wxLANGUAGE_ENGLISH, m_Dialog->GeneralPage().LanguageIds()[1]);
}

// The later pages are built when first shown, or on idle before that:
// either way each takes the shown page's place and only one shows.
TEST_F(DialogOptionsTest, LaterPagesAreBuiltWhenShownOrOnIdleInThePagesPlace)
{
  // A function rather than a list, because the panel pointers are null until their page is built
  // and have to be read again after each step.
  const auto pages = [this] {
    return std::vector<std::pair<int, wxWindow*>>{{CDialogOptions::ID_PAGE_CALENDARS, m_Dialog->m_CalendarsPanel},
                                                  {CDialogOptions::ID_PAGE_SKINS, m_Dialog->m_SkinsPanel},
                                                  {CDialogOptions::ID_PAGE_ADVANCED, m_Dialog->m_AdvancedPanel}};
  };
  Open(c_Composited, false);
  for (const auto& [id, page] : pages()) ASSERT_EQ(nullptr, page) << id << " is built only later";
  // The general page's rectangle is the measure: a page built later has to be laid out into the
  // same place although it missed the dialog's first layout.
  const wxRect place = m_Dialog->m_GeneralPanel->GetRect();
  for (const auto& [id, unused] : pages())
  {
    Click(id);
    const auto shown = pages();
    for (const auto& [other, page] : shown)
    {
      // Only the page just clicked is checked in this round; later ones may still be null.
      if (other != id)
        continue;
      ASSERT_NE(nullptr, page) << id;
      EXPECT_TRUE(page->IsShown()) << id;
      EXPECT_EQ(place, page->GetRect()) << id;
    }
    EXPECT_FALSE(m_Dialog->m_GeneralPanel->IsShown()) << id;
  }
  // The second half needs a dialog on which no page has been asked for, so the first one goes and
  // a new one is opened.
  m_Dialog->Destroy();

  Open(c_Composited, false);
  // The pump runs no idle time of its own.
  EXPECT_TRUE(testing_seams::PumpUntil(5000, [this] {
    wxTheApp->ProcessIdle();
    // Waiting for the advanced page counts on it being the last one built; the loop below then
    // requires all three.
    return m_Dialog->m_AdvancedPanel != nullptr;
  }));
  for (const auto& [id, page] : pages())
  {
    ASSERT_NE(nullptr, page) << id;
    // Building a page on idle must not bring it to the front while the user is still on the
    // general page.
    EXPECT_FALSE(page->IsShown()) << id;
  }
  EXPECT_TRUE(m_Dialog->m_GeneralPanel->IsShown());
  Click(CDialogOptions::ID_PAGE_SKINS);
  EXPECT_TRUE(m_Dialog->m_SkinsPanel->IsShown());
  EXPECT_EQ(m_Dialog->m_GeneralPanel->GetRect(), m_Dialog->m_SkinsPanel->GetRect());
}

TEST_F(DialogOptionsTest, OkWritesTheGeneralPageAndAsksForTheRefresh)
{
  Open();
  Find<wxChoice>(1001)->SetSelection(1);
  Find<wxChoice>(1007)->SetSelection(1);
  Find<wxCheckBox>(1010)->SetValue(true);
  Find<wxCheckBox>(1009)->SetValue(false);
  Find<wxCheckBox>(1004)->SetValue(true);
  // Entry 3, the desktop level, is one that this desktop offers.
  Find<wxRadioBox>(1008)->SetSelection(3);
  Find<wxSlider>(1101)->SetValue(200);
  Find<wxSlider>(1103)->SetValue(0);
  // wxWidgets labels treat an ampersand as a mnemonic mark, so a category such as "R&D" shows
  // whether the list is kept as plain text all the way into the file.
  m_Dialog->GeneralPage().SetAddYearsCategories(L"Birthday;R&D");
  Click(wxID_OK);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(1, m_Host.refreshes);
  EXPECT_TRUE(PlaceStored());

  // Read back after a restart, so these values come from the file and not from the settings in
  // memory.
  CConfig& stored = Restart();
  EXPECT_EQ(1, stored.m_FirstWeekday.m_Value);
  EXPECT_EQ(wxLANGUAGE_ENGLISH, stored.GetLanguage());
  EXPECT_TRUE(stored.m_AddYears.m_Value);
  EXPECT_FALSE(stored.m_EventsInTray.m_Value);
  EXPECT_TRUE(stored.m_ClickThrough.m_Value);
  EXPECT_EQ(3, stored.m_WindowPosition.m_Value);
  EXPECT_EQ(200, stored.m_TransparencyNormal.m_Value);
  EXPECT_EQ(0, stored.m_TransparencyMouseOver.m_Value);
  EXPECT_EQ(L"Birthday;R&D", stored.m_AddYearsCategoryList.m_Value);
}

// Regression: OK closed the dialog and took the values although the settings
// file could not be written, and they were gone at the next start.
TEST_F(DialogOptionsTest, OkKeepsTheDialogOpenAndTakesNothingWhileTheSettingsFileCannotBeWritten)
{
  // Differs from the 1 chosen below, so it can be told whether the failed OK took anything.
  Config().m_FirstWeekday.m_Value = 3;
  Open();
  // A folder where the file belongs: nothing replaces it, not even as root.
  wxRemoveFile(m_File);
  ASSERT_TRUE(wxMkdir(m_File));
  Find<wxChoice>(1001)->SetSelection(1);
  // Prepared before OK, because the message about the failed save opens during the click and waits
  // for an answer.
  testing_seams::PrepareAnswer(wxID_OK);
  Click(wxID_OK);
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_EQ(L"Unable to save the settings!", testing_seams::ShownMessages()[0].headline);
  EXPECT_FALSE(Closed());
  EXPECT_TRUE(m_Dialog->IsShown());
  EXPECT_EQ(3, Config().m_FirstWeekday.m_Value) << "nothing taken";
  EXPECT_EQ(0, m_Host.refreshes);

  // Once it can be written, the same OK takes and keeps the values.
  ASSERT_TRUE(wxRmdir(m_File));
  // The choice is not set again: the dialog has to have kept the user's input through the failed
  // attempt.
  Click(wxID_OK);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(1, Config().m_FirstWeekday.m_Value);
  EXPECT_EQ(1, Restart().m_FirstWeekday.m_Value);
}

TEST_F(DialogOptionsTest, ControlsThisDesktopLacksKeepTheirStoredValues)
{
  // The page shows stand-ins (opaque, unchecked); OK storing them would
  // lose the values for a desktop with a compositor.
  struct Case
  {
    const char* name;
    int type;
    int flags;
  };
  // Two separate reasons lead to the same disabled controls: in the first case the desktop cannot
  // do it, in the second the stored transparency type rules it out on a desktop that could.
  const Case cases[] = {{"no compositor", 2, c_Plain}, {"transparency type not native", 0, c_Composited}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Config().m_TransparencyType.m_Value = c.type;
    Config().m_TransparencyNormal.m_Value = 100;
    Config().m_TransparencyMouseOver.m_Value = 50;
    Config().m_ClickThrough.m_Value = true;
    Open(c.flags);
    for (int id : {1004, 1101, 1102, 1103, 1104})
      EXPECT_FALSE(m_Dialog->FindWindow(id)->IsEnabled()) << id;
    EXPECT_FALSE(Find<wxCheckBox>(1004)->GetValue());
    // The control shows 255 while 100 is stored. OK must leave out disabled controls, or the
    // restart would read 255 instead of 100.
    EXPECT_EQ(255, Find<wxSlider>(1101)->GetValue());
    EXPECT_EQ(L"100%", Find<wxStaticText>(1104)->GetLabel());
    Click(wxID_OK);
    CConfig& stored = Restart();
    EXPECT_EQ(100, stored.m_TransparencyNormal.m_Value);
    EXPECT_EQ(50, stored.m_TransparencyMouseOver.m_Value);
    EXPECT_TRUE(stored.m_ClickThrough.m_Value);
    // Lets the closed dialog go before the next case opens its own; the pointer is set to null
    // afterwards so that TearDown does not touch it.
    testing_seams::PumpUntil(20, [] { return false; });
    m_Dialog = nullptr;
  }
}

TEST_F(DialogOptionsTest, CancelAndTheCloseBoxStoreOnlyThePosition)
{
  for (const bool closeBox : {false, true})
  {
    SCOPED_TRACE(closeBox ? "close box" : "Cancel");
    // Clears what the previous round stored, so each way of closing has to store the position
    // itself.
    Config().m_WindowPositionX.Clear(L"Dialog", L"Options");
    Config().m_FirstWeekday.m_Value = 0;
    Open();
    Find<wxChoice>(1001)->SetSelection(4);
    if (closeBox)
      m_Dialog->Close();
    else
      Click(wxID_CANCEL);
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(PlaceStored());
    // The choice was set to 4 and has to be dropped, in memory as well as in the file.
    EXPECT_EQ(0, Config().m_FirstWeekday.m_Value);
    EXPECT_EQ(0, m_Host.refreshes);
    testing_seams::PumpUntil(20, [] { return false; });
    m_Dialog = nullptr;
  }
}

TEST_F(DialogOptionsTest, HelpOpensThePageOfTheShownPage)
{
  Open();
  // General comes after other pages, so its address has to result from switching back and not from
  // the state on opening. For the hotkey button the plain page without an anchor is expected.
  const std::pair<int, const wchar_t*> cases[] = {{CDialogOptions::ID_PAGE_CALENDARS, L"user/options.html#calendars"},
                                                  {CDialogOptions::ID_PAGE_SKINS, L"user/options.html#skins"},
                                                  {CDialogOptions::ID_PAGE_ADVANCED, L"user/options.html#advanced"},
                                                  {CDialogOptions::ID_PAGE_GENERAL, L"user/options.html#general"},
                                                  {CDialogOptions::ID_PAGE_HOTKEYS, L"user/options.html"}};
  for (const auto& [page, help] : cases)
  {
    SCOPED_TRACE(help);
    Click(page);
    Click(CDialogOptions::ID_HELP);
    // Has to stop the test when nothing was recorded, because back() on an empty vector is
    // undefined.
    ASSERT_FALSE(m_Host.help.empty());
    EXPECT_EQ(help, m_Host.help.back());
    EXPECT_EQ(m_Dialog, m_Host.helpOver.back()) << "kept above the dialog that asked";
  }
  EXPECT_FALSE(Closed());
}

TEST_F(DialogOptionsTest, ResetAsksAndOnlyYesResets)
{
  Config().m_FirstWeekday.m_Value = 4;
  // Written to the file first, so that the restart at the end would bring the 4 back if the reset
  // had changed only the settings in memory.
  Config().Save(true);
  Open();
  testing_seams::PrepareAnswer(wxID_NO);
  Click(CDialogOptions::ID_RESET_SETTINGS);
  ASSERT_EQ(1u, testing_seams::ShownMessages().size());
  EXPECT_FALSE(testing_seams::ShownMessages()[0].text.Contains(L"calendar list")) << "no calendars, none named";
  EXPECT_FALSE(Closed());
  EXPECT_EQ(4, Config().m_FirstWeekday.m_Value);
  EXPECT_EQ(0, m_Host.refreshes);

  testing_seams::PrepareAnswer(wxID_YES);
  Click(CDialogOptions::ID_RESET_SETTINGS);
  EXPECT_TRUE(Closed());
  EXPECT_EQ(1, m_Host.refreshes);
  // Closing after a reset differs from the other ways: storing the position here would put a value
  // back into settings that have just been cleared.
  EXPECT_FALSE(PlaceStored());
  EXPECT_EQ(1, Restart().m_FirstWeekday.m_Value) << "the default after the reset";
}

TEST_F(DialogOptionsTest, ActivationTurnsTheMenuBarOffAndOn)
{
  Open();
  // Showing the dialog may already have activated it, so earlier calls are dropped before the two
  // events are sent.
  m_Host.menuBar.clear();
  for (const bool active : {true, false})
  {
    wxActivateEvent activate(wxEVT_ACTIVATE, active);
    m_Dialog->GetEventHandler()->ProcessEvent(activate);
  }
  // The reverse of the activation: an active dialog turns the menu bar off, and leaving it turns
  // it on again.
  EXPECT_EQ((std::vector<bool>{false, true}), m_Host.menuBar);
}

TEST_F(DialogOptionsTest, TheSearchNarrowsTheGridAndHiddenEditsAreSaved)
{
  Open();
  Click(CDialogOptions::ID_PAGE_ADVANCED);
  wxPropertyGrid* grid = m_Dialog->AdvancedPage().Grid();
  ASSERT_NE(nullptr, grid);
  // Finds the property that belongs to a setting. The pointer stays in use over the searches
  // below, which hide rows but do not rebuild them.
  wxPGProperty* fade = m_Dialog->AdvancedPage().Settings()->GetRow(Config().m_FadeDelay);
  ASSERT_NE(nullptr, fade);
  fade->SetValue(wxVariant(777L));
  EXPECT_FALSE(m_Dialog->AdvancedPage().ClearSearchButton()->IsShown());

  // Typed in capitals and compared in lower case further down, so the search has to ignore case.
  Type(L"PROXY");
  EXPECT_TRUE(m_Dialog->AdvancedPage().ClearSearchButton()->IsShown());
  EXPECT_TRUE(fade->HasFlag(wxPG_PROP_HIDDEN));
  int shown = 0;
  // A row may stay because of its label or because of its value, so either match is accepted for
  // each visible one.
  for (auto row = grid->GetIterator(wxPG_ITERATE_PROPERTIES); !row.AtEnd(); ++row)
    if (!(*row)->HasFlag(wxPG_PROP_HIDDEN))
    {
      ++shown;
      EXPECT_TRUE((*row)->GetLabel().Lower().Contains(L"proxy") ||
                  (*row)->GetValueAsString().Lower().Contains(L"proxy"))
          << (*row)->GetLabel();
    }
  // The loop would also pass with all rows hidden; this makes sure that the search found
  // something.
  EXPECT_GT(shown, 0);

  Click(CDialogOptions::ID_CLEAR_SEARCH);
  EXPECT_EQ(L"", m_Dialog->AdvancedPage().SearchText()->GetValue());
  EXPECT_FALSE(m_Dialog->AdvancedPage().ClearSearchButton()->IsShown());
  EXPECT_FALSE(fade->HasFlag(wxPG_PROP_HIDDEN));

  // Hides the changed row again before OK. The 777 then has to be saved from a property that is
  // not visible, so saving cannot go by the shown rows alone.
  Type(L"proxy");
  Click(wxID_OK);
  EXPECT_EQ(777, Restart().m_FadeDelay.m_Value);
}

TEST_F(DialogOptionsTest, HotkeyListOperationsWorkOnTheDialogsOwnList)
{
  // The names as the program knows them; the page shows them without the "Hotkey_" prefix and with
  // blanks, so "Hotkey_Show_Today" reads "Show Today".
  m_HotkeyFunctions.Add(L"Hotkey_Show_Today");
  m_HotkeyFunctions.Add(L"Hotkey_Zap");
  HotkeyDefinition stored;
  stored.m_KeyCode = 'T';
  stored.m_Function = L"Hotkey_Zap";
  Config().m_Hotkeys.push_back(stored);
  Open();
  // This page is created explicitly here before its list is used.
  ASSERT_NE(nullptr, m_Dialog->HotkeysPage().Create());
  wxListCtrl* list = m_Dialog->HotkeysPage().List();
  ASSERT_NE(nullptr, list);
  ASSERT_EQ(1, list->GetItemCount());
  // Column 1 holds the function, column 0 the key.
  EXPECT_EQ(L"Zap", list->GetItemText(0, 1));
  EXPECT_EQ(L"Show Today", Find<wxChoice>(1301)->GetString(0));
  // The capture field is a control class of its own, so the class is checked and not only the id.
  EXPECT_NE(nullptr, wxDynamicCast(m_Dialog->FindWindow(1302), CHotkeyControl));

  // Add takes an empty capture too.
  Click(1304);
  ASSERT_EQ(2, list->GetItemCount());
  EXPECT_EQ(L"", list->GetItemText(1, 0));
  EXPECT_EQ(L"Show Today", list->GetItemText(1, 1));
  ASSERT_EQ(2u, m_Dialog->HotkeysPage().Hotkeys().size());
  // List rows and hotkeys run parallel. The row shows the readable text, while the entry keeps the
  // full function name; the function came from the first entry of the choice.
  EXPECT_EQ(L"Hotkey_Show_Today", m_Dialog->HotkeysPage().Hotkeys()[1].m_Function);

  // Remove without a selection only clears the field.
  m_Dialog->HotkeysPage().Edit()->ChangeValue(L"typed");
  Click(1305);
  EXPECT_EQ(2, list->GetItemCount());
  EXPECT_EQ(L"", m_Dialog->HotkeysPage().Edit()->GetValue());

  // Set with an empty field removes the selected row.
  list->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  Click(1303);
  // The first row is gone and the added one has moved up to index 0, in the list and in the page's
  // hotkeys alike.
  ASSERT_EQ(1, list->GetItemCount());
  ASSERT_EQ(1u, m_Dialog->HotkeysPage().Hotkeys().size());
  EXPECT_EQ(L"Hotkey_Show_Today", m_Dialog->HotkeysPage().Hotkeys()[0].m_Function);
  // Two entries were in the page's list and one is left, but the settings still hold their single
  // original one, since OK was not pressed.
  EXPECT_EQ(1u, Config().m_Hotkeys.size()) << "the settings' list is not the page's";
}
