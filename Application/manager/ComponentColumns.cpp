/*
 * Works out how wide each column of a manager row is. Columns whose data the row lacks stay at 0,
 * the categories column keeps at least its gap, and the text block gets the remainder, which is
 * why it is computed last.
 */
#include "manager/ComponentColumns.h"

#include "model/ManagerRow.h"
#include "model/ManagerRowOrder.h"

int CComponentColumns::TagWidth(const wxString& category, const ManagerColumnMetrics& metrics)
{
  const int text = metrics.smallTextWidth ? metrics.smallTextWidth(category) : 0;
  return text + metrics.categoryLeft + metrics.categoryRight + c_Gap;
}

ManagerColumnWidths CComponentColumns::Widths(const ListBoxComponent& row, int listWidth,
                                               const ManagerColumnMetrics& metrics, bool cumulative,
                                               std::vector<int>* tagEnds)
{
  ManagerColumnWidths widths{};
  int tags = 0;
  for (const wxString& category : row.m_Categories)
  {
    // The ends are appended to the caller's vector without clearing it, so it should arrive empty.
    tags += TagWidth(category, metrics);
    if (tagEnds)
      tagEnds->push_back(tags);
  }
  widths[MANAGER_COLUMN_CATEGORIES] = tags + c_Gap;
  if (row.m_Frequency != ListBoxComponent::c_NoRecurrence)
  {
    const wxString text = CManagerRowOrder::GetRecurrenceText(row);
    const int textWidth = metrics.normalTextWidth ? metrics.normalTextWidth(text) : 0;
    widths[MANAGER_COLUMN_RECURRENCE] = textWidth + metrics.recurringIcon + 2 * c_Gap;
  }
  if (!row.m_Url.empty())
    widths[MANAGER_COLUMN_URL] = metrics.urlIcon + c_Gap;
  if (!row.m_AlarmTexts.IsEmpty())
    widths[MANAGER_COLUMN_ALARM] = metrics.alarmIcon + c_Gap;
  if (row.m_Priority != 0)
    widths[MANAGER_COLUMN_PRIORITY] = metrics.priorityIcon + c_Gap;
  // Any status takes the column, even one that has no picture.
  if (row.m_Status != ListBoxComponent::c_NoStatus)
    widths[MANAGER_COLUMN_STATUS] = metrics.statusIcon + c_Gap;
  int others = 0;
  for (int column = MANAGER_COLUMN_STATUS; column < MANAGER_COLUMN_COUNT; ++column)
    others += widths[column];
  // In a list 400 wide, a 16 pixel status icon takes 21 and the empty categories 5, which leaves
  // 400 - 26 - 10 = 364 for the text.
  widths[MANAGER_COLUMN_TEXT] = listWidth - others - 2 * c_Gap;
  // Running sums turn widths into right edges, so the last edge is always listWidth - 10.
  if (cumulative)
    for (int column = 1; column < MANAGER_COLUMN_COUNT; ++column)
      widths[column] += widths[column - 1];
  return widths;
}
