// The record of one skin window's settings against the settings object:
// each field read and written under its (skin, window id) pair, the
// overrides that writing clears or leaves alone, the variables offered and
// the queries that fill a record.
#include "options/OptionsConfigFixture.h"

#include <functional>
#include <memory>

#include "common/BareSkin.h"
#include "common/TestViews.h"
#include "lists/ItemListEvent.h"
#include "lists/ItemListTodo.h"
#include "options/DialogOptions.h"
#include "options/TreeData.h"
#include "windows/skinset/SkinData.h"
#include "windows/ItemGroup.h"
#include "windows/WindowContainer.h"
#include "common/TestProgram.h"
#include "windows/WindowHost.h"

namespace
{
// Used in all tests of this file as the skin half of the settings key and, through CLoadedWindows,
// as the skin of the loaded windows, so HasItem can match the two.
const wxString c_Skin = L"Nivelle4";

// Loaded skin windows for HasItem to find.
class CLoadedWindows : public testing_seams::CQuietWindowHost
{
 public:
  SkinData* GetSkinData() override { return &m_Skins; }

  // The new container belongs to m_Skins. The returned pointer is a plain one for the test to fill
  // and is good as long as the host lives.
  CWindowContainer* Add(const wxString& name)
  {
    m_Skins.windows.push_back(std::make_unique<CWindowContainer>(name, &m_Skin, testing_seams::Views()));
    return m_Skins.windows.back().get();
  }

  // Declared before m_Skins because members are destroyed in reverse order: the windows, which
  // were given this skin's address, go first.
  CBareSkin m_Skin{c_Skin};
  SkinData m_Skins;
};

class SkinWindowRecord : public COptionsConfigFixture
{
 protected:
  void SetUp() override
  {
    CConfigFixture::SetUp();
    // Emptied after the base set-up, so a test starts without overrides and sees only what it sets
    // itself.
    Config().Clear();
  }

  // The test's settings and whatever skin windows the test loaded.
  OptionsContext Context()
  {
    // Built anew on each call, so a test may load skins or change m_Skins midway and the next Fill
    // or write takes the change into account.
    OptionsContext context = testing_seams::OptionsOf(m_Program);
    context.loadedSkins = m_Skins;
    return context;
  }

  // Reads the settings as they are at the time of the call. The record is a snapshot, and a later
  // write to the settings needs another Fill to be seen.
  CTreeData Fill(const wxString& window)
  {
    CTreeData data;
    CDialogOptions::FillTreeData(Context(), &data, c_Skin, window);
    return data;
  }

  // Not owned. It stays null unless a test loads windows, and then no list is found for any
  // window, so tests that need the list flags set them in the record by hand.
  const SkinData* m_Skins = nullptr;

  // A record as FillTreeData gives it, changed by `change`, written back
  // and read again.
  template <typename Change>
  CTreeData RoundTrip(const wxString& window, Change change)
  {
    CTreeData data = Fill(window);
    change(data);
    CDialogOptions::WriteSkinSettings(Context(), &data, c_Skin, window);
    // A second record is filled instead of returning `data`, so a change that the write dropped
    // comes back as the old value.
    return Fill(window);
  }
};

TEST_F(SkinWindowRecord, WindowIdSplitsIntoNameAndInstance)
{
  const struct
  {
    const wchar_t* id;
    const wchar_t* name;
    // Only a numeric suffix is an instance: "Clock.2" gives "Clock" and 2, while "Clock.x" stays
    // whole with index 0, the same index as a name without a suffix.
    int index;
  } rows[] = {{L"Clock", L"Clock", 0}, {L"Clock.2", L"Clock", 2}, {L"Clock.x", L"Clock.x", 0}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.id);
    const CTreeData data = Fill(row.id);
    EXPECT_EQ(c_Skin, data.m_SkinName);
    EXPECT_EQ(row.name, data.m_WindowName);
    EXPECT_EQ(row.index, data.m_WindowIndex);
  }
}

// One row per field: a value unlike its default survives a write and a
// read, and lands in the setting behind it under the written pair only.
TEST_F(SkinWindowRecord, EachFieldRoundTripsUnderItsOwnInstance)
{
  // The lambdas in the rows capture this reference and run later. Clear empties the same settings
  // object in place, so the reference holds through all rows.
  CConfig& c = Config();
  const struct
  {
    const char* field;
    std::function<void(CTreeData&)> change;
    // Looks at the record and is asked twice: of the written instance, where it must hold, and of
    // a fresh record for the other instance, where it must not.
    std::function<bool(const CTreeData&)> changed;
    // Looks past the record into the settings. It takes the window id so that one check serves
    // both the written instance and its neighbour.
    std::function<bool(const wxString& window)> stored;
    // The list flags also set the global value, which another instance
    // without an override of its own then reads.
    bool global = false;
  } rows[] = {
      {"scale", [](CTreeData& d) { d.m_Values.m_Scale = 150; },
       [](const CTreeData& d) { return d.m_Values.m_Scale == 150; },
       [&](const wxString& w) { return c.m_WindowScale.Get(c_Skin, w) == 150; }},
      {"visible", [](CTreeData& d) { d.m_Values.m_Visible = false; },
       [](const CTreeData& d) { return !d.m_Values.m_Visible; },
       [&](const wxString& w) { return !c.m_WindowVisible.Get(c_Skin, w); }},
      {"grow upwards", [](CTreeData& d) { d.m_Values.m_GrowUpwards = true; },
       [](const CTreeData& d) { return d.m_Values.m_GrowUpwards; },
       [&](const wxString& w) { return c.m_GrowUpwards.Get(c_Skin, w); }},
      {"position", [](CTreeData& d) { d.m_Values.m_WindowPosition = 3; },
       [](const CTreeData& d) { return d.m_Values.m_WindowPosition == 3; },
       [&](const wxString& w) { return c.m_WindowPosition.HasValue(c_Skin, w) && c.m_WindowPosition.Get(c_Skin, w) == 2; }},
      {"primary order",
       [](CTreeData& d) {
         // List settings are written only for a record whose window shows that list. No skin is
         // loaded here, so Fill leaves the flag false and the row has to set it, or the change
         // would be dropped.
         d.m_Values.m_HasTodoList = true;
         d.m_Values.m_TodoSorting = TODO_SORT_PRIORITY;
       },
       [](const CTreeData& d) { return d.m_Values.m_TodoSorting == TODO_SORT_PRIORITY; },
       [&](const wxString& w) { return c.GetTodoListSorting(c_Skin, w, true) == TODO_SORT_PRIORITY; }},
      {"secondary order",
       [](CTreeData& d) {
         d.m_Values.m_HasTodoList = true;
         d.m_Values.m_TodoSorting2 = TODO_SORT_CALENDAR;
       },
       [](const CTreeData& d) { return d.m_Values.m_TodoSorting2 == TODO_SORT_CALENDAR; },
       [&](const wxString& w) { return c.GetTodoListSorting(c_Skin, w, false) == TODO_SORT_CALENDAR; }},
      {"hide completed",
       [](CTreeData& d) {
         d.m_Values.m_HasTodoList = true;
         d.m_Values.m_HideCompleted = true;
       },
       [](const CTreeData& d) { return d.m_Values.m_HideCompleted; },
       [&](const wxString& w) { return c.m_TodoListHideCompleted.HasValue(c_Skin, w); }, true},
      {"show empty days",
       [](CTreeData& d) {
         d.m_Values.m_HasEventList = true;
         d.m_Values.m_ShowEmptyDays = true;
       },
       [](const CTreeData& d) { return d.m_Values.m_ShowEmptyDays; },
       [&](const wxString& w) { return c.m_EventListShowEmptyDays.HasValue(c_Skin, w); }, true},
      {"included calendars", [](CTreeData& d) { d.m_IncludedCalendars = wxSplit(L"Home;Work", L';'); },
       [](const CTreeData& d) { return d.m_IncludedCalendars == wxSplit(L"Home;Work", L';'); },
       [&](const wxString& w) { return c.m_IncludedCalendars.Get(c_Skin, w) == L"Home;Work"; }},
      {"excluded categories", [](CTreeData& d) { d.m_ExcludedCategories.Add(L"Gym"); },
       [](const CTreeData& d) { return d.m_ExcludedCategories == wxSplit(L"Gym", L';'); },
       [&](const wxString& w) { return c.m_ExcludedCategories.Get(c_Skin, w) == L"Gym"; }},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.field);
    // The rows share one settings object, so each begins empty. Otherwise the global value that a
    // list flag leaves behind would reach the rows after it.
    Config().Clear();
    EXPECT_TRUE(row.changed(RoundTrip(L"Clock.2", row.change)));
    EXPECT_TRUE(row.stored(L"Clock.2"));
    if (!row.global)
    {
      EXPECT_FALSE(row.changed(Fill(L"Clock.1"))) << "another instance of the window keeps its own";
    }
    // Holds for the global rows too, because they ask HasValue, which sees an override and not the
    // global value that a plain read falls back to.
    EXPECT_FALSE(row.stored(L"Clock.1"));
  }
}

TEST_F(SkinWindowRecord, PositionOnTopIsHeldAsOneAndNoneClearsTheOverride)
{
  // The record holds the level plus one, so that 0 is free to mean "no override". Level 0 is read
  // as 1, and a record of 3 is written as level 2.
  Config().m_WindowPosition.Set(c_Skin, L"Clock", 0);
  CTreeData data = Fill(L"Clock");
  EXPECT_EQ(1, data.m_Values.m_WindowPosition) << "an override of 0 is still an override";
  // Writing 0 back removes the override instead of storing a level of -1.
  data.m_Values.m_WindowPosition = 0;
  CDialogOptions::WriteSkinSettings(Context(), &data, c_Skin, L"Clock");
  EXPECT_FALSE(Config().m_WindowPosition.HasValue(c_Skin, L"Clock"));
  // Set with neither skin nor window. Were the global value taken for an override, the record
  // would hold 2 + 1 = 3 instead of 0.
  Config().m_WindowPosition.Set(wxString(), wxString(), 2);
  EXPECT_EQ(0, Fill(L"Clock").m_Values.m_WindowPosition) << "the global value is no override";
}

// "WindowPosition=2147483647" in the settings file overflowed the record's + 1.
TEST_F(SkinWindowRecord, AStoredPositionThatIsNoLevelIsNoOverride)
{
  const struct
  {
    const char* name;
    const char* stored;
    // Levels 0 to 3 count as overrides and give records 1 to 4. Any other number that fits an int
    // gives 0, and is turned away before one is added, since INT_MAX + 1 would overflow.
    int record;
  } rows[] = {
      {"on top", "0", 1},
      {"on desktop", "3", 4},
      {"one past the levels", "4", 0},
      {"negative", "-1", 0},
      {"INT_MAX", "2147483647", 0},
      {"INT_MIN", "-2147483648", 0},
      // The settings read a number beyond int as unreadable: the default level, Normal.
      {"beyond int", "99999999999999999999", 2},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Written as file text, because Set takes a number and could not carry the row that is beyond
    // int.
    WriteFile(std::string("[OverriddenSettings/") + c_Skin.utf8_string() +
              "/Clock]\nWindowPosition=" + row.stored + "\n");
    // The settings have to be loaded again before Fill, as the file was changed behind the
    // settings object.
    Restart();
    CTreeData data = Fill(L"Clock");
    EXPECT_EQ(row.record, data.m_Values.m_WindowPosition);
    CDialogOptions::WriteSkinSettings(Context(), &data, c_Skin, L"Clock");
    if (row.record == 0)
    {
      EXPECT_FALSE(Config().m_WindowPosition.HasValue(c_Skin, L"Clock"))
          << "keeping the record drops the stray value";
    }
    else
    {
      // Writing takes the one off again: record 4 goes back as level 3. The unreadable number was
      // read as level 1, gave record 2 and is now stored as a proper 1.
      EXPECT_EQ(row.record - 1, Config().m_WindowPosition.Get(c_Skin, L"Clock"));
    }
  }
}

TEST_F(SkinWindowRecord, ListSettingsAreWrittenOnlyForWindowsThatShowTheList)
{
  CConfig& c = Config();
  // Both flags start as true under the window's own id, so a write that ignored the missing lists
  // would show as false below.
  c.m_TodoListHideCompleted.Set(c_Skin, L"Clock", true);
  c.m_EventListHidePastEvents.Set(c_Skin, L"Clock", true);
  CTreeData data = Fill(L"Clock");
  // No skin is loaded, so Fill found neither list and both has-list flags are false. These two
  // changes must therefore stay in the record.
  data.m_Values.m_HideCompleted = false;
  data.m_Values.m_HidePastEvents = false;
  CDialogOptions::WriteSkinSettings(Context(), &data, c_Skin, L"Clock");
  EXPECT_TRUE(c.m_TodoListHideCompleted.Get(c_Skin, L"Clock")) << "no task list: left as it was";
  EXPECT_TRUE(c.m_EventListHidePastEvents.Get(c_Skin, L"Clock")) << "no event list: left as it was";
}

TEST_F(SkinWindowRecord, TheGlobalListFlagsFollowTheWindowWrittenLast)
{
  CConfig& c = Config();
  for (const auto& [window, hide] : {std::make_pair(L"Todo", true), std::make_pair(L"Agenda", false)})
  {
    CTreeData data = Fill(window);
    data.m_Values.m_HasTodoList = true;
    data.m_Values.m_HasEventList = true;
    data.m_Values.m_HideCompleted = hide;
    data.m_Values.m_HideDismissedEvents = hide;
    CDialogOptions::WriteSkinSettings(Context(), &data, c_Skin, window);
  }
  // Empty skin and window ids address the global value, which now holds Agenda's false.
  EXPECT_FALSE(c.m_TodoListHideCompleted.Get(wxString(), wxString()));
  EXPECT_FALSE(c.m_EventListHideDismissed.Get(wxString(), wxString()));
  EXPECT_TRUE(c.m_TodoListHideCompleted.Get(c_Skin, L"Todo")) << "the first window keeps its own";
  EXPECT_TRUE(c.m_EventListHideDismissed.Get(c_Skin, L"Todo"));
}

TEST_F(SkinWindowRecord, EmptyFilterIsStoredAsEmptyOverride)
{
  // Gives the empty override something to hide. If clearing the filter removed the override
  // instead, the read at the end would fall back to "Home".
  Config().m_IncludedCalendars.Set(wxString(), wxString(), L"Home");
  CTreeData data = Fill(L"Clock");
  data.m_IncludedCalendars.Clear();
  CDialogOptions::WriteSkinSettings(Context(), &data, c_Skin, L"Clock");
  // Both checks are needed: HasValue shows that an override exists, and the read shows that it is
  // empty and wins over the global value.
  EXPECT_TRUE(Config().m_IncludedCalendars.HasValue(c_Skin, L"Clock"));
  EXPECT_EQ(L"", Config().m_IncludedCalendars.Get(c_Skin, L"Clock"));
}

TEST_F(SkinWindowRecord, TrayIconElementIsGlobalAndEmptyWritesNothing)
{
  CConfig& c = Config();
  // Set for the skin as a whole, with an empty window id, and still found by the record of the
  // tray icon window.
  c.m_TrayIconElement.Set(c_Skin, wxString(), L"Round");
  CTreeData tray = Fill(L"trayicon");
  EXPECT_EQ(L"Round", tray.m_TrayIconElement) << "the window id compares ignoring case";
  EXPECT_EQ(L"", Fill(L"Clock").m_TrayIconElement);

  // An empty element in the record leaves the setting alone, unlike an empty filter, which is
  // stored. The next check therefore still finds "Round".
  tray.m_TrayIconElement.clear();
  CDialogOptions::WriteSkinSettings(Context(), &tray, c_Skin, L"TrayIcon");
  EXPECT_EQ(L"Round", c.m_TrayIconElement.Get(c_Skin, wxString()));
  tray.m_TrayIconElement = L"Square";
  CDialogOptions::WriteSkinSettings(Context(), &tray, c_Skin, L"TrayIcon");
  // Read without a skin: the write lands in the global value, although "Round" was set under the
  // skin.
  EXPECT_EQ(L"Square", c.m_TrayIconElement.Get(wxString(), wxString()));
}

TEST_F(SkinWindowRecord, TrayActionsTakeTheOlderDoubleClickKeyFirst)
{
  const struct
  {
    const char* name;
    const wchar_t* older;
    const wchar_t* newer;
    const wchar_t* expected;
  } rows[] = {{"older wins", L"A", L"B", L"A"}, {"older empty", L"", L"B", L"B"}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // The older key is read first and an empty value falls through to the newer one. The result is
    // listed under the newer name either way.
    Config().WriteVariable(c_Skin, L"TrayIcon", L"DoubleClickAction", row.older);
    Config().WriteVariable(c_Skin, L"TrayIcon", L"DoubleLeftClickAction", row.newer);
    const CStringMap actions = CDialogOptions::GetActions(Config(), c_Skin, L"TrayIcon");
    // The map has an entry for each tray action, set or not: only the two double click keys were
    // written, and both feed the same entry.
    EXPECT_EQ(6u, actions.size());
    EXPECT_EQ(row.expected, actions.at(L"DoubleLeftClickAction"));
  }
  EXPECT_TRUE(CDialogOptions::GetActions(Config(), c_Skin, L"Clock").empty()) << "only the tray icon has actions";

  // The newer key still holds "B" from the last row. Fill takes "C" from the older key and the
  // write puts it under the newer one, replacing "B".
  Config().WriteVariable(c_Skin, L"TrayIcon", L"DoubleClickAction", L"C");
  CTreeData tray = Fill(L"TrayIcon");
  CDialogOptions::WriteSkinSettings(Context(), &tray, c_Skin, L"TrayIcon");
  EXPECT_EQ(L"C", Config().ReadVariable(c_Skin, L"TrayIcon", L"DoubleLeftClickAction")) << "carried over";
}

TEST_F(SkinWindowRecord, VariablesLeaveHiddenOnesOutAndTakeStoredValuesUnlessDefaultsAsked)
{
  SkinInfo info;
  // The description owns the variables, filed by window name and then by variable name. An empty
  // window name stands for the skin as a whole.
  const auto declare = [&](const wxString& window, const wxString& name, const wxString& value, bool hidden) {
    auto variable = std::make_unique<Variable>();
    variable->name = name;
    variable->value = value;
    variable->hidden = hidden;
    info.variables[window][name] = std::move(variable);
  };
  declare(L"Clock", L"Face", L"round", false);
  declare(L"Clock", L"Secret", L"x", true);
  declare(L"", L"Accent", L"blue", false);
  // Declared under "Clock" but stored under "Clock.2": the description is looked up by the bare
  // window name, the value by the full id, so Clock.1 keeps the declared "round".
  Config().WriteVariable(c_Skin, L"Clock.2", L"Face", L"square");
  // A stored value does not bring a hidden variable back: "Secret" appears in none of the expected
  // texts.
  Config().WriteVariable(c_Skin, L"Clock.2", L"Secret", L"y");

  const struct
  {
    const char* name;
    SkinInfo* info;
    const wchar_t* window;
    bool defaults;
    const wchar_t* expected;  // name=value;... in any order of one entry
  } rows[] = {{"stored value", &info, L"Clock.2", false, L"Face=square"},
              {"defaults", &info, L"Clock.2", true, L"Face=round"},
              {"other instance", &info, L"Clock.1", false, L"Face=round"},
              {"skin-wide", &info, L"", false, L"Accent=blue"},
              {"no such window", &info, L"Date", false, L""},
              {"no description", nullptr, L"Clock", false, L""}};
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    // The array holds plain pointers that the caller has to free, which the loop does once each
    // variable is checked.
    CVariableArray variables = CDialogOptions::GetVariables(Config(), row.info, c_Skin, row.window, row.defaults);
    wxString got;
    for (const Variable* variable : variables)
    {
      got += variable->name + L"=" + variable->value;
      EXPECT_EQ(c_Skin, variable->skin);
      EXPECT_EQ(row.window, variable->window) << "the window id as passed";
      delete variable;
    }
    // Also checks the count: one variable too many would add its text, and an empty text means
    // that the array was empty.
    EXPECT_EQ(row.expected, got);
  }
}

TEST_F(SkinWindowRecord, HasItemLooksIntoGroupsOfTheLoadedWindow)
{
  EXPECT_FALSE(CDialogOptions::HasItem(nullptr, c_Skin, L"Todo", false)) << "no skins";
  CLoadedWindows host;
  // Borrowed from a host local to this test. From here on Fill sees the loaded windows through the
  // context.
  m_Skins = &host.m_Skins;
  EXPECT_FALSE(CDialogOptions::HasItem(m_Skins, c_Skin, L"Todo", false)) << "not loaded";
  CWindowContainer* window = host.Add(L"Todo");
  // The list sits two groups deep, window to outer to inner to list, so a search that looked only
  // one level down would miss it.
  auto outer = std::make_unique<CItemGroup>(&host.m_Skin, window);
  auto inner = std::make_unique<CItemGroup>(&host.m_Skin, window);
  inner->AddItem(std::make_unique<CItemListTodo>(&host.m_Skin, window));
  outer->AddItem(std::move(inner));
  // Ownership has moved from the inside out and the window now holds the whole chain. `outer` and
  // `inner` are null from here on.
  window->m_Items.push_back(std::move(outer));

  EXPECT_TRUE(CDialogOptions::HasItem(m_Skins, c_Skin, L"Todo", false)) << "a task list in a group of a group";
  // The last argument picks the kind of list: true asks for an event list, false for a task list.
  // This window has just the latter.
  EXPECT_FALSE(CDialogOptions::HasItem(m_Skins, c_Skin, L"Todo", true));
  EXPECT_FALSE(CDialogOptions::HasItem(m_Skins, L"Tintabria", L"Todo", false)) << "another skin's window";
  const CTreeData data = Fill(L"Todo");
  // Fill sets the two flags by the same search, which is what lets list settings be written for
  // this window.
  EXPECT_TRUE(data.m_Values.m_HasTodoList);
  EXPECT_FALSE(data.m_Values.m_HasEventList);

  CItemArray events;
  auto list = std::make_unique<CItemListEvent>(&host.m_Skin, window);
  // The recursive search works on a bare array as well, without a window. The array gets a plain
  // pointer, and `list` keeps the item alive for both calls.
  events.Add(list.get());
  EXPECT_TRUE(CDialogOptions::HasItemRecursive(events, true));
  EXPECT_FALSE(CDialogOptions::HasItemRecursive(events, false));
}
}  // namespace
