/*
 * Checks the comparison behind the task list's sort keys, and the readers that turn a wxVariant
 * into a text, number, date or position. SortVariant takes a key, two values and the place of
 * empty values, and returns a negative, zero or positive number. A table runs each pair in both
 * directions, and a second test calls the CTaskSortKey readers directly.
 */
#include <gtest/gtest.h>

#include <wx/arrstr.h>

#include "model/TaskSortKey.h"

TEST(TaskSortKey, OrdersValuesAsTheKeyReadsThem)
{
  const wxDateTime monday(16, wxDateTime::Feb, 2026), tuesday(17, wxDateTime::Feb, 2026);
  const wxDateTime morning(17, wxDateTime::Feb, 2026, 8), evening(17, wxDateTime::Feb, 2026, 20);
  const wxString categories[] = {L"Work", L"Home"};
  const wxVariant list(wxArrayString(2, categories));
  // Text keys compare the leading number first and the text only when the numbers are equal. "2
  // apples" comes before "10 apples" because 2 < 10, while "Task 10" and "task 9" both read 0 and
  // are then ordered by text, where '1' comes before '9'.
  const struct
  {
    const char* name;
    eTodoListSorting key;
    wxVariant a, b;
    // Decides the side for an empty text or an invalid date. The custom key has no such case: an
    // empty text reads as position 0 and ties with "0".
    bool emptyAtTop;
    // -1 puts a before b, 1 puts it after, and 0 is a tie.
    int sign;
  } cases[] = {
      {"leading numbers equal, case ignored", TODO_SORT_ALPHABETICAL, L"Task 10", L"task 9", false, -1},
      {"leading numbers", TODO_SORT_ALPHABETICAL, L"10 items", L"9 items", false, 1},
      {"numbers before words", TODO_SORT_LOCATION, L"2 apples", L"10 apples", false, -1},
      {"a word reads 0", TODO_SORT_CATEGORY, L"10 apples", L"banana", false, 1},
      {"beyond 32 bits reads 0", TODO_SORT_ALPHABETICAL, L"99999999999 a", L"5 b", false, -1},
      {"just beyond 32 bits reads 0", TODO_SORT_ALPHABETICAL, L"2147483648 a", L"1 b", false, -1},
      {"the lowest 32-bit number", TODO_SORT_ALPHABETICAL, L"-2147483648 a", L"-5 b", false, -1},
      {"blanks and a sign before the number", TODO_SORT_ALPHABETICAL, L" \t-3 a", L"+2 b", false, -1},
      {"a sign alone reads 0", TODO_SORT_ALPHABETICAL, L"- 7", L"1", false, -1},
      {"empty last", TODO_SORT_ALPHABETICAL, L"", L"x", false, 1},
      {"empty first", TODO_SORT_ALPHABETICAL, L"", L"x", true, -1},
      {"both empty", TODO_SORT_CALENDAR, L"", L"", true, 0},
      {"custom as numbers", TODO_SORT_CUSTOM, L"900", L"1000", false, -1},
      {"custom, not a number", TODO_SORT_CUSTOM, L"x", L"0", false, 0},
      {"status ranks", TODO_SORT_STATUS, wxVariant(3L), wxVariant(1L), false, 1},
      {"dates", TODO_SORT_DUE_DATE, wxVariant(monday), wxVariant(tuesday), false, -1},
      {"no date last", TODO_SORT_DUE_DATE, wxVariant(wxDateTime()), wxVariant(tuesday), false, 1},
      {"no date first", TODO_SORT_START_DATE, wxVariant(wxDateTime()), wxVariant(tuesday), true, -1},
      {"no dates", TODO_SORT_DUE_DATE, wxVariant(wxDateTime()), wxVariant(wxDateTime()), true, 0},
      {"letter case alone ties", TODO_SORT_ALPHABETICAL, L"Buy milk", L"buy MILK", false, 0},
      {"a list reads as its first entry", TODO_SORT_CATEGORY, list, L"Home", false, 1},
      {"null reads as empty", TODO_SORT_CATEGORY, wxVariant(), L"a", false, 1},
      {"priority ranks", TODO_SORT_PRIORITY, wxVariant(0L), wxVariant(3L), false, -1},
      {"status written as text", TODO_SORT_STATUS, L"2", wxVariant(1L), false, 1},
      {"custom positions beyond 32 bits", TODO_SORT_CUSTOM, L"4294967296", L"4294967295", false, 1},
      {"custom negative", TODO_SORT_CUSTOM, L"-5", L"3", false, -1},
      {"custom has no empty values", TODO_SORT_CUSTOM, L"", L"0", true, 0},
      {"start times within a day", TODO_SORT_START_DATE, wxVariant(evening), wxVariant(morning), false, 1},
      {"same instant", TODO_SORT_START_DATE, wxVariant(morning), wxVariant(morning), true, 0},
      {"a date key ignores text", TODO_SORT_DUE_DATE, L"tomorrow", wxVariant(morning), false, 1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const int forward = SortVariant(c.key, c.a, c.b, c.emptyAtTop);
    // Swapping the values must flip the sign and keep a tie a tie, since a sort needs a consistent
    // order. Only signs are compared, so the size of the result is free to vary.
    const int backward = SortVariant(c.key, c.b, c.a, c.emptyAtTop);
    EXPECT_EQ(c.sign, forward > 0 ? 1 : (forward < 0 ? -1 : 0));
    EXPECT_EQ(-c.sign, backward > 0 ? 1 : (backward < 0 ? -1 : 0)) << "the order is antisymmetric";
  }
}

TEST(TaskSortKey, ValueReaders)
{
  const wxString entries[] = {L"first", L"second"};
  const wxDateTime day(17, wxDateTime::Feb, 2026);
  EXPECT_EQ(L"first", CTaskSortKey::Text(wxVariant(wxArrayString(2, entries))));
  // A list without entries has no first entry to read and must give an empty text.
  EXPECT_EQ(L"", CTaskSortKey::Text(wxVariant(wxArrayString())));
  EXPECT_EQ(L"", CTaskSortKey::Text(wxVariant()));
  EXPECT_EQ(42, CTaskSortKey::Number(wxVariant(L"42")));
  EXPECT_EQ(0, CTaskSortKey::Number(wxVariant(L"x")));
  EXPECT_EQ(0, CTaskSortKey::Number(wxVariant()));
  EXPECT_EQ(day, CTaskSortKey::Date(wxVariant(day)));
  // A date must arrive as a date value; even a well-formed date text is not parsed.
  EXPECT_FALSE(CTaskSortKey::Date(wxVariant(L"2026-02-17")).IsValid());
  // The whole text must be a number here, unlike the leading number of the text keys, so "12x"
  // gives 0 and not 12.
  EXPECT_EQ(0, CTaskSortKey::Position(L"12x"));
  // The lowest 64-bit value is written as a subtraction because 9223372036854775808 itself does
  // not fit a signed 64-bit literal.
  EXPECT_EQ(-9223372036854775807LL - 1, CTaskSortKey::Position(L"-9223372036854775808"));
}
