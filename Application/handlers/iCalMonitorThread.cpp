#include "handlers/iCalMonitorThread.h"

#include <algorithm>

#include <wx/utils.h>

#include "handlers/HostFunctions.h"

namespace
{
// The quit handshake waits this long for the loop's broadcast.
const int c_QuitWaitMs = 5000;
// The sleep between checks is cut into slices so that a quit is seen soon.
const int c_SleepSliceMs = 50;
}  // namespace

int CiCalMonitorThread::c_CheckIntervalMs = 1000;

CiCalMonitorThread::CiCalMonitorThread(CiCalMacHandler* handler, const wxString& calendarName,
                                       iCalCheckForChangesFunc check)
    : wxThread(wxTHREAD_JOINABLE),
      m_CalendarName(calendarName.Clone()),
      m_CalendarId(handler->m_CalendarId.Clone()),
      m_CheckForChanges(check)
{
}

CiCalMonitorThread::~CiCalMonitorThread()
{
  Log(CLog::LOG_DEBUG, L"CiCalMonitorThread: Destructor");
}

void CiCalMonitorThread::QuitThread()
{
  Log(CLog::LOG_DEBUG, L"CiCalMonitorThread: QuitThread START");
  {
    // The exit mutex is held from setting the flag until the wait releases
    // it, so the loop's broadcast cannot come before the wait.
    wxMutexLocker exitLock(m_ExitMutex);
    {
      wxMutexLocker quitLock(m_QuitMutex);
      m_Quit = true;
    }
    if (IsRunning())
    {
      Log(CLog::LOG_DEBUG, L"CiCalMonitorThread: Waiting to quit...");
      if (m_ExitCondition.WaitTimeout(c_QuitWaitMs) == wxCOND_TIMEOUT)
        Log(CLog::LOG_DEBUG, L"CiCalMonitorThread: Timeout");
    }
  }
  // A check of the store is short and never blocks on the GUI thread, so
  // joining ends; killing would leave the store's lock held.
  Wait();
  Log(CLog::LOG_DEBUG, L"CiCalMonitorThread: QuitThread END");
}

wxThread::ExitCode CiCalMonitorThread::Entry()
{
  Log(CLog::LOG_MESSAGE, L"Monitoring changes in iCal.");
  const wxScopedCharBuffer name = m_CalendarName.utf8_str();
  int lastCount = 0;
  while (!ShouldQuit())
  {
    if (m_CheckForChanges)
    {
      // A burst of changes is taken up once the count held still for a check.
      const int count = m_CheckForChanges(name, false);
      if (count > 0 && count == lastCount)
      {
        m_CheckForChanges(name, true);
        lastCount = 0;
        Plumetra_ReloadComponents(m_CalendarId);
      }
      else
        lastCount = count;
    }
    for (int slept = 0; slept < c_CheckIntervalMs && !ShouldQuit(); slept += c_SleepSliceMs)
      wxMilliSleep(std::min(c_SleepSliceMs, c_CheckIntervalMs - slept));
  }
  Log(CLog::LOG_MESSAGE, L"Stopped monitoring changes in iCal");
  wxMutexLocker exitLock(m_ExitMutex);
  Log(CLog::LOG_DEBUG, L"CiCalMonitorThread: Broadcast");
  m_ExitCondition.Broadcast();
  return 0;
}

// With the thread's own copy of the id: the handler's is not read here.
void CiCalMonitorThread::Log(int level, const wchar_t* text)
{
  Plumetra_Log(level, (m_CalendarId + L": " + text).wc_str());
}

bool CiCalMonitorThread::ShouldQuit()
{
  wxMutexLocker lock(m_QuitMutex);
  return m_Quit;
}
