// CSettingsCalendars: the calendar model the settings load the calendar list
// into and save it from (CConfigCalendars), over the application's calendar
// manager and registry of kinds, whichever exist at the time. Owned by the
// application object and installed for its whole life; GUI thread.
#pragma once

#include "config/ConfigCalendars.h"

class CPlumetra;

class CSettingsCalendars : public CConfigCalendars
{
public:
  explicit CSettingsCalendars(CPlumetra& app);

  void ClearCalendars() override;
  bool AddCalendar(const CalendarItem& item, const wxString& kind) override;
  wxString GetKindName(const CCalendarHandler* handler) override;
  wxArrayString GetKindNames() override;

private:
  CPlumetra& m_App;
  CScopedInstall m_Install;
};
