// CConfigCalendars: the calendar model as the settings see it while they
// load, clear and save the calendar list. The model and its handlers lie
// above the settings: the application object implements this over its
// managers and installs it for as long as it lives. Without one, a load
// reads the list but makes no handler. GUI thread.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

struct CalendarItem;
class CCalendarHandler;

class CConfigCalendars
{
public:
  virtual ~CConfigCalendars() = default;

  // Forgets every calendar with its handler.
  virtual void ClearCalendars() = 0;
  // Makes the handler of a stored calendar of the kind, gives it the stored
  // entry and starts it. False when no handler could be made (an unknown
  // kind). The store's current group is its root.
  virtual bool AddCalendar(const CalendarItem& item, const wxString& kind) = 0;
  // The kind name stored for the calendar of this handler (not null).
  virtual wxString GetKindName(const CCalendarHandler* handler) = 0;
  // Every registered kind: a calendar's own settings lie in a group under
  // its kind's name.
  virtual wxArrayString GetKindNames() = 0;

  // The installed model, or null.
  static CConfigCalendars* Current();

  // Installs a model while it exists; the one installed before comes back
  // when it goes.
  class CScopedInstall
  {
  public:
    explicit CScopedInstall(CConfigCalendars* calendars);
    ~CScopedInstall();
    CScopedInstall(const CScopedInstall&) = delete;
    CScopedInstall& operator=(const CScopedInstall&) = delete;

  private:
    CConfigCalendars* m_Previous;
  };
};
