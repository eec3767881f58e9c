// The counted lists of the settings file (calendars, hotkeys, active skin
// windows), the per-dialog accessors, and names that become settings groups.
#include "ConfigFixture.h"

#include <algorithm>
#include <sstream>
#include <utility>
#include <vector>

#include "common/TestSeams.h"
#include "config/ConfigCalendars.h"

namespace
{
// The calendar model as the settings see it, for the length of a test: it
// knows two kinds, keeps what it is handed and stands for each added
// calendar's handler by a token of its own.
class CModelStandIn : public CConfigCalendars
{
public:
  // Load may clear the model as well, so the calls are counted and
  // ClearEmptiesTheListsButNotTaskPositions compares the count before and after its own call.
  void ClearCalendars() override
  {
    ++m_Clears;
    m_Added.clear();
  }
  // Refuses a kind missing from GetKindNames, compared with case, and keeps nothing for it.
  // LoadHandsEveryStoredCalendarToTheModel sees such a refusal as an "Unable to create handler"
  // log line.
  bool AddCalendar(const CalendarItem& item, const wxString& kind) override
  {
    if (GetKindNames().Index(kind) == wxNOT_FOUND)
      return false;
    // The position in m_Added is the calendar's identity: entry i belongs to Handler(i). Refused
    // calendars take no position, so handler 0 is the first calendar accepted, not Calendar1 of
    // the file.
    m_Added.push_back({item, kind});
    return true;
  }
  // Compares addresses with the tokens and never looks through the pointer. After ClearCalendars
  // the tokens are used again from the start, so an old pointer matches whatever calendar now has
  // that index.
  wxString GetKindName(const CCalendarHandler* handler) override
  {
    for (size_t i = 0; i < m_Added.size(); ++i)
      if (Handler(i) == handler)
        return m_Added[i].second;
    // Records the failure without ending the test, so the save that asked carries on with an empty
    // kind.
    ADD_FAILURE() << "a handler the model never made";
    return wxString();
  }
  // Two kinds are needed so that a test can see a save delete a calendar's group under a kind the
  // calendar is not of.
  wxArrayString GetKindNames() override
  {
    wxArrayString kinds;
    kinds.Add(L"Comma Separated Values");
    kinds.Add(L"iCalendar Format");
    return kinds;
  }

  // Only the model itself ever looks behind a handler pointer.
  CCalendarHandler* Handler(size_t index)
  {
    // The address of a token serves as an opaque handle and must not be dereferenced. The index
    // has to stay below 16, the length of m_Tokens.
    return reinterpret_cast<CCalendarHandler*>(&m_Tokens[index]);
  }

  std::vector<std::pair<CalendarItem, wxString>> m_Added;
  int m_Clears = 0;

private:
  // Only the addresses matter, one distinct address for each calendar; the contents are not read.
  char m_Tokens[16] = {};
  // Declared last, so it is constructed after the list and the tokens and destroyed before them.
  // Moving it up would hand out `this` before those members exist.
  CScopedInstall m_Install{this};
};
}  // namespace

using CConfigCalendarsTest = CConfigFixture;

// Count claims five calendars and two are accepted. Lost has a kind the model refuses, ".." cannot
// be a group name, and Calendar5 has no group at all. Each of the three leaves one log line and no
// gap in the loaded list.
TEST_F(CConfigCalendarsTest, LoadHandsEveryStoredCalendarToTheModel)
{
  // The model has to exist before Restart, because the Load inside Restart is what calls
  // AddCalendar.
  CModelStandIn model;
  WriteFile("[Calendars]\n"
            "Count=5\n"
            "[Calendars/Calendar1]\n"
            "Name=Lost\n"
            "Plugin=No Such Kind\n"
            "[Calendars/Calendar2]\n"
            "Name=Work\n"
            "Plugin=Comma Separated Values\n"
            "ReadOnly=1\n"
            "SuppressAlarms=1\n"
            "DefaultAlarm=15\n"
            "VisualCategory=Business\n"
            "TimeOffset=-60\n"
            "TimeZone=Europe/Berlin\n"
            // An id that would address the kind's parent group.
            "[Calendars/Calendar3]\n"
            "Name=..\n"
            "Plugin=Comma Separated Values\n"
            "[Calendars/Calendar4]\n"
            "Name=Home/Family\n"
            "Plugin=Comma Separated Values\n"
            "Enabled=0\n");
  CConfig& config = Restart();

  // Accepted calendars close up: Calendar2 and Calendar4 of the file become entries 0 and 1.
  ASSERT_EQ(2u, config.m_Calendars.size());
  EXPECT_EQ(L"Work", config.m_Calendars[0]);
  EXPECT_EQ(L"Home/Family", config.m_Calendars[1]);
  EXPECT_EQ(1, testing_seams::CountLogLines(L"Unable to create handler for \"Lost\""));
  EXPECT_EQ(1, testing_seams::CountLogLines(L"Unable to create handler for \"..\""));
  EXPECT_EQ(1, testing_seams::CountLogLines(L"Unable to create handler for \"\"")) << "Calendar5 is missing";

  ASSERT_EQ(2u, model.m_Added.size()) << "\"..\" never reaches the model";
  const CalendarItem& work = model.m_Added[0].first;
  EXPECT_EQ(L"Work", work.m_Name);
  EXPECT_EQ(L"Comma Separated Values", model.m_Added[0].second);
  EXPECT_TRUE(work.m_Enabled) << "a missing Enabled switches the calendar on";
  EXPECT_TRUE(work.m_ReadOnly);
  EXPECT_TRUE(work.m_SuppressAlarms);
  EXPECT_EQ(L"15", work.m_DefaultAlarm);
  EXPECT_EQ(L"Business", work.m_VisualCategory);
  EXPECT_EQ(-60, work.m_TimeOffset);
  EXPECT_EQ(L"Europe/Berlin", work.m_TimeZone);
  EXPECT_EQ(L"Home/Family", model.m_Added[1].first.m_Name);
  EXPECT_FALSE(model.m_Added[1].first.m_Enabled);
}

// Only Work is kept. Home has to lose its group under both kinds, although it was stored as a
// "Comma Separated Values" calendar. The name "x/../../Hotkeys" stands in the file with each slash
// written as "_#FS#_"; used raw as a path it would climb out of its kind and reach [Hotkeys],
// which must survive.
TEST_F(CConfigCalendarsTest, SaveDeletesRemovedCalendarsUnderEveryKindOnly)
{
  CModelStandIn model;
  WriteFile("[Calendars]\n"
            "Count=3\n"
            "[Calendars/Calendar1]\n"
            "Name=Work\n"
            "Plugin=Comma Separated Values\n"
            "[Calendars/Calendar2]\n"
            "Name=Home\n"
            "Plugin=Comma Separated Values\n"
            "[Calendars/Calendar3]\n"
            "Name=x/../../Hotkeys\n"
            "Plugin=Comma Separated Values\n"
            "[Hotkeys]\n"
            "Count=0\n"
            "[Comma Separated Values]\n"
            "[Comma Separated Values/Work]\n"
            "File=work.csv\n"
            "[Comma Separated Values/Home]\n"
            "File=home.csv\n"
            "[Comma Separated Values/x_#FS#_.._#FS#_.._#FS#_Hotkeys]\n"
            "File=odd.csv\n"
            "[iCalendar Format]\n"
            "[iCalendar Format/Home]\n"
            "Filename=home.ics\n");
  CConfig& config = Restart();
  ASSERT_EQ(3u, config.m_Calendars.size());
  // Taken after Restart, so the comparison below covers what SaveCalendars does and not what
  // loading did.
  const std::string before = ReadFile();

  // The dialog hands the kept calendar back with its id in other letter case.
  CCalendarArray kept(1);
  // Ids match without regard to case here. If they did not, "work" would count as a new calendar
  // and [Comma Separated Values/Work] would be deleted as a removed one. The group keeps its old
  // spelling while Name takes the new one.
  kept[0].m_Name = L"work";
  // Work was the first calendar accepted, so token 0 is its handler. The save turns it back into
  // the Plugin text through GetKindName.
  kept[0].m_Handler = model.Handler(0);
  kept[0].m_Enabled = false;
  kept[0].m_TimeOffset = 30;
  config.SaveCalendars(kept);
  EXPECT_EQ(before, ReadFile()) << "no flush of its own";

  // The whole file is compared, which also shows that Calendar2 and Calendar3 are gone from
  // [Calendars]: the section is replaced, not patched entry by entry.
  ASSERT_TRUE(CConfig::Flush());
  // The rewritten section goes to the end of the file.
  EXPECT_EQ("[Hotkeys]\n"
            "Count=0\n"
            "[Comma Separated Values]\n"
            "[Comma Separated Values/Work]\n"
            "File=work.csv\n"
            "[iCalendar Format]\n"
            "[Calendars]\n"
            "Count=1\n"
            "[Calendars/Calendar1]\n"
            "Name=work\n"
            "Plugin=Comma Separated Values\n"
            "Enabled=0\n"
            "ReadOnly=0\n"
            "SuppressAlarms=0\n"
            "DefaultAlarm=\n"
            "VisualCategory=\n"
            "TimeOffset=30\n"
            "TimeZone=\n",
            ReadFile());
}

// Saving once dropped every calendar the handed list did not hold, so a
// calendar whose kind was missing for one run was gone for good.
TEST_F(CConfigCalendarsTest, CalendarsOfAMissingKindStayWithTheirGroups)
{
  // Three calendars have an unknown kind and meet three different ends: Lost is kept, Taken gives
  // way to a new calendar of that name, and ".." is dropped because it cannot name a group.
  CModelStandIn model;
  WriteFile("[Calendars]\n"
            "Count=4\n"
            "[Calendars/Calendar1]\n"
            "Name=Lost\n"
            "Plugin=No Such Kind\n"
            "ReadOnly=1\n"
            "TimeZone=Europe/Paris\n"
            "[Calendars/Calendar2]\n"
            "Name=Work\n"
            "Plugin=Comma Separated Values\n"
            "[Calendars/Calendar3]\n"
            "Name=Taken\n"
            "Plugin=No Such Kind\n"
            "[Calendars/Calendar4]\n"
            "Name=..\n"
            "Plugin=No Such Kind\n"
            "[No Such Kind]\n"
            "[No Such Kind/Lost]\n"
            "Server=lost.test\n");
  CConfig& config = Restart();
  ASSERT_EQ(1u, config.m_Calendars.size());

  // The dialog hands back Work and a new calendar that took a hidden name.
  CCalendarArray calendars(2);
  calendars[0].m_Name = L"Work";
  calendars[0].m_Handler = model.Handler(0);
  // Differs from the stored "Taken" only in case, which is enough for the hidden entry to count as
  // replaced.
  calendars[1].m_Name = L"TAKEN";
  calendars[1].m_Handler = model.Handler(0);
  config.SaveCalendars(calendars);
  ASSERT_TRUE(CConfig::Flush());

  const std::string file = ReadFile();
  EXPECT_NE(std::string::npos, file.find("[No Such Kind/Lost]\nServer=lost.test\n")) << file;
  // Two calendars handed in plus the hidden Lost make 3. Taken and ".." are not counted.
  EXPECT_NE(std::string::npos, file.find("[Calendars]\nCount=3\n")) << file;
  // Hidden calendars follow the handed ones, so Lost moves from Calendar1 to Calendar3. Its entry
  // is written in full: ReadOnly and TimeZone come from the old file, and keys that were missing
  // get their defaults, such as Enabled=1.
  EXPECT_NE(std::string::npos, file.find("[Calendars/Calendar3]\n"
                                         "Name=Lost\n"
                                         "Plugin=No Such Kind\n"
                                         "Enabled=1\n"
                                         "ReadOnly=1\n"
                                         "SuppressAlarms=0\n"
                                         "DefaultAlarm=\n"
                                         "VisualCategory=\n"
                                         "TimeOffset=0\n"
                                         "TimeZone=Europe/Paris\n"))
      << file;
  // The search is case-sensitive, so the "Name=TAKEN" of the new calendar does not trip it.
  EXPECT_EQ(std::string::npos, file.find("Name=Taken\n")) << "a name now in use is not stored twice";
  EXPECT_EQ(std::string::npos, file.find("Name=..\n")) << "a name that cannot be a group is not kept";

  // Kept across a restart too, and still hidden from the list.
  CConfig& restarted = Restart();
  EXPECT_EQ(2u, restarted.m_Calendars.size());
  ASSERT_EQ(1u, restarted.m_UnloadedCalendars.size());
  EXPECT_EQ(L"Lost", restarted.m_UnloadedCalendars[0].m_Name);
}

// The search runs from Calendar1 and ends at the first group without a Name. Calendar2 has none,
// so "C" behind it is not found; "a" fails on case, and "" must not match the nameless Calendar2.
TEST_F(CConfigCalendarsTest, EnableCalendarMatchesExactlyAndStopsAtAGap)
{
  // There is no Restart after this, so the calendars are in the store only and EnableCalendar has
  // to find them there.
  WriteFile("[Calendars]\n"
            "Count=3\n"
            "[Calendars/Calendar1]\n"
            "Name=A\n"
            "[Calendars/Calendar2]\n"
            "Plugin=iCalendar Format\n"
            "[Calendars/Calendar3]\n"
            "Name=C\n");
  const std::string original = ReadFile();
  for (const wchar_t* id : {L"C", L"a", L"", L"Unknown"})
  {
    SCOPED_TRACE(wxString(id).utf8_string());
    Config().EnableCalendar(id, false);
    ASSERT_TRUE(CConfig::Flush());
    EXPECT_EQ(original, ReadFile());
  }
  // The one id that can be found. Enabled was missing from its group and is added after the
  // existing entries.
  Config().EnableCalendar(L"A", false);
  ASSERT_TRUE(CConfig::Flush());
  EXPECT_NE(std::string::npos, ReadFile().find("[Calendars/Calendar1]\nName=A\nEnabled=0\n"));
}

using CConfigListsTest = CConfigFixture;

// The number in the group name decides the order, not the place in the file: [Hotkeys/Hotkey2]
// stands first and still becomes entry 1. Count sets the length, so Window3 is ignored, while the
// missing Window2 yields an empty entry and does not end the list.
TEST_F(CConfigListsTest, HotkeysAndWindowsLoadInFileOrder)
{
  WriteFile("[Hotkeys]\n"
            "Count=2\n"
            "[Hotkeys/Hotkey2]\n"
            "KeyCode=65\n"
            "Modifier=2\n"
            "Function=ShowToday()\n"
            "[Hotkeys/Hotkey1]\n"
            "Function=Refresh()\n"
            "[ActiveSkins]\n"
            "Count=2\n"
            "[ActiveSkins/Window1]\n"
            "Skin=Default\n"
            "Name=Month\n"
            "[ActiveSkins/Window3]\n"
            "Skin=Beyond the count\n");
  CConfig& config = Restart();
  ASSERT_EQ(2u, config.m_Hotkeys.size());
  EXPECT_EQ(L"Refresh()", config.m_Hotkeys[0].m_Function);
  EXPECT_EQ(0, config.m_Hotkeys[0].m_KeyCode) << "a missing key code reads as 0";
  EXPECT_EQ(65, config.m_Hotkeys[1].m_KeyCode);
  EXPECT_EQ(2, config.m_Hotkeys[1].m_Modifier);
  ASSERT_EQ(2u, config.m_ActiveSkins.size());
  EXPECT_EQ(L"Default", config.m_ActiveSkins[0].m_Skin);
  EXPECT_EQ(L"Month", config.m_ActiveSkins[0].m_Window);
  EXPECT_EQ(L"", config.m_ActiveSkins[1].m_Skin) << "a group missing below Count reads empty";

  // Count=0 wins over a group that is present.
  WriteFile("[ActiveSkins]\nCount=0\n[ActiveSkins/Window1]\nSkin=Default\n");
  EXPECT_TRUE(Restart().m_ActiveSkins.empty());
}

// A damaged Count once made the load loop (and make empty groups) for as
// many entries as it claimed.
TEST_F(CConfigListsTest, HugeCountsAreBounded)
{
  // Both counts fit into a 32-bit int, so they are read as valid numbers and only a limit on the
  // entries can stop the loop.
  WriteFile("[Hotkeys]\nCount=2000000000\n[ActiveSkins]\nCount=2147483647\n");
  CConfig& config = Restart();
  EXPECT_LE(config.m_Hotkeys.size(), 1000u);
  EXPECT_LE(config.m_ActiveSkins.size(), 1000u);
  EXPECT_EQ(1, testing_seams::CountLogLines(L"\"Hotkeys\" claims 2000000000 entries"));
}

// SaveHotkeys changes the store but not the list in memory, and leaves writing to a later flush.
// SaveActiveSkins replaces the list in memory too and flushes at once, which also carries the
// waiting hotkeys to disk.
TEST_F(CConfigListsTest, ListSavesReplaceTheirSectionsAndOnlyWindowsFlush)
{
  CConfig& config = Config();
  // Differs from the list saved below, so the check afterwards can tell which of the two m_Hotkeys
  // holds. The size check relies on the list being empty before this line.
  config.m_Hotkeys.push_back({1, 2, L"Kept()"});
  CHotkeyArray hotkeys = {{65, 4, L"ShowToday()"}};
  config.SaveHotkeys(hotkeys);
  EXPECT_FALSE(wxFileName::FileExists(m_File)) << "hotkeys wait for the next flush";
  ASSERT_EQ(1u, config.m_Hotkeys.size());
  EXPECT_EQ(L"Kept()", config.m_Hotkeys[0].m_Function);

  // Two old windows against one new one: a save that appended or overwrote by index would leave
  // more than one entry.
  config.m_ActiveSkins = {{L"Old", L"Gone"}, {L"Old", L"Gone too"}};
  CSkinConfigArray windows = {{L"Default", L"Month"}};
  ASSERT_TRUE(config.SaveActiveSkins(windows));
  EXPECT_EQ("[Hotkeys]\n"
            "Count=1\n"
            "[Hotkeys/Hotkey1]\n"
            "KeyCode=65\n"
            "Modifier=4\n"
            "Function=ShowToday()\n"
            "[ActiveSkins]\n"
            "Count=1\n"
            "[ActiveSkins/Window1]\n"
            "Skin=Default\n"
            "Name=Month\n",
            ReadFile());
  ASSERT_EQ(1u, config.m_ActiveSkins.size());
  EXPECT_EQ(L"Month", config.m_ActiveSkins[0].m_Window);
}

// Every container is filled first, so that finding it empty afterwards proves something. The
// calendar comes in through a load because the model must hold a handler that Clear can drop.
TEST_F(CConfigListsTest, ClearEmptiesTheListsButNotTaskPositions)
{
  CModelStandIn model;
  WriteFile("[Calendars]\nCount=1\n[Calendars/Calendar1]\nName=Work\nPlugin=Comma Separated Values\n");
  CConfig& config = Restart();
  ASSERT_EQ(1u, model.m_Added.size());
  // Read only now, since the load in Restart may have cleared the model as well; Clear has to add
  // exactly one.
  const int clears = model.m_Clears;
  config.m_Categories.insert(L"Work");
  config.m_Hotkeys.push_back({});
  config.m_ActiveSkins.push_back({});
  config.m_SnoozeTimes.push_back({});
  config.m_TodoColumns.push_back({});
  config.m_CustomTodoPositions[L"task"] = 3;
  config.m_WindowScale.Set(L"S", L"W", 150);

  config.Clear();
  EXPECT_TRUE(config.m_Calendars.empty());
  EXPECT_TRUE(config.m_Categories.empty());
  EXPECT_TRUE(config.m_Hotkeys.empty());
  EXPECT_TRUE(config.m_ActiveSkins.empty());
  EXPECT_TRUE(config.m_SnoozeTimes.empty());
  EXPECT_TRUE(config.m_TodoColumns.empty());
  EXPECT_FALSE(config.m_WindowScale.HasValue(L"S", L"W"));
  EXPECT_EQ(1u, config.m_CustomTodoPositions.count(L"task"));
  EXPECT_EQ(clears + 1, model.m_Clears) << "handlers go with the settings";
  EXPECT_TRUE(model.m_Added.empty());
}

TEST_F(CConfigListsTest, DialogAndWindowAccessorsUseTheirPairs)
{
  CConfig& config = Config();
  // With nothing set, positions and sizes read as (-1, -1), paths as empty text and both sort
  // orders as alphabetical.
  EXPECT_EQ(wxPoint(-1, -1), config.GetDialogPosition(L"Dialog", L"Options"));
  EXPECT_EQ(wxSize(-1, -1), config.GetDialogSize(L"Dialog", L"Options"));
  EXPECT_EQ(L"", config.GetDefaultPath(L"AlarmFile"));
  EXPECT_EQ(TODO_SORT_ALPHABETICAL, config.GetTodoListSorting(L"Skin", L"Tasks", true));
  EXPECT_EQ(TODO_SORT_ALPHABETICAL, config.GetTodoListSorting(L"Skin", L"Tasks", false));

  config.SetDialogPosition(L"Dialog", L"Options", wxPoint(10, 20));
  config.SetDialogSize(L"Dialog", L"Options", wxSize(300, 200));
  config.SetDefaultPath(L"AlarmFile", L"/sounds");
  config.SetTodoListSorting(L"Skin", L"Tasks", TODO_SORT_PRIORITY, false);
  // With `false` the sorting accessors work on m_TodoListSorting2. Setting it directly puts the 99
  // into the file, from where the restarted settings must read it as alphabetical.
  config.m_TodoListSorting2.Set(L"Skin", L"Broken", 99);
  ASSERT_TRUE(config.Save(true));
  EXPECT_NE(std::string::npos,
            ReadFile().find("[OverriddenSettings/Dialog/Options]\nWindowPositionX=10\nWindowPositionY=20\n"
                            "WindowSizeX=300\nWindowSizeY=200\n"));

  // Reads from a new store over the file, so the values below have made the trip through disk.
  CConfig& restarted = Restart();
  EXPECT_EQ(wxPoint(10, 20), restarted.GetDialogPosition(L"Dialog", L"Options"));
  EXPECT_EQ(wxSize(300, 200), restarted.GetDialogSize(L"Dialog", L"Options"));
  EXPECT_EQ(L"/sounds", restarted.GetDefaultPath(L"AlarmFile"));
  EXPECT_EQ(L"", restarted.GetDefaultPath(L"CalendarFile"));
  EXPECT_EQ(TODO_SORT_PRIORITY, restarted.GetTodoListSorting(L"Skin", L"Tasks", false));
  EXPECT_EQ(TODO_SORT_ALPHABETICAL, restarted.GetTodoListSorting(L"Skin", L"Tasks", true));
  EXPECT_EQ(TODO_SORT_ALPHABETICAL, restarted.GetTodoListSorting(L"Skin", L"Broken", false))
      << "a number from the file that names no order";

  // Without a name the global value changes: the answer for every dialog
  // that has no place of its own.
  restarted.SetDialogPosition(L"Dialog", L"", wxPoint(5, 6));
  EXPECT_EQ(wxPoint(5, 6), restarted.GetDialogPosition(L"Dialog", L"About"));
  EXPECT_EQ(wxPoint(10, 20), restarted.GetDialogPosition(L"Dialog", L"Options"));
}

using CConfigGroupNameTest = CConfigFixture;

namespace
{
// The group headers of the file under which `entry` stands.
std::vector<std::string> GroupsHolding(const std::string& file, const std::string& entry)
{
  // Remembers the last line that began with '[' and notes it for each line equal to `entry`. The
  // result has one element per hit in file order, so its size also tells how often the entry is
  // stored. A hit before the first header gives an empty string.
  std::vector<std::string> groups;
  std::istringstream lines(file);
  std::string line, group;
  while (std::getline(lines, line))
  {
    if (!line.empty() && line[0] == '[')
      group = line;
    else if (line == entry)
      groups.push_back(group);
  }
  return groups;
}

size_t CountOf(const std::string& text, char c)
{
  // std::count returns a signed difference; the cast lets callers compare it with unsigned
  // literals.
  return static_cast<size_t>(std::count(text.begin(), text.end(), c));
}
}  // namespace

// Skin, window and dialog names become groups of the settings file: none of
// them may place or remove entries outside its own group.
TEST_F(CConfigGroupNameTest, NamesNeverAddressOtherGroups)
{
  struct Case
  {
    // Shown by SCOPED_TRACE, so a failure names the case it belongs to.
    const char* label;
    const wchar_t* group;
    const wchar_t* name;
    // Whether Set takes the pair. A refused pair has to leave one log line and nothing in memory
    // or in the file.
    bool stored;
  };
  // Slashes and characters special to the file format are escaped and stored. "." and ".." would
  // be steps in a path, and the line break would start a [GlobalSettings] section with FirstRun=1
  // if written raw; these are refused.
  const Case cases[] = {
      {"slashes in the window name", L"Skin", L"../../GlobalSettings", true},
      {"slash in the skin name", L"My/Skin", L"Main", true},
      {"characters the file escapes", L"we ] ird = x", L" #;[x]\\", true},
      {"parent group as skin", L"..", L"Main", false},
      {"current group as window", L"Skin", L".", false},
      {"parent group as window", L"Skin", L"..", false},
      {"line break", L"Skin", L"x\n[GlobalSettings]\nFirstRun=1", false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    WriteFile("");
    // Starts the log afresh for each case, so the exact count of 0 or 1 below belongs to this pair
    // alone.
    testing_seams::Reset();
    CConfig& config = Config();
    // A neighbour that must come through the Set, Save and Clear of the tested pair unharmed.
    config.m_WindowScale.Set(L"Sentinel", L"Window", 120);
    config.m_WindowScale.Set(c.group, c.name, 150);
    EXPECT_EQ(c.stored, config.m_WindowScale.HasValue(c.group, c.name));
    // HasValue has already run at this point, so the count also shows that asking about a refused
    // pair adds no second line.
    EXPECT_EQ(c.stored ? 0 : 1, testing_seams::CountLogLines(L"cannot name a settings group"));
    ASSERT_TRUE(config.Save(true));

    const std::vector<std::string> holders = GroupsHolding(ReadFile(), "WindowScale=150");
    ASSERT_EQ(c.stored ? 1u : 0u, holders.size());
    if (c.stored)
    {
      // An rfind that may only start at 0 is a prefix test: it returns 0 when the header begins
      // with this text.
      EXPECT_EQ(0u, holders[0].rfind("[OverriddenSettings/", 0)) << holders[0];
      // One slash follows OverriddenSettings and one divides group from name. A third would mean
      // that a slash in a name went in unescaped and opened a deeper group.
      EXPECT_EQ(2u, CountOf(holders[0], '/')) << holders[0];
    }

    // Runs for refused pairs too; there it must neither fail nor reach another group.
    config.m_WindowScale.Clear(c.group, c.name);
    ASSERT_TRUE(CConfig::Flush());
    EXPECT_TRUE(GroupsHolding(ReadFile(), "WindowScale=150").empty());
    CConfig& restarted = Restart();
    // The neighbour, the global value and the first-run flag are what a misdirected write or
    // removal would have changed.
    EXPECT_EQ(120, restarted.m_WindowScale.Get(L"Sentinel", L"Window"));
    EXPECT_EQ(100, restarted.m_WindowScale.Get(L"", L""));
    EXPECT_FALSE(restarted.m_FirstRun.m_Value);
  }
}

TEST_F(CConfigGroupNameTest, EscapedNamesComeBackAsTheyWere)
{
  // Names with path steps, a plain slash, characters special to the file format, and letters
  // outside ASCII next to a slash.
  const wchar_t* names[] = {L"../../GlobalSettings", L"a/b", L" #;[x]\\", L"Öl/€"};
  for (const wchar_t* name : names)
  {
    SCOPED_TRACE(wxString(name).utf8_string());
    WriteFile("");
    // The same text serves as group and as name, so both levels of the path must be encoded and
    // decoded.
    Config().m_WindowScale.Set(name, name, 150);
    ASSERT_TRUE(Config().Save(true));
    EXPECT_EQ(150, Restart().m_WindowScale.Get(name, name));
  }
  wxString group;
  // The spelling is part of the file format. With another one, groups in existing settings files
  // would no longer be found.
  EXPECT_TRUE(CConfig::EncodeGroupName(L"a/b", group));
  EXPECT_EQ(L"a_#FS#_b", group);
}
