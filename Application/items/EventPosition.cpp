#include "items/EventPosition.h"

#include <algorithm>
#include <vector>

#include "items/ItemSchedule.h"

namespace
{
long DayNumber(const wxDateTime& date)
{
  return date.GetYear() * 10000L + static_cast<long>(date.GetMonth()) * 100 + date.GetDay();
}

// The first and last day a record covers: its end is exclusive, so an
// all-day event ending at the next midnight covers its own day only.
struct DaySpan
{
  long first;
  long last;
};

DaySpan DaysOf(const EventPosition& record)
{
  wxDateTime end = record.end;
  if (end != record.start)
    end -= wxTimeSpan::Minutes(1);
  return {DayNumber(record.start), DayNumber(end)};
}
}  // namespace

int CItemSchedule::CheckEventOverlap(CEventPositionArray& records, bool dateMode)
{
  // Each record as a half-open range [low, high): instants in milliseconds
  // in timed mode, day numbers in date mode (a record's last day + 1), so
  // that both modes overlap exactly when low < other high and other low <
  // high.
  const size_t count = records.size();
  std::vector<long long> low(count), high(count);
  bool ordered = true;
  for (size_t i = 0; i < count; ++i)
  {
    const EventPosition& record = *records[i];
    if (dateMode)
    {
      const DaySpan days = DaysOf(record);
      low[i] = days.first;
      high[i] = days.last + 1;
    }
    else
    {
      low[i] = record.start.GetValue().GetValue();
      high[i] = record.end.GetValue().GetValue();
    }
    ordered = ordered && low[i] < high[i];
  }

  // Who overlaps whom. A busy week holds hundreds of records that mostly
  // miss each other: a sweep in order of start meets only the records still
  // running, not every earlier one. A record that ends before it starts can
  // overlap records on either side of it, so such a set compares all pairs.
  std::vector<std::vector<int>> overlapping(count);
  if (ordered)
  {
    std::vector<int> byStart(count);
    for (size_t i = 0; i < count; ++i)
      byStart[i] = static_cast<int>(i);
    std::stable_sort(byStart.begin(), byStart.end(), [&](int a, int b) { return low[a] < low[b]; });
    std::vector<int> running;
    for (int current : byStart)
    {
      size_t kept = 0;
      for (int other : running)
      {
        if (high[other] <= low[current])
          continue;
        running[kept++] = other;
        overlapping[current].push_back(other);
        overlapping[other].push_back(current);
      }
      running.resize(kept);
      running.push_back(current);
    }
  }
  else
  {
    for (size_t i = 0; i < count; ++i)
      for (size_t j = 0; j < i; ++j)
        if (low[j] < high[i] && low[i] < high[j])
        {
          overlapping[i].push_back(static_cast<int>(j));
          overlapping[j].push_back(static_cast<int>(i));
        }
  }

  // Columns in array order: each record takes the lowest column that no
  // earlier record it overlaps holds.
  int columns = 1;
  std::vector<char> taken;
  for (size_t i = 0; i < count; ++i)
  {
    std::vector<int>& others = overlapping[i];
    std::sort(others.begin(), others.end());
    EventPosition& current = *records[i];
    current.overlaps.Clear();
    current.overlaps.Alloc(others.size());
    taken.assign(others.size() + 2, 0);
    for (int other : others)
    {
      current.overlaps.Add(other);
      const int column = static_cast<size_t>(other) < i ? records[other]->column : 0;
      if (column > 0 && static_cast<size_t>(column) < taken.size())
        taken[column] = 1;
    }
    int column = 1;
    while (taken[column])
      ++column;
    current.column = column;
    columns = std::max(columns, column);
  }
  for (const auto& record : records)
  {
    record->span = 1;
    auto blocked = [&](int column) {
      for (int index : record->overlaps)
      {
        if (records[index]->column == column)
          return true;
      }
      return false;
    };
    while (record->column + record->span - 1 < columns && !blocked(record->column + record->span))
      ++record->span;
  }
  return columns;
}
