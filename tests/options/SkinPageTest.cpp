// The Skins page's window-free rules: the groups of window names, the
// numbering of repeated windows, the windows a skin lists, what OK stores in
// the simple view, the settings dialog's sections and the description page.
#include <vector>

#include <gtest/gtest.h>

#include "common/TextHelpers.h"
#include "options/DialogSkinSettings.h"
#include "options/SkinPage.h"
#include "skin/SkinInfo.h"

using namespace skin_page;

namespace
{
using testing_text::Names;

// Writes the list as skin/window pairs parted by blanks and trims the last blank, so one
// comparison covers both content and order, as in "N/Clock N/Week".
wxString Ids(const CSkinConfigArray& windows)
{
  wxString text;
  for (const SkinConfig& window : windows) text += window.m_Skin + L"/" + window.m_Window + L" ";
  return text.Trim();
}
}  // namespace

TEST(SkinPageGroups, OnlyTheExactSpecialNamesHaveGroupsOfTheirOwn)
{
  // A numbered name such as "Alarm.1" and a differently cased one such as "alarm" both count as
  // ordinary windows, and so does the empty name.
  const struct
  {
    const wchar_t* window;
    eGroup group;
  } cases[] = {{L"Alarm", GROUP_ALARM},     {L"Today", GROUP_TODAY},       {L"Tooltip", GROUP_TOOLTIP},
               {L"TrayIcon", GROUP_TRAY_ICON}, {L"Alarm.1", GROUP_WINDOWS}, {L"alarm", GROUP_WINDOWS},
               {L"Clock", GROUP_WINDOWS},   {L"", GROUP_WINDOWS}};
  for (const auto& c : cases)
    EXPECT_EQ(c.group, GroupOf(c.window)) << c.window;
  // Ordinary windows have no support bit, hence 0; a skin lists them by name in SkinInfo::windows.
  EXPECT_EQ(SkinInfo::SUPPORT_TRAY_ICON, SupportBitOf(GROUP_TRAY_ICON));
  EXPECT_EQ(0, SupportBitOf(GROUP_WINDOWS));
  EXPECT_EQ(L"application.png", wxString(c_IconFiles[IconOf(GROUP_WINDOWS)]));
  EXPECT_EQ(L"clock.png", wxString(c_IconFiles[IconOf(GROUP_ALARM)]));
}

TEST(SkinPageNumbering, RepeatedWindowsAreNumberedInTheirOrder)
{
  std::vector<Instance> group;
  // Activates a window in the order the numbering needs: NumberInstances first, as it may rename
  // entries already in the group, then the new entry under the index it returned.
  auto activate = [&group](const wxString& text) {
    const int index = NumberInstances(group, text);
    group.push_back({WindowId(text, index), index});
    return index;
  };
  // The first Clock stays plain with index 0. The second gets 2 and turns the first into "S -
  // Clock.1" with index 1; the third gets 3. Week stands alone and keeps its plain text.
  EXPECT_EQ(0, activate(L"S - Clock"));
  EXPECT_EQ(0, activate(L"S - Week"));
  EXPECT_EQ(2, activate(L"S - Clock"));
  EXPECT_EQ(3, activate(L"S - Clock"));
  const std::vector<wxString> texts = {L"S - Clock.1", L"S - Week", L"S - Clock.2", L"S - Clock.3"};
  ASSERT_EQ(texts.size(), group.size());
  for (size_t i = 0; i < texts.size(); ++i)
    EXPECT_EQ(texts[i], group[i].text) << i;
  EXPECT_EQ(1, group[0].index);
  EXPECT_EQ(0, group[1].index);

  // What is left after a deactivation keeps its numbers until the next
  // activation of that window, which numbers them afresh.
  group.erase(group.begin());
  // The group now holds Week, Clock.2 and Clock.3. The next activation matches without regard to
  // case, renumbers the two clocks left to 1 and 2, and returns 3 for the new one.
  EXPECT_EQ(L"S - Clock.2", group[1].text);
  EXPECT_EQ(3, activate(L"s - clock"));
  EXPECT_EQ(L"s - clock.1", group[1].text) << "the new text names them all";
  EXPECT_EQ(L"s - clock.2", group[2].text);
  EXPECT_EQ(2, group[2].index);
}

TEST(SkinPageNumbering, ActiveTextsAndWindowIds)
{
  // Index 0 stands for a window without a number, so neither helper adds a suffix for it.
  EXPECT_EQ(L"Nivelle4 - Clock", ActiveText(L"Nivelle4", L"Clock", 0));
  EXPECT_EQ(L"Nivelle4 - Clock.2", ActiveText(L"Nivelle4", L"Clock", 2));
  EXPECT_EQ(L"Clock", WindowId(L"Clock", 0));
  EXPECT_EQ(L"Clock.12", WindowId(L"Clock", 12));
}

TEST(SkinPageAvailable, SpecialWindowsComeFirstThenTheOthersSortedWithCase)
{
  SkinInfo info;
  info.support = SkinInfo::SUPPORT_TRAY_ICON | SkinInfo::SUPPORT_ALARM | SkinInfo::SUPPORT_TODAY;
  info.windows = Names({L"alpha", L"Zeta", L"Clock", L"Beta"});
  // The special windows follow a fixed order and appear if their support bit is set, so Tooltip is
  // missing here. The others are sorted by character code, which puts "alpha" after "Zeta".
  EXPECT_EQ(Names({L"Alarm", L"Today", L"TrayIcon", L"Beta", L"Clock", L"Zeta", L"alpha"}), AvailableWindows(info));
  EXPECT_EQ(ICON_SKIN_XML, SkinIcon(info));
  info.support |= SkinInfo::SUPPORT_INI;
  EXPECT_EQ(ICON_SKIN_INI, SkinIcon(info));
}

TEST(SkinPageAvailable, DefaultActivationTakesSpecialAndDefaultWindows)
{
  SkinInfo info;
  info.defaultWindows = Names({L"Clock"});
  EXPECT_TRUE(IsDefaultWindow(L"Clock", info));
  // Tooltip counts as a default window though defaultWindows does not name it, while an ordinary
  // name has to match with its case.
  EXPECT_TRUE(IsDefaultWindow(L"Tooltip", info));
  EXPECT_FALSE(IsDefaultWindow(L"clock", info));
  EXPECT_FALSE(IsDefaultWindow(L"Week", info));
}

TEST(SkinPageSimpleView, OkStoresTheChosenSkinsWindowsOrKeepsTheStoredOnes)
{
  SkinInfo withDefaults;
  // The bits are written in another order than the windows come out, and defaultWindows lists
  // Month before Clock. The expected text thus shows that the defaults keep the skin's order and
  // that Week, which is no default, is left out.
  withDefaults.support = SkinInfo::SUPPORT_TRAY_ICON | SkinInfo::SUPPORT_ALARM | SkinInfo::SUPPORT_TOOLTIP |
                         SkinInfo::SUPPORT_TODAY;
  withDefaults.windows = Names({L"Clock", L"Week", L"Month"});
  withDefaults.defaultWindows = Names({L"Month", L"Clock"});
  SkinInfo withoutDefaults;
  withoutDefaults.windows = Names({L"Clock", L"Week"});
  SkinInfo empty;

  const struct
  {
    const char* name;
    const wchar_t* skin;
    const SkinInfo* info;
    bool stored;
    const wchar_t* windows;
  } cases[] = {
      {"special windows in their order, then the defaults", L"T", &withDefaults, true,
       L"T/Alarm T/Today T/Tooltip T/TrayIcon T/Month T/Clock"},
      {"without defaults every window", L"N", &withoutDefaults, true, L"N/Clock N/Week"},
      {"no skin selected", L"", &withDefaults, false, L"kept"},
      {"no description", L"T", nullptr, false, L"kept"},
      {"a skin without any window", L"E", &empty, false, L"kept"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Starts with a stored pair. When SimpleViewWindows returns true the pair must be replaced,
    // not added to; when it returns false it must still be there, which is the "Old/kept" compared
    // below.
    CSkinConfigArray windows = {{L"Old", L"kept"}};
    EXPECT_EQ(c.stored, SimpleViewWindows(c.skin, c.info, windows));
    EXPECT_EQ(c.stored ? wxString(c.windows) : wxString(L"Old/kept"), Ids(windows));
  }
}

TEST(SkinPageSections, EachGroupOpensItsOwnSections)
{
  using S = CDialogSkinSettings;
  // The tray icon gets its own section even with both lists present. For the other groups each
  // list adds its bit: an ordinary window goes from 0x1F to 0x7F, the two list sections together
  // being 0x60.
  const struct
  {
    eGroup group;
    bool todo, events;
    int sections;
  } cases[] = {
      {GROUP_TRAY_ICON, true, true, S::SECTION_TRAY_ICON},
      {GROUP_ALARM, false, false, 0x01},
      {GROUP_TOOLTIP, false, true, 0x01 | S::SECTION_EVENT_LIST},
      {GROUP_TODAY, true, false, 0x15 | S::SECTION_TODO_LIST},
      {GROUP_WINDOWS, false, false, 0x1F},
      {GROUP_WINDOWS, true, true, 0x7F},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.sections, SettingsSections(c.group, c.todo, c.events)) << c.group << c.todo << c.events;
}

TEST(SkinPageDescription, TheSkinsTextsAreEscapedButItsCommentIsMarkup)
{
  // Every field but the comment and the history carries characters that HTML would read as markup,
  // so one left unescaped shows up in the search for raw texts.
  SkinInfo info;
  info.version = L"1.0<script>";
  info.author = L"A & B";
  info.email = L"a@b.test\"><img src=x>";
  info.homepage = L"https://x.test/?a=1&b=\"2\"";
  info.installedAddons = Names({L"<b>Addon</b>"});
  info.comment = L"<i>Round</i> corners";
  info.history = L"<li>1.0</li>";
  const wxString page = DescriptionPage(L"Sk<in>", &info);
  // The quotes matter most in the e-mail and homepage, which land inside href attributes where a
  // bare quote would end the value.
  for (const wchar_t* raw : {L"<script>", L"<in>", L"A & B", L"\"><img", L"<b>Addon</b>", L"b=\"2\""})
    EXPECT_EQ(wxNOT_FOUND, page.Find(raw)) << raw;
  for (const wchar_t* escaped :
       {L"Sk&lt;in&gt;", L"Version 1.0&lt;script&gt;<br>", L"<a href=\"mailto:a@b.test&quot;&gt;&lt;img src=x&gt;\">A &amp; B</a>",
        L"<a href=\"https://x.test/?a=1&amp;b=&quot;2&quot;\">", L"<li>&lt;b&gt;Addon&lt;/b&gt;</li>",
        L"<i>Round</i> corners", L"<ul><li>1.0</li></ul>"})
    EXPECT_NE(wxNOT_FOUND, page.Find(escaped)) << escaped;
  // No screenshot is set here either, so a missing screenshot is not enough to bring up the
  // notice.
  EXPECT_EQ(wxNOT_FOUND, page.Find(L"old Plumetra skin"));
  EXPECT_TRUE(DescriptionPage(L"Null", nullptr).empty());
}

TEST(SkinPageDescription, AnOldSkinIsNamedUnlessItShowsAScreenshot)
{
  SkinInfo info;
  info.version = L"2";
  info.comment = L"Just a comment";
  const wxString old = DescriptionPage(L"S", &info);
  // The notice follows the comment directly, as a table row of its own.
  EXPECT_NE(wxNOT_FOUND, old.Find(L"Just a comment<tr><td width=\"100%\" valign=top><center><font color=\"red\">"
                                  L"This is an old Plumetra skin."));
  // The same description with nothing but the screenshot changed: the picture takes a cell and the
  // notice goes.
  info.screenshot = L"shot.png";
  const wxString shown = DescriptionPage(L"S", &info);
  EXPECT_EQ(wxNOT_FOUND, shown.Find(L"old Plumetra skin"));
  EXPECT_NE(wxNOT_FOUND, shown.Find(L"</td><td valign=top><img src=\"shot.png\">"));

  SkinInfo authorOnly;
  authorOnly.author = L"Ann";
  const wxString page = DescriptionPage(L"S", &authorOnly);
  EXPECT_NE(wxNOT_FOUND, page.Find(L"<b>Author: </b>Ann<br>"));
  EXPECT_EQ(wxNOT_FOUND, page.Find(L"mailto:"));
  EXPECT_EQ(wxNOT_FOUND, page.Find(L"old Plumetra skin"));
  // In a gettext catalogue the empty text is the key of the header, which contains
  // Project-Id-Version; looking up an empty comment could put that header on the page.
  EXPECT_EQ(wxNOT_FOUND, page.Find(L"Project-Id-Version")) << "an empty comment is not looked up";
}
