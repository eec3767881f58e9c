// The month calendar's pointer input and day menu over a local calendar file
// (March 2024, Europe/Berlin at UTC+1): the script events of a click and a
// double-click, the editors and menus a double-click opens, the wheel, the
// day menu with its ids and context, and event boxes dragged to other days,
// read back from the file.
#include <gtest/gtest.h>

#include <lua5.2/lua.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "items/ItemCalendar.h"
#include "items/ItemScheduleEvent.h"
#include "items/LocalCalendarSupport.h"
#include "model/CalendarComponent.h"
#include "util/Clock.h"
#include "util/Util.h"
#include "windows/ContextMenu.h"
#include "windows/SkinItemsSupport.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"

namespace
{
using local_calendar_test::CEditorHost;
using local_calendar_test::CLocalCalendar;
using local_calendar_test::CStoreHost;
using local_calendar_test::Lines;
using skin_items_test::CItemsSkin;
using skin_items_test::Mouse;

// The grid starts on Monday 26 February 2024; cell n of it is that day + n.
const char c_InputCalendar[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//Test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:lunch\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Lunch\r\n"
    "DTSTART:20240305T143000\r\nDTEND:20240305T153000\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:tools\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Tom & Jerry\r\n"
    "DTSTART:20240305T180000\r\nDTEND:20240305T190000\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:weekly\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Weekly\r\n"
    "DTSTART:20240304T090000\r\nDTEND:20240304T100000\r\nRRULE:FREQ=WEEKLY;COUNT=4\r\n"
    "X-PLUMETRA-CALDAV-HREF:/calendars/weekly.ics\r\nX-PLUMETRA-RTM-TASK-ID:1\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:holiday\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Holiday\r\n"
    "DTSTART;VALUE=DATE:20240307\r\nDTEND;VALUE=DATE:20240308\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:fair\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Fair\r\n"
    "DTSTART;VALUE=DATE:20240309\r\nDTEND;VALUE=DATE:20240310\r\nRRULE:FREQ=WEEKLY;COUNT=3\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:dates\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Dates\r\n"
    "DTSTART:20240321T070000Z\r\nDTEND:20240321T073000Z\r\nRDATE:20240326T070000Z\r\nEND:VEVENT\r\n"
    "BEGIN:VTODO\r\nUID:report\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Report\r\n"
    "DTSTART;VALUE=DATE:20240306\r\nDUE;VALUE=DATE:20240307\r\nEND:VTODO\r\n"
    "BEGIN:VTODO\r\nUID:taxes\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Taxes\r\n"
    "DUE:20240313T170000\r\nEND:VTODO\r\n"
    "END:VCALENDAR\r\n";

// Made when asked: the test main sets the time zone after static objects.
wxDateTime GridDay(int n)
{
  wxDateTime day(26, wxDateTime::Feb, 2024);
  CUtil::AddDays(day, n);
  return day;
}

wxString Summary(const CalendarComponent* component)
{
  const char* text = component ? icalcomponent_get_summary(component->m_Component.get()) : nullptr;
  return wxString::FromUTF8(text ? text : "");
}

class ItemCalendarInput : public testing::Test
{
 protected:
  void SetUp() override
  {
    testing_seams::Reset();
    CClock::Set(wxDateTime(4, wxDateTime::Mar, 2024, 12, 0, 0));
    m_Host.m_Month = wxDateTime(1, wxDateTime::Mar, 2024);
    CConfig::Current()->m_ShowTasksInCalendar.Set(wxString(), wxString(), true);
    m_Previous = CHostServices::Install(nullptr);
    Reset();
  }

  void TearDown() override
  {
    m_Calendar.reset();
    m_Services.reset();
    m_File.reset();
    // The window gives its script handlers back to the state.
    m_Window.reset();
    m_Session.reset();
    CHostServices::Install(m_Previous);
    CClock::Set(wxDateTime());
    testing_seams::Reset();
  }

  void Reset(const char* text = c_InputCalendar)
  {
    m_Calendar.reset();
    CHostServices::Install(nullptr);
    m_Services.reset();
    m_File.reset();
    m_Services = std::make_unique<CStoreHost>();
    m_Services->m_Store.SetSettings(CConfig::Current());
    CHostServices::Install(m_Services.get());
    // The window is handed the new store.
    m_Window = std::make_unique<CWindowContainer>(L"Large", &m_Skin, testing_seams::Views());
    m_File = std::make_unique<CLocalCalendar>(*m_Services, text);
  }

  // A grid of 40-pixel cells from (0, 0): 280 x 240 for six weeks, or with
  // a header and week numbers (shown without sizes) one more row and
  // column, the days from (40, 40).
  CItemCalendar& LayOut(bool boxes, bool headers = false)
  {
    auto item = std::make_unique<CItemCalendar>(&m_Skin, m_Window.get());
    item->m_ID = L"month";
    const wxSize size = headers ? wxSize(320, 280) : wxSize(280, 240);
    item->Set(L"x1", L"0");
    item->Set(L"y1", L"0");
    item->Set(L"w", wxString::Format(L"%i", size.x));
    item->Set(L"h", wxString::Format(L"%i", size.y));
    std::vector<eCalendarItems> parts{CALENDAR_EXDAYS};
    if (headers)
    {
      parts.push_back(CALENDAR_WEEKDAYS);
      parts.push_back(CALENDAR_WEEKNUMS);
    }
    for (eCalendarItems part : parts)
    {
      auto* look = new AppearanceItem();
      look->element = L"none";
      item->m_Appearances.AddAppearanceItem(part, look);
    }
    if (boxes)
    {
      auto box = std::make_unique<CItemScheduleEvent>(&m_Skin, m_Window.get());
      for (const wchar_t* key : {L"x1", L"y1", L"x2", L"y2"})
        box->Set(key, L"0");
      box->Set(L"origin2", L"BOTTOM-RIGHT");
      std::vector<std::unique_ptr<CItem>> templates;
      templates.push_back(std::move(box));
      item->SetItems(CALENDAR_EVENTTEXT, std::move(templates));
    }
    item->SetLayer(&m_Layer);
    item->Create(false);
    item->CalculateWidth();
    item->CalculateHeight();
    item->CalculateX(size.x, nullptr);
    item->CalculateY(size.y, nullptr);
    item->Initialize(size);
    m_Origin = headers ? wxPoint(40, 40) : wxPoint(0, 0);
    m_Calendar = std::move(item);
    return *m_Calendar;
  }

  // A point inside day cell n of the grid, away from the cell's edges.
  wxPoint InCell(int n, int dx = 20, int dy = 30) const
  {
    return m_Origin + wxPoint((n % 7) * 40 + dx, (n / 7) * 40 + dy);
  }

  // The middle of the part of the item's box that lies in day cell n.
  wxPoint OnBox(const wxString& summary, int n)
  {
    const wxRect cell(InCell(n, 0, 0), wxSize(40, 40));
    for (const auto& made : m_Calendar->m_EventBoxes)
    {
      auto* box = dynamic_cast<CItemScheduleEvent*>(made.get());
      if (!box || Summary(box->m_Component) != summary || !box->m_Rect.Intersects(cell))
        continue;
      const wxRect part = box->m_Rect.Intersect(cell);
      return wxPoint(part.x + part.width / 2, part.y + part.height / 2);
    }
    ADD_FAILURE() << "no box of " << summary << " on cell " << n;
    return wxPoint(-100, -100);
  }

  int Send(eEventResult (CItem::*handler)(wxMouseEvent&), wxPoint point, int rotation = 0)
  {
    wxMouseEvent event = Mouse(wxEVT_MOTION, point.x, point.y, rotation);
    return (m_Calendar.get()->*handler)(event);
  }

  // Presses at `from`, moves through `moves` and releases at the last.
  int Drag(wxPoint from, const std::vector<wxPoint>& moves)
  {
    EXPECT_EQ(EVENT_REDRAW_CHANGED, Send(&CItem::OnLeftDown, from));
    EXPECT_TRUE(m_Calendar->m_DragItem);
    for (const wxPoint& move : moves)
      Send(&CItem::OnMouseMove, move);
    m_DragRect = m_Calendar->m_DragItem ? m_Calendar->m_DragItem->m_Rect : wxRect();
    return Send(&CItem::OnLeftUp, moves.empty() ? from : moves.back());
  }

  CEditorHost m_Host;
  CItemsSkin m_Skin;
  DrawLayer m_Layer;
  CHostServices* m_Previous = nullptr;
  std::unique_ptr<CLocalCalendar> m_File;  // its handler outlives the store's items
  std::unique_ptr<CStoreHost> m_Services;
  std::unique_ptr<CWindowContainer> m_Window;
  std::unique_ptr<CSkinSession> m_Session;  // the window's script state, where a test wants one
  std::unique_ptr<CItemCalendar> m_Calendar;
  wxPoint m_Origin;
  wxRect m_DragRect;  // where the drag item stood before the release
};

TEST_F(ItemCalendarInput, ClicksTellTheWindowsScripts)
{
  m_Session = std::make_unique<CSkinSession>(std::make_unique<SkinData>(), nullptr);
  m_Window->JoinSession(*m_Session);
  lua_State* state = m_Session->ScriptState();
  // Scripts name the day click and double-click by the indexes 15 and 16.
  for (int event : {1002, 1003})
  {
    const std::string chunk = "function f(p) seen = (seen or '') .. '" + std::to_string(event) +
                              ":' .. p.date .. '/' .. p.calendar .. ' ' end";
    ASSERT_EQ(LUA_OK, luaL_dostring(state, chunk.c_str()));
    lua_getglobal(state, "f");
    m_Window->SetLuaEventHandler(luaL_ref(state, LUA_REGISTRYINDEX), event - 1002 + 15, wxString());
  }
  CConfig::Current()->m_DoubleClickCalendarAction.Set(wxString(), wxString(), 3);
  LayOut(false);
  // Tuesday 5 March is cell 8; below the six weeks there is no day.
  Send(&CItem::OnLeftDown, InCell(8));
  Send(&CItem::OnLeftDown, {10, 250});
  Send(&CItem::OnLeftDoubleClick, InCell(8));
  Send(&CItem::OnLeftDoubleClick, {10, 250});
  luaL_dostring(state, "return seen");
  EXPECT_STREQ("1002:05-03-2024/month 1003:05-03-2024/month ", lua_tostring(state, -1));
  lua_pop(state, 1);
}

TEST_F(ItemCalendarInput, DoubleClickOpensAnEditorOrTheDayMenu)
{
  struct Case
  {
    const char* name;
    int action;
    int cell;
    bool editor;  // a new event editor for that day
    bool menu;    // the day menu was made: its UID list is in the context
  };
  const Case cases[] = {
      {"0 on a quiet day", 0, 3, true, false},
      {"0 on a day with events", 0, 8, false, true},
      {"1 on a quiet day", 1, 3, false, true},
      {"2 on a day with events", 2, 8, true, true},
      {"3", 3, 8, false, false},
  };
  for (const Case& c : cases)
  {
    CConfig::Current()->m_DoubleClickCalendarAction.Set(wxString(), wxString(), c.action);
    LayOut(false);
    m_Host.m_Editors.clear();
    m_Host.m_Context = CMenuContext();
    m_Host.m_Context.m_MenuComponents.Add(L"earlier");
    EXPECT_EQ(EVENT_NOT_HANDLED, Send(&CItem::OnLeftDoubleClick, InCell(c.cell))) << c.name;
    EXPECT_EQ(c.editor ? 1u : 0u, m_Host.m_Editors.size()) << c.name;
    if (c.editor && !m_Host.m_Editors.empty())
    {
      EXPECT_EQ(nullptr, m_Host.m_Editors[0].component) << c.name;
      EXPECT_EQ(GridDay(c.cell), m_Host.m_Editors[0].date) << c.name;
      EXPECT_TRUE(m_Host.m_Editors[0].dateOnly) << c.name;
      EXPECT_EQ("Items::Large", m_Host.m_Editors[0].windowKey) << c.name;
    }
    const bool listed = m_Host.m_Context.m_MenuComponents.GetCount() != 1 ||
                        m_Host.m_Context.m_MenuComponents[0] != "earlier";
    EXPECT_EQ(c.menu, listed) << c.name;
    EXPECT_EQ(c.action != 3, m_Host.m_Context.m_MenuDate.IsValid()) << c.name;
  }
}

TEST_F(ItemCalendarInput, DoubleClickWithBoxesOpensTheBoxsEditor)
{
  CConfig::Current()->m_DoubleClickCalendarAction.Set(wxString(), wxString(), 3);
  LayOut(true);
  struct Case
  {
    const char* name;
    wxPoint point;
    bool task;
    const char* summary;  // "": a new event
  };
  const Case cases[] = {
      {"a task's box", OnBox(L"Report", 9), true, "Report"},
      {"an event's box", OnBox(L"Holiday", 10), false, "Holiday"},
      // Whatever the action says.
      {"an empty part of a day", InCell(3, 20, 38), false, ""},
  };
  for (const Case& c : cases)
  {
    m_Host.m_Editors.clear();
    Send(&CItem::OnLeftDoubleClick, c.point);
    ASSERT_EQ(1u, m_Host.m_Editors.size()) << c.name;
    EXPECT_EQ(c.task, m_Host.m_Editors[0].task) << c.name;
    EXPECT_EQ(c.summary, Summary(m_Host.m_Editors[0].component)) << c.name;
  }
}

TEST_F(ItemCalendarInput, WheelMovesTheDisplayedMonth)
{
  CConfig::Current()->m_CalendarWheelScroll.Set(wxString(), wxString(), 3);
  LayOut(false);
  EXPECT_EQ(EVENT_REDRAW_MONTH, Send(&CItem::OnMouseWheel, InCell(8), 120));
  EXPECT_EQ(wxDateTime(1, wxDateTime::Jun, 2024), m_Host.m_Month);
  Send(&CItem::OnMouseWheel, InCell(8), -120);
  Send(&CItem::OnMouseWheel, InCell(8), -120);
  EXPECT_EQ(wxDateTime(1, wxDateTime::Dec, 2023), m_Host.m_Month);
}

struct MenuEntry
{
  int id;  // -1: a separator, 0: a submenu, -2: the disabled "more" entry
  std::string label;
};

std::vector<MenuEntry> Entries(wxMenu& menu)
{
  std::vector<MenuEntry> entries;
  for (wxMenuItem* item : menu.GetMenuItems())
  {
    if (item->IsSeparator())
      entries.push_back({-1, ""});
    else if (item->IsSubMenu())
      entries.push_back({0, std::string(item->GetItemLabel().utf8_str())});
    else if (!item->IsEnabled())
      entries.push_back({-2, std::string(item->GetItemLabel().utf8_str())});
    else
      entries.push_back({item->GetId(), std::string(item->GetItemLabel().utf8_str())});
  }
  return entries;
}

bool operator==(const MenuEntry& a, const MenuEntry& b)
{
  return a.id == b.id && a.label == b.label;
}

std::ostream& operator<<(std::ostream& out, const MenuEntry& entry)
{
  return out << entry.id << " " << entry.label;
}

TEST_F(ItemCalendarInput, DayMenuListsTheDaysItemsWithTheirIds)
{
  LayOut(false);
  wxString title;
  std::unique_ptr<wxMenu> menu(m_Calendar->GetContextMenu(InCell(8), title, false));
  ASSERT_TRUE(menu);
  EXPECT_NE(nullptr, dynamic_cast<CContextMenu*>(menu.get()));
  EXPECT_EQ("Events", title);
  // One "&" shows as one: the label holds it doubled.
  const std::vector<MenuEntry> expected{{200, "Edit \"Lunch\""}, {201, "Edit \"Tom && Jerry\""}, {-1, ""},
                                        {102, "New event"},      {-1, ""},                         {0, "Delete"}};
  EXPECT_EQ(expected, Entries(*menu));
  wxMenu* remove = menu->GetMenuItems().back()->GetSubMenu();
  ASSERT_NE(nullptr, remove);
  const std::vector<MenuEntry> removal{{300, "Lunch"}, {301, "Tom && Jerry"}, {-1, ""}, {101, "Delete all"}};
  EXPECT_EQ(removal, Entries(*remove));
  ASSERT_EQ(2u, m_Host.m_Context.m_MenuComponents.GetCount());
  EXPECT_EQ("lunch", m_Host.m_Context.m_MenuComponents[0]);
  EXPECT_EQ("tools", m_Host.m_Context.m_MenuComponents[1]);
  EXPECT_EQ(GridDay(8), m_Host.m_Context.m_MenuDate);
  EXPECT_EQ("Items::Large", m_Host.m_Context.m_MenuWindowKey);
  EXPECT_EQ(TODO_SORT_NONE, m_Host.m_Context.m_MenuSorting);
  EXPECT_EQ(GridDay(8), m_Host.m_Context.m_MenuGroupValue.GetDateTime());

  // A quiet day: no menu unless asked for, but the date and preset are set;
  // the UID list only changes with a menu.
  EXPECT_EQ(nullptr, m_Calendar->GetContextMenu(InCell(3), title, false));
  EXPECT_EQ(GridDay(3), m_Host.m_Context.m_MenuDate);
  EXPECT_EQ(2u, m_Host.m_Context.m_MenuComponents.GetCount());
  menu.reset(m_Calendar->GetContextMenu(InCell(3), title, true));
  ASSERT_TRUE(menu);
  EXPECT_EQ((std::vector<MenuEntry>{{102, "New event"}}), Entries(*menu));
  EXPECT_EQ(0u, m_Host.m_Context.m_MenuComponents.GetCount());

  // No day: no menu, the window key is still written.
  m_Host.m_Context.m_MenuWindowKey.clear();
  EXPECT_EQ(nullptr, m_Calendar->GetContextMenu({10, 250}, title, true));
  EXPECT_EQ("Items::Large", m_Host.m_Context.m_MenuWindowKey);
}

TEST_F(ItemCalendarInput, ADayOfManyItemsKeepsItsIdsInTheirRanges)
{
  // The fault: the 101st item got id 300, the first delete entry, so
  // choosing it deleted another item.
  std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//Test//EN\r\n";
  for (int i = 0; i < 105; ++i)
    text += "BEGIN:VEVENT\r\nUID:many" + std::to_string(i) + "\r\nDTSTAMP:20240101T000000Z\r\nSUMMARY:Item " +
            std::to_string(i) + "\r\nDTSTART:20240305T120000\r\nDTEND:20240305T130000\r\nEND:VEVENT\r\n";
  text += "END:VCALENDAR\r\n";
  Reset(text.c_str());
  LayOut(false);
  wxString title;
  std::unique_ptr<wxMenu> menu(m_Calendar->GetContextMenu(InCell(8), title, false));
  ASSERT_TRUE(menu);
  wxMenu* remove = menu->GetMenuItems().back()->GetSubMenu();
  ASSERT_NE(nullptr, remove);
  struct Range
  {
    wxMenu* menu;
    int first;
  };
  for (const Range& range : {Range{menu.get(), 200}, Range{remove, 300}})
  {
    int listed = 0, more = 0;
    for (wxMenuItem* item : range.menu->GetMenuItems())
    {
      if (item->IsSeparator() || item->IsSubMenu() || item->GetId() == 101 || item->GetId() == 102)
        continue;
      if (!item->IsEnabled())
      {
        ++more;
        continue;
      }
      EXPECT_GE(item->GetId(), range.first);
      EXPECT_LT(item->GetId(), range.first + 100);
      ++listed;
    }
    EXPECT_EQ(100, listed) << range.first;
    EXPECT_EQ(1, more) << range.first;
  }
  EXPECT_EQ(100u, m_Host.m_Context.m_MenuComponents.GetCount());
}

TEST_F(ItemCalendarInput, MenuOverABoxIsTheBoxsMenu)
{
  LayOut(true);
  wxString title;
  std::unique_ptr<wxMenu> menu(m_Calendar->GetContextMenu(OnBox(L"Holiday", 10), title, false));
  ASSERT_TRUE(menu);
  EXPECT_EQ("Schedule", title);
  ASSERT_EQ(1u, m_Host.m_Context.m_MenuComponents.GetCount());
  EXPECT_EQ("holiday", m_Host.m_Context.m_MenuComponents[0]);
  // An empty part of a day: no menu, but that day for the window's menu.
  EXPECT_EQ(nullptr, m_Calendar->GetContextMenu(InCell(3, 20, 38), title, false));
  EXPECT_EQ(GridDay(3), m_Host.m_Context.m_MenuDate);
}

struct DropCase
{
  const char* name;
  const char* summary;
  int from, to;  // grid cells
  bool headers;
  // The item with that summary and its lines after the drop; for a split
  // series the single item and then the series.
  std::vector<std::vector<std::string>> items;
};

class CalendarDrop : public ItemCalendarInput, public testing::WithParamInterface<DropCase>
{
};

TEST_P(CalendarDrop, WritesTheNewDay)
{
  const DropCase& c = GetParam();
  LayOut(true, c.headers);
  EXPECT_EQ(EVENT_REDRAW_ALL, Drag(OnBox(c.summary, c.from), {InCell(c.from, 20, 2), InCell(c.to, 20, 2)}));
  EXPECT_FALSE(m_Calendar->m_DragItem);
  // The drag item stood on the target day's cell.
  EXPECT_EQ(wxRect(InCell(c.to, 0, 0), wxSize(40, 40)), m_DragRect);
  auto items = m_File->Items(c.summary);
  ASSERT_EQ(c.items.size(), items.size());
  // The split-off item first.
  if (items.size() == 2 && (icalcomponent_get_first_property(items[0].get(), ICAL_RRULE_PROPERTY) ||
                            icalcomponent_get_first_property(items[0].get(), ICAL_RDATE_PROPERTY)))
    std::swap(items[0], items[1]);
  for (size_t i = 0; i < items.size(); ++i)
  {
    for (const std::string& line : c.items[i])
    {
      // "-NAME" says the item has no such property.
      if (line[0] == '-')
      {
        EXPECT_EQ("", testing_ical::Line(items[i].get(), icalproperty_string_to_kind(line.c_str() + 1))) << line;
        if (line.compare(0, 3, "-X-") == 0)
        {
          EXPECT_EQ(nullptr, CUtil::GetFirstXProperty(items[i].get(), wxString::FromUTF8(line.c_str() + 1)))
              << line;
        }
        continue;
      }
      const std::string name = line.substr(0, line.find_first_of(":;"));
      const std::vector<std::string> found = Lines(items[i].get(), icalproperty_string_to_kind(name.c_str()));
      EXPECT_NE(found.end(), std::find(found.begin(), found.end(), line)) << line << " in item " << i;
    }
    EXPECT_EQ("LAST-MODIFIED:20240304T110000Z", testing_ical::Line(items[i].get(), ICAL_LASTMODIFIED_PROPERTY));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalendarDrop,
    testing::Values(
        DropCase{"TimedEventKeepsItsTimeAndUid", "Lunch", 8, 15, false,
                 {{"UID:lunch", "DTSTART:20240312T133000Z", "DTEND:20240312T143000Z"}}},
        // With a header and week numbers shown without sizes the days start
        // one cell in and one down; the drop lands under the pointer.
        DropCase{"HeaderAndWeekNumbersWithoutSizes", "Lunch", 8, 15, true,
                 {{"UID:lunch", "DTSTART:20240312T133000Z", "DTEND:20240312T143000Z"}}},
        DropCase{"AllDayEventKeepsDates", "Holiday", 10, 11, false,
                 {{"DTSTART;VALUE=DATE:20240308", "DTEND;VALUE=DATE:20240309"}}},
        DropCase{"AllDayTaskGetsDateTimes", "Report", 9, 17, false,
                 {{"DTSTART:20240313T230000Z", "DUE:20240314T230000Z"}}},
        DropCase{"TaskWithoutStartMovesItsDueOnly", "Taxes", 16, 18, false,
                 {{"DUE:20240315T160000Z", "-DTSTART"}}},
        DropCase{"OccurrenceOfATimedSeries", "Weekly", 14, 16, false,
                 {{"DTSTART:20240313T080000Z", "DTEND:20240313T090000Z", "-RRULE", "-EXDATE",
                   "-X-PLUMETRA-CALDAV-HREF", "-X-PLUMETRA-RTM-TASK-ID"},
                  {"UID:weekly", "EXDATE:20240311T080000Z",
                   "DTSTART:20240304T090000"}}},
        DropCase{"OccurrenceOfAnAllDaySeries", "Fair", 19, 20, false,
                 {{"DTSTART;VALUE=DATE:20240317", "-RRULE", "-EXDATE"},
                  {"UID:fair", "EXDATE;VALUE=DATE:20240316", "DTSTART;VALUE=DATE:20240309"}}},
        // A series of dates without a rule splits as a rule's series does.
        DropCase{"OccurrenceOfASeriesOfDates", "Dates", 29, 30, false,
                 {{"DTSTART:20240327T070000Z", "DTEND:20240327T073000Z", "-RDATE", "-RRULE", "-EXDATE"},
                  {"UID:dates", "EXDATE:20240326T070000Z", "RDATE:20240326T070000Z",
                   "DTSTART:20240321T070000Z"}}}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(ItemCalendarInput, DragsThatEndWithoutADropChangeNothing)
{
  struct Case
  {
    const char* name;
    std::vector<wxPoint> moves;  // the release is at the last
    bool escape;
  };
  const Case cases[] = {
      {"back on the pressed day", {InCell(15), InCell(8, 5, 5)}, false},
      // Leaving the calendar cancels; coming back does not resume.
      {"out of the calendar and back", {InCell(15), {300, 10}, InCell(15)}, false},
      {"escape", {InCell(15)}, true},
  };
  for (const Case& c : cases)
  {
    LayOut(true);
    const std::string before = m_File->Text();
    EXPECT_EQ(EVENT_REDRAW_CHANGED, Send(&CItem::OnLeftDown, OnBox(L"Lunch", 8))) << c.name;
    for (const wxPoint& move : c.moves)
      Send(&CItem::OnMouseMove, move);
    if (c.escape)
    {
      wxKeyEvent key(wxEVT_KEY_UP);
      key.m_keyCode = WXK_ESCAPE;
      EXPECT_EQ(EVENT_REDRAW_CHANGED, m_Calendar->OnKeyUp(key)) << c.name;
      EXPECT_FALSE(m_Calendar->m_DragItem) << c.name;
    }
    const int result = Send(&CItem::OnLeftUp, c.moves.back());
    EXPECT_NE(EVENT_REDRAW_ALL, result) << c.name;
    EXPECT_FALSE(m_Calendar->m_DragItem) << c.name;
    EXPECT_EQ(before, m_File->Text()) << c.name;
  }
}

TEST_F(ItemCalendarInput, NoDragOutsideAnInteractiveGridWithCells)
{
  struct Case
  {
    const char* name;
    const wchar_t* layout;
    bool interaction;
    bool squeezed;  // the item narrowed below a pixel per column
  };
  const Case cases[] = {
      {"mouse interaction off", L"GRID", false, false},
      {"horizontal", L"HORIZONTAL", true, false},
      {"no column width", L"GRID", true, true},
  };
  for (const Case& c : cases)
  {
    CConfig::Current()->m_ScheduleMouseInteraction.Set(wxString(), wxString(), c.interaction);
    LayOut(true);
    const wxPoint point = OnBox(L"Lunch", 8);
    m_Calendar->Set(L"layout", c.layout);
    if (c.squeezed)
      m_Calendar->m_Rect.width = 6;
    EXPECT_EQ(EVENT_NOT_HANDLED, Send(&CItem::OnLeftDown, point)) << c.name;
    EXPECT_FALSE(m_Calendar->m_DragItem) << c.name;
  }
}
}  // namespace
