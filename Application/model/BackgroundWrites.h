// CBackgroundWrites: the store's saves to calendars whose writes take time
// (local files: each reads and rewrites the whole file), done on one worker
// thread in the order they were asked for, so that the GUI thread never
// waits for a disk. Saves to one calendar that wait behind each other go out
// as one. A save that fails is kept, in order, and goes out again in front
// of the next save to that calendar (or when asked to retry), so a change
// the disk refused once is not lost while the program runs.
// Owned by the calendar store; queued and waited for on the GUI thread. A
// calendar's handler must outlive the saves queued for it: the store waits
// for them before it deletes one, and the destructor carries out whatever
// is still queued before the program ends.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "util/IcalHandles.h"

class CCalendarHandler;

class CBackgroundWrites
{
public:
  enum eKind
  {
    WRITE,
    REMOVE
  };

  // A save the calendar did not take: the items of one or more saves of
  // one kind, in the order they were asked for.
  struct Unsaved
  {
    CCalendarHandler* handler;
    eKind kind;
    std::vector<IcalComponentPtr> items;
  };

  CBackgroundWrites() = default;
  ~CBackgroundWrites();

  CBackgroundWrites(const CBackgroundWrites&) = delete;
  CBackgroundWrites& operator=(const CBackgroundWrites&) = delete;

  // The items go to `handler`'s Write or Remove on the worker, which owns
  // them from now on; what is kept of earlier failed saves to it goes first.
  void Queue(CCalendarHandler* handler, eKind kind, std::vector<IcalComponentPtr> items);
  // Blocks until nothing is queued or under way for `handler` (for any
  // calendar when null). False when a save to it failed since the last wait.
  bool Wait(CCalendarHandler* handler);
  // `done` runs once nothing is queued or under way for `handler`, with
  // true when nothing of its saves is kept unsaved then: on the worker, or
  // on the caller's thread before this returns when nothing is queued. It
  // counts as a wait: a failure it tells is not told to the next Wait.
  void WhenDone(CCalendarHandler* handler, std::function<void(bool saved)> done);
  // Queues the kept saves of `handler` (every calendar when null) again.
  void Retry(CCalendarHandler* handler);
  // Whether a failed save of `handler` (any calendar when null) is kept.
  bool HasUnsaved(CCalendarHandler* handler);
  // Hands over the kept saves of `handler` (every calendar when null), in
  // the order they were asked for; they are no longer tried.
  std::vector<Unsaved> TakeUnsaved(CCalendarHandler* handler);
  // Blocks as Wait does, but a failure stays to be told to the next Wait.
  // Also on a thread of the store's owner other than the GUI thread (a
  // backup's), which the store outlives.
  void Settle(CCalendarHandler* handler);
  // Runs `work` on the worker in turn with the saves: those queued before
  // it are written first, those queued after it wait for it. For work on
  // the files the calendars save into (a restore unpacking over them),
  // which a save running beside it would undo with the text it read
  // before. `work` must not throw; it tells its own end.
  void QueueFileWork(std::function<void()> work);

private:
  struct Job
  {
    CCalendarHandler* handler;
    eKind kind;
    std::vector<IcalComponentPtr> items;
    int requests;  // the saves asked for, each of which an editor may wait to hear of
    std::function<void()> fileWork;  // set instead of the above for QueueFileWork
  };
  struct Waiter
  {
    CCalendarHandler* handler;
    std::function<void(bool saved)> done;
  };

  void Run();
  bool Pending(CCalendarHandler* handler) const;
  bool Kept(CCalendarHandler* handler) const;
  // Forgets the failures of `handler` (all when null): they were told.
  void Told(CCalendarHandler* handler);
  // Moves the kept saves of `handler` (all when null) to the queue's end.
  void Requeue(CCalendarHandler* handler);
  void StartWorker();

  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  std::deque<Job> m_Jobs;
  std::deque<Job> m_Kept;  // failed saves, oldest first; told to no one again
  std::vector<Waiter> m_Waiters;
  CCalendarHandler* m_Busy = nullptr;  // the calendar the worker writes now
  bool m_BusyWithFiles = false;         // the worker runs a QueueFileWork
  std::set<CCalendarHandler*> m_Failed;
  bool m_Stopping = false;
  std::thread m_Worker;  // started at the first save
};
