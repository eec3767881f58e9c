// ComponentColumns: the manager list's column layout of one row (text
// block, status, priority, alarm, URL, recurrence, categories), worked out
// from the row and the measures of the list's pictures and fonts. No
// window needed: the list hands in how it measures. Any thread.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include <wx/string.h>

struct ListBoxComponent;

enum eManagerColumn
{
  MANAGER_COLUMN_TEXT = 0,
  MANAGER_COLUMN_STATUS,
  MANAGER_COLUMN_PRIORITY,
  MANAGER_COLUMN_ALARM,
  MANAGER_COLUMN_URL,
  MANAGER_COLUMN_RECURRENCE,
  MANAGER_COLUMN_CATEGORIES,
  MANAGER_COLUMN_COUNT
};

using ManagerColumnWidths = std::array<int, MANAGER_COLUMN_COUNT>;

// Widths in pixels of the pictures that set the columns, and the text
// measures in the list's normal and small fonts.
struct ManagerColumnMetrics
{
  int statusIcon = 0;     // "icon-status-notstarted.png"
  int priorityIcon = 0;   // "icon-priority-medium.png"
  int alarmIcon = 0;      // "manager-icon-alarm.png"
  int urlIcon = 0;        // "manager-icon-url.png"
  int recurringIcon = 0;  // "manager-icon-recurring.png"
  int categoryLeft = 0;   // the tag caps
  int categoryRight = 0;
  std::function<int(const wxString&)> normalTextWidth;
  std::function<int(const wxString&)> smallTextWidth;
};

class CComponentColumns
{
 public:
  static constexpr int c_Gap = 5;

  // The seven widths for a list `listWidth` pixels wide; the text block
  // takes what the others leave, minus 10, and may become 0 or negative on
  // a narrow list. `cumulative`: each entry is the right edge of its
  // column. `tagEnds`, when given, gets each category tag's right edge
  // (gap included) counted from the category column's start.
  static ManagerColumnWidths Widths(const ListBoxComponent& row, int listWidth, const ManagerColumnMetrics& metrics,
                                    bool cumulative, std::vector<int>* tagEnds = nullptr);
  // What one category tag takes, its trailing gap included.
  static int TagWidth(const wxString& category, const ManagerColumnMetrics& metrics);
};
