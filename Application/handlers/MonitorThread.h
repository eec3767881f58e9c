// CMonitorThread: watches the file of one local iCalendar calendar and asks
// for a reload of the calendar (Plumetra_ReloadComponents) when its size or
// modification time changes. A joinable thread polling once a second; the
// handler disables it around its own writes and stops it with QuitThread
// (GUI thread) before deleting it.
#pragma once

#include <memory>

#include <wx/datetime.h>
#include <wx/string.h>
#include <wx/thread.h>

#include "handlers/iCalendarHandler.h"

class CMonitorThread : public wxThread
{
public:
  // `handler` is not owned; used for logging and the calendar id.
  CMonitorThread(CiCalendarHandler* handler, std::unique_ptr<iCalendarSettings> settings);
  ~CMonitorThread() override;

  void Disable();
  // Records the file's current size, not its time.
  void Enable();
  // Asks the loop to end and waits for it; the caller deletes the object.
  void QuitThread();

protected:
  ExitCode Entry() override;

private:
  CiCalendarHandler* m_Handler;
  std::unique_ptr<iCalendarSettings> m_Settings;
  wxMutex m_StateMutex{wxMUTEX_RECURSIVE};  // guards the three below
  wxULongLong m_LastSize = 0;
  wxDateTime m_LastTime;
  bool m_Enabled = true;
  wxMutex m_QuitMutex{wxMUTEX_RECURSIVE};
  bool m_Quit = false;
  wxMutex m_ExitMutex;
  wxCondition m_ExitCondition{m_ExitMutex};
};
