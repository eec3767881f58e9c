#include "model/EventSpanIndex.h"

#include <algorithm>

void CEventSpanIndex::Add(CalendarComponent* record, int firstDay, int lastDay)
{
  if (!record)
    return;
  Remove(record);
  Insert(Entry{firstDay, std::max(firstDay, lastDay), m_Filed++, record});
}

void CEventSpanIndex::Insert(const Entry& entry)
{
  m_Where.emplace(entry.record, Where{entry.first, entry.last, m_Long.size(), entry.filed});
  if (!IsShort(entry.first, entry.last))
  {
    m_Long.push_back(entry);
    return;
  }
  for (int bucket = BucketOf(entry.first); bucket <= BucketOf(entry.last); ++bucket)
    m_Buckets[bucket].push_back(entry);
}

void CEventSpanIndex::Narrow(CalendarComponent* record, int lastDay)
{
  auto where = m_Where.find(record);
  if (where == m_Where.end() || lastDay >= where->second.last)
    return;
  const Entry entry{where->second.first, std::max(where->second.first, lastDay), where->second.filed, record};
  Remove(record);
  Insert(entry);
}

void CEventSpanIndex::RemoveFrom(std::vector<Entry>& entries, CalendarComponent* record)
{
  // The order within a list means nothing: the last entry takes the gap.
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
  const int first = where->second.first, last = where->second.last;
  const size_t at = where->second.longAt;
  m_Where.erase(where);
  if (!IsShort(first, last))
  {
    // The last entry takes the gap.
    if (at + 1 < m_Long.size())
    {
      m_Long[at] = m_Long.back();
      m_Where[m_Long[at].record].longAt = at;
    }
    m_Long.pop_back();
    return true;
  }
  for (int bucket = BucketOf(first); bucket <= BucketOf(last); ++bucket)
  {
    auto entries = m_Buckets.find(bucket);
    if (entries == m_Buckets.end())
      continue;
    RemoveFrom(entries->second, record);
    if (entries->second.empty())
      m_Buckets.erase(entries);
  }
  return true;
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
  if (entries != m_Buckets.end())
    for (const Entry& entry : entries->second)
      if (entry.first <= day && day <= entry.last)
        found.emplace_back(entry.filed, entry.record);
  for (const Entry& entry : m_Long)
    if (entry.first <= day && day <= entry.last)
      found.emplace_back(entry.filed, entry.record);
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
  for (const Entry& entry : m_Long) take(entry);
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
  m_Where.clear();
}
