// The item-written notices of an online worker's batch whose start failed.
// An editor waits for the notice of its write: the loop still hands such a
// batch its queued writes, and each must be told as failed, once, or the
// editor waits forever or reports success. Used by the online workers' tests
// against their stand-ins; needs tests/handlers on the include path.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>
#include <libical/ical.h>

#include "HandlerTestSupport.h"
#include "common/LoopbackServer.h"
#include "handlers/ThreadHelper.h"

namespace write_notices
{
// Runs `worker`'s Initialize (which must fail), then one write and one
// removal of `item`; returns the notices posted meanwhile, true for success.
inline std::vector<bool> AfterAFailedStart(CThreadHelper& worker, icalcomponent* item, CTestHost& host)
{
  host.Clear();
  EXPECT_NE(CThreadHelper::SYNC_DONE, worker.Initialize(nullptr));
  EXPECT_NE(CThreadHelper::SYNC_DONE, worker.WriteItems(item, nullptr));
  EXPECT_NE(CThreadHelper::SYNC_DONE, worker.RemoveItems(item));
  std::vector<bool> notices;
  for (const PostedRequest& request : host.Of(CHostServices::REQUEST_ITEM_WRITTEN))
    notices.push_back(request.extra != 0);
  return notices;
}

// A stand-in control that makes a worker's start fail, and its reset value.
struct Refusal
{
  const char* name;
  const char* control;
  const char* value;
};

// For each refusal set on `service`: `failedBatch` (a fresh worker through
// AfterAFailedStart) gives one failure notice for the write and one for the
// removal, and nothing reaches the service.
inline void ExpectEachWriteToldAsFailed(CLoopbackServer& service, std::initializer_list<Refusal> refusals,
                                        const std::function<std::vector<bool>()>& failedBatch)
{
  for (const Refusal& refusal : refusals)
  {
    SCOPED_TRACE(refusal.name);
    service.Control(refusal.control, refusal.value);
    EXPECT_EQ((std::vector<bool>{false, false}), failedBatch());
    EXPECT_EQ(0, service.Count("PUT ") + service.Count("DELETE "));
    service.Control(refusal.control, "0");
  }
}
}  // namespace write_notices
