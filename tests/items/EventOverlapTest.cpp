#include <gtest/gtest.h>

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
  const char* name;
  bool dateMode;
  std::vector<Span> records;
  int columns;
  std::vector<int> column;
  std::vector<int> span;
};

wxDateTime At(int minutes)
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
    record->start = At(span.startMinute);
    record->end = At(span.endMinute);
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
