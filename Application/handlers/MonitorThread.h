// CMonitorThread: watches the file of one local iCalendar calendar and asks
// for a reload of the calendar (Plumetra_ReloadComponents) when its size,
// modification time or inode changes. A joinable thread polling once a period; the
// handler disables it around its own writes (on the thread that saves) and
// stops it with QuitThread (GUI thread) before deleting it, once no save of
// that calendar is under way. The thread is never killed: it looks at its
// quit flag at every poll and is joined.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include <wx/string.h>
#include <wx/thread.h>

#include "handlers/iCalendarHandler.h"

class CMonitorThread : public wxThread
{
public:
  // What a file looks like at one moment: a change of any of it is a change
  // of the file. `valid` is false when it cannot be read.
  struct FileState
  {
    bool valid = false;
    uint64_t size = 0;
    int64_t modifiedNs = 0;  // 0: no time
    uint64_t inode = 0;      // another file renamed over it has another one
    static FileState Of(const wxString& path);
    bool operator==(const FileState& other) const;
    bool operator!=(const FileState& other) const { return !(*this == other); }
  };

  // `handler` is not owned; used for logging and the calendar id.
  CMonitorThread(CiCalendarHandler* handler, std::unique_ptr<iCalendarSettings> settings);
  ~CMonitorThread() override;

  // Takes the file's state as the one to compare with, then runs the thread;
  // a change made once Start returns is noticed. The toolkit's error code
  // (wxTHREAD_NO_ERROR on success).
  wxThreadError Start();
  // Once it returns, nothing is noticed until Enable. The state last taken
  // as seen: the file differs from it when it changed since, unnoticed yet.
  FileState Disable();
  // Looks again from now on. `written`: the file as the handler's own write
  // left it, taken as seen while the file is still that, so that the write
  // asks for no reload. Without it (the write failed, or another program
  // changed the file around it), and when the file is no longer that, the
  // state from before stays, and the next look notices the change.
  void Enable(const std::optional<FileState>& written = std::nullopt);
  // Asks the loop to end and joins the thread (returns within one poll at
  // most); the caller deletes the object. Harmless when never run.
  void QuitThread();
  // How many passes of the loop have ended, each after its look at the
  // file (none while disabled) and the reload that look asked for. The
  // second pass to end after a moment began after it and so looked at the
  // file as it was then: the sign that a change would have been noticed.
  // Any thread.
  uint64_t Passes() const { return m_Passes.load(); }

  // Milliseconds between two looks at the file; tests shorten it.
  static int c_PollIntervalMs;

protected:
  ExitCode Entry() override;

private:
  FileState ReadState() const { return FileState::Of(m_Settings->m_FileName); }
  static wxString FormatTime(int64_t modifiedNs);

  CiCalendarHandler* m_Handler;
  std::unique_ptr<iCalendarSettings> m_Settings;
  std::mutex m_StateMutex;  // guards the two below
  FileState m_Last;         // the state last taken as seen
  bool m_Enabled = true;
  std::mutex m_QuitMutex;  // guards m_Quit; the condition wakes the poll's wait
  std::condition_variable m_QuitCondition;
  bool m_Quit = false;
  bool m_Started = false;  // GUI thread: Start succeeded, so QuitThread joins
  std::atomic<uint64_t> m_Passes{0};
};
