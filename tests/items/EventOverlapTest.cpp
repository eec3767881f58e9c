/*
 * Checks how CItemSchedule::CheckEventOverlap lays overlapping records out in side-by-side
 * columns. A table of small cases gives the expected columns and spans by hand. A second test
 * builds random busy days and compares the results with PairByPair, a plain quadratic version of
 * the same rule. Both fill EventPosition records with start and end, run the function, then read
 * back what it wrote into them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "items/ItemSchedule.h"

namespace
{
struct Span
{
  int startMinute;  // from 2024-03-04 00:00
  int endMinute;
};

struct OverlapCase
{
  // Becomes part of the test's name, so only letters, digits and underscores will do.
  const char* name;
  bool dateMode;
  std::vector<Span> records;
  int columns;
  // One entry per record, in record order; columns count from 1.
  std::vector<int> column;
  std::vector<int> span;
};

wxDateTime AtMinute(int minutes)
{
  return wxDateTime(4, wxDateTime::Mar, 2024) + wxTimeSpan::Minutes(minutes);
}

class EventOverlap : public ::testing::TestWithParam<OverlapCase>
{
};

TEST_P(EventOverlap, ColumnsAndSpans)
{
  const OverlapCase& c = GetParam();
  CEventPositionArray records;
  for (const Span& span : c.records)
  {
    auto record = std::make_unique<EventPosition>();
    record->start = AtMinute(span.startMinute);
    record->end = AtMinute(span.endMinute);
    records.push_back(std::move(record));
  }
  EXPECT_EQ(c.columns, CItemSchedule::CheckEventOverlap(records, c.dateMode));
  for (size_t i = 0; i < records.size(); ++i)
  {
    EXPECT_EQ(c.column[i], records[i]->column) << "record " << i;
    EXPECT_EQ(c.span[i], records[i]->span) << "record " << i;
  }
}

const int H = 60;
// In WidensOnlyOverFreeColumns the last record (10:30 to 11:00) overlaps only the first, which
// holds column 1. It takes column 2, and as the 9:30 record in column 3 ended at 10:15, it widens
// to span 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventOverlap,
    ::testing::Values(
        OverlapCase{"TouchingDoesNotOverlap", false, {{9 * H, 10 * H}, {9 * H + 30, 11 * H}, {10 * H, 10 * H + 30}},
                    2, {1, 2, 1}, {1, 1, 1}},
        OverlapCase{"DisjointShareColumn", false, {{9 * H, 12 * H}, {9 * H, 10 * H}, {11 * H, 12 * H}},
                    2, {1, 2, 2}, {1, 1, 1}},
        OverlapCase{"LoneEventWidens", false, {{9 * H, 10 * H}, {14 * H, 15 * H}, {14 * H, 15 * H}},
                    2, {1, 1, 2}, {2, 1, 1}},
        OverlapCase{"WidensOnlyOverFreeColumns", false,
                    {{9 * H, 11 * H}, {9 * H, 10 * H}, {9 * H + 30, 10 * H + 15}, {10 * H + 30, 11 * H}},
                    3, {1, 2, 3, 2}, {1, 1, 1, 2}},
        OverlapCase{"AllDayEndingAtMidnightKeepsItsDay", true, {{0, 24 * H}, {24 * H, 48 * H}},
                    1, {1, 1}, {1, 1}},
        OverlapCase{"NightEventTouchesBothDays", true, {{23 * H, 25 * H}, {0, 24 * H}, {24 * H, 48 * H}},
                    2, {1, 2, 2}, {1, 1, 1}},
        OverlapCase{"Empty", false, {}, 1, {}, {}}),
    [](const ::testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });
}  // namespace

namespace
{
// The rule as stated, pair by pair: every earlier record is compared with
// every later one.
struct Laid
{
  std::vector<int> column, span;
  std::vector<std::vector<int>> overlaps;
  // Starts at 1, so a day without records still has one column.
  int columns = 1;
};

// A number that sorts as the dates do. Months count from 0, so 4 March 2024 gives 20240204; fit
// for comparing, not for subtracting.
long DayOf(const wxDateTime& date)
{
  return date.GetYear() * 10000L + static_cast<long>(date.GetMonth()) * 100 + date.GetDay();
}

bool Overlap(const EventPosition& a, const EventPosition& b, bool dateMode)
{
  if (!dateMode)
    return a.start < b.end && b.start < a.end;
  auto last = [](const EventPosition& record) {
    wxDateTime end = record.end;
    // An end at midnight belongs to the day before: minute 1440 becomes 23:59 on 4 March. A record
    // that lasts no time is left alone, or one at midnight would end before its own day.
    if (end != record.start)
      end -= wxTimeSpan::Minutes(1);
    return DayOf(end);
  };
  return DayOf(a.start) <= last(b) && DayOf(b.start) <= last(a);
}

// Columns go out in record order, not by start: each record takes the lowest one that no earlier
// overlapping record holds.
Laid PairByPair(const CEventPositionArray& records, bool dateMode)
{
  Laid laid;
  const size_t n = records.size();
  laid.column.assign(n, 0);
  laid.span.assign(n, 1);
  laid.overlaps.assign(n, {});
  for (size_t i = 0; i < n; ++i)
  {
    std::vector<int> taken;
    for (size_t j = 0; j < i; ++j)
    {
      if (!Overlap(*records[j], *records[i], dateMode))
        continue;
      taken.push_back(laid.column[j]);
      laid.overlaps[j].push_back(static_cast<int>(i));
      laid.overlaps[i].push_back(static_cast<int>(j));
    }
    int column = 1;
    while (std::find(taken.begin(), taken.end(), column) != taken.end())
      ++column;
    laid.column[i] = column;
    laid.columns = std::max(laid.columns, column);
  }
  // Needs a pass of its own, since widening depends on the final column count and on the columns
  // of later records.
  for (size_t i = 0; i < n; ++i)
  {
    // Comparing first columns is enough: overlapping records never share one, so the left one
    // stops at the right one before both could widen over the same space.
    auto blocked = [&](int column) {
      return std::any_of(laid.overlaps[i].begin(), laid.overlaps[i].end(),
                         [&](int other) { return laid.column[other] == column; });
    };
    while (laid.column[i] + laid.span[i] - 1 < laid.columns && !blocked(laid.column[i] + laid.span[i]))
      ++laid.span[i];
  }
  return laid;
}

// Busy days in an order that is not that of their starts, as the day
// queries give them: the lanes must come out as the pairwise rule gives
// them, also with records that only touch, share a start, last no time or
// end before they begin.
TEST(EventOverlapBusy, MatchesThePairwiseRule)
{
  // The fixed seed gives the same days on every run.
  std::mt19937 random(7);
  for (bool dateMode : {false, true})
    for (int round = 0; round < 40; ++round)
    {
      CEventPositionArray records;
      const int count = 1 + static_cast<int>(random() % 120);
      const int range = dateMode ? 7 * 24 * 4 : 24 * 4;  // quarter hours
      for (int i = 0; i < count; ++i)
      {
        auto record = std::make_unique<EventPosition>();
        const int start = static_cast<int>(random() % range) * 15;
        int length = static_cast<int>(random() % (dateMode ? 3 * 24 * 4 : 12)) * 15;
        // Rounds 9, 19, 29 and 39 get one record that ends an hour before it starts.
        if (round % 10 == 9 && i == count / 2)
          length = -60;
        record->start = AtMinute(start);
        record->end = AtMinute(start + length);
        records.push_back(std::move(record));
      }
      const Laid expected = PairByPair(records, dateMode);
      EXPECT_EQ(expected.columns, CItemSchedule::CheckEventOverlap(records, dateMode))
          << (dateMode ? "date" : "timed") << " round " << round;
      for (int i = 0; i < count; ++i)
      {
        ASSERT_EQ(expected.column[i], records[i]->column) << "round " << round << " record " << i;
        ASSERT_EQ(expected.span[i], records[i]->span) << "round " << round << " record " << i;
        // Order counts too: both loops of PairByPair add indexes in ascending order.
        ASSERT_EQ(expected.overlaps[i],
                  std::vector<int>(records[i]->overlaps.begin(), records[i]->overlaps.end()))
            << "round " << round << " record " << i;
      }
    }
}
}  // namespace
