/*
 * Checks a calendar item on a detached window, with nothing drawn: how its settings read back,
 * what a copy owns, when the shared sample pointer is cleared, and which date a point or a grid
 * start yields. The table-driven tests write the layout fields straight into the item and then ask
 * for a date. The shown month comes from a recording host, and for the keep-today tests the
 * current time comes from a pinned clock, so both must be in place before the date is asked for.
 */
#include <gtest/gtest.h>

#include <memory>

#include "items/ItemCalendar.h"
#include "skin/AppearanceItem.h"
#include "windows/ItemTestSupport.h"
#include "windows/SkinItemsSupport.h"
#include "common/TestViews.h"
#include "util/Clock.h"

namespace
{
using skin_items_test::CRecordingHost;

TEST(ItemCalendarKeys, SetAndGet)
{
  struct Case
  {
    // Written and read names differ in some rows: "Layout" is read as "layout" and "days.h" as
    // "DAYS.H", so case does not matter, and "exevents.separate" is read through
    // "todayevents.separate", so the two names share one value.
    const wchar_t* key;
    const wchar_t* value;
    const wchar_t* readKey;
    // What Get returns after normalising: layout names come back in capitals, an abbreviation of 3
    // becomes 1 while 0 and 2 stay, "12px" gives 12 and "x" gives 0.
    const wchar_t* expected;
  };
  const Case cases[] = {
      {L"layout", L"vertical", L"layout", L"VERTICAL"},
      {L"Layout", L"spiral", L"layout", L"GRID"},  // unknown: kept
      {L"weekdays.abbreviate", L"3", L"weekdays.abbreviate", L"1"},
      {L"weekdays.abbreviate", L"2", L"weekdays.abbreviate", L"2"},
      {L"weekdays.abbreviate", L"0", L"weekdays.abbreviate", L"0"},
      {L"exevents.separate", L"1", L"todayevents.separate", L"1"},
      {L"events.margins", L"1,2,3,4", L"events.margins", L"1,2,3,4"},
      {L"preshowcount", L"12px", L"preshowcount", L"12"},
      {L"postshowcount", L"x", L"postshowcount", L"0"},
      {L"days.h", L"14", L"DAYS.H", L"14"},
      {L"showmonth", L"+1", L"showmonth", L"+1"},
  };
  for (const Case& c : cases)
  {
    // A new item for each row, so that "spiral" is judged against the initial GRID and not against
    // a layout set by an earlier row.
    CItemCalendar calendar(nullptr, testing_seams::DetachedWindow());
    calendar.Set(c.key, c.value);
    EXPECT_EQ(c.expected, calendar.Get(c.readKey)) << c.key << "=" << c.value;
  }
}

TEST(ItemCalendarKeys, FirstDayOnlyLeavesOtherFlags)
{
  CItemCalendar calendar(nullptr, testing_seams::DetachedWindow());
  // The 0 is written first: if setting the second flag disturbed this one, the read below would
  // show it, whereas the reverse order would overwrite the damage.
  calendar.Set(L"exdays.showpreexdays", L"0");
  calendar.Set(L"weeknums.firstdayonly", L"1");
  EXPECT_EQ("0", calendar.Get(L"exdays.showpreexdays"));
  EXPECT_EQ("1", calendar.Get(L"weeknums.firstdayonly"));
}

TEST(ItemCalendarCopy, OwnsItsOwnPartItems)
{
  CItemCalendar calendar(nullptr, testing_seams::DetachedWindow());
  std::vector<std::unique_ptr<CItem>> items;
  items.push_back(std::make_unique<item_test::CFillItem>(nullptr, testing_seams::DetachedWindow()));
  // Taken before the vector is moved away. The calendar keeps this item alive to the end of the
  // test, so a different address in the copy proves a separate object.
  CItem* original = items[0].get();
  calendar.SetItems(CALENDAR_DAYS, std::move(items));
  calendar.Set(L"layout", L"FREE");
  std::unique_ptr<CItem> copy = calendar.Duplicate();
  auto* copied = static_cast<CItemCalendar*>(copy.get());
  ASSERT_NE(nullptr, copied->GetItems(CALENDAR_DAYS));
  ASSERT_EQ(1u, copied->GetItems(CALENDAR_DAYS)->size());
  EXPECT_NE(original, (*copied->GetItems(CALENDAR_DAYS))[0].get());
  EXPECT_EQ("FREE", copied->Get(L"layout"));
  EXPECT_TRUE(copied->m_EventBoxes.empty());
}

TEST(ItemCalendarSample, DestructorLeavesNoDanglingSampleCalendar)
{
  CItemCalendar* slot = nullptr;
  // The static points at a local variable, so it has to be reset before this test returns.
  CItemCalendar::c_SampleSlot = &slot;
  {
    CItemCalendar calendar(nullptr, testing_seams::DetachedWindow());
    calendar.Create(false);
    EXPECT_EQ(&calendar, slot);
  }
  EXPECT_EQ(nullptr, slot);
  CItemCalendar other(nullptr, testing_seams::DetachedWindow());
  CItemCalendar* kept = &other;
  {
    CItemCalendar gone(nullptr, testing_seams::DetachedWindow());
    // The slot now names another calendar, so the destructor of this one must leave it alone: it
    // may clear the slot only while it holds its own address.
    slot = kept;
  }
  EXPECT_EQ(kept, slot);
  // The checks above are EXPECT and not ASSERT, so a failed one still reaches this reset.
  CItemCalendar::c_SampleSlot = nullptr;
}

// March 2015 starts on a Sunday; the tests run with FirstWeekday 1 (Monday).
struct HitCase
{
  // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
  // digits or underscores.
  const char* name;
  wxRect rect;
  // Parts that get a look. Weekday names take a row off the grid, week numbers take a column, and
  // other-month days can be hit only when their part is listed.
  std::vector<eCalendarItems> parts;
  // 0 is the grid, 1 horizontal, 2 vertical and 3 free; 7 matches no layout and must give no day.
  int layout;
  // Added to the six week rows of the grid: 1 makes seven and starts a week earlier, -6 leaves
  // none.
  int rowsBefore;
  wxPoint point;
  int day;  // 0: nothing hit
  int month;
  // Flat x, y pairs, one pair a day from the 1st, relative to the corner of the rectangle.
  std::vector<int> coords = {};  // free layout
  wxSize daySize = {};           // free layout
};

class CalendarHit : public ::testing::TestWithParam<HitCase>
{
};

TEST_P(CalendarHit, FindsTheDayUnderThePoint)
{
  const HitCase& c = GetParam();
  CRecordingHost host;
  host.m_Month = wxDateTime(1, wxDateTime::Mar, 2015);
  auto calendar = std::make_unique<CItemCalendar>(nullptr, testing_seams::DetachedWindow());
  for (eCalendarItems part : c.parts)
  {
    auto* look = new AppearanceItem();
    // Nothing is drawn here; the look only has to exist for its part to count in the layout.
    look->element = L"none";
    calendar->m_Appearances.AddAppearanceItem(part, look);
  }
  calendar->m_Rect = c.rect;
  calendar->m_Layout = c.layout;
  calendar->m_RowsBefore = c.rowsBefore;
  for (int value : c.coords)
    calendar->m_Coords.Add(value);
  calendar->m_DayWidth = c.daySize.x;
  calendar->m_DayHeight = c.daySize.y;
  const wxDateTime hit = calendar->HitTest(c.point);
  // An invalid date must not reach GetDay, so the cases without a hit end here.
  if (c.day == 0)
  {
    EXPECT_FALSE(hit.IsValid());
    return;
  }
  ASSERT_TRUE(hit.IsValid());
  EXPECT_EQ(c.day, hit.GetDay());
  // wxDateTime counts months from 0, the table from 1.
  EXPECT_EQ(c.month, static_cast<int>(hit.GetMonth()) + 1);
}

// Horizontal: 310 pixels over 31 days are 10 each, so x 95 falls in index 9, the 10th. Free: the
// point (45, 15) less the corner (10, 10) is (35, 5), inside the second day's 20-pixel cell at
// (30, 0); (35, 15) becomes (25, 5), in the gap between 20 and 30.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalendarHit,
    ::testing::Values(
        // Header and week numbers: 8 columns and 7 rows of 20; first day cell at (20, 20).
        HitCase{"GridFirstCellIsMondayBefore", {0, 0, 160, 140}, {CALENDAR_WEEKDAYS, CALENDAR_WEEKNUMS, CALENDAR_EXDAYS},
                0, 0, {25, 25}, 23, 2},
        HitCase{"GridOtherMonthHiddenWithoutExdays", {0, 0, 160, 140}, {CALENDAR_WEEKDAYS, CALENDAR_WEEKNUMS},
                0, 0, {25, 25}, 0, 0},
        HitCase{"GridFirstOfMonth", {0, 0, 160, 140}, {CALENDAR_WEEKDAYS, CALENDAR_WEEKNUMS},
                0, 0, {145, 25}, 1, 3},
        HitCase{"GridHeaderIsNoDay", {0, 0, 160, 140}, {CALENDAR_WEEKDAYS, CALENDAR_EXDAYS}, 0, 0, {5, 5}, 0, 0},
        HitCase{"GridRowBeforeMovesAWeekBack", {0, 0, 140, 140}, {CALENDAR_EXDAYS}, 0, 1, {5, 5}, 16, 2},
        HitCase{"GridWithoutDayRowsHasNoCells", {0, 0, 140, 140}, {CALENDAR_EXDAYS}, 0, -6, {5, 5}, 0, 0},
        HitCase{"GridTooSmallHasNoCells", {0, 0, 6, 6}, {CALENDAR_EXDAYS}, 0, 0, {0, 0}, 0, 0},
        HitCase{"HorizontalTenthDay", {0, 0, 310, 20}, {}, 1, 0, {95, 5}, 10, 3},
        HitCase{"HorizontalPastMonthEnd", {0, 0, 310, 20}, {}, 1, 0, {305, 5}, 31, 3},
        HitCase{"VerticalSecondDay", {0, 0, 20, 310}, {}, 2, 0, {5, 15}, 2, 3},
        HitCase{"FreeSecondDay", {10, 10, 200, 200}, {}, 3, 0, {45, 15}, 2, 3, {0, 0, 30, 0, 60, 40}, {20, 20}},
        HitCase{"FreeThirdDayBelow", {10, 10, 200, 200}, {}, 3, 0, {75, 55}, 3, 3, {0, 0, 30, 0, 60, 40}, {20, 20}},
        HitCase{"FreeBetweenDays", {10, 10, 200, 200}, {}, 3, 0, {35, 15}, 0, 0, {0, 0, 30, 0, 60, 40}, {20, 20}},
        HitCase{"FreeWithoutDaySizeHasNoCells", {10, 10, 200, 200}, {}, 3, 0, {15, 15}, 0, 0, {0, 0}, {0, 0}},
        HitCase{"UnknownLayout", {0, 0, 160, 140}, {}, 7, 0, {25, 25}, 0, 0}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

// The option that keeps today in place: today's week is the first row after
// the rows before, whichever month the host shows (Europe/Berlin, weeks
// from Monday).
struct KeepTodayCase
{
  const char* name;
  wxDateTime now;
  wxDateTime shownMonth;
  int rowsBefore;
  wxDateTime firstDrawn;
};

class CalendarKeepsTodayInPlace : public ::testing::TestWithParam<KeepTodayCase>
{
protected:
  // Runs after a failed check too, so the pinned time does not leak into later tests.
  void TearDown() override { CClock::Reset(); }
};

TEST_P(CalendarKeepsTodayInPlace, StartsTheGridFromTodaysWeek)
{
  const KeepTodayCase& c = GetParam();
  CClock::Set(c.now);
  CRecordingHost host;
  host.m_Month = c.shownMonth;
  CItemCalendar calendar(nullptr, testing_seams::DetachedWindow());
  calendar.Set(L"keeptodayinplace", L"1");
  calendar.m_RowsBefore = c.rowsBefore;
  // The text includes the time of day, so the grid must start at midnight although the pinned time
  // is noon or 23:59.
  EXPECT_EQ(c.firstDrawn.FormatISOCombined(), calendar.GetFirstDrawnDate().FormatISOCombined());
}

// Wednesday 11 March belongs to the week of Monday the 9th, and two rows before it lead to 23
// February. Sunday the 15th still belongs to the 9th, so one row before gives the 2nd.
INSTANTIATE_TEST_SUITE_P(
    Cases, CalendarKeepsTodayInPlace,
    ::testing::Values(
        KeepTodayCase{"MidWeek", wxDateTime(11, wxDateTime::Mar, 2015, 12), wxDateTime(1, wxDateTime::Mar, 2015), 0,
                      wxDateTime(9, wxDateTime::Mar, 2015)},
        KeepTodayCase{"RowsBeforeShowEarlierWeeks", wxDateTime(11, wxDateTime::Mar, 2015, 12),
                      wxDateTime(1, wxDateTime::Mar, 2015), 2, wxDateTime(23, wxDateTime::Feb, 2015)},
        KeepTodayCase{"OtherMonthShownBefore", wxDateTime(11, wxDateTime::Mar, 2015, 12),
                      wxDateTime(1, wxDateTime::Nov, 2014), 0, wxDateTime(9, wxDateTime::Mar, 2015)},
        // A week that spans the spring change is an hour short: once counted
        // in elapsed time, that Monday's grid began a week early.
        KeepTodayCase{"MondayAfterTheSpringChange", wxDateTime(30, wxDateTime::Mar, 2015, 0, 30),
                      wxDateTime(1, wxDateTime::Mar, 2015), 0, wxDateTime(30, wxDateTime::Mar, 2015)},
        // A shown month ahead of today once rounded towards it, a week late.
        KeepTodayCase{"MonthAheadOfToday", wxDateTime(14, wxDateTime::Jan, 2015, 12),
                      wxDateTime(1, wxDateTime::Mar, 2015), 0, wxDateTime(12, wxDateTime::Jan, 2015)},
        KeepTodayCase{"SundayEndsItsWeek", wxDateTime(15, wxDateTime::Mar, 2015, 23, 59),
                      wxDateTime(1, wxDateTime::Mar, 2015), 1, wxDateTime(2, wxDateTime::Mar, 2015)}),
    [](const ::testing::TestParamInfo<KeepTodayCase>& info) { return std::string(info.param.name); });
}  // namespace
