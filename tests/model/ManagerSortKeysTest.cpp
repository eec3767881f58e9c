// The manager list's ranks worked out ahead on another thread: they must
// give the order a sort ranking for itself gives, and never reach keys of
// other rows (rows a change of the store replaced meanwhile).
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "model/ManagerRowBuilder.h"
#include "model/ManagerSortKeys.h"

namespace manager_sort_keys
{
namespace
{
const wchar_t* const c_DateFormat = L"%Y-%m-%d";
const wchar_t* const c_OtherDateFormat = L"%d.%m.%Y";
const wchar_t* const c_DefaultDateFormat = L"";  // the locale's

CListBoxComponentArray Places(const CListBoxComponentRows& rows)
{
  CListBoxComponentArray places;
  for (const auto& row : rows)
    places.push_back(row.get());
  return places;
}

// Rows whose keys tie often: texts differing only in case, shared and
// missing times, completion dates that order otherwise in another format,
// and sub-tasks. `turn` gives other rows of the same count and UIDs, in
// another order under every key.
CListBoxComponentRows TyingRows(size_t count, bool turn)
{
  const wchar_t* texts[] = {L"Review", L"review", L"Lunch", L"Ärger", L"zebra", L"", L"Budget Q3"};
  constexpr size_t c_Texts = sizeof(texts) / sizeof(texts[0]);
  const int statuses[] = {ListBoxComponent::c_NoStatus, ICAL_STATUS_NEEDSACTION, ICAL_STATUS_COMPLETED,
                          ICAL_STATUS_INPROCESS, ICAL_STATUS_CANCELLED};
  const int frequencies[] = {ListBoxComponent::c_NoRecurrence, ICAL_DAILY_RECURRENCE, ICAL_WEEKLY_RECURRENCE,
                             ICAL_YEARLY_RECURRENCE};
  CListBoxComponentRows rows;
  for (size_t i = 0; i < count; ++i)
  {
    const size_t k = turn ? count - 1 - i : i;
    auto row = std::make_unique<ListBoxComponent>();
    row->m_Guid = wxString::Format(L"uid-%04zu", i);
    row->m_Summary = texts[(k * 5) % c_Texts];
    row->m_Location = texts[(k * 3) % c_Texts];
    row->m_Url = texts[(k * 2) % c_Texts];
    row->m_Calendars.Add(texts[k % 3]);
    if (k % 4 != 0)
      row->m_Categories.Add(texts[(k / 2) % c_Texts]);
    if (k % 7 != 0)
      row->m_Start = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(1 + k % 5), wxDateTime::Jun, 2026,
                                static_cast<wxDateTime::wxDateTime_t>(8 + k % 3));
    if (k % 3 != 0)
      row->m_End = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(1 + k % 11), wxDateTime::Jul, 2026);
    row->m_Frequency = frequencies[k % 4];
    row->m_Priority = static_cast<int>(k % 10);
    row->m_Status = statuses[(k / 3) % 5];
    row->m_PercentComplete = static_cast<int>(k % 4) * 25;
    if (row->m_Status == ICAL_STATUS_COMPLETED && k % 2)
      row->m_Completed = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(1 + k % 28),
                                    k % 3 ? wxDateTime::May : wxDateTime::Jan, 2025 + static_cast<int>(k % 2));
    if (i % 6 == 5)
      row->m_ParentGuid = rows[i / 2]->m_Guid;
    rows.push_back(std::move(row));
  }
  CListBoxComponentArray linked = Places(rows);
  CManagerRowBuilder::LinkParents(linked);
  return rows;
}

void WorkOnAnotherThread(CManagerSortKeys::Ahead& ahead)
{
  std::thread worker([&ahead] { ahead.Work(); });
  worker.join();
}

// Every key both ways.
std::vector<int> AllColumns()
{
  std::vector<int> columns;
  for (int key = MANAGER_SORT_START; key <= MANAGER_SORT_STATUS; ++key)
  {
    columns.push_back(key);
    columns.push_back(-key);
  }
  return columns;
}
}  // namespace

TEST(ManagerSortKeysAhead, RanksWorkedOutAheadGiveTheOrderOfASortThatRanksItself)
{
  const CListBoxComponentRows rows = TyingRows(300, false);
  const struct
  {
    const char* name;
    bool wholeRows;
    const wchar_t* aheadFormat;  // the status texts' date format when ranked ahead
    const wchar_t* sortFormat;   // and when sorted
  } cases[] = {
      {"the keys read with the rows", false, c_DateFormat, c_DateFormat},
      {"every key of whole rows", true, c_DateFormat, c_DateFormat},
      {"a status sorted in another date format", true, c_OtherDateFormat, c_DefaultDateFormat},
  };
  // Ranked in the other format, the status would show as another order.
  ASSERT_NE(CManagerSortKeys(Places(rows)).Order(MANAGER_SORT_STATUS, c_OtherDateFormat),
            CManagerSortKeys(Places(rows)).Order(MANAGER_SORT_STATUS, c_DefaultDateFormat));
  for (const auto& c : cases)
    for (const int column : AllColumns())
    {
      SCOPED_TRACE(testing::Message() << c.name << ", sort column " << column);
      CManagerSortKeys keys(Places(rows));
      std::unique_ptr<CManagerSortKeys::Ahead> ahead = keys.MakeAhead(c.wholeRows, c.aheadFormat);
      ASSERT_TRUE(ahead);
      WorkOnAnotherThread(*ahead);
      EXPECT_TRUE(keys.Adopt(*ahead));
      EXPECT_EQ(CManagerSortKeys(Places(rows)).Order(column, c.sortFormat), keys.Order(column, c.sortFormat));
    }
}

TEST(ManagerSortKeysAhead, RanksWorkedOutForRowsSinceReplacedAreLeftUnused)
{
  const CListBoxComponentRows before = TyingRows(300, false);
  const CListBoxComponentRows after = TyingRows(300, true);
  auto replaced = std::make_unique<CManagerSortKeys>(Places(before));
  std::unique_ptr<CManagerSortKeys::Ahead> ahead = replaced->MakeAhead(true, c_DateFormat);
  ASSERT_TRUE(ahead);
  // The list frees the keys of rows it no longer shows while the worker
  // still ranks them.
  replaced.reset();
  WorkOnAnotherThread(*ahead);

  CManagerSortKeys keys(Places(after));
  EXPECT_FALSE(keys.Adopt(*ahead));
  for (const int column : AllColumns())
  {
    SCOPED_TRACE(testing::Message() << "sort column " << column);
    const std::vector<size_t> own = CManagerSortKeys(Places(after)).Order(column, c_DateFormat);
    // Taken, the old rows' ranks would show as another order.
    ASSERT_NE(CManagerSortKeys(Places(before)).Order(column, c_DateFormat), own);
    EXPECT_EQ(own, keys.Order(column, c_DateFormat));
  }
}
}  // namespace manager_sort_keys
