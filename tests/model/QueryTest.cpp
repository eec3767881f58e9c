#include <algorithm>
#include <memory>
#include <random>
#include <set>

#include "StoreFixture.h"

#include "config/Config.h"
#include "model/CalendarComponent.h"
#include "model/ComponentFilter.h"
#include "util/Clock.h"
#include "util/Util.h"

namespace
{
const int c_Events = CCalendarManager::KIND_EVENTS;
const int c_Tasks = CCalendarManager::KIND_TASKS;
const int c_CalendarTasks = CCalendarManager::KIND_CALENDAR_TASKS;

using Summaries = std::vector<std::string>;

class QueryTest : public StoreFixture
{
protected:
  QueryTest() : m_Work(L"Work"), m_Home(L"Home") {}

  CConfig& Config() { return *CConfig::Current(); }

  // The item moved to the Home calendar, whose zone becomes `zone`.
  void MoveHome(const char* uidLine, const wxString& zone)
  {
    m_Home.m_TimeZone = zone;
    CHandlerArray home;
    home.Add(&m_Home);
    ASSERT_TRUE(m_Store->AddComponent(ParseComponent("VEVENT", {uidLine}), home, CCalendarManager::MODE_MOVE));
    bool allWritten = true;
    m_Store->FlushComponents(allWritten);
  }

  CRecordingHandler m_Work;
  CRecordingHandler m_Home;
};

wxArrayString List(std::initializer_list<const wchar_t*> names)
{
  wxArrayString list;
  for (const wchar_t* name : names) list.Add(name);
  return list;
}
}  // namespace

TEST_F(QueryTest, DayQueryFindsSpansAllDayAndRecurrences)
{
  Add({"UID:night", "SUMMARY:Night", "DTSTART:20260310T220000", "DTEND:20260311T020000"});
  Add({"UID:allday", "SUMMARY:Allday", "DTSTART;VALUE=DATE:20260310"});
  Add({"UID:tomidnight", "SUMMARY:ToMidnight", "DTSTART:20260310T200000", "DTEND:20260311T000000"});
  Add({"UID:count", "SUMMARY:Count", "DTSTART:20260309T070000", "DTEND:20260309T073000", "RRULE:FREQ=DAILY;COUNT=3"});
  Add({"UID:twodays", "SUMMARY:TwoDays", "DTSTART;VALUE=DATE:20250310", "DTEND;VALUE=DATE:20250312",
       "RRULE:FREQ=YEARLY"});
  Add({"UID:zoned", "SUMMARY:Zoned", "DTSTART;TZID=America/New_York:20260311T200000", "DURATION:PT1H"});
  AddTask({"UID:duemidnight", "SUMMARY:DueMidnight", "DUE:20260311T000000"});

  struct Row
  {
    wxDateTime day;
    Summaries names;
  } rows[] = {
      {Local(2026, 3, 9), {"Count"}},
      {Local(2026, 3, 10), {"Allday", "Count", "TwoDays", "ToMidnight", "Night"}},
      // An end at midnight does not reach the next day; a due at midnight does.
      {Local(2026, 3, 11), {"Night", "TwoDays", "Count", "DueMidnight"}},
      {Local(2026, 3, 12), {"Zoned"}},  // 20:00 in New York is 01:00 here
      {Local(2026, 3, 13), {}},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(Text(row.day));
    Summaries found = Day(row.day, c_Events | c_Tasks);
    std::sort(found.begin(), found.end());
    Summaries expected = row.names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, found);
  }
}

TEST_F(QueryTest, ExceptionsAndChangedInstancesReplaceOccurrences)
{
  Add({"UID:weekly", "SUMMARY:Weekly", "DTSTAMP:20250101T000000Z", "DTSTART:20260302T090000", "DURATION:PT1H",
       "RRULE:FREQ=WEEKLY;BYDAY=MO", "EXDATE:20260309T090000"});
  Add({"UID:weekly", "SUMMARY:Moved", "DTSTAMP:20250101T000000Z", "RECURRENCE-ID:20260316T090000",
       "DTSTART:20260317T150000", "DURATION:PT1H"});

  EXPECT_EQ(Summaries{"Weekly"}, Day(Local(2026, 3, 2), c_Events));
  EXPECT_EQ(Summaries{}, Day(Local(2026, 3, 9), c_Events));
  EXPECT_EQ(Summaries{}, Day(Local(2026, 3, 16), c_Events));
  EXPECT_EQ(Summaries{"Moved"}, Day(Local(2026, 3, 17), c_Events));
  EXPECT_EQ(Summaries{"Weekly"}, Day(Local(2026, 3, 23), c_Events));
}

// Occurrences are listed once per item and kept between queries: every
// change of the item, of its exceptions or of the calendars that hold it
// (whose zone it is read in) must show at the next query, and queries may
// go back in time as well as forward.
TEST_F(QueryTest, KeptOccurrencesFollowChangesAndEarlierDays)
{
  auto shownAt = [&](const wxDateTime& day) {
    CComponentArray out;
    m_Store->GetComponent(out, day, c_Events, nullptr);
    return out.IsEmpty() ? std::string("-") : Text(out[0]->m_OccurrenceStart);
  };
  Add({"UID:s", "SUMMARY:S", "LAST-MODIFIED:20250101T000000Z", "DTSTART;TZID=Europe/Berlin:20200106T090000", "DURATION:PT1H",
       "RRULE:FREQ=WEEKLY;BYDAY=MO"},
      {&m_Work});
  EXPECT_EQ(Text(Local(2030, 3, 4, 9)), shownAt(Local(2030, 3, 4)));
  EXPECT_EQ(Text(Local(2026, 3, 2, 9)), shownAt(Local(2026, 3, 2))) << "back after a query years ahead";
  EXPECT_EQ(Text(Local(2020, 1, 6, 9)), shownAt(Local(2020, 1, 6)));

  // A newer copy with another rule.
  Add({"UID:s", "SUMMARY:S", "LAST-MODIFIED:20250201T000000Z", "DTSTART;TZID=Europe/Berlin:20200106T090000", "DURATION:PT1H",
       "RRULE:FREQ=WEEKLY;BYDAY=TU"},
      {&m_Work});
  EXPECT_EQ("-", shownAt(Local(2026, 3, 2)));
  EXPECT_EQ(Text(Local(2026, 3, 3, 9)), shownAt(Local(2026, 3, 3)));

  // A changed instance arriving later takes its day out of the series.
  Add({"UID:s", "SUMMARY:S", "RECURRENCE-ID;TZID=Europe/Berlin:20260310T090000",
       "DTSTART;TZID=Europe/Berlin:20260311T090000", "DURATION:PT1H"});
  EXPECT_EQ(Text(Local(2026, 3, 11, 9)), shownAt(Local(2026, 3, 11)));
  CComponentArray out;
  m_Store->GetComponent(out, Local(2026, 3, 10), c_Events, nullptr);
  EXPECT_TRUE(out.IsEmpty());

  // Moved to a calendar in New York, whose wall clock it is then shown in:
  // 09:00 in Berlin is 04:00 there.
  m_Home.m_TimeZone = L"America/New_York";
  IcalComponentPtr moved = ParseComponent("VEVENT", {"UID:s"});
  CHandlerArray home;
  home.Add(&m_Home);
  ASSERT_TRUE(m_Store->AddComponent(std::move(moved), home, CCalendarManager::MODE_MOVE));
  bool allWritten = true;
  m_Store->FlushComponents(allWritten);
  EXPECT_EQ(Text(Local(2026, 3, 17, 4)), shownAt(Local(2026, 3, 17)));
}

// Moving an event to a calendar in another zone moves its day: the day
// index must follow, or the event is missing from the day it now falls on.
TEST_F(QueryTest, AnEventMovedToACalendarInAnotherZoneShowsOnItsNewDay)
{
  Add({"UID:early", "SUMMARY:Early", "DTSTART;TZID=Europe/Berlin:20260311T020000", "DURATION:PT1H"}, {&m_Work});
  ASSERT_EQ(Summaries{"Early"}, Day(Local(2026, 3, 11), c_Events));

  // 02:00 in Berlin is 21:00 the evening before in New York.
  MoveHome("UID:early", L"America/New_York");
  EXPECT_EQ(Summaries{"Early"}, Day(Local(2026, 3, 10), c_Events));
  EXPECT_EQ(Summaries{}, Day(Local(2026, 3, 11), c_Events));
}

// The same for a series on a day the index had found it quiet on before:
// the move reads its times again, which must end what the index kept.
TEST_F(QueryTest, ASeriesMovedToACalendarInAnotherZoneShowsOnItsNewDays)
{
  Add({"UID:early", "SUMMARY:Early", "DTSTART;TZID=Europe/Berlin:20260317T020000", "DURATION:PT1H",
       "RRULE:FREQ=MONTHLY;BYDAY=3TU"},
      {&m_Work});
  for (int day = 17; day <= 31; ++day) Day(Local(2026, 3, day), c_Events);
  std::vector<CalendarComponent*> candidates;
  m_Store->m_EventsBySpan.Find(CCalendarManager::LocalDayNumber(Local(2026, 4, 20)), candidates);
  ASSERT_TRUE(candidates.empty()) << "quiet up to its next occurrence, on 21 April";

  MoveHome("UID:early", L"America/New_York");
  EXPECT_EQ(Summaries{"Early"}, Day(Local(2026, 4, 20), c_Events));
  EXPECT_EQ(Summaries{}, Day(Local(2026, 4, 21), c_Events));
}

// A calendar that goes takes its zone away from an item that stays in
// another calendar: the item's times are read again where it is filed, and
// the days the index found it quiet on in the old zone must not hide a day
// it falls on now.
TEST_F(QueryTest, ASeriesLeftInItsOtherCalendarShowsOnThatCalendarsDays)
{
  CCalendarHandler* tokyo = m_Store->AdoptHandler(std::make_unique<CRecordingHandler>(L"Tokyo"));
  CCalendarHandler* plain = m_Store->AdoptHandler(std::make_unique<CRecordingHandler>(L"Plain"));
  tokyo->m_TimeZone = L"Asia/Tokyo";
  // 20:00 in Berlin is 03:00 or 04:00 the next morning in Tokyo.
  Add({"UID:both", "SUMMARY:Both", "DTSTART;TZID=Europe/Berlin:20260317T200000", "DURATION:PT1H",
       "RRULE:FREQ=MONTHLY;BYDAY=3TU"},
      {tokyo, plain});
  ASSERT_EQ(Summaries{"Both"}, Day(Local(2026, 3, 18), c_Events));
  for (int day = 19; day <= 31; ++day) Day(Local(2026, 3, day), c_Events);
  std::vector<CalendarComponent*> candidates;
  m_Store->m_EventsBySpan.Find(CCalendarManager::LocalDayNumber(Local(2026, 4, 21)), candidates);
  ASSERT_TRUE(candidates.empty()) << "quiet up to its next occurrence, on 22 April in Tokyo";

  m_Store->DeleteHandler(L"Tokyo");
  EXPECT_EQ(Summaries{"Both"}, Day(Local(2026, 4, 21), c_Events));
  EXPECT_EQ(Summaries{}, Day(Local(2026, 4, 22), c_Events));
}

TEST_F(QueryTest, OccurrenceStartAndLengthAreRecorded)
{
  CalendarComponent* record =
      Add({"UID:daily", "SUMMARY:Daily", "DTSTART:20260301T093000", "DTEND:20260301T111500", "RRULE:FREQ=DAILY"});
  ASSERT_NE(nullptr, record);
  ASSERT_TRUE(m_Store->CheckComponent(Local(2026, 4, 2, 18), record));
  EXPECT_EQ(Text(Local(2026, 4, 2, 9, 30)), Text(record->m_OccurrenceStart));
  EXPECT_EQ(105 * 60 * 1000, record->m_OccurrenceDuration);
  EXPECT_FALSE(m_Store->CheckComponent(Local(2026, 2, 28), record));
}

TEST_F(QueryTest, InvalidRecurrenceIsLoggedAndNotShown)
{
  // 30 February never comes.
  Add({"UID:broken", "SUMMARY:Broken", "DTSTART:20260105T100000", "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30"});
  EXPECT_EQ(Summaries{}, Day(Local(2026, 2, 2), c_Events));
  EXPECT_TRUE(testing_seams::LogContains(L"Invalid recurrence in component broken"));
}

TEST_F(QueryTest, CalendarAndCategoryFilters)
{
  m_Home.m_VisualCategory = L"Family";
  CalendarComponent* both = Add({"UID:both", "SUMMARY:Both", "CATEGORIES:Sport"}, {&m_Work, &m_Home});
  CalendarComponent* none = Add({"UID:none", "SUMMARY:None"});
  CalendarComponent* work = Add({"UID:work", "SUMMARY:Work"}, {&m_Work});
  CalendarComponent* hidden = Add({"UID:hidden", "SUMMARY:Hidden", "CATEGORIES:<Hidden>"}, {&m_Work});
  CalendarComponent* excludedOwn = Add({"UID:own", "SUMMARY:Own", "CATEGORIES:Sport"}, {&m_Home});
  CalendarComponent* hiddenAmong =
      Add({"UID:among", "SUMMARY:Among", "CATEGORIES:Sport,<Hidden>"}, {&m_Work});
  CalendarComponent* notHidden = Add({"UID:not", "SUMMARY:Not", "CATEGORIES:<Hidden> notes"}, {&m_Work});

  struct Row
  {
    const char* name;
    ComponentFilter filter;
    CalendarComponent* record;
    bool passes;
  } rows[] = {
      {"excluded calendar drops an item it shares", {{}, List({L"work"}), {}, {}}, both, false},
      {"included calendar keeps an item it shares", {List({L"Home"}), {}, {}, {}}, both, true},
      {"no handlers: only [None] lets it in", {List({L"Home"}), {}, {}, {}}, none, false},
      {"no handlers: [None] compared without case", {List({L"[none]"}), {}, {}, {}}, none, true},
      {"hidden category whatever the filter", {{}, {}, {}, {}}, hidden, false},
      {"hidden among other categories", {{}, {}, List({L"Sport"}), {}}, hiddenAmong, false},
      {"a name that only contains the hidden one", {{}, {}, {}, {}}, notHidden, true},
      {"included category, item in none", {{}, {}, List({L"Sport"}), {}}, work, false},
      {"excluded category, item in none", {{}, {}, {}, List({L"Sport"})}, work, true},
      {"excluded own category", {{}, {}, {}, List({L"sport"})}, both, false},
      {"visual category of the calendar decides first", {{}, {}, List({L"Family"}), List({L"Sport"})}, excludedOwn,
       true},
  };
  // The filter reads the categories alone, or finds them among the fields
  // a list read first (the list of all tasks reads those before it filters),
  // or after a filter without category conditions noted only whether there
  // are any and whether one hides the item (a month view's query).
  const char* const c_Before[] = {"", ", fields read first", ", a plain filter first"};
  for (int before = 0; before < 3; ++before)
  {
    for (Row& row : rows)
    {
      SCOPED_TRACE(std::string(row.name) + c_Before[before]);
      row.record->m_Times.Reset();
      if (before == 1)
        CCalendarManager::GetFields(row.record);
      ComponentFilter plain;
      if (before == 2)
        m_Store->CheckFilter(&plain, row.record);
      EXPECT_EQ(row.passes, m_Store->CheckFilter(&row.filter, row.record));
    }
  }
  EXPECT_TRUE(m_Store->CheckFilter(nullptr, hidden));
  EXPECT_FALSE(m_Store->CheckFilter(nullptr, nullptr));

  // The categories the filter read are read again from a newer version.
  ComponentFilter noSport{{}, {}, {}, List({L"Sport"})};
  CalendarComponent* changing =
      Add({"UID:changing", "LAST-MODIFIED:20260101T000000Z", "SUMMARY:Changing", "CATEGORIES:Sport"});
  EXPECT_FALSE(m_Store->CheckFilter(&noSport, changing));
  changing = Add({"UID:changing", "LAST-MODIFIED:20260102T000000Z", "SUMMARY:Changing", "CATEGORIES:Garden"});
  EXPECT_TRUE(m_Store->CheckFilter(&noSport, changing));
  changing = Add({"UID:changing", "LAST-MODIFIED:20260103T000000Z", "SUMMARY:Changing", "CATEGORIES:<Hidden>"});
  ComponentFilter everything;
  EXPECT_FALSE(m_Store->CheckFilter(&everything, changing));
}

// A day's entries sort by start (a series by its time of day), then by
// text without case, with case, and by UID. The start is the one the item
// shows at, whether the key was made from the times the flush read or,
// for a task, before any times were read; the texts and UID come from the
// component's first SUMMARY (else DESCRIPTION) and UID.
TEST_F(QueryTest, ResultsSortByStartThenText)
{
  RegisterHarbourZone();
  struct SortRow
  {
    const char* name;
    std::vector<std::vector<std::string>> events;
    std::vector<std::vector<std::string>> tasks;
    Summaries expected;
  } rows[] = {
      {"start, then text; a series by its time of day; no start first",
       {{"UID:b", "SUMMARY:banana", "DTSTART:20260310T090000"},
        {"UID:a", "SUMMARY:Apple", "DTSTART:20260310T090000"},
        {"UID:early", "SUMMARY:Early", "DTSTART:20260310T080000"},
        {"UID:rec", "SUMMARY:Recurring", "DTSTART:20250101T083000", "RRULE:FREQ=DAILY"}},
       {{"UID:task", "SUMMARY:Task without start", "DUE:20260310T230000"}},
       {"Task without start", "Early", "Recurring", "Apple", "banana"}},
      // 02:00 in the file's zone is 18:00 here: read as floating it sorted
      // before the morning.
      {"a zone defined in the file",
       {{"UID:harbour", "SUMMARY:Harbour", "DTSTART;TZID=Plumetra Test Harbour:20260311T020000",
         "DTEND;TZID=Plumetra Test Harbour:20260311T030000"},
        {"UID:morning", "SUMMARY:Morning", "DTSTART:20260310T080000"},
        {"UID:evening", "SUMMARY:Evening", "DTSTART:20260310T190000"}},
       {{"UID:harbour-task", "SUMMARY:Harbour task", "DTSTART;TZID=Plumetra Test Harbour:20260311T013000",
         "DUE:20260310T230000"}},
       {"Morning", "Harbour task", "Harbour", "Evening"}},
      {"all-day at midnight, floating and zoned times in one order",
       {{"UID:allday", "SUMMARY:z all day", "DTSTART;VALUE=DATE:20260310"},
        {"UID:utc", "SUMMARY:UTC", "DTSTART:20260310T063000Z"},
        {"UID:floating", "SUMMARY:Floating", "DTSTART:20260310T073500"},
        {"UID:ny", "SUMMARY:New York", "DTSTART;TZID=America/New_York:20260310T013000"}},
       {},
       {"z all day", "New York", "UTC", "Floating"}},
      {"an event with only an end has no start to sort by",
       {{"UID:timed", "SUMMARY:a timed", "DTSTART:20260310T000000"},
        {"UID:end-only", "SUMMARY:z end only", "DTEND:20260310T120000"}},
       {},
       {"z end only", "a timed"}},
      {"the description stands in for a missing summary, and the first of each counts",
       {{"UID:described", "DESCRIPTION:Beta", "DESCRIPTION:Aaa", "DTSTART:20260310T090000"},
        {"UID:two", "SUMMARY:Charlie", "SUMMARY:Able", "DTSTART:20260310T090000"},
        {"UID:alpha", "DESCRIPTION:Zulu", "SUMMARY:Alpha", "DTSTART:20260310T090000"}},
       {},
       {"Alpha Zulu", "Beta", "Charlie"}},
      {"ties: case, then the first UID",
       {{"UID:2", "SUMMARY:same", "DESCRIPTION:second", "DTSTART:20260310T090000"},
        {"UID:3", "SUMMARY:Same", "DTSTART:20260310T090000"},
        {"UID:1", "UID:4", "SUMMARY:same", "DESCRIPTION:first", "DTSTART:20260310T090000"}},
       {},
       {"Same", "same first", "same second"}},
      {"a moved instance sorts by its own start",
       {{"UID:series", "SUMMARY:Series", "DTSTAMP:20250101T000000Z", "DTSTART:20260302T090000",
         "RRULE:FREQ=DAILY;COUNT=20"},
        {"UID:series", "SUMMARY:Series moved", "DTSTAMP:20250101T000000Z", "RECURRENCE-ID:20260310T090000",
         "DTSTART:20260310T070000"},
        {"UID:between", "SUMMARY:Between", "DTSTART:20260310T080000"}},
       {},
       {"Series moved", "Between"}},
  };
  for (const SortRow& row : rows)
  {
    SCOPED_TRACE(row.name);
    m_Store = std::make_unique<CCalendarManager>();
    m_Store->SetPluginManager(&m_Plugins);
    m_Store->SetSettings(CConfig::Current());
    for (const auto& event : row.events) ASSERT_NE(nullptr, Add(event));
    for (const auto& task : row.tasks) ASSERT_NE(nullptr, AddTask(task));
    // A task's key made before its times were read, then the day's.
    Day(wxDefaultDateTime, c_Tasks);
    CComponentArray out;
    m_Store->GetComponent(out, Local(2026, 3, 10), c_Events | c_Tasks, nullptr);
    Summaries texts;
    for (CalendarComponent* record : out)
    {
      // A second text tells items of one summary apart.
      wxString description;
      CUtil::GetProperty(record->m_Component.get(), ICAL_DESCRIPTION_PROPERTY, description);
      const wxString brief = CUtil::GetBriefText(record->m_Component.get(), false, true);
      texts.push_back((brief == description || description.empty() ? brief : brief + L" " + description).utf8_string());
    }
    EXPECT_EQ(row.expected, texts);
  }
}

// A day's order is one key per entry, the start of its instance on the
// day, so it is the same whatever order the items were filed in: a series
// compared by its time of day and single items by their start had made a
// cycle of an item under way since the day before, a series and a morning
// item, and the day came out in the order the items had come in.
TEST_F(QueryTest, ADaysOrderIsTheSameWhateverOrderItsItemsCameIn)
{
  struct OrderRow
  {
    const char* name;
    std::vector<std::vector<std::string>> items;  // the last line of each: VEVENT or VTODO
    Summaries expected;                          // "summary HH:MM" per instance on 10 March 2026
  } rows[] = {
      {"under way since the day before, a series at nine, a single item at eight",
       {{"UID:a", "SUMMARY:A", "DTSTART:20260309T100000", "DTEND:20260310T120000", "VEVENT"},
        {"UID:b", "SUMMARY:B", "DTSTART:20250101T090000", "DURATION:PT1H", "RRULE:FREQ=DAILY", "VEVENT"},
        {"UID:c", "SUMMARY:C", "DTSTART:20260310T080000", "DURATION:PT1H", "VEVENT"}},
       {"A 10:00", "C 08:00", "B 09:00"}},
      {"a series' night occurrence under way beside its evening one",
       {{"UID:s", "SUMMARY:Series", "DTSTART:20260301T220000", "DURATION:PT4H", "RRULE:FREQ=DAILY", "VEVENT"},
        {"UID:y", "SUMMARY:Yesterday", "DTSTART:20260309T230000", "DTEND:20260310T030000", "VEVENT"},
        {"UID:t", "SUMMARY:Today", "DTSTART:20260310T010000", "DURATION:PT1H", "VEVENT"},
        {"UID:due", "SUMMARY:Due only", "DUE:20260310T120000", "X-PLUMETRA-SHOWINCALENDAR:1", "VTODO"}},
       {"Due only 12:00", "Series 22:00", "Yesterday 23:00", "Today 01:00", "Series 22:00"}},
      {"all-day items and a series at midnight tie on the time and go by their texts",
       {{"UID:m", "SUMMARY:Midnight series", "DTSTART:20260101T000000", "DURATION:PT1H", "RRULE:FREQ=DAILY",
         "VEVENT"},
        {"UID:d", "SUMMARY:all day", "DTSTART;VALUE=DATE:20260310", "VEVENT"},
        {"UID:w", "SUMMARY:Week", "DTSTART;VALUE=DATE:20260302", "DURATION:P14D", "VEVENT"},
        {"UID:n", "SUMMARY:Noon", "DTSTART:20260310T120000", "VEVENT"}},
       {"Week 00:00", "all day 00:00", "Midnight series 00:00", "Noon 12:00"}},
  };
  const wxDateTime day = Local(2026, 3, 10);
  for (const OrderRow& row : rows)
  {
    SCOPED_TRACE(row.name);
    std::vector<size_t> filing(row.items.size());
    for (size_t i = 0; i < filing.size(); ++i) filing[i] = i;
    do
    {
      m_Store = std::make_unique<CCalendarManager>();
      m_Store->SetPluginManager(&m_Plugins);
      m_Store->SetSettings(CConfig::Current());
      std::string order;
      for (size_t i : filing)
      {
        std::vector<std::string> lines = row.items[i];
        const std::string kind = lines.back();
        lines.pop_back();
        ASSERT_NE(nullptr, Add(lines, {}, kind.c_str()));
        order += lines[1].substr(8) + "; ";
      }
      SCOPED_TRACE("filed " + order);
      const auto describe = [](const CComponentArray& out, const std::vector<ComponentOccurrence>& instances) {
        Summaries entries;
        for (size_t i = 0; i < out.GetCount() && i < instances.size(); ++i)
          entries.push_back(CUtil::GetBriefText(out[i]->m_Component.get(), false, true).utf8_string() + " " +
                            instances[i].m_Start.Format(L"%H:%M").utf8_string());
        return entries;
      };
      CComponentArray out;
      std::vector<ComponentOccurrence> instances;
      m_Store->GetComponent(out, day, c_Events | c_CalendarTasks, nullptr, &instances);
      EXPECT_EQ(row.expected, describe(out, instances));
      // A view's run of days sorts each day the same way.
      std::vector<CComponentArray> days;
      std::vector<std::vector<ComponentOccurrence>> dayInstances;
      m_Store->GetComponentsForDays({day - wxDateSpan::Day(), day}, c_Events | c_CalendarTasks, nullptr, days,
                                    dayInstances);
      ASSERT_EQ(2u, days.size());
      EXPECT_EQ(row.expected, describe(days[1], dayInstances[1]));
    } while (std::next_permutation(filing.begin(), filing.end()));
  }
}

// The list of all tasks has no day to place a series on: series go by their
// time of day ahead of the single tasks by their start, whatever order the
// tasks were filed in, and a few tied tasks sorted alone (the task list's
// ties) come in that same order.
TEST_F(QueryTest, AllTasksSortTheSameWhateverOrderTheyCameIn)
{
  const std::vector<std::vector<std::string>> tasks = {
      {"UID:yesterday", "SUMMARY:Yesterday", "DTSTART:20260309T100000", "DUE:20260310T120000"},
      {"UID:series", "SUMMARY:Series", "DTSTART:20250101T090000", "DUE:20250101T100000", "RRULE:FREQ=DAILY"},
      {"UID:today", "SUMMARY:Today", "DTSTART:20260310T080000", "DUE:20260310T090000"},
      {"UID:due", "SUMMARY:Due only", "DUE:20260310T120000"},
      {"UID:evening", "SUMMARY:Evening series", "DTSTART:20260101T210000", "RDATE:20260105T210000"},
  };
  const Summaries expected{"Due only", "Series", "Evening series", "Yesterday", "Today"};
  std::vector<size_t> filing(tasks.size());
  for (size_t i = 0; i < filing.size(); ++i) filing[i] = i;
  do
  {
    m_Store = std::make_unique<CCalendarManager>();
    m_Store->SetPluginManager(&m_Plugins);
    m_Store->SetSettings(CConfig::Current());
    for (size_t i : filing) ASSERT_NE(nullptr, AddTask(tasks[i]));
    std::string order;
    for (size_t i : filing) order += tasks[i][1].substr(8) + "; ";
    SCOPED_TRACE("filed " + order);
    EXPECT_EQ(expected, Day(wxDefaultDateTime, c_Tasks));

    CComponentArray listed;
    m_Store->GetTasks(listed, nullptr);
    // Every other task, as the listed order has them.
    CComponentArray tied;
    for (size_t i = 0; i < listed.GetCount(); i += 2) tied.Add(listed[i]);
    m_Store->SortAsQueried(tied, listed);
    Summaries sorted;
    for (CalendarComponent* task : tied)
      sorted.push_back(CUtil::GetBriefText(task->m_Component.get(), false, true).utf8_string());
    Summaries expectedTied;
    for (const std::string& summary : expected)
      if (std::find(sorted.begin(), sorted.end(), summary) != sorted.end())
        expectedTied.push_back(summary);
    EXPECT_EQ(expectedTied, sorted);
  } while (std::next_permutation(filing.begin(), filing.end()));
}

// The list of all tasks reads no task's times, yet sorts as it does once
// they are read: a repeating task with a start (a rule or RDATEs alone) by
// its time of day, ahead of the single ones by their start; the same before
// and after a day query has read every task's times.
TEST_F(QueryTest, AllTasksSortByStartWhereRepeatingOnesCompareByTimeOfDay)
{
  AddTask({"UID:b", "SUMMARY:Single later", "DTSTART:20260310T090000", "DUE:20260310T100000"});
  AddTask({"UID:a", "SUMMARY:Single earlier", "DTSTART:20260309T100000", "DUE:20260309T110000"});
  AddTask({"UID:rule", "SUMMARY:Rule", "DTSTART:20250101T083000", "DUE:20250101T090000", "RRULE:FREQ=DAILY"});
  AddTask({"UID:dates", "SUMMARY:Dates", "DTSTART:20270101T070000", "DUE:20270101T080000",
           "RDATE:20270105T070000"});
  AddTask({"UID:due", "SUMMARY:Due only", "DUE:20240101T000000", "RRULE:FREQ=WEEKLY"});
  const Summaries expected{"Due only", "Dates", "Rule", "Single earlier", "Single later"};
  ComponentFilter everything;
  for (const char* when : {"before any times are read", "after a day query read them"})
  {
    SCOPED_TRACE(when);
    EXPECT_EQ(expected, Day(wxDefaultDateTime, c_Tasks));
    EXPECT_EQ(expected, Day(wxDefaultDateTime, c_Tasks, &everything));
    Day(Local(2026, 3, 10), c_Tasks);
  }
}

// The texts an item sorts by are made when it is first sorted and dropped
// with every change: a renamed item sorts by its new name, again and again.
TEST_F(QueryTest, ARenamedItemSortsByItsNewText)
{
  Add({"UID:b", "SUMMARY:banana", "DTSTART:20260310T090000"});
  const struct
  {
    const char* summary;
    Summaries expected;
  } renames[] = {
      {"Apple", {"Apple", "banana"}},
      {"cherry", {"banana", "cherry"}},
      {"Aardvark", {"Aardvark", "banana"}},
  };
  int minute = 0;
  for (const auto& rename : renames)
  {
    SCOPED_TRACE(rename.summary);
    const std::string modified = "LAST-MODIFIED:20260101T0000" + std::to_string(10 + minute++) + "Z";
    Add({"UID:a", std::string("SUMMARY:") + rename.summary, modified, "DTSTART:20260310T090000"});
    EXPECT_EQ(rename.expected, Day(Local(2026, 3, 10), c_Events));
  }
}

// One flush that takes events out, brings new ones and moves others: each
// ends up on its own days and nowhere else.
TEST_F(QueryTest, OneFlushThatRemovesAddsAndMovesEventsFilesEachOnItsDays)
{
  Add({"UID:gone", "SUMMARY:Gone", "DTSTART:20260310T090000"});
  Add({"UID:moved", "SUMMARY:Moved", "LAST-MODIFIED:20260101T000000Z", "DTSTART:20260310T100000"});
  Add({"UID:series", "SUMMARY:Series", "LAST-MODIFIED:20260101T000000Z", "DTSTART:20260311T080000"});
  Add({"UID:stays", "SUMMARY:Stays", "DTSTART:20260310T110000"});

  auto add = [&](const std::vector<std::string>& lines, int mode) {
    ASSERT_TRUE(m_Store->AddComponent(ParseComponent("VEVENT", lines), CHandlerArray(), mode));
  };
  add({"UID:gone"}, CCalendarManager::MODE_DELETE);
  add({"UID:new", "SUMMARY:New", "DTSTART:20260312T090000"}, 0);
  add({"UID:moved", "SUMMARY:Moved", "LAST-MODIFIED:20260201T000000Z", "DTSTART:20260313T100000"}, 0);
  // A one-day event becomes a weekly series to the end of the month.
  add({"UID:series", "SUMMARY:Series", "LAST-MODIFIED:20260201T000000Z", "DTSTART:20260311T080000",
       "RRULE:FREQ=WEEKLY;UNTIL=20260331T235959Z"},
      0);
  bool allWritten = false;
  m_Store->FlushComponents(allWritten);

  const struct
  {
    int day;
    Summaries expected;
  } days[] = {
      {10, {"Stays"}},  {11, {"Series"}}, {12, {"New"}},    {13, {"Moved"}},
      {18, {"Series"}}, {25, {"Series"}}, {1 + 31, {}},
  };
  for (const auto& day : days)
  {
    const wxDateTime date = Local(2026, 3, 1) + wxDateSpan::Days(day.day - 1);
    EXPECT_EQ(day.expected, Day(date, c_Events)) << Text(date);
  }
  EXPECT_EQ(4u, m_Store->m_EventsBySpan.Size());
  EXPECT_EQ(nullptr, m_Store->GetComponent(L"gone"));
}

// Texts compare without case as wxString::CmpNoCase does, then with case,
// then by UID: also beyond ASCII and the basic plane, where only the case
// differs, and where texts differ only after their first two characters or
// one is the start of another.
TEST_F(QueryTest, TasksWithoutStartSortByTextWithoutCase)
{
  const char* const summaries[] = {"zebra", "Apple", "apple", "\xc3\x84pfel", "\xc3\xa4pfel", "\xc3\x96l",
                                   "b", "B", "\xce\xa3igma", "\xcf\x83igma", "apple", "Zebra2", "[",
                                   "ab", "aB", "abd", "abc", "a", "A", "\xf0\x9f\x98\x80x", "a\xf0\x9f\x98\x80",
                                   "\xef\xbf\xbd", "Ap"};
  struct Item
  {
    wxString summary;
    wxString uid;
  };
  std::vector<Item> items;
  int n = 0;
  for (const char* summary : summaries)
  {
    const std::string uid = "text-" + std::to_string(n++);
    AddTask({"UID:" + uid, std::string("SUMMARY:") + summary});
    items.push_back({wxString::FromUTF8(summary), wxString::FromUTF8(uid)});
  }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (const int byText = a.summary.CmpNoCase(b.summary))
      return byText < 0;
    if (const int byCase = a.summary.Cmp(b.summary))
      return byCase < 0;
    return a.uid < b.uid;
  });
  CComponentArray out;
  m_Store->GetComponent(out, wxDefaultDateTime, c_Tasks, nullptr);
  ASSERT_EQ(items.size(), out.GetCount());
  for (size_t i = 0; i < items.size(); ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(items[i].uid, CUtil::GetGUID(out[i]->m_Component.get()));
  }
}

// What lists show of an item is read once per change: the first property of
// each kind, every category that is not empty; a new version of the item, or
// a state set in place, is seen at once. A filter that read the categories
// alone before leaves nothing out.
TEST_F(QueryTest, ListedFieldsAreTheFirstOfEachKindAndFollowChanges)
{
  struct Row
  {
    const char* name;
    std::vector<std::string> lines;
    std::string brief;
    const char* parent;
    const char* url;
    const char* location;
    int priority;
    const char* categories;  // joined by "|"
  } rows[] = {
      {"plain",
       {"SUMMARY:Plain", "LOCATION:Room 1", "URL:https://example.org/a", "PRIORITY:3", "RELATED-TO:p1",
        "CATEGORIES:Work"},
       "Plain", "p1", "https://example.org/a", "Room 1", 3, "Work"},
      {"first of each kind",
       {"SUMMARY:Two", "LOCATION:First", "LOCATION:Second", "URL:https://a.example", "URL:https://b.example",
        "PRIORITY:2", "PRIORITY:7", "RELATED-TO:one", "RELATED-TO:two"},
       "Two", "one", "https://a.example", "First", 2, ""},
      {"no summary: the description", {"DESCRIPTION:Only a description"}, "Only a description", "", "", "", 0, ""},
      {"category lists, empty ones left out", {"SUMMARY:Cats", "CATEGORIES:A,B", "CATEGORIES:", "CATEGORIES:C"},
       "Cats", "", "", "", 0, "A|B|C"},
      {"escaped text", {"SUMMARY:a\\, b", "LOCATION:x\\;y"}, "a, b", "", "", "x;y", 0, ""},
      {"a summary wins over a description", {"DESCRIPTION:Described", "SUMMARY:Summed"}, "Summed", "", "", "", 0,
       ""},
      {"an empty summary: the description", {"SUMMARY:", "DESCRIPTION:Described"}, "Described", "", "", "", 0,
       ""},
      {"a long description is cut",
       {"DESCRIPTION:" + std::string(120, 'd')}, std::string(97, 'd') + "...", "", "", "", 0, ""},
      {"a link in the summary", {"SUMMARY:See [[https://example.org|the page]] now"},
       "See [[https://example.org|the page]] now", "", "", "", 0, ""},
      {"nothing", {}, "", "", "", "", 0, ""},
  };
  int n = 0;
  ComponentFilter categoryFilter;
  categoryFilter.m_ExcludedCategories.Add(L"Elsewhere");
  // First asked of the record: nothing else, the filter (the categories
  // alone), or the list of all tasks (every field, then the sort key made
  // from them).
  for (const char* first : {"fields", "filter", "all tasks"})
  {
    for (Row& row : rows)
    {
      SCOPED_TRACE(std::string(row.name) + ", " + first + " first");
      std::vector<std::string> lines = row.lines;
      const std::string uid = "fields-" + std::to_string(n++);
      lines.insert(lines.begin(), "UID:" + uid);
      CalendarComponent* task = AddTask(lines);
      ASSERT_NE(nullptr, task);
      if (first == std::string("filter"))
      {
        EXPECT_TRUE(m_Store->CheckFilter(&categoryFilter, task));
      }
      if (first == std::string("all tasks"))
      {
        CComponentArray all;
        m_Store->GetComponent(all, wxDefaultDateTime, c_Tasks, &categoryFilter);
        EXPECT_NE(wxNOT_FOUND, all.Index(task));
      }
      icalcomponent* component = task->m_Component.get();
      const ComponentFields& fields = CCalendarManager::GetFields(task);
      EXPECT_EQ(row.brief, fields.m_Brief.utf8_string());
      EXPECT_EQ(uid, fields.m_Uid.utf8_string());
      // The sort key reads what the lists read, whichever came first.
      const ComponentTimes& key = m_Store->GetTimes(task);
      ASSERT_TRUE(key.m_SortTexts);
      EXPECT_EQ(CUtil::GetBriefText(component, false, true), key.m_SortTexts->m_BriefText);
      EXPECT_EQ(uid, key.Uid().utf8_string());
      EXPECT_EQ(row.parent, fields.m_RelatedTo.utf8_string());
      EXPECT_EQ(row.url, fields.m_Url.utf8_string());
      EXPECT_EQ(row.location, fields.m_Location.utf8_string());
      EXPECT_EQ(row.priority, fields.m_Priority);
      EXPECT_EQ(row.categories, wxJoin(fields.m_Categories, L'|', L'\0').utf8_string());
      EXPECT_FALSE(m_Store->GetDueDay(task).IsValid()) << "no due, no due day";
    }
  }

  // A newer version replaces what was read of the old one.
  CalendarComponent* task =
      AddTask({"UID:changing", "LAST-MODIFIED:20260101T000000Z", "SUMMARY:Old", "LOCATION:Here", "PRIORITY:1",
               "CATEGORIES:Work", "DUE:20260310T090000", "RRULE:FREQ=WEEKLY"});
  ASSERT_NE(nullptr, task);
  EXPECT_TRUE(m_Store->CheckFilter(&categoryFilter, task));
  EXPECT_EQ(L"Here", CCalendarManager::GetFields(task).m_Location);
  EXPECT_EQ(Text(Local(2026, 3, 10, 9)), Text(m_Store->GetDueTime(task)));
  EXPECT_EQ(Text(Local(2026, 3, 10)), Text(m_Store->GetDueDay(task)));
  task = AddTask({"UID:changing", "LAST-MODIFIED:20260102T000000Z", "SUMMARY:New", "PRIORITY:9",
                  "CATEGORIES:Home", "CATEGORIES:Garden", "DUE:20260311T100000", "RRULE:FREQ=WEEKLY"});
  ASSERT_NE(nullptr, task);
  // The filter reads the new version's categories first: the fields made
  // beside them are the new version's too.
  EXPECT_TRUE(m_Store->CheckFilter(&categoryFilter, task));
  const ComponentFields& fields = CCalendarManager::GetFields(task);
  EXPECT_EQ(L"New", fields.m_Brief);
  EXPECT_EQ(L"", fields.m_Location);
  EXPECT_EQ(9, fields.m_Priority);
  EXPECT_EQ(L"Home|Garden", wxJoin(fields.m_Categories, L'|', L'\0'));
  EXPECT_EQ(Text(Local(2026, 3, 11, 10)), Text(m_Store->GetDueTime(task)));
  EXPECT_EQ(Text(Local(2026, 3, 11)), Text(m_Store->GetDueDay(task)));

  // Completed in place: the recurring task is due at its next occurrence.
  m_Store->SetComponentStatus(task->m_Component.get(), ICAL_STATUS_COMPLETED, 0, Local(2026, 3, 11, 12), nullptr);
  EXPECT_EQ(Text(Local(2026, 3, 18, 10)), Text(m_Store->GetDueTime(task)));
  EXPECT_EQ(Text(Local(2026, 3, 18)), Text(m_Store->GetDueDay(task)));
  EXPECT_EQ(Text(m_Store->CalculateDueTime(task->m_Component.get(), nullptr)), Text(m_Store->GetDueTime(task)));
}

// Many recurring and single items mixed: sorting ends with every item once.
TEST_F(QueryTest, SortingMixedItemsNeverLosesItems)
{
  std::mt19937 random(7);
  const int count = 300;
  for (int i = 0; i < count; ++i)
  {
    char start[64];
    const int hour = static_cast<int>(random() % 24);
    if (i % 2)
      snprintf(start, sizeof start, "DTSTART:2026%02d%02dT%02d0000", 1 + static_cast<int>(random() % 3),
               1 + static_cast<int>(random() % 28), hour);
    else
      snprintf(start, sizeof start, "DTSTART:20250101T%02d0000", hour);
    std::vector<std::string> lines = {"UID:item-" + std::to_string(i), "SUMMARY:Item", start};
    if (i % 2 == 0)
      lines.push_back("RRULE:FREQ=DAILY");
    AddTask(lines);
  }
  CComponentArray out;
  m_Store->GetComponent(out, wxDefaultDateTime, c_Tasks, nullptr);
  ASSERT_EQ(static_cast<size_t>(count), out.GetCount());
  std::set<CalendarComponent*> distinct(out.begin(), out.end());
  EXPECT_EQ(static_cast<size_t>(count), distinct.size());
}

TEST_F(QueryTest, TasksShownInCalendars)
{
  AddTask({"UID:shown", "SUMMARY:Shown", "DUE:20260310T120000", "X-PLUMETRA-SHOWINCALENDAR:1"});
  AddTask({"UID:plain", "SUMMARY:Plain", "DUE:20260310T130000"});
  AddTask({"UID:completed", "SUMMARY:Completed", "DUE:20260310T140000", "STATUS:COMPLETED"});

  // Tasks without a start sort by their text.
  EXPECT_EQ(Summaries{"Shown"}, Day(Local(2026, 3, 10), c_CalendarTasks));
  EXPECT_EQ((Summaries{"Completed", "Plain", "Shown"}), Day(Local(2026, 3, 10), c_Tasks));
  EXPECT_EQ((Summaries{"Completed", "Plain", "Shown"}), Day(wxDefaultDateTime, c_Tasks));
  EXPECT_EQ(Summaries{}, Day(Local(2026, 3, 11), c_Tasks));

  Config().m_ShowTasksInCalendar.Set(wxEmptyString, wxEmptyString, true);
  EXPECT_EQ((Summaries{"Completed", "Plain", "Shown"}), Day(Local(2026, 3, 10), c_CalendarTasks));
  Config().m_TodoListHideCompleted.Set(wxEmptyString, wxEmptyString, true);
  EXPECT_EQ((Summaries{"Plain", "Shown"}), Day(Local(2026, 3, 10), c_CalendarTasks));
}

// The store reads the settings its owner handed it, not the process-wide
// ones: here the two disagree on every setting the store reads.
TEST_F(QueryTest, TheStoreReadsTheSettingsItWasHanded)
{
  CConfig handed(false);
  handed.m_ShowTasksInCalendar.Set(wxEmptyString, wxEmptyString, true);
  handed.m_TodoListHideCompleted.Set(wxEmptyString, wxEmptyString, true);
  handed.m_WeekendDays.Set(wxEmptyString, wxEmptyString, 0);
  handed.m_HideFromAlarmAfterDays.m_Value = 30;
  m_Store->SetSettings(&handed);

  AddTask({"UID:plain", "SUMMARY:Plain", "DUE:20260310T130000"});
  AddTask({"UID:completed", "SUMMARY:Completed", "DUE:20260310T140000", "STATUS:COMPLETED"});
  EXPECT_EQ(Summaries{"Plain"}, Day(Local(2026, 3, 10), c_CalendarTasks));

  // 1 August 2026 is a Saturday: a working day without weekend days.
  const char* rule = "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=1";
  CalendarComponent* monthly = Add({"UID:monthly", "SUMMARY:Monthly", "DTSTART:20260101T100000",
                                    std::string("RRULE:") + rule});
  ASSERT_NE(nullptr, monthly);
  const wxDateTime nearest =
      m_Store->CalculateNearestDate(monthly->m_Component.get(), Rule(rule), Local(2026, 1, 1, 10), Local(2026, 8, 10));
  EXPECT_EQ(Text(Local(2026, 8, 1, 10)), Text(nearest));

  // The clock stands at 17 February 2026: a missed alarm 20 days back still rings.
  CalendarComponent* missed = Add({"UID:missed", "SUMMARY:Missed", "DTSTART:20260128T100000"});
  ASSERT_NE(nullptr, missed);
  EXPECT_EQ(Text(Local(2026, 1, 28, 10)), Text(m_Store->GetNextAlarmTime(missed, 0)));

  // Handed nothing, the store reads the defaults, whatever the process-wide settings say.
  m_Store->SetSettings(nullptr);
  Config().m_ShowTasksInCalendar.Set(wxEmptyString, wxEmptyString, true);
  EXPECT_EQ(Summaries{}, Day(Local(2026, 3, 10), c_CalendarTasks));
  EXPECT_EQ("-", Text(m_Store->GetNextAlarmTime(missed, 0)));
}

TEST_F(QueryTest, RecurringTaskCompletedAfterTheDateIsLeftOut)
{
  AddTask({"UID:rt", "SUMMARY:Recurring task", "DUE:20260302T120000", "RRULE:FREQ=DAILY",
           "COMPLETED:20260305T130000"});
  EXPECT_EQ(Summaries{}, Day(Local(2026, 3, 4), c_Tasks));
  EXPECT_EQ(Summaries{"Recurring task"}, Day(Local(2026, 3, 6), c_Tasks));
}

TEST_F(QueryTest, StatusOfRecurringTask)
{
  CalendarComponent* again = AddTask({"UID:again", "SUMMARY:Again", "DUE:20260302T120000",
                                      "RRULE:FREQ=WEEKLY;BYDAY=MO", "STATUS:COMPLETED", "COMPLETED:20260302T130000"});
  CalendarComponent* single = AddTask({"UID:single", "SUMMARY:Single", "COMPLETED:20260302T130000"});
  CalendarComponent* open = AddTask({"UID:open", "SUMMARY:Open", "STATUS:IN-PROCESS"});
  EXPECT_EQ(ICAL_STATUS_NEEDSACTION, m_Store->GetComponentStatus(again));
  EXPECT_EQ(ICAL_STATUS_COMPLETED, m_Store->GetComponentStatus(single));
  EXPECT_EQ(ICAL_STATUS_INPROCESS, m_Store->GetComponentStatus(open));
  const struct
  {
    const char* name;
    std::vector<std::string> lines;
    int status;
  } rows[] = {
      {"nothing said", {}, 0},
      {"a status wins over a completion time", {"STATUS:NEEDS-ACTION", "COMPLETED:20260302T130000"},
       ICAL_STATUS_NEEDSACTION},
      {"cancelled after a completion time", {"COMPLETED:20260302T130000", "STATUS:CANCELLED"},
       ICAL_STATUS_CANCELLED},
      {"RDATEs alone: done for an earlier one, due again",
       {"DUE:20260302T120000", "RDATE:20260309T120000", "COMPLETED:20260302T130000"}, ICAL_STATUS_NEEDSACTION},
      {"RDATEs alone: done for the last one",
       {"DUE:20260302T120000", "RDATE:20260309T120000", "COMPLETED:20260309T130000"}, ICAL_STATUS_COMPLETED},
      {"a rule: done for the last one",
       {"DUE:20260302T120000", "RRULE:FREQ=WEEKLY;COUNT=2", "STATUS:COMPLETED", "COMPLETED:20260309T130000"},
       ICAL_STATUS_COMPLETED},
  };
  int n = 0;
  for (const auto& row : rows)
  {
    SCOPED_TRACE(row.name);
    std::vector<std::string> lines = row.lines;
    lines.insert(lines.begin(), "UID:status-" + std::to_string(n++));
    CalendarComponent* task = AddTask(lines);
    ASSERT_NE(nullptr, task);
    EXPECT_EQ(row.status, m_Store->GetComponentStatus(task));
  }

  // The state is kept between queries: a live item set in place shows its new one.
  m_Store->SetComponentStatus(open->m_Component.get(), ICAL_STATUS_CANCELLED, 0, wxDefaultDateTime, nullptr);
  EXPECT_EQ(ICAL_STATUS_CANCELLED, m_Store->GetComponentStatus(open));
}

TEST_F(QueryTest, SetStatusCompletesPastOccurrences)
{
  // The clock stands at 17 February 2026, 10:30; due five days before.
  IcalComponentPtr task =
      ParseComponent("VTODO", {"UID:daily", "DUE:20260212T090000", "RRULE:FREQ=DAILY"});
  m_Store->SetComponentStatus(task.get(), ICAL_STATUS_COMPLETED, 0, CClock::Now(), nullptr);
  wxDateTime completed;
  ASSERT_TRUE(CTimeConverter::GetProperty(task.get(), ICAL_COMPLETED_PROPERTY, completed, nullptr));
  // Today's 09:00 lies before now as well: the task is next due tomorrow.
  EXPECT_EQ(Text(Local(2026, 2, 17, 9)), Text(completed));
  EXPECT_EQ(Text(Local(2026, 2, 18, 9)), Text(m_Store->CalculateDueTime(task.get(), nullptr)));

  IcalComponentPtr once = ParseComponent("VTODO", {"UID:once", "DUE:20260212T090000", "RRULE:FREQ=DAILY"});
  m_Store->SetComponentStatus(once.get(), ICAL_STATUS_COMPLETED, 0, wxDefaultDateTime, nullptr);
  ASSERT_TRUE(CTimeConverter::GetProperty(once.get(), ICAL_COMPLETED_PROPERTY, completed, nullptr));
  EXPECT_EQ(Text(Local(2026, 2, 12, 9)), Text(completed));

  IcalComponentPtr plain = ParseComponent("VTODO", {"UID:plain", "DUE:20260212T090000"});
  m_Store->SetComponentStatus(plain.get(), ICAL_STATUS_INPROCESS, 40, wxDefaultDateTime, nullptr);
  int percent = 0;
  EXPECT_TRUE(CUtil::GetProperty(plain.get(), ICAL_PERCENTCOMPLETE_PROPERTY, percent));
  EXPECT_EQ(40, percent);
  m_Store->SetComponentStatus(plain.get(), ICAL_STATUS_COMPLETED, 0, wxDefaultDateTime, nullptr);
  ASSERT_TRUE(CTimeConverter::GetProperty(plain.get(), ICAL_COMPLETED_PROPERTY, completed, nullptr));
  EXPECT_EQ(Text(CClock::Now()), Text(completed));
}

// RELATED-TO may form a ring (or name the task itself): walks must end and
// list each task once.
TEST_F(QueryTest, SubTaskWalksEndOnRings)
{
  IcalComponentPtr root = ParseComponent("VTODO", {"UID:root"});
  AddTask({"UID:child", "SUMMARY:Child", "RELATED-TO:root"});
  AddTask({"UID:grandchild", "SUMMARY:Grandchild", "RELATED-TO:child"});
  AddTask({"UID:self", "SUMMARY:Self", "RELATED-TO:self"});
  AddTask({"UID:ring-a", "SUMMARY:A", "RELATED-TO:ring-b"});
  AddTask({"UID:ring-b", "SUMMARY:B", "RELATED-TO:ring-a"});

  EXPECT_TRUE(m_Store->HasSubTasks(L"root"));
  EXPECT_FALSE(m_Store->HasSubTasks(L"grandchild"));
  EXPECT_EQ(List({L"child", L"grandchild"}), m_Store->GetSubTaskGuids(L"root", true));
  EXPECT_EQ(List({L"child"}), m_Store->GetSubTaskGuids(L"root", false));
  EXPECT_EQ(2u, m_Store->GetSubTasks(root.get(), true).GetCount());
  EXPECT_EQ(List({L"ring-b"}), m_Store->GetSubTaskGuids(L"ring-a", true));
  EXPECT_EQ(List({}), m_Store->GetSubTaskGuids(L"self", true));
}

// The years beside an anniversary come from the categories the record keeps
// for the lists' filters: a newer copy with other categories is seen at once,
// and so is a change of the setting.
TEST_F(QueryTest, AnniversaryYearsFollowTheRecordsCategories)
{
  CConfigValue<wxString>& list = Config().m_AddYearsCategoryList;
  const wxString kept = list.m_Value;
  list.m_Value = L"Birthday;Anniversary";
  Config().m_AddYearsForCategories.m_Value = 0;
  const auto years = [&](const char* uid) {
    CalendarComponent* record = m_Store->GetComponent(wxString::FromUTF8(uid));
    return record ? record->GetYearsFromStart(Local(2015, 3, 15), &Config()).utf8_string() : std::string("?");
  };
  const auto copy = [&](const char* modified, const char* categories) {
    std::vector<std::string> lines = {"UID:b", "SUMMARY:B", modified, "DTSTART;VALUE=DATE:19800315", "RRULE:FREQ=YEARLY"};
    if (*categories)
      lines.push_back(categories);
    Add(lines, {&m_Work});
  };
  copy("LAST-MODIFIED:20250101T000000Z", "CATEGORIES:Work");
  EXPECT_EQ("", years("b"));
  copy("LAST-MODIFIED:20250201T000000Z", "CATEGORIES:birthday");
  EXPECT_EQ(" (35)", years("b"));
  copy("LAST-MODIFIED:20250301T000000Z", "");
  EXPECT_EQ("", years("b"));
  copy("LAST-MODIFIED:20250401T000000Z", "CATEGORIES:Work");
  list.m_Value = L"work";
  EXPECT_EQ(" (35)", years("b"));
  list.m_Value = L"";
  EXPECT_EQ("", years("b"));
  list.m_Value = kept;
}
