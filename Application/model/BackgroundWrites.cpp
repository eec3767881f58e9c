#include "model/BackgroundWrites.h"

#include "handlers/CalendarHandler.h"
#include "handlers/HostFunctions.h"

CBackgroundWrites::~CBackgroundWrites()
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Stopping = true;
  }
  m_Changed.notify_all();
  if (m_Worker.joinable())
    m_Worker.join();
}

void CBackgroundWrites::Queue(CCalendarHandler* handler, eKind kind, std::vector<IcalComponentPtr> items)
{
  if (!handler)
    return;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Jobs.push_back(Job{handler, kind, std::move(items), 1});
    if (!m_Worker.joinable())
      m_Worker = std::thread(&CBackgroundWrites::Run, this);
  }
  m_Changed.notify_all();
}

bool CBackgroundWrites::Pending(CCalendarHandler* handler) const
{
  if (m_Busy && (!handler || m_Busy == handler))
    return true;
  for (const Job& job : m_Jobs)
    if (!handler || job.handler == handler)
      return true;
  return false;
}

bool CBackgroundWrites::IsSaving(CCalendarHandler* handler)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return Pending(handler);
}

bool CBackgroundWrites::Wait(CCalendarHandler* handler)
{
  std::unique_lock<std::mutex> lock(m_Mutex);
  m_Changed.wait(lock, [&] { return !Pending(handler); });
  bool ok = true;
  if (!handler)
  {
    ok = m_Failed.empty();
    m_Failed.clear();
  }
  else if (m_Failed.erase(handler) > 0)
    ok = false;
  return ok;
}

void CBackgroundWrites::Settle(CCalendarHandler* handler)
{
  std::unique_lock<std::mutex> lock(m_Mutex);
  m_Changed.wait(lock, [&] { return !Pending(handler); });
}

void CBackgroundWrites::Run()
{
  std::unique_lock<std::mutex> lock(m_Mutex);
  for (;;)
  {
    m_Changed.wait(lock, [&] { return m_Stopping || !m_Jobs.empty(); });
    // Stopping still carries out what is queued: quitting never loses a save.
    if (m_Jobs.empty())
      return;
    Job job = std::move(m_Jobs.front());
    m_Jobs.pop_front();
    // The saves that wait behind it for the same calendar go with it; a
    // later version of an item replaces an earlier one in the file.
    while (!m_Jobs.empty() && m_Jobs.front().handler == job.handler && m_Jobs.front().kind == job.kind)
    {
      for (IcalComponentPtr& item : m_Jobs.front().items) job.items.push_back(std::move(item));
      job.requests += m_Jobs.front().requests;
      m_Jobs.pop_front();
    }
    m_Busy = job.handler;
    lock.unlock();
    CIcalComponentArray items;
    for (const IcalComponentPtr& item : job.items) items.Add(item.get());
    const bool ok = job.kind == WRITE ? job.handler->Write(items) : job.handler->Remove(items);
    // The save posted its outcome once; each save asked for hears of it.
    for (int i = 1; i < job.requests; ++i) Plumetra_EventWritten(ok, job.handler->m_CalendarId);
    job.items.clear();
    lock.lock();
    if (!ok)
      m_Failed.insert(job.handler);
    m_Busy = nullptr;
    m_Changed.notify_all();
  }
}
