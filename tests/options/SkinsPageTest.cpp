// The options dialog's Skins page over descriptions the tests write
// themselves: the two trees, activation and its numbering, the views, the
// description pane and its links, the skin commands and what OK stores.
#include "common/TextHelpers.h"
#include "options/OptionsConfigFixture.h"

#include <fstream>
#include <map>
#include <memory>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/html/htmlwin.h>
#include <wx/treectrl.h>

#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "dialogs/HtmlWindow.h"
#include "manager/ResourceLoading.h"
#include "options/DialogOptions.h"
#include "options/DialogSkinSettings.h"
#include "options/OptionsSkinsPage.h"
#include "options/SkinPage.h"
#include "options/TreeData.h"
#include "windows/skinset/SkinManager.h"
#include "windows/CustomEvent.h"

namespace
{
using testing_text::Names;

// What a test skin declares: its windows, its defaults and its special
// windows (SkinInfo support bits).
struct Declared
{
  // Just the ordinary windows. Alarm and TrayIcon are not named here, since the page adds them
  // from the support bits.
  wxArrayString windows;
  // The windows that the "default windows" answer activates. A skin may declare none, as m_Plain
  // does.
  wxArrayString defaults;
  int support = 0;
};

class SkinsPageTest : public COptionsConfigFixture
{
 protected:
  // Loads the dialog resources once for the suite, before any test creates the dialog from them.
  static void SetUpTestSuite() { ASSERT_TRUE(LoadStagedResource(L"options.xrs")); }

  void TearDown() override
  {
    // A test may have destroyed the dialog already. It then waits in wxPendingDelete while
    // m_Dialog still points to it, and must not be destroyed a second time. Tests that are done
    // with the dialog set the pointer to null instead.
    if (m_Dialog && !wxPendingDelete.Member(m_Dialog))
      m_Dialog->Destroy();
    // The condition never holds, so this pumps events until the limit is reached. Destroyed
    // windows are freed by the event loop, and this gives them the chance while the settings are
    // still there.
    testing_seams::PumpUntil(50, [] { return false; });
    CConfigFixture::TearDown();
  }

  // The dialog over the stored active windows, with the descriptions of
  // `skins` in place of what the program's skin manager would describe
  // (null: none could be had).
  CDialogOptions& Open(bool advanced, const std::map<wxString, const Declared*>& skins)
  {
    // Has to be set before the dialog is created, as that is when the page takes its view from the
    // settings.
    Config().m_AdvancedSkin.m_Value = advanced;
    // A wx window is freed through Destroy and not by a smart pointer, hence the plain member.
    m_Dialog = new CDialogOptions(testing_seams::OptionsOf(m_Program));
    // Page() and the trees are used right below, so the pages must exist by now.
    m_Dialog->EnsureAllPages();
    for (const auto& [name, declared] : skins)
    {
      // Stays null for a skin declared as null. The entry is still put into the map, which is how
      // a skin without a description is told to the page.
      std::unique_ptr<SkinInfo> info;
      if (declared)
      {
        info = std::make_unique<SkinInfo>();
        info->windows = declared->windows;
        info->defaultWindows = declared->defaults;
        info->support = declared->support;
        info->version = L"1.0";
        // The angle brackets are there for the description pane, which must show them as text.
        info->author = L"Ann <ann>";
        info->trayIconElements = Names({L"tray.small"});
      }
      Page().SkinInfos()[name] = std::move(info);
    }
    // Twice round the view switch: the available tree for these skins.
    Switch();
    // The trees were built before the descriptions were put in, and a switch rebuilds the
    // available one. It takes two to end in the view that `advanced` asked for. Item ids taken
    // before a switch are stale afterwards.
    Switch();
    m_Dialog->Show();
    return *m_Dialog;
  }

  // Sets the list in memory, in the given order. Call it before Open, because the dialog fills its
  // active tree from this list when it is created.
  void Stored(std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> windows)
  {
    Config().m_ActiveSkins.clear();
    for (const auto& [skin, window] : windows) Config().m_ActiveSkins.push_back({skin, window});
  }

  void Switch()
  {
    // 1405 is the id of the button that switches the view.
    wxCommandEvent click(wxEVT_BUTTON, 1405);
    Page().OnSkinsAdvanced(click);
  }
  // Runs the handler directly, so the trees and the recorded messages already show its result on
  // return. A handler that asks something needs its answer prepared before this call.
  void Call(void (COptionsSkinsPage::*handler)(wxCommandEvent&))
  {
    wxCommandEvent event(wxEVT_BUTTON);
    (Page().*handler)(event);
  }

  // Usable only between Open and the end of the dialog: it follows m_Dialog without a check, as do
  // the two trees below.
  COptionsSkinsPage& Page() { return m_Dialog->SkinsPage(); }
  wxTreeCtrl& Available() { return *Page().AvailableTree(); }
  wxTreeCtrl& Active() { return *Page().ActiveTree(); }

  static std::vector<wxTreeItemId> Children(wxTreeCtrl& tree, const wxTreeItemId& parent)
  {
    // Collected before they are returned, so a caller may select or remove items without
    // disturbing the walk. Only direct children are listed, in display order.
    std::vector<wxTreeItemId> children;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId child = tree.GetFirstChild(parent, cookie); child.IsOk();
         child = tree.GetNextChild(parent, cookie))
      children.push_back(child);
    return children;
  }
  static wxString Texts(wxTreeCtrl& tree, const wxTreeItemId& parent)
  {
    wxString texts;
    // Each text ends in a bar, so an empty string means no children and the last entry looks like
    // the others.
    for (const wxTreeItemId& child : Children(tree, parent)) texts += tree.GetItemText(child) + L"|";
    return texts;
  }
  // Group texts of the active tree: "Alarm:...|Today:...|...".
  wxString ActiveTexts()
  {
    wxString texts;
    for (int group = 0; group < skin_page::GROUP_COUNT; ++group)
      texts += Active().GetItemText(Group(group)) + L":" + Texts(Active(), Group(group)) + L" ";
    // An empty group still shows its name and colon, as in "Alarm: Today:". The trim takes off the
    // blank after the last group.
    return texts.Trim();
  }
  // Null for an item that carries no window record. The tree owns the record, so the pointer is
  // good only while the item exists.
  CTreeData* Record(const wxTreeItemId& item) { return dynamic_cast<CTreeData*>(Active().GetItemData(item)); }

  wxTreeItemId SkinItem(const wxString& skin)
  {
    // Found by text on each call, since the ids change whenever the tree is rebuilt. A missing
    // skin fails the test and gives back an invalid id.
    for (const wxTreeItemId& item : Children(Available(), Available().GetRootItem()))
      if (Available().GetItemText(item) == skin)
        return item;
    ADD_FAILURE() << "no skin " << skin;
    return wxTreeItemId();
  }
  wxTreeItemId WindowItem(const wxString& skin, const wxString& window)
  {
    // Skins have window items in the advanced view only, so this fails in the simple one.
    const wxTreeItemId parent = SkinItem(skin);
    for (const wxTreeItemId& item : Children(Available(), parent))
      if (Available().GetItemText(item) == window)
        return item;
    ADD_FAILURE() << "no window " << window;
    return wxTreeItemId();
  }
  void Activate(const wxTreeItemId& item)
  {
    // The command works on the selection of the available tree: a window item activates that
    // window, a skin item leads to the question about default or all windows.
    Available().SelectItem(item);
    Call(&COptionsSkinsPage::OnSkinsRight);
  }
  // Selects exactly these items of the active tree.
  void SelectActive(std::initializer_list<wxTreeItemId> items)
  {
    Active().UnselectAll();
    for (const wxTreeItemId& item : items) Active().SelectItem(item, true);
    // The handler is called by hand with the first item. An empty list has no first element to
    // read, so it passes an invalid id instead.
    wxTreeEvent changed(wxEVT_TREE_SEL_CHANGED, &Active(), items.size() ? *items.begin() : wxTreeItemId());
    Page().OnSkinsSelectionChanged(changed);
  }
  // Groups are numbered in display order: Alarm 0, Today 1, Tooltip 2, TrayIcon 3 and Windows 4.
  wxTreeItemId Group(int group) { return Page().Group(group); }

  // Declared out of alphabetical order, so that a sorted tree can be told from one that keeps the
  // declaration. It supports two special windows and has one default.
  Declared m_Clocks{Names({L"Week", L"Clock", L"Month"}), Names({L"Clock"}),
                    SkinInfo::SUPPORT_ALARM | SkinInfo::SUPPORT_TRAY_ICON};
  // Has no default windows and supports only the alarm, so it can compete with m_Clocks for the
  // Alarm group but not for the tray icon.
  Declared m_Plain{Names({L"Day", L"Agenda"}), wxArrayString(), SkinInfo::SUPPORT_ALARM};
  CDialogOptions* m_Dialog = nullptr;
};
}  // namespace

TEST_F(SkinsPageTest, TheActiveTreeSortsTheStoredWindowsIntoTheirGroups)
{
  // Only the exact name "Alarm" goes into the Alarm group. "alarm" differs in case and "Alarm.1"
  // has an instance number, so both count as ordinary windows and keep their stored order there.
  Stored({{L"N", L"Clock"}, {L"Ghost", L"Alarm"}, {L"N", L"alarm"}, {L"N", L"Alarm.1"}, {L"N", L"Clock.2"},
          {L"N", L"TrayIcon"}});
  Open(true, {{L"N", &m_Clocks}, {L"Ghost", nullptr}});
  EXPECT_EQ(L"Alarm:Ghost - Alarm| Today: Tooltip: TrayIcon:N - TrayIcon| "
            L"Windows:N - Clock|N - alarm|N - Alarm.1|N - Clock.2|",
            ActiveTexts());
  const std::vector<wxTreeItemId> windows = Children(Active(), Group(4));
  ASSERT_EQ(4u, windows.size());
  // The item shows the full id, "Clock.2", while the record holds it split into name and index.
  EXPECT_EQ(L"Clock", Record(windows[3])->m_WindowName);
  EXPECT_EQ(2, Record(windows[3])->m_WindowIndex);
  // A skin without a description keeps its windows, without tray elements.
  EXPECT_TRUE(Record(Children(Active(), Group(0))[0])->m_TrayElements.empty());
}

TEST_F(SkinsPageTest, TheAvailableTreeSortsWithCaseAndLeavesOutUndescribedSkins)
{
  // Names a skin that does not sort first, so the selection checked at the end cannot come from
  // the top of the list.
  Stored({{L"alpha", L"Day"}});
  Open(true, {{L"Zeta", &m_Plain}, {L"alpha", &m_Plain}, {L"Beta", &m_Clocks}, {L"Null", nullptr}});
  // Capitals sort before small letters, which puts "alpha" behind "Zeta". "Null" has no
  // description and is left out.
  EXPECT_EQ(L"Beta|Zeta|alpha|", Texts(Available(), Available().GetRootItem()));
  // The special windows that the skin supports come first, then its own windows in sorted order.
  EXPECT_EQ(L"Alarm|TrayIcon|Clock|Month|Week|", Texts(Available(), SkinItem(L"Beta")));
  EXPECT_EQ(L"alpha", Available().GetItemText(Available().GetSelection())) << "the first active window's skin";
}

TEST_F(SkinsPageTest, TheViewSwitchRebuildsTheListAndHidesTheAdvancedControls)
{
  Stored({{L"N", L"Clock"}});
  Open(false, {{L"N", &m_Clocks}});
  auto* view = wxDynamicCast(m_Dialog->FindWindow(1405), wxButton);
  ASSERT_NE(nullptr, view);
  const struct
  {
    bool advanced;
    const wchar_t* label;
    // The texts below the skin item: none in the simple view, which lists skins alone.
    const wchar_t* windows;
  } steps[] = {{false, L"Advanced >>>", L""}, {true, L"<<< Simple", L"Alarm|TrayIcon|Clock|Month|Week|"},
               {false, L"Advanced >>>", L""}};
  for (const auto& step : steps)
  {
    SCOPED_TRACE(step.label);
    EXPECT_EQ(step.advanced, Page().IsAdvancedView());
    EXPECT_EQ(step.label, view->GetLabel());
    // The skin item is looked up again in each step, because the switch before it rebuilt the
    // tree.
    EXPECT_EQ(step.windows, Texts(Available(), SkinItem(L"N")));
    // The cast gives the list one element type, as a tree pointer and window pointers would not
    // agree on one.
    for (wxWindow* advancedOnly : {static_cast<wxWindow*>(&Active()), m_Dialog->FindWindow(1401),
                                   m_Dialog->FindWindow(1402), m_Dialog->FindWindow(1407)})
      EXPECT_EQ(step.advanced, advancedOnly->IsShown()) << advancedOnly->GetId();
    EXPECT_EQ(L"Alarm: Today: Tooltip: TrayIcon: Windows:N - Clock|", ActiveTexts()) << "kept while hidden";
    // Switched at the end of a step, so the first step checks the dialog just as it was opened.
    Switch();
  }
}

TEST_F(SkinsPageTest, RepeatedActivationNumbersTheWindowAndSpecialWindowsReplaceEachOther)
{
  Open(true, {{L"A", &m_Clocks}, {L"B", &m_Plain}});
  // Once a window is active more than once, all its instances are numbered from 1. The first one
  // becomes Clock.1 instead of staying a bare Clock.
  for (int i = 0; i < 3; ++i) Activate(WindowItem(L"A", L"Clock"));
  Activate(WindowItem(L"A", L"Alarm"));
  // The Alarm group holds one window, so that of B takes the place of A's instead of being
  // numbered.
  Activate(WindowItem(L"B", L"Alarm"));
  EXPECT_EQ(L"Alarm:B - Alarm| Today: Tooltip: TrayIcon: Windows:A - Clock.1|A - Clock.2|A - Clock.3|",
            ActiveTexts());
  int index = 0;
  for (const wxTreeItemId& item : Children(Active(), Group(4)))
  {
    const CTreeData* record = Record(item);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(++index, record->m_WindowIndex);
    EXPECT_EQ(L"A", record->m_SkinName);
    EXPECT_EQ(L"Clock", record->m_WindowName);
    EXPECT_TRUE(record->m_Values.m_Visible);
    // The tray elements come from the skin's description and are the same in the records of all
    // its windows.
    EXPECT_EQ(Names({L"tray.small"}), record->m_TrayElements);
  }
}

TEST_F(SkinsPageTest, ActivatingASkinAsksForDefaultOrAllAndReplacesEveryWindow)
{
  const struct
  {
    const char* name;
    // The button id that the question is answered with: 5103 takes the default windows, 5113 all
    // of them, and 5101 cancels.
    int answer;
    // The special windows come along with either answer. Cancelling leaves the windows of B as
    // they were.
    const wchar_t* active;
  } cases[] = {
      {"default windows", 5103, L"Alarm:A - Alarm| Today: Tooltip: TrayIcon:A - TrayIcon| Windows:A - Clock|"},
      {"all windows", 5113,
       L"Alarm:A - Alarm| Today: Tooltip: TrayIcon:A - TrayIcon| Windows:A - Clock|A - Month|A - Week|"},
      {"cancelled", 5101, L"Alarm:B - Alarm| Today: Tooltip: TrayIcon: Windows:B - Day|"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Stored({{L"B", L"Alarm"}, {L"B", L"Day"}});
    Open(true, {{L"A", &m_Clocks}, {L"B", &m_Plain}});
    // Prepared before the activation, because the question is put and answered inside that call.
    testing_seams::PrepareAnswer(c.answer);
    Activate(SkinItem(L"A"));
    EXPECT_EQ(c.active, ActiveTexts());
    const PresentedMessage& asked = testing_seams::ShownMessages().back();
    EXPECT_EQ(L"Activate only default windows?", asked.headline);
    ASSERT_EQ(3u, asked.buttons.size());
    EXPECT_EQ(5113, asked.buttons[1].first);
    m_Dialog->Destroy();
    // The next round opens a new dialog. After the last round the null tells TearDown that nothing
    // is left to destroy.
    m_Dialog = nullptr;
  }
}

TEST_F(SkinsPageTest, DeactivatingEmptiesSelectedGroupsAndRemovesSelectedWindows)
{
  Stored({{L"A", L"Alarm"}, {L"A", L"TrayIcon"}, {L"A", L"Clock.1"}, {L"A", L"Clock.2"}, {L"A", L"Month"}});
  Open(true, {{L"A", &m_Clocks}});
  // In stored order: Clock.1, Clock.2, Month. The selection below covers the Alarm group itself,
  // the tray icon's window and the first two of these, so Month alone remains.
  const std::vector<wxTreeItemId> windows = Children(Active(), Group(4));
  // A window of a selected group goes with the group.
  SelectActive({Group(0), windows[0], Children(Active(), Group(3))[0], windows[1]});
  Call(&COptionsSkinsPage::OnSkinsLeft);
  EXPECT_EQ(L"Alarm: Today: Tooltip: TrayIcon: Windows:A - Month|", ActiveTexts());

  // The numbered instances left keep their numbers.
  Stored({{L"A", L"Clock.1"}, {L"A", L"Clock.2"}});
  // m_Dialog is not cleared here, as Open gives it the new dialog straight away.
  m_Dialog->Destroy();
  Open(true, {{L"A", &m_Clocks}});
  SelectActive({Children(Active(), Group(4))[0]});
  Call(&COptionsSkinsPage::OnSkinsLeft);
  // One instance is left, yet it stays Clock.2 and does not go back to a bare Clock, so it keeps
  // the settings stored under that id.
  EXPECT_EQ(L"Alarm: Today: Tooltip: TrayIcon: Windows:A - Clock.2|", ActiveTexts());
}

TEST_F(SkinsPageTest, TheButtonsFollowTheSelections)
{
  Stored({{L"A", L"Clock"}, {L"A", L"Month"}});
  Open(true, {{L"A", &m_Clocks}});
  const std::vector<wxTreeItemId> windows = Children(Active(), Group(4));
  const struct
  {
    const char* name;
    std::vector<wxTreeItemId> selected;
    // `left` needs some selection, be it a window or a group. `settings` needs exactly one window.
    bool left, settings;
  } cases[] = {{"one window", {windows[0]}, true, true},
               {"two windows", {windows[0], windows[1]}, true, false},
               {"a group", {Group(4)}, true, false},
               {"nothing", {}, false, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Active().UnselectAll();
    for (const wxTreeItemId& item : c.selected) Active().SelectItem(item, true);
    // The event names no item, so the button states can come only from what is selected in the
    // tree.
    wxTreeEvent changed(wxEVT_TREE_SEL_CHANGED, &Active(), wxTreeItemId());
    Page().OnSkinsSelectionChanged(changed);
    EXPECT_EQ(c.left, m_Dialog->FindWindow(1402)->IsEnabled());
    EXPECT_EQ(c.settings, m_Dialog->FindWindow(1407)->IsEnabled());
    // The activate button follows the available tree, so it stays enabled even when nothing is
    // selected in the active one.
    EXPECT_TRUE(m_Dialog->FindWindow(1401)->IsEnabled()) << "a skin is selected";
  }
}

TEST_F(SkinsPageTest, OkInTheAdvancedViewStoresTheActiveTreeInItsOrder)
{
  Stored({{L"A", L"Month"}});
  Open(true, {{L"A", &m_Clocks}, {L"B", &m_Plain}});
  Activate(WindowItem(L"A", L"Clock"));
  Activate(WindowItem(L"A", L"Clock"));
  Activate(WindowItem(L"B", L"Alarm"));
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  // Sent through the dialog's event handler, so OK takes the same way as a real click.
  m_Dialog->GetEventHandler()->ProcessEvent(ok);
  // Read back after a restart, which shows that OK saved the windows and did not merely change
  // them in memory.
  CConfig& stored = Restart();
  EXPECT_TRUE(stored.m_AdvancedSkin.m_Value);
  wxString ids;
  for (const SkinConfig& window : stored.m_ActiveSkins) ids += window.m_Skin + L"/" + window.m_Window + L" ";
  // The order is that of the tree, not of activation: B's alarm was activated last but stands in
  // the first group. Month was stored before, and the two Clocks follow it with their numbers.
  EXPECT_EQ(L"B/Alarm A/Month A/Clock.1 A/Clock.2 ", ids);
}

TEST_F(SkinsPageTest, OkInTheSimpleViewStoresTheSelectedSkinOrKeepsTheStoredWindows)
{
  const struct
  {
    const char* name;
    const wchar_t* select;  // null: nothing selected
    // B has no default windows, so all of them are stored: the alarm first, then Day and Agenda as
    // declared, not sorted. In the other two cases there is no description to take windows from,
    // and A/Month stays.
    const wchar_t* stored;
  } cases[] = {{"a skin", L"B", L"B/Alarm B/Day B/Agenda "},
               {"nothing selected", nullptr, L"A/Month "},
               {"a skin without a description", L"Null", L"A/Month "}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    CSkinConfigArray before = {{L"A", L"Month"}};
    // Put back in each round, since the first one leaves B's windows in the settings.
    Config().SaveActiveSkins(before);
    Open(false, {{L"A", &m_Clocks}, {L"B", &m_Plain}});
    // Opening selects the skin of the first active window, here A, so the selection has to be
    // cleared before each case makes its own.
    Available().Unselect();
    if (c.select && wxString(c.select) != L"Null")
      Available().SelectItem(SkinItem(c.select));
    if (c.select && wxString(c.select) == L"Null")
    {
      // Listed by an earlier view of the map, now without a description.
      Page().SkinInfos()[L"Null"] = nullptr;
      // The tree leaves out skins without a description, so the item is added by hand and
      // selected.
      Available().SelectItem(Available().AppendItem(Available().GetRootItem(), L"Null"));
    }
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    m_Dialog->GetEventHandler()->ProcessEvent(ok);
    m_Dialog = nullptr;
    CConfig& stored = Restart();
    // OK stores the view as well, along with the windows.
    EXPECT_FALSE(stored.m_AdvancedSkin.m_Value);
    wxString ids;
    for (const SkinConfig& window : stored.m_ActiveSkins) ids += window.m_Skin + L"/" + window.m_Window + L" ";
    EXPECT_EQ(c.stored, ids);
  }
}

TEST_F(SkinsPageTest, TheDescriptionFollowsTheSkinAndItsLinksOpenOnlyForWebAndMail)
{
  Open(true, {{L"A", &m_Clocks}, {L"B", &m_Plain}});
  // A window is selected, not the skin itself; the pane still shows the description of the skin it
  // belongs to.
  Available().SelectItem(WindowItem(L"B", L"Day"));
  // ToText gives the text as rendered. Unescaped, "<ann>" would be parsed as a tag and be gone
  // from it.
  EXPECT_NE(wxNOT_FOUND, Page().Details()->ToText().Find(L"Ann <ann>")) << "shown as text, not markup";

  for (const wchar_t* address :
       {L"https://skins.test/", L"MAILTO:ann@skins.test", L"file:///etc/passwd", L"javascript:alert(1)", L"#top"})
  {
    // The handler is called directly for each address, so whatever it lets through shows up in the
    // recorded launches.
    wxHtmlLinkEvent click(1404, wxHtmlLinkInfo(address));
    Page().OnSkinLinkClicked(click);
  }
  const auto& launches = testing_seams::Launches();
  // Web and mail are let through whatever the case of the scheme. The file, script and in-page
  // addresses start nothing.
  ASSERT_EQ(2u, launches.size());
  EXPECT_EQ(Names({L"https://skins.test/"}), launches[0].arguments);
  // The address is handed on as it was written, capitals included.
  EXPECT_EQ(Names({L"MAILTO:ann@skins.test"}), launches[1].arguments);
}

TEST_F(SkinsPageTest, DeletingASkinAsksAndTakesOnlyItsFile)
{
  // The blank in the folder name is what makes the check for a single argument further down worth
  // something.
  const wxString folder = m_Folder + L"/My Skins/";
  ASSERT_TRUE(wxFileName::Mkdir(folder + L"Gone", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the scan looks for it.
  std::ofstream((folder + L"Gone/skin.xml").utf8_string()) << "<skin/>";
  // The skin manager has to know the skin by this folder; otherwise the deletion fails, as in the
  // next test.
  ASSERT_TRUE(m_Program.Context().skins.RescanSkins(folder));
  Stored({{L"Gone", L"Clock"}});
  Open(false, {{L"Gone", &m_Clocks}});

  // No menu for the windows of a skin.
  Switch();
  // Window items exist only in the advanced view, hence the switches before and after.
  wxTreeEvent onWindow(wxEVT_TREE_ITEM_MENU, &Available(), WindowItem(L"Gone", L"Clock"));
  Page().OnSkinsAvailableContextMenu(onWindow);
  EXPECT_FALSE(Page().MenuSkinItem().IsOk());
  Switch();

  // Set after the switch back, because the rebuilt tree has new item ids.
  Page().SetMenuSkinItem(SkinItem(L"Gone"));
  Call(&COptionsSkinsPage::OnOpenContainingFolder);
  ASSERT_EQ(1u, testing_seams::Launches().size());
  EXPECT_EQ(CLauncher::LAUNCH_FILE, testing_seams::Launches()[0].kind);
  EXPECT_EQ(Names({folder + L"Gone"}), testing_seams::Launches()[0].arguments) << "the folder as one argument";

  // Refused first: the file and the tree entry must both survive, and the same menu item then
  // serves for the second try.
  testing_seams::PrepareAnswer(wxID_NO);
  Call(&COptionsSkinsPage::OnDeleteSkin);
  EXPECT_TRUE(wxFileExists(folder + L"Gone/skin.xml"));
  EXPECT_EQ(L"Gone|", Texts(Available(), Available().GetRootItem()));
  EXPECT_NE(wxNOT_FOUND, testing_seams::ShownMessages().back().text.Find(L"\"Gone\"\nwill be permanently"));

  testing_seams::PrepareAnswer(wxID_YES);
  Call(&COptionsSkinsPage::OnDeleteSkin);
  EXPECT_FALSE(wxFileExists(folder + L"Gone/skin.xml"));
  // Only the skin's file is taken. The folder may hold other things and stays.
  EXPECT_TRUE(wxDirExists(folder + L"Gone"));
  EXPECT_EQ(L"", Texts(Available(), Available().GetRootItem()));
  EXPECT_EQ(L"Alarm: Today: Tooltip: TrayIcon: Windows:Gone - Clock|", ActiveTexts()) << "its windows stay";
  Call(&COptionsSkinsPage::OnDeleteSkin);  // the item went with the skin: nothing to ask about
  // Two questions in all, from the refused and the accepted deletion. The third call returned
  // before asking, so it needed no prepared answer.
  EXPECT_EQ(2u, testing_seams::ShownMessages().size());
}

TEST_F(SkinsPageTest, AFailedDeletionSaysSoAndKeepsTheSkin)
{
  // The description in the page's map is enough to list the skin, but deleting it goes through the
  // skin manager.
  Open(false, {{L"A", &m_Clocks}});  // the program's skin manager knows none
  Page().SetMenuSkinItem(SkinItem(L"A"));
  testing_seams::PrepareAnswer(wxID_YES);
  // Answers are used up in the order they were prepared: the first for the question, this one for
  // the message about the failure.
  testing_seams::PrepareAnswer(wxID_OK);
  Call(&COptionsSkinsPage::OnDeleteSkin);
  EXPECT_EQ(L"Delete failed!", testing_seams::ShownMessages().back().headline);
  EXPECT_EQ(L"A|", Texts(Available(), Available().GetRootItem()));
}

TEST_F(SkinsPageTest, ASettingsResultReachesTheWindowOfItsIdAndGlobalsAreWritten)
{
  // Stored with the bare Clock last, so places in the Windows group are 0 for Clock.1, 1 for
  // Clock.2 and 2 for Clock. A match by name alone would hit the wrong one.
  Stored({{L"A", L"Clock.1"}, {L"A", L"Clock.2"}, {L"A", L"Clock"}});
  Open(true, {{L"A", &m_Clocks}});
  // Belongs to the skin as a whole, as its window id is empty. Of its two values, the second is
  // the one that must reach the settings.
  Variable global{false, L"A", L"", L"accent", L"1,2,3", L"4,5,6", L"", L"", L""};
  const struct
  {
    const char* name;
    const wchar_t* windowId;
    int changed;  // place in the Windows group, -1: none
  } cases[] = {{"a numbered instance", L"Clock.2", 1}, {"index 0 by the bare name", L"Clock", 2},
               {"a window no longer active", L"Clock.7", -1}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Reset in each round, as the round before may have left 150 in one of the records.
    for (const wxTreeItemId& item : Children(Active(), Group(4))) Record(item)->m_Values.m_Scale = 100;
    auto* dialog = new CDialogSkinSettings(m_Dialog, L"SkinSettings", testing_seams::OptionsOf(m_Program));
    dialog->m_SkinName = L"A";
    dialog->m_WindowId = c.windowId;
    dialog->m_Values.m_Scale = 150;
    dialog->m_IncludedCalendars = Names({L"Work"});
    dialog->m_GlobalVariables.Add(&global);
    wxCommandEvent confirmed(wxEVT_CUSTOM_EVENT, CUSTOM_EVENT_SKIN_SETTINGS_CHANGED);
    // The handler takes the settings from the dialog that the event names as its source, so this
    // must be set before the call.
    confirmed.SetEventObject(dialog);
    Page().OnUpdateSkinSettings(confirmed);
    const std::vector<wxTreeItemId> windows = Children(Active(), Group(4));
    for (size_t i = 0; i < windows.size(); ++i)
      EXPECT_EQ(int(i) == c.changed ? 150 : 100, Record(windows[i])->m_Values.m_Scale) << i;
    // A result that finds no window is logged and changes no record.
    EXPECT_EQ(c.changed < 0, testing_seams::LogContains(L"Unable to set the skin window data"));
    // Global variables go straight into the settings, without waiting for OK in the options
    // dialog, because no window record could carry them.
    EXPECT_EQ(L"4,5,6", Config().ReadVariable(L"A", L"", L"accent"));
    // `global` lives on the stack and is shared by all cases, so its pointer is taken out before
    // the dialog goes.
    dialog->m_GlobalVariables.Clear();
    delete dialog;
  }
}

TEST_F(SkinsPageTest, TheCategoryDialogOpensForThePagesSkinOrSaysItIsNotSupported)
{
  // B comes first among the active windows while A gets selected below, so the two views give
  // different names.
  Stored({{L"B", L"Day"}, {L"A", L"Clock"}});
  Open(false, {{L"A", &m_Clocks}, {L"B", &m_Plain}});
  // In the simple view the selection names the skin, although B is the first active one.
  Available().SelectItem(SkinItem(L"A"));
  EXPECT_EQ(L"A", Page().GetSelectedSkinName()) << "the simple view's selection";
  testing_seams::PrepareAnswer(wxID_OK);
  Call(&COptionsSkinsPage::OnSkinsCategories);
  const PresentedMessage& told = testing_seams::ShownMessages().back();
  EXPECT_EQ(L"Custom categories are not supported.", told.headline);
  EXPECT_NE(wxNOT_FOUND, told.text.Find(L"The skin \"A\" doesn't support"));
  Available().Unselect();
  EXPECT_EQ(L"", Page().GetSelectedSkinName());
  // In the advanced view the name comes from the active tree, so the cleared selection no longer
  // matters.
  Switch();
  EXPECT_EQ(L"B", Page().GetSelectedSkinName()) << "the first active window's skin";
  // In the order of the active windows, not sorted.
  EXPECT_EQ(Names({L"B", L"A"}), Page().GetActiveSkinNames());
}

TEST_F(SkinsPageTest, TheDialogClosesItsSkinDialogsBeforeFreeingWhatTheyHold)
{
  Open(true, {{L"A", &m_Clocks}});
  auto* settings = new wxDialog(m_Dialog, wxID_ANY, L"Settings", wxDefaultPosition, wxDefaultSize,
                                wxDEFAULT_DIALOG_STYLE, L"SkinSettings");
  settings->Show();
  // From here on the page knows the dialog and closes it together with the options dialog.
  Page().KeepDialog(settings);
  m_Dialog->Destroy();
  EXPECT_TRUE(wxPendingDelete.Member(settings));
  // wx frees the pending windows from the front of this list, so a lower index means freed
  // earlier. In the other order, the skin dialog would outlive the data it still points to.
  EXPECT_LT(wxPendingDelete.IndexOf(settings), wxPendingDelete.IndexOf(m_Dialog)) << "the dialogs go first";
  // Both dialogs are left to the pending list, and TearDown has nothing more to destroy.
  m_Dialog = nullptr;
}
