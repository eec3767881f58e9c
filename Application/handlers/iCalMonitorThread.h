// CiCalMonitorThread: asks the system calendar store once a second whether
// one calendar changed; after a change seen twice in a row it asks for a
// reload of the calendar. A joinable thread owned by CiCalMacHandler, which
// stops it with QuitThread (GUI thread) before deleting it.
#pragma once

#include <wx/string.h>
#include <wx/thread.h>

#include "handlers/iCalMacHandler.h"

class CiCalMonitorThread : public wxThread
{
public:
  // `handler` is not owned; `check` may be null.
  CiCalMonitorThread(CiCalMacHandler* handler, const wxString& calendarName, iCalCheckForChangesFunc check);
  ~CiCalMonitorThread() override;

  // Asks the loop to end and waits for it; the caller deletes the object.
  void QuitThread();

protected:
  ExitCode Entry() override;

private:
  CiCalMacHandler* m_Handler;
  wxString m_CalendarName;
  iCalCheckForChangesFunc m_CheckForChanges;
  wxMutex m_QuitMutex{wxMUTEX_RECURSIVE};
  bool m_Quit = false;
  wxMutex m_ExitMutex;
  wxCondition m_ExitCondition{m_ExitMutex};
};
