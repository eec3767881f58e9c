// The day and week schedule over a local calendar file on a pinned clock:
// its keys and their guards, the rows, labels and cells it lays out, where
// each event's box lands, the date and box under a point, the editors a
// double-click opens, the context menu, the wheel and the current time kept
// in view.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "common/IcalText.h"
#include "common/StoreHost.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "handlers/HostServices.h"
#include "handlers/iCalendarHandler.h"
#include "items/ItemSchedule.h"
#include "items/ItemScheduleEvent.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "util/Clock.h"
#include "windows/ContextMenu.h"
#include "windows/ItemButton.h"
#include "windows/ItemTestSupport.h"
#include "windows/ItemTime.h"
#include "windows/MenuContext.h"
#include "windows/SkinItemsSupport.h"

namespace
{
using item_test::CFillItem;
using skin_items_test::CItemsSkin;
using skin_items_test::CRecordingHost;
using skin_items_test::Mouse;

// Records the editors it is asked to open and keeps the menu context.
class CEditorHost : public CRecordingHost
{
 public:
  struct Editor
  {
    CalendarComponent* component;
    wxDateTime date;  // invalid: none given
    bool dateOnly;
    wxString windowKey;
    wxDateTime end;
    bool task;
  };

  bool OpenEventEditor(CalendarComponent* component, const wxDateTime* date, bool dateOnly,
                       const wxString& windowKey, const wxDateTime& end) override
  {
    m_Editors.push_back({component, date ? *date : wxDateTime(), dateOnly, windowKey, end, false});
    return true;
  }
  bool OpenTodoEditor(CalendarComponent* component, eTodoListSorting, const wxVariant*, const wxString& windowKey,
                      const wxString&) override
  {
    m_Editors.push_back({component, wxDateTime(), false, windowKey, wxDateTime(), true});
    return true;
  }
  CMenuContext* GetMenuContext() override { return &m_Context; }

  std::vector<Editor> m_Editors;
  CMenuContext m_Context;
};

// The week of Monday 9 March 2026; the clock stands on Wednesday 11 March.
const char c_Calendar[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//Test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:dentist\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Dentist\r\n"
    "DTSTART:20260311T093000\r\nDTEND:20260311T101500\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:first\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:First\r\n"
    "DTSTART:20260310T130000\r\nDTEND:20260310T150000\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:second\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Second\r\n"
    "DTSTART:20260310T140000\r\nDTEND:20260310T160000\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:night\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Night\r\n"
    "DTSTART:20260312T220000\r\nDTEND:20260313T020000\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:short\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Short\r\n"
    "DTSTART:20260309T120000\r\nDTEND:20260309T120500\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:link\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Link\r\n"
    "DTSTART:20260309T150000\r\nDTEND:20260309T160000\r\nURL:https://example.invalid/agenda\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:tiny\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Tiny\r\n"
    "DTSTART:20260309T163000\r\nDTEND:20260309T163500\r\nURL:https://example.invalid/tiny\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:trip\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Trip\r\n"
    "DTSTART;VALUE=DATE:20260312\r\nDTEND;VALUE=DATE:20260315\r\nEND:VEVENT\r\n"
    // Sunday: an early and a late event a scroll apart, and a quick entry
    // with no end followed soon by another.
    "BEGIN:VEVENT\r\nUID:early\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Early\r\n"
    "DTSTART:20260315T080000\r\nDTEND:20260315T093000\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:late\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Late\r\n"
    "DTSTART:20260315T160000\r\nDTEND:20260315T170000\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:quick\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Quick\r\n"
    "DTSTART:20260315T120000\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:soon\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Soon\r\n"
    "DTSTART:20260315T121500\r\nDTEND:20260315T123000\r\nEND:VEVENT\r\n"
    // The week after: three all-day events over one day.
    "BEGIN:VEVENT\r\nUID:fair\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Fair\r\n"
    "DTSTART;VALUE=DATE:20260316\r\nDTEND;VALUE=DATE:20260319\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:course\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Course\r\n"
    "DTSTART;VALUE=DATE:20260317\r\nDTEND;VALUE=DATE:20260318\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:visit\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Visit\r\n"
    "DTSTART;VALUE=DATE:20260317\r\nDTEND;VALUE=DATE:20260319\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

// Fills its cell: the coordinates a skin gives a cell item.
std::unique_ptr<CItem> Filling(CItem* item, const wchar_t* id)
{
  std::unique_ptr<CItem> owned(item);
  owned->m_ID = id;
  owned->Set(L"x1", L"0");
  owned->Set(L"y1", L"0");
  owned->Set(L"x2", L"0");
  owned->Set(L"y2", L"0");
  owned->Set(L"origin2", L"BOTTOM-RIGHT");
  return owned;
}

std::vector<std::unique_ptr<CItem>> One(std::unique_ptr<CItem> item)
{
  std::vector<std::unique_ptr<CItem>> items;
  items.push_back(std::move(item));
  return items;
}

// Draws nothing and leaves its rectangle as laid out, also above the
// image.
class CMarker : public CItem
{
 public:
  using CItem::CItem;
  explicit CMarker(const CMarker* other) : CItem(other) {}
  std::unique_ptr<CItem> Duplicate() override { return std::make_unique<CMarker>(this); }
  wxRect Draw(wxImage&, bool) override { return m_Rect; }
};

wxString Summary(const CItemScheduleEvent& box)
{
  const char* text = icalcomponent_get_summary(box.m_Component->m_Component.get());
  return wxString::FromUTF8(text ? text : "");
}

class ItemSchedule : public testing::Test
{
 protected:
  void SetUp() override
  {
    testing_seams::Reset();
    CClock::Set(wxDateTime(11, wxDateTime::Mar, 2026, 10, 40, 0));
    CConfig::Current()->m_ScheduleStartHour.Set(wxString(), wxString(), 8);
    CConfig::Current()->m_ScheduleEndHour.Set(wxString(), wxString(), 18);
    m_Previous = CHostServices::Install(&m_Services);
    char name[] = "/tmp/plumetra-schedule-XXXXXX.ics";
    const int fd = mkstemps(name, 4);
    ASSERT_GE(fd, 0);
    close(fd);
    m_File = name;
    std::ofstream(m_File, std::ios::binary) << c_Calendar;
    m_Handler = std::make_unique<CiCalendarHandler>(nullptr, L"local", L"iCalendar Format");
    m_Handler->SetStore(&m_Services.m_Store);
    m_Handler->m_FileName = wxString::FromUTF8(m_File.c_str());
    m_Handler->Read();
    bool allWritten = true;
    m_Services.m_Store.FlushComponents(allWritten);
    m_Window = std::make_unique<CWindowContainer>(L"Week", &m_Skin, testing_seams::Views());
  }

  void TearDown() override
  {
    m_Schedule.reset();
    CHostServices::Install(m_Previous);
    CClock::Set(wxDateTime());
    testing_seams::Reset();
    if (!m_File.empty())
      std::remove(m_File.c_str());
  }

  // A week from Monday (FirstWeekday 1) with a box template, 30 pixels an
  // hour from 8:00 to 18:00: time column 30, days 50 wide, header 20,
  // all-day area 20 (one lane) and the grid from y 40.
  CItemSchedule& Make(int width = 380, int height = 340)
  {
    m_Schedule = std::make_unique<CItemSchedule>(&m_Skin, m_Window.get());
    m_Schedule->Set(L"daycount", L"7");
    m_Schedule->Set(L"todayposition", L"0");
    m_Schedule->SetItems(SCHEDULE_EVENT, One(Filling(new CItemScheduleEvent(&m_Skin, m_Window.get()), L"box")));
    m_Schedule->Set(L"x1", L"0");
    m_Schedule->Set(L"y1", L"0");
    m_Schedule->Set(L"w", wxString::Format(L"%i", width));
    m_Schedule->Set(L"h", wxString::Format(L"%i", height));
    m_Size = wxSize(width, height);
    return *m_Schedule;
  }

  CItemSchedule& LayOut(CItemSchedule&) { return LayOut(); }
  CItemSchedule& LayOut()
  {
    // As the window lays its items out.
    m_Schedule->Create(false);
    m_Schedule->CalculateWidth();
    m_Schedule->CalculateHeight();
    m_Schedule->CalculateX(m_Size.x, nullptr);
    m_Schedule->CalculateY(m_Size.y, nullptr);
    m_Schedule->Initialize(m_Size);
    return *m_Schedule;
  }

  // A time item each for the normal and the "now" labels.
  void SetLabelParts(CItemSchedule& schedule)
  {
    auto normal = std::make_unique<CItemTime>(&m_Skin, m_Window.get());
    auto now = std::make_unique<CItemTime>(&m_Skin, m_Window.get());
    normal->m_ID = L"normal";
    now->m_ID = L"now";
    schedule.SetItems(SCHEDULE_TIME_NORMAL, One(std::move(normal)));
    schedule.SetItems(SCHEDULE_TIME_NOW, One(std::move(now)));
  }

  // The labels the grid shows, top down, as "HH:MM"; "*" marks a "now" one.
  std::vector<std::string> ShownLabels()
  {
    std::vector<std::pair<int, std::string>> labels;
    for (const auto& child : m_Schedule->m_GridGroup->m_Children)
    {
      auto* time = dynamic_cast<CItemTime*>(child.get());
      if (time && time->m_Visible)
        labels.emplace_back(time->m_Rect.y, (time->m_ID == "now" ? "*" : "") +
                                                std::string(time->m_Time.Format("%H:%M").utf8_str()));
    }
    std::stable_sort(labels.begin(), labels.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> texts;
    for (const auto& label : labels) texts.push_back(label.second);
    return texts;
  }

  std::vector<CItemScheduleEvent*> Boxes(CItemGroupScroll& group, const wxString& summary)
  {
    std::vector<CItemScheduleEvent*> boxes;
    for (const auto& child : group.m_Children)
    {
      auto* box = dynamic_cast<CItemScheduleEvent*>(child.get());
      if (box && box->m_Component && Summary(*box) == summary)
        boxes.push_back(box);
    }
    return boxes;
  }

  CEditorHost m_Host;
  CItemsSkin m_Skin;
  std::unique_ptr<CiCalendarHandler> m_Handler;  // outlives the items that point at it
  CStoreHost m_Services;
  CHostServices* m_Previous = nullptr;
  std::string m_File;
  std::unique_ptr<CWindowContainer> m_Window;
  std::unique_ptr<CItemSchedule> m_Schedule;
  wxSize m_Size;
};

TEST(ItemScheduleKeys, SetAndGet)
{
  struct Case
  {
    const wchar_t* key;
    const wchar_t* value;
    const wchar_t* readKey;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"DAYCOUNT", L"7", L"daycount", L"7"},
      {L"showscrollbaraways", L"1", L"showscrollbaralways", L"1"},
      {L"showscrollbaralways", L"1", L"showscrollbaraways", L"1"},
      {L"autoscroll", L"off", L"autoscroll", L"0"},
      {L"timearea.w", L"44px", L"timearea.w", L"44"},
      {L"barscaling", L"tile", L"barscaling", L"TILE"},
      {L"thumbmargins", L"1,2,3", L"thumbmargins", L"1,2,3"},
      {L"eventarea.textmargins", L"4,3,2,1", L"eventarea.textmargins", L"4,3,2,1"},
      {L"eventarea.color", L"1,2,3,255", L"eventarea.color", L"1,2,3,255"},
      // Stored, but reads the event-area appearance like every such key.
      {L"eventarea.eventminheight", L"25", L"eventarea.eventminheight", L""},
      // A script's divisors and day count stay usable.
      {L"timearea.h", L"0", L"timearea.h", L"1"},
      {L"timearea.duration", L"-30", L"timearea.duration", L"1"},
      {L"daycount", L"0", L"daycount", L"1"},
      {L"daycount", L"100000", L"daycount", L"31"},
  };
  for (const Case& c : cases)
  {
    CItemSchedule schedule(nullptr, testing_seams::DetachedWindow());
    // The skin reader's event-area appearance.
    schedule.m_Appearances.AddAppearanceItem(0, new AppearanceItem());
    schedule.Set(c.key, c.value);
    EXPECT_EQ(c.expected, schedule.Get(c.readKey)) << c.key << "=" << c.value;
  }
  CItemSchedule schedule(nullptr, testing_seams::DetachedWindow());
  schedule.Set(L"eventarea.eventminheight", L"25");
  EXPECT_EQ(25, schedule.m_EventMinLength);
}

TEST(ItemScheduleCopy, OwnsItsTemplatesAndGroups)
{
  auto source = std::make_unique<CItemSchedule>(nullptr, testing_seams::DetachedWindow());
  source->SetItems(SCHEDULE_GRID_ODD, One(Filling(new CFillItem(nullptr, testing_seams::DetachedWindow()), L"odd")));
  source->Set(L"daycount", L"5");
  source->m_TimeTopMargin = 6;
  source->m_Appearances.AddAppearanceItem(0, new AppearanceItem());
  source->Set(L"eventarea.color", L"9,9,9,255");
  std::unique_ptr<CItem> copy = source->Duplicate();
  source.reset();
  auto& schedule = static_cast<CItemSchedule&>(*copy);
  ASSERT_NE(nullptr, schedule.GetItems(SCHEDULE_GRID_ODD));
  EXPECT_EQ("odd", (*schedule.GetItems(SCHEDULE_GRID_ODD))[0]->m_ID);
  EXPECT_EQ(5, schedule.m_DayCount);
  EXPECT_EQ(6, schedule.m_TimeTopMargin);
  EXPECT_EQ("9,9,9,255", schedule.Get(L"eventarea.color"));
  EXPECT_EQ("Grid", schedule.m_GridGroup->m_ID);
  EXPECT_EQ("AllDay", schedule.m_AllDayGroup->m_ID);
}

TEST(ItemScheduleGeometry, ConversionsTruncate)
{
  CItemSchedule schedule(nullptr, testing_seams::DetachedWindow());
  EXPECT_EQ(22, schedule.MinsToHeight(45));
  EXPECT_EQ(44, schedule.HeightToMins(22));
}

TEST_F(ItemSchedule, CreateGivesTheWindowItsDayCountAndTheGroupsFourMargins)
{
  CItemSchedule& schedule = Make();
  schedule.Set(L"barmargins", L"3");
  schedule.Create(false);
  EXPECT_EQ(7, m_Window->m_ScheduleStep);
  EXPECT_EQ("3,0,0,0", CUtil::CreateInts(schedule.m_GridGroup->m_BarMargins));
  EXPECT_EQ("0,0,0,0", CUtil::CreateInts(schedule.m_AllDayGroup->m_ThumbMargins));
}

TEST_F(ItemSchedule, FirstShownDay)
{
  struct Case
  {
    int todayPosition;
    int firstWeekday;
    int offset;  // the window's schedule day offset
    int day;     // of March 2026
  };
  const Case cases[] = {
      {0, 1, 0, 9},    // the Monday before Wednesday 11
      {0, 0, 0, 8},    // weeks from Sunday
      {1, 1, 0, 11},   // today first
      {2, 1, 0, 10},   // yesterday first
      {1, 1, 7, 18},   // a week on
  };
  for (const Case& c : cases)
  {
    CConfig::Current()->m_FirstWeekday.Set(wxString(), wxString(), c.firstWeekday);
    m_Window->m_ScheduleOffset = c.offset;
    CItemSchedule& schedule = Make();
    schedule.Set(L"todayposition", wxString::Format(L"%i", c.todayPosition));
    const wxDateTime first = schedule.GetFirstDay();
    EXPECT_EQ(wxDateTime(c.day, wxDateTime::Mar, 2026), first)
        << "position " << c.todayPosition << " week from " << c.firstWeekday << " offset " << c.offset;
  }
}

TEST_F(ItemSchedule, TimeLabelsAndTheNowRows)
{
  struct Case
  {
    int start, end, duration;
    int hour, minute;  // now
    std::vector<std::string> labels;  // "HH:MM", "*" marks a "now" label
  };
  const Case cases[] = {
      {8, 18, 60, 10, 40, {"08:00", "09:00", "*10:00", "11:00", "12:00", "13:00", "14:00", "15:00", "16:00", "17:00",
                           "18:00"}},
      // A 25th label would have hour 24.
      {0, 24, 60, 3, 0, {"00:00", "01:00", "02:00", "*03:00", "04:00", "05:00", "06:00", "07:00", "08:00", "09:00",
                         "10:00", "11:00", "12:00", "13:00", "14:00", "15:00", "16:00", "17:00", "18:00", "19:00",
                         "20:00", "21:00", "22:00", "23:00"}},
      // End not after start: one hour.
      {9, 9, 60, 12, 0, {"09:00", "10:00"}},
      // Both labels within 59 minutes before now take the "now" part.
      {10, 12, 30, 10, 40, {"*10:00", "*10:30", "11:00", "11:30", "12:00"}},
  };
  for (const Case& c : cases)
  {
    CConfig::Current()->m_ScheduleStartHour.Set(wxString(), wxString(), c.start);
    CConfig::Current()->m_ScheduleEndHour.Set(wxString(), wxString(), c.end);
    CClock::Set(wxDateTime(11, wxDateTime::Mar, 2026, c.hour, c.minute, 0));
    CItemSchedule& schedule = Make();
    schedule.Set(L"timearea.duration", wxString::Format(L"%i", c.duration));
    SetLabelParts(schedule);
    LayOut();
    EXPECT_EQ(c.labels, ShownLabels()) << c.start << "-" << c.end << " by " << c.duration;
  }
}

// The fault it pins: the labels were the first shown day's hours, so on
// the day the clocks skip 02:00 the Day window read 00:00, 01:00, 03:00,
// 03:00, while a Week from an ordinary Monday read 02:00 there. The rows
// are every day's hours, and the labels name them.
TEST_F(ItemSchedule, LabelsNameTheRowsOnTheDaysTheClocksChange)
{
  struct Case
  {
    const char* name;
    int day, month, year;  // today
    int todayPosition;     // 1: the first column; 0: the week from Monday
    int dayCount;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"Day on the spring change", 28, 3, 2027, 1, 1, {"00:00", "01:00", "02:00", "03:00", "04:00", "*05:00"}},
      {"Week from the spring change", 28, 3, 2027, 1, 7, {"00:00", "01:00", "02:00", "03:00", "04:00", "*05:00"}},
      {"Week with the spring change last", 28, 3, 2027, 0, 7,
       {"00:00", "01:00", "02:00", "03:00", "04:00", "*05:00"}},
      {"Day on the autumn change", 25, 10, 2026, 1, 1, {"00:00", "01:00", "02:00", "03:00", "04:00", "*05:00"}},
  };
  CConfig::Current()->m_ScheduleStartHour.Set(wxString(), wxString(), 0);
  CConfig::Current()->m_ScheduleEndHour.Set(wxString(), wxString(), 5);
  CConfig::Current()->m_FirstWeekday.Set(wxString(), wxString(), 1);
  for (const Case& c : cases)
  {
    CClock::Set(wxDateTime(c.day, static_cast<wxDateTime::Month>(c.month - 1), c.year, 5, 10, 0));
    CItemSchedule& schedule = Make();
    schedule.Set(L"daycount", wxString::Format(L"%i", c.dayCount));
    schedule.Set(L"todayposition", wxString::Format(L"%i", c.todayPosition));
    SetLabelParts(schedule);
    LayOut();
    EXPECT_EQ(c.labels, ShownLabels()) << c.name;
  }
}

// The fault it pins: the bold "now" label was chosen only by the layout,
// so it stayed on 10:00 at 11:00:54 while the time line had moved to
// 11:00, and on 01:00 after the clocks skipped to 03:00. It goes with the
// time line at the next draw of a new minute, without a layout.
TEST_F(ItemSchedule, TheNowLabelFollowsTheClockWithoutALayout)
{
  struct Step
  {
    wxDateTime now;
    const char* nowLabel;
  };
  struct Case
  {
    const char* name;
    wxDateTime laidOut;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"an ordinary hour",
       wxDateTime(11, wxDateTime::Mar, 2026, 10, 59, 30),
       {{wxDateTime(11, wxDateTime::Mar, 2026, 10, 59, 59), "10:00"},
        {wxDateTime(11, wxDateTime::Mar, 2026, 11, 0, 0), "11:00"},
        {wxDateTime(11, wxDateTime::Mar, 2026, 11, 0, 54), "11:00"},
        {wxDateTime(11, wxDateTime::Mar, 2026, 12, 0, 0), "12:00"}}},
      {"the spring change",
       wxDateTime(28, wxDateTime::Mar, 2027, 1, 59, 0),
       {{wxDateTime(28, wxDateTime::Mar, 2027, 3, 0, 0), "03:00"},
        {wxDateTime(28, wxDateTime::Mar, 2027, 3, 14, 0), "03:00"}}},
  };
  CConfig::Current()->m_ScheduleStartHour.Set(wxString(), wxString(), 0);
  CConfig::Current()->m_ScheduleEndHour.Set(wxString(), wxString(), 24);
  for (const Case& c : cases)
  {
    CClock::Set(c.laidOut);
    CItemSchedule& schedule = Make();
    schedule.Set(L"todayposition", L"1");
    SetLabelParts(schedule);
    LayOut();
    wxImage image(380, 340);
    image.InitAlpha();
    schedule.Draw(image, true);
    for (const Step& step : c.steps)
    {
      CClock::Set(step.now);
      schedule.Draw(image, false);
      std::vector<std::string> now;
      for (const std::string& label : ShownLabels())
        if (label[0] == '*')
          now.push_back(label.substr(1));
      EXPECT_EQ(std::vector<std::string>{step.nowLabel}, now) << c.name << " at " << step.now.FormatISOTime();
    }
  }
}

TEST_F(ItemSchedule, RowsCountFromTheDurationAndCellsFallBackByDay)
{
  // Row duration 45 over the whole day: 1440 / 45 rows.
  CConfig::Current()->m_ScheduleStartHour.Set(wxString(), wxString(), 0);
  CConfig::Current()->m_ScheduleEndHour.Set(wxString(), wxString(), 24);
  CItemSchedule& schedule = Make();
  schedule.Set(L"timearea.duration", L"45");
  LayOut();
  EXPECT_EQ(32 * 30, schedule.m_GridGroup->m_ContentsHeight);

  struct Case
  {
    int todayDay;  // of March 2026: 11 a Wednesday, 14 a Saturday
    int column;
    int row;
    const char* expected;
  };
  const Case cases[] = {
      {11, 0, 0, "even"},          {11, 0, 1, "odd"},
      {11, 2, 0, "even"},          {11, 2, 1, "odd-today"},
      {11, 5, 0, "even-weekend"},  {11, 5, 1, "odd"},
      {11, 6, 0, "even-weekend"},  {14, 5, 0, "even-weekend"},
      {14, 5, 1, "odd-today"},
  };
  for (const Case& c : cases)
  {
    CClock::Set(wxDateTime(c.todayDay, wxDateTime::Mar, 2026, 12, 0, 0));
    CItemSchedule& week = Make();
    week.SetItems(SCHEDULE_GRID_EVEN, One(Filling(new CFillItem(&m_Skin, m_Window.get()), L"even")));
    week.SetItems(SCHEDULE_GRID_ODD, One(Filling(new CFillItem(&m_Skin, m_Window.get()), L"odd")));
    week.SetItems(SCHEDULE_GRID_EVEN_WEEKEND, One(Filling(new CFillItem(&m_Skin, m_Window.get()), L"even-weekend")));
    week.SetItems(SCHEDULE_GRID_ODD_TODAY, One(Filling(new CFillItem(&m_Skin, m_Window.get()), L"odd-today")));
    LayOut();
    const wxRect cell(30 + c.column * 50, c.row * 30, 50, 30);
    wxString found;
    for (const auto& child : week.m_GridGroup->m_Children)
      if (dynamic_cast<CFillItem*>(child.get()) && child->m_Rect == cell)
        found = child->m_ID;
    EXPECT_EQ(c.expected, found) << "today " << c.todayDay << " column " << c.column << " row " << c.row;
  }
}

TEST_F(ItemSchedule, BoxesLandWhereTheirTimesAre)
{
  CItemSchedule& schedule = LayOut(Make());
  EXPECT_EQ(50, schedule.m_DayWidth);
  EXPECT_EQ(wxRect(0, 40, 380, 300), schedule.m_GridGroup->m_Rect);
  EXPECT_EQ(wxRect(30, 20, 350, 20), schedule.m_AllDayGroup->m_Rect);

  struct Case
  {
    const wchar_t* summary;
    std::vector<wxRect> boxes;  // grid (or all-day) content coordinates
  };
  const Case grid[] = {
      {L"Dentist", {{130, 45, 50, 22}}},
      // Overlapping: side by side in half columns.
      {L"First", {{80, 150, 25, 60}}},
      {L"Second", {{105, 180, 25, 60}}},
      // Across midnight: each day within itself, 22:00-23:59 and 0:00-2:00.
      {L"Night", {{180, 420, 50, 59}, {230, -240, 50, 60}}},
      // Five minutes drawn as the minimum of ten.
      {L"Short", {{30, 120, 50, 5}}},
  };
  for (const Case& c : grid)
  {
    std::vector<wxRect> found;
    for (CItemScheduleEvent* box : Boxes(*schedule.m_GridGroup, c.summary))
      found.push_back(box->m_Rect);
    EXPECT_EQ(c.boxes, found) << c.summary;
  }
  // Thursday to Saturday, once, three columns wide.
  std::vector<wxRect> trip;
  for (CItemScheduleEvent* box : Boxes(*schedule.m_AllDayGroup, L"Trip"))
    trip.push_back(box->m_Rect);
  EXPECT_EQ(std::vector<wxRect>{wxRect(150, 0, 150, 20)}, trip);
}

// The boxes of a layout are copies of the template as it is then: a
// template replaced since the last layout (other coordinates, another
// image) shapes the next layout's boxes exactly as in a schedule laid out
// with it from the start.
TEST_F(ItemSchedule, ATemplateReplacedBetweenLayoutsShapesTheNextBoxes)
{
  auto inset = [this]() {
    auto box = Filling(new CItemScheduleEvent(&m_Skin, m_Window.get()), L"inset");
    box->Set(L"x1", L"3");
    box->Set(L"y2", L"-2");
    static_cast<CItemScheduleEvent*>(box.get())->m_Element = L"other";
    return box;
  };
  auto shapes = [this](CItemSchedule& schedule) {
    std::vector<std::pair<wxRect, wxString>> found;
    for (const char* summary : {"Dentist", "First", "Second", "Night", "Short"})
      for (CItemScheduleEvent* box : Boxes(*schedule.m_GridGroup, summary))
        found.emplace_back(box->m_Rect, box->m_Element);
    return found;
  };
  LayOut(Make());
  m_Schedule->SetItems(SCHEDULE_EVENT, One(inset()));
  const auto relaid = shapes(LayOut());
  Make();
  m_Schedule->SetItems(SCHEDULE_EVENT, One(inset()));
  const auto expected = shapes(LayOut());
  ASSERT_EQ(6u, expected.size());
  EXPECT_EQ(expected, relaid);
  for (const auto& box : relaid)
    EXPECT_EQ("other", box.second);
}

TEST_F(ItemSchedule, LinkButtonOnlyOnBoxesTallEnough)
{
  CItemSchedule& schedule = LayOut(Make());
  std::vector<wxRect> buttons;
  for (const auto& child : schedule.m_GridGroup->m_Children)
  {
    auto* button = dynamic_cast<CItemButton*>(child.get());
    if (!button)
      continue;
    buttons.push_back(button->m_Rect);
    EXPECT_EQ("linkbutton", button->m_ID);
    ASSERT_TRUE(button->m_LeftAction);
    EXPECT_EQ("Global_LaunchUrl", button->m_LeftAction->name);
    EXPECT_EQ("https://example.invalid/agenda", button->m_LeftAction->arguments[0]);
  }
  // "Link" 15:00-16:00 on Monday is 30 high; "Tiny" is 5 high and gets none.
  EXPECT_EQ(std::vector<wxRect>{wxRect(30 + 50 - 13, 210 + 30 - 13, 12, 12)}, buttons);
}

TEST_F(ItemSchedule, ThreeOverlappingAllDayEventsShrinkTheLanes)
{
  m_Window->m_ScheduleOffset = 7;
  CItemSchedule& schedule = LayOut(Make());
  // 3 lanes of 20 exceed the preferred 20: max(20 / 3, 10) = 10 each.
  EXPECT_EQ(30, schedule.m_AllDayGroup->m_Rect.height);
  EXPECT_EQ(30, schedule.m_AllDayGroup->m_ContentsHeight);
  EXPECT_EQ(20 + 30, schedule.m_GridGroup->m_Rect.y);
  std::vector<wxRect> boxes;
  for (const wchar_t* summary : {L"Fair", L"Course", L"Visit"})
    for (CItemScheduleEvent* box : Boxes(*schedule.m_AllDayGroup, summary))
      boxes.push_back(box->m_Rect);
  // Lanes from the top in the order the days bring them.
  const std::vector<wxRect> expected{{0, 0, 150, 10}, {50, 10, 50, 10}, {50, 20, 100, 10}};
  EXPECT_EQ(expected, boxes);
}

// Boxes whose event area draws text with a font 10 pixels a character and
// 20 a line.
class ItemScheduleText : public ItemSchedule
{
 protected:
  CItemSchedule& MakeWithText(int width = 380, int height = 340, const wchar_t* textMargins = nullptr)
  {
    CItemSchedule& schedule = Make(width, height);
    auto look = new AppearanceItem();
    look->element = L"font";
    schedule.m_Appearances.AddAppearanceItem(0, look);
    if (textMargins)
      schedule.Set(L"eventarea.textmargins", textMargins);
    return schedule;
  }

  skin_items_test::CBlockFont& m_Font = m_Skin.Add<skin_items_test::CBlockFont>(L"font");
};

// The box moved with the grid's scrolling and its text did not: a title
// stood, boxless, where the box would be unscrolled, and boxes showed empty.
TEST_F(ItemScheduleText, ScrolledTitlesStayInsideTheirBoxes)
{
  // The grid from y 40, 160 high, over 360 of content (8:00 to 20:00).
  CConfig::Current()->m_ScheduleEndHour.Set(wxString(), wxString(), 20);
  CItemSchedule& schedule = MakeWithText(380, 200);
  schedule.Set(L"autoscroll", L"0");
  LayOut();
  // "Early" (0 to 45) and the Sunday noon boxes (120 to 147) lie above.
  schedule.m_GridGroup->SetScrollOffset(150, false);
  ASSERT_EQ(150, schedule.m_GridGroup->GetContentOffset());

  wxImage image(380, 200);
  image.InitAlpha();
  memset(image.GetAlpha(), 0, 380 * 200);
  schedule.Draw(image, true);

  std::vector<CItemScheduleEvent*> late = Boxes(*schedule.m_GridGroup, L"Late");
  ASSERT_EQ(1u, late.size());
  // Sunday's column, 16:00 to 17:00, 150 scrolled away under the grid's top.
  const wxRect shown(30 + 6 * 50, 40 + 240 - 150, 50, 30);
  EXPECT_EQ(wxRect(330, 240, 50, 30), late[0]->m_Rect);
  std::vector<wxRect> boxes;
  for (const auto& child : schedule.m_GridGroup->m_Children)
  {
    if (!dynamic_cast<CItemScheduleEvent*>(child.get()))
      continue;
    // Window coordinates of the box as shown.
    wxRect box = child->m_Rect;
    box.Offset(0, 40 - 150);
    boxes.push_back(box);
  }
  int inside = 0;
  // The grid only: the all-day band above it shows "Trip".
  for (int y = 40; y < 200; ++y)
  {
    for (int x = 0; x < 380; ++x)
    {
      if (image.GetAlpha(x, y) == 0)
        continue;
      const bool inBox = std::any_of(boxes.begin(), boxes.end(), [&](const wxRect& box) { return box.Contains(x, y); });
      ASSERT_TRUE(inBox) << "text drawn where no box is, at " << x << "," << y;
      if (shown.Contains(x, y))
        ++inside;
    }
  }
  // "Late": four glyphs of 10 by 20, clipped to the box.
  EXPECT_EQ(40 * 20, inside);
  // Input still meets the text where it is drawn: content coordinates.
  EXPECT_EQ(wxRect(330, 240, 50, 30), late[0]->m_TextRect);
}

// Lanes squeezed to the preferred height cut every title to its top half.
TEST_F(ItemScheduleText, ThreeAllDayEventsOnADayKeepALineEach)
{
  m_Window->m_ScheduleOffset = 7;
  CItemSchedule& schedule = MakeWithText();
  LayOut();
  ASSERT_EQ(20, schedule.EventLineHeight());
  std::vector<wxRect> boxes;
  for (const wchar_t* summary : {L"Fair", L"Course", L"Visit"})
  {
    for (CItemScheduleEvent* box : Boxes(*schedule.m_AllDayGroup, summary))
    {
      boxes.push_back(box->m_Rect);
      EXPECT_GE(box->m_TextRect.height, 20) << summary;
    }
  }
  const std::vector<wxRect> expected{{0, 0, 150, 20}, {50, 20, 50, 20}, {50, 40, 100, 20}};
  EXPECT_EQ(expected, boxes);
  // Past the area's largest height (50) the band scrolls to its third lane.
  EXPECT_EQ(50, schedule.m_AllDayGroup->m_Rect.height);
  EXPECT_EQ(60, schedule.m_AllDayGroup->m_ContentsHeight);
  EXPECT_EQ(20 + 50, schedule.m_GridGroup->m_Rect.y);
}

// An entry with no end was a box of a few pixels that showed nothing.
TEST_F(ItemScheduleText, ShortEventsAreAtLeastALineHigh)
{
  struct Case
  {
    const char* name;
    const wchar_t* margins;
    wxRect quick, soon;  // grid content coordinates
  };
  // Sunday's column starts at 330; 12:00 is at 120, 12:15 at 127. A line
  // takes 40 minutes: "Soon" begins under "Quick" and stands beside it.
  const Case cases[] = {
      {"no margins", nullptr, {330, 120, 25, 20}, {355, 127, 25, 20}},
      {"the line's margins count", L"0,3,0,4", {330, 120, 25, 27}, {355, 127, 25, 27}},
  };
  for (const Case& c : cases)
  {
    MakeWithText(380, 340, c.margins);
    CItemSchedule& schedule = LayOut();
    std::vector<CItemScheduleEvent*> quick = Boxes(*schedule.m_GridGroup, L"Quick");
    std::vector<CItemScheduleEvent*> soon = Boxes(*schedule.m_GridGroup, L"Soon");
    ASSERT_EQ(1u, quick.size()) << c.name;
    ASSERT_EQ(1u, soon.size()) << c.name;
    EXPECT_EQ(c.quick, quick[0]->m_Rect) << c.name;
    EXPECT_EQ(c.soon, soon[0]->m_Rect) << c.name;
    EXPECT_EQ(20, quick[0]->m_TextRect.height) << c.name;
  }
}

TEST_F(ItemSchedule, DateUnderThePoint)
{
  struct Case
  {
    const char* name;
    wxPoint point;
    int day;  // of March 2026, 0: invalid
    int hour, minute;
  };
  const Case cases[] = {
      {"grid snaps to the row start", {135, 40 + 45}, 11, 9, 0},
      {"time labels count as the first day", {5, 40 + 100}, 9, 11, 0},
      {"all-day area gives midnight", {135, 30}, 11, 0, 0},
      {"weekday header is no date", {135, 10}, 0, 0, 0},
      {"right of the last day", {381, 100}, 0, 0, 0},
  };
  CItemSchedule& schedule = LayOut(Make(383));
  for (const Case& c : cases)
  {
    const wxDateTime date = schedule.GetHitDate(c.point);
    if (c.day == 0)
    {
      EXPECT_FALSE(date.IsValid()) << c.name;
      continue;
    }
    EXPECT_EQ(wxDateTime(c.day, wxDateTime::Mar, 2026, c.hour, c.minute), date) << c.name;
  }
  // In the bottom margin below the last row, past midnight by the
  // arithmetic: held at 23:59.
  CConfig::Current()->m_ScheduleStartHour.Set(wxString(), wxString(), 0);
  CConfig::Current()->m_ScheduleEndHour.Set(wxString(), wxString(), 24);
  CItemSchedule& day = Make(380, 40 + 720 + 40);
  day.Set(L"timearea.h", L"30");
  day.m_TimeBottomMargin = 40;
  LayOut();
  EXPECT_EQ(wxDateTime(9, wxDateTime::Mar, 2026, 23, 59), day.GetHitDate(wxPoint(50, 40 + 755)));
}

TEST_F(ItemSchedule, NoRoomForTheDaysOrRowsHitsAndPlacesNothing)
{
  const struct
  {
    const char* name;
    int width;
    const wchar_t* duration;
    bool allDayBoxes;
  } cases[] = {
      // Narrower than the time column: no day column has any width.
      {"no day width", 20, L"60", false},
      // Rows longer than the hours shown: the grid has no row.
      {"no grid height", 380, L"700", true},
  };
  for (const auto& c : cases)
  {
    CItemSchedule& schedule = Make(c.width, 340);
    schedule.Set(L"timearea.duration", c.duration);
    LayOut();
    EXPECT_FALSE(schedule.GetHitDate(wxPoint(10, 100)).IsValid()) << c.name;
    EXPECT_FALSE(schedule.GetHitDate(wxPoint(135, 100)).IsValid()) << c.name;
    CItemScheduleEvent* box = nullptr;
    EXPECT_EQ(0, schedule.IsOverEvent(wxPoint(150, 95), box)) << c.name;
    for (const auto& child : schedule.m_GridGroup->m_Children)
      EXPECT_EQ(nullptr, dynamic_cast<CItemScheduleEvent*>(child.get())) << c.name;
    EXPECT_EQ(c.allDayBoxes, !Boxes(*schedule.m_AllDayGroup, L"Trip").empty()) << c.name;
  }
}

TEST_F(ItemSchedule, ScriptValuesThatWouldDivideByZeroCountAsOne)
{
  CItemSchedule& schedule = Make();
  schedule.Set(L"timearea.h", L"0");
  schedule.Set(L"timearea.duration", L"0");
  schedule.Set(L"daycount", L"999999999");
  // Written past the setter as well.
  schedule.m_RowDuration = 0;
  schedule.m_RowHeight = -4;
  LayOut();
  EXPECT_EQ(31, schedule.DayCount());
  EXPECT_EQ(0, schedule.HeightToMins(0));
  EXPECT_EQ(600, schedule.m_GridGroup->m_ContentsHeight);  // 600 one-minute rows of 1 pixel
  EXPECT_EQ(5, schedule.MinsToHeight(5));
}

TEST_F(ItemSchedule, ShortTextMarginsCountTheMissingOnesAsZero)
{
  CItemSchedule& schedule = Make();
  schedule.Set(L"eventarea.textmargins", L"2");
  LayOut();
  std::vector<CItemScheduleEvent*> dentist = Boxes(*schedule.m_GridGroup, L"Dentist");
  ASSERT_EQ(1u, dentist.size());
  EXPECT_EQ(wxRect(132, 45, 48, 22), dentist[0]->m_TextRect);
}

TEST_F(ItemSchedule, BoxZones)
{
  struct Case
  {
    const char* name;
    wxPoint point;
    int zone;
    const wchar_t* summary;
  };
  // Dentist: grid (130, 45, 50, 22), window y 85; Trip: all-day from x 180.
  const Case cases[] = {
      {"top of a timed box", {150, 88}, 1, L"Dentist"},
      {"middle", {150, 85 + 11}, 3, L"Dentist"},
      {"lowest ten pixels", {150, 85 + 15}, 2, L"Dentist"},
      {"below the box", {150, 85 + 22}, 0, nullptr},
      {"top of an all-day box", {200, 25}, 1, L"Trip"},
      {"an all-day box has no resize zone", {200, 38}, 3, L"Trip"},
      {"empty all-day", {40, 25}, 0, nullptr},
  };
  CItemSchedule& schedule = LayOut(Make());
  for (const Case& c : cases)
  {
    CItemScheduleEvent* box = nullptr;
    EXPECT_EQ(c.zone, schedule.IsOverEvent(c.point, box)) << c.name;
    if (c.summary)
    {
      ASSERT_NE(nullptr, box) << c.name;
      EXPECT_EQ(c.summary, Summary(*box)) << c.name;
    }
    else
      EXPECT_EQ(nullptr, box) << c.name;
  }
}

TEST_F(ItemSchedule, DoubleClickOpensTheRightEditor)
{
  struct Case
  {
    const char* name;
    wxPoint point;
    const wchar_t* summary;  // the box's editor; null: a new event
    wxDateTime date;
    bool dateOnly;
    wxDateTime end;
  };
  const wxDateTime monday(9, wxDateTime::Mar, 2026);
  const Case cases[] = {
      {"empty 10:00 slot", {50, 105}, nullptr, wxDateTime(9, wxDateTime::Mar, 2026, 10, 0),
       false, wxDateTime(9, wxDateTime::Mar, 2026, 11, 0)},
      {"time labels: first day", {5, 105}, nullptr, wxDateTime(9, wxDateTime::Mar, 2026, 10, 0), false,
       wxDateTime(9, wxDateTime::Mar, 2026, 11, 0)},
      {"empty all-day cell", {50, 25}, nullptr, monday, true, wxDateTime()},
      {"a box", {150, 95}, L"Dentist", wxDateTime(), true, wxDateTime()},
  };
  for (const Case& c : cases)
  {
    m_Host.m_Editors.clear();
    CItemSchedule& schedule = LayOut(Make());
    wxMouseEvent event = Mouse(wxEVT_LEFT_DCLICK, c.point.x, c.point.y);
    schedule.OnLeftDoubleClick(event);
    ASSERT_EQ(1u, m_Host.m_Editors.size()) << c.name;
    const CEditorHost::Editor& editor = m_Host.m_Editors[0];
    if (c.summary)
    {
      ASSERT_NE(nullptr, editor.component) << c.name;
      EXPECT_EQ(c.summary, wxString::FromUTF8(icalcomponent_get_summary(editor.component->m_Component.get())));
      EXPECT_FALSE(editor.date.IsValid()) << c.name;
    }
    else
    {
      EXPECT_EQ(nullptr, editor.component) << c.name;
      EXPECT_EQ(c.date, editor.date) << c.name;
      EXPECT_EQ("Items::Week", editor.windowKey) << c.name;
    }
    EXPECT_EQ(c.dateOnly, editor.dateOnly) << c.name;
    EXPECT_EQ(c.end.IsValid(), editor.end.IsValid()) << c.name;
    if (c.end.IsValid())
    {
      EXPECT_EQ(c.end, editor.end) << c.name;
    }
  }
}

TEST_F(ItemSchedule, ContextMenu)
{
  CItemSchedule& schedule = LayOut(Make());
  wxString title;
  m_Host.m_Context.m_MenuComponents.Add(L"earlier");
  // Over an empty cell: no menu of its own, but the date and task preset
  // are there for the window's menu.
  EXPECT_EQ(nullptr, schedule.GetContextMenu(wxPoint(50, 105), title));
  EXPECT_EQ(wxDateTime(9, wxDateTime::Mar, 2026, 10, 0), m_Host.m_Context.m_MenuDate);
  EXPECT_EQ(TODO_SORT_NONE, m_Host.m_Context.m_MenuSorting);
  EXPECT_EQ(wxDateTime(9, wxDateTime::Mar, 2026, 10, 0), m_Host.m_Context.m_MenuGroupValue.GetDateTime());
  EXPECT_EQ(1u, m_Host.m_Context.m_MenuComponents.GetCount());

  std::unique_ptr<wxMenu> menu(schedule.GetContextMenu(wxPoint(150, 95), title));
  ASSERT_TRUE(menu);
  EXPECT_NE(nullptr, dynamic_cast<CContextMenu*>(menu.get()));
  EXPECT_EQ("Schedule", title);
  std::vector<int> ids;
  for (wxMenuItem* item : menu->GetMenuItems())
    ids.push_back(item->GetId());
  EXPECT_EQ((std::vector<int>{102, 118, 119}), ids);
  ASSERT_EQ(1u, m_Host.m_Context.m_MenuComponents.GetCount());
  EXPECT_EQ("dentist", m_Host.m_Context.m_MenuComponents[0]);
  EXPECT_EQ(wxDateTime(11, wxDateTime::Mar, 2026, 9, 30), m_Host.m_Context.m_MenuDate);
}

TEST_F(ItemSchedule, WheelScrollsTheAreaAlsoOverItsBarJustRight)
{
  CItemSchedule& schedule = LayOut(Make(380, 200));
  const struct
  {
    int x;
    int expected;
  } cases[] = {{100, EVENT_REDRAW_CHANGED}, {380 + 4, EVENT_REDRAW_CHANGED}, {380 + 6, EVENT_NOT_HANDLED}};
  for (const auto& c : cases)
  {
    schedule.m_GridGroup->m_ThumbPosition = 0;
    wxMouseEvent event = Mouse(wxEVT_MOUSEWHEEL, c.x, 120, -120);
    EXPECT_EQ(c.expected, schedule.OnMouseWheel(event)) << c.x;
  }
}

TEST_F(ItemSchedule, DrawingKeepsNowInViewAndMovesTheMarkerOncePerMinute)
{
  // Grid 160 high over 300 of content.
  CItemSchedule& schedule = Make(380, 200);
  schedule.SetItems(SCHEDULE_CURRENT_TIME, One(Filling(new CMarker(&m_Skin, m_Window.get()), L"line")));
  LayOut();
  CItem* marker = schedule.m_GridGroup->FindID(L"schedule.currenttime.line");
  ASSERT_NE(nullptr, marker);
  // 10:40 from 8:00 at 30 pixels an hour.
  EXPECT_EQ(80, marker->m_Rect.y);

  wxImage image(380, 200);
  image.InitAlpha();
  schedule.Draw(image, true);
  // -0.3 x 160 + 160 x 300 / 600: now stands below the top of the grid.
  EXPECT_NEAR(32, schedule.m_GridGroup->GetContentOffset(), 2);

  struct Step
  {
    int minute, second;
    int markerY;
  };
  const Step steps[] = {{40, 30, 80}, {42, 0, 81}};
  for (const Step& step : steps)
  {
    // A user scroll holds between automatic ones.
    schedule.m_GridGroup->m_ThumbPosition = 0;
    CClock::Set(wxDateTime(11, wxDateTime::Mar, 2026, 10, step.minute, step.second));
    schedule.Draw(image, false);
    EXPECT_EQ(step.markerY, marker->m_Rect.y) << step.minute;
    if (step.minute == 40)
    {
      EXPECT_EQ(0, schedule.m_GridGroup->GetContentOffset());
    }
  }

  // Before the first hour: the grid at its top, the marker above it.
  CClock::Set(wxDateTime(12, wxDateTime::Mar, 2026, 7, 30, 0));
  schedule.m_LastAutoScroll = wxDateTime();
  schedule.Draw(image, false);
  EXPECT_EQ(0, schedule.m_GridGroup->GetContentOffset());
  EXPECT_EQ(-15, marker->m_Rect.y);
}

// The fault it pins: the grid followed the current time to the pixel, so
// at most times of a start the first shown row, its boxes' first line and
// its label lay half under the all-day band above the grid. The grid stops
// at a row's top, with the top margin (where the row's label reaches up)
// inside it, and keeps the current time in view.
TEST_F(ItemSchedule, TheFirstShownRowStartsBelowTheAllDayBand)
{
  CConfig::Current()->m_ScheduleStartHour.Set(wxString(), wxString(), 0);
  CConfig::Current()->m_ScheduleEndHour.Set(wxString(), wxString(), 24);
  // The grid from y 40, 300 high, over 24 rows of 30 and margins of 6.
  const int visible = 300, content = 732, rowHeight = 30;
  for (int minutes : {10, 7 * 60 + 45, 9 * 60 + 20, 12 * 60 + 5, 16 * 60 + 59, 22 * 60 + 30})
  {
    SCOPED_TRACE(minutes);
    CClock::Set(wxDateTime(11, wxDateTime::Mar, 2026, static_cast<wxDateTime::wxDateTime_t>(minutes / 60),
                           static_cast<wxDateTime::wxDateTime_t>(minutes % 60), 0));
    CItemSchedule& schedule = Make();
    schedule.m_TimeTopMargin = 6;
    schedule.m_TimeBottomMargin = 6;
    LayOut();
    ASSERT_EQ(visible, schedule.m_GridGroup->m_Rect.height);
    ASSERT_EQ(content, schedule.m_GridGroup->m_ContentsHeight);
    wxImage image(380, 340);
    image.InitAlpha();
    schedule.Draw(image, true);
    const int offset = schedule.m_GridGroup->GetContentOffset();
    if (offset < content - visible)
    {
      EXPECT_EQ(0, offset % rowHeight) << offset;
    }
    const int line = 6 + rowHeight * minutes / 60;
    EXPECT_LE(offset, line);
    EXPECT_GT(offset + visible, line);
  }
}

TEST_F(ItemSchedule, WithoutAutoscrollTheStoredOffsetStays)
{
  CConfig::Current()->m_ScrollGroupPosition.Set(L"Items", L"Week", 60);
  CItemSchedule& schedule = Make(380, 200);
  schedule.Set(L"autoscroll", L"0");
  LayOut();
  wxImage image(380, 200);
  image.InitAlpha();
  schedule.Draw(image, true);
  EXPECT_NEAR(60, schedule.m_GridGroup->GetContentOffset(), 2);
}

TEST(ItemScheduleEventMenu, TaskAndEventEntries)
{
  CEditorHost host;
  struct Case
  {
    const char* kind;  // "" for a box without component
    std::vector<int> ids;
    std::vector<bool> enabled;
  };
  const Case cases[] = {
      {"VTODO", {105, 106, 107}, {true, true, true}},
      {"VEVENT", {102, 118, 119}, {true, true, true}},
      {"", {102, 118, 119}, {true, false, false}},
  };
  for (const Case& c : cases)
  {
    std::unique_ptr<CalendarComponent> component;
    CItemScheduleEvent box(nullptr, testing_seams::DetachedWindow());
    if (*c.kind)
    {
      component = std::make_unique<CalendarComponent>(testing_ical::Parse(c.kind, {"UID:x", "SUMMARY:X"}));
      box.m_Component = component.get();
    }
    wxString title;
    std::unique_ptr<wxMenu> menu(box.GetContextMenu(wxPoint(), title));
    ASSERT_TRUE(menu) << c.kind;
    EXPECT_EQ("Schedule", title);
    std::vector<int> ids;
    std::vector<bool> enabled;
    for (wxMenuItem* item : menu->GetMenuItems())
    {
      ids.push_back(item->GetId());
      enabled.push_back(item->IsEnabled());
    }
    EXPECT_EQ(c.ids, ids) << c.kind;
    EXPECT_EQ(c.enabled, enabled) << c.kind;

    host.m_Editors.clear();
    wxMouseEvent event = Mouse(wxEVT_LEFT_DCLICK, 0, 0);
    EXPECT_EQ(*c.kind ? EVENT_HANDLED_QUIET : EVENT_NOT_HANDLED, box.OnLeftDoubleClick(event)) << c.kind;
    EXPECT_EQ(*c.kind ? 1u : 0u, host.m_Editors.size()) << c.kind;
    if (!host.m_Editors.empty())
    {
      EXPECT_EQ(std::string(c.kind) == "VTODO", host.m_Editors[0].task) << c.kind;
    }
  }
}
}  // namespace
