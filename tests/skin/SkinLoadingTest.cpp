// Turning the active window list into the loaded skin set: which skin is
// loaded, what the user is told, which windows are made and where the tray
// icon is bound.
#include <gtest/gtest.h>

#include "SkinFixture.h"
#include "TestSkin.h"
#include "control/TrayIcon.h"
#include "windows/skinset/SkinData.h"
#include "skin/SkinInfo.h"
#include "windows/skinset/SkinManager.h"
#include "windows/WindowAlarm.h"
#include "windows/WindowContainer.h"
#include "windows/WindowTooltip.h"
#include "common/ProgramWithSettings.h"
#include "common/TestViews.h"

using testing_seams::PrepareAnswer;
using testing_seams::ShownMessages;

namespace
{
// Fills the manager with test skins whose windows and failures each test chooses, then passes
// window lists to LoadSkin. The result, the log, the shown messages and the tray icon are what the
// tests look at.
class SkinLoading : public CSkinFixture
{
 protected:
  // An installed test skin that knows the given windows.
  TestSkinBehaviour& Install(const wxString& name, std::initializer_list<const wchar_t*> windows = {})
  {
    // Names and paths belong together by index, so both arrays must grow together. The order of
    // installing also counts: the first name is the skin used when no listed one is installed.
    m_Manager.m_SkinNames.Add(name);
    m_Manager.m_SkinPaths.Add(L"/skins/" + name + L"/skin.xml");
    TestSkinBehaviour& behaviour = m_Factory.Add(name);
    for (const wchar_t* window : windows)
      behaviour.windows.Add(window);
    // Returned by reference so that a test can still set failures, default or special windows
    // before it calls LoadSkin.
    return behaviour;
  }

  // Lists only the ordinary windows, in the order of the loaded set. Alarm, tooltip and today
  // windows have members of their own in SkinData and don't appear here.
  static wxArrayString WindowNames(const SkinData& data)
  {
    wxArrayString names;
    for (const std::unique_ptr<CWindowContainer>& window : data.windows)
      names.Add(window->m_Name);
    return names;
  }

  CTrayIcon& Tray() { return m_Tray; }

  CTestSkinFactory m_Factory;
  CSkinManager m_Manager{testing_seams::Views()};
  // The status item every load binds.
  testing_seams::TestProgram m_Program{CWindowHost::Current()};
  // Built from m_Program, so it must stay declared after it: members are constructed in the order
  // of their declaration.
  CTrayIcon m_Tray{testing_seams::ProgramWithSettings(m_Program, *CConfig::Current())};
};

// Logged when a set was loaded but came out without windows. Its absence therefore shows that no
// load got that far.
const wchar_t* const kNoWindows = L"The skin doesn't contain any windows.";
}  // namespace

TEST_F(SkinLoading, EachSkinLoadsOnceAndItsWindowsFollowTheList)
{
  Install(L"A", {L"Main", L"Side"});

  // Four records name the same skin, yet it may be created and its colours read only once.
  // "Main.2" is a further copy of the known window Main. "Unknown" is tried and logged but gives
  // no window, and the others are kept.
  std::unique_ptr<SkinData> data =
      m_Manager.LoadSkin({{L"A", L"Side"}, {L"A", L"Main"}, {L"A", L"Main.2"}, {L"A", L"Unknown"}}, &m_Tray);

  ASSERT_TRUE(data);
  EXPECT_TRUE(ShownMessages().empty());
  EXPECT_EQ(Names({L"Side", L"Main", L"Main.2"}), WindowNames(*data));
  EXPECT_EQ(Names({L"A"}), m_Factory.m_Created);
  auto* skin = dynamic_cast<CTestSkin*>(data->skins.at(L"A").get());
  ASSERT_TRUE(skin);
  EXPECT_EQ(1, skin->m_ColorReads);
  EXPECT_EQ(skin, data->windows[0]->m_Skin);
  EXPECT_EQ(1, CountLog(L"Skin \"A\" read ok."));
  EXPECT_EQ(1, CountLog(L"Creating window \"Unknown\"."));
}

TEST_F(SkinLoading, AMissingSkinIsSkippedWithOneErrorAndNoQuestion)
{
  Install(L"A", {L"Main"});

  std::unique_ptr<SkinData> data =
      m_Manager.LoadSkin({{L"Gone", L"Main"}, {L"Gone", L"Side"}, {L"A", L"Main"}}, &m_Tray);

  ASSERT_TRUE(data);
  EXPECT_TRUE(ShownMessages().empty());
  EXPECT_EQ(Names({L"Main"}), WindowNames(*data));
  EXPECT_EQ(1, CountLog(L"Initialization of skin \"Gone\" failed."));
  // The failed skin stays in the map as a null pointer, so whoever walks through the skins must
  // allow for empty entries. Its two records together cause a single error.
  ASSERT_EQ(1u, data->skins.count(L"Gone"));
  EXPECT_EQ(nullptr, data->skins.at(L"Gone").get());
}

TEST_F(SkinLoading, AListWithoutDesktopWindowsTellsTheUser)
{
  const wxString noneActive = L"Unable to find active skins.\nClick OK to load the first available skin.";
  const wxString notInstalled = L"The skin doesn't exist.\nClick OK to load the first available skin.";
  const wxString noWindow = L"The skin doesn't have any active windows.\nThe default windows are used instead.";
  // The messages tell three states apart: nothing listed, nothing listed that is installed, and an
  // installed skin with special windows only. A tray icon record counts as something visible only
  // while the setting shows the icon, so the same list gives a message in one case and none in the
  // other.
  const struct
  {
    const char* what;
    CSkinConfigArray list;
    bool showTrayIcon;
    wxString message;  // "" for none
  } cases[] = {
      {"empty list", {}, true, noneActive},
      {"no listed skin installed", {{L"Gone", L"Main"}}, true, notInstalled},
      {"alarm and tooltip only", {{L"A", L"Alarm"}, {L"A", L"Tooltip"}}, true, noWindow},
      {"a hidden tray icon", {{L"A", L"Alarm"}, {L"A", L"Tooltip"}, {L"A", L"TrayIcon"}}, false, noWindow},
      {"a shown tray icon", {{L"A", L"Alarm"}, {L"A", L"Tooltip"}, {L"A", L"TrayIcon"}}, true, L""},
  };
  // A skin with no windows at all: whatever list is used, no set comes of it.
  Install(L"A");
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Clears what the previous case left behind, since the messages and log lines counted below
    // must belong to this case alone.
    testing_seams::Reset();
    CLog::c_Mask |= CLog::LOG_DEBUG;
    wxGetApp().m_Config->m_ShowTrayIcon.m_Value = c.showTrayIcon;
    // The answer has to be waiting before LoadSkin, which shows the message and needs the reply
    // within the call.
    if (!c.message.empty())
      PrepareAnswer(wxID_OK);

    EXPECT_FALSE(m_Manager.LoadSkin(c.list, &m_Tray));

    if (c.message.empty())
    {
      EXPECT_TRUE(ShownMessages().empty());
      EXPECT_EQ(1, CountLog(L"Creating window \"TrayIcon\".")) << "the list is loaded as it is";
    }
    else
    {
      // Must stop the test on a wrong count, because the next lines read the first message.
      ASSERT_EQ(1u, ShownMessages().size());
      EXPECT_EQ(L"Plumetra", ShownMessages()[0].headline);
      EXPECT_EQ(c.message, ShownMessages()[0].text);
    }
    // Holds for each case: A offers no windows, so falling back on its defaults comes out as empty
    // as the list itself.
    EXPECT_EQ(1, CountLog(kNoWindows));
  }
}

// The user is still told once, but with no skin to fall back on no set is begun, so the line about
// missing windows must not appear.
TEST_F(SkinLoading, WithoutAnyInstalledSkinThereIsNothingToFallBackOn)
{
  PrepareAnswer(wxID_OK);
  EXPECT_FALSE(m_Manager.LoadSkin({}, &m_Tray));
  EXPECT_EQ(1u, ShownMessages().size());
  EXPECT_EQ(0, CountLog(kNoWindows));
}

TEST_F(SkinLoading, TheDefaultWindowsReplaceTheListAndAreStored)
{
  // A names no default windows and so stands for the case where all its windows are taken. B knows
  // two but names only Side.
  Install(L"A", {L"Main", L"Side", L"Extra"}).alarm = true;
  Install(L"B", {L"Main", L"Side"}).defaultWindows = Names({L"Side"});

  const struct
  {
    const char* what;
    CSkinConfigArray list;
    wxString skin;
    wxArrayString windows;
  } cases[] = {
      {"no default windows: every window", {{L"A", L"Alarm"}}, L"A", Names({L"Main", L"Side", L"Extra"})},
      {"the default windows", {{L"B", L"Tooltip"}}, L"B", Names({L"Side"})},
      {"the first skin when none is installed", {{L"Gone", L"Main"}}, L"A", Names({L"Main", L"Side", L"Extra"})},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    testing_seams::Reset();
    PrepareAnswer(wxID_OK);
    CConfig& config = *wxGetApp().m_Config;
    // The refresh hands in the settings' own list, which storing rewrites.
    config.m_ActiveSkins = c.list;

    std::unique_ptr<SkinData> data = m_Manager.LoadSkin(config.m_ActiveSkins, &m_Tray);

    ASSERT_TRUE(data);
    EXPECT_EQ(c.windows, WindowNames(*data));
    // The third case has no alarm record in its list and still gets A's alarm window, because the
    // replacement list brings the special windows along.
    EXPECT_EQ(c.skin == L"A", data->alarmWindow != nullptr);
    CSkinConfigArray stored;
    // The stored list starts with the four special windows, whether or not the skin offers them,
    // and its ordinary windows follow. For B that makes five records: Alarm, Tooltip, TrayIcon,
    // Today and Side.
    for (const wchar_t* special : {L"Alarm", L"Tooltip", L"TrayIcon", L"Today"})
      stored.push_back({c.skin, special});
    for (const wxString& window : c.windows)
      stored.push_back({c.skin, window});
    // The loop below indexes both lists, so their sizes must agree first.
    ASSERT_EQ(stored.size(), config.m_ActiveSkins.size());
    for (size_t i = 0; i < stored.size(); ++i)
    {
      EXPECT_EQ(stored[i].m_Skin, config.m_ActiveSkins[i].m_Skin);
      EXPECT_EQ(stored[i].m_Window, config.m_ActiveSkins[i].m_Window);
    }
  }
}

TEST_F(SkinLoading, ASetWhoseEverySkinFailsIsGivenUp)
{
  // Each skin fails at a different stage: while loading, while reading its elements, by not being
  // installed ("Gone"), and by loading well but not knowing the window.
  Install(L"NoLoad", {L"Main"}).loadFails = true;
  Install(L"NoElements", {L"Main"}).elementsFail = true;
  Install(L"NoSuchWindow");

  EXPECT_FALSE(m_Manager.LoadSkin(
      {{L"NoLoad", L"Main"}, {L"NoElements", L"Main"}, {L"Gone", L"Main"}, {L"NoSuchWindow", L"Main"}},
      &m_Tray));

  const wxArrayString& lines = testing_seams::LogLines();
  const wxString expected[] = {
      L"Loading of skin \"NoLoad\" failed.",
      L"Initialization of skin \"NoLoad\" failed.",
      L"Reading elements of skin \"NoElements\" failed.",
      L"Initialization of skin \"NoElements\" failed.",
      L"Initialization of skin \"Gone\" failed.",
      kNoWindows,
  };
  // Looks for the expected lines in their order and lets other lines stand between them. The index
  // moves on only after a match, so a line logged too early isn't counted.
  size_t next = 0;
  for (const wxString& line : lines)
    if (next < std::size(expected) && line.Contains(expected[next]))
      ++next;
  EXPECT_EQ(std::size(expected), next) << "stopped before: " << expected[std::min(next, std::size(expected) - 1)];
  // This skin itself loaded, so only its window is missing and no failed initialization may be
  // reported.
  EXPECT_EQ(0, CountLog(L"Initialization of skin \"NoSuchWindow\""));
}

TEST_F(SkinLoading, SpecialWindowsComeFromTheirLastRecord)
{
  TestSkinBehaviour& a = Install(L"A", {L"Main"});
  a.alarm = a.tooltip = a.today = true;
  Install(L"B").alarm = true;

  // Two records ask for the alarm window, A's first and B's last, and B's must win. Tooltip and
  // Today have one record each and stay with A.
  std::unique_ptr<SkinData> data = m_Manager.LoadSkin(
      {{L"A", L"Alarm"}, {L"A", L"Tooltip"}, {L"A", L"Today"}, {L"A", L"Main"}, {L"B", L"Alarm"}}, &m_Tray);

  ASSERT_TRUE(data);
  EXPECT_EQ(Names({L"Main"}), WindowNames(*data));
  ASSERT_TRUE(data->alarmWindow && data->tooltipWindow && data->todayWindow);
  EXPECT_EQ(data->skins.at(L"B").get(), data->alarmWindow->m_Skin);
  EXPECT_EQ(data->skins.at(L"A").get(), data->tooltipWindow->m_Skin);
  EXPECT_EQ(data->skins.at(L"A").get(), data->todayWindow->m_Skin);
}

TEST_F(SkinLoading, TheTrayIconIsBoundToTheSkinThatAsksOrTheFirstLoaded)
{
  // Without a record the first skin in the list that loads provides the default image. In the
  // second case that is B, though A was installed earlier. With a record the named skin wins over
  // the first loaded one and supplies its own element.
  const struct
  {
    const char* what;
    CSkinConfigArray list;
    wxString skin;
    wxString element;
  } cases[] = {
      {"no record: default image of the first skin", {{L"A", L"Main"}, {L"B", L"Main"}}, L"A",
       L"default.trayicon.large"},
      {"first skin missing", {{L"Gone", L"Main"}, {L"B", L"Main"}, {L"A", L"Main"}}, L"B",
       L"default.trayicon.large"},
      {"a record", {{L"A", L"Main"}, {L"B", L"TrayIcon"}}, L"B", CTestSkin::c_TrayElement},
  };
  Install(L"A", {L"Main"});
  Install(L"B", {L"Main"});
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The icon outlives each turn of the loop, so a binding left from the case before could
    // otherwise pass for a new one.
    Tray().m_Skin = nullptr;
    Tray().m_Element.clear();

    std::unique_ptr<SkinData> data = m_Manager.LoadSkin(c.list, &m_Tray);

    ASSERT_TRUE(data);
    EXPECT_EQ(data->skins.at(c.skin).get(), Tray().m_Skin);
    EXPECT_EQ(c.element, Tray().m_Element);
  }
}

// A set given up deletes its skins: the tray icon bound to one of them would
// draw from a deleted skin.
TEST_F(SkinLoading, AGivenUpSetLeavesTheTrayIconAsItWas)
{
  Install(L"A", {L"Main"});
  // Plays the skin in use before the load. It lives outside the loop because the icon points to it
  // in both cases.
  CTestSkin current(L"Current", TestSkinBehaviour());
  // Both lists end without a window, so LoadSkin gives up. They differ in the way the icon would
  // have been bound, and neither way may touch it before the set is sure to be kept.
  const struct
  {
    const char* what;
    CSkinConfigArray list;
  } cases[] = {
      {"bound by a record", {{L"A", L"TrayIcon"}, {L"A", L"Unknown"}}},
      {"bound to the default image", {{L"A", L"Unknown"}}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    Tray().m_Skin = &current;
    Tray().m_Element = L"current.trayicon";

    EXPECT_FALSE(m_Manager.LoadSkin(c.list, &m_Tray));

    EXPECT_EQ(&current, Tray().m_Skin);
    EXPECT_EQ(L"current.trayicon", Tray().m_Element);
  }
}
