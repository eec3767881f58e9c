#include <algorithm>
#include <cstdio>
#include <functional>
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

// Regression: a delete in a read-only calendar took the item out of the
// store, and so out of every window, while the calendar's file kept it
// until the next start. The calendar refuses the delete and the store keeps
// the item in it; a calendar that itself no longer holds the item is
// taken at its word.
TEST_F(CalendarManagerTest, ARefusedDeleteLeavesTheItemInItsReadOnlyCalendar)
{
  using CCM = CCalendarManager;
  CRecordingHandler a(L"A"), locked(L"Locked");
  locked.m_ReadOnly = true;
  using Ids = std::vector<std::string>;
  struct Row
  {
    const char* name;
    std::initializer_list<CCalendarHandler*> holding;
    std::function<void(CCalendarManager&)> remove;
    Ids calendars;  // the item's afterwards; empty: it left the store
    Ids removed;    // calendars told to remove it
  } rows[] = {
      {"a delete from every calendar", {&locked}, [](CCM& s) { s.DeleteComponent(L"d", nullptr, true, false); },
       {"Locked"}, {}},
      {"a delete from the read-only calendar", {&locked},
       [&](CCM& s) { s.DeleteComponent(L"d", &locked, true, false); }, {"Locked"}, {}},
      {"a script's delete, at the flush", {&locked},
       [](CCM& s) {
         s.AddComponent(ParseComponent("VEVENT", {"UID:d", "DTSTART:20150101T100000Z"}),
                        s.GetComponent(L"d")->m_Handlers, CCM::MODE_OVERWRITE | CCM::MODE_DELETE);
         bool allWritten = true;
         s.FlushComponents(allWritten);
       },
       {"Locked"}, {}},
      {"a writable calendar beside it lets the item go", {&a, &locked},
       [](CCM& s) { s.DeleteComponent(L"d", nullptr, true, false); }, {"Locked"}, {"A"}},
      {"the read-only calendar's own read without it", {&locked},
       [&](CCM& s) { s.DeleteComponent(L"d", &locked, true, true); }, {}, {}},
      {"a writable calendar alone", {&a}, [](CCM& s) { s.DeleteComponent(L"d", nullptr, true, false); }, {},
       {"A"}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Store->Clear(wxEmptyString, false);
    a.m_Removes.clear();
    locked.m_Removes.clear();
    for (CCalendarHandler* handler : row.holding) Add({"UID:d", "DTSTART:20150101T100000Z"}, {handler}, 0);
    Flush();
    row.remove(*m_Store);
    Ids calendars;
    if (CalendarComponent* item = m_Store->GetComponent(L"d"))
      for (CCalendarHandler* handler : item->m_Handlers) calendars.push_back(handler->m_CalendarId.ToStdString());
    EXPECT_EQ(row.calendars, calendars);
    // What the windows ask for the item's day.
    CComponentArray shown;
    m_Store->GetComponent(shown, wxDateTime(1, wxDateTime::Jan, 2015), CCalendarManager::KIND_EVENTS, nullptr);
    EXPECT_EQ(row.calendars.size() > 0 ? 1u : 0u, shown.GetCount());
    Ids removed;
    if (!a.m_Removes.empty())
      removed.push_back("A");
    if (!locked.m_Removes.empty())
      removed.push_back("Locked");
    EXPECT_EQ(row.removed, removed);
  }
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
// keeps the removed UIDs, and what the last notice of each kind touched.
struct CRecordingObserver : CCalendarObserver
{
  void OnCalendarsChanged(const CStoreChange& change) override
  {
    ++m_Changes;
    m_Flushed = change;
  }
  void OnComponentRemoved(const wxString& uid, const CStoreChange& change) override
  {
    m_Removed.push_back(uid);
    m_RemovedChange = change;
  }
  int m_Changes = 0;
  std::vector<wxString> m_Removed;
  CStoreChange m_Flushed;
  CStoreChange m_RemovedChange;
};
}  // namespace

// A view that shows none of what a notice touched keeps what it built: the
// notice names the days the changed events were and are on, and whether
// tasks changed; what it cannot name is everything.
TEST_F(CalendarManagerTest, ANoticeNamesTheDaysAndTasksItTouched)
{
  CRecordingObserver observer;
  CCalendarObserverRegistration registration = m_Store->AddObserver(&observer);
  Add({"UID:march", "DTSTAMP:20260101T000000Z", "DTSTART:20260310T090000Z", "DTEND:20260310T100000Z"}, {}, 0);
  Add({"UID:weekly", "DTSTAMP:20260101T000000Z", "DTSTART:20260302T090000Z", "RRULE:FREQ=WEEKLY"}, {}, 0);
  Add({"UID:task", "DTSTAMP:20260101T000000Z", "DUE:20260315T090000Z"}, {}, 0, "VTODO");
  Add({"UID:marked", "DTSTAMP:20260101T000000Z", "DUE:20260316T090000Z", "X-PLUMETRA-SHOWINCALENDAR:1"}, {}, 0,
      "VTODO");
  Flush();
  EXPECT_TRUE(observer.m_Flushed.everything) << "a first load";

  const int march10 = Day(2026, 3, 10), may20 = Day(2026, 5, 20);
  const int april1 = Day(2026, 4, 1), nextYear = Day(2027, 6, 1);
  struct Row
  {
    const char* what;
    std::function<void()> change;
    bool removal;  // read the removal's notice, not the flush's
    std::vector<int> touched, untouched;
    bool tasks, calendarTasks, everything;
  };
  const Row rows[] = {
      {"an event moved to another month touches both days, not those between",
       [&] {
         Add({"UID:march", "DTSTAMP:20260102T000000Z", "DTSTART:20260520T090000Z", "DTEND:20260520T100000Z"}, {},
             CCalendarManager::MODE_SAVE);
         Flush();
       },
       false, {march10, may20}, {april1, nextYear}, false, false, false},
      {"a deleted event touches its day",
       [&] { m_Store->DeleteComponent(L"march", nullptr, true, true); }, true, {may20}, {march10, nextYear}, false,
       false, false},
      {"a series without end touches every later day",
       [&] {
         Add({"UID:weekly", "DTSTAMP:20260102T000000Z", "DTSTART:20260302T100000Z", "RRULE:FREQ=WEEKLY"}, {},
             CCalendarManager::MODE_SAVE);
         Flush();
       },
       false, {april1, nextYear}, {Day(2026, 2, 1)}, false, false, false},
      {"a task touches no day of a calendar that shows only marked tasks",
       [&] {
         Add({"UID:task", "DTSTAMP:20260102T000000Z", "DUE:20260315T090000Z", "SUMMARY:Done"}, {},
             CCalendarManager::MODE_SAVE, "VTODO");
         Flush();
       },
       false, {}, {march10}, true, false, false},
      {"a task marked for calendars is shown by days",
       [&] { m_Store->DeleteComponent(L"marked", nullptr, true, true); }, true, {}, {march10}, true, true, false},
      {"an add no newer than the item changes nothing",
       [&] {
         Add({"UID:task", "DTSTAMP:20260101T000000Z", "DUE:20260315T090000Z"}, {}, 0, "VTODO");
         Flush();
       },
       false, {}, {march10, nextYear}, false, false, false},
      {"more items than a notice names are everything",
       [&] {
         for (int i = 0; i <= CStoreChange::c_MostNamedItems; ++i)
           Add({"UID:many-" + std::to_string(i), "DTSTART:20260310T090000Z"}, {}, 0);
         Flush();
       },
       false, {march10}, {}, true, true, true},
      {"a calendar cleared is everything", [&] { m_Store->Clear(L"Home", false); }, false, {march10}, {},
       true, true, true},
      {"the store emptied is everything", [&] { m_Store->Clear(wxEmptyString, false); }, false, {march10}, {}, true,
       true, true},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.what);
    observer.m_Flushed = observer.m_RemovedChange = CStoreChange();
    row.change();
    const CStoreChange& change = row.removal ? observer.m_RemovedChange : observer.m_Flushed;
    EXPECT_EQ(row.everything, change.everything);
    EXPECT_EQ(row.tasks, change.tasks || change.everything);
    EXPECT_EQ(row.calendarTasks, change.calendarTasks || change.everything);
    for (int day : row.touched)
      EXPECT_TRUE(change.TouchesDays(day, day)) << day;
    for (int day : row.untouched)
      EXPECT_FALSE(change.TouchesDays(day, day)) << day;
  }
}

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
    void OnCalendarsChanged(const CStoreChange& /*change*/) override { m_Other->End(); }
    void OnComponentRemoved(const wxString&, const CStoreChange&) override {}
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
