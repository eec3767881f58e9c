#include "shell/StepQueue.h"

#include <utility>

#include <wx/app.h>
#include <wx/event.h>

CStepQueue::CStepQueue(wxEvtHandler& idleSource) : m_Source(idleSource)
{
  m_Source.Bind(wxEVT_IDLE, &CStepQueue::OnIdle, this);
}

CStepQueue::~CStepQueue()
{
  m_Source.Unbind(wxEVT_IDLE, &CStepQueue::OnIdle, this);
}

void CStepQueue::Add(Step step)
{
  m_Steps.push_back(std::move(step));
  // A loop asleep waiting for input sends no idle event by itself.
  wxWakeUpIdle();
}

void CStepQueue::Clear()
{
  ++m_Clears;
  // Moved out first: a step's captures may add or clear steps as they go.
  std::deque<Step> dropped;
  dropped.swap(m_Steps);
}

void CStepQueue::OnIdle(wxIdleEvent& event)
{
  event.Skip();
  // A box opened by a step turns a loop of its own, which sends idle
  // events too: the step under it has not returned yet.
  if (m_Running || m_Steps.empty())
    return;
  m_Running = true;
  Step step = std::move(m_Steps.front());
  m_Steps.pop_front();
  const unsigned clears = m_Clears;
  const bool done = step();
  if (!done && clears == m_Clears)
    m_Steps.push_front(std::move(step));
  m_Running = false;
  if (!m_Steps.empty())
    event.RequestMore();
}
