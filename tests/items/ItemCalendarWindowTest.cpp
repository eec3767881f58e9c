// A month calendar in a real window over a local calendar file read through
// its handler, on a pinned day: the day table marks exactly the days that
// carry an item (a weekly series without its excluded date, an all-day and
// a three-day event), the day under the pointer gives that day's items, and
// with an event box template each occurrence gets one box over its days.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <libical/ical.h>

#include "common/StoreHost.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "handlers/HostServices.h"
#include "handlers/iCalendarHandler.h"
#include "items/ItemCalendar.h"
#include "MonthWindowSupport.h"
#include "items/ItemScheduleEvent.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "util/Clock.h"
#include "windows/SkinItemsSupport.h"

namespace
{
using skin_items_test::CItemsSkin;
using skin_items_test::CRecordingHost;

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

  CRecordingHost m_Host;
  std::unique_ptr<CiCalendarHandler> m_Handler;  // outlives the items that point at it
  CStoreHost m_Services;
  CHostServices* m_Previous = nullptr;
  std::string m_File;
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
  CItemsSkin skin;
  auto window = std::make_unique<CWindowContainer>(L"Calendar", &skin, testing_seams::Views());
  // Other-month days shown: six weeks of seven 20-pixel cells from Monday
  // 23 February.
  auto item = month_window_test::FillingMonth(&skin, window.get());
  CItemCalendar& calendar = *item;
  window->AddItem(std::move(item));
  window->Create();
  ASSERT_TRUE(window->Initialize(false));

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
  CItemsSkin skin;
  auto window = std::make_unique<CWindowContainer>(L"Calendar", &skin, testing_seams::Views());
  auto item = month_window_test::FillingMonth(&skin, window.get());
  CItemCalendar& calendar = *item;
  auto box = std::make_unique<CItemScheduleEvent>(&skin, window.get());
  for (const auto& key : {std::make_pair(L"x1", L"0"), std::make_pair(L"y1", L"0"), std::make_pair(L"x2", L"0"),
                          std::make_pair(L"y2", L"0"), std::make_pair(L"origin2", L"BOTTOM-RIGHT")})
    box->Set(key.first, key.second);
  std::vector<std::unique_ptr<CItem>> templates;
  templates.push_back(std::move(box));
  item->SetItems(CALENDAR_EVENTTEXT, std::move(templates));
  window->AddItem(std::move(item));
  window->Create();
  ASSERT_TRUE(window->Initialize(false));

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
}  // namespace
