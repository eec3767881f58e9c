// Templates, skin variables, manual task positions, snooze choices, manager
// columns and the settings reset.
#include "ConfigFixture.h"
#include "util/AppPaths.h"

#include <sys/stat.h>

#include "common/TestSeams.h"
#include "config/ComponentTemplate.h"

namespace
{
// Checks how settings survive the trip between memory and the settings file. A test either seeds
// the file with WriteFile and loads it through Restart, or changes the live configuration, calls
// Flush and inspects the raw text from ReadFile. Many do both, so the written form and the values
// read back are checked apart. Templates are looked up afresh after a restart, through maps keyed
// by lower-case name. Additions need a Flush before the file shows them, whereas a successful
// template deletion reaches it directly.
std::unique_ptr<ComponentTemplate> MakeTemplate(const wxString& name, int alarms)
{
  auto t = std::make_unique<ComponentTemplate>();
  t->m_Name = name;
  // Time, choice and file grow together, because alarms are written only when their lists agree in
  // length. The method and no-sound lists are left alone. With two alarms the times are 10 and 11,
  // the choices 0 and 1, the files sound0.wav and sound1.wav.
  for (int i = 0; i < alarms; ++i)
  {
    t->m_AlarmTime.Add(10 + i);
    t->m_AlarmChoice.Add(i % 3);
    t->m_AlarmFile.Add(wxString::Format(L"sound%i.wav", i));
  }
  return t;
}

// The key must already be in lower case, since the maps are keyed that way. Using find instead of
// the index operator keeps a failed lookup from inserting an empty entry. The map entry still owns
// the returned record, so the pointer must not be used after that template is replaced or deleted.
ComponentTemplate* Find(CConfig& config, const wxString& key, bool tasks)
{
  CTemplateMap& map = tasks ? config.m_TodoTemplates : config.m_EventTemplates;
  auto found = map.find(key);
  return found == map.end() ? nullptr : found->second.get();
}

int Count(const std::string& text, const std::string& fragment)
{
  int count = 0;
  // The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
  // twice in "aaa".
  for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++count;
  return count;
}
}  // namespace

using CConfigTemplatesTest = CConfigFixture;

TEST_F(CConfigTemplatesTest, EveryFieldRoundTripsThroughTheFile)
{
  auto t = MakeTemplate(L"Standup", 2);
  t->m_Summary = L"Weekly sync";
  t->m_Location = L"Room 4";
  t->m_Url = L"https://example.invalid/a";
  t->m_Description = L"Line one\nLine two";
  // Times are minutes since midnight: 9:30 becomes 570 and 10:00 becomes 600, the numbers expected
  // after the restart.
  t->m_StartTime = 9 * 60 + 30;
  t->m_EndTime = 10 * 60;
  // This flag and several below are set to the opposite of their defaults (see
  // MissingEntriesTakeTheirDefaults), so an entry that was not written or not read shows up as a
  // mismatch.
  t->m_Private = false;
  t->m_Busy = false;
  t->m_Calendars = L"Work;Home";
  t->m_Categories = L"Business";
  t->m_AllDayEvent = false;
  t->m_StartDefined = true;
  t->m_DueDefined = true;
  t->m_ShowInCalendar = false;
  t->m_Priority = 3;
  t->m_Status = 1;
  t->m_Progress = 40;
  t->m_Repeat = true;
  t->m_RepeatCount = 2;
  t->m_RepeatType = 1;
  t->m_WeeklyDays = 0x22;
  t->m_MonthlySelection = 4;
  t->m_RepeatEnd = 1;
  t->m_RepeatTimes = 7;
  // Only the first alarm has a method and a no-sound flag.
  t->m_AlarmMethod.Add(2);
  t->m_AlarmNoSound.Add(1);
  // Ownership passes to the configuration and t is empty from here on, which is why the record is
  // fetched again through Find. The true argument selects the task templates.
  Config().AddTemplate(std::move(t), true);
  ASSERT_TRUE(CConfig::Flush());

  const std::string file = ReadFile();
  EXPECT_NE(std::string::npos, file.find("[Templates/Todo/Standup/Alarm1]")) << file;
  EXPECT_NE(std::string::npos, file.find("AlarmChoise=")) << "stored files rely on the misspelt key";
  EXPECT_EQ(std::string::npos, file.find("AlarmChoice"));
  // Two alarms but one occurrence: an absent method is left out of the second alarm's group
  // instead of being written as 0.
  EXPECT_EQ(1, Count(file, "AlarmMethod=")) << file;
  EXPECT_EQ(1, Count(file, "AlarmNoSound=")) << file;

  CConfig& config = Restart();
  // The group in the file keeps the spelling "Standup", while the lookup key is its lower-case
  // form.
  ComponentTemplate* read = Find(config, L"standup", true);
  ASSERT_TRUE(read);
  EXPECT_TRUE(config.m_EventTemplates.empty());
  EXPECT_EQ(L"Standup", read->m_Name);
  EXPECT_EQ(L"Weekly sync", read->m_Summary);
  EXPECT_EQ(L"Room 4", read->m_Location);
  EXPECT_EQ(L"https://example.invalid/a", read->m_Url);
  // The file holds one entry per line, so the line break has to be encoded on writing and restored
  // on reading.
  EXPECT_EQ(L"Line one\nLine two", read->m_Description);
  EXPECT_EQ(570, read->m_StartTime);
  EXPECT_EQ(600, read->m_EndTime);
  EXPECT_FALSE(read->m_Private);
  EXPECT_FALSE(read->m_Busy);
  EXPECT_EQ(L"Work;Home", read->m_Calendars);
  EXPECT_EQ(L"Business", read->m_Categories);
  EXPECT_FALSE(read->m_AllDayEvent);
  EXPECT_TRUE(read->m_StartDefined);
  EXPECT_TRUE(read->m_DueDefined);
  EXPECT_FALSE(read->m_ShowInCalendar);
  EXPECT_EQ(3, read->m_Priority);
  EXPECT_EQ(1, read->m_Status);
  EXPECT_EQ(40, read->m_Progress);
  EXPECT_TRUE(read->m_Repeat);
  EXPECT_EQ(2, read->m_RepeatCount);
  EXPECT_EQ(1, read->m_RepeatType);
  EXPECT_EQ(0x22, read->m_WeeklyDays);
  EXPECT_EQ(4, read->m_MonthlySelection);
  EXPECT_EQ(1, read->m_RepeatEnd);
  EXPECT_EQ(7, read->m_RepeatTimes);
  ASSERT_EQ(2u, read->m_AlarmTime.size());
  EXPECT_EQ(11, read->m_AlarmTime[1]);
  EXPECT_EQ(1, read->m_AlarmChoice[1]);
  EXPECT_EQ(L"sound1.wav", read->m_AlarmFile[1]);
  // One method was stored for two alarms; loading pads the list so that every alarm index is valid
  // in it.
  ASSERT_EQ(2u, read->m_AlarmMethod.size());
  EXPECT_EQ(2, read->m_AlarmMethod[0]);
  EXPECT_EQ(0, read->m_AlarmMethod[1]) << "a missing method reads as 0";
  EXPECT_EQ(1, read->m_AlarmNoSound[0]);
  EXPECT_EQ(0, read->m_AlarmNoSound[1]);
}

TEST_F(CConfigTemplatesTest, MissingEntriesTakeTheirDefaults)
{
  // The group has neither a Name entry nor an Alarm1 subgroup. The map key therefore comes from
  // the group's own name, while m_Name stays empty.
  WriteFile("[Templates/Event/Bare]\nAlarmCount=1\n");
  ComponentTemplate* t = Find(Restart(), L"bare", false);
  ASSERT_TRUE(t);
  EXPECT_EQ(L"", t->m_Name);
  // An undefined time is -1, which cannot be confused with midnight, minute 0.
  EXPECT_EQ(-1, t->m_StartTime);
  EXPECT_EQ(-1, t->m_EndTime);
  EXPECT_TRUE(t->m_Private);
  EXPECT_TRUE(t->m_Busy);
  EXPECT_TRUE(t->m_AllDayEvent);
  EXPECT_FALSE(t->m_StartDefined);
  EXPECT_TRUE(t->m_ShowInCalendar);
  EXPECT_EQ(1, t->m_RepeatCount);
  EXPECT_EQ(2, t->m_RepeatType);
  EXPECT_EQ(1, t->m_RepeatTimes);
  ASSERT_EQ(1u, t->m_AlarmTime.size()) << "Alarm1 is missing: an alarm of the defaults";
  EXPECT_EQ(15, t->m_AlarmTime[0]);
  EXPECT_EQ(0, t->m_AlarmChoice[0]);
}

TEST_F(CConfigTemplatesTest, AlarmCountIsClampedToNoneAndFive)
{
  const struct
  {
    int stored;
    size_t read;
  } cases[] = {{7, 5}, {5, 5}, {-2, 0}, {0, 0}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.stored);
    std::string text = "[Templates/Todo/T]\nName=T\nAlarmCount=" + std::to_string(c.stored) + "\n";
    // Seven alarm groups exist in every case, so the stored count alone decides how many are read:
    // 7 is cut to 5 and -2 is raised to 0.
    for (int n = 1; n <= 7; ++n)
      text += "[Templates/Todo/T/Alarm" + std::to_string(n) + "]\nAlarmTime=" + std::to_string(n) + "\n";
    WriteFile(text);
    ComponentTemplate* t = Find(Restart(), L"t", true);
    ASSERT_TRUE(t);
    EXPECT_EQ(c.read, t->m_AlarmTime.size());
    EXPECT_EQ(c.read, t->m_AlarmFile.size());
    EXPECT_EQ(c.read, t->m_AlarmNoSound.size());
  }
}

TEST_F(CConfigTemplatesTest, AlarmListsOfUnequalLengthAreNotWritten)
{
  auto t = MakeTemplate(L"Uneven", 2);
  // Leaves two times and two choices but a single file name. The template's own group is still
  // written; only its alarm count and alarm groups are left out.
  t->m_AlarmFile.RemoveAt(1);
  Config().AddTemplate(std::move(t), false);
  ASSERT_TRUE(CConfig::Flush());
  const std::string file = ReadFile();
  EXPECT_NE(std::string::npos, file.find("[Templates/Event/Uneven]"));
  EXPECT_EQ(std::string::npos, file.find("AlarmCount")) << file;
  EXPECT_EQ(std::string::npos, file.find("Alarm1")) << file;
}

TEST_F(CConfigTemplatesTest, NamesDifferingInCaseAreOneTemplate)
{
  WriteFile("[Templates/Event/Lunch]\nName=Lunch\n");
  CConfig& config = Restart();
  ASSERT_TRUE(Find(config, L"lunch", false)) << "found by the lower-case name";

  // Saving "Meeting" over "meeting" replaces record and group.
  config.AddTemplate(MakeTemplate(L"meeting", 0), false);
  config.AddTemplate(MakeTemplate(L"Meeting", 0), false);
  ASSERT_TRUE(CConfig::Flush());
  // Both spellings share the key "meeting", so the later record takes the place of the earlier one
  // and brings its own spelling.
  EXPECT_EQ(L"Meeting", Find(config, L"meeting", false)->m_Name);
  const std::string file = ReadFile();
  EXPECT_NE(std::string::npos, file.find("[Templates/Event/Meeting]")) << file;
  EXPECT_EQ(std::string::npos, file.find("[Templates/Event/meeting]")) << file;

  // Deleting is case-blind too, and reaches the file at once.
  config.DeleteTemplate(L"MEETING", false);
  EXPECT_FALSE(Find(config, L"meeting", false));
  EXPECT_EQ(std::string::npos, ReadFile().find("Meeting"));
  // Lunch, from the file written at the start, is the one template left.
  EXPECT_EQ(1u, Restart().m_EventTemplates.size());
}

TEST_F(CConfigTemplatesTest, DeletingAnUnknownNameOnlyWarns)
{
  Config().AddTemplate(MakeTemplate(L"Kept", 0), true);
  Config().DeleteTemplate(L"Other", true);
  // The message shows "other" although "Other" was asked for, because the name is lowered before
  // the lookup.
  EXPECT_TRUE(testing_seams::LogContains(L"No such template \"other\""));
  EXPECT_TRUE(Find(Config(), L"kept", true));
  EXPECT_EQ(std::string::npos, ReadFile().find("Kept")) << "nothing was flushed";
}

TEST_F(CConfigTemplatesTest, ListIsSortedByCharacterCode)
{
  EXPECT_TRUE(Config().GetTemplateArray(false).empty());
  for (const wchar_t* name : {L"beta", L"Alpha", L"alpha2"}) Config().AddTemplate(MakeTemplate(name, 0), false);
  Config().AddTemplate(MakeTemplate(L"Task", 0), true);
  const wxArrayString names = Config().GetTemplateArray(false);
  ASSERT_EQ(3u, names.size());
  // Capital A (65) sorts before small a (97), which sorts before b. Task is missing from the list
  // because it was added as a task template.
  EXPECT_EQ(L"Alpha", names[0]);
  EXPECT_EQ(L"alpha2", names[1]);
  EXPECT_EQ(L"beta", names[2]);
}

// A template name must never address another group of the file.
TEST_F(CConfigTemplatesTest, NamesThatLookLikePathsStayInsideTheirKind)
{
  Config().AddTemplate(MakeTemplate(L"Chores", 0), true);
  Config().AddTemplate(MakeTemplate(L"../Todo", 0), false);
  Config().AddTemplate(MakeTemplate(L"Home/Work", 0), false);
  Config().AddTemplate(MakeTemplate(L"..", 0), false);
  EXPECT_FALSE(Find(Config(), L"..", false)) << "\"..\" cannot be a group";
  // Followed as a path from the event templates, this name would lead to the group of the task
  // templates, and deleting it would take Chores along.
  Config().DeleteTemplate(L"../Todo", false);
  ASSERT_TRUE(CConfig::Flush());

  CConfig& config = Restart();
  EXPECT_TRUE(Find(config, L"chores", true)) << "the task templates survive";
  ComponentTemplate* slash = Find(config, L"home/work", false);
  ASSERT_TRUE(slash);
  EXPECT_EQ(L"Home/Work", slash->m_Name);
  EXPECT_EQ(1u, config.m_EventTemplates.size());
}

using CConfigVariablesTest = CConfigFixture;

TEST_F(CConfigVariablesTest, SkinAndWindowValuesAreSeparate)
{
  CConfig& config = Config();
  config.WriteVariable(L"Nivelle4", L"", L"Color", L"red");
  config.WriteVariable(L"Nivelle4", L"Event List", L"Color", L"blue");
  config.WriteVariable(L"Nivelle4", L"TrayIcon", L"LeftClickAction", L"");
  ASSERT_TRUE(CConfig::Flush());
  OpenStore();

  const struct
  {
    const wchar_t* window;
    const wchar_t* name;
    const wchar_t* value;
  } cases[] = {{L"", L"Color", L"red"},
               {L"Event List", L"Color", L"blue"},
               {L"Todo List", L"Color", L""},
               {L"", L"Missing", L""},
               {L"TrayIcon", L"LeftClickAction", L""}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.window);
    EXPECT_EQ(c.value, config.ReadVariable(L"Nivelle4", c.window, c.name));
  }
  // The store's current path is shared state. Left inside a group, it would make later relative
  // lookups start from the wrong place.
  EXPECT_EQ(wxConfigBase::Get()->GetPath(), L"") << "the store is left at its root";
  const std::string file = ReadFile();
  EXPECT_NE(std::string::npos, file.find("[Variables/Nivelle4/TrayIcon]\nLeftClickAction=\n")) << file;

  // Reading what was never written leaves the file as it was.
  EXPECT_EQ(L"", config.ReadVariable(L"Other", L"Window", L"Color"));
  // Setting a wxFileConfig path can create the groups it names, so a flush after the read shows
  // whether one was left behind.
  ASSERT_TRUE(CConfig::Flush());
  EXPECT_EQ(std::string::npos, ReadFile().find("Other"));
}

// Skin, window and variable names come from skins and scripts.
TEST_F(CConfigVariablesTest, NamesCannotReachOtherGroups)
{
  CConfig& config = Config();
  // A skin name that is exactly ".." stores nothing and reads back as empty below. Names that
  // merely contain it, as in the later writes, are kept as plain text.
  config.WriteVariable(L"..", L"", L"FirstRun", L"1");
  config.WriteVariable(L"Skin", L"..", L"x", L"1");
  // Taken as a path from the skin's group, this would climb out of the variables and overwrite the
  // real FirstRun setting. It has to stay a variable of Skin, readable under the same odd name.
  config.WriteVariable(L"Skin", L"", L"../../GlobalSettings/FirstRun", L"7");
  config.WriteVariable(L"../GlobalSettings", L"", L"FirstRun", L"8");
  ASSERT_TRUE(CConfig::Flush());
  const std::string file = ReadFile();
  EXPECT_EQ(std::string::npos, file.find("[GlobalSettings]")) << file;
  EXPECT_EQ(L"7", config.ReadVariable(L"Skin", L"", L"../../GlobalSettings/FirstRun"));
  EXPECT_EQ(L"8", config.ReadVariable(L"../GlobalSettings", L"", L"FirstRun"));
  EXPECT_EQ(L"", config.ReadVariable(L"..", L"", L"FirstRun"));
}

using CConfigPositionsTest = CConfigFixture;

TEST_F(CConfigPositionsTest, PositionsAreScaledAndKeptAcrossLoads)
{
  WriteFile("[CustomTodoPositions]\n"
            "Home_#FS#_Chores=3\n"
            "negative=-1\n"
            "letters=abc\n"
            "padded=  +12 apples\n"
            "huge=99999999999\n");
  CConfig& config = Restart();
  const struct
  {
    const wchar_t* key;
    // A 64-bit type is needed: from a stored 128 upwards, the scaled value no longer fits a signed
    // 32-bit integer.
    wxLongLong_t position;
  } cases[] = {{L"Home/Chores", 3 * 16777216LL}, {L"Home/Chores  \t", 3 * 16777216LL},
               {L"negative", -16777216LL},       {L"letters", 0},
               {L"padded", 12 * 16777216LL},      {L"huge", 0},
               {L"Home_#FS#_Chores", -1},         {L"unknown", -1}};
  // A stored number is multiplied by 16777216, so 3 becomes 50331648. Parsing skips leading
  // blanks, accepts a sign and stops at the first other character; without digits, or with a
  // number too large, it gives 0. The mark _#FS#_ in a stored key turns into a slash, so the raw
  // spelling is not found. An unknown key gives -1, which no scaled position can equal.
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(c.position, config.GetCustomTodoPosition(c.key));
  }

  // A reload adds and replaces but never forgets.
  WriteFile("[CustomTodoPositions]\nnegative=5\n");
  // Load runs again on the same object, without a restart, so the position missing from the new
  // file can only come from the first load.
  config.Load();
  EXPECT_EQ(5 * 16777216LL, config.GetCustomTodoPosition(L"negative"));
  EXPECT_EQ(3 * 16777216LL, config.GetCustomTodoPosition(L"Home/Chores"));
}

TEST_F(CConfigPositionsTest, SnoozeChoicesAndCategoriesComeFromTheirSettings)
{
  // Five fields, one of them empty, give four choices. "10r" is 10 minutes with m_BeforeTarget
  // set, text without a number counts as 0 minutes, and the capital R does not set the flag.
  WriteFile("[GlobalSettings]\nSnoozeTimes=5;10r;;abc;R\nDefaultCategories=Work;;Home;Work\n");
  CConfig& config = Restart();
  ASSERT_EQ(4u, config.m_SnoozeTimes.size());
  const SnoozeTime expected[] = {{5, false}, {10, true}, {0, false}, {0, false}};
  for (size_t i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(expected[i].m_Minutes, config.m_SnoozeTimes[i].m_Minutes);
    EXPECT_EQ(expected[i].m_BeforeTarget, config.m_SnoozeTimes[i].m_BeforeTarget);
  }
  // The repeated Work counts once and the empty field is dropped, leaving Work and Home.
  EXPECT_EQ(2u, config.GetCategories().size());
  EXPECT_EQ(1u, config.GetCategories().count(L"Home"));

  WriteFile("");
  Restart();
  EXPECT_EQ(10u, Config().m_SnoozeTimes.size()) << "the default list";
  EXPECT_TRUE(Config().m_SnoozeTimes[6].m_BeforeTarget);
}

using CConfigColumnsTest = CConfigFixture;

TEST_F(CConfigColumnsTest, ColumnsAreOrderedByPositionAndWrittenByIndex)
{
  // The groups stand in the order Due, Summary, Start but carry positions 2, 0, 1, so the expected
  // order can only come from Pos.
  WriteFile("[ManagerColumns/Todo/Due]\nSize=80\nType=3\nPos=2\n"
            "[ManagerColumns/Todo/Summary]\nSize=200\nType=1\nPos=0\n"
            "[ManagerColumns/Todo/Start]\nSize=70\nType=2\nPos=1\n"
            "[ManagerColumns/Event/B]\nPos=4\n"
            "[ManagerColumns/Event/A]\nPos=4\n");
  CConfig& config = Restart();
  ASSERT_EQ(3u, config.m_TodoColumns.size());
  EXPECT_EQ(L"Summary", config.m_TodoColumns[0].m_Name);
  EXPECT_EQ(200, config.m_TodoColumns[0].m_Size);
  EXPECT_EQ(1, config.m_TodoColumns[0].m_Type);
  EXPECT_EQ(L"Start", config.m_TodoColumns[1].m_Name);
  EXPECT_EQ(L"Due", config.m_TodoColumns[2].m_Name);
  ASSERT_EQ(2u, config.m_EventColumns.size());
  // Equal positions keep the order in which the store lists its groups,
  // which is by name.
  EXPECT_EQ(L"A", config.m_EventColumns[0].m_Name);

  // Writing must also remove the groups of columns that no longer exist; otherwise A and B would
  // come back from the file after the restart.
  config.m_EventColumns.clear();
  config.WriteManagerColumns();
  ASSERT_TRUE(CConfig::Flush());
  Restart();
  EXPECT_TRUE(Config().m_EventColumns.empty());
  ASSERT_EQ(3u, Config().m_TodoColumns.size());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(i, Config().m_TodoColumns[i].m_Position);
}

using CConfigResetTest = CConfigFixture;

TEST_F(CConfigResetTest, ResetLeavesAnEmptyPrivateFileAndAFirstRun)
{
  const wxString previous = CAppPaths::Get(PATH_CONFIG);
  // Points the configuration directory at the test's own folder, so that the reset works on the
  // test's file. The previous path is put back at the end because the setting outlives this test.
  CAppPaths::SetConfig(m_Folder + L"/");
  // Starts from false so that the true expected after the reset is a real change. For the same
  // reason the file must hold something before it is emptied.
  Config().m_FirstRun.m_Value = false;
  Config().AddTemplate(MakeTemplate(L"Gone", 0), false);
  ASSERT_TRUE(Config().Save(true));
  ASSERT_FALSE(ReadFile().empty());

  Config().ResetAllSettings();
  EXPECT_TRUE(Config().m_FirstRun.m_Value);
  ASSERT_TRUE(wxFileExists(m_File));
  EXPECT_EQ("", ReadFile());
  struct stat info;
  ASSERT_EQ(0, stat(m_File.utf8_str(), &info));
  // The mask strips the file type bits; 0600 leaves reading and writing to the owner alone.
  EXPECT_EQ(0600u, info.st_mode & 0777);
  // The open store has to be emptied along with the file, or a later flush could write the old
  // templates back.
  EXPECT_FALSE(wxConfigBase::Get()->HasGroup(L"Templates"));
  CAppPaths::SetConfig(previous);
}
