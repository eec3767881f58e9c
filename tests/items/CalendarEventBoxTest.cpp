// Event boxes in calendar cells: where a group of days places each record's
// box (days in a row or a column, lanes, a maximum height, margins), the
// boxes a template list makes and the category image element they take.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/IcalText.h"
#include "items/ItemCalendar.h"
#include "items/ItemScheduleEvent.h"
#include "model/CalendarComponent.h"
#include "model/TimeConverter.h"
#include "windows/SkinItemsSupport.h"
#include "common/TestViews.h"

namespace
{
using skin_items_test::CItemsSkin;

// Makes a box with zero offsets, its second corner taken from the bottom right, so that it fills
// the area it is given and m_Rect can be compared with that area directly. The element shows later
// whether a category image replaced it.
std::unique_ptr<CItem> BoxTemplate(CSkin* skin, const wchar_t* element)
{
  auto box = std::make_unique<CItemScheduleEvent>(skin, nullptr);
  box->Set(L"x1", L"0");
  box->Set(L"y1", L"0");
  box->Set(L"x2", L"0");
  box->Set(L"y2", L"0");
  box->Set(L"origin2", L"BOTTOM-RIGHT");
  box->m_Element = element;
  return box;
}

// The event lines make the component, while start and end go straight onto the position, so the
// two have to agree. column is the lane, counted from 1, and span the number of lanes taken.
struct Record
{
  std::vector<std::string> event;  // DTSTART / DTEND lines
  wxDateTime start, end;
  int column, span;
};

// cell is the rectangle of the group's first day; later days lie whole cells further on. last is
// the offset of the last day, so 6 gives seven days. A maxHeight of -1 sets no limit, and
// areaMargins run left, top, right, bottom.
struct PlaceCase
{
  // Also serves as the gtest case name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  std::vector<Record> records;
  wxRect cell;
  int lanes;
  int last;
  bool vertical;
  int maxHeight;
  std::vector<int> areaMargins;
  std::vector<wxRect> boxes;
};

class CalendarEventBoxes : public ::testing::TestWithParam<PlaceCase>
{
};

// Monday 2 March 2026 begins the group.
const wxDateTime c_Monday(2, wxDateTime::Mar, 2026);

// day counts within March 2026, so a February day is reached by subtracting a span.
wxDateTime At(int day, int hour = 0)
{
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), wxDateTime::Mar, 2026,
                    static_cast<wxDateTime::wxDateTime_t>(hour));
}

TEST_P(CalendarEventBoxes, PlacesEachRecord)
{
  const PlaceCase& c = GetParam();
  CItemsSkin skin;
  CItemCalendar calendar(&skin, testing_seams::DetachedWindow());
  std::vector<std::unique_ptr<CItem>> templates;
  templates.push_back(BoxTemplate(&skin, L""));
  calendar.SetItems(CALENDAR_EVENTTEXT, std::move(templates));
  calendar.m_EventMaxHeight = c.maxHeight;
  // Emptied first so that the calendar holds exactly the case's list, even one shorter than four.
  calendar.m_EventAreaMargins.Clear();
  for (int margin : c.areaMargins)
    calendar.m_EventAreaMargins.Add(margin);

  // The positions point at these components without owning them. Each is allocated on its own, so
  // growth of the vector does not move it.
  std::vector<std::unique_ptr<CalendarComponent>> components;
  CEventPositionArray positions;
  for (const Record& record : c.records)
  {
    std::vector<std::string> lines{"UID:r" + std::to_string(components.size()), "SUMMARY:R"};
    lines.insert(lines.end(), record.event.begin(), record.event.end());
    components.push_back(std::make_unique<CalendarComponent>(testing_ical::Parse("VEVENT", lines)));
    auto position = std::make_unique<EventPosition>();
    position->component = components.back().get();
    // What the day query works out for each item it returns.
    wxDateTime start, end;
    // Only allDay is kept from this call; the local start and end are dropped in favour of the
    // record's times.
    CTimeConverter::GetStartAndEndTimes(position->component, start, end, position->allDay, false);
    position->start = record.start;
    position->end = record.end;
    position->column = record.column;
    position->span = record.span;
    positions.push_back(std::move(position));
  }
  calendar.CreateScheduleEvents(c_Monday, positions, c.cell, c.lanes, c.last, c.vertical);
  std::vector<wxRect> boxes;
  for (const auto& box : calendar.m_EventBoxes)
    boxes.push_back(box->m_Rect);
  EXPECT_EQ(c.boxes, boxes);
}

const std::vector<std::string> c_AllDayMonToWed = {"DTSTART;VALUE=DATE:20260302", "DTEND;VALUE=DATE:20260304"};
// Ends on the Tuesday after the group's week. The box stops at offset 6, so it covers 7 cells of
// 30, a width of 210.
const std::vector<std::string> c_TimedMonToTue = {"DTSTART:20260302T100000", "DTEND:20260310T110000"};
// 28 February is the Saturday before the group. The box begins at Monday's x of 10 and covers
// Monday and Tuesday, 60 wide.
const std::vector<std::string> c_TimedFromSat = {"DTSTART:20260228T100000", "DTEND:20260303T110000"};
const std::vector<std::string> c_Timed = {"DTSTART:20260303T100000", "DTEND:20260303T110000"};

// In LanesAndSpans 3 March is one day in, so x is 10 + 30 = 40. A lane is 40 / 2 = 20 high: span 2
// gives 40, and lane 2 starts at 20 + 20 = 40. A maximum of 8 moves lane 2 to 28. In DaysInAColumn
// the width is divided instead, so x is 10 + 20 = 30 and the day moves y to 20 + 30 = 50. Margins
// 1,16,1,1 leave 28 by 23.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalendarEventBoxes,
    ::testing::Values(
        // The end is exclusive for an all-day event: two cells.
        PlaceCase{"AllDayMondayToWednesdaySpansTwoCells",
                  {{c_AllDayMonToWed, At(2), At(4), 1, 1}}, {10, 20, 30, 40}, 1, 6, false, -1, {0, 0, 0, 0},
                  {{10, 20, 60, 40}}},
        PlaceCase{"TimedIntoNextWeekEndsAtTheRowsLastDay",
                  {{c_TimedMonToTue, At(2, 10), At(10, 11), 1, 1}}, {10, 20, 30, 40}, 1, 6, false, -1, {0, 0, 0, 0},
                  {{10, 20, 210, 40}}},
        PlaceCase{"StartedBeforeTheGroupStartsAtItsFirstDay",
                  {{c_TimedFromSat, At(2, 10) - wxDateSpan::Days(2), At(3, 11), 1, 1}}, {10, 20, 30, 40},
                  1, 6, false, -1, {0, 0, 0, 0}, {{10, 20, 60, 40}}},
        // Lanes: two of 20 in a 40-high cell; the second record a day later.
        PlaceCase{"LanesAndSpans",
                  {{c_Timed, At(3, 10), At(3, 11), 1, 2}, {c_Timed, At(3, 10), At(3, 11), 2, 1}}, {10, 20, 30, 40}, 2,
                  6, false, -1, {0, 0, 0, 0}, {{40, 20, 30, 40}, {40, 40, 30, 20}}},
        // A maximum height: every box one lane, the lanes at most that high.
        PlaceCase{"MaximumHeightIgnoresSpans",
                  {{c_Timed, At(3, 10), At(3, 11), 1, 2}, {c_Timed, At(3, 10), At(3, 11), 2, 1}}, {10, 20, 30, 40}, 2,
                  6, false, 8, {0, 0, 0, 0}, {{40, 20, 30, 8}, {40, 28, 30, 8}}},
        // Days running downwards: lanes side by side.
        PlaceCase{"DaysInAColumn",
                  {{c_Timed, At(3, 10), At(3, 11), 2, 1}}, {10, 20, 40, 30}, 2, 6, true, -1, {0, 0, 0, 0},
                  {{30, 50, 20, 30}}},
        // Margins: the inner cell; a short list counts the missing as 0.
        PlaceCase{"AreaMargins",
                  {{c_Timed, At(2, 10), At(2, 11), 1, 1}}, {10, 20, 30, 40}, 1, 6, false, -1, {1, 16, 1, 1},
                  {{11, 36, 28, 23}}},
        PlaceCase{"ShortMarginList",
                  {{c_Timed, At(2, 10), At(2, 11), 1, 1}}, {10, 20, 30, 40}, 1, 6, false, -1, {2},
                  {{12, 20, 28, 40}}},
        PlaceCase{"NoRecordsNoBoxes", {}, {10, 20, 30, 40}, 1, 6, false, -1, {0, 0, 0, 0}, {}}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// Calls CreateEvent directly, without the placing step, so the area passed in is the one expected
// back. A later image wins only with a strictly higher priority: 1, 3, 2 picks b, while 5, 5 stays
// with a.
TEST(CalendarEventBox, EveryTemplateMakesABoxWithTheFirstOfTheHighestImages)
{
  struct Case
  {
    const char* name;
    // element, priority (target 64); each in a layer of its own, so the
    // category combination keeps them all, in this order
    std::vector<std::pair<const wchar_t*, int>> images;
    const wchar_t* expected;
  };
  const Case cases[] = {
      {"first of equals", {{L"a", 5}, {L"b", 5}}, L"a"},
      {"strictly higher wins", {{L"a", 1}, {L"b", 3}, {L"c", 2}}, L"b"},
      {"none keeps the template's", {}, L"plain"},
  };
  for (const Case& c : cases)
  {
    CItemsSkin skin;
    CAppearanceItemArray looks;
    for (const auto& image : c.images)
    {
      auto* item = new AppearanceItem();
      item->element = image.first;
      item->priority = image.second;
      item->target = 64;
      item->layer = static_cast<int>(looks.GetCount());
      looks.Add(item);
    }
    skin.m_Categories.AddAppearanceItems(L"Work", looks);
    CItemCalendar calendar(&skin, testing_seams::DetachedWindow());
    std::vector<std::unique_ptr<CItem>> templates;
    templates.push_back(BoxTemplate(&skin, L"plain"));
    templates.push_back(BoxTemplate(&skin, L"plain"));
    calendar.SetItems(CALENDAR_EVENTTEXT, std::move(templates));
    CalendarComponent component(testing_ical::Parse(
        "VEVENT", {"UID:w", "SUMMARY:Work", "CATEGORIES:Work", "DTSTART:20260303T100000", "DTEND:20260303T110000"}));
    calendar.CreateEvent(&component, wxRect(1, 2, 30, 10), At(3, 10));
    // One box per template. Fatal, because the loop below would check nothing on an empty list.
    ASSERT_EQ(2u, calendar.m_EventBoxes.size()) << c.name;
    for (const auto& item : calendar.m_EventBoxes)
    {
      auto* box = static_cast<CItemScheduleEvent*>(item.get());
      EXPECT_EQ(c.expected, box->m_Element) << c.name;
      EXPECT_EQ(&component, box->m_Component) << c.name;
      EXPECT_EQ(At(3, 10), box->m_Date) << c.name;
      EXPECT_EQ(wxRect(1, 2, 30, 10), box->m_Rect) << c.name;
    }
  }
}
}  // namespace
