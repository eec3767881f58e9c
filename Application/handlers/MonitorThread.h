// CMonitorThread: watches the file of one local iCalendar calendar and asks
// for a reload of the calendar (Plumetra_ReloadComponents) when its size or
// modification time changes. A joinable thread polling once a period; the
// handler disables it around its own writes and stops it with QuitThread
// (GUI thread) before deleting it. The thread is never killed: it looks at
// its quit flag at every poll and is joined.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include <wx/string.h>
#include <wx/thread.h>

#include "handlers/iCalendarHandler.h"

class CMonitorThread : public wxThread
{
public:
  // `handler` is not owned; used for logging and the calendar id.
  CMonitorThread(CiCalendarHandler* handler, std::unique_ptr<iCalendarSettings> settings);
  ~CMonitorThread() override;

  // Takes the file's state as the one to compare with, then runs the thread;
  // a change made once Start returns is noticed. The toolkit's error code
  // (wxTHREAD_NO_ERROR on success).
  wxThreadError Start();
  // Once it returns, nothing is noticed until Enable.
  void Disable();
  // Records the file's current size, not its time.
  void Enable();
  // Asks the loop to end and joins the thread (returns within one poll at
  // most); the caller deletes the object. Harmless when never run.
  void QuitThread();

  // Milliseconds between two looks at the file; tests shorten it.
  static int c_PollIntervalMs;

protected:
  ExitCode Entry() override;

private:
  // What the file looks like now; `valid` is false when it cannot be read.
  struct FileState
  {
    bool valid = false;
    uint64_t size = 0;
    int64_t modifiedNs = 0;  // 0: no time
  };
  FileState ReadState() const;
  static wxString FormatTime(int64_t modifiedNs);

  CiCalendarHandler* m_Handler;
  std::unique_ptr<iCalendarSettings> m_Settings;
  std::mutex m_StateMutex;  // guards the three below
  uint64_t m_LastSize = 0;
  int64_t m_LastTime = 0;
  bool m_Enabled = true;
  std::mutex m_QuitMutex;  // guards m_Quit; the condition wakes the poll's wait
  std::condition_variable m_QuitCondition;
  bool m_Quit = false;
  bool m_Started = false;  // GUI thread: Start succeeded, so QuitThread joins
};
