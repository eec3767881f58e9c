// CBackgroundWrites: the store's saves to calendars whose writes take time
// (local files: each reads and rewrites the whole file), done on one worker
// thread in the order they were asked for, so that the GUI thread never
// waits for a disk. Saves to one calendar that wait behind each other go out
// as one.
// Owned by the calendar store; queued and waited for on the GUI thread. A
// calendar's handler must outlive the saves queued for it: the store waits
// for them before it deletes one, and the destructor carries out whatever
// is still queued before the program ends.
#pragma once

#include <condition_variable>
#include <deque>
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

  CBackgroundWrites() = default;
  ~CBackgroundWrites();

  CBackgroundWrites(const CBackgroundWrites&) = delete;
  CBackgroundWrites& operator=(const CBackgroundWrites&) = delete;

  // The items go to `handler`'s Write or Remove on the worker, which owns
  // them from now on.
  void Queue(CCalendarHandler* handler, eKind kind, std::vector<IcalComponentPtr> items);
  // Blocks until nothing is queued or under way for `handler` (for any
  // calendar when null). False when a save to it failed since the last wait.
  bool Wait(CCalendarHandler* handler);
  // Blocks as Wait does, but a failure stays to be told to the next Wait.
  void Settle(CCalendarHandler* handler);
  // Whether a save to `handler` is queued or under way; never blocks for it.
  bool IsSaving(CCalendarHandler* handler);

private:
  struct Job
  {
    CCalendarHandler* handler;
    eKind kind;
    std::vector<IcalComponentPtr> items;
    int requests;  // the saves asked for, each of which an editor may wait to hear of
  };

  void Run();
  bool Pending(CCalendarHandler* handler) const;

  std::mutex m_Mutex;
  std::condition_variable m_Changed;
  std::deque<Job> m_Jobs;
  CCalendarHandler* m_Busy = nullptr;  // the calendar the worker writes now
  std::set<CCalendarHandler*> m_Failed;
  bool m_Stopping = false;
  std::thread m_Worker;  // started at the first save
};
