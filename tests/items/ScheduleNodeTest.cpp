// The XML reader's "schedule" node: its attributes and their fallbacks, the
// area nodes' sizes (raised to 1 where they divide), the item lists of each
// area, the event box template and the margin warnings.
#include <gtest/gtest.h>

#include <string>

#include "items/CalendarItemMaker.h"
#include "items/ItemSchedule.h"
#include "items/ItemScheduleEvent.h"
#include "skin/SkinFixture.h"
#include "skin/SkinXMLTestSupport.h"
#include "windows/WindowContainer.h"

namespace
{
// Feeds small XML skins through the reader and checks the schedule item that comes out. Each test
// calls Read, which wraps a fragment in a one-window skin and hands back that window's only item,
// then looks at fields, at Get by key, or at the ids that Ids gathers for one part. The item maker
// is a process-wide setting, so the fixture installs its own around each test and puts the former
// one back. An item from Read belongs to m_Window and is good only until the next Read.
class ScheduleNode : public CSkinFixture
{
 protected:
  void SetUp() override
  {
    CSkinFixture::SetUp();
    m_Previous = CSkinCalendarItems::Install(&m_Maker);
  }
  void TearDown() override
  {
    // The former maker returns before the base class tears down, the reverse of SetUp. m_Maker
    // dies with the fixture, so leaving it installed would leave a dangling pointer behind.
    CSkinCalendarItems::Install(m_Previous);
    CSkinFixture::TearDown();
  }

  CItemSchedule* Read(const std::string& schedule)
  {
    // Kept in a member because Use gets a bare pointer: the text stays valid after Read returns,
    // until the next call assigns it anew.
    m_Xml = "<skin><window id='W'>" + schedule + "</window></skin>";
    m_Skin.Use(m_Xml.c_str());
    // The assignment destroys the window of an earlier Read together with its items.
    m_Window = m_Skin.CreateWindow(L"W");
    if (!m_Window || m_Window->m_Items.size() != 1)
    {
      ADD_FAILURE() << "no single item from " << schedule;
      return nullptr;
    }
    auto* item = dynamic_cast<CItemSchedule*>(m_Window->m_Items[0].get());
    // EXPECT, since the ASSERT macros cannot be used in a function that returns a value. An item
    // of another type comes back as null, and the caller's own ASSERT_TRUE ends the test.
    EXPECT_NE(nullptr, item) << schedule;
    return item;
  }

  CCalendarItemMaker m_Maker;
  CSkinCalendarItems* m_Previous = nullptr;
  CSkinXMLFromText m_Skin{L"Text"};
  std::string m_Xml;
  // Declared last, so it is destroyed first, while the skin and its text still exist.
  std::unique_ptr<CWindowContainer> m_Window;
};

// The ids of a list's items, joined by ",".
std::string Ids(CItemSchedule& schedule, eSchedule part)
{
  std::string ids;
  // A part without a list gives null and so an empty string, the same as an empty list. Tests that
  // need to tell them apart call GetItems themselves.
  if (auto* items = schedule.GetItems(part))
  {
    for (const auto& item : *items)
      ids += (ids.empty() ? "" : ",") + std::string(item->m_ID.utf8_str());
  }
  return ids;
}

TEST_F(ScheduleNode, BareNodeShowsOneDayFromTheWeekStart)
{
  CItemSchedule* schedule = Read("<schedule/>");
  ASSERT_TRUE(schedule);
  EXPECT_EQ(1, schedule->m_DayCount);
  EXPECT_EQ(0, schedule->m_TodayPosition);
  EXPECT_TRUE(schedule->m_AutoScroll);
  EXPECT_FALSE(schedule->m_ShowScrollBarAlways);
  // Walks the enum by number, so it covers the parts whose values lie between these two ends.
  for (int part = SCHEDULE_WEEKDAY_NORMAL; part <= SCHEDULE_EVENT; ++part)
    EXPECT_EQ(nullptr, schedule->GetItems(static_cast<eSchedule>(part))) << part;
  // No area node: the item's own sizes stay.
  EXPECT_EQ(20, schedule->m_WeekdayHeight);
  EXPECT_EQ(60, schedule->m_RowDuration);
}

TEST_F(ScheduleNode, AttributesAndAreaSizes)
{
  struct Case
  {
    const char* xml;
    const char* key;  // read back through Get
    const char* expected;
  };
  // The first two rows show that the spelling without the second "l" sets the property too, and
  // that the full spelling wins when both are given. '3+4' is worked out to 7. The all-day heights
  // fall back in a chain: an empty eventmaxheight takes eventminheight (7), an unreadable
  // maxheight takes eventmaxheight (12), and an unreadable preferredheight takes maxheight (44).
  // Text margins are filled up with zeros when short and cut after the fourth number.
  const Case cases[] = {
      {"<schedule showscrollbaraways='1'/>", "showscrollbaralways", "1"},
      {"<schedule showscrollbaraways='1' showscrollbaralways='0'/>", "showscrollbaralways", "0"},
      {"<schedule autoscroll='0'/>", "autoscroll", "0"},
      {"<schedule daycount='0'/>", "daycount", "1"},
      {"<schedule daycount='-3'/>", "daycount", "1"},
      {"<schedule daycount='3+4'/>", "daycount", "7"},
      {"<schedule todayposition='3'/>", "todayposition", "3"},
      {"<schedule barmargins='1,2,3,4'/>", "barmargins", "1,2,3,4"},
      {"<schedule><weekdayarea h='-4'/></schedule>", "weekdayarea.h", "-4"},
      {"<schedule><weekdayarea/></schedule>", "weekdayarea.h", "30"},
      {"<schedule><timearea duration='0'/></schedule>", "timearea.duration", "1"},
      {"<schedule><timearea h='x' w='12'/></schedule>", "timearea.h", "1"},
      {"<schedule><timearea w='12'/></schedule>", "timearea.w", "12"},
      {"<schedule><alldayarea eventminheight='7' eventmaxheight=''/></schedule>", "alldayarea.eventmaxheight", "7"},
      {"<schedule><alldayarea eventmaxheight='12' maxheight='x'/></schedule>", "alldayarea.maxheight", "12"},
      {"<schedule><alldayarea maxheight='44' preferredheight='x'/></schedule>", "alldayarea.preferredheight",
       "44"},
      {"<schedule><eventarea textmargins='1,2'/></schedule>", "eventarea.textmargins", "1,2,0,0"},
      {"<schedule><eventarea textmargins='1,2,3,4,5'/></schedule>", "eventarea.textmargins", "1,2,3,4"},
  };
  for (const Case& c : cases)
  {
    CItemSchedule* schedule = Read(c.xml);
    ASSERT_TRUE(schedule) << c.xml;
    EXPECT_EQ(c.expected, schedule->Get(c.key)) << c.xml;
  }
}

TEST_F(ScheduleNode, DurationAndRowHeightGiveTheSpanHeight)
{
  CItemSchedule* schedule = Read("<schedule><timearea h='60' duration='30' topmargin='4' bottommargin='6'/></schedule>");
  ASSERT_TRUE(schedule);
  // A row of 60 pixels stands for 30 minutes, 2 pixels a minute, so 45 minutes take 90. The
  // margins do not count towards the span.
  EXPECT_EQ(90, schedule->MinsToHeight(45));
  EXPECT_EQ(4, schedule->m_TimeTopMargin);
  EXPECT_EQ(6, schedule->m_TimeBottomMargin);
}

TEST_F(ScheduleNode, AreaListsGoToTheirParts)
{
  CItemSchedule* schedule = Read(
      "<schedule>"
      "<weekdayarea><todayitems><image id='t1' element='e'/></todayitems>"
      "<normalitems><image id='n' element='e'/></normalitems>"
      "<todayitems><image id='t2' element='e'/></todayitems></weekdayarea>"
      "<alldayarea><titleitems><text id='title' element='f'/></titleitems></alldayarea>"
      "<timearea><nowitems><time id='now' element='f'/></nowitems></timearea>"
      "<gridarea><eventodayitems><image id='even-today' element='e'/></eventodayitems>"
      "<oddweekenditems><image id='odd-weekend' element='e'/></oddweekenditems></gridarea>"
      "<currenttime><image id='marker' element='e'/></currenttime>"
      "<gridarea/>"
      "<eventarea id='box' element='e'/>"
      "</schedule>");
  ASSERT_TRUE(schedule);
  // Two todayitems blocks in one area add to the same list, in document order.
  EXPECT_EQ("t1,t2", Ids(*schedule, SCHEDULE_WEEKDAY_TODAY));
  EXPECT_EQ("n", Ids(*schedule, SCHEDULE_WEEKDAY_NORMAL));
  EXPECT_EQ("title", Ids(*schedule, SCHEDULE_ALLDAY_TITLE));
  EXPECT_EQ("now", Ids(*schedule, SCHEDULE_TIME_NOW));
  // The empty second grid area leaves the first one's lists.
  EXPECT_EQ("even-today", Ids(*schedule, SCHEDULE_GRID_EVEN_TODAY));
  EXPECT_EQ("odd-weekend", Ids(*schedule, SCHEDULE_GRID_ODD_WEEKEND));
  EXPECT_EQ("marker", Ids(*schedule, SCHEDULE_CURRENT_TIME));
  EXPECT_EQ("box", Ids(*schedule, SCHEDULE_EVENT));
  // Stops the test before the next line dereferences the list. The id check above has already
  // shown that it holds the one item "box".
  ASSERT_NE(nullptr, schedule->GetItems(SCHEDULE_EVENT));
  EXPECT_NE(nullptr, dynamic_cast<CItemScheduleEvent*>((*schedule->GetItems(SCHEDULE_EVENT))[0].get()));
  // The time area was given only nowitems, and its sibling part stays without a list.
  EXPECT_EQ(nullptr, schedule->GetItems(SCHEDULE_TIME_NORMAL));
}

TEST_F(ScheduleNode, EventAreaAppearanceAndCategoryBlocks)
{
  CItemSchedule* schedule = Read(
      "<schedule><eventarea eventminheight='25'><appearance element='font' color='1,2,3,255'/></eventarea>"
      "<category id='Work'><appearance element='work' target='64'/></category></schedule>");
  ASSERT_TRUE(schedule);
  EXPECT_EQ(25, schedule->m_EventMinLength);
  EXPECT_TRUE(schedule->m_Appearances.HasAppearance(0));
  // The category block sits inside the schedule node, yet its look is found in the skin's
  // categories, under the block's id.
  EXPECT_TRUE(m_Skin.m_Categories.HasAppearance(L"Work"));
}

TEST_F(ScheduleNode, MarginsThatAreNotFourNumbersAreLoggedAndKept)
{
  CItemSchedule* schedule = Read("<schedule barmargins='1,2,3' thumbmargins='5,6,7,8' thumbelement='t'/>");
  ASSERT_TRUE(schedule);
  EXPECT_EQ(1, CountLog(L"Unable to parse the margins for the bar"));
  EXPECT_EQ(0, CountLog(L"Unable to parse the margins for the thumb"));
  // Three numbers are refused as a whole: the bar keeps 0,0,0,0 instead of taking 1,2,3 and a
  // zero, unlike the event area's textmargins. The four thumb margins beside them are still read.
  EXPECT_EQ("0,0,0,0", schedule->Get("barmargins"));
  EXPECT_EQ("5,6,7,8", schedule->Get("thumbmargins"));
  EXPECT_EQ("t", schedule->Get("thumbelement"));
}
}  // namespace
