/*
 * Checks the helpers behind a table of text cells held by page, then row id, then column. The
 * storing and clearing tests each build their own map, change it through the helpers and compare
 * whole rows, so a cell too many fails as surely as a missing one. Formatting, sort keys and row
 * comparison are checked on plain values, with no table behind them.
 */
#include <gtest/gtest.h>

#include "manager/DebugTable.h"

namespace
{
const debug_table::NameLookup c_Names = [](const wxString& uid)
{ return uid == "uid-1" ? wxString("Dentist") : wxString(); };
}  // namespace

TEST(DebugTable, ANewRowOfAnItemGetsItsName)
{
  CStringMapMapMap data;
  EXPECT_TRUE(debug_table::SetCell(data, "Alarms", "uid-1", "Next", "10:00", c_Names));
  EXPECT_FALSE(debug_table::SetCell(data, "Alarms", "uid-1", "Next", "11:00", c_Names));
  EXPECT_TRUE(debug_table::SetCell(data, "Alarms", "other", "Next", "12:00", c_Names));
  // Without a lookup the row gets no Name cell, although c_Names would know this uid.
  EXPECT_TRUE(debug_table::SetCell(data, "Sync", "uid-1", "State", "idle", nullptr));

  const CStringMap expectedItem{{"Name", "Dentist"}, {"Next", "11:00"}};
  EXPECT_EQ(expectedItem, data["Alarms"]["uid-1"]);
  EXPECT_EQ((CStringMap{{"Next", "12:00"}}), data["Alarms"]["other"]);
  EXPECT_EQ((CStringMap{{"State", "idle"}}), data["Sync"]["uid-1"]);
}

TEST(DebugTable, ClearingTouchesOnlyItsPage)
{
  CStringMapMapMap data;
  for (const char* page : {"A", "B"})
    for (const char* row : {"1", "2"})
    {
      debug_table::SetCell(data, page, row, "x", "1", nullptr);
      debug_table::SetCell(data, page, row, "y", "2", nullptr);
    }
  // Page A loses x from both rows and then row 1, which leaves only y in row 2. Clearing a page
  // that was never filled must do no harm.
  debug_table::RemoveColumn(data, "A", "x");
  debug_table::RemoveRow(data, "A", "1");
  debug_table::RemoveRows(data, "missing");
  EXPECT_EQ(1u, data["A"].size());
  EXPECT_EQ((CStringMap{{"y", "2"}}), data["A"]["2"]);
  EXPECT_EQ(2u, data["B"].size());
  EXPECT_EQ((CStringMap{{"x", "1"}, {"y", "2"}}), data["B"]["1"]);
  debug_table::RemoveRows(data, "B");
  EXPECT_TRUE(data["B"].empty());
}

TEST(DebugTable, ValuesAreFormatted)
{
  wxArrayInt numbers;
  for (int n : {3, -1, 20}) numbers.Add(n);
  EXPECT_EQ("-42", debug_table::FormatValue(-42));
  EXPECT_EQ("3,-1,20", debug_table::FormatValue(numbers));
  EXPECT_EQ("", debug_table::FormatValue(wxArrayInt()));
  EXPECT_EQ("2024-02-29T07:05:09", debug_table::FormatValue(wxDateTime(29, wxDateTime::Feb, 2024, 7, 5, 9)));
  EXPECT_EQ("", debug_table::FormatValue(wxDefaultDateTime));
}

TEST(DebugTable, ClickingAColumnAgainReversesIt)
{
  struct Row
  {
    int current, clicked, expected;
  };
  // A key is the column number plus one, its sign giving the direction: clicking column 2 gives 3,
  // then -3, then 3 again. The offset gives column 0 a sign to flip.
  const Row rows[] = {
      {0, 2, 3}, {3, 2, -3}, {-3, 2, 3}, {3, 1, 2},
      {0, 0, 1}, {1, 0, -1},  // the first column reverses too
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(testing::Message() << row.current << " then column " << row.clicked);
    EXPECT_EQ(row.expected, debug_table::NextSortKey(row.current, row.clicked));
  }
}

TEST(DebugTable, RowsCompareByTheColumnsText)
{
  const CStringMap a{{"Due", "2024-01-02"}};
  const CStringMap b{{"Due", "2024-01-10"}, {"Name", "b"}};
  // "2024-01-02" sorts before "2024-01-10" as text; a negative key turns the result over.
  EXPECT_LT(debug_table::CompareRows("x", a, "y", b, 2, "Due"), 0);
  EXPECT_GT(debug_table::CompareRows("x", a, "y", b, -2, "Due"), 0);
  // A missing value counts as empty; the id column compares the row ids.
  EXPECT_LT(debug_table::CompareRows("x", a, "y", b, 3, "Name"), 0);
  EXPECT_GT(debug_table::CompareRows("b", a, "a", b, 1, "ID"), 0);
  // Plain case-sensitive order: capitals first.
  EXPECT_LT(debug_table::CompareRows("Zed", a, "apple", b, 1, "ID"), 0);
}
