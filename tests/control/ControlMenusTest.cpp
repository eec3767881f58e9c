// The control window's menus: what the main context menu holds for each
// combination of settings, keys, item menus and script menus; the windows,
// calendars, months and schedule submenus; the commands reaching the
// control window from every entry; the script items it borrows; the menu
// bar; and the icons the entries name.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <wx/app.h>
#include <wx/menu.h>
#include <wx/translation.h>

#include "common/BareSkin.h"
#include "common/Catalogue.h"
#include "common/QuietControlHost.h"
#include "common/TestProgram.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "control/ControlHost.h"
#include "control/ControlWindow.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarManager.h"
#include "shell/Plumetra.h"
#include "windows/skinset/SkinData.h"
#include "util/Log.h"
#include "windows/ContextMenu.h"
#include "windows/Item.h"
#include "windows/WindowContainer.h"

namespace
{
// Dereferences the current settings, so it works only once something has called
// CConfig::SetCurrent. The fixture's SetUp does that before a test body runs.
CConfig& Config()
{
  return *CConfig::Current();
}

// The skins are the test's.
class CMenuHost : public testing_seams::CQuietControlHost
{
 public:
  // A null session stands for a program without skins. The menu builders have to cope with it, as
  // the end of ShowAndHideAllFollowTheVisibleWindows checks.
  CSkinSession* Session() override { return m_Loaded ? &m_Session : nullptr; }

  // Owns the SkinData that the fixture's m_Skins refers to, so the host has to outlive that
  // reference.
  CSkinSession m_Session{std::make_unique<SkinData>(), nullptr};
  bool m_Loaded = true;  // false: as before a refresh loaded any skins
};

// An item that offers its own menu (or, with no title, none) and notes the
// point it was asked at in the menu date, as the schedule does.
class CMenuItem : public CItem
{
 public:
  // The tests pass the control window itself as the context, so what an item notes can be read
  // back from m_Window after the menu is built.
  CMenuItem(CSkin* skin, CWindowContainer* window, const wxRect& rect, const wxString& title, CMenuContext* context)
      : CItem(skin, window), m_Title(title), m_Context(context)
  {
    // The rectangle is in skin pixels, before any window scale, and decides which points make the
    // window ask this item.
    m_Rect = rect;
  }
  std::unique_ptr<CItem> Duplicate() override { return nullptr; }
  wxRect Draw(wxImage&, bool) override { return wxRect(); }
  wxMenu* GetContextMenu(const wxPoint& point, wxString& title) override
  {
    // Recorded before the title is looked at, so an item that ends up offering no menu still shows
    // that it was asked.
    m_Asked.push_back(point);
    // One minute per pixel of y: a point at y = 20 gives 00:20 on 1 March 2026. The date is
    // written even when no menu follows, so the last item asked wins.
    m_Context->m_MenuDate = wxDateTime(1, wxDateTime::Mar, 2026) + wxTimeSpan::Minutes(point.y);
    // The caller's title is left untouched here, and the null menu tells the search to go on to
    // the next item.
    if (m_Title.empty())
      return nullptr;
    title = m_Title;
    // Ownership passes to the caller with the return. The single "Edit" entry is what the tests
    // recognise this menu by, since an item menu shown alone outlines as exactly "Edit".
    auto* menu = new CContextMenu();
    CContextMenu::AppendMenuItem(menu, 201, L"Edit", wxString(), wxString(), false, nullptr);
    return menu;
  }

  wxString m_Title;
  CMenuContext* m_Context;
  std::vector<wxPoint> m_Asked;
};

// "Label" per entry, ">" after a submenu, "-" for a separator, joined by "|".
std::string Outline(wxMenu* menu)
{
  // Only the top level is written; a submenu shows up as its label and ">". GetItemLabelText drops
  // mnemonics, so a doubled ampersand reads as one here, while Entries keeps the raw label.
  std::string text;
  for (wxMenuItem* item : menu->GetMenuItems())
  {
    if (!text.empty())
      text += "|";
    if (item->IsSeparator())
      text += "-";
    else
      text += item->GetItemLabelText().utf8_str().data() + std::string(item->IsSubMenu() ? ">" : "");
  }
  return text;
}

// Looks at direct children only, by label text without mnemonics. A missing label is recorded as a
// failure that does not stop the test, and the result is then null.
wxMenu* SubMenu(wxMenu* menu, const wxString& label)
{
  for (wxMenuItem* item : menu->GetMenuItems())
  {
    if (item->IsSubMenu() && item->GetItemLabelText() == label)
      return item->GetSubMenu();
  }
  ADD_FAILURE() << "no submenu " << label;
  return nullptr;
}

// Every entry with a command, submenus included, with the menu holding it.
void CollectEntries(wxMenu* menu, std::vector<std::pair<wxMenu*, wxMenuItem*>>& entries)
{
  // Each entry is paired with the menu directly holding it, because SendEvent has to be called on
  // that menu. The entry that opens a submenu is not collected itself, only what lies inside it.
  for (wxMenuItem* item : menu->GetMenuItems())
  {
    if (item->IsSubMenu())
      CollectEntries(item->GetSubMenu(), entries);
    else if (!item->IsSeparator())
      entries.emplace_back(menu, item);
  }
}

// Label, id, checked and enabled of each entry: "Label#id", then "+" when
// checked and "~" when disabled.
std::vector<std::string> Entries(wxMenu* menu)
{
  // Uses the raw label, so "&&" stays visible and a test can tell that an ampersand in a name was
  // escaped.
  std::vector<std::string> entries;
  for (wxMenuItem* item : menu->GetMenuItems())
  {
    if (item->IsSeparator())
    {
      entries.push_back("-");
      continue;
    }
    std::string entry = item->GetItemLabel().utf8_str().data();
    // A submenu entry is written without an id, since the tests fix no number for it: "Settings"
    // stands alone among "W11#510+" and the like.
    if (!item->IsSubMenu())
      entry += "#" + std::to_string(item->GetId());
    if (item->IsCheckable() && item->IsChecked())
      entry += "+";
    if (!item->IsEnabled())
      entry += "~";
    entries.push_back(entry);
  }
  return entries;
}

// A menu from CreateMenu may hold items lent by the script menus, so it goes back through
// DeleteMenu, which returns them first. Menus from the single builders, such as CreateWindowsMenu,
// borrow nothing and are deleted directly.
struct MenuDeleter
{
  CControlWindow* window;
  void operator()(wxMenu* menu) const { window->DeleteMenu(menu); }
};
using CMenuPtr = std::unique_ptr<CContextMenu, MenuDeleter>;

// Builds a control window over a quiet host, the test program's context and a skin set that starts
// without windows. The tests fill m_Skins and the settings, then ask the window for menus and
// compare their text. A member that refers to another is declared after it, as m_Skins is after
// m_Host.
struct ControlMenus : ::testing::Test
{
  void SetUp() override
  {
    // The program's settings are the ones the test reads and writes.
    CConfig::SetCurrent(&m_Program.settings);
    m_Window = new CControlWindow(m_Host, m_Program.Context());
  }
  void TearDown() override
  {
    // The control window goes first, while the skins and settings it works with still exist; then
    // the skin windows go, and the earlier settings come back last.
    delete m_Window;
    m_Skins.windows.clear();
    m_Skins.todayWindow.reset();
    CConfig::SetCurrent(m_PreviousSettings);
  }

  CMenuPtr Menu(CWindowContainer* window, wxPoint point, bool shift)
  {
    // The deleter keeps the m_Window pointer, so the menu has to be released before TearDown
    // deletes the window. A local in a test body is.
    return CMenuPtr(m_Window->CreateMenu(window, point, shift), MenuDeleter{m_Window});
  }
  CWindowContainer* AddWindow(const wxString& name, bool visible = true)
  {
    // The position in this list matters: a window's menu id, settings id and Alt key are all
    // derived from it. The skin set owns the window, and the returned pointer holds until the list
    // is cleared.
    m_Skins.windows.push_back(std::make_unique<CWindowContainer>(name, &m_Skin, testing_seams::Views()));
    // Visibility is stored under "Test", the name of m_Skin, and the window's own name. The check
    // marks and the "all windows" entries follow this setting.
    Config().m_WindowVisible.Set(L"Test", name, visible);
    return m_Skins.windows.back().get();
  }
  // A script menu of `count` items numbered from `first`, as a script
  // registers it.
  void RegisterScriptMenu(int first, int count)
  {
    // The control window takes the menu over and keeps it in m_ScriptMenus. Ids run on with the
    // item number, so menus registered as (1, 2) and (3, 3) do not overlap.
    auto* menu = new CContextMenu();
    wxArrayString values;
    for (int i = 0; i < count; ++i)
    {
      const int number = first + i;
      CContextMenu::AppendMenuItem(menu, CControlWindow::SCRIPT_MENU_FIRST_ID + number - 1,
                                   wxString::Format(L"Script %i", number), wxString(), wxString(), false, nullptr);
      // One key per item, in the order of the items.
      values.Add(wxString::Format(L"key%i", number));
    }
    m_Window->RegisterMenu(menu, values, 0);
  }

  CBareSkin m_Skin{L"Test"};
  CMenuHost m_Host;
  SkinData& m_Skins = m_Host.m_Session.Skins();
  testing_seams::TestProgram m_Program;
  // Read while the fixture is constructed, before SetUp puts the program's settings in their
  // place, so TearDown can restore it.
  CConfig* m_PreviousSettings = CConfig::Current();
  CControlWindow* m_Window = nullptr;
};
}  // namespace

TEST_F(ControlMenus, TheClickedItemsMenuStandsAloneOrHangsInTheMainMenu)
{
  const std::string head = "About|Help|-|New event|New task|-|Windows>|Calendars>|";
  const std::string tail = "-|Refresh|Options...|Manager...";
  struct Row
  {
    const char* name;
    bool fullMenus;
    bool shift;
    const wchar_t* itemTitle;  // null: no item under the point; "": an item without a menu
    bool debug;
    bool scripts;  // two script menus of two and three items
    int scheduleDays;
    std::string outline;
  };
  // An item's menu stands alone only if the item has one and neither Shift nor FullMenus asks for
  // more; the first row registers script menus too, and they must stay out. A schedule step of 0
  // gives "Choose month", 1 and 7 give "Choose day". The "everything" row fixes the order of the
  // optional parts.
  const Row rows[] = {
      {"the item's menu alone", false, false, L"Event list", false, true, 0, "Edit"},
      {"Shift held", false, true, L"Event list", false, false, 0,
       head + "Choose month>|" + tail + "|-|Event list>|-|Exit"},
      {"FullMenus", true, false, L"Todo list", false, false, 0,
       head + "Choose month>|" + tail + "|-|Todo list>|-|Exit"},
      {"an item without a menu", false, false, L"", false, false, 0, head + "Choose month>|" + tail + "|-|Exit"},
      {"no item under the point", false, false, nullptr, false, false, 0, head + "Choose month>|" + tail + "|-|Exit"},
      {"debug logging", false, false, nullptr, true, false, 0,
       head + "Choose month>|" + tail + "|-|Show debug log|-|Exit"},
      {"script menus", false, false, nullptr, false, true, 0,
       head + "Choose month>|" + tail + "|-|Script 1|Script 2|Script 3|Script 4|Script 5|-|Exit"},
      {"everything", true, true, L"Schedule", true, true, 1,
       head + "Choose day>|" + tail +
           "|-|Schedule>|-|Show debug log|-|Script 1|Script 2|Script 3|Script 4|Script 5|-|Exit"},
      {"a week schedule", false, false, nullptr, false, false, 7, head + "Choose day>|" + tail + "|-|Exit"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    testing_seams::Reset();
    // Script menus live in the control window, which all rows share, so those of the row before
    // have to go first.
    m_Window->ClearScriptMenus();
    Config().m_FullMenus.m_Value = row.fullMenus;
    // Changes the debug bit alone and leaves the other log levels as they were. That bit decides
    // whether "Show debug log" appears.
    CLog::c_Mask = row.debug ? (CLog::c_Mask | CLog::LOG_DEBUG) : (CLog::c_Mask & ~CLog::LOG_DEBUG);
    if (row.scripts)
    {
      RegisterScriptMenu(1, 2);
      RegisterScriptMenu(3, 3);
    }
    // The previous row's menu was released at the end of its loop pass, so the window it was made
    // for can go now.
    m_Skins.windows.clear();
    CWindowContainer* window = AddWindow(L"Month");
    window->m_ScheduleStep = row.scheduleDays;
    // The null check comes first because a null title means no item at all, while an empty one
    // adds an item that answers without a menu. The click at (20, 30) lies inside the rectangle.
    if (row.itemTitle)
      window->AddItem(std::make_unique<CMenuItem>(&m_Skin, window, wxRect(10, 10, 50, 50), row.itemTitle, m_Window));

    CMenuPtr menu = Menu(window, wxPoint(20, 30), row.shift);
    EXPECT_EQ(row.outline, Outline(menu.get()));
    EXPECT_EQ(row.outline != "Edit", menu->m_HasScriptItems) << "only a main menu may run script items";
  }
}

TEST_F(ControlMenus, TheStatusItemsMenuIsTheMainMenuWithMonths)
{
  // With FullMenus off the whole menu must still come: without a window there is no item whose
  // menu could stand alone.
  Config().m_FullMenus.m_Value = false;
  CMenuPtr menu = Menu(nullptr, wxPoint(0, 0), false);
  EXPECT_EQ("About|Help|-|New event|New task|-|Windows>|Calendars>|Choose month>|-|Refresh|Options...|Manager...|-|Exit",
            Outline(menu.get()));
}

// The item is asked in skin pixels, and the menu context of the previous
// menu is gone before it answers.
TEST_F(ControlMenus, ItemsAreAskedInSkinPixelsAfterTheLastMenusContextIsCleared)
{
  CWindowContainer* window = AddWindow(L"Month");
  // At 200 percent a window point is halved before the items are asked: (180, 180) becomes (90,
  // 90), and (60, 40) becomes (30, 20).
  Config().m_WindowScale.Set(L"Test", L"Month", 200);
  auto item = std::make_unique<CMenuItem>(&m_Skin, window, wxRect(10, 10, 50, 50), L"", m_Window);
  // Keeps a plain pointer for the checks, since the window owns the item from the next line on.
  CMenuItem* probe = item.get();
  window->AddItem(std::move(item));
  // Covers the first item's area and more, so it answers both when the first is missed and when
  // the first has no menu to give.
  window->AddItem(std::make_unique<CMenuItem>(&m_Skin, window, wxRect(0, 0, 100, 100), L"Later", m_Window));

  // Leftovers as an earlier menu would leave them. Neither item sets these two, so any value still
  // there after the call was not cleared.
  m_Window->m_MenuSorting = TODO_SORT_DUE_DATE;
  m_Window->m_MenuGroupValue = wxVariant(L"High");
  CMenuPtr outside = Menu(window, wxPoint(180, 180), false);
  EXPECT_TRUE(probe->m_Asked.empty()) << "(90, 90) in skin pixels lies outside the first item";
  EXPECT_EQ(TODO_SORT_NONE, m_Window->m_MenuSorting);
  // The cleared group value is not a null variant but one holding an invalid date, so both its
  // type and its validity are checked.
  EXPECT_EQ(L"datetime", m_Window->m_MenuGroupValue.GetType());
  EXPECT_FALSE(m_Window->m_MenuGroupValue.GetDateTime().IsValid());
  EXPECT_EQ("Edit", Outline(outside.get())) << "the later item answers";

  CMenuPtr inside = Menu(window, wxPoint(60, 40), false);
  ASSERT_EQ(1u, probe->m_Asked.size());
  EXPECT_EQ(wxPoint(30, 20), probe->m_Asked[0]);
  EXPECT_EQ("Edit", Outline(inside.get())) << "an item without a menu does not end the search";
  // The first click, at y = 90, noted 01:30. Reading 00:20 now shows that the second menu brought
  // its own time, from y = 20.
  EXPECT_EQ(wxDateTime(1, wxDateTime::Mar, 2026, 0, 20), m_Window->m_MenuDate)
      << "the last item asked noted the time under the mouse";
}

// Every entry, in a submenu or not, reaches the control window's menu
// handlers with its id and the menu that holds it as the event's object.
TEST_F(ControlMenus, EveryEntryCarriesItsIdToTheControlWindow)
{
  AddWindow(L"Month");
  RegisterScriptMenu(1, 2);
  CWindowContainer* schedule = AddWindow(L"Day");
  schedule->m_ScheduleStep = 1;
  // The point (5, 5) used below lies inside this item, so with Shift the full menu also carries
  // the item's submenu and its entry is sent as well.
  schedule->AddItem(std::make_unique<CMenuItem>(&m_Skin, schedule, wxRect(0, 0, 10, 10), L"Schedule", m_Window));
  std::vector<std::pair<int, wxObject*>> seen;
  // The handler bound last is tried first, and it does not skip the event, so the commands are
  // recorded here without running.
  m_Window->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { seen.emplace_back(event.GetId(), event.GetEventObject()); });

  // The cast gives both elements of the list the same type, which a bare nullptr would not.
  for (CWindowContainer* window : {static_cast<CWindowContainer*>(nullptr), schedule})
  {
    SCOPED_TRACE(window ? "schedule window with Shift" : "status item");
    CMenuPtr menu = Menu(window, wxPoint(5, 5), true);
    std::vector<std::pair<wxMenu*, wxMenuItem*>> entries;
    CollectEntries(menu.get(), entries);
    for (const auto& entry : entries)
    {
      // Emptied for each entry, so a count of one means that this entry alone arrived, and arrived
      // once.
      seen.clear();
      entry.first->SendEvent(entry.second->GetId());
      ASSERT_EQ(1u, seen.size()) << entry.second->GetItemLabelText();
      EXPECT_EQ(entry.second->GetId(), seen[0].first);
      EXPECT_EQ(entry.first, seen[0].second) << entry.second->GetItemLabelText();
    }
  }
}

TEST_F(ControlMenus, ScriptItemsGoBackToTheirMenusForTheNextOne)
{
  RegisterScriptMenu(1, 2);
  RegisterScriptMenu(3, 3);
  auto* sub = new CContextMenu();
  CContextMenu::AppendMenuItem(sub, 10005, L"Deeper", wxString(), wxString(), false, nullptr);
  // A submenu inside a script menu has to be lent and returned as well, with its own contents
  // whole.
  CContextMenu::AppendSubMenu(m_Window->m_ScriptMenus[1].get(), L"More", wxString(), sub);
  const std::string first = Outline(m_Window->m_ScriptMenus[0].get());
  const std::string second = Outline(m_Window->m_ScriptMenus[1].get());
  const std::string tail = "-|Script 1|Script 2|Script 3|Script 4|Script 5|More>|-|Exit";
  // The second round is the point: it sees the same entries in the same order only if the first
  // menu gave its items back.
  for (int round = 0; round < 2; ++round)
  {
    SCOPED_TRACE(round);
    CMenuPtr menu = Menu(nullptr, wxPoint(), false);
    const std::string outline = Outline(menu.get());
    EXPECT_EQ(tail, outline.substr(outline.size() - tail.size()));
    EXPECT_EQ("Deeper", Outline(SubMenu(menu.get(), L"More")));
    // Releasing the menu runs DeleteMenu. Until then the items sit in the main menu, so the script
    // menus can be compared only afterwards.
    menu.reset();
    EXPECT_EQ(first, Outline(m_Window->m_ScriptMenus[0].get()));
    EXPECT_EQ(second, Outline(m_Window->m_ScriptMenus[1].get()));
  }

  // A command that clears the script menus while the menu is open (a full
  // refresh) leaves the lent items to the menu, which deletes them once.
  CMenuPtr open = Menu(nullptr, wxPoint(), false);
  m_Window->ClearScriptMenus();
  open.reset();
  CMenuPtr next = Menu(nullptr, wxPoint(), false);
  const std::string outline = Outline(next.get());
  // 17 is the length of the expected ending, "Manager...|-|Exit". A script entry left over would
  // stand between "Manager..." and "Exit" and change it.
  EXPECT_EQ("Manager...|-|Exit", outline.substr(outline.size() - 17));
}

TEST_F(ControlMenus, AnItemMenuAloneLeavesTheScriptMenusWhole)
{
  RegisterScriptMenu(1, 2);
  CWindowContainer* window = AddWindow(L"Month");
  window->AddItem(std::make_unique<CMenuItem>(&m_Skin, window, wxRect(0, 0, 10, 10), L"Events", m_Window));
  CMenuPtr menu = Menu(window, wxPoint(5, 5), false);
  EXPECT_EQ("Edit", Outline(menu.get()));
  // DeleteMenu also gets menus that borrowed nothing. It must then leave the registered script
  // menus as they are.
  menu.reset();
  EXPECT_EQ("Script 1|Script 2", Outline(m_Window->m_ScriptMenus[0].get()));
}

TEST_F(ControlMenus, WindowsAreListedWithTheirKeysChecksAndSettings)
{
  // Only the part before a numeric suffix is looked up: "Month.2" becomes "Monat.2", while
  // "Month.x" stays as it is. The pattern of the shortcut is translated separately.
  CCatalogue catalogue(CTexts{{"Month", "Monat"}, {"Alt-%i", "Alt+%i"}});
  m_Skins.todayWindow = std::make_unique<CWindowContainer>(L"Today", &m_Skin, testing_seams::Views());
  AddWindow(L"Month.2");
  AddWindow(L"Month.x", false);
  // An empty slot gets no entry but keeps its place: "Notes & more" at index 3 has Alt+4 and id
  // 503, and nothing has Alt+3 or 502.
  m_Skins.windows.push_back(nullptr);
  AddWindow(L"Notes & more");
  for (int i = 5; i <= 11; ++i) AddWindow(wxString::Format(L"W%i", i));

  std::unique_ptr<CContextMenu> menu(m_Window->CreateWindowsMenu());
  // Ids are 500 plus the index. The tenth window, W10 at index 9, gets Alt+0, and W11 after it has
  // no key. Month.x lacks the "+" because it was added hidden.
  const std::vector<std::string> expected = {
      "Today#547", "-", "Monat.2 (Alt+1)#500+", "Month.x (Alt+2)#501", "Notes && more (Alt+4)#503+",
      "W5 (Alt+5)#504+", "W6 (Alt+6)#505+", "W7 (Alt+7)#506+", "W8 (Alt+8)#507+", "W9 (Alt+9)#508+",
      "W10 (Alt+0)#509+", "W11#510+", "-", "Settings", "-", "Show all windows#548", "Hide all windows#549"};
  EXPECT_EQ(expected, Entries(menu.get()));
  // Settings ids are 550 plus the same index, so the empty slot leaves a gap at 552 here too.
  // These labels carry no shortcuts.
  const std::vector<std::string> settings = {"Today#599",     "Monat.2#550", "Month.x#551", "Notes && more#553",
                                             "W5#554",        "W6#555",      "W7#556",      "W8#557",
                                             "W9#558",        "W10#559",     "W11#560"};
  EXPECT_EQ(settings, Entries(SubMenu(menu.get(), L"Settings")));
}

// 500 + i would run into "Today" (547) from the 48th window on: such a
// window gets no entry, and still counts for "Show all windows".
TEST_F(ControlMenus, WindowsPastTheirIdRangeGetNoEntry)
{
  // Windows 0 to 46 are visible and the last, at index 47, is hidden, which the check on "Show all
  // windows" relies on.
  for (int i = 0; i < 48; ++i) AddWindow(wxString::Format(L"W%i", i), i != 47);
  std::unique_ptr<CContextMenu> menu(m_Window->CreateWindowsMenu());
  const std::vector<std::string> entries = Entries(menu.get());
  // 47 windows with ids 500 to 546, then a separator, "Settings", a separator and the two entries
  // for all windows.
  ASSERT_EQ(47u + 5u, entries.size());
  EXPECT_EQ("W46#546+", entries[46]);
  EXPECT_EQ(47u, SubMenu(menu.get(), L"Settings")->GetMenuItemCount());
  // The 47 listed windows are all shown, so this entry can be enabled only because the unlisted
  // one was counted.
  EXPECT_TRUE(menu->IsEnabled(548)) << "the 48th window is hidden";
}

TEST_F(ControlMenus, ShowAndHideAllFollowTheVisibleWindows)
{
  struct Row
  {
    const char* name;
    bool today;
    bool trayIcon;
    std::vector<bool> visible;  // per window; the array also holds one empty entry
    std::string outline;
  };
  const std::string both = "-|Settings>|-|Show all windows|Hide all windows";
  const Row rows[] = {
      {"none visible", true, true, {false, false}, "Today|-|A (Alt-1)|B (Alt-2)|" + both},
      {"one visible", false, true, {true, false}, "A (Alt-1)|B (Alt-2)|" + both},
      {"all visible, and an empty entry", false, true, {true, true}, "A (Alt-1)|B (Alt-2)|" + both},
      {"no status item", false, false, {true, false}, "A (Alt-1)|B (Alt-2)|-|Settings>"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Skins.windows.clear();
    m_Skins.todayWindow.reset();
    if (row.today)
      m_Skins.todayWindow = std::make_unique<CWindowContainer>(L"Today", &m_Skin, testing_seams::Views());
    AddWindow(L"A", row.visible[0]);
    AddWindow(L"B", row.visible[1]);
    m_Skins.windows.push_back(nullptr);
    Config().m_ShowTrayIcon.m_Value = row.trayIcon;
    std::unique_ptr<CContextMenu> menu(m_Window->CreateWindowsMenu());
    EXPECT_EQ(row.outline, Outline(menu.get()));
    // Without a status item the two "all windows" entries are left out, as the outline has shown,
    // so there is no state to check.
    if (!row.trayIcon)
      continue;
    const size_t visible = (row.visible[0] ? 1 : 0) + (row.visible[1] ? 1 : 0);
    // The empty entry counts towards the three but is never visible. With A and B both shown that
    // makes 2 of 3, and "Show all windows" stays enabled.
    EXPECT_EQ(visible != 3, menu->IsEnabled(548)) << "three entries, the empty one included";
    EXPECT_EQ(visible != 0, menu->IsEnabled(549));
  }
  m_Host.m_Loaded = false;
  std::unique_ptr<CContextMenu> none(m_Window->CreateWindowsMenu());
  EXPECT_EQ(0u, none->GetMenuItemCount()) << "no skins loaded";
}

namespace
{
// Configured calendars, each with a handler unless told otherwise.
struct CalendarMenus : ControlMenus
{
  void SetUp() override
  {
    // The calendar kinds have to be known before Add can create a handler of the iCalendar kind.
    m_Plugins.RescanPlugins();
    ControlMenus::SetUp();
  }
  void Add(const wxString& id, bool handler, bool enabled)
  {
    if (handler)
    {
      CCalendarHandler* created = m_Store.CreateHandler(id, L"iCalendar Format");
      // A failure leaves only this function, so the calendar is then not added to the settings
      // either.
      ASSERT_NE(nullptr, created);
      created->m_Enabled = enabled;
    }
    // Added with or without a handler, because a configured calendar that has none is one of the
    // cases tested. Its place in this list gives its id and key.
    Config().m_Calendars.Add(id);
  }

  CPluginManager& m_Plugins = m_Program.kinds;
  CCalendarManager& m_Store = m_Program.store;
};
}  // namespace

TEST_F(CalendarMenus, CalendarsAreListedByTheirPlaceInTheSettings)
{
  CCatalogue catalogue(CTexts{{"Ctrl-%i", "Strg+%i"}});
  struct Row
  {
    const char* name;
    std::vector<std::pair<bool, bool>> calendars;  // handler, enabled
    std::vector<std::string> entries;
  };
  // A calendar without a handler gets no entry but keeps its place: "Cal 2" has id 402 and Strg+3.
  // It also counts as not enabled, so "Enable all calendars" stays active although both listed
  // ones are on. With no calendars at all, both closing entries are dimmed.
  const Row rows[] = {
      {"none", {}, {"-", "Enable all calendars#498~", "Disable all calendars#499~"}},
      {"the second without a handler",
       {{true, true}, {false, false}, {true, true}},
       {"Cal 0 (Strg+1)#400+", "Cal 2 (Strg+3)#402+", "-", "Enable all calendars#498", "Disable all calendars#499"}},
      {"all on", {{true, true}, {true, true}}, {"Cal 0 (Strg+1)#400+", "Cal 1 (Strg+2)#401+", "-", "Enable all calendars#498~", "Disable all calendars#499"}},
      {"all off", {{true, false}}, {"Cal 0 (Strg+1)#400", "-", "Enable all calendars#498", "Disable all calendars#499~"}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    // Handlers and settings are separate lists. Both are emptied, as the ids "Cal 0" and up are
    // used again in the next row.
    m_Store.Clear(wxEmptyString, true);
    Config().m_Calendars.Clear();
    for (size_t i = 0; i < row.calendars.size(); ++i)
      Add(wxString::Format(L"Cal %i", static_cast<int>(i)), row.calendars[i].first, row.calendars[i].second);
    std::unique_ptr<CContextMenu> menu(m_Window->CreateCalendarsMenu());
    EXPECT_EQ(row.entries, Entries(menu.get()));
  }
}

// 400 + i would run into "Enable all calendars" (498) from the 99th on:
// such a calendar gets no entry and no shortcut past the tenth.
TEST_F(CalendarMenus, CalendarsPastTheirIdRangeGetNoEntry)
{
  for (int i = 0; i < 100; ++i) Add(wxString::Format(L"C%i & co", i), true, i != 99);
  std::unique_ptr<CContextMenu> menu(m_Window->CreateCalendarsMenu());
  const std::vector<std::string> entries = Entries(menu.get());
  // 98 calendars with ids 400 to 497, then a separator and the two closing entries. Calendars 98
  // and 99 are left out.
  ASSERT_EQ(98u + 3u, entries.size());
  EXPECT_EQ("C9 && co (Ctrl-0)#409+", entries[9]);
  EXPECT_EQ("C10 && co#410+", entries[10]);
  EXPECT_EQ("C97 && co#497+", entries[97]);
  std::set<int> ids;
  // insert reports false for an id already present, so a repeated one fails. Separators are passed
  // over because they share one id.
  for (wxMenuItem* item : menu->GetMenuItems())
    EXPECT_TRUE(item->IsSeparator() || ids.insert(item->GetId()).second) << item->GetId();
  EXPECT_TRUE(menu->IsEnabled(498)) << "the hundredth calendar is off, and it still counts";
}

TEST_F(ControlMenus, MonthsCarryTheYearTheTickLastSaw)
{
  // The last second of the year: the labels must take their year from this field and not from the
  // clock.
  m_Window->m_LastDate = wxDateTime(31, wxDateTime::Dec, 2026, 23, 59, 59);
  std::unique_ptr<CContextMenu> menu(m_Window->CreateMonthsMenu());
  // The month entries run from 135 for January to 146 for December, after five moves and a
  // separator.
  const std::vector<std::string> expected = {
      "Current Month (Home)#130", "Next Month (Right)#131", "Previous Month (Left)#132", "Next Year (Up)#133",
      "Previous Year (Down)#134", "-", "January 2026 (Ctrl-F1)#135", "February 2026 (Ctrl-F2)#136",
      "March 2026 (Ctrl-F3)#137", "April 2026 (Ctrl-F4)#138", "May 2026 (Ctrl-F5)#139", "June 2026 (Ctrl-F6)#140",
      "July 2026 (Ctrl-F7)#141", "August 2026 (Ctrl-F8)#142", "September 2026 (Ctrl-F9)#143",
      "October 2026 (Ctrl-F10)#144", "November 2026 (Ctrl-F11)#145", "December 2026 (Ctrl-F12)#146"};
  EXPECT_EQ(expected, Entries(menu.get()));

  // The tick's new date reaches the next menu.
  m_Window->m_LastDate = wxDateTime(1, wxDateTime::Jan, 2027, 0, 0, 1);
  std::unique_ptr<CContextMenu> next(m_Window->CreateMonthsMenu());
  EXPECT_EQ("January 2027 (Ctrl-F1)", next->GetLabel(135));
}

// The catalogue of a language package, compiled as one ships.
TEST_F(ControlMenus, MonthLabelsKeepTheYearAfterTheTranslatedName)
{
  // The test ends by setting the translations to null, which restores the earlier state only if
  // there were none to begin with.
  ASSERT_EQ(nullptr, wxTranslations::Get());
  wxFileTranslationsLoader::AddCatalogLookupPathPrefix(PLUMETRA_MENU_CATALOGUE_DIR);
  auto* translations = new wxTranslations();
  // Set takes ownership of the object, and the Set(nullptr) at the end deletes it.
  wxTranslations::Set(translations);
  // The language has to be chosen before AddCatalog, which uses it to pick the catalogue.
  translations->SetLanguage(L"de");
  ASSERT_TRUE(translations->AddCatalog(L"plumetra-menus"));
  m_Window->m_LastDate = wxDateTime(15, wxDateTime::Feb, 2026);
  std::unique_ptr<CContextMenu> menu(m_Window->CreateMonthsMenu());
  // Name, year and shortcut come together from separate pieces: the month and the key pattern are
  // translated, and the year is put between them.
  EXPECT_EQ(L"M\u00e4rz 2026 (Strg-F3)", menu->GetLabel(137));
  EXPECT_EQ(L"April 2026 (Strg-F4)", menu->GetLabel(138)) << "an untranslated month keeps its English name";
  EXPECT_EQ(L"Aktueller Monat (Home)", menu->GetLabel(130)) << "the moving keys stand as they are";
  wxTranslations::Set(nullptr);
}

TEST_F(ControlMenus, ShortcutsStayHiddenWhileTheyAreOff)
{
  // Changed after the control window was made, so the setting has to be read when a menu is built.
  Config().m_DisableShortcuts.m_Value = true;
  AddWindow(L"Month");
  std::unique_ptr<CContextMenu> months(m_Window->CreateMonthsMenu());
  std::unique_ptr<CContextMenu> windows(m_Window->CreateWindowsMenu());
  EXPECT_EQ(L"Next Month", months->GetLabel(131));
  EXPECT_EQ(L"Month", windows->GetLabel(500));
}

TEST_F(ControlMenus, AScheduleMenuMovesItsOwnWindowsDays)
{
  struct Row
  {
    int days;
    std::vector<std::string> entries;
  };
  // Single-day moves are offered only for a one-day schedule. The other entries keep their ids
  // when those are missing, so "Next Week" is 150 in all three rows.
  const Row rows[] = {
      {1,
       {"Current Day#147", "Next Day#148", "Previous Day#149", "Next Week#150", "Previous Week#151", "Next Month#152",
        "Previous Month#153"}},
      {2, {"Current Day#147", "Next Week#150", "Previous Week#151", "Next Month#152", "Previous Month#153"}},
      {7, {"Current Day#147", "Next Week#150", "Previous Week#151", "Next Month#152", "Previous Month#153"}},
  };
  CWindowContainer* window = AddWindow(L"Week.2");
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.days);
    window->m_ScheduleStep = row.days;
    std::unique_ptr<CContextMenu> menu(m_Window->CreateScheduleMenu(window));
    EXPECT_EQ(row.entries, Entries(menu.get()));
    // The ids are the same whichever window the menu is for, so the help text carries the window's
    // full name, suffix included.
    for (wxMenuItem* item : menu->GetMenuItems())
      EXPECT_EQ(L"Week.2", item->GetHelp()) << "the window's name alone tells the dispatch which to move";
  }
}

TEST_F(ControlMenus, TheMenuBarStaysOnTheControlWindowAndDimsWhileADialogIsActive)
{
  // Both calls come before a bar exists and must do nothing rather than fail.
  m_Window->InstallMenuBar();
  m_Window->EnableMenuBar(false);
  EXPECT_EQ(nullptr, m_Window->GetMenuBar()) << "no bar until one is made";

  m_Window->CreateMenuBar();
  wxMenuBar* bar = m_Window->GetMenuBar();
  ASSERT_NE(nullptr, bar);
  EXPECT_EQ(m_Window->m_MenuBar, bar);
  ASSERT_EQ(3u, bar->GetMenuCount());
  EXPECT_EQ("New event|New task|-|Refresh|Options...|Manager...|Exit", Outline(bar->GetMenu(0)));
  // Five moves, a separator and twelve months make 18.
  EXPECT_EQ(18u, bar->GetMenu(1)->GetMenuItemCount()) << "View is the months menu";
  EXPECT_EQ("About...|Open help", Outline(bar->GetMenu(2)));

  std::vector<int> seen;
  // Records the commands without skipping them, so none of them is carried out while the test goes
  // through the bar.
  m_Window->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { seen.push_back(event.GetId()); });
  for (int id : {102, 105, 103, 5022, 108, 5006})
    bar->GetMenu(0)->SendEvent(id);
  bar->GetMenu(2)->SendEvent(5014);
  bar->GetMenu(2)->SendEvent(5009);
  EXPECT_EQ((std::vector<int>{102, 105, 103, 5022, 108, 5006, 5014, 5009}), seen);

  m_Window->EnableMenuBar(false);
  for (size_t position = 0; position < 3; ++position)
  {
    // While a dialog is active the first two menus are dimmed and the help menu, at position 2,
    // stays usable. Separators report themselves enabled throughout, hence their place in the
    // expected value.
    for (wxMenuItem* item : bar->GetMenu(position)->GetMenuItems())
      EXPECT_EQ(item->IsSeparator() || position == 2, item->IsEnabled()) << item->GetItemLabelText();
  }
  m_Window->EnableMenuBar(true);
  for (size_t position = 0; position < 3; ++position)
  {
    for (wxMenuItem* item : bar->GetMenu(position)->GetMenuItems())
      EXPECT_TRUE(item->IsEnabled()) << item->GetItemLabelText();
  }
  // A second call must keep the existing bar, so the pointer taken above is still the right one.
  m_Window->CreateMenuBar();
  EXPECT_EQ(bar, m_Window->GetMenuBar()) << "built once per run";
}

// Every icon an entry names is a 16x16 image in the program's archive.
TEST_F(ControlMenus, EveryIconTheMenusNameIsInTheArchive)
{
  // Brings the "Show debug log" entry into the menus, so its icon is checked too.
  CLog::c_Mask |= CLog::LOG_DEBUG;
  m_Skins.todayWindow = std::make_unique<CWindowContainer>(L"Today", &m_Skin, testing_seams::Views());
  CWindowContainer* schedule = AddWindow(L"Day");
  schedule->m_ScheduleStep = 1;
  std::vector<CMenuPtr> menus;
  // The window has no items, so even without Shift this is the main menu, here with the day moves;
  // the status item's menu below brings the months.
  menus.push_back(Menu(schedule, wxPoint(), false));
  menus.push_back(Menu(nullptr, wxPoint(), false));
  size_t icons = 0;
  for (const CMenuPtr& menu : menus)
  {
    std::vector<std::pair<wxMenu*, wxMenuItem*>> entries;
    CollectEntries(menu.get(), entries);
    // CollectEntries leaves out the entries that open submenus. They can have icons as well, so
    // the top-level ones are added here.
    for (wxMenuItem* item : menu->GetMenuItems())
      if (item->IsSubMenu())
        entries.emplace_back(menu.get(), item);
    for (const auto& entry : entries)
    {
      const wxBitmap& bitmap = entry.second->GetBitmap();
      // An entry that names no icon is passed over. A named icon that could not be loaded would
      // look the same here, so the log is searched after the loop.
      if (!bitmap.IsOk())
        continue;
      ++icons;
      EXPECT_EQ(wxSize(16, 16), bitmap.GetSize()) << entry.second->GetItemLabelText();
    }
  }
  EXPECT_FALSE(testing_seams::LogContains(L"Failed to")) << wxJoin(testing_seams::LogLines(), L'\n');
  // Without this the test would also pass if no entry had an icon at all.
  EXPECT_LT(0u, icons);
}
