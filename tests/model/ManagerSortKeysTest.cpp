// The manager list's ranks worked out ahead on another thread: they must
// give the order a sort ranking for itself gives, and never reach keys of
// other rows (rows a change of the store replaced meanwhile).
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "model/ManagerRowBuilder.h"
#include "model/ManagerSortKeys.h"

namespace manager_sort_keys
{
namespace
{
const wchar_t* const c_DateFormat = L"%Y-%m-%d";
// Both directions of every key an Ahead ranks.
const int c_AheadColumns[] = {MANAGER_SORT_START,   -MANAGER_SORT_START, MANAGER_SORT_END,
                              -MANAGER_SORT_END,    MANAGER_SORT_SUMMARY, -MANAGER_SORT_SUMMARY};

CListBoxComponentArray Places(const CListBoxComponentRows& rows)
{
  CListBoxComponentArray places;
  for (const auto& row : rows)
    places.push_back(row.get());
  return places;
}

// Rows whose keys tie often: summaries differing only in case, shared and
// missing times, and sub-tasks. `turn` gives other rows of the same count
// and UIDs, in another order under every key.
CListBoxComponentRows TyingRows(size_t count, bool turn)
{
  const wchar_t* summaries[] = {L"Review", L"review", L"Lunch", L"Ärger", L"zebra", L"", L"Budget Q3"};
  constexpr size_t c_Summaries = sizeof(summaries) / sizeof(summaries[0]);
  CListBoxComponentRows rows;
  for (size_t i = 0; i < count; ++i)
  {
    const size_t k = turn ? count - 1 - i : i;
    auto row = std::make_unique<ListBoxComponent>();
    row->m_Guid = wxString::Format(L"uid-%04zu", i);
    row->m_Summary = summaries[(k * 5) % c_Summaries];
    if (k % 7 != 0)
      row->m_Start = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(1 + k % 5), wxDateTime::Jun, 2026,
                                static_cast<wxDateTime::wxDateTime_t>(8 + k % 3));
    if (k % 3 != 0)
      row->m_End = wxDateTime(static_cast<wxDateTime::wxDateTime_t>(1 + k % 11), wxDateTime::Jul, 2026);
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
}  // namespace

TEST(ManagerSortKeysAhead, RanksWorkedOutAheadGiveTheOrderOfASortThatRanksItself)
{
  const CListBoxComponentRows rows = TyingRows(300, false);
  for (const int column : c_AheadColumns)
  {
    SCOPED_TRACE(testing::Message() << "sort column " << column);
    CManagerSortKeys keys(Places(rows));
    std::unique_ptr<CManagerSortKeys::Ahead> ahead = keys.MakeAhead();
    ASSERT_TRUE(ahead);
    WorkOnAnotherThread(*ahead);
    EXPECT_TRUE(keys.Adopt(*ahead));
    EXPECT_EQ(CManagerSortKeys(Places(rows)).Order(column, c_DateFormat), keys.Order(column, c_DateFormat));
  }
}

TEST(ManagerSortKeysAhead, RanksWorkedOutForRowsSinceReplacedAreLeftUnused)
{
  const CListBoxComponentRows before = TyingRows(300, false);
  const CListBoxComponentRows after = TyingRows(300, true);
  auto replaced = std::make_unique<CManagerSortKeys>(Places(before));
  std::unique_ptr<CManagerSortKeys::Ahead> ahead = replaced->MakeAhead();
  ASSERT_TRUE(ahead);
  // The list frees the keys of rows it no longer shows while the worker
  // still ranks them.
  replaced.reset();
  WorkOnAnotherThread(*ahead);

  CManagerSortKeys keys(Places(after));
  EXPECT_FALSE(keys.Adopt(*ahead));
  for (const int column : c_AheadColumns)
  {
    SCOPED_TRACE(testing::Message() << "sort column " << column);
    const std::vector<size_t> own = CManagerSortKeys(Places(after)).Order(column, c_DateFormat);
    // Taken, the old rows' ranks would show as another order.
    ASSERT_NE(CManagerSortKeys(Places(before)).Order(column, c_DateFormat), own);
    EXPECT_EQ(own, keys.Order(column, c_DateFormat));
  }
}
}  // namespace manager_sort_keys
