// CiCalMacHandler: the calendar kind "Mac iCal", one calendar of the system
// calendar store, reached only through the store's seven functions (on this
// platform the program's own store, see platform/). Reads, writes and removes
// run at once on the GUI thread; nothing is queued and there is no offline
// copy. A CiCalMonitorThread asks the store once a second for changes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "handlers/CalendarHandler.h"
#include "handlers/HandlerLog.h"

class CiCalMonitorThread;

// The system calendar store's functions. Calendar names are UTF-8; results
// are 0 on success, an error code otherwise.
using iCalGetCalendarsFunc = std::vector<std::string> (*)();
// Fills `calendar` (an empty VCALENDAR the caller owns) with the items;
// `limit` 0 six months, 1 one year, 2 two years.
using iCalReadEventsFunc = int (*)(const char* name, int limit, icalcomponent* calendar);
// May replace the component's UID with the one the store assigned.
using iCalWriteEventFunc = int (*)(const char* name, icalcomponent* component);
using iCalRemoveEventFunc = int (*)(const char* name, icalcomponent* component);
using iCalStartMonitorChangesFunc = void (*)(const char* name);
using iCalStopMonitorChangesFunc = void (*)(const char* name);
// Above 0 while changes are pending; `acknowledge` marks them as taken up.
using iCalCheckForChangesFunc = int (*)(const char* name, bool acknowledge);

class CiCalMacHandler : public CCalendarHandler
{
public:
  CiCalMacHandler(wxConfigBase* config, const wxString& calendarId, const wxString& kindName);
  ~CiCalMacHandler() override;

  std::unique_ptr<CCalendarHandler> Duplicate() override;
  void Initialize(void* data) override;
  void SetEnabled(bool enabled) override;
  // Read, Write and Remove return false when the store is missing (no
  // store function, no such calendar) or any item failed. Write tells the
  // waiting editors its result (Plumetra_EventWritten) every time.
  bool Read() override;
  bool Write(CIcalComponentArray& components) override;
  bool Remove(CIcalComponentArray& components) override;
  CalendarHandlerSetting** GetSettings(bool newCalendar) override;
  void SetSettings(CalendarHandlerSetting** settings) override;
  wxString GetWizardDescription() override;
  wxString GetSuggestedName() override;

  void ReadSettings();
  // Unlike the other kinds it writes also for the wizard's "Dummy" calendar.
  void WriteSettings();
  void StartMonitor();
  void StopMonitor();

  // Lines start with the calendar id and ": ".
  void Log(int level, const wxString& text);
  template <typename... Args>
  void LogArgs(int level, const wchar_t* format, const Args&... args)
  {
    Log(level, handler_log::Format(format, args...));
  }

  // Rows: "Calendar", "Import limit".
  CHandlerSettingRows m_Settings{2};
  wxString m_CalendarName;  // "Calendar"
  int m_ImportLimit = 1;    // "Limit"
  bool m_Initialized = false;
  wxArrayString m_Calendars;  // the store's calendar names
  std::unique_ptr<CiCalMonitorThread> m_MonitorThread;
  // The calendar the running monitor watches: the store is told to stop
  // watching that one even when the calendar name changed meanwhile.
  wxString m_MonitoredName;
  // Null until the first Initialize resolves them; a test may set its own
  // before, which Initialize then keeps.
  iCalReadEventsFunc m_iCalReadEvents = nullptr;
  iCalWriteEventFunc m_iCalWriteEvent = nullptr;
  iCalRemoveEventFunc m_iCalRemoveEvent = nullptr;
  iCalGetCalendarsFunc m_iCalGetCalendars = nullptr;
  iCalStartMonitorChangesFunc m_iCalStartMonitorChanges = nullptr;
  iCalStopMonitorChangesFunc m_iCalStopMonitorChanges = nullptr;
  iCalCheckForChangesFunc m_iCalCheckForChanges = nullptr;
};
