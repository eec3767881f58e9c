// Dragging in the week schedule over a local calendar file on a pinned
// clock (Europe/Berlin, UTC+1 in March): a modifier press marks a range for
// a new event, the top strip moves a box, the bottom strip changes its end,
// one occurrence of a series becomes an event of its own; what each release
// writes is read back from the file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "common/IcalText.h"
#include "common/TestSeams.h"
#include "common/TestViews.h"
#include "config/Config.h"
#include "items/ItemSchedule.h"
#include "items/ItemScheduleEvent.h"
#include "items/LocalCalendarSupport.h"
#include "model/CalendarComponent.h"
#include "util/Clock.h"
#include "util/Util.h"
#include "windows/SkinItemsSupport.h"

namespace
{
using local_calendar_test::CEditorHost;
using local_calendar_test::CLocalCalendar;
using local_calendar_test::CStoreHost;
using local_calendar_test::Lines;
using skin_items_test::CItemsSkin;
using skin_items_test::Mouse;

// The week of Monday 9 March 2026; the clock stands on Wednesday 11 March.
const char c_DragCalendar[] =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Elsewhere//Test//EN\r\n"
    "BEGIN:VEVENT\r\nUID:dentist\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Dentist\r\n"
    "DTSTART:20260311T093000\r\nDTEND:20260311T101500\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:meeting\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Meeting\r\n"
    "DTSTART:20260302T130000\r\nDTEND:20260302T140000\r\nRRULE:FREQ=WEEKLY;COUNT=6\r\n"
    "X-PLUMETRA-CALDAV-HREF:/calendars/meeting.ics\r\nX-PLUMETRA-GOOGLE-EDIT:https://example.invalid/m\r\n"
    "END:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:trip\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:Trip\r\n"
    "DTSTART;VALUE=DATE:20260312\r\nDTEND;VALUE=DATE:20260315\r\nEND:VEVENT\r\n"
    "END:VCALENDAR\r\n";

std::unique_ptr<CItem> BoxTemplate(CSkin* skin, CWindowContainer* window)
{
  auto box = std::make_unique<CItemScheduleEvent>(skin, window);
  for (const wchar_t* key : {L"x1", L"y1", L"x2", L"y2"})
    box->Set(key, L"0");
  box->Set(L"origin2", L"BOTTOM-RIGHT");
  return box;
}

enum eKey
{
  NO_KEY,
  SHIFT,
  ALT,
  CONTROL
};

wxMouseEvent Pointer(wxEventType type, wxPoint point, eKey key = NO_KEY)
{
  wxMouseEvent event = Mouse(type, point.x, point.y);
  event.m_shiftDown = key == SHIFT;
  event.m_altDown = key == ALT;
  event.m_controlDown = key == CONTROL;
  event.m_leftDown = type != wxEVT_LEFT_UP;
  return event;
}

class ItemScheduleDrag : public testing::Test
{
 protected:
  void SetUp() override
  {
    testing_seams::Reset();
    CClock::Set(wxDateTime(11, wxDateTime::Mar, 2026, 10, 40, 0));
    CConfig::Current()->m_ScheduleStartHour.Set(wxString(), wxString(), 8);
    CConfig::Current()->m_ScheduleEndHour.Set(wxString(), wxString(), 18);
    m_Previous = CHostServices::Install(nullptr);
    Reset();
  }

  void TearDown() override
  {
    m_Schedule.reset();
    m_Services.reset();
    m_Calendar.reset();
    CHostServices::Install(m_Previous);
    CClock::Set(wxDateTime());
    testing_seams::Reset();
  }

  // A fresh store over a fresh copy of the calendar file, laid out.
  void Reset()
  {
    m_Schedule.reset();
    CHostServices::Install(nullptr);
    m_Services.reset();
    m_Calendar.reset();
    m_Services = std::make_unique<CStoreHost>();
    CHostServices::Install(m_Services.get());
    // The window is handed the new store.
    m_Window = std::make_unique<CWindowContainer>(L"Week", &m_Skin, testing_seams::Views());
    m_Calendar = std::make_unique<CLocalCalendar>(*m_Services, c_DragCalendar);
    LayOut();
  }

  // A week from Monday with 30 pixels an hour from 8:00 to 18:00: time
  // column 30, days 50 wide, header 20, all-day area 20 and the grid from
  // y 40 (window y = 40 + 2 per minute after 8:00).
  void LayOut(int rowHeight = 30)
  {
    m_Schedule = std::make_unique<CItemSchedule>(&m_Skin, m_Window.get());
    m_Schedule->Set(L"daycount", L"7");
    m_Schedule->Set(L"todayposition", L"0");
    m_Schedule->Set(L"timearea.h", wxString::Format(L"%i", rowHeight));
    std::vector<std::unique_ptr<CItem>> templates;
    templates.push_back(BoxTemplate(&m_Skin, m_Window.get()));
    m_Schedule->SetItems(SCHEDULE_EVENT, std::move(templates));
    for (const auto& key : {std::make_pair(L"x1", L"0"), std::make_pair(L"y1", L"0"), std::make_pair(L"w", L"380"),
                            std::make_pair(L"h", L"340")})
      m_Schedule->Set(key.first, key.second);
    m_Schedule->Create(false);
    m_Schedule->CalculateWidth();
    m_Schedule->CalculateHeight();
    m_Schedule->CalculateX(380, nullptr);
    m_Schedule->CalculateY(340, nullptr);
    m_Schedule->Initialize(wxSize(380, 340));
  }

  int Press(wxPoint point, eKey key = NO_KEY)
  {
    wxMouseEvent event = Pointer(wxEVT_LEFT_DOWN, point, key);
    return m_Schedule->OnLeftDown(event);
  }
  int Move(wxPoint point)
  {
    wxMouseEvent event = Pointer(wxEVT_MOTION, point);
    return m_Schedule->OnMouseMove(event);
  }
  int Release(wxPoint point)
  {
    wxMouseEvent event = Pointer(wxEVT_LEFT_UP, point);
    return m_Schedule->OnLeftUp(event);
  }

  CEditorHost m_Host;
  CItemsSkin m_Skin;
  CHostServices* m_Previous = nullptr;
  std::unique_ptr<CLocalCalendar> m_Calendar;  // its handler outlives the store's items
  std::unique_ptr<CStoreHost> m_Services;
  std::unique_ptr<CWindowContainer> m_Window;
  std::unique_ptr<CItemSchedule> m_Schedule;
};

TEST_F(ItemScheduleDrag, SnapStepAndTheTimesOfGridRectangles)
{
  // Half a row, or a whole row when half a row is under 10 pixels.
  EXPECT_EQ(15.0, m_Schedule->m_SnapStep);
  LayOut(16);
  EXPECT_EQ(16.0, m_Schedule->m_SnapStep);
  LayOut(30);

  struct Case
  {
    const char* name;
    wxRect rect;  // grid content coordinates
    bool valid;
    wxDateTime start, end;
  };
  const Case cases[] = {
      {"Wednesday 9:30 for 45 minutes", {130, 45, 0, 22}, true, wxDateTime(11, wxDateTime::Mar, 2026, 9, 30),
       wxDateTime(11, wxDateTime::Mar, 2026, 10, 14)},
      {"left of the first day", {29, 45, 0, 22}, false, wxDateTime(), wxDateTime()},
      {"right of the last day", {380, 45, 0, 22}, false, wxDateTime(), wxDateTime()},
  };
  for (const Case& c : cases)
  {
    wxDateTime start, end;
    EXPECT_EQ(c.valid, m_Schedule->RectToStartAndEndTimes(c.rect, start, end)) << c.name;
    EXPECT_EQ(c.start.IsValid(), start.IsValid()) << c.name;
    if (c.valid)
    {
      EXPECT_EQ(c.start, start) << c.name;
      EXPECT_EQ(c.end, end) << c.name;
    }
  }
  // An end at midnight lies before the start's time of day: the rectangle
  // still runs down to it.
  EXPECT_EQ(wxRect(130, 420, 50, 60),
            m_Schedule->StartAndEndTimesToRect(wxDateTime(11, wxDateTime::Mar, 2026, 22, 0),
                                               wxDateTime(12, wxDateTime::Mar, 2026, 0, 0)));
}

TEST_F(ItemScheduleDrag, ModifierPressMarksARangeForANewEvent)
{
  struct Case
  {
    const char* name;
    eKey key;
    wxPoint press;
    std::vector<wxPoint> moves;
    int hour, minute, endHour, endMinute;  // of Wednesday 11 March
  };
  const Case cases[] = {
      // 10:05 snaps to 10:00; one step of 30 minutes.
      {"shift, released at once", SHIFT, {135, 40 + 65}, {}, 10, 0, 10, 30},
      // Two minutes a pixel: the pointer's snapped row 11:00 ends at 11:30.
      {"alt, dragged to 11:30", ALT, {135, 40 + 60}, {{140, 40 + 75}, {140, 40 + 91}}, 10, 0, 11, 30},
      // Above the press row the range still holds the press row.
      {"control, dragged upwards", CONTROL, {135, 40 + 90}, {{135, 40 + 30}}, 9, 0, 11, 30},
  };
  for (const Case& c : cases)
  {
    m_Host.m_Editors.clear();
    EXPECT_EQ(EVENT_REDRAW_CHANGED, Press(c.press, c.key)) << c.name;
    for (const wxPoint& move : c.moves)
      Move(move);
    EXPECT_EQ(EVENT_REDRAW_CHANGED, Release(c.moves.empty() ? c.press : c.moves.back())) << c.name;
    EXPECT_EQ(nullptr, m_Schedule->m_DragBox) << c.name;
    ASSERT_EQ(1u, m_Host.m_Editors.size()) << c.name;
    const CEditorHost::Editor& editor = m_Host.m_Editors[0];
    EXPECT_EQ(nullptr, editor.component) << c.name;
    EXPECT_FALSE(editor.dateOnly) << c.name;
    EXPECT_EQ("Items::Week", editor.windowKey) << c.name;
    EXPECT_EQ(wxDateTime(11, wxDateTime::Mar, 2026, c.hour, c.minute), editor.date) << c.name;
    EXPECT_EQ(wxDateTime(11, wxDateTime::Mar, 2026, c.endHour, c.endMinute), editor.end) << c.name;
  }
  // Without a modifier an empty cell, or the middle of a box, starts nothing.
  for (const wxPoint& point : {wxPoint(85, 40 + 65), wxPoint(150, 40 + 45 + 11)})
  {
    EXPECT_EQ(EVENT_NOT_HANDLED, Press(point));
    EXPECT_EQ(nullptr, m_Schedule->m_DragBox);
  }
}

TEST_F(ItemScheduleDrag, TopStripMovesAndBottomStripChangesTheEnd)
{
  const std::string before = m_Calendar->Text();
  struct Case
  {
    const char* name;
    wxPoint press;
    wxPoint to;
    const char* start;
    const char* end;
  };
  // Dentist: Wednesday 9:30-10:15, the box from window (130, 85), 22 high.
  const Case cases[] = {
      {"moved to Thursday 14:00", {150, 88}, {190, 40 + 181}, "DTSTART:20260312T130000Z", "DTEND:20260312T134500Z"},
      {"end dragged to 11:00", {150, 100}, {150, 40 + 76}, "DTSTART:20260311T083000Z", "DTEND:20260311T100000Z"},
  };
  for (const Case& c : cases)
  {
    Reset();
    ASSERT_EQ(before, m_Calendar->Text());
    EXPECT_EQ(EVENT_REDRAW_CHANGED, Press(c.press)) << c.name;
    ASSERT_NE(nullptr, m_Schedule->m_DragBox) << c.name;
    EXPECT_EQ(EVENT_REDRAW_CHANGED, Move(c.to)) << c.name;
    EXPECT_EQ(EVENT_REDRAW_ALL, Release(c.to)) << c.name;
    const auto items = m_Calendar->Items("Dentist");
    ASSERT_EQ(1u, items.size()) << c.name;
    EXPECT_EQ("dentist", std::string(icalcomponent_get_uid(items[0].get()))) << c.name;
    EXPECT_EQ(c.start, testing_ical::Line(items[0].get(), ICAL_DTSTART_PROPERTY)) << c.name;
    EXPECT_EQ(c.end, testing_ical::Line(items[0].get(), ICAL_DTEND_PROPERTY)) << c.name;
    EXPECT_EQ("LAST-MODIFIED:20260311T094000Z", testing_ical::Line(items[0].get(), ICAL_LASTMODIFIED_PROPERTY))
        << c.name;
  }
}

TEST_F(ItemScheduleDrag, OneOccurrenceOfASeriesBecomesAnEventOfItsOwn)
{
  // Monday's 13:00 meeting (window y 190) to Tuesday 15:00.
  EXPECT_EQ(EVENT_REDRAW_CHANGED, Press({50, 193}));
  Move({90, 40 + 211});
  EXPECT_EQ(EVENT_REDRAW_ALL, Release({90, 40 + 211}));
  const auto items = m_Calendar->Items("Meeting");
  ASSERT_EQ(2u, items.size());
  icalcomponent* series = items[0].get();
  icalcomponent* single = items[1].get();
  if (std::string(icalcomponent_get_uid(series)) != "meeting")
    std::swap(series, single);
  ASSERT_EQ("meeting", std::string(icalcomponent_get_uid(series)));
  // The series keeps its rule, times and references and skips that Monday
  // at the occurrence's own start, in UTC.
  EXPECT_EQ(0u, testing_ical::Line(series, ICAL_RRULE_PROPERTY).rfind("RRULE:FREQ=WEEKLY;COUNT=6", 0));
  EXPECT_EQ(std::vector<std::string>{"EXDATE:20260309T120000Z"}, Lines(series, ICAL_EXDATE_PROPERTY));
  EXPECT_EQ("DTSTART:20260302T130000", testing_ical::Line(series, ICAL_DTSTART_PROPERTY));
  EXPECT_FALSE(CUtil::GetXProperty(series, L"X-PLUMETRA-CALDAV-HREF").empty());

  EXPECT_NE("meeting", std::string(icalcomponent_get_uid(single)));
  EXPECT_EQ("DTSTART:20260310T140000Z", testing_ical::Line(single, ICAL_DTSTART_PROPERTY));
  EXPECT_EQ("DTEND:20260310T150000Z", testing_ical::Line(single, ICAL_DTEND_PROPERTY));
  EXPECT_EQ("", testing_ical::Line(single, ICAL_RRULE_PROPERTY));
  EXPECT_EQ("", testing_ical::Line(single, ICAL_EXDATE_PROPERTY));
  EXPECT_EQ(nullptr, CUtil::GetFirstXProperty(single, L"X-PLUMETRA-CALDAV-HREF"));
  EXPECT_EQ(nullptr, CUtil::GetFirstXProperty(single, L"X-PLUMETRA-GOOGLE-EDIT"));
  EXPECT_EQ("LAST-MODIFIED:20260311T094000Z", testing_ical::Line(single, ICAL_LASTMODIFIED_PROPERTY));
}

TEST_F(ItemScheduleDrag, AllDayEventFollowsThePointersDay)
{
  struct Case
  {
    const char* name;
    int toX;  // Trip runs Thursday to Saturday; grabbed on Friday
    bool changed;
  };
  const Case cases[] = {{"back on the day grabbed", 245, false}, {"one day later", 290, true}};
  for (const Case& c : cases)
  {
    Reset();
    const std::string before = m_Calendar->Text();
    EXPECT_EQ(EVENT_REDRAW_CHANGED, Press({240, 22})) << c.name;
    Move({c.toX, 25});
    EXPECT_EQ(c.changed ? EVENT_REDRAW_ALL : EVENT_REDRAW_CHANGED, Release({c.toX, 25})) << c.name;
    if (!c.changed)
      EXPECT_EQ(before, m_Calendar->Text()) << c.name;
    else
    {
      const auto items = m_Calendar->Items("Trip");
      ASSERT_EQ(1u, items.size());
      // The start follows the pointer's day, not the grab offset.
      EXPECT_EQ("DTSTART;VALUE=DATE:20260314", testing_ical::Line(items[0].get(), ICAL_DTSTART_PROPERTY));
      EXPECT_EQ("DTEND;VALUE=DATE:20260317", testing_ical::Line(items[0].get(), ICAL_DTEND_PROPERTY));
    }
  }
}

TEST_F(ItemScheduleDrag, CancelledDragsWriteNothing)
{
  struct Case
  {
    const char* name;
    wxPoint press;
    eKey key;
    bool escape;
    wxPoint away;
  };
  const Case cases[] = {
      {"move leaves both areas", {150, 88}, NO_KEY, false, {150, 5}},
      {"resize leaves the grid", {150, 100}, NO_KEY, false, {150, 25}},
      {"create leaves the grid", {135, 40 + 65}, SHIFT, false, {135, 5}},
      {"escape", {150, 88}, NO_KEY, true, {190, 40 + 181}},
  };
  for (const Case& c : cases)
  {
    Reset();
    const std::string before = m_Calendar->Text();
    Press(c.press, c.key);
    ASSERT_NE(nullptr, m_Schedule->m_DragBox) << c.name;
    if (c.escape)
    {
      wxKeyEvent key(wxEVT_KEY_UP);
      key.m_keyCode = WXK_ESCAPE;
      EXPECT_EQ(EVENT_REDRAW_CHANGED, m_Schedule->OnKeyUp(key)) << c.name;
    }
    else
      EXPECT_EQ(EVENT_REDRAW_CHANGED, Move(c.away)) << c.name;
    EXPECT_EQ(nullptr, m_Schedule->m_DragBox) << c.name;
    // Moving back does not resume it.
    Move({190, 40 + 181});
    EXPECT_NE(EVENT_REDRAW_ALL, Release({190, 40 + 181})) << c.name;
    EXPECT_EQ(before, m_Calendar->Text()) << c.name;
    EXPECT_TRUE(m_Host.m_Editors.empty()) << c.name;
  }
}

TEST_F(ItemScheduleDrag, ABoxWhoseTimesCannotBeReadStartsNoDrag)
{
  // The fault: the press made the drag items before it knew the times, so
  // the release wrote whatever an earlier drag had left.
  const std::string before = m_Calendar->Text();
  CItemScheduleEvent* box = nullptr;
  ASSERT_EQ(1, m_Schedule->IsOverEvent({150, 88}, box));
  ASSERT_TRUE(box && box->m_Component);
  icalcomponent* ical = box->m_Component->m_Component.get();
  CUtil::RemoveProperty(ical, ICAL_DTSTART_PROPERTY);
  CUtil::RemoveProperty(ical, ICAL_DTEND_PROPERTY);
  EXPECT_EQ(EVENT_NOT_HANDLED, Press({150, 88}));
  EXPECT_EQ(nullptr, m_Schedule->m_DragBox);
  EXPECT_EQ(CItemSchedule::DRAG_NONE, m_Schedule->m_DragMode);
  Move({190, 40 + 181});
  EXPECT_NE(EVENT_REDRAW_ALL, Release({190, 40 + 181}));
  EXPECT_EQ(before, m_Calendar->Text());
}

TEST_F(ItemScheduleDrag, OffWithoutMouseInteraction)
{
  CConfig::Current()->m_ScheduleMouseInteraction.Set(L"Items", L"Week", false);
  for (const auto& press : {std::make_pair(wxPoint(150, 88), NO_KEY), std::make_pair(wxPoint(135, 105), SHIFT)})
  {
    EXPECT_EQ(EVENT_NOT_HANDLED, Press(press.first, press.second));
    EXPECT_EQ(nullptr, m_Schedule->m_DragBox);
  }
}
}  // namespace
