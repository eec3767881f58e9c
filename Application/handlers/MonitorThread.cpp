#include "handlers/MonitorThread.h"

CMonitorThread::CMonitorThread(CiCalendarHandler* handler, std::unique_ptr<iCalendarSettings> settings)
    : wxThread(wxTHREAD_JOINABLE), m_Handler(handler), m_Settings(std::move(settings))
{
}

CMonitorThread::~CMonitorThread() = default;

void CMonitorThread::Disable()
{
  wxMutexLocker lock(m_StateMutex);
  m_Enabled = false;
}

// TODO: filled in with the file monitor.
void CMonitorThread::Enable()
{
  wxMutexLocker lock(m_StateMutex);
  m_Enabled = true;
}

// TODO: filled in with the file monitor (waits for the loop to end).
void CMonitorThread::QuitThread()
{
  wxMutexLocker lock(m_QuitMutex);
  m_Quit = true;
}

// TODO: filled in with the file monitor.
wxThread::ExitCode CMonitorThread::Entry()
{
  return 0;
}
