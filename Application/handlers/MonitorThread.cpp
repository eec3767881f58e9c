#include "handlers/MonitorThread.h"

#include <sys/stat.h>

#include <chrono>

#include <wx/datetime.h>

#include "handlers/HostFunctions.h"
#include "util/Log.h"

int CMonitorThread::c_PollIntervalMs = 1000;

CMonitorThread::CMonitorThread(CiCalendarHandler* handler, std::unique_ptr<iCalendarSettings> settings)
    : wxThread(wxTHREAD_JOINABLE), m_Handler(handler), m_Settings(std::move(settings))
{
}

CMonitorThread::~CMonitorThread()
{
  m_Handler->Log(CLog::LOG_DEBUG, L"MonitorThread: Destructor");
}

CMonitorThread::FileState CMonitorThread::FileState::Of(const wxString& path)
{
  FileState state;
  struct stat info;
  if (stat(path.fn_str(), &info) != 0)
    return state;
  state.valid = true;
  state.size = static_cast<uint64_t>(info.st_size);
  // Nanoseconds: two saves within one second must still differ.
  state.modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  state.inode = static_cast<uint64_t>(info.st_ino);
  return state;
}

bool CMonitorThread::FileState::operator==(const FileState& other) const
{
  return valid == other.valid && size == other.size && modifiedNs == other.modifiedNs && inode == other.inode;
}

wxString CMonitorThread::FormatTime(int64_t modifiedNs)
{
  if (modifiedNs == 0)
    return wxString();
  return wxDateTime(static_cast<time_t>(modifiedNs / 1000000000)).Format();
}

wxThreadError CMonitorThread::Start()
{
  // The first look is taken here, not when the thread first runs: on a busy
  // machine that can be long after the caller went on, and a change made
  // meanwhile would be taken for the starting state and never reloaded.
  const FileState first = ReadState();
  {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    m_Last = first;
  }
  const wxThreadError error = Run();
  m_Started = error == wxTHREAD_NO_ERROR;
  return error;
}

CMonitorThread::FileState CMonitorThread::Disable()
{
  std::lock_guard<std::mutex> lock(m_StateMutex);
  m_Enabled = false;
  return m_Last;
}

void CMonitorThread::Enable(const std::optional<FileState>& written)
{
  // Looked at under the lock, so that no look of the thread comes between
  // this one and the record.
  std::lock_guard<std::mutex> lock(m_StateMutex);
  m_Enabled = true;
  if (written && written->valid && ReadState() == *written)
    m_Last = *written;
}

void CMonitorThread::QuitThread()
{
  m_Handler->Log(CLog::LOG_DEBUG, L"MonitorThread: QuitThread START");
  {
    std::lock_guard<std::mutex> lock(m_QuitMutex);
    m_Quit = true;
  }
  m_QuitCondition.notify_all();
  if (m_Started)
  {
    m_Handler->Log(CLog::LOG_DEBUG, L"MonitorThread: Waiting to quit...");
    Wait();
    m_Started = false;
  }
  m_Handler->Log(CLog::LOG_DEBUG, L"MonitorThread: QuitThread END");
}

wxThread::ExitCode CMonitorThread::Entry()
{
  const wxString& path = m_Settings->m_FileName;
  FileState first;
  {
    std::lock_guard<std::mutex> lock(m_StateMutex);
    first = m_Last;
  }
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Monitoring file \"%s\" Modified: %s Size: %i", path,
                     FormatTime(first.modifiedNs), static_cast<int>(first.size & 0xffffffffu));
  bool cutShort = false;
  std::unique_lock<std::mutex> quitLock(m_QuitMutex);
  while (!m_Quit)
  {
    quitLock.unlock();
    bool changed = false;
    FileState now;
    {
      // Held for the whole look, so that once Disable returns no look that
      // began before it can still take the handler's write for a change, and
      // Enable's record is never overwritten by an older look.
      std::lock_guard<std::mutex> lock(m_StateMutex);
      if (m_Enabled)
      {
        // A file that cannot be read (deleted, being replaced) is no change:
        // it is noticed when it is back with another size or time.
        now = ReadState();
        changed = now.valid && now != m_Last;
        if (changed)
          m_Last = now;
      }
    }
    if (changed)
    {
      m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Noticed a change in file \"%s\" Modified: %s Size: %i", path,
                         FormatTime(now.modifiedNs), static_cast<int>(now.size & 0xffffffffu));
      Plumetra_ReloadComponents(m_Handler->m_CalendarId);
    }
    ++m_Passes;
    quitLock.lock();
    // Woken by QuitThread, so a stop never waits out the poll.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(c_PollIntervalMs);
    cutShort = m_QuitCondition.wait_until(quitLock, until, [this] { return m_Quit; }) &&
               std::chrono::steady_clock::now() < until;
  }
  quitLock.unlock();
  if (cutShort)
    m_Handler->Log(CLog::LOG_DEBUG, L"MonitorThread: The wait for the next look was cut short by the stop.");
  m_Handler->LogArgs(CLog::LOG_MESSAGE, L"Stopped monitoring file \"%s\"", path);
  return 0;
}
