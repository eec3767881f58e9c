// Work done beside the GUI thread, followed by a call on it.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>
#include <wx/app.h>

#include "common/TestSeams.h"
#include "util/WorkerCall.h"

TEST(WorkerCall, WhatFollowsRunsOnTheGuiThreadAfterTheWork)
{
  const std::thread::id gui = std::this_thread::get_id();
  std::atomic<bool> worked{false};
  std::thread::id followedOn;
  bool workedFirst = false;
  worker_call::Run([&] { worked = true; },
                   [&] {
                     followedOn = std::this_thread::get_id();
                     workedFirst = worked;
                   });
  ASSERT_TRUE(testing_seams::WaitForEvents([&] { return followedOn != std::thread::id(); }, 5000));
  EXPECT_EQ(gui, followedOn);
  EXPECT_TRUE(workedFirst);
}

// A program that ends while a worker runs, or before the call that joins
// it: the queue is let go without that call. It must end as it asked, not
// be stopped for a thread it never joined.
TEST(WorkerCallDeathTest, AProgramEndingBeforeTheJoinEndsAsItAsked)
{
  for (const bool stillWorking : {false, true})
  {
    SCOPED_TRACE(stillWorking ? "the worker still works" : "the work is done");
    EXPECT_EXIT(
        {
          std::atomic<bool> done{false};
          worker_call::Run(
              [&done, stillWorking] {
                if (stillWorking)
                  std::this_thread::sleep_for(std::chrono::milliseconds(300));
                done = true;
              },
              [] {});
          if (!stillWorking)
            while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
          // Posted by then, or posted after: let go unrun either way.
          wxTheApp->DeletePendingEvents();
          if (stillWorking)
          {
            while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            wxTheApp->DeletePendingEvents();
          }
          std::exit(0);
        },
        testing::ExitedWithCode(0), "");
  }
}
