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

  // Asks the loop to end and joins the thread; the caller deletes the
  // object. A loop that is slow to end is waited for, never killed.
  void QuitThread();

  // Between two checks of the store; tests shorten it.
  static int c_CheckIntervalMs;

protected:
  ExitCode Entry() override;

private:
  bool ShouldQuit();
  void Log(int level, const wchar_t* text);

  wxString m_CalendarName;
  wxString m_CalendarId;  // a copy, read on this thread
  iCalCheckForChangesFunc m_CheckForChanges;
  wxMutex m_QuitMutex{wxMUTEX_RECURSIVE};
  bool m_Quit = false;
  wxMutex m_ExitMutex;
  wxCondition m_ExitCondition{m_ExitMutex};
};
