// The alarm list in an alarm window over a local calendar on a pinned
// clock: its rows and their order, the due texts and how long they hold,
// rows made down to the bottom of a window of a fixed size only, its menu
// (dismiss, snooze, edit, delete and a task's status entries) and its
// double-click.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <wx/menu.h>

#include "ListTestSupport.h"
#include "TodoTestSupport.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "lists/ItemListAlarm.h"
#include "lists/ItemListTodo.h"
#include "model/CalendarComponent.h"
#include "util/Clock.h"
#include "windows/WindowAlarm.h"

namespace
{
using list_test::CLocalCalendar;
using list_test::CStoreServices;
using list_test::Event;
using Rows = std::vector<std::string>;

// Made after the tests' time zone is set.
wxDateTime AlarmNow()
{
  return wxDateTime(17, wxDateTime::Feb, 2026, 10, 0, 0);
}

// Records the task editors too.
class CAlarmHost : public list_test::CEditorHost
{
 public:
  bool OpenTodoEditor(CalendarComponent* component, eTodoListSorting, const wxVariant*, const wxString&,
                      const wxString&) override
  {
    m_Tasks.push_back(component);
    return true;
  }
  std::vector<CalendarComponent*> m_Tasks;
};

using todo_test::Task;

class AlarmList : public testing::Test
{
 protected:
  AlarmList()
  {
    testing_seams::Reset();
    CClock::Set(AlarmNow());
    m_Skin.Add<skin_items_test::CBlockFont>(L"font");
    m_Skin.Add<CElementBitmap>(L"rule");
    m_Window = std::make_unique<CWindowAlarm>(&m_Skin, testing_seams::Views());
    m_Window->StopTicking();
    m_Window->m_SkinSize = wxSize(400, 600);
    auto list = std::make_unique<CItemListAlarm>(&m_Skin, m_Window.get());
    m_List = list.get();
    m_List->Set(L"x1", L"0");
    m_List->Set(L"y1", L"0");
    m_List->Set(L"x2", L"400");
    for (unsigned long kind : {0UL, 1UL})
    {
      m_List->SetGroupItem(kind, std::make_unique<CItemGroupItem>(&m_Skin, m_Window.get(), kind));
      auto* look = new AppearanceItem();
      look->element = L"font";
      look->align = ALIGN_TOP_LEFT;
      m_List->m_Appearances.AddAppearanceItem(kind, look);
    }
    auto image = std::make_unique<CItemImage>(&m_Skin, m_Window.get());
    image->m_Element = L"rule";
    wxArrayInt padding;
    padding.Add(0, 4);
    m_List->SetSeparator(std::move(image), padding);
    m_Window->AddItem(std::move(list));
    m_Window->Create();
  }
  ~AlarmList() override
  {
    m_Window.reset();
    CClock::Set(testing_seams::DefaultNow());
  }

  void Calendar(const std::string& items)
  {
    m_Calendar = std::make_unique<CLocalCalendar>(m_Store.m_Store, L"local", items);
  }
  CalendarComponent* Component(const wxString& uid) { return m_Store.m_Store.GetComponent(uid); }
  // A calendar of eleven events at noon, one more than a window shows due
  // texts for; their UIDs with their alarm base times.
  std::vector<std::pair<wxString, wxDateTime>> ElevenAtNoon()
  {
    std::string events;
    std::vector<std::pair<wxString, wxDateTime>> shown;
    for (int i = 0; i < 11; ++i)
    {
      const std::string uid = "e" + std::to_string(i) + "@x";
      events += Event(uid, "E" + std::to_string(i), "DTSTART:20260217T120000\r\nDTEND:20260217T130000\r\n");
      shown.emplace_back(wxString(uid), wxDateTime(17, wxDateTime::Feb, 2026, 12, 0));
    }
    Calendar(events);
    return shown;
  }
  // Shows the alarms of the UIDs, each with its alarm base time.
  void Show(const std::vector<std::pair<wxString, wxDateTime>>& alarms)
  {
    m_Window->m_VisibleAlarms.Clear();
    for (const auto& alarm : alarms)
    {
      m_Window->m_VisibleAlarms.Add(alarm.first);
      if (CalendarComponent* component = Component(alarm.first))
        component->m_AlarmBaseTime = alarm.second;
    }
  }
  template <typename T>
  void Setting(CConfigSetting<T> CConfig::*member, T value)
  {
    (CConfig::Current()->*member).Set(m_Window->GetSkinName(), m_Window->m_Name, value);
  }
  Rows Build()
  {
    m_Window->Initialize(false);
    Rows rows;
    for (const auto& row : m_List->m_Groups)
    {
      if (row->m_Separator)
        rows.push_back("S");
      else
        rows.push_back(std::string(row->m_Kind == CItemListAlarm::ROW_HEADER ? "H:" : "I:") +
                       row->m_Text.utf8_string());
    }
    return rows;
  }
  // The point inside the text of the row at the index.
  wxPoint On(size_t row) { return m_List->m_Groups.at(row)->GetTextRect().GetTopLeft() + wxPoint(1, 1); }
  // The menu's entries as "id" for items, "-" for separators.
  static std::vector<int> Ids(const wxMenu& menu)
  {
    std::vector<int> ids;
    for (const wxMenuItem* item : menu.GetMenuItems())
      ids.push_back(item->IsSeparator() ? -1 : item->GetId());
    return ids;
  }

  CStoreServices m_Store;
  CAlarmHost m_Host;
  std::unique_ptr<CLocalCalendar> m_Calendar;
  skin_items_test::CItemsSkin m_Skin;
  std::unique_ptr<CWindowAlarm> m_Window;
  CItemListAlarm* m_List = nullptr;
};

TEST(AlarmDueText, CountsWholeMinutesHoursAndDays)
{
  struct Case
  {
    int seconds;  // from now to the date
    bool allDay;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {90 * 60, false, L" (Due in 1 hour 30 minutes)"},
      {(24 * 60 + 5) * 60, false, L" (Due in 1 day 5 minutes)"},
      {(2 * 24 * 60 + 60 + 1) * 60, false, L" (Due in 2 days 1 hour 1 minute)"},
      {60, false, L" (Due in 1 minute)"},
      {59, false, L" (Due now)"},
      {-30, false, L" (Due now)"},
      {-2 * 3600, false, L" (Overdue 2 hours)"},
      {-(3 * 3600 + 119), false, L" (Overdue 3 hours 1 minute)"},
      // All-day: whole days rounded up ahead, down behind; nothing within a day.
      {14 * 3600, true, L" (Due in 1 day)"},
      {(24 + 14) * 3600, true, L" (Due in 2 days)"},
      {-10 * 3600, true, L""},
      {-(24 + 10) * 3600, true, L" (Overdue 1 day)"},
      // Years ahead stay a plain count of days.
      {2000 * 86400, false, L" (Due in 2000 days)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, CItemListAlarm::FormatDueText(AlarmNow() + wxTimeSpan::Seconds(c.seconds), AlarmNow(), c.allDay))
        << c.seconds << (c.allDay ? " all-day" : "");
  EXPECT_EQ(L"", CItemListAlarm::FormatDueText(wxDateTime(), AlarmNow(), false));
}

TEST(AlarmSortRecord, EarlierFirstAndInvalidLast)
{
  const SortableAlarmItem early{AlarmNow(), nullptr}, late{AlarmNow() + wxTimeSpan::Hour(), nullptr}, none{};
  EXPECT_EQ(-1, CItemListAlarm::SortSortableAlarmItem(early, late));
  EXPECT_EQ(1, CItemListAlarm::SortSortableAlarmItem(late, early));
  EXPECT_EQ(0, CItemListAlarm::SortSortableAlarmItem(early, early));
  EXPECT_EQ(-1, CItemListAlarm::SortSortableAlarmItem(late, none));
  EXPECT_EQ(1, CItemListAlarm::SortSortableAlarmItem(none, early));
  EXPECT_EQ(0, CItemListAlarm::SortSortableAlarmItem(none, none));
}

TEST_F(AlarmList, ListsShownAlarmsByBaseTimeUnderDateWordsWithDueTexts)
{
  Calendar(Event("talk@x", "Talk", "DTSTART:20260217T113000\r\nDTEND:20260217T123000\r\nLOCATION:Room 1\r\n") +
           Event("call@x", "Call", "DTSTART:20260217T080000\r\nDTEND:20260217T080000\r\n") +
           Event("fair@x", "Fair", "DTSTART;VALUE=DATE:20260218\r\nDTEND;VALUE=DATE:20260219\r\n") +
           Event("blank@x", "", "DTSTART;VALUE=DATE:20260217\r\n"));
  EXPECT_EQ(Rows(), Build());

  Show({{L"fair@x", wxDateTime(18, wxDateTime::Feb, 2026)},
        {L"talk@x", wxDateTime(17, wxDateTime::Feb, 2026, 11, 30)},
        {L"unknown@x", AlarmNow()},
        {L"blank@x", wxDateTime(17, wxDateTime::Feb, 2026, 9, 0)},
        {L"call@x", wxDateTime(17, wxDateTime::Feb, 2026, 8, 0)}});
  // The blank event gives no rows, yet keeps its separator.
  const Rows expected = {"H:Today (Overdue 2 hours)", "I:08:00 Call", "S", "S",
                         "H:Today (Due in 1 hour 30 minutes)", "I:11:30 - 12:30 Talk (Room 1)", "S",
                         "H:Tomorrow (Due in 1 day)", "I:Fair"};
  EXPECT_EQ(expected, Build());
  ASSERT_EQ(m_List->m_Groups.size(), m_List->m_Components.GetCount());
  EXPECT_EQ(Component(L"call@x"), m_List->m_Components[1]);
  EXPECT_EQ(nullptr, m_List->m_Components[0]);

  Setting(&CConfig::m_AlarmShowDueToEvent, false);
  Setting(&CConfig::m_AlarmShowStartTime, false);
  Setting(&CConfig::m_AlarmShowLocation, false);
  Setting(&CConfig::m_AlarmShowCalendar, true);
  // The calendars make the blank event's text, and so its rows.
  EXPECT_EQ((Rows{"H:Today", "I:Call [local]", "S", "H:Today", "I: [local]", "S", "H:Today", "I:Talk [local]", "S",
                  "H:Tomorrow", "I:Fair [local]"}),
            Build());
}

TEST_F(AlarmList, ACrowdedWindowDropsTheDueTexts)
{
  const std::vector<std::pair<wxString, wxDateTime>> shown = ElevenAtNoon();
  Show(std::vector<std::pair<wxString, wxDateTime>>(shown.begin(), shown.begin() + 10));
  EXPECT_EQ("H:Today (Due in 2 hours)", Build().at(0));
  Show(shown);
  for (const std::string& row : Build())
    EXPECT_EQ(std::string::npos, row.find("Due")) << row;
}

TEST_F(AlarmList, HeaderAndItemKeysReachTheirKinds)
{
  m_List->Set(L"Header.color", L"1,2,3,255");
  m_List->Set(L"item.color", L"4,5,6,255");
  EXPECT_EQ(L"1,2,3,255", m_List->Get(L"header.color"));
  EXPECT_EQ(L"4,5,6,255", m_List->Get(L"ITEM.color"));
  EXPECT_EQ(L"1,2,3,255", m_List->m_Appearances.Get(CItemListAlarm::ROW_HEADER, L"color"));
  EXPECT_EQ(L"4,5,6,255", m_List->m_Appearances.Get(CItemListAlarm::ROW_ITEM, L"color"));
}

TEST_F(AlarmList, MenuOfAnEventAndOfATask)
{
  Calendar(Event("talk@x", "Talk", "DTSTART:20260217T113000\r\nDTEND:20260217T123000\r\n") +
           Task("milk@x", "Milk", "DUE:20260217T120000\r\n"));
  Show({{L"talk@x", wxDateTime(17, wxDateTime::Feb, 2026, 11, 30)},
        {L"milk@x", wxDateTime(17, wxDateTime::Feb, 2026, 12, 0)}});
  CConfig& config = *CConfig::Current();
  config.m_SnoozeTimes = {{5, false}, {-1, false}, {10, true}};
  ASSERT_EQ(5u, Build().size());

  wxString title;
  std::unique_ptr<wxMenu> event(m_List->GetContextMenu(On(1), title));
  ASSERT_TRUE(event);
  EXPECT_EQ(L"Alarm", title);
  // An entry without a label keeps its place in the numbering.
  EXPECT_EQ((std::vector<int>{177, 198, -1, 600, 602, 199, -1, 118, -1, 119}), Ids(*event));
  EXPECT_EQ(L"Snooze 5 minutes", event->FindItem(600)->GetItemLabelText());
  EXPECT_EQ(L"Snooze 10 minutes before target", event->FindItem(602)->GetItemLabelText());
  EXPECT_EQ(m_Window->GetSkinName() + L"::Alarm", m_Host.m_Context.m_MenuWindowKey);
  ASSERT_EQ(1u, m_Host.m_Context.m_MenuComponents.GetCount());
  EXPECT_EQ(L"talk@x", m_Host.m_Context.m_MenuComponents[0]);
  EXPECT_EQ(TODO_SORT_NONE, m_Host.m_Context.m_MenuSorting);
  EXPECT_EQ(L"datetime", m_Host.m_Context.m_MenuGroupValue.GetType());

  std::unique_ptr<wxMenu> task(m_List->GetContextMenu(On(4), title));
  ASSERT_TRUE(task);
  const std::vector<int> ids = Ids(*task);
  const auto snoozeAll = std::find(ids.begin(), ids.end(), 199);
  const auto status = std::find(ids.begin(), ids.end(), int(CItemListTodo::ID_STATUS_NEEDS_ACTION));
  const auto edit = std::find(ids.begin(), ids.end(), 106);
  ASSERT_NE(ids.end(), status);
  EXPECT_TRUE(snoozeAll < status && status < edit && edit != ids.end());
  EXPECT_EQ(107, ids.back());
  EXPECT_EQ(ids.end(), std::find(ids.begin(), ids.end(), 118));

  // A header stands for its alarm; below the rows there is no menu.
  std::unique_ptr<wxMenu> header(m_List->GetContextMenu(On(0), title));
  ASSERT_TRUE(header);
  EXPECT_EQ(Ids(*event), Ids(*header));
  m_Host.m_Context.m_MenuComponents.Clear();
  EXPECT_EQ(nullptr, m_List->GetContextMenu(wxPoint(399, 599), title));
  EXPECT_TRUE(m_Host.m_Context.m_MenuComponents.IsEmpty());
}

TEST_F(AlarmList, SnoozeEntriesPastTheHundredthGetNoId)
{
  Calendar(Event("talk@x", "Talk", "DTSTART:20260217T113000\r\nDTEND:20260217T123000\r\n"));
  Show({{L"talk@x", wxDateTime(17, wxDateTime::Feb, 2026, 11, 30)}});
  CSnoozeTimeArray many;
  for (int i = 1; i <= 150; ++i)
    many.push_back({i, false});
  CConfig::Current()->m_SnoozeTimes = many;
  Build();
  wxString title;
  std::unique_ptr<wxMenu> menu(m_List->GetContextMenu(On(1), title));
  ASSERT_TRUE(menu);
  std::vector<int> snoozes;
  for (int id : Ids(*menu))
    if (id >= 600)
      snoozes.push_back(id);
  ASSERT_FALSE(snoozes.empty());
  EXPECT_EQ(600, snoozes.front());
  EXPECT_EQ(699, snoozes.back());
  EXPECT_EQ(100u, snoozes.size());
  EXPECT_EQ(L"Snooze 1 hour 40 minutes", menu->FindItem(699)->GetItemLabelText());
}

TEST_F(AlarmList, DoubleClickOpensTheRowsEditor)
{
  Calendar(Event("talk@x", "Talk", "DTSTART:20260217T113000\r\nDTEND:20260217T123000\r\n") +
           Task("milk@x", "Milk", "DUE:20260217T120000\r\n"));
  Show({{L"talk@x", wxDateTime(17, wxDateTime::Feb, 2026, 11, 30)},
        {L"milk@x", wxDateTime(17, wxDateTime::Feb, 2026, 12, 0)}});
  Build();
  const auto click = [&](const wxPoint& point) {
    wxMouseEvent event(wxEVT_LEFT_DCLICK);
    event.m_x = point.x;
    event.m_y = point.y;
    m_List->OnLeftDoubleClick(event);
  };
  click(wxPoint(399, 599));
  EXPECT_TRUE(m_Host.m_Opened.empty());
  EXPECT_TRUE(m_Host.m_Tasks.empty());
  click(On(0));
  ASSERT_EQ(1u, m_Host.m_Opened.size());
  EXPECT_EQ(Component(L"talk@x"), m_Host.m_Opened[0].component);
  EXPECT_EQ(L"", m_Host.m_Opened[0].windowKey);
  click(On(4));
  ASSERT_EQ(1u, m_Host.m_Tasks.size());
  EXPECT_EQ(Component(L"milk@x"), m_Host.m_Tasks[0]);
}
TEST_F(AlarmList, DueTextsHoldUntilTheNextMinuteAndShortHeadersForever)
{
  const std::vector<std::pair<wxString, wxDateTime>> shown = ElevenAtNoon();
  CClock::Set(AlarmNow() + wxTimeSpan::Seconds(25));
  Show(std::vector<std::pair<wxString, wxDateTime>>(shown.begin(), shown.begin() + 3));
  Build();
  EXPECT_EQ(AlarmNow() + wxTimeSpan::Minute(), m_List->NextTimedChange());

  // Crowded, or with the setting off: the rows show no time that passes.
  Show(shown);
  Build();
  EXPECT_FALSE(m_List->NextTimedChange().IsValid());
  Show(std::vector<std::pair<wxString, wxDateTime>>(shown.begin(), shown.begin() + 3));
  Setting(&CConfig::m_AlarmShowDueToEvent, false);
  Build();
  EXPECT_FALSE(m_List->NextTimedChange().IsValid());
}

// A window of a fixed height gets the rows that start inside it, placed as
// a window that grows with every row places them; one whose height follows
// its rows gets every row.
TEST_F(AlarmList, RowsReachTheBottomOfAWindowOfAFixedHeightAndNoFurther)
{
  const int alarms = 60;
  std::string events;
  std::vector<std::pair<wxString, wxDateTime>> shown;
  for (int i = 0; i < alarms; ++i)
  {
    const std::string uid = "e" + std::to_string(i) + "@x";
    events += Event(uid, "Event " + std::to_string(i) + " with words enough for a second line of text",
                    "DTSTART:20260217T120000\r\nDTEND:20260217T130000\r\n");
    shown.emplace_back(wxString(uid), AlarmNow() + wxTimeSpan::Minutes(i));
  }
  Calendar(events);
  Show(shown);

  m_Window->m_SkinSize = wxSize(400, -1);
  const Rows all = Build();
  std::vector<wxRect> allRects;
  for (const auto& row : m_List->m_Groups)
    allRects.push_back(row->m_Rect);
  EXPECT_EQ(static_cast<size_t>(alarms), m_List->AlarmsWithRows());
  ASSERT_EQ(all.size(), allRects.size());

  struct Case
  {
    int height;
    const char* why;
  };
  const Case cases[] = {
      {600, "past the first rows made: more are added and the list placed again"},
      {100, "within the first rows made"},
      {79, "the bottom inside a row: that row exists"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.why);
    m_Window->m_SkinSize = wxSize(400, c.height);
    const Rows made = Build();
    EXPECT_LT(m_List->AlarmsWithRows(), static_cast<size_t>(alarms));
    ASSERT_LE(made.size(), all.size());
    EXPECT_EQ(Rows(all.begin(), all.begin() + made.size()), made);
    for (size_t i = 0; i < made.size(); ++i)
      EXPECT_EQ(allRects[i], m_List->m_Groups[i]->m_Rect) << "row " << i;
    // Every row of the full build that starts inside the window was made.
    ASSERT_LT(made.size(), allRects.size());
    EXPECT_GE(allRects[made.size()].y, c.height);
    ASSERT_EQ(m_List->m_Groups.size(), m_List->m_Components.GetCount());
  }
}
// A list that ends above its window's foot (the buttons of the default
// skins' reminder lie there) shows a header only with its alarm's item row
// below it, whatever the window's height.
// Fault pinned: a header whose item row lay past the list's end stood alone
// at its foot, naming a day whose alarm was out of sight.
TEST_F(AlarmList, AHeaderShowsOnlyWithItsAlarm)
{
  Calendar(Event("call@x", "Call", "DTSTART:20260217T110000\r\nDTEND:20260217T113000\r\n") +
           Event("talk@x", "Talk about the plans of the coming weeks with everyone on the team",
                 "DTSTART:20260217T150000\r\nDTEND:20260217T160000\r\n") +
           Event("fair@x", "Fair", "DTSTART;VALUE=DATE:20260218\r\nDTEND;VALUE=DATE:20260219\r\n"));
  Show({{L"call@x", wxDateTime(17, wxDateTime::Feb, 2026, 11, 0)},
        {L"talk@x", wxDateTime(17, wxDateTime::Feb, 2026, 15, 0)},
        {L"fair@x", wxDateTime(18, wxDateTime::Feb, 2026)}});
  m_List->Set(L"x2", L"0");
  m_List->Set(L"y2", L"-10");
  m_List->Set(L"origin2", L"BOTTOM-RIGHT");
  m_Window->m_SkinSize = wxSize(400, 600);
  const Rows all = Build();
  ASSERT_EQ(8u, all.size());
  const int full = m_List->m_Groups.back()->m_Rect.GetBottom() + 1 + 10;
  size_t lastShown = 0;
  for (int height = 10; height <= full; ++height)
  {
    SCOPED_TRACE(::testing::Message() << "window height " << height);
    m_Window->m_SkinSize = wxSize(400, height);
    Build();
    const auto& rows = m_List->m_Groups;
    size_t shown = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
      if (!m_List->HoldsWhole(*rows[i]))
        continue;
      shown = i + 1;
      if (rows[i]->m_Kind == CItemListAlarm::ROW_HEADER && !rows[i]->m_Separator)
      {
        ASSERT_LT(i + 1, rows.size());
        EXPECT_TRUE(m_List->HoldsWhole(*rows[i + 1])) << "the header of row " << i;
      }
    }
    // A taller window never shows fewer rows, and the whole list shows at last.
    EXPECT_GE(shown, lastShown);
    lastShown = shown;
  }
  EXPECT_EQ(all.size(), lastShown);
}

}  // namespace
