#include "model/TextOrder.h"

#include <algorithm>
#include <tuple>

namespace
{
// Characters are packed three to a key, each as its value plus one in 21
// bits, a missing one (past the text's end) as 0: keys compare as the
// texts' next three characters do, a shorter text first. Every code point
// fits; a text holding a larger value is sorted by comparisons instead.
constexpr int c_Bits = 21;
constexpr uint32_t c_Largest = (1u << c_Bits) - 2;
constexpr size_t c_PerKey = 3;

struct Entry
{
  uint64_t key;
  uint32_t place;
};

uint64_t KeyAt(std::wstring_view text, size_t offset)
{
  uint64_t key = 0;
  for (size_t i = 0; i < c_PerKey; ++i)
  {
    const size_t at = offset + i;
    key = key << c_Bits | (at < text.size() ? static_cast<uint32_t>(text[at]) + 1 : 0);
  }
  return key;
}

bool Packable(uint32_t count, const text_order::TextOf& text)
{
  for (uint32_t place = 0; place < count; ++place)
    for (const wchar_t c : text(place))
      if (static_cast<uint32_t>(c) > c_Largest)
        return false;
  return true;
}

// A run of entries whose texts agreed on everything before `offset`; `level`
// 0 sorts by the first texts, 1 by the second, 2 by place.
struct Run
{
  size_t begin, end, offset;
  int level;
};
}  // namespace

namespace text_order
{
std::vector<uint32_t> SortByTexts(uint32_t count, const TextOf& first, const TextOf& second)
{
  std::vector<uint32_t> order(count);
  for (uint32_t place = 0; place < count; ++place)
    order[place] = place;
  if (!Packable(count, first) || !Packable(count, second))
  {
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      return std::make_tuple(first(a), second(a), a) < std::make_tuple(first(b), second(b), b);
    });
    return order;
  }
  // Comparing whole texts jumps between them for every comparison, and a
  // large list's texts lie far apart: each pass reads three characters of
  // each row still tied, once, and sorts the keys beside the places.
  std::vector<Entry> entries(count);
  for (uint32_t i = 0; i < count; ++i)
    entries[i].place = i;
  std::vector<Run> runs{{0, count, 0, 0}};
  while (!runs.empty())
  {
    const Run run = runs.back();
    runs.pop_back();
    if (run.end - run.begin < 2)
      continue;
    const auto begin = entries.begin() + static_cast<std::ptrdiff_t>(run.begin);
    const auto end = entries.begin() + static_cast<std::ptrdiff_t>(run.end);
    if (run.level == 2)
    {
      std::sort(begin, end, [](const Entry& a, const Entry& b) { return a.place < b.place; });
      continue;
    }
    const TextOf& text = run.level == 0 ? first : second;
    for (auto entry = begin; entry != end; ++entry)
      entry->key = KeyAt(text(entry->place), run.offset);
    std::sort(begin, end, [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (auto tied = begin; tied != end;)
    {
      auto past = tied + 1;
      while (past != end && past->key == tied->key)
        ++past;
      // A key with a missing character ends the texts: they are equal.
      const bool ended = (tied->key & ((1u << c_Bits) - 1)) == 0;
      const size_t from = static_cast<size_t>(tied - entries.begin());
      const size_t to = static_cast<size_t>(past - entries.begin());
      if (ended)
        runs.push_back({from, to, 0, run.level + 1});
      else
        runs.push_back({from, to, run.offset + c_PerKey, run.level});
      tied = past;
    }
  }
  for (uint32_t i = 0; i < count; ++i)
    order[i] = entries[i].place;
  return order;
}
}  // namespace text_order
