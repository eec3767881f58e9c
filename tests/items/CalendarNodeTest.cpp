// The XML reader's "calendar" node: the keys its attributes set on the
// calendar, the defaults kept when a child is missing, the parts' looks and
// items, the event box template and the category blocks.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "items/CalendarItemMaker.h"
#include "items/ItemCalendar.h"
#include "items/ItemScheduleEvent.h"
#include "skin/SkinFixture.h"
#include "skin/SkinXMLTestSupport.h"
#include "windows/WindowContainer.h"

namespace
{
// Feeds small XML skins through the reader and checks the calendar that comes out. Each test
// passes a calendar node to Read, which wraps it in a window, lets the skin build that window and
// returns its single item. The reader makes calendars through the installed CSkinCalendarItems, so
// the fixture puts its own maker there for the length of a test. The pointer from Read belongs to
// m_Window and lasts only until the next Read or the end of the test.
class CalendarNode : public CSkinFixture
{
 protected:
  void SetUp() override
  {
    CSkinFixture::SetUp();
    // Install hands back the maker it replaces, which TearDown needs.
    m_Previous = CSkinCalendarItems::Install(&m_Maker);
  }
  void TearDown() override
  {
    // Put back before the fixture goes, since m_Maker dies with it and must not stay installed.
    CSkinCalendarItems::Install(m_Previous);
    CSkinFixture::TearDown();
  }

  // The calendar that a window holding only `calendar` gives.
  CItemCalendar* Read(const std::string& calendar)
  {
    // Held in a member so that the text given to Use outlives this call.
    m_Xml = "<skin><window id='W'>" + calendar + "</window></skin>";
    m_Skin.Use(m_Xml.c_str());
    m_Window = m_Skin.CreateWindow(L"W");
    // A fatal ASSERT cannot be used in a function that returns a value, so the failure is recorded
    // and null returned; callers stop on it with ASSERT_TRUE.
    if (!m_Window || m_Window->m_Items.size() != 1)
    {
      ADD_FAILURE() << "no single item from " << calendar;
      return nullptr;
    }
    auto* item = dynamic_cast<CItemCalendar*>(m_Window->m_Items[0].get());
    EXPECT_NE(nullptr, item) << calendar;
    return item;
  }

  CCalendarItemMaker m_Maker;
  CSkinCalendarItems* m_Previous = nullptr;
  CSkinXMLFromText m_Skin{L"Text"};
  std::string m_Xml;
  // Declared last and so destroyed first, before the skin that created it.
  std::unique_ptr<CWindowContainer> m_Window;
};

// Compares lists as text, so that a failure prints every value: 1, 2 and 3 become "1,2,3".
wxString Ints(const wxArrayInt& values) { return CUtil::CreateInts(values); }

// Zeros(3) is "0,0,0" and Zeros(0) is empty; there is no comma at either end.
wxString Zeros(int count)
{
  wxString text;
  for (int i = 0; i < count; ++i)
    text += i ? L",0" : L"0";
  return text;
}

TEST_F(CalendarNode, BareNodeIsAGridWithNothingOfItsOwn)
{
  CItemCalendar* calendar = Read("<calendar/>");
  ASSERT_TRUE(calendar);
  EXPECT_EQ(CItemCalendar::LAYOUT_GRID, calendar->m_Layout);
  EXPECT_EQ(0, calendar->m_RowsBefore);
  EXPECT_EQ(0, calendar->m_RowsAfter);
  EXPECT_EQ("0", calendar->m_ShowMonth);
  EXPECT_FALSE(calendar->m_KeepTodayInPlace);
  EXPECT_EQ(62u, calendar->m_Coords.GetCount());
  EXPECT_EQ(Zeros(62), Ints(calendar->m_Coords));
  // Walks the enum by number, so it covers the parts that lie from CALENDAR_DAYS to
  // CALENDAR_EVENTTEXT. A part without items gives a null list, not an empty one.
  for (int part = CALENDAR_DAYS; part <= CALENDAR_EVENTTEXT; ++part)
  {
    EXPECT_FALSE(calendar->m_Appearances.HasAppearance(part)) << part;
    EXPECT_EQ(nullptr, calendar->GetItems(static_cast<eCalendarItems>(part))) << part;
  }
  // The item's own defaults stay where no child node speaks.
  EXPECT_FALSE(calendar->m_FirstDayOnly);
  EXPECT_TRUE(calendar->m_ShowPreviousDays);
  EXPECT_TRUE(calendar->m_ShowNextDays);
  EXPECT_EQ(-1, calendar->m_EventMaxHeight);
}

// Layout words match in any case, and an unknown one falls back to the grid. Numbers may be
// formulas: '2*3' gives 6, and 'x' gives 0. keeptodayinplace is on only for the value 1, so '3-2'
// turns it on and '2' does not. showmonth stays text, so '+1' keeps its sign.
TEST_F(CalendarNode, NodeAttributes)
{
  struct Case
  {
    const char* attributes;
    int layout;
    bool keepToday;
    int before;
    int after;
    const char* showMonth;
    const wchar_t* coordsStart;  // the first values; the rest of the 62 are 0
    // Counts the values in coordsStart, blank and unreadable ones included: '7,,x9,8' reads as
    // 7,0,0,8, which is 4.
    int coordsGiven;
  };
  const Case cases[] = {
      {"layout='free' coords='1,2,3,4,5'", CItemCalendar::LAYOUT_FREE, false, 0, 0, "0", L"1,2,3,4,5", 5},
      {"layout='Horizontal' keeptodayinplace='1'", CItemCalendar::LAYOUT_HORIZONTAL, true, 0, 0, "0", L"", 0},
      {"layout='VERTICAL' keeptodayinplace='2'", CItemCalendar::LAYOUT_VERTICAL, false, 0, 0, "0", L"", 0},
      {"layout='spiral' keeptodayinplace='3-2'", CItemCalendar::LAYOUT_GRID, true, 0, 0, "0", L"", 0},
      {"preshowcount='2*3' postshowcount='x' showmonth='+1'", CItemCalendar::LAYOUT_GRID, false, 6, 0, "+1", L"",
       0},
      {"coords='7,,x9,8'", CItemCalendar::LAYOUT_GRID, false, 0, 0, "0", L"7,0,0,8", 4},
  };
  for (const Case& c : cases)
  {
    CItemCalendar* calendar = Read(std::string("<calendar ") + c.attributes + "/>");
    ASSERT_TRUE(calendar) << c.attributes;
    EXPECT_EQ(c.layout, calendar->m_Layout) << c.attributes;
    EXPECT_EQ(c.keepToday, calendar->m_KeepTodayInPlace) << c.attributes;
    EXPECT_EQ(c.before, calendar->m_RowsBefore) << c.attributes;
    EXPECT_EQ(c.after, calendar->m_RowsAfter) << c.attributes;
    EXPECT_EQ(c.showMonth, calendar->m_ShowMonth) << c.attributes;
    wxString coords = c.coordsStart;
    // Pads the expected text to 62 values. With none given the comma is left out, or the text
    // would start with one.
    if (c.coordsGiven < 62)
      coords += (c.coordsGiven ? L"," : L"") + Zeros(62 - c.coordsGiven);
    EXPECT_EQ(coords, Ints(calendar->m_Coords)) << c.attributes;
  }
}

// The message keeps the capital S of the attribute, although layout words are matched without
// regard to case.
TEST_F(CalendarNode, UnknownLayoutIsLoggedWithTheWordAsRead)
{
  CItemCalendar* calendar = Read("<calendar layout='Spiral'/>");
  ASSERT_TRUE(calendar);
  EXPECT_EQ(CItemCalendar::LAYOUT_GRID, calendar->m_Layout);
  EXPECT_EQ(1, CountLog(L"No such layout: \"Spiral\"."));
}

TEST_F(CalendarNode, PartSettings)
{
  struct Case
  {
    const char* child;
    // Receives the child's XML as well, to name the case in a failure message.
    std::function<void(CItemCalendar&, const std::string&)> check;
  };
  const Case cases[] = {
      {"<days w='10+4' h='x'/>",
       [](CItemCalendar& c, const std::string& what) {
         EXPECT_EQ(14, c.m_DayWidth) << what;
         EXPECT_EQ(0, c.m_DayHeight) << what;
       }},
      {"<exdays showpreexdays='0' showpostexdays=''/>",
       [](CItemCalendar& c, const std::string& what) {
         // An empty value turns the setting off, while a missing attribute leaves it on, as the
         // bare exdays case shows.
         EXPECT_FALSE(c.m_ShowPreviousDays) << what;
         EXPECT_FALSE(c.m_ShowNextDays) << what;
       }},
      {"<exdays showpreexdays='0' showpostexdays='1'/>",
       [](CItemCalendar& c, const std::string& what) {
         EXPECT_FALSE(c.m_ShowPreviousDays) << what;
         EXPECT_TRUE(c.m_ShowNextDays) << what;
       }},
      {"<exdays/>",
       [](CItemCalendar& c, const std::string& what) {
         EXPECT_TRUE(c.m_ShowPreviousDays) << what;
         EXPECT_TRUE(c.m_ShowNextDays) << what;
       }},
      {"<events separate='2' ignorecategories='1' margins='1,2,3,4,5'/>",
       [](CItemCalendar& c, const std::string& what) {
         // Here 2 counts as on, unlike keeptodayinplace, which wants exactly 1.
         EXPECT_TRUE(c.m_Separate) << what;
         EXPECT_TRUE(c.m_IgnoreCategories) << what;
         // Margins are brought to four values: the fifth is dropped here, and a lone 5 becomes
         // 5,0,0,0 in the next case.
         EXPECT_EQ("1,2,3,4", Ints(c.m_EventIconMargins)) << what;
       }},
      {"<events margins='5'/>",
       [](CItemCalendar& c, const std::string& what) {
         EXPECT_FALSE(c.m_Separate) << what;
         EXPECT_EQ("5,0,0,0", Ints(c.m_EventIconMargins)) << what;
       }},
      {"<weekdays abbreviate='0' height='12' width='20' coords='3,4'/>",
       [](CItemCalendar& c, const std::string& what) {
         EXPECT_FALSE(c.m_ShortWeekdays) << what;
         EXPECT_FALSE(c.m_FirstLetterOnly) << what;
         EXPECT_EQ(12, c.m_WeekdayHeight) << what;
         EXPECT_EQ(20, c.m_WeekdayWidth) << what;
         EXPECT_EQ(L"3,4," + Zeros(60), Ints(c.m_WeekdayCoords)) << what;
       }},
      {"<weekdays abbreviate='2'/>",
       [](CItemCalendar& c, const std::string& what) {
         // abbreviate works as two flags, 1 for short names and 2 for the first letter only. So 2
         // sets just the second, 3 sets both, and a missing attribute acts as 1.
         EXPECT_FALSE(c.m_ShortWeekdays) << what;
         EXPECT_TRUE(c.m_FirstLetterOnly) << what;
       }},
      {"<weekdays abbreviate='3'/>",
       [](CItemCalendar& c, const std::string& what) {
         EXPECT_TRUE(c.m_ShortWeekdays) << what;
         EXPECT_TRUE(c.m_FirstLetterOnly) << what;
       }},
      {"<weekdays/>",
       [](CItemCalendar& c, const std::string& what) {
         EXPECT_TRUE(c.m_ShortWeekdays) << what;
         EXPECT_FALSE(c.m_FirstLetterOnly) << what;
       }},
      {"<weeknums/>",
       [](CItemCalendar& c, const std::string& what) {
         // The node itself turns this on; a calendar without a weeknums child leaves it off, as
         // the bare node test checks.
         EXPECT_TRUE(c.m_FirstDayOnly) << what;
         EXPECT_FALSE(c.m_IgnoreFirstDay) << what;
         EXPECT_FALSE(c.m_IgnoreLastDay) << what;
         EXPECT_EQ(0, c.m_WeekNumberWidth) << what;
       }},
      {"<weeknums firstdayonly='0' ignorefirstday='1' ignorelastday='4' width='18'/>",
       [](CItemCalendar& c, const std::string& what) {
         EXPECT_FALSE(c.m_FirstDayOnly) << what;
         EXPECT_TRUE(c.m_IgnoreFirstDay) << what;
         EXPECT_TRUE(c.m_IgnoreLastDay) << what;
         EXPECT_EQ(18, c.m_WeekNumberWidth) << what;
       }},
      {"<eventtext element='box' textmargins='1,2' areamargins='4,3,2,1,0' maxheight='5*4'/>",
       [](CItemCalendar& c, const std::string& what) {
         EXPECT_EQ("1,2,0,0", Ints(c.m_EventTextMargins)) << what;
         EXPECT_EQ("4,3,2,1", Ints(c.m_EventAreaMargins)) << what;
         EXPECT_EQ(20, c.m_EventMaxHeight) << what;
       }},
      {"<eventtext maxheight='x'/>",
       [](CItemCalendar& c, const std::string& what) {
         // An unreadable height falls back to -1, no limit, and not to 0 as the day height does.
         EXPECT_EQ(-1, c.m_EventMaxHeight) << what;
         EXPECT_EQ("0,0,0,0", Ints(c.m_EventTextMargins)) << what;
       }},
  };
  for (const Case& c : cases)
  {
    CItemCalendar* calendar = Read(std::string("<calendar>") + c.child + "</calendar>");
    ASSERT_TRUE(calendar) << c.child;
    c.check(*calendar, c.child);
  }
}

// Appearance children become the part's looks and the other children its items, so a part can have
// either without the other. Child names match in any case, as Today shows, and an unknown child
// such as spiral is passed over.
TEST_F(CalendarNode, PartsGetTheirLooksAndItems)
{
  CItemCalendar* calendar = Read(
      "<calendar>"
      "<days><appearance element='day'/></days>"
      "<Today><appearance element='today'/><appearance element='ring'/><image element='dot'/></Today>"
      "<exweekends><text element='f' text='x'/><image element='a'/></exweekends>"
      "<weeknums><appearance element='num'/></weeknums>"
      "<spiral><appearance element='never'/></spiral>"
      "</calendar>");
  ASSERT_TRUE(calendar);
  // A part with looks but no items keeps no items.
  ASSERT_TRUE(calendar->m_Appearances.HasAppearance(CALENDAR_DAYS));
  EXPECT_EQ("day", calendar->m_Appearances.GetAppearances(CALENDAR_DAYS)[0]->element);
  EXPECT_EQ(nullptr, calendar->GetItems(CALENDAR_DAYS));

  ASSERT_EQ(2u, calendar->m_Appearances.GetAppearances(CALENDAR_TODAY).GetCount());
  EXPECT_EQ("ring", calendar->m_Appearances.GetAppearances(CALENDAR_TODAY)[1]->element);
  ASSERT_NE(nullptr, calendar->GetItems(CALENDAR_TODAY));
  EXPECT_EQ(1u, calendar->GetItems(CALENDAR_TODAY)->size());

  ASSERT_NE(nullptr, calendar->GetItems(CALENDAR_EXWEEKENDS));
  EXPECT_EQ(2u, calendar->GetItems(CALENDAR_EXWEEKENDS)->size());
  EXPECT_FALSE(calendar->m_Appearances.HasAppearance(CALENDAR_EXWEEKENDS));

  EXPECT_TRUE(calendar->m_Appearances.HasAppearance(CALENDAR_WEEKNUMS));
  // The look inside spiral must not end up on a part that was never named.
  for (int part : {CALENDAR_EXDAYS, CALENDAR_WEEKENDS, CALENDAR_TODAYEVENTS, CALENDAR_EVENTS, CALENDAR_EXEVENTS,
                   CALENDAR_WEEKDAYS, CALENDAR_EVENTTEXT})
    EXPECT_FALSE(calendar->m_Appearances.HasAppearance(part)) << part;
}

// The two kinds of content behave differently when the node is repeated: the box template is
// replaced, while the looks of both nodes add up.
TEST_F(CalendarNode, LaterEventTextReplacesTheTemplate)
{
  CItemCalendar* calendar = Read(
      "<calendar>"
      "<eventtext element='first'><appearance element='look1'/></eventtext>"
      "<eventtext><appearance element='look2'/></eventtext>"
      "</calendar>");
  ASSERT_TRUE(calendar);
  std::vector<std::unique_ptr<CItem>>* boxes = calendar->GetItems(CALENDAR_EVENTTEXT);
  ASSERT_NE(nullptr, boxes);
  ASSERT_EQ(1u, boxes->size());
  auto* box = dynamic_cast<CItemScheduleEvent*>((*boxes)[0].get());
  ASSERT_NE(nullptr, box);
  // The second template has no element, and is still the one used.
  EXPECT_EQ("", box->m_Element);
  EXPECT_EQ(2u, calendar->m_Appearances.GetAppearances(CALENDAR_EVENTTEXT).GetCount());
}

// Category looks are stored in the skin under the category's id, not in the calendar. Each carries
// the id of the window it was read from, here W, which is how the skin can tell whose look it is.
TEST_F(CalendarNode, CategoryBlockGoesToTheSkinWithThisWindow)
{
  CItemCalendar* calendar = Read(
      "<calendar><category id='Work'><appearance element='w' target='1'/></category></calendar>");
  ASSERT_TRUE(calendar);
  ASSERT_TRUE(m_Skin.m_Categories.HasAppearance(L"Work"));
  CAppearanceItemArray looks = m_Skin.m_Categories.GetAppearances(L"Work");
  ASSERT_EQ(1u, looks.GetCount());
  EXPECT_EQ("w", looks[0]->element);
  EXPECT_EQ("W", looks[0]->window);
  EXPECT_EQ(1, looks[0]->target);
  // The category's look must not also land among the calendar's own day looks.
  EXPECT_FALSE(calendar->m_Appearances.HasAppearance(CALENDAR_DAYS));
}
}  // namespace
