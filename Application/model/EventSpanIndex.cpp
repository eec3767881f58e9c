#include "model/EventSpanIndex.h"

#include <algorithm>
#include <atomic>
#include <cstddef>

#include "model/CalendarComponent.h"
#include "util/Collections.h"

namespace
{
// Generations are never reused, so a slot left in a record by an index
// that is gone or cleared never reads as filed.
std::atomic<unsigned long long> g_Generations{0};
}  // namespace

CEventSpanIndex::CEventSpanIndex() : m_Generation(++g_Generations) {}

SpanIndexSlot* CEventSpanIndex::SlotOf(CalendarComponent* record) const
{
  return record && record->m_SpanSlot.generation == m_Generation ? &record->m_SpanSlot : nullptr;
}

bool CEventSpanIndex::Contains(CalendarComponent* record) const
{
  return SlotOf(record) != nullptr;
}

void CEventSpanIndex::Add(CalendarComponent* record, int firstDay, int lastDay)
{
  if (!record)
    return;
  const Entry entry{firstDay, std::max(firstDay, lastDay), m_Filed++, record};
  SpanIndexSlot& where = record->m_SpanSlot;
  if (where.generation == m_Generation)
    Unfile(record, where);
  else
    ++m_Count;
  where.generation = m_Generation;
  where.first = entry.first;
  where.last = entry.last;
  where.longAt = 0;
  where.filed = entry.filed;
  File(entry, where);
}

void CEventSpanIndex::Add(const std::vector<Span>& spans)
{
  // What each list gains, so that it grows once instead of doubling its
  // way up through a load's thousands.
  std::unordered_map<int, size_t> gains;
  size_t longGain = 0;
  for (const Span& span : spans)
  {
    const int last = std::max(span.first, span.last);
    if (!IsShort(span.first, last))
      ++longGain;
    else
      for (int bucket = BucketOf(span.first); bucket <= BucketOf(last); ++bucket) ++gains[bucket];
  }
  ReserveMore(m_Long, longGain);
  for (const auto& gain : gains)
  {
    std::vector<Entry>& entries = m_Buckets[gain.first];
    ReserveMore(entries, gain.second);
  }
  for (const Span& span : spans) Add(span.record, span.first, span.last);
}

// The long list stays in filing order, so that a day's look-up merges it
// with its bucket where it would sort thousands of open series: a long
// entry comes only from Add (the newest) or keeps its place when narrowed.
// A bucket is put back in order by the next look-up that reads it.
void CEventSpanIndex::File(const Entry& entry, SpanIndexSlot& where)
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

void CEventSpanIndex::Narrow(CalendarComponent* record, int lastDay)
{
  SpanIndexSlot* where = SlotOf(record);
  if (!where || lastDay >= where->last)
    return;
  const Entry entry{where->first, std::max(where->first, lastDay), where->filed, record};
  if (!IsShort(entry.first, where->last) && !IsShort(entry.first, entry.last))
  {
    // Still long: narrowed where it stands.
    m_Long[where->longAt].last = entry.last;
    where->last = entry.last;
    return;
  }
  Unfile(record, *where);
  where->last = entry.last;
  File(entry, *where);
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
  SpanIndexSlot* where = SlotOf(record);
  if (!where)
    return false;
  Unfile(record, *where);
  *where = SpanIndexSlot();
  --m_Count;
  return true;
}

void CEventSpanIndex::Unfile(CalendarComponent* record, const SpanIndexSlot& where)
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
    entry.record->m_SpanSlot.longAt = kept;
    m_Long[kept++] = entry;
  }
  m_Long.resize(kept);
  m_LongGaps = 0;
}

bool CEventSpanIndex::GetSpan(CalendarComponent* record, int& firstDay, int& lastDay) const
{
  const SpanIndexSlot* where = SlotOf(record);
  if (!where)
    return false;
  firstDay = where->first;
  lastDay = where->last;
  return true;
}

void CEventSpanIndex::NoteQuietDays(CalendarComponent* record, int fromDay, int toDay)
{
  const SpanIndexSlot* where = SlotOf(record);
  if (!where || IsShort(where->first, where->last) || toDay <= fromDay)
    return;
  // Quiet days noted before a record's times changed may hide what the
  // change brought to any record: all of them go.
  const unsigned long long resets = ComponentTimes::Resets();
  if (m_QuietAsOf != resets)
  {
    ForgetQuietDays();
    m_QuietAsOf = resets;
  }
  Entry& entry = m_Long[where->longAt];
  entry.quietFrom = fromDay;
  entry.quietTo = toDay;
}

void CEventSpanIndex::ForgetQuietDays()
{
  for (Entry& entry : m_Long) entry.quietFrom = entry.quietTo = 0;
}

void CEventSpanIndex::Find(int day, std::vector<CalendarComponent*>& out) const
{
  auto entries = m_Buckets.find(BucketOf(day));
  auto earlier = [](const Entry& a, const Entry& b) { return a.filed < b.filed; };
  // Sorted once after the changes (a first view narrows many series at
  // once), not at every look-up, nor at every change.
  if (entries != m_Buckets.end() && !std::is_sorted(entries->second.begin(), entries->second.end(), earlier))
    std::sort(entries->second.begin(), entries->second.end(), earlier);
  std::vector<const Entry*> near;
  if (entries != m_Buckets.end())
    for (const Entry& entry : entries->second)
      if (entry.first <= day && day <= entry.last)
        near.push_back(&entry);
  const bool quietHolds = m_QuietAsOf == ComponentTimes::Resets();
  // Both lists are in filing order: merged as the long one is read, which
  // in a large calendar holds thousands of open series, most of them quiet
  // on any one day. A record is in one bucket or in the long list, never
  // both.
  size_t nextNear = 0;
  for (const Entry& entry : m_Long)
  {
    if (!entry.record || day < entry.first || entry.last < day ||
        (quietHolds && entry.quietFrom <= day && day < entry.quietTo))
      continue;
    for (; nextNear < near.size() && near[nextNear]->filed < entry.filed; ++nextNear)
      out.push_back(near[nextNear]->record);
    out.push_back(entry.record);
  }
  for (; nextNear < near.size(); ++nextNear) out.push_back(near[nextNear]->record);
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
  m_Generation = ++g_Generations;
  m_Count = 0;
}
