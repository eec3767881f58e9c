#include "model/ManagerSortKeys.h"

#include <algorithm>
#include <climits>
#include <cwctype>
#include <numeric>
#include <unordered_map>

#include "model/TextOrder.h"

namespace
{
constexpr int64_t c_NoDate = INT64_MIN;

int64_t DateKey(const wxDateTime& date)
{
  return date.IsValid() ? date.GetValue().GetValue() : c_NoDate;
}

bool IsDateKey(eManagerSortKey key)
{
  return key == MANAGER_SORT_START || key == MANAGER_SORT_END;
}

wxString First(const wxArrayString& list)
{
  return list.IsEmpty() ? wxString() : list[0];
}

// The text a text column sorts on, before folding.
wxString ColumnText(const ListBoxComponent& row, eManagerSortKey key, const wxString& dateFormat)
{
  switch (key)
  {
    case MANAGER_SORT_SUMMARY: return row.m_Summary;
    case MANAGER_SORT_LOCATION: return row.m_Location;
    case MANAGER_SORT_CALENDAR: return First(row.m_Calendars);
    case MANAGER_SORT_CATEGORY: return First(row.m_Categories);
    case MANAGER_SORT_URL: return row.m_Url;
    case MANAGER_SORT_RECURRENCE: return CManagerRowOrder::GetRecurrenceText(row);
    case MANAGER_SORT_PRIORITY: return wxString::Format(L"%i", row.m_Priority);
    case MANAGER_SORT_STATUS: return CManagerRowOrder::GetStatusText(row, false, dateFormat);
    case MANAGER_SORT_START:
    case MANAGER_SORT_END: break;
  }
  return wxString();
}

int Sign(int value)
{
  return (value > 0) - (value < 0);
}
}  // namespace

std::wstring_view CManagerSortKeys::FoldedTexts::At(size_t place) const
{
  const size_t begin = place == 0 ? 0 : ends[place - 1];
  return std::wstring_view(buffer).substr(begin, ends[place] - begin);
}

void CManagerSortKeys::FoldedTexts::Add(const wxString& text)
{
  // The same folding as wxString::Lower, without a string per row; plain
  // ASCII needs no look-up.
  for (const wchar_t c : text)
  {
    if (c < 0x80)
      buffer.push_back(c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + (L'a' - L'A')) : c);
    else
      buffer.push_back(static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c))));
  }
  ends.push_back(static_cast<uint32_t>(buffer.size()));
}

CManagerSortKeys::CManagerSortKeys(CListBoxComponentArray rows) : m_Rows(std::move(rows))
{
  const size_t count = m_Rows.size();
  std::unordered_map<const ListBoxComponent*, size_t> placeOf;
  bool anyParent = false;
  for (const ListBoxComponent* row : m_Rows)
    anyParent = anyParent || row->m_Parent;
  if (anyParent)
  {
    placeOf.reserve(count);
    for (size_t i = 0; i < count; ++i)
      placeOf.emplace(m_Rows[i], i);
  }
  m_Parent.resize(count, count);
  m_StartKey.reserve(count);
  m_EndKey.reserve(count);
  m_Summaries.ends.reserve(count);
  m_Guids.ends.reserve(count);
  // Grown a character at a time, the buffers moved their whole text at
  // each doubling, into fresh pages.
  size_t summaryLength = 0, guidLength = 0;
  for (const ListBoxComponent* row : m_Rows)
  {
    summaryLength += row->m_Summary.length();
    guidLength += row->m_Guid.length();
  }
  m_Summaries.buffer.reserve(summaryLength);
  m_Guids.buffer.reserve(guidLength);
  for (size_t i = 0; i < count; ++i)
  {
    const ListBoxComponent& row = *m_Rows[i];
    if (row.m_Parent)
      if (const auto found = placeOf.find(row.m_Parent); found != placeOf.end())
        m_Parent[i] = found->second;
    m_StartKey.push_back(DateKey(row.m_Start.IsValid() ? row.m_Start : row.m_End));
    m_EndKey.push_back(DateKey(row.m_End));
    m_Summaries.Add(row.m_Summary);
    m_Guids.Add(row.m_Guid);
  }
}

CManagerSortKeys::~CManagerSortKeys() = default;

const CManagerSortKeys::KeyRanks& CManagerSortKeys::Ranks(eManagerSortKey key)
{
  return *m_Ranks[static_cast<size_t>(key)];
}

void CManagerSortKeys::PrepareFor(eManagerSortKey key, const wxString& dateFormat)
{
  auto& ranks = m_Ranks[static_cast<size_t>(key)];
  if (IsDateKey(key))
  {
    if (!ranks)
      ranks = DateRanks(key);
    return;
  }
  // The status texts carry a completion date in the user's format.
  if (ranks && key == MANAGER_SORT_STATUS && dateFormat != m_StatusFormat)
    ranks.reset();
  if (ranks)
    return;
  if (key == MANAGER_SORT_STATUS)
    m_StatusFormat = dateFormat;
  const size_t count = m_Rows.size();
  FoldedTexts folded;
  const FoldedTexts* texts = &m_Summaries;
  if (key != MANAGER_SORT_SUMMARY)
  {
    folded.ends.reserve(count);
    for (const ListBoxComponent* row : m_Rows)
      folded.Add(ColumnText(*row, key, dateFormat));
    texts = &folded;
  }
  // A key's first sort is what a person waits for after choosing it from
  // the sort menu: comparing whole texts through the places read texts far
  // apart at every step.
  const std::vector<uint32_t> byText = text_order::SortByTexts(
      static_cast<uint32_t>(count), [texts](uint32_t place) { return texts->At(place); },
      [this](uint32_t place) { return m_Guids.At(place); });
  ranks = std::make_unique<KeyRanks>();
  ranks->position.resize(count);
  ranks->rank.resize(count);
  uint32_t rank = 0;
  for (size_t i = 0; i < count; ++i)
  {
    if (i > 0 && texts->At(byText[i]) != texts->At(byText[i - 1]))
      ++rank;
    ranks->position[byText[i]] = static_cast<uint32_t>(i);
    ranks->rank[byText[i]] = rank;
  }
}

std::unique_ptr<CManagerSortKeys::KeyRanks> CManagerSortKeys::DateRanks(eManagerSortKey key) const
{
  const std::vector<int64_t>& when = key == MANAGER_SORT_END ? m_EndKey : m_StartKey;
  const size_t count = m_Rows.size();
  std::vector<uint32_t> byDate(count);
  std::iota(byDate.begin(), byDate.end(), 0u);
  std::sort(byDate.begin(), byDate.end(),
            [&](uint32_t a, uint32_t b) { return CompareDates(a, b, key, false) < 0; });
  // The undated rows come last going up and share one rank, the highest.
  auto ranks = std::make_unique<KeyRanks>();
  ranks->position.resize(count);
  ranks->rank.resize(count);
  uint32_t rank = 0;
  for (size_t i = 0; i < count; ++i)
  {
    if (i > 0 && when[byDate[i]] != when[byDate[i - 1]])
      ++rank;
    ranks->position[byDate[i]] = static_cast<uint32_t>(i);
    ranks->rank[byDate[i]] = rank;
  }
  return ranks;
}

int CManagerSortKeys::CompareDates(size_t a, size_t b, eManagerSortKey key, bool descending) const
{
  const std::vector<int64_t>& when = key == MANAGER_SORT_END ? m_EndKey : m_StartKey;
  const int64_t first = descending ? when[b] : when[a];
  const int64_t second = descending ? when[a] : when[b];
  const bool firstDated = first != c_NoDate;
  const bool secondDated = second != c_NoDate;
  if (firstDated && secondDated && first != second)
    return first < second ? -1 : 1;
  if (firstDated != secondDated)
    return firstDated ? -1 : 1;  // undated rows last going up, first going down
  // The direction turns the key only; the tie-breaks stay ascending, so a
  // tie keeps one order both ways.
  if (const int bySummary = Sign(m_Summaries.At(a).compare(m_Summaries.At(b))))
    return bySummary;
  return Sign(m_Guids.At(a).compare(m_Guids.At(b)));
}

int CManagerSortKeys::Compare(size_t a, size_t b, int sortColumn, const wxString& dateFormat)
{
  const eManagerSortKey key = CManagerRowOrder::KeyOf(sortColumn);
  const bool descending = sortColumn < 0;
  PrepareFor(key, dateFormat);
  const KeyRanks& ranks = Ranks(key);
  if (ranks.rank[a] != ranks.rank[b])
    return (ranks.rank[a] < ranks.rank[b]) != descending ? -1 : 1;
  // Within one text the places follow the UIDs, ascending either way.
  if (ranks.position[a] != ranks.position[b])
    return ranks.position[a] < ranks.position[b] ? -1 : 1;
  return 0;
}

std::vector<size_t> CManagerSortKeys::Order(int sortColumn, const wxString& dateFormat)
{
  const eManagerSortKey key = CManagerRowOrder::KeyOf(sortColumn);
  const bool descending = sortColumn < 0;
  PrepareFor(key, dateFormat);
  const size_t count = m_Rows.size();
  // Siblings under each listed parent; `count` stands for the top level.
  std::vector<std::vector<size_t>> children(count + 1);
  for (size_t i = 0; i < count; ++i)
    children[m_Parent[i]].push_back(i);
  const KeyRanks& ranks = Ranks(key);
  // Ranks as one number: the key's rank (turned for a descending order)
  // above the place that orders the ties.
  std::vector<uint64_t> order(count);
  for (size_t i = 0; i < count; ++i)
  {
    const uint64_t rank = descending ? UINT32_MAX - ranks.rank[i] : ranks.rank[i];
    order[i] = rank << 32 | ranks.position[i];
  }
  for (std::vector<size_t>& group : children)
    std::sort(group.begin(), group.end(), [&order](size_t a, size_t b) { return order[a] < order[b]; });
  // Depth first without recursion: a deep chain of sub-tasks must not
  // exhaust the stack. Each row is put out once, as its parent's child.
  std::vector<size_t> ordered;
  ordered.reserve(count);
  std::vector<size_t> pending(children[count].rbegin(), children[count].rend());
  while (!pending.empty())
  {
    const size_t next = pending.back();
    pending.pop_back();
    ordered.push_back(next);
    pending.insert(pending.end(), children[next].rbegin(), children[next].rend());
  }
  // Rows whose parents form a loop never reach the top level; they follow
  // the rest in their own order rather than vanish.
  if (ordered.size() < count)
  {
    std::vector<bool> placed(count, false);
    for (const size_t place : ordered)
      placed[place] = true;
    for (size_t i = 0; i < count; ++i)
      if (!placed[i])
        ordered.push_back(i);
  }
  return ordered;
}
