// How the store files its events by the days they can fall on, and the
// rules it makes explicit as they come in.
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "ModelTestSupport.h"
#include "CalendarManagerFixture.h"
#include "StoreFixture.h"
#include "common/TestSeams.h"
#include "common/TextHelpers.h"
#include "model/CalendarComponent.h"
#include "model/CalendarManager.h"
#include "model/CalendarObserver.h"
#include "model/TimeConverter.h"
#include "util/Log.h"
#include "util/Util.h"

namespace
{
using testing_text::Contains;
}  // namespace

TEST_F(CalendarManagerTest, EventsAreFiledUnderTheDaysTheyCanFallOn)
{
  const int open = CEventSpanIndex::c_Open;
  struct Row
  {
    const char* name;
    std::vector<std::string> lines;
    int first, last;  // the days it is under way on, first to last; last open: never ends
  } rows[] = {
      {"over new year", {"DTSTART;VALUE=DATE:20141230", "DTEND;VALUE=DATE:20150102"}, Day(2014, 12, 30),
       Day(2015, 1, 1)},
      {"over new year, timed", {"DTSTART:20141230T100000", "DTEND:20150102T100000"}, Day(2014, 12, 30),
       Day(2015, 1, 2)},
      {"a whole year", {"DTSTART:20150301T100000", "DTEND:20160301T100000"}, Day(2015, 3, 1), Day(2016, 3, 1)},
      {"29 February", {"DTSTART;VALUE=DATE:20160229"}, Day(2016, 2, 29), Day(2016, 2, 29)},
      {"before 1970", {"DTSTART:19641231T100000", "DTEND:19650101T110000"}, Day(1964, 12, 31), Day(1965, 1, 1)},
      {"yearly", {"DTSTART:20150101T100000", "RRULE:FREQ=YEARLY"}, Day(2015, 1, 1), open},
      {"weekly", {"DTSTART:20150101T100000", "RRULE:FREQ=WEEKLY"}, Day(2015, 1, 1), open},
      {"five weeks", {"DTSTART:20150101T100000", "DTEND:20150101T110000", "RRULE:FREQ=WEEKLY;COUNT=5"},
       Day(2015, 1, 1), Day(2015, 1, 29)},
      {"until, three days long",
       {"DTSTART;VALUE=DATE:20150101", "DTEND;VALUE=DATE:20150104", "RRULE:FREQ=MONTHLY;UNTIL=20150301"},
       Day(2015, 1, 1), Day(2015, 3, 3)},
      {"a date before its start", {"DTSTART:20150601T100000", "RDATE:20150301T100000,20150901T100000"},
       Day(2015, 3, 1), Day(2015, 9, 1)},
      {"a period beyond the last date",
       {"DTSTART:20150601T100000", "DTEND:20150601T110000", "RDATE;VALUE=PERIOD:20150610T100000/P5D"},
       Day(2015, 6, 1), Day(2015, 6, 15)},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    LoadAlone(row.lines, L"span");
    // Its occurrences listed to the last, as a view of its days lists them:
    // the end of a COUNT is known from then on.
    for (int day : {row.first, row.last})
      if (day != open)
      {
        CComponentArray out;
        m_Store->GetComponent(out, wxDateTime(1, wxDateTime::Jan, 1970, 12) + wxDateSpan::Days(day),
                              CCalendarManager::KIND_EVENTS, nullptr);
        EXPECT_EQ(1u, out.GetCount()) << day;
      }
    CalendarComponent* record = m_Store->GetComponent(L"span");
    const std::pair<int, int> span = Span(record);
    EXPECT_LE(span.first, row.first);
    EXPECT_GE(span.first, row.first - 2);
    if (row.last == open)
      EXPECT_EQ(open, span.second);
    else
    {
      EXPECT_GE(span.second, row.last);
      EXPECT_LE(span.second, row.last + 4);
    }
    // The query agrees at both ends of what it holds.
    for (int day : {row.first, row.last == open ? row.first + 3650 : row.last})
    {
      std::vector<CalendarComponent*> found;
      m_Store->m_EventsBySpan.Find(day, found);
      EXPECT_EQ(1u, found.size()) << day;
    }
  }
  // A task is listed, never filed by day.
  Add({"UID:t", "DUE:20150101T100000"}, {}, 0, "VTODO");
  Flush();
  EXPECT_FALSE(m_Store->m_EventsBySpan.Contains(m_Store->GetComponent(L"t")));
  EXPECT_EQ(1u, m_Store->m_Tasks.GetCount());
}

// A counted series is filed up to a bound on its end before any view has
// walked it, so that the first view of today does not walk every series
// that ended long ago. The bound must never fall short: a day the series
// is under way on that the index does not hold is a day it goes missing
// from. Where a period may hold no occurrence the series stays open.
TEST_F(CalendarManagerTest, CountedSeriesAreBoundedBeforeAnyViewWalksThem)
{
  const int open = CEventSpanIndex::c_Open;
  struct Row
  {
    const char* name;
    std::vector<std::string> lines;
    bool bounded;
  } rows[] = {
      {"daily", {"DTSTART:20150101T100000", "DTEND:20150101T110000", "RRULE:FREQ=DAILY;COUNT=30"}, true},
      {"every other week, starting off its days",
       {"DTSTART:20150107T100000", "RRULE:FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH;WKST=SU;COUNT=5"}, true},
      {"second Tuesday", {"DTSTART:20150113T100000", "RRULE:FREQ=MONTHLY;BYDAY=2TU;COUNT=24"}, true},
      {"last Friday, starting after it", {"DTSTART:20150131T100000", "RRULE:FREQ=MONTHLY;BYDAY=-1FR;COUNT=3"}, true},
      {"on the 28th", {"DTSTART:20150128T100000", "RRULE:FREQ=MONTHLY;COUNT=13"}, true},
      {"on the 28th from the end", {"DTSTART:20150104T100000", "RRULE:FREQ=MONTHLY;BYMONTHDAY=-28,5;COUNT=7"}, true},
      {"every third year", {"DTSTART;VALUE=DATE:20150301", "RRULE:FREQ=YEARLY;INTERVAL=3;COUNT=4"}, true},
      {"three days long, weekly",
       {"DTSTART;VALUE=DATE:20150102", "DTEND;VALUE=DATE:20150105", "RRULE:FREQ=WEEKLY;COUNT=6"}, true},
      {"late in a zone ahead",
       {"DTSTART;TZID=Pacific/Auckland:20150105T230000", "RRULE:FREQ=DAILY;INTERVAL=9;COUNT=40"}, true},
      {"on the 31st (short months hold none)", {"DTSTART:20150131T100000", "RRULE:FREQ=MONTHLY;COUNT=7"}, false},
      {"fifth Friday", {"DTSTART:20150130T100000", "RRULE:FREQ=MONTHLY;BYDAY=5FR;COUNT=3"}, false},
      {"29 February", {"DTSTART;VALUE=DATE:20160229", "RRULE:FREQ=YEARLY;COUNT=3"}, false},
      {"first working day",
       {"DTSTART:20150101T100000", "RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1;COUNT=4"}, false},
      {"by month", {"DTSTART:20150101T100000", "RRULE:FREQ=YEARLY;BYMONTH=1,7;COUNT=4"}, false},
      {"hourly", {"DTSTART:20150101T100000", "RRULE:FREQ=HOURLY;COUNT=4"}, false},
      {"far too many", {"DTSTART:20150101T100000", "RRULE:FREQ=YEARLY;COUNT=120"}, false},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    CalendarComponent* record = LoadAlone(row.lines, L"counted");
    ASSERT_NE(nullptr, record);
    const std::pair<int, int> span = Span(record);
    EXPECT_EQ(row.bounded, span.second != open) << span.second;
    // The end of the last occurrence, walked apart from the index.
    const wxDateTime end =
        m_Store->CalculateEndTime(record->m_Component.get(), CTimeConverter::FindTimeZone(record));
    ASSERT_TRUE(end.IsValid());
    const int lastDay = CCalendarManager::LocalDayNumber(end - wxTimeSpan::Seconds(1));
    EXPECT_GE(span.second, lastDay);
    // The index alone decides which records a day's query reads.
    CComponentArray out;
    m_Store->GetComponent(out, wxDateTime(1, wxDateTime::Jan, 1970, 12) + wxDateSpan::Days(lastDay),
                          CCalendarManager::KIND_EVENTS, nullptr);
    EXPECT_EQ(1u, out.GetCount()) << lastDay;
  }
}

// A calendar's first load files its events together; the day index must
// come out as if each event had been filed alone, in the flush's order
// (which the handler's write batch shows), also when a later flush moves
// some of them: a day's items that sort alike keep that order.
TEST_F(CalendarManagerTest, ManyEventsAreFiledInFlushOrder)
{
  CRecordingHandler handler(L"A");
  auto event = [](int i, int version) {
    char start[64], end[64];
    const int month = 1 + i % 12, day = 1 + (i * 7 + version) % 27;
    std::vector<std::string> lines = {"UID:f" + std::to_string(i),
                                      "LAST-MODIFIED:2015010" + std::to_string(1 + version) + "T000000Z"};
    switch (i % 4)
    {
      case 0:  // every slot
        snprintf(start, sizeof start, "DTSTART:2015%02d%02dT100000", month, day);
        lines.insert(lines.end(), {start, "RRULE:FREQ=WEEKLY"});
        break;
      case 1:  // over the new year
        snprintf(start, sizeof start, "DTSTART;VALUE=DATE:201412%02d", 20 + (i + version) % 10);
        snprintf(end, sizeof end, "DTEND;VALUE=DATE:201501%02d", 1 + i % 5);
        lines.insert(lines.end(), {start, end});
        break;
      case 2:  // a few days
        snprintf(start, sizeof start, "DTSTART:2015%02d%02dT100000", month, day);
        snprintf(end, sizeof end, "DTEND:2015%02d%02dT090000", month, day + 2);
        lines.insert(lines.end(), {start, end});
        break;
      default:  // yearly: one day either side
        snprintf(start, sizeof start, "DTSTART:2015%02d%02dT100000", month, day);
        lines.insert(lines.end(), {start, "RRULE:FREQ=YEARLY"});
    }
    return lines;
  };
  auto writtenUids = [&handler]() {
    std::vector<std::string> uids;
    for (const std::string& text : handler.m_Writes.back())
    {
      const size_t at = text.find("UID:") + 4;
      uids.push_back(text.substr(at, text.find('\r', at) - at));
    }
    return uids;
  };
  // Each day of the events' year lists those whose span holds it, in the
  // order they were filed.
  auto expectFiled = [&](const std::vector<std::string>& order) {
    for (int day = Day(2014, 12, 15); day <= Day(2016, 1, 15); ++day)
    {
      SCOPED_TRACE(day);
      std::vector<std::string> expected, filed;
      for (const std::string& uid : order)
      {
        const std::pair<int, int> span = Span(m_Store->GetComponent(uid));
        if (span.first <= day && day <= span.second)
          expected.push_back(uid);
      }
      std::vector<CalendarComponent*> found;
      m_Store->m_EventsBySpan.Find(day, found);
      for (CalendarComponent* record : found) filed.push_back(CUtil::GetGUID(record->m_Component.get()).utf8_string());
      ASSERT_EQ(expected, filed);
    }
  };

  for (int i = 0; i < 80; ++i) Add(event(i, 0), {&handler}, CCalendarManager::MODE_WRITE);
  Flush();
  std::vector<std::string> order = writtenUids();
  ASSERT_EQ(80u, order.size());
  expectFiled(order);

  // Changed events leave their slots and are filed again after the rest.
  for (int i = 0; i < 80; i += 3) Add(event(i, 1), {&handler}, CCalendarManager::MODE_WRITE);
  for (int i = 80; i < 100; ++i) Add(event(i, 0), {&handler}, CCalendarManager::MODE_WRITE);
  Flush();
  const std::vector<std::string> again = writtenUids();
  order.erase(std::remove_if(order.begin(), order.end(),
                             [&](const std::string& uid) {
                               return std::find(again.begin(), again.end(), uid) != again.end();
                             }),
              order.end());
  order.insert(order.end(), again.begin(), again.end());
  ASSERT_EQ(100u, order.size());
  expectFiled(order);
}

TEST_F(CalendarManagerTest, RulesAreMadeExplicit)
{
  struct Row
  {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> expected;  // parts of the stored rule
    std::vector<std::string> absent;
  } rows[] = {
      {"weekly without BYDAY takes the start's weekday", {"DTSTART:20150107T100000", "RRULE:FREQ=WEEKLY"},
       {"FREQ=WEEKLY", "BYDAY=WE"}, {}},
      // 23:30 UTC on a Wednesday is Thursday in Berlin: a UTC start counts in UTC.
      {"weekday of a UTC start is taken in UTC", {"DTSTART:20150107T233000Z", "RRULE:FREQ=WEEKLY"},
       {"BYDAY=WE"}, {"BYDAY=TH"}},
      {"weekday of a date", {"DTSTART;VALUE=DATE:20150110", "RRULE:FREQ=WEEKLY;INTERVAL=2"},
       {"BYDAY=SA", "INTERVAL=2"}, {}},
      // Its weekday where it counts: Wednesday 22:00 in New York is Thursday in Berlin.
      {"weekday of a zoned start is taken in its zone",
       {"DTSTART;TZID=America/New_York:20150107T220000", "RRULE:FREQ=WEEKLY"}, {"BYDAY=WE"}, {"BYDAY=TH"}},
      {"yearly by weekday in the start's month becomes every twelfth month",
       {"DTSTART:20150105T100000", "RRULE:FREQ=YEARLY;BYMONTH=1;BYDAY=1MO;INTERVAL=2"},
       {"FREQ=MONTHLY", "INTERVAL=24"}, {}},
      // The first Monday of the year (or of March and October) is no monthly rule.
      {"yearly by weekday of the year stays", {"DTSTART:20150105T100000", "RRULE:FREQ=YEARLY;BYDAY=1MO;INTERVAL=2"},
       {"FREQ=YEARLY", "INTERVAL=2"}, {"MONTHLY"}},
      {"yearly by weekday of several months stays",
       {"DTSTART:20150330T100000", "RRULE:FREQ=YEARLY;BYMONTH=3,10;BYDAY=-1MO"}, {"FREQ=YEARLY"}, {"MONTHLY"}},
      {"weekly with BYDAY stays", {"DTSTART:20150107T100000", "RRULE:FREQ=WEEKLY;BYDAY=MO,FR"},
       {"BYDAY=MO,FR"}, {"BYDAY=WE"}},
      {"plain yearly stays", {"DTSTART:20150107T100000", "RRULE:FREQ=YEARLY"}, {"FREQ=YEARLY"}, {"BYDAY"}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Store->Clear(wxEmptyString, false);
    std::vector<std::string> lines = row.lines;
    lines.push_back("UID:r");
    Add(lines, {}, 0);
    Flush();
    icalproperty* property =
        icalcomponent_get_first_property(m_Store->GetComponent(L"r")->m_Component.get(), ICAL_RRULE_PROPERTY);
    icalrecurrencetype rule = icalproperty_get_rrule(property);
    const std::string text = icalrecurrencetype_as_string(&rule);
    for (const std::string& part : row.expected) EXPECT_TRUE(Contains(text, part)) << text;
    for (const std::string& part : row.absent) EXPECT_FALSE(Contains(text, part)) << text;
  }
}
