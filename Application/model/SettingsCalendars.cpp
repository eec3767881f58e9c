#include "model/SettingsCalendars.h"

#include "config/ConfigTypes.h"
#include "handlers/CalendarHandler.h"
#include "handlers/PluginManager.h"
#include "model/CalendarManager.h"

CSettingsCalendars::CSettingsCalendars(const std::unique_ptr<CCalendarManager>& calendars,
                                       const std::unique_ptr<CPluginManager>& plugins)
    : m_Calendars(calendars), m_Plugins(plugins), m_Install(this)
{
}

void CSettingsCalendars::ClearCalendars()
{
  if (m_Calendars)
    m_Calendars->Clear(wxEmptyString, true);
}

bool CSettingsCalendars::AddCalendar(const CalendarItem& item, const wxString& kind)
{
  CCalendarManager* manager = m_Calendars.get();
  CCalendarHandler* handler = manager ? manager->CreateHandler(item.m_Name, kind) : nullptr;
  if (!handler)
    return false;
  handler->SetEnabled(item.m_Enabled);
  handler->m_ReadOnly = item.m_ReadOnly;
  handler->m_IgnoreAlarms = item.m_SuppressAlarms;
  handler->m_VisualCategory = item.m_VisualCategory;
  handler->m_TimeOffset = item.m_TimeOffset;
  handler->m_TimeZone = item.m_TimeZone;
  handler->m_DefaultAlarm = item.m_DefaultAlarm;
  handler->Initialize(nullptr);
  return true;
}

wxString CSettingsCalendars::GetKindName(const CCalendarHandler* handler)
{
  return handler->m_KindName;
}

wxArrayString CSettingsCalendars::GetKindNames()
{
  wxArrayString kinds;
  if (m_Plugins)
  {
    for (const auto& plugin : m_Plugins->GetPlugins()) kinds.Add(plugin->m_Name);
  }
  return kinds;
}
