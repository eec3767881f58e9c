#include "util/WorkerCall.h"

#include <memory>
#include <thread>

#include <wx/app.h>

namespace worker_call
{
void Run(std::function<void()> work, std::function<void()> then)
{
  auto thread = std::make_shared<std::thread>();
  // The event queue hands `then` over only after this returns, so the
  // thread is in its holder before anyone joins it.
  *thread = std::thread([thread, work = std::move(work), then = std::move(then)]() mutable {
    work();
    wxAppConsole::GetInstance()->CallAfter([thread, then = std::move(then)] {
      thread->join();
      if (then)
        then();
    });
  });
}
}  // namespace worker_call
