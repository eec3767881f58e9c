// A month calendar in a real window over a local calendar file read through
// its handler, on a pinned day: the day table marks exactly the days that
// carry an item (a weekly series without its excluded date, an all-day and
// a three-day event), the day under the pointer gives that day's items, and
// with an event box template each occurrence gets one box over its days.
// Stepped through the months and back, with the store changed between
// steps, each shown day lists what the store's query of that day lists.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "common/StoreHost.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "handlers/HostServices.h"
#include "handlers/iCalendarHandler.h"
#include "items/ItemCalendar.h"
#include "MonthWindowSupport.h"
#include "items/ItemScheduleEvent.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/ComponentFilter.h"
#include "windows/skinset/SkinData.h"
#include "windows/skinset/SkinSession.h"
#include "util/Clock.h"
#include "skin/FittedText.h"
#include "windows/SkinItemsSupport.h"
#include "windows/WindowTooltip.h"

namespace
{
using skin_items_test::CFramesBitmap;
using skin_items_test::CItemsSkin;
using skin_items_test::CRecordingHost;
using skin_items_test::Solid;

const char c_WindowCalendar[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//Test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:weekly@elsewhere\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Weekly\r\n"
    "DTSTART:20260302T090000\r\nDTEND:20260302T100000\r\nRRULE:FREQ=WEEKLY;COUNT=5\r\n"
    "EXDATE:20260316T090000\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:allday@elsewhere\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:All day\r\n"
    "DTSTART;VALUE=DATE:20260312\r\nDTEND;VALUE=DATE:20260313\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:three@elsewhere\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Three days\r\n"
    "DTSTART:20260319T100000\r\nDTEND:20260321T120000\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

class ItemCalendarWindow : public testing::Test
{
 protected:
  void SetUp() override
  {
    testing_seams::Reset();
    CClock::Set(wxDateTime(10, wxDateTime::Mar, 2026, 12, 0, 0));
    m_Host.m_Month = wxDateTime(1, wxDateTime::Mar, 2026);
    m_Previous = CHostServices::Install(&m_Services);
    char name[] = "/tmp/plumetra-calendar-XXXXXX.ics";
    const int fd = mkstemps(name, 4);
    ASSERT_GE(fd, 0);
    close(fd);
    m_File = name;
    std::ofstream(m_File, std::ios::binary) << c_WindowCalendar;
    // The items keep pointing at their handler.
    m_Handler = std::make_unique<CiCalendarHandler>(nullptr, L"local", L"iCalendar Format");
    m_Handler->SetStore(&m_Services.m_Store);
    m_Handler->m_FileName = wxString::FromUTF8(m_File.c_str());
    m_Handler->Read();
    bool allWritten = true;
    m_Services.m_Store.FlushComponents(allWritten);
  }

  void TearDown() override
  {
    CHostServices::Install(m_Previous);
    CClock::Set(wxDateTime());
    if (!m_File.empty())
      std::remove(m_File.c_str());
  }

  CWindowContainer* NewWindow()
  {
    m_Window = std::make_unique<CWindowContainer>(L"Calendar", &m_Skin, testing_seams::Views());
    return m_Window.get();
  }

  // A month calendar filling its window (month_window_test::FillingMonth),
  // made and created; `templates` become its event box part. In the window
  // NewWindow made, else in a new one.
  CItemCalendar& Month(std::vector<std::unique_ptr<CItem>> templates = {})
  {
    if (!m_Window)
      NewWindow();
    auto item = month_window_test::FillingMonth(&m_Skin, m_Window.get());
    CItemCalendar& calendar = *item;
    if (!templates.empty())
      item->SetItems(CALENDAR_EVENTTEXT, std::move(templates));
    m_Window->AddItem(std::move(item));
    m_Window->Create();
    return calendar;
  }

  // An event box template that fills the box it is given, in the window
  // NewWindow makes.
  std::vector<std::unique_ptr<CItem>> BoxTemplate()
  {
    auto box = std::make_unique<CItemScheduleEvent>(&m_Skin, NewWindow());
    for (const auto& key : {std::make_pair(L"x1", L"0"), std::make_pair(L"y1", L"0"), std::make_pair(L"x2", L"0"),
                            std::make_pair(L"y2", L"0"), std::make_pair(L"origin2", L"BOTTOM-RIGHT")})
      box->Set(key.first, key.second);
    std::vector<std::unique_ptr<CItem>> templates;
    templates.push_back(std::move(box));
    return templates;
  }

  CRecordingHost m_Host;
  std::unique_ptr<CiCalendarHandler> m_Handler;  // outlives the items that point at it
  CStoreHost m_Services;
  CHostServices* m_Previous = nullptr;
  std::string m_File;
  CItemsSkin m_Skin;
  std::unique_ptr<CSkinSession> m_Session;     // where a test gives the window one
  std::unique_ptr<CWindowContainer> m_Window;  // goes first: its items point at the store's
};

std::set<wxString> Summaries(const CComponentArray& components)
{
  std::set<wxString> summaries;
  for (size_t i = 0; i < components.GetCount(); ++i)
    summaries.insert(wxString::FromUTF8(icalcomponent_get_summary(components[i]->m_Component.get())));
  return summaries;
}

TEST_F(ItemCalendarWindow, MarksTheEventDaysAndAnswersTheHoveredDay)
{
  // Other-month days shown: six weeks of seven 20-pixel cells from Monday
  // 23 February.
  CItemCalendar& calendar = Month();
  ASSERT_TRUE(m_Window->Initialize(false));

  std::map<int, std::set<wxString>> marked;
  for (const auto& day : calendar.m_DayComponents)
  {
    if (day.second && day.second->GetCount() > 0)
      marked[day.first] = Summaries(*day.second);
  }
  const std::set<wxString> weekly{L"Weekly"}, allDay{L"All day"}, three{L"Three days"};
  const auto key = [](int day) { return 2026 * 10000 + wxDateTime::Mar * 100 + day; };
  const std::map<int, std::set<wxString>> expected{
      {key(2), weekly}, {key(9), weekly}, {key(12), allDay}, {key(19), three},
      {key(20), three}, {key(21), three}, {key(23), weekly}, {key(30), weekly}};
  EXPECT_EQ(expected, marked);

  const struct
  {
    const char* name;
    wxPoint point;
    int day;
    std::set<wxString> items;
  } hovers[] = {
      {"a day of the series", {10, 30}, 2, weekly},
      {"the excluded date", {10, 70}, 16, {}},
      {"the all-day event", {70, 50}, 12, allDay},
      {"the last of three days", {110, 70}, 21, three},
      {"a quiet day", {130, 110}, 5, {}},
  };
  for (const auto& hover : hovers)
  {
    SCOPED_TRACE(hover.name);
    const wxDateTime day = calendar.HitTest(hover.point);
    ASSERT_TRUE(day.IsValid());
    EXPECT_EQ(hover.day, day.GetDay());
    EXPECT_EQ(hover.items, Summaries(calendar.GetComponentsForDay(day)));
  }
}
TEST_F(ItemCalendarWindow, EventBoxesCoverTheirDaysOncePerOccurrence)
{
  CItemCalendar& calendar = Month(BoxTemplate());
  ASSERT_TRUE(m_Window->Initialize(false));

  // Week rows of 20-pixel cells from Monday 23 February.
  std::vector<std::pair<wxString, wxRect>> boxes;
  for (const auto& made : calendar.m_EventBoxes)
  {
    auto* eventBox = dynamic_cast<CItemScheduleEvent*>(made.get());
    ASSERT_TRUE(eventBox && eventBox->m_Component);
    boxes.emplace_back(wxString::FromUTF8(icalcomponent_get_summary(eventBox->m_Component->m_Component.get())),
                       eventBox->m_Rect);
    // The window draws them with the calendar.
    ASSERT_TRUE(calendar.m_Layer);
    EXPECT_NE(wxNOT_FOUND, calendar.m_Layer->items.Index(made.get()));
  }
  const std::vector<std::pair<wxString, wxRect>> expected{
      {L"Weekly", {0, 20, 20, 20}},      {L"Weekly", {0, 40, 20, 20}},  {L"All day", {60, 40, 20, 20}},
      {L"Three days", {60, 60, 60, 20}}, {L"Weekly", {0, 80, 20, 20}}, {L"Weekly", {0, 100, 20, 20}}};
  EXPECT_EQ(expected, boxes);
}

std::vector<wxString> SummaryList(const CComponentArray& components)
{
  std::vector<wxString> summaries;
  for (size_t i = 0; i < components.GetCount(); ++i)
    summaries.push_back(wxString::FromUTF8(icalcomponent_get_summary(components[i]->m_Component.get())));
  return summaries;
}

// The calendar's day table: day key -> the day's summaries in order.
std::map<int, std::vector<wxString>> Shown(const CItemCalendar& calendar)
{
  std::map<int, std::vector<wxString>> days;
  for (const auto& day : calendar.m_DayComponents)
    if (day.second && day.second->GetCount() > 0)
      days[day.first] = SummaryList(*day.second);
  return days;
}

// What the store's own query of each shown day lists, each item once.
std::map<int, std::vector<wxString>> AskedDayByDay(CCalendarManager& store, CItemCalendar& calendar)
{
  std::map<int, std::vector<wxString>> days;
  ComponentFilter filter = calendar.GetDayFilter();
  for (wxDateTime day = calendar.GetFirstDrawnDate(); days.size() < 42; day += wxDateSpan::Days(1))
  {
    CComponentArray components;
    std::vector<ComponentOccurrence> instances;
    store.GetComponent(components, day, CCalendarManager::KIND_CALENDAR_ITEMS, &filter, &instances);
    components.erase(std::unique(components.begin(), components.end()), components.end());
    days[CItemCalendar::DayKey(day)] = SummaryList(components);
  }
  for (auto day = days.begin(); day != days.end();)
    day = day->second.empty() ? days.erase(day) : std::next(day);
  return days;
}

void Store(CCalendarManager& store, CCalendarHandler* handler, const char* event, int mode)
{
  const std::string text = std::string("BEGIN:VEVENT\r\nDTSTAMP:20260101T000000Z\r\n") + event + "END:VEVENT\r\n";
  CHandlerArray handlers;
  handlers.Add(handler);
  store.AddComponent(IcalComponentPtr(icalcomponent_new_from_string(text.c_str())), handlers, mode);
  bool allWritten = true;
  store.FlushComponents(allWritten);
}

TEST_F(ItemCalendarWindow, StepsAndStoreChangesShowWhatEachDayHolds)
{
  CCalendarManager& store = m_Services.m_Store;
  // Three days long, three times a week: twice under way on some days.
  Store(store, m_Handler.get(),
        "UID:overlap@elsewhere\r\nSUMMARY:Overlap\r\nDTSTART:20260401T100000\r\nDTEND:20260404T090000\r\n"
        "RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR;COUNT=9\r\n",
        CCalendarManager::MODE_MERGE);
  CItemCalendar& calendar = Month();
  const auto key = [](int month, int day) { return 2026 * 10000 + (month - 1) * 100 + day; };
  const auto on = [](const std::map<int, std::vector<wxString>>& days, int day) {
    auto found = days.find(day);
    return found == days.end() ? std::vector<wxString>() : found->second;
  };
  auto step = [&](int month) {
    m_Host.m_Month = wxDateTime(1, static_cast<wxDateTime::Month>(month - 1), 2026);
    EXPECT_TRUE(m_Window->Initialize(false));
    return Shown(calendar);
  };

  const std::map<int, std::vector<wxString>> march = step(3);
  EXPECT_EQ(AskedDayByDay(store, calendar), march);
  EXPECT_EQ(std::vector<wxString>{L"Weekly"}, on(march, key(3, 2)));
  const std::map<int, std::vector<wxString>> april = step(4);
  EXPECT_EQ(AskedDayByDay(store, calendar), april);
  // Friday's instance starts while Wednesday's is under way: one entry a
  // day in the table, for the looks and menus.
  EXPECT_EQ(std::vector<wxString>{L"Overlap"}, on(april, key(4, 3)));
  EXPECT_EQ(march, step(3)) << "a step back shows what was shown";

  // Between steps: one item added, one taken out, one moved to another day.
  Store(store, m_Handler.get(),
        "UID:added@elsewhere\r\nSUMMARY:Added\r\nDTSTART:20260325T080000\r\nDTEND:20260325T090000\r\n",
        CCalendarManager::MODE_SAVE);
  ASSERT_TRUE(store.DeleteComponent(L"allday@elsewhere", nullptr, true, true));
  Store(store, m_Handler.get(),
        "UID:three@elsewhere\r\nSUMMARY:Three days\r\nDTSTART:20260404T100000\r\nDTEND:20260405T120000\r\n",
        CCalendarManager::MODE_SAVE);
  const std::map<int, std::vector<wxString>> changedApril = step(4);
  EXPECT_EQ(AskedDayByDay(store, calendar), changedApril);
  EXPECT_EQ((std::vector<wxString>{L"Overlap", L"Three days"}), on(changedApril, key(4, 5)));
  const std::map<int, std::vector<wxString>> changedMarch = step(3);
  EXPECT_EQ(AskedDayByDay(store, calendar), changedMarch);
  EXPECT_EQ(std::vector<wxString>{L"Added"}, on(changedMarch, key(3, 25)));
  EXPECT_EQ(0u, changedMarch.count(key(3, 12))) << "the removed all-day event";
  EXPECT_EQ(0u, changedMarch.count(key(3, 19))) << "the moved event's old days";
  EXPECT_EQ((std::vector<wxString>{L"Overlap", L"Three days"}), on(changedMarch, key(4, 4)))
      << "its new days, after the month";
}

// A day's tooltip is made when the pointer first rests on the day, with
// the items the store holds on it then; a quiet day has none, and a
// redraw's clearing forgets it.
TEST_F(ItemCalendarWindow, ADaysTooltipIsMadeWhenItIsHovered)
{
  CItemCalendar& calendar = Month();
  ASSERT_TRUE(m_Window->Initialize(false));
  // Skins with a tooltip window, in the window's session; the tooltip
  // window is made under a host current from here on.
  CRecordingHost host;
  host.m_Month = m_Host.m_Month;
  auto skins = std::make_unique<SkinData>();
  skins->tooltipWindow = std::make_unique<CWindowTooltip>(&m_Skin, testing_seams::Views());
  m_Session = std::make_unique<CSkinSession>(std::move(skins), nullptr);
  m_Window->JoinSession(*m_Session);
  calendar.AddTooltips();
  EXPECT_TRUE(calendar.m_Tooltips.empty()) << "nothing is made before a day is hovered";

  // Thursday 19 March, the first of the three days; Thursday 5 March.
  TooltipClient* three = calendar.GetToolTip(wxPoint(70, 70));
  ASSERT_NE(nullptr, three);
  EXPECT_EQ(wxRect(60, 60, 20, 20), three->rect);
  ASSERT_EQ(1u, three->texts.size());
  EXPECT_NE(wxNOT_FOUND, three->texts[0]->header.Find(L"Three days"));
  EXPECT_EQ(three, calendar.GetToolTip(wxPoint(65, 75))) << "made once";
  EXPECT_EQ(nullptr, calendar.GetToolTip(wxPoint(70, 30)));
  EXPECT_EQ(1u, calendar.m_Tooltips.size());
  // An item that left the store after the layout, the redraw still to
  // come, is not read when its day is hovered.
  ASSERT_TRUE(m_Services.m_Store.DeleteComponent(L"allday@elsewhere", nullptr, true, true));
  EXPECT_EQ(nullptr, calendar.GetToolTip(wxPoint(70, 50)));

  calendar.ClearTooltips();
  EXPECT_TRUE(calendar.m_Tooltips.empty());
  EXPECT_EQ(nullptr, calendar.GetToolTip(wxPoint(70, 70))) << "a cleared calendar answers nothing";
}

// Hovering a calendar's days, boxes or "+N" showed no tooltip where the
// skin gives it event boxes: the boxes' tooltips were asked of no one, and
// the days had none.
TEST_F(ItemCalendarWindow, WithEventBoxesABoxShowsItsItemAndTheRestOfItsDayListsTheDay)
{
  CCalendarManager& store = m_Services.m_Store;
  for (const char* event : {"UID:second@elsewhere\r\nSUMMARY:Second\r\nDTSTART:20260319T130000\r\n",
                            "UID:third@elsewhere\r\nSUMMARY:Third\r\nDTSTART:20260319T150000\r\n"})
    Store(store, m_Handler.get(), event, CCalendarManager::MODE_MERGE);
  CItemCalendar& calendar = Month(BoxTemplate());
  // The boxes below the upper half of each 20-pixel cell, where the day's
  // number would stand.
  calendar.m_EventAreaMargins = wxArrayInt();
  for (int margin : {0, 10, 0, 0})
    calendar.m_EventAreaMargins.Add(margin);
  auto skins = std::make_unique<SkinData>();
  skins->tooltipWindow = std::make_unique<CWindowTooltip>(&m_Skin, testing_seams::Views());
  m_Session = std::make_unique<CSkinSession>(std::move(skins), nullptr);
  m_Window->JoinSession(*m_Session);
  ASSERT_TRUE(m_Window->Initialize(false));
  // As the window draws every layer: the items' tooltips are made again.
  m_Window->RedrawContents(true);

  // Thursday 19 March: the three days' box in the first lane, then the
  // two items of that day; above them, the day itself.
  TooltipClient* onBox = m_Window->GetToolTip(wxPoint(70, 71));
  ASSERT_NE(nullptr, onBox);
  ASSERT_EQ(1u, onBox->texts.size());
  EXPECT_NE(wxNOT_FOUND, onBox->texts[0]->header.Find(L"Three days"));
  EXPECT_EQ(m_Window.get(), onBox->window);
  TooltipClient* onDay = m_Window->GetToolTip(wxPoint(70, 63));
  ASSERT_NE(nullptr, onDay);
  EXPECT_EQ(wxRect(60, 60, 20, 20), onDay->rect);
  std::set<wxString> listed;
  for (const auto& text : onDay->texts)
    for (const wchar_t* summary : {L"Three days", L"Second", L"Third"})
      if (text->header.Find(summary) != wxNOT_FOUND)
        listed.insert(summary);
  EXPECT_EQ((std::set<wxString>{L"Three days", L"Second", L"Third"}), listed);
  // A day without items has none; the next day's box is its own.
  EXPECT_EQ(nullptr, m_Window->GetToolTip(wxPoint(30, 63)));
  TooltipClient* nextDay = m_Window->GetToolTip(wxPoint(90, 71));
  ASSERT_NE(nullptr, nextDay);
  EXPECT_EQ(onBox, nextDay) << "the box spans the three days";
}

// The colours ('r', 'g', 'b') drawn anywhere in a cell of the composite.
std::set<char> ColoursIn(const wxImage& image, const wxRect& cell)
{
  std::set<char> colours;
  for (int y = cell.y; y < cell.GetBottom() + 1; ++y)
  {
    for (int x = cell.x; x < cell.GetRight() + 1; ++x)
    {
      if (image.GetAlpha(x, y) == 0)
        continue;
      if (image.GetRed(x, y) == 255 && image.GetGreen(x, y) == 0)
        colours.insert('r');
      else if (image.GetGreen(x, y) == 255 && image.GetRed(x, y) == 0)
        colours.insert('g');
      else if (image.GetBlue(x, y) == 255 && image.GetRed(x, y) == 0)
        colours.insert('b');
    }
  }
  return colours;
}

AppearanceItem* IconLook(const wchar_t* element)
{
  auto* look = new AppearanceItem();
  look->element = element;
  look->target = AppearanceItem::TARGET_CALENDAR_DAY;
  return look;
}

// Red, green and blue marks in the skin; "Work" items look red, "Home"
// ones green.
void AddCategoryMarks(CItemsSkin& skin)
{
  skin.Add<CFramesBitmap>(L"red", std::vector<wxImage>{Solid(6, 4, *wxRED)}, true);
  skin.Add<CFramesBitmap>(L"green", std::vector<wxImage>{Solid(6, 4, wxColour(0, 255, 0))}, true);
  skin.Add<CFramesBitmap>(L"blue", std::vector<wxImage>{Solid(6, 4, *wxBLUE)}, true);
  skin.m_Categories.AddAppearanceItem(L"Work", IconLook(L"red"));
  skin.m_Categories.AddAppearanceItem(L"Home", IconLook(L"green"));
}

// A second calendar of the store, whose visual category is "Home"; it must
// outlive the records that point at it.
std::unique_ptr<CiCalendarHandler> HomeCalendar(CCalendarManager& store)
{
  auto second = std::make_unique<CiCalendarHandler>(nullptr, L"second", L"iCalendar Format");
  second->SetStore(&store);
  second->m_VisualCategory = L"Home";
  return second;
}

// A day's category looks are kept from draw to draw; what is drawn after a
// change of the skin's categories, of the category mode or of the item in
// the store is the new look, never the kept one.
TEST_F(ItemCalendarWindow, CategoryLooksDrawnAfterAChangeAreTheNewOnes)
{
  AddCategoryMarks(m_Skin);
  CCalendarManager& store = m_Services.m_Store;
  const std::unique_ptr<CiCalendarHandler> second = HomeCalendar(store);
  Store(store, m_Handler.get(),
        "UID:work@elsewhere\r\nSUMMARY:Work\r\nCATEGORIES:Work\r\nDTSTART:20260305T090000\r\n"
        "DTEND:20260305T100000\r\n",
        CCalendarManager::MODE_MERGE);
  CItemCalendar& calendar = Month();
  // Thursday 5 March.
  const wxRect cell(60, 20, 20, 20);
  auto drawn = [&](int month) {
    m_Host.m_Month = wxDateTime(1, static_cast<wxDateTime::Month>(month - 1), 2026);
    EXPECT_TRUE(m_Window->Initialize(false));
    wxImage image(140, 120);
    image.InitAlpha();
    memset(image.GetAlpha(), 0, 140 * 120);
    calendar.Draw(image, true);
    return ColoursIn(image, cell);
  };
  const std::set<char> red{'r'}, green{'g'}, blue{'b'};
  ASSERT_EQ(red, drawn(3));
  drawn(4);
  EXPECT_EQ(red, drawn(3)) << "kept across a step forward and back";

  {
    SCOPED_TRACE("the skin's category replaced");
    CAppearanceItemArray replaced;
    replaced.Add(IconLook(L"blue"));
    m_Skin.m_Categories.OverwriteAppearanceItems(L"Work", replaced);
    EXPECT_EQ(blue, drawn(3));
  }
  {
    SCOPED_TRACE("the category mode changed");
    m_Handler->m_VisualCategory = L"Home";
    EXPECT_EQ(blue, drawn(3)) << "own categories first";
    CConfig::Current()->m_VisualCategoryMode.m_Value = 2;
    const std::set<char> visual = drawn(3);
    CConfig::Current()->m_VisualCategoryMode.m_Value = 0;
    m_Handler->m_VisualCategory.clear();
    EXPECT_EQ(green, visual);
    EXPECT_EQ(blue, drawn(3));
  }
  {
    // The record keeps its component: only the store's notice tells.
    SCOPED_TRACE("the item joined a calendar with a visual category");
    CConfig::Current()->m_VisualCategoryMode.m_Value = 2;
    EXPECT_EQ(blue, drawn(3)) << "no visual category yet";
    Store(store, second.get(),
          "UID:work@elsewhere\r\nSUMMARY:Work\r\nCATEGORIES:Work\r\nDTSTART:20260305T090000\r\n"
          "DTEND:20260305T100000\r\n",
          CCalendarManager::MODE_MERGE);
    const std::set<char> joined = drawn(3);
    CConfig::Current()->m_VisualCategoryMode.m_Value = 0;
    EXPECT_EQ(green, joined);
  }
  {
    SCOPED_TRACE("the item's categories changed in the store");
    Store(store, m_Handler.get(),
          "UID:work@elsewhere\r\nSUMMARY:Work\r\nCATEGORIES:Home\r\nDTSTART:20260305T090000\r\n"
          "DTEND:20260305T100000\r\n",
          CCalendarManager::MODE_SAVE);
    EXPECT_EQ(green, drawn(3));
  }
  {
    // A new record may take the address of the one that went.
    SCOPED_TRACE("the item removed and another one added on its day");
    ASSERT_TRUE(store.DeleteComponent(L"work@elsewhere", nullptr, true, true));
    EXPECT_TRUE(drawn(3).empty());
    Store(store, m_Handler.get(),
          "UID:other@elsewhere\r\nSUMMARY:Other\r\nCATEGORIES:Work\r\nDTSTART:20260305T090000\r\n"
          "DTEND:20260305T100000\r\n",
          CCalendarManager::MODE_SAVE);
    EXPECT_EQ(blue, drawn(3));
  }
}
}  // namespace

namespace
{
// What a month window shows: its day table and the pixels of its drawing.
struct ShownMonth
{
  std::map<int, std::vector<wxString>> days;
  std::vector<unsigned char> pixels;  // RGB, then alpha

  bool operator==(const ShownMonth& other) const { return days == other.days && pixels == other.pixels; }
};

ShownMonth DrawnMonth(CWindowContainer& window, CItemCalendar& calendar)
{
  EXPECT_TRUE(window.Initialize(false));
  wxImage image(140, 120);
  image.InitAlpha();
  memset(image.GetAlpha(), 0, 140 * 120);
  calendar.Draw(image, true);
  ShownMonth shown{Shown(calendar), {}};
  shown.pixels.assign(image.GetData(), image.GetData() + 140 * 120 * 3);
  shown.pixels.insert(shown.pixels.end(), image.GetAlpha(), image.GetAlpha() + 140 * 120);
  return shown;
}

// What a window that never showed anything shows of `month` of 2026.
ShownMonth FreshMonth(CItemsSkin& skin, CRecordingHost& host, int month)
{
  host.m_Month = wxDateTime(1, static_cast<wxDateTime::Month>(month - 1), 2026);
  CWindowContainer window(L"Calendar", &skin, testing_seams::Views());
  auto item = month_window_test::FillingMonth(&skin, &window);
  CItemCalendar& calendar = *item;
  window.AddItem(std::move(item));
  window.Create();
  return DrawnMonth(window, calendar);
}
}  // namespace

// A window that prepared the months beside the one it shows before each
// step shows, after steps into new months and back with the store changed
// between them, what a window that never prepared anything shows: the
// same days and the same pixels. What it prepared for an item that then
// changed (added, removed, moved, its category changed) is never drawn.
TEST_F(ItemCalendarWindow, PreparedStepsShowWhatAFreshWindowShows)
{
  AddCategoryMarks(m_Skin);
  CCalendarManager& store = m_Services.m_Store;
  // Its items look as "Home" in the visual category mode.
  const std::unique_ptr<CiCalendarHandler> second = HomeCalendar(store);
  CConfig::Current()->m_VisualCategoryMode.m_Value = 2;
  Store(store, m_Handler.get(),
        "UID:april@elsewhere\r\nSUMMARY:April\r\nCATEGORIES:Work\r\nDTSTART:20260415T090000\r\n"
        "DTEND:20260415T100000\r\n",
        CCalendarManager::MODE_MERGE);
  Store(store, m_Handler.get(),
        "UID:series@elsewhere\r\nSUMMARY:Series\r\nCATEGORIES:Home\r\nDTSTART:20260320T080000\r\n"
        "DTEND:20260320T083000\r\nRRULE:FREQ=WEEKLY;UNTIL=20260601T000000Z\r\n",
        CCalendarManager::MODE_MERGE);
  Store(store, m_Handler.get(),
        "UID:may@elsewhere\r\nSUMMARY:May\r\nCATEGORIES:Work\r\nDTSTART;VALUE=DATE:20260511\r\n"
        "DTEND;VALUE=DATE:20260514\r\n",
        CCalendarManager::MODE_MERGE);
  CItemCalendar& prepared = Month();
  CalendarComponent* april = store.GetComponent(L"april@elsewhere");
  ASSERT_NE(nullptr, april);

  auto show = [&](int month) {
    m_Host.m_Month = wxDateTime(1, static_cast<wxDateTime::Month>(month - 1), 2026);
    const ShownMonth shown = DrawnMonth(*m_Window, prepared);
    // The slices as the timer would run them, to the end.
    while (prepared.PrepareSlice())
    {
    }
    return shown;
  };
  auto fresh = [&](int month) { return FreshMonth(m_Skin, m_Host, month); };
  // Each step after its preparation, and back; the store changes before
  // some of them.
  const struct
  {
    const char* change;
    std::function<void()> apply;
    int month;
  } steps[] = {
      // The record keeps its component: only the store's notice tells.
      {"an item joined a calendar with a visual category after its month was prepared",
       [&] {
         Store(store, second.get(),
               "UID:april@elsewhere\r\nSUMMARY:April\r\nCATEGORIES:Work\r\nDTSTART:20260415T090000\r\n"
               "DTEND:20260415T100000\r\n",
               CCalendarManager::MODE_MERGE);
       },
       4},
      {"none", [] {}, 3},
      {"an item's category changed after its month was prepared",
       [&] {
         Store(store, m_Handler.get(),
               "UID:april@elsewhere\r\nSUMMARY:April\r\nCATEGORIES:Home\r\nDTSTART:20260415T090000\r\n"
               "DTEND:20260415T100000\r\n",
               CCalendarManager::MODE_SAVE);
       },
       4},
      {"none", [] {}, 5},
      {"none", [] {}, 4},
      {"an item added",
       [&] {
         Store(store, m_Handler.get(),
               "UID:added@elsewhere\r\nSUMMARY:Added\r\nCATEGORIES:Work\r\nDTSTART:20260603T080000\r\n"
               "DTEND:20260603T090000\r\n",
               CCalendarManager::MODE_SAVE);
       },
       5},
      {"an item moved into the next month",
       [&] {
         Store(store, m_Handler.get(),
               "UID:may@elsewhere\r\nSUMMARY:May\r\nCATEGORIES:Work\r\nDTSTART;VALUE=DATE:20260617\r\n"
               "DTEND;VALUE=DATE:20260618\r\n",
               CCalendarManager::MODE_SAVE);
       },
       6},
      {"an item removed", [&] { ASSERT_TRUE(store.DeleteComponent(L"series@elsewhere", nullptr, true, true)); }, 5},
      {"none", [] {}, 6},
      {"none", [] {}, 3},
  };
  EXPECT_FALSE(april->m_Times.m_KeyReady);
  EXPECT_TRUE(show(3) == fresh(3));
  EXPECT_TRUE(april->m_Times.m_KeyReady) << "April, beside March, was prepared: its items' sort keys are read";
  for (const auto& step : steps)
  {
    SCOPED_TRACE(std::string(step.change) + ", then month " + std::to_string(step.month));
    step.apply();
    const ShownMonth shown = show(step.month);
    EXPECT_TRUE(shown == fresh(step.month));
    EXPECT_FALSE(shown.days.empty());
  }
  CConfig::Current()->m_VisualCategoryMode.m_Value = 0;
}

// Fault pinned: only the windows that show a change are laid out again, so
// a change the calendar does not show brings it no draw, and the months
// beside it were prepared again only at its next draw: the step after such
// a change built its month whole.
TEST_F(ItemCalendarWindow, AChangeItDoesNotShowHasTheMonthsBesidePreparedAgain)
{
  CCalendarManager& store = m_Services.m_Store;
  CItemCalendar& calendar = Month();
  DrawnMonth(*m_Window, calendar);
  while (calendar.PrepareSlice())
  {
  }
  const auto preparedAhead = [&] {
    const auto* preparation = calendar.m_Preparation.get();
    return preparation && !preparation->stale && preparation->month >= preparation->months.size();
  };
  ASSERT_TRUE(preparedAhead());
  Store(store, m_Handler.get(),
        "UID:november@elsewhere\r\nSUMMARY:November\r\nDTSTART:20261110T090000\r\nDTEND:20261110T100000\r\n",
        CCalendarManager::MODE_SAVE);
  EXPECT_FALSE(preparedAhead()) << "what it held may be gone";
  EXPECT_TRUE(testing_seams::PumpUntil(3000, preparedAhead));
}

// A month that read its days ahead of its draw turn (as a redraw in slices
// has it do) draws what a month laid out and drawn whole draws: the same
// items on each day and the same pixels. What it read serves only while
// nothing it came from changed: after a store change, a step to another
// month, a new day or a change of the window's settings it is left unused,
// and the drawing is what a fresh window shows then.
TEST_F(ItemCalendarWindow, DaysReadAheadDrawWhatAWholeDrawDraws)
{
  AddCategoryMarks(m_Skin);
  CCalendarManager& store = m_Services.m_Store;
  Store(store, m_Handler.get(),
        "UID:work@elsewhere\r\nSUMMARY:Work\r\nCATEGORIES:Work\r\nDTSTART:20260305T090000\r\n"
        "DTEND:20260305T100000\r\n",
        CCalendarManager::MODE_MERGE);
  Store(store, m_Handler.get(),
        "UID:series@elsewhere\r\nSUMMARY:Series\r\nCATEGORIES:Home\r\nDTSTART:20260318T080000\r\n"
        "DTEND:20260318T083000\r\nRRULE:FREQ=WEEKLY;COUNT=6\r\n",
        CCalendarManager::MODE_MERGE);
  CItemCalendar& calendar = Month();
  CConfig& config = *CConfig::Current();
  const wxString skin = m_Window->GetSkinName();
  // Each change comes after the days of March were read ahead; the last
  // ones stay for the rows after them.
  const struct
  {
    const char* change;
    std::function<void()> apply;
    int month;  // shown after the change
    bool serves;
  } rows[] = {
      {"none", [] {}, 3, true},
      {"an item added on a shown day",
       [&] {
         Store(store, m_Handler.get(),
               "UID:added@elsewhere\r\nSUMMARY:Added\r\nCATEGORIES:Work\r\nDTSTART:20260311T080000\r\n"
               "DTEND:20260311T090000\r\n",
               CCalendarManager::MODE_SAVE);
       },
       3, false},
      {"an item's category changed",
       [&] {
         Store(store, m_Handler.get(),
               "UID:work@elsewhere\r\nSUMMARY:Work\r\nCATEGORIES:Home\r\nDTSTART:20260305T090000\r\n"
               "DTEND:20260305T100000\r\n",
               CCalendarManager::MODE_SAVE);
       },
       3, false},
      {"an item removed", [&] { ASSERT_TRUE(store.DeleteComponent(L"added@elsewhere", nullptr, true, true)); }, 3,
       false},
      {"a step to the next month",
       [&] { m_Host.m_Month = wxDateTime(1, wxDateTime::Apr, 2026); }, 4, false},
      {"the next day", [] { CClock::Set(wxDateTime(11, wxDateTime::Mar, 2026, 12, 0, 0)); }, 3, false},
      {"the window's categories", [&] { config.m_ExcludedCategories.Set(skin, L"Calendar", L"Home"); }, 3, false},
  };
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.change);
    m_Host.m_Month = wxDateTime(1, wxDateTime::Mar, 2026);
    while (calendar.PrepareBuildStep())
    {
    }
    ASSERT_TRUE(calendar.m_Ahead && calendar.m_Ahead->read) << "March's days read ahead";
    row.apply();
    EXPECT_EQ(row.serves, calendar.Serves(*calendar.m_Ahead, calendar.GetShownDays(), calendar.GetDayFilter()));
    const ShownMonth shown = DrawnMonth(*m_Window, calendar);
    EXPECT_EQ(nullptr, calendar.m_Ahead) << "taken or dropped by the layout";
    EXPECT_TRUE(shown == FreshMonth(m_Skin, m_Host, row.month));
    EXPECT_FALSE(shown.days.empty());
  }
  config.m_ExcludedCategories.Set(skin, L"Calendar", wxString());
}

namespace
{
// The items of Thursday 5 March whose looks compete in its cell: a "Work"
// item from the evening before and a "Home" one of the morning rank alike
// and go in that order by their starts, while a series (no look of its own)
// compares with each by its time of day, which puts it before the evening
// and after the morning: the day's list has no one order for the three.
const char* const c_TiedDay[] = {
    "UID:evening@elsewhere\r\nSUMMARY:Evening\r\nCATEGORIES:Work\r\nDTSTART:20260304T230000\r\n"
    "DTEND:20260305T003000\r\n",
    "UID:morning@elsewhere\r\nSUMMARY:Morning\r\nCATEGORIES:Home\r\nDTSTART:20260305T080000\r\n"
    "DTEND:20260305T090000\r\n",
    "UID:series@elsewhere\r\nSUMMARY:Series\r\nDTSTART:20260305T100000\r\nDTEND:20260305T110000\r\n"
    "RRULE:FREQ=DAILY;COUNT=1\r\n",
};
}  // namespace

// Two looks of one rank tinted a day by the order its items reached the
// store, which a load's parse threads decide: two starts of the program on
// one calendar tinted days differently.
TEST_F(ItemCalendarWindow, TiedLooksTintADayAlikeInWhateverOrderTheItemsCame)
{
  AddCategoryMarks(m_Skin);
  auto tint = [&](const std::vector<size_t>& order) {
    CStoreHost services;
    CHostServices* previous = CHostServices::Install(&services);
    CiCalendarHandler handler(nullptr, L"local", L"iCalendar Format");
    handler.SetStore(&services.m_Store);
    for (size_t index : order) Store(services.m_Store, &handler, c_TiedDay[index], CCalendarManager::MODE_MERGE);
    CWindowContainer window(L"Calendar", &m_Skin, testing_seams::Views());
    auto item = month_window_test::FillingMonth(&m_Skin, &window);
    CItemCalendar& calendar = *item;
    window.AddItem(std::move(item));
    window.Create();
    EXPECT_TRUE(window.Initialize(false));
    wxImage image(140, 120);
    image.InitAlpha();
    memset(image.GetAlpha(), 0, 140 * 120);
    calendar.Draw(image, true);
    CHostServices::Install(previous);
    return ColoursIn(image, wxRect(60, 20, 20, 20));
  };
  // The later of the two by start wins, as the later item in the day's
  // list wins where the list's order holds for all three.
  const std::set<char> morning{'g'};
  std::vector<size_t> order{0, 1, 2};
  do
  {
    SCOPED_TRACE(::testing::Message() << "stored in the order " << order[0] << order[1] << order[2]);
    EXPECT_EQ(morning, tint(order));
  } while (std::next_permutation(order.begin(), order.end()));
}
