#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "ModelTestSupport.h"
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
// The store's own tests use the shared set-up with their own way of adding.
class CalendarManagerTest : public StoreFixture
{
protected:
  static CHandlerArray Handlers(std::initializer_list<CCalendarHandler*> list)
  {
    CHandlerArray array;
    for (CCalendarHandler* handler : list) array.Add(handler);
    return array;
  }

  bool Add(std::vector<std::string> lines, std::initializer_list<CCalendarHandler*> handlers, int mode,
           const char* kind = "VEVENT")
  {
    return m_Store->AddComponent(ParseComponent(kind, lines), Handlers(handlers), mode);
  }

  bool Flush()
  {
    bool allWritten = false;
    return m_Store->FlushComponents(allWritten);
  }

  wxString Summary(const wxString& uid)
  {
    CalendarComponent* record = m_Store->GetComponent(uid);
    wxString text;
    if (record)
      CUtil::GetProperty(record->m_Component.get(), ICAL_SUMMARY_PROPERTY, text);
    return text;
  }

  // An empty store given the one event `lines` (and `uid`) describe.
  CalendarComponent* LoadAlone(std::vector<std::string> lines, const wchar_t* uid)
  {
    lines.push_back("UID:" + wxString(uid).ToStdString());
    m_Store->Clear(wxEmptyString, false);
    Add(lines, {}, 0);
    Flush();
    return m_Store->GetComponent(uid);
  }

  // The days the record is filed under in the day index; none: {0, -1}.
  std::pair<int, int> Span(CalendarComponent* record)
  {
    int first = 0, last = -1;
    if (!m_Store->m_EventsBySpan.GetSpan(record, first, last))
      return {0, -1};
    return {first, last};
  }

  static int Day(int year, int month, int day)
  {
    return CCalendarManager::LocalDayNumber(wxDateTime(day, static_cast<wxDateTime::Month>(month - 1), year, 12));
  }

};

using testing_text::Contains;
}  // namespace

TEST_F(CalendarManagerTest, ItemWithoutUidIsDropped)
{
  EXPECT_FALSE(Add({"SUMMARY:no uid"}, {}, 0));
  EXPECT_TRUE(testing_seams::LogContains(L"The item doesn't have any UID."));
  EXPECT_FALSE(Flush());
  EXPECT_TRUE(m_Store->m_Components.empty());
}

TEST_F(CalendarManagerTest, MergeKeepsTheLaterChangeAndUnitesHandlers)
{
  CRecordingHandler a(L"A"), b(L"B");
  struct Row
  {
    const char* name;
    std::vector<std::string> first;
    std::vector<std::string> second;
    const char* winner;
  } rows[] = {
      {"later LAST-MODIFIED wins", {"LAST-MODIFIED:20150102T000000Z", "SUMMARY:new"},
       {"LAST-MODIFIED:20150101T000000Z", "SUMMARY:old"}, "new"},
      {"DTSTAMP when no LAST-MODIFIED", {"DTSTAMP:20150101T000000Z", "SUMMARY:old"},
       {"DTSTAMP:20150102T000000Z", "SUMMARY:new"}, "new"},
      {"equal times, equal categories: first stays", {"DTSTAMP:20150101T000000Z", "CATEGORIES:x", "SUMMARY:first"},
       {"DTSTAMP:20150101T000000Z", "CATEGORIES:x", "SUMMARY:second"}, "first"},
      {"equal times, other categories: new wins", {"DTSTAMP:20150101T000000Z", "CATEGORIES:x", "SUMMARY:first"},
       {"DTSTAMP:20150101T000000Z", "CATEGORIES:y", "SUMMARY:second"}, "second"},
      {"no times: categories decide", {"CATEGORIES:x", "SUMMARY:first"}, {"CATEGORIES:y", "SUMMARY:second"},
       "second"},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Store->Clear(wxEmptyString, false);
    std::vector<std::string> first = row.first, second = row.second;
    first.insert(first.end(), {"UID:m", "DTSTART:20150101T100000"});
    second.insert(second.end(), {"UID:m", "DTSTART:20150101T100000"});
    Add(first, {&a}, 0);
    Add(second, {&b}, 0);
    EXPECT_EQ(1u, m_Store->m_PendingComponents.size());
    EXPECT_TRUE(Flush());
    EXPECT_EQ(wxString(row.winner), Summary(L"m"));
    EXPECT_EQ(2u, m_Store->GetComponent(L"m")->m_Handlers.GetCount());
  }
}

// The store keys items by their UIDs' exact text: UIDs read as plain ASCII
// and ones read through a conversion must find their items again, and
// UIDs that differ in a case or an accent never merge.
TEST_F(CalendarManagerTest, ItemsMergeOnlyUnderTheSameUid)
{
  const std::vector<std::string> uids = {"m", "M", "caf\xc3\xa9", "cafe", std::string(200, 'x'),
                                         std::string(201, 'x')};
  // Each arrives twice before the first flush and once after it, where it
  // meets its live record.
  for (const char* summary : {"first", "pending copy"})
    for (const std::string& uid : uids)
      Add({"UID:" + uid, "DTSTART:20150101T100000", std::string("SUMMARY:") + summary}, {}, 0);
  EXPECT_EQ(uids.size(), m_Store->m_PendingComponents.size());
  Flush();
  for (const std::string& uid : uids)
    Add({"UID:" + uid, "DTSTART:20150101T100000", "SUMMARY:again"}, {}, CCalendarManager::MODE_OVERWRITE);
  Flush();
  EXPECT_EQ(uids.size(), m_Store->m_Components.size());
  for (const std::string& uid : uids)
  {
    SCOPED_TRACE(uid);
    const wxString given = wxString::FromUTF8(uid);
    ASSERT_NE(nullptr, m_Store->GetComponent(given));
    EXPECT_EQ(L"again", Summary(given));
    EXPECT_EQ(1u, m_Store->m_Components.count(given));
  }
}

TEST_F(CalendarManagerTest, RedeliveryChangesNothingUnlessFromAnotherCalendar)
{
  CRecordingHandler a(L"A"), b(L"B");
  const std::vector<std::string> item = {"UID:r", "DTSTART:20150101T100000", "LAST-MODIFIED:20150101T000000Z"};
  Add(item, {&a}, 0);
  EXPECT_TRUE(Flush());
  CalendarComponent* live = m_Store->GetComponent(L"r");
  Add(item, {&a}, 0);
  EXPECT_FALSE(Flush());
  Add(item, {&b}, 0);
  EXPECT_TRUE(Flush());
  EXPECT_EQ(live, m_Store->GetComponent(L"r"));
  EXPECT_EQ(2u, live->m_Handlers.GetCount());
  EXPECT_TRUE(a.m_Writes.empty());
}

TEST_F(CalendarManagerTest, EditsWriteOneBatchPerHandlerWithTheTimeOffsetTakenOff)
{
  CRecordingHandler a(L"A"), b(L"B"), readOnly(L"R");
  a.m_TimeOffset = 90;
  readOnly.m_ReadOnly = true;
  Add({"UID:e1", "DTSTART:20150101T100000Z", "DTEND:20150101T110000Z"}, {&a, &b}, 0);
  Add({"UID:e2", "DTSTART:20150102T100000Z"}, {&a}, 0);
  Flush();
  // Mode 3 to [A] of an item held by A and B: B is told to remove it.
  Add({"UID:e1", "SUMMARY:edited", "DTSTART:20150101T100000Z", "DTEND:20150101T110000Z"}, {&a}, 3);
  Add({"UID:e2", "SUMMARY:edited", "DTSTART:20150102T100000Z"}, {&a, &readOnly}, 3);
  bool allWritten = false;
  EXPECT_TRUE(m_Store->FlushComponents(allWritten));
  EXPECT_TRUE(allWritten);
  ASSERT_EQ(1u, a.m_Writes.size());
  ASSERT_EQ(2u, a.m_Writes[0].size());
  for (const std::string& text : a.m_Writes[0])
    EXPECT_TRUE(Contains(text, "DTSTART:20150101T083000Z") || Contains(text, "DTSTART:20150102T083000Z")) << text;
  EXPECT_TRUE(readOnly.m_Writes.empty());
  ASSERT_EQ(1u, b.m_Removes.size());
  EXPECT_TRUE(Contains(b.m_Removes[0], "UID:e1"));
  EXPECT_EQ(1u, m_Store->GetComponent(L"e1")->m_Handlers.GetCount());
  // The live item keeps its own times.
  EXPECT_EQ(L"edited", Summary(L"e1"));
  EXPECT_EQ(0, m_Store->GetComponent(L"e1")->m_Flags);
}

TEST_F(CalendarManagerTest, OverwriteKeepingHandlersRemovesNothing)
{
  CRecordingHandler a(L"A"), b(L"B");
  Add({"UID:k", "DTSTART:20150101T100000Z"}, {&a, &b}, 0);
  Flush();
  Add({"UID:k", "SUMMARY:x", "DTSTART:20150101T100000Z"}, {&a}, 0x12);
  Flush();
  EXPECT_TRUE(b.m_Removes.empty());
  EXPECT_EQ(2u, m_Store->GetComponent(L"k")->m_Handlers.GetCount());
}

// An item in several calendars stays in each until that calendar, or the
// user's own save of its calendar list, lets it go; a read never writes,
// and an import or a copy is written to the calendars it names alone.
// Regression: a CalDAV read's overwrite took copied items out of the local
// calendar, and an import into one calendar removed the item from a
// subscription that held its UID.
TEST_F(CalendarManagerTest, AnItemLeavesACalendarOnlyWhenThatCalendarOrTheUsersSaveSaysSo)
{
  using CCM = CCalendarManager;
  CRecordingHandler a(L"A"), b(L"B"), c(L"C");
  using Ids = std::vector<std::string>;
  struct Row
  {
    const char* name;
    std::initializer_list<CCalendarHandler*> named;
    int mode;
    Ids calendars;  // the item's after the flush
    Ids written;    // calendars whose Write got the item
    Ids removed;    // calendars told to remove it
  } rows[] = {
      {"a read from A keeps B", {&a}, CCM::MODE_MERGE, {"A", "B"}, {}, {}},
      {"an overwrite from A's read keeps B", {&a}, CCM::MODE_OVERWRITE, {"A", "B"}, {}, {}},
      {"a sync's overwrite from A keeps B", {&a}, CCM::MODE_OVERWRITE | CCM::MODE_FROM_HANDLER, {"A", "B"}, {}, {}},
      {"the server's copy after an upload to A keeps B", {&a}, CCM::MODE_OVERWRITE | CCM::MODE_KEEP_HANDLERS,
       {"A", "B"}, {}, {}},
      {"a read from C joins C", {&c}, CCM::MODE_OVERWRITE, {"A", "B", "C"}, {}, {}},
      {"an import into C writes C alone", {&c}, CCM::MODE_SAVE_INTO, {"A", "B", "C"}, {"C"}, {}},
      {"a copy to C writes C alone", {&c}, CCM::MODE_WRITE, {"A", "B", "C"}, {"C"}, {}},
      {"an edit is written to each calendar", {&a, &b}, CCM::MODE_SAVE, {"A", "B"}, {"A", "B"}, {}},
      {"the editor's list without B lets B go", {&a}, CCM::MODE_SAVE, {"A"}, {"A"}, {"B"}},
      {"a sync of A that no longer holds it removes only A", {&a}, CCM::MODE_DELETE | CCM::MODE_FROM_HANDLER,
       {"B"}, {}, {}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Store->Clear(wxEmptyString, false);
    for (CRecordingHandler* handler : {&a, &b, &c})
    {
      handler->m_Writes.clear();
      handler->m_Removes.clear();
    }
    Add({"UID:s", "DTSTART:20150101T100000Z", "LAST-MODIFIED:20150101T000000Z", "SUMMARY:before"}, {&a}, 0);
    Add({"UID:s", "DTSTART:20150101T100000Z", "LAST-MODIFIED:20150101T000000Z", "SUMMARY:before"}, {&b}, 0);
    Flush();
    Add({"UID:s", "DTSTART:20150101T100000Z", "LAST-MODIFIED:20150102T000000Z", "SUMMARY:after"}, row.named,
        row.mode);
    Flush();
    Ids calendars, written, removed;
    if (CalendarComponent* record = m_Store->GetComponent(L"s"))
      for (CCalendarHandler* handler : record->m_Handlers) calendars.push_back(handler->m_CalendarId.ToStdString());
    std::sort(calendars.begin(), calendars.end());
    for (CRecordingHandler* handler : {&a, &b, &c})
    {
      const std::string id = handler->m_CalendarId.ToStdString();
      for (const std::vector<std::string>& batch : handler->m_Writes)
        for (const std::string& text : batch)
          if (Contains(text, "SUMMARY:after"))
            written.push_back(id);
      if (!handler->m_Removes.empty())
        removed.push_back(id);
    }
    EXPECT_EQ(row.calendars, calendars);
    EXPECT_EQ(row.written, written);
    EXPECT_EQ(row.removed, removed);
  }
}

TEST_F(CalendarManagerTest, FailedWriteIsReported)
{
  CRecordingHandler failing(L"F", false);
  Add({"UID:f", "DTSTART:20150101T100000Z"}, {&failing}, 3);
  bool allWritten = true;
  EXPECT_TRUE(m_Store->FlushComponents(allWritten));
  EXPECT_FALSE(allWritten);
  EXPECT_NE(nullptr, m_Store->GetComponent(L"f"));
}

TEST_F(CalendarManagerTest, DeletesAndMoves)
{
  CRecordingHandler a(L"A"), b(L"B"), c(L"C");
  auto reset = [&] {
    m_Store->Clear(wxEmptyString, false);
    a.m_Removes.clear();
    b.m_Removes.clear();
    c.m_Writes.clear();
    Add({"UID:d", "DTSTART:20150101T100000Z"}, {&a, &b}, 0);
    Flush();
  };
  reset();
  Add({"UID:d"}, {&a}, 6);
  Flush();
  EXPECT_EQ(1u, a.m_Removes.size());
  EXPECT_TRUE(b.m_Removes.empty());
  ASSERT_NE(nullptr, m_Store->GetComponent(L"d"));

  reset();
  Add({"UID:d"}, {}, 6);
  Flush();
  EXPECT_EQ(1u, a.m_Removes.size());
  EXPECT_EQ(1u, b.m_Removes.size());
  EXPECT_EQ(nullptr, m_Store->GetComponent(L"d"));

  reset();
  Add({"UID:d"}, {&a}, 0x8004);
  Flush();
  EXPECT_TRUE(a.m_Removes.empty());

  reset();
  CalendarComponent* live = m_Store->GetComponent(L"d");
  const std::pair<int, int> span = Span(live);
  Add({"UID:d", "SUMMARY:ignored", "DTSTART:20150601T100000Z"}, {&c}, 9);
  Flush();
  EXPECT_EQ(1u, a.m_Removes.size());
  EXPECT_EQ(1u, b.m_Removes.size());
  ASSERT_EQ(1u, c.m_Writes.size());
  EXPECT_FALSE(Contains(c.m_Writes[0][0], "ignored"));
  EXPECT_EQ(span, Span(live));
}

TEST_F(CalendarManagerTest, NestedFlushDoesNothing)
{
  struct CNesting : CRecordingHandler
  {
    CNesting(CCalendarManager* store) : CRecordingHandler(L"N"), m_Store(store) {}
    bool Write(CIcalComponentArray& components) override
    {
      m_NestedResult = m_Store->FlushComponents(m_NestedAllWritten);
      // A handler may add from inside its Write: it waits for the next flush.
      CHandlerArray handlers;
      handlers.Add(this);
      m_Store->AddComponent(ParseComponent("VEVENT", {"UID:later", "DTSTART:20150101T100000Z"}), handlers, 0);
      return CRecordingHandler::Write(components);
    }
    CCalendarManager* m_Store;
    bool m_NestedResult = true;
    bool m_NestedAllWritten = false;
  } nesting(m_Store.get());
  Add({"UID:n", "DTSTART:20150101T100000Z"}, {&nesting}, 3);
  EXPECT_TRUE(Flush());
  EXPECT_FALSE(nesting.m_NestedResult);
  EXPECT_TRUE(nesting.m_NestedAllWritten);
  EXPECT_EQ(1u, m_Store->m_PendingComponents.size());
}

// The index must hold every day an event is under way on (a day query
// looks nowhere else), and no more than a day or two besides, so that a
// query passes over what lies elsewhere; a series without end is open.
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

TEST_F(CalendarManagerTest, RecurrenceExceptionsAreAppliedAtTheFlush)
{
  CRecordingHandler a(L"A");
  const std::vector<std::string> master = {"UID:abc", "DTSTART:20150501T100000Z", "RRULE:FREQ=DAILY"};
  const std::vector<std::string> instance = {"UID:abc", "RECURRENCE-ID:20150601T100000Z", "SUMMARY:moved",
                                             "DTSTART:20150601T120000Z"};
  // Listed before its master, from a sync thread: nothing live changes yet.
  std::thread sync([&] {
    Add(instance, {&a}, 0);
    Add(master, {&a}, 0);
  });
  sync.join();
  EXPECT_TRUE(m_Store->m_Components.empty());
  EXPECT_TRUE(Flush());
  CalendarComponent* exception = m_Store->GetComponent(L"abc20150601T100000Z");
  ASSERT_NE(nullptr, exception);
  CalendarComponent* live = m_Store->GetComponent(L"abc");
  ASSERT_NE(nullptr, live);
  EXPECT_EQ(L"1", CUtil::GetXProperty(live->m_Component.get(), L"X-PLUMETRA-READONLY"));
  EXPECT_EQ(L"1", CUtil::GetXProperty(exception->m_Component.get(), L"X-PLUMETRA-READONLY"));
  icalproperty* exdate = icalcomponent_get_first_property(live->m_Component.get(), ICAL_EXDATE_PROPERTY);
  ASSERT_NE(nullptr, exdate);
  EXPECT_STREQ("20150601T100000Z", icaltime_as_ical_string(icalproperty_get_exdate(exdate)));

  // A master that is already live gets the next exception at the next flush.
  std::thread later([&] {
    Add({"UID:abc", "RECURRENCE-ID:20150602T100000Z", "DTSTART:20150602T120000Z"}, {&a}, 0);
  });
  later.join();
  EXPECT_EQ(1, icalcomponent_count_properties(live->m_Component.get(), ICAL_EXDATE_PROPERTY));
  Flush();
  EXPECT_EQ(2, icalcomponent_count_properties(live->m_Component.get(), ICAL_EXDATE_PROPERTY));

  // The same instance delivered again at the next poll adds no second EXDATE.
  Add({"UID:abc", "RECURRENCE-ID:20150602T100000Z", "DTSTART:20150602T130000Z"}, {&a}, 0);
  Flush();
  EXPECT_EQ(2, icalcomponent_count_properties(live->m_Component.get(), ICAL_EXDATE_PROPERTY));
  EXPECT_EQ(3u, m_Store->m_Components.size());

  // Without a master the instance is dropped.
  Add({"UID:nomaster", "RECURRENCE-ID:20150601T100000Z", "DTSTART:20150601T120000Z"}, {&a}, 0);
  Flush();
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to find the original component \"nomaster\""));
  EXPECT_EQ(nullptr, m_Store->GetComponent(L"nomaster20150601T100000Z"));
}

// A store's first load reads each event's times as it is added, before the
// flush, and every load reads whether a task shows in calendars then:
// whatever the read brings after that (a newer copy, the same item from a
// calendar with a zone of its own, a moved instance that adds an EXDATE to
// its master) must leave each record with the times, the filed days, the
// alarm and the calendars' view of a task that reading it afresh after the
// flush gives.
TEST_F(CalendarManagerTest, WhatALoadReadsAsItAddsFollowsWhatTheReadBringsLater)
{
  auto Stamp = [](const wxDateTime& time) {
    return time.IsValid() ? time.FormatISOCombined(' ').ToStdString() : std::string("invalid");
  };
  CRecordingHandler plain(L"plain"), tokyo(L"tokyo");
  tokyo.m_TimeZone = L"Asia/Tokyo";
  using Lines = std::vector<std::string>;
  struct Add
  {
    Lines lines;
    CCalendarHandler* handler;
    const char* kind = "VEVENT";
    bool flushBefore = false;  // the store has a live copy already
  };
  const Lines older = {"UID:e", "LAST-MODIFIED:20300101T000000Z", "DTSTART:20300301T100000",
                       "DTEND:20300301T110000"};
  const Lines newer = {"UID:e", "LAST-MODIFIED:20300102T000000Z", "DTSTART:20300305T100000",
                       "DTEND:20300305T110000"};
  // Read on the wall clock of a calendar with a zone: 07:00 the next day in Tokyo.
  const Lines alarmed = {"UID:e", "DTSTART;TZID=Europe/Berlin:20300301T230000", "DURATION:PT2H", "BEGIN:VALARM",
                         "TRIGGER:-PT15M", "ACTION:DISPLAY", "END:VALARM"};
  const Lines series = {"UID:e", "DTSTART:20300301T100000Z", "RRULE:FREQ=DAILY;COUNT=5"};
  const Lines moved = {"UID:e", "RECURRENCE-ID:20300303T100000Z", "DTSTART:20300310T100000Z"};
  // A series' span is worked out as it is added: the copy that wins decides it.
  const Lines longSeries = {"UID:e", "LAST-MODIFIED:20300101T000000Z", "DTSTART:20300301T100000Z",
                            "RRULE:FREQ=WEEKLY;COUNT=40"};
  const Lines shortSeries = {"UID:e", "LAST-MODIFIED:20300102T000000Z", "DTSTART:20300301T100000Z",
                             "RRULE:FREQ=DAILY;UNTIL=20300305T100000Z"};
  const Lines withoutAlarm = {"UID:e", "LAST-MODIFIED:20300101T000000Z", "DTSTART:20300301T100000Z",
                              "DURATION:PT1H"};
  const Lines withAlarm = {"UID:e",         "LAST-MODIFIED:20300102T000000Z", "DTSTART:20300301T100000Z",
                           "DURATION:PT1H", "BEGIN:VALARM",                   "TRIGGER:-PT5M",
                           "ACTION:DISPLAY", "END:VALARM"};
  // Tasks: whether one shows in calendars is read as it is added.
  const Lines markedOlder = {"UID:t", "LAST-MODIFIED:20300101T000000Z", "DUE:20300301T100000",
                             "X-PLUMETRA-SHOWINCALENDAR:1"};
  const Lines plainNewer = {"UID:t", "LAST-MODIFIED:20300102T000000Z", "DUE:20300301T100000"};
  const Lines markedNewer = {"UID:t", "LAST-MODIFIED:20300103T000000Z", "DUE:20300301T100000",
                             "X-PLUMETRA-SHOWINCALENDAR:1"};
  // A marked task's times are read as it is added too: 11:00 in Tokyo.
  const Lines markedZoned = {"UID:t", "DUE;TZID=Europe/Berlin:20300301T030000", "X-PLUMETRA-SHOWINCALENDAR:1"};
  struct Row
  {
    const char* name;
    std::vector<Add> adds;
  } rows[] = {
      {"the item twice, the newer copy second", {{older, &plain}, {newer, &plain}}},
      {"the item twice, the newer copy first", {{newer, &plain}, {older, &plain}}},
      {"then from a calendar with a zone of its own", {{alarmed, &plain}, {alarmed, &tokyo}}},
      {"a moved instance before its master", {{moved, &plain}, {series, &plain}}},
      {"a moved instance after its master", {{series, &plain}, {moved, &plain}}},
      {"a series, then its newer copy that ends sooner", {{longSeries, &plain}, {shortSeries, &plain}}},
      {"a series, then its older copy that ends later", {{shortSeries, &plain}, {longSeries, &plain}}},
      {"an alarm, then an older copy without one", {{withAlarm, &plain}, {withoutAlarm, &plain}}},
      {"a live alarm, then an older copy without one", {{withAlarm, &plain}, {withoutAlarm, &plain, "VEVENT", true}}},
      {"no alarm, then a newer copy with one", {{withoutAlarm, &plain}, {withAlarm, &plain}}},
      {"no live alarm, then a newer copy with one", {{withoutAlarm, &plain}, {withAlarm, &plain, "VEVENT", true}}},
      {"a marked task, then its newer unmarked copy", {{markedOlder, &plain, "VTODO"}, {plainNewer, &plain, "VTODO"}}},
      {"an unmarked task, then its older marked copy", {{plainNewer, &plain, "VTODO"}, {markedOlder, &plain, "VTODO"}}},
      {"a live unmarked task, then its newer marked copy",
       {{plainNewer, &plain, "VTODO"}, {markedNewer, &plain, "VTODO", true}}},
      {"a live marked task, then the same from another calendar",
       {{markedOlder, &plain, "VTODO"}, {markedOlder, &tokyo, "VTODO", true}}},
      {"a marked task, then the same from a calendar with a zone of its own",
       {{markedZoned, &plain, "VTODO"}, {markedZoned, &tokyo, "VTODO"}}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Store->Clear(wxEmptyString, false);
    for (const Add& add : row.adds)
    {
      if (add.flushBefore)
        Flush();
      m_Store->AddComponent(ParseComponent(add.kind, add.lines), add.handler, 0);
    }
    Flush();
    ASSERT_EQ(1u, m_Store->m_Components.count(L"e") + m_Store->m_Components.count(L"t"));
    for (auto& entry : m_Store->m_Components)
    {
      SCOPED_TRACE(entry.first.Text().ToStdString());
      CalendarComponent* record = entry.second.get();
      if (entry.first == L"t")
      {
        CComponentArray shown;
        m_Store->GetComponent(shown, wxDateTime(1, wxDateTime::Mar, 2030, 12), CCalendarManager::KIND_CALENDAR_TASKS,
                              nullptr);
        EXPECT_EQ(CUtil::GetXProperty(record->m_Component.get(), L"X-PLUMETRA-SHOWINCALENDAR") == L"1",
                  shown.GetCount() == 1);
        const ComponentTimes& kept = m_Store->GetTimes(record);
        const std::string start = Stamp(kept.m_Start), end = Stamp(kept.m_End);
        record->m_Times.Reset();
        const ComponentTimes& fresh = m_Store->GetTimes(record);
        EXPECT_EQ(Stamp(fresh.m_Start), start);
        EXPECT_EQ(Stamp(fresh.m_End), end);
        continue;
      }
      const ComponentTimes& kept = m_Store->GetTimes(record);
      const std::string start = Stamp(kept.m_Start), end = Stamp(kept.m_End);
      const std::vector<int> exceptions = kept.m_Series ? kept.m_Series->m_ExceptionDays : std::vector<int>();
      const std::pair<int, int> filed = Span(record);
      const std::string alarm = record->m_Alarms.empty() ? "none" : Stamp(record->m_Alarms.front()->m_Time);

      record->m_Times.Reset();
      const ComponentTimes& fresh = m_Store->GetTimes(record);
      EXPECT_EQ(Stamp(fresh.m_Start), start);
      EXPECT_EQ(Stamp(fresh.m_End), end);
      // Only a repeating item keeps what its listing needs.
      ASSERT_EQ(fresh.m_Series != nullptr, fresh.m_Repeats);
      EXPECT_EQ(fresh.m_Series ? fresh.m_Series->m_ExceptionDays : std::vector<int>(), exceptions);
      std::pair<int, int> span;
      ASSERT_TRUE(m_Store->GetSpan(record, &span.first, &span.second));
      EXPECT_EQ(span, filed);
      m_Store->UpdateAlarm(record);
      EXPECT_EQ(record->m_Alarms.empty() ? "none" : Stamp(record->m_Alarms.front()->m_Time), alarm);
    }
  }
}

// A flush into an empty store takes the pending table whole. Whatever the
// batch holds, the store must end as a flush into a store that already
// held an item ends, that item aside: the same items, texts, calendars,
// filed days, task list and writes.
TEST_F(CalendarManagerTest, AFirstLoadEndsAsAFlushIntoAFilledStore)
{
  CRecordingHandler a(L"A"), b(L"B");
  using CCM = CCalendarManager;
  struct Add
  {
    std::vector<std::string> lines;
    int mode;
    const char* kind = "VEVENT";
  };
  const std::vector<std::string> event = {"UID:e", "SUMMARY:event", "DTSTART:20150101T100000Z"};
  const std::vector<std::string> later = {"UID:e", "SUMMARY:later", "DTSTART:20150102T100000Z",
                                          "LAST-MODIFIED:20150102T000000Z"};
  struct Row
  {
    const char* name;
    std::vector<Add> adds;
  } rows[] = {
      {"items of both kinds", {{event, 0}, {{"UID:t", "SUMMARY:task", "DUE:20150101T100000"}, 0, "VTODO"}}},
      {"an item and a newer copy", {{event, 0}, {later, 0}}},
      {"an item written", {{event, CCM::MODE_SAVE}}},
      {"an item, then its delete", {{event, 0}, {{"UID:e"}, CCM::MODE_DELETE}}},
      {"a delete of an unknown item", {{event, 0}, {{"UID:x"}, CCM::MODE_DELETE}}},
      {"a move of an unknown item", {{event, 0}, {{"UID:x"}, CCM::MODE_MOVE}}},
      {"an item, then its move", {{event, 0}, {{"UID:e"}, CCM::MODE_MOVE}}},
      {"a moved instance before its master",
       {{{"UID:e", "RECURRENCE-ID:20150103T100000Z", "DTSTART:20150104T100000Z"}, 0},
        {{"UID:e", "DTSTART:20150101T100000Z", "RRULE:FREQ=DAILY;COUNT=5"}, 0}}},
      {"a moved instance without its master", {{{"UID:e", "RECURRENCE-ID:20150103T100000Z"}, 0}}},
  };
  // Every live item but the bystander: UID, summary, calendars, filed days,
  // whether it is on the task list.
  auto state = [&] {
    std::vector<std::string> items;
    for (auto& entry : m_Store->m_Components)
    {
      if (entry.first == L"bystander")
        continue;
      CalendarComponent* record = entry.second.get();
      const std::pair<int, int> span = Span(record);
      items.push_back(entry.first.Text().ToStdString() + " " + Summary(entry.first.Text()).ToStdString() + " " +
                      std::to_string(record->m_Handlers.GetCount()) + " " + std::to_string(span.first) + "-" +
                      std::to_string(span.second) + (m_Store->m_Tasks.Index(record) != wxNOT_FOUND ? " task" : ""));
    }
    std::sort(items.begin(), items.end());
    items.push_back(std::to_string(a.m_Writes.size()) + " writes, " + std::to_string(a.m_Removes.size()) +
                    " removes");
    return items;
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    std::vector<std::string> ends[2];
    for (int filled : {0, 1})
    {
      m_Store->Clear(wxEmptyString, false);
      a.m_Writes.clear();
      a.m_Removes.clear();
      if (filled)
      {
        m_Store->AddComponent(ParseComponent("VEVENT", {"UID:bystander", "DTSTART:20150101T100000Z"}), &b, 0);
        Flush();
      }
      for (const Add& add : row.adds) m_Store->AddComponent(ParseComponent(add.kind, add.lines), &a, add.mode);
      Flush();
      ends[filled] = state();
    }
    EXPECT_EQ(ends[1], ends[0]);
  }
}

TEST_F(CalendarManagerTest, ClearingOneCalendarDetachesOnlyItsItems)
{
  CCalendarHandler* a = m_Store->CreateHandler(L"A", L"iCalendar Format");
  CCalendarHandler* b = m_Store->CreateHandler(L"B", L"iCalendar Format");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(nullptr, m_Store->CreateHandler(L"X", L"icalendar format"));
  Add({"UID:only-a", "DTSTART:20150101T100000Z"}, {a}, 0);
  Add({"UID:both", "DTSTART:20150101T100000Z"}, {a, b}, 0);
  m_Store->Clear(L"A", false);
  EXPECT_EQ(nullptr, m_Store->GetComponent(L"only-a"));
  ASSERT_NE(nullptr, m_Store->GetComponent(L"both"));
  EXPECT_EQ(1u, m_Store->GetComponent(L"both")->m_Handlers.GetCount());
  m_Store->Clear(L"unknown", false);
  EXPECT_TRUE(testing_seams::LogContains(L"The handler for calendar \"unknown\" was not found"));
}

TEST_F(CalendarManagerTest, HandlersGoBeforeTheRecordsAndTakeTheirPendingRecords)
{
  // Stands for a sync thread that delivers once more while it is stopped.
  struct CLastWord : CCalendarHandler
  {
    CLastWord(CCalendarManager* store) : CCalendarHandler(nullptr, L"L", L"iCalendar Format"), m_Store(store) {}
    ~CLastWord() override
    {
      CHandlerArray none;
      m_Store->AddComponent(ParseComponent("VEVENT", {"UID:late", "DTSTART:20150101T100000Z"}), none, 0);
    }
    CCalendarManager* m_Store;
  };
  m_Store->m_Handlers[L"L"] = std::make_unique<CLastWord>(m_Store.get());
  m_Store->Clear(wxEmptyString, true);
  EXPECT_TRUE(m_Store->m_Handlers.empty());
  EXPECT_TRUE(m_Store->m_PendingComponents.empty());

  CCalendarHandler* a = m_Store->CreateHandler(L"A", L"iCalendar Format");
  Add({"UID:pending-a", "DTSTART:20150101T100000Z"}, {a}, 0);
  m_Store->DeleteHandler(L"A");
  EXPECT_TRUE(m_Store->m_PendingComponents.empty());
}

TEST_F(CalendarManagerTest, ZonedExceptionKeepsItsZoneOnTheExdate)
{
  Add({"UID:z", "DTSTART;TZID=Europe/Helsinki:20150501T100000", "RRULE:FREQ=DAILY"}, {}, 0);
  Add({"UID:z", "RECURRENCE-ID;TZID=Europe/Helsinki:20150601T100000", "DTSTART;TZID=Europe/Helsinki:20150601T120000"},
      {}, 0);
  Flush();
  Add({"UID:z", "RECURRENCE-ID;TZID=Europe/Helsinki:20150601T100000", "DTSTART;TZID=Europe/Helsinki:20150601T120000"},
      {}, 0);
  Flush();
  CalendarComponent* master = m_Store->GetComponent(L"z");
  ASSERT_NE(nullptr, master);
  ASSERT_EQ(1, icalcomponent_count_properties(master->m_Component.get(), ICAL_EXDATE_PROPERTY));
  char* text = icalproperty_as_ical_string_r(
      icalcomponent_get_first_property(master->m_Component.get(), ICAL_EXDATE_PROPERTY));
  // Beside the zone, the exclusion carries the store's mark, which no file gets.
  EXPECT_TRUE(Contains(text, "EXDATE;TZID=Europe/Helsinki;X-PLUMETRA-SHOWN=1:20150601T100000")) << text;
  icalmemory_free_buffer(text);
  EXPECT_NE(nullptr, m_Store->GetComponent(L"z20150601T100000"));
}

TEST_F(CalendarManagerTest, DeleteComponentsReturnsWhatCouldNotBeDeleted)
{
  CRecordingHandler a(L"A");
  // A kind without the write bit.
  CCalendarHandler csv(nullptr, L"CSV", L"Comma Separated Values");
  Add({"UID:rw", "DTSTART:20150101T100000Z"}, {&a}, 0);
  Add({"UID:ro", "DTSTART:20150101T100000Z", "X-PLUMETRA-READONLY:1"}, {&a}, 0);
  Add({"UID:csv", "DTSTART:20150101T100000Z"}, {&csv}, 0);
  Add({"UID:task", "DUE:20150101T100000Z"}, {&a}, 0, "VTODO");
  Flush();
  wxArrayString uids;
  for (const wchar_t* uid : {L"rw", L"ro", L"csv", L"task", L"gone"}) uids.Add(uid);
  EXPECT_TRUE(m_Store->DeleteComponents(uids));
  uids.Sort();
  ASSERT_EQ(2u, uids.GetCount());
  EXPECT_EQ(L"csv", uids[0]);
  EXPECT_EQ(L"ro", uids[1]);
  // A's items went to it in one Remove; the read-only one was never sent.
  ASSERT_EQ(2u, a.m_Removes.size());
  for (const std::string& text : a.m_Removes) EXPECT_FALSE(Contains(text, "UID:ro")) << text;
  EXPECT_EQ(nullptr, m_Store->GetComponent(L"rw"));
  EXPECT_EQ(nullptr, m_Store->GetComponent(L"task"));
  EXPECT_EQ(0u, m_Store->m_Tasks.GetCount());
  EXPECT_NE(nullptr, m_Store->GetComponent(L"ro"));
  EXPECT_NE(nullptr, m_Store->GetComponent(L"csv"));
}

TEST_F(CalendarManagerTest, MoveOfAnUnknownItemIsDiscarded)
{
  CRecordingHandler c(L"C");
  Add({"UID:nowhere", "DTSTART:20150101T100000Z"}, {&c}, 9);
  EXPECT_FALSE(Flush());
  EXPECT_TRUE(testing_seams::LogContains(L"Unable to move the component nowhere since it's cannot be found"));
  EXPECT_TRUE(m_Store->m_Components.empty());
  EXPECT_TRUE(c.m_Writes.empty());
}

TEST_F(CalendarManagerTest, LookupFallsBackToThePendingStore)
{
  Add({"UID:p", "SUMMARY:pending", "DTSTART:20150101T100000Z"}, {}, 0);
  EXPECT_EQ(L"pending", Summary(L"p"));
  EXPECT_TRUE(m_Store->m_Components.empty());
  Flush();
  Add({"UID:p", "SUMMARY:newer", "DTSTART:20150101T100000Z", "LAST-MODIFIED:20200101T000000Z"}, {}, 0);
  // The live record wins until the flush.
  EXPECT_EQ(L"pending", Summary(L"p"));
  Flush();
  EXPECT_EQ(L"newer", Summary(L"p"));
  EXPECT_EQ(nullptr, m_Store->GetComponent(L"unknown"));
}

TEST_F(CalendarManagerTest, ReplacedHandlerLeavesNoRecordPointingAtIt)
{
  CCalendarHandler* first = m_Store->CreateHandler(L"Twice", L"iCalendar Format");
  ASSERT_NE(nullptr, first);
  Add({"UID:t1", "DTSTART:20150101T100000Z"}, {first}, 0);
  Flush();
  CCalendarHandler* second = m_Store->CreateHandler(L"Twice", L"iCalendar Format");
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(second, m_Store->FindHandler(L"Twice"));
  EXPECT_EQ(nullptr, m_Store->GetComponent(L"t1"));
  EXPECT_EQ(1u, m_Store->m_Handlers.size());
}

namespace
{
// Stands for the windows above the store: counts the change notices and
// keeps the removed UIDs.
struct CRecordingObserver : CCalendarObserver
{
  void OnCalendarsChanged() override { ++m_Changes; }
  void OnComponentRemoved(const wxString& uid) override { m_Removed.push_back(uid); }
  int m_Changes = 0;
  std::vector<wxString> m_Removed;
};
}  // namespace

TEST_F(CalendarManagerTest, ObserversHearOfFlushesClearsAndRemovedItems)
{
  CRecordingObserver observer;
  CCalendarObserverRegistration registration = m_Store->AddObserver(&observer);
  Add({"UID:m", "DTSTART:20150101T100000Z"}, {}, 0);
  Add({"UID:n", "DTSTART:20150101T100000Z"}, {}, 0);
  Flush();
  EXPECT_FALSE(Flush());  // nothing pending: nothing to tell
  // An unknown calendar still tells after its flush.
  m_Store->Clear(L"unknown", false);
  EXPECT_EQ(2, observer.m_Changes);
  EXPECT_NE(nullptr, m_Store->GetComponent(L"m"));

  // The alarms of a deleted UID go, whether the store held it or not.
  wxArrayString uids;
  uids.Add(L"m");
  uids.Add(L"gone");
  m_Store->DeleteComponents(uids);
  m_Store->DeleteComponent(L"n", nullptr, true, true);
  EXPECT_EQ((std::vector<wxString>{L"m", L"gone", L"n"}), observer.m_Removed);

  registration = CCalendarObserverRegistration();
  m_Store->Clear(wxEmptyString, false);
  EXPECT_EQ(2, observer.m_Changes);
}

// The windows register and end their registrations as they come and go,
// also while a notice is being delivered and after the store is gone.
TEST_F(CalendarManagerTest, ARegistrationMayEndDuringANoticeOrAfterTheStore)
{
  CRecordingObserver second;
  CCalendarObserverRegistration secondRegistration;
  struct CEnding : CCalendarObserver
  {
    void OnCalendarsChanged() override { m_Other->End(); }
    void OnComponentRemoved(const wxString&) override {}
    CCalendarObserverRegistration* m_Other = nullptr;
  } first;
  first.m_Other = &secondRegistration;
  CCalendarObserverRegistration firstRegistration = m_Store->AddObserver(&first);
  secondRegistration = m_Store->AddObserver(&second);
  m_Store->Clear(wxEmptyString, false);
  EXPECT_EQ(0, second.m_Changes);

  CRecordingObserver last;
  CCalendarObserverRegistration outliving = m_Store->AddObserver(&last);
  m_Store.reset();
  EXPECT_EQ(1, last.m_Changes);  // the store's own clear as it goes
  outliving.End();
}

// With debug logging a large load logs a sample of its items and a count,
// not three lines and a dump per item.
TEST_F(CalendarManagerTest, ALoadLogsASampleOfItsItemsAndTheirCount)
{
  CRecordingHandler handler(L"A");
  testing_seams::Reset();
  const int savedMask = CLog::c_Mask;
  CLog::c_Mask |= 16;
  for (int i = 0; i < 200; ++i)
    ASSERT_TRUE(Add({"UID:load" + std::to_string(i), "SUMMARY:Item " + std::to_string(i), "DTSTART:20260301T100000"},
                    {&handler}, 0));
  // Past events with alarms, whose alarm times all lie before the ack
  // time, and series with one changed instance each.
  for (int i = 0; i < 15; ++i)
  {
    ASSERT_TRUE(Add({"UID:past" + std::to_string(i), "SUMMARY:Past", "DTSTART:20000103T100000Z", "BEGIN:VALARM",
                     "ACTION:DISPLAY", "DESCRIPTION:Past", "TRIGGER:-PT15M", "END:VALARM"},
                    {&handler}, 0));
    const std::string series = "UID:series" + std::to_string(i);
    ASSERT_TRUE(Add({series, "SUMMARY:Series", "DTSTART:20260103T100000Z", "RRULE:FREQ=DAILY;COUNT=3"}, {&handler}, 0));
    ASSERT_TRUE(Add({series, "RECURRENCE-ID:20260104T100000Z", "DTSTART:20260104T120000Z"}, {&handler}, 0));
  }
  Flush();
  CLog::c_Mask = savedMask;

  const auto count = [](const wchar_t* fragment) {
    int found = 0;
    for (const wxString& line : testing_seams::LogLines())
      found += line.Contains(fragment) ? 1 : 0;
    return found;
  };
  const int sample = static_cast<int>(CCalendarManager::c_LoggedItemsPerBatch);
  EXPECT_EQ(sample, count(L"AddComponent: \""));
  EXPECT_EQ(sample, count(L"New event \""));
  EXPECT_TRUE(testing_seams::LogContains(L"245 new items in the store; the first 10 are shown above"));
  EXPECT_EQ(245u, m_Store->m_Components.size());
  EXPECT_EQ(sample, count(L"Created an exception for event"));
  EXPECT_TRUE(testing_seams::LogContains(L"15 exceptions created for events; the first 10 are shown above"));
  EXPECT_EQ(sample, count(L"Alarm time was not set because it is before the ack time."));
  EXPECT_TRUE(testing_seams::LogContains(
      L"15 alarm times were not set because they are before the ack time; the first 10 are shown above"));
}

// Each flush of a load that comes in slices reserved exactly what the store
// then held, which rehashed the whole table to fit: every slice cost as much
// as the store had grown. The table only grows, and by enough to take the
// next slices.
TEST_F(CalendarManagerTest, FlushesOfFewItemsIntoALargeStoreKeepItsTable)
{
  for (int i = 0; i < 3000; ++i)
    Add({"UID:first-" + std::to_string(i), "DTSTART:20260301T090000Z"}, {}, 0);
  Flush();
  std::vector<size_t> buckets{m_Store->m_Components.bucket_count()};
  for (int slice = 0; slice < 5; ++slice)
  {
    for (int i = 0; i < 50; ++i)
      Add({"UID:slice-" + std::to_string(slice) + "-" + std::to_string(i), "DTSTART:20260301T090000Z"}, {}, 0);
    Flush();
    buckets.push_back(m_Store->m_Components.bucket_count());
  }
  EXPECT_EQ(3250u, m_Store->m_Components.size());
  EXPECT_TRUE(std::is_sorted(buckets.begin(), buckets.end())) << "never made smaller";
  const auto changes = std::unique(buckets.begin(), buckets.end()) - buckets.begin() - 1;
  EXPECT_LE(changes, 1) << "made again for a few items";
}
