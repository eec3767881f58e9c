/*
 * Checks that ReserveMore makes room for a whole batch, yet grows a full vector in steps large
 * enough for repeated small batches.
 */
#include <gtest/gtest.h>

#include <vector>

#include "util/Collections.h"

// Many small batches into a large vector: each must not move it whole.
TEST(ReserveMore, ManySmallBatchesMoveTheVectorOnlyAFewTimes)
{
  std::vector<int> values;
  int moves = 0;
  for (int batch = 0; batch < 20000; ++batch)
  {
    const size_t before = values.capacity();
    ReserveMore(values, 3);
    if (values.capacity() != before)
      ++moves;
    for (int i = 0; i < 3; ++i) values.push_back(i);
  }
  // The loop adds 60000 values. Growing by half each time takes about 25 moves, while reserving
  // just three more would take 20000.
  EXPECT_LT(moves, 40);
}

TEST(ReserveMore, MakesRoomForTheWholeBatchAndLeavesAFullEnoughVectorAlone)
{
  const struct
  {
    size_t size;
    size_t capacity;
    size_t more;
    // A full vector of 10 grows by half to 15 even for one more value, but to 110 when the batch
    // needs more than that.
    size_t atLeast;
  } cases[] = {{0, 0, 5, 5}, {10, 10, 1, 15}, {10, 10, 100, 110}, {10, 64, 20, 64}, {0, 0, 0, 0}};
  for (const auto& c : cases)
  {
    std::vector<int> values;
    values.reserve(c.capacity);
    values.resize(c.size);
    const size_t before = values.capacity();
    ReserveMore(values, c.more);
    EXPECT_GE(values.capacity(), c.atLeast) << c.size << "+" << c.more;
    EXPECT_GE(values.capacity(), c.size + c.more);
    if (c.size + c.more <= before)
    {
      EXPECT_EQ(values.capacity(), before) << "a vector with room is not moved";
    }
  }
}
