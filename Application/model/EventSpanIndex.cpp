#include "model/EventSpanIndex.h"

#include <algorithm>
#include <cstddef>

void CEventSpanIndex::Add(CalendarComponent* record, int firstDay, int lastDay)
{
  if (!record)
    return;
  const Entry entry{firstDay, std::max(firstDay, lastDay), m_Filed++, record};
  // One look-up: a record new to the index (a load's every event) is
  // placed where it is found missing.
  auto placed = m_Where.try_emplace(record, Where{entry.first, entry.last, 0, entry.filed});
  if (!placed.second)
  {
    Unfile(record, placed.first->second);
    placed.first->second = Where{entry.first, entry.last, 0, entry.filed};
  }
  File(entry, placed.first->second);
}

// The long list stays in filing order, so that a day's look-up merges it
// with its bucket where it would sort thousands of open series: a long
// entry comes only from Add (the newest) or keeps its place when narrowed.
// A bucket is put back in order by the next look-up that reads it.
void CEventSpanIndex::File(const Entry& entry, Where& where)
{
  if (!IsShort(entry.first, entry.last))
  {
    where.longAt = m_Long.size();
    m_Long.push_back(entry);
    return;
  }
  for (int bucket = BucketOf(entry.first); bucket <= BucketOf(entry.last); ++bucket)
    m_Buckets[bucket].push_back(entry);
}

void CEventSpanIndex::Reserve(size_t records)
{
  m_Where.reserve(records);
}

void CEventSpanIndex::Narrow(CalendarComponent* record, int lastDay)
{
  auto where = m_Where.find(record);
  if (where == m_Where.end() || lastDay >= where->second.last)
    return;
  const Entry entry{where->second.first, std::max(where->second.first, lastDay), where->second.filed, record};
  if (!IsShort(entry.first, where->second.last) && !IsShort(entry.first, entry.last))
  {
    // Still long: narrowed where it stands.
    m_Long[where->second.longAt].last = entry.last;
    where->second.last = entry.last;
    return;
  }
  Unfile(record, where->second);
  where->second.last = entry.last;
  File(entry, where->second);
}

void CEventSpanIndex::RemoveFrom(std::vector<Entry>& entries, CalendarComponent* record)
{
  // The last entry takes the gap; a look-up sorts the bucket again.
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].record == record)
    {
      entries[i] = entries.back();
      entries.pop_back();
      return;
    }
}

bool CEventSpanIndex::Remove(CalendarComponent* record)
{
  auto where = m_Where.find(record);
  if (where == m_Where.end())
    return false;
  Unfile(record, where->second);
  m_Where.erase(where);
  return true;
}

void CEventSpanIndex::Unfile(CalendarComponent* record, const Where& where)
{
  if (!IsShort(where.first, where.last))
  {
    // A gap that the look-ups pass over, so that the list keeps its order
    // without moving what follows at every removal; closed up once the
    // gaps are half the list.
    m_Long[where.longAt].record = nullptr;
    if (++m_LongGaps * 2 > m_Long.size())
      CloseLongGaps();
    return;
  }
  for (int bucket = BucketOf(where.first); bucket <= BucketOf(where.last); ++bucket)
  {
    auto entries = m_Buckets.find(bucket);
    if (entries == m_Buckets.end())
      continue;
    RemoveFrom(entries->second, record);
    if (entries->second.empty())
      m_Buckets.erase(entries);
  }
}

void CEventSpanIndex::CloseLongGaps()
{
  size_t kept = 0;
  for (const Entry& entry : m_Long)
  {
    if (!entry.record)
      continue;
    // Only places change: no record is added to m_Where, so a caller's
    // iterator into it stays good.
    m_Where.find(entry.record)->second.longAt = kept;
    m_Long[kept++] = entry;
  }
  m_Long.resize(kept);
  m_LongGaps = 0;
}

bool CEventSpanIndex::GetSpan(CalendarComponent* record, int& firstDay, int& lastDay) const
{
  auto where = m_Where.find(record);
  if (where == m_Where.end())
    return false;
  firstDay = where->second.first;
  lastDay = where->second.last;
  return true;
}

void CEventSpanIndex::Find(int day, std::vector<CalendarComponent*>& out) const
{
  std::vector<std::pair<unsigned long long, CalendarComponent*>> found;
  auto entries = m_Buckets.find(BucketOf(day));
  found.reserve(m_Long.size() + (entries != m_Buckets.end() ? entries->second.size() : 0));
  auto earlier = [](const Entry& a, const Entry& b) { return a.filed < b.filed; };
  // Sorted once after the changes (a first view narrows many series at
  // once), not at every look-up, nor at every change.
  if (entries != m_Buckets.end() && !std::is_sorted(entries->second.begin(), entries->second.end(), earlier))
    std::sort(entries->second.begin(), entries->second.end(), earlier);
  if (entries != m_Buckets.end())
    for (const Entry& entry : entries->second)
      if (entry.first <= day && day <= entry.last)
        found.emplace_back(entry.filed, entry.record);
  const auto fromLong = found.begin() + static_cast<std::ptrdiff_t>(found.size());
  for (const Entry& entry : m_Long)
    if (entry.first <= day && day <= entry.last && entry.record)
      found.emplace_back(entry.filed, entry.record);
  // Each list is in filing order now: two merge, which a day query of a
  // large calendar (thousands of open series) does in one pass where a sort
  // took most of its look-up. A record is in one bucket or in the long
  // list, never both.
  if (std::is_sorted(found.begin(), fromLong) && std::is_sorted(fromLong, found.end()))
    std::inplace_merge(found.begin(), fromLong, found.end());
  else
    std::sort(found.begin(), found.end());
  out.reserve(out.size() + found.size());
  for (const auto& entry : found) out.push_back(entry.second);
}

void CEventSpanIndex::FindOverlapping(int firstDay, int lastDay, std::vector<Span>& out) const
{
  if (lastDay < firstDay)
    return;
  std::vector<std::pair<unsigned long long, Span>> found;
  auto take = [&](const Entry& entry) {
    if (entry.first <= lastDay && firstDay <= entry.last)
      found.push_back({entry.filed, Span{entry.record, entry.first, entry.last}});
  };
  // A short span is filed in each bucket it touches: the filing number
  // tells the copies apart from different records.
  const long long buckets = static_cast<long long>(BucketOf(lastDay)) - BucketOf(firstDay) + 1;
  if (buckets > static_cast<long long>(m_Buckets.size()))
  {
    // A range longer than the filed days: every bucket is read once.
    for (const auto& entries : m_Buckets)
      for (const Entry& entry : entries.second) take(entry);
  }
  else
  {
    for (int bucket = BucketOf(firstDay); bucket <= BucketOf(lastDay); ++bucket)
    {
      auto entries = m_Buckets.find(bucket);
      if (entries != m_Buckets.end())
        for (const Entry& entry : entries->second) take(entry);
    }
  }
  for (const Entry& entry : m_Long)
    if (entry.record)
      take(entry);
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  found.erase(std::unique(found.begin(), found.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              found.end());
  out.reserve(out.size() + found.size());
  for (const auto& entry : found) out.push_back(entry.second);
}

void CEventSpanIndex::Clear()
{
  m_Filed = 0;
  m_Buckets.clear();
  m_Long.clear();
  m_LongGaps = 0;
  m_Where.clear();
}
