// Setting objects: override lookup, change, removal, and how one setting
// reads and writes itself in the settings file.
#include "ConfigFixture.h"

#include <cstdlib>

#include "common/TestSeams.h"
#include "config/ConfigSetting.h"
#include "util/ImageTools.h"

namespace
{
int CountOverrides(const CConfigSetting<int>& setting)
{
  // Counts the overrides only; the global value lies in m_Value, outside the list. The walk
  // borrows the nodes and the setting keeps owning them.
  int count = 0;
  for (auto* node = setting.m_Values.get(); node; node = node->m_Next.get()) ++count;
  return count;
}
}  // namespace

// Get tries the exact pair, then the same name under the empty group, then the global value. With
// the overrides below, (A, W) gives 3, (B, W) falls back to 5, and (B, V) ends at the global 1.
TEST(CConfigSettingLookup, ExactPairWinsThenEmptyGroupThenGlobal)
{
  struct Case
  {
    const char* label;
    const wchar_t* group;
    const wchar_t* name;
    int expected;
  };
  const Case cases[] = {
      {"exact pair", L"A", L"W", 3},
      {"another group of the same name takes the empty-group override", L"B", L"W", 5},
      {"a name without override takes the global value", L"B", L"V", 1},
      {"an empty name always takes the global value", L"A", L"", 1},
      {"groups compare with case", L"a", L"W", 5},
      {"names compare with case", L"A", L"w", 1},
      {"the empty group asked for is an exact pair", L"", L"W", 5},
  };
  // The order in which the two overrides were made must not matter.
  for (bool exactFirst : {true, false})
  {
    // New overrides go to the front of the list. When the exact pair is made first, the fallback
    // stands before it, and a search that took the first usable entry would answer 5 instead of 3
    // for (A, W).
    CConfigSetting<int> setting;
    setting.Init(L"WindowScale", 100);
    // An empty name sets the global value, so 1 replaces the default 100 in the cases without an
    // override.
    setting.Set(L"A", L"", 1);
    if (exactFirst)
      setting.Set(L"A", L"W", 3);
    setting.Set(L"", L"W", 5);
    if (!exactFirst)
      setting.Set(L"A", L"W", 3);
    for (const Case& c : cases)
    {
      SCOPED_TRACE(std::string(c.label) + (exactFirst ? " (exact pair made first)" : " (fallback made first)"));
      EXPECT_EQ(c.expected, setting.Get(c.group, c.name));
    }
  }
}

TEST(CConfigSettingLookup, SetKeepsOneOverridePerPairNewestFirst)
{
  CConfigSetting<int> setting;
  setting.Init(L"FontScale", 100);

  setting.Set(L"Skin", L"", 120);
  EXPECT_EQ(120, setting.m_Value);
  EXPECT_EQ(0, CountOverrides(setting)) << "a group with an empty name sets the global value";

  setting.Set(L"A", L"M", 1);
  // The second Set for a pair changes its value in place and adds no node.
  setting.Set(L"A", L"M", 2);
  EXPECT_EQ(1, CountOverrides(setting));
  EXPECT_EQ(2, setting.Get(L"A", L"M"));

  setting.Set(L"B", L"M", 3);
  ASSERT_EQ(2, CountOverrides(setting));
  EXPECT_EQ(L"B", setting.m_Values->m_Group) << "the newest override stands first";

  // Calling Init again works as a reset: it drops the overrides and puts the global value back to
  // the default.
  setting.Init(L"FontScale", 100);
  EXPECT_EQ(0, CountOverrides(setting));
  EXPECT_EQ(100, setting.Get(L"A", L"M"));
}

// HasValue asks whether this very pair has an override, while Get answers with the value in
// effect. Here (A, M) has none of its own but still reads true through the empty group.
TEST(CConfigSettingLookup, HasValueIgnoresTheFallback)
{
  CConfigSetting<bool> setting;
  setting.Init(L"ClickThrough", false);
  setting.Set(L"", L"M", true);
  EXPECT_FALSE(setting.HasValue(L"A", L"M"));
  EXPECT_TRUE(setting.Get(L"A", L"M"));
  EXPECT_TRUE(setting.HasValue(L"", L"M"));
}

using CConfigSettingStore = CConfigFixture;

// Overrides are written in list order, newest first, which puts B before A. The override under the
// empty group has no group name to stand under, so it is left out without disturbing the others.
TEST_F(CConfigSettingStore, WriteStoresEveryValueAndNothingOutsideItsSections)
{
  CConfigSetting<int> setting;
  setting.Init(L"WindowScale", 100);
  setting.Set(L"A", L"M", 100);  // equal to the global value: still its own entry
  setting.Set(L"B", L"M", 5);
  // Made by no caller, and with no place in the file: once it took the
  // remaining overrides out of "OverriddenSettings".
  setting.Set(L"", L"M", 7);
  setting.Write();
  // The store's path is shared by its users, so Write has to leave it at the root, which
  // wxFileConfig reports as an empty string.
  EXPECT_EQ(L"", m_Store->GetPath());
  ASSERT_TRUE(CConfig::Flush());

  EXPECT_EQ("[DefaultSettings]\n"
            "WindowScale=100\n"
            "[OverriddenSettings]\n"
            "[OverriddenSettings/B]\n"
            "[OverriddenSettings/B/M]\n"
            "WindowScale=5\n"
            "[OverriddenSettings/A]\n"
            "[OverriddenSettings/A/M]\n"
            "WindowScale=100\n",
            ReadFile());
  // The toolkit logs this text when a path climbs above the root, which would mean that Write took
  // more steps up than down.
  EXPECT_FALSE(testing_seams::LogContains(L"extra '..'"));
}

TEST_F(CConfigSettingStore, ReadTakesDefaultsForMissingOrUnreadableEntries)
{
  struct Case
  {
    const char* line;
    int scale;
    bool snap;
  };
  // A number is taken as it stands, even -7, and for a flag any readable non-zero number such as 2
  // counts as true. Text that is no number gives the default, so "yes" reads as false.
  const Case cases[] = {
      {"", 100, false},
      {"WindowScale=150\nSnapCenter=1", 150, true},
      {"WindowScale=-7\nSnapCenter=2", -7, true},
      {"WindowScale=abc\nSnapCenter=yes", 100, false},
      // Out of the 32-bit range: unreadable, not a toolkit assertion.
      {"WindowScale=99999999999\nSnapCenter=0", 100, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.line);
    WriteFile(std::string("[DefaultSettings]\n") + c.line + "\n");
    CConfig& config = Restart();
    EXPECT_EQ(c.scale, config.m_WindowScale.Get(L"", L""));
    EXPECT_EQ(c.snap, config.m_SnapCenter.Get(L"", L""));
  }
}

// Read takes its key from the store's current path, so the caller must set the path to the group
// first. The group and name passed in only say where the value goes in memory.
TEST_F(CConfigSettingStore, ReadOfAPairOnlyAddsWhatTheGroupHolds)
{
  WriteFile("[OverriddenSettings/S/W]\nWindowScale=150\n[OverriddenSettings/S/V]\nFontScale=90\n");
  CConfigSetting<int> scale;
  scale.Init(L"WindowScale", 100);
  scale.Set(L"S", L"V", 130);

  // A relative path works here because the new store starts at its root. From then on the path
  // lies inside a group, so the later calls begin with a slash.
  m_Store->SetPath(L"OverriddenSettings/S/V");
  scale.Read(L"S", L"V");
  EXPECT_EQ(130, scale.Get(L"S", L"V")) << "a group without the key keeps the override";
  m_Store->SetPath(L"/OverriddenSettings/S/W");
  scale.Read(L"S", L"W");
  EXPECT_EQ(150, scale.Get(L"S", L"W"));

  m_Store->SetPath(L"/DefaultSettings");
  // Differs from the default, so the check can tell a reset to 100 from a value left alone.
  scale.m_Value = 42;
  scale.Read(L"", L"");
  EXPECT_EQ(100, scale.m_Value) << "a missing global entry reads as the default";
  m_Store->SetPath(L"/");
}

TEST_F(CConfigSettingStore, ClearRemovesThePairFromMemoryAndFile)
{
  WriteFile("[OverriddenSettings]\n"
            "[OverriddenSettings/S]\n"
            "[OverriddenSettings/S/W]\n"
            "WindowScale=150\n"
            "[OverriddenSettings/S/V]\n"
            "WindowScale=120\n"
            "FontScale=90\n");
  CConfig& config = Restart();
  config.m_WindowScale.m_Value = 100;

  // WindowScale is the only entry of S/W, so the group goes with it. S/V also holds FontScale and
  // has to stay.
  config.m_WindowScale.Clear(L"S", L"W");
  EXPECT_EQ(L"", m_Store->GetPath());
  config.m_WindowScale.Clear(L"S", L"V");
  EXPECT_EQ(L"", m_Store->GetPath());
  ASSERT_TRUE(CConfig::Flush());
  EXPECT_EQ("[OverriddenSettings]\n"
            "[OverriddenSettings/S]\n"
            "[OverriddenSettings/S/V]\n"
            "FontScale=90\n",
            ReadFile())
      << "the emptied group went, the other kept its remaining entry";
  EXPECT_EQ(100, config.m_WindowScale.Get(L"S", L"W"));
  EXPECT_FALSE(config.m_WindowScale.HasValue(L"S", L"V"));
  EXPECT_FALSE(testing_seams::LogContains(L"extra '..'"));

  // A pair that is not stored: nothing changes, in memory or on disk.
  const std::string before = ReadFile();
  // FontScale exists only for (S, V). The first call has the right group and the second the right
  // name, and neither may touch that override or create a group.
  config.m_FontScale.Clear(L"S", L"W");
  config.m_FontScale.Clear(L"Other", L"V");
  EXPECT_TRUE(config.m_FontScale.HasValue(L"S", L"V"));
  ASSERT_TRUE(CConfig::Flush());
  EXPECT_EQ(before, ReadFile());
}

TEST_F(CConfigSettingStore, FormatTextsAreReadWithoutExpansion)
{
  // Set only while the settings load. It is gone before the checks, so "expanded" can only come
  // from expansion at the time of reading.
  setenv("PLUMETRA_EXPAND_TEST", "expanded", 1);
  WriteFile("[DefaultSettings]\n"
            "EventListHeaderFormat=%d $PLUMETRA_EXPAND_TEST\n"
            "IncludedCalendars=$PLUMETRA_EXPAND_TEST\n"
            "[OverriddenSettings/S/W]\n"
            "TodoListHeaderFormat=$PLUMETRA_EXPAND_TEST\n"
            "ExcludedCalendars=$PLUMETRA_EXPAND_TEST\n"
            "[GlobalSettings]\n"
            "DateFormat=$PLUMETRA_EXPAND_TEST\n"
            "TooltipFormat=${PLUMETRA_EXPAND_TEST}\n"
            "DefaultAlarmFile=$PLUMETRA_EXPAND_TEST/a.wav\n");
  CConfig& config = Restart();
  unsetenv("PLUMETRA_EXPAND_TEST");

  EXPECT_EQ(L"%d $PLUMETRA_EXPAND_TEST", config.m_EventListHeaderFormat.Get(L"", L""));
  EXPECT_EQ(L"$PLUMETRA_EXPAND_TEST", config.m_TodoListHeaderFormat.Get(L"S", L"W"));
  EXPECT_EQ(L"$PLUMETRA_EXPAND_TEST", config.m_DateFormat.m_Value);
  EXPECT_EQ(L"${PLUMETRA_EXPAND_TEST}", config.m_TooltipFormat.m_Value);
  EXPECT_EQ(L"expanded", config.m_IncludedCalendars.Get(L"", L""));
  EXPECT_EQ(L"expanded", config.m_ExcludedCalendars.Get(L"S", L"W"));
  EXPECT_EQ(L"expanded/a.wav", config.m_DefaultAlarmFile.m_Value);
  // Expansion is a switch on the whole store. Wherever a format text is read with it off, it has
  // to be on again afterwards, or later reads of paths would keep their variables.
  EXPECT_TRUE(m_Store->IsExpandingEnvVars());
}

TEST_F(CConfigSettingStore, NewObjectHoldsDefaultsAndThePortableFlag)
{
  for (bool portable : {false, true})
  {
    CConfig config(portable);
    EXPECT_EQ(portable, config.m_UseCustomPasswordEncoding.m_Value);
    // A setting added to or taken from either list needs its number changed here.
    EXPECT_EQ(92u, config.m_SettingList.size());
    EXPECT_EQ(76u, config.m_ValueList.size());
    EXPECT_EQ(0, config.m_PendingSaves);
    EXPECT_EQ(100, config.m_WindowScale.Get(L"Skin", L"Window"));
    EXPECT_EQ(wxPoint(-1, -1), config.GetDialogPosition(L"Dialog", L"Options"));
  }
}

// The image helpers lie below the settings: the settings made current hand
// them the user's scale quality, and take it back when they go.
TEST(CConfigCurrent, GivesTheImageHelpersTheScaleQuality)
{
  // Stretches two pixels, red 0 and red 200, to four and returns the red of the second, next to
  // the edge between them. A blend shows there, so the result depends on the scale quality.
  auto blit = []
  {
    wxImage source(2, 1);
    source.SetRGB(0, 0, 0, 0, 0);
    source.SetRGB(1, 0, 200, 0, 0);
    wxImage destination(4, 1);
    CImageTools::AlphaBlit(source, wxRect(0, 0, 2, 1), destination, wxRect(0, 0, 4, 1));
    return destination.GetRed(1, 0);
  };
  // The current settings are global to the process, so they are kept here and put back at the end
  // for the tests that follow.
  CConfig* previous = CConfig::Current();
  {
    CConfig config(false);
    CConfig::SetCurrent(&config);
    config.m_ScaleQuality.m_Value = 0;
    const int nearest = blit();
    config.m_ScaleQuality.m_Value = 1;
    EXPECT_NE(nearest, blit());
    // Has to come before the block ends, because `config` is destroyed there and must not stay
    // current. With no current settings the result is that of quality 0 again, although
    // m_ScaleQuality still holds 1.
    CConfig::SetCurrent(nullptr);
    EXPECT_EQ(nearest, blit());
  }
  CConfig::SetCurrent(previous);
}
