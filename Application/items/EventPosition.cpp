#include "items/EventPosition.h"

#include <algorithm>
#include <vector>

#include "items/ItemSchedule.h"

namespace
{
// Records that only touch do not overlap.
bool TimesOverlap(const EventPosition& a, const EventPosition& b)
{
  return a.start < b.end && b.start < a.end;
}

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
  // Calendar days are worked out once per record: a busy month compares
  // every pair of a week's records.
  std::vector<DaySpan> days;
  if (dateMode)
  {
    days.reserve(records.size());
    for (const auto& record : records)
      days.push_back(DaysOf(*record));
  }
  int columns = 1;
  for (size_t i = 0; i < records.size(); ++i)
  {
    EventPosition& current = *records[i];
    std::vector<int> taken;
    for (size_t j = 0; j < i; ++j)
    {
      EventPosition& earlier = *records[j];
      const bool overlap = dateMode ? days[j].first <= days[i].last && days[i].first <= days[j].last
                                    : TimesOverlap(earlier, current);
      if (!overlap)
        continue;
      taken.push_back(earlier.column);
      earlier.overlaps.Add(static_cast<int>(i));
      current.overlaps.Add(static_cast<int>(j));
    }
    int column = 1;
    while (std::find(taken.begin(), taken.end(), column) != taken.end())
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
