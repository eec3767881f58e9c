/*
 * Checks that tests see a pinned clock, and that after Reset the clock agrees with the system's to
 * within five seconds.
 */
#include <gtest/gtest.h>

#include "common/TestSeams.h"
#include "util/Clock.h"

TEST(Clock, TestsStartFromThePinnedDate)
{
  EXPECT_EQ(testing_seams::DefaultNow(), CClock::Now());
  EXPECT_EQ(wxDateTime(17, wxDateTime::Feb, 2026), CClock::Today());
}

TEST(Clock, ReleasedClockFollowsTheSystem)
{
  CClock::Reset();
  EXPECT_FALSE(CClock::IsPinned());
  wxTimeSpan drift = CClock::Now() - wxDateTime::Now();
  EXPECT_LT(drift.Abs().GetSeconds().GetValue(), 5);
}
