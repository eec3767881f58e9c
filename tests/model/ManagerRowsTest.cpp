/*
 * Checks how the manager's rows are made from the components in a store. Rows can be built whole,
 * built with their sort keys and filled later, or built in slices, and the tests hold these ways
 * against each other by turning rows into text. The show mode decides which occurrence of a series
 * a row stands for and whether past items are listed, so the fixture pins the clock before it adds
 * its items. Parent links and depths are checked separately on hand-made rows, without a store.
 */
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "StoreFixture.h"
#include "model/AlarmManager.h"
#include "model/ManagerRowBuild.h"
#include "model/ManagerRowBuilder.h"
#include "model/ManagerRowOrder.h"
#include "util/Clock.h"

namespace
{
// Gives a missing time a text of its own, as an invalid wxDateTime can't be formatted. Seconds are
// cut off, so times in the same minute compare as equal.
std::string Print(const wxDateTime& time)
{
  return time.IsValid() ? time.Format(L"%Y-%m-%d %H:%M").ToStdString() : "-";
}

// A store with a small calendar and the clock on Wednesday 10 June 2026, noon.
class ManagerRowBuilderTest : public StoreFixture
{
 protected:
  void SetUp() override
  {
    StoreFixture::SetUp();
    // The modes measure rows against now, so the expected dates hold only for this moment.
    CClock::Set(wxDateTime(10, wxDateTime::Jun, 2026, 12, 0));
    // 4 June 2025 was a Wednesday too, 53 weeks before the pinned day. The series therefore has an
    // occurrence today, from 10:00 to 11:00, which is already over at noon.
    Add({"UID:weekly", "SUMMARY:Weekly", "DTSTART:20250604T100000", "DTEND:20250604T110000", "RRULE:FREQ=WEEKLY"});
    // COUNT ends the series on 18 June 2025.
    Add({"UID:counted", "DTSTART:20250604T100000", "DTEND:20250604T110000", "RRULE:FREQ=WEEKLY;COUNT=3"});
    Add({"UID:past", "DTSTART:20260601T100000", "DTEND:20260601T110000"});
    // Began before noon and ends after it, so it tells a test of the start from a test of the end.
    Add({"UID:running", "DTSTART:20260610T110000", "DTEND:20260610T130000"});
    // Without DTEND the end is the start.
    Add({"UID:startonly", "DTSTART:20260609T100000"});
    // DTEND of an all-day event is the first day after it, so this one covers 10 June only.
    Add({"UID:allday", "DTSTART;VALUE=DATE:20260610", "DTEND;VALUE=DATE:20260611"});
    // One task ahead, one behind and one without dates, to show what the upcoming mode drops.
    AddTask({"UID:due", "DUE:20260611T090000"});
    AddTask({"UID:overdue", "DUE:20260609T090000"});
    AddTask({"UID:undated", "SUMMARY:No dates"});
  }

  // "start | end" per UID; a row the mode leaves out is missing.
  std::map<std::string, std::string> Rows(bool tasks, int mode)
  {
    // Keyed by UID, so these comparisons say nothing about the order of the rows.
    std::map<std::string, std::string> out;
    for (const auto& row : CManagerRowBuilder(*m_Store, m_Alarms).Build(tasks, mode))
      out[row->m_Guid.ToStdString()] = Print(row->m_Start) + " | " + Print(row->m_End);
    return out;
  }

  CAlarmManager m_Alarms;  // none dismissed or snoozed
};

// The series show the difference between the modes. Weekly stands at 4 June 2025 in the original
// mode, at today's 10 June in the current mode, and at 17 June in the upcoming mode, since today's
// occurrence ended at 11:00. Counted runs on 4, 11 and 18 June 2025: the current mode stops at the
// last of these, and the upcoming mode leaves the row out.
TEST_F(ManagerRowBuilderTest, ShowModesMoveRecurringRowsAndDropWhatIsPast)
{
  using Listed = std::map<std::string, std::string>;
  // The original mode moves and drops nothing. Even here the all-day end is the event's last day,
  // 10 June, and not the 11 June of its DTEND.
  EXPECT_EQ((Listed{{"weekly", "2025-06-04 10:00 | 2025-06-04 11:00"},
                  {"counted", "2025-06-04 10:00 | 2025-06-04 11:00"},
                  {"past", "2026-06-01 10:00 | 2026-06-01 11:00"},
                  {"running", "2026-06-10 11:00 | 2026-06-10 13:00"},
                  {"startonly", "2026-06-09 10:00 | 2026-06-09 10:00"},
                  {"allday", "2026-06-10 00:00 | 2026-06-10 00:00"}}),
            Rows(false, MANAGER_SHOW_ORIGINAL));
  // The occurrence on or before today; past COUNT the series' own end.
  EXPECT_EQ((Listed{{"weekly", "2026-06-10 10:00 | 2026-06-10 11:00"},
                  {"counted", "2025-06-18 10:00 | 2025-06-18 11:00"},
                  {"past", "2026-06-01 10:00 | 2026-06-01 11:00"},
                  {"running", "2026-06-10 11:00 | 2026-06-10 13:00"},
                  {"startonly", "2026-06-09 10:00 | 2026-06-09 10:00"},
                  {"allday", "2026-06-10 00:00 | 2026-06-10 00:00"}}),
            Rows(false, MANAGER_SHOW_CURRENT));
  // The all-day event is still ahead all of its day.
  EXPECT_EQ((Listed{{"weekly", "2026-06-17 10:00 | 2026-06-17 11:00"},
                  {"running", "2026-06-10 11:00 | 2026-06-10 13:00"},
                  {"allday", "2026-06-10 00:00 | 2026-06-10 00:00"}}),
            Rows(false, MANAGER_SHOW_UPCOMING));
  // Overdue is missing, as its due time was yesterday. A task without any date can't be past and
  // stays.
  EXPECT_EQ((Listed{{"due", "- | 2026-06-11 09:00"}, {"undated", "- | -"}}), Rows(true, MANAGER_SHOW_UPCOMING));
  EXPECT_EQ(3u, Rows(true, MANAGER_SHOW_ORIGINAL).size());
  // 0 is none of the show modes and lists nothing, rather than falling back to one of them.
  EXPECT_TRUE(Rows(false, 0).empty());
}

TEST_F(ManagerRowBuilderTest, RowsCarryAlarmsCalendarsAndTaskStateOnlyForTasks)
{
  CRecordingHandler work(L"Work"), home(L"Home");
  // The event carries a priority and a status on purpose: the row must ignore both. It also has
  // two URLs, of which the row shows the first.
  Add({"UID:full", "SUMMARY:Review", "LOCATION:Room 1", "URL:https://example.org/a", "URL:https://example.org/b",
       "DTSTART:20260612T100000", "DTEND:20260612T110000", "PRIORITY:1", "STATUS:CANCELLED",
       "CATEGORIES:Work", "CATEGORIES:Home", "RELATED-TO:other",
       "BEGIN:VALARM", "TRIGGER:-PT15M", "ACTION:DISPLAY", "END:VALARM",
       "BEGIN:VALARM", "ACTION:DISPLAY", "END:VALARM",  // no trigger: no alarm entry
       "BEGIN:VALARM", "TRIGGER:PT90S", "ACTION:DISPLAY", "END:VALARM"},
      {&work, &home});
  AddTask({"UID:task", "DUE:20260612T100000", "PRIORITY:5", "STATUS:IN-PROCESS", "PERCENT-COMPLETE:40"});

  const CListBoxComponentRows events =
      CManagerRowBuilder(*m_Store, m_Alarms).Build(false, MANAGER_SHOW_ORIGINAL);
  const ListBoxComponent* row = nullptr;
  for (const auto& each : events)
    if (each->m_Guid == L"full")
      row = each.get();
  // Stops the test here if the row is missing, as the lines below go through the pointer.
  ASSERT_NE(nullptr, row);
  EXPECT_EQ(L"Review", row->m_Summary);
  EXPECT_EQ(L"https://example.org/a", row->m_Url);
  EXPECT_EQ(L"other", row->m_ParentGuid);
  EXPECT_EQ(0, row->m_Priority);  // events have neither priority nor status
  EXPECT_EQ(ListBoxComponent::c_NoStatus, row->m_Status);
  EXPECT_EQ(ListBoxComponent::c_NoRecurrence, row->m_Frequency);
  // Three alarms but two entries: the one without a trigger is skipped, and the third alarm moves
  // up to index 1.
  ASSERT_EQ(2u, row->m_AlarmTexts.size());
  EXPECT_EQ(CUtil::FormatMinutesToString(15), row->m_AlarmTexts[0]);
  // Minutes count backwards from the base time, so an alarm after it is negative. The 90 seconds
  // are cut to one whole minute, which gives -1.
  EXPECT_EQ(CUtil::FormatMinutesToString(-1), row->m_AlarmTexts[1]);
  // Times and texts run side by side: the same index means the same alarm.
  ASSERT_EQ(2u, row->m_AlarmTimes.size());
  const wxDateTime base = m_Store->GetComponent(L"full")->m_AlarmBaseTime;
  if (base.IsValid())
  {
    EXPECT_EQ(Print(base - wxTimeSpan::Minutes(15)), Print(row->m_AlarmTimes[0]));
    EXPECT_EQ(Print(base + wxTimeSpan::Minutes(1)), Print(row->m_AlarmTimes[1]));
  }
  // The calendars come in the order in which the handlers were passed, not by name.
  EXPECT_EQ((std::vector<wxString>{L"Work", L"Home"}),
            std::vector<wxString>(row->m_Calendars.begin(), row->m_Calendars.end()));
  EXPECT_EQ(2u, row->m_Categories.size());

  const CListBoxComponentRows tasks =
      CManagerRowBuilder(*m_Store, m_Alarms).Build(true, MANAGER_SHOW_ORIGINAL);
  // The list also holds the fixture's own tasks; undated is one of them and shows the state of a
  // task that has no STATUS.
  for (const auto& task : tasks)
  {
    if (task->m_Guid == L"task")
    {
      EXPECT_EQ(5, task->m_Priority);
      EXPECT_EQ(ICAL_STATUS_INPROCESS, task->m_Status);
      EXPECT_EQ(40, task->m_PercentComplete);
    }
    else if (task->m_Guid == L"undated")
    {
      EXPECT_EQ(ListBoxComponent::c_NoStatus, task->m_Status);
    }
  }
}

// "b<a": row b whose RELATED-TO names a; rows listed in array order.
struct LinkCase
{
  // Used as the test's name, so it must be unique and contain no spaces or punctuation.
  const char* name;
  std::vector<std::string> rows;
  std::vector<int> depths;  // per row, in the same order
  std::vector<std::string> parents;  // per row; "" for none
};

class ManagerRowLinkTest : public testing::TestWithParam<LinkCase>
{
};

// Each text becomes a row with just a UID and a parent UID. LinkParents then has to find the
// parent rows and the depths by itself, whatever order the rows are in.
TEST_P(ManagerRowLinkTest, DepthsComeFromWalkingParentLinks)
{
  std::vector<std::unique_ptr<ListBoxComponent>> owned;
  CListBoxComponentArray rows;
  for (const std::string& text : GetParam().rows)
  {
    owned.push_back(std::make_unique<ListBoxComponent>());
    // Without a "<" the search gives npos: the whole text is then the UID and the parent stays
    // empty.
    const size_t split = text.find('<');
    owned.back()->m_Guid = text.substr(0, split);
    if (split != std::string::npos)
      owned.back()->m_ParentGuid = text.substr(split + 1);
    // The pointer stays good while owned grows, because only the unique_ptrs move and not the rows
    // they hold.
    rows.push_back(owned.back().get());
  }
  CManagerRowBuilder::LinkParents(rows);
  std::vector<int> depths;
  std::vector<std::string> parents;
  for (const ListBoxComponent* row : rows)
  {
    depths.push_back(row->m_Depth);
    // A row whose parent is unknown or part of the same ring has a null link, written as an empty
    // string.
    parents.push_back(row->m_Parent ? row->m_Parent->m_Guid.ToStdString() : "");
  }
  EXPECT_EQ(GetParam().depths, depths);
  EXPECT_EQ(GetParam().parents, parents);
}

// Only rows that are themselves on a ring lose their parent; a row that merely leads into one
// keeps it. In the last case x, y and z form the ring and get depth 0, t hangs from y at depth 1
// and u from t at depth 2. A row naming itself is a ring of one. In the child-first case d comes
// first and still gets depth 3, by way of c, b and a.
INSTANTIATE_TEST_SUITE_P(
    Trees, ManagerRowLinkTest,
    testing::Values(
        LinkCase{"ParentsFirst", {"a", "b<a", "c<b", "d<c"}, {0, 1, 2, 3}, {"", "a", "b", "c"}},
        // Two passes over the array would stop at 2 here.
        LinkCase{"ChildFirstFourthLevel", {"d<c", "c<b", "b<a", "a"}, {3, 2, 1, 0}, {"c", "b", "a", ""}},
        LinkCase{"UnknownParentIsTopLevel", {"a<gone", "b<a"}, {0, 1}, {"", "a"}},
        LinkCase{"OwnUidIsTopLevel", {"a<a", "b<a"}, {0, 1}, {"", "a"}},
        LinkCase{"MutualCycleIsTopLevel", {"a<b", "b<a", "c<a"}, {0, 0, 1}, {"", "", "a"}},
        LinkCase{"BranchIntoCycle", {"x<z", "y<x", "z<y", "t<y", "u<t"}, {0, 0, 0, 1, 2}, {"", "", "", "y", "t"}}),
    [](const testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });
}  // namespace

namespace
{
// What the list shows and searches of a row, column by column.
std::map<std::string, std::string> RowColumnTexts(const ListBoxComponent& row)
{
  // The same fixed formats serve both rows of a comparison, so a difference can only come from the
  // rows.
  const ManagerDateFormats formats{L"%Y-%m-%d", L"%H:%M"};
  const auto join = [](const wxArrayString& list) { return wxJoin(list, L'|').ToStdString(); };
  std::string alarms;
  // Walks the texts and looks up the time at the same index. A "?" shows that a text has no time
  // to go with it.
  for (size_t i = 0; i < row.m_AlarmTexts.size(); ++i)
    alarms += row.m_AlarmTexts[i].ToStdString() + " at " +
              (i < row.m_AlarmTimes.size() ? Print(row.m_AlarmTimes[i]) : "?") + ";";
  // The comparisons below see only what is listed here, so a new column needs an entry or a
  // difference in it goes unnoticed. Parents appear by UID, since two builds have separate row
  // objects and their pointers differ.
  return {{"uid", row.m_Guid.ToStdString()},
          {"summary", row.m_Summary.ToStdString()},
          {"location", row.m_Location.ToStdString()},
          {"url", row.m_Url.ToStdString()},
          {"description", row.m_Description.ToStdString()},
          {"times", Print(row.m_Start) + " | " + Print(row.m_End) + (row.m_AllDay ? " all day" : "")},
          {"date line", CManagerRowOrder::FormatDateString(row, formats).ToStdString()},
          {"status", CManagerRowOrder::GetStatusText(row, false, formats.date).ToStdString()},
          {"priority", CManagerRowOrder::GetPriorityText(row, false).ToStdString()},
          {"recurrence", CManagerRowOrder::GetRecurrenceText(row).ToStdString()},
          {"percent", std::to_string(row.m_PercentComplete)},
          {"alarms", alarms},
          {"dismissed", Print(row.m_DismissTime)},
          {"snoozed", Print(row.m_SnoozeTime)},
          {"categories", join(row.m_Categories)},
          {"calendars", join(row.m_Calendars)},
          {"parent", row.m_ParentGuid.ToStdString() + " / " +
                         (row.m_Parent ? row.m_Parent->m_Guid.ToStdString() : "-") + " / " +
                         std::to_string(row.m_Depth)}};
}
}  // namespace

// Rows built with their sort keys only and filled when first shown read,
// column by column, as rows built whole, in every show mode.
TEST_F(ManagerRowBuilderTest, RowsFilledLaterReadAsRowsBuiltWhole)
{
  CRecordingHandler work(L"Work"), home(L"Home");
  // Covers 12 and 13 June; the DTEND of 14 June is the day after.
  Add({"UID:e-allday", "SUMMARY:Holiday", "DTSTART;VALUE=DATE:20260612", "DTEND;VALUE=DATE:20260614",
       "CATEGORIES:Home", "CATEGORIES:Errands"},
      {&home});
  Add({"UID:e-timed", "SUMMARY:Review", "LOCATION:Room 1", "URL:https://example.org/a",
       "DESCRIPTION:Bring the papers", "DTSTART:20260612T100000", "DTEND:20260612T113000", "RELATED-TO:e-allday"},
      {&work, &home});
  // 20:00 in New York on 11 June is already midnight UTC on 12 June, so the date depends on the
  // conversion. The end has to be worked out from DURATION.
  Add({"UID:e-zoned", "SUMMARY:Call", "DTSTART;TZID=America/New_York:20260611T200000", "DURATION:PT1H"}, {&work});
  // 400 days from 1 January 2026 reach into February 2027, so the series is still running on the
  // pinned day. Today's occurrence ended at 09:15 and tomorrow's is excluded, which makes 12 June
  // the next one.
  Add({"UID:e-series", "SUMMARY:Standup", "DTSTART:20260101T090000", "DTEND:20260101T091500",
       "RRULE:FREQ=DAILY;COUNT=400", "EXDATE:20260611T090000", "BEGIN:VALARM", "TRIGGER:-PT15M",
       "ACTION:DISPLAY", "END:VALARM"});
  AddTask({"UID:t-parent", "SUMMARY:Report", "DUE:20260615T170000", "PRIORITY:1", "STATUS:IN-PROCESS",
           "PERCENT-COMPLETE:30", "CATEGORIES:Work", "BEGIN:VALARM", "TRIGGER:-PT1H", "ACTION:DISPLAY",
           "END:VALARM"},
          {&work});
  // A task with a start as well as a due time, already completed, whose completion time is given
  // in UTC.
  AddTask({"UID:t-child", "SUMMARY:Figures", "DTSTART:20260601T090000", "DUE:20260612T090000",
           "STATUS:COMPLETED", "COMPLETED:20260605T120000Z", "RELATED-TO:t-parent"});

  for (const bool tasks : {false, true})
    for (const int mode : {MANAGER_SHOW_ORIGINAL, MANAGER_SHOW_CURRENT, MANAGER_SHOW_UPCOMING})
    {
      SCOPED_TRACE(testing::Message() << (tasks ? "tasks" : "events") << ", mode " << mode);
      const CManagerRowBuilder builder(*m_Store, m_Alarms);
      const CListBoxComponentRows whole = builder.Build(tasks, mode);
      const CListBoxComponentRows lazy = builder.BuildKeys(tasks, mode);
      // The loop below uses one index for both lists. The check after it makes sure that an empty
      // list can't pass for a match.
      ASSERT_EQ(whole.size(), lazy.size());
      ASSERT_FALSE(whole.empty());
      for (size_t i = 0; i < whole.size(); ++i)
      {
        // Looked at before Fill, to prove that the row really had its keys only.
        EXPECT_FALSE(lazy[i]->m_Filled);
        builder.Fill(*lazy[i]);
        EXPECT_TRUE(lazy[i]->m_Filled);
        // The row was filled in place, so its keys must have survived along with the new columns.
        EXPECT_EQ(RowColumnTexts(*whole[i]), RowColumnTexts(*lazy[i]));
      }
    }

  // The rows take the times the store worked out at its flush: they are
  // the component's own, read afresh (a task's start stays empty without
  // DTSTART).
  for (const bool tasks : {false, true})
    for (const auto& row : CManagerRowBuilder(*m_Store, m_Alarms).Build(tasks, MANAGER_SHOW_ORIGINAL))
    {
      SCOPED_TRACE(row->m_Guid.ToStdString());
      CalendarComponent* record = m_Store->GetComponent(row->m_Guid);
      ASSERT_NE(nullptr, record);
      // The stored times are only checked for events; for tasks the values alone are compared.
      if (!tasks)
      {
        EXPECT_TRUE(record->m_Times.m_Ready);
      }
      wxDateTime start, end;
      bool allDay = false;
      CTimeConverter::GetStartAndEndTimes(record, start, end, allDay, false);
      // The converter gives the exclusive end, so an all-day event is moved back by a day to match
      // its row: 14 June becomes 13 June. Tasks are left alone, as a due date is itself the last
      // day.
      if (allDay && end.IsValid() && !tasks)
        end += wxDateSpan::Days(-1);
      EXPECT_EQ(Print(start) + " | " + Print(end), Print(row->m_Start) + " | " + Print(row->m_End));
      EXPECT_EQ(allDay, row->m_AllDay);
    }
}

// A row whose item left the store before it was filled keeps its keys.
TEST_F(ManagerRowBuilderTest, ARowWhoseItemIsGoneKeepsItsKeysWhenFilled)
{
  const CManagerRowBuilder builder(*m_Store, m_Alarms);
  CListBoxComponentRows rows = builder.BuildKeys(false, MANAGER_SHOW_ORIGINAL);
  ASSERT_FALSE(rows.empty());
  ListBoxComponent& row = *rows.front();
  // A UID the store doesn't know stands in for a deleted item, because Fill looks the component up
  // by the row's UID. The store itself isn't touched.
  row.m_Guid = L"no-such-item";
  const std::string times = Print(row.m_Start) + " | " + Print(row.m_End);
  builder.Fill(row);
  // The row counts as filled although nothing was found for it.
  EXPECT_TRUE(row.m_Filled);
  EXPECT_EQ(times, Print(row.m_Start) + " | " + Print(row.m_End));
  EXPECT_TRUE(row.m_Calendars.IsEmpty());
}

namespace
{
std::vector<std::string> Uids(const CListBoxComponentRows& rows)
{
  // A linked row reads "child<parent". Comparing two such lists checks the rows, their order and
  // their links in one go.
  std::vector<std::string> uids;
  for (const auto& row : rows)
    uids.push_back(row->m_Guid.ToStdString() + (row->m_Parent ? "<" + row->m_Parent->m_Guid.ToStdString() : ""));
  return uids;
}
}  // namespace

// The rows built a batch at a time are those of one build, in every show
// mode, whole or with their keys only (or whole from the second slice on,
// the first slice's rows filled after), and task rows come linked.
TEST_F(ManagerRowBuilderTest, RowsBuiltInSlicesAreTheRowsOfOneBuild)
{
  // Enough events to need several slices: with the fixture's six there are 46 in the original
  // mode.
  for (int i = 0; i < 40; ++i)
    Add({"UID:e" + std::to_string(i), "SUMMARY:Event " + std::to_string(i), "DTSTART:20260612T100000",
         "LOCATION:Room " + std::to_string(i)});
  // Its parent is one of the fixture's tasks and, like it, still ahead, so the link shows in the
  // upcoming mode as well.
  AddTask({"UID:t-child", "DUE:20260612T090000", "RELATED-TO:due"});
  const CManagerRowBuilder builder(*m_Store, m_Alarms);
  for (const bool tasks : {false, true})
    for (const int mode : {int{MANAGER_SHOW_ORIGINAL}, int{MANAGER_SHOW_CURRENT}, int{MANAGER_SHOW_UPCOMING}, 0})
      for (const char* whole : {"never", "at once", "later"})
      {
        SCOPED_TRACE(testing::Message() << (tasks ? "tasks" : "events") << ", mode " << mode << ", whole "
                                        << whole);
        const bool later = std::string(whole) == "later";
        const bool filled = std::string(whole) != "never";
        // In the "later" case the build starts with keys only and is told to fill its rows after
        // the first slice.
        CManagerRowBuild build(*m_Store, m_Alarms, tasks, mode, filled && !later);
        int slices = 1;
        // With no time to spend, a call does as little as it can before it returns. It must still
        // get one step further, or the loop below would never end.
        bool done = build.Continue(std::chrono::milliseconds(0));
        // Asked for even if the first call already finished a short list; those rows have to come
        // out filled too.
        if (later)
          build.RequireFilled();
        for (; !done; ++slices)
          done = build.Continue(std::chrono::milliseconds(0));
        // The rows are taken only after Continue has reported the end.
        const CListBoxComponentRows rows = build.Take();
        const CListBoxComponentRows once = filled ? builder.Build(tasks, mode) : builder.BuildKeys(tasks, mode);
        // Compared ahead of the sizes, so that a failure shows which UIDs differ.
        EXPECT_EQ(Uids(once), Uids(rows));
        ASSERT_EQ(once.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i)
        {
          EXPECT_EQ(filled, rows[i]->m_Filled);
          EXPECT_EQ(RowColumnTexts(*once[i]), RowColumnTexts(*rows[i]));
        }
        // Only this list is sure to be long enough. More than two slices prove that the work was
        // really split; otherwise the "later" case would test nothing of its own.
        if (!tasks && mode == MANAGER_SHOW_ORIGINAL)
        {
          EXPECT_LT(2, slices);
        }
      }
}

// The store changing between two slices starts the build over: its rows
// are the store's as the last slice found it, never an item that left it
// (whose record the listing would still point at).
TEST_F(ManagerRowBuilderTest, AStoreChangeBetweenSlicesStartsTheBuildOver)
{
  for (int i = 0; i < 40; ++i)
    Add({"UID:e" + std::to_string(i), "SUMMARY:Event " + std::to_string(i), "DTSTART:20260612T100000"});
  CManagerRowBuild build(*m_Store, m_Alarms, false, MANAGER_SHOW_ORIGINAL, false);
  // Two unfinished slices leave the build in the middle of its work when the store changes under
  // it.
  ASSERT_FALSE(build.Continue(std::chrono::milliseconds(0)));
  ASSERT_FALSE(build.Continue(std::chrono::milliseconds(0)));
  wxArrayString gone;
  // Takes the 20 events with even numbers, so gaps open across the whole list and not just at its
  // end.
  for (int i = 0; i < 40; i += 2)
    gone.Add(wxString::Format(L"e%i", i));
  ASSERT_TRUE(m_Store->DeleteComponents(gone));
  Add({"UID:late", "SUMMARY:Late", "DTSTART:20260613T100000"});
  // The add comes before anything was listed again.
  EXPECT_EQ(1, build.GetRestarts());
  // The calls do the work themselves, so the body is empty. The loop ends because the store no
  // longer changes.
  while (!build.Continue(std::chrono::milliseconds(0)))
  {
  }
  // The 20 events left, the fixture's six and the late one make 27 rows, the same as a single
  // build finds now.
  EXPECT_EQ(Uids(CManagerRowBuilder(*m_Store, m_Alarms).BuildKeys(false, MANAGER_SHOW_ORIGINAL)), Uids(build.Take()));
}
