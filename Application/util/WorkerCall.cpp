#include "util/WorkerCall.h"

#include <memory>
#include <thread>

#include <wx/app.h>

namespace worker_call
{
namespace
{
// The thread is joined by the call that runs `then`. When that call never
// runs (the event loop ended first, and the queue is let go with the
// application) the last holder may go on any thread, the worker's own among
// them: letting go of a thread never joined ended the program.
struct Worker
{
  std::thread thread;
  ~Worker()
  {
    if (thread.joinable())
      thread.detach();
  }
};
}  // namespace

void Run(std::function<void()> work, std::function<void()> then)
{
  auto worker = std::make_shared<Worker>();
  // The event queue hands `then` over only after this returns, so the
  // thread is in its holder before anyone joins it.
  worker->thread = std::thread([worker, work = std::move(work), then = std::move(then)]() mutable {
    work();
    wxAppConsole::GetInstance()->CallAfter([worker, then = std::move(then)] {
      worker->thread.join();
      if (then)
        then();
    });
  });
}
}  // namespace worker_call
