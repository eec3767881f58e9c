// What the store reads as a load adds its items, and how the flush that
// follows files them, their exceptions and its log.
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

// A load reads the times of each event new to the store as it is added,
// before the flush (into an empty store, or one that earlier slices of the
// load filled), and every load reads whether a task shows in calendars
// then: whatever the read brings after that (a newer copy, the same item
// from a calendar with a zone of its own, a moved instance that adds an
// EXDATE to its master) must leave each record with the times, the filed
// days, the alarm and the calendars' view of a task that reading it afresh
// after the flush gives.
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
      {"a live item, then its newer copy", {{older, &plain}, {newer, &plain, "VEVENT", true}}},
      {"then from a calendar with a zone of its own", {{alarmed, &plain}, {alarmed, &tokyo}}},
      {"a moved instance before its master", {{moved, &plain}, {series, &plain}}},
      {"a moved instance after its master", {{series, &plain}, {moved, &plain}}},
      {"a series, then its newer copy that ends sooner", {{longSeries, &plain}, {shortSeries, &plain}}},
      {"a series, then its older copy that ends later", {{shortSeries, &plain}, {longSeries, &plain}}},
      {"a live series, then its newer copy that ends sooner",
       {{longSeries, &plain}, {shortSeries, &plain, "VEVENT", true}}},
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
  const Lines earlierSlice = {"UID:other", "DTSTART:20300302T100000Z", "DURATION:PT1H"};
  for (const bool filled : {false, true})
  {
    for (const Row& row : rows)
    {
      SCOPED_TRACE(row.name);
      SCOPED_TRACE(filled ? "into a store an earlier slice filled" : "into an empty store");
      m_Store->Clear(wxEmptyString, false);
      if (filled)
      {
        m_Store->AddComponent(ParseComponent("VEVENT", earlierSlice), &plain, 0);
        Flush();
      }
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
        if (entry.first == L"other")
          continue;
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
