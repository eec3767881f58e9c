// The one-time notice for calendars of the retired Google kind.
#include "shell/Plumetra.h"

#include <algorithm>

#include <wx/config.h>
#include <wx/intl.h>

#include "config/Config.h"
#include "config/ConfigStore.h"
#include "dialogs/DialogMessage.h"
#include "util/SettingsGroup.h"

namespace
{
// A damaged "Count" must not make the notice walk billions of groups.
const int c_MaxCalendars = 1000;

// An enabled calendar of the retired kind in the settings file.
bool HasOldGoogleCalendar()
{
  wxConfigBase* store = config_store::Store();
  if (!store || !store->HasGroup(L"Calendars"))
    return false;
  const CSettingsGroup calendars(*store, L"Calendars");
  int count = 0;
  config_store::ReadValue(store, L"Count", count);
  bool found = false;
  for (int i = 1; i <= std::min(count, c_MaxCalendars) && !found; ++i)
  {
    wxString group = wxString::Format(L"Calendar%i", i);
    if (!store->HasGroup(group))
      continue;
    const CSettingsGroup entry(*store, group);
    wxString kind;
    bool enabled = true;
    config_store::ReadValue(store, L"Plugin", kind);
    config_store::ReadValue(store, L"Enabled", enabled);
    found = kind == L"Google Calendar" && enabled;
  }
  return found;
}
}  // namespace

void CPlumetra::ShowReleaseNotes()
{
  if (!m_Config || m_Config->m_GoogleCalendarCheck.m_Value)
    return;
  if (HasOldGoogleCalendar())
    CDialogMessage::Information(nullptr, _("Google Calendar support has been changed"),
                                _("The Google Calender support uses now a different calendar type. To show the "
                                  "Google events again you need to create a new calendar and choose 'Google "
                                  "Calendar (v3)' as the calendar type."));
  m_Config->m_GoogleCalendarCheck.m_Value = true;
  m_Config->Save(true);
}
