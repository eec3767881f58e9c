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

CManagerSortKeys::CManagerSortKeys(CListBoxComponentArray rows)
{
  auto data = std::make_shared<Data>();
  data->rows = std::move(rows);
  const CListBoxComponentArray& all = data->rows;
  const size_t count = all.size();
  std::unordered_map<const ListBoxComponent*, size_t> placeOf;
  bool anyParent = false;
  for (const ListBoxComponent* row : all)
    anyParent = anyParent || row->m_Parent;
  if (anyParent)
  {
    placeOf.reserve(count);
    for (size_t i = 0; i < count; ++i)
      placeOf.emplace(all[i], i);
  }
  data->parent.resize(count, count);
  data->startKey.reserve(count);
  data->endKey.reserve(count);
  data->summaries.ends.reserve(count);
  data->guids.ends.reserve(count);
  // Grown a character at a time, the buffers moved their whole text at
  // each doubling, into fresh pages.
  size_t summaryLength = 0, guidLength = 0;
  for (const ListBoxComponent* row : all)
  {
    summaryLength += row->m_Summary.length();
    guidLength += row->m_Guid.length();
  }
  data->summaries.buffer.reserve(summaryLength);
  data->guids.buffer.reserve(guidLength);
  for (size_t i = 0; i < count; ++i)
  {
    const ListBoxComponent& row = *all[i];
    if (row.m_Parent)
      if (const auto found = placeOf.find(row.m_Parent); found != placeOf.end())
        data->parent[i] = found->second;
    data->startKey.push_back(DateKey(row.m_Start.IsValid() ? row.m_Start : row.m_End));
    data->endKey.push_back(DateKey(row.m_End));
    data->summaries.Add(row.m_Summary);
    data->guids.Add(row.m_Guid);
  }
  m_Data = std::move(data);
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
      ranks = DateRanks(*m_Data, key);
    return;
  }
  // The status texts carry a completion date in the user's format.
  if (ranks && key == MANAGER_SORT_STATUS && dateFormat != m_StatusFormat)
    ranks.reset();
  if (ranks)
    return;
  if (key == MANAGER_SORT_STATUS)
    m_StatusFormat = dateFormat;
  ranks = ColumnRanks(*m_Data, key, dateFormat);
}

std::unique_ptr<CManagerSortKeys::KeyRanks> CManagerSortKeys::ColumnRanks(const Data& data, eManagerSortKey key,
                                                                          const wxString& dateFormat)
{
  if (key == MANAGER_SORT_SUMMARY)
    return TextRanks(data, data.summaries);
  FoldedTexts folded;
  folded.ends.reserve(data.rows.size());
  for (const ListBoxComponent* row : data.rows)
    folded.Add(ColumnText(*row, key, dateFormat));
  return TextRanks(data, folded);
}

std::unique_ptr<CManagerSortKeys::KeyRanks> CManagerSortKeys::TextRanks(const Data& data, const FoldedTexts& texts)
{
  const size_t count = data.rows.size();
  // A key's first sort is what a person waits for after choosing it from
  // the sort menu: comparing whole texts through the places read texts far
  // apart at every step.
  const std::vector<uint32_t> byText = text_order::SortByTexts(
      static_cast<uint32_t>(count), [&texts](uint32_t place) { return texts.At(place); },
      [&data](uint32_t place) { return data.guids.At(place); });
  auto ranks = std::make_unique<KeyRanks>();
  ranks->position.resize(count);
  ranks->rank.resize(count);
  uint32_t rank = 0;
  for (size_t i = 0; i < count; ++i)
  {
    if (i > 0 && texts.At(byText[i]) != texts.At(byText[i - 1]))
      ++rank;
    ranks->position[byText[i]] = static_cast<uint32_t>(i);
    ranks->rank[byText[i]] = rank;
  }
  return ranks;
}

std::unique_ptr<CManagerSortKeys::KeyRanks> CManagerSortKeys::DateRanks(const Data& data, eManagerSortKey key)
{
  const std::vector<int64_t>& when = key == MANAGER_SORT_END ? data.endKey : data.startKey;
  const size_t count = data.rows.size();
  std::vector<uint32_t> byDate(count);
  std::iota(byDate.begin(), byDate.end(), 0u);
  std::sort(byDate.begin(), byDate.end(),
            [&](uint32_t a, uint32_t b) { return CompareDates(data, a, b, key, false) < 0; });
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

int CManagerSortKeys::CompareDates(const Data& data, size_t a, size_t b, eManagerSortKey key, bool descending)
{
  const std::vector<int64_t>& when = key == MANAGER_SORT_END ? data.endKey : data.startKey;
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
  if (const int bySummary = Sign(data.summaries.At(a).compare(data.summaries.At(b))))
    return bySummary;
  return Sign(data.guids.At(a).compare(data.guids.At(b)));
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
  const size_t count = m_Data->rows.size();
  const std::vector<size_t>& parent = m_Data->parent;
  const KeyRanks& ranks = Ranks(key);
  // Every row in key order: the positions are that order going up. Going
  // down, the runs of one rank come in turned order, each run as it is,
  // since the tie-breaks stay ascending. No sort: at 100,000 rows even
  // sorting integers held the thread for over ten milliseconds.
  std::vector<size_t> byKey(count);
  for (size_t i = 0; i < count; ++i)
    byKey[ranks.position[i]] = i;
  if (descending)
  {
    std::vector<size_t> turned;
    turned.reserve(count);
    for (size_t end = count; end > 0;)
    {
      size_t begin = end - 1;
      while (begin > 0 && ranks.rank[byKey[begin - 1]] == ranks.rank[byKey[end - 1]])
        --begin;
      turned.insert(turned.end(), byKey.begin() + static_cast<std::ptrdiff_t>(begin),
                    byKey.begin() + static_cast<std::ptrdiff_t>(end));
      end = begin;
    }
    byKey.swap(turned);
  }
  // Siblings under each listed parent, in key order, one group after
  // another: those of parent p from firstChild[p] on; `count` stands for
  // the top level.
  std::vector<size_t> firstChild(count + 2, 0);
  for (size_t i = 0; i < count; ++i)
    ++firstChild[parent[i] + 1];
  for (size_t p = 1; p < firstChild.size(); ++p)
    firstChild[p] += firstChild[p - 1];
  std::vector<size_t> children(count);
  std::vector<size_t> nextOf(firstChild.begin(), firstChild.end() - 1);
  for (const size_t place : byKey)
    children[nextOf[parent[place]]++] = place;
  const auto childrenOf = [&](size_t p) {
    return std::make_pair(children.rbegin() + static_cast<std::ptrdiff_t>(count - firstChild[p + 1]),
                          children.rbegin() + static_cast<std::ptrdiff_t>(count - firstChild[p]));
  };
  // Depth first without recursion: a deep chain of sub-tasks must not
  // exhaust the stack. Each row is put out once, as its parent's child.
  std::vector<size_t> ordered;
  ordered.reserve(count);
  const auto top = childrenOf(count);
  std::vector<size_t> pending(top.first, top.second);
  while (!pending.empty())
  {
    const size_t next = pending.back();
    pending.pop_back();
    ordered.push_back(next);
    const auto below = childrenOf(next);
    pending.insert(pending.end(), below.first, below.second);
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

// ---- Ranks worked out ahead ----

CManagerSortKeys::Ahead::Ahead(std::shared_ptr<const Data> data, const wxString& dateFormat)
    : m_Data(std::move(data)), m_DateFormat(dateFormat.wc_str())
{
}

CManagerSortKeys::Ahead::~Ahead() = default;

void CManagerSortKeys::Ahead::Work()
{
  for (size_t key = MANAGER_SORT_START; key <= MANAGER_SORT_STATUS; ++key)
    if (m_Wanted[key])
    {
      const auto sortKey = static_cast<eManagerSortKey>(key);
      m_Ranks[key] = IsDateKey(sortKey) ? DateRanks(*m_Data, sortKey) : ColumnRanks(*m_Data, sortKey, m_DateFormat);
    }
}

std::unique_ptr<CManagerSortKeys::Ahead> CManagerSortKeys::MakeAhead(bool wholeRows, const wxString& dateFormat) const
{
  std::unique_ptr<Ahead> ahead(new Ahead(m_Data, dateFormat));
  bool any = false;
  for (size_t key = MANAGER_SORT_START; key <= MANAGER_SORT_STATUS; ++key)
  {
    const auto sortKey = static_cast<eManagerSortKey>(key);
    const bool readWithRows = IsDateKey(sortKey) || sortKey == MANAGER_SORT_SUMMARY;
    ahead->m_Wanted[key] = !m_Ranks[key] && (wholeRows || readWithRows);
    any = any || ahead->m_Wanted[key];
    ahead->m_ReadsRows = ahead->m_ReadsRows || (ahead->m_Wanted[key] && !readWithRows);
  }
  return any ? std::move(ahead) : nullptr;
}

bool CManagerSortKeys::Adopt(Ahead& ahead)
{
  // The data of the keys the Ahead was made by lives as long as the Ahead
  // does: another set of keys cannot hold it.
  if (ahead.m_Data != m_Data)
    return false;
  bool taken = false;
  for (size_t key = MANAGER_SORT_START; key <= MANAGER_SORT_STATUS; ++key)
  {
    auto& made = ahead.m_Ranks[key];
    auto& ranks = m_Ranks[key];
    if (!made || ranks)
      continue;
    ranks = std::move(made);
    // A sort in another format makes them again.
    if (key == MANAGER_SORT_STATUS)
      m_StatusFormat = ahead.m_DateFormat;
    taken = true;
  }
  return taken;
}
