// Holds a calendar store's worker, as a large calendar's save holds it for
// seconds, so that a save asked for meanwhile waits in its queue; lets it
// go after a while from a thread of its own, so that a caller that waits
// for the saves on the test's thread is let through then. Made and ended on
// the test's thread.
#pragma once

#include <chrono>
#include <future>
#include <thread>

#include "model/CalendarManager.h"

namespace testing_seams
{
class CBusyWriter
{
 public:
  explicit CBusyWriter(CCalendarManager& store, std::chrono::milliseconds busyFor = std::chrono::milliseconds(300))
  {
    std::shared_future<void> open = m_Gate.get_future().share();
    store.RunBesideSaves([open] { open.wait(); });
    m_Opener = std::thread([this, busyFor] {
      std::this_thread::sleep_for(busyFor);
      m_Gate.set_value();
    });
  }
  ~CBusyWriter() { m_Opener.join(); }
  CBusyWriter(const CBusyWriter&) = delete;
  CBusyWriter& operator=(const CBusyWriter&) = delete;

 private:
  std::promise<void> m_Gate;
  std::thread m_Opener;
};
}  // namespace testing_seams
