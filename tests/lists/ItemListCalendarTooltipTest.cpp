// The calendar list (which configured calendars it names, in which look)
// and the tooltip list (a window's tooltip as header and body per entry in
// the entry's colour, the status item's tooltip of today's events).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ListTestSupport.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "handlers/CalendarHandler.h"
#include "lists/ItemListCalendar.h"
#include "lists/ItemListTooltip.h"
#include "skin/FittedText.h"
#include "windows/WindowTooltip.h"
#include "common/TestViews.h"

namespace
{
using list_test::CLocalCalendar;
using list_test::CStoreServices;
using list_test::Event;
using Rows = std::vector<std::string>;

// A list of type T in the window with a text look and a template for the
// kinds asked for, and a separator.
template <typename T>
T* Fill(skin_items_test::CItemsSkin& skin, CWindowContainer& window, std::vector<unsigned long> kinds)
{
  // The list goes to the window at the end, so a plain pointer is kept for the setup and for the
  // caller. It is good only as long as the window holds the list.
  auto list = std::make_unique<T>(&skin, &window);
  T* raw = list.get();
  raw->Set(L"x1", L"0");
  raw->Set(L"y1", L"0");
  raw->Set(L"x2", L"300");
  // A kind gets both a template for its row and a look for its text. Kinds left out of `kinds` get
  // neither.
  for (unsigned long kind : kinds)
  {
    raw->SetGroupItem(kind, std::make_unique<CItemGroupItem>(&skin, &window, kind));
    auto* look = new AppearanceItem();
    look->element = L"font";
    look->align = ALIGN_TOP_LEFT;
    // This is the list's own colour, which the tooltip tests expect on entries that bring no
    // colour of their own.
    look->color = L"9,9,9,255";
    raw->m_Appearances.AddAppearanceItem(kind, look);
  }
  auto image = std::make_unique<CItemImage>(&skin, &window);
  image->m_Element = L"rule";
  wxArrayInt padding;
  padding.Add(0, 4);
  raw->SetSeparator(std::move(image), padding);
  window.AddItem(std::move(list));
  return raw;
}

// Flattens the built rows into strings so that a whole list is compared at once: a row of kind 1
// with the text Home reads "1:Home", and a separator reads "S" whatever its kind.
Rows Read(const CItemList& list)
{
  Rows rows;
  for (const auto& row : list.m_Groups)
    rows.push_back(row->m_Separator ? std::string("S")
                                    : std::to_string(row->m_Kind) + ":" + row->m_Text.utf8_string());
  return rows;
}

class ListsOfThings : public testing::Test
{
 protected:
  // The font and the rule are added here, in the base constructor, because TooltipList already
  // fills its list from the skin in its own constructor.
  ListsOfThings()
  {
    testing_seams::Reset();
    m_Skin.Add<skin_items_test::CBlockFont>(L"font");
    m_Skin.Add<CElementBitmap>(L"rule");
  }
  skin_items_test::CItemsSkin m_Skin;
};

TEST_F(ListsOfThings, CalendarListNamesConfiguredCalendarsInTheirOrder)
{
  CStoreServices store;
  for (const wchar_t* name : {L"Work", L"Home", L"Club"})
    store.m_Store.m_Handlers[name] = std::make_unique<CCalendarHandler>(nullptr, name, L"iCalendar Format");
  // A switched-off calendar is still listed, but as kind 1 instead of 0.
  store.m_Store.FindHandler(L"Home")->m_Enabled = false;
  CConfig& config = *CConfig::Current();
  // "Gone" had no handler made for it.
  config.m_Calendars.Clear();
  for (const wchar_t* name : {L"Work", L"Gone", L"Home", L"Club"})
    config.m_Calendars.Add(name);

  skin_items_test::CCompositeWindow window(L"Calendars", &m_Skin);
  window.m_SkinSize = wxSize(300, 400);
  CItemListCalendar* list = Fill<CItemListCalendar>(m_Skin, window, {0, 1});
  window.Create();
  // Builds the same list again on each call, so a result follows the settings and templates as
  // they stand at that moment.
  const auto build = [&]() {
    window.Initialize(false);
    return Read(*list);
  };
  EXPECT_EQ((Rows{"0:Work", "1:Home", "0:Club"}), build());
  EXPECT_EQ(CItem::SMART_HIDE_NO_OPINION, list->m_SmartHideStatus);

  struct Case
  {
    const wchar_t* included;
    const wchar_t* excluded;
    Rows expected;
  };
  // Names are split at semicolons and matched without regard to case, and the rows keep the
  // configured order: "club;WORK" gives Work before Club. An exclusion beats an inclusion, so
  // "club;work" without "Work" leaves Club. An empty inclusion admits every calendar, and
  // including only "Gone", which has no handler, gives no row.
  const Case cases[] = {
      {L"club;WORK", L"", {"0:Work", "0:Club"}},
      {L"club;work", L"Work", {"0:Club"}},
      {L"", L"home;gone", {"0:Work", "0:Club"}},
      {L"Gone", L"", {}},
  };
  for (const Case& c : cases)
  {
    config.m_IncludedCalendars.Set(window.GetSkinName(), L"Calendars", c.included);
    config.m_ExcludedCalendars.Set(window.GetSkinName(), L"Calendars", c.excluded);
    EXPECT_EQ(c.expected, build()) << c.included << " / " << c.excluded;
  }
  // The last case still includes only "Gone". Left in force, it would empty the list and spoil the
  // check of the missing template below.
  config.m_IncludedCalendars.Set(window.GetSkinName(), L"Calendars", wxString());
  config.m_ExcludedCalendars.Set(window.GetSkinName(), L"Calendars", wxString());

  // No template for switched-off calendars: they are left out.
  list->SetGroupItem(1, nullptr);
  EXPECT_EQ((Rows{"0:Work", "0:Club"}), build());
  config.m_Calendars.Clear();
}

TEST_F(ListsOfThings, CalendarListKeysReachTheirKinds)
{
  skin_items_test::CCompositeWindow window(L"Calendars", &m_Skin);
  CItemListCalendar* list = Fill<CItemListCalendar>(m_Skin, window, {0, 1});
  // The part before the dot picks the kind in any letter case: active is kind 0, inactive kind 1.
  // Reading a key back resolves it the same way.
  list->Set(L"ACTIVE.color", L"1,1,1,255");
  list->Set(L"inactive.color", L"2,2,2,255");
  EXPECT_EQ(L"1,1,1,255", list->m_Appearances.Get(0, L"color"));
  EXPECT_EQ(L"2,2,2,255", list->m_Appearances.Get(1, L"color"));
  EXPECT_EQ(L"2,2,2,255", list->Get(L"Inactive.color"));
}

class TooltipList : public ListsOfThings
{
 protected:
  TooltipList() : m_Window(&m_Skin, testing_seams::Views())
  {
    m_Window.m_SkinSize = wxSize(300, 400);
    m_List = Fill<CItemListTooltip>(m_Skin, m_Window, {0, 1});
    m_Window.Create();
  }
  // An entry with a category colour on its header.
  static void AddEntry(TooltipClient& client, const wxString& header, const wxString& text, const wxString& color)
  {
    auto entry = std::make_unique<TooltipText>();
    entry->header = header;
    entry->text = text;
    // Without a colour the entry carries no look at all, so its rows fall back to the list's own.
    if (!color.empty())
    {
      auto look = std::make_unique<AppearanceItem>();
      look->element = L"font";
      look->color = color;
      look->priority = 1;  // a category's look outranks the list's own
      entry->appearances.push_back(std::move(look));
    }
    client.texts.push_back(std::move(entry));
  }
  // Builds the list alone for the given client and reads its rows. The window is handed only a
  // pointer, so the client stays the test's own; null stands for no tooltip and gives no rows.
  Rows Show(TooltipClient* client)
  {
    m_Window.m_CurrentClient = client;
    m_List->Create(false);
    return Read(*m_List);
  }
  CWindowTooltip m_Window;
  CItemListTooltip* m_List = nullptr;
};

TEST_F(TooltipList, AWindowsTooltipGivesHeaderAndBodyPerEntryInItsColour)
{
  TooltipClient client;
  // The window set here is what sets this client apart from the status item's, which leaves it
  // unset and gets the other form of list.
  client.window = &m_Window;
  AddEntry(client, L"Meeting", L"09:00 - 10:00", L"200,0,0,255");
  AddEntry(client, L"Lunch", L"12:00", L"");
  AddEntry(client, L"Talk", L"Room 1", L"0,0,200,255");
  EXPECT_EQ((Rows{"0:Meeting", "1:09:00 - 10:00", "S", "0:Lunch", "1:12:00", "S", "0:Talk", "1:Room 1"}),
            Show(&client));
  // Counted with separators, rows 0 and 1 are Meeting's header and body, 4 is Lunch's body and 7
  // is Talk's. The entry's colour thus reaches its body as well as its header.
  const auto color = [&](size_t row) { return m_List->m_Groups[row]->FindTextAppearance()->color; };
  EXPECT_EQ(L"200,0,0,255", color(0));
  EXPECT_EQ(L"200,0,0,255", color(1));
  EXPECT_EQ(L"9,9,9,255", color(4));
  EXPECT_EQ(L"0,0,200,255", color(7));
  EXPECT_TRUE(m_List->m_Groups[1]->m_Multiline);
  EXPECT_TRUE(m_List->m_Components.IsEmpty());
  EXPECT_EQ(Rows(), Show(nullptr));
}

TEST_F(TooltipList, TheStatusItemsTooltipListsTodaysEventsOrSaysThereAreNone)
{
  TooltipClient tray;
  AddEntry(tray, L"09:00 Meeting", L"long text", L"200,0,0,255");
  AddEntry(tray, L"12:00 Lunch", L"", L"");
  // Here an entry's header becomes an item row under one common heading, its longer text is
  // dropped and no separators are put between entries.
  EXPECT_EQ((Rows{"0:Today's events:", "1:09:00 Meeting", "1:12:00 Lunch"}), Show(&tray));
  for (const auto& row : m_List->m_Groups)
    EXPECT_FALSE(row->m_Multiline);
  // The heading takes row 0, so the first entry's colour is found on row 1.
  EXPECT_EQ(L"200,0,0,255", m_List->m_Groups[1]->FindTextAppearance()->color);

  TooltipClient quiet;
  EXPECT_EQ((Rows{"0:Plumetra", "1:No events today."}), Show(&quiet));
}

TEST_F(TooltipList, KeysReachTheirKinds)
{
  m_List->Set(L"HEADER.color", L"1,1,1,255");
  m_List->Set(L"item.color", L"2,2,2,255");
  EXPECT_EQ(L"1,1,1,255", m_List->m_Appearances.Get(0, L"color"));
  EXPECT_EQ(L"2,2,2,255", m_List->Get(L"Item.color"));
}
}  // namespace
