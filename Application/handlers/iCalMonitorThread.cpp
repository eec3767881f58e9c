#include "handlers/iCalMonitorThread.h"

CiCalMonitorThread::CiCalMonitorThread(CiCalMacHandler* handler, const wxString& calendarName,
                                       iCalCheckForChangesFunc check)
    : wxThread(wxTHREAD_JOINABLE), m_Handler(handler), m_CalendarName(calendarName), m_CheckForChanges(check)
{
}

CiCalMonitorThread::~CiCalMonitorThread() = default;

// TODO: filled in with the system-store kind (waits for the loop to end).
void CiCalMonitorThread::QuitThread()
{
  wxMutexLocker lock(m_QuitMutex);
  m_Quit = true;
}

// TODO: filled in with the system-store kind.
wxThread::ExitCode CiCalMonitorThread::Entry()
{
  return 0;
}
