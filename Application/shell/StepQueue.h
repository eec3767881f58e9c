// CStepQueue: work the application does in turns of the event loop instead
// of in one go: the start after its first turn, the redraw of every window
// after a load. One step runs per turn, and only when the loop has nothing
// else to do, so input, painting, timers and requests always come first. A
// step returns true once it is done; false keeps it at the head of the queue
// to run again on the next turn. Steps run in the order they were added. A
// step that opens a box runs the box's loop; no other step runs meanwhile.
// Owned by the application object; GUI thread only.
#pragma once

#include <deque>
#include <functional>

class wxEvtHandler;
class wxIdleEvent;

class CStepQueue
{
public:
  using Step = std::function<bool()>;

  // The steps run from `idleSource`'s idle events (the application's).
  explicit CStepQueue(wxEvtHandler& idleSource);
  ~CStepQueue();
  CStepQueue(const CStepQueue&) = delete;
  CStepQueue& operator=(const CStepQueue&) = delete;

  void Add(Step step);
  // Drops every step not yet run; a step running now still ends its turn,
  // and is not run again.
  void Clear();
  // No step waits or runs.
  bool IsEmpty() const { return m_Steps.empty() && !m_Running; }

private:
  void OnIdle(wxIdleEvent& event);

  wxEvtHandler& m_Source;
  std::deque<Step> m_Steps;
  bool m_Running = false;
  unsigned m_Clears = 0;  // tells a running step that the queue was cleared under it
};
