/*
 * Checks how the manager's rows are sorted and how their columns read as text. The sort test turns
 * short field lists into rows, links sub-tasks to their parents, sorts a copy for each column
 * value and compares the UIDs. The other tests fill one row at a time and pass it straight to the
 * status, priority, recurrence, date line and still-ahead functions. Formats and the current time
 * are passed in as arguments, so the expected texts are plain literals.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "model/ManagerRowBuilder.h"
#include "model/ManagerRowOrder.h"

namespace
{
// Day and time within June 2026: At(3, 10, 30) is 2026-06-03 10:30. The casts are there because
// wxDateTime takes its parts in a narrower type than int.
wxDateTime At(int day, int hour, int minute = 0)
{
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(day), wxDateTime::Jun, 2026,
                    static_cast<wxDateTime::wxDateTime_t>(hour), static_cast<wxDateTime::wxDateTime_t>(minute));
}

// The cases fill this by position, so a new field belongs at the end, with a default. Moving a
// field would shift values in the cases below without the compiler always noticing.
struct RowFields
{
  std::string uid;
  std::string summary;
  wxDateTime start;
  wxDateTime end;
  std::string parent = "";  // RELATED-TO
  int priority = 0;
  int status = ListBoxComponent::c_NoStatus;
  wxDateTime completed = wxDefaultDateTime;
};

struct SortCase
{
  // Also becomes the name of the generated test, so it has to be unique and made of letters,
  // digits and underscores only.
  const char* name;
  // A negative value sorts the same column downwards.
  std::vector<int> columns;  // each of them gives the same order
  std::vector<RowFields> rows;
  std::vector<std::string> order;
};

class ManagerRowSortTest : public testing::TestWithParam<SortCase>
{
};

TEST_P(ManagerRowSortTest, RowsComeInKeyOrderWithTheTreeKept)
{
  // Keeps the rows alive to the end of the test; the array that gets linked and sorted holds bare
  // pointers.
  std::vector<std::unique_ptr<ListBoxComponent>> owned;
  CListBoxComponentArray rows;
  for (const RowFields& field : GetParam().rows)
  {
    auto row = std::make_unique<ListBoxComponent>();
    row->m_Guid = field.uid;
    row->m_Summary = wxString::FromUTF8(field.summary);
    row->m_Start = field.start;
    row->m_End = field.end;
    row->m_ParentGuid = field.parent;
    row->m_Priority = field.priority;
    row->m_Status = field.status;
    row->m_Completed = field.completed;
    // Must come before the move below, which leaves row empty.
    rows.push_back(row.get());
    owned.push_back(std::move(row));
  }
  // Runs once the list is complete, because a sub-task may be listed ahead of its parent.
  CManagerRowBuilder::LinkParents(rows);
  for (int column : GetParam().columns)
  {
    SCOPED_TRACE(testing::Message() << "sort column " << column);
    // A fresh copy for each column. Sorting the previous result again could hide a tie that
    // depends on the incoming order. Only pointers are copied, so the parent links stay as they
    // are.
    CListBoxComponentArray sorted = rows;
    CManagerRowOrder::Sort(sorted, column, L"%Y-%m-%d");
    std::vector<std::string> order;
    for (const ListBoxComponent* row : sorted)
      order.push_back(row->m_Guid.ToStdString());
    EXPECT_EQ(GetParam().order, order);
  }
}

// An invalid time, which stands for a date the row doesn't have.
const wxDateTime none = wxDefaultDateTime;

// In the equal due cases w is due at 09:00 and the others at 10:00. Going up, w leads and the tie
// falls to the summary without regard to case: y and z both read alpha, so the UID puts y first,
// and beta comes last. Going down, only the due time turns round: y, z, x keep their order and w
// goes last. In the cycle case x and y name each other, so both are top-level, while k still
// follows x. By status, "Completed (2026-06-02)" comes before "Completed (2026-06-09)", and both
// before "Needs Action".
INSTANTIATE_TEST_SUITE_P(
    Keys, ManagerRowSortTest,
    testing::Values(
        // A row without start goes by its end.
        SortCase{"StartForZeroOneAndBeyondTen", {0, 1, 11}, {{"a", "", At(3, 10), none}, {"b", "", At(3, 9), none},
                 {"c", "", none, At(3, 8)}}, {"c", "b", "a"}},
        SortCase{"EqualDueBySummaryThenUidUp", {2}, {{"x", "beta", none, At(3, 10)}, {"y", "Alpha", none, At(3, 10)},
                 {"z", "alpha", none, At(3, 10)}, {"w", "zulu", none, At(3, 9)}}, {"w", "y", "z", "x"}},
        SortCase{"EqualDueTiesKeepTheirOrderDown", {-2}, {{"x", "beta", none, At(3, 10)},
                 {"y", "Alpha", none, At(3, 10)}, {"z", "alpha", none, At(3, 10)}, {"w", "zulu", none, At(3, 9)}},
                 {"y", "z", "x", "w"}},
        SortCase{"UndatedLastGoingUp", {1}, {{"n", "", none, none}, {"d2", "", At(4, 9), none},
                 {"d1", "", At(3, 9), none}}, {"d1", "d2", "n"}},
        SortCase{"UndatedFirstGoingDown", {-1}, {{"d1", "", At(3, 9), none}, {"n", "", none, none},
                 {"d2", "", At(4, 9), none}}, {"n", "d2", "d1"}},
        SortCase{"SummaryIgnoresCase", {3}, {{"1", "b", none, none}, {"2", "A", none, none}, {"3", "c", none, none}},
                 {"2", "1", "3"}},
        // A sub-task that the key puts first still follows its parent.
        SortCase{"SubTasksFollowTheirParentUp", {3}, {{"s", "z", none, none}, {"c2", "b", none, none, "p"},
                 {"p", "m", none, none}, {"c", "a", none, none, "p"}}, {"p", "c", "c2", "s"}},
        SortCase{"SubTasksFollowTheirParentDown", {-3}, {{"s", "z", none, none}, {"c2", "b", none, none, "p"},
                 {"p", "m", none, none}, {"c", "a", none, none, "p"}}, {"s", "p", "c2", "c"}},
        // Listed child first, four levels deep, and a sibling of the top.
        SortCase{"DeepChainChildFirst", {1, -1}, {{"d", "", At(1, 9), none, "c"}, {"c", "", At(2, 9), none, "b"},
                 {"b", "", At(3, 9), none, "a"}, {"a", "", At(4, 9), none}}, {"a", "b", "c", "d"}},
        SortCase{"CycleRowsAreTopLevel", {3}, {{"x", "x", none, none, "y"}, {"y", "y", none, none, "x"},
                 {"k", "k", none, none, "x"}, {"a", "a", none, none}}, {"a", "x", "k", "y"}},
        SortCase{"PriorityNoneFirst", {9}, {{"one", "", none, none, "", 1}, {"none", "", none, none, "", 0},
                 {"five", "", none, none, "", 5}}, {"none", "one", "five"}},
        // The long status text carries the completion date as text.
        SortCase{"StatusByLongText", {10}, {{"later", "", none, none, "", 0, ICAL_STATUS_COMPLETED, At(9, 9)},
                 {"earlier", "", none, none, "", 0, ICAL_STATUS_COMPLETED, At(2, 9)},
                 {"open", "", none, none, "", 0, ICAL_STATUS_NEEDSACTION}},
                 {"earlier", "later", "open"}}),
    [](const testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

TEST(ManagerRowOrder, ColumnTexts)
{
  struct Case
  {
    int status;
    int percent;
    wxDateTime completed;
    const wchar_t* shortText;
    // The long text adds the completion date if there is one, and the percentage for a task in
    // progress even when it is 0. A status without a text of its own, such as draft, is empty in
    // both forms.
    const wchar_t* longText;
  } const cases[] = {
      {ICAL_STATUS_COMPLETED, 0, At(2, 9), L"Completed", L"Completed (2026-06-02)"},
      {ICAL_STATUS_COMPLETED, 0, none, L"Completed", L"Completed"},
      {ICAL_STATUS_NEEDSACTION, 0, none, L"Needs Action", L"Needs Action"},
      {ICAL_STATUS_CANCELLED, 0, none, L"Cancelled", L"Cancelled"},
      {ICAL_STATUS_INPROCESS, 0, none, L"In Progress", L"In Progress (0%)"},
      {ICAL_STATUS_INPROCESS, 40, none, L"In Progress", L"In Progress (40%)"},
      {ICAL_STATUS_DRAFT, 0, none, L"", L""},
      {ListBoxComponent::c_NoStatus, 0, none, L"", L""},
  };
  for (const Case& c : cases)
  {
    ListBoxComponent row;
    row.m_Status = c.status;
    row.m_PercentComplete = c.percent;
    row.m_Completed = c.completed;
    SCOPED_TRACE(c.longText);
    EXPECT_EQ(c.shortText, CManagerRowOrder::GetStatusText(row, true, L"%Y-%m-%d"));
    EXPECT_EQ(c.longText, CManagerRowOrder::GetStatusText(row, false, L"%Y-%m-%d"));
  }
  // 5 is the dividing line: 1, 4 and even -2 read as high, 6 and 9 as low. 0 means that no
  // priority was set, so it must not fall in with the low numbers.
  const std::pair<int, const wchar_t*> priorities[] = {
      {0, L"No priority"}, {1, L"High priority"}, {4, L"High priority"}, {-2, L"High priority"},
      {5, L"Normal priority"}, {6, L"Low priority"}, {9, L"Low priority"}};
  for (const auto& [priority, text] : priorities)
  {
    ListBoxComponent row;
    row.m_Priority = priority;
    EXPECT_EQ(text, CManagerRowOrder::GetPriorityText(row, false)) << priority;
  }
  // Hourly and secondly series have no text and read just like a row that doesn't repeat.
  const std::pair<int, const wchar_t*> frequencies[] = {
      {ICAL_SECONDLY_RECURRENCE, L""}, {ICAL_HOURLY_RECURRENCE, L""}, {ICAL_DAILY_RECURRENCE, L"Daily"},
      {ICAL_WEEKLY_RECURRENCE, L"Weekly"}, {ICAL_MONTHLY_RECURRENCE, L"Monthly"},
      {ICAL_YEARLY_RECURRENCE, L"Yearly"}, {ListBoxComponent::c_NoRecurrence, L""}};
  for (const auto& [frequency, text] : frequencies)
  {
    ListBoxComponent row;
    row.m_Frequency = frequency;
    EXPECT_EQ(text, CManagerRowOrder::GetRecurrenceText(row)) << frequency;
  }
}

// A date shared by both ends is printed once, after the times, and two equal times shrink to one.
// All-day rows drop the times. The three spaces only separate dates from calendars, so a row
// without dates starts right at the bracket.
TEST(ManagerRowOrder, DateLine)
{
  struct Case
  {
    const char* name;
    wxDateTime start;
    wxDateTime end;
    bool allDay;
    const wchar_t* text;
  } const cases[] = {
      {"SameDayTwoTimes", At(3, 9), At(3, 10, 30), false, L"09:00 - 10:30   2026-06-03   [C]"},
      {"SameDaySameTime", At(3, 9), At(3, 9), false, L"09:00 2026-06-03   [C]"},
      {"TwoDays", At(3, 9), At(4, 10), false, L"09:00 2026-06-03 - 10:00 2026-06-04   [C]"},
      {"DueOnly", none, At(4, 10), false, L"10:00 2026-06-04   [C]"},
      {"AllDayOneDay", At(3, 0), At(3, 0), true, L"2026-06-03   [C]"},
      {"AllDaySeveralDays", At(3, 0), At(5, 0), true, L"2026-06-03 - 2026-06-05   [C]"},
      {"NoDates", none, none, false, L"[C]"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ListBoxComponent row;
    row.m_Start = c.start;
    row.m_End = c.end;
    row.m_AllDay = c.allDay;
    // The single calendar is what puts [C] at the end of each expected text.
    row.m_Calendars.Add(L"C");
    EXPECT_EQ(c.text, CManagerRowOrder::FormatDateString(row, {L"%Y-%m-%d", L"%H:%M"}));
  }
}

TEST(ManagerRowOrder, RowsStillAhead)
{
  // Noon on 10 June, handed to the function so that the result doesn't hang on the real clock.
  const wxDateTime now = At(10, 12);
  struct Case
  {
    const char* name;
    wxDateTime start;
    wxDateTime end;
    bool allDay;
    // A timed row is over once its end is reached: 12:00 against a now of 12:00 is no longer
    // ahead. An all-day row has a day more: an end on 9 June at 12:01 lies 23 hours 59 minutes
    // back and still counts, while 8 June 00:00 is 60 hours back and doesn't. Without times there
    // is nothing that could be past.
    bool ahead;
  } const cases[] = {
      {"NoTimes", none, none, false, true},
      {"StartsLater", At(10, 13), none, false, true},
      {"EndsLater", At(10, 11), At(10, 13), false, true},
      {"AllPast", At(10, 11), At(10, 12), false, false},
      {"AllDayYesterdayWithinADay", At(9, 0), At(9, 12, 1), true, true},
      {"AllDayLongGone", At(8, 0), At(8, 0), true, false},
  };
  for (const Case& c : cases)
  {
    ListBoxComponent row;
    row.m_Start = c.start;
    row.m_End = c.end;
    row.m_AllDay = c.allDay;
    EXPECT_EQ(c.ahead, CManagerRowOrder::IsLaterThanToday(row, now)) << c.name;
  }
}
}  // namespace
