// CPointerMap: small values keyed by object addresses, held in one array
// (open addressing with linear probing) for indices that file a store's
// records by the hundred thousand at once. A node-based map asks the heap
// once per entry and follows a pointer to each node it compares; here an
// entry costs no allocation and a look-up usually reads one place.
// Null is not a key. A pointer to a value stays valid until the next
// insertion or erasure. Not thread-safe: its owner's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

template <class Key, class Value>
class CPointerMap
{
public:
  size_t size() const { return m_Size; }
  bool empty() const { return m_Size == 0; }

  // Room for `count` entries in all before the next growth.
  void reserve(size_t count)
  {
    if (count > Capacity())
      Rehash(SlotsFor(count));
  }

  // Every entry goes, with the room it took.
  void clear()
  {
    std::vector<Slot>().swap(m_Slots);
    m_Size = 0;
    m_Shift = 64;
  }

  // The key's value; null when it has none.
  Value* find(const Key* key)
  {
    const size_t at = Locate(key);
    return at == c_None ? nullptr : &m_Slots[at].value;
  }
  const Value* find(const Key* key) const
  {
    const size_t at = Locate(key);
    return at == c_None ? nullptr : &m_Slots[at].value;
  }

  // The key's value, given `value` where it had none; second: it was given.
  std::pair<Value*, bool> try_emplace(Key* key, const Value& value)
  {
    if (m_Size + 1 > Capacity())
      Rehash(SlotsFor(m_Size + 1));
    const size_t mask = m_Slots.size() - 1;
    for (size_t at = Home(key);; at = (at + 1) & mask)
    {
      Slot& slot = m_Slots[at];
      if (slot.key == key)
        return {&slot.value, false};
      if (!slot.key)
      {
        slot.key = key;
        slot.value = value;
        ++m_Size;
        return {&slot.value, true};
      }
    }
  }

  // False when the key had no value.
  bool erase(const Key* key)
  {
    size_t gap = Locate(key);
    if (gap == c_None)
      return false;
    // Later entries of the same run move back into the gap wherever their
    // own place does not lie between the gap and them: a probe from their
    // place then still meets them before an empty slot.
    const size_t mask = m_Slots.size() - 1;
    for (size_t at = (gap + 1) & mask; m_Slots[at].key; at = (at + 1) & mask)
    {
      const size_t home = Home(m_Slots[at].key);
      const bool reachable = gap <= at ? (gap < home && home <= at) : (gap < home || home <= at);
      if (reachable)
        continue;
      m_Slots[gap] = m_Slots[at];
      gap = at;
    }
    m_Slots[gap].key = nullptr;
    --m_Size;
    return true;
  }

private:
  struct Slot
  {
    Key* key = nullptr;
    Value value{};
  };
  static constexpr size_t c_None = static_cast<size_t>(-1);

  // Three quarters full at most: runs stay short.
  size_t Capacity() const { return m_Slots.size() / 4 * 3; }
  static size_t SlotsFor(size_t count)
  {
    size_t slots = 16;
    while (slots / 4 * 3 < count) slots *= 2;
    return slots;
  }

  // Records lie side by side in blocks: the multiplication spreads
  // neighbouring addresses over the whole table, whose size is a power of
  // two (m_Shift = 64 - its bits).
  size_t Home(const Key* key) const
  {
    const uint64_t bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(key));
    return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ULL) >> m_Shift);
  }

  size_t Locate(const Key* key) const
  {
    if (!key || m_Slots.empty())
      return c_None;
    const size_t mask = m_Slots.size() - 1;
    for (size_t at = Home(key);; at = (at + 1) & mask)
    {
      if (m_Slots[at].key == key)
        return at;
      if (!m_Slots[at].key)
        return c_None;
    }
  }

  void Rehash(size_t slots)
  {
    std::vector<Slot> old;
    old.swap(m_Slots);
    m_Slots.resize(slots);
    m_Shift = 64;
    for (size_t size = slots; size > 1; size >>= 1) --m_Shift;
    const size_t mask = slots - 1;
    for (const Slot& slot : old)
    {
      if (!slot.key)
        continue;
      size_t at = Home(slot.key);
      while (m_Slots[at].key) at = (at + 1) & mask;
      m_Slots[at] = slot;
    }
  }

  std::vector<Slot> m_Slots;  // empty, or a power of two of them
  size_t m_Size = 0;
  unsigned m_Shift = 64;
};
