// The window, item, element and variable functions of the scripts: impossible
// window sizes refused, size and position stored and unsnapped, visibility
// kept in the settings, items found by exact id (inside groups too), skin
// variables created on first use.
#include <string>

#include "common/TestViews.h"
#include "config/Config.h"
#include "script/ScriptFixture.h"
#include "skin/Color.h"
#include "skin/ElementSolid.h"
#include "windows/ItemGroup.h"
#include "windows/ItemText.h"
#include "windows/WindowManager.h"

namespace
{
struct ScriptWindows : script_test::ScriptFixture
{
  void SetUp() override
  {
    ScriptFixture::SetUp();
    Skins().skins[L"Clear"] = std::make_unique<CBareSkin>(L"Clear");
    Register("GetWindows", Lua_GetWindows);
    Register("HideWindow", Lua_HideWindow);
    Register("ShowWindow", Lua_ShowWindow);
    Register("IsWindowVisible", Lua_IsWindowVisible);
    Register("GetWindowSize", Lua_GetWindowSize);
    Register("SetWindowSize", Lua_SetWindowSize);
    Register("GetWindowPosition", Lua_GetWindowPosition);
    Register("SetWindowPosition", Lua_SetWindowPosition);
    Register("GetAllItems", Lua_GetAllItems);
    Register("GetItemValue", Lua_GetItemValue);
    Register("SetItemValue", Lua_SetItemValue);
    Register("GetElementValue", Lua_GetElementValue);
    Register("SetElementValue", Lua_SetElementValue);
    Register("GetVariable", Lua_GetVariable);
    Register("SetVariable", Lua_SetVariable);
    Register("ChangeScheduleDate", Lua_ChangeScheduleDate);
    Register("ResetScheduleDate", Lua_ResetScheduleDate);
  }
  CSkin* Skin() { return Skins().skins[L"Clear"].get(); }
  CWindowContainer* AddWindow(const wxString& name, const wxSize& size = wxSize(200, 100))
  {
    auto made = std::make_unique<CWindowContainer>(name, Skin(), testing_seams::Views());
    CWindowContainer* window = &Join(made);
    Skins().windows.push_back(std::move(made));
    window->m_Size = size;
    return window;
  }
  CItemText* AddText(CWindowContainer* window, const wxString& id, const wxString& text)
  {
    auto item = std::make_unique<CItemText>(Skin(), window);
    item->m_ID = id;
    item->Set(L"text", text);
    CItemText* added = item.get();
    window->AddItem(std::move(item));
    return added;
  }
  CWindowManager* Manager() { return m_Host.m_Session->WindowManager(); }
};
}  // namespace

// A size of nothing draws nothing and one beyond the desktop can never be
// seen whole: both are refused with a warning, and the window, its stored
// size and its snapping stay as they were.
TEST_F(ScriptWindows, ImpossibleSizesAreRefused)
{
  CWindowContainer* window = AddWindow(L"Month", wxSize(200, 100));
  ASSERT_NE(nullptr, Manager());
  Manager()->SetEdge(L"Clear", L"Month", 2);
  struct Row
  {
    const char* name;
    const char* width;
    const char* height;
  };
  const Row rows[] = {
      {"zero width", "0", "100"},
      {"negative height", "100", "-5"},
      {"no size given", "nil", "nil"},
      {"wider than the desktop", "100000", "100"},
      {"taller than the desktop", "100", "100000"},
      {"beyond any integer", "1e300", "100"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    const size_t logged = testing_seams::LogLines().size();
    Run(std::string("Plumetra_SetWindowSize('Clear::Month', ") + row.width + ", " + row.height + ")");
    EXPECT_EQ(wxSize(200, 100), window->m_Size);
    EXPECT_TRUE(LoggedSince(logged, L"Lua_SetWindowSize(): "));
    EXPECT_EQ(2, Manager()->GetEdge(L"Clear", L"Month"));
  }

  Run("Plumetra_SetWindowSize('Clear::Month', 300, 150)\n"
      "width, height = Plumetra_GetWindowSize('Clear::Month')");
  EXPECT_EQ(wxSize(300, 150), window->m_Size);
  EXPECT_EQ("300", Global("width"));
  EXPECT_EQ("150", Global("height"));
  EXPECT_EQ(wxSize(300, 150), Manager()->GetSize(L"Clear", L"Month"));
  EXPECT_EQ(0, Manager()->GetEdge(L"Clear", L"Month"));
}

// A window snapped to another's edge is free and stored where the script put it.
TEST_F(ScriptWindows, PositionIsStoredUnsnappedAndUnlinked)
{
  AddWindow(L"Month");
  AddWindow(L"Tasks");
  Manager()->SetEdge(L"Clear", L"Month", 1);
  Manager()->SetLink(L"Clear", L"Month", L"Clear::Tasks");
  Run("Plumetra_SetWindowPosition('Clear::Month', 40, 60)\n"
      "x, y = Plumetra_GetWindowPosition('Clear::Month')");
  EXPECT_EQ("40", Global("x"));
  EXPECT_EQ("60", Global("y"));
  EXPECT_EQ(0, Manager()->GetEdge(L"Clear", L"Month"));
  EXPECT_EQ(L"", Manager()->GetLink(L"Clear", L"Month"));
  EXPECT_EQ(wxPoint(40, 60), Manager()->GetPosition(L"Clear", L"Month"));
}

TEST_F(ScriptWindows, SizeOfAKeyNamingTwoWindowsIsTheFirstOnes)
{
  AddWindow(L"Month", wxSize(120, 80));
  AddWindow(L"Month", wxSize(300, 300));
  Run("width, height = Plumetra_GetWindowSize('Clear::Month')\n"
      "missing = Plumetra_GetWindowSize('Clear::Nothing')\n"
      "list = table.concat(Plumetra_GetWindows(), ',')");
  EXPECT_EQ("120", Global("width"));
  EXPECT_EQ("80", Global("height"));
  EXPECT_EQ("nil", Global("missing"));
  EXPECT_TRUE(testing_seams::LogContains(L"Lua_GetWindowSize(): The window \"Clear::Nothing\" was not found."));
  EXPECT_EQ("Clear::Month,Clear::Month", Global("list"));
}

// The setting decides visibility, and the today window is not a skin window
// with a setting of its own.
TEST_F(ScriptWindows, VisibilityFollowsTheStoredSetting)
{
  AddWindow(L"Month");
  Run("Plumetra_HideWindow('Clear::Month')\n"
      "hidden = Plumetra_IsWindowVisible('Clear::Month')");
  EXPECT_EQ("nil", Global("hidden"));
  EXPECT_FALSE(CConfig::Current()->m_WindowVisible.Get(L"Clear", L"Month"));

  Run("Plumetra_ShowWindow('Clear::Month')\n"
      "shown = Plumetra_IsWindowVisible('Clear::Month')\n"
      "Plumetra_HideWindow('today')\n"
      "today = Plumetra_IsWindowVisible('TODAY')");
  EXPECT_EQ("true", Global("shown"));
  EXPECT_TRUE(CConfig::Current()->m_WindowVisible.Get(L"Clear", L"Month"));
  EXPECT_EQ("nil", Global("today"));
  EXPECT_TRUE(testing_seams::LogContains(L"Lua_IsWindowVisible(): The today window is not in the active skin."));
}

// Ids match exactly, groups are searched, and only top-level items are listed.
TEST_F(ScriptWindows, ItemsAreFoundByExactIdInsideGroupsToo)
{
  CWindowContainer* window = AddWindow(L"Month");
  AddText(window, L"title", L"February");
  auto group = std::make_unique<CItemGroup>(Skin(), window);
  group->m_ID = L"box";
  auto inner = std::make_unique<CItemText>(Skin(), window);
  inner->m_ID = L"inner";
  inner->Set(L"text", L"Inside");
  group->AddItem(std::move(inner));
  window->AddItem(std::move(group));

  Run("items = table.concat(Plumetra_GetAllItems('Clear::Month'), ',')\n"
      "inner = Plumetra_GetItemValue('Clear::Month', 'inner', 'text')\n"
      "Plumetra_SetItemValue('Clear::Month', 'title', 'text', 'March')\n"
      "title = Plumetra_GetItemValue('Clear::Month', 'title', 'text')\n"
      "wrongCase = Plumetra_GetItemValue('Clear::Month', 'Title', 'text')");
  EXPECT_EQ("title,box", Global("items"));
  EXPECT_EQ("Inside", Global("inner"));
  EXPECT_EQ("March", Global("title"));
  EXPECT_EQ("nil", Global("wrongCase"));
  EXPECT_TRUE(testing_seams::LogContains(L"Lua_GetItemValue(): Unable to find item \"Title\" from window \"Clear::Month\"."));

  // A key naming two windows could change the wrong one's item.
  AddText(AddWindow(L"Month"), L"title", L"Other");
  Run("Plumetra_SetItemValue('Clear::Month', 'title', 'text', 'April')");
  EXPECT_TRUE(testing_seams::LogContains(L"Lua_SetItemValue(): Found more than one window called \"Clear::Month\"."));
  Run("stillTitle = Plumetra_GetItemValue('Clear::Month', 'title', 'text')");
  EXPECT_EQ("nil", Global("stillTitle"));
}

// Element values are read and changed on the skin the script names: a
// solid element then draws in its new colour and a colour's adjustment
// changes its effective value; an unknown skin or a missing value changes
// nothing.
TEST_F(ScriptWindows, ElementValuesChangeWhatTheSkinDraws)
{
  auto* back = new CElementSolid(L"back", *CConfig::Current());
  back->Set(L"color", L"10,20,30,255");
  ASSERT_TRUE(Skin()->AddElement(back, false));
  auto* accent = new CColor(L"accent");
  accent->Set(L"color", L"100,100,100,255");
  ASSERT_TRUE(Skin()->AddColor(accent));
  ASSERT_EQ(30, back->GetImage(0)->GetBlue(0, 0));

  Run("before = Plumetra_GetElementValue('Clear', 'back', 'color')\n"
      "Plumetra_SetElementValue('Clear', 'back', 'color', '200,100,50,255')\n"
      "after = Plumetra_GetElementValue('Clear', 'back', 'color')\n"
      "plain = Plumetra_GetElementValue('Clear', 'accent', 'color')\n"
      "Plumetra_SetElementValue('Clear', 'accent', 'brightness', 50)\n"
      "brighter = Plumetra_GetElementValue('Clear', 'accent', 'color')\n"
      "elsewhere = Plumetra_GetElementValue('Missing', 'back', 'color')\n"
      "Plumetra_SetElementValue('Missing', 'back', 'color', '1,1,1,255')\n"
      "Plumetra_SetElementValue('Clear', 'back', 'color')");
  EXPECT_EQ("10,20,30,255", Global("before"));
  EXPECT_EQ("200,100,50,255", Global("after"));
  wxImage* drawn = back->GetImage(0);
  ASSERT_NE(nullptr, drawn);
  EXPECT_EQ(200, drawn->GetRed(0, 0));
  EXPECT_EQ(50, drawn->GetBlue(0, 0));
  EXPECT_EQ("100,100,100,255", Global("plain"));
  EXPECT_NE(Global("plain"), Global("brighter"));
  EXPECT_EQ("nil", Global("elsewhere"));
  EXPECT_TRUE(testing_seams::LogContains(
      L"Lua_SetElementValue(): The skin \"Missing\" cannot be found. Is it active?"));
  EXPECT_TRUE(testing_seams::LogContains(L"Lua_SetElementValue(): Some parameter is missing"));
  EXPECT_EQ("200,100,50,255", std::string(back->Get(L"color").utf8_str()));
}

TEST_F(ScriptWindows, UndeclaredVariablesAreCreatedAndStored)
{
  Run("Plumetra_SetVariable('clear', nil, 'Accent', 'red')\n"
      "accent = Plumetra_GetVariable('Clear', nil, 'Accent')\n"
      "other = Plumetra_GetVariable('Missing', nil, 'Accent')");
  EXPECT_EQ("red", Global("accent"));
  EXPECT_EQ("", Global("other"));
}

TEST_F(ScriptWindows, ScheduleOffsetsMoveAndReset)
{
  CWindowContainer* first = AddWindow(L"Week");
  CWindowContainer* second = AddWindow(L"Week");
  Run("Plumetra_ChangeScheduleDate(7, 'Clear::Week')\n"
      "Plumetra_ChangeScheduleDate(-2, 'Clear::Week')");
  EXPECT_EQ(5, first->m_ScheduleOffset);
  EXPECT_EQ(5, second->m_ScheduleOffset);
  Run("Plumetra_ResetScheduleDate('Clear::Week')");
  EXPECT_EQ(0, first->m_ScheduleOffset);
  // Repeated huge moves stay at the end of the range instead of wrapping
  // around to the other side.
  Run("Plumetra_ChangeScheduleDate(2^40, 'Clear::Week')\n"
      "Plumetra_ChangeScheduleDate(2^40, 'Clear::Week')");
  EXPECT_GT(first->m_ScheduleOffset, 0);
}
