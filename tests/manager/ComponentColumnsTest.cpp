/*
 * Checks how a manager row's width is divided among its columns, and which title the sort button
 * gets for a sort column. Fixed metrics stand in for real fonts and pictures, so each expected
 * width can be worked out by hand. The text column takes what the others leave.
 */
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "manager/ComponentColumns.h"
#include "manager/DialogNewManager.h"
#include "model/ManagerRow.h"

namespace
{
// Pictures 16 pixels wide, caps 6, and 7 pixels a character in both fonts.
ManagerColumnMetrics Metrics()
{
  // A constant 7 pixels a character makes text widths independent of the fonts installed.
  ManagerColumnMetrics metrics;
  metrics.statusIcon = metrics.priorityIcon = metrics.alarmIcon = metrics.urlIcon = metrics.recurringIcon = 16;
  metrics.categoryLeft = metrics.categoryRight = 6;
  metrics.normalTextWidth = metrics.smallTextWidth = [](const wxString& text) {
    return static_cast<int>(text.length()) * 7;
  };
  return metrics;
}

TEST(ComponentColumns, WidthsFollowWhatTheRowHas)
{
  struct Case
  {
    const char* name;
    int status;
    int priority;
    bool alarm;
    bool url;
    int frequency;
    std::vector<const char*> categories;
    // The text column comes first and the categories last. A picture takes 16 + 5 = 21 pixels, and
    // the categories keep 5 even without a tag. For the bare row that leaves 500 - 10 - 5 = 485
    // for the text.
    ManagerColumnWidths widths;
  } const cases[] = {
      {"Bare", ListBoxComponent::c_NoStatus, 0, false, false, ListBoxComponent::c_NoRecurrence, {},
       {485, 0, 0, 0, 0, 0, 5}},
      // A status without a picture still takes the column.
      {"StatusWithoutPicture", ICAL_STATUS_DRAFT, 0, false, false, ListBoxComponent::c_NoRecurrence, {},
       {464, 21, 0, 0, 0, 0, 5}},
      // "Weekly" is 42 pixels: 42 + 16 + 10; each tag 28 + 6 + 6 + 5.
      {"Everything", ICAL_STATUS_NEEDSACTION, 1, true, true, ICAL_WEEKLY_RECURRENCE, {"Work", "Home"},
       {243, 21, 21, 21, 21, 68, 95}},
      // Hourly rules have no text but keep the picture's room.
      {"HourlyRecurrence", ListBoxComponent::c_NoStatus, 0, false, false, ICAL_HOURLY_RECURRENCE, {},
       {459, 0, 0, 0, 0, 26, 5}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ListBoxComponent row;
    row.m_Status = c.status;
    row.m_Priority = c.priority;
    if (c.alarm)
      row.m_AlarmTexts.Add(L"15 minutes");
    if (c.url)
      row.m_Url = L"https://example.org";
    row.m_Frequency = c.frequency;
    for (const char* category : c.categories)
      row.m_Categories.Add(category);
    std::vector<int> tagEnds;
    EXPECT_EQ(c.widths, CComponentColumns::Widths(row, 500, Metrics(), false, &tagEnds));
    EXPECT_EQ(c.categories.size(), tagEnds.size());
    // Turns widths into right edges by adding them up, which is what Widths returns when its
    // fourth argument is true. The last edge is 490, 10 short of the row.
    ManagerColumnWidths edges = c.widths;
    for (size_t i = 1; i < edges.size(); ++i)
      edges[i] += edges[i - 1];
    EXPECT_EQ(edges, CComponentColumns::Widths(row, 500, Metrics(), true));
    EXPECT_EQ(500 - 10, edges.back());
  }
}

TEST(ComponentColumns, NarrowListLeavesTheTextBlockNegativeAndTagEndsRunOn)
{
  ListBoxComponent row;
  row.m_Frequency = ListBoxComponent::c_NoRecurrence;
  row.m_Categories.Add(L"ab");
  row.m_Categories.Add(L"abc");
  std::vector<int> tagEnds;
  // "ab" is 14 + 12 = 26 wide and starts at 5, so it ends at 31; "abc" starts at 36 and ends at 36
  // + 33 = 69. With 5 more the column is 74, and the text is left 20 - 74 - 10 = -64, not cut off
  // at zero.
  const ManagerColumnWidths widths = CComponentColumns::Widths(row, 20, Metrics(), false, &tagEnds);
  EXPECT_EQ((std::vector<int>{31, 69}), tagEnds);
  EXPECT_EQ(74, widths[MANAGER_COLUMN_CATEGORIES]);
  EXPECT_EQ(20 - 74 - 10, widths[MANAGER_COLUMN_TEXT]);
}

TEST(DialogNewManager, SortButtonTitles)
{
  // The sign of the column makes no difference to the title: 11 and -11 give the same one. Tasks
  // change column 2 from end time to due time.
  struct Case
  {
    int column;
    bool tasks;
    const wchar_t* title;
  } const cases[] = {
      {0, false, L"Sort by start time"},  {1, true, L"Sort by start time"},   {11, false, L"Sort by start time"},
      {-11, false, L"Sort by start time"}, {2, false, L"Sort by end time"},   {-2, true, L"Sort by due time"},
      {-3, false, L"Sort by summary"},    {8, false, L"Sort by repeat"},      {10, true, L"Sort by status"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.title, CDialogNewManager::SortTitle(c.column, c.tasks)) << c.column << (c.tasks ? " tasks" : "");
}
}  // namespace
