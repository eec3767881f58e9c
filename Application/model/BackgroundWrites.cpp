/*
 * Runs saves one after another on a single worker thread, started with the first job. Run takes
 * the front of m_Jobs, joins the like jobs right behind it and calls the handler with the mutex
 * released. A failed save goes to m_Kept with the calendar's queued ones, and stays there until
 * Queue, Retry or TakeUnsaved fetches it. m_Mutex guards the queues, the busy marks, the waiters
 * and the failures. The worker and the blocked callers share m_Changed, so changes are announced
 * with notify_all and each wait tests its own condition.
 */
#include "model/BackgroundWrites.h"

#include <algorithm>

#include "handlers/CalendarHandler.h"
#include "handlers/HostFunctions.h"

namespace
{
CIcalComponentArray JobItems(const std::vector<IcalComponentPtr>& items)
{
  // The array gets plain pointers, so the vector that owns the items must live for as long as the
  // array is used.
  CIcalComponentArray array;
  for (const IcalComponentPtr& item : items) array.Add(item.get());
  return array;
}
}  // namespace

CBackgroundWrites::~CBackgroundWrites()
{
  {
    // The lock ends before the join below, because the worker needs the mutex to finish the queue.
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Stopping = true;
  }
  m_Changed.notify_all();
  if (m_Worker.joinable())
    m_Worker.join();
}

void CBackgroundWrites::StartWorker()
{
  // Called with m_Mutex held, so two callers cannot both find the worker missing.
  if (!m_Worker.joinable())
    m_Worker = std::thread(&CBackgroundWrites::Run, this);
}

void CBackgroundWrites::Queue(CCalendarHandler* handler, eKind kind, std::vector<IcalComponentPtr> items)
{
  if (!handler)
    return;
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Kept saves must enter the queue before the new one. If version 1 of an item failed and
    // version 2 comes now, the queue reads 1, 2, and the later version is written last.
    Requeue(handler);
    m_Jobs.push_back(Job{handler, kind, std::move(items), 1});
    StartWorker();
  }
  m_Changed.notify_all();
}

void CBackgroundWrites::QueueFileWork(std::function<void()> work)
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    // The null handler marks work that belongs to no calendar, and no requests means no save
    // outcome to report; the kind is not used.
    Job job{nullptr, WRITE, {}, 0};
    job.fileWork = std::move(work);
    m_Jobs.push_back(std::move(job));
    StartWorker();
  }
  m_Changed.notify_all();
}

void CBackgroundWrites::Requeue(CCalendarHandler* handler)
{
  for (auto job = m_Kept.begin(); job != m_Kept.end();)
  {
    if (handler && job->handler != handler)
    {
      ++job;
      continue;
    }
    m_Jobs.push_back(std::move(*job));
    job = m_Kept.erase(job);
  }
}

void CBackgroundWrites::Retry(CCalendarHandler* handler)
{
  {
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!Kept(handler))
      return;
    Requeue(handler);
    StartWorker();
  }
  m_Changed.notify_all();
}

bool CBackgroundWrites::Kept(CCalendarHandler* handler) const
{
  return std::any_of(m_Kept.begin(), m_Kept.end(), [&](const Job& job) { return !handler || job.handler == handler; });
}

bool CBackgroundWrites::HasUnsaved(CCalendarHandler* handler)
{
  std::lock_guard<std::mutex> lock(m_Mutex);
  return Kept(handler);
}

std::vector<CBackgroundWrites::Unsaved> CBackgroundWrites::TakeUnsaved(CCalendarHandler* handler)
{
  std::vector<Unsaved> taken;
  std::lock_guard<std::mutex> lock(m_Mutex);
  for (auto job = m_Kept.begin(); job != m_Kept.end();)
  {
    if (handler && job->handler != handler)
    {
      ++job;
      continue;
    }
    taken.push_back(Unsaved{job->handler, job->kind, std::move(job->items)});
    job = m_Kept.erase(job);
  }
  return taken;
}

// Needs m_Mutex held. Running file work counts only when asked about any calendar; a question
// about one calendar looks at that calendar's own saves.
bool CBackgroundWrites::Pending(CCalendarHandler* handler) const
{
  if (m_Busy && (!handler || m_Busy == handler))
    return true;
  if (m_BusyWithFiles && !handler)
    return true;
  for (const Job& job : m_Jobs)
    if (!handler || job.handler == handler)
      return true;
  return false;
}

void CBackgroundWrites::Told(CCalendarHandler* handler)
{
  if (handler)
    m_Failed.erase(handler);
  else
    m_Failed.clear();
}

bool CBackgroundWrites::Wait(CCalendarHandler* handler)
{
  std::unique_lock<std::mutex> lock(m_Mutex);
  // The mutex is released while this blocks, so the worker can go on. The answer comes from
  // m_Failed, not m_Kept: a save that failed and later went through on a retry is still told as
  // false once.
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

void CBackgroundWrites::WhenDone(CCalendarHandler* handler, std::function<void(bool saved)> done)
{
  std::unique_lock<std::mutex> lock(m_Mutex);
  if (Pending(handler))
  {
    m_Waiters.push_back(Waiter{handler, std::move(done)});
    return;
  }
  const bool saved = !Kept(handler);
  Told(handler);
  // The callback runs without the mutex, which is not recursive, so it may call back into this
  // class.
  lock.unlock();
  done(saved);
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
    while (!job.fileWork && !m_Jobs.empty() && m_Jobs.front().handler == job.handler &&
           m_Jobs.front().kind == job.kind)
    {
      // Only neighbours of the same kind join. Of write, write, remove for one calendar the two
      // writes go together and the remove waits its turn, so a removal never changes places with a
      // write.
      for (IcalComponentPtr& item : m_Jobs.front().items) job.items.push_back(std::move(item));
      job.requests += m_Jobs.front().requests;
      m_Jobs.pop_front();
    }
    // The job has left the queue, so these marks are what keeps Pending true while the mutex is
    // released; without them Wait would return in the middle of a write.
    m_Busy = job.handler;
    m_BusyWithFiles = static_cast<bool>(job.fileWork);
    lock.unlock();
    bool ok = true;
    if (job.fileWork)
      job.fileWork();
    else
    {
      CIcalComponentArray items = JobItems(job.items);
      ok = job.kind == WRITE ? job.handler->Write(items) : job.handler->Remove(items);
      // The save posted its outcome once; each save asked for hears of it.
      if (job.requests > 1)
      {
        const wxArrayString uids = Plumetra_ItemUids(items);
        // Three joined saves give requests = 3: the handler has posted one outcome and this loop
        // posts two more. A requeued save brings 0, as its callers were told when it failed.
        for (int i = 1; i < job.requests; ++i) Plumetra_ItemsWritten(ok, job.handler->m_CalendarId, uids);
      }
    }
    // After a success the components are released here, before a waiter can see the calendar as
    // done; after a failure they stay with the job for m_Kept.
    if (ok)
      job.items.clear();
    lock.lock();
    m_Busy = nullptr;
    m_BusyWithFiles = false;
    if (!ok)
    {
      // Only a save gets here, since file work leaves ok true, so the handler is not null.
      m_Failed.insert(job.handler);
      // Its callers heard of the failure. The calendar's saves still queued
      // wait behind it, untried and told as failed, so that its items go out
      // again ahead of them with the calendar's next save or a retry: an
      // older version never overwrites a later one.
      CCalendarHandler* handler = job.handler;
      job.requests = 0;
      m_Kept.push_back(std::move(job));
      // Each save asked for that is kept untried, with the items it names.
      std::vector<std::pair<int, wxArrayString>> refused;
      for (auto queued = m_Jobs.begin(); queued != m_Jobs.end();)
      {
        if (queued->handler != handler)
        {
          ++queued;
          continue;
        }
        // The UIDs are read before the items move to m_Kept. A job with 0 requests was already
        // told as failed and is not told again.
        if (queued->requests > 0)
          refused.emplace_back(queued->requests, Plumetra_ItemUids(JobItems(queued->items)));
        queued->requests = 0;
        m_Kept.push_back(std::move(*queued));
        queued = m_Jobs.erase(queued);
      }
      if (!refused.empty())
      {
        // Copied under the lock: nothing is pending for the calendar any more, so its handler may
        // be deleted once the mutex is released.
        const wxString calendarId = handler->m_CalendarId;
        lock.unlock();
        for (const auto& save : refused)
          for (int i = 0; i < save.first; ++i) Plumetra_ItemsWritten(false, calendarId, save.second);
        lock.lock();
      }
    }
    std::vector<Waiter> ready;
    for (auto waiter = m_Waiters.begin(); waiter != m_Waiters.end();)
    {
      if (Pending(waiter->handler))
      {
        ++waiter;
        continue;
      }
      // Handing the outcome to a waiter uses up the failure, so a later Wait does not report it
      // again.
      Told(waiter->handler);
      ready.push_back(std::move(*waiter));
      waiter = m_Waiters.erase(waiter);
    }
    m_Changed.notify_all();
    if (ready.empty())
      continue;
    lock.unlock();
    for (Waiter& waiter : ready)
    {
      bool saved;
      {
        std::lock_guard<std::mutex> check(m_Mutex);
        // Asked afresh for each waiter, because an earlier callback, or another thread, may have
        // requeued or taken the kept saves meanwhile.
        saved = !Kept(waiter.handler);
      }
      // Runs on the worker with the mutex released. A Wait in here for a calendar with queued
      // saves would never end, as only this thread carries them out.
      waiter.done(saved);
    }
    lock.lock();
  }
}
