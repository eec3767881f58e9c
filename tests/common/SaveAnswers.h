// The answers of the store's background saves, as the program's event loop
// takes them: CCalendarManager::AfterSaves answers on the GUI thread once
// the worker is done. Tests that run the store in the program's mode wait
// here for what a caller learns of its save.
#pragma once

#include <memory>

#include "common/TestSeams.h"
#include "model/CalendarManager.h"

namespace save_answers
{
// How long an answer may take: the worker's disk writes of a test are small.
constexpr int c_MaxWaitMs = 10000;

// Runs the queued events until every AfterSaves asked of `handler` before
// this call has been answered (answers come in the order they were asked
// for); false when they did not come.
inline bool Await(CCalendarManager& store, CCalendarHandler* handler)
{
  // Shared: an answer that comes after the give-up finds it still there.
  auto answered = std::make_shared<bool>(false);
  store.AfterSaves(handler, [answered](bool) { *answered = true; });
  return testing_seams::WaitForEvents([answered] { return *answered; }, c_MaxWaitMs);
}
}  // namespace save_answers
