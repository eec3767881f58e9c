// The pointer map against a node-based map doing the same: an erasure in
// the middle of a run of neighbours (the case open addressing gets wrong)
// must leave every later entry findable, also where the run wraps round
// the end of the table.
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "util/PointerMap.h"

namespace
{
struct Record
{
};

struct Value
{
  int number = 0;
};

// Records side by side, as a block of them lies.
Record* At(size_t i)
{
  return reinterpret_cast<Record*>(static_cast<uintptr_t>(0x10000 + 48 * i));
}

void ExpectSame(const CPointerMap<Record, Value>& map, const std::unordered_map<Record*, int>& expected,
                size_t keys)
{
  ASSERT_EQ(expected.size(), map.size());
  for (size_t i = 0; i < keys; ++i)
  {
    const Value* found = map.find(At(i));
    auto wanted = expected.find(At(i));
    ASSERT_EQ(wanted != expected.end(), found != nullptr) << i;
    if (found)
      EXPECT_EQ(wanted->second, found->number) << i;
  }
}
}  // namespace

TEST(PointerMap, AgreesWithANodeMapThroughInsertionsErasuresAndGrowth)
{
  struct Row
  {
    const char* name;
    size_t keys;      // distinct addresses in play
    size_t reserved;  // reserve() before the first operation
    int steps;
  } rows[] = {
      {"a table that stays small: long runs, wrapping round", 12, 0, 4000},
      {"growing from nothing", 3000, 0, 20000},
      {"reserved for all of them", 3000, 3000, 20000},
  };
  for (const Row& row : rows)
  {
    SCOPED_TRACE(row.name);
    std::mt19937 random(7);
    CPointerMap<Record, Value> map;
    std::unordered_map<Record*, int> expected;
    map.reserve(row.reserved);
    for (int step = 0; step < row.steps; ++step)
    {
      Record* key = At(random() % row.keys);
      // Inserting a little more often than erasing: the table fills and grows.
      if (random() % 5 < 3)
      {
        auto placed = map.try_emplace(key, Value{step});
        const bool made = expected.emplace(key, step).second;
        ASSERT_EQ(made, placed.second);
        if (!made)
        {
          // An existing value is kept, and can be changed in place.
          EXPECT_EQ(expected[key], placed.first->number);
          placed.first->number = expected[key] = -step;
        }
      }
      else
        ASSERT_EQ(expected.erase(key) == 1, map.erase(key));
      if (step % 97 == 0)
        ExpectSame(map, expected, row.keys);
    }
    ExpectSame(map, expected, row.keys);
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(nullptr, map.find(At(0)));
    EXPECT_FALSE(map.erase(At(0)));
  }
}
