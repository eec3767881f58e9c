// Menus from script tables: order, numbering, options and submenus, and the
// ids of registered menus across full refreshes.
#include <lua.hpp>
#include <wx/menu.h>

#include "ScriptTestSupport.h"
#include "common/TestSeams.h"
#include "control/ControlWindow.h"
#include "script/ScriptInterface.h"
#include "windows/ContextMenu.h"

using script_test::ScriptTest;

namespace
{
// Keeps one menu for the whole test on top of the fresh Lua state. Build adds to that menu and
// does not replace it, so a test can build into it several times. A test that wants a clean start
// must destroy the entries first.
class ScriptMenu : public ScriptTest
{
 protected:
  // Builds the table the chunk returns into m_Menu; the keys of its items.
  wxArrayString Build(const std::string& chunk, int& counter)
  {
    // With "return " in front, the table is the chunk's result and stays on the stack, where
    // CreateMenu looks for it. If the chunk fails, the top of the stack is the error text, which
    // is printed.
    EXPECT_EQ(LUA_OK, luaL_dostring(State(), ("return " + chunk).c_str())) << lua_tostring(State(), -1);
    const int top = lua_gettop(State());
    wxArrayString keys = CreateMenu(State(), &m_Menu, counter);
    EXPECT_EQ(top, lua_gettop(State()));  // the table stays
    // Drops the table, so a later Build in the same test starts from an empty stack.
    lua_settop(State(), 0);
    return keys;
  }
  // For tests that need no running number: the count starts at 0, so the first item has the id
  // 10000.
  wxArrayString Build(const std::string& chunk)
  {
    int counter = 0;
    return Build(chunk, counter);
  }
  // "label" per entry, "-" for a separator, "label>" for a submenu.
  static wxString Layout(const wxMenu& menu)
  {
    wxArrayString entries;
    for (const wxMenuItem* item : menu.GetMenuItems())
      entries.Add(item->IsSeparator() ? wxString(L"-")
                                      : item->GetItemLabelText() + (item->IsSubMenu() ? L">" : L""));
    return wxJoin(entries, L' ');
  }

  wxMenu m_Menu;
};
}  // namespace

// Each row is a table and the layout it must give. Keys sort by value, not as text: 9, 10, 100,
// where text order would give 10, 100, 9. The text '7' takes its place among the numbers, after 1
// and 2.5. The true and the function of the last row are left out, and the items around them stay.
TEST_F(ScriptMenu, ItemsStandInKeyOrderAndAreNumberedInVisitOrder)
{
  const struct
  {
    const char* table;
    const wchar_t* layout;
  } rows[] = {
      {"{'One', '---', 'Two'}", L"One - Two"},
      // Number keys in the table's hash part: a walk that turned the keys
      // themselves into text would break off here.
      {"{[10] = 'Ten', [9] = 'Nine', [100] = 'Hundred'}", L"Nine Ten Hundred"},
      {"{b = 'b', A = 'A', c = 'c'}", L"A b c"},
      {"{[2.5] = 'Half', ['7'] = 'Seven', [1] = 'One'}", L"One Half Seven"},
      {"{'Kept', true, function() end, 'Also'}", L"Kept Also"},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.table);
    testing_seams::Reset();
    while (m_Menu.GetMenuItemCount()) m_Menu.Destroy(m_Menu.FindItemByPosition(0));
    // A separator adds no key and uses no number. {'One', '---', 'Two'} gives the keys 1 and 3, so
    // Two has the id 10001 although it is the third entry.
    const wxArrayString keys = Build(row.table);
    EXPECT_EQ(row.layout, Layout(m_Menu));
    // Item k of the keys has the id 10000 + k and its key as help text.
    for (size_t k = 0; k < keys.size(); ++k)
    {
      const wxMenuItem* item = m_Menu.FindItem(10000 + static_cast<int>(k));
      ASSERT_NE(nullptr, item) << k;
      EXPECT_EQ(keys[k], item->GetHelp());
    }
  }
  // Comes from the last row, the only one whose values are neither text nor table.
  EXPECT_TRUE(testing_seams::LogContains(L"Lua_ShowMenu(): Unknown value in the menu table."));
  // Keys are numbers in "%g" form, whether numbers or numeric texts.
  while (m_Menu.GetMenuItemCount()) m_Menu.Destroy(m_Menu.FindItemByPosition(0));
  // '7.0' must come back as 7, since a numeric text is turned into a number before it is written
  // out again.
  Build("{[2.5] = 'Half', ['7.0'] = 'Seven', x = 'Letter'}");
  const struct
  {
    const wchar_t* label;
    const wchar_t* key;
  } keys[] = {{L"Half", L"2.5"}, {L"Seven", L"7"}, {L"Letter", L"x"}};
  for (const auto& row : keys)
  {
    const int id = m_Menu.FindItem(row.label);
    ASSERT_NE(wxNOT_FOUND, id) << row.label;
    EXPECT_EQ(row.key, m_Menu.FindItem(id)->GetHelp());
  }
}

// Three builds share one menu and one counter. The counter reads 0 after the separator, 2 after b
// and d, and 3 after c. The last build still puts c between b and d, so an item's id does not tell
// its position.
TEST_F(ScriptMenu, ASeparatorKeepsItsPlaceAmongItemsAddedAfterIt)
{
  int counter = 0;
  Build("{'---'}", counter);
  Build("{b = 'b', d = 'd'}", counter);
  Build("{c = 'c'}", counter);
  EXPECT_EQ(L"- b c d", Layout(m_Menu));
  EXPECT_EQ(3, counter);
}

// An option is cut out with a single digit as its value: CHECKED:10 counts as checked and leaves
// the 0 in the label. CHECKED:0 still makes the item checkable, only unchecked, and the case of
// the option's name does not matter. Of the ICON text, the part from the hyphen on remains in the
// label.
TEST_F(ScriptMenu, LabelOptionsAreTakenOutOfTheLabel)
{
  const struct
  {
    const char* label;
    const wchar_t* shown;
    bool checkable, checked, enabled;
  } rows[] = {
      {"Show|CHECKED:1", L"Show", true, true, true},
      {"Show|checked:0", L"Show", true, false, true},
      {"Show|CHECKED:10", L"Show0", true, true, true},
      {"Off|DISABLED:1", L"Off", false, false, false},
      {"On|DISABLED:0", L"On", false, false, true},
      {"Both|DISABLED:1|CHECKED:1", L"Both", true, true, false},
      {"Open|ICON:folder-open.png", L"Open-open.png", false, false, true},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.label);
    while (m_Menu.GetMenuItemCount()) m_Menu.Destroy(m_Menu.FindItemByPosition(0));
    Build(std::string("{'") + row.label + "'}");
    const wxMenuItem* item = m_Menu.FindItem(10000);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(row.shown, item->GetItemLabelText());
    EXPECT_EQ(row.checkable, item->IsCheckable());
    // The check state means something only for a checkable item.
    if (row.checkable)
    {
      EXPECT_EQ(row.checked, item->IsChecked());
    }
    EXPECT_EQ(row.enabled, item->IsEnabled());
  }
}

// Outer holds nothing but the submenu Inner, so Inner takes its place. Sub also holds the item x
// and therefore stays a level of its own.
TEST_F(ScriptMenu, SubmenusAreNumberedOnAndOneOfASubmenuAloneIsLifted)
{
  int counter = 4;
  const wxArrayString keys = Build("{'Top', Outer = {Inner = {'a', 'b'}}}", counter);
  EXPECT_EQ(L"Top Inner>", Layout(m_Menu));
  const wxMenuItem* inner = m_Menu.FindItemByPosition(1);
  ASSERT_TRUE(inner->IsSubMenu());
  EXPECT_EQ(L"a b", Layout(*inner->GetSubMenu()));
  // Keys count from 1 again in each table, so both Top and a have the key 1. Only the position in
  // this list, which matches the id, tells them apart.
  EXPECT_EQ(L"1 1 2", wxJoin(keys, L' '));
  // Starting from 4, Top, a and b take 4, 5 and 6; the submenu itself uses no number.
  EXPECT_EQ(7, counter);
  // FindItem also searches submenus, so b is found from the outer menu.
  EXPECT_NE(nullptr, m_Menu.FindItem(10006));

  while (m_Menu.GetMenuItemCount()) m_Menu.Destroy(m_Menu.FindItemByPosition(0));
  Build("{Sub = {'x', More = {'y'}}}");
  EXPECT_EQ(L"Sub>", Layout(m_Menu));
  EXPECT_EQ(L"x More>", Layout(*m_Menu.FindItemByPosition(0)->GetSubMenu()));
}

TEST_F(ScriptMenu, TheTopOfTheStackMustBeATable)
{
  lua_pushinteger(State(), 3);
  int counter = 0;
  EXPECT_TRUE(CreateMenu(State(), &m_Menu, counter).empty());
  EXPECT_TRUE(testing_seams::LogContains(
      L"Lua_ShowMenu(): Unable to create the menu. The top item in the stack is not a table."));
  // CreateMenu was called without Build here, so the test clears the stack itself.
  lua_settop(State(), 0);
}

// The first two calls take the ids 10000 to 10004. Clearing removes the menus but keeps the item
// records, so f becomes 10005 and an id less 10000 is still the index of its record.
TEST_F(ScriptTest, RegisteredMenusNumberTheirItemsOnAcrossFullRefreshes)
{
  ASSERT_EQ("", Run("Plumetra_RegisterMenuItems({'a', 'b'}, function(key) chosen = key end) "
                    "Plumetra_RegisterMenuItems({'c', 'd', 'e'}, function(key) chosen = key end)"));
  ASSERT_EQ(2u, m_Control->m_ScriptMenus.size());
  EXPECT_NE(nullptr, m_Control->m_ScriptMenus[0]->FindItem(10001));
  EXPECT_NE(nullptr, m_Control->m_ScriptMenus[1]->FindItem(10002));
  EXPECT_NE(nullptr, m_Control->m_ScriptMenus[1]->FindItem(10004));
  m_Control->ClearScriptMenus();
  ASSERT_EQ("", Run("Plumetra_RegisterMenuItems({'f'}, function(key) chosen = key end)"));
  ASSERT_EQ(1u, m_Control->m_ScriptMenus.size());
  EXPECT_NE(nullptr, m_Control->m_ScriptMenus[0]->FindItem(10005));
  ASSERT_EQ(6u, m_Control->m_ScriptMenuItems.size());
  // Record 4 belongs to e, the third entry of the second table, whose menu has already been
  // cleared.
  EXPECT_EQ(L"3", m_Control->m_ScriptMenuItems[4]->value);

  // The record of an item calls the script's function with its key.
  lua_rawgeti(State(), LUA_REGISTRYINDEX, m_Control->m_ScriptMenuItems[5]->function);
  // The function was fetched by its registry reference; pushing the key after it makes the key its
  // one argument.
  lua_pushstring(State(), m_Control->m_ScriptMenuItems[5]->value.utf8_str());
  ASSERT_EQ(LUA_OK, lua_pcall(State(), 1, 0, 0));
  EXPECT_EQ("1", Global("chosen"));
}
