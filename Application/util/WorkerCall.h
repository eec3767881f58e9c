// WorkerCall: one piece of work done on a thread of its own while the GUI
// thread goes on, and what follows it run on the GUI thread afterwards, by
// the application's event queue: a file written or an archive made for a
// window, whose report comes when it is done. The thread is joined before
// `then` runs. Started on the GUI thread; `work` touches nothing of the GUI
// thread's, and `then` reaches a window only through a weak reference.
#pragma once

#include <functional>

namespace worker_call
{
void Run(std::function<void()> work, std::function<void()> then);
}  // namespace worker_call
