// The event list over a local calendar file on a pinned clock: which days
// and rows it lists under which headers, how multi-day events group, its
// order, what it hides, its timer and loop guard, and what its double-click,
// menu and skin keys do.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <wx/menu.h>

#include "CompiledCatalogue.h"
#include "ListTestSupport.h"
#include "common/IcalText.h"
#include "common/LastStoreNotice.h"
#include "common/TestSeams.h"
#include "config/Config.h"
#include "model/CalendarComponent.h"
#include "util/Clock.h"

namespace
{
using list_test::CEditorHost;
using list_test::CEventListWindow;
using list_test::CLocalCalendar;
using list_test::CStoreServices;
using list_test::Event;
using Rows = std::vector<std::string>;

// Tuesday 17 February 2026, 10:30 in Berlin (the tests' default clock).
class EventList : public testing::Test
{
 protected:
  void SetUp() override { testing_seams::Reset(); }
  void TearDown() override { CClock::Set(testing_seams::DefaultNow()); }

  // The calendar's events, read into the store.
  void Calendar(const std::string& events)
  {
    m_Calendar = std::make_unique<CLocalCalendar>(m_Store.m_Store, L"local", events);
  }
  template <typename T>
  void Setting(CConfigSetting<T> CConfig::*member, T value)
  {
    (CConfig::Current()->*member).Set(L"Items", L"Event List", value);
  }

  // The rows under each "EventListGroupMultidayEvents" choice (0, 1, 2).
  void ExpectRowsPerGrouping(const std::vector<Rows>& rowsPerChoice)
  {
    for (size_t group = 0; group < rowsPerChoice.size(); ++group)
    {
      SCOPED_TRACE(group);
      Setting(&CConfig::m_EventListGroupMultidayEvents, static_cast<int>(group));
      CEventListWindow window;
      window.Build();
      EXPECT_EQ(rowsPerChoice[group], window.Rows());
    }
  }

  // The calendar's "standup@x" becomes "Daily" at 08:00, repeating at `freq`,
  // written through the store; false when it is not there.
  bool RenameStandup(const char* freq)
  {
    CalendarComponent* standup = m_Store.m_Store.GetComponent(L"standup@x");
    if (!standup)
      return false;
    const CHandlerArray handlers = standup->m_Handlers;
    m_Store.m_Store.AddComponent(
        testing_ical::Parse("VEVENT", {"UID:standup@x", "DTSTAMP:20260217T000000Z", "SUMMARY:Daily",
                                       "DTSTART:20260216T080000", "DTEND:20260216T081500",
                                       std::string("RRULE:FREQ=") + freq}),
        handlers, CCalendarManager::MODE_OVERWRITE);
    bool allWritten = true;
    m_Store.m_Store.FlushComponents(allWritten);
    return true;
  }

  CStoreServices m_Store;
  CEditorHost m_Host;
  std::unique_ptr<CLocalCalendar> m_Calendar;
};

const std::string c_Week =
    Event("meet@x", "Meeting", "DTSTART:20260217T090500\r\nDTEND:20260217T100000\r\n") +
    Event("lunch@x", "Lunch", "DTSTART:20260217T120000\r\nDTEND:20260217T130000\r\n") +
    Event("holiday@x", "Holiday", "DTSTART;VALUE=DATE:20260218\r\nDTEND;VALUE=DATE:20260219\r\n") +
    Event("talk@x", "Talk", "DTSTART:20260220T140000\r\nDTEND:20260220T150000\r\nLOCATION:Room 1\r\n") +
    Event("early@x", "Early", "DTSTART:20260223T080000\r\nDTEND:20260223T090000\r\n") +
    Event("later@x", "Later", "DTSTART:20260224T080000\r\nDTEND:20260224T090000\r\n");

TEST_F(EventList, ListsTodayAndSixDaysUnderTheirDayWords)
{
  Calendar(c_Week);
  CEventListWindow window;
  window.Build();
  const Rows expected = {"H:Today", "I:09:05 - 10:00 Meeting", "I:12:00 - 13:00 Lunch", "S",
                         "H:Tomorrow", "I:Holiday", "S",
                         "H:Friday", "I:14:00 - 15:00 Talk (Room 1)", "S",
                         "H:Monday next week", "I:08:00 - 09:00 Early"};
  EXPECT_EQ(expected, window.Rows());
  EXPECT_EQ(L"5", window.m_List->Get(L"count"));
  EXPECT_EQ(CItem::SMART_HIDE_SOMETHING_TO_SHOW, window.m_List->m_SmartHideStatus);
  // Event rows stand for their components, headers and separators for none.
  ASSERT_EQ(window.m_List->m_Groups.size(), window.m_List->m_Components.GetCount());
  EXPECT_EQ(nullptr, window.m_List->m_Components[0]);
  ASSERT_NE(nullptr, window.m_List->m_Components[1]);
  EXPECT_EQ(L"meet@x", CUtil::GetGUID(window.m_List->m_Components[1]->m_Component.get()));
}

// Rows kept between builds keep their fitted text; a narrower list must fit
// it again.
TEST_F(EventList, KeptRowsAreFittedAgainWhenTheListNarrows)
{
  Calendar(c_Week);
  Setting(&CConfig::m_EventListShowFutureEvents, 0);
  CEventListWindow window;
  window.Build();
  ASSERT_EQ(3u, window.m_List->m_Groups.size());
  CItemGroupItem* meeting = window.m_List->m_Groups[1].get();
  EXPECT_EQ(20, meeting->m_Rect.height);
  window.Build();
  EXPECT_EQ(meeting, window.m_List->m_Groups[1].get()) << "the row is re-used";
  EXPECT_EQ(20, meeting->m_Rect.height);
  // "09:05 - 10:00 Meeting" is 210 pixels wide: in 100 it takes three lines.
  window.m_List->Set(L"x2", L"100");
  window.Build();
  ASSERT_EQ(meeting, window.m_List->m_Groups[1].get());
  EXPECT_EQ(60, meeting->m_Rect.height);
}

// A block font whose glyphs can be made wider between builds.
class CWideningFont : public skin_items_test::CBlockFont
{
 public:
  using CBlockFont::CBlockFont;
  wxSize CalculateTextSize(const wxString& text, AppearanceItem*) override
  {
    return wxSize(m_Glyph * static_cast<int>(text.length()), 20);
  }
  int m_Glyph = 10;
};

// Rows of an event listed on several days, and headers, are re-used between
// builds and keep their fitted lines while their text stays: an edit, a new
// day and a wider font must still show.
TEST_F(EventList, KeptRowsFollowEditsTheDayAndTheFont)
{
  Calendar(Event("standup@x", "Standup", "DTSTART:20260216T090000\r\nDTEND:20260216T091500\r\nRRULE:FREQ=DAILY\r\n") +
           Event("meet@x", "Meeting", "DTSTART:20260217T090500\r\nDTEND:20260217T100000\r\n"));
  Setting(&CConfig::m_EventListShowFutureEvents, 2);
  CEventListWindow window;
  auto& wide = window.m_Skin.Add<CWideningFont>(L"wide");
  window.m_List->Set(L"item.element", L"wide");
  window.Build();
  const Rows before = {"H:Today", "I:09:00 - 09:15 Standup", "I:09:05 - 10:00 Meeting", "S",
                       "H:Tomorrow", "I:09:00 - 09:15 Standup", "S",
                       "H:Thursday", "I:09:00 - 09:15 Standup"};
  ASSERT_EQ(before, window.Rows());
  std::vector<CItemGroupItem*> built;
  for (const auto& row : window.m_List->m_Groups) built.push_back(row.get());

  // The same rows come back in their places.
  window.Build();
  ASSERT_EQ(before, window.Rows());
  for (size_t i : {0u, 1u, 4u, 5u, 7u, 8u})
    EXPECT_EQ(built[i], window.m_List->m_Groups[i].get()) << "row " << i << " is re-used";

  // The recurring event is edited: every day's row says so.
  ASSERT_TRUE(RenameStandup("DAILY"));
  window.Build();
  const Rows edited = {"H:Today", "I:08:00 - 08:15 Daily", "I:09:05 - 10:00 Meeting", "S",
                       "H:Tomorrow", "I:08:00 - 08:15 Daily", "S",
                       "H:Thursday", "I:08:00 - 08:15 Daily"};
  EXPECT_EQ(edited, window.Rows());

  // A day later every header names another day.
  CClock::Set(wxDateTime(18, wxDateTime::Feb, 2026, 10, 30, 0));
  window.Build();
  const Rows nextDay = {"H:Today", "I:08:00 - 08:15 Daily", "S", "H:Tomorrow", "I:08:00 - 08:15 Daily", "S",
                        "H:Friday", "I:08:00 - 08:15 Daily"};
  EXPECT_EQ(nextDay, window.Rows());

  // Three times wider glyphs: the 19 letters of a row take 570 of the 400
  // pixels, so each row wraps onto a second line; the headers still fit.
  wide.m_Glyph = 30;
  window.Build();
  ASSERT_EQ(nextDay, window.Rows());
  for (const auto& row : window.m_List->m_Groups)
  {
    SCOPED_TRACE(row->m_Text.utf8_string());
    if (row->m_Separator)
      continue;
    EXPECT_EQ(row->m_Kind == CItemListEvent::ROW_ITEM ? 40 : 20, row->m_Rect.height);
  }
}

// Fault pinned: every change of the store built every list again (at
// 100,000 items a delete held the GUI thread 215 ms). The program builds
// again only a list that says it shows the change: one that says no must
// list nothing the change touched, and one that says yes lists the change
// at its next build.
TEST_F(EventList, AChangeIsShownByTheListOnlyOnTheDaysItLists)
{
  Calendar(c_Week);
  Setting(&CConfig::m_EventListShowFutureEvents, 2);
  CEventListWindow window;
  window.Build();
  ASSERT_EQ((Rows{"H:Today", "I:09:05 - 10:00 Meeting", "I:12:00 - 13:00 Lunch", "S", "H:Tomorrow", "I:Holiday"}),
            window.Rows());
  CLastStoreNotice notice(m_Store.m_Store);
  auto save = [&](const std::string& uid, const char* kind, std::vector<std::string> lines) {
    CHandlerArray handlers;
    handlers.Add(m_Calendar->m_Handler.get());
    lines.push_back("UID:" + uid);
    m_Store.m_Store.AddComponent(testing_ical::Parse(kind, lines), handlers, CCalendarManager::MODE_SAVE);
    bool allWritten = true;
    m_Store.m_Store.FlushComponents(allWritten);
  };

  save("next-week@x", "VEVENT", {"SUMMARY:Next week", "DTSTART:20260225T090000", "DTEND:20260225T100000"});
  EXPECT_FALSE(window.m_List->ShowsChange(notice.m_Change)) << "a day it does not list";
  save("task@x", "VTODO", {"SUMMARY:Task", "DUE:20260217T170000"});
  EXPECT_FALSE(window.m_List->ShowsChange(notice.m_Change)) << "it lists no tasks";

  save("added@x", "VEVENT", {"SUMMARY:Added", "DTSTART:20260219T090000", "DTEND:20260219T100000"});
  EXPECT_TRUE(window.m_List->ShowsChange(notice.m_Change));
  window.Build();
  EXPECT_EQ((Rows{"H:Today", "I:09:05 - 10:00 Meeting", "I:12:00 - 13:00 Lunch", "S", "H:Tomorrow", "I:Holiday", "S",
                  "H:Thursday", "I:09:00 - 10:00 Added"}),
            window.Rows());
  m_Store.m_Store.DeleteComponent(L"meet@x", nullptr, true, false);
  EXPECT_TRUE(window.m_List->ShowsChange(notice.m_Change));
  window.Build();
  EXPECT_EQ((Rows{"H:Today", "I:12:00 - 13:00 Lunch", "S", "H:Tomorrow", "I:Holiday", "S", "H:Thursday",
                  "I:09:00 - 10:00 Added"}),
            window.Rows());
}

// A build after the preparation's steps lists what a build without them
// does; a store change or a new day between the two is listed all the same.
TEST_F(EventList, ABuildAfterItsPreparationListsWhatAWholeBuildDoes)
{
  Calendar(Event("standup@x", "Standup", "DTSTART:20260216T090000\r\nDTEND:20260216T091500\r\nRRULE:FREQ=WEEKLY\r\n") +
           c_Week);
  // More days than the preparation takes steps: some steps read several.
  // (Few rows: a longer list keeps rows far down as models.)
  Setting(&CConfig::m_EventListShowFutureEvents, 30);
  const auto prepare = [](CEventListWindow& window) {
    int steps = 0;
    while (window.m_List->PrepareBuildStep())
      ASSERT_LT(++steps, 32) << "the preparation ends within a redraw's turns";
  };
  CEventListWindow whole;
  whole.Build();
  CEventListWindow prepared;
  prepare(prepared);
  prepared.Build();
  EXPECT_EQ(whole.Rows(), prepared.Rows());
  EXPECT_FALSE(prepared.m_List->PrepareBuildStep()) << "the build's entries serve the next one";

  // Prepared after a setting changed, then the store changes before the
  // build: until the build the list keeps what it showed, and the build
  // lists the change.
  const wxString count = prepared.m_List->Get(L"count");
  Setting(&CConfig::m_EventListShowLocation, false);
  prepare(prepared);
  EXPECT_EQ(count, prepared.m_List->Get(L"count"));
  EXPECT_EQ(whole.Rows(), prepared.Rows());
  ASSERT_TRUE(RenameStandup("WEEKLY"));
  prepared.Build();
  CEventListWindow edited;
  edited.Build();
  EXPECT_EQ(edited.Rows(), prepared.Rows());
  EXPECT_NE(whole.Rows(), prepared.Rows());

  // Prepared on one day and built on the next.
  Setting(&CConfig::m_EventListShowLocation, true);
  prepare(prepared);
  CClock::Set(wxDateTime(18, wxDateTime::Feb, 2026, 10, 30, 0));
  prepared.Build();
  CEventListWindow nextDay;
  nextDay.Build();
  EXPECT_EQ(nextDay.Rows(), prepared.Rows());
  EXPECT_NE(edited.Rows(), prepared.Rows());
}

TEST_F(EventList, RowTextsFollowTheirSettings)
{
  Calendar(Event("talk@x", "Talk", "DTSTART:20260217T140000\r\nDTEND:20260217T150000\r\nLOCATION:Room 1\r\n") +
           Event("point@x", "Point", "DTSTART:20260217T160000\r\n") +
           Event("blank@x", "", "DTSTART;VALUE=DATE:20260217\r\n"));
  const struct
  {
    const char* name;
    bool start, end, location, calendar;
    Rows rows;
  } cases[] = {
      {"everything", true, true, true, true,
       {"H:Today", "I:14:00 - 15:00 Talk (Room 1) [local]", "I:16:00 Point [local]"}},
      {"defaults", true, true, true, false, {"H:Today", "I:14:00 - 15:00 Talk (Room 1)", "I:16:00 Point"}},
      {"no end time", true, false, true, false, {"H:Today", "I:14:00 Talk (Room 1)", "I:16:00 Point"}},
      {"no times, no location", false, true, false, false, {"H:Today", "I:Talk", "I:Point"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Setting(&CConfig::m_EventListShowStartTime, c.start);
    Setting(&CConfig::m_EventListShowEndTime, c.end);
    Setting(&CConfig::m_EventListShowLocation, c.location);
    Setting(&CConfig::m_EventListShowCalendar, c.calendar);
    Setting(&CConfig::m_EventListShowFutureEvents, 0);
    CEventListWindow window;
    window.Build();
    // The event without summary is listed only when something else says
    // what it is.
    Rows rows = c.rows;
    if (c.calendar)
      rows.insert(rows.begin() + 1, "I: [local]");
    EXPECT_EQ(rows, window.Rows());
  }
}

TEST_F(EventList, EmptyDaysEmptyListAndTodayOnly)
{
  Calendar(Event("lunch@x", "Lunch", "DTSTART:20260217T120000\r\nDTEND:20260217T130000\r\n"));
  const struct
  {
    const char* name;
    bool todayOnly, emptyDays, emptyText;
    int past, future;
    Rows rows;
    const wchar_t* count;
    int smartHide;
  } cases[] = {
      {"every day gets a header", false, true, true, 0, 2,
       {"H:Today", "I:12:00 - 13:00 Lunch", "S", "H:Tomorrow", "S", "H:Thursday"}, L"4", 2},
      {"nothing in range shows the empty text", false, false, true, -3, 5, {"E:No events"}, L"0", 1},
      {"the empty text can be switched off", false, false, false, -3, 5, {}, L"0", 1},
      {"a range that ends before it starts lists no day", false, true, true, -3, 2, {"E:No events"}, L"0", 1},
      {"today only: rows without headers", true, false, true, 4, 6, {"I:12:00 - 13:00 Lunch"}, L"1", 2},
      {"today only: an empty day counts but shows nothing", true, true, true, 0, 0,
       {"I:12:00 - 13:00 Lunch"}, L"2", 2},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Setting(&CConfig::m_EventListShowEmptyDays, c.emptyDays);
    Setting(&CConfig::m_ShowEmptyListText, c.emptyText);
    Setting(&CConfig::m_EventListShowPastEvents, c.past);
    Setting(&CConfig::m_EventListShowFutureEvents, c.future);
    CEventListWindow window;
    window.m_List->m_TodayOnly = c.todayOnly;
    window.Build();
    EXPECT_EQ(c.rows, window.Rows());
    EXPECT_EQ(c.count, window.m_List->Get(L"count"));
    EXPECT_EQ(c.smartHide, window.m_List->m_SmartHideStatus);
  }
}

// Monday 23 February at 08:00: a trip from Monday 10:00 to Wednesday 16:00.
TEST_F(EventList, MultiDayEventsGroupAsTheSettingSays)
{
  CClock::Set(wxDateTime(23, wxDateTime::Feb, 2026, 8, 0, 0));
  Calendar(Event("trip@x", "Trip", "DTSTART:20260223T100000\r\nDTEND:20260225T160000\r\n") +
           Event("day@x", "Day off", "DTSTART;VALUE=DATE:20260223\r\nDTEND;VALUE=DATE:20260224\r\n"));
  ExpectRowsPerGrouping({
      {"H:Today", "I:Day off", "I:10:00 - 23:59 Trip", "S", "H:Tomorrow", "I:00:00 - 23:59 Trip", "S", "H:Wednesday",
       "I:00:00 - 16:00 Trip"},
      // The all-day event ends on its own day, so it keeps a one-day header.
      {"H:Today", "I:Day off", "S", "H:Today - Wednesday", "I:10:00 - 16:00 Trip"},
      {"H:Today", "I:Day off", "S", "H:Today (3 days)", "I:10:00 - 16:00 Trip"},
  });
  // Ungrouped, each day's record of the trip ends with its day.
  Setting(&CConfig::m_EventListGroupMultidayEvents, 0);
  CEventListWindow window;
  window.Build();
  std::vector<wxString> ends;
  for (const auto& record : window.m_List->m_Records)
    if (record->m_Uid == L"trip@x")
      ends.push_back(record->m_EndTime.Format(L"%d %H:%M:%S"));
  EXPECT_EQ((std::vector<wxString>{L"23 23:59:59", L"24 23:59:59", L"25 16:00:00"}), ends);
}

// Monday 23 February at 08:00: events that end at midnight end on the day
// before it.
TEST_F(EventList, AnEventEndingAtMidnightEndsOnTheDayBefore)
{
  CClock::Set(wxDateTime(23, wxDateTime::Feb, 2026, 8, 0, 0));
  Calendar(Event("late@x", "Late", "DTSTART:20260223T230000\r\nDTEND:20260224T000000\r\n") +
           Event("night@x", "Night", "DTSTART:20260223T220000\r\nDTEND:20260225T000000\r\n"));
  ExpectRowsPerGrouping({
      // Ungrouped, the night's second day runs up to midnight.
      {"H:Today", "I:22:00 - 23:59 Night", "I:23:00 - 00:00 Late", "S", "H:Tomorrow", "I:00:00 - 00:00 Night"},
      {"H:Today - Tomorrow", "I:22:00 - 00:00 Night", "S", "H:Today", "I:23:00 - 00:00 Late"},
      {"H:Today (2 days)", "I:22:00 - 00:00 Night", "S", "H:Today", "I:23:00 - 00:00 Late"},
  });
}

TEST_F(EventList, TranslatedDayCount)
{
  CClock::Set(wxDateTime(23, wxDateTime::Feb, 2026, 8, 0, 0));
  Calendar(Event("trip@x", "Trip", "DTSTART:20260226T100000\r\nDTEND:20260227T160000\r\n"));
  Setting(&CConfig::m_EventListShowStartTime, false);
  CCompiledCatalogue catalogue;
  CEventListWindow window;
  window.Build();
  EXPECT_EQ((Rows{"H:Donnerstag (2 Tage)", "I:Trip"}), window.Rows());
}

TEST_F(EventList, AnEventRunningSinceBeforeTheRangeIsHeadedByItsStartDay)
{
  Calendar(Event("fair@x", "Fair", "DTSTART:20260215T100000\r\nDTEND:20260218T120000\r\n"));
  CEventListWindow window({0, 1, 2, 3, 4, 5, 6});
  window.Build();
  // Its end day is tomorrow: a plain header, though the start lies behind.
  EXPECT_EQ((Rows{"H:Sunday last week (4 days)", "I:10:00 - 12:00 Fair"}), window.Rows());
}

TEST_F(EventList, PastAndTodayRowsTakeTheirKindsWhereTheSkinDressesThem)
{
  Calendar(Event("old@x", "Old", "DTSTART:20260216T090000\r\nDTEND:20260216T100000\r\n") + c_Week);
  Setting(&CConfig::m_EventListShowPastEvents, 1);
  Setting(&CConfig::m_EventListShowFutureEvents, 1);
  const Rows dressed = {"PH:Yesterday", "PI:09:00 - 10:00 Old", "S",
                        "TH:Today", "PI:09:05 - 10:00 Meeting", "TI:12:00 - 13:00 Lunch", "S",
                        "H:Tomorrow", "I:Holiday"};
  CEventListWindow all({0, 1, 2, 3, 4, 5, 6});
  all.Build();
  EXPECT_EQ(dressed, all.Rows());
  CEventListWindow plain;
  plain.Build();
  EXPECT_EQ((Rows{"H:Yesterday", "I:09:00 - 10:00 Old", "S", "H:Today", "I:09:05 - 10:00 Meeting",
                  "I:12:00 - 13:00 Lunch", "S", "H:Tomorrow", "I:Holiday"}),
            plain.Rows());
  // A look without a template makes no row at all.
  CEventListWindow looksOnly({0, 1, 2});
  auto* look = new AppearanceItem();
  look->element = L"font";
  looksOnly.m_List->m_Appearances.AddAppearanceItem(CItemListEvent::ROW_TODAY_HEADER, look);
  looksOnly.Build();
  EXPECT_EQ((Rows{"H:Yesterday", "I:09:00 - 10:00 Old", "S", "I:09:05 - 10:00 Meeting", "I:12:00 - 13:00 Lunch",
                  "S", "H:Tomorrow", "I:Holiday"}),
            looksOnly.Rows());
}

TEST_F(EventList, OrderAndReverseOrder)
{
  Calendar(Event("b@x", "beta", "DTSTART:20260218T090000\r\nDTEND:20260218T093000\r\n") +
           Event("a@x", "Alpha", "DTSTART:20260218T090000\r\nDTEND:20260218T100000\r\n") +
           Event("c@x", "Coffee", "DTSTART:20260218T080000\r\nDTEND:20260218T081500\r\n") +
           Event("d@x", "day", "DTSTART;VALUE=DATE:20260218\r\nDTEND;VALUE=DATE:20260219\r\n") +
           Event("e@x", "Errand", "DTSTART;VALUE=DATE:20260218\r\nDTEND;VALUE=DATE:20260219\r\n") +
           Event("f@x", "Film", "DTSTART:20260219T200000\r\nDTEND:20260219T220000\r\n"));
  Setting(&CConfig::m_EventListShowStartTime, false);
  const Rows forward = {"H:Tomorrow", "I:day", "I:Errand", "I:Coffee", "I:Alpha", "I:beta", "S", "H:Thursday",
                        "I:Film"};
  CEventListWindow window;
  window.Build();
  EXPECT_EQ(forward, window.Rows());
  Setting(&CConfig::m_EventListReverseSorting, true);
  CEventListWindow reversed;
  reversed.Build();
  EXPECT_EQ((Rows{"H:Thursday", "I:Film", "S", "H:Tomorrow", "I:beta", "I:Alpha", "I:Coffee", "I:Errand", "I:day"}),
            reversed.Rows());
}

// Occurrences longer than the gap between them are under way together: the
// list shows each with its own times. Only the later one used to be listed.
TEST_F(EventList, OverlappingOccurrencesAreListedApart)
{
  Calendar(Event("shift@x", "Shift", "DTSTART:20260216T200000\r\nDURATION:PT30H\r\nRRULE:FREQ=DAILY;COUNT=2\r\n"));
  Setting(&CConfig::m_EventListShowFutureEvents, 0);
  CEventListWindow window;
  window.Build();
  // Today holds yesterday's evening, still under way, and today's own.
  const Rows rows = {"H:Yesterday (3 days)", "I:20:00 - 02:00 Shift", "S", "H:Today (3 days)",
                     "I:20:00 - 02:00 Shift"};
  EXPECT_EQ(rows, window.Rows());
}

TEST_F(EventList, HidesDismissedAndPastEventsWhenAsked)
{
  // A daily event at noon with an alarm a quarter before, dismissed at
  // 11:50 today: today's alarm lay before that, tomorrow's does not.
  Calendar(Event("daily@x", "Daily", "DTSTART:20260217T120000\r\nDTEND:20260217T123000\r\nRRULE:FREQ=DAILY;COUNT=2\r\n"
                                     "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:x\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n") +
           Event("meet@x", "Meeting", "DTSTART:20260217T090500\r\nDTEND:20260217T100000\r\n"));
  m_Host.m_Alarms.m_DismissTimes[L"daily@x"] = wxDateTime(17, wxDateTime::Feb, 2026, 11, 50, 0);
  Setting(&CConfig::m_EventListShowStartTime, false);
  Setting(&CConfig::m_EventListShowFutureEvents, 1);
  const struct
  {
    const char* name;
    bool dismissed, past;
    Rows rows;
  } cases[] = {
      {"all shown", false, false, {"H:Today", "I:Meeting", "I:Daily", "S", "H:Tomorrow", "I:Daily"}},
      {"dismissed hidden", true, false, {"H:Today", "I:Meeting", "S", "H:Tomorrow", "I:Daily"}},
      {"past hidden", false, true, {"H:Today", "I:Daily", "S", "H:Tomorrow", "I:Daily"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Setting(&CConfig::m_EventListHideDismissed, c.dismissed);
    Setting(&CConfig::m_EventListHidePastEvents, c.past);
    CEventListWindow window;
    window.Build();
    EXPECT_EQ(c.rows, window.Rows());
  }
}

// The window's filters and the anniversary's years hold on each shown day,
// for series, a multi-day event and single events alike.
TEST_F(EventList, FiltersAndYearsHoldOnEveryShownDay)
{
  Calendar(Event("ann@x", "Ann", "DTSTART;VALUE=DATE:20000218\r\nDTEND;VALUE=DATE:20000219\r\nRRULE:FREQ=YEARLY\r\n"
                                 "CATEGORIES:Birthday\r\n") +
           Event("stand@x", "Standup", "DTSTART:20260216T090000\r\nDTEND:20260216T091500\r\n"
                                       "RRULE:FREQ=DAILY;COUNT=5\r\nCATEGORIES:Work\r\n") +
           Event("trip@x", "Trip", "DTSTART:20260219T100000\r\nDTEND:20260221T120000\r\nCATEGORIES:Travel\r\n") +
           Event("dentist@x", "Dentist", "DTSTART:20260220T080000\r\nDTEND:20260220T090000\r\n"));
  Setting(&CConfig::m_EventListShowStartTime, false);
  Setting(&CConfig::m_EventListShowFutureEvents, 4);
  const struct
  {
    const char* name;
    const wchar_t *included, *excluded, *calendars;
    bool years;
    int grouping;
    Rows rows;
  } cases[] = {
      {"everything", L"", L"", L"", true, 0,
       {"H:Today", "I:Standup", "S", "H:Tomorrow", "I:Ann (26)", "I:Standup", "S", "H:Thursday", "I:Standup",
        "I:Trip", "S", "H:Friday", "I:Dentist", "I:Standup", "I:Trip", "S", "H:Saturday", "I:Trip"}},
      {"one category included", L"Work", L"", L"", true, 0,
       {"H:Today", "I:Standup", "S", "H:Tomorrow", "I:Standup", "S", "H:Thursday", "I:Standup", "S", "H:Friday",
        "I:Standup"}},
      {"two categories excluded", L"", L"Work;Travel", L"", true, 0,
       {"H:Tomorrow", "I:Ann (26)", "S", "H:Friday", "I:Dentist"}},
      {"the only calendar excluded", L"", L"", L"local", true, 0, {"E:No events"}},
      {"no years", L"Birthday", L"", L"", false, 0, {"H:Tomorrow", "I:Ann"}},
      {"grouped, the trip once", L"Travel", L"", L"", true, 2, {"H:Thursday (3 days)", "I:Trip"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Setting(&CConfig::m_IncludedCategories, wxString(c.included));
    Setting(&CConfig::m_ExcludedCategories, wxString(c.excluded));
    Setting(&CConfig::m_ExcludedCalendars, wxString(c.calendars));
    Setting(&CConfig::m_AddYears, c.years);
    Setting(&CConfig::m_EventListGroupMultidayEvents, c.grouping);
    CEventListWindow window;
    window.Build();
    EXPECT_EQ(c.rows, window.Rows());
  }
}

// A yearly event in a list of more than a year: next year's occurrence
// falls on the same day of the year and is still listed.
TEST_F(EventList, GroupedYearlyOccurrencesAreToldApartByTheirDate)
{
  Calendar(Event("birthday@x", "Birthday", "DTSTART;VALUE=DATE:20260220\r\nDTEND;VALUE=DATE:20260221\r\n"
                                           "RRULE:FREQ=YEARLY\r\n"));
  Setting(&CConfig::m_EventListShowFutureEvents, 400);
  CEventListWindow window;
  window.Build();
  std::vector<wxString> days;
  for (const auto& record : window.m_List->m_Records)
    days.push_back(record->m_ListDay.Format(L"%Y-%m-%d"));
  EXPECT_EQ((std::vector<wxString>{L"2026-02-20", L"2027-02-20"}), days);
}

TEST_F(EventList, TheTimerRedrawsOnceAnEventEndsAndHoldsForAMinute)
{
  Calendar(Event("first@x", "First", "DTSTART:20260217T103000\r\nDTEND:20260217T110000\r\n") +
           Event("second@x", "Second", "DTSTART:20260217T103000\r\nDTEND:20260217T110001\r\n"));
  CLog::c_Mask |= CLog::LOG_DEBUG;
  CEventListWindow window;
  window.Build();
  CItemListEvent& list = *window.m_List;
  EXPECT_EQ(EVENT_NOT_HANDLED, list.OnTimer()) << "nothing has ended yet";

  const struct
  {
    int hour, minute, second;
    eEventResult result;
  } ticks[] = {
      {11, 0, 1, EVENT_REDRAW_ALL},   // the first ended; the redraw rebuilds
      {11, 0, 2, EVENT_NOT_HANDLED},  // the second ended within the minute
      {11, 1, 1, EVENT_NOT_HANDLED},  // exactly a minute: still held
      {11, 1, 2, EVENT_REDRAW_ALL},
      {11, 1, 3, EVENT_NOT_HANDLED},  // both are past now
  };
  for (const auto& tick : ticks)
  {
    SCOPED_TRACE(wxString::Format(L"%02i:%02i:%02i", tick.hour, tick.minute, tick.second).utf8_string());
    CClock::Set(wxDateTime(17, wxDateTime::Feb, 2026, tick.hour, tick.minute, tick.second));
    EXPECT_EQ(tick.result, list.OnTimer());
    if (tick.result == EVENT_REDRAW_ALL)
      window.Build();
  }
  EXPECT_TRUE(testing_seams::LogContains(L"Event first@x passed current time and caused redraw for all windows."));
  EXPECT_TRUE(testing_seams::LogContains(L"Redraw loop detected. Last redraw time is less than minute old."));
}

// The records keep the component pointers of their build; a flush that
// frees one before the next build must not reach the timer, and the timer,
// which waits for the earliest end, then waits for the next one.
TEST_F(EventList, TheTimerLooksComponentsUpAfterAFlush)
{
  Calendar(Event("gone@x", "Gone", "DTSTART:20260217T103000\r\nDTEND:20260217T110000\r\n") +
           Event("kept@x", "Kept", "DTSTART:20260217T103000\r\nDTEND:20260217T113000\r\n"));
  CEventListWindow window;
  window.Build();
  ASSERT_EQ(2u, window.m_List->m_Records.size());
  ASSERT_TRUE(m_Store.m_Store.DeleteComponent(L"gone@x", nullptr, true, true));
  bool allWritten = true;
  m_Store.m_Store.FlushComponents(allWritten);
  ASSERT_EQ(nullptr, m_Store.m_Store.GetComponent(L"gone@x"));
  const struct
  {
    int minute;  // past 11:00
    eEventResult result;
  } ticks[] = {
      {10, EVENT_NOT_HANDLED},  // only the gone one has ended
      {20, EVENT_NOT_HANDLED},
      {31, EVENT_REDRAW_ALL},
  };
  for (const auto& tick : ticks)
  {
    SCOPED_TRACE(tick.minute);
    CClock::Set(wxDateTime(17, wxDateTime::Feb, 2026, 11, tick.minute, 0));
    EXPECT_EQ(tick.result, window.m_List->OnTimer());
  }
}

TEST_F(EventList, DoubleClicksOpenTheEditorForTheEventTheDayOrNow)
{
  Calendar(c_Week);
  Setting(&CConfig::m_EventListShowFutureEvents, 1);
  CEventListWindow window;
  window.Build();
  // Rows are 20 pixels high from the top: Today, Meeting, Lunch, separator,
  // Tomorrow, Holiday.
  ASSERT_EQ((Rows{"H:Today", "I:09:05 - 10:00 Meeting", "I:12:00 - 13:00 Lunch", "S", "H:Tomorrow", "I:Holiday"}),
            window.Rows());
  const auto click = [&](int y) {
    wxMouseEvent event = skin_items_test::Mouse(wxEVT_LEFT_DCLICK, 20, y);
    return window.m_List->OnLeftDoubleClick(event);
  };
  const int tomorrow = window.m_List->m_Groups[4]->m_Rect.y + 5;
  EXPECT_EQ(EVENT_NOT_HANDLED, click(25));
  EXPECT_EQ(EVENT_NOT_HANDLED, click(tomorrow));
  EXPECT_EQ(EVENT_NOT_HANDLED, click(590));
  ASSERT_EQ(3u, m_Host.m_Opened.size());
  const auto& event = m_Host.m_Opened[0];
  ASSERT_NE(nullptr, event.component);
  EXPECT_EQ(L"meet@x", CUtil::GetGUID(event.component->m_Component.get()));
  EXPECT_EQ(L"2026-02-17", event.date.Format(L"%Y-%m-%d"));
  EXPECT_TRUE(event.dateOnly);
  EXPECT_EQ(L"", event.windowKey);
  const auto& day = m_Host.m_Opened[1];
  EXPECT_EQ(nullptr, day.component);
  EXPECT_EQ(L"2026-02-18 00:00", day.date.Format(L"%Y-%m-%d %H:%M"));
  EXPECT_EQ(L"Items::Event List", day.windowKey);
  const auto& now = m_Host.m_Opened[2];
  EXPECT_EQ(nullptr, now.component);
  EXPECT_EQ(testing_seams::DefaultNow(), now.date);
  EXPECT_EQ(L"Items::Event List", now.windowKey);
}

TEST_F(EventList, ADoubleClickOnTheEmptyRowAsksForANewEvent)
{
  CEventListWindow window;
  window.m_List->m_GroupItems[CItemListEvent::ROW_EMPTY]->m_Value = wxVariant(wxDateTime());
  window.Build();
  ASSERT_EQ((Rows{"E:No events"}), window.Rows());
  wxMouseEvent event = skin_items_test::Mouse(wxEVT_LEFT_DCLICK, 20, 5);
  window.m_List->OnLeftDoubleClick(event);
  ASSERT_EQ(1u, m_Host.m_Opened.size());
  EXPECT_EQ(nullptr, m_Host.m_Opened[0].component);
  EXPECT_FALSE(m_Host.m_Opened[0].date.IsValid()) << "the editor puts now in its place";
}

// The menu's entries as "<id> <label>", with "+" for checked and "-" for
// disabled.
std::vector<std::string> Entries(wxMenu& menu)
{
  std::vector<std::string> entries;
  for (wxMenuItem* item : menu.GetMenuItems())
  {
    if (item->IsSeparator())
    {
      entries.push_back("---");
      continue;
    }
    std::string entry = std::to_string(item->GetId()) + " " + item->GetItemLabelText().utf8_string();
    if (item->IsCheckable() && item->IsChecked())
      entry += " +";
    if (!item->IsEnabled())
      entry += " -";
    entries.push_back(entry);
  }
  return entries;
}

TEST_F(EventList, TheMenuDescribesTheEventUnderThePointer)
{
  Calendar(c_Week);
  Setting(&CConfig::m_EventListShowFutureEvents, 0);
  Setting(&CConfig::m_EventListHidePastEvents, true);
  Setting(&CConfig::m_EventListShowEmptyDays, true);
  CEventListWindow window;
  window.Build();
  ASSERT_EQ((Rows{"H:Today", "I:12:00 - 13:00 Lunch"}), window.Rows());
  m_Host.m_Context.m_MenuComponents.Add(L"earlier@x");
  const wxDateTime earlier(1, wxDateTime::Jan, 2026);
  m_Host.m_Context.m_MenuDate = earlier;

  wxString title;
  std::unique_ptr<wxMenu> header(window.m_List->GetContextMenu(wxPoint(20, 5), title));
  ASSERT_TRUE(header);
  EXPECT_EQ(L"Event list", title);
  EXPECT_EQ((std::vector<std::string>{"102 New event", "118 Edit event -", "119 Delete event -", "---",
                                      "174 Hide dismissed events", "175 Hide past events +", "---",
                                      "172 Reverse sorting", "173 Show empty days +"}),
            Entries(*header));
  ASSERT_EQ(1u, m_Host.m_Context.m_MenuComponents.GetCount());
  EXPECT_EQ(L"earlier@x", m_Host.m_Context.m_MenuComponents[0]) << "a header leaves the earlier menu's items";
  EXPECT_EQ(earlier, m_Host.m_Context.m_MenuDate);
  EXPECT_EQ(L"Items::Event List", m_Host.m_Context.m_MenuWindowKey);
  EXPECT_EQ(L"Items", m_Host.m_Context.m_MenuSkin);
  EXPECT_EQ(L"Event List", m_Host.m_Context.m_MenuWindow);

  std::unique_ptr<wxMenu> row(window.m_List->GetContextMenu(wxPoint(20, 25), title));
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->IsEnabled(CItemListEvent::ID_EDIT_EVENT));
  EXPECT_TRUE(row->IsEnabled(CItemListEvent::ID_DELETE_EVENT));
  ASSERT_EQ(1u, m_Host.m_Context.m_MenuComponents.GetCount());
  EXPECT_EQ(L"lunch@x", m_Host.m_Context.m_MenuComponents[0]);
  EXPECT_EQ(L"2026-02-17", m_Host.m_Context.m_MenuDate.Format(L"%Y-%m-%d"));
}

TEST_F(EventList, TheMenuSpeaksTheUsersLanguage)
{
  CEventListWindow window;
  window.Build();
  CCompiledCatalogue catalogue;
  wxString title;
  std::unique_ptr<wxMenu> menu(window.m_List->GetContextMenu(wxPoint(5, 300), title));
  ASSERT_TRUE(menu);
  EXPECT_EQ(L"Terminliste", title);
  EXPECT_EQ(L"Vergangene Termine ausblenden", menu->GetLabelText(CItemListEvent::ID_HIDE_PAST));
}

TEST_F(EventList, SkinKeys)
{
  CEventListWindow window;
  CItemListEvent& list = *window.m_List;
  list.Set(L"EMPTY.TEXT", L"Nothing planned");
  EXPECT_EQ(L"Nothing planned", list.Get(L"empty.text"));
  const struct
  {
    const wchar_t* key;
    unsigned long kind;
  } cases[] = {
      {L"empty.color", 0},      {L"Header.color", 1},   {L"item.color", 2},      {L"pastheader.color", 3},
      {L"pastitem.color", 4},   {L"todayheader.color", 5}, {L"TodayItem.color", 6},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.kind);
    CEventListWindow fresh({0, 1, 2, 3, 4, 5, 6});
    fresh.m_List->Set(c.key, L"10,20,30");
    for (unsigned long kind = 0; kind < 7; ++kind)
      EXPECT_EQ(kind == c.kind, fresh.m_List->m_Appearances.Get(kind, L"color") == L"10,20,30") << kind;
    EXPECT_EQ(L"10,20,30", fresh.m_List->Get(c.key));
  }
  EXPECT_EQ(L"Nothing planned", list.m_EmptyText) << "\"empty.text\" never reaches the empty row's look";
  list.Set(L"count", L"3");
  EXPECT_TRUE(testing_seams::LogContains(L"Unknown field (count)")) << "count is read only";
  EXPECT_EQ(L"0", list.Get(L"count"));
}
}  // namespace
