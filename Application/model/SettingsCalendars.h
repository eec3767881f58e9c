// CSettingsCalendars: the calendar model the settings load the calendar list
// into and save it from (CConfigCalendars), over a calendar manager and a
// plug-in manager, whichever exist at the time: their owner may remake them.
// Owned by that owner (the application object) and installed for as long as
// it lives; GUI thread.
#pragma once

#include <memory>

#include "config/ConfigCalendars.h"

class CCalendarManager;
class CPluginManager;

class CSettingsCalendars : public CConfigCalendars
{
public:
  // Both holders must outlive this object.
  CSettingsCalendars(const std::unique_ptr<CCalendarManager>& calendars,
                     const std::unique_ptr<CPluginManager>& plugins);

  void ClearCalendars() override;
  bool AddCalendar(const CalendarItem& item, const wxString& kind) override;
  wxString GetKindName(const CCalendarHandler* handler) override;
  wxArrayString GetKindNames() override;

private:
  const std::unique_ptr<CCalendarManager>& m_Calendars;
  const std::unique_ptr<CPluginManager>& m_Plugins;
  CScopedInstall m_Install;
};
