// The slot pool on its own: slots never overlap, a block goes back to the
// heap once its last slot does, and slots taken and given back on several
// threads at once stay whole.
#include <cstdint>
#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "util/SlotPool.h"

namespace
{
const size_t c_Size = 40;
}  // namespace

TEST(SlotPool, SlotsNeverOverlapAndKeepWhatIsWrittenInThem)
{
  CSlotPool pool(c_Size, 4);
  std::vector<unsigned char*> slots;
  // Ten slots: two full blocks and part of a third.
  for (int i = 0; i < 10; ++i)
  {
    auto* slot = static_cast<unsigned char*>(pool.Take());
    ASSERT_NE(nullptr, slot);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(slot) % alignof(std::max_align_t)) << i;
    std::memset(slot, 'a' + i, c_Size);
    slots.push_back(slot);
  }
  EXPECT_EQ(3u, pool.Blocks());
  // A slot given back and taken again is the same room; the others keep
  // their bytes.
  pool.Give(slots[5]);
  slots[5] = static_cast<unsigned char*>(pool.Take());
  std::memset(slots[5], 'z', c_Size);
  for (size_t i = 0; i < slots.size(); ++i)
  {
    const char expected = i == 5 ? 'z' : static_cast<char>('a' + i);
    EXPECT_EQ(std::string(c_Size, expected), std::string(reinterpret_cast<char*>(slots[i]), c_Size)) << i;
  }
  EXPECT_EQ(10u, std::set<unsigned char*>(slots.begin(), slots.end()).size());
  for (unsigned char* slot : slots) pool.Give(slot);
  pool.Give(nullptr);
  EXPECT_EQ(0u, pool.Taken());
}

TEST(SlotPool, ABlockGoesBackOnceEmptyAndOneEmptyBlockIsKept)
{
  CSlotPool pool(c_Size, 2);
  std::vector<void*> slots(6, nullptr);
  struct Step
  {
    const char* what;
    bool take;
    int slot;
    size_t blocks;  // after the step
  } steps[] = {
      {"the first slot makes a block", true, 0, 1},
      {"the block's second slot", true, 1, 1},
      {"a full block: another one", true, 2, 2},
      {"", true, 3, 2},
      {"", true, 4, 3},
      {"a slot of the full first block given back", false, 0, 3},
      {"the first block's room is used before a new block", true, 5, 3},
      {"the last block empties: kept as the spare", false, 4, 3},
      {"a slot of the full second block given back", false, 2, 3},
      {"the second block empties: one is kept already, this one goes back", false, 3, 2},
      {"the spare is used again before the heap is asked", true, 4, 2},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.what);
    if (step.take)
    {
      slots[step.slot] = pool.Take();
      ASSERT_NE(nullptr, slots[step.slot]);
    }
    else
      pool.Give(slots[step.slot]);
    EXPECT_EQ(step.blocks, pool.Blocks());
  }
  for (int i : {1, 4, 5}) pool.Give(slots[i]);
  EXPECT_EQ(0u, pool.Taken());
  EXPECT_EQ(1u, pool.Blocks());
}

// A sync thread's AddComponent makes records while the GUI thread drops others.
TEST(SlotPool, ThreadsTakingAndGivingAtOnceKeepTheirSlotsWhole)
{
  CSlotPool pool(sizeof(int) * 4, 16);
  std::vector<int> whole(4, 1);  // one per thread; not vector<bool>, whose bits share words
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&pool, &whole, t] {
      std::vector<int*> held;
      for (int round = 0; round < 2000; ++round)
      {
        auto* slot = static_cast<int*>(pool.Take());
        for (int k = 0; k < 4; ++k) slot[k] = t * 100000 + round;
        held.push_back(slot);
        // Gives back every other one at once, the rest at the end.
        if (round % 2)
        {
          int* given = held[held.size() - 2];
          for (int k = 0; k < 4; ++k) whole[t] = whole[t] && given[k] == t * 100000 + round - 1;
          pool.Give(given);
          held.erase(held.end() - 2);
        }
      }
      for (int* slot : held)
      {
        whole[t] = whole[t] && slot[1] == slot[2] && slot[0] / 100000 == t;
        pool.Give(slot);
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < 4; ++t) EXPECT_TRUE(whole[t]) << t;
  EXPECT_EQ(0u, pool.Taken());
  EXPECT_LE(pool.Blocks(), 1u);
}
